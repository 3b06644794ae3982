#!/usr/bin/env bash
# SIGTERM to exit in host mode, beside atlantis (XScreenSaver's own GL
# aquarium) in the same run, printed, not asserted:
#   bench/run/host_sigterm.sh [BUILD_DIR]
# Each saver draws into the same 1024 x 768 window (the tests' stand-in
# for a host's window, --window-id its id in hex) until it is seen
# drawing (ours: its log says everything is loaded, then two captures of
# the window differ; atlantis: two captures differ); then it gets SIGTERM
# and the time until the shell has reaped it is taken. The runs alternate.
# Oceloft runs twice per round: as under the daemon here (no sound card:
# no sound) and with sound playing (SDL's dummy driver).
# Knobs: HOST_SIGTERM_RUNS (rounds, 20). Needs a build with the tests,
# Xvfb, ImageMagick and xscreensaver-gl; without DISPLAY it starts its own
# Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec bash "$root/tests/support/run_on_xvfb.sh" bash "$0" "$build"
fi
oceloft=$build/aquarium/oceloft
atlantis=/usr/libexec/xscreensaver/atlantis
runs=${HOST_SIGTERM_RUNS:-20}
[ -x "$oceloft" ] || { echo "no $oceloft: build first" >&2; exit 1; }
[ -x "$atlantis" ] || { echo "no $atlantis: install xscreensaver-gl-extra" >&2; exit 1; }
helper=$build/tests/host/host_window
[ -x "$helper" ] || { echo "no $helper: build with the tests on" >&2; exit 1; }

work=$(mktemp -d)
host=
cleanup() { [ -n "$host" ] && kill "$host" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
cd "$work"
export XDG_CONFIG_HOME=$work/config
mkfifo commands
"$helper" 1024 768 <commands >helper.out &
host=$!
exec 7>commands  # the window lives while this stays open
for _ in $(seq 400); do
  grep -q '^0x' helper.out 2>/dev/null && break
  sleep 0.05
done
window=$(head -n 1 helper.out)

moving() {
  import -window "$window" a.png 2>/dev/null && sleep 0.3 && import -window "$window" b.png 2>/dev/null &&
    [ "$(compare -metric AE a.png b.png null: 2>&1 || true)" != 0 ]
}
# one NAME COMMAND...: one run; appends the milliseconds to NAME.txt.
one() {
  local name=$1 pid start end
  shift
  rm -f Saver_Log.txt
  "$@" --window-id "$window" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1200); do
    if [ "$name" = atlantis ] || grep -q "All Data Was Loaded." Saver_Log.txt 2>/dev/null; then
      moving && break
    fi
    sleep 0.05
  done
  start=$EPOCHREALTIME
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  end=$EPOCHREALTIME
  awk -v end="$end" -v start="$start" 'BEGIN { printf "%.1f\n", (end - start) * 1000 }' >>"$name.txt"
}
for _ in $(seq "$runs"); do
  one oceloft-silent env -u SDL_AUDIODRIVER "$oceloft" --log
  one oceloft-sound env SDL_AUDIODRIVER=dummy "$oceloft" --log
  one atlantis "$atlantis"
done 2>/dev/null

echo "SIGTERM to exit in host mode, ms, $runs runs each, 1024x768, load average $(cut -d' ' -f1-3 /proc/loadavg):"
printf '  %-44s %8s %8s %8s %8s %8s\n' "" median min q1 q3 max
for name in oceloft-silent oceloft-sound atlantis; do
  sort -n "$name.txt" | awk -v name="$name" '{ v[NR] = $1 } END {
    label["oceloft-silent"] = "Oceloft (no sound device, as under the daemon)"
    label["oceloft-sound"] = "Oceloft (sound playing, SDL dummy driver)"
    label["atlantis"] = "atlantis"
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "  %-44s %8.1f %8.1f %8.1f %8.1f %8.1f\n", label[name], m, v[1], v[int(NR / 4) + 1], v[int(3 * NR / 4) + 1], v[NR] }'
done
