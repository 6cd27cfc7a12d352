#!/usr/bin/env bash
# Prints each named stage's rough time and download as docs/testing.md's
# table of the stages gives them (the table whose header is "| stage | runs
# | time | downloads |"), one stage a line in the order named: the stage,
# its time and its downloads, tab-separated, without the cells' code marks.
# ./test.sh makes its plan of them.
#   stage-figures.sh DOC STAGE…      e.g. stage-figures.sh docs/testing.md plain
# Exits 1, saying what it could not read, when DOC has no such table, or
# the table no row of four cells for a stage named.
set -euo pipefail
doc=$1
shift

fail() {
  echo "stage-figures.sh: $doc: $*" >&2
  exit 1
}
[ -r "$doc" ] || fail "cannot be read"

trim() {  # trim TEXT: without the spaces around it and its code marks
  local text=${1//\`/}
  text=${text#"${text%%[![:space:]]*}"}
  printf '%s' "${text%"${text##*[![:space:]]}"}"
}

header='^\|[[:space:]]*stage[[:space:]]*\|[[:space:]]*runs[[:space:]]*\|[[:space:]]*time[[:space:]]*\|[[:space:]]*downloads[[:space:]]*\|[[:space:]]*$'
declare -A time=() downloads=() cell_count=()
in_table=0
found=0
while IFS= read -r line; do
  if [ "$in_table" -eq 0 ]; then
    if [[ $line =~ $header ]]; then
      in_table=1
      found=1
    fi
    continue
  fi
  # The table ends at its first line that is not a row.
  [[ $line == '|'* ]] || break
  IFS='|' read -r -a cells <<<"$line"
  # cells[0] is what comes before the first bar: nothing.
  stage=$(trim "${cells[1]:-}")
  [ -n "$stage" ] || continue
  cell_count[$stage]=$((${#cells[@]} - 1))
  if [ "${#cells[@]}" -eq 5 ]; then
    time[$stage]=$(trim "${cells[3]}")
    downloads[$stage]=$(trim "${cells[4]}")
  fi
done <"$doc"
[ "$found" -eq 1 ] || fail "no table of the stages (| stage | runs | time | downloads |)"

for stage in "$@"; do
  if [ -z "${cell_count[$stage]+set}" ]; then
    fail "the table of the stages has no row for $stage"
  fi
  if [ -z "${time[$stage]+set}" ]; then
    fail "the row for $stage has ${cell_count[$stage]} cells, not 4"
  fi
  if [ -z "${time[$stage]}" ] || [ -z "${downloads[$stage]}" ]; then
    fail "the row for $stage leaves its time or its downloads empty"
  fi
  printf '%s\t%s\t%s\n' "$stage" "${time[$stage]}" "${downloads[$stage]}"
done
