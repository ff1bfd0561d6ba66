#!/usr/bin/env bash
# First start with a fresh configuration: the untitled window appears, and
# closing it through the window manager writes all the settings.
source "$(dirname "$0")/lib.sh"

start_program "$WORK/out.log"
id=$(wait_for_window "^Lumidrop - \[Untitled\]$") || fail "no window titled 'Lumidrop - [Untitled]'"
# The first start offers the tip of the day; close it as a user would.
tip=$(wait_for_window "^Tip of the Day$") || fail "no tip of the day at the first start"
close_window "$tip"
for _ in $(seq 50); do
  xdotool search --name "^Tip of the Day$" >/dev/null 2>&1 || break
  sleep 0.1
done
close_window "$id"
wait_for_exit $pid || fail "program did not end after the close request"
wait $pid || fail "program exited with an error"
pid=""

ini="$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"
[ -f "$ini" ] || fail "no $ini after close"
for section in Settings Session Position; do
  grep -qx "\[$section\]" "$ini" || fail "section $section missing"
done
for key in com baud autorun tip activedir copydir file frame; do
  grep -q "^$key=" "$ini" || fail "key $key missing"
done
# The box stayed ticked: the next start continues after the tip shown.
grep -qE "^tip=[1-9][0-9]*$" "$ini" || fail "next tip not stored: $(grep '^tip=' "$ini")"
grep -qx "autorun=1" "$ini" || fail "autorun default not written as 1"
echo "first start: ok"
