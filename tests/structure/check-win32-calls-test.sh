#!/usr/bin/env bash
# Runs check-win32-calls.sh on a small made-up source tree with two Win32
# calls in every place, then with one call taken out of one place at a
# time, and checks that it passes the whole tree and names each gap; last,
# with a second backend that lacks a call. One call is the Win32 model's,
# the other a backend's, in a subfolder of it.
#   check-win32-calls-test.sh CHECK_SCRIPT
set -euo pipefail
check=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes a tree in which every place has both calls, then leaves GetDC out
# of the file given (or nothing out, with "none").
make_tree() {  # make_tree TREE LEFT_OUT
  local tree=$1 left_out=$2
  rm -rf "$tree"
  mkdir -p "$tree"/{platform/win32_model,platform/sdl/x11,tests/fake} \
    "$tree"/tests/{windows,backend,fuzz}
  printf '%s\n' '#define WINAPI' 'HDC WINAPI GetDC(HWND hWnd);' \
    'BOOL WINAPI SwapBuffers(HDC hdc);' \
    'int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);' \
    >"$tree/platform/platform.h"
  printf '%s\n' 'HDC WINAPI GetDC(HWND) { return nullptr; }' \
    >"$tree/platform/win32_model/windows.cpp"
  printf '%s\n' 'BOOL WINAPI SwapBuffers(HDC) { return TRUE; }' \
    >"$tree/platform/sdl/x11/gl.cpp"
  # shellcheck disable=SC2016 # the backquotes are the README's own
  printf '%s\n' '| call | Windows | SDL2 |' '| --- | --- | --- |' \
    '| `GetDC` | user32 | one per window |' '| `SwapBuffers` | gdi32 | |' \
    >"$tree/platform/README.md"
  printf '%s\n' 'HDC WINAPI GetDC(HWND) { return Fails("GetDC") ? 0 : dc; }' \
    'BOOL WINAPI SwapBuffers(HDC) { return TRUE; }' \
    >"$tree/tests/fake/fake_platform.cpp"
  printf '%s\n' '# calls' 'USER32.dll GetDC' 'GDI32.dll SwapBuffers' \
    >"$tree/tests/windows/expected-imports.txt"
  printf '%s\n' 'EXPECT_NE(GetDC(window), nullptr);' \
    'EXPECT_TRUE(SwapBuffers(dc));' >"$tree/tests/backend/sdl_backend_test.cpp"
  printf '%s\n' 'const char* const kFailableCalls[] = {"GetDC"};' \
    >"$tree/tests/fuzz/fake_platform_fuzzer.cpp"
  if [ "$left_out" != none ]; then
    sed -i -E '/GetDC/d' "$tree/$left_out"
  fi
}

# file GetDC is left out of | what the check must say | expected status
cases=(
  'none||0'
  'platform/win32_model/windows.cpp|GetDC is missing from the sdl backend|1'
  'platform/README.md|GetDC is missing from the table of calls|1'
  'tests/fake/fake_platform.cpp|GetDC is missing from the fake platform|1'
  'tests/windows/expected-imports.txt|GetDC is missing from the import list|1'
  'tests/backend/sdl_backend_test.cpp|GetDC is missing from the backend tests|1'
  'tests/fuzz/fake_platform_fuzzer.cpp|GetDC is missing from the fuzzer|1'
  'platform/platform.h|GetDC is provided but not declared|1'
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r left_out message expected_status <<<"$entry"
  make_tree "$work/tree" "$left_out"
  status=0
  output=$(bash "$check" "$work/tree" 2>&1) || status=$?
  if [ "$status" -ne "$expected_status" ] ||
    ! grep -qF "$message" <<<"$output" ||
    grep -q SwapBuffers <<<"$output"; then
    printf 'FAIL GetDC left out of %s: exit %s, wanted %s and "%s"; ' \
      "$left_out" "$status" "$expected_status" "$message"
    printf 'output:\n%s\n' "$output"
    failures=$((failures + 1))
  else
    echo "ok   GetDC left out of $left_out"
  fi
done
# A second backend must provide every call too: this one has only what the
# model gives it.
make_tree "$work/tree" none
mkdir -p "$work/tree/platform/web"
touch "$work/tree/platform/web/page.cpp"
status=0
output=$(bash "$check" "$work/tree" 2>&1) || status=$?
wanted="SwapBuffers is missing from the web backend"
if [ "$status" -ne 1 ] || ! grep -qF "$wanted" <<<"$output" ||
  grep -q "GetDC" <<<"$output"; then
  printf 'FAIL second backend: exit %s, wanted 1 and "%s"; output:\n%s\n' \
    "$status" "$wanted" "$output"
  failures=$((failures + 1))
else
  echo "ok   a second backend without SwapBuffers"
fi
[ "$failures" -eq 0 ]
