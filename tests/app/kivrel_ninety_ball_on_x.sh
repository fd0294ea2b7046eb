#!/bin/sh
# A 90-ball card with the real kivrel on a virtual X display: a 3 x 9 card with blanks pasted from
# a page as a tab table is taken without a question on its shape; under "2 列" its title counts
# only the numbered cells of its three rows, a check marks the right cells, a number short of the
# second line does not celebrate and the last one does, and the card file keeps its shape.
# kivrel_ninety_ball_on_x.sh KIVREL SENDCLOSE FIXTURES
#
# The outcome is read from the window's title and pixels and from the card file saved at close.
# Every wait is bounded; the first failure ends the test.
set -eu

. "$(dirname "$0")/under_x.sh"
under_x 1024x768x24 "$0" "$@"

kivrel=$(realpath "$1")
closewindow=$(realpath "$2")
fixtures=$(realpath "$3")
title="Tallyfen for Zennaby"
pids=""
failure_picture="$(pwd)/kivrel_ninety_ball_on_x-failure.png"
rm -f "$failure_picture"

# still: the point of a corner of the cell of 90, the bottom right one of the 3 x 9 grid
# under the tool bar, which no check here marks: only the celebration paints over it.
still="268 99"

# check WINDOW ENTRY: types ENTRY over the entry field's text and presses Enter.
check() {
    xdotool windowfocus --sync "$1" key ctrl+a
    xdotool windowfocus --sync "$1" type --delay 10 "$2"
    xdotool windowfocus --sync "$1" key Return
}

# verdict_without_celebration WINDOW: a verdict's box is open and WINDOW's card does not
# celebrate; the box is answered.
verdict_without_celebration() {
    box=$(named Kivrel)
    [ -n "$box" ] || fail "no verdict"
    pixel_is "$1" "$before" $still || fail "a celebration before the second line"
    xdotool windowfocus --sync "$box" key Return
    window_gone "$box"
}

echo "a 3 x 9 card with blanks, a page's table copied, is taken without a question"
d=$(card_folder ninety)
# Five numbers and four blanks a row, each number in the column of its ten.
{
    printf 'Your ticket for tonight\r\n\r\n'
    printf '1\t\t21\t\t41\t\t61\t\t81\r\n'
    printf '\t12\t\t33\t\t54\t66\t75\t\r\n'
    printf '8\t\t29\t\t47\t57\t\t\t90\r\n'
    printf '\r\nGood luck!\r\n'
} >"$d/page.txt"
start "$d"
main_window "$pid" >/dev/null
w=$(paste_card "$pid" "$d/page.txt")

echo "under 2 列 the title counts two rows of five numbers: blanks are in no line"
choose_pattern "$w" Down # from "1 列" to "2 列"
title_is "$w" "（2 列 あと 10）$title"
xdotool windowfocus --sync "$w" key F6 # from the grid back to the entry field
before=$(pixel "$w" $still)
case $before in
    "#FF0000" | "#FFFF00000000") ;; # red, in 8 or 16 bits a channel
    *) fail "the cell of 90 is $before, not red" ;;
esac

echo "the top row: one line, a verdict and no celebration"
check "$w" "1,21,41,61,81"
verdict_without_celebration "$w"
title_is "$w" "（2 列 あと 5）$title"

echo "the middle row but one number: still no celebration"
check "$w" "12,33,54,66"
verdict_without_celebration "$w"
title_is "$w" "（2 列 あと 1）$title"

echo "the last number of the middle row celebrates"
check "$w" "75"
wait_for 50 not pixel_is "$w" "$before" $still || fail "no celebration at the second line"
title_is "$w" "（ビンゴ）$title"
box=$(named Kivrel)
[ -n "$box" ] || fail "no congratulation"
xdotool windowfocus --sync "$box" key Return
window_gone "$box"

echo "the card file keeps the shape, the blanks and the marks"
"$closewindow" "$w" # titled with its count, which close of under_x.sh does not look for
answer "$pid" Return
ended "$pid"
tr -d '\r' <"$d/QUORVEL.ini" | grep -qx 'Rows=3' || fail "no Rows=3 in:
$(cat "$d/QUORVEL.ini")"
tr -d '\r' <"$d/QUORVEL.ini" | grep -qx 'Columns=9' || fail "no Columns=9"
rows "$d" >"$WORK/got"
{
    printf '%s\n' '0=| ** |    | ** |    | ** |    | ** |    | ** |' \
        '1=|    | ** |    | ** |    | ** | ** | ** |    |' \
        '2=|   8|    |  29|    |  47|  57|    |    |  90|'
    for r in 3 4 5 6 7 8; do echo "$r=|    |    |    |    |    |    |    |    |    |"; done
} >"$WORK/want"
cmp -s "$WORK/got" "$WORK/want" || fail "saved rows:
$(cat "$WORK/got")"

echo "PASS"
