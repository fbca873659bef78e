#!/bin/bash
# Fifty launches of the widget released at the same moment: exactly one keeps
# running, every other hands over to it and ends with 0, and the survivor
# shows its main view for them. A 51st launch then ends with 0 and brings the
# main view up again after the doctor has closed it.
# Run it on a 1920 x 1080 display of its own (tests/on-display.sh), without a
# window manager.
# Usage: racing.sh <DravikOrlimo>
set -u
app=$1
launches=50
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

work=$(mktemp -d) || exit 1
pids=()
finish() {
    local p
    for p in "${pids[@]}"; do
        kill -9 "$p" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- the widget's windows (id x y width height):" >&2
    widget_windows >&2
    exit 1
}

export QT_QPA_PLATFORM=xcb
deployment=$work/deployment.ini
echo "StatisticsHost=127.0.0.1:9" > "$deployment"
export ORLIMO_DEPLOYMENT_FILE=$deployment

# The starting gate: every launch waits to read one line of a pipe that the
# script holds open for reading and writing (so that opening it never blocks),
# then becomes the widget.
mkfifo "$work/gate" || exit 1
mkdir "$work/ready" "$work/logs"
exec 3<> "$work/gate"
for ((i = 0; i < launches; i++)); do
    (
        exec 3>&-
        : > "$work/ready/$i"
        read -r _ < "$work/gate"
        exec "$app" startup
    ) > "$work/logs/$i.log" 2>&1 &
    pids+=($!)
done
all_ready() {
    local ready=("$work"/ready/*)
    [ "${#ready[@]}" = "$launches" ]
}
# Every launch asleep in its read of the pipe, as far as the kernel tells.
all_blocked() {
    local p wchan
    for p in "${pids[@]}"; do
        # The file has no line end: read fails at its end, and still sets.
        wchan=
        read -r wchan < "/proc/$p/wchan" 2>/dev/null
        [[ $wchan == *pipe* ]] || return 1
    done
}
wait_until 60 all_ready || fail "the launches never reached the gate"
# A launch not yet asleep still goes through the gate, only a moment later:
# without the kernel's word the race is merely less tight.
wait_until 30 all_blocked || echo "not every launch seen asleep at the gate"
echo "== $launches launches released"
# One byte each; the pipe stays open until all have gone through the gate.
for ((i = 0; i < launches; i++)); do
    printf '\n' >&3
done

# Every launch but one hands over (at most two connection attempts and two
# five-second waits) and ends.
declare -A rcs=()
count_ended() {
    local p
    for p in "${pids[@]}"; do
        if [ -z "${rcs[$p]:-}" ] && process_ended "$p"; then
            wait "$p"
            rcs[$p]=$?
        fi
    done
    ((${#rcs[@]} >= launches - 1))
}
wait_until 90 count_ended
exec 3>&-
running=()
for p in "${pids[@]}"; do
    [ -n "${rcs[$p]:-}" ] || running+=("$p")
done
echo "${#rcs[@]} ended, ${#running[@]} running"
((${#running[@]} == 1)) || fail "${#running[@]} launches still run, not exactly one"
survivor=${running[0]}
failed=0
for p in "${!rcs[@]}"; do
    if [ "${rcs[$p]}" != 0 ]; then
        echo "launch $p ended with ${rcs[$p]}" >&2
        failed=1
    fi
done
((failed == 0)) || fail "launches that ended with something else than 0"
echo "survivor: $survivor"

# The hand-overs asked the survivor, started with "startup", for its main view.
wait_until 30 widget_window_sized 275 > /dev/null || fail "the survivor shows no main view after the race"
process_ended "$survivor" && fail "the survivor ended after the others"
read -r MI MX MY <<< "$(widget_window_sized 275)"
echo "main view $MI at $MX,$MY"
[ "$MX" = $((1920 - 570)) ] && [ "$MY" = 10 ] || fail "main view at $MX,$MY, not at 1350,10"

echo "== the doctor closes the main view with its cross"
# Drawn: the header's blue beside the cross, the search bar below it.
wait_until 30 screen_point_is $((MX + 150)) $((MY + 21)) "#002457" || fail "the main view shows no header"
wait_until 30 screen_point_is $((MX + 200)) $((MY + 68)) "#8192ad" || fail "the main view shows no search bar"
wait_until 30 screen_at_rest "275x200+$MX+$MY" || fail "the main view never comes to rest"
click_at 255 21 "$MX" "$MY"
wait_until 30 eval '! widget_window_sized 275 > /dev/null' || fail "the cross does not hide the main view"

echo "== launch $((launches + 1))"
timeout 60 "$app" startup > "$work/logs/last.log" 2>&1
rc=$?
[ "$rc" = 0 ] || fail "launch $((launches + 1)) ended with $rc"
wait_until 30 widget_window_sized 275 > /dev/null || fail "the survivor does not show its main view for the next launch"
process_ended "$survivor" && fail "the survivor ended"
echo "the survivor shows its main view again and still runs"

kill -TERM "$survivor"
wait_until 30 process_ended "$survivor" || fail "the survivor does not end on SIGTERM"
wait "$survivor"
pids=()
echo "survivor ended"
