#!/bin/sh
# Runs every benchmark and prints each figure with its target and PASS or FAIL:
# bench/run.sh BUILD_DIR. Exits non-zero when a figure failed or could not be measured.
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/bin"
status=0

echo "== The card and check core =="
state=$(mktemp -d) # kivrel keeps its card journal here, not in the user's state folder
trap 'rm -rf "$state"' EXIT
export XDG_STATE_HOME="$state"
"$bin/bench_core" --benchmark_color=false || status=1
echo
echo "== The check of an entry =="
"$bin/bench_check" --benchmark_color=false || status=1
echo
echo "== The game's check on eight cards =="
"$bin/bench_game" --benchmark_color=false || status=1
echo
echo "== The card finder =="
"$bin/bench_cardfinder" --benchmark_color=false || status=1

echo
echo "== Start-up and celebration =="
if [ ! -x "$bin/startup" ] || [ ! -x "$bin/kivrel" ] || [ ! -x "$bin/celebration" ]; then
    echo "start-up and celebration: PENDING (the window is not built)"
    exit 1
fi
carddir=$(mktemp -d)
bigdir=$(mktemp -d)
cardsdir=$(mktemp -d) # eight card folders for runs with several cards
runtime=$(mktemp -d) # Qt wants a private runtime folder; without one it says so on every start
trap 'rm -rf "$state" "$carddir" "$bigdir" "$cardsdir" "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
cp "$here/../tests/fixtures/example-cardfile.ini" "$carddir/QUORVEL.ini"
# A card file of 100 MB: other programs' keys, then the card.
{
    printf '[Notes]\r\n'
    yes 'note=a value that some other program keeps here' | head -c 100000000
    printf '\r\n'
    cat "$carddir/QUORVEL.ini"
} >"$bigdir/QUORVEL.ini"
bigsize=$(stat -c %s "$bigdir/QUORVEL.ini")
for n in 1 2 3 4 5 6 7 8; do
    mkdir "$cardsdir/d$n"
    cp "$carddir/QUORVEL.ini" "$cardsdir/d$n/QUORVEL.ini"
done
# The card file in place, so that no dialog opens before the window. kivrel against a window with
# the same controls (judged) and against an empty window (shown); then kivrel with the big card
# file against kivrel with the small one.
# Each start is one after a normal close, which leaves no journal (see startup.cpp).
xvfb-run -a -s "-screen 0 1024x768x24 +extension DAMAGE -noreset" env QT_QPA_PLATFORM=xcb \
    STARTUP_STATE_DIR="$state" sh -c '
    status=0
    "$1/startup" "start-up vs same controls" 20 1.10 "$2" "$4" "$2" "$5" || status=1
    "$1/startup" "start-up vs empty window" 10 0 "$2" "$4" "$2" "$6" || status=1
    "$1/startup" "start-up, 100 MB card file" 10 0 "$3" "$4" "$2" "$4" "$7" || status=1
    # Four card folders, up to the last of the four windows painted, against one.
    "$1/startup" --windows=4 "start-up, 4 cards vs 1 card" 10 1.6 "$8" \
        "$4 $8/d1 $8/d2 $8/d3 $8/d4" "$8" "$4 $8/d1" || status=1
    # Eight, as on a laptop screen, where they shrink to fit.
    "$1/startup" --windows=8 "start-up, 8 cards vs 1 card" 10 2 "$8" \
        "$4 $8/d1 $8/d2 $8/d3 $8/d4 $8/d5 $8/d6 $8/d7 $8/d8" "$8" "$4 $8/d1" || status=1
    exit $status
' sh "$bin" "$carddir" "$bigdir" "$(realpath "$bin/kivrel")" \
    "$(realpath "$bin/samecontrols_window")" "$(realpath "$bin/baseline_window")" "$bigsize" \
    "$cardsdir" || status=1
QT_QPA_PLATFORM=offscreen "$bin/celebration" || status=1
QT_QPA_PLATFORM=offscreen "$bin/checkcards" || status=1

echo
[ $status -eq 0 ] && echo "bench: every figure passed" || echo "bench: some figure FAILED"
exit $status
