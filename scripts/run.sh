#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it under Wine in a sample
# distribution folder (build/sample-dist). With no display, it runs the program on a virtual
# screen, saves a screenshot of the window to build/screenshots/menu.png and says so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" win64 --target TallivantSetup sample_installer

# The folder as the product ships it: the launcher beside the editions and their data files.
dist=$root/build/sample-dist
mkdir -p "$dist/v97" "$dist/v2000" "$dist/v2000data"
cp "$root/build/win64/TallivantSetup.exe" "$dist/"
cp "$root/build/win64/sample_installer.exe" "$dist/v97/setup.exe"
cp "$root/build/win64/sample_installer.exe" "$dist/v2000/setup.exe"
for f in "TavData.mdb" "Tallivant 2.0.mde" "TavUserData.mdb"; do
  [ -f "$dist/v2000data/$f" ] || echo "sample data: $f" > "$dist/v2000data/$f"
done

prefix=$root/build/wine-run
"$root/scripts/wine-prefix.sh" "$prefix" display
export WINEPREFIX=$prefix WINEDEBUG=-all
cd "$dist"

if [ -n "${DISPLAY:-}" ]; then
  echo "Starting Tallivant 2.0 Setup in $dist"
  exec wine TallivantSetup.exe
fi

# No display: a virtual screen of 1024 x 768 on a free display number (Xvfb picks it), and
# Wine's own desktop on it so the window has its title bar.
shots=$root/build/screenshots
mkdir -p "$shots"
rm -f "$shots/menu.png"
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" </dev/null >/dev/null 2>&1 &
xvfb=$!
trap 'WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true; kill $xvfb 2>/dev/null || true; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
if [ ! -s "$displayfile" ]; then
  echo "No display, and the virtual screen (Xvfb) did not start: no screenshot was taken." >&2
  exit 1
fi
display=:$(head -n1 "$displayfile")
export DISPLAY=$display
wine explorer /desktop=Tallivant,1024x768 TallivantSetup.exe >/dev/null 2>&1 &
program=$!
# The window is up when the virtual desktop holds an X window of its title (Wine makes one for
# each top-level window) that shows the program's artwork, not only a blank frame; then let it
# finish painting.
title="Tallivant 2.0 Setup"
window=""
appeared=""
for _ in $(seq 60); do
  sleep 0.5
  window=$(xwininfo -display "$display" -name "$title" 2>/dev/null | awk '/Window id:/ { print $4 }' || true)
  if [ -n "$window" ]; then
    colours=$(import -display "$display" -window "$window" -format '%k' info: 2>/dev/null || echo 0)
    if [ "${colours:-0}" -gt 64 ]; then appeared=yes; break; fi
  fi
  kill -0 "$program" 2>/dev/null || break
done
if [ -z "$appeared" ]; then
  echo "No display: the program ran on a virtual screen, but its window did not appear; no screenshot was saved." >&2
  exit 1
fi
sleep 2
# The window alone, its title bar and frame included.
import -display "$display" -window "$window" "$shots/menu.png"
echo "No display: the program ran on a virtual screen. Screenshot of its window: $shots/menu.png"
