#!/bin/sh
# Eight card folders in one real kivrel on a virtual X display under a real window manager
# (openbox), so that frames, stacking and transient boxes are the window manager's: a bingo on
# card 6, checked from card 2's window above it, raises card 6's window before its celebration,
# and the congratulation is a transient of card 6's window, lying over it; the next check's count
# box belongs to the best card's window, card 3's, and lies over it. Titles give the count first,
# and then the folder, the program's name left out where the title bar has no room for it.
# kivrel_verdict_window_on_x.sh KIVREL
set -eu

. "$(dirname "$0")/under_x.sh"
under_x 1366x768x24 "$0" "$@"
. "$(dirname "$0")/under_openbox.sh"

kivrel=$(realpath "$1")
title="Tallyfen for Zennaby"
pid=""
pids=""
failure_picture="$(pwd)/kivrel_verdict_window_on_x-failure.png"
rm -f "$failure_picture"

under_openbox

# card FOLDER K MARKED VALUE: a card file in FOLDER; cell (c, r) holds K * 100 + 10 c + r, but
# the first MARKED cells of column 0 are marked and the next one holds VALUE.
card() {
    mkdir -p "$WORK/$1"
    {
        printf '[RowData]\r\n'
        for r in 0 1 2 3 4 5 6 7 8; do
            printf '%s=|' "$r"
            for c in 0 1 2 3 4 5 6 7 8; do
                if [ "$c" -eq 0 ] && [ "$r" -lt "$3" ]; then
                    printf ' ** |'
                elif [ "$c" -eq 0 ] && [ "$r" -eq "$3" ]; then
                    printf '%4s|' "$4"
                else
                    printf '%4d|' $(($2 * 100 + 10 * c + r))
                fi
            done
            printf '\r\n'
        done
        printf '[RegStatus]\r\nregistered=1\r\n'
    } >"$WORK/$1/QUORVEL.ini"
}

# box NAME: the id of $pid's box named NAME, waiting up to 15 s for it (window NAME PID of
# under_x.sh waits 20 s).
box() {
    i=0
    while [ $i -lt 150 ]; do
        for w in $(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null); do
            [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w" && return 0
        done
        i=$((i + 1))
        sleep 0.1
    done
}

# stacked WINDOW: WINDOW's place in the window manager's stacking order, bottom first.
stacked() {
    xprop -root _NET_CLIENT_LIST_STACKING | tr ',' '\n' | sed 's/.*#//; s/ //g' |
        awk -v w="$(printf '0x%x' "$1")" '$0 == w { print NR; found = 1 } END { exit !found }'
}

# above WINDOW OTHER: whether WINDOW is stacked above OTHER.
above() {
    below=$(stacked "$2") && [ "$(stacked "$1")" -gt "$below" ]
}

# frame WINDOW: WINDOW's outer rectangle on the screen, frame included: left top right bottom.
frame() {
    set -- $(xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF }
            /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
            END { print x, y, w, h }') \
        $(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo $(($1 - ${5:-0})) $(($2 - ${7:-0})) $(($1 + $3 + ${6:-0})) $(($2 + $4 + ${8:-0}))
}

# lies_over BOX WINDOW: BOX is WINDOW's transient, stacked above it, its centre within a few
# pixels of WINDOW's centre.
lies_over() {
    xprop -id "$1" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$2")\$" ||
        fail "box not transient for its card: $(xprop -id "$1" WM_TRANSIENT_FOR)"
    above "$1" "$2" || fail "box below its card's window"
    set -- $(frame "$1") $(frame "$2")
    dx=$((($1 + $3) - ($5 + $7)))
    dy=$((($2 + $4) - ($6 + $8)))
    [ "${dx#-}" -le 6 ] && [ "${dy#-}" -le 6 ] ||
        fail "box at $1,$2-$3,$4, card's window at $5,$6-$7,$8"
}

for n in 1 2 4 5 7 8; do card "d$n" "$n" 0 "${n}00"; done
card d3 3 6 7 # column 0 needs 7 and 9 more
card d6 6 8 9 # 9 completes column 0

echo "eight windows; card 2's window active, above card 6's"
start_folders d1 d2 d3 d4 d5 d6 d7 d8
for n in 1 2 3 4 5 6 7 8; do
    w=$(card_window "d$n")
    [ -n "$w" ] || fail "no window of d$n"
    eval "w$n=$w"
    title_is "$w" "d$n — $title"
done
xdotool windowactivate --sync "$w2"
wait_for 50 above "$w2" "$w6" || fail "card 2's window not above card 6's after its activation"

echo "a bingo on card 6 raises its window, and the congratulation lies over it"
xdotool windowfocus --sync "$w2" type --delay 10 "9"
xdotool windowfocus --sync "$w2" key Return
# Raised as the celebration starts, seconds before the congratulation, whose box would raise it
# too.
wait_for 20 above "$w6" "$w2" || fail "card 6's window not raised for its celebration"
[ -z "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Kivrel$' 2>/dev/null)" ] ||
    fail "the congratulation came before the check was 2 s old"
for n in 1 2 3 4 5 7 8; do
    eval "above \"\$w6\" \"\$w$n\"" || fail "card 6's window below card $n's"
done
title_is "$w6" "（ビンゴ）d6"
title_is "$w3" "（あと 3）d3"
title_is "$w2" "（あと 9）d2"
b=$(box Kivrel)
[ -n "$b" ] || fail "no congratulation"
lies_over "$b" "$w6"
xdotool windowfocus --sync "$b" key Return

echo "the next count belongs to the best card without a line, card 3, and lies over its window"
xdotool windowfocus --sync "$w2" key ctrl+a type --delay 10 "7"
xdotool windowfocus --sync "$w2" key Return
b=$(box Kivrel)
[ -n "$b" ] || fail "no count box"
lies_over "$b" "$w3"
title_is "$w3" "（あと 2）d3"
title_is "$w6" "（ビンゴ）d6"
xdotool windowfocus --sync "$b" key Return

kill -KILL "$pid"
echo "PASS"
