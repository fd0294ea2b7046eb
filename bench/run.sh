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
echo "== Start-up and celebration =="
if [ ! -x "$bin/startup" ] || [ ! -x "$bin/kivrel" ] || [ ! -x "$bin/celebration" ]; then
    echo "start-up and celebration: PENDING (the window is not built)"
    exit 1
fi
carddir=$(mktemp -d)
runtime=$(mktemp -d) # Qt wants a private runtime folder; without one it says so on every start
trap 'rm -rf "$state" "$carddir" "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
cp "$here/../tests/card/fixtures/example-cardfile.ini" "$carddir/QUORVEL.ini"
# The card file in place, so that no dialog opens before the window.
xvfb-run -a -s "-screen 0 1024x768x24 +extension DAMAGE" \
    env QT_QPA_PLATFORM=xcb "$bin/startup" 20 "$carddir" "$(realpath "$bin/kivrel")" \
    "$(realpath "$bin/baseline_window")" || status=1
QT_QPA_PLATFORM=offscreen "$bin/celebration" || status=1

echo
[ $status -eq 0 ] && echo "bench: every figure passed" || echo "bench: some figure FAILED"
exit $status
