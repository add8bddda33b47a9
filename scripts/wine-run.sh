#!/usr/bin/env bash
# Runs a Windows program under Wine in the given private prefix: wine-run.sh PREFIX PROGRAM [ARGS...]
# CTest uses it as the emulator of the cross build.
set -euo pipefail
export WINEPREFIX=$(realpath -m "$1") WINEDEBUG=-all
shift
exec wine "$@"
