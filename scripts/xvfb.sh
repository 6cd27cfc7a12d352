# shellcheck shell=bash
# A private Xvfb for a script, sourced: start_xvfb DIR starts one at
# 1024 x 768 x 24, open to every local client (no X authority: a client
# in a root of its own has no cookie), writes its number to DIR, and
# exports DISPLAY; xvfb_pid names the server. The caller ends it.
xvfb_pid=""
start_xvfb() {
  local display_file=$1/xvfb-display display=""
  mkdir -p "$1"
  rm -f "$display_file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" \
    >/dev/null 2>&1 &
  xvfb_pid=$!
  # Xvfb writes the number once it listens; it may also die first.
  for _ in $(seq 100); do
    display=$(tr -d '[:space:]' <"$display_file" 2>/dev/null || true)
    if [ -n "$display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if ! [[ $display =~ ^[0-9]+$ ]]; then
    echo "Xvfb gave no display number: it ended, or took over 10 s" >&2
    return 1
  fi
  export DISPLAY=":$display"
}
