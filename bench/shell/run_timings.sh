#!/usr/bin/env bash
# Whole-run timings of the saver, printed, not asserted:
#   bench/shell/run_timings.sh [BUILD_DIR]
# - start-up: from starting the process to the loading picture and to the
#   first scene frame presented (goals: 0.1 s and 0.5 s);
# - frames per second of the test window at 800 x 600;
# each headless (EGL) and on Xvfb (GLX); start-up also for the probe build
# (the recording device, no media), the part that is the shell's alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
oceloft=$build/shell/oceloft
probe=$build/tests/shell/saver_probe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config OCELOFT_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy OCELOFT_STARTUP_TRACE=1

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# startup SAVER: "loading-picture-ms first-frame-ms", the median of 5 runs
startup() {
  local runs=()
  for _ in 1 2 3 4 5; do
    local begin
    begin=$(now_ms)
    "$1" /t --frames 1 2>"$work/trace" >/dev/null
    awk -v b="$begin" '/^oceloft-startup loading-picture/ { l = $3 - b } /^oceloft-startup first-frame/ { f = $3 - b }
                       END { printf "%d %d\n", l, f }' "$work/trace" >>"$work/startup"
  done
  sort -n -k2 "$work/startup" | sed -n 3p
  rm -f "$work/startup"
}

# fps SAVER: frames per second of 300 frames at 800 x 600, start-up excluded
fps() {
  local t1 t300 b
  b=$(now_ms); "$1" /t --window-size 800x600 --frames 1 >/dev/null 2>&1; t1=$(( $(now_ms) - b ))
  b=$(now_ms); "$1" /t --window-size 800x600 --frames 301 >/dev/null 2>&1; t300=$(( $(now_ms) - b ))
  awk -v a="$t1" -v b="$t300" 'BEGIN { d = b - a; if (d <= 0) d = 1; printf "%.1f", 300000 / d }'
}

report() {  # LABEL
  read -r load first < <(startup "$oceloft")
  read -r pload pfirst < <(startup "$probe")
  printf '%-9s start-up to loading picture %4d ms, to first frame %4d ms (probe: %d, %d ms)\n' \
    "$1" "$load" "$first" "$pload" "$pfirst"
  printf '%-9s frames per second at 800x600: %s\n' "$1" "$(fps "$oceloft")"
}

if [ "${RUN_TIMINGS_ON_X:-}" = 1 ]; then
  SDL_VIDEODRIVER=x11 report Xvfb
else
  SDL_VIDEODRIVER=offscreen DISPLAY= report headless
  RUN_TIMINGS_ON_X=1 bash "$root/tests/support/run_on_xvfb.sh" bash "$0" "$build"
fi
