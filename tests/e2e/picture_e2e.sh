#!/usr/bin/env bash
# What the saver shows, checked on its own screenshots:
#  - the aquarium after 120 frames with a fixed seed, step and clock, drawn
#    headless and on an X display, matches the golden picture;
#  - over a known desktop picture, the background is that picture,
#    flat and grey-modulated, or through the rippling water.
#   picture_e2e.sh SAVER PNG_CHECK GOLDEN RUN_ON_XVFB
set -euo pipefail
SAVER=$1 CHECK=$2 GOLDEN=$3 XVFB=$4
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
export XDG_CONFIG_HOME=$WORK/config OCELOFT_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
need convert imagemagick
need display imagemagick
shot=(/t --frames 120 --step-ms 33 --seed 1 --clock 09:05:07)

echo "== headless"
timeout -k 5 300 "$SAVER" "${shot[@]}" --headless --screenshot headless.png
"$CHECK" scene headless.png || fail "the headless frame is not a drawn aquarium"
[ -f "$GOLDEN" ] || fail "the golden picture $GOLDEN is missing (tests/e2e/update_golden.sh makes it)"
"$CHECK" diff headless.png "$GOLDEN" 2.5 0.02 ||
  fail "the headless frame differs from the golden picture (after an intended change of media or renderer: tests/e2e/update_golden.sh)"

echo "== on Xvfb"
unset SDL_VIDEODRIVER
timeout -k 5 300 bash "$XVFB" "$SAVER" "${shot[@]}" --screenshot x11.png
"$CHECK" diff x11.png headless.png 2.5 0.02 || fail "the frame on X differs from the headless one"

echo "== over the desktop"
settings() {  # UseDesktop and UWEffOn as stored flags (2 on, 1 off)
  mkdir -p config/oceloft
  printf '[HKEY_CURRENT_USER\\Software\\Brindlework\\Oceloft]\n"UseDesktop"=dword:%08x\n"UWEffOn"=dword:%08x\n"ShowTime"=dword:00000001\n' \
    "$1" "$2" >config/oceloft/registry.reg
}
# Paints the root window with a picture, then runs the saver on the same display.
# (display answers 1 even when it has painted the root.)
cat >over_desktop.sh <<'INNER'
display -window root "$1" || true
shift
exec "$@"
INNER
convert -size 1024x768 xc:'rgb(200,160,80)' plain.png
settings 2 1
timeout -k 5 300 bash "$XVFB" bash over_desktop.sh plain.png "$SAVER" /t --frames 5 --step-ms 33 --seed 1 --screenshot flat.png
# 0xFF777777 keeps 119/255 of the picture: (93, 75, 37).
"$CHECK" region flat.png 0 0 1 1 93 75 37 6 || fail "the flat background is not the grey-modulated desktop"
settings 2 2
timeout -k 5 300 bash "$XVFB" bash over_desktop.sh plain.png "$SAVER" /t --frames 5 --step-ms 33 --seed 1 --screenshot water.png
"$CHECK" region water.png 0 0 1 1 93 75 37 6 || fail "the rippling background is not the desktop"

# A checkerboard of 64-pixel squares, whose edges the ripple bends.
convert -size 16x12 xc: -fx '(i+j)%2' -scale 6400% checks.png
settings 2 1
timeout -k 5 300 bash "$XVFB" bash over_desktop.sh checks.png "$SAVER" /t --frames 20 --step-ms 33 --seed 1 --screenshot checks-flat.png
settings 2 2
timeout -k 5 300 bash "$XVFB" bash over_desktop.sh checks.png "$SAVER" /t --frames 20 --step-ms 33 --seed 1 --screenshot checks-water.png
if "$CHECK" diff checks-flat.png checks-water.png 0.3 0.0005; then fail "the water does not ripple the desktop"; fi
echo "all picture checks passed"
