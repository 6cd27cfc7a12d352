#!/usr/bin/env bash
# Runs skipped-tests.sh on made-up ctest output, and checks that it names
# exactly the tests that ctest listed as skipped: tab-indented as ctest
# prints them, each once over several runs, and none of the failed, the
# disabled or the progress lines.
#   skipped-tests-test.sh SKIPPED_TESTS_SCRIPT
set -euo pipefail
script=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# what the case shows @ the log (\t and \n as printf reads them) @ the
# lines wanted (\n between them; empty for none)
progress='12/40 Test #12: XorgTest.Modes .........***Skipped   0.02 sec\n'
cases=(
  "tab-indented lines, as ctest prints them@${progress}The following tests did not run:\n\t 12 - XorgTest.Modes (Skipped)\n\t  3 - package_tests (Skipped)\n@12 - XorgTest.Modes (Skipped)\n3 - package_tests (Skipped)"
  "space-indented lines@The following tests did not run:\n    7 - Foo.Bar (Skipped)\n@7 - Foo.Bar (Skipped)"
  "a test skipped in two runs, named once@\t 7 - Foo.Bar (Skipped)\nmore\n\t 7 - Foo.Bar (Skipped)\n@7 - Foo.Bar (Skipped)"
  "failed, disabled and progress lines are not skips@${progress}The following tests FAILED:\n\t 12 - Foo (Failed)\n\t 13 - Bar (Disabled)\n\t 14 - Baz (Skipped) (Failed)\n@"
  "a carriage return after the line@\t 5 - Quux.Corge (Skipped)\r\n@5 - Quux.Corge (Skipped)"
)

failures=0
for entry in "${cases[@]}"; do
  IFS='@' read -r name log expected <<<"$entry"
  printf '%b' "$log" >"$work/ctest.log"
  wanted=$(printf '%b' "$expected")
  output=$(bash "$script" "$work/ctest.log" 2>&1) || {
    printf 'FAIL %s: exit %s; output:\n%s\n' "$name" "$?" "$output"
    failures=$((failures + 1))
    continue
  }
  if [ "$output" = "$wanted" ]; then
    echo "ok   $name"
  else
    printf 'FAIL %s: printed\n%s\nwanted\n%s\n' "$name" "$output" "$wanted"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
