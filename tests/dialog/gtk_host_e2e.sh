#!/usr/bin/env bash
# The GTK host on a real X display: clicks, a drag and keys on a trackbar,
# a list pick, Enter and Escape reach the dialog procedure as the messages
# a Windows dialog would get. Run by ctest on Xvfb (run_on_xvfb.sh):
#   gtk_host_e2e.sh PROBE
set -euo pipefail
probe=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xdialog.sh
source "$here/xdialog.sh"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
unset OCELOFT_NO_DIALOGS

# --- the configuration table, driven by mouse and keys
timeout -k 2 300 "$probe" config >"$work/out" 2>"$work/err" &
pid=$!
window=$(find_window "Dialog Probe") || fail "the dialog did not appear"
use_dialog "$window" 350 255
wait_for_line "$work/out" '^init$'

click 14 32 87 10           # Use Desktop Settings
click 94 77 53 9            # Enable SFX
click 263 136 44 10         # 24h style
drag 68 61 128 13 0.3 0.9   # master volume, dragged
click 88 108 149 12 0.5     # gamma: a click takes the focus (and jumps to the middle)
key Right
key Home
open_list 14 15 178 12        # the video-mode list opens ...
key Down Return             # ... and the next mode is picked
key Return                  # Enter: the default button, OK
wait_for_line "$work/out" '^end '
wait "$pid" || fail "the probe failed: $(cat "$work/err")"

expect_line "$work/out" '^command 1012 0$'
expect_line "$work/out" '^command 1022 0$'
expect_line "$work/out" '^command 1110 0$'
refuse_line "$work/out" '^command 1111 '      # the radio that lost its check stays quiet
expect_line "$work/out" '^scroll 1020 5 [0-9]+$'
expect_line "$work/out" '^scroll 1020 4 [0-9]+$'
expect_line "$work/out" '^scroll 1046 1 0$'
expect_line "$work/out" '^scroll 1046 6 0$'
expect_line "$work/out" '^scroll 1046 8 0$'
expect_line "$work/out" '^command 1011 9$'
expect_line "$work/out" '^selected 2 data 12$'
expect_line "$work/out" '^command 1 0$'
expect_line "$work/out" '^state 1012 checked 1$'
expect_line "$work/out" '^state 1022 checked 1$'
expect_line "$work/out" '^state 1110 checked 1$'
expect_line "$work/out" '^state 1111 checked 0$'
expect_line "$work/out" '^state 1046 position 10$'
expect_line "$work/out" '^state 1011 selection 2$'
expect_line "$work/out" '^end 1$'
volume=$(sed -n 's/^state 1020 position //p' "$work/out")
[ "$volume" -ge 70 ] || fail "the volume drag ended at $volume"
refuse_line "$work/out" '^command 1021 '      # nothing the procedure set itself was reported

# --- Escape cancels; the About table opens and Enter closes it
for table in config about; do
  timeout -k 2 300 "$probe" "$table" >"$work/out" 2>"$work/err" &
  pid=$!
  window=$(find_window "Dialog Probe") || fail "the $table dialog did not appear"
  use_dialog "$window" 350 255
  wait_for_line "$work/out" '^init$'
  if [ "$table" = config ]; then key Escape; else key Return; fi
  wait_for_line "$work/out" '^end '
  wait "$pid" || true
  if [ "$table" = config ]; then expect_line "$work/out" '^end 2$'; else expect_line "$work/out" '^end 1$'; fi
  wait_gone "Dialog Probe" || fail "the $table dialog stayed on the screen"
done
echo "ok"
