#!/usr/bin/env bash
# What ends the saver on a real X display, driven with xdotool: mouse
# moves against the budget, keys, clicks, focus loss and SIGTERM in the
# full-screen and test modes, a second instance, several monitors and the
# preview inside another program's window. Every way out ends in order
# (the log is closed). Run by ctest on Xvfb:
#   saver_input_e2e.sh SAVER [PREVIEW.bmp]
# With the preview picture (bitmap 432's file) the preview is checked to
# show it stretched over the host's window, and to follow the host's size.
set -euo pipefail
SAVER=$1
PICTURE=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xsaver.sh
source "$here/xsaver.sh"
WORK=$(mktemp -d)
saver=
other=
trap 'stop_saver; [ -n "$other" ] && kill "$other" 2>/dev/null; rm -rf "$WORK"' EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
export XDG_CONFIG_HOME=$WORK/config OCELOFT_NO_DIALOGS=1
unset OCELOFT_TEST_MONITORS
cd "$WORK"
xdotool mousemove 500 400

# --- 30 moves leave /s running, the 31st ends it
start_saver /s
wait_windows 1 || fail "/s showed no window: $(cat err)"
[ "$(geometry "$(saver_windows | sed -n 1p)")" = "1024x768+0+0" ] || fail "/s does not cover the screen"
moves 30
stays_running || fail "/s ended before the 31st mouse move"
moves 1
ends || fail "/s still runs after the 31st mouse move"
log_finished || fail "/s ended by the mouse did not close its log"

# --- a key or a click ends /s, not /t
for input in "key a" "click 1" "click 3"; do
  start_saver /s
  wait_windows 1 || fail "/s showed no window"
  # shellcheck disable=SC2086
  xdotool $input
  ends || fail "$input did not end /s"

  start_saver /t
  wait_windows 1 || fail "/t showed no window"
  window=$(saver_windows | sed -n 1p)
  xdotool mousemove --window "$window" 100 100
  # shellcheck disable=SC2086
  xdotool $input
  stays_running || fail "$input ended /t"
  # SIGTERM ends it in order.
  kill -TERM "$saver"
  ends || fail "SIGTERM did not end /t"
  log_finished || fail "/t ended by SIGTERM did not close its log"
done

# --- with ExitOnMouseMove off no move ends /s
mkdir -p config/oceloft
printf '[HKEY_CURRENT_USER\\Software\\Brindlework\\Oceloft]\n"ExitOnMouseMove"=dword:00000001\n' >config/oceloft/registry.reg
start_saver /s
wait_windows 1 || fail "/s showed no window"
moves 45
stays_running || fail "a mouse move ended /s with ExitOnMouseMove off"

# --- a second /s exits at once while the first runs
timeout 120 "$SAVER" /s >/dev/null 2>&1 || fail "the second /s failed"
running || fail "the first /s ended when the second started"
[ "$(saver_windows | wc -l)" -eq 1 ] || fail "the second /s opened a window"
stop_saver
rm config/oceloft/registry.reg

# --- so does /s while the configuration dialog is open
xmessage -title "Oceloft Configuration" -geometry 200x100+10+10 dialog >/dev/null 2>&1 &
other=$!
named_window "Oceloft Configuration" >/dev/null || fail "the stand-in dialog did not appear"
timeout 120 "$SAVER" /s >/dev/null 2>&1 || fail "/s beside the configuration dialog failed"
[ "$(saver_windows | wc -l)" -eq 0 ] || fail "/s opened a window beside the configuration dialog"
kill "$other"
wait "$other" 2>/dev/null || true

# --- losing the focus ends /s but not /t
xmessage -title elsewhere -geometry 200x100+700+600 other >/dev/null 2>&1 &
other=$!
elsewhere=$(named_window elsewhere) || fail "the other program's window did not appear"
for mode in /t /s; do
  start_saver $mode
  wait_windows 1 || fail "$mode showed no window"
  window=$(saver_windows | sed -n 1p)
  xdotool windowfocus --sync "$window"
  xdotool windowfocus --sync "$elsewhere"
  if [ $mode = /s ]; then
    ends || fail "losing the focus did not end /s"
  else
    stays_running || fail "losing the focus ended /t"
    stop_saver
  fi
done

# --- two monitors: two topmost windows side by side, over a red desktop
convert -size 64x64 xc:red "$WORK/red.png"
display -window root "$WORK/red.png" || true  # paints, yet may report failure
wait_until pixel_is 700 300 255,0,0 || fail "the desktop could not be painted"
OCELOFT_TEST_MONITORS=2 start_saver /s
wait_windows 2 || fail "two monitors gave fewer than two windows"
geometries=$(for w in $(saver_windows); do geometry "$w"; done | sort)
[ "$geometries" = "$(printf '512x768+0+0\n512x768+512+0')" ] || fail "the two windows are $geometries"
wait_until pixel_is 700 300 0,0,0 || fail "the second monitor's window is not black but $(pixel 700 300)"
stop_saver

# --- the preview fills the host's window and ends with it
kill "$other"
wait "$other" 2>/dev/null || true
xmessage -title host -geometry 300x200+100+100 host >/dev/null 2>&1 &
other=$!
host=$(named_window host) || fail "the host window did not appear"
start_saver /p "$host"
preview_child() { xwininfo -children -id "$host" | awk '/"Oceloft"/ { print $1; exit }' | grep .; }
wait_until preview_child >/dev/null || fail "no preview window inside the host"
child=$(preview_child)
size=$(xwininfo -id "$child" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = "300x200" ] || fail "the preview is $size, not the host's 300x200"
if [ -n "$PICTURE" ]; then
  [ -f "$PICTURE" ] || fail "$PICTURE is missing: the build makes it (the media)"
  # The picture stretched over the whole window.
  near() {  # near "r,g,b" "r,g,b": every channel within 24
    awk -F, -v a="$1" -v b="$2" 'BEGIN { split(a, x); split(b, y)
      for (i = 1; i <= 3; i++) if (x[i] - y[i] > 24 || y[i] - x[i] > 24) exit 1 }'
  }
  stretched() {  # stretched WIDTH HEIGHT: the preview shows the picture at that size
    local w=$1 h=$2 left top
    convert "$PICTURE" -filter Triangle -resize "${w}x${h}!" expected.png
    eval "$(xwininfo -id "$child" | awk '/Absolute upper-left X/ { print "left=" $4 } /Absolute upper-left Y/ { print "top=" $4 }')"
    for at in "2 2" "$((w / 2)) $((h / 2))" "$((w - 3)) 2" "2 $((h - 3))" "$((w - 3)) $((h - 3))"; do
      set -- $at
      want=$(convert expected.png -crop "1x1+$1+$2" -depth 8 txt:- | sed -n '2s/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p')
      got=$(pixel $((left + $1)) $((top + $2)))
      near "$got" "$want" || { echo "pixel ($1, $2) is $got, the stretched picture's $want"; return 1; }
    done
  }
  wait_until stretched 300 200 >check.txt || fail "the preview does not show the picture over the whole window: $(tail -1 check.txt)"
  # A resized host: the preview follows.
  xdotool windowsize "$host" 420 260
  size_of() { xwininfo -id "$child" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
  resized() { [ "$(size_of)" = 420x260 ] && stretched 420 260; }
  wait_until resized >check.txt ||
    fail "the preview did not follow its host to 420x260 (it is $(size_of)): $(tail -1 check.txt)"
fi
# The preview does not count as another instance.
timeout 120 "$SAVER" /s >/dev/null 2>&1 &
full=$!
wait_windows 2 || fail "a preview kept /s from starting"
kill -TERM "$full"
wait "$full" 2>/dev/null || true
running || fail "the preview ended early"
kill "$other"
other=
ends || fail "the preview outlived its host"
log_finished || fail "the preview did not end in order"
echo "saver input: all checks passed"
