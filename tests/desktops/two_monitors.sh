#!/usr/bin/env bash
# Lays the Xvfb screen (1824 x 768) out as two monitors through XRandR and
# runs a command on it: an 800 x 600 monitor at the top left, and the
# primary, 1024 x 768, on its right, so that the primary does not start at
# the screen's origin (a laptop on the right of an external screen).
#   two_monitors.sh COMMAND [ARGS...]
set -euo pipefail
command -v xrandr >/dev/null || { echo "xrandr is missing (Debian package x11-xserver-utils)" >&2; exit 1; }
output=$(xrandr | awk '/ connected/ { print $1; exit }')
[ -n "$output" ] || { echo "the display has no connected output" >&2; exit 1; }
xrandr --setmonitor left 800/212x600/159+0+0 none >/dev/null
xrandr --setmonitor '*right' 1024/271x768/203+800+0 "$output" >/dev/null
xrandr --listmonitors | grep -q '^Monitors: 2$' || { echo "the display did not take the two monitors" >&2; exit 1; }
exec "$@"
