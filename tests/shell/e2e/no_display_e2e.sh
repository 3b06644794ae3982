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
if ! command -v python3 >/dev/null; then
  fail "python3 is missing (Debian package python3): no silent display to play"
elif mkdir -p /tmp/.X11-unix 2>/dev/null; then
  # The listener takes the first display number from 300 up whose socket
  # it can bind, writes it to "display", then a line to "accepted" for
  # every connection it takes, and keeps them all open without a word.
  python3 -c 'import os, socket, sys
s = socket.socket(socket.AF_UNIX)
for n in range(300, 400):
    if os.path.exists("/tmp/.X%d-lock" % n):
        continue
    try:
        s.bind("/tmp/.X11-unix/X%d" % n)
        break
    except OSError:
        pass
else:
    sys.exit(1)
s.listen(8)
with open(sys.argv[1] + "/display.new", "w") as out:
    out.write("%d\n" % n)
os.rename(sys.argv[1] + "/display.new", sys.argv[1] + "/display")
held = []
while True:
    c, _ = s.accept()
    held.append(c)
    with open(sys.argv[1] + "/accepted", "a") as log:
        log.write("connection\n")' "$WORK" &
  listener=$!
  until [ -s "$WORK/display" ] || ! kill -0 "$listener" 2>/dev/null; do sleep 0.05; done
  silent=$(cat "$WORK/display" 2>/dev/null)
  if [ -z "$silent" ]; then
    fail "no display number free to play a silent server"
  else
    export DISPLAY=:$silent
    run 1 /t
    grep -q '^oceloft: cannot open display ".*" (no answer' err || fail "a silent display gave: $(head -c 300 err)"
    accepted() { cat "$WORK/accepted" 2>/dev/null | wc -l; }
    earlier=$(accepted)
    "$SAVER" /s >/dev/null 2>&1 &
    waiting=$!
    # Once the listener has taken the saver's connection, SIGTERM the
    # saver, well inside its 10 s of waiting.
    connected() { [ "$(accepted)" -gt "$earlier" ]; }
    until connected || ! kill -0 "$waiting" 2>/dev/null; do sleep 0.05; done
    connected || fail "the saver ended before it connected to the silent display"
    kill -TERM "$waiting"
    wait "$waiting"
    status=$?
    [ "$status" -eq 143 ] || fail "SIGTERM while waiting for a silent display: status $status, not 143"
  fi
  kill "$listener" 2>/dev/null
  wait "$listener" 2>/dev/null
  [ -z "$silent" ] || rm -f "/tmp/.X11-unix/X$silent"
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
