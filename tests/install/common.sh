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

# check_tree ROOT PREFIX ID: the files that the menu, the icon theme and the software centre look
# for, under ROOT/PREFIX, where PREFIX is the folder the files are meant to run from (/usr for the
# package).
check_tree() {
    root=$1 prefix=$2 id=$3
    datadir="$prefix/share"
    desktop="$root$datadir/applications/$id.desktop"
    metainfo="$root$datadir/metainfo/$id.metainfo.xml"
    [ -f "$desktop" ] || fail "no launcher at $datadir/applications/$id.desktop"
    [ -f "$metainfo" ] || fail "no metainfo at $datadir/metainfo/$id.metainfo.xml"

    if [ -f "$desktop" ]; then
        # The launcher starts the installed program by its full path (games are not always on the
        # session's PATH), in the user's data folder, and names the icon that the theme holds.
        exec_line=$(desktop_key "$desktop" Exec)
        [ "$exec_line" = "$prefix/games/kivrel --data-folder" ] ||
            fail "Exec is '$exec_line', not '$prefix/games/kivrel --data-folder'"
        [ -x "$root$prefix/games/kivrel" ] || fail "$prefix/games/kivrel is not installed"
        icon=$(desktop_key "$desktop" Icon)
        [ "$icon" = "$id" ] || fail "Icon is '$icon', not '$id'"
        # Qt's X11 window class is the application name, which is the title "Kivrel".
        wm_class=$(desktop_key "$desktop" StartupWMClass)
        [ "$wm_class" = Kivrel ] || fail "StartupWMClass is '$wm_class', not 'Kivrel'"
        categories=$(desktop_key "$desktop" Categories)
        [ "$categories" = "Game;BoardGame;" ] || fail "Categories are '$categories'"
        [ -n "$(desktop_key "$desktop" "Keywords[ja]")" ] || fail "no Japanese keywords"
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

    [ -f "$root$datadir/man/man6/kivrel.6.gz" ] || fail "no manual page at $datadir/man/man6/kivrel.6.gz"
    [ -f "$root$datadir/doc/kivrel/examples/sample-card.txt" ] ||
        fail "no sample card at $datadir/doc/kivrel/examples/sample-card.txt"
    [ -f "$root$datadir/doc/kivrel/changelog.gz" ] || fail "no $datadir/doc/kivrel/changelog.gz"
    # Made-up addresses show up as broken links and images in a software centre.
    for file in $(find "$root$datadir" -type f ! -name '*.png'); do
        if case "$file" in
            *.gz) gzip -dc "$file" ;;
            *) cat "$file" ;;
            esac | grep -q -e '\.example\b' -e 'example\.\(com\|org\|net\)'; then
            fail "placeholder address in $file"
        fi
    done
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}
