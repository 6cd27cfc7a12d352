#!/usr/bin/env bash
# Checks that each GoogleTest suite's name (the first argument of TEST,
# TEST_F and TEST_P) is defined at one test level only: the folder of tests/
# its file is in (unit, backend, gl, e2e …; a file of tests/ itself is at
# level tests). Two levels' suites of one name would run together under
# ctest -R Suite and read as one in a report, though one runs on the fake
# platform and the other on a display. Names each suite defined at more
# than one level, with the files at each.
#   check-suite-names.sh SOURCE_DIR
# shellcheck disable=SC2016 # the awk programs' $ are awk's own
set -euo pipefail
if [ $# -ne 1 ] || [ ! -d "$1/tests" ]; then
  echo "usage: check-suite-names.sh SOURCE_DIR (a tree with tests/)" >&2
  exit 2
fi
cd "$1"

# "SUITE FILE" for each test defined, the suite also when it stands on the
# line after "TEST_F(".
definitions() {
  find tests -path '*/node_modules' -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -r awk '
      FNR == 1 { pending = 0 }
      pending {
        pending = 0
        if (match($0, /^[[:space:]]*[A-Za-z_][A-Za-z0-9_]*/)) {
          name = substr($0, RSTART, RLENGTH)
          sub(/^[[:space:]]*/, "", name)
          print name, FILENAME
        }
        next
      }
      /^[[:space:]]*TEST(_F|_P)?[[:space:]]*\(/ {
        rest = $0
        sub(/^[[:space:]]*TEST(_F|_P)?[[:space:]]*\([[:space:]]*/, "", rest)
        if (match(rest, /^[A-Za-z_][A-Za-z0-9_]*/))
          print substr(rest, RSTART, RLENGTH), FILENAME
        else if (rest == "")
          pending = 1
      }'
}

# One line for each suite defined at two levels or more.
findings=$(definitions | sort -u | awk '
  {
    level = $2
    sub(/^tests\//, "", level)
    level = index(level, "/") ? substr(level, 1, index(level, "/") - 1) : "tests"
    key = $1 " " level
    if (!(key in files)) {
      levels[$1] = levels[$1] " " level
      count[$1]++
      files[key] = $2
    } else {
      files[key] = files[key] ", " $2
    }
  }
  END {
    for (suite in count) {
      if (count[suite] < 2) continue
      line = "suite " suite " is defined at " count[suite] " test levels:"
      n = split(substr(levels[suite], 2), at, " ")
      for (i = 1; i <= n; i++)
        line = line (i > 1 ? "," : "") " " at[i] " (" files[suite " " at[i]] ")"
      print line "; a suite'"'"'s name belongs to one level alone"
    }
  }' | sort)

if [ -n "$findings" ]; then
  echo "$findings"
  exit 1
fi
echo "each test suite's name is defined at one test level"
