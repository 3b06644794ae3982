#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while each:
#   scripts/fuzz.sh BUILD_DIR [SECONDS [SEED_ROOT...]]
# A target's seed corpus is tests/fuzz/corpus/<target>/ plus whatever the
# build generated into BUILD_DIR/fuzz-seeds/<target>/ and SEED_ROOT/<target>/
# (the seeds another build tree wrote, such as the media generator's maps).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
seconds=${2:-30}
shift $(( $# < 2 ? $# : 2 ))
extra_roots=("$@")
found=0
for exe in "$dir"/tests/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  found=1
  name=$(basename "$exe")
  work=$(mktemp -d)
  seeds=()
  for s in "$root/tests/fuzz/corpus/$name" "$dir/fuzz-seeds/$name" "${extra_roots[@]/%//$name}"; do
    [ -d "$s" ] && seeds+=("$s")
  done
  # The archive reader takes the outside world's least trusted bytes: twice as long.
  time_limit=$seconds
  [ "$name" = fuzz_extract_file ] && time_limit=$((seconds * 2))
  echo "fuzz: $name for ${time_limit}s"
  ASAN_OPTIONS=detect_leaks=1 "$exe" -max_total_time="$time_limit" -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" "${seeds[@]}" 2>&1 | tail -n 12
  rm -rf "$work"
done
[ "$found" = 1 ] || echo "fuzz: no targets built"
