#!/usr/bin/env bash
# Purges the quarnel package if the install test installed it and did not
# get to remove it (it failed, or was killed). A package installed by
# anyone else is left alone.
#   remove-left-install.sh INSTALL_MARKER
set -euo pipefail
marker=$1
[ -f "$marker" ] || exit 0
echo "the install test left the quarnel package installed: purging it"
dpkg --purge quarnel
rm -f "$marker"
