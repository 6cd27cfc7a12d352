#!/usr/bin/env bash
# Runs check-suite-names.sh on small made-up test trees and checks that it
# accepts a suite's name at one level, in as many files as there are, and
# rejects one name at two levels or more, naming the suite, the levels and
# the files.
#   check-suite-names-test.sh CHECK_SCRIPT
set -euo pipefail
check=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# what the tree shows | its files, FILE:TEXT each, apart by ; (\n in TEXT
# is a new line) | expected exit status | what the finding says
cases=(
  'one suite at one level|tests/unit/camera_test.cpp:TEST(CameraTest, Walks) {}|0|'
  'one suite in two folders of one level|tests/e2e/x11/viewer_test.cpp:TEST_F(ViewerTest, A) {};tests/e2e/xwayland/weston_test.cpp:TEST_F(ViewerTest, B) {}|0|'
  'names that end alike|tests/unit/focus_test.cpp:TEST_F(FocusTest, A) {};tests/e2e/x11/focus_test.cpp:TEST_F(ViewerFocusTest, B) {}|0|'
  'a suite only in a comment|tests/unit/a_test.cpp:// TEST(GhostTest, A) was here;tests/e2e/x11/b_test.cpp:TEST(GhostTest, B) {}|0|'
  'a parameterised suite'"'"'s prefix|tests/unit/k_test.cpp:INSTANTIATE_TEST_SUITE_P(Keys, KeyTest, Values(1));tests/backend/b_test.cpp:TEST(Keys, A) {}|0|'
  'the unit and the end-to-end level share a suite|tests/unit/focus_test.cpp:TEST_F(FocusTest, A) {};tests/e2e/x11/focus_test.cpp:TEST_F(FocusTest, B) {}|1|suite FocusTest is defined at 2 test levels: e2e (tests/e2e/x11/focus_test.cpp), unit (tests/unit/focus_test.cpp)'
  'TEST at one level, TEST_P at another|tests/gl/scene_test.cpp:TEST(SceneTest, A) {};tests/backend/sdl_test.cpp:TEST_P(SceneTest, B) {}|1|suite SceneTest is defined at 2 test levels: backend (tests/backend/sdl_test.cpp), gl (tests/gl/scene_test.cpp)'
  'the suite on the line after TEST_F(|tests/unit/a_test.cpp:TEST_F(\n    LongSuiteTest, A) {};tests/backend/b_test.cpp:  TEST_F(LongSuiteTest, B) {}|1|suite LongSuiteTest is defined at 2 test levels'
  'three levels, one with two files|tests/unit/a_test.cpp:TEST(SharedTest, A) {};tests/gl/b_test.cpp:TEST(SharedTest, B) {};tests/e2e/x11/c_test.cpp:TEST(SharedTest, C) {};tests/e2e/common/d_test.cpp:TEST(SharedTest, D) {}|1|suite SharedTest is defined at 3 test levels: e2e (tests/e2e/common/d_test.cpp, tests/e2e/x11/c_test.cpp), gl (tests/gl/b_test.cpp), unit (tests/unit/a_test.cpp)'
  'a test file of tests/ itself|tests/loose_test.cpp:TEST(LooseTest, A) {};tests/unit/a_test.cpp:TEST(LooseTest, B) {}|1|suite LooseTest is defined at 2 test levels: tests (tests/loose_test.cpp), unit (tests/unit/a_test.cpp)'
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r what files expected_status finding <<<"$entry"
  tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$tree/tests"
  IFS=';' read -ra file_texts <<<"$files"
  for file_text in "${file_texts[@]}"; do
    file=${file_text%%:*}
    mkdir -p "$tree/$(dirname "$file")"
    printf '#include <gtest/gtest.h>\n%b\n' "${file_text#*:}" >>"$tree/$file"
  done
  status=0
  output=$(bash "$check" "$tree" 2>&1) || status=$?
  problem=""
  if [ "$status" -ne "$expected_status" ]; then
    problem="exit $status, wanted $expected_status"
  elif [ -n "$finding" ] && ! grep -qF -- "$finding" <<<"$output"; then
    problem="the finding does not say \"$finding\""
  fi
  if [ -n "$problem" ]; then
    printf 'FAIL %s: %s; output:\n%s\n' "$what" "$problem" "$output"
    failures=$((failures + 1))
  else
    echo "ok   $what"
  fi
done

# A tree without tests/ is no tree to check.
status=0
bash "$check" "$work/nothing" >/dev/null 2>&1 || status=$?
if [ "$status" -ne 2 ]; then
  echo "FAIL a folder that is not there: exit $status, wanted 2"
  failures=$((failures + 1))
else
  echo "ok   a folder that is not there"
fi
[ "$failures" -eq 0 ]
