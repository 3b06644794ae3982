#!/usr/bin/env bash
# The saver's test window beside two GL hacks of XScreenSaver at their
# defaults (atlantis and glschool, Debian packages xscreensaver-gl and
# xscreensaver-gl-extra), all three at once on one private Xvfb display,
# over the same seconds: the cores each uses (CPU seconds per second, from
# /proc) and the frames each presents per second (counted by a preloaded
# swap counter, bench/run/swap_counter.c).
#   bench/run/cpu_beside_peers.sh [BUILD_DIR] [-- OCELOFT OPTIONS...]
# PEERS_WARMUP (seconds before the count, 3) and PEERS_SECONDS (10).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${1:-}" != "--" ] && [ -n "${1:-}" ]; then build=$1; shift; else build=$root/build; fi
[ "${1:-}" = "--" ] && shift
hacks=/usr/libexec/xscreensaver
for hack in atlantis glschool; do
  [ -x "$hacks/$hack" ] || { echo "no $hacks/$hack: install xscreensaver-gl and xscreensaver-gl-extra" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/swap_counter.so" "$root/bench/run/swap_counter.c" -ldl

cat >"$work/measure.sh" <<'INNER'
set -euo pipefail
work=$1 oceloft=$2
shift 2
export LD_PRELOAD=$work/swap_counter.so SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config
names=(oceloft atlantis glschool)
SWAP_COUNTER_FILE=$work/oceloft.count "$oceloft" /t "$@" >/dev/null 2>&1 &
pids=($!)
for hack in atlantis glschool; do
  SWAP_COUNTER_FILE=$work/$hack.count /usr/libexec/xscreensaver/$hack -window >/dev/null 2>&1 &
  pids+=($!)
done
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
count() { cat "$work/$1.count" 2>/dev/null || echo 0; }
sleep "${PEERS_WARMUP:-3}"
declare -A c0 f0
for i in 0 1 2; do c0[$i]=$(cpu "${pids[$i]}"); f0[$i]=$(count "${names[$i]}"); done
begin=$EPOCHREALTIME
sleep "${PEERS_SECONDS:-10}"
end=$EPOCHREALTIME
ticks=$(getconf CLK_TCK)
for i in 0 1 2; do
  c1=$(cpu "${pids[$i]}")
  f1=$(count "${names[$i]}")
  awk -v n="${names[$i]}" -v c="$((c1 - c0[$i]))" -v f="$((f1 - f0[$i]))" -v t="$ticks" -v b="$begin" -v e="$end" \
    'BEGIN { s = e - b; printf "%-9s %5.2f cores  %6.1f frames/s\n", n, c / t / s, f / s }'
done
kill "${pids[@]}"
wait 2>/dev/null || true
INNER
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); oceloft /t $*"
SDL_VIDEODRIVER=x11 bash "$root/tests/support/run_on_xvfb.sh" bash "$work/measure.sh" "$work" "$build/aquarium/oceloft" "$@"
