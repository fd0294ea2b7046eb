#!/bin/sh
# A card of another shape with the real kivrel on a virtual X display: a 4 x 4 card text read at
# the first start is a 4 x 4 card, whose checks hit its numbers, whose diagonal of four completes
# it, with the celebration, at its fourth number and not before, and whose card file keeps its
# shape.
# kivrel_shaped_cardtext_on_x.sh KIVREL SENDCLOSE
#
# The outcome is read from the celebration's colour on the window and from the card file saved at
# close. Every wait is bounded; the first failure ends the test.
set -eu

. "$(dirname "$0")/under_x.sh"
under_x 1024x768x24 "$0" "$@"

kivrel=$(realpath "$1")
closewindow=$(realpath "$2")
pids=""
title="Tallyfen for Zennaby"
failure_picture="$(pwd)/kivrel_shaped_cardtext_on_x-failure.png"
rm -f "$failure_picture"

# check PID NUMBERS: types NUMBERS over the entry field's text and presses Enter.
check() {
    keys "$1" ctrl+a
    xdotool type --delay 10 "$2"
    keys "$1" Return
}

echo "a 4 x 4 card text read at the first start"
d="$WORK/four"
mkdir -p "$d"
printf '|   1|   2|   3|   4|\r\n|   5|   6|   7|   8|\r\n|   9|  10|  11|  12|\r\n|  13|  14|  15|  16|\r\n' \
    >"$d/card.txt"
start "$d"
answer "$pid" Return # "INIFILEにビンゴデータがありません。"
dialog=""
i=0
while [ -z "$dialog" ]; do
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null); do
        name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
        [ -n "$name" ] && [ "$name" != "$title" ] && dialog=$w
    done
    i=$((i + 1))
    [ $i -lt 100 ] || fail "no file dialog at the first start"
    sleep 0.1
done
choose_in_dialog "$dialog" "$d/card.txt"
card_window_id=$(main_window "$pid")
# A 4 x 4 window: as wide as a 9 x 9 one, and less high.
height=$(xwininfo -id "$card_window_id" | awk '/Height:/ { print $2 }')
[ "$height" -lt 300 ] || fail "the window of a 4 x 4 card is $height px high"
background=$(pixel "$card_window_id")

echo "three of the diagonal: no celebration, the box says what is left"
check "$pid" "1,6,11"
press Return Kivrel "$pid" # "最低あと 1 必要です。"
gone Kivrel "$pid"
pixel_is "$card_window_id" "$background" || fail "a celebration after three of four"

echo "the fourth completes the diagonal: the celebration, then the congratulation"
check "$pid" "1,6,11,16"
wait_for 30 not pixel_is "$card_window_id" "$background" || fail "no celebration at the fourth number"
press Return Kivrel "$pid" # "おめでとうございます。", once the celebration has played
gone Kivrel "$pid"

close "$pid" Return
tr -d '\r' <"$d/QUORVEL.ini" | grep -qx 'Rows=4' || fail "no Rows=4 in the card file:
$(cat "$d/QUORVEL.ini")"
tr -d '\r' <"$d/QUORVEL.ini" | grep -qx 'Columns=4' || fail "no Columns=4 in the card file"
rows "$d" | sed -n '1p;4p' >"$WORK/got"
printf '0=| ** |   2|   3|   4|    |    |    |    |    |\n3=|  13|  14|  15| ** |    |    |    |    |    |\n' \
    >"$WORK/want"
cmp -s "$WORK/got" "$WORK/want" || fail "saved rows:
$(rows "$d")"

echo "PASS"
