#!/bin/sh
# check-install.sh SOURCE_DIR BUILD_DIR SCRATCH_PREFIX APP_ID
# Installs BUILD_DIR into SCRATCH_PREFIX, then validates the launcher and the metainfo with
# desktop-file-validate and appstreamcli and checks every file lands where desktops look.
set -eu
source=$1 build=$2 prefix=$3 id=$4
. "$(dirname "$0")/common.sh"

need_tool desktop-file-validate desktop-file-utils
need_tool appstreamcli appstream

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
check_tree "$prefix" /share /bin "$id"

# Hints (for instance that Game and Utility are both main categories) are not failures.
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the launcher"
fi
# Warnings fail the validation too, so the id must be reverse-DNS, the screenshot well-formed ...
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
fi
# ... and the program's own metainfo names the installed launcher and binary.
if [ -f "$metainfo" ] && [ -f "$desktop" ]; then
    appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli rejects the installed tree"
fi
# The screenshot that software centres show is the README's, committed in the repository.
if [ -f "$metainfo" ]; then
    image=$(sed -n 's#.*<image>\(.*\)</image>.*#\1#p' "$metainfo")
    case "$image" in
    https://*/docs/screenshot.png) [ -f "$source/docs/screenshot.png" ] || fail "docs/screenshot.png is not in the repository" ;;
    *) fail "screenshot is '$image', not the repository's docs/screenshot.png" ;;
    esac
fi
finish
