#!/usr/bin/env bash
# The board preview kept on from an earlier start, at the window's first
# size: the window grows to show the scene's table and the pane, and GTK has
# nothing to complain of (a notebook squeezed below its tabs made it warn).
# GTK's warnings are counted without a window manager: under one, wxWidgets
# 3.2.2 realizes the window 2 pixels wide while it waits for the manager's
# frame extents (its deferred first show), and GTK warns of that at every
# start, whatever the window holds.
E2E_WINDOW_MANAGER=none
source "$(dirname "$0")/lib.sh"

mkdir -p "$XDG_CONFIG_HOME/lumidrop"
printf '[Settings]\ntip=-1\nautorun=0\npreview=1\n' > "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"

start_program "$WORK/out.log"
id=$(wait_for_window "^Lumidrop - \[Untitled\]$") || fail "no window titled 'Lumidrop - [Untitled]'"
# Drawn and laid out a few times over.
sleep 1
height=$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
close_window "$id"
wait_for_exit $pid || fail "program did not end after the close request"
pid=""
if grep -q "Gtk-CRITICAL\|Gtk-WARNING" "$WORK/out.log"; then
  cat "$WORK/out.log" >&2
  fail "GTK warned at start"
fi
[ "${height:-0}" -gt 320 ] || fail "the window kept its height of ${height:-?} pixels"
grep -qE "^frame=480 [0-9]+$" "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini" ||
  fail "no window size stored"
echo "board preview at the first size: ok (height $height)"
