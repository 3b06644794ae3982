#!/usr/bin/env bash
# The saver's own sound, from the real program with its real media and
# audio library, captured by SDL's disk driver as fast as it can be mixed
# (SDL_DISKAUDIODELAY=0), headless:
#   music alone and the effect alone at the default volume: the levels
#     they keep to each other, and every start and loop seam;
#   both at MusicVolume 100: the peak, and no clipping;
#   the end of a run: the sound stops without a step.
#   saver_sound_e2e.sh OCELOFT SAVER_SOUND_CHECK
set -euo pipefail
oceloft=$1
check=$2
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 OCELOFT_NO_DIALOGS=1
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/oceloft"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# capture OUT SECONDS MUSIC SFX VOLUME: runs the test window until the
# output holds SECONDS of sound, then ends it as a host would (SIGTERM);
# OUT.all is the whole output, OUT its first SECONDS.
capture() {
  local out=$1 seconds=$2
  printf '[HKEY_CURRENT_USER\\Software\\Brindlework\\Oceloft]\n"Music"=dword:%08x\n"SFX"=dword:%08x\n"MusicVolume"=dword:%08x\n' \
    "$3" "$4" "$5" >"$XDG_CONFIG_HOME/oceloft/registry.reg"
  local bytes=$((seconds * 44100 * 4))
  SDL_DISKAUDIOFILE=$out timeout -k 5 300 "$oceloft" /t --window-size 64x48 >"$work/log" 2>&1 &
  pid=$!
  local waited=0
  while [ "$(stat -c %s "$out" 2>/dev/null || echo 0)" -lt "$bytes" ]; do
    kill -0 "$pid" 2>/dev/null || fail "oceloft ended before it had played ${seconds} s: $(cat "$work/log")"
    [ "$waited" -lt 2400 ] || fail "oceloft played less than ${seconds} s of sound in 240 s"
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -TERM "$pid"
  wait "$pid" || true
  pid=
  mv "$out" "$out.all"
  head -c "$bytes" "$out.all" >"$out"
}

# Flags are 2 for on and 1 for off.
echo "== the effect alone, default volume"
capture "$work/effect.raw" 30 1 2 30
"$check" seams "$work/effect.raw" 216000 216300 || fail "the effect's seams"
"$check" end "$work/effect.raw.all" || fail "the end of the sound"
echo "== the music alone, default volume"
capture "$work/music.raw" 262 2 1 30
"$check" levels "$work/music.raw" "$work/effect.raw" || fail "the levels of music and effect"
"$check" seams "$work/music.raw" 5600000 5700000 || fail "the music's seams"
rm -f "$work"/music.raw* "$work"/effect.raw*
echo "== music and effect at MusicVolume 100"
capture "$work/mix.raw" 262 2 2 100
"$check" peak "$work/mix.raw" || fail "the peak of the whole mix"
