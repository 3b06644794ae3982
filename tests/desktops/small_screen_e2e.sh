#!/usr/bin/env bash
# A screen smaller than 640 x 480 (632 x 400 here): the saver still finds
# its modes, and the test window and full screen both run and draw. Run by
# ctest on such an Xvfb screen:
#   small_screen_e2e.sh OCELOFT
set -euo pipefail
SAVER=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/e2e.sh
source "$here/../support/e2e.sh"
need xdpyinfo x11-utils
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME=$WORK/config OCELOFT_NO_DIALOGS=1
cd "$WORK"
screen=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
[ "$screen" = 632x400 ] || fail "needs a 632x400 screen, not $screen"

for mode in /t /s; do
  status=0
  timeout -k 5 240 "$SAVER" $mode --frames 5 --step-ms 33 --screenshot "$WORK/frame.png" >"$WORK/out" 2>"$WORK/err" ||
    status=$?
  [ "$status" -eq 0 ] || fail "$mode on a 632x400 screen exited with status $status: $(cat "$WORK/err")"
  ! grep -q 'Could not find any compatible' "$WORK/err" || fail "$mode found no mode on a 632x400 screen"
  [ -s "$WORK/frame.png" ] || fail "$mode on a 632x400 screen drew no frame"
  rm -f "$WORK/frame.png"
done
echo "small screen: all checks passed"
