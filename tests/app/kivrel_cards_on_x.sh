#!/bin/sh
# Three card folders in one real kivrel on a virtual X display: one entry for every window, a
# check that marks every card holding the numbers, each title with its count, a complete line
# that celebrates in its own window and one congratulation after it, windows closed one by one
# with their own questions and card files, and a run killed with SIGKILL whose changed cards are
# offered back, one question each, at the next start with the same folders.
# kivrel_cards_on_x.sh KIVREL SENDCLOSE FIXTURES
#
# The entry fields are read through the clipboard, the cards through the card files saved at
# close, the celebration through a pixel of the grid's area. Every wait is bounded; the first
# failure ends the test.
set -eu

# The screen holds the three windows side by side.
. "$(dirname "$0")/under_x.sh"
under_x 1280x1024x24 "$0" "$@"

kivrel=$(realpath "$1")
closewindow=$(realpath "$2")
fixtures=$(realpath "$3")
journals="$XDG_STATE_HOME/kivrel"
title="Tallyfen for Zennaby"
pid=""
pids=""
failure_picture="$(pwd)/kivrel_cards_on_x-failure.png"
rm -f "$failure_picture"

# windows_named NAME: the ids of $pid's visible windows named exactly NAME (xdotool takes its
# pattern as a regular expression, so the names are compared here).
windows_named() {
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w"
    done
    return 0
}

# box NAME: the id of $pid's box named NAME, waiting up to 10 s for it.
box() {
    i=0
    while [ $i -lt 100 ]; do
        w=$(windows_named "$1" | head -n 1)
        [ -z "$w" ] || { echo "$w"; return 0; }
        i=$((i + 1))
        sleep 0.1
    done
}

# answer NAME KEY: presses KEY in $pid's box named NAME and waits until that box has gone. This
# test's own: its windows are all $pid's and titled by their folders, so the box is found by its
# name alone and watched until it is no longer viewable.
answer() {
    b=$(box "$1")
    [ -n "$b" ] || fail "no \"$1\" box to press $2 in"
    xdotool windowfocus --sync "$b" key "$2"
    wait_for 50 not viewable "$b" || fail "the \"$1\" box stayed open after $2"
}

# entry_text WINDOW: the text of WINDOW's entry field, which has the focus there, copied through
# the clipboard.
entry_text() {
    # The copy is asked for again until the program has the clipboard: a slow build may take the
    # keys before its window has the keyboard.
    tries=0
    while [ $tries -lt 5 ]; do
        printf 'not copied' | xclip -selection clipboard -loops 1 2>/dev/null &
        sleep 0.2
        xdotool windowfocus --sync "$1" key ctrl+a ctrl+c
        i=0
        while [ $i -lt 20 ]; do
            text=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
            [ "$text" = "not copied" ] || [ -z "$text" ] || { echo "$text"; return 0; }
            i=$((i + 1))
            sleep 0.1
        done
        tries=$((tries + 1))
    done
}

# close_window FOLDER ANSWER...: closes FOLDER's window as a window manager would and answers
# its boxes with the keys given; the window is gone after them.
close_window() {
    w=$(card_window "$1")
    [ -n "$w" ] || fail "no window of $1 to close"
    shift
    "$closewindow" "$w"
    for key in "$@"; do
        answer 確認 "$key"
    done
    wait_for 50 not viewable "$w" || fail "the window stayed open after its questions"
}

# ended: waits up to 10 s for $pid to end with status 0. This test's own: its kivrel ends with
# its last window, not with a close, and is said so.
ended() {
    wait_for 100 not running "$pid" || fail "kivrel did not end after its last window closed"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "kivrel ended with $status"
    pid=""
}

no_journal() {
    ! ls "$journals"/*.journal >/dev/null 2>&1 || fail "a journal is left: $(ls "$journals")"
}

# cards PREFIX: three folders PREFIX1 to PREFIX3 with different cards, their rows in PREFIXn.rows.
#   1: the example card: holds 3, 15 and 9, no line near complete;
#   2: the example card with 93 for 3 and 99 for 9: holds 15 only;
#   3: column 0 marked but for the 9 at its foot: 9 completes it; holds neither 3 nor 15.
cards() {
    mkdir -p "$WORK/${1}1" "$WORK/${1}2" "$WORK/${1}3"
    cp "$fixtures/example-cardfile.ini" "$WORK/${1}1/QUORVEL.ini"
    sed 's/^0=|   3|/0=|  93|/; s/^3=|   9|/3=|  99|/' "$fixtures/example-cardfile.ini" \
        >"$WORK/${1}2/QUORVEL.ini"
    {
        printf '[RowData]\r\n'
        for r in 0 1 2 3 4 5 6 7; do
            printf '%s=| ** |  11|  21|  31| ** |  51|  61|  71|  81|\r\n' "$r"
        done
        printf '8=|   9|  19|  29|  39|  49|  59|  69|  79|  89|\r\n'
        printf '[RegStatus]\r\nregistered=1\r\n'
    } >"$WORK/${1}3/QUORVEL.ini"
    for n in 1 2 3; do rows "$WORK/$1$n" >"$WORK/$1$n.rows"; done
}

echo "three windows side by side, titled with their folders"
cards c
start_folders c1 c2 c3
w1=$(card_window c1)
w2=$(card_window c2)
w3=$(card_window c3)
[ -n "$w1" ] && [ -n "$w2" ] && [ -n "$w3" ] || fail "not three windows: $w1 $w2 $w3"
for n in 1 2 3; do
    eval "title_is \"\$w$n\" \"c$n — $title\""
done
# Side by side: no window's area meets another's.
for w in "$w1" "$w2" "$w3"; do
    xwininfo -id "$w" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, x + w, y + h }'
done | awk '{ l[NR] = $1; t[NR] = $2; r[NR] = $3; b[NR] = $4 }
    END { for (i = 1; i <= NR; ++i) for (j = i + 1; j <= NR; ++j)
              if (l[i] < r[j] && l[j] < r[i] && t[i] < b[j] && t[j] < b[i]) exit 1 }' ||
    fail "windows overlap"

echo "typing in window 2 shows the text in windows 1 and 3"
xdotool windowfocus --sync "$w2" type --delay 10 "3,15,9"
for w in "$w1" "$w3" "$w2"; do
    text=$(entry_text "$w")
    [ "$text" = "3,15,9" ] || fail "entry of window $w holds \"$text\""
done

echo "Enter in window 2 checks every card; the complete line of card 3 celebrates there only"
before1=$(pixel "$w1")
before2=$(pixel "$w2")
before3=$(pixel "$w3")
xdotool windowfocus --sync "$w2" key Return
wait_for 50 not pixel_is "$w3" "$before3" || fail "no celebration in window 3"
[ "$(pixel "$w1")" = "$before1" ] || fail "window 1 celebrates too"
[ "$(pixel "$w2")" = "$before2" ] || fail "window 2 celebrates too"
[ -z "$(windows_named Kivrel)" ] || fail "a box during the celebration"
# Every title shows its count, the celebration still playing; the program's name gives way to it
# beside the title bar's buttons.
title_is "$w1" "（あと 6）c1"
title_is "$w2" "（あと 7）c2"
title_is "$w3" "（ビンゴ）c3"

echo "one congratulation follows"
[ -n "$(box Kivrel)" ] || fail "no congratulation"
sleep 1
[ "$(windows_named Kivrel | wc -l)" -eq 1 ] || fail "$(windows_named Kivrel | wc -l) boxes"
answer Kivrel Return
sleep 1
[ -z "$(windows_named Kivrel)" ] || fail "a second box after the congratulation"

echo "closing one window leaves the others running"
close_window c1 Return # save
running "$pid" || fail "kivrel ended with the first window"
[ -n "$(card_window c2)" ] && [ -n "$(card_window c3)" ] || fail "the other windows closed"
close_window c2 Return
running "$pid" || fail "kivrel ended with the second window"
close_window c3 Return
ended

echo "each folder's own card file was saved"
sed 's/^0=|   3|  15|/0=| ** | ** |/; s/^3=|   9|/3=| ** |/' "$WORK/c1.rows" >"$WORK/c1.want"
sed 's/^0=|  93|  15|/0=|  93| ** |/' "$WORK/c2.rows" >"$WORK/c2.want"
sed 's/^8=|   9|/8=| ** |/' "$WORK/c3.rows" >"$WORK/c3.want"
for n in 1 2 3; do
    rows "$WORK/c$n" | cmp -s - "$WORK/c$n.want" || fail "card file of c$n: $(rows "$WORK/c$n")"
done
no_journal

echo "killed after a check: the changed cards are offered back, one question each"
cards k
start_folders k1 k2 k3
w1=$(card_window k1)
[ -n "$w1" ] && [ -n "$(card_window k3)" ] || fail "not three windows"
xdotool windowfocus --sync "$w1" type --delay 10 "15"
xdotool windowfocus --sync "$w1" key Return
# Cards 1 and 2 hold 15: their journals are written before the verdict's box.
[ -n "$(box Kivrel)" ] || fail "no verdict"
i=0
until grep -qs "/k1/QUORVEL.ini" "$journals"/*.journal &&
    grep -qs "/k2/QUORVEL.ini" "$journals"/*.journal; do
    i=$((i + 1))
    [ $i -lt 50 ] || fail "no journals of cards 1 and 2: $(ls "$journals")"
    sleep 0.1
done
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
start_folders k1 k2 k3
# The questions come in the folders' order as their windows load: yes to card 1, no to card 2.
answer 確認 Return
answer 確認 Escape
[ -n "$(card_window k1)" ] && [ -n "$(card_window k2)" ] && [ -n "$(card_window k3)" ] ||
    fail "not three windows after the questions"
sleep 1
[ -z "$(windows_named 確認)" ] || fail "a third question: card 3 did not change"
close_window k1 Return
close_window k2 Return
close_window k3 Return
ended
sed 's/^0=|   3|  15|/0=|   3| ** |/' "$WORK/k1.rows" >"$WORK/k1.want"
rows "$WORK/k1" | cmp -s - "$WORK/k1.want" || fail "card 1 not resumed: $(rows "$WORK/k1")"
rows "$WORK/k2" | cmp -s - "$WORK/k2.rows" || fail "card 2 resumed after No: $(rows "$WORK/k2")"
rows "$WORK/k3" | cmp -s - "$WORK/k3.rows" || fail "card 3 changed: $(rows "$WORK/k3")"
no_journal

echo "PASS"
