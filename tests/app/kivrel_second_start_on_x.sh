#!/bin/sh
# A second start of the real kivrel on folders another one has open, on a virtual X display: it
# ends at once with status 0 and the first raises the folder's window; once the first is killed
# with SIGKILL, the socket it left is replaced and the next start is a normal one; where the
# journal is held by a process that does not answer, a box says so before the window opens; and a
# start while the first still asks about its card raises that question.
# kivrel_second_start_on_x.sh KIVREL SENDCLOSE FIXTURES JOURNALHOLDER
#
# Which window is on top is read from the X server's stacking order (no window manager runs).
# Every wait is bounded; the first failure ends the test.
set -eu

. "$(dirname "$0")/under_x.sh"
under_x 1024x768x24 "$0" "$@"

kivrel=$(realpath "$1")
closewindow=$(realpath "$2")
fixtures=$(realpath "$3")
journalholder=$(realpath "$4")
journals="$XDG_STATE_HOME/kivrel"
title="Tallyfen for Zennaby"
pids=""
failure_picture="$(pwd)/kivrel_second_start_on_x-failure.png"
rm -f "$failure_picture"

# journal_held: a journal is on disk, so its lock is taken.
journal_held() {
    ls "$journals"/*.journal >/dev/null 2>&1
}

# sockets: how many sockets the running kivrels listen on in the runtime folder.
sockets() {
    find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'card-*.socket' | wc -l
}

# socket_of DIR: the socket of the card file in DIR, named as its journal is.
socket_of() {
    echo "$XDG_RUNTIME_DIR/card-$(printf '%s' "$1/QUORVEL.ini" | sha256sum | cut -c1-32).socket"
}

# on_top ABOVE BELOW: whether window ABOVE is stacked over window BELOW (xwininfo lists the root's
# children top first).
on_top() {
    order=$(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }')
    above=$(printf '0x%x' "$1")
    below=$(printf '0x%x' "$2")
    [ "$(echo "$order" | grep -n -x "$above" | cut -d: -f1)" -lt \
        "$(echo "$order" | grep -n -x "$below" | cut -d: -f1)" ]
}

# handed_over PID: PID ends within 5 s with status 0, having shown no window.
handed_over() {
    wait_for 50 not running "$1" || fail "the second start still runs"
    wait "$1" || fail "the second start ended with $?"
    [ -z "$(xdotool search --all --onlyvisible --pid "$1" --name '' 2>/dev/null)" ] ||
        fail "the second start showed a window"
}

echo "a second start on an open folder raises its window and ends with 0"
d=$(card_folder first)
start "$d"
first=$pid
first_window=$(main_window "$first")
wait_for 100 journal_held || fail "the first kivrel took no journal"
wait_for 50 test "$(sockets)" -eq 1 || fail "the first kivrel listens on $(sockets) sockets"
# Another game, in a folder of its own, opens over it.
e=$(card_folder other)
start "$e"
other=$pid
other_window=$(main_window "$other")
wait_for 50 test "$(sockets)" -eq 2 || fail "the second game listens on no socket"
on_top "$other_window" "$first_window" || fail "the other game's window is not on top"
start "$d"
handed_over "$pid"
wait_for 50 on_top "$first_window" "$other_window" || fail "the first window was not raised"

echo "the same with the folder named, from elsewhere"
xdotool windowraise "$other_window"
wait_for 50 on_top "$other_window" "$first_window" || fail "the other window did not come up"
start_folders "$d"
handed_over "$pid"
wait_for 50 on_top "$first_window" "$other_window" || fail "the first window was not raised"

echo "a start naming an open folder and one not open is a game of its own"
f=$(card_folder third)
start_folders "$d" "$f"
both=$pid
[ -n "$(card_window third)" ] || fail "no window for the folder not open"
running "$first" || fail "the first kivrel ended"
kill -TERM "$both"
wait "$both" 2>/dev/null || true

echo "once the first is killed, its socket is replaced and a start is a normal one"
kill -KILL "$first"
wait "$first" 2>/dev/null || true
# The killed run could not remove its socket: a stale one is there for the next start to meet.
[ -S "$(socket_of "$d")" ] || fail "the killed kivrel left no socket: $(ls "$XDG_RUNTIME_DIR")"
start "$d"
first=$pid
main_window "$first" >/dev/null
running "$first" || fail "the start after the kill ended"
! shown Kivrel "$first" || fail "a box at the start after the kill"
# It answers a second start in its turn, on a socket where the stale one was.
start "$d"
handed_over "$pid"
close "$first" Return
close "$other" Return
[ ! -e "$(socket_of "$d")" ] && [ ! -e "$(socket_of "$e")" ] ||
    fail "sockets are left after closing: $(ls "$XDG_RUNTIME_DIR")"

echo "a journal held by a process that does not answer is said in a box"
g=$(card_folder silent)
mkfifo "$WORK/holder-input"
"$journalholder" "$journals" "$g" <"$WORK/holder-input" >"$WORK/holder-output" &
holder=$!
pids="$pids $holder"
exec 3>"$WORK/holder-input"
echo go >&3
wait_for 100 grep -q held "$WORK/holder-output" || fail "the journal holder did not take the journal"
start "$g"
box=$(window Kivrel "$pid")
[ -n "$box" ] || fail "no box for the journal held without an answer"
press Return Kivrel "$pid"
# The game goes on without a journal, as it did before.
main_window "$pid" >/dev/null
close "$pid" Return
grep -q "another Kivrel" "$g/stderr" || fail "nothing said on standard error"
exec 3>&-
wait "$holder" 2>/dev/null || true

echo "a second start while the first asks whether to resume: handed over, the question raised"
# The holder has gone and left its journal, whose marks the next start offers back.
start "$g"
first=$pid
question=$(window 確認 "$first")
[ -n "$question" ] || fail "no offer of the journal's marks"
start "$g"
handed_over "$pid"
viewable "$question" || fail "the question went"
press Escape 確認 "$first"
main_window "$first" >/dev/null
close "$first" Return

echo "PASS"
