# Sourced by run.sh, scripts/bench.sh and test.sh: the one optimised configuration of the
# project. The program that ./run.sh starts and the benchmarks are built in it, and CI builds
# exactly those targets there (some warnings only show with the optimiser on). The tools'
# executables, which neither command needs, are built by the test configuration only.
ORV_RELEASE_BUILD=build/release
ORV_RELEASE_TARGETS="orvanta orv_benchmarks"

# orv_configure_release: configures build/release (Release, benchmarks on, tests off).
orv_configure_release() {
    mkdir -p "$ORV_RELEASE_BUILD"
    cmake -S . -B "$ORV_RELEASE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_TESTS=OFF \
        -DORV_BENCH=ON -DORV_UNITY=ON >"$ORV_RELEASE_BUILD.configure.log" 2>&1 ||
        { cat "$ORV_RELEASE_BUILD.configure.log"; return 1; }
}
