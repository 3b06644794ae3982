#!/usr/bin/env bash
# The saver beside two of XScreenSaver's GL hacks, atlantis and glschool,
# in the same rounds on one Xvfb, and every ratio of the cost goals:
#   bench/run/peer_ratios.sh [BUILD_DIR]
# Each program runs unpaced in a window of 800x600 and of 1920x1200 with
# bench/run/frame_meter.c preloaded, which counts its swaps for a few
# seconds after a warm-up, then ends it and writes the frames, the CPU time
# of all its threads, the peak resident memory and the moments of its first
# and third swap since the process started. Printed: medians over the
# rounds and their ratios to the peers; then the archive decoder against
# zlib's inflate on the same files (bench/archive). Nothing is asserted.
# The hacks come from the Debian packages xscreensaver-gl and
# xscreensaver-gl-extra; they are installed (scripts/setup.sh) when
# missing.
#
# Knobs (environment): PEER_ROUNDS (5), PEER_SECONDS (counting time, 4),
# PEER_WARMUP (seconds after the first swap before counting, 1),
# PEER_ARCHIVE=0 leaves the archive comparison out.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
oceloft=$build/aquarium/oceloft
counter=$build/bench/run/libframe_meter.so
hacks=/usr/libexec/xscreensaver
rounds=${PEER_ROUNDS:-5}
export FRAME_METER_SECONDS=${PEER_SECONDS:-4} FRAME_METER_WARMUP=${PEER_WARMUP:-1}

if [ "${PEER_RATIOS_ON_X:-}" != 1 ]; then
  [ -x "$oceloft" ] || { echo "no $oceloft: build first (scripts/build.sh BUILD -DOCELOFT_BENCH=ON)" >&2; exit 1; }
  [ -f "$counter" ] || { echo "no $counter: configure the build with -DOCELOFT_BENCH=ON" >&2; exit 1; }
  if [ ! -x "$hacks/atlantis" ] || [ ! -x "$hacks/glschool" ]; then
    bash "$root/scripts/setup.sh"
  fi
  echo "peer ratios, $(date -u '+%Y-%m-%d %H:%M'), $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
  # One display big enough for the larger window.
  PEER_RATIOS_ON_X=1 OCELOFT_XVFB_SCREEN=1920x1200x24 bash "$root/tests/support/run_on_xvfb.sh" bash "$0" "$build"
  if [ "${PEER_ARCHIVE:-1}" != 0 ] && [ -x "$build/bench/archive/archive_bench" ]; then
    "$build/bench/archive/archive_bench" --benchmark_filter='BM_ExtractFile|BM_ZlibInflate' \
      --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
      awk '
        /_median/ && /BM_ExtractFile/ { ours[$1] = $4 }
        /_median/ && /BM_ZlibInflate/ { zlib[$1] = $4 }
        END {
          printf "archive decode against inflate (median of 5, CPU time of inflate / CPU time of ours; goal 1.0 or more):\n"
          for (name in ours) {
            other = name; sub(/BM_ExtractFile/, "BM_ZlibInflate", other)
            if (other in zlib) {
              label = name ~ /\/0_/ ? "mixed corpus" : "media archive files"
              printf "  %-20s ours %8.2f ms, inflate %8.2f ms, ratio %.2f\n", label, ours[name], zlib[other], zlib[other] / ours[name]
            }
          }
        }'
  fi
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config OCELOFT_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy

# run_one NAME SIZE: one counted run; appends its figures to $work/NAME-SIZE.
run_one() {
  local name=$1 size=$2 w=${2%x*} h=${2#*x}
  local command
  case $name in
    oceloft) command=("$oceloft" /t --window-size "$size" --max-fps 0) ;;
    *) command=("$hacks/$name" -window -geometry "$size" -delay 0) ;;
  esac
  rm -f "$work/out"
  # The clock is read in the subshell that then becomes the program.
  (export FRAME_METER_START=$EPOCHREALTIME FRAME_METER_OUT=$work/out LD_PRELOAD=$counter
   exec timeout -k 5 60 "${command[@]}") >/dev/null 2>&1 || true
  if [ -s "$work/out" ]; then
    cat "$work/out" >>"$work/$name-$size"
  else
    echo "   $name at $size gave no figures (w $w, h $h)" >&2
  fi
}

# figure NAME SIZE FIELD: the median of one field over the rounds, where
# FIELD is fps, cpu (ms a frame), rss (MB), swap1 or swap3 (ms).
figure() {
  [ -s "$work/$1-$2" ] || { echo "-"; return; }
  awk -v field="$3" '
    { for (i = 1; i < NF; i += 2) v[$i] = $(i + 1)
      if (field == "fps") x = v["frames"] / v["seconds"]
      else if (field == "cpu") x = 1000 * v["cpu"] / v["frames"]
      else if (field == "rss") x = v["maxrss"] / 1024
      else x = v[field]
      print x }' "$work/$1-$2" |
    sort -g | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); printf "%.4g\n", (NR % 2) ? v[m] : (v[m] + v[m + 1]) / 2 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f\n", a / b }'; }

programs=(oceloft atlantis glschool)
for ((round = 1; round <= rounds; ++round)); do
  for size in 800x600 1920x1200; do
    for name in "${programs[@]}"; do run_one "$name" "$size"; done
  done
done

echo "medians of $rounds rounds, unpaced, ${FRAME_METER_SECONDS} s counted after ${FRAME_METER_WARMUP} s:"
printf '  %-40s %10s %10s %10s\n' figure oceloft atlantis glschool
row() {  # LABEL SIZE FIELD
  printf '  %-40s %10s %10s %10s\n' "$1" "$(figure oceloft "$2" "$3")" "$(figure atlantis "$2" "$3")" \
    "$(figure glschool "$2" "$3")"
}
row "frames/s at 800x600" 800x600 fps
row "frames/s at 1920x1200" 1920x1200 fps
row "CPU ms a frame at 800x600 (all threads)" 800x600 cpu
row "CPU ms a frame at 1920x1200" 1920x1200 cpu
row "first swap, ms from start (800x600)" 800x600 swap1
row "third swap, ms from start" 800x600 swap3
row "peak resident memory, MB (800x600)" 800x600 rss

# The saver's first swap shows the loading picture, its third the first
# scene frame (the loading picture is presented twice); a hack's first
# swap is its first frame.
cpu8=$(figure oceloft 800x600 cpu) cpu19=$(figure oceloft 1920x1200 cpu)
fps8=$(figure oceloft 800x600 fps)
first=$(figure oceloft 800x600 swap3) loading=$(figure oceloft 800x600 swap1)
rss=$(figure oceloft 800x600 rss)
echo "goals (ratios in the same rounds):"
printf '  CPU a frame at 800x600 / glschool          %6s  (goal 2 or less)\n' "$(ratio "$cpu8" "$(figure glschool 800x600 cpu)")"
printf '  CPU a frame at 1920x1200 / glschool        %6s  (goal 2 or less)\n' "$(ratio "$cpu19" "$(figure glschool 1920x1200 cpu)")"
printf '  frames/s unpaced at 800x600 / glschool     %6s  (goal 1 or more)\n' "$(ratio "$fps8" "$(figure glschool 800x600 fps)")"
printf '  first frame / atlantis first swap          %6s  (goal 2 or less)\n' "$(ratio "$first" "$(figure atlantis 800x600 swap1)")"
printf '  loading picture, ms from start             %6s  (goal under 100)\n' "$loading"
printf '  peak resident memory / atlantis            %6s  (goal 1.2 or less)\n' "$(ratio "$rss" "$(figure atlantis 800x600 rss)")"
