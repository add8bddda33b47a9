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
    wineserver -p >/dev/null 2>&1 </dev/null || true  # already running: fine
    (cd "$2" && wine wineboot >/dev/null 2>&1 </dev/null)
    ;;
  stop)
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    ;;
esac
