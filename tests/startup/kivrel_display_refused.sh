#!/bin/sh
# kivrel_display_refused.sh KIVREL
# An X server that refuses the program's authorisation (a wrong cookie, or none), or lacks the
# screen asked for, gets one line and status 1, naming the display and the reason; the right
# cookie opens the window.
set -u
kivrel=$1
scratch=$(mktemp -d)
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
cookie() { od -An -tx1 -N16 /dev/urandom | tr -d ' \n'; }

number=463
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
    number=$((number + 1))
done
xauth -q -f "$scratch/server" add ":$number" . "$(cookie)" 2>/dev/null
xauth -q -f "$scratch/wrong" add ":$number" . "$(cookie)" 2>/dev/null
Xvfb ":$number" -auth "$scratch/server" -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
server=$!
tries=0
while [ ! -e "/tmp/.X11-unix/X$number" ] && [ $tries -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
[ -e "/tmp/.X11-unix/X$number" ] || { echo "Xvfb did not start: $(cat "$scratch/xvfb.log")"; exit 1; }

mkdir "$scratch/cards"
# run AUTHORITY [SCREEN]: kivrel on the display (and screen, ".1") with that authority file; sets
# status and err.
run() {
    err=$(cd "$scratch/cards" && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        DISPLAY=":$number${2:-}" XAUTHORITY="$1" XDG_RUNTIME_DIR="$scratch" \
        XDG_STATE_HOME="$scratch/state" timeout 5 "$kivrel" 2>&1 >/dev/null)
    status=$?
}

for authority in "$scratch/wrong" "$scratch/none"; do
    run "$authority"
    [ "$status" -eq 1 ] || fail "$authority: exit status $status, not 1: $err"
    [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$authority: not one line: $err"
    case "$err" in
        "kivrel: cannot connect to display :$number ("?*")") ;;
        *) fail "$authority: unexpected message: $err" ;;
    esac
done

# A screen that the server does not have: one line and status 1 as well, where Qt would abort.
run "$scratch/server" ".5"
[ "$status" -eq 1 ] || fail "screen 5: exit status $status, not 1: $err"
[ "$err" = "kivrel: cannot connect to display :$number.5 (the server has no screen 5)" ] ||
    fail "screen 5: unexpected message: $err"

# With the right cookie the check lets the program start: it is still running when timeout ends
# it (the card import's question waits for an answer).
run "$scratch/server"
[ "$status" -eq 124 ] || fail "the right cookie: exit status $status, not still running: $err"
case "$err" in
    *"cannot connect"*) fail "the right cookie: $err" ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
