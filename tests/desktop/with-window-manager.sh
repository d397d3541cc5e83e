#!/usr/bin/env bash
# with-window-manager.sh COMMAND [ARG...]
#
# Runs COMMAND on a private virtual display (Xvfb, 1280 x 1024) with the
# openbox window manager, as a user's desktop has, and ends both afterwards.
# Exits 77, which CTest counts as skipped, when Xvfb or openbox is missing.
set -uo pipefail
if ! command -v Xvfb >/dev/null 2>&1 || ! command -v openbox >/dev/null 2>&1; then
    echo "Xvfb or openbox is not installed: skipped"
    exit 77
fi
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

# The server picks a free display number itself and writes it to fd 3.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 1 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
num=$(head -1 "$work/display" 2>/dev/null)
if [ -z "$num" ]; then
    echo "Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$num"
export QT_QPA_PLATFORM=xcb
HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wmpid=$!
"$@"
