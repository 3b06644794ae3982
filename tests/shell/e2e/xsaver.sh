# Helpers for the saver's end-to-end scripts on an X display; sourced.
# Every wait is for a state the script can see, with a generous deadline.
# shellcheck source=../../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../support/e2e.sh"
need xdotool xdotool
need xwininfo x11-utils
need xmessage x11-utils
need convert imagemagick

# saver_windows: ids of the mapped windows titled "Oceloft".
saver_windows() { xdotool search --onlyvisible --name '^Oceloft$' 2>/dev/null || true; }

windows_at_least() { [ "$(saver_windows | wc -l)" -ge "$1" ]; }

# wait_windows N: until N saver windows are mapped.
wait_windows() { wait_until windows_at_least "$1"; }

# named_window TITLE: prints the id of the mapped window titled TITLE,
# once there is one.
first_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sed -n 1p | grep .; }
named_window() {
  wait_until first_named "$1" >/dev/null || return 1
  first_named "$1"
}

# start_saver ARGS...: runs the saver in the background (pid in $saver),
# with its log in $WORK, and waits until it has loaded everything and
# entered its loop (input sent earlier would wait for the loading, which
# on a busy machine takes a while).
start_saver() {
  local ready='All Data Was Loaded.'
  [ "$1" = /p ] && ready='Create Saver Window complete'  # the preview loads nothing
  rm -f "$WORK/Saver_Log.txt"
  timeout -k 2 300 "$SAVER" "$@" --log >>"$WORK/out" 2>>"$WORK/err" &
  saver=$!
  wait_until -t 120 loaded_or_gone "$ready" || fail "the saver did not load within 120 s: $(cat "$WORK/err")"
}
loaded_or_gone() { grep -q "$1" "$WORK/Saver_Log.txt" 2>/dev/null || ! running; }

running() { kill -0 "$saver" 2>/dev/null; }
not_running() { ! running; }

# ends: the saver exits (status 0) before the deadline.
ends() {
  wait_until not_running || return 1
  wait "$saver" || fail "the saver exited with status $?: $(cat "$WORK/err")"
  saver=
}

# stays_running: the saver is still running a moment after an input that
# must not end it. (Nothing shows that the saver has seen the input, so this
# is a grace period for a wrong end, not a wait: on a loaded machine the
# check only gets weaker.)
stays_running() {
  sleep 0.5
  running
}

stop_saver() {
  if [ -n "${saver:-}" ]; then
    kill -TERM "$saver" 2>/dev/null || true
    wait "$saver" 2>/dev/null || true
    saver=
  fi
}

# moves N: N pointer moves of a few pixels each, one event apiece.
moves() {
  for i in $(seq "$1"); do
    xdotool mousemove_relative -- $((i % 2 ? 3 : -3)) 2
  done
}

# geometry ID: "WxH+X+Y" of a window.
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

# pixel X Y: the colour of a screen pixel as "r,g,b".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n '2s/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# pixel_is X Y R,G,B: the screen pixel has that colour.
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }

# log_finished: the log of the last run was closed in order.
log_finished() { tail -n 1 "$WORK/Saver_Log.txt" | tr -d '\r' | grep -qx 'Log finished'; }
