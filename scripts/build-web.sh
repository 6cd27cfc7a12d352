#!/usr/bin/env bash
# Builds Quarnel for the browser with Debian's emscripten into build-web/,
# installing what it needs, and prints as its last line the folder that
# holds the site: index.html and everything the page loads, as static files
# that any web server can serve.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
build="build-web"
freeglut=$(scripts/source-tree.sh freeglut 'freeglut-*')
glu=$(scripts/source-tree.sh libglu 'glu-*')

# Debian's emscripten runs its JavaScript tools with Debian's Node modules.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUARNEL_BUILD_TESTS=OFF -DQUARNEL_FREEGLUT_SOURCE="$freeglut" \
  -DQUARNEL_GLU_SOURCE="$glu" >/dev/null
cmake --build "$build" >&2
echo "$PWD/$build/site"
