#!/usr/bin/env bash
# Runs a Windows test program's Screenshots tests where windows are really drawn: on a virtual
# screen (Xvfb) in a Wine virtual desktop, which gives them their title bars, once at each
# display scaling asked for. The tests save their pictures in the output folder, named for the
# window and the DPI (menu-144.bmp); this script turns them into PNG files.
#   screenshots.sh PROGRAM OUTPUT_FOLDER [DPI...]     (default: 96 144, that is 100% and 150%)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
out=$2
shift 2
dpis=("$@")
[ ${#dpis[@]} -gt 0 ] || dpis=(96 144)
prefix=$(dirname "$program")/wineprefix-display
# Large enough for the main window at 200%.
screen=1600x1200

displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 ${screen}x24 -nolisten tcp 3>"$displayfile" </dev/null >/dev/null 2>&1 &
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
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d $screen /f >/dev/null 2>&1)

mkdir -p "$out"
cd "$out"
for dpi in "${dpis[@]}"; do
  (cd "$prefix" &&
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1)
  # A desktop started before these settings covers the whole screen, draws no title bars and
  # keeps the DPI it started with: start afresh.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  TALLIVANT_SCREENSHOTS=1 wine "$program" --gtest_filter='Screenshots.*' </dev/null
done
for picture in *.bmp; do
  [ -e "$picture" ] || continue
  convert "$picture" "${picture%.bmp}.png" && rm "$picture"
done
echo "Pictures of the windows: $(pwd)"
