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

# Whether a fresh picture of an area "WxH+X+Y" of the screen equals the one
# taken 250 ms earlier: the animations in it have ended.
screen_settled() {
    local area=$1 first second
    first=$(import -window root -crop "$area" +repage -depth 8 rgb:- | md5sum)
    sleep 0.25
    second=$(import -window root -crop "$area" +repage -depth 8 rgb:- | md5sum)
    [ "$first" = "$second" ]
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
