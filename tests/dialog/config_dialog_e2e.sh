#!/usr/bin/env bash
# The real configuration dialog of `oceloft` on an X display, driven with
# xdotool: choices made with the mouse and the keyboard reach the registry
# on OK, come back when the dialog opens again, and Cancel (also after
# Restore Defaults) writes nothing; the About box opens and closes. Run by
# ctest on Xvfb (run_on_xvfb.sh):
#   config_dialog_e2e.sh OCELOFT [SCREENSHOT.png]
set -euo pipefail
oceloft=$1
screenshot=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xdialog.sh
source "$here/xdialog.sh"
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
unset OCELOFT_NO_DIALOGS
export XDG_CONFIG_HOME=$work/config
export OCELOFT_DIALOG_STATE=$work/state
registry=$XDG_CONFIG_HOME/oceloft/registry.reg
cd "$work"

open_dialog() {
  : >"$OCELOFT_DIALOG_STATE"
  timeout -k 2 300 "$oceloft" "$@" >"$work/out" 2>"$work/err" &
  pid=$!
  local window
  window=$(find_window "Oceloft Configuration") || fail "the dialog did not appear: $(cat "$work/err")"
  use_dialog "$window" 350 255
}

close_dialog() {  # KEY: Return (OK) or Escape (Cancel)
  key "$1"
  wait "$pid" || fail "oceloft failed: $(cat "$work/err")"
  pid=
  wait_gone "Oceloft Configuration" || fail "the dialog stayed on the screen"
}

# value NAME: a stored value as a decimal number, or "missing"
value() {
  local hex
  hex=$(sed -n "s/^\"$1\"=dword:\([0-9a-fA-F]*\).*/\1/p" "$registry" | tr -d '\r')
  if [ -z "$hex" ]; then echo missing; else echo $((16#$hex)); fi
}

# shown ID FIELD: what control ID showed when the dialog ended
# (FIELD 2 enabled, 3 checked, 4 position, 5 text)
shown() {
  awk -F'|' -v id="$1" -v f="$2" '$1 == id { print $f; exit }' "$OCELOFT_DIALOG_STATE"
}

expect() {  # WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}

# --- first opening, empty registry: change everything, then OK
open_dialog
if [ -n "$screenshot" ]; then import -window "$DIALOG" "$screenshot"; fi
click 14 32 87 10            # Use Desktop Settings off: the mode list opens up
open_list 14 15 178 12         # the video-mode list ...
key Down Return              # ... the mode after 800 x 600 32 bits
click 252 109 49 10          # Show FPS on
click 14 76 59 11            # Enable Music off
click 263 136 44 10          # 24h style
click 14 140 107 10          # Use Desktop as Background on ...
click 130 140 75 10          # ... which lets UnderWater Effect be switched off
click 14 157 68 9            # Bubbles Enable off
click 252 157 80 12          # Exit on Mouse move off
open_list 91 122 87 12         # antialiasing list ...
key Down Return              # ... the first antialiased item
drag 68 61 128 13 0.3 0.95   # master volume, dragged high
click 88 108 149 12 0.5      # gamma: focus ...
key Home Right Right Right Right Right   # ... then 10 and five steps: 15
close_dialog Return

[ -f "$registry" ] || fail "OK wrote no registry file"
count=$(grep -c '=dword:' "$registry")
expect "values stored" "$count" 16
expect UseDesktopSettings "$(value UseDesktopSettings)" 1
expect ShowFPS "$(value ShowFPS)" 2
expect Music "$(value Music)" 1
expect SFX "$(value SFX)" 2
expect DigClock_24H "$(value DigClock_24H)" 2
expect ShowTime "$(value ShowTime)" 2
expect ExitOnMouseMove "$(value ExitOnMouseMove)" 1
expect UseDesktop "$(value UseDesktop)" 2
expect UWEffOn "$(value UWEffOn)" 1
expect BubblesOn "$(value BubblesOn)" 1
expect GmCntrl "$(value GmCntrl)" 15
volume=$(value MusicVolume)
[ "$volume" -ge 70 ] && [ "$volume" -le 100 ] || fail "MusicVolume $volume after the drag"
fsaa=$(value FSAA)
[ "$fsaa" -ge 2 ] || fail "FSAA $fsaa after picking an antialiased item"
mode="$(value Width) x $(value Height) $(value BitCount) bits"
[ "$mode" != "800 x 600 32 bits" ] || fail "the picked mode was not stored"
expect "mode list at OK" "$(shown 1011 5)" "$mode"

# --- opened again: the dialog shows what was stored; Cancel keeps the file.
# While it is open, a second start finds it by its title and ends at once.
cp "$registry" "$work/stored.reg"
open_dialog
timeout -k 2 120 "$oceloft" >/dev/null 2>&1 || fail "a second start did not end by itself"
expect "dialogs open" "$(xdotool search --onlyvisible --name '^Oceloft Configuration$' | wc -l)" 1
close_dialog Escape
expect "Use Desktop Settings" "$(shown 1012 3)" 0
expect "mode list enabled" "$(shown 1011 2)" 1
expect "mode list" "$(shown 1011 5)" "$mode"
expect "antialiasing list" "$(shown 1047 5)" "$fsaa samples"
expect "Show FPS" "$(shown 1044 3)" 1
expect "Enable Music" "$(shown 1021 3)" 0
expect "Enable SFX" "$(shown 1022 3)" 1
expect "volume enabled" "$(shown 1020 2)" 1
expect "volume" "$(shown 1020 4)" "$volume"
expect "24h style" "$(shown 1110 3)" 1
expect "12h style" "$(shown 1111 3)" 0
expect "desktop background" "$(shown 1117 3)" 1
expect "underwater" "$(shown 1118 3)" 0
expect "underwater enabled" "$(shown 1118 2)" 1
expect "bubbles" "$(shown 1112 3)" 0
expect "exit on mouse move" "$(shown 1045 3)" 0
expect "gamma" "$(shown 1046 4)" 15
expect "gamma label" "$(shown 1106 5)" "Gamma Control: 15%"
cmp -s "$registry" "$work/stored.reg" || fail "Cancel changed the registry"

# --- /c: changes, Restore Defaults, the About box, Cancel: nothing written
open_dialog /c
click 252 125 52 10          # Show Time off
click 12 235 78 13           # Restore Defaults
click 278 185 59 13          # About...
about=$(find_window "About") || fail "the About box did not open"
key Return
wait_gone "About" || fail "the About box stayed open"
close_dialog Escape
expect "Show Time after Restore Defaults" "$(shown 1043 3)" 1
expect "gamma after Restore Defaults" "$(shown 1106 5)" "Gamma Control: 100%"
expect "Use Desktop Settings after Restore Defaults" "$(shown 1012 3)" 1
grep -q '^dialog 235 1$' "$OCELOFT_DIALOG_STATE" || fail "the About box did not end with OK"
cmp -s "$registry" "$work/stored.reg" || fail "Restore Defaults and Cancel changed the registry"
echo "ok"
