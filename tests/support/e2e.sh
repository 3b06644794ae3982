# Helpers every end-to-end script shares; sourced. A wait here waits for a
# state it can see, with a deadline long enough for a loaded 2-core machine;
# the deadline only bounds how long a failing test takes.

fail() { echo "FAIL: $*" >&2; exit 1; }

# need TOOL PACKAGE: the test cannot run without TOOL; fails naming the
# Debian package that has it (scripts/setup.sh installs them all).
need() {
  command -v "$1" >/dev/null 2>&1 || fail "$1 is missing (Debian package $2)"
}

# E2E_DEADLINE: seconds a wait gives a state to appear.
E2E_DEADLINE=${E2E_DEADLINE:-30}

# wait_until [-t SECONDS] COMMAND...: until COMMAND succeeds; status 1 when
# the deadline passes first. The poll interval is short; it only sets how
# soon after the state appears the wait notices it.
wait_until() {
  local seconds=$E2E_DEADLINE
  if [ "$1" = -t ]; then seconds=$2; shift 2; fi
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
