#!/usr/bin/env bash
# Installs what is missing, checks the layering of the libraries, builds the optimised
# configuration that ./run.sh and scripts/bench.sh build (the program and the benchmarks),
# builds the test configuration with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# every test through CTest under a virtual display; then builds the fuzz targets and runs each
# for a short while (scripts/fuzz.sh). Every step runs even when an earlier one failed; the
# exit status is 1 when any failed.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
source scripts/release.sh
orv_install_packages

# Layering first: every library includes only what it links, and the library graph has no cycle.
python3 scripts/check_layers.py

status=0

# The program and the benchmarks as their commands build them: warnings that only the
# optimiser finds fail here, as they would fail ./run.sh.
echo "== Building the release configuration ($ORV_RELEASE_BUILD)"
{ orv_configure_release && cmake --build "$ORV_RELEASE_BUILD" -j "$(orv_jobs)"; } || status=1

echo "== Building the test configuration (build/test)"
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON -DORV_TESTS=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
if cmake --build "$build" -j "$(orv_jobs)"; then
    (cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(orv_jobs)") || status=1
else
    status=1
fi

# A short run of every fuzz target keeps them building and catches shallow regressions.
echo "== Fuzz targets"
scripts/fuzz.sh "${ORV_FUZZ_SECONDS:-15}" || status=1
exit $status
