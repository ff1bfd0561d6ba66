#!/usr/bin/env bash
# A show edited and then asked to end without its window closing (SIGTERM,
# SIGHUP, SIGINT, as at logout or shutdown): the program writes the recovery
# copy and ends as the signal asks, saving neither the show nor the settings.
source "$(dirname "$0")/lib.sh"

cat > "$WORK/show.cfg" <<'CFG'
[Scene1]
name=Intro
range1=3:3; 1; 0
CFG
original=$(cat "$WORK/show.cfg")
mkdir -p "$XDG_CONFIG_HOME/lumidrop"
ini="$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"

for signal in TERM HUP INT; do
  rm -rf "$XDG_STATE_HOME/lumidrop"
  printf '[Settings]\ncom=\nbaud=0\nautorun=0\ntip=-1\n[Session]\nfile=%s\n' "$WORK/show.cfg" > "$ini"
  settings=$(cat "$ini")

  start_program "$WORK/out.log"
  id=$(wait_for_window "^Lumidrop - show.cfg$") || fail "no window titled 'Lumidrop - show.cfg'"

  # A new From number typed into the first cell; the signal follows before
  # the copy that two quiet seconds would write.
  focus_window "$id"
  xdotool key --window "$id" 2 5 Return
  sleep 0.5
  kill -s "$signal" $pid
  wait_for_exit $pid || { kill -9 $pid 2>/dev/null || true; fail "SIG$signal did not end the program"; }
  status=0
  wait $pid 2>/dev/null || status=$?
  pid=""
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" -eq "$expected" ] || fail "SIG$signal: exit status $status, not $expected"

  copy=$(ls "$XDG_STATE_HOME"/lumidrop/show-*.cfg 2>/dev/null | head -n 1 || true)
  [ -n "$copy" ] || fail "SIG$signal left no recovery copy"
  grep -q "^range1=25:" "$copy" || fail "SIG$signal: the copy lacks the edit: $(cat "$copy")"
  [ "$(cat "$WORK/show.cfg")" = "$original" ] || fail "SIG$signal changed the show's file"
  [ "$(cat "$ini")" = "$settings" ] || fail "SIG$signal changed the settings: $(cat "$ini")"
done
