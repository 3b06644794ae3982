#!/usr/bin/env bash
# The full-screen saver under a real window manager: its window covers the
# whole screen, with no frame, no strip of desktop and no panel left
# showing, and a second /s is refused however deep the manager nests its
# client windows. Run by ctest on Xvfb:
#   window_manager_e2e.sh SAVER twm|fvwm|icewm|openbox X_PROBE
set -euo pipefail
SAVER=$1
MANAGER=$2
X_PROBE=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../shell/e2e/xsaver.sh
source "$here/../shell/e2e/xsaver.sh"
need "$MANAGER" "$MANAGER"
need xsetroot x11-xserver-utils
need xprop x11-utils
WORK=$(mktemp -d)
saver=
manager=
probe=
trap 'stop_saver; [ -n "$probe" ] && kill "$probe" 2>/dev/null; [ -n "$manager" ] && kill "$manager" 2>/dev/null; rm -rf "$WORK"' EXIT
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config OCELOFT_NO_DIALOGS=1
unset OCELOFT_TEST_MONITORS
cd "$WORK"

case $MANAGER in
  fvwm) fvwm -f /dev/null >"$WORK/manager.log" 2>&1 & ;;  # no first-run set-up dialog
  *) "$MANAGER" >"$WORK/manager.log" 2>&1 & ;;
esac
manager=$!
manager_runs() {
  kill -0 "$manager" 2>/dev/null || fail "$MANAGER ended: $(cat "$WORK/manager.log")"
  "$X_PROBE" manager
}
wait_until manager_runs || fail "$MANAGER did not take the screen"

# It is ready once it has taken a window in: the window gets WM_STATE.
# A manager may lose a window mapped while it is still starting (openbox
# does on a busy machine: the window stays unmapped for good), so a probe
# that is not taken in within a few seconds is replaced by a new one.
probe_started=0
managed() {
  kill -0 "$manager" 2>/dev/null || fail "$MANAGER ended: $(cat "$WORK/manager.log")"
  if [ -z "$probe" ]; then
    xmessage -name probe -title probe -geometry 200x80+300+300 probe >/dev/null 2>&1 &
    probe=$! probe_started=$SECONDS
  fi
  local window
  window=$(xdotool search --name '^probe$' 2>/dev/null | sed -n 1p)
  [ -n "$window" ] && xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state' && return 0
  if [ $((SECONDS - probe_started)) -ge 5 ]; then
    kill "$probe"
    wait "$probe" 2>/dev/null || true
    probe=
  fi
  return 1
}
wait_until managed || fail "$MANAGER did not manage a window: $(cat "$WORK/manager.log")"
kill "$probe"
wait "$probe" 2>/dev/null || true
probe=

xsetroot -solid red
# The corners, the middle of each edge (where title bars, frames and panels
# sit) and the centre.
points=("0 0" "1023 0" "0 767" "1023 767" "512 1" "512 766" "1 384" "1022 384" "512 384")
# not_black: the points that are not black, as "(x y)".
not_black() {
  local at
  for at in "${points[@]}"; do
    # shellcheck disable=SC2086
    pixel_is $at 0,0,0 || printf ' (%s)' "$at"
  done
}
all_black() { [ -z "$(not_black)" ]; }
[ -n "$(not_black)" ] || fail "the desktop is black before the saver starts: nothing to tell its window from"

start_saver /s
wait_windows 1 || fail "/s showed no window: $(cat err)"
id=$(saver_windows | sed -n 1p)
where() {
  xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                            /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h "+" x "+" y }'
}
covers_screen() { [ "$(where)" = "1024x768+0+0" ]; }
# The manager may take a moment to carry out the request.
wait_until covers_screen || fail "under $MANAGER the saver's window is at $(where), not 1024x768+0+0"
wait_until all_black || fail "under $MANAGER the screen still shows something else at$(not_black)"

# A manager without EWMH never sees the window, so the saver itself holds
# the keyboard and the pointer.
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  grabs_held() { "$X_PROBE" grabs; }
  wait_until grabs_held || fail "under $MANAGER the saver does not hold the keyboard and the pointer"
fi

timeout 60 "$SAVER" /s >/dev/null 2>&1 || fail "the second /s failed or did not end by itself"
running || fail "under $MANAGER the first /s ended when the second started"
[ "$(saver_windows | wc -l)" -eq 1 ] || fail "under $MANAGER the second /s opened a window"
stop_saver
echo "window manager $MANAGER: all checks passed"
