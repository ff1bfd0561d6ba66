# Shared steps of the end-to-end tests: the built program on a virtual
# display of its own, under a window manager (openbox) as on a desktop, with
# a fresh home and configuration directory. A test that must run without a
# window manager sets E2E_WINDOW_MANAGER=none before it sources this file.
set -euo pipefail

LUMIDROP=$1
CLOSE_WINDOW=$2
PTY_CAPTURE=$3
WORK=$(mktemp -d /tmp/lumidrop-e2e-XXXXXX)
export HOME=$WORK/home
export XDG_CONFIG_HOME=$WORK/config
export XDG_STATE_HOME=$WORK/state
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The program under test and its log, once start_program started it.
pid=""
program_log=""
e2e_server=""
e2e_window_manager=""
e2e_cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$e2e_window_manager" ] && kill "$e2e_window_manager" 2>/dev/null || true
  [ -n "$e2e_server" ] && kill "$e2e_server" 2>/dev/null || true
  rm -rf "$WORK"
}
trap e2e_cleanup EXIT

# The display: the server picks a free number and tells it (-displayfd).
# -noreset keeps it up when its last client goes away, as a program that is
# killed and started again is.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 \
  3> "$WORK/display" 2> "$WORK/xvfb.log" &
e2e_server=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
[ -s "$WORK/display" ] || { cat "$WORK/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=:$(cat "$WORK/display")

if [ "${E2E_WINDOW_MANAGER:-openbox}" != none ]; then
  command -v openbox > /dev/null || fail "openbox is missing (scripts/install-deps installs it)"
  command -v wmctrl > /dev/null || fail "wmctrl is missing (scripts/install-deps installs it)"
  openbox --sm-disable > "$WORK/openbox.log" 2>&1 &
  e2e_window_manager=$!
  managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
  for _ in $(seq 100); do managed && break; sleep 0.1; done
  managed || { cat "$WORK/openbox.log" >&2; fail "openbox did not take the display"; }
fi

# Starts the program with the given arguments, its output in $1.
start_program() {
  program_log=$1
  shift
  "$LUMIDROP" "$@" > "$program_log" 2>&1 &
  pid=$!
}

# Fails at once, with the program's log, when it has ended.
program_alive() {
  [ -z "$pid" ] && return 0
  kill -0 "$pid" 2>/dev/null && return 0
  echo "the program ended; its log:" >&2
  [ -n "$program_log" ] && cat "$program_log" >&2
  return 1
}

# Waits up to $2 seconds for a window whose title matches $1; prints its id.
# Gives up at once when the program started by start_program has ended.
wait_for_window() {
  local title=$1 seconds=${2:-20} id=""
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --name "$title" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    program_alive || return 1
    sleep 0.1
  done
  return 1
}

# Asks a window to close as its close button does: through the window
# manager (wmctrl), or with a raw WM_DELETE_WINDOW where there is none.
close_window() {
  if [ -n "$e2e_window_manager" ]; then
    wmctrl -i -c "$1"
  else
    "$CLOSE_WINDOW" "$1"
  fi
}

# Gives a window the keyboard, as a click on it would, and returns once it
# has it: through the window manager when there is one (a window it has not
# taken in yet would lose the focus to it again), so that keys sent next
# (xdotool key) reach the window.
focus_window() {
  if [ -n "$e2e_window_manager" ]; then
    for _ in $(seq 50); do
      xdotool windowactivate --sync "$1" 2>/dev/null &&
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && break
      sleep 0.1
    done
  fi
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  # GTK takes the focus change from the event queue.
  sleep 0.3
}

# Types a new From number (25) into the first cell of the program's window
# $1, turns to the next scene, which writes the recovery copy of the edit,
# and kills the program as a crash would, once the copy is complete. Sets
# `recovery_copy` to the copy's path.
crash_after_an_edit() {
  focus_window "$1"
  xdotool key --window "$1" 2 5 Return
  sleep 0.3
  xdotool key --window "$1" Next
  recovery_copy=""
  local record
  for _ in $(seq 100); do
    # The record is written after the copy: with it, the copy is complete.
    record=$(ls "$XDG_STATE_HOME"/lumidrop/show-*.info 2>/dev/null | head -n 1 || true)
    [ -n "$record" ] && { recovery_copy=${record%.info}.cfg; break; }
    sleep 0.1
  done
  [ -n "$recovery_copy" ] || fail "no recovery copy after an edit and a page change"
  grep -q "^range1=25:" "$recovery_copy" ||
    fail "the copy lacks the edit: $(cat "$recovery_copy")"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

# Waits up to $2 seconds for process $1 to end.
wait_for_exit() {
  local waited=$1 seconds=${2:-20}
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$waited" 2>/dev/null || return 0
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
