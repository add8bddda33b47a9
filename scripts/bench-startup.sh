#!/usr/bin/env bash
# Start-up benchmark, not a test: how long the launcher takes from its start to its shown
# window under Wine, against the floor, a bare window program with the same kind of manifest.
#   bench-startup.sh [ROUNDS] [PROGRAM]
# Builds the 64-bit program, the floor and the timing driver (tools/StartTimer.cpp), then starts
# the floor and the launcher in turn for ROUNDS rounds (default 31, at least 21) in one Wine
# session of a private headless prefix, and prints the median of each and their ratio.
# PROGRAM times another build of the launcher (a Linux path) in its place.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-31}
if [ "$rounds" -lt 21 ]; then
  echo "bench-startup.sh: at least 21 rounds, so that the medians mean something" >&2
  exit 2
fi

"$root/scripts/deps.sh"
"$root/scripts/build.sh" win64 --target TallivantSetup floor_window start_timer >/dev/null
launcher=$(realpath "${2:-$root/build/win64/TallivantSetup.exe}")
floor=$root/build/win64/floor_window.exe

prefix=$root/build/bench/wineprefix
"$root/scripts/wine-prefix.sh" "$prefix" headless
export WINEPREFIX=$prefix WINEDEBUG=-all
# One session for all rounds, started afresh so that it runs on the null graphics driver; the
# programs then pay only for their own start, never for Wine's helpers.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wineserver -p >/dev/null 2>&1 </dev/null
trap 'wineserver -k >/dev/null 2>&1 || true; wineserver -w >/dev/null 2>&1 || true' EXIT
cd "$prefix"
wine wineboot >/dev/null 2>&1 </dev/null

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
timer=$root/build/win64/start_timer.exe
# Two rounds first, not counted: the first starts read the files from disk.
wine "$timer" 2 "$(windows_path "$floor")" "$(windows_path "$launcher")" >/dev/null
wine "$timer" "$rounds" "$(windows_path "$floor")" "$(windows_path "$launcher")" >"$root/build/bench/rounds.txt"

python3 - "$root/build/bench/rounds.txt" "$launcher" <<'PY'
import statistics
import sys

rows = [line.split() for line in open(sys.argv[1]) if line.strip()]
floor = statistics.median(float(r[0]) for r in rows)
launcher = statistics.median(float(r[1]) for r in rows)
print(f"rounds:   {len(rows)} (each: ms from start to a shown window that answers; build/bench/rounds.txt)")
print(f"floor:    {floor:.1f} ms (median)")
print(f"launcher: {launcher:.1f} ms (median)  {sys.argv[2]}")
print(f"ratio:    {launcher / floor:.2f}")
PY
