#!/usr/bin/env bash
# Fetches a Debian source package into DIR with apt-get source, through a
# sources list and lists folder of its own under DIR/apt: the machine's apt
# configuration stays as it is. Where Debian's own changes cannot be had
# (a mirror that lacks a package's .diff.gz), the upstream source is
# unpacked alone: the builds here take only upstream files from it.
#   apt-source.sh PACKAGE DIR
set -euo pipefail
package=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)
apt_dir=$dir/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" \
  "$apt_dir/cache/archives/partial"

# The release this machine runs, and the mirror it already uses for it.
# shellcheck source=/dev/null
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [ -z "$suite" ]; then
  echo "apt-source.sh: /etc/os-release names no Debian release" >&2
  exit 1
fi
mirror=""
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  mirror=$(awk -v release="$suite" '
    /^[[:space:]]*$/ { if (uri != "" && suite) exit; uri = ""; suite = 0; next }
    /^URIs:/ { uri = $2 }
    /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == release) suite = 1 }
    END { if (uri != "" && suite) print uri }' /etc/apt/sources.list.d/debian.sources)
fi
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk -v release="$suite" '$1 == "deb" && $0 ~ (" " release " ") { for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; exit } }' \
    /etc/apt/sources.list)
fi
mirror=${mirror:-http://deb.debian.org/debian}
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" \
  >"$apt_dir/sources.list"

options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root"
  -o "Acquire::Languages=none"
)
apt-get "${options[@]}" -qq update
if ! (cd "$dir" && apt-get "${options[@]}" -qq source "$package"); then
  upstream=$(find "$dir" -maxdepth 1 -name "${package}_*.orig.tar.*" | head -n 1)
  if [ -z "$upstream" ]; then
    echo "apt-source.sh: could not fetch $package's source" >&2
    exit 1
  fi
  echo "apt-source.sh: unpacking $package's upstream source alone" >&2
  tar -xf "$upstream" -C "$dir"
fi
rm -rf "$apt_dir"  # the indexes were only needed for the download
