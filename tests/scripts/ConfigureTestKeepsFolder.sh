#!/usr/bin/env bash
# orv_configure_test (scripts/sanitized.sh) on a configured folder: the cache names the test
# compiler by its full path after a first configure and by the name as given after the next;
# both keep the folder, and only another compiler starts it afresh. CMake itself is not run
# (a shell function stands in for it).
#   ConfigureTestKeepsFolder.sh <source root>
set -uo pipefail
root=$1
source "$root/scripts/sanitized.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cmake() { echo "configured" >"$ORV_TEST_BUILD/configured"; }
fail=0
# case <cache line> <kept: yes or no>
case_of() {
    rm -rf "$ORV_TEST_BUILD"
    mkdir -p "$ORV_TEST_BUILD"
    echo "$1" >"$ORV_TEST_BUILD/CMakeCache.txt"
    touch "$ORV_TEST_BUILD/earlier-build"
    local said
    said=$(orv_configure_test)
    local kept=no
    [ -f "$ORV_TEST_BUILD/earlier-build" ] && kept=yes
    if [ "$kept" != "$2" ] || [ ! -f "$ORV_TEST_BUILD/configured" ]; then
        echo "FAIL: '$1': folder kept $kept (expected $2), configured: $([ -f "$ORV_TEST_BUILD/configured" ] && echo yes || echo no); said: $said"
        fail=1
    fi
}
case_of "CMAKE_CXX_COMPILER:STRING=/usr/bin/$ORV_TEST_COMPILER" yes
case_of "CMAKE_CXX_COMPILER:FILEPATH=/usr/lib/llvm-14/bin/$ORV_TEST_COMPILER" yes
case_of "CMAKE_CXX_COMPILER:UNINITIALIZED=$ORV_TEST_COMPILER" yes
case_of "CMAKE_CXX_COMPILER:STRING=/usr/bin/g++" no
case_of "CMAKE_CXX_COMPILER:UNINITIALIZED=g++" no
case_of "CMAKE_CXX_COMPILER:STRING=/usr/bin/x$ORV_TEST_COMPILER" no
[ $fail -eq 0 ] && echo ok
exit $fail
