#!/usr/bin/env bash
# Settings saves killed at random moments, counted, not asserted:
#   bench/settings/killed_saves.sh [BUILD_DIR] [KILLS]
# Each round starts the saver's own save path in a tight loop (what the
# configuration dialog's OK does: two saves, the saver's settings and the
# aquarium's), waits for its first whole save, lets it go on for a random
# 0 to 40 ms (several saves), kills it with SIGKILL and looks at the file
# (damaged: it does not parse, lost the other program's key, or mixes two
# saves' values) and at the files beside it. After the last round one save
# more, then the counts: damaged files, strays left by the killed saves
# (before the next save), strays after that save (the goal: 0 and 0).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
kills=${2:-1000}
saver=$build/bench/settings/settings_saver
[ -x "$saver" ] || { echo "no $saver: build with -DOCELOFT_BENCH=ON" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
folder=$XDG_CONFIG_HOME/oceloft
mkfifo "$work/ready"
"$saver" seed >/dev/null

strays() { find "$folder" -mindepth 1 -maxdepth 1 ! -name registry.reg -printf '%f\n'; }
damaged=0 left=0 early=0
for ((round = 1; round <= kills; round++)); do
  "$saver" loop >"$work/ready" &
  pid=$!
  # Blocks until the first save is whole (or the saver ended without one).
  if ! read -r _ <"$work/ready"; then
    early=$((early + 1))
  fi
  sleep "$(printf '0.%03d' $((RANDOM % 40)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if ! "$saver" check >"$work/why"; then
    damaged=$((damaged + 1))
    echo "round $round: $(cat "$work/why")"
  fi
  left=$((left + $(strays | wc -l)))
done
"$saver" once
after=$(strays)
final=ok
"$saver" check >"$work/why" || final=$(cat "$work/why")

echo "killed saves:                         $kills"
echo "damaged files after a kill:           $damaged"
echo "strays left by the killed saves:      $left (removed by the next save)"
echo "strays after the next save:           $(printf '%s' "$after" | grep -c . || true)${after:+ ($(echo $after))}"
echo "the file after the next save:         $final"
[ "$early" -eq 0 ] || echo "savers that ended before their first save: $early"
