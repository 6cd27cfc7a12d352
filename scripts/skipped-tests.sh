#!/usr/bin/env bash
# Prints the tests that ctest skipped, from what it printed (one or more
# runs, in LOG): each once, as ctest names it, "NUMBER - NAME (Skipped)".
# ctest lists them after "The following tests did not run:", each line
# indented with a tab.
#   skipped-tests.sh LOG
set -euo pipefail
sed -nE 's/^[[:space:]]*([0-9]+ - .* \(Skipped\))[[:space:]]*$/\1/p' "$1" | sort -u
