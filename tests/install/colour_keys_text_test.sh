#!/usr/bin/env bash
# What the tips and the user guide (its sources and its PDF) say about the
# keys of a Colour cell is what the grid does, as the window tests press
# them: Space or any typed key opens the colour chooser; Enter moves down a
# row and opens nothing.
set -euo pipefail
SOURCE_DIR=$1
cd "$SOURCE_DIR"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The sentence about opening the chooser, on one line, as each text has it.
tip=$(grep -i "colour chooser" doc/lumidrop.tips | grep -i "open" || true)
guide=$(tr -s ' \n' ' ' < doc/userguide/userguide.html | grep -o '<td>Colour</td><td>[^<]*' || true)
pdf=$(pdftotext doc/lumidrop_userguide.pdf - | tr -s ' \n' ' ' |
  grep -o 'Colour click the cell[^;]*;[^;]*;' || true)

for name in tip guide pdf; do
  text=${!name}
  [ -n "$text" ] || fail "the $name does not say how a Colour cell opens the chooser"
  grep -q "Space" <<<"$text" || fail "the $name does not name Space: $text"
  if grep -Eq "Enter (on it|to open)|press Enter\)" <<<"$text"; then
    fail "the $name says Enter opens the chooser: $text"
  fi
done
echo "colour cell keys: the tips and the guide say Space or a typed key"
