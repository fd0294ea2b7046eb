#!/bin/sh
# What the Orca screen reader says after a check in the real kivrel: the verdict box's text (the
# count, or the congratulation after a complete line), then the numbers that hit, or that none
# did; with the verdict boxes off, the window's verdict line and the numbers that hit, no box. Orca runs on a virtual X display with a session bus of its own and its speech output off;
# its debug file still holds every utterance as a "SPEECH OUTPUT" line, which is what is read back
# here.
# kivrel_orca.sh KIVREL FIXTURES
#
# Exits 77 (skipped) where Orca or the session bus tools are missing, and where an Orca of this
# user runs already: Orca allows one a user, and its --replace would kill that one, which may be
# the user's own screen reader. Every wait is bounded.
set -eu

if [ -z "${KIVREL_UNDER_ORCA:-}" ]; then
    for tool in orca dbus-run-session dbus-send; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
    if pgrep -u "$(id -u)" -x orca >/dev/null 2>&1; then
        echo "SKIP: an Orca of this user is running; the test leaves it alone"
        exit 77
    fi
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/home" "$work/runtime" "$work/play"
    chmod 700 "$work/runtime"
    cp "$2/example-cardfile.ini" "$work/play/QUORVEL.ini"
    # Nothing of the user's own: Orca's settings, the card journal and the buses' sockets all go
    # to private folders.
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
        XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime" \
        KIVREL_UNDER_ORCA=1 WORK="$work" \
        timeout 100 xvfb-run -a -s "-noreset -screen 0 1024x768x24" \
        dbus-run-session -- sh "$0" "$@" 2>"$work/stderr" || {
        status=$?
        cat "$work/stderr"
        exit $status
    }
    exit 0
fi

kivrel=$(realpath "$1")
log="$WORK/orca.log"
orca_pid=""
kivrel_pid=""

stop() {
    [ -z "$kivrel_pid" ] || kill -TERM "$kivrel_pid" 2>/dev/null || true
    [ -z "$orca_pid" ] || kill -TERM "$orca_pid" 2>/dev/null || true
    # Orca writes the end of its debug file as it quits.
    [ -z "$orca_pid" ] || wait "$orca_pid" 2>/dev/null || true
    kivrel_pid=""
    orca_pid=""
}

# What Orca said, one utterance a line, without the full stop Orca adds to a text that lacks one.
spoken() {
    sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)' \{0,1\}{.*\$/\1/p" "$log" | sed 's/\.$//'
}

fail() {
    echo "FAIL: $*"
    stop
    echo "Orca said:"
    [ -f "$log" ] && spoken
    exit 1
}

# within TENTHS COMMAND...: runs COMMAND every tenth of a second until it succeeds, TENTHS times
# at most.
within() {
    n=$1
    shift
    while [ "$n" -gt 0 ]; do
        "$@" && return 0
        n=$((n - 1))
        sleep 0.1
    done
    return 1
}

# Orca listens once it has registered for windows being activated and focus moving. An Orca that
# has ended listens no more: the loop stops there.
a11y_bus=""
orca_listens() {
    kill -0 "$orca_pid" 2>/dev/null || return 0
    [ -n "$a11y_bus" ] || a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus \
        /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') || return 1
    events=$(dbus-send --bus="$a11y_bus" --print-reply --dest=org.a11y.atspi.Registry \
        /org/a11y/atspi/registry org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null) ||
        return 1
    case $events in *'"Window:Activate'*) ;; *) return 1 ;; esac
    case $events in *'"Object:StateChanged:Focused'*) ;; *) return 1 ;; esac
}

# window NAME: the id of kivrel's visible window named NAME, if there is one. The names are
# compared here as well, since xdotool takes its pattern as a regular expression.
window() {
    for w in $(xdotool search --all --onlyvisible --pid "$kivrel_pid" --name "$1" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w" && return 0
    done
    return 1
}
has_window() { window "$1" >/dev/null; }
has_no_window() { ! window "$1" >/dev/null; }

# Whether Orca is idle: it spent no processor time in the last few tenths of a second. Orca looks
# up the active window as it handles each key; when it lags behind the keys while the verdict box
# comes up, it takes the box for a window it has already presented and says only its button.
cpu_then=""
orca_idle() {
    cpu=$(awk '{ print $14 + $15 }' "/proc/$orca_pid/stat" 2>/dev/null) || return 0
    [ "$cpu" = "$cpu_then" ] && return 0
    cpu_then=$cpu
    sleep 0.3
    return 1
}
settle() { within 30 orca_idle || true; }

# said TEXT: whether Orca's debug file shows that it has said TEXT (or a text that begins with it)
# yet. The file names the box's description earlier, among the objects Orca looks at; and Orca
# buffers the file, so this may lag.
said() { grep -qF "SPEECH OUTPUT: '$1" "$log"; }

# check NUMBERS DESCRIPTION: types NUMBERS into the entry field, presses Enter, and closes the
# verdict box with Enter once Orca had time to read it.
check() {
    main=$(window "Tallyfen for Zennaby") || fail "no main window"
    xdotool windowfocus --sync "$main" key ctrl+a type --delay 20 "$1"
    settle
    xdotool key --delay 0 Return
    within 200 has_window Kivrel || fail "no verdict box after \"$1\""
    box=$(window Kivrel)
    # Read back from Orca's own file when it is there; the file is read again at the end.
    within 100 said "$2" || true
    xdotool windowfocus --sync "$box" key Return
    within 100 has_no_window Kivrel || fail "the verdict box after \"$1\" stays open"
    settle
}

# Speech and braille output are off: no sound, no speech server or braille display looked for;
# Orca logs the utterances all the same. Its own words (roles such as "alert") are in English.
LC_ALL=C.UTF-8 LANGUAGE="" orca --disable speech,braille --debug-file="$log" \
    >"$WORK/orca.out" 2>&1 &
orca_pid=$!
within 300 orca_listens || fail "Orca did not start listening"
if ! kill -0 "$orca_pid" 2>/dev/null; then
    # Another Orca of this user started in the meantime.
    if grep -q "Another screen reader process is already running" "$WORK/orca.out"; then
        echo "SKIP: an Orca of this user is running; the test leaves it alone"
        exit 77
    fi
    cat "$WORK/orca.out"
    fail "Orca ended at its start"
fi

cd "$WORK/play"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$kivrel" 2>>"$WORK/kivrel.stderr" &
kivrel_pid=$!
within 200 has_window "Tallyfen for Zennaby" || fail "no main window"
settle

# Row 0 holds 3 and 15 beside its free square; 10 is on no row. The third check completes row 0:
# the window celebrates, then congratulates, and names the line.
check "3,15" "当たった番号: 3 15"
check "3,15,10" "当たった番号はありません"
check "3,15,10,31,47,52,68,74,89" "当たった番号: 31 47 52 68 74 89。そろった列: 1 行目"

# The boxes off, as kept from an earlier run: a check shows no box, and Orca says its verdict as
# the notification that shows with it.
kill -TERM "$kivrel_pid" 2>/dev/null || true
wait "$kivrel_pid" 2>/dev/null || true
mkdir -p "$XDG_CONFIG_HOME/kivrel" "$WORK/play2"
printf '[General]\nverdictBoxes=false\n' >>"$XDG_CONFIG_HOME/kivrel/kivrel.conf"
cp "$2/example-cardfile.ini" "$WORK/play2/QUORVEL.ini"
cd "$WORK/play2"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$kivrel" 2>>"$WORK/kivrel.stderr" &
kivrel_pid=$!
within 200 has_window "Tallyfen for Zennaby" || fail "no main window with the boxes off"
settle
main=$(window "Tallyfen for Zennaby") || fail "no main window with the boxes off"
xdotool windowfocus --sync "$main" key ctrl+a type --delay 20 "3,15"
settle
xdotool key --delay 0 Return
lineSaid="notification 最低あと 6 必要です。 当たった番号: 3 15"
within 100 said "$lineSaid" || true
settle
has_no_window Kivrel || fail "a verdict box showed with the boxes off"
stop

# after VERDICT DESCRIPTION: whether Orca said the verdict box as an alert with the verdict text
# and, right after it, the description.
after() {
    spoken | awk -v verdict="$1" -v description="$2" '
        $0 == "alert Kivrel" { state = 1; next }
        state == 1 && $0 == verdict { state = 2; next }
        state == 2 && $0 == description { found = 1 }
        { state = 0 }
        END { exit !found }'
}
after "最低あと 6 必要です。" "当たった番号: 3 15" ||
    fail "the box after a hit was not said with its numbers"
after "最低あと 6 必要です。" "当たった番号はありません" ||
    fail "the box after a check without a hit was not said with its description"
after "おめでとうございます。" "当たった番号: 31 47 52 68 74 89。そろった列: 1 行目" ||
    fail "the congratulation was not said with the numbers that hit and its line"
said "$lineSaid" || fail "the verdict with the boxes off was not said"
echo "Orca said:"
spoken
