#!/usr/bin/env bash
# The program tests' X tools on windows of their own: a title is found and closed whatever
# encoding it was stored in (a client in a UTF-8 locale stores WM_NAME as UTF8_STRING, which
# XFetchName does not return), and the watcher closes a dialog it was not told to expect,
# writing down its title, while it leaves an expected one alone. Needs a display (xvfb-run).
#
#   XToolsFindWindows.sh <closewindow> <xwindows>
set -u
closer=$1
xwindows=$2
work=$(mktemp -d)
helpers=()
cleanup() {
    local pid
    for pid in "${helpers[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# cover <name> <title> <encoding> [dialog]: maps a window and waits until it is mapped; its
# pid is left in $cover.
cover() {
    local name=$1
    shift
    mkfifo "$work/$name"
    "$xwindows" cover "$@" > "$work/$name" &
    cover=$!
    helpers+=("$cover")
    exec 3< "$work/$name"
    local line=
    read -r -t 60 line <&3
    [ "$line" = mapped ] || fail "the window '$2' was not mapped"
}
# closed <pid>: whether the cover window of that pid was asked to close (and so ended).
closed() {
    local end=$((SECONDS + 60)) line=
    read -r -t 60 line <&3
    exec 3<&-
    while kill -0 "$1" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do
        sleep 0.1
    done
    [ "$line" = closed ]
}

# A non-ASCII title: in STRING it is Latin-1 bytes, elsewhere UTF-8; the tools compare UTF-8.
for encoding in string utf8 compound net-only; do
    title="Orvanta: déjà vu ($encoding)"
    cover "window-$encoding" "$title" "$encoding"
    "$xwindows" wait "$title" 60 || fail "xwindows did not find the title stored as $encoding"
    "$closer" "$title" 60 || fail "closewindow did not find the title stored as $encoding"
    closed "$cover" || fail "the window titled as $encoding was not asked to close"
done

# The watcher: an expected dialog stays, another dialog is closed and written down, and a
# window that is no dialog is left alone.
"$xwindows" watch "$work/unexpected" "Orvanta: expected" &
helpers+=($!)
cover expected "Orvanta: expected" utf8 dialog
expected=$cover
cover plain "Orvanta" utf8
cover surprise "Orvanta: surprise" utf8 dialog
closed "$cover" || fail "the unexpected dialog was not closed"
grep -qxF "Orvanta: surprise" "$work/unexpected" 2>/dev/null || fail "the unexpected dialog's title was not written down"
[ "$(wc -l < "$work/unexpected" 2>/dev/null)" = 1 ] || fail "the watcher wrote down: $(cat "$work/unexpected" 2>/dev/null)"
kill -0 "$expected" 2>/dev/null || fail "the expected dialog was closed"
"$xwindows" wait "Orvanta" 0 || fail "the window that is no dialog went away"
exit $status
