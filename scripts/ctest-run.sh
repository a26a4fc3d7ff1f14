# Sourced by test.sh (after scripts/setup.sh, for orv_jobs): one CTest run of a build folder
# with its log and counts, for the summary.
#
# ctest_run <folder> <log> <show: yes or no>: runs CTest under a virtual display, its output
# into <log> (and onto standard output when shown), and writes "<passed> <total>" into
# <log>.counts and the failed tests' names into <log>.failed.
# The shown output is tee's own standard output, never /dev/stdout opened afresh: where the
# script's output is a file (`./test.sh > ci.log`, as CI keeps it), opening /dev/stdout
# truncated that file, and everything printed before the tests (packages, layering, both
# builds) was lost, its place filled with zero bytes.
ctest_run() {
    local folder=$1 log=$2 show=$3
    local code=0
    rm -f "$log.counts" "$log.failed"
    if [ "$show" = yes ]; then
        (cd "$folder" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(orv_jobs)") 2>&1 |
            tee "$log" || code=1
    else
        (cd "$folder" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(orv_jobs)") \
            >"$log" 2>&1 || code=1
    fi
    # "100% tests passed, 0 tests failed out of 252"; the names follow "The following tests FAILED:"
    # as "   12 - program.case.second-copy (Timeout)".
    local line
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
    if [ -n "$line" ]; then
        local total failures
        total=$(echo "$line" | sed -E 's/.* out of ([0-9]+).*/\1/')
        failures=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed.*/\1/')
        echo "$((total - failures)) $total" >"$log.counts"
        [ "$failures" -eq 0 ] || code=1
    else
        echo "0 0" >"$log.counts"
        code=1
    fi
    sed -n '/^The following tests FAILED:/,/^Errors while running CTest/p' "$log" |
        sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(.*\)$/\1/p' >"$log.failed"
    return $code
}
