# Shared steps of the end-to-end tests: the built program under a virtual
# display with a fresh home and configuration directory.
set -euo pipefail

# Each test runs itself again inside its own virtual display.
if [ -z "${LUMIDROP_E2E_DISPLAY:-}" ]; then
  export LUMIDROP_E2E_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

LUMIDROP=$1
CLOSE_WINDOW=$2
PTY_CAPTURE=$3
WORK=$(mktemp -d /tmp/lumidrop-e2e-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK/home
export XDG_CONFIG_HOME=$WORK/config
export XDG_STATE_HOME=$WORK/state
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to $2 seconds for a window whose title matches $1; prints its id.
wait_for_window() {
  local title=$1 seconds=${2:-20} id=""
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --name "$title" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds for process $1 to end.
wait_for_exit() {
  local pid=$1 seconds=${2:-20}
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# The boards: a pseudo-terminal whose bytes go to $WORK/line.bin. Sets
# `port` (its name, the port to put in the settings) and `capture` (the pid
# to kill at the end).
start_boards() {
  "$PTY_CAPTURE" "$WORK/line.bin" > "$WORK/pty.txt" &
  capture=$!
  for _ in $(seq 50); do [ -s "$WORK/pty.txt" ] && break; sleep 0.1; done
  port=$(head -n 1 "$WORK/pty.txt")
  [ -n "$port" ] || fail "no pseudo-terminal"
}
