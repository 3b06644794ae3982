#!/usr/bin/env bash
# The soak: long runs of the test window at fixed time steps, each with its
# resident memory sampled and its last frame kept, printed, not asserted:
#   bench/run/soak.sh [BUILD_DIR]
# One run a step (milliseconds of scene time a frame), headless, each on an
# Xvfb of its own. Knobs: SOAK_FRAMES (100000), SOAK_STEPS ("0 1 1000
# 100000"), SOAK_SIZE (160x120: the window, small so that the scene's work
# and not the drawing of pixels sets the pace), SOAK_JOBS (runs at once, 4),
# SOAK_SAMPLE (seconds between samples, 10), SOAK_SETTLE (seconds of
# loading before the first sample that counts as the start, 30), SOAK_OUT (where the samples and
# last frames stay; a temporary folder otherwise). Needs ImageMagick.
# A last frame counts as valid when it has the window's size and is no
# flat picture (hundreds of colours, a spread of brightness).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
oceloft=$build/aquarium/oceloft
frames=${SOAK_FRAMES:-100000}
steps=${SOAK_STEPS:-0 1 1000 100000}
size=${SOAK_SIZE:-160x120}
jobs=${SOAK_JOBS:-4}
sample=${SOAK_SAMPLE:-10}
settle=${SOAK_SETTLE:-30}
[ -x "$oceloft" ] || { echo "no $oceloft: build first" >&2; exit 1; }
command -v identify >/dev/null || { echo "identify is missing (Debian package imagemagick)" >&2; exit 1; }
if [ -n "${SOAK_OUT:-}" ]; then
  out=$SOAK_OUT
  mkdir -p "$out"
else
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi

# One run: its samples ("seconds resident-kB peak-kB") in $out/step-N.rss,
# its exit status in $out/step-N.status, its last frame in $out/step-N.png.
soak() {
  local step=$1 base=$out/step-$1 pid="" start=$SECONDS
  rm -f "$base.pid" "$base.png"
  : >"$base.rss"
  XDG_CONFIG_HOME=$out/config-$step bash "$root/tests/support/run_on_xvfb.sh" \
    bash -c 'echo $$ >"$1"; shift; exec "$@"' _ "$base.pid" \
    "$oceloft" /t --headless --window-size "$size" --frames "$frames" --step-ms "$step" --seed 1 \
    --screenshot "$base.png" >"$base.log" 2>&1 &
  local runner=$!
  while kill -0 "$runner" 2>/dev/null; do
    [ -n "$pid" ] || pid=$(cat "$base.pid" 2>/dev/null || true)
    if [ -n "$pid" ]; then
      awk -v t=$((SECONDS - start)) '/^VmRSS:/ { r = $2 } /^VmHWM:/ { h = $2 } END { if (r) print t, r, h }' \
        "/proc/$pid/status" 2>/dev/null >>"$base.rss" || true
    fi
    sleep "$sample"
  done
  local status=0
  wait "$runner" || status=$?
  echo "$status $((SECONDS - start))" >"$base.status"
}

running=0
for step in $steps; do
  soak "$step" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

printf '%-9s %-7s %-8s %-6s %-22s %-13s %-9s %s\n' "step (ms)" frames seconds status \
  "resident start/mid/end" "range" "peak" "last frame"
for step in $steps; do
  base=$out/step-$step
  read -r status seconds <"$base.status"
  memory=$(awk -v settle="$settle" '{ h = $3; r[NR] = $2; if (!first && $1 >= settle) first = NR } END {
    if (NR == 0) { print "- - -"; exit }
    if (!first) first = 1
    low = high = r[first]
    for (i = first; i <= NR; i++) { if (r[i] < low) low = r[i]; if (r[i] > high) high = r[i] }
    printf "%.1f/%.1f/%.1f %.1f-%.1f %.1f\n", r[first] / 1024, r[int((first + NR) / 2)] / 1024, r[NR] / 1024,
      low / 1024, high / 1024, h / 1024 }' "$base.rss")
  frame="none"
  if [ -s "$base.png" ]; then
    read -r geometry colours spread < <(identify -format '%wx%h %k %[fx:standard_deviation]\n' "$base.png")
    verdict=valid
    if [ "$geometry" != "$size" ] || [ "$colours" -lt 200 ] ||
      awk -v s="$spread" 'BEGIN { exit !(s < 0.05) }'; then
      verdict=INVALID
    fi
    frame="$verdict ($geometry, $colours colours, spread $spread)"
  fi
  read -r points range peak <<<"$memory"
  printf '%-9s %-7s %-8s %-6s %-22s %-13s %-9s %s\n' "$step" "$frames" "$seconds" "$status" \
    "$points" "$range" "$peak" "$frame"
done
echo "resident memory in MiB: at SOAK_SETTLE s, half-way, at the end; the range from SOAK_SETTLE s on; the peak (VmHWM)"
[ -z "${SOAK_OUT:-}" ] || echo "samples every ${sample} s and last frames: $out"
