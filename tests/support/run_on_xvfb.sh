#!/usr/bin/env bash
# Runs a command on a private Xvfb display. The search for a free display
# starts at a random number, so that tests started together by ctest -j do
# not race for the same one.
exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24" "$@"
