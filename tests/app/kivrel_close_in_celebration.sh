#!/bin/sh
# The real kivrel on a virtual X display: a check completes a line, and the window is closed
# while the celebration plays. The close boxes are answered No, No, OK; the congratulation that
# comes after the close shuts by itself and the program ends with status 0, leaving no box open
# and the card file as it was. Every wait is bounded.
# Usage: kivrel_close_in_celebration.sh KIVREL XCLOSEWINDOW
set -eu
kivrel=$(realpath "$1")
closewindow=$(realpath "$2")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# Column 0 marked but for the 9 at its foot: checking 9 completes it.
{
    printf '[RowData]\r\n'
    for r in 0 1 2 3 4 5 6 7; do
        printf '%s=| ** |  11|  21|  31| ** |  51|  61|  71|  81|\r\n' "$r"
    done
    printf '8=|   9|  19|  29|  39|  49|  59|  69|  79|  89|\r\n'
    printf '[RegStatus]\r\nregistered=1\r\n'
} > QUORVEL.ini
cp QUORVEL.ini before.ini

xvfb-run -a -s "-noreset -screen 0 1024x768x24" sh -eu -c '
    kivrel=$1
    closewindow=$2
    "$kivrel" > kivrel.log 2>&1 &
    pid=$!
    fail() { echo "$*"; cat kivrel.log; kill -KILL "$pid" 2>/dev/null || true; exit 1; }
    # The only window named $1, once it is mapped.
    window() { timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
    # Presses key in the box named $1 and waits until that box has gone.
    answer() {
        box=$(window "$1")
        [ -n "$box" ] || fail "no box \"$1\""
        xdotool windowfocus --sync "$box" key "$2"
        for _ in $(seq 50); do
            xwininfo -id "$box" 2>/dev/null | grep -q "IsViewable" || return 0
            sleep 0.1
        done
        fail "box \"$1\" stayed open"
    }

    id=$(window "Tallyfen for Zennaby")
    [ -n "$id" ] || fail "no main window"
    xdotool windowfocus --sync "$id" type 9
    # The check button: client x 265 to 300, y 2 to 22.
    xdotool mousemove --window "$id" 282 12 click 1
    sleep 1.5
    kill -0 "$pid" || fail "kivrel ended before the close"
    "$closewindow" "$id"
    answer "確認" Escape   # save? No
    answer "確認" Escape   # initialise? No
    answer "情報" Return   # stays unchanged: OK

    # The celebration plays on to its end (five seconds in all), then the program ends.
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        boxes=$(xdotool search --onlyvisible --name "^Kivrel\$" 2>/dev/null | wc -l)
        fail "kivrel still running 10 s after the close, $boxes box(es) named Kivrel open"
    fi
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "kivrel ended with status $status"
' sh "$kivrel" "$closewindow"

# Nothing was saved or initialised on the way.
cmp -s QUORVEL.ini before.ini
