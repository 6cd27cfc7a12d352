#!/usr/bin/env bash
# Builds Quarnel for the browser and runs its tests twice: in headless
# Chromium, on Mesa's lavapipe, and in headless Firefox ESR, on Mesa's
# llvmpipe (harness/web/browser.mjs, QUARNEL_BROWSER): the page driven as a
# person would, and each mend over emscripten's GL emulation. The pictures
# are checked against the desktop build's start frame and the scene model
# (scene_check, built here in the desktop build). Both browsers run even
# when the first fails; the stage fails if either does.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web-tests
site=$(scripts/build-web.sh | tail -n 1)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUARNEL_BUILD_TESTS=ON >/dev/null
cmake --build build --target scene_check
(cd harness/web && npm ci --no-audit --no-fund)
cd tests/web
failed=()
for browser in chromium firefox; do
  echo "== the browser tests in $browser"
  QUARNEL_BROWSER=$browser QUARNEL_WEB_SITE=$site \
    QUARNEL_SCENE_CHECK=$PWD/../../build/tests/scene_check \
    node --test || failed+=("$browser")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "test-web.sh: the browser tests failed in ${failed[*]}" >&2
  exit 1
fi
