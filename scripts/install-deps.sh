#!/usr/bin/env bash
# Installs the Debian packages of the sets named, leaving alone those
# already installed; with nothing missing it does nothing, and needs no
# root. Runs apt as root, or through sudo, which asks for the password once.
#   install-deps.sh [SET…]        default: run
#   install-deps.sh --check SET…  exits 0 if nothing is missing, 1 if not
# The sets:
#   run        building and running the viewer: all ./run.sh installs
#   deb        building the Debian package (scripts/build-deb.sh)
#   tests      the tests of the plain, sanitize and fuzz stages, the quick
#              check and the benchmark
#   desktops   headless sway, mutter and KWin for their tests
#   windows    the Windows cross-build and Wine
#   web        the browser build (./run.sh web)
#   web-tests  headless Chromium and Firefox, for the page's tests
#   trixie     what makes and enters a Debian 13 root
set -euo pipefail

# Building and running the viewer, and nothing more.
run_packages=(
  # build
  g++ cmake ninja-build pkg-config
  libsdl2-dev libx11-dev libxrandr-dev libxi-dev libgl-dev libglu1-mesa-dev
  freeglut3-dev
  # build: the icon, drawn from its SVG at each size and turned into the
  # pixels the windows carry
  librsvg2-bin imagemagick
  # run: Mesa's software renderer, X core fonts for SDL's message boxes,
  # and GTK, which draws the boxes on a scaled desktop (its Debian 13 name
  # first)
  libgl1-mesa-dri xfonts-base "libgtk-3-0t64|libgtk-3-0"
)

# The Debian package: CPack computes its dependencies with dpkg-shlibdeps,
# and the build takes Debian's flags from dpkg-buildflags.
deb_packages=(dpkg-dev)

# Everything the tests of ./test.sh's plain, sanitize and fuzz stages use
# beyond the viewer's own packages.
test_packages=(
  # build: the tests and the benchmark
  libgtest-dev libbenchmark-dev
  # test: what a client holds in the X server (X-Resource)
  libxres-dev
  # test: a private X server, input, keyboard layouts, window listing and
  # screenshots, and a linter for the shell scripts
  xvfb xauth xdotool x11-xkb-utils x11-utils x11-xserver-utils imagemagick
  shellcheck
  # test: a settings daemon that tells X programs the desktop's scale
  xsettingsd
  # the quick check (scripts/check.sh): the code's formatting
  clang-format
  # test: a real X server that changes modes, and window managers that
  # frame and focus windows each their own way: openbox, fluxbox (which maps
  # a window before its frame) and i3 (which tiles)
  xserver-xorg-core xserver-xorg-video-dummy openbox fluxbox i3-wm
  # test: window managers that each do something of their own to a
  # full-screen window on two monitors: below its bar (awesome), no monitors
  # known (herbstluftwm, matchbox), no EWMH and a border (xmonad), tiling
  # (dwm, bspwm), a plain frame (evilwm)
  awesome herbstluftwm matchbox-window-manager xmonad dwm bspwm evilwm
  # test: a Wayland desktop (weston, nested in Xvfb, with its XWayland)
  weston xwayland
  # test: Clang's libFuzzer and sanitizer runtimes (the release's own
  # Clang), and a leak check of the whole program
  clang libclang-rt-dev valgrind
  # test: the Debian package, its menu entry and its AppStream metainfo
  dpkg-dev lintian desktop-file-utils appstream
)

# The desktops people run, headless, for the desktops tests: sway
# (screenshots with grim), GNOME's mutter (screen capture through PipeWire,
# taken by GStreamer) and KDE's KWin; the D-Bus and Wayland client libraries
# and the protocol descriptions that drive them (wlroots' ship with a Rust
# crate's source: the wlr crate's where the release has it, else
# wayland-protocols').
desktops_packages=(
  sway grim mutter kwin-wayland dbus pipewire wireplumber
  gstreamer1.0-tools gstreamer1.0-pipewire gstreamer1.0-plugins-base
  libglib2.0-dev libwayland-dev plasma-wayland-protocols
  "librust-wayland-protocols-wlr-dev|librust-wayland-protocols-dev"
)

# The browser build: emscripten with CMake and Ninja, dpkg-dev to unpack
# GLU's and freeglut's Debian sources, and Node, which serves the page
# (without npm, which only the tests need).
web_packages=(emscripten nodejs cmake ninja-build dpkg-dev)

# The page's tests: headless Chromium drawing with Mesa's Vulkan driver
# (lavapipe) through ANGLE, and Firefox ESR drawing WebGL with Mesa's
# llvmpipe through EGL. The browser driver's own Node modules come from npm
# (harness/web/package-lock.json).
web_test_packages=(chromium mesa-vulkan-drivers firefox-esr libgl1-mesa-dri)

windows_packages=(
  # MinGW-w64 with POSIX threads (GoogleTest needs std::mutex), and
  # dpkg-dev for unpacking freeglut's Debian source
  g++-mingw-w64-x86-64-posix dpkg-dev
  # the program's icon, drawn from its SVG, and its resources listed
  librsvg2-bin imagemagick icoutils
  # 64-bit Wine only, and the X and GL libraries its display driver loads
  wine wine64 libgl1 libglx-mesa0 libxrandr2 libxxf86vm1 libxcomposite1
  libxi6 libxrender1 libxcursor1 libxinerama1 libxfixes3
)

# The Debian 13 stage: debootstrap, and unshare and chroot (util-linux and
# coreutils, on every Debian).
trixie_packages=(debootstrap util-linux)

usage() {
  echo "usage: $0 [--check] [run|deb|tests|desktops|windows|web|web-tests|trixie]…" >&2
  exit 2
}

check_only=0
if [ "${1:-}" = --check ]; then
  check_only=1
  shift
fi
sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(run)
packages=()
for set in "${sets[@]}"; do
  case "$set" in
    run) packages+=("${run_packages[@]}") ;;
    deb) packages+=("${deb_packages[@]}") ;;
    tests) packages+=("${test_packages[@]}") ;;
    desktops) packages+=("${desktops_packages[@]}") ;;
    windows) packages+=("${windows_packages[@]}") ;;
    web) packages+=("${web_packages[@]}") ;;
    web-tests)
      packages+=("${web_test_packages[@]}")
      # npm, for the browser driver's modules, comes with Node where Node
      # is not Debian's own.
      command -v npm >/dev/null || packages+=(npm)
      ;;
    trixie) packages+=("${trixie_packages[@]}") ;;
    *) usage ;;
  esac
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')

say() { echo "install-deps.sh: $*" >&2; }
count() {  # count N THING: "1 thing", "2 things"
  if [ "$1" -eq 1 ]; then echo "1 $2"; else echo "$1 $2s"; fi
}

if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
  say "this system has no apt; install these Debian packages' equivalents" \
    "by hand: ${packages[*]}"
  exit 1
fi

# Installed, even with triggers still to run (as another apt run that has
# just ended leaves packages), or held at its version.
installed() {
  case "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" in
    installed | triggers-pending | triggers-awaited) return 0 ;;
    *) return 1 ;;
  esac
}

# An entry "a|b" is the first of those the release has: releases split and
# rename packages.
missing=()
for entry in "${packages[@]}"; do
  IFS='|' read -r -a alternatives <<<"$entry"
  satisfied=0
  for package in "${alternatives[@]}"; do
    if installed "$package"; then satisfied=1; fi
  done
  [ "$satisfied" -eq 1 ] || missing+=("$entry")
done
[ ${#missing[@]} -eq 0 ] && exit 0
[ "$check_only" -eq 0 ] || exit 1

# Root, or sudo where it can ask for the password (a terminal) or need not
# (a fresh timestamp, or no password asked); else one line saying what to
# run, before anything is done.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command_line="scripts/install-deps.sh ${sets[*]}"
  if ! command -v sudo >/dev/null; then
    say "Quarnel needs packages that are not installed (${missing[*]})," \
      "and there is no sudo: run '$command_line' as root, then this again."
    exit 1
  fi
  if ! sudo -n true 2>/dev/null && ! { : </dev/tty; } 2>/dev/null; then
    say "Quarnel needs packages that are not installed (${missing[*]}), and" \
      "sudo cannot ask for your password without a terminal: run" \
      "'$command_line' in a terminal, then this again."
    exit 1
  fi
  as_root=(sudo)
fi

# Another apt or dpkg run (unattended upgrades, a software centre) is waited
# for, saying once who it is: the process that holds one of apt's locks,
# read from the kernel's table of locks, which anyone may read.
apt_lock_files=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock
  /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
if [ -n "${QUARNEL_APT_LOCK_FILES:-}" ]; then
  read -r -a apt_lock_files <<<"$QUARNEL_APT_LOCK_FILES"
fi
lock_holder() {  # lock_holder FILE: prints the holder's process number
  local device inode id
  read -r device inode < <(stat -L -c '%d %i' "$1" 2>/dev/null) || return 1
  id=$(printf '%02x:%02x:%s' \
    $(((device >> 8) & 0xfff)) $(((device & 0xff) | ((device >> 12) & 0xfff00))) \
    "$inode")
  # "N: TYPE ADVISORY MODE PID DEV:INODE START END"; a waiter's line has
  # "->" after the number, and an open file description's lock PID -1.
  awk -v id="$id" '$2 != "->" && $6 == id && $5 > 0 { print $5; exit }' /proc/locks
}
wait_for_apt() {
  local told=0 file holder
  while :; do
    holder=""
    for file in "${apt_lock_files[@]}"; do
      holder=$(lock_holder "$file" || true)
      [ -z "$holder" ] || break
    done
    [ -n "$holder" ] || return 0
    if [ "$told" -eq 0 ]; then
      say "waiting for process $holder ($(cat "/proc/$holder/comm" 2>/dev/null ||
        echo gone)) to finish with apt: it holds $file"
      told=1
    fi
    sleep 1
  done
}

# The frontend goes through sudo as an argument: sudo drops the caller's
# environment. Without it apt would ask debconf's questions (the keyboard's
# layout, for one) and dpkg about changed configuration files.
apt_get() {
  wait_for_apt
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    APT_LISTCHANGES_FRONTEND=none apt-get -o DPkg::Lock::Timeout=600 \
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "$@"
}

has_candidate() {
  local candidate
  candidate=$(apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ { print $2 }')
  [ -n "$candidate" ] && [ "$candidate" != "(none)" ]
}

say "Quarnel lacks $(count ${#missing[@]} package) it needs;" \
  "reading the package lists${as_root:+ through sudo}"
apt_get update -qq
# A release that lacks a package is said so plainly, before anything is
# installed: on Debian 12 and 13 every entry here has a candidate.
unavailable=()
chosen=()
for entry in "${missing[@]}"; do
  IFS='|' read -r -a alternatives <<<"$entry"
  found=""
  for package in "${alternatives[@]}"; do
    if has_candidate "$package"; then found=$package && break; fi
  done
  if [ -n "$found" ]; then chosen+=("$found"); else unavailable+=("$entry"); fi
done
if [ ${#unavailable[@]} -gt 0 ]; then
  say "this system's package sources have no ${unavailable[*]}; nothing was" \
    "installed. Quarnel is tested on Debian 12 and 13."
  exit 1
fi

# What will come, before it comes: apt's own reckoning, as anyone may ask it.
# Without --no-install-recommends wine would bring 32-bit Wine and i386.
install_options=(--no-install-recommends "${chosen[@]}")
new=$(apt-get -s -qq install "${install_options[@]}" 2>/dev/null | grep -c '^Inst ' || true)
download=$(apt-get --print-uris -qq install "${install_options[@]}" 2>/dev/null |
  awk "/^'/ { bytes += \$3 } END { printf \"%.0f\", bytes / 1e6 }" || true)
say "installing ${chosen[*]}: $(count "${new:-0}" package) in all with what they need," \
  "about ${download:-?} MB to download"
apt_get install -y -qq "${install_options[@]}"
