#!/usr/bin/env bash
# Sets up, builds in Release and runs the frame-loop benchmark: the viewer's
# loop through our SDL2 backend (A) against a bare SDL2 + GL loop (B), in turns
# on one private Xvfb at 640x480. Prints the table and writes
# build-bench/bench.json. Then the browser build's figures, in headless
# Chromium and in headless Firefox ESR (bench/web_bench.mjs), into
# build-bench/web-bench.json, by browser. Options
# go to the driver, for example
#   ./bench.sh --rounds 9 --seconds 5 --start-ups 20
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run tests web-tests
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target bench
build-bench/bench/bench_driver --json build-bench/bench.json "$@"

site=$(scripts/build-web.sh | tail -n 1)
(cd harness/web && npm ci --no-audit --no-fund >/dev/null)
node bench/web_bench.mjs "$site" --json build-bench/web-bench.json
