#!/usr/bin/env bash
# The board preview kept on from an earlier start, at the window's first
# size: the window grows to show the scene's table and the pane, and GTK has
# nothing to complain of (a notebook squeezed below its tabs made it warn).
source "$(dirname "$0")/lib.sh"

mkdir -p "$XDG_CONFIG_HOME/lumidrop"
printf '[Settings]\ntip=-1\nautorun=0\npreview=1\n' > "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"

"$LUMIDROP" > "$WORK/out.log" 2>&1 &
pid=$!
id=$(wait_for_window "^Lumidrop - \[Untitled\]$") ||
  { kill $pid; cat "$WORK/out.log"; fail "no window titled 'Lumidrop - [Untitled]'"; }
# Drawn and laid out a few times over.
sleep 1
height=$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
"$CLOSE_WINDOW" "$id"
wait_for_exit $pid || { kill $pid; fail "program did not end after the close request"; }
if grep -q "Gtk-CRITICAL\|Gtk-WARNING" "$WORK/out.log"; then
  cat "$WORK/out.log" >&2
  fail "GTK warned at start"
fi
[ "${height:-0}" -gt 320 ] || fail "the window kept its height of ${height:-?} pixels"
grep -qE "^frame=480 [0-9]+$" "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini" ||
  fail "no window size stored"
echo "board preview at the first size: ok (height $height)"
