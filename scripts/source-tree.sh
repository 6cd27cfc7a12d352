#!/usr/bin/env bash
# Prints the folder of a Debian source package's tree, fetched once into
# build-sources/ with apt-source.sh and kept there for every build that
# compiles from it: the browser's (GLU's and freeglut's) and the desktop's
# (freeglut's shapes, for GLUT without an X display).
#   source-tree.sh PACKAGE TREE_GLOB     e.g. source-tree.sh freeglut 'freeglut-*'
set -euo pipefail
cd "$(dirname "$0")/.."
package=$1
cache=build-sources/$package
tree=$(find "$cache" -mindepth 1 -maxdepth 1 -type d -name "$2" \
  2>/dev/null | head -n 1 || true)
if [ -z "$tree" ]; then
  rm -rf "${cache:?}"
  scripts/apt-source.sh "$package" "$cache" >&2
  tree=$(find "$cache" -mindepth 1 -maxdepth 1 -type d -name "$2" |
    head -n 1)
fi
if [ -z "$tree" ]; then
  echo "source-tree.sh: $package's source holds no folder named $2" >&2
  exit 1
fi
(cd "$tree" && pwd)
