#!/usr/bin/env bash
# Renders the golden picture again after an intended change of the media or
# of the renderer; look at it before committing it:
#   tests/e2e/update_golden.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: update_golden.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
XDG_CONFIG_HOME=$work SDL_AUDIODRIVER=dummy \
  "$build/aquarium/oceloft" /t --headless --frames 120 --step-ms 33 --seed 1 --clock 09:05:07 --screenshot "$here/golden/frame120.png"
echo "wrote $here/golden/frame120.png"
