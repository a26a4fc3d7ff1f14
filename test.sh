#!/usr/bin/env bash
# Installs what is missing, checks the layering of the libraries, builds the optimised
# configuration that ./run.sh and scripts/bench.sh build (the program and the benchmarks),
# builds the sanitized configuration (scripts/sanitized.sh: the libraries once, with
# AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's coverage, for the test programs
# and the fuzz targets alike), runs every test through CTest under a virtual display, then runs
# each fuzz target for a short while (scripts/fuzz.sh). Every step runs even when an earlier one
# failed (the tests and the fuzz runs need their build); the exit status is 1 when any failed.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
source scripts/release.sh
source scripts/sanitized.sh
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

echo "== Building the test configuration ($ORV_TEST_BUILD, with the fuzz targets)"
build=$ORV_TEST_BUILD
test_built=0
if orv_configure_test && cmake --build "$build" -j "$(orv_jobs)"; then
    test_built=1
else
    status=1
fi

if [ $test_built = 1 ]; then
    echo "== Tests"
    (cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(orv_jobs)") || status=1
else
    echo "FAIL: the tests were not run: the test configuration did not build"
fi

# A short run of every fuzz target keeps them building and catches shallow regressions.
echo "== Fuzz targets"
if [ $test_built = 1 ]; then
    scripts/fuzz.sh --no-build "${ORV_FUZZ_SECONDS:-5}" || status=1
else
    echo "FAIL: the fuzz targets were not run: the test configuration did not build"
fi
exit $status
