#!/bin/sh
# kivrel_command_line.sh KIVREL VERSION MANPAGE
# The real program's --help, --version and an unknown option, with no display at all: each ends
# at once with its status, so none of them can have opened a window; the keys --help lists are
# the keys of the manual page MANPAGE. Then folders named like Qt's options, on the offscreen
# platform.
set -eu
kivrel=$1 version=$2 manpage=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run ARGS...: runs kivrel without a display in an empty folder; sets status, out and err.
run() {
    status=0
    (cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        timeout 10 "$kivrel" "$@" >"$scratch/out" 2>"$scratch/err") || status=$?
    out=$(cat "$scratch/out") err=$(cat "$scratch/err")
    rm -f "$scratch/out" "$scratch/err"
}

run --help
[ "$status" -eq 0 ] || fail "--help ended with $status: $err"
[ -z "$err" ] || fail "--help wrote to standard error: $err"
[ "$(printf '%s\n' "$out" | head -n 1)" = "Usage: kivrel [options] [FOLDER...]" ] ||
    fail "--help printed: $out"
for word in QUORVEL.ini --data-folder --version FOLDER Enter F6 Up Down Left Right Menu Shift+F10 \
    Alt+Backspace Alt+Shift+Backspace Ctrl+Z Ctrl+Shift+Z Ctrl+Y Ctrl+O Ctrl+V Ctrl+N Ctrl+P Space; do
    printf '%s\n' "$out" | grep -q -e "$word" || fail "--help does not mention $word"
done

# keysIn: the names of keys in the text on standard input, one a line, sorted, each once.
keysIn() {
    grep -o -E '(Ctrl|Alt|Shift)(\+[A-Za-z0-9]+)+|\<(Enter|F[0-9]+|Menu|Up|Down|Left|Right|Space)\>' |
        sort -u
}
helpKeys=$(printf '%s\n' "$out" | sed -n '/^Keys:/,/^$/p' | keysIn)
manKeys=$(sed -n '/^\.SH KEYS/,/^\.SH OPTIONS/p' "$manpage" | keysIn)
[ -n "$helpKeys" ] || fail "--help lists no keys"
[ "$helpKeys" = "$manKeys" ] ||
    fail "--help lists the keys $(echo $helpKeys), the manual page $(echo $manKeys)"

run --version
[ "$status" -eq 0 ] || fail "--version ended with $status: $err"
[ "$out" = "kivrel $version" ] || fail "--version printed '$out', not 'kivrel $version'"
[ -z "$err" ] || fail "--version wrote to standard error: $err"

run --no-such-option
[ "$status" -eq 2 ] || fail "an unknown option ended with $status"
[ -z "$out" ] || fail "an unknown option wrote to standard output: $out"
printf '%s\n' "$err" | grep -q "no-such-option" || fail "the error does not name the option: $err"
printf '%s\n' "$err" | grep -q "^Usage: kivrel" || fail "no usage on standard error: $err"

# With a display that nothing serves, --help and --version still print and end without trying it.
number=389
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
    number=$((number + 1))
done
for option in --help --version; do
    status=0
    (cd "$scratch" && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:$number \
        timeout 10 "$kivrel" "$option" >"$scratch/out" 2>"$scratch/err") || status=$?
    [ "$status" -eq 0 ] || fail "$option with a dead display ended with $status: $(cat "$scratch/err")"
    [ -s "$scratch/out" ] || fail "$option with a dead display printed nothing"
    rm -f "$scratch/out" "$scratch/err"
done

# A missing folder is refused, naming it; with nothing left to open the status is 2.
run no-such-folder
[ "$status" -eq 2 ] || fail "a missing folder ended with $status"
printf '%s\n' "$err" | grep -q "^kivrel: no-such-folder: " || fail "the error does not name it: $err"

# A folder whose name is not UTF-8 is refused for what it is.
bad=$(printf 'bad\377')
mkdir "$scratch/$bad"
run "$bad"
[ "$status" -eq 2 ] || fail "a folder whose name is not UTF-8 ended with $status"
[ "$(printf '%s\n' "$err" | head -n 1)" = "kivrel: bad?: the folder's name is not valid UTF-8" ] ||
    fail "a folder whose name is not UTF-8: $err"
rmdir "$scratch/$bad"

# Folders after "--" named like Qt's options stay folders: Qt never sees them. Were "-platform xcb"
# passed on to Qt, it would try X with no display and abort; on the offscreen platform the program
# runs until timeout ends it (the card import's question waits for an answer).
mkdir "$scratch/-platform" "$scratch/xcb"
status=0
(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    XDG_STATE_HOME="$scratch/state" timeout 3 "$kivrel" -- -platform xcb \
    >"$scratch/out" 2>"$scratch/err") || status=$?
[ "$status" -eq 124 ] || fail "folders named like Qt's options ended with $status: $(cat "$scratch/err")"
rm -rf "$scratch/out" "$scratch/err" "$scratch/state" "$scratch/-platform" "$scratch/xcb"

# None of them made a card file.
[ -z "$(ls -A "$scratch")" ] || fail "files were left behind: $(ls -A "$scratch")"

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
