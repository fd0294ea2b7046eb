#!/bin/sh
# The pattern in play with the real kivrel on a virtual X display: the four corners marked by a
# check give a count under "1 列"; Ctrl+P chooses "四隅" in its dialog, which titles the window
# with the bingo and celebrates nothing; the next start of that card keeps "四隅", and there the
# same check celebrates, while a start in another folder plays for "1 列".
# kivrel_pattern_on_x.sh KIVREL
#
# The celebration is read from a pixel of the grid's area, boxes and titles by their names. Every
# wait is bounded; the first failure ends the test.
set -eu

. "$(dirname "$0")/under_x.sh"
under_x 1024x768x24 "$0" "$@"

kivrel=$(realpath "$1")
title="Tallyfen for Zennaby"
pid=""
pids=""
failure_picture="$(pwd)/kivrel_pattern_on_x-failure.png"
rm -f "$failure_picture"

# card DIR: a card file in DIR whose cell (c, r) holds 1 + 10 c + r: the corners are 1, 9, 81
# and 89; the centre is the free square.
card() {
    mkdir -p "$1"
    {
        printf '[RowData]\r\n'
        for r in 0 1 2 3 4 5 6 7 8; do
            printf '%s=|' "$r"
            for c in 0 1 2 3 4 5 6 7 8; do
                if [ "$c$r" = 44 ]; then printf ' ** |'; else printf '%4d|' $((1 + 10 * c + r)); fi
            done
            printf '\r\n'
        done
        printf '[RegStatus]\r\nregistered=1\r\n'
    } >"$1/QUORVEL.ini"
}

# check WINDOW ENTRY: types ENTRY into WINDOW's entry field and presses Enter.
check() {
    xdotool windowfocus --sync "$1" type --delay 10 "$2"
    xdotool windowfocus --sync "$1" key Return
}

stop() {
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}

echo "under 1 列 the four corners give a count and no celebration"
card "$WORK/a"
start "$WORK/a"
w=$(named "$title")
[ -n "$w" ] || fail "no main window"
before=$(pixel "$w")
check "$w" "1,9,81,89"
box=$(named Kivrel)
[ -n "$box" ] || fail "no verdict"
[ "$(pixel "$w")" = "$before" ] || fail "a celebration under 1 列"
xdotool windowfocus --sync "$box" key Return
window_gone "$box"
title_is "$w" "$title"

echo "Ctrl+P chooses 四隅: the title says bingo, and nothing celebrates"
choose_pattern "$w" Down Down Down # from "1 列" down to "四隅"
title_is "$w" "（ビンゴ）$title"
sleep 1
[ "$(pixel "$w")" = "$before" ] || fail "choosing a pattern celebrated"
[ -z "$(named Kivrel)" ] || fail "a box after choosing a pattern"
grep -q '"name":"四隅"' "$XDG_STATE_HOME"/kivrel/*.pattern || fail "四隅 not kept for the card"
stop

echo "another event, in a folder of its own, plays for 1 列"
card "$WORK/b"
start "$WORK/b"
w=$(named "$title")
[ -n "$w" ] || fail "no main window titled for 1 列"
stop

echo "the next start of the same card plays for 四隅: the four corners celebrate"
start "$WORK/a"
# The killed run's marks are offered back: No starts from the card file.
press Escape 確認 "$pid"
w=$(named "（四隅 あと 4）$title")
[ -n "$w" ] || fail "no main window titled for 四隅"
before=$(pixel "$w")
check "$w" "1,9,81,89"
wait_for 50 not pixel_is "$w" "$before" || fail "no celebration under 四隅"
title_is "$w" "（ビンゴ）$title"
box=$(named Kivrel)
[ -n "$box" ] || fail "no congratulation"
stop
echo "PASS"
