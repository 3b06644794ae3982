#!/usr/bin/env bash
# Set-up, build and run: the test window where a display exists, otherwise
# a few frames rendered headless into PNG files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
# Only the saver and what it embeds; the tests wait for scripts/test.sh.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc 2>/dev/null || echo 2)" --target oceloft
exe="$root/build/aquarium/oceloft"
if [ -n "${DISPLAY:-}" ]; then
  exec "$exe" /t "$@"
fi
out="$root/out"
mkdir -p "$out"
for frames in 1 100 300; do
  SDL_AUDIODRIVER=dummy \
    "$exe" /t --headless --frames "$frames" --step-ms 33 --seed 1 --screenshot "$out/frame-$frames.png" "$@"
done
echo "run: no display here; rendered frames are in $out/"
