#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it. Says what it does before each step
# that can take a while with nothing to show: installing, configuring, building, starting.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
source scripts/release.sh
# Says what it installs, if anything (scripts/setup.sh).
orv_install_packages

echo "== Configuring the optimised build in $ORV_RELEASE_BUILD (log: $ORV_RELEASE_BUILD.configure.log)"
orv_configure_release
echo "== Building the program (the first build takes several minutes)"
cmake --build "$ORV_RELEASE_BUILD" -j "$(orv_jobs)" --target orvanta

# The program reads "Settings.xml" and "Orvanta.pak" from the current directory: the
# demo data set is packed beside the executable at build time.
cd "$ORV_RELEASE_BUILD/app"
echo "== Starting $ORV_RELEASE_BUILD/app/orvanta"
exec ./orvanta "$@"
