#!/usr/bin/env bash
# cpack makes the Debian package: its name carries the project's version and
# the machine's architecture, dpkg-shlibdeps filled in its dependencies, and
# it holds the program, the command-line tool with its manual page, the
# documents, the desktop files, the udev rule where udev reads it, the unit
# that runs a show and the tool's bash completion, and a
# postinst that reloads the rules.
set -euo pipefail
BUILD_DIR=$1
WORK=$(mktemp -d /tmp/lumidrop-deb-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

VERSION=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD_DIR/CPackConfig.cmake")
[ "$VERSION" = "1.0.4319" ] || fail "package version '$VERSION', not the program's 1.0.4319"
ARCH=$(dpkg --print-architecture)
(cd "$BUILD_DIR" && cpack -G DEB -B "$WORK" > "$WORK/cpack.log" 2>&1) ||
  { cat "$WORK/cpack.log"; fail "cpack -G DEB failed"; }
DEB=$WORK/lumidrop_${VERSION}_${ARCH}.deb
[ -f "$DEB" ] || { ls "$WORK" >&2; fail "no $(basename "$DEB")"; }

info=$(dpkg-deb --info "$DEB")
echo "$info"
grep -q "^ Package: lumidrop$" <<<"$info" || fail "package name"
grep -q "^ Version: $VERSION$" <<<"$info" || fail "package version"
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
[ -n "$depends" ] || fail "no Depends"
for library in libc6 libftdi1 libwxgtk; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

contents=$(dpkg-deb --contents "$DEB" | awk '{ print $6 }')
for file in \
  ./usr/bin/lumidrop \
  ./usr/bin/lumidrop-cli \
  ./usr/share/man/man1/lumidrop.1 \
  ./usr/share/man/man1/lumidrop-cli.1 \
  ./usr/share/man/man5/lumidrop-scenario.5 \
  ./usr/share/lumidrop/doc/lumidrop.tips \
  ./usr/share/lumidrop/doc/lumidrop_userguide.pdf \
  ./usr/share/applications/example.lumidrop.Lumidrop.desktop \
  ./usr/share/metainfo/example.lumidrop.Lumidrop.metainfo.xml \
  ./usr/share/icons/hicolor/48x48/apps/example.lumidrop.Lumidrop.png \
  ./usr/lib/udev/rules.d/70-lumidrop.rules \
  ./usr/lib/systemd/system/lumidrop-show@.service \
  ./usr/lib/systemd/system/lumidrop-schedule@.service \
  ./usr/share/bash-completion/completions/lumidrop-cli; do
  grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done

# The packaged unit runs the packaged tool.
dpkg-deb --fsys-tarfile "$DEB" | tar -x -C "$WORK" ./usr/lib/systemd/system/lumidrop-show@.service
grep -qx "ExecStart=/usr/bin/lumidrop-cli run --config /etc/lumidrop/lumidrop.ini %f" \
  "$WORK/usr/lib/systemd/system/lumidrop-show@.service" || fail "the packaged unit's ExecStart"

dpkg-deb --ctrl-tarfile "$DEB" | tar -x -C "$WORK" ./postinst ||
  fail "the package has no postinst"
[ -x "$WORK/postinst" ] || fail "the postinst is not executable"
grep -q "udevadm control --reload-rules" "$WORK/postinst" || fail "the postinst reloads no rules"
grep -q "udevadm trigger" "$WORK/postinst" || fail "the postinst triggers no devices"
# Without udev (a container, a chroot) the installation must still succeed:
# with no udevadm at all, and with one that finds no udev to talk to.
env PATH=/nonexistent /bin/sh "$WORK/postinst" configure || fail "the postinst fails without udevadm"
mkdir "$WORK/fake"
printf '#!/bin/sh\necho "$*" >> "%s"\nexit 1\n' "$WORK/udevadm.log" > "$WORK/fake/udevadm"
chmod +x "$WORK/fake/udevadm"
env PATH="$WORK/fake:/usr/bin:/bin" /bin/sh "$WORK/postinst" configure ||
  fail "the postinst fails when udev is not running"
grep -q "^control --reload-rules" "$WORK/udevadm.log" || fail "the postinst did not ask udev to reload"
echo "debian package: ok"
