#!/usr/bin/env bash
# Installs the Debian packages Quarnel needs to build, run and test, leaving
# alone those already installed. Runs apt as root, or through sudo.
#   install-deps.sh            the Linux build, the viewer and its tests
#   install-deps.sh windows    the Windows cross-build and Wine
#   install-deps.sh desktops   headless sway, mutter and KWin for their tests
#   install-deps.sh web        the browser build, headless Chromium and Firefox
#   install-deps.sh trixie     what makes and enters a Debian 13 root
set -euo pipefail

linux_packages=(
  # build
  g++ cmake ninja-build pkg-config
  libsdl2-dev libx11-dev libxrandr-dev libxi-dev libgl-dev libglu1-mesa-dev
  freeglut3-dev
  libgtest-dev libbenchmark-dev
  # build: the icon's PNG sizes, drawn from its SVG
  librsvg2-bin
  # test: what a client holds in the X server (X-Resource)
  libxres-dev
  # run: Mesa's software renderer, and X core fonts for SDL's message boxes
  libgl1-mesa-dri xfonts-base
  # test: a private X server, input, keyboard layouts, window listing and
  # screenshots, and a linter for the shell scripts
  xvfb xauth xdotool x11-xkb-utils x11-utils x11-xserver-utils imagemagick
  # test: a settings daemon that tells X programs the desktop's scale, and
  # GTK, which draws the boxes on a scaled desktop (its Debian 13 name first)
  xsettingsd "libgtk-3-0t64|libgtk-3-0"
  shellcheck
  # the quick check (scripts/check.sh): the code's formatting
  clang-format
  # test: a real X server that changes modes, and window managers that
  # frame and focus windows each their own way: openbox, fluxbox (which maps
  # a window before its frame) and i3 (which tiles)
  xserver-xorg-core xserver-xorg-video-dummy openbox fluxbox i3-wm
  # test: a Wayland desktop (weston, nested in Xvfb, with its XWayland)
  weston xwayland
  # test: Clang's libFuzzer and sanitizer runtimes (the release's own
  # Clang), and a leak check of the whole program
  clang libclang-rt-dev valgrind
  # test: the Debian package (CPack computes its dependencies with
  # dpkg-shlibdeps), its menu entry and its AppStream metainfo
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

# The browser build and its tests: emscripten, and headless Chromium
# drawing with Mesa's Vulkan driver (lavapipe) through ANGLE. The browser
# driver's own Node modules come from npm (harness/web/package-lock.json).
web_packages=(
  emscripten chromium mesa-vulkan-drivers nodejs
  # the tests again in Firefox ESR, driven through WebDriver BiDi, drawing
  # WebGL with Mesa's llvmpipe (libgl1-mesa-dri) through EGL
  firefox-esr libgl1-mesa-dri
)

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

case "${1:-linux}" in
  linux) packages=("${linux_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  desktops) packages=("${desktops_packages[@]}") ;;
  trixie) packages=("${trixie_packages[@]}") ;;
  web)
    packages=("${web_packages[@]}")
    # npm comes with Node where Node is not Debian's own.
    command -v npm >/dev/null || packages+=(npm)
    ;;
  *) echo "usage: $0 [linux|windows|desktops|web|trixie]" >&2; exit 2 ;;
esac

if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
  echo "install-deps.sh: this system has no apt; install these Debian" \
    "packages' equivalents by hand: ${packages[*]}" >&2
  exit 1
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
has_candidate() {
  local candidate
  candidate=$(apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ { print $2 }')
  [ -n "$candidate" ] && [ "$candidate" != "(none)" ]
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

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
"${as_root[@]}" apt-get update -qq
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
missing=("${chosen[@]}")
if [ ${#unavailable[@]} -gt 0 ]; then
  echo "install-deps.sh: this system's package sources have no" \
    "${unavailable[*]}; nothing was installed. Quarnel is tested on Debian" \
    "12 and 13." >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
# Without --no-install-recommends wine would bring 32-bit Wine and i386.
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq \
  --no-install-recommends "${missing[@]}"
