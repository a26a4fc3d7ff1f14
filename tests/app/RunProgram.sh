#!/usr/bin/env bash
# Runs the program on the demo data set in a private home, closes its window and checks the
# exit code and the sectioned log in the user data folder. Needs a display (xvfb-run).
# Arguments: the program, the window closer, and what DirectSoundCreate answers (S_OK when
# SDL audio opens; DSERR_NODRIVER when it does not and the silent device takes over).
set -u
program=$1
closer=$2
sound=$3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home
cd "$(dirname "$program")"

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
for line in "[Adding PAK File 'Orvanta.pak' begin]" "Reading header : Found 8 file(s)" \
            "Initializing Graphic Driver 'Direct3D 8'" "[Initializing Sound begin]" \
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
