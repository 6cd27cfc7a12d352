#!/usr/bin/env bash
# Builds Quarnel for the browser with Debian's emscripten into build-web/,
# installing what it needs, and prints as its last line the folder that
# holds the site: index.html and everything the page loads, as static files
# that any web server can serve.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
build="build-web"
cache=$build/cache

# A Debian source package's tree in the cache, fetched once.
source_tree() {  # source_tree PACKAGE TREE_GLOB
  local tree
  tree=$(find "$cache/$1" -mindepth 1 -maxdepth 1 -type d -name "$2" \
    2>/dev/null | head -n 1 || true)
  if [ -z "$tree" ]; then
    rm -rf "${cache:?}/$1"
    scripts/apt-source.sh "$1" "$cache/$1" >&2
    tree=$(find "$cache/$1" -mindepth 1 -maxdepth 1 -type d -name "$2" |
      head -n 1)
  fi
  (cd "$tree" && pwd)
}
freeglut=$(source_tree freeglut 'freeglut-*')
glu=$(source_tree libglu 'glu-*')

# Debian's emscripten runs its JavaScript tools with Debian's Node modules.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUARNEL_BUILD_TESTS=OFF -DQUARNEL_FREEGLUT_SOURCE="$freeglut" \
  -DQUARNEL_GLU_SOURCE="$glu" >/dev/null
cmake --build "$build" >&2
echo "$PWD/$build/site"
