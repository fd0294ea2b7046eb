# Sourced first by the tests that drive the real kivrel on a virtual X display, with the helpers
# they share; a test that needs another kind of a helper defines its own after this, saying why.
#   . "$(dirname "$0")/under_x.sh"; under_x SCREEN "$0" "$@"
# The helpers read the variables the test sets: $kivrel (the program), $closewindow (the program
# that closes a window as a window manager would), $fixtures (the folder of the sample files),
# $title (the main window's title), $pids (every kivrel started, for fail to kill), $pid (the last
# one) and $failure_picture (where fail saves the screen; none when empty or unset).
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

# counted WINDOW: whether window and shown count WINDOW. Every window counts here; a test that
# opens menus, which are named after the program like its boxes, defines its own to pass them over.
counted() {
    return 0
}

# window NAME PID: the id of PID's visible window named NAME, waiting up to 20 s for it. The
# names are compared here as well, since xdotool takes its pattern as a regular expression.
window() {
    i=0
    while [ $i -lt 200 ]; do
        for w in $(xdotool search --all --onlyvisible --pid "$2" --name "$1" 2>/dev/null); do
            [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && counted "$w" &&
                echo "$w" && return 0
        done
        i=$((i + 1))
        sleep 0.1
    done
}

# shown NAME PID: whether PID shows a window named NAME now.
shown() {
    for w in $(xdotool search --all --onlyvisible --pid "$2" --name "$1" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && counted "$w" && return 0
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

# fail MESSAGE: ends the test. It says MESSAGE, lists the windows shown, shows what kivrel wrote to
# $WORK/stderr or $WORK/*/stderr and saves the screen to $failure_picture; then it kills the
# processes in $pids and $pid. On standard error, since it may be called inside a command
# substitution, which would keep its standard output.
fail() {
    {
        echo "FAIL: $*"
        echo "windows shown:"
        for w in $(xdotool search --all --onlyvisible --name '' 2>/dev/null); do
            echo "  $w \"$(xdotool getwindowname "$w" 2>/dev/null)\""
        done
        for f in "$WORK"/stderr "$WORK"/*/stderr; do [ ! -s "$f" ] || cat "$f"; done
        # What the screen showed, for a look afterwards.
        if [ -n "${failure_picture:-}" ] &&
            import -silent -window root "$failure_picture" 2>/dev/null; then
            echo "the screen: $failure_picture"
        fi
    } >&2
    for started in ${pids:-} ${pid:-}; do kill -KILL "$started" 2>/dev/null || true; done
    exit 1
}

# start DIR [NAME=VALUE...]: starts kivrel in DIR with the environment given; its pid in $pid,
# added to $pids, its standard error in DIR/stderr.
start() {
    started_in=$1
    shift
    (cd "$started_in" && exec env "$@" "$kivrel" 2>>"$started_in/stderr") &
    pid=$!
    pids="${pids:-} $pid"
}

# start_folders FOLDER...: starts kivrel in $WORK with the folders given, one window each; its pid
# in $pid, added to $pids, its standard error in $WORK/stderr.
start_folders() {
    (cd "$WORK" && exec "$kivrel" "$@" 2>>"$WORK/stderr") &
    pid=$!
    pids="${pids:-} $pid"
}

# running PID: whether PID still runs: an ended child stays a zombie until it is waited for.
running() {
    [ -r "/proc/$1/stat" ] && [ "$(cut -d ' ' -f 3 "/proc/$1/stat")" != Z ]
}

# wait_for TENTHS COMMAND...: runs COMMAND every 0.1 s until it succeeds, TENTHS times at the
# most; whether it did. The caller fails with its own message, which may say what is there instead.
wait_for() {
    tries=$1
    shift
    i=1
    until "$@"; do
        [ $i -lt "$tries" ] || return 1
        i=$((i + 1))
        sleep 0.1
    done
}

# not COMMAND...: whether COMMAND fails, for wait_for.
not() {
    ! "$@"
}

# ended PID: waits up to 10 s for PID to end, and for its status to be 0.
ended() {
    wait_for 100 not running "$1" || fail "kivrel did not end after closing"
    wait "$1" || fail "kivrel ended with $?"
}

# viewable WINDOW: whether WINDOW is shown now.
viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable
}

# gone NAME PID: waits up to 10 s until PID shows no window named NAME.
gone() {
    wait_for 100 not shown "$1" "$2" || fail "the \"$1\" window stays open"
}

# named NAME: the id of $pid's visible window named exactly NAME that is no menu, waiting up to
# 10 s for it; window NAME PID waits 20 s and would take a menu named NAME.
named() {
    i=0
    while [ $i -lt 100 ]; do
        for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null); do
            [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] &&
                ! xwininfo -id "$w" 2>/dev/null | grep -q "Override Redirect State: yes" &&
                echo "$w" && return 0
        done
        i=$((i + 1))
        sleep 0.1
    done
}

# window_gone WINDOW: waits up to 5 s for WINDOW, known by its id, to be no longer shown (gone
# NAME PID looks windows up by their names).
window_gone() {
    wait_for 50 not viewable "$1" || fail "window $1 stayed open"
}

# keys PID KEY...: presses the keys in PID's main window, each after the last has been handled
# (xdotool waits for nothing of the program).
keys() {
    w=$(main_window "$1")
    shift
    for k in "$@"; do
        xdotool windowfocus --sync "$w" key "$k"
        sleep 0.1
    done
}

# no_box PID: no box of PID is open, a short while after the last key.
no_box() {
    sleep 0.3
    for name in Kivrel 確認 情報; do
        ! shown "$name" "$1" || fail "a \"$name\" box is open"
    done
}

# paste_card PID FILE: pastes the page FILE onto the card in PID's window, as from a page copied in
# a browser: the clipboard's text, Ctrl+V on the card, Yes to losing the card's marks, and no
# question on the shape of the card found. Prints the window, which shows the new card.
paste_card() {
    xclip -selection clipboard -i "$2" >/dev/null 2>&1
    keys "$1" F6 ctrl+v
    answer "$1" alt+y
    no_box "$1"
    main_window "$1"
}

# choose_pattern WINDOW KEY...: opens the pattern dialog from WINDOW, moves in its list with the
# keys and takes the pattern chosen.
choose_pattern() {
    chooser=$1
    shift
    xdotool windowfocus --sync "$chooser" key ctrl+p
    dialog=$(named 役)
    [ -n "$dialog" ] || fail "no pattern dialog"
    xdotool windowfocus --sync "$dialog" key "$@" Return
    window_gone "$dialog"
}

# answer PID KEY...: answers PID's boxes with the keys, one box a key: Return-info presses Return
# in "情報", any other key goes to "確認".
answer() {
    asked=$1
    shift
    for key in "$@"; do
        case $key in
            Return-info) press Return 情報 "$asked" ;;
            *) press "$key" 確認 "$asked" ;;
        esac
        sleep 0.2
    done
}

# close PID ANSWER...: closes PID's main window as a window manager would, answers the boxes with
# the keys given (as answer does) and waits for PID to end.
close() {
    closing=$1
    shift
    "$closewindow" "$(main_window "$closing")"
    answer "$closing" "$@"
    ended "$closing"
}

# card_window FOLDER: the id of $pid's window of FOLDER's card, whatever count its title shows and
# whether or not the title bar had room for the program's name, waiting up to 20 s for it.
card_window() {
    i=0
    while [ $i -lt 200 ]; do
        for w in $(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null); do
            case $(xdotool getwindowname "$w" 2>/dev/null) in
                "$1 — $title" | "（"*"）$1 — $title" | "$1" | "（"*"）$1")
                    echo "$w" && return 0 ;;
            esac
        done
        i=$((i + 1))
        sleep 0.1
    done
}

# titled WINDOW TITLE: whether WINDOW is titled TITLE now.
titled() {
    [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]
}

# title_is WINDOW TITLE: waits up to 5 s for WINDOW to be titled TITLE.
title_is() {
    wait_for 50 titled "$1" "$2" || fail "title \"$(xdotool getwindowname "$1")\", not \"$2\""
}

# pixel WINDOW [X Y]: the colour of the point X, Y of WINDOW; by default a point of a 9 x 9 card's
# grid area, where the celebration paints its background while it plays.
pixel() {
    import -window "$1" -crop "1x1+${2:-150}+${3:-45}" txt:- 2>/dev/null | awk 'NR == 2 { print $3 }'
}

# pixel_is WINDOW COLOUR [X Y]: whether pixel gives COLOUR for WINDOW now.
pixel_is() {
    [ "$(pixel "$1" "${3:-150}" "${4:-45}")" = "$2" ]
}

# choose_in_dialog DIALOG PATH: types PATH into the file dialog DIALOG and opens it.
choose_in_dialog() {
    xdotool windowfocus --sync "$1"
    sleep 0.5 # the file name field takes the focus
    xdotool type --delay 10 "$2"
    xdotool key Return
}

# card_folder NAME: makes the folder $WORK/NAME with the example card file, the file's rows in
# NAME/before, and prints its path.
card_folder() {
    mkdir -p "$WORK/$1"
    cp "$fixtures/example-cardfile.ini" "$WORK/$1/QUORVEL.ini"
    rows "$WORK/$1" >"$WORK/$1/before"
    echo "$WORK/$1"
}

# section DIR NAME: the keys 0 to 8 of the section NAME of the card file in DIR.
section() {
    tr -d '\r' <"$1/QUORVEL.ini" | awk -v name="[$2]" '
        /^\[/ { inside = (tolower($0) == tolower(name)) }
        inside && /^[0-8]=/'
}

# rows DIR: the rows of the card file in DIR, its section RowData.
rows() {
    section "$1" RowData
}

# expect_rows DIR SED: the card file's rows are the rows in DIR/before edited by the sed script.
expect_rows() {
    sed "$2" "$1/before" >"$1/want"
    rows "$1" | cmp -s - "$1/want" || fail "saved rows:
$(rows "$1")
not:
$(cat "$1/want")"
}
