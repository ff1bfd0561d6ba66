#!/usr/bin/env bash
# A start under a window manager (openbox) with a stored window larger than
# the default: the tip of the day comes over the main window, transient for
# it and centred on it, so that the window does not look frozen.
source "$(dirname "$0")/lib.sh"

mkdir -p "$XDG_CONFIG_HOME/lumidrop"
printf '[Settings]\ncom=\nbaud=0\nautorun=0\ntip=0\n[Position]\nframe=900 650\n' \
  > "$XDG_CONFIG_HOME/lumidrop/lumidrop.ini"

start_program "$WORK/out.log"
main=$(wait_for_window "^Lumidrop - \[Untitled\]$") || fail "no main window"
tip=$(wait_for_window "^Tip of the Day$") || fail "no tip of the day"
mainHex=$(printf '0x%x' "$main")
tipHex=$(printf '0x%x' "$tip")

# The windows the manager keeps, from the bottom to the top.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
# Once both are managed, their order is settled.
for _ in $(seq 100); do
  order=$(stacking)
  [[ " $order " == *" $mainHex "* && " $order " == *" $tipHex "* ]] && break
  sleep 0.1
done
[[ " $order " == *" $mainHex "* ]] || fail "the main window was never managed: $order"
[[ " $order " == *" $tipHex "* ]] || fail "the tip was never managed: $order"
top=${order##* }
[ "$top" = "$tipHex" ] ||
  fail "the tip ($tipHex) is not the top window: stacking $order, main window $mainHex"

xprop -id "$tip" WM_TRANSIENT_FOR | grep -q "window id # $mainHex\$" ||
  fail "the tip is not transient for the main window: $(xprop -id "$tip" WM_TRANSIENT_FOR)"

# Centred on the main window, give or take the frames the manager draws.
centre() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
}
read -r mainX mainY < <(centre "$main")
read -r tipX tipY < <(centre "$tip")
near() { [ "$1" -ge $(($2 - 40)) ] && [ "$1" -le $(($2 + 40)) ]; }
near "$tipX" "$mainX" && near "$tipY" "$mainY" ||
  fail "the tip is centred at $tipX,$tipY, the main window at $mainX,$mainY"

close_window "$tip"
for _ in $(seq 50); do
  xdotool search --name "^Tip of the Day$" >/dev/null 2>&1 || break
  sleep 0.1
done
close_window "$main"
wait_for_exit "$pid" || fail "program did not end after the close request"
wait "$pid" || fail "program exited with an error"
pid=""
echo "start under a window manager: ok"
