#!/bin/sh
# Runs every fuzz target for a bounded time: fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET
# The committed seeds are read only; what a run finds goes to a scratch corpus under the build
# folder, and a crashing input to BUILD_DIR/fuzz-artifacts/. Exits non-zero on the first finding.
set -eu
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

status=0
for target in inidocument cardfile_load cardfile_save cardimport cardfinder check journal; do
    scratch="$build/fuzz-corpus/$target"
    mkdir -p "$scratch"
    log="$build/fuzz-$target.log"
    printf 'fuzz_%s: %s s ... ' "$target" "$seconds"
    if "$build/bin/fuzz_$target" -max_total_time="$seconds" -max_len=8192 -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
        "$scratch" "$here/corpus/$target" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "ok, $runs runs"
    else
        echo "FAILED (see $log)"
        tail -40 "$log"
        status=1
    fi
done
exit $status
