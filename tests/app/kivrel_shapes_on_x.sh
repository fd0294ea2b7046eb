#!/bin/sh
# A 5 x 5 card with the real kivrel on a virtual X display: pasted from a page as a tab table under
# B I N G O, taken without a question on its shape; under "2 列" its title counts its own lines,
# a check marks the right cells, the second line celebrates, and the card file keeps its shape.
# kivrel_shapes_on_x.sh KIVREL SENDCLOSE FIXTURES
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
failure_picture="$(pwd)/kivrel_shapes_on_x-failure.png"
rm -f "$failure_picture"

# still: the point of a corner of the bottom right cell of the 5 x 5 grid, centred under
# the tool bar, which no check here marks: only the celebration paints over it.
still="201 165"

# check WINDOW ENTRY: types ENTRY into WINDOW's entry field and presses Enter.
check() {
    xdotool windowfocus --sync "$1" type --delay 10 "$2"
    xdotool windowfocus --sync "$1" key Return
}

echo "a 5 x 5 tab table under B I N G O, pasted from a page, is taken without a question"
d=$(card_folder shapes)
# Column c of row r holds 15 c + r + 1; the centre is FREE.
{
    printf 'Your card for tonight\r\n\r\nB\tI\tN\tG\tO\r\n'
    awk 'BEGIN { for (r = 0; r < 5; ++r) { line = ""
            for (c = 0; c < 5; ++c) line = line (c ? "\t" : "") (c == 2 && r == 2 ? "FREE" : 15 * c + r + 1)
            printf "%s\r\n", line } }'
    printf '\r\nGood luck!\r\n'
} >"$d/page.txt"
start "$d"
main_window "$pid" >/dev/null
w=$(paste_card "$pid" "$d/page.txt")

echo "under 2 列 the title counts the 5 x 5 card's lines: the centre is free"
choose_pattern "$w" Down # from "1 列" to "2 列"
title_is "$w" "（2 列 あと 8）$title"

echo "the top row: one line, a verdict and no celebration"
xdotool windowfocus --sync "$w" key F6 # from the grid back to the entry field
before=$(pixel "$w" $still)
check "$w" "1,16,31,46,61"
box=$(named Kivrel)
[ -n "$box" ] || fail "no verdict"
pixel_is "$w" "$before" $still || fail "a celebration at one line"
xdotool windowfocus --sync "$box" key Return
window_gone "$box"
title_is "$w" "（2 列 あと 3）$title"

echo "the rising diagonal through the free centre: the second line celebrates"
xdotool windowfocus --sync "$w" key ctrl+a
check "$w" "5,19,47"
wait_for 50 not pixel_is "$w" "$before" $still || fail "no celebration at the second line"
title_is "$w" "（ビンゴ）$title"
box=$(named Kivrel)
[ -n "$box" ] || fail "no congratulation"
xdotool windowfocus --sync "$box" key Return
window_gone "$box"

echo "the card file keeps the shape and the marks"
"$closewindow" "$w" # titled with its count, which close of under_x.sh does not look for
answer "$pid" Return
ended "$pid"
tr -d '\r' <"$d/QUORVEL.ini" | grep -qx 'Rows=5' || fail "no Rows=5 in:
$(cat "$d/QUORVEL.ini")"
tr -d '\r' <"$d/QUORVEL.ini" | grep -qx 'Columns=5' || fail "no Columns=5"
rows "$d" | head -5 | cut -c1-28 >"$WORK/got"
printf '%s\n' '0=| ** | ** | ** | ** | ** |' '1=|   2|  17|  32| ** |  62|' \
    '2=|   3|  18| ** |  48|  63|' '3=|   4| ** |  34|  49|  64|' '4=| ** |  20|  35|  50|  65|' \
    >"$WORK/want"
cmp -s "$WORK/got" "$WORK/want" || fail "saved rows:
$(rows "$d")"

echo "PASS"
