#!/usr/bin/env bash
# The pointer over the saver's windows: hidden over the full-screen window
# however it moves, shown over the test window once it moves there. Run by
# ctest on Xvfb:
#   cursor_e2e.sh SAVER X_PROBE
set -euo pipefail
SAVER=$1
X_PROBE=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../shell/e2e/xsaver.sh
source "$here/../shell/e2e/xsaver.sh"
WORK=$(mktemp -d)
saver=
trap 'stop_saver; rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME=$WORK/config OCELOFT_NO_DIALOGS=1
unset OCELOFT_TEST_MONITORS
cd "$WORK"
"$X_PROBE" cursor >/dev/null || fail "the cursor cannot be read"
xdotool mousemove 500 400

cursor_is() { [ "$("$X_PROBE" cursor)" = "$1" ]; }

start_saver /t
wait_windows 1 || fail "/t showed no window: $(cat err)"
window=$(saver_windows | sed -n 1p)
xdotool mousemove --window "$window" 300 200
moves 3
wait_until cursor_is visible || fail "the pointer stays hidden over the test window"
stop_saver

start_saver /s
wait_windows 1 || fail "/s showed no window: $(cat err)"
wait_until cursor_is hidden || fail "the pointer shows over the full-screen window"
# However it moves (fewer moves than end the saver), it stays hidden.
for _ in 1 2 3 4 5; do
  moves 4
  cursor_is hidden || fail "the pointer showed over the full-screen window after a move"
done
stays_running || fail "/s ended before the mouse-move budget ran out"
stop_saver
echo "cursor: all checks passed"
