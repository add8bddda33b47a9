#!/usr/bin/env bash
# Installs, from Debian's packages, everything the build, the tests and the run need.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build googletest python3 locales
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 fonts-wine fonts-liberation
  xvfb xauth x11-apps x11-utils imagemagick
  util-linux mount dpkg apt   # the 32-bit stage: unshare, mount, dpkg-deb, apt-get (scripts/wow64.sh)
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
