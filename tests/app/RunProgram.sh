#!/usr/bin/env bash
# Runs the program on the demo data set in a private home, closes its window and checks the
# exit code and the sectioned log in the user data folder. Needs a display (xvfb-run).
# Arguments: the program, the window closer, what DirectSoundCreate answers (S_OK when SDL
# audio opens; DSERR_NODRIVER when it does not and the silent device takes over), and
# optionally the short name of the graphics driver that "Settings.xml" names (default: none,
# the driver list's order) with the driver's display name the log must show.
set -u
program=$1
closer=$2
sound=$3
driver=${4:-}
driverName=${5:-Direct3D 8}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home
if [ -n "$driver" ]; then
    # A folder of its own: the demo data and a "Settings.xml" that names the driver.
    mkdir "$home/run"
    cp "$(dirname "$program")/Orvanta.pak" "$home/run/"
    cat > "$home/run/Settings.xml" <<SETTINGS
<?xml version="1.0" encoding="UTF-8"?>
<settings>
  <graphics driver="$driver" fullscreen="Off" window_width="1024" window_height="768"/>
</settings>
SETTINGS
    cd "$home/run"
else
    cd "$(dirname "$program")"
fi

"$program" &
pid=$!
if ! "$closer" Orvanta 60; then
    echo "FAIL: no window titled Orvanta appeared, or it did not close"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    cat "$home/data/Kelvarin/Orvanta/orvanta.log" 2>/dev/null | tail -40
    exit 1
fi
wait "$pid"
code=$?
log=$home/data/Kelvarin/Orvanta/orvanta.log
status=0
[ "$code" -eq 0 ] || { echo "FAIL: exit code $code"; status=1; }
[ -f "$log" ] || { echo "FAIL: no log at $log"; exit 1; }
expected=()
# The software driver's frame buffer is a DIB section of the GDI layer.
[ "$driver" = SFTW ] && expected+=("InitGDI() : OK")
for line in "${expected[@]}" "[Adding PAK File 'Orvanta.pak' begin]" "Reading header : Found 8 file(s)" \
            "Initializing Graphic Driver '$driverName'" "[Initializing Sound begin]" \
            "DirectSoundCreate(...) : $sound" "[Initializing Standard Application end]" \
            "[Destroying Standard Application begin]" "[Destroying Standard Application end]"; do
    grep -qF "$line" "$log" || { echo "FAIL: log lacks: $line"; status=1; }
done
if grep -q "EXCEPTION FOUND" "$log"; then
    echo "FAIL: the run ended in an exception"
    status=1
fi
[ -f "$home/data/Kelvarin/Orvanta/Orvanta.cfg" ] || { echo "FAIL: the configuration was not saved"; status=1; }
[ "$status" -eq 0 ] || cat "$log"
exit $status
