# Sourced, after under_x.sh, by the tests that need a real window manager on their private display,
# so that frames, placement and stacking are the window manager's, as on a desktop.
#   . "$(dirname "$0")/under_openbox.sh"; under_openbox
# under_openbox starts openbox there and returns once it manages the
# screen, after 10 s at the most; it fails the test (fail MESSAGE) when openbox is missing or
# does not start. Openbox ends with the display.
under_openbox() {
    command -v openbox >/dev/null || fail "openbox is not installed (scripts/install-deps --test)"
    # Its configuration is the system's (the private home has none): title bars and borders as a
    # desktop draws them, focus by click.
    mkdir -p "$WORK/openbox"
    openbox --sm-disable >"$WORK/openbox/log" 2>&1 &
    i=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        i=$((i + 1))
        [ $i -lt 100 ] || fail "openbox did not start: $(cat "$WORK/openbox/log")"
        sleep 0.1
    done
}
