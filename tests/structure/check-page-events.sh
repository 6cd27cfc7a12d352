#!/usr/bin/env bash
# Checks that the browser page's events have the same names and numbers on
# both sides: Page_Event_Type in platform/web/web.h (kKeyDown = 1, …) and
# Quarnel.pageEvents in platform/web/library_quarnel.js (keyDown: 1, …).
#   check-page-events.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# "keyDown 1" lines, sorted, from each side.
from_c=$(sed -nE 's/^[[:space:]]*k([A-Z][A-Za-z]*)[[:space:]]*=[[:space:]]*([0-9]+),.*/\1 \2/p' \
  platform/web/web.h | sed -E 's/^(.)/\L\1/' | sort)
from_js=$(grep -oE 'pageEvents: \{[^}]*\}' platform/web/library_quarnel.js |
  grep -oE '[a-zA-Z]+: [0-9]+' | sed 's/: / /' | sort)

if [ -z "$from_c" ] || [ "$from_c" != "$from_js" ]; then
  echo "the page's events differ between web.h and library_quarnel.js:"
  diff <(echo "$from_c") <(echo "$from_js") || true
  exit 1
fi
echo "the page's events agree: $(tr '\n' ' ' <<<"$from_c")"
