#!/usr/bin/env bash
# Configures and builds one of the three builds into build/NAME:
#   build.sh host    the portable core and its unit tests, native
#   build.sh win64   the program and the Windows tests, x86_64, run under Wine here
#   build.sh win32   the release and the Windows tests, i686, run under WoW64 here (scripts/wow64.sh)
# Further arguments go to `cmake --build` (e.g. --target TallivantSetup).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
which=$1
shift
case $which in
  host)  args=(-DCMAKE_BUILD_TYPE=Debug) ;;
  win64) args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release) ;;
  win32) args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release
               -DTALLIVANT_TESTS=ON -DTALLIVANT_WIN64_BUILD="$root/build/win64") ;;
  *) echo "usage: build.sh host|win64|win32 [cmake --build arguments]" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$root/build/$which" -G Ninja "${args[@]}" >/dev/null
cmake --build "$root/build/$which" "$@"
