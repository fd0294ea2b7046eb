# Helpers shared by the install and package checks. Sourced; each check counts its failures.
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

need_tool() {
    command -v "$1" >/dev/null 2>&1 || {
        echo "missing tool $1 (Debian package $2); scripts/install-deps installs it" >&2
        exit 1
    }
}

# png_size FILE: prints "WIDTHxHEIGHT" from the PNG's header chunk.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

# desktop_key FILE KEY: the value of KEY in the [Desktop Entry] group.
desktop_key() {
    awk -F= -v key="$2" '/^\[/ { group = $0 } group == "[Desktop Entry]" && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

# check_tree ROOT DATADIR BINDIR ID: the files that the menu, the icon theme and the software
# centre look for, under ROOT.
check_tree() {
    root=$1 datadir=$2 bindir=$3 id=$4
    desktop="$root$datadir/applications/$id.desktop"
    metainfo="$root$datadir/metainfo/$id.metainfo.xml"
    [ -f "$desktop" ] || fail "no launcher at $datadir/applications/$id.desktop"
    [ -f "$metainfo" ] || fail "no metainfo at $datadir/metainfo/$id.metainfo.xml"

    if [ -f "$desktop" ]; then
        # The launcher starts the installed program by name, with no arguments, and names the
        # icon that the theme holds.
        exec_line=$(desktop_key "$desktop" Exec)
        [ "$exec_line" = kivrel ] || fail "Exec is '$exec_line', not 'kivrel'"
        [ -x "$root$bindir/$exec_line" ] || fail "Exec names $bindir/$exec_line, which is not installed"
        icon=$(desktop_key "$desktop" Icon)
        [ "$icon" = "$id" ] || fail "Icon is '$icon', not '$id'"
    fi
    if [ -f "$metainfo" ]; then
        grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
        grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
            fail "metainfo does not launch $id.desktop"
    fi

    for size in 16 22 24 32 48 64 128 256; do
        png="$root$datadir/icons/hicolor/${size}x${size}/apps/$id.png"
        if [ -f "$png" ]; then
            actual=$(png_size "$png")
            [ "$actual" = "${size}x${size}" ] || fail "$png is $actual"
        else
            fail "no icon at $datadir/icons/hicolor/${size}x${size}/apps/$id.png"
        fi
    done
    svg="$root$datadir/icons/hicolor/scalable/apps/$id.svg"
    [ -f "$svg" ] || fail "no scalable icon at $datadir/icons/hicolor/scalable/apps/$id.svg"
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}
