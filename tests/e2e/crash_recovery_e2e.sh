#!/usr/bin/env bash
# A show edited and then killed without a chance to close: the next start
# offers the recovery copy, Yes brings the edit back under the show's name,
# and closing the window saves it into the show's own file.
source "$(dirname "$0")/lib.sh"

cat > "$WORK/show.cfg" <<'CFG'
[Scene1]
name=Intro
range1=3:3; 1; 0

[Scene2]
name=Finale
range1=4:4; 2; 0
CFG
original=$(cat "$WORK/show.cfg")
mkdir -p "$XDG_CONFIG_HOME/lumidrop"
printf '[Settings]\ncom=\nbaud=0\nautorun=0\ntip=-1\n[Session]\nfile=%s\n' "$WORK/show.cfg" \
  > "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"

start_program "$WORK/out.log"
id=$(wait_for_window "^Lumidrop - show.cfg$") || fail "no window titled 'Lumidrop - show.cfg'"

crash_after_an_edit "$id"
copy=$recovery_copy
[ "$(cat "$WORK/show.cfg")" = "$original" ] || fail "the show's file changed before any save"

start_program "$WORK/out2.log"
question=$(wait_for_window "^Recover unsaved changes$") || fail "no recovery question after the crash"
focus_window "$question"
xdotool key --window "$question" Return
for _ in $(seq 50); do
  xdotool search --name "^Recover unsaved changes$" >/dev/null 2>&1 || break
  sleep 0.1
done
id=$(wait_for_window "^Lumidrop - show.cfg$") || fail "no show window after Yes"
# Closing a modified show that has a name saves it.
close_window "$id"
wait_for_exit $pid || fail "program did not end after the close request"
pid=""
grep -q "^range1=25:" "$WORK/show.cfg" || fail "the recovered edit was not saved: $(cat "$WORK/show.cfg")"
[ ! -e "$copy" ] || fail "the recovery copy stayed after the save"
echo "crash recovery: ok"
