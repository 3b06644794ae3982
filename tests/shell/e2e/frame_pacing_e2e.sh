#!/usr/bin/env bash
# Frames are paced: over a few seconds of the test window the rate of
# presented frames is never more than 10 % above the rate asked for (a busy
# machine may make it lower, which is not checked). The frames are counted
# from the saver's own marks: --frames N presents N frames between the
# first-frame and shutdown marks of OCELOFT_STARTUP_TRACE.
#   frame_pacing_e2e.sh SAVER
set -uo pipefail
SAVER=$(realpath "$1")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
export XDG_CONFIG_HOME=$WORK/config SDL_AUDIODRIVER=dummy OCELOFT_STARTUP_TRACE=1
# Mesa's software rasterizer, whatever the machine has: its default pace is 30.
export LIBGL_ALWAYS_SOFTWARE=1
failures=0

# case RATE FRAMES ARGS...: RATE is the rate asked for, by ARGS or by default.
check() {
  local rate=$1 frames=$2
  shift 2
  if ! timeout -k 2 60 "$SAVER" /t --headless --frames "$frames" "$@" >/dev/null 2>err; then
    echo "FAIL: /t --headless --frames $frames $*: $(head -c 300 err)" >&2
    failures=$((failures + 1))
    return
  fi
  local measured
  measured=$(awk -v n="$frames" '
    $1 == "oceloft-startup" && $2 == "first-frame" { first = $3 }
    $1 == "oceloft-startup" && $2 == "shutdown" { last = $3 }
    END { if (first == "" || last == "" || last <= first) print "none"; else printf "%.1f", (n - 1) * 1000 / (last - first) }' err)
  printf '%-22s asked %3s frames/s, presented %s\n' "${*:-(default)}" "$rate" "$measured"
  if [ "$measured" = none ] || awk -v m="$measured" -v r="$rate" 'BEGIN { exit !(m > r * 1.1) }'; then
    echo "FAIL: $*: $measured frames a second, more than 10 % above $rate" >&2
    failures=$((failures + 1))
  fi
}

check 30 61
check 20 41 --max-fps 20
check 45 91 --max-fps 45

[ "$failures" -eq 0 ] || exit 1
echo "frame pacing: all checks passed"
