#!/bin/sh
# check-package-runs.sh PACKAGE_ROOT
# Runs the program unpacked from the Debian package (PACKAGE_ROOT/usr/games/kivrel, as the
# package test leaves it) under Xvfb in an empty folder, as from a terminal in a new home folder:
# first the message that the card file holds no card, then the file-open dialog to import one, and
# once that is cancelled, the main window, with the application icon.
set -eu
root=$(realpath "$1")
. "$(dirname "$0")/common.sh"

need_tool xvfb-run xvfb
need_tool xdotool xdotool
need_tool xprop x11-utils
[ -x "$root/usr/games/kivrel" ] || { echo "no unpacked package at $root" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime" "$scratch/home"

# The session's window helpers.
KIVREL_XWINDOWS="$(cd "$(dirname "$0")" && pwd)/xwindows.sh"
export KIVREL_XWINDOWS

cat >"$scratch/session.sh" <<'INNER'
set -eu
root=$1
"$root/usr/games/kivrel" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

. "$KIVREL_XWINDOWS"
only_message() { [ "$(names "$1")" = "[確認] " ]; }
only_other_than_message() { [ -n "$1" ] && [ "$(names "$1")" != "[確認] " ] && [ "$(echo "$1" | wc -w)" -eq 1 ]; }

# The message comes first, alone: the main window is not up yet.
wait_for only_message
message=$(visible)
xdotool windowfocus --sync "$message"
xdotool key Return

# Then the file-open dialog, alone.
wait_for only_other_than_message
dialog=$(visible)
echo "file dialog: $(names "$dialog")"
xdotool windowfocus --sync "$dialog"
xdotool key Escape

# Cancelled: the main window opens, with the empty card.
main_window() { [ -n "$1" ] && [ "$1" != "$dialog" ] && [ "$(echo "$1" | wc -w)" -eq 1 ]; }
wait_for main_window
window=$(visible)
echo "main window: $(names "$window")"
# The window carries the application icon for the task bar and the window switcher.
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (' || { echo "the main window has no icon" >&2; exit 1; }
INNER

cd "$scratch/home"
HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" XDG_DATA_DIRS="$root/usr/share:/usr/share" \
    xvfb-run -a -s "-screen 0 800x600x24 -noreset" sh "$scratch/session.sh" "$root" || fail "the session did not go as expected"

# Importing writes nothing: the card reaches the card file only when saved at close.
card_file=$(find "$scratch/home" -maxdepth 1 -iname quorvel.ini)
[ -z "$card_file" ] || fail "start-up wrote a card file: $card_file"
finish
