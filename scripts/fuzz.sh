#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while each:
#   scripts/fuzz.sh BUILD_DIR [SECONDS [SEED_ROOT...]]
# A target's seed corpus is tests/fuzz/corpus/<target>/ plus whatever the
# build generated into BUILD_DIR/fuzz-seeds/<target>/ and SEED_ROOT/<target>/
# (the seeds another build tree wrote, such as the media generator's maps).
# As many targets run at once as there are processors (OCELOFT_FUZZ_JOBS
# sets another number); each still gets its SECONDS of its own. The run
# fails when any target finds a fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
seconds=${2:-30}
shift $(( $# < 2 ? $# : 2 ))
extra_roots=("$@")
jobs=${OCELOFT_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 1)}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# fuzz_one EXE SECONDS: one target; its output in $logs/NAME.log, its exit
# status in $logs/NAME.status.
fuzz_one() {
  local exe=$1 time_limit=$2 name work s status
  name=$(basename "$exe")
  work=$(mktemp -d)
  local seeds=()
  for s in "$root/tests/fuzz/corpus/$name" "$dir/fuzz-seeds/$name" "${extra_roots[@]/%//$name}"; do
    [ -d "$s" ] && seeds+=("$s")
  done
  status=0
  ASAN_OPTIONS=detect_leaks=1 "$exe" -max_total_time="$time_limit" -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" "${seeds[@]}" >"$logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$logs/$name.status"
  rm -rf "$work"
}

names=()
for exe in "$dir"/tests/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  names+=("$name")
  # The archive reader takes the outside world's least trusted bytes: twice as long.
  time_limit=$seconds
  [ "$name" = fuzz_extract_file ] && time_limit=$((seconds * 2))
  echo "fuzz: $name for ${time_limit}s"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$exe" "$time_limit" &
done
wait
[ ${#names[@]} -gt 0 ] || { echo "fuzz: no targets built"; exit 0; }

failed=()
for name in "${names[@]}"; do
  echo "-- $name"
  status=$(cat "$logs/$name.status" 2>/dev/null || echo "no status")
  if [ "$status" = 0 ]; then
    tail -n 12 "$logs/$name.log"
  else
    tail -n 60 "$logs/$name.log"
    failed+=("$name ($status)")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: faults found by ${failed[*]}"
  exit 1
fi
