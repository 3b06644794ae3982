#!/usr/bin/env bash
# Renders the pictures under docs/: the aquarium 0, 10 and 60 seconds into a
# run (fixed seed, step and clock), and the desktop mode over a made-up
# desktop on a private X display.
#   scripts/render_pictures.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
saver=$build/aquarium/oceloft
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config OCELOFT_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
common=(/t --window-size 800x600 --step-ms 33 --seed 1 --clock 10:42:17)

for seconds in 0 10 60; do
  frames=$((seconds * 1000 / 33 + 1))
  "$saver" "${common[@]}" --headless --frames "$frames" --screenshot "$work/aquarium-${seconds}s.png"
done

# A desktop of a few windows over a blue gradient, then the saver over it
# with the underwater effect.
convert -size 1024x768 gradient:'#3a6ea5'-'#0b2545' \
  -fill '#f0f0f0' -draw 'rectangle 90,80 560,420' -fill '#2b5797' -draw 'rectangle 90,80 560,108' \
  -fill '#fafafa' -draw 'rectangle 480,300 940,690' -fill '#1e7145' -draw 'rectangle 480,300 940,328' \
  -fill '#dddddd' -draw 'rectangle 0,736 1024,768' "$work/desktop.png"
mkdir -p "$XDG_CONFIG_HOME/oceloft"
printf '[HKEY_CURRENT_USER\\Software\\Brindlework\\Oceloft]\n"UseDesktop"=dword:00000002\n"UWEffOn"=dword:00000002\n' \
  >"$XDG_CONFIG_HOME/oceloft/registry.reg"
# (display answers 1 even when it has painted the root.)
bash "$root/tests/support/run_on_xvfb.sh" bash -c \
  'display -window root "$1" || true; shift; exec "$@"' - "$work/desktop.png" \
  "$saver" "${common[@]}" --frames 150 --screenshot "$work/aquarium-desktop.png"
for name in 0s 10s 60s desktop; do
  convert "$work/aquarium-$name.png" -quality 88 "$root/docs/aquarium-$name.jpg"
done
echo "wrote docs/aquarium-{0s,10s,60s,desktop}.jpg"
