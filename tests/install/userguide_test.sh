#!/usr/bin/env bash
# The committed user guide: made from the current sources, a PDF that opens,
# and one that holds its screenshots.
set -euo pipefail
SOURCE_DIR=$1
cd "$SOURCE_DIR"

fail() { echo "FAIL: $*" >&2; exit 1; }

scripts/make-userguide --check || fail "the PDF does not match its sources"

PDF=doc/lumidrop_userguide.pdf
info=$(pdfinfo "$PDF") || fail "pdfinfo cannot open $PDF"
pages=$(sed -n 's/^Pages: *//p' <<<"$info")
[ "${pages:-0}" -ge 5 ] || fail "only ${pages:-no} pages in $PDF"
grep -q "^Title: *Lumidrop Configuration and Control" <<<"$info" || fail "no title in $PDF"

# Each screenshot is in the PDF at its own size (the emblem comes on top).
images=$(pdfimages -list "$PDF" | awk 'NR > 2 && $3 == "image" { print $4 "x" $5 }')
for shot in doc/userguide/screenshots/*.png; do
  size=$(identify -format '%wx%h' "$shot")
  grep -qx "$size" <<<"$images" || fail "$shot ($size) is not in the PDF"
done
shots=$(find doc/userguide/screenshots -name '*.png' | wc -l)
count=$(grep -c . <<<"$images")
[ "$count" -ge "$shots" ] || fail "$count images in the PDF for $shots screenshots"
# The chapters a new user looks for: the show file written by hand, the
# command-line tool and its keys; and the menus' own words.
text=$(pdftotext -layout "$PDF" - | tr -s ' ')
for wanted in "The show file by hand" "rangeN=From:To; colour; blink; description" \
  "36 × R + 6 × G + B" "lumidrop-cli check show.cfg" "The command-line tool" \
  "build/lumidrop-cli" "Page Down" "No port is set: choose one in the settings (F2)" \
  "not in the list" "It was not run." "Shows on a timetable" "Control > Schedule..." \
  "start=sunset-00:30"; do
  grep -qF -- "$wanted" <<<"$text" || fail "the guide does not say '$wanted'"
done
grep -q "Quit: saves a modified show" <<<"$text" || fail "the guide's File menu has no Quit"
echo "user guide: ok ($pages pages, $count images)"
