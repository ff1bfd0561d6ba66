#!/usr/bin/env bash
# First start with a fresh configuration: the untitled window appears, and a
# close as a window manager would send it writes all the settings.
source "$(dirname "$0")/lib.sh"

# The settings hold tip -1 so that no tip dialog covers the window.
mkdir -p "$XDG_CONFIG_HOME/lumidrop"
printf '[Settings]\ntip=-1\n' > "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"

run() {
  "$LUMIDROP" > "$WORK/out.log" 2>&1 &
  local pid=$!
  local id
  id=$(wait_for_window "^Lumidrop - \[Untitled\]$") || { kill $pid; cat "$WORK/out.log"; fail "no window titled 'Lumidrop - [Untitled]'"; }
  "$CLOSE_WINDOW" "$id"
  wait_for_exit $pid || { kill $pid; fail "program did not end after the close request"; }
  wait $pid || fail "program exited with an error"
}
export -f run wait_for_window wait_for_exit fail
export LUMIDROP CLOSE_WINDOW WORK
xvfb-run -a -s "-screen 0 1024x768x24" bash -c run

ini="$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"
[ -f "$ini" ] || fail "no $ini after close"
for section in Settings Session Position; do
  grep -qx "\[$section\]" "$ini" || fail "section $section missing"
done
for key in com baud autorun tip activedir copydir file frame; do
  grep -q "^$key=" "$ini" || fail "key $key missing"
done
grep -qx "tip=-1" "$ini" || fail "tip setting not kept"
grep -qx "autorun=1" "$ini" || fail "autorun default not written as 1"
echo "first start: ok"
