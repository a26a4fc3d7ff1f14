#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
orv_install_packages

build=build/run
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_TESTS=OFF
cmake --build "$build" -j "$(orv_jobs)"

# The program reads "Settings.xml" and "Orvanta.pak" from the current directory: the
# demo data set is packed beside the executable at build time.
cd "$build/app"
exec ./orvanta "$@"
