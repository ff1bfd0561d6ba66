#!/usr/bin/env bash
# Started with a show file that is not there, the program says so in a box
# that names the file, opens with an empty show, and runs nothing: the
# boards (a pseudo-terminal here) receive not a byte, though Auto transfer
# is on.
# GTK's warnings are counted without a window manager: under one, wxWidgets
# 3.2.2 realizes the window 2 pixels wide while it waits for the manager's
# frame extents (its deferred first show), and GTK warns of that at every
# start, whatever the window holds.
E2E_WINDOW_MANAGER=none
source "$(dirname "$0")/lib.sh"

start_boards

mkdir -p "$XDG_CONFIG_HOME/lumidrop"
printf '[Settings]\ncom=%s\nbaud=0\nautorun=1\ntip=0\n' "$port" > "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"

start_program "$WORK/out.log" "$WORK/missing show.cfg"
id=$(wait_for_window "^Lumidrop - \[Untitled\]$") ||
  { kill $capture; fail "no window titled 'Lumidrop - [Untitled]'"; }
box=$(wait_for_window "^Error$") || { kill $capture; fail "no error box about the missing show"; }
shown=$(xdotool getwindowname "$id")
close_window "$box"
for _ in $(seq 50); do
  xdotool search --name "^Error$" >/dev/null 2>&1 || break
  sleep 0.1
done
# A while for a run or a transfer that should not come.
sleep 1
close_window "$id"
wait_for_exit $pid || { kill $capture; fail "program did not end after the close request"; }
pid=""
kill $capture 2>/dev/null || true
[ "$shown" = "Lumidrop - [Untitled]" ] || fail "title: $shown"
[ ! -s "$WORK/line.bin" ] || fail "the boards received: $(od -An -tx1 "$WORK/line.bin")"
grep -q "Gtk-CRITICAL" "$WORK/out.log" && fail "GTK warned: $(cat "$WORK/out.log")"
grep -qx "file=" "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini" ||
  fail "the missing show was remembered: $(grep '^file=' "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini")"
echo "missing show on the command line: ok"
