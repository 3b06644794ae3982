#!/usr/bin/env bash
# A suspend announced by the login manager on the system bus ends the
# full-screen saver in order; a wake-up does not. The bus is a private one
# and the login manager a stand-in. Run by ctest on Xvfb:
#   suspend_e2e.sh SAVER
set -euo pipefail
SAVER=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../shell/e2e/xsaver.sh
source "$here/../shell/e2e/xsaver.sh"
need dbus-daemon dbus-daemon
# Debian's own Python, which python3-gi serves (another python3 may come first on PATH).
python=/usr/bin/python3
"$python" -c 'from gi.repository import Gio' 2>/dev/null || fail "python3's gi is missing (Debian package python3-gi)"
WORK=$(mktemp -d)
saver=
bus=
trap 'stop_saver; [ -n "$bus" ] && kill "$bus" 2>/dev/null; rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME=$WORK/config OCELOFT_NO_DIALOGS=1
unset OCELOFT_TEST_MONITORS
cd "$WORK"

# A bus of the session kind: anyone may own any name on it.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/bus" --print-address=3 3>"$WORK/address" &
bus=$!
has_address() { kill -0 "$bus" 2>/dev/null || fail "dbus-daemon ended"; [ -s "$WORK/address" ]; }
wait_until has_address || fail "dbus-daemon gave no address"
DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$WORK/address")
export DBUS_SYSTEM_BUS_ADDRESS

announce() { "$python" "$here/login_manager_standin.py" "$1" || fail "the stand-in could not announce $1"; }

start_saver /s
wait_windows 1 || fail "/s showed no window: $(cat err)"
announce false
stays_running || fail "a wake-up ended the saver"
announce true
ends || fail "the saver still runs after the announced suspend"
log_finished || fail "the saver ended by a suspend did not close its log"
echo "suspend: all checks passed"
