# Helpers for driving a dialog on an X display with xdotool; sourced by the
# end-to-end scripts. Controls are addressed by their rectangle in dialog
# units, converted with the dialog's own scale: its client size over its
# size in dialog units. Every wait is for a state the script can see, with a
# generous deadline. The short pauses after an input only space the inputs
# out (the events reach the dialog in order either way); nothing waits on them.
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
need xdotool xdotool
need import imagemagick

first_titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 | grep .; }
none_titled() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# find_window NAME: prints the id of the visible window titled NAME, once
# there is one.
find_window() {
  wait_until first_titled "$1" >/dev/null || return 1
  first_titled "$1"
}

# wait_gone NAME: waits until no window is titled NAME.
wait_gone() { wait_until none_titled "$1"; }

# use_dialog ID UNITS_WIDE UNITS_HIGH: the dialog later calls address.
use_dialog() {
  DIALOG=$1
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$DIALOG")"
  DIALOG_X=$X DIALOG_Y=$Y DIALOG_W=$WIDTH DIALOG_H=$HEIGHT
  DIALOG_UW=$2 DIALOG_UH=$3
  timeout 30 xdotool windowactivate --sync "$DIALOG" 2>/dev/null || timeout 30 xdotool windowfocus --sync "$DIALOG" 2>/dev/null || true
}

# at LEFT TOP [FRACTION_ACROSS [FRACTION_DOWN]] WIDTH HEIGHT, in dialog units:
# prints the screen point inside the rectangle (default: its centre).
point() {
  local left=$1 top=$2 width=$3 height=$4 fx=${5:-0.5} fy=${6:-0.5}
  awk -v l="$left" -v t="$top" -v w="$width" -v h="$height" -v fx="$fx" -v fy="$fy" \
      -v x0="$DIALOG_X" -v y0="$DIALOG_Y" -v pw="$DIALOG_W" -v ph="$DIALOG_H" -v uw="$DIALOG_UW" -v uh="$DIALOG_UH" \
      'BEGIN { printf "%d %d\n", x0 + (l + w * fx) * pw / uw, y0 + (t + h * fy) * ph / uh }'
}

# click LEFT TOP WIDTH HEIGHT [FX FY]
click() {
  # shellcheck disable=SC2046
  xdotool mousemove --sync $(point "$@") click 1
  sleep 0.2
}

# drag LEFT TOP WIDTH HEIGHT FROM_FX TO_FX: presses at one fraction of the
# rectangle's width, moves in steps, releases at the other.
drag() {
  local left=$1 top=$2 width=$3 height=$4 from=$5 to=$6
  # shellcheck disable=SC2046
  xdotool mousemove --sync $(point "$left" "$top" "$width" "$height" "$from") mousedown 1
  sleep 0.1
  for step in 1 2 3 4; do
    local f
    f=$(awk -v a="$from" -v b="$to" -v s="$step" 'BEGIN { print a + (b - a) * s / 4 }')
    # shellcheck disable=SC2046
    xdotool mousemove --sync $(point "$left" "$top" "$width" "$height" "$f")
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.2
}

visible_windows() {
  xdotool search --onlyvisible --maxdepth 1 --class '' 2>/dev/null | wc -l
}
more_windows_than() { [ "$(visible_windows)" -gt "$1" ]; }

# open_list LEFT TOP WIDTH HEIGHT: clicks a drop-down list and waits for
# its popup, so that the keys that follow go to the popup, not the dialog.
open_list() {
  local before
  before=$(visible_windows)
  click "$@"
  wait_until more_windows_than "$before" || fail "the list at $1,$2 did not open"
}

key() {
  xdotool key --clearmodifiers "$@"
  sleep 0.2
}

# expect_line FILE PATTERN: the file has a line matching PATTERN (grep -E).
expect_line() {
  grep -Eq -- "$2" "$1" || { echo "--- $1:" >&2; cat "$1" >&2; fail "no line matching '$2'"; }
}
refuse_line() {
  if grep -Eq -- "$2" "$1"; then echo "--- $1:" >&2; cat "$1" >&2; fail "unexpected line matching '$2'"; fi
}

# wait_for_line FILE PATTERN: until the file has such a line.
has_line() { grep -Eq -- "$2" "$1" 2>/dev/null; }
wait_for_line() {
  wait_until has_line "$1" "$2" || expect_line "$1" "$2"
}
