#!/usr/bin/env bash
# Starts or stops the Wine session of a prefix around the Windows tests:
#   wine-session.sh start PREFIX   makes the prefix if needed and starts wineserver and Wine's helpers,
#                                  so that no test waits for them
#   wine-session.sh stop PREFIX    stops them and unmounts the small test disk
# PREFIX may be relative to the current folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || { echo "usage: wine-session.sh start|stop PREFIX" >&2; exit 2; }
prefix=$(realpath -m "$2")
export WINEPREFIX=$prefix WINEDEBUG=-all
case $1 in
  start)
    "$here/wine-prefix.sh" "$prefix" headless
    # Drive T: is a plain test folder, so tests can stand at a real drive's root.
    mkdir -p "$prefix/../test-drive-t"
    ln -sfn "$(cd "$prefix/../test-drive-t" && pwd)" "$prefix/dosdevices/t:"
    # Drive R: is another plain test folder; S: a small disk that a copy can fill. Mounting it
    # needs root: elsewhere S: stays unmapped and the tests that need it are skipped.
    mkdir -p "$prefix/../test-drive-r" "$prefix/../test-disk-s"
    ln -sfn "$(cd "$prefix/../test-drive-r" && pwd)" "$prefix/dosdevices/r:"
    small=$(cd "$prefix/../test-disk-s" && pwd)
    rm -f "$prefix/dosdevices/s:"
    if [ "$(id -u)" -eq 0 ] &&
      { mountpoint -q "$small" || mount -t tmpfs -o size=256k tallivant-small "$small"; } 2>/dev/null; then
      ln -sfn "$small" "$prefix/dosdevices/s:"
    fi
    # Start afresh: a server left running by the set-up above, or by an earlier run, keeps the
    # desktop it started, perhaps before the graphics driver was set (then no window opens).
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    wineserver -p >/dev/null 2>&1 </dev/null
    (cd "$prefix" && wine wineboot >/dev/null 2>&1 </dev/null)
    ;;
  stop)
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    if mountpoint -q "$prefix/../test-disk-s" 2>/dev/null; then umount "$prefix/../test-disk-s" || true; fi
    ;;
  *) echo "usage: wine-session.sh start|stop PREFIX" >&2; exit 2 ;;
esac
