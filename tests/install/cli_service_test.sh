#!/usr/bin/env bash
# What runs a show unattended, as installed: the systemd units (one show, or
# a schedule) name the installed tool, the settings under /etc and the file
# of their instance, tell systemd when they are ready and live (a watchdog),
# reload on `systemctl reload`, restart on failure and run with the groups
# that open the ports; systemd-analyze accepts them where systemd is present
# and rates their hardening 2.5 or better; the bash completion loads in bash
# and completes the subcommands and their options.
set -euo pipefail
BUILD_DIR=$1
WORK=$(mktemp -d /tmp/lumidrop-cli-service-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

PREFIX=$WORK/prefix
cmake --install "$BUILD_DIR" --prefix "$PREFIX" > "$WORK/install.log" ||
  { cat "$WORK/install.log"; fail "cmake --install failed"; }
UNIT=$PREFIX/lib/systemd/system/lumidrop-show@.service
SCHEDULE_UNIT=$PREFIX/lib/systemd/system/lumidrop-schedule@.service
COMPLETION=$PREFIX/share/bash-completion/completions/lumidrop-cli
[ -f "$UNIT" ] || fail "not installed: lib/systemd/system/lumidrop-show@.service"
[ -f "$SCHEDULE_UNIT" ] || fail "not installed: lib/systemd/system/lumidrop-schedule@.service"
[ -f "$COMPLETION" ] || fail "not installed: share/bash-completion/completions/lumidrop-cli"

# Checks a unit as installed: its lines, and where systemd is present its
# verification and the exposure systemd-analyze rates it at.
check_unit() {
  local unit=$1 exec_start=$2 instance_name=$3
  local line
  for line in \
    "ExecStart=$exec_start" \
    "Restart=on-failure" \
    "Type=notify" \
    "WatchdogSec=10s" \
    "ExecReload=/bin/kill -HUP \$MAINPID" \
    "SupplementaryGroups=dialout plugdev"; do
    grep -qxF -- "$line" "$unit" || fail "$(basename "$unit") lacks '$line'"
  done
  grep -q "^User=." "$unit" || fail "$(basename "$unit") names no User="

  if command -v systemd-analyze > /dev/null; then
    # An instance as systemd-escape --path makes it; the manual page the
    # unit points to is the installed one.
    local instance=$WORK/units/$instance_name
    mkdir -p "$WORK/units"
    cp "$unit" "$WORK/units/"
    cp "$unit" "$instance"
    MANPATH=$PREFIX/share/man systemd-analyze verify "$instance" > "$WORK/verify.log" 2>&1 ||
      { cat "$WORK/verify.log"; fail "systemd-analyze verify rejects $instance_name"; }
    # It only warns about some faults (an unknown Restart= value).
    [ ! -s "$WORK/verify.log" ] || { cat "$WORK/verify.log"; fail "systemd-analyze warns"; }
    # The exposure the unit leaves, 0 (none) to 10; 2.5 or below keeps the
    # show, the adapters and the remote controls working and little else.
    systemd-analyze security --offline=true "$instance" > "$WORK/security.log" 2>&1 ||
      { cat "$WORK/security.log"; fail "systemd-analyze security fails on $instance_name"; }
    local exposure
    exposure=$(sed -n 's/^→ Overall exposure level for .*: \([0-9.]*\) .*/\1/p' "$WORK/security.log")
    [ -n "$exposure" ] || { cat "$WORK/security.log"; fail "no exposure level in systemd-analyze's rating"; }
    awk -v level="$exposure" 'BEGIN { exit !(level <= 2.5) }' ||
      { grep "✗" "$WORK/security.log"; fail "$instance_name's exposure is $exposure, above 2.5"; }
    echo "$instance_name's exposure: $exposure"
  else
    echo "no systemd-analyze here: $instance_name is not verified"
  fi
}
check_unit "$UNIT" "$PREFIX/bin/lumidrop-cli run --config /etc/lumidrop/lumidrop.ini %f" \
  lumidrop-show@srv-lumidrop-window.cfg.service
check_unit "$SCHEDULE_UNIT" \
  "$PREFIX/bin/lumidrop-cli run --config /etc/lumidrop/lumidrop.ini --schedule %f" \
  lumidrop-schedule@srv-lumidrop-schedule.ini.service

# Completes the words of a command line typed so far (the last one may be
# empty), one candidate a line.
complete_line() {
  PATH="$PREFIX/bin:$PATH" bash --norc --noprofile -c '
    source "$1"; shift
    complete -p lumidrop-cli > /dev/null || exit 3
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _lumidrop_cli
    printf "%s\n" "${COMPREPLY[@]}"' _ "$COMPLETION" "$@" || fail "the completion does not load"
}
expect() {
  local expected=$1; shift
  local actual
  actual=$(complete_line "$@" | sort | tr '\n' ' ')
  [ "$actual" = "$expected" ] || fail "completing '$*': '$actual', not '$expected'"
}
expect "--help --version bytes check erase ports program remote reset run schedule send show simulate " lumidrop-cli ""
expect "program " lumidrop-cli pro
expect "remote reset run " lumidrop-cli r
expect "--help check next " lumidrop-cli schedule ""
expect "--days --help " lumidrop-cli schedule next window.ini --
expect "--schedule " lumidrop-cli run --sc
expect "--baud " lumidrop-cli run show.cfg --b
expect "--baud --config --from --group --help --http --http-bind --mqtt --name --osc --osc-allow --osc-bind --pair --port --role --schedule " lumidrop-cli run show.cfg --
expect "devices revoke token " lumidrop-cli remote ""
expect "--help --link " lumidrop-cli simulate --
expect "115200 9600 " lumidrop-cli send --baud ""
touch "$WORK/show.cfg"
expect "$WORK/show.cfg " lumidrop-cli program "$WORK/sh"
echo "command-line service files: ok"
