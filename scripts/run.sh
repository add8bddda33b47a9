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

# No display: a virtual screen of 1024 x 768, and Wine's own desktop on it so the window has
# its title bar.
shots=$root/build/screenshots
mkdir -p "$shots"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true; kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
wine explorer /desktop=Tallivant,1024x768 TallivantSetup.exe >/dev/null 2>&1 &
# The window is up when the screen is no longer one plain colour; then let it finish painting.
for _ in $(seq 60); do
  sleep 0.5
  colours=$(import -display "$display" -window root -colors 8 -format '%k' info: 2>/dev/null || echo 1)
  [ "${colours:-1}" -gt 4 ] && break
done
sleep 2
import -display "$display" -window root "$shots/menu.png"
echo "No display: the program ran on a virtual screen. Screenshot of its window: $shots/menu.png"
