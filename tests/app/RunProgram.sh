#!/usr/bin/env bash
# Runs the program on the demo data set in a private home, closes its window and checks the
# exit code and the sectioned log in the user data folder. Needs a display (xvfb-run).
# Arguments: the program, the window closer, the X tool (xwindows), what DirectSoundCreate answers (S_OK when SDL
# audio opens; DSERR_NODRIVER when it does not and the silent device takes over), and
# optionally the graphics driver the run must end up with (its display name, default
# "Direct3D 8") and the driver that "Settings.xml" names (default: the demo's settings, which
# name none). Libraries listed in ORV_ABSENT_LIBRARIES load as if the system lacked them; a
# library (or colon-separated list) named in ORV_PROGRAM_PRELOAD is preloaded into the program
# (and only into it). A message box that the run shows is closed, so that the program goes on,
# and fails the run by its title.
set -u
# Each wait's deadline: a loaded machine can take most of a minute to start the sanitized program.
deadline=150
program=$1
closer=$2
xwindows=$3
sound=$4
driver=${5:-Direct3D 8}
chosen=${6:-}
home=$(mktemp -d)
watcher=
cleanup() {
    if [ -n "$watcher" ]; then
        kill "$watcher" 2>/dev/null
        wait "$watcher" 2>/dev/null
    fi
    rm -rf "$home"
}
trap cleanup EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home
folder=$(cd "$(dirname "$program")" && pwd)
if [ -n "$chosen" ]; then
    # The demo data beside settings that choose the driver.
    mkdir "$home/run"
    ln -s "$folder/Orvanta.pak" "$home/run/Orvanta.pak"
    sed "s/<graphics /<graphics driver=\"$chosen\" /" "$folder/Settings.xml" > "$home/run/Settings.xml"
    grep -q "driver=\"$chosen\"" "$home/run/Settings.xml" || { echo "FAIL: no <graphics> element to choose in"; exit 1; }
    folder=$home/run
fi
cd "$folder"

"$xwindows" watch "$home/unexpected-boxes" &
watcher=$!
if [ -n "${ORV_PROGRAM_PRELOAD:-}" ]; then
    # The library goes before the sanitizer's runtime, so that its dlclose is the one every
    # caller finds; the runtime refuses to start behind another library unless told not to
    # check that it comes first.
    LD_PRELOAD="$ORV_PROGRAM_PRELOAD${LD_PRELOAD:+:$LD_PRELOAD}" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$program" \
        > "$home/program.out" 2> "$home/program.err" &
else
    "$program" > "$home/program.out" 2> "$home/program.err" &
fi
pid=$!
show_output() {
    for file in "$home/program.out" "$home/program.err"; do
        [ -s "$file" ] && { echo "--- $(basename "$file")"; cat "$file"; }
    done
}
if ! "$closer" Orvanta "$deadline"; then
    echo "FAIL: no window titled Orvanta appeared, or it did not close"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    show_output
    cat "$home/data/Kelvarin/Orvanta/orvanta.log" 2>/dev/null | tail -40
    exit 1
fi
# The program ends soon after its window closed; one that does not (waiting on something
# nobody answers) fails the run instead of holding it until the test's time runs out.
end=$((SECONDS + deadline))
while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do
    sleep 0.1
done
status=0
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the program did not end within $deadline s of its window's close"
    kill -KILL "$pid" 2>/dev/null
    status=1
fi
wait "$pid"
code=$?
log=$home/data/Kelvarin/Orvanta/orvanta.log
if [ -s "$home/unexpected-boxes" ]; then
    while IFS= read -r title; do
        echo "FAIL: a message box the run did not expect: '$title'"
    done < "$home/unexpected-boxes"
    status=1
fi
[ "$code" -eq 0 ] || { echo "FAIL: exit code $code"; status=1; }
[ -f "$log" ] || { echo "FAIL: no log at $log"; exit 1; }
expected=("[Adding PAK File 'Orvanta.pak' begin]" "Reading header : Found "
          "Initializing Graphic Driver '$driver'" "[Initializing Sound begin]"
          "DirectSoundCreate(...) : $sound" "[Initializing Standard Application end]"
          "[Destroying Standard Application begin]" "[Destroying Standard Application end]")
if [ "$driver" = "OpenGL" ]; then
    expected+=("wglMakeCurrent(...) : OK" "TestOGL() : OK" "[Engine::Graphics::CGraphics_OGL::WM_DESTROY() begin]")
fi
# The software driver's frame buffer is a DIB section of the GDI layer.
if [ "$chosen" = SFTW ]; then
    expected+=("InitGDI() : OK")
fi
case ",${ORV_ABSENT_LIBRARIES:-}," in
    *,d3d8.dll,*) expected+=("LoadLibrary(\"d3d8.dll\") : FAILED") ;;
esac
for line in "${expected[@]}"; do
    grep -qF "$line" "$log" || { echo "FAIL: log lacks: $line"; status=1; }
done
if [ -n "$chosen" ] && [ "$driver" != "Direct3D 8" ] && grep -qF "Initializing Graphic Driver 'Direct3D 8'" "$log"; then
    echo "FAIL: the driver named in Settings.xml was not the only one tried"
    status=1
fi
if grep -q "EXCEPTION FOUND" "$log"; then
    echo "FAIL: the run ended in an exception"
    status=1
fi
[ -f "$home/data/Kelvarin/Orvanta/Orvanta.cfg" ] || { echo "FAIL: the configuration was not saved"; status=1; }
# What the user sees in the terminal: where the log is, and one line when there is no sound.
grep -qxF "Orvanta: the log is in '$log'" "$home/program.out" ||
    { echo "FAIL: the program did not name its log file on the standard output"; status=1; }
silent=$(grep -cxF "no audio device: running silent" "$home/program.err")
if [ "$sound" = DSERR_NODRIVER ]; then
    [ "$silent" = 1 ] || { echo "FAIL: 'no audio device: running silent' said $silent times, not once"; status=1; }
    ! grep -q "^ALSA lib " "$home/program.err" || { echo "FAIL: the audio library's report reached the terminal"; status=1; }
else
    [ "$silent" = 0 ] || { echo "FAIL: 'no audio device: running silent' said with an audio device"; status=1; }
fi
[ "$status" -eq 0 ] || { show_output; cat "$log"; }
exit $status
