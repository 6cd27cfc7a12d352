#!/usr/bin/env bash
# Runs check-include-direction.sh on small made-up source trees, one include
# or import each, and checks that it accepts those the rules allow and
# rejects the rest, naming the file and the rule.
#   check-include-direction-test.sh CHECK_SCRIPT
set -euo pipefail
check=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file | the line that includes or imports | expected exit status | what the
# finding says
cases=(
  # Downward: app -> window -> render -> camera -> platform.
  'camera/camera.cpp|#include "platform/platform.h"|0|'
  'window/gl_window.cpp|#include "render/scene.h"|0|'
  'app/win_main.cpp|#include "camera/camera.h"|0|'
  'render/scene.cpp|#include "render/glut_ready.h"|0|'
  'camera/keyboard.cpp|#include "app/globals.h"|1|not below camera/'
  'render/scene.cpp|#include "window/gl_window.h"|1|not below render/'
  'platform/sdl/backend.h|#include "camera/camera.h"|1|not below platform/'
  'window/gl_window.h|#include "tests/fake/fake_platform.h"|1|not below window/'
  'window/gl_window.cpp|#include "harness/gl/offscreen_gl.h"|1|not below window/'
  'camera/camera.h|#include "key_state.h"|1|not below camera/'
  'camera/camera.cpp|#include "../window/gl_window.h"|1|not below camera/'
  # The system's code sees only platform/platform.h of platform/.
  'camera/key_state.h|#include "platform/win32_model/model.h"|1|sees only platform/platform.h'
  'app/win_main.cpp|#include "platform/sdl/backend.h"|1|sees only platform/platform.h'
  'window/gl_window.cpp|#include "platform/sdl/x11/x11.h"|1|sees only platform/platform.h'
  'render/scene.cpp|#include "platform/web/web.h"|1|sees only platform/platform.h'
  # The Win32 model includes no backend.
  'platform/win32_model/key_state.cpp|#include "platform/win32_model/model.h"|0|'
  'platform/win32_model/model.h|#include "platform/platform.h"|0|'
  'platform/win32_model/activation.cpp|#include "platform/sdl/backend.h"|1|the Win32 model includes no backend'
  'platform/win32_model/model.h|#include "platform/web/web.h"|1|the Win32 model includes no backend'
  # No backend includes another; platform/sdl/x11/ is the SDL backend's.
  'platform/sdl/messages.cpp|#include "platform/win32_model/model.h"|0|'
  # The SDL backend's own files reach a desktop only through desktop.h.
  'platform/sdl/messages.cpp|#include "platform/sdl/desktop.h"|0|'
  'platform/sdl/x11/x11_desktop.cpp|#include "platform/sdl/desktop.h"|0|'
  'platform/sdl/messages.cpp|#include "platform/sdl/x11/x11.h"|1|reaches its desktops only through platform/sdl/desktop.h'
  'platform/sdl/backend.h|#include "./x11/x11.h"|1|reaches its desktops only through platform/sdl/desktop.h'
  'platform/sdl/x11/x_pointer.cpp|#include "platform/sdl/backend.h"|0|'
  'platform/web/message_box.cpp|#include "platform/win32_model/model.h"|0|'
  'platform/sdl/messages.cpp|#include "platform/web/web.h"|1|a backend includes nothing of another'
  'platform/sdl/x11/x_window.cpp|#include "platform/web/web.h"|1|a backend includes nothing of another'
  'platform/sdl/windows.cpp|#include "../web/web.h"|1|a backend includes nothing of another'
  'platform/web/canvas.cpp|#include "platform/sdl/x11/x11.h"|1|a backend includes nothing of another'
  # The bench uses nothing of tests/.
  'bench/bench_driver.cpp|#include "harness/x_servers/xvfb_server.h"|0|'
  'bench/frame_benchmark.cpp|#include "camera/camera.h"|0|'
  'bench/loop_runner.cpp|#include "bench/tests_table.h"|0|'
  'bench/web_bench.mjs|import {Viewer} from "../harness/web/browser.mjs";|0|'
  'bench/web_bench.mjs|import fs from "node:fs";|0|'
  'bench/frame_benchmark.cpp|#include "tests/fake/fake_platform.h"|1|bench/ uses nothing of tests/'
  'bench/child_process.cpp|#include "../tests/support/processes/child_process.h"|1|bench/ uses nothing of tests/'
  'bench/bench_driver.cpp|#include <tests/support/x_servers/xvfb_server.h>|1|bench/ uses nothing of tests/'
  'bench/web_bench.mjs|import {Viewer} from "../tests/web/harness.mjs";|1|bench/ uses nothing of tests/'
  "bench/web_bench.mjs|const {Viewer} = await import('../tests/web/harness.mjs');|1|bench/ uses nothing of tests/"
  # The harness uses nothing of tests/ or bench/.
  'harness/web/browser.mjs|import {serveSite} from "../../scripts/serve-web.mjs";|0|'
  'harness/web/browser.mjs|import puppeteer from "puppeteer-core";|0|'
  'harness/web/node_modules/left/index.js|import x from "../../../../tests/web/harness.mjs";|0|'
  'harness/gl/offscreen_gl.h|#include "tests/support/pictures/scene_model.h"|1|harness/ uses nothing of tests/, bench/'
  'harness/processes/child_process.cpp|#include "bench/loop_runner.h"|1|harness/ uses nothing of tests/, bench/'
  'harness/web/browser.mjs|import {startFrame} from "../../tests/web/harness.mjs";|1|harness/ uses nothing of tests/, bench/'
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected_status finding <<<"$entry"
  tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  case $file in
    *.mjs | *.js) printf "import path from 'node:path';\n%s\n" "$line" ;;
    *) printf '#pragma once\n#include <vector>\n%s\n' "$line" ;;
  esac >"$tree/$file"
  status=0
  output=$(bash "$check" "$tree" 2>&1) || status=$?
  problem=""
  if [ "$status" -ne "$expected_status" ]; then
    problem="exit $status, wanted $expected_status"
  elif [ "$expected_status" -ne 0 ] &&
    ! grep -qF -- "$file " <<<"$output"; then
    problem="the finding does not name $file"
  elif [ -n "$finding" ] && ! grep -qF -- "$finding" <<<"$output"; then
    problem="the finding does not say \"$finding\""
  fi
  if [ -n "$problem" ]; then
    printf 'FAIL %s with %s: %s; output:\n%s\n' "$file" "$line" "$problem" \
      "$output"
    failures=$((failures + 1))
  else
    echo "ok   $file with $line"
  fi
done
[ "$failures" -eq 0 ]
