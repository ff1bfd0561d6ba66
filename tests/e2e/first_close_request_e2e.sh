#!/usr/bin/env bash
# The first close request counts, sent raw (a WM_DELETE_WINDOW straight to
# the window, as session managers and window tools send it, with no window
# manager in between): a second after the window appeared; at the first map
# with the tip of the day on, before or during the greeting; while the tip
# is open, which closes the tip and then the window; and while the recovery
# question is open, where it is carried out once the question is answered.
E2E_WINDOW_MANAGER=none
source "$(dirname "$0")/lib.sh"

ini=$XDG_CONFIG_HOME/lumidrop/lumidrop.ini
mkdir -p "$XDG_CONFIG_HOME/lumidrop"

# Starts the program on settings $1 and waits for its window.
start_with() {
  rm -f "$ini"
  printf '%b' "$1" > "$ini"
  start_program "$WORK/out.log"
}

# The program ends on its own, with status 0, its settings written.
ends_closed() {
  wait_for_exit "$pid" 10 || {
    xdotool search --name "^Tip of the Day$" > /dev/null 2>&1 && echo "the tip is open" >&2
    fail "$1: the program did not end after one close request"
  }
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
  grep -q "^frame=" "$ini" || fail "$1: the settings were not written: $(cat "$ini")"
}

start_with '[Settings]\ntip=-1\n'
id=$(wait_for_window "^Lumidrop - ") || fail "no main window"
sleep 1
"$CLOSE_WINDOW" "$id"
ends_closed "a second after the window appeared"

start_with '[Settings]\ntip=0\n'
id=""
for _ in $(seq 400); do
  id=$(xdotool search --onlyvisible --name "^Lumidrop - " 2>/dev/null | head -n 1 || true)
  [ -n "$id" ] && break
  program_alive || fail "no main window"
  sleep 0.05
done
[ -n "$id" ] || fail "no main window"
"$CLOSE_WINDOW" "$id"
ends_closed "at the first map, with the tip on"

start_with '[Settings]\ntip=0\n'
id=$(wait_for_window "^Lumidrop - ") || fail "no main window"
wait_for_window "^Tip of the Day$" > /dev/null || fail "no tip of the day"
"$CLOSE_WINDOW" "$id"
ends_closed "while the tip is open"
# The tip was dismissed as its own close box dismisses it: the next start
# goes on after it.
grep -qE "^tip=[1-9][0-9]*$" "$ini" || fail "the tip's place was not kept: $(grep '^tip=' "$ini")"

# A crash leaves a recovery copy of an edit.
printf '[Scene1]\nname=Intro\nrange1=3:3; 1; 0\n\n[Scene2]\nname=Finale\nrange1=4:4; 2; 0\n' \
  > "$WORK/show.cfg"
settings="[Settings]\\ncom=\\nbaud=0\\nautorun=0\\ntip=-1\\n[Session]\\nfile=$WORK/show.cfg\\n"
start_with "$settings"
id=$(wait_for_window "^Lumidrop - show.cfg$") || fail "no window titled 'Lumidrop - show.cfg'"
crash_after_an_edit "$id"

start_with "$settings"
question=$(wait_for_window "^Recover unsaved changes$") || fail "no recovery question"
main=$(xdotool search --name "^Lumidrop - " | head -n 1)
"$CLOSE_WINDOW" "$main"
# Never answered for the user: the question stays until answered.
sleep 1
program_alive || fail "the program ended with the question unanswered"
xdotool search --name "^Recover unsaved changes$" > /dev/null || fail "the question went away"
focus_window "$question"
xdotool key --window "$question" Return
ends_closed "while the recovery question was open"
# Yes recovered the edit; the close that followed saved it.
grep -q "^range1=25:" "$WORK/show.cfg" || fail "the recovered edit was not saved: $(cat "$WORK/show.cfg")"
echo "first close request: ok"
