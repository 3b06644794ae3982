#!/usr/bin/env bash
# Fails when a tracked C++ file is not formatted as .clang-format says,
# naming each such file; `clang-format -i FILE` mends one.
#   bash scripts/check_format.sh            (needs Debian's clang-format)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "check_format: $format not found (Debian package clang-format)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files '*.h' '*.cpp')
bad=0
for file in "${files[@]}"; do
  if ! "$format" --style=file --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "check_format: $file is not formatted" >&2
    bad=$((bad + 1))
  fi
done
if [ "$bad" -gt 0 ]; then
  echo "check_format: $bad of ${#files[@]} files need clang-format -i" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
