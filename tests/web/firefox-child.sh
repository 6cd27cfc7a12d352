#!/bin/sh
# Firefox for the browser tests, killed by the kernel when the test process
# that started it dies, however it dies (puppeteer reaches Firefox over a
# WebSocket, not a pipe whose end would end it).
exec setpriv --pdeathsig KILL -- "${QUARNEL_FIREFOX:-/usr/bin/firefox-esr}" "$@"
