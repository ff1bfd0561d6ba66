#!/usr/bin/env bash
# A show running in the window while another program changes its file: a
# change written in two parts 300 ms apart goes live once, whole, and the
# active scene goes out again with its new bytes (it holds until a command,
# so nothing else would send it); a change that leaves its bytes alone does
# not send it; a file touched every second (the same bytes) does not hold
# the run on its scenes. The boards are a pseudo-terminal.
source "$(dirname "$0")/lib.sh"

start_boards

mkdir -p "$XDG_CONFIG_HOME/lumidrop"
printf '[Settings]\ncom=%s\nbaud=0\nautorun=0\ntip=-1\n' "$port" > "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"

show="$WORK/window show.cfg"
# Scene 1 holds until a command: only a resend can change what it shows.
printf '[Scene1]\nname=Intro\nfade=10\nhold=0\nrange1=1:20; 215; 0\n[Scene2]\nname=Finale\nfade=0\nhold=1.0\nrange1=300:300; 0; 3\n' > "$show"

# The line in hex, one string, without the keep-alive bytes after the first.
line() {
  od -An -tx1 -v "$WORK/line.bin" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//' |
    awk '{ out = $1; for (i = 2; i <= NF; i++) if ($i != "f8") out = out " " $i; print out }'
}
# How often $1 occurs in the line.
count() { line | grep -o -- "$1" | wc -l; }
# Waits up to $2 seconds until $1 occurs in the line.
wait_for_bytes() {
  for _ in $(seq $(($2 * 10))); do
    [ "$(count "$1")" -gt 0 ] && return 0
    sleep 0.1
  done
  return 1
}

intro="f5 00 00 7f 7e f2 0a f5 00 00 14 00 f1 d7 f3 00"
# Scene 1 as written in full: fade 40, boards 4 and 6 to 9.
whole="f5 00 00 7f 7e f2 28 f5 03 00 01 00 f1 07 f3 00 f5 05 00 04 00 f1 14 f3 03"
# What its first half alone would send: boards 4 only.
half="f5 00 00 7f 7e f2 28 f5 03 00 01 00 f1 07 f3 00"
finale="f5 00 00 7f 7e f2 00 f5 2b 02 01 00 f1 00 f3 03"

start_program "$WORK/out.log" "$show"
id=$(wait_for_window "^Lumidrop - window show.cfg$") || fail "no window"
wait_for_bytes "$intro" 10 || fail "the run did not start: $(line)"

# Written in two parts 300 ms apart; scene 1 still holds until a command.
after=$(printf '[Scene1]\nname=Whole\nfade=40\nhold=0\nrange1=4:4; 7; 0\nrange2=6:9; 20; 3\n[Scene2]\nname=Finale\nfade=0\nhold=1.0\nrange1=300:300; 0; 3\n')
{
  printf '%s' "${after%%range2*}ran"
  sleep 0.3
  printf '%s\n' "ge2${after#*range2}"
} > "$show"
# The window looks every 5 s and takes a change that held still.
wait_for_bytes "$whole" 15 || fail "the changed scene was not sent: $(line)"
[ "$(count "$half")" -eq "$(count "$whole")" ] || fail "the half-written file went out: $(line)"

# Scene 1 gets a hold of 1 s: its bytes are the same, so it is not sent
# again, and its hold, long over, ends at once: the run goes on to scene 2.
printf '%s\n' "${after/hold=0/hold=1.0}" > "$show"
wait_for_bytes "$finale" 15 || fail "the run did not go on: $(line)"
[ "$(count "$whole")" -eq 1 ] || fail "scene 1 was sent again: $(line)"

# Touched every second: scenes of 1 s go on changing.
before=$(count "$finale")
for _ in 1 2 3 4 5 6; do
  touch "$show"
  sleep 1
done
after_touches=$(count "$finale")

close_window "$id"
wait_for_exit $pid || fail "program did not end after the close request"
pid=""
kill $capture 2>/dev/null || true
# Six seconds of 1 s holds alternating over two scenes: about three of the
# second scene's; a run held by the touches would send none.
[ $((after_touches - before)) -ge 2 ] || fail "the run was held: $before then $after_touches: $(line)"
[ "$(count "$whole")" -ge 1 ] || fail "no whole scene: $(line)"
echo "outside change during a run: ok"
