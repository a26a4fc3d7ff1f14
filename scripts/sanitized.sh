# Sourced by test.sh and scripts/fuzz.sh: the one sanitized configuration of the project
# (build/test). clang builds every library once with AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzzer's coverage instrumentation, as shared objects; the
# test programs and the fuzz targets both link them. The tests' own files are left without the
# instrumentation (cmake/Orvanta.cmake, orv_tests). The demo played through is tested on the
# optimised configuration instead (scripts/release.sh).
ORV_TEST_BUILD=build/test
ORV_TEST_COMPILER=clang++-14

# orv_configure_test: configures build/test. A build folder configured earlier with another
# compiler is started afresh: CMake cannot change the compiler of a configured folder.
orv_configure_test() {
    local cache="$ORV_TEST_BUILD/CMakeCache.txt"
    if [ -f "$cache" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*/$ORV_TEST_COMPILER\$" "$cache"; then
        echo "$ORV_TEST_BUILD was configured with another compiler: configuring it afresh"
        rm -rf "$ORV_TEST_BUILD"
    fi
    mkdir -p "$ORV_TEST_BUILD"
    cmake -S . -B "$ORV_TEST_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DORV_SANITIZE=ON -DORV_TESTS=ON -DORV_PLAYTHROUGH_TESTS=OFF -DORV_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER="$ORV_TEST_COMPILER" \
        -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
        >"$ORV_TEST_BUILD.configure.log" 2>&1 ||
        { cat "$ORV_TEST_BUILD.configure.log"; return 1; }
}
