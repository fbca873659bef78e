#!/bin/bash
# The widget on a StatusNotifier desktop, the kind that Xfce, KDE Plasma and
# GNOME (with its AppIndicator extension) give: xfce4-panel at the top of the
# screen hosts the tray item in its systray, dunst shows the notifications.
# With waiting patients the reminder reaches dunst with a default action, and
# invoking it opens the list view; the panel keeps drawing the badge while the
# reminder shows; a click on the item opens the main view below the panel.
# Pictures of the panel and of the screen go to the folder given.
# Run it inside dbus-run-session, on a 1920 x 1080 display of its own with no
# window manager, on the register that an earlier run left in the same
# folders (desktop.sh calls it last).
# Usage: statusnotifier.sh <DravikOrlimo> <picture folder>
set -u
app=$1
screens=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

log=$screens/widget-statusnotifier.log
work=$(mktemp -d) || exit 1
wm=
panel=
server=
monitor=
pid=
finish() {
    for p in $pid $monitor $server $panel $wm; do
        kill "$p" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    screenshot "$screens/29-statusnotifier-failure.png"
    echo "--- the widget's windows (id x y width height):" >&2
    widget_windows >&2
    echo "--- the widget's last output lines:" >&2
    tail -n 20 "$log" >&2
    echo "--- the panel's last output lines:" >&2
    tail -n 20 "$work/panel.log" >&2
    exit 1
}

step() {
    echo "== $*"
}

for tool in xfce4-panel dunst dunstctl dbus-monitor dbus-send icewm sqlite3; do
    command -v "$tool" > /dev/null || fail "$tool is missing (tools/packages.txt lists its package)"
done
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session bus: run it inside dbus-run-session"

# Whether a name has an owner on the session bus.
bus_has() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# A property of a D-Bus object, as dbus-send prints it: bus_property
# <service> <path> <interface> <name>.
bus_property() {
    dbus-send --session --print-reply --dest="$1" "$2" org.freedesktop.DBus.Properties.Get \
        "string:$3" "string:$4" 2>/dev/null
}

host_registered() {
    bus_property org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered | grep -q 'boolean true'
}

# The Status of the widget's tray item, as the watcher names it
# ("service/path" or a bus name alone, whose path is then the usual one).
item_status() {
    local item service path
    item=$(bus_property org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems |
        sed -n 's/^ *string "\(.*\)"$/\1/p' | head -n 1)
    [ -n "$item" ] || return 1
    service=${item%%/*}
    path=/${item#*/}
    [ "$path" = "/$item" ] && path=/StatusNotifierItem
    bus_property "$service" "$path" org.kde.StatusNotifierItem Status |
        sed -n 's/^ *variant *string "\(.*\)"$/\1/p'
}

top_inset() {
    local area
    area=$(work_area) && [ -n "$area" ] && [ "$(echo "$area" | cut -d' ' -f2)" -ge 32 ]
}

# Red of the badge (see desktop.sh).
badge_red="#e02b0e"

reminders_displayed() {
    [ "$(dunstctl count displayed 2>/dev/null)" -ge 1 ] 2> /dev/null
}

settings_file="${XDG_CONFIG_HOME:-$HOME/.config}/Dravik Orlimo/Quentaro.conf"

list_openings() {
    local n
    n=$(sed -n 's/^ShowListViewCounter=//p' "$settings_file" 2>/dev/null)
    echo "${n:-0}"
}

list_openings_are() {
    [ "$(list_openings)" = "$1" ]
}

notify_seen() {
    grep -q 'member=Notify' "$work/monitor.log"
}

deployment=$(mktemp --suffix=.ini)
echo "StatisticsHost=127.0.0.1:9" > "$deployment"

step "StatusNotifier desktop: xfce4-panel's systray at the top, dunst"
# The window manager turns the panel's strut into the work area; its own
# task bar and tray are off.
mkdir -p "$work/icewm"
echo "ShowTaskBar=0" > "$work/icewm/preferences"
ICEWM_PRIVCFG=$work/icewm icewm > "$work/icewm.log" 2>&1 &
wm=$!
# One panel across the top edge, 32 high, holding the systray alone; the
# settings daemon that the panel starts reads it from the test's folders.
channel=${XDG_CONFIG_HOME:-$HOME/.config}/xfce4/xfconf/xfce-perchannel-xml
mkdir -p "$channel"
cat > "$channel/xfce4-panel.xml" << 'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
EOF
xfce4-panel > "$work/panel.log" 2>&1 &
panel=$!
wait_until 30 host_registered || fail "no StatusNotifier host registered by xfce4-panel's systray"
wait_until 30 top_inset || fail "no work area below the panel: $(work_area)"
read -r AX AY AW AH <<< "$(work_area)"
echo "work area ${AW}x${AH}+${AX}+${AY}"
panel_area="${AW}x${AY}+0+0"
dunst > "$work/dunst.log" 2>&1 &
server=$!
wait_until 30 bus_has org.freedesktop.Notifications || fail "dunst does not take the notification service"
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
    > "$work/monitor.log" 2>&1 &
monitor=$!
wait_until 30 grep -q 'member=NameAcquired\|^signal' "$work/monitor.log" || fail "dbus-monitor does not start"
[ "$(screen_count_near "$panel_area" "$badge_red" 0.12)" -lt 3 ] || fail "red in the panel before the widget starts"

step "start with waiting patients"
store=$(find "${XDG_DATA_HOME:-$HOME/.local/share}" -path '*/OfflineStorage/Databases/*' \
    -name "$(printf Orlimo | md5sum | cut -c1-32).sqlite" | head -n 1)
[ -n "$store" ] || fail "no store file left by the earlier run"
sqlite3 "$store" "UPDATE Patients SET notification_date = '2014-09-15'" || fail "the register cannot be seeded"
n=$(sqlite3 "$store" "SELECT COUNT(*) FROM Patients")
((n >= 2)) || fail "the register holds $n patients, not at least 2"
openings=$(list_openings)
QT_QPA_PLATFORM=xcb ORLIMO_DEPLOYMENT_FILE=$deployment "$app" startup > "$log" 2>&1 &
pid=$!
wait_until 30 grep -qx "icon $n" "$log" || fail "the badge is not painted for $n waiting patients"

step "the reminder reaches dunst with a default action"
wait_until 30 notify_seen || fail "no Notify call reaches the notification server"
wait_until 30 reminders_displayed || fail "dunst shows no reminder"
# The Notify call as dbus-monitor prints it: app name, replaced id, icon,
# summary, body, the actions' array, the hints, the time-out.
call=$(awk '/member=Notify/ { n++ } n == 1' "$work/monitor.log")
cp "$work/monitor.log" "$screens/statusnotifier-notify.log"
[ "$(grep -c 'member=Notify' "$work/monitor.log")" = 1 ] || fail "more than one Notify call for one reminder"
grep -qx '   string "Orlimo"' <<< "$call" || fail "the reminder's summary is not \"Orlimo\""
grep -qx "   string \"Vous avez $n patients en attente\"" <<< "$call" \
    || fail "the reminder does not read \"Vous avez $n patients en attente\""
grep -qx '   int32 50000' <<< "$call" || fail "the reminder does not show for 50,000 ms"
actions=$(awk '/^   array \[/ { a = 1; next } a && /^   \]/ { exit } a' <<< "$call")
grep -qx '      string "default"' <<< "$actions" || fail "the reminder has no default action"
grep -q '"image-data"' <<< "$call" || fail "the reminder carries no picture"

step "the panel keeps the badge while the reminder shows"
wait_until 30 screen_shows "$panel_area" "$badge_red" 0.12 12 || fail "no badge in the panel while the reminder shows"
screenshot "$work/balloon.png" || fail "no picture of the screen"
reminders_displayed || fail "the reminder was gone before the picture"
[ "$(item_status)" = Active ] || fail "the tray item's status is \"$(item_status)\", not \"Active\""
red=$(count_near "$work/balloon.png" "$panel_area" "$badge_red" 0.12)
echo "badge: $red red pixels in the panel"
# The badge's bounding box, to keep a close picture of it and to click it.
box=$(convert "$work/balloon.png" -crop "$panel_area" +repage -alpha off \
    -fx "abs(r-0.878)<=0.12 && abs(g-0.169)<=0.12 && abs(b-0.055)<=0.12" -threshold 50% \
    -format '%@' info:)
read -r BW BH BX BY <<< "$(sed 's/[x+]/ /g' <<< "$box")"
echo "badge at ${BW}x${BH}+${BX}+${BY}"
cp "$work/balloon.png" "$screens/20-statusnotifier-reminder.png"
convert "$work/balloon.png" -crop "$((BX + BW + 40))x${AY}+0+0" +repage -scale 800% \
    "$screens/21-statusnotifier-panel-badge.png"

step "the default action opens the list view"
! widget_window_sized 800 650 > /dev/null || fail "a list view before the reminder's action"
dunstctl action 0 || fail "dunstctl cannot invoke the reminder's action"
wait_until 30 widget_window_sized 800 650 > /dev/null || fail "no list view after the reminder's default action"
read -r LI LX LY <<< "$(widget_window_sized 800 650)"
echo "list view $LI at $LX,$LY"
((LX >= AX && LY >= AY)) || fail "the list view at $LX,$LY lies under the panel"
wait_until 30 list_openings_are $((openings + 1)) || fail "the list view's opening is not counted once"

step "a click on the tray item opens the main view below the panel"
click_at $((BW / 2)) $((BH / 2)) "$BX" "$BY"
wait_until 30 widget_window_sized 275 > /dev/null || fail "no main view after a click on the tray item"
read -r MI MX MY <<< "$(widget_window_sized 275)"
echo "main view $MI at $MX,$MY"
[ "$MX" = $((AX + AW - 570)) ] && [ "$MY" = $((AY + 10)) ] \
    || fail "main view at $MX,$MY, not at $((AX + AW - 570)),$((AY + 10)) below the panel"
! widget_window_sized 800 650 > /dev/null || fail "the list view stays after a click on the tray item"
[ "$(list_openings)" = $((openings + 1)) ] || fail "one invoked reminder counted $(($(list_openings) - openings)) openings"
wait_until 30 screen_at_rest "275x300+$MX+$MY" || fail "the main view never comes to rest"
screenshot "$screens/22-statusnotifier-main-view.png" || fail "no picture of the screen"

kill "$pid"
wait_until 30 process_ended "$pid" || fail "the widget does not end"
wait "$pid"
pid=
echo "the widget on the StatusNotifier desktop: done"
