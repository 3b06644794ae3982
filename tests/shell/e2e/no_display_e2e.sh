#!/usr/bin/env bash
# Without a display nothing runs unseen: every mode that shows something,
# with DISPLAY unset and with a display whose server refuses connections,
# says "oceloft: cannot open display ..." on one line and exits 1 at once.
# Off-screen rendering happens only when asked for. The usage answers -h,
# -help, --help and -?; an unknown long option is an error (status 2).
#   no_display_e2e.sh SAVER
set -uo pipefail
SAVER=$(realpath "$1")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
export XDG_CONFIG_HOME=$WORK/config SDL_AUDIODRIVER=dummy TMPDIR=$WORK
unset SDL_VIDEODRIVER OCELOFT_NO_DIALOGS
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A display number nobody serves: no socket, no lock file.
refused=
for n in $(seq 180 299); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then refused=:$n; break; fi
done
[ -n "$refused" ] || { echo "FAIL: no free display number to play a refusing server" >&2; exit 1; }

# run EXPECTED_STATUS ARGS...: the status, and stdout and stderr in out, err.
run() {
  local expected=$1
  shift
  timeout -k 2 20 "$SAVER" "$@" >out 2>err
  status=$?
  [ "$status" -eq "$expected" ] || fail "oceloft $* (DISPLAY=${DISPLAY-unset}): status $status, not $expected: $(head -c 300 err)"
}

modes=("/s" "/t" "/p 12345" "/c" "" "/x" "-s")
# Host mode, where the saver has it.
if "$SAVER" --help 2>/dev/null | grep -q -- '--root'; then modes+=("--root" "-root" "--window-id 0x400001"); fi
for display in unset "$refused"; do
  if [ "$display" = unset ]; then unset DISPLAY; else export DISPLAY=$display; fi
  for mode in "${modes[@]}"; do
    # shellcheck disable=SC2086
    run 1 $mode
    [ "$(wc -l <err)" -eq 1 ] && grep -q '^oceloft: cannot open display' err ||
      fail "oceloft $mode (DISPLAY=$display) did not say it cannot open the display: $(head -c 300 err)"
    [ ! -s out ] || fail "oceloft $mode (DISPLAY=$display) wrote to standard output"
  done
  # Asked for, off-screen rendering needs no display; nothing on stderr.
  run 0 /t --headless --frames 3 --step-ms 33
  [ ! -s err ] || fail "/t --headless wrote to standard error: $(head -c 300 err)"
  SDL_VIDEODRIVER=offscreen OCELOFT_NO_DIALOGS=1 run 0 /t --frames 3 --step-ms 33
  # The password change shows nothing and needs no display.
  run 0 /a
done

# A server that takes the connection and never answers: after 10 s the
# saver says so; until then a quit signal ends it at once.
silent=
for n in $(seq 300 399); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then silent=$n; break; fi
done
if ! command -v python3 >/dev/null; then
  fail "python3 is missing (Debian package python3): no silent display to play"
elif [ -n "$silent" ] && mkdir -p /tmp/.X11-unix 2>/dev/null; then
  python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
time.sleep(60)' "/tmp/.X11-unix/X$silent" &
  listener=$!
  for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$silent" ] && break; sleep 0.05; done
  export DISPLAY=:$silent
  run 1 /t
  grep -q '^oceloft: cannot open display ".*" (no answer' err || fail "a silent display gave: $(head -c 300 err)"
  timeout -k 2 20 "$SAVER" /s >/dev/null 2>&1 &
  waiting=$!
  # Once the saver holds a socket (its connection to the listener), SIGTERM it.
  for _ in $(seq 100); do
    find "/proc/$waiting/fd" -lname 'socket:*' 2>/dev/null | grep -q . && break
    sleep 0.05
  done
  kill -TERM "$waiting"
  wait "$waiting"
  status=$?
  [ "$status" -eq 143 ] || fail "SIGTERM while waiting for a silent display: status $status, not 143"
  kill "$listener" 2>/dev/null
  wait "$listener" 2>/dev/null
  rm -f "/tmp/.X11-unix/X$silent"
fi

unset DISPLAY
for help in --help -help -h "-?"; do
  run 0 /s "$help"
  grep -q '^usage: ' out || fail "$help printed no usage"
  grep -q -- '--headless' out || fail "$help does not describe --headless"
done
for bad in --bogus -bogus -windowid --frames=x; do
  run 2 /s "$bad"
  grep -q '^usage: ' err || fail "$bad gave no usage line on standard error"
  [ ! -s out ] || fail "$bad wrote to standard output"
done

# With no sound card the saver is quiet: nothing from ALSA, one log line.
export -n SDL_AUDIODRIVER
unset SDL_AUDIODRIVER
if ! [ -e /dev/snd/controlC0 ]; then
  run 0 /t --headless --frames 3 --step-ms 33 --log
  [ ! -s err ] || fail "without a sound card the saver wrote to standard error: $(head -c 300 err)"
  grep -q 'No sound output device' Saver_Log.txt || fail "the log does not say that sound is off"
else
  echo "note: this machine has a sound card; the quiet run without one is not checked"
fi

[ "$failures" -eq 0 ] || exit 1
echo "no display: all checks passed"
