#!/usr/bin/env bash
# A start-up that fails below Direct3D (here: Mesa told to offer only
# OpenGL 1.5, which no context of ours accepts) shows the Direct3D box as
# it always has, and also says the real cause in one line on standard
# error and in the log.
#   startup_cause_e2e.sh OCELOFT
set -euo pipefail
oceloft=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_CONFIG_HOME=$work/config OCELOFT_NO_DIALOGS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
MESA_GL_VERSION_OVERRIDE=1.5 timeout -k 5 60 "$oceloft" /t --log 2>"$work/err" || true

fail() {
  echo "FAIL: $*" >&2
  echo "--- standard error:" >&2
  cat "$work/err" >&2
  exit 1
}

grep -q "^\[Error!\] Could not initialize Direct3D. You may$" "$work/err" || fail "no Direct3D box"
causes=$(grep -c "^oceloft: " "$work/err" || true)
[ "$causes" = 1 ] || fail "$causes cause lines on standard error, not one"
cause=$(sed -n 's/^oceloft: //p' "$work/err")
case $cause in
  SDL_GL_CreateContext*:\ ?* | "OpenGL 1.5 "*) ;;
  *) fail "the cause names no GL call: $cause" ;;
esac
grep -qF "Cause: $cause" Saver_Log.txt || fail "the log holds no cause line: $(cat Saver_Log.txt)"
echo "cause: $cause"
