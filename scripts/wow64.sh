#!/usr/bin/env bash
# Runs the 32-bit release and its Windows tests under Wine. Wine's 32-bit half runs under qemu's
# user-mode emulation, inside a private user and mount namespace, whether or not the kernel could
# run i386 programs itself: the namespace's binfmt_misc hands each of them to qemu-i386.
# Nothing outside the namespace changes, and wineserver stays the native 64-bit one.
#   wow64.sh test          the 32-bit stage of the tests: ctest of build/win32 in a WoW64 prefix
#   wow64.sh run CMD...    any command in that namespace
# The first run fetches qemu-i386 (from bookworm-backports' qemu-user: bookworm's own qemu is far
# too slow for Wine) and wine32:i386 with its i386 libraries through an apt state of its own,
# never the machine's, and unpacks them into build/wow64. Later runs reuse them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=$root/build/wow64
layer=$cache/layer   # laid over /usr in the namespace: lib/i386-linux-gnu, lib/wine/wine, lib/ld-linux.so.2

# The machine's Debian sources for this release, its updates and security fixes (one-line or deb822
# form), as "URI SUITE KEYRING" lines.
debian_sources() {
  local codename=$1
  {
    { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
      awk '$1 == "deb" {
        keys = ""; i = 2
        if ($2 ~ /^\[/) {
          for (; i <= NF; i++) {
            if ($i ~ /^\[?signed-by=/) { keys = $i; sub(/^\[?signed-by=/, "", keys); sub(/\]$/, "", keys) }
            if ($i ~ /\]$/) { i++; break }
          }
        }
        print $i, $(i + 1), keys
      }'
    { cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
      awk 'BEGIN { RS = ""; FS = "\n" } {
        uri = ""; suites = ""; keys = ""; deb = 0
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Types:/ && $i ~ /[ \t]deb([ \t]|$)/) deb = 1
          if ($i ~ /^URIs:/) { split($i, f, /[ \t]+/); uri = f[2] }
          if ($i ~ /^Suites:/) suites = $i
          if ($i ~ /^Signed-By:/) { split($i, f, /[ \t]+/); keys = f[2] }
        }
        n = split(suites, f, /[ \t]+/)
        if (deb && uri != "") for (j = 2; j <= n; j++) print uri, f[j], keys
      }'
  } | awk -v c="$codename" '$1 ~ /^https?:\/\// && ($2 == c || $2 == c "-updates" || $2 == c "-security")' | sort -u
}

prepare() {
  local codename wine_version stamp
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  # Wine's two halves must be of one version: the 32-bit half follows the machine's Wine.
  wine_version=$(dpkg-query -W -f='${Version}' wine64)
  stamp="$codename wine32 $wine_version"
  if [ -f "$cache/ready" ] && [ "$(cat "$cache/ready")" = "$stamp" ]; then return; fi

  local sources uri keys
  sources=$(debian_sources "$codename")
  read -r uri _ keys < <(awk -v c="$codename" '$2 == c' <<<"$sources")
  [ -n "${uri:-}" ] || { echo "wow64.sh: the apt sources name no Debian archive for $codename" >&2; exit 1; }
  echo "Fetching Wine's 32-bit half and qemu-i386 into build/wow64 (once, about 200 MB)"

  rm -rf "$cache"
  local apt=$cache/apt
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/cache" "$apt/parts"
  : >"$apt/status"   # nothing installed: apt fetches every i386 dependency
  # The machine's own suites, and backports from the same archive for a qemu that is fast enough.
  { echo "$sources"; echo "$uri $codename-backports $keys"; } |
    while read -r u suite k; do echo "deb ${k:+[signed-by=$k] }$u $suite main"; done >"$apt/sources.list"
  local aptopts=(
    -o Dir::State::status="$apt/status" -o Dir::State::Lists="$apt/lists"
    -o Dir::Etc::sourcelist="$apt/sources.list" -o Dir::Etc::sourceparts="$apt/parts"
    -o Dir::Etc::preferencesparts="$apt/parts"
    -o Dir::Cache="$apt/cache" -o Dir::Cache::Archives="$apt/archives"
    -o APT::Architecture=i386 -o APT::Architectures::=i386 -o APT::Architectures::=amd64
  )
  apt-get "${aptopts[@]}" -q update >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get "${aptopts[@]}" -q -y --download-only --no-install-recommends install \
    "wine32:i386=$wine_version" libz-mingw-w64 "qemu-user:amd64/$codename-backports" >/dev/null

  # qemu-i386 is static: the one file, with qemu's own binfmt pattern for i386 programs.
  local unpacked=$cache/unpacked
  mkdir -p "$unpacked/qemu" "$unpacked/i386"
  dpkg-deb -x "$apt"/archives/qemu-user_*_amd64.deb "$unpacked/qemu"
  cp "$unpacked/qemu/usr/bin/qemu-i386" "$unpacked/qemu/usr/share/qemu/binfmt.d/qemu-i386.conf" "$cache/"
  for deb in "$apt"/archives/*.deb; do
    case $deb in */qemu-user_*) continue ;; esac
    dpkg-deb -x "$deb" "$unpacked/i386"
  done

  mkdir -p "$layer/lib/wine"
  mv "$unpacked/i386/usr/lib/i386-linux-gnu" "$layer/lib/"
  cp -a "$unpacked/i386/lib/i386-linux-gnu/." "$layer/lib/i386-linux-gnu/"
  mv "$unpacked/i386/usr/lib/wine/wine" "$layer/lib/wine/"
  ln -s i386-linux-gnu/ld-linux.so.2 "$layer/lib/ld-linux.so.2"

  # What libwine's install script does: MinGW's zlib1.dll, marked as a Wine built-in DLL.
  # Without it user32 does not load.
  local zlib=$unpacked/i386/usr/i686-w64-mingw32/lib/zlib1.dll
  {
    head -c 64 "$zlib"
    printf 'Wine builtin DLL'
    head -c 16 /dev/zero
    tail -c +97 "$zlib"
  } >"$layer/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"

  rm -rf "$unpacked" "$apt"
  echo "$stamp" >"$cache/ready"
}

# In the namespace: i386 programs run through qemu-i386, and /usr holds Wine's 32-bit half.
inside() {
  mkdir -p "$cache/binfmt"
  mount -t binfmt_misc binfmt_misc "$cache/binfmt"
  # F: qemu is opened now, so Wine's own re-executions and child processes are emulated too.
  printf '%s:%s:F' "$(cut -d: -f1-6 "$cache/qemu-i386.conf")" "$cache/qemu-i386" >"$cache/binfmt/register"
  mount -t overlay overlay -o "ro,lowerdir=$layer:/usr" /usr
  exec "$@"
}

namespace() { unshare --user --map-root-user --mount --fork "$@"; }

# The 32-bit stage, in the namespace: one Wine session around all 32-bit tests (CTest's fixtures
# start and stop it). A cold start under emulation has failed once in about a hundred runs, so a
# failed test is tried once more.
stage() {
  local status=0
  ctest --test-dir "$root/build/win32" --output-on-failure --repeat until-pass:2 || status=$?
  # A server left by a test that was cut short would outlive the namespace.
  WINEPREFIX=$root/build/win32/wineprefix wineserver -k >/dev/null 2>&1 || true
  return $status
}

case ${1:-} in
  stage) stage ;;
  inside)
    shift
    inside "$@"
    ;;
  test | run)
    mkdir -p "$cache/binfmt"
    if ! namespace mount -t binfmt_misc binfmt_misc "$cache/binfmt" 2>/dev/null; then
      echo "32-bit stage skipped: this machine gives no private binfmt_misc (it needs Linux 6.7 or later and user namespaces)"
      exit 0
    fi
    prepare
    if [ "$1" = run ]; then
      shift
      namespace "$0" inside "$@"
    else
      namespace "$0" inside "$0" stage
    fi
    ;;
  *)
    echo "usage: wow64.sh test | run COMMAND..." >&2
    exit 2
    ;;
esac
