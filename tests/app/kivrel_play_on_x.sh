#!/bin/sh
# The game from the keyboard with the real kivrel on a virtual X display: a wrong number checked
# with Enter and undone, the right one, redo, unmarks through the grid's menu across a restart, a
# card pasted from the clipboard, a paste without a card, Ctrl+O and F6.
# kivrel_play_on_x.sh KIVREL SENDCLOSE FIXTURES
#
# The outcome is read back from the card file saved at close, from the entry field's text copied
# to the clipboard, and from the window's pixels. Every wait is bounded; the first failure ends
# the test.
set -eu

. "$(dirname "$0")/under_x.sh"
under_x 1024x768x24 "$0" "$@"

kivrel=$(realpath "$1")
closewindow=$(realpath "$2")
fixtures=$(realpath "$3")
pids=""
failure_picture="$(pwd)/kivrel_play_on_x-failure.png"
rm -f "$failure_picture"

# Whether window W is a menu: menus bypass the window manager, boxes and main windows do not.
is_menu() {
    xwininfo -id "$1" 2>/dev/null | grep -q "Override Redirect State: yes"
}

# counted WINDOW: this test's own, since it opens menus: window and shown pass them over (a
# menu is named after the program, like the verdict's box).
counted() {
    ! is_menu "$1"
}

# menus PID: how many menus PID shows now.
menus() {
    n=0
    for w in $(xdotool search --all --onlyvisible --pid "$1" --name '' 2>/dev/null); do
        if is_menu "$w"; then n=$((n + 1)); fi
    done
    echo $n
}

# menus_shown N PID: whether PID shows N menus now.
menus_shown() {
    [ "$(menus "$2")" = "$1" ]
}

# wait_menus N PID: waits up to 10 s until PID shows N menus.
wait_menus() {
    wait_for 100 menus_shown "$1" "$2" || fail "$(menus "$2") menus shown, not $1"
}

# entry_text PID: the entry field's text, which must have the focus: copied to the clipboard.
entry_text() {
    printf 'not copied' | xclip -selection clipboard -i >/dev/null 2>&1
    keys "$1" ctrl+a ctrl+c
    timeout 5 xclip -selection clipboard -o 2>/dev/null || fail "no clipboard text"
}

expect_entry() {
    got=$(entry_text "$1")
    [ "$got" = "$2" ] || fail "the entry field holds \"$got\", not \"$2\""
}

# check PID NUMBERS: types NUMBERS over the entry field's text, which has the focus, presses Enter
# and answers the verdict's box.
check() {
    keys "$1" ctrl+a
    xdotool type --delay 10 "$2"
    keys "$1" Return
    press Return Kivrel "$1"
    gone Kivrel "$1"
}

# clip TEXTFILE: puts the file's text on the clipboard (xclip stays to serve it until another
# program takes the clipboard).
clip() {
    xclip -selection clipboard -i "$1" >/dev/null 2>&1
}

# The window's pixels. The grid lies under the tool bar, 29 px high, inside a 2 px border; its
# cells are 32 px with a 1 px line after each. The status bar is the window's last 19 px.
origin() {
    xwininfo -id "$(main_window "$1")" |
        awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
             END { print x, y }'
}

# grab PID X Y WIDTH HEIGHT: the pixels of that rectangle of PID's main window.
grab() {
    at=$(origin "$1")
    import -silent -window root -crop "$4x$5+$((${at% *} + $2))+$((${at#* } + $3))" +repage \
        -depth 8 ppm:-
}

# cell PID COLUMN ROW FILE: the cell's pixels into FILE.
cell() {
    grab "$1" $((2 + 33 * $2)) $((29 + 2 + 33 * $3)) 32 32 >"$4"
}

panels() {
    grab "$1" 0 330 301 19 >"$2"
}

# colour PID X Y: the colour of one pixel of PID's main window, as #RRGGBB.
colour() {
    grab "$1" "$2" "$3" 1 1 | convert - -depth 8 txt:- | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'
}

same() {
    cmp -s "$1" "$2" || fail "$3"
}

# grid_as_before MESSAGE: the grid shows what it showed in $d/grid-before, once the window has
# the keyboard again: a box took the grid's focus, and its focus rectangle, while it was open.
grid_as_before() {
    xdotool windowfocus --sync "$(main_window "$pid")"
    wait_for 30 grid_is_before || fail "$1"
}
grid_is_before() {
    grab "$pid" 0 29 301 301 >"$d/grid-after"
    cmp -s "$d/grid-before" "$d/grid-after"
}

d=$(card_folder play)

echo "a wrong number with Enter, then undo with Alt+Backspace from the entry field"
start "$d"
main_window "$pid" >/dev/null
no_box "$pid"
cell "$pid" 0 1 "$d/cell-7"
check "$pid" 3
panels "$pid" "$d/panels-3"
check "$pid" 3,7 # 7 was not called: it marks cell (0, 1)
cell "$pid" 0 1 "$d/cell-7-marked"
! cmp -s "$d/cell-7" "$d/cell-7-marked" || fail "7 did not mark its cell"
panels "$pid" "$d/panels-3-7"
! cmp -s "$d/panels-3" "$d/panels-3-7" || fail "the panels did not change with the check"
keys "$pid" alt+BackSpace
no_box "$pid"
cell "$pid" 0 1 "$d/cell-undone"
same "$d/cell-7" "$d/cell-undone" "the cell of 7 does not show its number again after undo"
panels "$pid" "$d/panels-undone"
same "$d/panels-3" "$d/panels-undone" "the panels are not back after undo"
expect_entry "$pid" 3

echo "then the right number with Enter"
check "$pid" 3,17
expect_entry "$pid" 3,17

echo "undo and redo with Ctrl+Z and Ctrl+Y on the grid, and with Alt+(Shift+)Backspace"
keys "$pid" F6 ctrl+z F6
expect_entry "$pid" 3
keys "$pid" F6 ctrl+y F6
expect_entry "$pid" 3,17
keys "$pid" alt+BackSpace
expect_entry "$pid" 3
keys "$pid" alt+shift+BackSpace
expect_entry "$pid" 3,17
no_box "$pid"
close "$pid" Return # save
# 3 and 17 marked; 7 keeps its number.
expect_rows "$d" 's/^0=|   3|/0=| ** |/; s/^8=|   6|  17|/8=|   6| ** |/'
section "$d" Numbers | cmp -s - "$d/before" || fail "kept numbers: $(section "$d" Numbers)"

echo "an unmark through the menu with Shift+F10, a mark by hand with the Menu key, saved"
start "$d"
main_window "$pid" >/dev/null
keys "$pid" F6 Right Down Down Down Down Down Down Down Down # cell (1, 8): 17
keys "$pid" shift+F10
wait_menus 1 "$pid"
keys "$pid" Down Return # "マークを外す", its first item on a marked cell
wait_menus 0 "$pid"
no_box "$pid"
[ "$(menus "$pid")" = 0 ] || fail "the menu opened again"
keys "$pid" Up Up Up Up Up Up Up # cell (1, 1): 12
keys "$pid" Menu
wait_menus 1 "$pid"
keys "$pid" Down Return # "マークする", its first item on an unmarked cell
box=$(window Kivrel "$pid")
[ -n "$box" ] || fail "no verdict after a mark by hand"
# Painted like a check's hit: a blue disc, which the box over the window leaves in place.
[ "$(colour "$pid" $((2 + 33 + 16)) $((29 + 2 + 33 + 16)))" = "#0000FF" ] ||
    fail "the hand mark is not blue under its verdict"
press Return Kivrel "$pid"
gone Kivrel "$pid"
[ "$(menus "$pid")" = 0 ] || fail "a menu is open"
close "$pid" Return
expect_rows "$d" 's/^0=|   3|/0=| ** |/; s/^1=|   7|  12|/1=|   7| ** |/'

echo "after a restart, unmarks through the menu of the numbers kept in the card file"
start "$d"
main_window "$pid" >/dev/null
keys "$pid" F6 Menu # cell (0, 0): 3
wait_menus 1 "$pid"
keys "$pid" Down Return
wait_menus 0 "$pid"
keys "$pid" Right Down shift+F10 # cell (1, 1): 12, marked by hand before the restart
wait_menus 1 "$pid"
keys "$pid" Down Return
wait_menus 0 "$pid"
no_box "$pid"
close "$pid" Return
expect_rows "$d" ''

echo "a paste without a card line: said, and the card unchanged"
start "$d"
main_window "$pid" >/dev/null
printf 'No card here, only a note' >"$d/no-card.txt"
clip "$d/no-card.txt"
keys "$pid" F6
grab "$pid" 0 29 301 301 >"$d/grid-before"
keys "$pid" ctrl+v
press Return 情報 "$pid" # "カードが見つかりません。"
gone 情報 "$pid"
no_box "$pid"
grid_as_before "the card changed after a paste without a card"

echo "Ctrl+V in the entry field pastes the text"
keys "$pid" F6 ctrl+v
no_box "$pid"
expect_entry "$pid" "No card here, only a note"
keys "$pid" ctrl+a BackSpace

echo "a card pasted from the clipboard, after the question"
# As a forum post shows a card: LF lines, text around them.
{
    printf 'Posted today\n\n'
    for r in 0 1 2 3 4 5 6 7 8; do
        printf '|'
        for c in 0 1 2 3 4 5 6 7 8; do
            if [ $c = 4 ] && [ $r = 4 ]; then printf 'FREE|'; else printf '%4d|' $((10 * c + r + 1)); fi
        done
        printf '\n'
    done
    printf 'Good luck\n'
} >"$d/pasted.txt"
clip "$d/pasted.txt"
keys "$pid" F6 ctrl+v
press Escape 確認 "$pid" # "現在のカードを新しいカードに置き換えますか？": No
gone 確認 "$pid"
no_box "$pid"
grid_as_before "the card changed after No"
keys "$pid" ctrl+v
# No is the default: Yes by its key.
press alt+y 確認 "$pid"
gone 確認 "$pid"
no_box "$pid"
close "$pid" Return
sed -n 's/^\(|.*|\)$/\1/p' "$d/pasted.txt" | sed 's/FREE/ ** /' |
    awk '{ print NR - 1 "=" $0 }' >"$d/before"
expect_rows "$d" ''
# The free square's number is unknown: no numbers to keep, and the old ones are gone.
[ -z "$(section "$d" Numbers)" ] || fail "numbers kept: $(section "$d" Numbers)"

echo "Ctrl+O: a card text file typed into the file dialog"
start "$d"
main_window "$pid" >/dev/null
keys "$pid" ctrl+o
dialog=""
i=0
while [ -z "$dialog" ]; do
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null); do
        name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
        [ -n "$name" ] && [ "$name" != "Tallyfen for Zennaby" ] && ! is_menu "$w" && dialog=$w
    done
    i=$((i + 1))
    [ $i -lt 100 ] || fail "no file dialog after Ctrl+O"
    sleep 0.1
done
# No marks beyond the free square: no question, straight to the file dialog.
! shown 確認 "$pid" || fail "a question before the file dialog"
choose_in_dialog "$dialog" "$fixtures/example-card.txt"
i=0
while xdotool getwindowname "$dialog" >/dev/null 2>&1 &&
    xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable; do
    i=$((i + 1))
    [ $i -lt 100 ] || fail "the file dialog stays open"
    sleep 0.1
done
no_box "$pid"

echo "F6: from the entry field to the grid's current cell and back"
keys "$pid" F6 Right Down
# The grid's current cell, (1, 1), has the focus: a dotted rectangle from its top-left corner.
[ "$(colour "$pid" $((2 + 33)) $((29 + 2 + 33)))" = "#000000" ] || fail "no focus on cell (1, 1)"
[ "$(colour "$pid" 2 $((29 + 2)))" != "#000000" ] || fail "cell (0, 0) has the focus"
xdotool type --delay 10 9 # into the grid: nothing
keys "$pid" F6
xdotool type --delay 10 45
expect_entry "$pid" 45
close "$pid" Return
sed -n 's/^\(|.*|\)\r$/\1/p' "$fixtures/example-card.txt" | sed 's/FREE/ ** /' |
    awk '{ print NR - 1 "=" $0 }' >"$d/before"
expect_rows "$d" ''

echo "a card pasted after numbers were called catches up without another check"
start "$d"
main_window "$pid" >/dev/null
check "$pid" 3
clip "$d/pasted.txt"
keys "$pid" F6 ctrl+v
press alt+y 確認 "$pid" # "現在のカードを新しいカードに置き換えますか？": the 3 is marked
gone 確認 "$pid"
# The verdict of a check of the new card against the 3 called.
press Return Kivrel "$pid"
gone Kivrel "$pid"
no_box "$pid"
close "$pid" Return
sed -n 's/^\(|.*|\)$/\1/p' "$d/pasted.txt" | sed 's/FREE/ ** /; s/|   3|/| ** |/' |
    awk '{ print NR - 1 "=" $0 }' >"$d/before"
expect_rows "$d" ''

[ ! -s "$d/stderr" ] || fail "kivrel said: $(cat "$d/stderr")"

echo "PASS"
