#!/bin/sh
# check-package.sh BUILD_DIR SCRATCH_DIR APP_ID
# Builds the Debian package of BUILD_DIR with CPack into SCRATCH_DIR, unpacks it with dpkg -x into
# a scratch root and checks the files land under /usr where the menu and the icon theme look (the
# program in /usr/games), that the control fields name the runtime libraries and the Japanese
# font, and that the copyright file is machine-readable.
set -eu
build=$1 scratch=$2 id=$3
. "$(dirname "$0")/common.sh"

need_tool dpkg-shlibdeps dpkg-dev
need_tool dpkg-deb dpkg

rm -rf "$scratch"
mkdir -p "$scratch/root"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    exit 1
}
set -- "$scratch"/kivrel_*.deb
[ "$#" -eq 1 ] && [ -f "$1" ] || { echo "cpack made no single kivrel_*.deb in $scratch" >&2; exit 1; }
deb=$1

dpkg -x "$deb" "$scratch/root"
check_tree "$scratch/root" /usr "$id"
copyright="$scratch/root/usr/share/doc/kivrel/copyright"
if [ -f "$copyright" ]; then
    head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not in the machine-readable format"
else
    fail "no /usr/share/doc/kivrel/copyright"
fi
# The package's program is stripped of its symbols (lintian checks its hardening).
program="$scratch/root/usr/games/kivrel"
if [ -f "$program" ]; then
    file -b "$program" | grep -q ', stripped' || fail "the program is not stripped: $(file -b "$program")"
fi
# Nothing outside /usr: a package that writes elsewhere would fight with the system.
outside=$(cd "$scratch/root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "files outside /usr: $outside"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kivrel ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# No home page exists, so there is no Homepage field to point at a made-up one.
[ -z "$(field Homepage)" ] || fail "Homepage is '$(field Homepage)'"
description=$(field Description)
case "$description" in
*bingo*) ;;
*) fail "Description says nothing of bingo: $description" ;;
esac

# Depends is a comma-separated list; look for whole package names, with or without a version.
depends=$(field Depends)
for package in fonts-ipafont-gothic libqt6widgets6 libqt6core6 libc6; do
    echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$package" ||
        fail "Depends lacks $package: $depends"
done
finish
