#!/usr/bin/env bash
# Runs the real program on the demo data set in a private home for one case of what a user
# meets, and checks what the program did. Needs a display (xvfb-run), except the lost-display
# case, which starts a display of its own and ends it under the program.
#
#   ProgramCases.sh <case> <program> <closewindow> <xwindows> <configrecord>
#
# Cases:
#   unreadable-config  the configuration file cannot be read (mode 000): the user is told, the
#                      run goes on with defaults, and the file is left byte for byte
#   read-only-folder   the user data folder is read-only: a second copy is still kept out, the
#                      failed save at exit is told, nothing is written there
#   second-copy        a second copy with another XDG_RUNTIME_DIR is refused with a message and
#                      brings the first copy's window to the front; the first's log stays its own
#   lost-display       the X server ends under the program: the configuration is saved, the
#                      log says so, the exit code is 1
#   terminate          SIGTERM ends the program in its normal shutdown order
#   large-window       a window larger than the screen falls back to a mode that fits
#   killed-in-config-write
#                      the program is killed (SIGKILL) inside its configuration write at exit,
#                      its new file complete but not yet renamed: the previous file, with its
#                      profile's saved game, is still there and loads
#
# Cases of the player's data (kept aside, told, never lost):
#   hangup             SIGHUP (a closed terminal) ends the program as SIGTERM does: the normal
#                      shutdown, the configuration saved
#   damaged-config     a configuration whose first saved-game size is 10 bytes short (checksum
#                      right): refused, kept aside byte for byte as Orvanta.cfg.bad, the player
#                      shown where, nothing lost at exit
#   restart-after-killed-write
#                      killed inside its configuration write as in killed-in-config-write, the
#                      program starts again: the whole temporary file is kept aside as
#                      Orvanta.cfg.bad and the player shown where; the configuration still loads
#
# Waits are for windows, log lines and files, each with a generous deadline (a loaded machine
# can take most of a minute to start the sanitized program); none is a pause.
set -u
deadline=150
case_name=$1
program=$2
closer=$3
xwindows=$4
record=$5
home=$(mktemp -d)
helpers=()
cleanup() {
    local pid
    for pid in "${helpers[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    chmod -R u+rwx "$home" 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home
folder=$(cd "$(dirname "$program")" && pwd)
data=$home/data/Kelvarin/Orvanta
log=$data/orvanta.log
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

# The program as an ordinary user runs it: the super-user (as the tests may run) reads and
# writes whatever the modes say, so it runs without the capabilities that override them.
limited() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --bounding-set=-dac_override,-dac_read_search,-fowner "$@"
    else
        "$@"
    fi
}

# Waits for the program to end (a generous deadline, then it is killed and the case fails: a
# program that waits on something nobody answers fails the case instead of holding it until
# the test's time runs out).
expect_exit() { # <pid> <code> <what>
    local end=$((SECONDS + deadline))
    while kill -0 "$1" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then
        fail "$3 did not end within $deadline s"
        kill -KILL "$1" 2>/dev/null
    fi
    wait "$1"
    local code=$?
    [ "$code" -eq "$2" ] || fail "$3 ended with exit code $code, not $2"
}

# Message boxes the case does not expect (any but the titles given): each one is closed, so the
# program goes on, and its title is kept; the case fails naming it (see the end).
watch_boxes() { # [<expected title>...]
    "$xwindows" watch "$home/unexpected-boxes" "$@" &
    helpers+=($!)
}

log_has() {
    grep -qF -- "$1" "$log" 2>/dev/null || fail "log lacks: $1"
}

# Waits until the log has the line.
wait_log() {
    local end=$((SECONDS + deadline))
    while [ "$SECONDS" -lt "$end" ]; do
        grep -qF -- "$1" "$log" 2>/dev/null && return 0
        sleep 0.2
    done
    return 1
}

window_or_fail() {
    "$xwindows" wait "$1" "$deadline" || fail "no window titled '$1' appeared"
}

# Waits until the program has told the user something under that caption: in a message box
# (which is then closed), or, where the display cannot show one (no X fonts for SDL's box),
# on the standard error it was started with. The box's title is matched in whatever encoding
# it was stored (a UTF-8 locale stores it as UTF8_STRING).
told() { # <caption> <standard error file>
    local end=$((SECONDS + deadline))
    while [ "$SECONDS" -lt "$end" ]; do
        grep -qF -- "$1: " "$2" 2>/dev/null && return 0
        if "$xwindows" wait "$1" 0.2; then
            "$closer" "$1" "$deadline"
            return $?
        fi
    done
    return 1
}

cd "$folder"
case $case_name in
unreadable-config)
    watch_boxes "Orvanta: options and profiles not loaded"
    mkdir -p "$data"
    printf 'the player profiles \001\002\003' > "$data/Orvanta.cfg"
    cp "$data/Orvanta.cfg" "$home/before.cfg"
    chmod 000 "$data/Orvanta.cfg"
    limited "$program" 2> "$home/program.err" &
    pid=$!
    told "Orvanta: options and profiles not loaded" "$home/program.err" || fail "no message about the configuration"
    "$closer" Orvanta "$deadline" || fail "no window titled Orvanta appeared, or it did not close"
    expect_exit "$pid" 0 "the program"
    [ "$(stat -c %a "$data/Orvanta.cfg")" = 0 ] || fail "the configuration file's mode changed"
    chmod 600 "$data/Orvanta.cfg"
    cmp -s "$data/Orvanta.cfg" "$home/before.cfg" || fail "the configuration file changed"
    log_has "CStdApplication::LoadConfig() : The options and profiles are not loaded: the configuration file '$data/Orvanta.cfg' is there but cannot be read (Permission denied)"
    log_has "CStdApplication::SaveConfig() : Not saved: the configuration file"
    log_has "[Destroying Standard Application end]"
    leftovers=$(cd "$data" && ls | grep -v -x -e Orvanta.cfg -e orvanta.log -e Orvanta_GlobalMutex.lock)
    [ -z "$leftovers" ] || fail "files written beside the configuration: $leftovers"
    ;;
read-only-folder)
    watch_boxes "Orvanta: already running" "Orvanta: options and profiles not saved"
    mkdir -p "$data"
    chmod 500 "$data"
    limited "$program" 2> "$home/first.err" &
    first=$!
    window_or_fail Orvanta
    limited "$program" 2> "$home/second.err" &
    second=$!
    told "Orvanta: already running" "$home/second.err" || fail "the second copy told nothing"
    expect_exit "$second" 0 "the second copy"
    "$closer" Orvanta "$deadline" || fail "the first copy's window did not close"
    told "Orvanta: options and profiles not saved" "$home/first.err" || fail "the failed save was not told"
    expect_exit "$first" 0 "the first copy"
    [ -z "$(ls -A "$data")" ] || fail "files written into the read-only folder: $(ls -A "$data")"
    ;;
second-copy)
    watch_boxes "Orvanta: already running"
    mkdir -p "$home/run-a" "$home/run-b"
    XDG_RUNTIME_DIR=$home/run-a "$program" 2> "$home/first.err" &
    first=$!
    window_or_fail Orvanta
    mkfifo "$home/cover"
    "$xwindows" cover Cover > "$home/cover" &
    helpers+=($!)
    read -r -t "$deadline" mapped < "$home/cover"
    [ "${mapped:-}" = mapped ] || fail "the covering window was not mapped"
    "$xwindows" above Cover Orvanta || fail "the covering window is not above the program's"
    XDG_RUNTIME_DIR=$home/run-b "$program" 2> "$home/second.err" &
    second=$!
    told "Orvanta: already running" "$home/second.err" || fail "the second copy told nothing"
    expect_exit "$second" 0 "the second copy"
    "$xwindows" above Orvanta Cover || fail "the first copy's window was not brought to the front"
    if [ -s "$home/second.err" ]; then
        grep -qF "Orvanta is already running: its window has been brought to the front." "$home/second.err" ||
            fail "the second copy's message does not say that the first copy's window came to the front"
    fi
    "$closer" Orvanta "$deadline" || fail "the first copy's window did not close"
    expect_exit "$first" 0 "the first copy"
    [ "$(grep -c "\[Initializing Standard Application begin\]" "$log")" = 1 ] ||
        fail "the log was written by more than one start"
    log_has "[Destroying Standard Application end]"
    ;;
lost-display)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$home/display" 2> "$home/xvfb.log" &
    xvfb=$!
    helpers+=("$xvfb")
    for _ in $(seq 600); do
        [ -s "$home/display" ] && break
        sleep 0.1
    done
    [ -s "$home/display" ] || { echo "FAIL: the display of the case did not start"; exit 1; }
    export DISPLAY=:$(head -n1 "$home/display")
    watch_boxes
    watcher=$!
    "$program" 2> "$home/program.err" &
    pid=$!
    window_or_fail Orvanta
    kill "$watcher"
    wait "$watcher"
    kill "$xvfb"
    wait "$xvfb"
    helpers=()
    expect_exit "$pid" 1 "the program"
    [ -f "$data/Orvanta.cfg" ] || fail "the configuration was not saved"
    log_has "The connection to the display was lost: the program ends without the rest of its shutdown"
    log_has "The options and profiles are saved"
    grep -qF "The connection to the display was lost: the program ends." "$home/program.err" ||
        fail "the program did not say why it ended"
    ;;
terminate)
    watch_boxes
    "$program" 2> "$home/program.err" &
    pid=$!
    window_or_fail Orvanta
    kill -TERM "$pid"
    expect_exit "$pid" 0 "the program"
    log_has "[Destroying Standard Application end]"
    [ -f "$data/Orvanta.cfg" ] || fail "the configuration was not saved"
    ;;
large-window)
    watch_boxes
    mkdir "$home/run"
    ln -s "$folder/Orvanta.pak" "$home/run/Orvanta.pak"
    echo '<settings><graphics fullscreen="Off" window_width="4096" window_height="3072"/></settings>' > "$home/run/Settings.xml"
    cd "$home/run"
    "$program" 2> "$home/program.err" &
    pid=$!
    "$closer" Orvanta "$deadline" || fail "no window titled Orvanta appeared, or it did not close"
    expect_exit "$pid" 0 "the program"
    log_has "4096x3072 does not fit the screen"
    log_has "[Destroying Standard Application end]"
    ;;
killed-in-config-write)
    watch_boxes
    # The write stops at a known point through the test builds' hook (ConfigFile.cpp): after
    # its temporary file is complete, before the rename; the hook names the temporary file.
    mkdir -p "$data"
    "$record" write "$data/Orvanta.cfg" Mira "the saved game before the kill" || fail "the first file was not written"
    cp "$data/Orvanta.cfg" "$home/before.cfg"
    ORV_TEST_PAUSE_CONFIG_WRITE=$home/inside-write "$program" 2> "$home/program.err" &
    pid=$!
    window_or_fail Orvanta
    [ ! -e "$home/inside-write" ] || fail "the configuration was written before the window closed"
    "$closer" Orvanta "$deadline" || fail "the window did not close"
    end=$((SECONDS + deadline))
    while [ ! -s "$home/inside-write" ] && [ "$SECONDS" -lt "$end" ]; do
        sleep 0.1
    done
    [ -s "$home/inside-write" ] || fail "the program did not reach its configuration write"
    kill -KILL "$pid"
    expect_exit "$pid" 137 "the program"
    temporary=$(cat "$home/inside-write" 2>/dev/null)
    case "$temporary" in
    "$data/Orvanta.cfg."?*) ;;
    *) fail "the new file was not written beside the configuration: '$temporary'" ;;
    esac
    "$record" read "$temporary" > /dev/null || fail "the new file was not complete when the write stopped"
    cmp -s "$data/Orvanta.cfg" "$home/before.cfg" || fail "the configuration file changed"
    loaded=$("$record" read "$data/Orvanta.cfg")
    [ "$loaded" = "Mira: the saved game before the kill" ] || fail "the configuration read back as: $loaded"
    [ -z "$(cd "$data" && ls | grep -F .bad)" ] || fail "a file was kept aside as refused"
    ;;
hangup)
    "$program" 2> "$home/program.err" &
    pid=$!
    window_or_fail Orvanta
    kill -HUP "$pid"
    expect_exit "$pid" 0 "the program"
    log_has "[Destroying Standard Application end]"
    [ -f "$data/Orvanta.cfg" ] || fail "the configuration was not saved"
    ;;
damaged-config)
    mkdir -p "$data"
    "$record" write "$data/Orvanta.cfg" Mira "a saved game of several bytes" || fail "the file was not written"
    "$record" shorten "$data/Orvanta.cfg" 10 || fail "the file was not damaged"
    cp "$data/Orvanta.cfg" "$home/damaged.cfg"
    "$program" 2> "$home/program.err" &
    pid=$!
    window_or_fail Orvanta
    wait_log "CHotelMainMenuPart : The player is shown: " || fail "the player was shown nothing"
    "$closer" Orvanta "$deadline" || fail "the window did not close"
    expect_exit "$pid" 0 "the program"
    cmp -s "$data/Orvanta.cfg.bad" "$home/damaged.cfg" || fail "the damaged file was not kept aside as it was"
    log_has "Refused file '$data/Orvanta.cfg' kept as '$data/Orvanta.cfg.bad'"
    log_has "CHotelMainMenuPart : The player is shown: The list of players could not be read"
    grep -F "CHotelMainMenuPart : The player is shown: " "$log" | grep -qF "Orvanta.cfg.bad" ||
        fail "the player was not shown where the file was kept"
    "$record" read "$data/Orvanta.cfg" > /dev/null || fail "the file written at exit does not load"
    ;;
restart-after-killed-write)
    mkdir -p "$data"
    "$record" write "$data/Orvanta.cfg" Mira "the saved game before the kill" || fail "the first file was not written"
    ORV_TEST_PAUSE_CONFIG_WRITE=$home/inside-write "$program" 2> "$home/first.err" &
    pid=$!
    window_or_fail Orvanta
    "$closer" Orvanta "$deadline" || fail "the window did not close"
    end=$((SECONDS + deadline))
    while [ ! -s "$home/inside-write" ] && [ "$SECONDS" -lt "$end" ]; do
        sleep 0.1
    done
    [ -s "$home/inside-write" ] || fail "the program did not reach its configuration write"
    kill -KILL "$pid"
    expect_exit "$pid" 137 "the program"
    temporary=$(cat "$home/inside-write" 2>/dev/null)
    [ -f "$temporary" ] || fail "no temporary file was left by the kill: '$temporary'"
    cp "$temporary" "$home/left.cfg"
    "$program" 2> "$home/second.err" &
    pid=$!
    window_or_fail Orvanta
    wait_log "CHotelMainMenuPart : The player is shown: " || fail "the player was shown nothing"
    "$closer" Orvanta "$deadline" || fail "the window did not close"
    expect_exit "$pid" 0 "the program started again"
    [ ! -e "$temporary" ] || fail "the temporary file is still there"
    cmp -s "$data/Orvanta.cfg.bad" "$home/left.cfg" || fail "the temporary file was not kept aside as it was"
    log_has "complete but never put in place by a save that was cut off, kept as '$data/Orvanta.cfg.bad'"
    log_has "CHotelMainMenuPart : The player is shown: The game was closed while it was saving"
    loaded=$("$record" read "$data/Orvanta.cfg")
    [ "$loaded" = "Mira: the saved game before the kill" ] || fail "the configuration read back as: $loaded"
    leftovers=$(cd "$data" && ls | grep -E '^Orvanta\.cfg\.[A-Za-z0-9]{6}$')
    [ -z "$leftovers" ] || fail "temporary files left: $leftovers"
    ;;
*)
    echo "FAIL: unknown case $case_name"
    exit 1
    ;;
esac
if [ -s "$home/unexpected-boxes" ]; then
    while IFS= read -r title; do
        fail "a message box the case did not expect: '$title'"
    done < "$home/unexpected-boxes"
fi
if grep -q "EXCEPTION FOUND" "$log" 2>/dev/null; then
    fail "the run ended in an exception"
fi
if [ "$status" -ne 0 ]; then
    for file in "$home"/*.err; do
        [ -s "$file" ] && { echo "--- $(basename "$file")"; cat "$file"; }
    done
    [ -f "$log" ] && tail -60 "$log"
fi
exit $status
