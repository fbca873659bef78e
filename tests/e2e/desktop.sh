#!/bin/bash
# A doctor's first session with the widget on a real X display whose window
# manager (icewm) has a tray: the icon docks, a click on it brings up the main
# view, a patient is created and answered, the tray badge counts the patient,
# the list view shows the row, and "Quitter" with OK ends the program with 0.
# A picture of the screen after every step goes to the folder given.
# Run it on a 1920 x 1080 display of its own (tests/on-display.sh).
# Usage: desktop.sh <DravikOrlimo> <picture folder>
set -u
app=$1
screens=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

name="DUPONT Marie"
# Other lines of text: the list's name cell must look like the patient's name
# and clearly less like these.
decoys=("Marie DUPONT" "BERNARD Lucie" "MARTIN Paul" "Nouvelle fiche")

mkdir -p "$screens" || exit 1
rm -f "$screens"/*.png "$screens"/*.log
log=$screens/widget.log

wm=
pid=
finish() {
    if [ -n "$pid" ]; then
        kill -9 "$pid" 2>/dev/null
    fi
    if [ -n "$wm" ]; then
        kill "$wm" 2>/dev/null
    fi
    wait 2>/dev/null
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    screenshot "$screens/99-failure.png"
    echo "--- the widget's windows (id x y width height):" >&2
    widget_windows >&2
    echo "--- the widget's last output lines:" >&2
    tail -n 20 "$log" >&2
    exit 1
}

step() {
    echo "== $*"
}

shot() {
    screenshot "$screens/$1.png" || fail "no picture of the screen"
}

# The height the main document last gave itself, as it traces it; its window
# takes that height.
logged_height() {
    grep -E '^qml: [0-9]+$' "$log" | tail -n 1 | cut -d' ' -f2
}

main_view_sized() {
    window_sized "$MI" 275 "$(logged_height)"
}

# A picture of the screen once the main view's window has the height its
# document asks for and the animations inside have ended. Wait first for what
# the step shows.
main_view_shot() {
    wait_until 30 main_view_sized || fail "the main view's window never takes the height $(logged_height)"
    wait_until 30 screen_at_rest "$main_area" || fail "the main view never comes to rest"
    shot "$1"
}

# Red of the badge in the lower right quarter of the docked icon, counted on
# a picture of the screen.
badge_pixels() {
    count_near "$1" "$((TW / 2))x$((TH / 2))+$((TX + TW / 2))+$((TY + TH / 2))" "#e02b0e" 0.12
}

screen_badge_pixels() {
    local picture n
    picture=$(mktemp --suffix=.png)
    screenshot "$picture"
    n=$(badge_pixels "$picture")
    rm -f "$picture"
    echo "$n"
}

badge_shown() {
    [ "$(screen_badge_pixels)" -ge 12 ]
}

# No statistics post may leave the test machine.
deployment=$(mktemp --suffix=.ini)
echo "StatisticsHost=127.0.0.1:9" > "$deployment"

step "window manager with a tray"
icewm > "$screens/icewm.log" 2>&1 &
wm=$!
wait_until 30 xdotool search --name '^SystemTray$' > /dev/null || fail "icewm shows no tray"
wait_until 30 test -n "$(work_area)" || fail "icewm publishes no work area"
read -r AX AY AW AH <<< "$(work_area)"
echo "work area ${AW}x${AH}+${AX}+${AY}"

step "start on fresh folders, main view hidden"
QT_QPA_PLATFORM=xcb ORLIMO_DEPLOYMENT_FILE=$deployment "$app" startup > "$log" 2>&1 &
pid=$!
wait_until 30 tray_icon > /dev/null || fail "the tray icon never docks"
read -r TI TX TY TW TH <<< "$(tray_icon)"
echo "tray icon $TI docked at ${TW}x${TH}+${TX}+${TY}"
# The first count, two seconds after the main document has loaded, finds an
# empty register and leaves the plain picture.
wait_until 30 grep -qx "icon 0." "$log" || fail "no first refresh of the tray icon"
wait_until 30 screen_at_rest "${TW}x${TH}+${TX}+${TY}" || fail "the tray icon never comes to rest"
shot 01-docked
[ "$(badge_pixels "$screens/01-docked.png")" -lt 3 ] || fail "a badge on the icon of an empty register"
convert "$screens/01-docked.png" -crop "${TW}x${TH}+${TX}+${TY}" +repage "$screens/plain-icon.png"
! widget_window_sized 275 > /dev/null || fail "the main view is shown although started with \"startup\""

step "click on the tray icon"
click_at $((TW / 2)) $((TH / 2)) "$TX" "$TY"
wait_until 30 widget_window_sized 275 > /dev/null || fail "no main view after a click on the tray icon"
read -r MI MX MY <<< "$(widget_window_sized 275)"
echo "main view $MI at $MX,$MY"
[ "$MX" = $((AW - 570)) ] && [ "$MY" = 10 ] || fail "main view at $MX,$MY, not at $((AW - 570)),10"
main_area="275x420+$MX+$MY"
search_bar="200x20+$((MX + 40))+$((MY + 50))"
wait_until 30 screen_shows "$search_bar" "#8192ad" 0.04 2001 || fail "the main view shows no search bar"
main_view_shot 02-main-view
[ "$(count_near "$screens/02-main-view.png" "$search_bar" "#8192ad" 0.04)" -gt 2000 ] \
    || fail "the main view shows no search bar"

step "type the name in the search field"
click_at 150 68 "$MX" "$MY"
xdotool type --delay 40 "$name"
wait_until 30 screen_shows "150x30+$((MX + 60))+$((MY + 53))" "#ffffff" 0.1 40 \
    || fail "the typed name does not show in the search field"
main_view_shot 03-name-typed

step "open a new card from \"Créer la fiche patient\""
click_at 130 114 "$MX" "$MY"
wait_until 30 screen_point_is $((MX + 40)) $((MY + 201)) "#68c268" \
    || fail "no green \"Enregistrer\" button on the new card"
main_view_shot 04-new-card

step "Enregistrer"
click_at 90 214 "$MX" "$MY"
# The stored card asks the skin-test question, both boxes empty.
wait_until 30 screen_point_is $((MX + 106)) $((MY + 264)) "#c5c5c5" \
    || fail "no skin-test question after \"Enregistrer\""
wait_until 30 badge_shown || fail "no badge on the tray icon once the patient is stored"
main_view_shot 05-saved

step "\"Non\" to the skin tests"
click_at 106 264 "$MX" "$MY"
# The answer shows as a red "Non" in the collapsed question, and the
# appointment question opens below it with both boxes empty.
wait_until 30 screen_point_is $((MX + 106)) $((MY + 324)) "#c5c5c5" \
    || fail "no appointment question after \"Non\""
short_answer="70x25+$((MX + 200))+$((MY + 225))"
wait_until 30 screen_shows "$short_answer" "#e12c0d" 0.15 10 || fail "the skin-test question does not read \"Non\""
main_view_shot 06-answered-no
[ "$(count_near "$screens/06-answered-no.png" "$short_answer" "#e12c0d" 0.15)" -ge 10 ] \
    || fail "the skin-test question does not read \"Non\""

step "badge"
convert "$screens/06-answered-no.png" -crop "${TW}x${TH}+${TX}+${TY}" +repage "$screens/badge-icon.png"
n=$(badge_pixels "$screens/06-answered-no.png")
echo "badge: $n red pixels in the icon's lower right quarter"
[ "$n" -ge 12 ] || fail "no red badge on the tray icon"
[ "$(compare -metric AE "$screens/plain-icon.png" "$screens/badge-icon.png" null: 2>&1)" -gt 20 ] \
    || fail "the docked icon looks as plain as before"
# The number drawn is the one the widget traces when it paints the badge.
last=$(grep -E '^icon [0-9]' "$log" | tail -n 1)
[ "$last" = "icon 1" ] || fail "the badge was last painted as \"$last\", not \"icon 1\""
convert "$screens/plain-icon.png" "$screens/badge-icon.png" +append -scale 800% "$screens/07-tray-before-after.png"
rm -f "$screens/plain-icon.png" "$screens/badge-icon.png"

step "list view from the header's list button"
click_at 234 21 "$MX" "$MY"
wait_until 30 widget_window_sized 800 650 > /dev/null || fail "no list view"
read -r LI LX LY <<< "$(widget_window_sized 800 650)"
echo "list view $LI at $LX,$LY"
# It opens where the window system put it unless that leaves it off the
# screen.
((LX >= 0 && LX + 699 < AW && LY >= 0 && LY + 649 < AH)) || fail "list view off the screen at $LX,$LY"
row=$((LY + 140)) # the first row, within its 42 lines
# An area of the table 36 lines high from y, between two column edges given
# as fractions of the table's 798-pixel width.
table_area() {
    awk -v l="$1" -v r="$2" -v x="$LX" -v y="$3" \
        'BEGIN { printf "%dx36+%d+%d\n", (r - l) * 798 - 2, x + 1 + l * 798, y }'
}
tests_cell=$(table_area 0.37 0.44 "$row")
workup_cell=$(table_area 0.455 0.525 "$row")
later_cells=$(table_area 0.54 0.78 "$row")
name_cell=$(table_area 0.06 0.25 "$row")
second_row="796x36+$((LX + 1))+$((row + 42))"
later_width=${later_cells%%x*}
# The table has loaded once the first row shows.
wait_until 30 screen_shows "$later_cells" "#ffeff1" 0.02 $((later_width * 36)) \
    || fail "no first row, or later steps that are not empty"
wait_until 30 screen_at_rest "800x650+$LX+$LY" || fail "the list view never comes to rest"
shot 08-list-view
list=$screens/08-list-view.png
[ "$(count_near "$list" "$second_row" "#f9f9f9" 0.02)" = $((796 * 36)) ] \
    || fail "more than one row in the table"
[ "$(count_near "$list" "$later_cells" "#ffeff1" 0.02)" = $((later_width * 36)) ] \
    || fail "no first row, or later steps that are not empty"
[ "$(count_near "$list" "$tests_cell" "#002357" 0.3)" -ge 8 ] || fail "the skin-test cell is empty"
[ "$(count_near "$list" "$tests_cell" "#e50000" 0.25)" = 0 ] || fail "the skin-test cell is marked"
[ "$(count_near "$list" "$workup_cell" "#e50000" 0.25)" -ge 5 ] || fail "the appointment cell is not a red \"?\""
likeness=$(text_likeness "$list" "$name_cell" "$name")
echo "name cell: $likeness like \"$name\""
awk -v l="$likeness" 'BEGIN { exit !(l >= 0.75) }' || fail "the first row does not show \"$name\""
for decoy in "${decoys[@]}"; do
    other=$(text_likeness "$list" "$name_cell" "$decoy")
    echo "name cell: $other like \"$decoy\""
    awk -v l="$likeness" -v o="$other" 'BEGIN { exit !(l - o >= 0.4) }' \
        || fail "the first row looks as much like \"$decoy\" as like \"$name\""
done

step "\"Quitter\" from the tray menu"
click_at $((TW / 2)) $((TH / 2)) "$TX" "$TY" 3
wait_until 30 widget_window_typed POPUP_MENU > /dev/null || fail "no tray menu on a right click"
read -r _ PX PY PW PH <<< "$(widget_window_typed POPUP_MENU)"
wait_until 30 screen_at_rest "${PW}x${PH}+$PX+$PY" || fail "the tray menu never comes to rest"
shot 09-tray-menu
# "Quitter" is the last of its three items.
click_at $((PW / 2)) $((PH * 5 / 6)) "$PX" "$PY"
wait_until 30 widget_window_typed DIALOG > /dev/null || fail "no confirmation box after \"Quitter\""
read -r _ DX DY DW DH <<< "$(widget_window_typed DIALOG)"
wait_until 30 screen_at_rest "${DW}x${DH}+$DX+$DY" || fail "the confirmation box never comes to rest"
shot 10-confirmation
process_ended "$pid" && fail "the widget ended before the confirmation"

step "OK"
# OK is the left one of the two buttons at the foot of the box.
click_at $((DW - 136)) $((DH - 24)) "$DX" "$DY"
wait_until 30 process_ended "$pid" || fail "the widget still runs after OK"
wait "$pid"
rc=$?
pid=
shot 11-ended
[ "$rc" = 0 ] || fail "the widget ended with $rc"
echo "the widget ended with 0"

# ===========================================================================
# A full register, drawn right: the badge reads "42" for 42 waiting patients
# and "99+" for 250, a long name opens at its first letters, and no question's
# text lies under its short answer. The register is seeded straight into the
# store's file that the run above created; a picture of each is kept.
# ===========================================================================

long_name="DE LA FONTAINE-SAINT-EXUPÉRY Jean-Baptiste Marie"
store=$(find "${XDG_DATA_HOME:-$HOME/.local/share}" -path '*/OfflineStorage/Databases/*' \
    -name "$(printf Orlimo | md5sum | cut -c1-32).sqlite" | head -n 1)
[ -n "$store" ] || fail "no store file left by the first run"
log=$screens/widget-full.log

# 250 patients, the first `waiting` of them due: the long-named one, who
# answered all five steps (the first-dose question "Oui", the end-of-season
# one "Non"), then made-up ones who answered nothing.
seed_register() {
    local waiting=$1 i due
    {
        echo "BEGIN; DELETE FROM Patients;"
        echo "INSERT INTO Patients (genderMale, name, phone, created, test, test_date, rdv1, date1,"
        echo "  confirmation, confirmation_date, rdv2, date2, rdv3, date3, notification_date)"
        echo "  VALUES (1, '$long_name', '0611223344', '2014-04-10', 0, '2014-04-11', 1, '2014-04-20',"
        echo "  1, '2014-05-02', 1, '2014-05-20', 0, '2014-06-01', '2014-09-15');"
        for ((i = 2; i <= 250; i++)); do
            due=2049-01-01
            ((i <= waiting)) && due=2014-09-15
            printf "INSERT INTO Patients (genderMale, name, created, notification_date) "
            printf "VALUES (0, 'PATIENT %03d Paul', '2014-04-10', '%s');\n" "$i" "$due"
        done
        echo "COMMIT;"
    } | sqlite3 "$store"
}

# The docked icon, cut out of a picture of the screen.
icon_picture() {
    screenshot "$1.screen.png" || return 1
    convert "$1.screen.png" -crop "${TW}x${TH}+${TX}+${TY}" +repage "$1"
    rm -f "$1.screen.png"
}

# Whether the docked icon differs from a picture of it taken before.
icon_differs_from() {
    local now n
    now=$(mktemp --suffix=.png)
    icon_picture "$now"
    n=$(compare -metric AE "$1" "$now" null: 2>&1)
    rm -f "$now"
    [ "$n" -gt 20 ]
}

# The number of pixels near a colour in an area of the main view, given by
# its width, height and top-left corner relative to the view's, on a picture.
count_in_view() {
    local picture=$1 w=$2 h=$3 x=$4 y=$5 colour=$6 tolerance=${7:-0.1}
    count_near "$picture" "${w}x${h}+$((MX + x))+$((MY + y))" "$colour" "$tolerance"
}

# Whether the screen now holds at least N such pixels: view_shows N W H X Y
# COLOUR.
view_shows() {
    local n=$1 picture count
    shift
    picture=$(mktemp --suffix=.png)
    screenshot "$picture"
    count=$(count_in_view "$picture" "$@")
    rm -f "$picture"
    [ "$count" -ge "$n" ]
}

no_balloon() {
    ! widget_window_typed TOOLTIP > /dev/null
}

step "a register of 250 patients, 42 of them waiting"
seed_register 42
[ "$(sqlite3 "$store" "SELECT COUNT(*) FROM Patients")" = 250 ] || fail "the register was not seeded"
QT_QPA_PLATFORM=xcb ORLIMO_DEPLOYMENT_FILE=$deployment "$app" startup > "$log" 2>&1 &
pid=$!
wait_until 20 tray_icon > /dev/null || fail "the tray icon never docks again"
read -r TI TX TY TW TH <<< "$(tray_icon)"
wait_until 15 grep -qx "icon 42" "$log" || fail "the badge is not painted for 42 waiting patients"
# The reminder balloon points at the icon; a click on the icon opens the main
# view and closes the balloon, which leaves the icon in view.
wait_until 10 widget_window_typed TOOLTIP > /dev/null || fail "no reminder balloon for 42 waiting patients"
click_at $((TW / 2)) $((TH / 2)) "$TX" "$TY"
wait_until 10 widget_window_sized 275 > /dev/null || fail "no main view after a click on the tray icon"
read -r MI MX MY <<< "$(widget_window_sized 275)"
wait_until 10 no_balloon || fail "the reminder balloon stays"
wait_until 10 badge_shown || fail "no badge on the tray icon for 42 waiting patients"
icon_picture "$screens/badge-42.png" || fail "no picture of the screen"
convert "$screens/badge-42.png" -scale 800% "$screens/12-badge-42.png"

step "open the long-named patient from the search"
sqlite3 "$store" "UPDATE Patients SET notification_date = '2014-09-15'"
click_at 150 68 "$MX" "$MY"
xdotool type --delay 40 "FONTAINE"
# One result, the long name, below "Créer la fiche patient".
wait_until 10 widget_window_sized 275 326 > /dev/null || fail "no search result for \"FONTAINE\""
wait_until 10 view_shows 40 200 24 45 140 "#002357" || fail "the search result does not show"
click_at 130 152 "$MX" "$MY"
# The card slides in with the last step reached open: the end-of-season
# question, its "Non" box red, once the slide has ended.
wait_until 10 view_shows 250 18 18 97 495 "#e02b0e" \
    || fail "the card does not open at the end-of-season question"
# The title bar fades in over the search bar: its own colour, whole.
wait_until 10 screen_point_is $((MX + 50)) $((MY + 50)) "#66c2b7" || fail "no title bar on the card"
shot 13-long-name
# The left end of the name field, on the band of its capitals, white on the
# bar, turned dark on light for the comparison: the family name's first
# words, not a later part of the name.
convert "$screens/13-long-name.png" -crop "48x10+$((MX + 62))+$((MY + 64))" +repage -negate \
    "$screens/name-start.png"
start=$(text_likeness "$screens/name-start.png" 48x10+0+0 "DE LA")
later=$(text_likeness "$screens/name-start.png" 48x10+0+0 "RY Je")
rm -f "$screens/name-start.png"
echo "name field: $start like \"DE LA\", $later like \"RY Je\""
awk -v s="$start" -v l="$later" 'BEGIN { exit !(s >= 0.75 && s - l >= 0.3) }' \
    || fail "the name field does not show the beginning of \"$long_name\""

step "collapse the end-of-season question"
click_at 130 455 "$MX" "$MY"
# Collapsed, its short answer shows below the last line of its text.
wait_until 10 view_shows 15 40 18 205 474 "#e12c0d" \
    || fail "the end-of-season question shows no \"Non\" once collapsed"
shot 14-questions
# The first-dose question (answered "Oui") and the end-of-season one ("Non")
# wrap to the right edge: the band of their last line holds no answer colour,
# the answer stands right below it. Collapsed, the five questions stand 60
# high each below the card's 100-high header, from 194 down.
for question in "first-dose 374 #67c265" "end-of-season 434 #e12c0d"; do
    read -r what top colour <<< "$question"
    on_line=$(($(count_in_view "$screens/14-questions.png" 45 14 200 $((top + 25)) "#67c265" 0.15) \
        + $(count_in_view "$screens/14-questions.png" 45 14 200 $((top + 25)) "#e12c0d" 0.15)))
    below=$(count_in_view "$screens/14-questions.png" 45 18 200 $((top + 40)) "$colour" 0.15)
    echo "$what question: $on_line answer pixels on its last line, $below below it"
    [ "$on_line" = 0 ] || fail "the $what question's answer covers its text"
    [ "$below" -ge 15 ] || fail "the $what question shows no answer below its text"
done

step "an edit saved: the badge counts the 250 waiting patients"
click_at 249 68 "$MX" "$MY"
wait_until 10 screen_point_is $((MX + 40)) $((MY + 201)) "#68c268" \
    || fail "no green \"Enregistrer\" button after a change of the gender"
click_at 90 214 "$MX" "$MY"
wait_until 15 grep -qx "icon 250" "$log" || fail "the badge is not painted for 250 waiting patients"
wait_until 10 icon_differs_from "$screens/badge-42.png" || fail "the docked icon still shows 42"
icon_picture "$screens/badge-250.png" || fail "no picture of the screen"
convert "$screens/badge-250.png" -scale 800% "$screens/15-badge-250.png"
rm -f "$screens/badge-42.png" "$screens/badge-250.png"

kill "$pid"
wait_until 10 process_ended "$pid" || fail "the widget does not end"
wait "$pid"
pid=

# ===========================================================================
# A register that another program holds: the search says it could not read
# it, and gives its results by itself once the program lets go; in the list,
# the note of a refused deletion takes room of its own above the footer, so
# that the last of the 250 rows scrolls whole into view above it. sqlite3
# holds the register in an exclusive transaction; a picture of each is kept.
# ===========================================================================

log=$screens/widget-held.log
locker=
lock_dir=$(mktemp -d)

# sqlite3 takes the register and says so once it holds it; the lock goes
# with the transaction, or with the program if this script ends first.
hold_register() {
    mkfifo "$lock_dir/in" || return 1
    sqlite3 -bail "$store" < "$lock_dir/in" > "$lock_dir/out" 2>&1 &
    locker=$!
    exec 8> "$lock_dir/in"
    printf '.timeout 10000\nBEGIN EXCLUSIVE;\nSELECT %s;\n' "'held'" >&8
    wait_until 30 grep -qx held "$lock_dir/out"
}

release_register() {
    printf 'COMMIT;\n' >&8
    exec 8>&-
    wait "$locker"
    locker=
    rm -f "$lock_dir/in" "$lock_dir/out"
}

# The first line, from y0 down over h lines, at which the column x of a
# picture is near a colour; nothing when none is.
first_line_near() {
    local picture=$1 x=$2 y0=$3 h=$4 colour=${5#\#}
    convert "$picture" -crop "1x$h+$x+$y0" +repage -depth 8 txt:- |
        awk -v r=$((16#${colour:0:2})) -v g=$((16#${colour:2:2})) -v b=$((16#${colour:4:2})) '
            /^[0-9]/ { split($1, at, /[,:]/); v = $2; gsub(/[()]/, "", v); split(v, p, ",")
                       if ((p[1] - r)^2 < 400 && (p[2] - g)^2 < 400 && (p[3] - b)^2 < 400) { print at[2]; exit } }'
}

step "a held register: the search says it could not read it"
QT_QPA_PLATFORM=xcb ORLIMO_DEPLOYMENT_FILE=$deployment "$app" startup > "$log" 2>&1 &
pid=$!
wait_until 20 tray_icon > /dev/null || fail "the tray icon never docks again"
read -r TI TX TY TW TH <<< "$(tray_icon)"
wait_until 15 grep -qx "icon 250" "$log" || fail "the badge is not painted for 250 waiting patients"
click_at $((TW / 2)) $((TH / 2)) "$TX" "$TY"
wait_until 10 widget_window_sized 275 > /dev/null || fail "no main view after a click on the tray icon"
read -r MI MX MY <<< "$(widget_window_sized 275)"
main_area="275x420+$MX+$MY"
wait_until 10 no_balloon || fail "the reminder balloon stays"
hold_register || fail "sqlite3 could not take the register: $(cat "$lock_dir/out")"
click_at 150 68 "$MX" "$MY"
xdotool type --delay 40 "PAT"
search_note="255x100+$((MX + 10))+$((MY + 100))"
wait_until 30 grep -q "The register could not be read: database is locked" "$log" \
    || fail "the search read the held register"
wait_until 10 widget_window_sized 275 326 > /dev/null || fail "the main view does not make room for the note"
wait_until 10 screen_shows "$search_note" "#f04014" 0.06 5000 || fail "the search shows no note"
main_view_shot 16-search-held

step "the register let go: the results come by themselves"
release_register
wait_until 30 view_shows 40 200 24 45 140 "#002357" || fail "no results once the register is let go"
[ "$(screen_count_near "$search_note" "#f04014" 0.06)" -lt 50 ] || fail "the note stays once the register is let go"
main_view_shot 17-search-after-release

step "the list: a refused deletion's note, the last row above it"
click_at 234 21 "$MX" "$MY"
wait_until 30 widget_window_sized 800 650 > /dev/null || fail "no list view"
read -r LI LX LY <<< "$(widget_window_sized 800 650)"
# The waiting tab lists all 250; the table's rows lie from 137 down to the
# footer at 607, or to the note above it.
wait_until 30 screen_shows "700x30+$((LX + 50))+$((LY + 140))" "#ffeff1" 0.02 3000 || fail "no rows in the list"
scroll_to_end() {
    xdotool mousemove $((LX + 400)) $((LY + 300)) click --repeat 1500 --delay 2 5
}
scroll_to_end
wait_until 30 screen_at_rest "800x650+$LX+$LY" || fail "the list view never comes to rest"
# The last row's check band, right above the footer.
click_at 10 $((607 - 21)) "$LX" "$LY"
shot 18-list-ticked
hold_register || fail "sqlite3 could not take the register: $(cat "$lock_dir/out")"
click_at 778 628 "$LX" "$LY"
wait_until 30 screen_shows "700x20+$((LX + 50))+$((LY + 560))" "#f04014" 0.06 5000 \
    || fail "no note after the refused deletion"
release_register
scroll_to_end
wait_until 30 screen_at_rest "800x650+$LX+$LY" || fail "the list view never comes to rest"
shot 18-list-note-last-row
list=$screens/18-list-note-last-row.png
face=$(first_line_near "$list" $((LX + 400)) $((LY + 137)) 470 "#f04014")
[ -n "$face" ] || fail "no note in the list"
note_top=$((LY + 137 + face - 3))
echo "the note begins $((note_top - LY)) px down the list view"
# The note's white edge, then the last row whole above it: its own colour at
# both ends, the patient's name in its name cell.
[ "$(count_near "$list" "796x3+$((LX + 1))+$note_top" "#ffffff" 0.02)" = $((796 * 3)) ] \
    || fail "no light edge above the note"
[ "$(count_near "$list" "796x2+$((LX + 1))+$((note_top - 42))" "#fcdfdf" 0.03)" -ge 1000 ] ||
    [ "$(count_near "$list" "796x2+$((LX + 1))+$((note_top - 42))" "#ffeff1" 0.03)" -ge 1000 ] ||
    fail "the last row does not begin 42 px above the note"
name_cell=$(awk -v x="$LX" -v y="$((note_top - 39))" 'BEGIN { printf "%dx36+%d+%d\n", 0.19 * 798 - 2, x + 1 + 0.06 * 798, y }')
likeness=$(text_likeness "$list" "$name_cell" "PATIENT 250 Paul")
echo "last row's name cell: $likeness like \"PATIENT 250 Paul\""
awk -v l="$likeness" 'BEGIN { exit !(l >= 0.75) }' || fail "the last row above the note is not \"PATIENT 250 Paul\""
[ "$(sqlite3 "$store" "SELECT COUNT(*) FROM Patients")" = 250 ] || fail "the refused deletion deleted"

kill "$pid"
wait_until 10 process_ended "$pid" || fail "the widget does not end"
wait "$pid"
pid=
rm -rf "$lock_dir"

# ===========================================================================
# The same widget on a StatusNotifier desktop, on a session bus of its own:
# statusnotifier.sh, with its own pictures.
# ===========================================================================

step "StatusNotifier desktop (statusnotifier.sh)"
kill "$wm"
wait "$wm" 2>/dev/null
wm=
command -v dbus-run-session > /dev/null || fail "dbus-run-session is missing (tools/packages.txt lists its package)"
dbus-run-session -- "$here/statusnotifier.sh" "$app" "$screens" || fail "the StatusNotifier desktop run failed"
