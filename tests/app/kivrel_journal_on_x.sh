#!/bin/sh
# The card journal with the real kivrel on a virtual X display: runs killed with SIGKILL are
# offered back at the next start, a normal close leaves no journal, a second kivrel in the same
# folder hands it over to the first and keeps its hands off the first one's journal, and a journal
# that cannot be written does not stop the game.
# kivrel_journal_on_x.sh KIVREL SENDCLOSE FIXTURES
#
# What a window shows is read back by saving the card at close and comparing the card file's rows.
# Every wait is bounded; the first failure ends the test.
set -eu

. "$(dirname "$0")/under_x.sh"
under_x 1024x768x24 "$0" "$@"

kivrel=$(realpath "$1")
closewindow=$(realpath "$2")
fixtures=$(realpath "$3")
journals="$XDG_STATE_HOME/kivrel"
pids=""
failure_picture="$(pwd)/kivrel_journal_on_x-failure.png"
rm -f "$failure_picture"

# No box of PID asks anything: no "確認" window is open once its main window is up.
no_question() {
    main_window "$1" >/dev/null
    ! shown 確認 "$1" || fail "a question is open"
}

# check NUMBERS PID: types NUMBERS over the entry's text, presses the check button and waits for
# the verdict's box (which stays open).
check() {
    w=$(main_window "$2")
    xdotool windowfocus --sync "$w" key ctrl+a type --delay 10 "$1"
    xdotool mousemove --window "$w" 282 12 click 1
    [ -n "$(window Kivrel "$2")" ] || fail "no verdict after checking $1"
}

# wait_marks N: waits until the journal holds N marked cells (" ** ") among its cell records, the
# 81 lines after the header and the card file's path; the kept texts follow them.
wait_marks() {
    i=0
    while [ "$(awk 'FNR > 2 && FNR <= 83' "$journals"/*.journal 2>/dev/null |
        grep -c '^4: \*\* $')" != "$1" ]; do
        i=$((i + 1))
        [ $i -lt 100 ] || fail "the journal never held $1 marks"
        sleep 0.1
    done
}

kill_hard() {
    kill -KILL "$1"
    wait "$1" 2>/dev/null || true
}

no_journal() {
    ! ls "$journals"/*.journal >/dev/null 2>&1 || fail "a journal is left: $(ls "$journals")"
}

echo "killed after a check, resumed with Yes: the killed run's marks"
d=$(card_folder resume-yes)
start "$d"
check 3,15 "$pid"
wait_marks 4
kill_hard "$pid"
start "$d"
press Return 確認 "$pid" # Yes, the default
close "$pid" Return      # save
sed 's/^0=|   3|  15|/0=| ** | ** |/' "$d/before" >"$d/want"
rows "$d" | cmp -s - "$d/want" || fail "resumed card: $(rows "$d")"
# The numbers of the marks came through the kill with the journal.
section "$d" Numbers | cmp -s - "$d/before" || fail "resumed numbers: $(section "$d" Numbers)"
no_journal

echo "killed after a check, not resumed: the card file's card"
d=$(card_folder resume-no)
start "$d"
check 3,15 "$pid"
wait_marks 4
kill_hard "$pid"
start "$d"
press Escape 確認 "$pid" # No
close "$pid" Return      # save
rows "$d" | cmp -s - "$d/before" || fail "not resumed, yet the card is: $(rows "$d")"
no_journal

echo "imported and killed before any save: the import is offered back"
d="$WORK/import"
mkdir -p "$d"
start "$d"
press Return 確認 "$pid" # "INIFILEにビンゴデータがありません。"
sleep 1                  # the file dialog takes the focus
xdotool type --delay 10 "$fixtures/example-card.txt"
xdotool key Return
main_window "$pid" >/dev/null
wait_marks 1 # the free square
kill_hard "$pid"
start "$d"
press Return 確認 "$pid" # Yes: no import box follows
no_question "$pid"
close "$pid" Return
sed -n 's/^\(|.*|\)\r$/\1/p' "$fixtures/example-card.txt" | sed 's/FREE/ ** /' |
    awk '{ print NR - 1 "=" $0 }' >"$d/want"
rows "$d" | cmp -s - "$d/want" || fail "resumed import: $(rows "$d")"
no_journal

echo "a normal close leaves no journal, whatever the answer, and no question next time"
for answers in "Return" "Escape alt+y" "Escape Escape Return-info"; do
    d=$(card_folder "close-$(echo "$answers" | tr ' ' '-')")
    start "$d"
    check 3,15 "$pid"
    wait_marks 4
    press Return Kivrel "$pid"
    # shellcheck disable=SC2086
    close "$pid" $answers
    no_journal
    start "$d"
    if [ "$answers" = "Escape alt+y" ]; then
        # Initialised: the card is offered back first (No), then the import's box, and the file
        # dialog follows it.
        press Escape 確認 "$pid"
        press Return 確認 "$pid"
        sleep 1
        ! shown 確認 "$pid" || fail "a second question after initialising"
        xdotool key Escape
    fi
    no_question "$pid"
    # Ended without a close, as at a logout: its journal stays, and would be offered next time.
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
    rm -f "$journals"/*.journal
done

echo "a second kivrel in the same folder hands it over and leaves the first one's journal alone"
d=$(card_folder second)
start "$d"
first=$pid
check 3,15 "$first"
wait_marks 4
press Return Kivrel "$first"
start "$d"
second=$pid
ended "$second" # the first raises its window; the second opens none
ls "$journals"/*.journal >/dev/null 2>&1 || fail "the second kivrel removed the first's journal"
wait_marks 4
# Once the first is gone, killed, the kernel has let its lock go and its journal is offered.
kill_hard "$first"
start "$d"
press Escape 確認 "$pid"
close "$pid" Escape Escape Return-info
no_journal

echo "a journal that cannot be written does not stop the game"
d=$(card_folder unwritable)
: >"$WORK/not-a-folder"
start "$d" XDG_STATE_HOME="$WORK/not-a-folder"
check 3,15 "$pid"
press Return Kivrel "$pid"
check 31 "$pid"
press Return Kivrel "$pid"
close "$pid" Return
[ "$(grep -c journal "$d/stderr")" -eq 1 ] || fail "stderr: $(cat "$d/stderr")"
rows "$d" | grep -q '^0=| \*\* | \*\* | \*\* | \*\* |' || fail "not saved: $(rows "$d")"

echo "PASS"
