#!/usr/bin/env bash
# Whole-run figures of the saver, printed, not asserted:
#   bench/run/saver_timings.sh [BUILD_DIR]
# - start-up: from starting the process to the loading picture presented
#   (goal 0.1 s) and to the first scene frame presented (goal 0.5 s), the
#   median of several runs; also for the probe (the recording device and
#   no media: what the shell and SDL cost on their own);
# - the test window at 800 x 600: frames per second over a fixed number of
#   frames, start-up and shutdown taken out, and the peak resident memory;
# each headless (SDL's offscreen driver, EGL) and on Xvfb (GLX); then the
# key figures of the Google Benchmark programs under BUILD_DIR/bench/.
# The start-up moments come from the saver's own marks: with
# OCELOFT_STARTUP_TRACE=1 it writes "oceloft-startup NAME MS" to standard
# error, MS being the wall clock in milliseconds since the epoch, which is
# compared with the clock read just before the process was started.
#
# Knobs (environment): SAVER_TIMINGS_RUNS (start-up runs, 7),
# SAVER_TIMINGS_FRAMES (frames of a frame-rate run, 300),
# SAVER_TIMINGS_FPS_RUNS (frame-rate runs, 3), SAVER_TIMINGS_BENCHMARKS=0
# (leave the benchmark programs out).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
oceloft=$build/aquarium/oceloft
probe=$build/tests/shell/saver_probe
runs=${SAVER_TIMINGS_RUNS:-7}
frames=${SAVER_TIMINGS_FRAMES:-300}
fpsRuns=${SAVER_TIMINGS_FPS_RUNS:-3}
[ -x "$oceloft" ] || { echo "no $oceloft: build first (scripts/build.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config OCELOFT_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy

# The middle value of the numbers on standard input (the mean of the two
# middle ones for an even count).
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit }
                  m = int((NR + 1) / 2); x = (NR % 2) ? v[m] : (v[m] + v[m + 1]) / 2; printf "%.0f\n", x }'
}

# startup SAVER: "LOADING FIRST", the medians in milliseconds.
startup() {
  : >"$work/loading"
  : >"$work/first"
  for ((i = 0; i < runs; ++i)); do
    # The clock is read in the subshell that then becomes the saver.
    (printf '%s\n' "$EPOCHREALTIME" >"$work/start"
     exec env OCELOFT_STARTUP_TRACE=1 "$1" /t --frames 1) 2>"$work/trace" >/dev/null || true
    awk -v start="$(cat "$work/start")" -v loading="$work/loading" -v first="$work/first" '
      $1 == "oceloft-startup" && $2 == "loading-picture" { print $3 - start * 1000 >>loading }
      $1 == "oceloft-startup" && $2 == "first-frame" { print $3 - start * 1000 >>first }' "$work/trace"
  done
  echo "$(median <"$work/loading") $(median <"$work/first")"
}

# timed_run FRAMES: runs the test window at 800 x 600 for FRAMES frames;
# prints "WALL_SECONDS PEAK_KB".
timed_run() {
  local begin end
  begin=$EPOCHREALTIME
  /usr/bin/time -v -o "$work/time" "$oceloft" /t --window-size 800x600 --max-fps 0 --frames "$1" >/dev/null 2>&1 || true
  end=$EPOCHREALTIME
  awk -v b="$begin" -v e="$end" -F': ' '/Maximum resident set size/ { printf "%.4f %d\n", e - b, $2 }' "$work/time"
}

# frame_rate: "FPS MS_PER_FRAME PEAK_MB", medians over the runs. A run of
# one frame gives the fixed cost of starting and ending; the frames are
# what a longer run takes beyond it.
frame_rate() {
  : >"$work/fps"
  : >"$work/peak"
  for ((i = 0; i < fpsRuns; ++i)); do
    read -r short _ < <(timed_run 1)
    read -r long peak < <(timed_run $((frames + 1)))
    awk -v s="$short" -v l="$long" -v n="$frames" 'BEGIN { d = l - s; if (d <= 0) d = 0.001; printf "%.2f\n", n / d }' >>"$work/fps"
    echo "$peak" >>"$work/peak"
  done
  local fps
  fps=$(sort -g "$work/fps" | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); print (NR % 2) ? v[m] : (v[m] + v[m + 1]) / 2 }')
  awk -v f="$fps" -v p="$(median <"$work/peak")" 'BEGIN { printf "%.1f %.1f %.0f\n", f, 1000 / f, p / 1024 }'
}

report() {  # LABEL
  local load first pload pfirst fps ms peak
  read -r load first < <(startup "$oceloft")
  printf '%-8s start-up to the loading picture %5s ms (goal 100), to the first frame %5s ms (goal 500)  [median of %d]\n' \
    "$1" "$load" "$first" "$runs"
  if [ -x "$probe" ]; then
    read -r pload pfirst < <(startup "$probe")
    printf '%-8s probe (recording device, no media): loading picture %s ms, first frame %s ms\n' "$1" "$pload" "$pfirst"
  fi
  read -r fps ms peak < <(frame_rate)
  printf '%-8s /t --window-size 800x600: %s frames per second (%s ms a frame over %d frames), peak resident memory %s MB  [median of %d]\n' \
    "$1" "$fps" "$ms" "$frames" "$peak" "$fpsRuns"
}

# Every benchmark program of the build, three repetitions each; only the
# medians are printed, with their counters.
benchmarks() {
  local program
  for program in "$build"/bench/*/*; do
    [ -f "$program" ] && [ -x "$program" ] && [ "${program%.so}" = "$program" ] || continue
    echo "-- ${program#"$build"/}"
    SDL_VIDEODRIVER=offscreen "$program" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
      2>/dev/null | awk '/_median/ { sub(/_median/, ""); print "   " $0 }'
  done
}

if [ "${SAVER_TIMINGS_ON_X:-}" = 1 ]; then
  SDL_VIDEODRIVER=x11 report Xvfb
  exit 0
fi
echo "saver timings, $(date -u +%Y-%m-%d), $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
SDL_VIDEODRIVER=offscreen DISPLAY='' report headless
if command -v Xvfb >/dev/null && command -v xdpyinfo >/dev/null; then
  SAVER_TIMINGS_ON_X=1 bash "$root/tests/support/run_on_xvfb.sh" bash "$0" "$build"
else
  echo "Xvfb      no Xvfb or xdpyinfo (packages xvfb, x11-utils): the figures on X are left out"
fi
if [ "${SAVER_TIMINGS_BENCHMARKS:-1}" != 0 ]; then
  echo "benchmarks (median of 3 repetitions; Time is wall, CPU the calling thread's):"
  benchmarks
fi
