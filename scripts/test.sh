#!/usr/bin/env bash
# Set-up, build and every test: the README's test command.
#   scripts/test.sh [cmake options...]   (the options go to the build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DOCELOFT_TESTS=ON -DOCELOFT_BENCH=ON "$@"
cd "$root/build"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 600
