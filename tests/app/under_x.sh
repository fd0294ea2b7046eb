# Sourced first by the tests that drive the real kivrel on a virtual X display; the functions
# below call the test's fail MESSAGE, and window NAME PID, its own or the one below.
#   . "$(dirname "$0")/under_x.sh"; under_x SCREEN "$0" "$@"
# The first time through, under_x runs the calling script again under xvfb-run on a screen of
# SCREEN (WIDTHxHEIGHTxDEPTH), with a private home, state and runtime folder, so that nothing of
# the user's own is touched, and ends with its status, after 150 s at the most. Inside the second
# run it returns at once, with $WORK the private folder.
under_x() {
    [ -z "${KIVREL_UNDER_X:-}" ] || return 0
    screen=$1
    shift
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/home" "$work/runtime"
    chmod 700 "$work/runtime"
    status=0
    HOME="$work/home" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime" \
        KIVREL_UNDER_X=1 WORK="$work" \
        timeout 150 xvfb-run -a -s "-noreset -screen 0 $screen" sh "$@" || status=$?
    exit $status
}

# window NAME PID: the id of PID's visible window named NAME, waiting up to 20 s for it. The
# names are compared here as well, since xdotool takes its pattern as a regular expression. A test
# that must tell menus from boxes defines its own.
window() {
    i=0
    while [ $i -lt 200 ]; do
        for w in $(xdotool search --all --onlyvisible --pid "$2" --name "$1" 2>/dev/null); do
            [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w" && return 0
        done
        i=$((i + 1))
        sleep 0.1
    done
}

# shown NAME PID: whether PID shows a window named NAME now.
shown() {
    for w in $(xdotool search --all --onlyvisible --pid "$2" --name "$1" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && return 0
    done
    return 1
}

# press KEY NAME PID: presses KEY in PID's window named NAME, once it is there.
press() {
    w=$(window "$2" "$3")
    [ -n "$w" ] || fail "no \"$2\" window to press $1 in"
    xdotool windowfocus --sync "$w" key "$1"
}

# main_window PID: the id of PID's main window.
main_window() {
    w=$(window "Tallyfen for Zennaby" "$1")
    [ -n "$w" ] || fail "no main window"
    echo "$w"
}
