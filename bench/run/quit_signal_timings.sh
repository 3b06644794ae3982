#!/usr/bin/env bash
# The time from a quit signal to the saver's exit, per state (loading,
# running, a message box open, the configuration dialog open, the
# preview's start-up pump): the table of tests/shell/e2e/quit_signals_e2e.sh
# run QUIT_SIGNALS_RUNS times (17 by default: 51 signals a state, SIGTERM,
# SIGINT and SIGHUP in turn) on a private Xvfb display, then the minimum,
# median, 90th percentile and maximum of each state, in milliseconds.
#   bench/run/quit_signal_timings.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
times=$(mktemp)
trap 'rm -f "$times"' EXIT
QUIT_SIGNALS_RUNS=${QUIT_SIGNALS_RUNS:-17} QUIT_SIGNALS_TIMES=$times SDL_VIDEODRIVER=x11 \
  bash "$root/tests/support/run_on_xvfb.sh" bash "$root/tests/shell/e2e/quit_signals_e2e.sh" \
  "$build/aquarium/oceloft" >/dev/null
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %5s %7s %7s %7s %7s\n' state runs min median p90 max
for state in loading running box dialog preview; do
  awk -v s="$state" '$1 == s { print $3 }' "$times" | sort -n | awk -v s="$state" '
    { v[NR] = $1 }
    END {
      if (NR == 0) { printf "%-8s %5d\n", s, 0; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      p = v[int(0.9 * (NR - 1)) + 1]
      printf "%-8s %5d %7.1f %7.1f %7.1f %7.1f\n", s, NR, v[1], m, p, v[NR]
    }'
done
