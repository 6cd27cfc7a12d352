#!/usr/bin/env bash
# Checks that a Windows program carries the application's icon and its
# version, as Explorer shows them:
#   check-resources.sh WRESTOOL PROGRAM.exe VERSION
set -euo pipefail
wrestool=$1 exe=$2 version=$3

fail() {
  echo "$exe: $1" >&2
  exit 1
}

listing=$("$wrestool" -l "$exe")
echo "$listing"
grep -q 'type=group_icon' <<<"$listing" || fail "no icon"
grep -q 'type=version' <<<"$listing" || fail "no version resource"
# The strings are UTF-16: without their zero bytes, each key runs into its
# value.
strings=$("$wrestool" -x --raw --type=version "$exe" | tr -d '\000')
for key in FileVersion ProductVersion; do
  grep -q "$key$version" <<<"$strings" || fail "$key is not $version"
done
echo "icon and version $version found"
