# Helpers shared by the end-to-end scripts: waiting for conditions and
# processes, finding the widget's windows and reading the pixels of the
# screen. Sourced, not run.

# Runs a command every 100 ms until it succeeds or the seconds run out.
wait_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if ((SECONDS >= deadline)); then
            return 1
        fi
        sleep 0.1
    done
}

# Whether a child process has ended (gone, or a zombie not yet reaped), read
# without starting a process that could take over its id.
process_ended() {
    local stat
    [ -r "/proc/$1/stat" ] || return 0
    read -r stat < "/proc/$1/stat" 2>/dev/null || return 0
    stat=${stat##*) }
    [ "${stat%% *}" = Z ]
}

# The geometry "X Y WIDTH HEIGHT" of a window, in root coordinates.
window_geometry() {
    local X Y WIDTH HEIGHT SCREEN WINDOW # all that xdotool sets
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)" || return 1
    echo "$X $Y $WIDTH $HEIGHT"
}

# Prints "ID X Y WIDTH HEIGHT" for every mapped window of the widget's class.
widget_windows() {
    local id
    for id in $(xdotool search --onlyvisible --class '^DravikOrlimo$' 2>/dev/null); do
        echo "$id $(window_geometry "$id")"
    done
}

# The first mapped window of the widget with that size: "ID X Y".
widget_window_sized() {
    widget_windows | awk -v w="$1" -v h="${2:-}" '$4 == w && (h == "" || $5 == h) { print $1, $2, $3; exit }' | grep .
}

# The widget's mapped windows with that window type (_NET_WM_WINDOW_TYPE_...).
widget_window_typed() {
    local id x y w h
    while read -r id x y w h; do
        if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1"; then
            echo "$id $x $y $w $h"
            return 0
        fi
    done < <(widget_windows)
    return 1
}

# The widget's tray icon once the tray has docked it, "ID X Y WIDTH HEIGHT":
# the window that carries the embedding information and has been reparented
# into the tray.
tray_icon() {
    local root id parent
    root=$(xwininfo -root | awk '/Window id:/ { print $4; exit }')
    for id in $(xdotool search --onlyvisible --class '^DravikOrlimo$' 2>/dev/null); do
        xprop -id "$id" _XEMBED_INFO 2>/dev/null | grep -q '=' || continue
        parent=$(xwininfo -id "$id" -children 2>/dev/null | awk '/Parent window id:/ { print $4; exit }')
        if [ -n "$parent" ] && [ "$parent" != "$root" ]; then
            echo "$id $(window_geometry "$id")"
            return 0
        fi
    done
    return 1
}

# The work area of the desktop, "X Y WIDTH HEIGHT", as the window manager
# publishes it (the screen less the task bar).
work_area() {
    xprop -root _NET_WORKAREA | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p'
}

# Writes a picture of the whole screen.
screenshot() {
    import -window root "$1"
}

# Number of pixels of an area "WxH+X+Y" of a picture whose three channels
# each lie within a tolerance (0 to 1) of a colour "#rrggbb".
count_near() {
    local picture=$1 area=$2 colour=${3#\#} tolerance=$4
    local r g b
    r=$(awk -v v=$((16#${colour:0:2})) 'BEGIN { print v / 255 }')
    g=$(awk -v v=$((16#${colour:2:2})) 'BEGIN { print v / 255 }')
    b=$(awk -v v=$((16#${colour:4:2})) 'BEGIN { print v / 255 }')
    convert "$picture" -crop "$area" +repage -alpha off \
        -fx "abs(r-$r)<=$tolerance && abs(g-$g)<=$tolerance && abs(b-$b)<=$tolerance" \
        -format '%[fx:round(mean*w*h)]' info:
}

# A picture of an area "WxH+X+Y" of the screen.
capture() {
    import -window root -crop "$1" +repage "$2"
}

# Whether two pictures of one size differ at most in one upright bar 1 to 3
# pixels wide and at most 40 high: the text cursor of a focused field, which
# blinks whatever else is at rest.
same_but_cursor() {
    local box w h
    box=$(convert "$1" "$2" -compose difference -composite -colorspace gray -threshold 0 \
        -format '%@' info: 2>/dev/null) || return 1
    w=${box%%x*}
    h=${box#*x}
    h=${h%%+*}
    ((w == 0 || (w <= 3 && h <= 40)))
}

# Whether an area "WxH+X+Y" of the screen stays the same, but for a blinking
# text cursor, over three pictures taken across a second: longer than any of
# the widget's animations, so that a frame it merely has not drawn yet on a
# busy machine does not pass for the end. Wait first for what the step is
# about (a window's size, a colour at a known point), then for this.
screen_at_rest() {
    local area=$1 work rc=1
    work=$(mktemp -d) || return 1
    capture "$area" "$work/0.miff" && sleep 0.5 &&
        capture "$area" "$work/1.miff" && same_but_cursor "$work/0.miff" "$work/1.miff" &&
        sleep 0.5 &&
        capture "$area" "$work/2.miff" && same_but_cursor "$work/1.miff" "$work/2.miff" && rc=0
    rm -rf "$work"
    return $rc
}

# Number of pixels near a colour (see count_near) in an area "WxH+X+Y" of a
# fresh picture of the screen.
screen_count_near() {
    local area=$1 picture n
    picture=$(mktemp --suffix=.miff) || return 1
    capture "$area" "$picture" || { rm -f "$picture"; return 1; }
    n=$(count_near "$picture" "${area%%+*}+0+0" "$2" "$3")
    rm -f "$picture"
    echo "$n"
}

# Whether at least a number of pixels of an area "WxH+X+Y" of the screen lie
# near a colour: screen_shows <area> <colour> <tolerance> <at least>.
screen_shows() {
    local n
    n=$(screen_count_near "$1" "$2" "$3") && [ -n "$n" ] && ((n >= $4))
}

# Whether every pixel of the 6 x 6 square around a point of the screen lies
# near a colour.
screen_point_is() {
    screen_shows 6x6+$(($1 - 3))+$(($2 - 3)) "$3" 0.06 36
}

# Whether a window has a size: window_sized <id> <width> <height>.
window_sized() {
    local g gw gh
    g=$(window_geometry "$1") || return 1
    read -r _ _ gw gh <<< "$g"
    [ "$gw" = "$2" ] && [ "$gh" = "$3" ]
}

# Clicks at a point of a window, given relative to its top-left corner:
# click_at <x> <y> <window x> <window y> [button].
click_at() {
    xdotool mousemove $(($1 + $3)) $(($2 + $4)) click "${5:-1}"
}

# How closely an area "WxH+X+Y" of a picture, holding one line of dark text on
# a light ground, matches a text drawn in Liberation Sans Bold (Arial's metric
# twin): the normalised cross-correlation of the two inked boxes, brought to
# one size and slightly blurred so that hinting and antialiasing weigh little;
# 1 is a perfect match.
text_likeness() {
    local picture=$1 area=$2 text=$3 work size
    work=$(mktemp -d) || return 1
    convert "$picture" -crop "$area" +repage -colorspace gray -fuzz 25% -trim +repage \
        -blur 0x0.7 "$work/seen.png"
    size=$(identify -format '%wx%h' "$work/seen.png")
    convert -background white -fill black -font Liberation-Sans-Bold -pointsize 40 \
        label:"$text" -colorspace gray -fuzz 25% -trim +repage -resize "$size!" -blur 0x0.7 \
        "$work/drawn.png"
    compare -metric NCC "$work/seen.png" "$work/drawn.png" null: 2>&1
    rm -rf "$work"
}
