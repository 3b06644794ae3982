#!/usr/bin/env bash
# The Debian package: made by cpack from the build, installed with apt-get,
# run by the real XScreenSaver daemon from /usr (host_e2e.sh daemon), and
# removed again without a trace:
#   deb_e2e.sh BUILD HOST_WINDOW PNG_CHECK   (on an X display, as root)
# Exit status 77 (skipped) when not root, or when a package named oceloft
# is installed already (this test will not replace somebody's saver).
set -euo pipefail
BUILD=$1 HOST_WINDOW=$2 CHECK=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/e2e.sh
source "$here/../support/e2e.sh"
[ "$(id -u)" -eq 0 ] || { echo "SKIPPED: installing a package needs root"; exit 77; }
for tool in cpack apt-get dpkg-shlibdeps flock; do
  command -v "$tool" >/dev/null || fail "$tool is missing (Debian packages cmake, apt, dpkg-dev, util-linux)"
done
# One package test at a time on this machine, whoever runs it.
exec 9>/tmp/oceloft-package-test.lock
flock -w 600 9 || fail "another package test held the lock for 10 minutes"
if dpkg-query -W -f='${Status}' oceloft 2>/dev/null | grep -q 'install ok installed'; then
  echo "SKIPPED: a package oceloft is installed already"
  exit 77
fi

WORK=$(mktemp -d)
installed=
cleanup() {
  set +e
  [ -n "$installed" ] && apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=300 oceloft >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT
chmod 755 "$WORK"

(cd "$BUILD" && cpack -G DEB -B "$WORK/package" >"$WORK/cpack.log" 2>&1) || fail "cpack failed: $(tail -20 "$WORK/cpack.log")"
deb=$(ls "$WORK"/package/oceloft_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no oceloft_*.deb: $(tail -5 "$WORK/cpack.log")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2-2.0-0 libx11-6; do
  case "$depends" in *"$library"*) ;; *) fail "the package does not depend on $library: $depends" ;; esac
done
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$WORK/contents"
for path in /usr/bin/oceloft /usr/bin/oceloft-add-to-xscreensaver /usr/libexec/xscreensaver/oceloft \
            /usr/share/xscreensaver/config/oceloft.xml /usr/share/man/man6/oceloft.6.gz \
            /usr/share/applications/oceloft.desktop /usr/share/applications/screensavers/oceloft.desktop \
            /usr/share/icons/hicolor/48x48/apps/oceloft.png; do
  grep -qx "$path" "$WORK/contents" || fail "the package has no $path"
done

# What is on the disk before, of the package's paths (its folders may be
# shared with other packages).
while read -r path; do [ -e "$path" ] || [ -L "$path" ] && echo "$path"; done <"$WORK/contents" >"$WORK/before" || true

installed=1
apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" >"$WORK/apt.log" 2>&1 || fail "apt-get install failed: $(tail -20 "$WORK/apt.log")"
/usr/bin/oceloft --version | grep -q '^oceloft ' || fail "the installed saver does not run"
# (A system whose dpkg leaves manuals out, as container images do, has none.)
if [ -e /usr/share/man/man6/oceloft.6.gz ] && command -v man >/dev/null; then
  man -w oceloft >/dev/null 2>&1 || fail "man finds no page for oceloft"
fi

OCELOFT_HOST_PREFIX=/usr bash "$here/host_e2e.sh" daemon "$BUILD" "$HOST_WINDOW" "$CHECK" ||
  fail "the installed package does not work as a display mode"

apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=300 oceloft >"$WORK/remove.log" 2>&1 ||
  fail "apt-get remove failed: $(tail -20 "$WORK/remove.log")"
installed=
while read -r path; do
  if { [ -e "$path" ] || [ -L "$path" ]; } && ! grep -qx "$path" "$WORK/before"; then echo "$path"; fi
done <"$WORK/contents" >"$WORK/left"
[ ! -s "$WORK/left" ] || fail "removing the package left: $(cat "$WORK/left")"
echo "the package installs, works and goes"
