#!/usr/bin/env bash
# The time from a quit signal to the saver's exit, per state (loading,
# running, a message box open, the configuration dialog open, the
# preview's start-up pump): the table of tests/shell/e2e/quit_signals_e2e.sh
# run QUIT_SIGNALS_RUNS times (17 by default: 51 signals a state, SIGTERM,
# SIGINT and SIGHUP in turn) on a private Xvfb display, then the minimum,
# median, 90th percentile and maximum of each state, all signals and each
# signal alone, in milliseconds.
# Then, on a display of its own, the same signals as many times to
# XScreenSaver's atlantis (Debian package xscreensaver-gl-extra) in a window of
# its own, each once it is seen drawing: the peer's row, from the same run.
#   bench/run/quit_signal_timings.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
times=$(mktemp)
trap 'rm -f "$times"' EXIT
QUIT_SIGNALS_RUNS=${QUIT_SIGNALS_RUNS:-17} QUIT_SIGNALS_TIMES=$times SDL_VIDEODRIVER=x11 \
  bash "$root/tests/support/run_on_xvfb.sh" bash "$root/tests/shell/e2e/quit_signals_e2e.sh" \
  "$build/aquarium/oceloft" >/dev/null
atlantis=/usr/libexec/xscreensaver/atlantis
if [ -x "$atlantis" ]; then
  # shellcheck disable=SC2016  # expanded by the inner shell
  # Job control: without it a script's background commands ignore SIGINT.
  peer='
    set -m
    cd "$(mktemp -d)" || exit 1
    for signal in $(for _ in $(seq "$2"); do echo TERM INT HUP; done); do
      "$1" >/dev/null 2>&1 &
      pid=$!
      for _ in $(seq 600); do
        window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
        [ -n "$window" ] && import -window "$window" a.png 2>/dev/null && sleep 0.3 &&
          import -window "$window" b.png 2>/dev/null &&
          [ "$(compare -metric AE a.png b.png null: 2>&1 || true)" != 0 ] && break
        sleep 0.05
      done
      begin=$EPOCHREALTIME
      kill "-$signal" "$pid"
      wait "$pid" 2>/dev/null
      end=$EPOCHREALTIME
      awk -v b="$begin" -v e="$end" -v s="$signal" "BEGIN { printf \"atlantis SIG%s %.1f\\n\", s, (e - b) * 1000 }"
    done'
  bash "$root/tests/support/run_on_xvfb.sh" bash -c "$peer" _ "$atlantis" "${QUIT_SIGNALS_RUNS:-17}" >>"$times"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %-7s %5s %7s %7s %7s %7s\n' state signal runs min median p90 max
for state in loading running box dialog preview atlantis; do
  for signal in all SIGTERM SIGINT SIGHUP; do
    awk -v s="$state" -v g="$signal" '$1 == s && (g == "all" || $2 == g) { print $3 }' "$times" | sort -n |
      awk -v s="$state" -v g="$signal" '
        { v[NR] = $1 }
        END {
          if (NR == 0) { printf "%-8s %-7s %5d\n", s, g, 0; exit }
          m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          p = v[int(0.9 * (NR - 1)) + 1]
          printf "%-8s %-7s %5d %7.1f %7.1f %7.1f %7.1f\n", s, g, NR, v[1], m, p, v[NR]
        }'
  done
done
