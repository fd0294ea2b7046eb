#!/bin/sh
# check-lintian.sh SCRATCH_DIR
# Runs lintian, with informational and pedantic tags too, on the .deb that the package test left in
# SCRATCH_DIR, and fails on any error (E:) or warning (W:). The other tags are shown, not judged.
set -eu
scratch=$1
. "$(dirname "$0")/common.sh"

need_tool lintian lintian

set -- "$scratch"/kivrel_*.deb
[ "$#" -eq 1 ] && [ -f "$1" ] || { echo "no single kivrel_*.deb in $scratch" >&2; exit 1; }

# --fail-on: lintian's status counts warnings too (by default only errors); a package it cannot
# read fails as well. The E: and W: lines are checked besides, in case a tag's level changes.
status=0
report=$(lintian -I --pedantic --fail-on error,warning "$1" 2>&1) || status=$?
printf '%s\n' "$report"
[ "$status" -eq 0 ] || fail "lintian ended with status $status"
faults=$(printf '%s\n' "$report" | grep -E '^(E|W): ' || true)
[ -z "$faults" ] || fail "lintian reports errors or warnings"
finish
