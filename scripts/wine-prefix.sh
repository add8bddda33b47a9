#!/usr/bin/env bash
# Makes a private Wine prefix for the program, never the user's own ~/.wine.
#   wine-prefix.sh PREFIX headless   windows on Wine's null graphics driver (tests)
#   wine-prefix.sh PREFIX display    windows on the X display (run, screenshots)
# A prefix that exists already is only brought up to date.
set -euo pipefail
prefix=$(realpath -m "$1")
mode=${2:-headless}

export WINEPREFIX=$prefix WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"
cd "$prefix"   # `wine reg` must not find a reg.exe of the caller's folder

if [ ! -f "$prefix/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi

# Debian's Wine does not find its own fonts: the caption buttons would show letters.
fonts="$prefix/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp -n /usr/share/wine/fonts/*.ttf "$fonts"/ 2>/dev/null || true
cp -n /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf "$fonts"/ 2>/dev/null || true

reg() { wine reg "$@" /f >/dev/null 2>&1; }
# Liberation Sans has Arial's metrics; this makes the face report itself as "Arial".
reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans'
if [ "$mode" = headless ]; then
  reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null
  # 96 DPI, unless a test sets another for the processes it starts (and puts it back).
  reg delete 'HKCU\Control Panel\Desktop' /v LogPixels || true
else
  reg delete 'HKCU\Software\Wine\Drivers' /v Graphics || true
fi
