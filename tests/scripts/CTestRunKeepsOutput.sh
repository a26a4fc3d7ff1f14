#!/usr/bin/env bash
# ctest_run (scripts/ctest-run.sh) with the caller's output going into a file, as CI keeps
# `./test.sh > ci.log`: what was printed before the tests stays there, the shown run follows it
# without zero bytes, the counts say what passed, and a run not shown writes only its own log.
#   CTestRunKeepsOutput.sh <source root>
set -uo pipefail
root=$1
source "$root/scripts/setup.sh"
source "$root/scripts/ctest-run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() {
    if ! eval "$2"; then
        echo "FAIL: $1"
        fail=1
    fi
}
mkdir "$work/project"
printf 'add_test(passes /bin/true)\nadd_test(fails /bin/false)\n' >"$work/project/CTestTestfile.cmake"

{
    echo "printed before the tests"
    ctest_run "$work/project" "$work/shown.log" yes
    echo "run status $?"
    echo "printed after the tests"
} >"$work/out.txt"
check "the line printed before the tests was kept" '[ "$(head -n 1 "$work/out.txt")" = "printed before the tests" ]'
check "the output holds no zero byte" '[ "$(tr -d "\\000" <"$work/out.txt" | wc -c)" -eq "$(wc -c <"$work/out.txt")" ]'
check "the shown run is in the output" 'grep -q "50% tests passed, 1 tests failed out of 2" "$work/out.txt"'
check "the run with a failed test fails" 'grep -qx "run status 1" "$work/out.txt"'
check "the last line follows the run" '[ "$(tail -n 1 "$work/out.txt")" = "printed after the tests" ]'
check "the counts say one of two passed" '[ "$(cat "$work/shown.log.counts")" = "1 2" ]'
check "the failed test is named" '[ "$(cat "$work/shown.log.failed")" = "fails" ]'

printf 'add_test(passes /bin/true)\n' >"$work/project/CTestTestfile.cmake"
{
    echo "printed before the tests"
    ctest_run "$work/project" "$work/quiet.log" no
    echo "run status $?"
} >"$work/quiet.txt"
check "a run not shown prints nothing" '[ "$(cat "$work/quiet.txt")" = "$(printf "printed before the tests\nrun status 0")" ]'
check "a run not shown keeps its log" 'grep -q "100% tests passed, 0 tests failed out of 1" "$work/quiet.log"'
check "its counts say one of one passed" '[ "$(cat "$work/quiet.log.counts")" = "1 1" ]'

if [ $fail -ne 0 ]; then
    echo "---- output ----"
    cat -v "$work/out.txt"
    exit 1
fi
echo "ok"
