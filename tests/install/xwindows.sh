# Shell functions for a session on a virtual X display that follows one program's windows.
# Source it; the functions read the program's process id from $pid when they run.

# The program's visible windows.
visible() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true; }
# The names of the windows in $1; a window can vanish between the search and the question, and
# then has no name.
names() { for w in $1; do printf '[%s] ' "$(xdotool getwindowname "$w" 2>/dev/null)"; done; }
# wait_for CONDITION: polls the program's visible windows until CONDITION (a shell function of
# the window list) holds, for at most 20 seconds.
wait_for() {
    tries=0
    while ! "$1" "$(visible)"; do
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || { echo "timed out waiting: $1; windows: $(names "$(visible)")" >&2; exit 1; }
        sleep 0.1
    done
}
