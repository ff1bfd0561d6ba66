#!/usr/bin/env bash
# The program tried on the virtual chain: `lumidrop-cli simulate --link`
# stands in for the boards, the settings name its link as the port, and
# Transfer / run (F5) runs a show of two scenes; the simulator tells the
# selections and colours of both, and removes its link when stopped.
source "$(dirname "$0")/lib.sh"

CLI=$(dirname "$LUMIDROP")/lumidrop-cli
link=$WORK/boards

"$CLI" simulate --link "$link" > "$WORK/boards.txt" 2> "$WORK/simulate.log" &
simulator=$!
for _ in $(seq 50); do [ -s "$WORK/boards.txt" ] && break; sleep 0.1; done
[ "$(head -n 1 "$WORK/boards.txt")" = "$link" ] || fail "simulate printed: $(cat "$WORK/boards.txt")"
[ -L "$link" ] || fail "no link at $link"

cat > "$WORK/show.cfg" <<'CFG'
[Scene1]
name=Wash
hold=1.0
range1=1:4; 180; 0

[Scene2]
name=Chase
hold=0.0
range1=5:8; 30; 3
CFG
mkdir -p "$XDG_CONFIG_HOME/lumidrop"
printf '[Settings]\ncom=%s\nbaud=0\nautorun=0\ntip=-1\n[Session]\nfile=%s\n' "$link" "$WORK/show.cfg" \
  > "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"

start_program "$WORK/out.log"
id=$(wait_for_window "^Lumidrop - show.cfg$") ||
  { kill $simulator; fail "no window titled 'Lumidrop - show.cfg'"; }
focus_window "$id"
xdotool key --window "$id" F5

# Scene 1, then after its hold scene 2, in the simulator's words.
expected="select boards 1-4|colour 180 (255,40,40)|blink 0|select boards 5-8|colour 30 (40,255,40)|blink 3"
seen=""
for _ in $(seq 150); do
  seen=$(grep -E '^(select boards [0-9]+-[0-9]+|colour|blink)' "$WORK/boards.txt" |
         paste -sd '|' || true)
  case "$seen" in *"$expected"*) break ;; esac
  sleep 0.1
done

close_window "$id"
wait_for_exit $pid || { kill $simulator; fail "program did not end after the close request"; }
pid=""
kill -INT $simulator
wait_for_exit $simulator || { kill -9 $simulator; fail "SIGINT did not end simulate"; }
status=0
wait $simulator || status=$?
[ "$status" -eq 0 ] || fail "simulate ended with $status"
[ ! -e "$link" ] && [ ! -L "$link" ] || fail "the link is still there"
case "$seen" in
  *"$expected"*) echo "virtual chain: ok" ;;
  *) fail "simulate told: $seen; all: $(cat "$WORK/boards.txt")" ;;
esac
