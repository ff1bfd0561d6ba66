#!/usr/bin/env bash
# A real install into a fresh prefix: the program started from there finds
# its tips (a real tip, not the toolkit's "no tips" text) and its user guide,
# and raises no error box; the desktop entry and the metainfo pass their
# validators.
set -euo pipefail

# Runs itself again inside its own virtual display.
if [ -z "${LUMIDROP_INSTALL_DISPLAY:-}" ]; then
  export LUMIDROP_INSTALL_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

BUILD_DIR=$1
CLOSE_WINDOW=$2
WORK=$(mktemp -d /tmp/lumidrop-install-XXXXXX)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

PREFIX=$WORK/prefix
cmake --install "$BUILD_DIR" --prefix "$PREFIX" > "$WORK/install.log" ||
  { cat "$WORK/install.log"; fail "cmake --install failed"; }

ID=example.lumidrop.Lumidrop
for file in \
  bin/lumidrop \
  bin/lumidrop-cli \
  share/man/man1/lumidrop.1 \
  share/man/man1/lumidrop-cli.1 \
  share/man/man5/lumidrop-scenario.5 \
  share/lumidrop/doc/lumidrop.tips \
  share/lumidrop/doc/lumidrop_userguide.pdf \
  share/applications/$ID.desktop \
  share/metainfo/$ID.metainfo.xml \
  share/icons/hicolor/16x16/apps/$ID.png \
  share/icons/hicolor/32x32/apps/$ID.png \
  share/icons/hicolor/48x48/apps/$ID.png \
  share/icons/hicolor/128x128/apps/$ID.png \
  share/icons/hicolor/scalable/apps/$ID.svg \
  lib/udev/rules.d/70-lumidrop.rules; do
  [ -f "$PREFIX/$file" ] || fail "not installed: $file"
done
[ -x "$PREFIX/bin/lumidrop" ] || fail "the installed program is not executable"
for size in 16 32 48 128; do
  actual=$(identify -format '%wx%h' "$PREFIX/share/icons/hicolor/${size}x${size}/apps/$ID.png")
  [ "$actual" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $actual"
done

desktop-file-validate "$PREFIX/share/applications/$ID.desktop" ||
  fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$PREFIX/share/metainfo/$ID.metainfo.xml" ||
  fail "appstreamcli rejects the metainfo"
grep -qx "Exec=lumidrop" "$PREFIX/share/applications/$ID.desktop" ||
  fail "the desktop entry does not start the installed program"
grep -qx "Icon=$ID" "$PREFIX/share/applications/$ID.desktop" ||
  fail "the desktop entry names another icon"

# The command-line tool: it runs from the prefix, and its manual page renders
# without a complaint from man or groff and tells the commands, the options,
# the exit codes and the version.
VERSION=$(sed -n 's/^project(lumidrop VERSION \([0-9.]*\).*/\1/p' \
  "$(dirname "$0")/../../CMakeLists.txt")
[ "$("$PREFIX/bin/lumidrop-cli" --version)" = "$VERSION" ] ||
  fail "the installed lumidrop-cli does not say version $VERSION"
# Renders a manual page as man shows it, flattened (justified lines spread
# words apart), failing on any complaint of man or groff, and checks it holds
# each of the texts after it.
check_manual_page() {
  local page=$PREFIX/share/man/$1
  shift
  MANWIDTH=80 man --warnings -l "$page" > "$WORK/man.txt" 2> "$WORK/man.err" ||
    { cat "$WORK/man.err"; fail "man -l cannot render $page"; }
  [ ! -s "$WORK/man.err" ] || { cat "$WORK/man.err"; fail "man -l warns about $page"; }
  tr -s ' ' < "$WORK/man.txt" > "$WORK/man.flat"
  if grep -qE "@[A-Z_]+@" "$WORK/man.flat"; then
    fail "$page holds a template's name: $(grep -E "@[A-Z_]+@" "$WORK/man.flat")"
  fi
  for text in "$@"; do
    grep -qF -- "$text" "$WORK/man.flat" || fail "the rendered $page lacks '$text'"
  done
  return 0
}
check_manual_page man1/lumidrop-cli.1 "lumidrop-cli - check, show and list the bytes" \
  "EXIT STATUS" "check FILE..." "show FILE" "bytes FILE" "--json" "--scene SCENE" \
  "--scene-name NAME" "--program" "--from SCENE" "Page Down" "--version" "lumidrop-scenario(5)" \
  "schedule next SCHEDULE" "--schedule SCHEDULE" "SCHEDULES" "[Idle]" \
  "Lumidrop $VERSION"
check_manual_page man5/lumidrop-scenario.5 "lumidrop-scenario - the show file" \
  "rangeN=From:To; colour; blink; description" "R + 6" "40 83 126 169 212 255" \
  "lumidrop-cli check show.cfg" "[Scene1] to [Scene64]" "input1=0" "colour1=255 40 40" \
  "Lumidrop $VERSION"
check_manual_page man1/lumidrop.1 "lumidrop - compose, send, run and store shows" \
  "lumidrop [FILE]" "nothing runs and nothing is sent to the boards" "/usr/share/lumidrop/doc/" "Lumidrop $VERSION"
# man finds the pages by name in the prefix.
for name in lumidrop lumidrop-cli "5 lumidrop-scenario"; do
  # shellcheck disable=SC2086
  MANPATH=$PREFIX/share/man man -w $name > /dev/null || fail "man does not find $name"
done

# The installed program with a fresh configuration, started from its bin/.
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_STATE_HOME=$WORK/state
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

wait_for_window() {
  local id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Any box about a failure: the program's own ("Error", "Warning") and the
# toolkit's log boxes ("... Error").
no_error_box() {
  local boxes
  boxes=$(xdotool search --onlyvisible --name "Error|Warning" 2>/dev/null || true)
  [ -z "$boxes" ] && return 0
  for box in $boxes; do echo "box: $(xdotool getwindowname "$box")" >&2; done
  return 1
}

# Help > User Guide hands the guide to xdg-open when the system registers no
# PDF viewer of its own; a stand-in records what it was given.
mkdir -p "$WORK/path"
printf '#!/bin/sh\necho "$*" > "%s"\n' "$WORK/viewer.log" > "$WORK/path/xdg-open"
chmod +x "$WORK/path/xdg-open"
export PATH="$WORK/path:$PATH"
viewer_registered=no
if grep -qs "application/pdf" /etc/mailcap /usr/share/applications/*.desktop \
     /usr/local/share/applications/*.desktop; then
  viewer_registered=yes
fi

(cd "$WORK" && exec "$PREFIX/bin/lumidrop") > "$WORK/program.log" 2>&1 &
pid=$!
main=$(wait_for_window "^Lumidrop - \[Untitled\]$") ||
  { cat "$WORK/program.log"; fail "the installed program shows no window"; }
tip=$(wait_for_window "^Tip of the Day$") ||
  { no_error_box; fail "no tip of the day at the first start"; }
no_error_box || fail "an error box came up at the start"
"$CLOSE_WINDOW" "$tip"
for _ in $(seq 50); do
  xdotool search --onlyvisible --name "^Tip of the Day$" >/dev/null 2>&1 || break
  sleep 0.1
done
no_error_box || fail "an error box came up after the tip"

if [ "$viewer_registered" = yes ]; then
  echo "a PDF viewer is registered here: the guide is not opened"
else
  xdotool windowfocus --sync "$main"
  xdotool key alt+h u
  for _ in $(seq 100); do
    [ -s "$WORK/viewer.log" ] && break
    sleep 0.1
  done
  no_error_box || fail "an error box came up for the user guide"
  [ -s "$WORK/viewer.log" ] || fail "Help > User Guide started no viewer"
  guide=$(cat "$WORK/viewer.log")
  [ "$guide" = "$PREFIX/share/lumidrop/doc/lumidrop_userguide.pdf" ] ||
    fail "the viewer was given '$guide', not the installed guide"
fi
"$CLOSE_WINDOW" "$main"
for _ in $(seq 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after the close request"
wait "$pid" || fail "the program exited with an error"
pid=""

# The provider moves past each tip it shows; with no tips file it stays at 0
# and shows the toolkit's "Tips not available" text instead.
ini=$XDG_CONFIG_HOME/lumidrop/lumidrop.ini
grep -qE "^tip=[1-9][0-9]*$" "$ini" ||
  fail "no tip was shown from the installed tips file ($(grep '^tip=' "$ini" || echo 'no tip key'))"
if grep -qi "can't open\|cannot open\|lumidrop.tips" "$WORK/program.log"; then
  cat "$WORK/program.log" >&2
  fail "the program reported trouble with its tips file"
fi
echo "install: ok"
