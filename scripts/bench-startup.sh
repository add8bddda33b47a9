#!/usr/bin/env bash
# Start-up benchmark, not a test: how long the launcher takes from its start to its shown
# window under Wine, against the floor, a bare window program with the same kind of manifest.
#   bench-startup.sh [--dpi DPI] [ROUNDS] [PROGRAM...]
# Builds the 64-bit program, the floor and the timing driver (tools/StartTimer.cpp), then starts
# the floor and the launcher in turn for ROUNDS rounds (default 31, at least 21) in one Wine
# session of a private headless prefix, and prints the median of each and their ratio.
# PROGRAMs (Linux paths) are timed in the launcher's place, all in the same rounds: so two
# builds compare under the same conditions. --dpi runs them all at that display scaling
# (default 96, 100%; 144 is 150%).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dpi=96
if [ "${1:-}" = --dpi ]; then
  dpi=$2
  shift 2
fi
rounds=${1:-31}
if [ "$rounds" -lt 21 ]; then
  echo "bench-startup.sh: at least 21 rounds, so that the medians mean something" >&2
  exit 2
fi

"$root/scripts/deps.sh"
"$root/scripts/build.sh" win64 --target TallivantSetup floor_window start_timer >/dev/null
shift $(($# > 0 ? 1 : 0))
[ $# -gt 0 ] || set -- "$root/build/win64/TallivantSetup.exe"
programs=("$root/build/win64/floor_window.exe")
for program in "$@"; do programs+=("$(realpath "$program")"); done

prefix=$root/build/bench/wineprefix
"$root/scripts/wine-prefix.sh" "$prefix" headless
export WINEPREFIX=$prefix WINEDEBUG=-all
(cd "$prefix" && wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1)
# One session for all rounds, started afresh so that it runs on the null graphics driver; the
# programs then pay only for their own start, never for Wine's helpers.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wineserver -p >/dev/null 2>&1 </dev/null
trap 'wineserver -k >/dev/null 2>&1 || true; wineserver -w >/dev/null 2>&1 || true' EXIT
cd "$prefix"
wine wineboot >/dev/null 2>&1 </dev/null

windows=()
for program in "${programs[@]}"; do windows+=("Z:${program//\//\\}"); done
timer=$root/build/win64/start_timer.exe
# Two rounds first, not counted: the first starts read the files from disk.
wine "$timer" 2 "${windows[@]}" >/dev/null
wine "$timer" "$rounds" "${windows[@]}" >"$root/build/bench/rounds.txt"

python3 - "$root/build/bench/rounds.txt" "$dpi" "${programs[@]}" <<'PY'
import statistics
import sys

rows = [line.split() for line in open(sys.argv[1]) if line.strip()]
medians = [statistics.median(float(r[i]) for r in rows) for i in range(len(sys.argv) - 3)]
print(f"{len(rows)} rounds at {sys.argv[2]} DPI, each program's median time from its start to a shown window that answers")
print(f"  floor     {medians[0]:6.1f} ms")
for program, median in zip(sys.argv[4:], medians[1:]):
    print(f"  launcher  {median:6.1f} ms  ratio {median / medians[0]:.2f}  {program}")
PY
