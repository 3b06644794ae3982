#!/usr/bin/env bash
# Oceloft as a display mode of the real XScreenSaver daemon, installed
# with `cmake --install` into a prefix of its own, on the Xvfb display the
# runner gives (run_on_xvfb.sh):
#   host_e2e.sh daemon BUILD HOST_WINDOW PNG_CHECK   one screen: activation,
#       deactivation beside atlantis, the preview, bad window ids
#   host_e2e.sh screens BUILD HOST_WINDOW PNG_CHECK  two screens, one saver each
# OCELOFT_HOST_PREFIX=/usr runs the same against an installed package.
# XScreenSaver starts no display mode as root, so as root the daemon runs
# as the unprivileged user nobody, with a home folder in the test's own.
set -euo pipefail
WHAT=$1 BUILD=$2 HOST_WINDOW=$3 CHECK=$4
# shellcheck source=../support/e2e.sh
source "$(cd "$(dirname "$0")/../support" && pwd)/e2e.sh"
need xscreensaver xscreensaver
need xscreensaver-command xscreensaver
need import imagemagick
need setpriv util-linux
ATLANTIS=/usr/libexec/xscreensaver/atlantis
[ -x "$ATLANTIS" ] || fail "atlantis is missing (Debian package xscreensaver-gl-extra)"

WORK=$(mktemp -d)
daemon= helper= saver=
cleanup() {
  set +e
  [ -n "$saver" ] && kill "$saver" 2>/dev/null
  [ -n "$helper" ] && { echo quit >&7; } 2>/dev/null
  [ -n "$daemon" ] && kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
  if [ -n "${OCELOFT_KEEP_WORK:-}" ]; then echo "kept $WORK" >&2; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
trap 'echo "FAIL: the stand-in host window went away (SIGPIPE at line $LINENO)" >&2; exit 1' PIPE
chmod 755 "$WORK"
cd "$WORK"
if [ -n "${OCELOFT_KEEP_WORK:-}" ]; then exec 5>"$WORK/trace"; BASH_XTRACEFD=5; set -x; fi

# --- the install, readable by everyone (or, with OCELOFT_HOST_PREFIX, one
# made already: the Debian package's /usr)
PREFIX=${OCELOFT_HOST_PREFIX:-$WORK/prefix}
if [ -z "${OCELOFT_HOST_PREFIX:-}" ]; then
  cmake --install "$BUILD" --prefix "$PREFIX" >install.log || fail "cmake --install failed: $(cat install.log)"
fi
SAVER=$PREFIX/libexec/xscreensaver/oceloft
[ -x "$SAVER" ] || fail "the install put no saver at libexec/xscreensaver/oceloft"

# --- the user the daemon runs as
mkdir -p home tmp
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 home tmp
  user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$WORK/home" TMPDIR="$WORK/tmp")
else
  user=(env HOME="$WORK/home" TMPDIR="$WORK/tmp")
fi
as_user() { "${user[@]}" "$@"; }
export SDL_AUDIODRIVER=dummy  # passed on to the hacks: sound plays, silently

# The host's settings: no fading, no lock, no splash; atlantis first, then
# Oceloft, added by the documented step.
cat >home/.xscreensaver <<'XSS'
timeout:	1:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
mode:		one
selected:	0
grabDesktopImages:	True
programs:								      \
  GL:				atlantis --root				    \n\

XSS
[ "$(id -u)" -eq 0 ] && chown 65534:65534 home/.xscreensaver
cp home/.xscreensaver settings.before
as_user "$PREFIX/bin/oceloft-add-to-xscreensaver" >add.log || fail "the add step failed: $(cat add.log)"
diff settings.before home/.xscreensaver >settings.diff || true
[ "$(grep -c '^[<>]' settings.diff)" -eq 1 ] && grep -q "^> .*GL: .*oceloft --root" settings.diff ||
  fail "the add step changed more than one line, or not to the saver: $(cat settings.diff)"
as_user "$PREFIX/bin/oceloft-add-to-xscreensaver" >>add.log
cmp -s settings.before home/.xscreensaver && fail "the add step did nothing"
grep -q "already" add.log || fail "a second add step did not see the line there"

# Started directly (not through a function), so that $! is the daemon.
"${user[@]}" xscreensaver --no-splash --verbose >daemon.log 2>&1 &
daemon=$!
daemon_ready() { as_user xscreensaver-command -time >/dev/null 2>&1; }
wait_until -t 60 daemon_ready || fail "the daemon did not answer: $(cat daemon.log)"

# descendants PID: every process below PID.
descendants() {
  local child
  for child in $(pgrep -P "$1" || true); do
    echo "$child"
    descendants "$child"
  done
}
# hacks PATTERN: the processes below the daemon whose command line has PATTERN.
hacks() {
  local pid
  for pid in $(descendants "$daemon"); do
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "$1" && echo "$pid"
  done
  return 0
}
capture() { import -display "${2:-$DISPLAY}" -window root "$1" 2>/dev/null; }
drawn() { capture "$1" "${2:-}" && "$CHECK" scene "$1" >/dev/null; }
# Whether two captures a second apart differ (the aquarium moves).
moving() {
  capture a.png "${1:-}" && sleep 1 && capture b.png "${1:-}" && ! "$CHECK" diff a.png b.png 1 0.001 >/dev/null
}
# deactivate NAME: the seconds from the daemon's deactivation until the
# processes of the hack NAME are gone (the daemon lets go of them first,
# so they are followed by their ids).
deactivate() {
  local pids start=$EPOCHREALTIME
  pids=$(hacks "$1")
  [ -n "$pids" ] || fail "no $1 runs to deactivate"
  as_user xscreensaver-command -deactivate >/dev/null
  # shellcheck disable=SC2086
  gone() { ! kill -0 $pids 2>/dev/null && ! ps -o pid= -p "${pids//$'\n'/,}" >/dev/null; }
  wait_until -t 30 gone || fail "$1 still runs 30 s after the deactivation"
  awk -v end="$EPOCHREALTIME" -v start="$start" 'BEGIN { printf "%.2f\n", end - start }'
}

if [ "$WHAT" = daemon ]; then
  # --- Oceloft under the daemon: the aquarium on the screen, moving
  as_user xscreensaver-command -select 2 >/dev/null
  running() { [ -n "$(hacks "oceloft --root")" ]; }
  wait_until -t 60 running || fail "the daemon did not start Oceloft: $(tail -5 daemon.log)"
  wait_until -t 90 drawn screen.png || fail "the screen shows no aquarium: $(tail -5 daemon.log)"
  moving || fail "two captures a second apart are the same"
  ours=$(deactivate "oceloft --root")
  ls tmp/bas* >/dev/null 2>&1 && fail "the saver left its temporary file: $(ls tmp)"

  # --- atlantis under the same daemon, for comparison
  as_user xscreensaver-command -select 1 >/dev/null
  atlantis_running() { [ -n "$(hacks atlantis)" ]; }
  wait_until -t 60 atlantis_running || fail "the daemon did not start atlantis"
  wait_until -t 60 moving || fail "atlantis does not draw"
  theirs=$(deactivate atlantis)
  echo "gone after the deactivation: Oceloft ${ours} s, atlantis ${theirs} s"
  awk -v a="$ours" -v b="$theirs" 'BEGIN { exit !(a <= b + 3) }' ||
    fail "Oceloft took ${ours} s to go, atlantis ${theirs} s"
  kill "$daemon"; wait "$daemon" 2>/dev/null || true; daemon=

  # --- the preview: a window of ours, its id in hex
  echo "== the preview"
  mkfifo commands
  "$HOST_WINDOW" 640 480 <commands >helper.out &
  helper=$!
  exec 7>commands
  wait_until -t 30 grep -q '^0x' helper.out || fail "the stand-in host window did not appear"
  window=$(head -n 1 helper.out)
  answers() { grep -c '^ok$' helper.out || true; }
  answered() { [ "$(answers)" -gt "$1" ]; }
  # command_ok COMMAND: the stand-in carries it out and says so.
  command_ok() {
    local before
    before=$(answers)
    echo "$1" >&7
    wait_until -t 30 answered "$before" || fail "the stand-in host window did not carry out \"$1\""
  }
  window_shot() { import -window "$window" "$1" 2>/dev/null; }
  # Not black at the given corner (fractions of the picture).
  lit() { ! "$CHECK" region "$1" "$2" "$3" "$4" "$5" 0 0 0 12 >/dev/null; }
  # The live aquarium (not the still loading picture) up to every corner.
  fills() {
    window_shot "$1" && lit "$1" 0 0 0.1 0.1 && lit "$1" 0.9 0.9 1 1 && lit "$1" 0 0.9 0.1 1 && lit "$1" 0.9 0 1 0.1 &&
      sleep 0.5 && window_shot later.png && ! "$CHECK" diff "$1" later.png 1 0.001 >/dev/null
  }
  # The host's picture of the desktop, as the daemon keeps it for its savers.
  command_ok "picture 200 160 80"
  export XDG_CONFIG_HOME=$WORK/config TMPDIR=$WORK/tmp
  timeout -k 5 120 "$SAVER" --window-id "$window" --use-desktop --no-underwater --log >saver.out 2>saver.err &
  saver=$!
  loaded() { grep -q "All Data Was Loaded." Saver_Log.txt 2>/dev/null; }
  wait_until -t 90 loaded || fail "the preview did not load: $(cat saver.err)"
  wait_until -t 30 fills preview.png || fail "the aquarium does not fill the 640x480 window"
  [ "$(identify -format %wx%h preview.png)" = 640x480 ] || fail "the window is not 640x480"
  # Mostly the background: the host's picture, modulated by 0xFF777777 as
  # the flat desktop background is (119/255 of 200, 160, 80).
  desktop_shown() { window_shot desktop.png && "$CHECK" region desktop.png 0 0 1 1 93 75 37 8 >desktop.txt; }
  wait_until -t 30 desktop_shown || fail "the background is not the host's desktop picture: $(cat desktop.txt)"
  command_ok "resize 900 300"
  wait_until -t 30 grep -q "Host window resized to 900x300." Saver_Log.txt || fail "the saver did not follow the resize"
  wait_until -t 30 fills resized.png || fail "the aquarium does not fill the resized window"
  [ "$(identify -format %wx%h resized.png)" = 900x300 ] || fail "the resized window is not 900x300"
  # --- the window destroyed while the saver draws: a clean end
  command_ok destroy
  ended() { ! kill -0 "$saver" 2>/dev/null; }
  wait_until -t 30 ended || fail "the saver still runs after its window was destroyed"
  status=0; wait "$saver" || status=$?
  saver=
  [ "$status" -eq 0 ] || fail "the saver ended with status $status after its window went: $(cat saver.err)"

  # --- bad window ids: a message and a non-zero status, never a wait
  echo "== bad window ids"
  gone_window=$(printf '0x%x' "$window")
  bad() {  # bad STATUS TEXT ARGS...: exits with STATUS, saying TEXT
    local want=$1 text=$2 status=0
    shift 2
    timeout -k 5 60 "$SAVER" "$@" >bad.out 2>bad.err || status=$?
    [ "$status" -eq "$want" ] || fail "$* exited with $status, not $want: $(cat bad.err)"
    grep -q -- "$text" bad.err || fail "$* said \"$(cat bad.err)\", not \"$text\""
  }
  bad 2 "needs the id" --window-id
  bad 2 "not a window id" --window-id 0
  bad 2 "not a window id" -window-id fish
  bad 2 "not a window id" --window-id 0x12zz
  bad 1 "no window $gone_window" --window-id "$gone_window"
  XSCREENSAVER_WINDOW=nonsense bad 1 "XSCREENSAVER_WINDOW" --root
  XSCREENSAVER_WINDOW=$gone_window bad 1 "no window" -root
  echo "all host checks passed"
else
  # --- two screens, one saver on each, both drawing
  [ "$(xdpyinfo | grep -c '^screen #')" -eq 2 ] || fail "the display has not two screens"
  as_user xscreensaver-command -select 2 >/dev/null
  two() { [ "$(hacks "oceloft --root" | wc -l)" -eq 2 ]; }
  wait_until -t 60 two || fail "the daemon did not start Oceloft on both screens: $(tail -5 daemon.log)"
  base=${DISPLAY%.*}
  for screen in 0 1; do
    wait_until -t 90 drawn "screen$screen.png" "$base.$screen" || fail "screen $screen shows no aquarium"
    moving "$base.$screen" || fail "screen $screen does not move"
  done
  deactivate "oceloft --root" >/dev/null
  echo "both screens drew"
fi
