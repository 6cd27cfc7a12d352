#!/usr/bin/env bash
# Checks that every Win32 call declared in platform/platform.h is in each
# place a Win32 call must be: every backend (each folder of platform/ but
# the Win32 model, which they all share, with its subfolders), the table of
# calls in platform/README.md, the fake platform, the Windows import list
# and a backend test; and that each call the fake can make fail is in the
# fuzzer's list of failable calls. Names each call missing from a place, and
# each call a backend or the fake provides that platform.h does not declare.
#   check-win32-calls.sh SOURCE_ROOT
set -euo pipefail
root=$1

# Win32 calls as declared or defined: "TYPE WINAPI Name(".
calls_defined_in() {
  cat "$@" 2>/dev/null | grep -oE 'WINAPI [A-Za-z0-9_]+\(' |
    sed -E 's/^WINAPI //; s/\($//' | sort -u
}

# The calls defined in the .cpp files under these folders, at any depth.
calls_defined_under() {
  find "$@" -name '*.cpp' -print0 2>/dev/null |
    xargs -0 -r cat | calls_defined_in /dev/stdin
}

declared=$(calls_defined_in "$root/platform/platform.h" | grep -vx WinMain || true)
if [ -z "$declared" ]; then
  echo "no Win32 call declared in platform/platform.h" >&2
  exit 1
fi

missing=0
report() {  # report CALL PLACE
  echo "$1 is missing from $2"
  missing=$((missing + 1))
}

model=$root/platform/win32_model
backends=()
for folder in "$root"/platform/*/; do
  folder=${folder%/}
  [ "$folder" = "$model" ] || backends+=("$(basename "$folder")")
done
if [ ${#backends[@]} -eq 0 ]; then
  echo "no backend folder in platform/" >&2
  exit 1
fi

provided=""
for backend in "${backends[@]}"; do
  calls=$(calls_defined_under "$model" "$root/platform/$backend" || true)
  provided+=$calls$'\n'
  for call in $declared; do
    grep -qx "$call" <<<"$calls" ||
      report "$call" "the $backend backend (platform/$backend/ and platform/win32_model/)"
  done
done

fake=$(calls_defined_in "$root"/tests/fake/*.cpp)
for call in $declared; do
  grep -qE "^\|.*\`$call\`.*\|" "$root/platform/README.md" ||
    report "$call" "the table of calls (platform/README.md)"
  grep -qx "$call" <<<"$fake" ||
    report "$call" "the fake platform (tests/fake/*.cpp)"
  grep -qE "^[A-Za-z0-9_.]+ $call\$" "$root/tests/windows/expected-imports.txt" ||
    report "$call" "the import list (tests/windows/expected-imports.txt)"
  grep -qE "(^|[^A-Za-z0-9_])$call\(" "$root"/tests/backend/*.cpp ||
    report "$call" "the backend tests (tests/backend/*.cpp)"
done

# A call the fake can make fail must be one the fuzzer makes fail too.
failable=$(cat "$root"/tests/fake/*.cpp | grep -oE 'Fails\("[A-Za-z0-9_]+"\)' |
  sed -E 's/^Fails\("//; s/"\)$//' | sort -u)
for call in $failable; do
  grep -qx "$call" <<<"$declared" || continue
  grep -qF "\"$call\"" "$root"/tests/fuzz/*.cpp ||
    report "$call" "the fuzzer's failable calls (tests/fuzz/*.cpp)"
done

for call in $(printf '%s\n' "$provided" "$fake" | sort -u); do
  if [ "$call" != WinMain ] && ! grep -qx "$call" <<<"$declared"; then
    echo "$call is provided but not declared in platform/platform.h"
    missing=$((missing + 1))
  fi
done

[ "$missing" -eq 0 ]
