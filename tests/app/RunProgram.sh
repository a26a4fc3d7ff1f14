#!/usr/bin/env bash
# Runs the program on the demo data set in a private home, closes its window and checks the
# exit code and the sectioned log in the user data folder. Needs a display (xvfb-run).
# Arguments: the program, the window closer, what DirectSoundCreate answers (S_OK when SDL
# audio opens; DSERR_NODRIVER when it does not and the silent device takes over), and
# optionally the graphics driver the run must end up with (its display name, default
# "Direct3D 8") and the driver that "Settings.xml" names (default: the demo's settings, which
# name none). Libraries listed in ORV_ABSENT_LIBRARIES load as if the system lacked them; a
# library (or colon-separated list) named in ORV_PROGRAM_PRELOAD is preloaded into the program
# (and only into it).
set -u
program=$1
closer=$2
sound=$3
driver=${4:-Direct3D 8}
chosen=${5:-}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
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

if [ -n "${ORV_PROGRAM_PRELOAD:-}" ]; then
    # The library goes before the sanitizer's runtime, so that its dlclose is the one every
    # caller finds; the runtime refuses to start behind another library unless told not to
    # check that it comes first.
    LD_PRELOAD="$ORV_PROGRAM_PRELOAD${LD_PRELOAD:+:$LD_PRELOAD}" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$program" &
else
    "$program" &
fi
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
[ "$status" -eq 0 ] || cat "$log"
exit $status
