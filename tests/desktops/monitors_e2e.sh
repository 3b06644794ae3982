#!/usr/bin/env bash
# The full-screen saver on two monitors whose primary is not at the X
# screen's origin (two_monitors.sh's layout), or two Xinerama heads that
# XRandR does not describe (two_heads_on_xephyr.sh): one window covers each
# monitor exactly, and nothing else. Run by ctest on Xvfb:
#   monitors_e2e.sh SAVER xrandr|xinerama
set -euo pipefail
SAVER=$1
LAYOUT=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../shell/e2e/xsaver.sh
source "$here/../shell/e2e/xsaver.sh"
need xsetroot x11-xserver-utils
WORK=$(mktemp -d)
saver=
trap 'stop_saver; rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME=$WORK/config OCELOFT_NO_DIALOGS=1
unset OCELOFT_TEST_MONITORS
cd "$WORK"

xsetroot -solid red
start_saver /s
wait_windows 2 || fail "two monitors gave fewer than two windows: $(cat err)"
geometries=$(for w in $(saver_windows); do geometry "$w"; done | sort)
[ "$geometries" = "$(printf '1024x768+800+0\n800x600+0+0')" ] || fail "the two windows are $(echo $geometries)"
# Both monitors black; the part of the screen that no monitor shows is left alone.
monitors_black() {
  local at
  for at in "1 1" "798 598" "801 1" "1822 766" "1300 400"; do
    # shellcheck disable=SC2086
    pixel_is $at 0,0,0 || return 1
  done
}
wait_until monitors_black || fail "the monitors are not both covered"
# Below the left monitor lies a part of the screen that no monitor shows
# (XRandR's layout; Xinerama's heads have no such pixels).
[ "$LAYOUT" != xrandr ] || pixel_is 400 700 255,0,0 || fail "a window covers the part of the screen below the left monitor"
stop_saver
echo "monitors: all checks passed"
