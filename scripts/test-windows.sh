#!/usr/bin/env bash
# The Windows build, checked from Linux: cross-built with MinGW-w64, its
# import table read, its unit tests and the program itself run under Wine
# on a private Xvfb with Mesa. freeglut, GoogleTest and the Wine prefix are
# built once and cached in build-windows/cache. Prints what each part took.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
cache=$build/cache
# The Linux side of the Wine tests: a Linux build of its own, so that the
# Windows program's paths stay out of build/'s cache.
wine_build=$root/build-wine
wine_run=$cache/wine/wine-run

timings=()
timed() {  # timed NAME COMMAND...
  local name=$1 start
  shift
  start=$(date +%s.%N)
  echo "== windows: $name"
  "$@"
  timings+=("$(awk -v n="$name" -v a="$start" -v b="$(date +%s.%N)" \
    'BEGIN { printf "%-28s %6.1f s", n, b - a }')")
}

# One X server for Wine's prefix and the unit tests; the program's tests
# start their own.
. scripts/xvfb.sh
stop() {
  if [ -f "$wine_run" ]; then
    WINEPREFIX=$cache/wine/prefix wineserver -k 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
  fi
}
trap stop EXIT

configure_windows_build() {
  cmake -S . -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_PREFIX_PATH=$cache/freeglut-prefix;$cache/gtest-prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$wine_run" >/dev/null
  cmake --build "$build"
}

build_wine_tests() {
  cmake -S . -B "$wine_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARNEL_WINDOWS_EXE="$build/quarnel.exe" \
    -DQUARNEL_WINE_RUN="$wine_run" >/dev/null
  cmake --build "$wine_build" --target wine_tests
}

# The zip a Windows user gets, unpacked into an empty folder and run from
# there with a runner that has no DLL path: it must bring freeglut.dll.
check_zip() {
  local unpacked=$build/zip-check runner=$build/wine-run-alone
  rm -f "$build"/quarnel-*-win64.zip
  (cd "$build" && cpack -G ZIP >/dev/null)
  rm -rf "$unpacked"
  mkdir -p "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$build"/quarnel-*-win64.zip)
  echo "the zip holds:"
  (cd "$unpacked" && find . -type f | sort)
  grep -v '^export WINEPATH=' "$wine_run" >"$runner"
  chmod +x "$runner"
  if grep -q WINEPATH "$runner"; then
    echo "$runner still sets a DLL path" >&2
    return 1
  fi
  QUARNEL_WINE_RUN=$runner \
    QUARNEL_WINDOWS_EXE=$(find "$unpacked" -name quarnel.exe) \
    ctest --test-dir "$wine_build" -R StartFrameMatchesTheLinuxBuild \
    --output-on-failure
}

timed "install MinGW and Wine" scripts/install-deps.sh windows
timed "freeglut" scripts/windows/build-freeglut.sh "$cache"
timed "GoogleTest" scripts/windows/build-gtest.sh "$cache"
start_xvfb "$build"
timed "Wine prefix" scripts/windows/wine-setup.sh "$cache/wine" \
  "$cache/freeglut-prefix/bin"
timed "cross-build" configure_windows_build
timed "import table, unit tests" \
  ctest --test-dir "$build" --output-on-failure
timed "build the Wine tests" build_wine_tests
timed "program under Wine" \
  ctest --test-dir "$wine_build" -L wine --output-on-failure

echo "== windows: figures"
grep -h 'Wine and Linux start frames' \
  "$wine_build/Testing/Temporary/LastTest.log" || true
# After the figures: its ctest run writes a LastTest.log of its own.
timed "zip, run unpacked" check_zip
printf '%s\n' "${timings[@]}"
