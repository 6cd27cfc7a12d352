#!/usr/bin/env bash
# Runs the two commands and test stages in a fresh Debian 13 (trixie) root,
# as a new user there would: a minimal root made by debootstrap from
# Debian's mirror, with sudo, git and ca-certificates, this tree copied into
# it, and each command there installing what it needs itself. Needs root
# (it re-runs itself through sudo).
#   test-trixie.sh [STAGE…]   the stages to run there (default: person
#                             windows sanitize fuzz)
# person is a person at a terminal: a user of the root whose sudo asks for
# the password, on a terminal (tests/person/person_terminal) that answers
# sudo's prompt alone and fails the stage at any other question. They run
# ./run.sh on the bare root, to the start frame (on an Xvfb of this
# machine's, so that the root gets no X server from it), then ./test.sh
# plain web, the Xorg tests included, with sudo's timestamp cut to a minute:
# the web stage installs its packages minutes after the password was typed.
# Root then runs the package tests, which install the package, in the
# user's build. The other stages run as root there, with ./test.sh.
#
# Kept between runs, in $QUARNEL_TRIXIE_CACHE (default
# /var/cache/quarnel/trixie): the debootstrapped root as a tarball, and the
# packages and npm modules downloaded, so that a later run downloads
# nothing; the root itself is made anew from the tarball each run, so the
# installing is tested every time.
#
# The root's mounts are made in a mount namespace of their own: the kernel
# undoes them once the last process in it has ended, however that comes,
# and the machine never sees them. Any process still running in the root
# when this ends is ended with it. The root shares the machine's /tmp and
# its process numbers, so its X servers see the machine's X lock files,
# find their owners alive, and take other display numbers. (In a PID
# namespace of its own, a server would take every lock of the machine's for
# a dead one's, and take its display.)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=CI,QUARNEL_TRIXIE_CACHE "$0" "$@"
fi

stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(person windows sanitize fuzz)
suite=trixie
mirror=${QUARNEL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${QUARNEL_TRIXIE_CACHE:-/var/cache/quarnel/$suite}
work=$PWD/build-$suite
root=$work/root
base=$cache/base.tar

# The stage's own packages, and the build and X tools the person stage's
# checks use here.
scripts/install-deps.sh run tests trixie

# The base root, made once: debootstrap's minimal variant, and what a user
# who clones the repository has besides.
if [ ! -f "$base" ]; then
  echo "== $suite: making the base root with debootstrap (once)"
  rm -rf "$work" && mkdir -p "$work" "$cache"
  debootstrap --variant=minbase --include=sudo,git,ca-certificates \
    "$suite" "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log"; exit 1; }
  rm -rf "$work/base/var/cache/apt/archives/"*.deb
  tar -C "$work/base" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$work/base"
fi

# Ends every process whose root is the root made here: left by a run that
# was cut short, or by this one.
end_processes_in_root() {
  local proc pids=()
  [ -d "$root" ] || return 0
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && pids+=("${proc#/proc/}")
  done
  [ ${#pids[@]} -eq 0 ] || kill -KILL "${pids[@]}" 2>/dev/null || true
}
end_processes_in_root
# shellcheck source=scripts/xvfb.sh
. scripts/xvfb.sh
end_run() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  end_processes_in_root
}
trap end_run EXIT

# A fresh root each run, with the machine's own CA certificates (its
# network may pass through a proxy of its own) and this tree as committed
# or changed, but nothing of it that git ignores (no build folder).
echo "== $suite: a fresh root from $base"
rm -rf "$root" && mkdir -p "$root"
tar -C "$root" -xf "$base"
if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The machine's name, as Debian's installer writes it: sudo looks it up.
echo "127.0.1.1 $(uname -n)" >>"$root/etc/hosts"
mkdir -p "$root/root/quarnel"
git ls-files -z --cached --others --exclude-standard |
  xargs -0 tar -cf - --ignore-failed-read 2>/dev/null |
  tar -C "$root/root/quarnel" -xf -
mkdir -p "$cache/archives" "$cache/npm"

# Runs COMMAND… in the root, as its root, in the root's own namespaces,
# with the mounts a Debian system expects.
inside=$(
  cat <<'INSIDE'
set -euo pipefail
root=$1 cache=$2
shift 2
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount --bind /tmp "$root/tmp"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
mkdir -p "$root/root/.npm"
mount --bind "$cache/npm" "$root/root/.npm"
exec chroot "$root" "$@"
INSIDE
)
in_root() {
  unshare --mount --propagation private bash -c "$inside" bash "$root" "$cache" "$@"
}
# A clean environment there, as a login gives one; CI passed on.
clean_environment=(/usr/bin/env -i LANG=C.UTF-8
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  CI="${CI:-}" NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt)
in_root "${clean_environment[@]}" update-ca-certificates >/dev/null

person_stage() {
  local user=ada home=/home/ada password_file
  echo "== $suite: as a person: $user, whose sudo asks for a password"
  password_file=$work/password
  head -c 12 /dev/urandom | base64 >"$password_file"
  in_root useradd --create-home --shell /bin/bash --groups sudo "$user"
  in_root chpasswd <<<"$user:$(cat "$password_file")"
  # sudo's timestamp as short as it goes, that a later stage's install
  # shows whether ./test.sh keeps it fresh.
  echo "Defaults:$user timestamp_timeout=1" >"$root/etc/sudoers.d/timestamp"
  chmod 0440 "$root/etc/sudoers.d/timestamp"
  cp -a "$root/root/quarnel" "$root$home/quarnel"
  in_root chown -R "$user:$user" "$home/quarnel"

  # The terminal and the checks run here, with this machine's tools.
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARNEL_BUILD_TESTS=ON >/dev/null
  cmake --build build --target person_terminal scene_check
  as_person() {  # as_person SECONDS COMMAND: COMMAND in the user's clone
    build/tests/person_terminal --seconds "$1" "$password_file" \
      unshare --mount --propagation private bash -c "$inside" bash "$root" \
      "$cache" runuser -u "$user" -- "${clean_environment[@]}" \
      HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash \
      PATH=/usr/local/bin:/usr/bin:/bin:/usr/games TERM=xterm-256color \
      ${DISPLAY:+DISPLAY="$DISPLAY"} bash -c "cd ~/quarnel && $2"
  }

  echo "== $suite: as $user: ./run.sh, to the start frame"
  local started=$SECONDS checker
  start_xvfb "$work"
  tests/person/check-start-frame.sh build/tests/scene_check 1200 &
  checker=$!
  if ! as_person 1500 ./run.sh; then
    echo "$suite: ./run.sh as $user failed (above)" >&2
    return 1
  fi
  wait "$checker"
  kill "$xvfb_pid" 2>/dev/null || true
  unset DISPLAY
  echo "== $suite: ./run.sh as $user took $((SECONDS - started)) s"

  echo "== $suite: as $user: ./test.sh plain web"
  started=$SECONDS
  as_person 3600 "QUARNEL_SKIP_CHECK=1 ./test.sh plain web"
  echo "== $suite: ./test.sh plain web as $user took $((SECONDS - started)) s"

  echo "== $suite: as root: the package tests in $user's build"
  in_root "${clean_environment[@]}" HOME=/root TERM=dumb \
    ctest --test-dir "$home/quarnel/build" -L package --output-on-failure
}

root_stages=()
for stage in "${stages[@]}"; do
  if [ "$stage" = person ]; then person_stage; else root_stages+=("$stage"); fi
done
[ ${#root_stages[@]} -gt 0 ] || exit 0
echo "== $suite: ./test.sh ${root_stages[*]} in the root, as root"
in_root "${clean_environment[@]}" HOME=/root TERM=dumb QUARNEL_SKIP_CHECK=1 \
  bash -c 'cd /root/quarnel && ./test.sh "$@"' bash "${root_stages[@]}"
