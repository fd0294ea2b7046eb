#!/bin/sh
# Numbers as Japanese players enter them, with the real kivrel on a virtual X display: full-width
# digits and "、" typed into the entry field mark their cells and fill the panels exactly as the
# same numbers typed in ASCII with a comma do; a list of two lines pasted from the clipboard marks
# both numbers; a chat log pasted marks the host's numbers ("12番です！", "【15】") and neither
# its times nor "3回目".
# kivrel_typed_on_x.sh KIVREL SENDCLOSE FIXTURES
#
# The cards are read back from the card file saved at close, the panels from the window's pixels.
# Every wait is bounded; the first failure ends the test.
set -eu

. "$(dirname "$0")/under_x.sh"
under_x 1024x768x24 "$0" "$@"

kivrel=$(realpath "$1")
closewindow=$(realpath "$2")
fixtures=$(realpath "$3")
pids=""
failure_picture="$(pwd)/kivrel_typed_on_x-failure.png"
rm -f "$failure_picture"

# type PID TEXT: types TEXT into PID's main window, slowly: xdotool maps each character that the
# keyboard lacks to a spare key first, and a fast typist loses some of them.
type_text() {
    xdotool windowfocus --sync "$(main_window "$1")"
    xdotool type --delay 100 "$2"
    sleep 0.3
}

# verdict PID: presses Enter in the entry field and closes the verdict's box.
verdict() {
    keys "$1" Return
    press Return Kivrel "$1"
    gone Kivrel "$1"
}

# panels PID FILE: the pixels of the status bar, the window's last 19 px.
panels() {
    at=$(xwininfo -id "$(main_window "$1")" |
        awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
             END { print x, y }')
    import -silent -window root -crop "301x19+${at% *}+$((${at#* } + 330))" +repage -depth 8 \
        ppm:- >"$2"
}

# The example card holds 15 in cell (1, 0), 12 in (1, 1), 3 in (0, 0) and 17 in (1, 8).
marked_12_15='s/^0=|   3|  15|/0=|   3| ** |/; s/^1=|   7|  12|/1=|   7| ** |/'

echo "12 and 15 typed in ASCII with a comma: the panels to compare with"
d=$(card_folder ascii)
start "$d"
main_window "$pid" >/dev/null
panels "$pid" "$d/panels-before"
type_text "$pid" 12,15
verdict "$pid"
panels "$pid" "$d/panels"
! cmp -s "$d/panels-before" "$d/panels" || fail "the panels did not change with the check"
close "$pid" Return
expect_rows "$d" "$marked_12_15"

echo "１２、１５ typed full-width: the same cells and the same panels"
t=$(card_folder typed)
start "$t"
main_window "$pid" >/dev/null
# One full-width key first, which xdotool may drop while it maps its first such character; then
# the field is emptied.
type_text "$pid" '０'
keys "$pid" ctrl+a BackSpace
type_text "$pid" '１２、１５'
verdict "$pid"
panels "$pid" "$t/panels"
cmp -s "$d/panels" "$t/panels" || fail "the panels differ from those of 12,15"
close "$pid" Return
expect_rows "$t" "$marked_12_15"

echo "a list of two lines pasted into the entry field"
p=$(card_folder pasted)
printf '3\r\n17\r\n' >"$p/list.txt"
xclip -selection clipboard -i "$p/list.txt" >/dev/null 2>&1
start "$p"
main_window "$pid" >/dev/null
keys "$pid" ctrl+v
verdict "$pid"
close "$pid" Return
expect_rows "$p" 's/^0=|   3|/0=| ** |/; s/^8=|   6|  17|/8=|   6| ** |/'

echo "a chat log pasted into the entry field: the host's numbers marked, its times and counts not"
c=$(card_folder chat)
printf '[20:01] 司会: 12番です！\r\n[20:02] 司会: 次は【15】\r\n20:03 3回目\r\n' >"$c/chat.txt"
xclip -selection clipboard -i "$c/chat.txt" >/dev/null 2>&1
start "$c"
main_window "$pid" >/dev/null
keys "$pid" ctrl+v
verdict "$pid"
close "$pid" Return
expect_rows "$c" "$marked_12_15"
echo "PASS"
