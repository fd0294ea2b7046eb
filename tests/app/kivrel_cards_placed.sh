#!/bin/sh
# Card windows placed by the real kivrel under a real window manager (openbox) on a 1366x768
# virtual display: eight cards lie side by side, none over another, each whole on the screen with
# its frame; one card at Qt's scale factor 2 lies whole on the screen too.
# kivrel_cards_placed.sh KIVREL FIXTURES
set -eu

. "$(dirname "$0")/under_x.sh"
under_x 1366x768x24 "$0" "$@"
. "$(dirname "$0")/under_openbox.sh"

kivrel=$(realpath "$1")
fixtures=$(realpath "$2")
pid=""
pids=""
failure_picture="$(pwd)/kivrel_cards_placed-failure.png"
rm -f "$failure_picture"

under_openbox

stop() {
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
}

# frames COUNT: once $pid shows COUNT windows, each one's outer rectangle with its frame, as
# "left top right bottom" (right and bottom excluded), waiting up to 20 s.
frames() {
    i=0
    while [ "$(xdotool search --all --onlyvisible --pid "$pid" --name Tallyfen 2>/dev/null |
        wc -l)" -lt "$1" ]; do
        i=$((i + 1))
        [ $i -lt 200 ] || fail "not $1 windows"
        sleep 0.1
    done
    # The window manager moves the windows once more as it frames them.
    sleep 1
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name Tallyfen); do
        extents=$(xprop -id "$w" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
        [ -n "$extents" ] || fail "window $w has no frame"
        xwininfo -id "$w" | awk -v e="$extents" '
            /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
            /Width:/ { w = $NF } /Height:/ { h = $NF }
            END { split(e, f, " "); print x - f[1], y - f[3], x + w + f[2], y + h + f[4] }'
    done
}

# on_screen: every rectangle read on standard input lies inside the 1366x768 screen.
on_screen() {
    awk '$1 < 0 || $2 < 0 || $3 > 1366 || $4 > 768 { print; bad = 1 } END { exit bad }'
}

# apart: no two rectangles read on standard input overlap.
apart() {
    awk '{ l[NR] = $1; t[NR] = $2; r[NR] = $3; b[NR] = $4 }
        END { for (i = 1; i <= NR; ++i) for (j = i + 1; j <= NR; ++j)
                  if (l[i] < r[j] && l[j] < r[i] && t[i] < b[j] && t[j] < b[i]) {
                      print i, j; exit 1 } }'
}

echo "eight cards side by side, whole on the screen"
for n in 1 2 3 4 5 6 7 8; do
    mkdir -p "$WORK/d$n"
    cp "$fixtures/example-cardfile.ini" "$WORK/d$n/QUORVEL.ini"
done
start_folders d1 d2 d3 d4 d5 d6 d7 d8
frames 8 >"$WORK/eight"
[ "$(wc -l <"$WORK/eight")" -eq 8 ] || fail "$(wc -l <"$WORK/eight") windows"
on_screen <"$WORK/eight" || fail "off the screen: $(cat "$WORK/eight")"
apart <"$WORK/eight" || fail "windows overlap: $(cat "$WORK/eight")"
stop

echo "one card at scale factor 2, whole on the screen"
(cd "$WORK/d1" && QT_SCALE_FACTOR=2 exec "$kivrel" 2>>"$WORK/stderr") &
pid=$!
frames 1 >"$WORK/one"
on_screen <"$WORK/one" || fail "off the screen: $(cat "$WORK/one")"
stop

echo "PASS"
