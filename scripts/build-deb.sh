#!/usr/bin/env bash
# Builds Quarnel's Debian package: a Release build with Debian's own
# compiler and linker flags (hardening included) in BUILD_DIR, packaged by
# CPack. Prints where the package is.
#   build-deb.sh [BUILD_DIR]    default: build-deb
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build-deb}

# hardening=+all adds immediate binding (-z now) to the defaults.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUARNEL_BUILD_TESTS=OFF \
  "-DCMAKE_C_FLAGS=$(flags CPPFLAGS) $(flags CFLAGS)" \
  "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)" >/dev/null
cmake --build "$build"
rm -f "$build"/quarnel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/quarnel_*.deb
