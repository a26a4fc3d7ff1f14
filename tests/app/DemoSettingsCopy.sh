#!/usr/bin/env bash
# The build step that puts the demo's Settings.xml into the program's build folder copies it
# only when the folder has none: a user's edited copy survives any later build.
# Arguments: cmake, the copy script, the demo's Settings.xml.
set -u
cmake=$1
script=$2
source=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
copy() { "$cmake" -DSOURCE="$source" -DDESTINATION="$dir/Settings.xml" -P "$script" > /dev/null; }

copy || { echo "FAIL: the copy step failed"; exit 1; }
cmp -s "$source" "$dir/Settings.xml" || { echo "FAIL: the demo's settings were not copied into an empty folder"; status=1; }

edited='<settings><graphics driver="SFTW" fullscreen="Off" window_width="800" window_height="600"/></settings>'
echo "$edited" > "$dir/Settings.xml"
# The demo's file newer than the user's, as after a pull.
touch -d '2000-01-01' "$dir/Settings.xml"
copy || { echo "FAIL: the copy step failed"; exit 1; }
[ "$(cat "$dir/Settings.xml")" = "$edited" ] || { echo "FAIL: the user's Settings.xml was written over"; status=1; }

rm "$dir/Settings.xml"
copy || { echo "FAIL: the copy step failed"; exit 1; }
cmp -s "$source" "$dir/Settings.xml" || { echo "FAIL: a deleted Settings.xml did not come back"; status=1; }
exit $status
