#!/usr/bin/env bash
# Runs a command on a private Xvfb display and ends the server afterwards:
#   run_on_xvfb.sh COMMAND [ARGS...]
# The server picks a free display number itself (-displayfd), so tests that
# ctest starts together never race for one; it keeps its display for the
# command's whole life (-noreset: without it Xvfb resets whenever its last
# client disconnects, and a test that starts clients one after another loses
# the display between them). The command starts only once the server itself
# answers a client. OCELOFT_XVFB_SCREEN overrides the screen (WxHxDEPTH).
set -uo pipefail
fail() { echo "run_on_xvfb: $*" >&2; exit 1; }
command -v Xvfb >/dev/null || fail "Xvfb is missing (Debian package xvfb)"
command -v xdpyinfo >/dev/null || fail "xdpyinfo is missing (Debian package x11-utils)"
[ $# -gt 0 ] || fail "no command given"

work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# OCELOFT_XVFB_SCREEN1 (WxHxDEPTH) adds a second screen.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${OCELOFT_XVFB_SCREEN:-1024x768x24}" \
  ${OCELOFT_XVFB_SCREEN1:+-screen 1 "$OCELOFT_XVFB_SCREEN1"} \
  3>"$work/display" >"$work/server.log" 2>&1 &
server=$!

# The server writes its display number once it accepts connections; then a
# client must get through. A loaded machine may take a while for either.
deadline=$((SECONDS + ${OCELOFT_XVFB_DEADLINE:-90}))
display=""
while :; do
  if ! kill -0 "$server" 2>/dev/null; then
    cat "$work/server.log" >&2
    server=""
    fail "Xvfb ended before it was ready"
  fi
  if [ -z "$display" ] && grep -q '^[0-9]\+$' "$work/display" 2>/dev/null; then
    display=:$(head -n 1 "$work/display")
  fi
  if [ -n "$display" ] && xdpyinfo -display "$display" >/dev/null 2>&1; then
    break
  fi
  if [ "$SECONDS" -ge "$deadline" ]; then
    cat "$work/server.log" >&2
    fail "Xvfb did not answer within ${OCELOFT_XVFB_DEADLINE:-90} s"
  fi
  sleep 0.05  # poll interval of the readiness check above
done

export DISPLAY=$display
unset XAUTHORITY WAYLAND_DISPLAY
"$@"
status=$?
exit "$status"
