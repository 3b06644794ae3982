#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while each:
#   scripts/fuzz.sh BUILD_DIR [SECONDS]
# A target's seed corpus is tests/fuzz/corpus/<target>/ plus whatever the
# build generated into BUILD_DIR/fuzz-seeds/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
seconds=${2:-30}
found=0
for exe in "$dir"/tests/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  found=1
  name=$(basename "$exe")
  work=$(mktemp -d)
  seeds=()
  for s in "$root/tests/fuzz/corpus/$name" "$dir/fuzz-seeds/$name"; do
    [ -d "$s" ] && seeds+=("$s")
  done
  echo "fuzz: $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" "${seeds[@]}" 2>&1 | tail -n 12
  rm -rf "$work"
done
[ "$found" = 1 ] || echo "fuzz: no targets built"
