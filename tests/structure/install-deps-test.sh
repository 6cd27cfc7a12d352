#!/usr/bin/env bash
# Runs install-deps.sh against stand-ins for dpkg-query, apt-cache,
# apt-get, sudo and id, with nothing else on its PATH but the few tools it
# reads with, so that no real package is ever touched; and checks what a
# person meets: no sudo where nothing is missing (a package with triggers
# pending counts as installed), one line saying what to run where sudo
# cannot ask, apt's frontend reaching apt through a sudo that drops the
# caller's environment, what will be installed said before it is, and a
# held apt lock waited for, its holder named once.
#   install-deps-test.sh INSTALL_DEPS_SCRIPT
set -euo pipefail
script=$(readlink -f "$1")

work=$(mktemp -d)
holder=""
end() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  rm -rf "$work"
}
trap end EXIT
bin=$work/bin
setsid=$(command -v setsid)
mkdir -p "$bin"
for tool in bash awk stat cat sleep env grep; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
stub() {  # stub NAME <<BODY: a stand-in command on the script's PATH
  { echo "#!$(command -v bash)" && cat; } >"$bin/$1"
  chmod +x "$bin/$1"
}
# Each stand-in notes its call, one line each, in $CALLS.
stub dpkg-query <<'EOF'
status=$(awk -v p="${!#}" '$1 == p { print $2 }' "$STATUSES")
printf '%s' "${status:-installed}"
EOF
stub apt-cache <<'EOF'
echo "  Candidate: 1.0"
EOF
stub id <<'EOF'
echo "$FAKE_UID"
EOF
stub apt-get <<'EOF'
alive=no
kill -0 "${HOLDER:-0}" 2>/dev/null && alive=yes
echo "apt-get frontend=${DEBIAN_FRONTEND:-} holder_alive=$alive $*" >>"$CALLS"
case " $* " in
  *" -s "*) printf 'Inst %s\n' libsdl2-dev libsdl2-2.0-0 xfonts-base ;;
  *" --print-uris "*)
    printf "'http://m/%s.deb' %s.deb %s SHA256:0\n" a a 1500000 b b 2600000 ;;
esac
EOF
# As sudo with env_reset: the command runs with the caller's environment
# dropped. "sudo -n true" answers as FAKE_SUDO_FRESH says.
stub sudo <<'EOF'
echo "sudo $*" >>"$CALLS"
if [ "$1" = -n ]; then [ "$FAKE_SUDO_FRESH" = yes ]; exit; fi
exec env -i PATH="$PATH" CALLS="$CALLS" HOLDER="${HOLDER:-}" "$@"
EOF

# what the case shows @ the user id @ sudo's timestamp fresh (yes or no) @
# the packages' statuses (package status, ";" between) @ the exit status
# wanted @ a part of the output wanted @ calls that must be made in this
# order among others, one extended regular expression each (\n between),
# or "none" where nothing may be called
cases=(
  "nothing missing: no sudo, no apt@1000@no@@0@@none"
  "triggers pending count as installed@1000@no@libsdl2-dev triggers-pending;xfonts-base triggers-awaited@0@@none"
  "missing, and sudo cannot ask: one line saying what to run@1000@no@libsdl2-dev not-installed@1@run 'scripts/install-deps.sh run' in a terminal@^sudo -n true$"
  "missing, with sudo: the frontend reaches apt, the plan said first@1000@yes@libsdl2-dev not-installed;xfonts-base config-files@0@installing libsdl2-dev xfonts-base: 3 packages in all with what they need, about 4 MB to download@^sudo -n true$\n^sudo env DEBIAN_FRONTEND=noninteractive .*apt-get .* update\n^apt-get frontend=noninteractive .* update -qq$\n^apt-get frontend=noninteractive .* install -y -qq --no-install-recommends libsdl2-dev xfonts-base$"
  "missing, as root: apt alone@0@no@libsdl2-dev half-configured@0@installing libsdl2-dev:@^apt-get frontend=noninteractive .* update -qq$\n^apt-get frontend=noninteractive .* install -y -qq --no-install-recommends libsdl2-dev$"
)

failures=0
fail() {
  printf 'FAIL %s: %s; output:\n%s\ncalls:\n%s\n' "$name" "$1" "$output" \
    "$(cat "$CALLS" 2>/dev/null)"
  failures=$((failures + 1))
}
# Runs the script as the case says, with no terminal (setsid), into
# $output and $status.
run_script() {
  status=0
  output=$(PATH=$bin FAKE_UID=$uid FAKE_SUDO_FRESH=$fresh STATUSES=$work/statuses \
    CALLS=$CALLS HOLDER=$holder QUARNEL_APT_LOCK_FILES=$work/lock \
    "$setsid" -w "$bin/bash" "$script" "$@" 2>&1 </dev/null) || status=$?
}
touch "$work/lock"
for entry in "${cases[@]}"; do
  IFS='@' read -r name uid fresh statuses expected_status expected_output \
    expected_calls <<<"$entry"
  CALLS=$work/calls.$RANDOM
  printf '%b' "${statuses//;/\\n}" >"$work/statuses"
  run_script run
  wanted_calls=$(printf '%b' "$expected_calls")
  actual_calls=$(cat "$CALLS" 2>/dev/null || true)
  if [ "$status" -ne "$expected_status" ]; then
    fail "exit $status, wanted $expected_status"
  elif [[ $output != *"$expected_output"* ]]; then
    fail "said nothing of \"$expected_output\""
  elif [ "$wanted_calls" = none ] && [ -n "$actual_calls" ]; then
    fail "called something, wanted nothing called"
  else
    # The calls wanted, in their order, among those made.
    problem=""
    if [ "$wanted_calls" != none ]; then
      remaining=$actual_calls
      while IFS= read -r pattern; do
        found=0
        while IFS= read -r call; do
          remaining=${remaining#*"$call"}
          if [[ $call =~ $pattern ]]; then found=1 && break; fi
        done <<<"$remaining"
        [ "$found" -eq 1 ] || problem="no call /$pattern/ after the one before"
      done <<<"$wanted_calls"
    fi
    if [ -n "$problem" ]; then fail "$problem"; else echo "ok   $name"; fi
  fi
done

# A lock of apt's held by another process: waited for, its holder named
# once, apt called only after it let go.
name="a held apt lock is waited for, its holder named once"
CALLS=$work/calls.lock
printf 'libsdl2-dev not-installed\n' >"$work/statuses"
uid=0 fresh=no
flock "$work/lock" sleep 2.5 &
holder=$!
for _ in $(seq 50); do
  grep -q "$(stat -L -c '%i' "$work/lock")" /proc/locks && break
  sleep 0.1
done
run_script run
said=$(grep -c "waiting for process $holder (flock) to finish with apt: it holds $work/lock" <<<"$output" || true)
if [ "$status" -ne 0 ]; then
  fail "exit $status"
elif [ "$said" -ne 1 ]; then
  fail "named the holder $said times, wanted once"
elif grep -q 'holder_alive=yes' "$CALLS"; then
  fail "called apt-get while the lock was held"
else
  echo "ok   $name"
fi
[ "$failures" -eq 0 ]
