#!/usr/bin/env bash
# The viewer's frame loop (bench/viewer_loop.cpp, loop A of ./bench.sh) on a
# private headless sway, on Wayland itself (SDL's wayland driver, no X
# display named) and through sway's XWayland (SDL's x11 driver), in turns:
# frames per second, CPU time per frame, and start-up to the first swapped
# frame (the wall time of a run that ends there, and its CPU time). Medians
# of the runs. Sway draws with wlroots' software renderer, as in the tests.
#   bench/sway-bench.sh [ROUNDS [SECONDS [START_UPS]]]     default 5 3 10
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
seconds=${2:-3}
start_ups=${3:-10}

scripts/install-deps.sh run tests desktops
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target viewer_loop >/dev/null
loop=$PWD/build-bench/bench/viewer_loop

# Sway refuses to run as root: as root, it runs as nobody, and lets root's
# clients into its XWayland.
runtime=$(mktemp -d /tmp/quarnel-sway-bench.XXXXXX)
as_sway=()
if [ "$(id -u)" = 0 ]; then
  chown nobody "$runtime"
  as_sway=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
chmod 700 "$runtime"
# Every window floats at the size it asks for, so both ways draw 640 x 480.
cat >"$runtime/config" <<EOF
output HEADLESS-1 resolution 1024x768
xwayland force
for_window [title=".*"] floating enable, border none
exec_always sh -c 'xhost +si:localuser:root >/dev/null 2>&1; echo "\$DISPLAY" >$runtime/display'
EOF
env -i PATH="$PATH" XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${as_sway[@]}" sway -c "$runtime/config" >"$runtime/sway.log" 2>&1 &
sway=$!
trap 'kill "$sway" 2>/dev/null; wait "$sway" 2>/dev/null; rm -rf "$runtime"' EXIT

for _ in $(seq 100); do
  [ -s "$runtime/display" ] && [ -S "$runtime/wayland-1" ] && break
  sleep 0.1
done
x_display=$(cat "$runtime/display" 2>/dev/null || true)
if [ -z "$x_display" ] || [ ! -S "$runtime/wayland-1" ]; then
  echo "sway-bench: sway did not start; its log:" >&2
  cat "$runtime/sway.log" >&2
  exit 1
fi
sleep 1 # XWayland answers its first client once it has started

# run_loop WAY ARGS…: the loop, on Wayland itself or through XWayland.
run_loop() {
  local way=$1
  shift
  if [ "$way" = wayland ]; then
    env SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$runtime/wayland-1" \
      XDG_RUNTIME_DIR="$runtime" DISPLAY= "$loop" "$@"
  else
    env SDL_VIDEODRIVER=x11 DISPLAY="$x_display" "$loop" "$@"
  fi
}

# value KEY < REPORT: a key=value line's value.
value() { sed -n "s/^$1=//p"; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A fps cpu_per_frame start_wall start_cpu
for ((round = 0; round < rounds; ++round)); do
  for way in wayland xwayland; do
    report=$(run_loop "$way" --seconds "$seconds")
    frames=$(value frames <<<"$report")
    wall=$(value seconds <<<"$report")
    cpu=$(value cpu_seconds <<<"$report")
    fps[$way]+="$(awk -v f="$frames" -v s="$wall" 'BEGIN { print f / s }') "
    cpu_per_frame[$way]+="$(awk -v f="$frames" -v c="$cpu" 'BEGIN { print 1000 * c / f }') "
  done
done
for ((run = 0; run < start_ups; ++run)); do
  for way in wayland xwayland; do
    before=$EPOCHREALTIME
    report=$(run_loop "$way" --first-frame)
    after=$EPOCHREALTIME
    start_wall[$way]+="$(awk -v a="$before" -v b="$after" 'BEGIN { print 1000 * (b - a) }') "
    start_cpu[$way]+="$(value first_swap_cpu_ns <<<"$report" | awk '{ print $1 / 1e6 }') "
  done
done

echo "The viewer's loop on headless sway ($(sway --version)), 640 x 480, medians"
echo "of $rounds runs of $seconds s and of $start_ups start-ups:"
echo
echo "| way | frames per second | CPU ms per frame | start-up, wall ms | start-up, CPU ms |"
echo "| --- | --- | --- | --- | --- |"
for way in wayland xwayland; do
  printf '| %s | %.1f | %.2f | %.0f | %.0f |\n' \
    "$([ "$way" = wayland ] && echo "Wayland itself" || echo "XWayland")" \
    "$(tr ' ' '\n' <<<"${fps[$way]}" | grep . | median)" \
    "$(tr ' ' '\n' <<<"${cpu_per_frame[$way]}" | grep . | median)" \
    "$(tr ' ' '\n' <<<"${start_wall[$way]}" | grep . | median)" \
    "$(tr ' ' '\n' <<<"${start_cpu[$way]}" | grep . | median)"
done
