#!/usr/bin/env bash
# Runs test stages in a fresh Debian 13 (trixie) root, as a new user there
# would: a minimal root made by debootstrap from Debian's mirror, with sudo,
# git and ca-certificates, this tree copied into it, and ./test.sh run
# there, which installs what it needs itself. Needs root (it re-runs itself
# through sudo).
#   test-trixie.sh [STAGE…]   the stages to run there (default: plain web
#                             windows sanitize fuzz)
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
[ ${#stages[@]} -gt 0 ] || stages=(plain web windows sanitize fuzz)
suite=trixie
mirror=${QUARNEL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${QUARNEL_TRIXIE_CACHE:-/var/cache/quarnel/$suite}
work=$PWD/build-$suite
root=$work/root
base=$cache/base.tar

scripts/install-deps.sh trixie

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
trap end_processes_in_root EXIT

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
mkdir -p "$root/root/quarnel"
git ls-files -z --cached --others --exclude-standard |
  xargs -0 tar -cf - --ignore-failed-read 2>/dev/null |
  tar -C "$root/root/quarnel" -xf -
mkdir -p "$cache/archives" "$cache/npm"

# Inside the root's namespaces: the mounts a Debian system expects, then
# the stages as root there, with a clean environment.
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
exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  TERM=dumb CI="${CI:-}" QUARNEL_SKIP_CHECK=1 \
  NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt \
  bash -c 'update-ca-certificates >/dev/null && cd /root/quarnel &&
    ./test.sh "$@"' bash "$@"
INSIDE
)
echo "== $suite: ./test.sh ${stages[*]} in the root"
unshare --mount --propagation private \
  bash -c "$inside" bash "$root" "$cache" "${stages[@]}"
