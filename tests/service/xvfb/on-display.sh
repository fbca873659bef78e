#!/bin/sh
# Runs one test on an X display of its own, 1920 x 1080; with --tray, under
# icewm, whose task bar docks tray icons.
tray=no
if [ "$1" = "--tray" ]; then
    tray=yes
    shift
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '
    tray=$1
    shift
    wm=
    if [ "$tray" = yes ]; then
        icewm >/dev/null 2>&1 &
        wm=$!
    fi
    QT_QPA_PLATFORM=xcb "$@"
    rc=$?
    if [ -n "$wm" ]; then
        kill "$wm" 2>/dev/null
        wait "$wm" 2>/dev/null
    fi
    exit $rc' sh "$tray" "$@"
