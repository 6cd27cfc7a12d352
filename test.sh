#!/usr/bin/env bash
# Sets up, builds and runs every test, stage by stage:
#   plain      the unit, script, GL, backend, end-to-end and package tests
#              (the .deb built and checked by lintian, and installed,
#              run and removed where this runs as root)
#   desktops   the viewer on headless sway, mutter and KWin, one desktop
#              at a time, with their packages
#   sanitize   all of them but the scripts, the package and the desktops
#              again, under AddressSanitizer and UBSan
#   fuzz       the two fuzz targets in turn (scripts/fuzz.sh)
#   windows    the Windows build, cross-built and run under Wine
#   web        the browser build, run in headless Chromium and Firefox ESR
#   trixie     plain, web, windows, sanitize and fuzz again, in a fresh
#              Debian 13 root
#   test.sh                  every stage, in that order
#   test.sh STAGE [STAGE…]   only those, e.g. ./test.sh sanitize
#   test.sh --plan [STAGE…]  prints the plan alone, and does nothing more
# It prints its plan first: each stage with its rough time and download,
# as docs/testing.md's table of the stages gives them (it stops if that
# table cannot be read). Last it prints the tests that were skipped, each
# of which says why when run alone.
set -euo pipefail
cd "$(dirname "$0")"

# The plan's figures, each stage's rough time and download, are read from
# docs/testing.md's table of the stages, so that they are written once.
declare -A stage_time=() stage_download=()
read_stage_figures() {
  local figures stage time download
  if ! figures=$(scripts/stage-figures.sh docs/testing.md '(first)' "${stages[@]}"); then
    echo "test.sh: the plan's figures come from docs/testing.md's table of" \
      "the stages, which could not be read (above)" >&2
    exit 2
  fi
  while IFS=$'\t' read -r stage time download; do
    stage_time[$stage]=$time
    stage_download[$stage]=$download
  done <<<"$figures"
}

# Every ctest run's output, read at the end for the tests that skipped.
ctest_log=$(mktemp)
sudo_keeper=""
end() {
  rm -f "$ctest_log"
  [ -z "$sudo_keeper" ] || kill "$sudo_keeper" 2>/dev/null || true
}
trap end EXIT
run_ctest() {
  ctest "$@" | tee -a "$ctest_log"
}

print_plan() {
  echo "== plan: ${stages[*]}"
  # "(first)" is scripts/install-deps.sh, which every run starts with.
  for stage in '(first)' "${stages[@]}"; do
    printf '   %-9s %s. Downloads %s\n' "$stage" \
      "${stage_time[$stage]}" "${stage_download[$stage]}"
  done
  if [ "$(id -u)" -ne 0 ]; then
    echo "   not root: the installed-package test will skip (installing a" \
      "package needs root)"
  fi
}

print_skipped() {
  local skipped
  skipped=$(scripts/skipped-tests.sh "$ctest_log")
  if [ -z "$skipped" ]; then
    echo "== no test was skipped"
    return
  fi
  echo "== skipped, so not checked by this run ($(wc -l <<<"$skipped")):"
  echo "$skipped"
  echo "   each says why: ctest --test-dir build -R 'NAME' --output-on-failure -V"
}

configure_plain() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARNEL_BUILD_TESTS=ON >/dev/null
}

stage_plain() {
  configure_plain
  cmake --build build
  run_ctest --test-dir build --output-on-failure -j 2 -LE 'wine|desktops'

  echo "== plain: the SDL2 backend built without X11, on SDL alone"
  cmake -S . -B build-nox11 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARNEL_X11=OFF >/dev/null
  cmake --build build-nox11
  run_ctest --test-dir build-nox11 --output-on-failure -j 2 -L 'unit|backend'
}

stage_sanitize() {
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQUARNEL_SANITIZE=ON >/dev/null
  cmake --build build-sanitize --target camera_tests window_tests \
    win32_model_tests glut_ready_tests gl_tests child_process_tests \
    person_terminal_tests
  # The leak checker walks the dynamic TLS blocks it saw handed out by
  # __tls_get_addr; with Mesa's driver loaded, GCC 12's runtime can find one
  # that glibc has since reused and crash in its tracer ("Tracer caught
  # signal 11"), depending on memory layout. Not following them keeps the
  # check.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_ctest --test-dir build-sanitize --output-on-failure -j 2 -L 'unit|gl'

  echo "== sanitize: the SDL2 backend, and the program end to end"
  cmake --build build-sanitize --target sdl_backend_tests sdl_desktop_tests \
    xwayland_backend_tests keyboard_layout_tests message_box_tests quarnel e2e_tests xwayland_tests
  # Every process writes its reports here, the viewer and its children too,
  # which no test's exit code would show.
  local reports=$PWD/build-sanitize/reports
  rm -rf "$reports"
  mkdir -p "$reports"
  ASAN_OPTIONS+=:log_path=$reports/asan
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan
  run_ctest --test-dir build-sanitize --output-on-failure -j 2 -L backend
  # SDL_Quit at the viewer's end unloads Mesa's driver, and the leak checker
  # could then no longer place the driver's own allocations (it would call
  # them leaks of unknown origin): the viewer gets the driver preloaded,
  # which keeps it. Linking order no longer matters to ASan once it is
  # running.
  QUARNEL_VIEWER_PRELOAD=$(find /usr/lib -name swrast_dri.so -print -quit)
  export QUARNEL_VIEWER_PRELOAD
  ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 \
    run_ctest --test-dir build-sanitize --output-on-failure -j 2 -L e2e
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

stage_web() { scripts/test-web.sh; }

stage_trixie() { scripts/test-trixie.sh; }

stage_desktops() {
  # The plain build, which has the desktop tests once their packages are in.
  configure_plain
  cmake --build build --target desktops_tests
  # One desktop at a time: each is a whole compositor with its XWayland.
  # Their packages are in by now, so none of them may skip.
  QUARNEL_REQUIRE_DESKTOPS=1 run_ctest --test-dir build --output-on-failure \
    -L desktops
}

# The password once: where this run will need root (packages to install,
# or the Debian 13 stage), sudo asks for it now, and its timestamp is kept
# fresh while the run lasts, so that no stage asks again half an hour in.
# Where sudo cannot ask, install-deps.sh says what to run.
keep_sudo_fresh() {
  [ "$(id -u)" -ne 0 ] || return 0
  local sets=(run tests) stage
  for stage in "${stages[@]}"; do
    case "$stage" in
      desktops | windows | trixie) sets+=("$stage") ;;
      web) sets+=(web web-tests) ;;
    esac
  done
  if [[ " ${stages[*]} " != *" trixie "* ]] &&
    scripts/install-deps.sh --check "${sets[@]}"; then
    return 0
  fi
  if ! sudo -n true 2>/dev/null && ! { : </dev/tty; } 2>/dev/null; then
    return 0
  fi
  echo "== sudo: this run installs packages or makes a Debian 13 root"
  sudo -v
  # Ends with this script, however it ends.
  (while kill -0 $$ 2>/dev/null; do
    sudo -n -v 2>/dev/null || exit 0
    sleep 50
  done) </dev/null >/dev/null 2>&1 &
  sudo_keeper=$!
}

default_stages=(plain desktops sanitize fuzz windows web trixie)
plan_only=0
if [ "${1:-}" = --plan ]; then
  plan_only=1
  shift
fi
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=("${default_stages[@]}")
for stage in "${stages[@]}"; do
  if ! declare -F "stage_$stage" >/dev/null; then
    echo "unknown stage '$stage'; the stages are: ${default_stages[*]}" >&2
    exit 2
  fi
done

read_stage_figures
print_plan
[ "$plan_only" -eq 0 ] || exit 0
keep_sudo_fresh
scripts/install-deps.sh run tests
# The quick check first: a finding there stops the run before any build.
# The Debian 13 stage's inner run skips it, as the tree was checked here
# with the tools .clang-format is written for.
if [ -z "${QUARNEL_SKIP_CHECK:-}" ]; then
  echo "== check"
  scripts/check.sh
fi
# Before any build is configured, so that the build has the desktop tests.
if [[ " ${stages[*]} " == *" desktops "* ]]; then
  scripts/install-deps.sh desktops
fi
for stage in "${stages[@]}"; do
  echo "== $stage"
  started=$SECONDS
  # A subshell each, so that one stage's environment stays out of the next.
  ("stage_$stage")
  echo "== $stage passed in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
done
print_skipped
