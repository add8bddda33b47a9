#!/usr/bin/env bash
# Installs, from Debian's packages, everything the build, the tests and the run need.
# Safe to run again: it installs only what is missing. As a normal user it uses sudo where it
# can; where it cannot, it says what is missing and how to install it as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ googletest python3 locales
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

cannot() {
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them as root, then run this again:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || cannot
  # sudo without a password, or with one typed at this terminal; nothing else can answer it.
  if sudo -n true 2>/dev/null; then
    sudo=(sudo -n)
  elif [ -t 0 ]; then
    sudo=(sudo)
  else
    cannot
  fi
fi

echo "Installing: ${missing[*]}"
{ "${sudo[@]}" apt-get update -q &&
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; } ||
  cannot
