#!/usr/bin/env bash
# Runs a command on a nested Xephyr server of two screens joined by
# Xinerama (800 x 600, then 1024 x 768 on its right): two heads side by side
# that XRandR does not describe, the first one primary. Needs an X display
# to nest in (at least 1824 x 768), as tests/support/run_on_xvfb.sh gives.
#   two_heads_on_xephyr.sh COMMAND [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/e2e.sh
source "$here/../support/e2e.sh"
need Xephyr xserver-xephyr
need xdpyinfo x11-utils
[ $# -gt 0 ] || fail "no command given"
work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM

Xephyr -displayfd 3 -noreset -nolisten tcp -screen 800x600 -screen 1024x768 +xinerama \
  3>"$work/display" >"$work/server.log" 2>&1 &
server=$!
nested=
answers() {
  kill -0 "$server" 2>/dev/null || { cat "$work/server.log" >&2; fail "Xephyr ended before it was ready"; }
  [ -n "$nested" ] || nested=$(grep -m1 '^[0-9]\+$' "$work/display" 2>/dev/null) || return 1
  xdpyinfo -display ":$nested" >/dev/null 2>&1
}
wait_until -t 90 answers || { cat "$work/server.log" >&2; fail "Xephyr did not answer"; }
DISPLAY=:$nested "$@"
