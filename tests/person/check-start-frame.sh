#!/usr/bin/env bash
# Meets the viewer that ./run.sh starts on DISPLAY as a person does: waits
# for its start question, answers No with Escape, checks the start frame
# against the scene model, and quits with Escape.
#   check-start-frame.sh SCENE_CHECK SECONDS
# SECONDS is how long the question may take to come: ./run.sh installs and
# builds first. Exits 0 once the viewer has drawn its start frame and been
# told to quit.
set -euo pipefail
scene_check=$1 seconds=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

window() {  # window SECONDS TITLE: the id of the window of that title
  timeout "$1" xdotool search --sync --onlyvisible --name "^$2\$" | head -n 1
}
if ! question=$(window "$seconds" 'Start FullScreen\?') || [ -z "$question" ]; then
  echo "check-start-frame.sh: no start question within $seconds s" >&2
  exit 1
fi
# With no window manager the box has the keyboard while the pointer is on it.
xdotool mousemove --window "$question" 20 20 key Escape
if ! viewer=$(window 30 'Quarnel - By Dobrisk') || [ -z "$viewer" ]; then
  echo "check-start-frame.sh: no viewer window within 30 s of No" >&2
  exit 1
fi
# The first frames may come a little after the window: up to 10 s.
status=1
for _ in $(seq 20); do
  if import -window "$viewer" -depth 8 "$work/frame.ppm" 2>/dev/null &&
    "$scene_check" "$work/frame.ppm" 0 2.5 5 0 2.5 0 >"$work/check" 2>&1; then
    status=0
    break
  fi
  sleep 0.5
done
if [ "$status" -eq 0 ]; then
  echo "check-start-frame.sh: the start frame is the scene's"
else
  echo "check-start-frame.sh: the viewer's picture is not the start frame:" >&2
  cat "$work/check" >&2
fi
# Quit either way, so that ./run.sh ends. The pointer is held on the
# window, so the key goes to the viewer.
xdotool key Escape
exit "$status"
