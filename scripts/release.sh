# Sourced by run.sh, scripts/bench.sh and test.sh: the one optimised configuration of the
# project. The program that ./run.sh starts and the benchmarks are built in it, and CI builds
# exactly those targets there (some warnings only show with the optimiser on). The tools'
# executables, which neither command needs, are built by the test configuration only.
ORV_RELEASE_BUILD=build/release
ORV_RELEASE_TARGETS="orvanta orv_benchmarks"
# The demo played through (tests/game/playthrough) is tested on this configuration, on the
# libraries the program is built from (./test.sh builds and runs it; CMakeLists.txt says why).
# The other tests, and the hooks they need in the libraries, stay in the test configuration.
ORV_RELEASE_TEST_TARGETS="game_playthrough_tests"

# orv_configure_release: configures build/release (Release, benchmarks and the playthrough
# tests on, the other tests off).
orv_configure_release() {
    mkdir -p "$ORV_RELEASE_BUILD"
    cmake -S . -B "$ORV_RELEASE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_TESTS=OFF \
        -DORV_PLAYTHROUGH_TESTS=ON -DORV_BENCH=ON -DORV_UNITY=ON >"$ORV_RELEASE_BUILD.configure.log" 2>&1 ||
        { cat "$ORV_RELEASE_BUILD.configure.log"; return 1; }
}
