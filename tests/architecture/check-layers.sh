#!/bin/sh
# check-layers.sh SRC LAYER...: every quoted include in SRC/<layer>/ names a file of its own
# folder or of a folder before it in the list of LAYERs (bottom to top); every folder of SRC is in
# the list. Prints each include that reaches upward or sideways out of the list, and fails on any.
set -eu
src=$1
shift
layers="$*"
status=0

rank() {
    i=0
    for layer in $layers; do
        [ "$layer" = "$1" ] && { echo $i; return; }
        i=$((i + 1))
    done
    echo -1
}

for dir in "$src"/*/; do
    folder=$(basename "$dir")
    own=$(rank "$folder")
    if [ "$own" -lt 0 ]; then
        echo "src/$folder/ is in no layer of the list: add it to KIVREL_LAYERS" >&2
        status=1
        continue
    fi
    for file in "$dir"*; do
        [ -f "$file" ] || continue
        # "folder/name.h" includes only: a bare "name.h" stays in its own folder.
        grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]*/' "$file" |
            sed 's/^\([0-9]*\):.*"\([^"/]*\)\/.*/\1 \2/' |
            while read -r line target; do
                theirs=$(rank "$target")
                if [ "$theirs" -lt 0 ] || [ "$theirs" -gt "$own" ]; then
                    echo "src/$folder/$(basename "$file"):$line includes $target/, which is not below $folder/" >&2
                    echo bad
                fi
            done
    done
done > "${TMPDIR:-/tmp}/check-layers.$$"
if [ -s "${TMPDIR:-/tmp}/check-layers.$$" ]; then
    status=1
fi
rm -f "${TMPDIR:-/tmp}/check-layers.$$"
[ "$status" -eq 0 ] && echo "every include of $src runs downward through: $layers"
exit $status
