#!/bin/sh
# Starts the real kivrel on a virtual X display, in a fresh folder holding a card file (so no
# dialog opens at start), finds its window, checks its title, place and size, and ends it.
set -eu
kivrel=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
# Its card journal goes to a state folder of its own, not the user's.
mkdir home
export HOME="$dir/home" XDG_STATE_HOME="$dir/state"

{
    printf '[RowData]\r\n'
    for r in 0 1 2 3 4 5 6 7 8; do
        printf '%s=|   1|  11|  21|  31| ** |  51|  61|  71|  81|\r\n' "$r"
    done
    printf '[RegStatus]\r\nregistered=1\r\n'
} > QUORVEL.ini
cp QUORVEL.ini before.ini

xvfb-run -a -s "-screen 0 1024x768x24 -noreset" sh -eu -c '
    "$1" &
    pid=$!
    id=$(timeout 20 xdotool search --sync --name "^Tallyfen for Zennaby\$" | head -n 1)
    [ -n "$id" ] || { echo "no window"; kill -TERM "$pid"; exit 1; }
    name=$(xdotool getwindowname "$id")
    [ "$name" = "Tallyfen for Zennaby" ] || { echo "title: $name"; kill -TERM "$pid"; exit 1; }
    info=$(xwininfo -id "$id")
    for want in "Absolute upper-left X:  244" "Absolute upper-left Y:  123" \
                "Width: 301" "Height: 349"; do
        printf "%s\n" "$info" | grep -q "$want" || {
            echo "missing \"$want\" in:"; printf "%s\n" "$info"; kill -TERM "$pid"; exit 1; }
    done
    kill -0 "$pid"
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 143 ] || { echo "ended with $status"; exit 1; }
' sh "$kivrel"

# Nothing was saved or initialised on the way.
cmp -s QUORVEL.ini before.ini
