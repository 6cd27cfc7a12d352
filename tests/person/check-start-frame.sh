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

# The id of the top-level window of that title, within SECONDS. (xdotool's
# search does not read a name of type UTF8_STRING, as SDL's box has.)
window() {  # window SECONDS TITLE
  local deadline=$((SECONDS + $1)) id
  while [ "$SECONDS" -lt "$deadline" ]; do
    id=$(xwininfo -root -children 2>/dev/null |
      awk -v title="\"$2\":" 'index($0, title) { print $1; exit }')
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.5
  done
  return 1
}
if ! question=$(window "$seconds" 'Start FullScreen?'); then
  echo "check-start-frame.sh: no start question within $seconds s" >&2
  exit 1
fi
echo "check-start-frame.sh: the start question came after $SECONDS s"
# With no window manager the box has the keyboard while the pointer is on it.
xdotool mousemove --window "$question" 20 20 key Escape
if ! viewer=$(window 30 'Quarnel - By Dobrisk'); then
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
