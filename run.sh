#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
source scripts/release.sh
orv_install_packages

orv_configure_release
cmake --build "$ORV_RELEASE_BUILD" -j "$(orv_jobs)" --target orvanta

# The program reads "Settings.xml" and "Orvanta.pak" from the current directory: the
# demo data set is packed beside the executable at build time.
cd "$ORV_RELEASE_BUILD/app"
exec ./orvanta "$@"
