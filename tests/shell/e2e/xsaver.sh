# Helpers for the saver's end-to-end scripts on an X display; sourced.
# Every wait is bounded.

fail() { echo "FAIL: $*" >&2; exit 1; }

# saver_windows: ids of the mapped top-level windows titled "Oceloft".
saver_windows() { xdotool search --onlyvisible --name '^Oceloft$' 2>/dev/null || true; }

# wait_windows N: until N saver windows are mapped.
wait_windows() {
  for _ in $(seq 100); do
    [ "$(saver_windows | wc -l)" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# named_window TITLE: prints the id of the mapped window titled TITLE.
named_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sed -n 1p)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}

# start_saver ARGS...: runs the saver in the background (pid in $saver),
# with its log in $WORK, and waits until it has loaded everything and
# entered its loop (input sent earlier would wait for the loading, which
# on a busy machine takes a while).
start_saver() {
  local ready='All Data Was Loaded.'
  [ "$1" = /p ] && ready='Create Saver Window complete'  # the preview loads nothing
  rm -f "$WORK/Saver_Log.txt"
  timeout -k 2 60 "$SAVER" "$@" --log >>"$WORK/out" 2>>"$WORK/err" &
  saver=$!
  for _ in $(seq 400); do
    grep -q "$ready" "$WORK/Saver_Log.txt" 2>/dev/null && return 0
    running || return 0
    sleep 0.05
  done
}

running() { kill -0 "$saver" 2>/dev/null; }

# ended_within SECONDS: the saver has exited (status 0) within SECONDS.
ended_within() {
  local steps
  steps=$(awk -v s="$1" 'BEGIN { print int(s * 20) }')
  for _ in $(seq "$steps"); do
    if ! running; then
      wait "$saver" || fail "the saver exited with status $?: $(cat "$WORK/err")"
      saver=
      return 0
    fi
    sleep 0.05
  done
  return 1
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
    sleep 0.02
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

# log_finished: the log of the last run was closed in order.
log_finished() { tail -n 1 "$WORK/Saver_Log.txt" | tr -d '\r' | grep -qx 'Log finished'; }
