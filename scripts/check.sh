#!/usr/bin/env bash
# The quick check, before every commit: no build, a few seconds.
#   formatting       every C and C++ file of ours is as .clang-format
#                    says (clang-format checks; it rewrites nothing)
#   scripts          every shell script passes shellcheck
#   includes         the include rules: the system's includes run only
#                    downward and see only platform/platform.h of
#                    platform/; the Win32 model and each backend include no
#                    other backend; bench/ uses nothing of tests/, harness/
#                    nothing of tests/ or bench/
#   win32 calls      every Win32 call is where each backend must have it
#   page events      the browser page's events are numbered alike in C and
#                    in JavaScript
#   stage figures    ./test.sh's plan reads every stage's figures from
#                    docs/testing.md's table of the stages
#   suite names      each test suite's name is defined at one test level
# Prints what it finds and exits non-zero on any finding. As a git
# pre-commit hook: ln -s ../../scripts/check.sh .git/hooks/pre-commit
set -uo pipefail
cd "$(dirname "$(readlink -f "$0")")/.." || exit 2

status=0
step() {  # step NAME COMMAND…: runs it, quiet unless it finds something
  local output
  if output=$("${@:2}" 2>&1); then
    echo "ok   $1"
  else
    echo "FAIL $1"
    while IFS= read -r line; do echo "     $line"; done <<<"$output"
    status=1
  fi
}

for tool in clang-format shellcheck; do
  if ! command -v "$tool" >/dev/null; then
    echo "check.sh needs $tool (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

# The tree's own files: git's list, or, in a copy without git, every file
# but the builds'.
files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -- "$@"
  else
    local patterns=() pattern
    for pattern in "$@"; do patterns+=(-o -path "./$pattern"); done
    find . -path './build*' -prune -o -path '*/node_modules' -prune \
      -o -type f \( -false "${patterns[@]}" \) -print | sed 's|^\./||'
  fi
}
mapfile -t sources < <(files '*.cpp' '*.h' '*.c')
mapfile -t scripts < <(files '*.sh' run.sh test.sh .ci/run)

step formatting clang-format --dry-run --Werror "${sources[@]}"
step scripts shellcheck "${scripts[@]}"
step includes bash tests/structure/check-include-direction.sh .
step "win32 calls" bash tests/structure/check-win32-calls.sh .
step "page events" bash tests/structure/check-page-events.sh .
step "stage figures" bash test.sh --plan
step "suite names" bash tests/structure/check-suite-names.sh .
exit "$status"
