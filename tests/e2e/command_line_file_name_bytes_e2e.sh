#!/usr/bin/env bash
# A scenario file named on the command line with a name that is not valid
# in the locale's encoding (caf\xe9.cfg under UTF-8) is loaded all the same:
# the window is titled after it.
source "$(dirname "$0")/lib.sh"

export LANG=C.UTF-8 LC_ALL=C.UTF-8
name=$(printf 'caf\xe9.cfg')
printf '[Scene1]\nname=Bytes\nhold=0.0\nrange1=1:1; 0; 0\n' > "$WORK/$name"

start_program "$WORK/out.log" "$WORK/$name"
# The title holds a letter that xdotool's pattern matching does not take:
# the windows' names are compared here instead.
id=""
for _ in $(seq 200); do
  for window in $(xdotool search --class lumidrop 2>/dev/null || true); do
    if xdotool getwindowname "$window" 2>/dev/null | grep -aq "^Lumidrop - caf.*\.cfg$"; then
      id=$window
    fi
  done
  [ -n "$id" ] && break
  program_alive || fail "no window titled after the file"
  sleep 0.1
done
[ -n "$id" ] || fail "no window titled after the file"

# No port is set: the run it starts says so first.
box=$(wait_for_window "^Error$") || fail "no port error for the run of the file"
close_window "$box"
close_window "$id"
wait_for_exit $pid || fail "program did not end after the close request"
pid=""
echo "command-line file name as bytes: ok"
