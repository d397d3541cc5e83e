#!/bin/sh
# with-window-manager.sh COMMAND [ARG...]
#
# Runs COMMAND on a private X display (Xvfb) with the openbox window manager,
# as a user's desktop has, on the xcb platform.  Exits 77 (skipped) when Xvfb
# or openbox is not installed or the display does not come up; otherwise with
# COMMAND's status.  The display and the window manager are ended afterwards.
set -u
for tool in Xvfb openbox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
work=$(mktemp -d)
xpid=""
wmpid=""
cleanup() {
    [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to ten seconds for a file to be there and not empty (-s) or to
# exist (-e).
wait_for() {
    tries=0
    while ! test "$1" "$2" && [ "$tries" -lt 200 ]; do
        sleep 0.05
        tries=$((tries + 1))
    done
}

# The server picks a free display number itself and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
wait_for -s "$work/display"
num=$(head -n 1 "$work/display")
if [ -z "$num" ]; then
    echo "skipped: Xvfb did not start"
    cat "$work/xvfb.log"
    exit 77
fi
DISPLAY=":$num"
export DISPLAY

# openbox runs its start-up command once it manages the screen.
HOME="$work" openbox --sm-disable --startup "touch $work/ready" >"$work/openbox.log" 2>&1 &
wmpid=$!
wait_for -e "$work/ready"
if [ ! -e "$work/ready" ]; then
    echo "skipped: openbox did not start"
    cat "$work/openbox.log"
    exit 77
fi

# The private display has no session bus: say so, or Qt's X platform asks
# libdbus to find (or start) one for the display.
DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb "$@"
rc=$?
exit "$rc"
