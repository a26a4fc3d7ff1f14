#!/usr/bin/env bash
# Installs what is missing, checks the layering of the libraries, builds the optimised
# configuration that ./run.sh and scripts/bench.sh build (the program, the benchmarks, and the
# demo played through, which is tested there), builds the sanitized configuration
# (scripts/sanitized.sh: the libraries once, with AddressSanitizer, UndefinedBehaviorSanitizer
# and the fuzzer's coverage, for the test programs and the fuzz targets alike), runs every test
# through CTest under a virtual display (the playthrough on the optimised build, beside the
# sanitized build; every other test on the sanitized one), then runs each fuzz target for a
# short while (scripts/fuzz.sh). The logs of the test runs are kept in build/logs/.
# Every step runs even when an earlier one failed, except what needs a build that failed, which
# says so. The last lines are a summary: each step with ok or FAILED, its minutes, and the
# names of what failed. The exit status is 1 when any step failed.
#
# ORV_JOBS caps the parallel jobs (default: every core); ORV_FUZZ_SECONDS is each fuzz target's
# time (default 5).
set -uo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
source scripts/release.sh
source scripts/sanitized.sh

summary=()
failed=()
step_start=$SECONDS
# done_step <step> <ok | FAILED | not run> [what failed]: one line of the summary.
done_step() {
    local minutes
    minutes=$(awk -v s=$((SECONDS - step_start)) 'BEGIN { printf "%.1f", s / 60 }')
    summary+=("$(printf '%-15s %-8s %5s min  %s' "$1" "$2" "$minutes" "${3:-}")")
    [ "$2" = ok ] || failed+=("$1")
    step_start=$SECONDS
}

# ctest_run <folder> <log> <show: yes or no>: runs CTest under a virtual display, its output
# into <log> (and onto the terminal when shown), and writes "<passed> <total>" into
# <log>.counts and the failed tests' names into <log>.failed.
ctest_run() {
    local folder=$1 log=$2 show=$3
    local code=0 out=/dev/null
    [ "$show" = yes ] && out=/dev/stdout
    rm -f "$log.counts" "$log.failed"
    (cd "$folder" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(orv_jobs)") 2>&1 |
        tee "$log" >"$out" || code=1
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

echo "== Packages"
if orv_install_packages; then done_step packages ok; else done_step packages FAILED; fi

# Layering: every library includes only what it links, and the library graph has no cycle.
echo "== Layering"
if python3 scripts/check_layers.py; then done_step layering ok; else done_step layering FAILED; fi

# The program and the benchmarks as their commands build them: warnings that only the
# optimiser finds fail here, as they would fail ./run.sh. Only their targets and the playthrough
# tests: the data tools and corpus writers of the whole configuration are built and tested in
# the test configuration.
echo "== Building the release configuration ($ORV_RELEASE_BUILD)"
logs=build/logs
mkdir -p "$logs"
release_built=0
if orv_configure_release &&
    cmake --build "$ORV_RELEASE_BUILD" -j "$(orv_jobs)" --target $ORV_RELEASE_TARGETS $ORV_RELEASE_TEST_TARGETS; then
    release_built=1
    done_step "release build" ok
else
    done_step "release build" FAILED
fi

# The playthrough's tests on the optimised build run beside the test configuration's build:
# the build's last steps (the large links) leave cores idle that they fill. Their output is
# shown with the other tests'.
replay=
if [ $release_built = 1 ]; then
    echo "-- The tests of $ORV_RELEASE_BUILD (the playthrough) start beside the test build (output in $logs/release.log)"
    ctest_run "$ORV_RELEASE_BUILD" "$logs/release.log" no &
    replay=$!
fi

echo "== Building the test configuration ($ORV_TEST_BUILD, with the fuzz targets)"
test_built=0
if orv_configure_test && cmake --build "$ORV_TEST_BUILD" -j "$(orv_jobs)"; then
    test_built=1
    done_step "test build" ok
else
    done_step "test build" FAILED
fi

# The playthrough on the optimised build (started above), then every other test on the
# sanitized one.
echo "== Tests"
passed=0
total=0
names=()
tests_ok=1
for run in release test; do
    if [ $run = release ]; then built=$release_built folder=$ORV_RELEASE_BUILD; else built=$test_built folder=$ORV_TEST_BUILD; fi
    if [ "$built" != 1 ]; then
        echo "FAIL: the tests of $folder were not run: it did not build"
        names+=("(the tests of $folder: not built)")
        tests_ok=0
        continue
    fi
    echo "-- The tests of $folder"
    if [ $run = release ]; then
        wait "$replay" || tests_ok=0
        cat "$logs/release.log"
    else
        ctest_run "$folder" "$logs/$run.log" yes || tests_ok=0
    fi
    if [ ! -f "$logs/$run.log.counts" ]; then
        tests_ok=0
        continue
    fi
    read -r p t <"$logs/$run.log.counts"
    passed=$((passed + p))
    total=$((total + t))
    while IFS= read -r name; do
        names+=("$name")
    done <"$logs/$run.log.failed"
done
if [ $tests_ok = 1 ]; then
    done_step tests ok "$passed of $total passed"
else
    done_step tests FAILED "$passed of $total passed; failed: ${names[*]:-(see above)}"
fi

# A short run of every fuzz target keeps them building and catches shallow regressions.
echo "== Fuzz targets"
targets=$(ls fuzz/*.cpp | wc -l)
if [ $test_built = 1 ]; then
    scripts/fuzz.sh --no-build "${ORV_FUZZ_SECONDS:-5}" 2>&1 | tee "$logs/fuzz.log"
    fuzz_code=${PIPESTATUS[0]}
    # The table has a row per target, ending in "ok" or "FAILED (see <log>)".
    good=0
    bad=()
    for file in fuzz/*.cpp; do
        target=$(basename "$file" .cpp)
        if grep -qE "^$target +.* ok\$" "$logs/fuzz.log"; then
            good=$((good + 1))
        else
            bad+=("$target")
        fi
    done
    if [ "$fuzz_code" -eq 0 ]; then
        done_step "fuzz targets" ok "$good of $targets ran clean"
    else
        done_step "fuzz targets" FAILED "$good of $targets ran clean; failed: ${bad[*]:-(see above)}"
    fi
else
    echo "FAIL: the fuzz targets were not run: the test configuration did not build"
    done_step "fuzz targets" "not run" "the test configuration did not build"
fi

echo
echo "== Summary ($(awk -v s=$SECONDS 'BEGIN { printf "%.1f", s / 60 }') min)"
printf '%s\n' "${summary[@]}"
status=0
if [ ${#failed[@]} -eq 0 ]; then
    echo "./test.sh: every step passed"
else
    echo "./test.sh: FAILED: $(IFS=,; echo "${failed[*]}" | sed 's/,/, /g')"
    status=1
fi
# The tests' count as the last line, in the form CI reads.
echo "tests: $passed passed, $((total - passed)) failed"
exit $status
