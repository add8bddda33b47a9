#!/usr/bin/env bash
# Runs a Windows test program's Screenshots tests where windows are really drawn: on a virtual
# screen (Xvfb) in a Wine virtual desktop of 1024 x 768, which gives them their title bars. The
# tests save their pictures in the output folder.
#   screenshots.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
out=$2
prefix=$(dirname "$program")/wineprefix-display

displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" </dev/null >/dev/null 2>&1 &
xvfb=$!
export WINEPREFIX=$prefix WINEDEBUG=-all
trap 'wineserver -k >/dev/null 2>&1 || true; kill $xvfb 2>/dev/null || true; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$displayfile")

# The prefix, its windows on that display.
"$here/wine-prefix.sh" "$prefix" display
# Every program of this prefix opens in the virtual desktop.
(cd "$prefix" &&
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1 &&
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f >/dev/null 2>&1)
# A desktop started before this setting covers the whole screen and draws no title bars.
wineserver -k >/dev/null 2>&1 || true
wineserver -w

mkdir -p "$out"
cd "$out"
TALLIVANT_SCREENSHOTS=1 wine "$program" --gtest_filter='Screenshots.*' </dev/null
echo "Pictures of the windows: $(pwd)"
