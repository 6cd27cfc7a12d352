#!/usr/bin/env bash
# Runs check-page-events.sh on small made-up pairs of web.h and
# library_quarnel.js, and checks that it accepts the agreeing pair and
# rejects the others.
#   check-page-events-test.sh CHECK_SCRIPT
set -euo pipefail
check=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# the C enum's entries | the JS list | expected exit status
cases=(
  'kKeyDown = 1, kFocus = 2,|keyDown: 1, focus: 2|0'
  'kKeyDown = 1, kFocus = 2,|keyDown: 1, focus: 3|1'
  'kKeyDown = 1, kFocus = 2,|keyDown: 1|1'
  'kKeyDown = 1,|keyDown: 1, hidden: 2|1'
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r enum list expected_status <<<"$entry"
  mkdir -p "$work/platform/web"
  tr ',' '\n' <<<"$enum" | sed -E '/^[[:space:]]*$/d; s/$/,/' \
    >"$work/platform/web/web.h"
  printf '    pageEvents: {%s},\n' "$list" >"$work/platform/web/library_quarnel.js"
  status=0
  output=$(bash "$check" "$work" 2>&1) || status=$?
  if [ "$status" -ne "$expected_status" ]; then
    printf 'FAIL %s against %s: exit %s, wanted %s; output:\n%s\n' \
      "$enum" "$list" "$status" "$expected_status" "$output"
    failures=$((failures + 1))
  else
    echo "ok   $enum against $list"
  fi
done
[ "$failures" -eq 0 ]
