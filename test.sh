#!/usr/bin/env bash
# Installs what is missing, checks the layering of the libraries, builds the test
# configuration with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test
# through CTest under a virtual display; then builds the fuzz targets and runs each for a
# short while (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
orv_install_packages

# Layering first: every library includes only what it links, and the library graph has no cycle.
python3 scripts/check_layers.py

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON -DORV_TESTS=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
cmake --build "$build" -j "$(orv_jobs)"

status=0
(cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(orv_jobs)") || status=1

# A short run of every fuzz target keeps them building and catches shallow regressions.
scripts/fuzz.sh "${ORV_FUZZ_SECONDS:-15}" || status=1
exit $status
