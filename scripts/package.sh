#!/usr/bin/env bash
# Builds the Debian package from a build folder and, with --install, installs
# it on this machine with apt (its dependencies from Debian), checks that the
# desktop knows the program and its files, and removes it again.
# Usage: scripts/package.sh BUILD-DIR [--install]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: scripts/package.sh BUILD-DIR [--install]}" && pwd)
out=$build/package
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/turing_*.deb)
echo "built $deb"
dpkg-deb -f "$deb" Package Version Depends
[ "${2:-}" = --install ] || exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
fail() { echo "FAIL: $*" >&2; $sudo dpkg -r turing >/dev/null 2>&1 || true; exit 1; }
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
app_id=$(sed -n 's/^TM_APP_ID:STRING=//p' "$build/CMakeCache.txt")
[ -x /usr/bin/turing ] || fail "/usr/bin/turing is missing"
/usr/bin/turing --version | grep -q '^turing ' || fail "turing --version"
[ -f "/usr/share/applications/$app_id.desktop" ] || fail "no desktop entry"
[ -f /usr/share/turing/Vexmor01.hlp ] || fail "no help"
grep -qx 'License: MIT' /usr/share/doc/turing/copyright || fail "no copyright file giving the MIT licence"
# The package's triggers have brought the MIME database up to date.
query=$build/dist/tests/tm_mime_query
if [ -x "$query" ]; then
  scratch=$(mktemp -d)
  cp "$here/files/fuzz/seeds/machine.vx0" "$scratch/renamed"
  "$query" "$scratch/renamed" | grep -qx 'content: application/x-turing-machine' ||
    fail "the installed MIME database does not know a machine file by its content"
  rm -rf "$scratch"
fi
if [ -f /usr/share/applications/mimeinfo.cache ]; then
  grep -q "application/x-turing-machine=.*$app_id.desktop" /usr/share/applications/mimeinfo.cache ||
    fail "the desktop database does not open machine files with the program"
fi
$sudo dpkg -r turing >/dev/null
for gone in /usr/bin/turing /usr/share/turing /usr/share/doc/turing "/usr/share/applications/$app_id.desktop" /usr/share/mime/packages/turing.xml; do
  [ ! -e "$gone" ] || fail "$gone is left after removal"
done
echo "package installed, known to the desktop, and removed cleanly"
