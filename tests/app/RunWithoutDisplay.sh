#!/usr/bin/env bash
# Starts the program with no display and no video driver asked for: it must end at once
# (well within the time limit), with the fatal exit code and a message naming the display.
# Argument: the program.
set -u
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cd "$(dirname "$program")"
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home" timeout 30 "$program" 2>&1)
code=$?
status=0
[ "$code" -eq 255 ] || { echo "FAIL: exit code $code (124 means it kept running)"; status=1; }
echo "$output" | grep -qF "No display to open a window on: DISPLAY is not set" ||
    { echo "FAIL: no message naming the display"; status=1; }
[ "$status" -eq 0 ] || echo "$output"
exit $status
