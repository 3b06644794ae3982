#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the real saver in order in every state:
# while it loads, while it runs, with a message box open, with the
# configuration dialog open, and during the preview's start-up pump. Each
# cell of the table checks the exit status (0, or death by SIGINT for
# Ctrl-C as shells expect), that the log was closed in order (or, for the
# box of a failed start, that it ends with the box's own message), that no
# "bas..." file is left in the temporary folder and no process is left
# behind; the time from the signal to the exit is printed, not asserted
# (bench/run/quit_signal_timings.sh gathers its distribution through
# QUIT_SIGNALS_RUNS, the rounds of the table, 1 by default, and
# QUIT_SIGNALS_TIMES, a file that gets one line "STATE SIGNAL MS" a run).
# Run on Xvfb:
#   quit_signals_e2e.sh SAVER
set -uo pipefail
SAVER=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xsaver.sh
source "$here/xsaver.sh"
WORK=$(mktemp -d)
host=
trap '[ -n "$host" ] && kill "$host" 2>/dev/null; rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
mkdir -p tmp
export XDG_CONFIG_HOME=$WORK/config SDL_AUDIODRIVER=dummy TMPDIR=$WORK/tmp OCELOFT_STARTUP_TRACE=1
unset OCELOFT_NO_DIALOGS OCELOFT_TEST_MONITORS
failures=0
problem() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

xmessage -title host -geometry 300x200+100+100 host >/dev/null 2>&1 &
host_pid=$!
host_window=$(named_window host) || fail "the preview's host window did not appear"
host=$host_pid

# wait_for TEST...: polls TEST every 10 ms for up to 30 s, while the saver runs.
wait_for() {
  for _ in $(seq 3000); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.01
  done
  return 1
}
marked() { grep -q "^oceloft-startup $1 " err 2>/dev/null; }
logged() { grep -q "$2" "$1" 2>/dev/null; }
box_open() { [ -n "$(xdotool search --onlyvisible --name '^Error!$' 2>/dev/null)" ]; }
dialog_open() { [ -n "$(xdotool search --onlyvisible --name '^Oceloft Configuration$' 2>/dev/null)" ]; }
last_line() { tail -n 1 "$1" 2>/dev/null | tr -d '\r'; }

# state NAME: starts the saver in that state (pid in $pid, its log in
# $log) and waits until it is there.
state() {
  rm -f Saver_Log.txt Config_Log.txt err
  local env=() args=(/t --log) ready=(marked loading-picture)
  log=Saver_Log.txt
  closing='Log finished'
  case $1 in
    loading) ;;
    running) ready=(marked first-frame) ;;
    box) env=(MESA_GL_VERSION_OVERRIDE=1.4) ready=(box_open)
         closing='system.' ;;  # the end of "Could not initialize Direct3D. ..."
    dialog) args=(/c --log) ready=(dialog_open) log=Config_Log.txt ;;
    preview) args=(/p "$host_window" --log) ready=(logged Saver_Log.txt 'Create Saver Window complete') ;;
  esac
  env "${env[@]}" timeout -k 2 60 "$SAVER" "${args[@]}" >/dev/null 2>err &
  pid=$!
  wait_for "${ready[@]}"
}

times=${QUIT_SIGNALS_TIMES:-/dev/null}
printf '%-8s %-7s %7s  %s\n' state signal ms status
for name in loading running box dialog preview; do
  for signal in $(for _ in $(seq "${QUIT_SIGNALS_RUNS:-1}"); do echo TERM INT HUP; done); do
    if ! state "$name"; then
      problem "$name: the saver never reached the state: $(head -c 300 err)"
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      continue
    fi
    begin=$EPOCHREALTIME
    kill "-$signal" "$pid"
    wait "$pid"
    status=$?
    end=$EPOCHREALTIME
    ms=$(awk -v b="$begin" -v e="$end" 'BEGIN { printf "%.1f", (e - b) * 1000 }')
    printf '%-8s %-7s %7s  %s\n' "$name" "SIG$signal" "$ms" "$status"
    echo "$name SIG$signal $ms" >>"$times"
    expected=0
    [ "$signal" = INT ] && expected=130
    [ "$status" -eq "$expected" ] || problem "$name, SIG$signal: exit status $status, not $expected: $(grep -v '^oceloft-startup' err | head -c 300)"
    [ "$(last_line "$log")" = "$closing" ] || problem "$name, SIG$signal: the log ends with '$(last_line "$log")', not '$closing'"
    if [ "$name" = loading ] && logged "$log" 'All Data Was Loaded.'; then
      echo "note: loading, SIG$signal: the loading had ended when the signal came"
    fi
    [ -z "$(ls -A tmp)" ] || problem "$name, SIG$signal: left in the temporary folder: $(ls -A tmp)"
    ! box_open || problem "$name, SIG$signal: a box is still open"
    ! dialog_open || problem "$name, SIG$signal: the dialog is still open"
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "quit signals: all checks passed"
