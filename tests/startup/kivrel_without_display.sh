#!/bin/sh
# kivrel started with no display, or with one that nothing serves, says so in one line and fails
# with status 1, instead of Qt's abort.
set -u
kivrel=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expect LINE ENV...: kivrel run in an empty folder with the display variables unset, then ENV,
# writes LINE alone to standard error and ends with status 1.
expect() {
    line=$1
    shift
    err=$(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        -u XDG_SESSION_TYPE "$@" timeout 20 "$kivrel" 2>&1 >/dev/null)
    status=$?
    [ "$status" -eq 1 ] || fail "$*: exit status $status, not 1: $err"
    [ "$err" = "$line" ] || fail "$*: printed '$err', not '$line'"
}

# A display number that no X server holds: neither its lock file nor its socket exists.
number=397
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
    number=$((number + 1))
done

expect "kivrel: no display available (DISPLAY is not set)"
expect "kivrel: no display available (DISPLAY is not set)" QT_QPA_PLATFORM=xcb
expect "kivrel: cannot connect to display :$number" DISPLAY=:$number
# WAYLAND_DISPLAY with no compositor behind it. With DISPLAY set too, X is tried first, as the
# program prefers X where both are there.
expect "kivrel: cannot connect to display kivrel-none; DISPLAY is not set" \
    WAYLAND_DISPLAY=kivrel-none XDG_RUNTIME_DIR="$scratch"
expect "kivrel: cannot connect to display :$number; cannot connect to display kivrel-none" \
    WAYLAND_DISPLAY=kivrel-none XDG_RUNTIME_DIR="$scratch" DISPLAY=:$number
# Nothing was written where the program started.
[ -z "$(ls -A "$scratch")" ] || fail "files were left behind: $(ls -A "$scratch")"

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
