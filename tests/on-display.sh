#!/bin/sh
# Runs a command on an X display of its own, 1920 x 1080; with --tray, under
# icewm, whose task bar docks tray icons. The X server picks a free display
# number itself and tells it once it accepts clients, so that displays
# started at the same moment (by tests run in parallel, or by another test
# run on the same machine) never take the same number.
# Usage: on-display.sh [--tray] <command> [arguments...]
tray=no
if [ "$1" = "--tray" ]; then
    tray=yes
    shift
fi
server=
wm=
work=$(mktemp -d "${TMPDIR:-/tmp}/orlimo-display.XXXXXX") || exit 1
finish() {
    for p in $wm $server; do
        kill "$p" 2>/dev/null
        wait "$p" 2>/dev/null
    done
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP
mkfifo "$work/number" || exit 1
# -noreset: the server refuses clients while it resets, which it does
# whenever its last client leaves.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3> "$work/number" > "$work/xvfb.log" 2>&1 &
server=$!
# The read ends, empty, if the server ends without telling a number.
read -r number < "$work/number"
if [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"
unset XAUTHORITY
if [ "$tray" = yes ]; then
    icewm > /dev/null 2>&1 &
    wm=$!
fi
QT_QPA_PLATFORM=xcb "$@"
exit $?
