#!/usr/bin/env bash
# Runs stage-figures.sh on small made-up documents, and checks that it
# prints the figures of a well-made table of the stages, in the order
# asked, and that it fails, saying why, where the table cannot be read.
#   stage-figures-test.sh STAGE_FIGURES_SCRIPT
set -euo pipefail
script=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# In a case, HEAD stands for the table's header and its rule.
head='| stage | runs | time | downloads |\n| --- | --- | --- | --- |\n'
plain="| \`plain\` | the build | about 4 min | nothing more |\n"
fuzz='| fuzz | fuzzing | about 1 min | nothing more |\n'

# what the case shows @ the document (\n between lines) @ the stages asked
# @ the exit status wanted @ on success the output wanted (\t between
# cells), on failure a part of the message wanted
cases=(
  "figures in the order asked, code marks left out@# T\nHEAD$plain$fuzz\nafter@fuzz plain@0@fuzz\tabout 1 min\tnothing more\nplain\tabout 4 min\tnothing more"
  "a row of the stage missing@HEAD$plain@plain fuzz@1@has no row for fuzz"
  "no table of the stages@| stage | time |\n| plain | 4 min |\n@plain@1@no table of the stages"
  "a row of three cells@HEAD$plain| fuzz | fuzzing | about 1 min |\n@fuzz@1@the row for fuzz has 3 cells, not 4"
  "a row of five cells@HEAD| fuzz | fuzzing | 1 | 2 | 3 |\n@fuzz@1@the row for fuzz has 5 cells, not 4"
  "an empty time@HEAD| fuzz | fuzzing |  | nothing more |\n@fuzz@1@leaves its time or its downloads empty"
  "a row after the table's end is not the table's@HEAD$plain\n$fuzz@fuzz@1@has no row for fuzz"
  "another table's row is not the table's@| label | tests | build | more |\n$fuzz\nHEAD$plain@fuzz@1@has no row for fuzz"
)

failures=0
for entry in "${cases[@]}"; do
  IFS='@' read -r name doc stages expected_status expected <<<"$entry"
  doc=${doc//HEAD/$head}
  printf '%b' "$doc" >"$work/testing.md"
  read -r -a asked <<<"$stages"
  status=0
  output=$(bash "$script" "$work/testing.md" "${asked[@]}" 2>&1) || status=$?
  wanted=$(printf '%b' "$expected")
  if [ "$status" -ne "$expected_status" ]; then
    problem="exit $status, wanted $expected_status"
  elif [ "$status" -eq 0 ] && [ "$output" != "$wanted" ]; then
    problem="printed other figures than those wanted"
  elif [ "$status" -ne 0 ] && [[ $output != *"$wanted"* ]]; then
    problem="said another thing than \"$wanted\""
  else
    echo "ok   $name"
    continue
  fi
  printf 'FAIL %s: %s; output:\n%s\n' "$name" "$problem" "$output"
  failures=$((failures + 1))
done
[ "$failures" -eq 0 ]
