#!/usr/bin/env bash
# Builds Quarnel for the browser and runs its tests in headless Chromium,
# on Mesa's lavapipe: the page driven as a person would, and each mend over
# emscripten's GL emulation. The pictures are checked against the desktop
# build's start frame and the scene model (scene_check, built here in the
# desktop build).
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(scripts/build-web.sh | tail -n 1)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target scene_check
cd tests/web
npm ci --no-audit --no-fund
QUARNEL_WEB_SITE=$site QUARNEL_SCENE_CHECK=$PWD/../../build/tests/scene_check \
  node --test
