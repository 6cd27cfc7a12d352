#!/bin/sh
# Firefox for the browser tests and the browser bench, killed by the kernel
# when the process that started it dies, however it dies (puppeteer reaches
# Firefox over a WebSocket, not a pipe whose end would end it).
exec setpriv --pdeathsig KILL -- "${QUARNEL_FIREFOX:-/usr/bin/firefox-esr}" "$@"
