#!/usr/bin/env bash
# Started with a show file that is not there, the program says so in a box
# that names the file, opens with an empty show, and runs nothing: the
# boards (a pseudo-terminal here) receive not a byte, though Auto transfer
# is on.
source "$(dirname "$0")/lib.sh"

start_boards

mkdir -p "$XDG_CONFIG_HOME/lumidrop"
printf '[Settings]\ncom=%s\nbaud=0\nautorun=1\ntip=0\n' "$port" > "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"

"$LUMIDROP" "$WORK/missing show.cfg" > "$WORK/out.log" 2>&1 &
pid=$!
id=$(wait_for_window "^Lumidrop - \[Untitled\]$") ||
  { kill $pid $capture; cat "$WORK/out.log"; fail "no window titled 'Lumidrop - [Untitled]'"; }
box=$(wait_for_window "^Error$") ||
  { kill $pid $capture; fail "no error box about the missing show"; }
shown=$(xdotool getwindowname "$id")
"$CLOSE_WINDOW" "$box"
for _ in $(seq 50); do
  xdotool search --name "^Error$" >/dev/null 2>&1 || break
  sleep 0.1
done
# A while for a run or a transfer that should not come.
sleep 1
"$CLOSE_WINDOW" "$id"
wait_for_exit $pid || { kill $pid; fail "program did not end after the close request"; }
kill $capture 2>/dev/null || true
[ "$shown" = "Lumidrop - [Untitled]" ] || fail "title: $shown"
[ ! -s "$WORK/line.bin" ] || fail "the boards received: $(od -An -tx1 "$WORK/line.bin")"
grep -q "Gtk-CRITICAL" "$WORK/out.log" && fail "GTK warned: $(cat "$WORK/out.log")"
grep -qx "file=" "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini" ||
  fail "the missing show was remembered: $(grep '^file=' "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini")"
echo "missing show on the command line: ok"
