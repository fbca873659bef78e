#!/bin/sh
# Starts the widget. Without a display it starts it under Xvfb with a window
# manager that has a tray, and saves a screenshot of the main view.
build=${1:-build}
exe="$build/DravikOrlimo"
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
    exec "$exe"
fi
echo "No display found: starting Orlimo under xvfb-run with icewm; screenshot in $build/orlimo.png (Ctrl-C ends it)."
exec xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '
    icewm >/dev/null 2>&1 &
    sleep 1
    "$1" &
    app=$!
    sleep 4
    import -window root "$2"
    echo "Screenshot saved to $2"
    wait $app
' run-orlimo "$exe" "$build/orlimo.png"
