#!/usr/bin/env bash
# Started with a scenario file, the program loads it, shows its name in the
# title and runs it at once: the boards (a pseudo-terminal here) receive the
# opening sequence, the first scene, and after its hold the second scene.
source "$(dirname "$0")/lib.sh"

start_boards

mkdir -p "$XDG_CONFIG_HOME/lumidrop"
printf '[Settings]\ncom=%s\nbaud=0\nautorun=0\n' "$port" > "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"

cat > "$WORK/gala show.cfg" <<'CFG'
# Lumidrop scenario

[Scene1]
name=Intro
fade=10
hold=1.0
to-column=1
columns=40 40 42 40 300
range1=1:20; 215; 0

[Scene2]
name=Finale
fade=0
hold=0.0
to-column=1
columns=40 40 42 40 300
range1=300:300; 0; 3
CFG

start_program "$WORK/out.log" "$WORK/gala show.cfg"
id=$(wait_for_window "^Lumidrop - gala show.cfg$") ||
  { kill $capture; fail "no window titled 'Lumidrop - gala show.cfg'"; }

# Opening (about 1.2 s), the first scene, its 1 s hold, the second scene.
expected="f8 f5 00 00 7f 7e f2 0a f5 00 00 14 00 f1 d7 f3 00 f5 00 00 7f 7e f2 00 f5 2b 02 01 00 f1 00 f3 03"
seen=""
for _ in $(seq 100); do
  # Keep-alive bytes (f8) after the first are left out of the comparison.
  seen=$(od -An -tx1 -v "$WORK/line.bin" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//' |
         awk '{ out = $1; for (i = 2; i <= NF; i++) if ($i != "f8") out = out " " $i; print out }')
  case "$seen" in "$expected"*) break ;; esac
  sleep 0.1
done

close_window "$id"
wait_for_exit $pid || fail "program did not end after the close request"
pid=""
kill $capture 2>/dev/null || true
case "$seen" in
  "$expected"*) echo "command-line run: ok" ;;
  *) fail "line carried: $seen" ;;
esac
