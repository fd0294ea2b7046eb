#!/bin/sh
# A card brought in whole with the real kivrel on a virtual X display: a web page pasted with a
# navigation line above its card, a table under a header row as Chromium copies it, Ctrl+O on a
# card file, the close's keys that leave the card file alone, and an initialise given back at the
# next start.
# kivrel_cardtext_on_x.sh KIVREL SENDCLOSE FIXTURES
#
# The outcome is read back from the card file saved at close and from the windows shown. Every
# wait is bounded; the first failure ends the test.
set -eu

. "$(dirname "$0")/under_x.sh"
under_x 1024x768x24 "$0" "$@"

kivrel=$(realpath "$1")
closewindow=$(realpath "$2")
fixtures=$(realpath "$3")
pids=""
failure_picture="$(pwd)/kivrel_cardtext_on_x-failure.png"
rm -f "$failure_picture"

# The example card text's rows as a save writes them: the free square as " ** ".
tr -d '\r' <"$fixtures/example-card.txt" | grep '|' | sed 's/FREE/ ** /' |
    awk '{ print NR - 1 "=" $0 }' >"$WORK/imported-rows"

echo "a web page pasted: its navigation line is no row, the card's nine rows are"
d=$(card_folder paste)
{
    printf 'ホーム | お知らせ | 遊び方\r\n\r\n'
    tr -d '\r' <"$fixtures/example-card.txt" | grep '|' | sed 's/$/\r/'
    printf '\r\n利用規約 | お問い合わせ\r\n'
} >"$d/page.txt"
start "$d"
main_window "$pid" >/dev/null
xclip -selection clipboard -i "$d/page.txt" >/dev/null 2>&1
keys "$pid" F6 ctrl+v
answer "$pid" alt+y # the card's marks would be lost: Yes
no_box "$pid"
close "$pid" Return
rows "$d" | cmp -s - "$WORK/imported-rows" || fail "pasted page gave:
$(rows "$d")"

echo "a table under a header row, as Chromium copies a whole page: the header is no row"
d=$(card_folder header)
xclip -selection clipboard -i "$fixtures/chromium/ranges-header.select-all.txt" >/dev/null 2>&1
start "$d"
main_window "$pid" >/dev/null
keys "$pid" F6 ctrl+v
answer "$pid" alt+y # the card's marks would be lost: Yes
no_box "$pid"       # no question on the card's shape
close "$pid" Return
# Column c, row r holds 10 c + r + 1; the centre is the free square.
awk 'BEGIN { for (r = 0; r < 9; ++r) { line = r "=|"
        for (c = 0; c < 9; ++c) line = line (c == 4 && r == 4 ? " ** " : sprintf("%4d", 10 * c + r + 1)) "|"
        print line } }' >"$WORK/header-rows"
rows "$d" | cmp -s - "$WORK/header-rows" || fail "the page under a header gave:
$(rows "$d")"

echo "Ctrl+O on a card file opens its folder beside this one"
d=$(card_folder open)
other=$(card_folder other)
start "$d"
main_window "$pid" >/dev/null
keys "$pid" ctrl+o
dialog=$(window カードを読み込む "$pid")
[ -n "$dialog" ] || fail "no \"カードを読み込む\" dialog after Ctrl+O"
choose_in_dialog "$dialog" "$other/QUORVEL.ini"
second=$(window "other — Tallyfen for Zennaby" "$pid")
[ -n "$second" ] || fail "no window for the card file's folder"
first=$(window "open — Tallyfen for Zennaby" "$pid")
[ -n "$first" ] || fail "the first window is not titled with its folder"
# Chosen again from the first window: the open card is raised, not opened twice.
xdotool windowfocus --sync "$first" key ctrl+o
dialog=$(window カードを読み込む "$pid")
[ -n "$dialog" ] || fail "no \"カードを読み込む\" dialog after the second Ctrl+O"
choose_in_dialog "$dialog" "$other/quorvel.ini"
sleep 1
[ "$(xdotool search --all --onlyvisible --pid "$pid" --name "Tallyfen for Zennaby$" | wc -l)" = 2 ] ||
    fail "the card file's folder opened twice"
"$closewindow" "$second"
answer "$pid" Escape Escape Return-info
"$closewindow" "$first"
answer "$pid" Escape Escape Return-info
ended "$pid"
cmp -s "$d/QUORVEL.ini" "$fixtures/example-cardfile.ini" || fail "the first card file changed"

echo "Esc, then Enter, then OK at close: the card file stays as it was"
d=$(card_folder keep)
start "$d"
close "$pid" Escape Return Return-info
cmp -s "$d/QUORVEL.ini" "$fixtures/example-cardfile.ini" || fail "the card file changed:
$(cat "$d/QUORVEL.ini")"

echo "initialised, then given back at the next start"
d=$(card_folder restore)
start "$d"
close "$pid" Escape alt+y
[ -z "$(rows "$d")" ] || fail "not initialised"
ls "$XDG_STATE_HOME"/kivrel/*.initialised >/dev/null 2>&1 || fail "no copy kept"
start "$d"
answer "$pid" alt+y # "前回初期化したカードを戻しますか？"
no_box "$pid"       # no import follows
close "$pid" Return
rows "$d" | cmp -s - "$d/before" || fail "given back:
$(rows "$d")"
! ls "$XDG_STATE_HOME"/kivrel/*.initialised >/dev/null 2>&1 || fail "the copy stays after a save"

echo "PASS"
