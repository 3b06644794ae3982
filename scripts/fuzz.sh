#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build.
#
# Short runs (CI): every target for a while each:
#   scripts/fuzz.sh BUILD_DIR [SECONDS [SEED_ROOT...]]
# As many targets run at once as there are processors (OCELOFT_FUZZ_JOBS
# sets another number); each still gets its SECONDS of its own. The run
# fails when any target finds a fault.
#
# Long runs (a campaign): every target (or those named) for SECONDS each,
# JOBS at a time, each on one core, then a table of what they did:
#   scripts/fuzz.sh --long BUILD_DIR SECONDS [--jobs N] [--only a,b] [--out DIR] [SEED_ROOT...]
# A long run keeps its corpus and findings in DIR (BUILD_DIR/fuzz-long by
# default), so a second run goes on where the first stopped; the table is
# also written to DIR/table-DATE.md.
#
# A target's seed corpus is tests/fuzz/corpus/<target>/ plus whatever the
# build generated into BUILD_DIR/fuzz-seeds/<target>/ and SEED_ROOT/<target>/
# (the seeds another build tree wrote, such as the media generator's maps).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

seed_dirs() {  # seed_dirs BUILD_DIR TARGET ROOTS...
  local dir=$1 name=$2 s
  shift 2
  for s in "$root/tests/fuzz/corpus/$name" "$dir/fuzz-seeds/$name" "${@/%//$name}"; do
    [ -d "$s" ] && echo "$s"
  done
  return 0
}

# One long run of one target; prints its table row.
long_run() {  # long_run EXE SECONDS OUT BUILD_DIR ROOTS...
  local exe=$1 seconds=$2 out=$3 dir=$4 name
  shift 4
  name=$(basename "$exe")
  local corpus="$out/corpus/$name" findings="$out/findings/$name" log="$out/logs/$name.log"
  mkdir -p "$corpus" "$findings" "$out/logs"
  local seeds
  mapfile -t seeds < <(seed_dirs "$dir" "$name" "$@")
  local before
  before=$(find "$corpus" -type f | wc -l)
  # -timeout: a single input that takes longer is a finding (a hang).
  ASAN_OPTIONS=detect_leaks=1 timeout -k 30 $((seconds + 600)) "$exe" -max_total_time="$seconds" \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "${seeds[@]}" >"$log" 2>&1 || true
  local runs rate cov after crashes
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  after=$(find "$corpus" -type f | wc -l)
  crashes=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$seconds" "${runs:-?}" "${rate:-?}" "${cov:-?}" \
    "$((after - before))" "$crashes"
}

if [ "${1:-}" = --long ]; then
  shift
  dir=$1
  seconds=$2
  shift 2
  jobs=4
  only=""
  out="$dir/fuzz-long"
  roots=()
  while [ $# -gt 0 ]; do
    case $1 in
      --jobs) jobs=$2; shift 2 ;;
      --only) only=$2; shift 2 ;;
      --out) out=$2; shift 2 ;;
      *) roots+=("$1"); shift ;;
    esac
  done
  mkdir -p "$out"
  exes=()
  for exe in "$dir"/tests/fuzz/fuzz_*; do
    [ -x "$exe" ] || continue
    name=$(basename "$exe")
    if [ -n "$only" ] && [[ ",$only," != *",$name,"* ]]; then continue; fi
    exes+=("$exe")
  done
  [ ${#exes[@]} -gt 0 ] || { echo "fuzz: no targets built" >&2; exit 1; }
  export -f long_run seed_dirs
  export root
  rows=$(printf '%s\n' "${exes[@]}" |
    xargs -P "$jobs" -I{} bash -c 'long_run "$@"' _ {} "$seconds" "$out" "$dir" "${roots[@]}" | sort)
  {
    echo "| target | seconds | executions | executions/s | coverage (edges) | new corpus units | crashes, leaks, timeouts, OOMs |"
    echo "|---|---|---|---|---|---|---|"
    echo "$rows"
  } | tee "$out/table-$(date +%Y%m%d-%H%M%S).md"
  # Anything found makes the run fail.
  ! grep -qE '\| [1-9][0-9]* \|$' <<<"$rows"
  exit
fi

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
