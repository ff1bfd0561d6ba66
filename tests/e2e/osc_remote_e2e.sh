#!/usr/bin/env bash
# The window started as a user starts it, with remote control over OSC in
# its settings: liblo's oscsend cues it and oscdump follows it. A subscriber
# gets the whole state, then the scenes in order as a command moves the run
# back to scene 1 and its hold moves it on; a button's release does nothing.
source "$(dirname "$0")/lib.sh"

command -v oscsend > /dev/null || fail "oscsend is missing (scripts/install-deps installs liblo-tools)"

# A UDP port no socket of this computer holds now: one at random, checked
# against the kernel's table.
free_udp_port() {
  local candidate hex
  for _ in $(seq 50); do
    candidate=$((20000 + RANDOM % 40000))
    hex=$(printf ':%04X ' "$candidate")
    grep -q "$hex" /proc/net/udp /proc/net/udp6 2>/dev/null || { echo "$candidate"; return 0; }
  done
  return 1
}

start_boards
osc_port=$(free_udp_port) || fail "no free UDP port"
dump_port=$(free_udp_port) || fail "no free UDP port"
[ "$osc_port" != "$dump_port" ] || dump_port=$((osc_port + 1))

mkdir -p "$XDG_CONFIG_HOME/lumidrop"
printf '[Settings]\ncom=%s\nbaud=0\nautorun=0\n\n[Remote]\nosc_port=%s\n' "$port" "$osc_port" \
  > "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"

cat > "$WORK/cue.cfg" <<'CFG'
[Scene1]
name=Intro
fade=10
hold=1.0
range1=1:20; 215; 0

[Scene2]
name=Finale
fade=0
hold=0.0
range1=300:300; 0; 3
CFG

intro="f5 00 00 7f 7e f2 0a f5 00 00 14 00 f1 d7 f3 00"
finale="f5 00 00 7f 7e f2 00 f5 2b 02 01 00 f1 00 f3 03"
line() {
  od -An -tx1 -v "$WORK/line.bin" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//' |
    awk '{ out = $1; for (i = 2; i <= NF; i++) if ($i != "f8") out = out " " $i; print out }'
}
# Waits up to 10 s for the line to end with $1.
wait_for_line_end() {
  for _ in $(seq 100); do
    case "$(line)" in *"$1") return 0 ;; esac
    sleep 0.1
  done
  return 1
}

start_program "$WORK/out.log" "$WORK/cue.cfg"
id=$(wait_for_window "^Lumidrop - cue.cfg$") || fail "no window titled 'Lumidrop - cue.cfg'"
wait_for_line_end "$intro $finale" || fail "the run did not reach scene 2: $(line)"

oscdump -L "$dump_port" > "$WORK/dump.txt" 2>&1 &
dump=$!
trap 'kill $dump $capture 2>/dev/null || true; e2e_cleanup' EXIT
# oscdump is listening once its port is taken.
for _ in $(seq 50); do grep -q "$(printf ':%04X ' "$dump_port")" /proc/net/udp /proc/net/udp6 && break; sleep 0.1; done

oscsend 127.0.0.1 "$osc_port" /lumidrop/subscribe i "$dump_port"
for _ in $(seq 100); do grep -q "/lumidrop/state/link" "$WORK/dump.txt" && break; sleep 0.1; done
grep -q '/lumidrop/state/scene is 2 "Finale"' "$WORK/dump.txt" ||
  fail "the whole state lacks the scene: $(cat "$WORK/dump.txt")"
[ "$(awk '{ print $1 }' "$WORK/dump.txt" | sort -u | wc -l)" = 1 ] ||
  fail "the whole state came in more than one packet: $(cat "$WORK/dump.txt")"

before=$(line)
oscsend 127.0.0.1 "$osc_port" /lumidrop/next f 0.0
oscsend 127.0.0.1 "$osc_port" /lumidrop/go/1 i 0
sleep 0.5
[ "$(line)" = "$before" ] || fail "a release sent something: $(line)"

oscsend 127.0.0.1 "$osc_port" /lumidrop/go i 1
wait_for_line_end "$intro $finale $intro $finale" ||
  fail "go 1 did not send scene 1 with its hold: $(line)"
for _ in $(seq 50); do [ "$(grep -c '/lumidrop/state/scene' "$WORK/dump.txt")" -ge 3 ] && break; sleep 0.1; done
scenes=$(grep '/lumidrop/state/scene' "$WORK/dump.txt" | cut -d' ' -f2- | tr '\n' '|')
[ "$scenes" = '/lumidrop/state/scene is 2 "Finale"|/lumidrop/state/scene is 1 "Intro"|/lumidrop/state/scene is 2 "Finale"|' ] ||
  fail "the subscriber saw the scenes as: $scenes"

close_window "$id"
wait_for_exit $pid || fail "program did not end after the close request"
pid=""
# The settings keep remote control on for the next start.
grep -q "^osc_port=$osc_port$" "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini" ||
  fail "the settings lost osc_port: $(cat "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini")"
echo "remote control over OSC: ok"
