#!/usr/bin/env bash
# Starts or stops the Wine session of a prefix around the Windows tests:
#   wine-session.sh start PREFIX   makes the prefix if needed and starts wineserver and Wine's helpers,
#                                  so that no test waits for them
#   wine-session.sh stop PREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=$2 WINEDEBUG=-all
case $1 in
  start)
    "$here/wine-prefix.sh" "$2" headless
    # Drive T: is a plain test folder, so tests can stand at a real drive's root.
    mkdir -p "$2/../test-drive-t"
    ln -sfn "$(cd "$2/../test-drive-t" && pwd)" "$2/dosdevices/t:"
    # Drive R: is another plain test folder; S: a small disk that a copy can fill. Mounting it
    # needs root: elsewhere S: stays unmapped and the tests that need it are skipped.
    mkdir -p "$2/../test-drive-r" "$2/../test-disk-s"
    ln -sfn "$(cd "$2/../test-drive-r" && pwd)" "$2/dosdevices/r:"
    small=$(cd "$2/../test-disk-s" && pwd)
    rm -f "$2/dosdevices/s:"
    if [ "$(id -u)" -eq 0 ] &&
      { mountpoint -q "$small" || mount -t tmpfs -o size=256k tallivant-small "$small"; } 2>/dev/null; then
      ln -sfn "$small" "$2/dosdevices/s:"
    fi
    # Start afresh: a server left running by the set-up above, or by an earlier run, keeps the
    # desktop it started, perhaps before the graphics driver was set (then no window opens).
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    wineserver -p >/dev/null 2>&1 </dev/null
    (cd "$2" && wine wineboot >/dev/null 2>&1 </dev/null)
    ;;
  stop)
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    if mountpoint -q "$2/../test-disk-s" 2>/dev/null; then umount "$2/../test-disk-s" || true; fi
    ;;
esac
