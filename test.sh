#!/usr/bin/env bash
# Sets up, builds and runs every test, stage by stage:
#   plain      the unit, script, GL, layer, end-to-end and package tests
#              (the .deb built and checked by lintian, and installed,
#              run and removed where this runs as root)
#   desktops   the viewer on headless sway, mutter and KWin, one desktop
#              at a time (the desktops are its own 700 MB of packages)
#   sanitize   all of them but the scripts, the package and the desktops
#              again, under AddressSanitizer and UBSan
#   fuzz       a minute of fuzzing
#   windows    the Windows build, cross-built and run under Wine
#   test.sh                  every stage, in that order
#   test.sh STAGE [STAGE…]   only those, e.g. ./test.sh sanitize
set -euo pipefail
cd "$(dirname "$0")"

configure_plain() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

stage_plain() {
  configure_plain
  cmake --build build
  ctest --test-dir build --output-on-failure -j 2 -LE 'wine|desktops'
}

stage_sanitize() {
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQUARNEL_SANITIZE=ON >/dev/null
  cmake --build build-sanitize --target camera_tests window_tests \
    glut_ready_tests gl_tests child_process_tests
  # The leak checker walks the dynamic TLS blocks it saw handed out by
  # __tls_get_addr; with Mesa's driver loaded, GCC 12's runtime can find one
  # that glibc has since reused and crash in its tracer ("Tracer caught
  # signal 11"), depending on memory layout. Not following them keeps the
  # check.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir build-sanitize --output-on-failure -j 2 -L 'unit|gl'

  echo "== sanitize: the SDL2 layer, and the program end to end"
  cmake --build build-sanitize --target sdl_layer_tests xwayland_layer_tests \
    keyboard_layout_tests message_box_tests quarnel e2e_tests wayland_tests
  # Every process writes its reports here, the viewer and its children too,
  # which no test's exit code would show.
  local reports=$PWD/build-sanitize/reports
  rm -rf "$reports"
  mkdir -p "$reports"
  ASAN_OPTIONS+=:log_path=$reports/asan
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan
  ctest --test-dir build-sanitize --output-on-failure -j 2 -L layer
  # SDL_Quit at the viewer's end unloads Mesa's driver, and the leak checker
  # could then no longer place the driver's own allocations (it would call
  # them leaks of unknown origin): the viewer gets the driver preloaded,
  # which keeps it. Linking order no longer matters to ASan once it is
  # running.
  QUARNEL_VIEWER_PRELOAD=$(find /usr/lib -name swrast_dri.so -print -quit)
  export QUARNEL_VIEWER_PRELOAD
  ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 \
    ctest --test-dir build-sanitize --output-on-failure -j 2 -L e2e
  # Warnings (such as a forked child's note that its parent's threads were
  # not suspended) are not reports.
  if grep -l -E 'ERROR: |runtime error' "$reports"/* 2>/dev/null; then
    cat "$reports"/*
    echo "sanitizer reports above" >&2
    return 1
  fi
}

stage_fuzz() { scripts/fuzz.sh 30; }

stage_windows() { scripts/test-windows.sh; }

stage_desktops() {
  # The plain build, which has the desktop tests once their packages are in.
  configure_plain
  cmake --build build --target desktops_tests
  # One desktop at a time: each is a whole compositor with its XWayland.
  # Their packages are in by now, so none of them may skip.
  QUARNEL_REQUIRE_DESKTOPS=1 ctest --test-dir build --output-on-failure \
    -L desktops
}

default_stages=(plain desktops sanitize fuzz windows)
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=("${default_stages[@]}")
for stage in "${stages[@]}"; do
  if ! declare -F "stage_$stage" >/dev/null; then
    echo "unknown stage '$stage'; the stages are: ${default_stages[*]}" >&2
    exit 2
  fi
done

scripts/install-deps.sh
# Before any build is configured, so that the build has the desktop tests.
if [[ " ${stages[*]} " == *" desktops "* ]]; then
  scripts/install-deps.sh desktops
fi
for stage in "${stages[@]}"; do
  echo "== $stage"
  # A subshell each, so that one stage's environment stays out of the next.
  ("stage_$stage")
done
