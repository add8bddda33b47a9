#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests: the unit tests natively,
# the Windows tests under Wine (headless), and the 32-bit release with its Windows tests under
# WoW64, its 32-bit code run by qemu (scripts/wow64.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

"$root/scripts/build.sh" host
"$root/scripts/build.sh" win64
"$root/scripts/build.sh" win32

(cd "$root/build/host" && ctest --output-on-failure)
(cd "$root/build/win64" && ctest --output-on-failure)
python3 "$root/tests/check_imports.py" "$root/build/win32/TallivantSetup.exe"
"$root/scripts/wow64.sh" test
echo "All tests passed. Release program: build/win32/TallivantSetup.exe"
