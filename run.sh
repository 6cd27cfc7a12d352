#!/usr/bin/env bash
# Sets up, builds and starts the Quarnel viewer.
#   run.sh        on this desktop
#   run.sh web    in the browser: builds the page, serves it on 127.0.0.1
#                 and prints the address to open
# It installs what building and running the viewer needs, nothing of the
# tests: through sudo, which asks for the password once, and only where
# something is missing.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = web ]; then
  site=$(scripts/build-web.sh | tail -n 1)
  exec node scripts/serve-web.mjs "$site" "${QUARNEL_WEB_PORT:-8080}"
fi
scripts/install-deps.sh run
# A build of its own keeps the tests it has (./test.sh turns them on);
# a new one is made without them, whose packages this did not install.
tests=()
[ -f build/CMakeCache.txt ] || tests=(-DQUARNEL_BUILD_TESTS=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}" >/dev/null
cmake --build build --target quarnel
exec build/quarnel
