#!/bin/sh
# check-install.sh SOURCE_DIR BUILD_DIR SCRATCH_PREFIX APP_ID
# Installs BUILD_DIR into SCRATCH_PREFIX, then validates the launcher (desktop-file-validate), the
# metainfo (appstreamcli, pedantic) and the manual page (man with warnings on), checks that every
# file lands where desktops look, and that the AppStream release is the changelog's top entry.
set -eu
source=$1 build=$2 prefix=$3 id=$4
. "$(dirname "$0")/common.sh"

need_tool desktop-file-validate desktop-file-utils
need_tool appstreamcli appstream
need_tool man man-db
need_tool dpkg-parsechangelog dpkg-dev

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
manual="$prefix/share/man/man6/kivrel.6.gz"
check_tree "" "$prefix" "$id"

# Not even hints: one main category, no deprecated keys.
if [ -f "$desktop" ]; then
    report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejects the launcher"
    [ -z "$report" ] || fail "desktop-file-validate: $report"
fi
# Pedantic: every remark fails, the id must be lower case, and nothing may need the network.
if [ -f "$metainfo" ]; then
    for what in validate validate-tree; do
        case "$what" in
        validate) target=$metainfo ;;
        *) target=$prefix ;; # the metainfo with the launcher and the binary it names
        esac
        status=0
        report=$(appstreamcli "$what" --pedantic --no-net "$target" 2>&1) || status=$?
        remarks=$(printf '%s\n' "$report" | grep -v -e '^✔' -e '^$' || true)
        [ "$status" -eq 0 ] && [ -z "$remarks" ] || fail "appstreamcli $what: $report"
    done
fi
# groff's warnings (bad macros, lines it cannot fit) come on standard error.
if [ -f "$manual" ]; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l warns: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$manual" 2>/dev/null | grep -q "EXIT STATUS" ||
        fail "the manual page has no EXIT STATUS"
fi

# The software centre's release is the Debian changelog's latest entry.
changelog="$source/data/debian/changelog"
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
date=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%Y-%m-%d)
if [ -f "$metainfo" ]; then
    grep -q "<release version=\"$version\" date=\"$date\"/>" "$metainfo" ||
        fail "the metainfo's release is not $version of $date: $(grep '<release ' "$metainfo")"
fi
finish
