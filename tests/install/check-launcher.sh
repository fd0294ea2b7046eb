#!/bin/sh
# check-launcher.sh BUILD_DIR SCRATCH_PREFIX APP_ID CLOSEWINDOW
# Installs BUILD_DIR into SCRATCH_PREFIX and runs the installed launcher's Exec line under Xvfb,
# as a desktop would: from an unrelated folder, with XDG_DATA_HOME in a scratch folder that does
# not exist yet. At the start it imports the installed sample card, at close it saves; the card
# file must then be in $XDG_DATA_HOME/kivrel, and nowhere else. The window's X11 class must be the
# launcher's StartupWMClass, so a task bar matches the two.
set -eu
build=$1 prefix=$2 id=$3 closewindow=$(realpath "$4")
. "$(dirname "$0")/common.sh"

need_tool xvfb-run xvfb
need_tool xdotool xdotool
need_tool xprop x11-utils

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
desktop="$prefix/share/applications/$id.desktop"
sample="$prefix/share/doc/kivrel/examples/sample-card.txt"
[ -f "$desktop" ] && [ -f "$sample" ] || { echo "no launcher or sample card under $prefix" >&2; exit 1; }
exec_line=$(desktop_key "$desktop" Exec)
wm_class=$(desktop_key "$desktop" StartupWMClass)
case "$exec_line" in
*%*) echo "Exec has field codes this test does not expand: $exec_line" >&2; exit 1 ;;
esac

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime" "$scratch/home" "$scratch/elsewhere"

# The session's window helpers.
KIVREL_XWINDOWS="$(cd "$(dirname "$0")" && pwd)/xwindows.sh"
export KIVREL_XWINDOWS

cat >"$scratch/session.sh" <<'INNER'
set -eu
exec_line=$1 sample=$2 wm_class=$3 closewindow=$4
# The Exec line, split at blanks as the desktop entry format does (no quoting needed here).
# shellcheck disable=SC2086
set -- $exec_line
"$@" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

. "$KIVREL_XWINDOWS"
only_message() { [ "$(names "$1")" = "[確認] " ]; }
only_file_dialog() { [ -n "$1" ] && [ "$(names "$1")" != "[確認] " ] && [ "$(echo "$1" | wc -w)" -eq 1 ]; }
only_main_window() { [ "$(names "$1")" = "[Tallyfen for Zennaby] " ]; }
main_window_and_message() { names "$1" | grep -q "\[確認\]"; }

# No card yet: the message, then the file dialog, where the sample card's path is typed.
wait_for only_message
xdotool windowfocus --sync "$(visible)"
xdotool key Return
wait_for only_file_dialog
xdotool windowfocus --sync "$(visible)"
xdotool type --delay 10 "$sample"
xdotool key Return

wait_for only_main_window
window=$(visible)
class=$(xprop -id "$window" WM_CLASS | sed 's/.*= //')
case "$class" in
*", \"$wm_class\"") ;;
*) echo "the window's WM_CLASS is $class, the launcher's StartupWMClass $wm_class" >&2; exit 1 ;;
esac

# Close as a window manager would; the first question is whether to save: Yes (Return).
"$closewindow" "$window"
wait_for main_window_and_message
for w in $(visible); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "確認" ] && box=$w
done
xdotool windowfocus --sync "$box"
xdotool key Return

# Saved, the program ends by itself, with status 0.
status=0
tries=0
while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { echo "the program did not end after the save" >&2; exit 1; }
    sleep 0.1
done
wait "$pid" || status=$?
trap - EXIT
[ "$status" -eq 0 ] || { echo "the program ended with status $status" >&2; exit 1; }
INNER


data="$scratch/data"
(cd "$scratch/elsewhere" &&
    HOME="$scratch/home" XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$scratch/runtime" \
        XDG_DATA_DIRS="$prefix/share:/usr/share" \
        xvfb-run -a -s "-screen 0 800x600x24 -noreset" \
        sh "$scratch/session.sh" "$exec_line" "$sample" "$wm_class" "$closewindow") ||
    fail "the session did not go as expected"

card_file="$data/kivrel/QUORVEL.ini"
if [ -f "$card_file" ]; then
    # The sample card's first row, and its free square marked, as the card file keeps them.
    grep -q '^0=|   3|  15|  22|  31|  47|  52|  68|  74|  89|' "$card_file" ||
        fail "row 0 of the sample card is not in the card file: $(cat "$card_file")"
    grep -q '^4=|   5|  14|  29|  34| \*\* |  51|  69|  73|  88|' "$card_file" ||
        fail "row 4 with the free square is not in the card file"
    grep -q '^registered=1' "$card_file" || fail "the card file does not say it holds a card"
else
    fail "no card file at \$XDG_DATA_HOME/kivrel/QUORVEL.ini; found: $(find "$scratch" -iname 'quorvel.ini*')"
fi
# The folder the launcher ran in, and the home folder, were left alone.
stray=$(find "$scratch/elsewhere" "$scratch/home" -iname 'quorvel.ini*')
[ -z "$stray" ] || fail "card files outside the data folder: $stray"
finish
