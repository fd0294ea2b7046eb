#!/bin/sh
# kivrel started with no display says so in one line and fails, instead of Qt's abort.
set -u
kivrel=$1
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$kivrel" 2>&1 >/dev/null)
status=$?
[ "$status" -ne 0 ] || { echo "exit status 0"; exit 1; }
[ "$status" -lt 128 ] || { echo "killed by signal: $status"; exit 1; }
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || { echo "not one line: $err"; exit 1; }
case "$err" in
    *"no display"*) exit 0 ;;
    *) echo "unexpected message: $err"; exit 1 ;;
esac
