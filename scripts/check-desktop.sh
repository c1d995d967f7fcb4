#!/usr/bin/env bash
# check-desktop.sh <build folder>: what a window manager makes of the program, under xvfb-run
# and openbox: the main window's frame stands where the start-up puts it (the stored place, in
# two starts one after the other), and every dialog asks for exactly its title-bar buttons;
# then check-windows.sh (sizes, scales, maximising, dialogs opened again).
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${KX_UNDER_WM:-}" ]; then
    KX_UNDER_WM=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
# One instance per user: a Копилакс already running for this user takes the starts (the
# frame is then never found, and the search below gives up instead of waiting for ever).
mkdir "$work/acc"
cd "$work/acc"
printf '[MainSettings]\r\n[Position]\r\nX=100\r\nY=50\r\n' >settings.ini

# The frame's top left corner of the program's visible main window.
frame_at() {
    local id extents x y
    id=$(timeout 30 xdotool search --sync --pid "$1" --onlyvisible --name 'Копилакс 3' | head -1)
    [ -n "$id" ] || { echo "no main window of process $1 (another instance running?)" >&2; return 1; }
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r x y < <(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
    set -- $extents
    echo "$((x - $1)) $((y - $3))"
}

status=0
test -x "$build/tests/app/titlebars_shot"
for start in 1 2; do
    "$build/src/app/kopilax" >/dev/null 2>&1 &
    pid=$!
    sleep 3
    at=$(frame_at $pid)
    # Ctrl+Q closes it through the normal close handling, which stores the place.
    for try in 1 2 3 4 5; do
        kill -0 $pid 2>/dev/null || break
        id=$(xdotool search --pid $pid --onlyvisible --name 'Копилакс 3' | head -1)
        xdotool windowactivate --sync "$id" 2>/dev/null || true
        sleep 0.3
        xdotool key ctrl+q 2>/dev/null || true
        sleep 1
    done
    if kill -0 $pid 2>/dev/null; then
        echo "Ctrl+Q did not close the main window" >&2
        kill $pid
        exit 1
    fi
    wait $pid || true
    stored=$(tr -d '\r' <settings.ini | awk -F= '/^\[Position\]/{p=1; next} /^\[/{p=0} p&&$1=="X"{x=$2} p&&$1=="Y"{y=$2} END{print x, y}')
    echo "start $start: frame at $at, stored on close $stored"
    if [ "$at" != "100 50" ] || [ "$stored" != "100 50" ]; then
        echo "the main window's frame is not at the stored place 100 50" >&2
        status=1
    fi
done

"$build/tests/app/titlebars_shot" "$work" || { echo "titlebars_shot: $?"; status=1; }
# The windows on the screens and scales users have: each on a server of its own.
env -u KX_UNDER_WM -u DISPLAY bash "$here/check-windows.sh" "$build" || status=1
exit $status
