#!/usr/bin/env bash
# GTK is loaded only for a box or a dialog: full screen, the test window
# and host mode on an X display, with boxes allowed, load neither GTK nor
# the saver's GTK module (the dynamic loader's own list of the files it
# maps, LD_DEBUG=files). That the module does load when a box or a dialog
# shows is what the dialog and quit-signal tests see on screen.
#   gtk_on_demand_e2e.sh SAVER   (on a display)
set -uo pipefail
SAVER=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME=$WORK/config SDL_AUDIODRIVER=dummy
unset OCELOFT_NO_DIALOGS
failures=0

for mode in "/s" "/t" "--root /s"; do
  # shellcheck disable=SC2086  # the mode is one or two words
  LD_DEBUG=files timeout -k 5 120 "$SAVER" $mode --frames 3 >"$WORK/out" 2>"$WORK/err"
  status=$?
  if [ "$status" != 0 ]; then
    echo "FAIL: $mode ended with status $status" >&2
    tail -5 "$WORK/err" >&2
    failures=$((failures + 1))
  elif ! grep -q 'file=libSDL2' "$WORK/err"; then
    echo "FAIL: $mode: the loader's list of files is missing" >&2
    failures=$((failures + 1))
  elif grep -E 'file=(libgtk-3|libgdk-3|liboceloft_gtk)' "$WORK/err" | head -3 >&2; then
    echo "FAIL: $mode loaded GTK" >&2
    failures=$((failures + 1))
  else
    echo "ok: $mode without GTK"
  fi
done
exit $((failures > 0))
