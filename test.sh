#!/usr/bin/env bash
# Installs what is missing, checks the layering of the libraries, builds the optimised
# configuration that ./run.sh and scripts/bench.sh build (the program and the benchmarks),
# builds the test configuration with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# every test through CTest under a virtual display while the fuzz targets build beside them;
# then runs each fuzz target for a short while (scripts/fuzz.sh). Every step runs even when an
# earlier one failed (the tests need their build, the fuzz runs theirs); the exit status is 1
# when any failed.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
source scripts/release.sh
orv_install_packages

# Layering first: every library includes only what it links, and the library graph has no cycle.
python3 scripts/check_layers.py

status=0

# The program and the benchmarks as their commands build them: warnings that only the
# optimiser finds fail here, as they would fail ./run.sh. Only their targets: the data tools
# and corpus writers of the whole configuration are built and tested in the test configuration.
echo "== Building the release configuration ($ORV_RELEASE_BUILD)"
{ orv_configure_release && cmake --build "$ORV_RELEASE_BUILD" -j "$(orv_jobs)" --target $ORV_RELEASE_TARGETS; } ||
    status=1

echo "== Building the test configuration (build/test)"
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON -DORV_TESTS=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1"
test_built=0
if cmake --build "$build" -j "$(orv_jobs)"; then
    test_built=1
else
    status=1
fi

# The fuzz configuration builds while the tests run, at a lower priority, so that it takes
# the processor time the tests leave (a test waiting on the display, the last long suite
# running alone). It has its own session, so that an interrupted run stops its compilers too.
# Its output goes to a log, shown when it fails.
fuzz_log=build/fuzz-build.log
mkdir -p build
echo "== Building the fuzz configuration (build/fuzz) beside the tests (output in $fuzz_log)"
setsid --wait nice -n 10 scripts/fuzz.sh --build-only >"$fuzz_log" 2>&1 &
fuzz_pid=$!
trap 'if [ -n "${fuzz_pid:-}" ]; then kill -- -"$fuzz_pid" 2>/dev/null || true; fi' EXIT

if [ $test_built = 1 ]; then
    echo "== Tests"
    (cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(orv_jobs)") || status=1
else
    echo "FAIL: the tests were not run: the test configuration did not build"
fi

fuzz_built=0
if wait "$fuzz_pid"; then
    fuzz_built=1
else
    status=1
    echo "FAIL: the fuzz configuration did not build; the end of $fuzz_log:"
    tail -n 60 "$fuzz_log"
fi
fuzz_pid=

# A short run of every fuzz target keeps them building and catches shallow regressions.
echo "== Fuzz targets"
if [ $fuzz_built = 1 ]; then
    scripts/fuzz.sh --no-build "${ORV_FUZZ_SECONDS:-5}" || status=1
else
    echo "FAIL: the fuzz targets were not run: they did not build"
fi
exit $status
