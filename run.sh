#!/usr/bin/env bash
# Sets up, builds and starts the Quarnel viewer.
#   run.sh        on this desktop
#   run.sh web    in the browser: builds the page, serves it on 127.0.0.1
#                 and prints the address to open
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = web ]; then
  site=$(scripts/build-web.sh | tail -n 1)
  exec node scripts/serve-web.mjs "$site" "${QUARNEL_WEB_PORT:-8080}"
fi
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quarnel
exec build/quarnel
