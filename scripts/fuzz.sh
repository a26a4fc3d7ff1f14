#!/usr/bin/env bash
# Builds the fuzz targets under fuzz/ in the sanitized configuration (build/test: clang,
# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer; scripts/sanitized.sh) and
# runs every target for the given number of seconds (default 600), ORV_JOBS targets at a time.
# Each target starts from its seed corpus in fuzz/corpus/<target>/ and the inputs that once
# broke it in fuzz/regressions/<target>/, and keeps what it finds in build/fuzz/work/<target>/,
# so later runs go on from there; the seed and regression folders are only read. Fails when
# any target finds a crash, a leak, undefined behaviour, a failed check or an input that takes
# more than 20 seconds (the input is kept in build/fuzz/findings/<target>/, the output in
# build/fuzz/work/<target>.log).
#
# --build-only builds the targets and runs none; --no-build runs the targets an earlier build
# made (./test.sh builds them with the tests).
#
#   scripts/fuzz.sh [--build-only | --no-build] [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
orv_install_packages

mode=all
case "${1:-}" in
    --build-only) mode=build; shift ;;
    --no-build) mode=run; shift ;;
esac

seconds="${1:-600}"
shift || true

source scripts/sanitized.sh
build=$ORV_TEST_BUILD
if [ "$mode" != run ]; then
    orv_configure_test || exit 1
    cmake --build "$build" --target orv_fuzzers -j "$(orv_jobs)"
fi
if [ "$mode" = build ]; then
    exit 0
fi
if [ ! -d "$build/fuzz" ]; then
    echo "FAIL: $build/fuzz does not exist: build the targets first (scripts/fuzz.sh --build-only)"
    exit 1
fi

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for file in fuzz/*.cpp; do
        targets+=("$(basename "$file" .cpp)")
    done
fi

# What the runs find and keep lives apart from the build folder.
work=build/fuzz/work
mkdir -p "$work"
rm -f "$work/failed"
# The targets that start the game read one demo data set, written by the first of them into a
# folder of this run (generating it takes tens of seconds under the sanitizers).
export ORV_FUZZ_DATA="$PWD/$work/data.$$"
trap 'rm -rf "$ORV_FUZZ_DATA"' EXIT

# Options of single targets. level_load: every input is a level loaded whole, and with the
# entropic schedule the bookkeeping of its ~20,000 features per input took a third of the run;
# with the plain schedule it runs about 1.6 times as many inputs in the same time.
target_options() {
    case "$1" in
        level_load) echo "-entropic=0" ;;
    esac
}
export -f target_options

# One target: libFuzzer writes new inputs into the first folder and reads the seeds from the
# others (the seed corpus, and the regression inputs when the target has any). -timeout
# catches inputs that hang, -rss_limit_mb inputs that eat memory.
run_one() {
    local target=$1 seconds=$2 build=$3 work=$4
    local binary="$build/fuzz/$target"
    # Findings go apart from the corpus, which later runs load again.
    local findings="${work%/work}/findings/$target"
    mkdir -p "$work/$target" "$findings" "fuzz/corpus/$target"
    local seeds=("fuzz/corpus/$target")
    if [ -d "fuzz/regressions/$target" ]; then
        seeds+=("fuzz/regressions/$target")
    fi
    if [ ! -x "$binary" ]; then
        echo "FAIL $target: $binary was not built (no orv_fuzz_target line?)" >"$work/$target.log"
        return 1
    fi
    local options
    read -r -a options <<<"$(target_options "$target")"
    if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$binary" "${options[@]}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work/$target" "${seeds[@]}" >"$work/$target.log" 2>&1; then
        return 0
    fi
    return 1
}
export -f run_one

status=0
printf '%s\n' "${targets[@]}" |
    xargs -P "$(orv_jobs)" -I{} bash -c 'run_one "$@" || echo "{}" >>"$4/failed"' _ {} "$seconds" "$build" "$work" \
    || true
[ -f "$work/failed" ] && status=1

# One line per target: executions, coverage (edges) and features from libFuzzer's last report.
printf '%-20s %12s %8s %8s %s\n' target executions coverage features result
for target in "${targets[@]}"; do
    log="$work/$target.log"
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" 2>/dev/null | grep -o '[0-9]*$' || true)
    last=$(grep -E '^#[0-9]+' "$log" 2>/dev/null | tail -1 || true)
    cov=$(echo "$last" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*' || true)
    ft=$(echo "$last" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*' || true)
    result=ok
    if [ -f "$work/failed" ] && grep -qx "$target" "$work/failed"; then
        result="FAILED (see $log)"
    fi
    printf '%-20s %12s %8s %8s %s\n' "$target" "${runs:--}" "${cov:--}" "${ft:--}" "$result"
done
if [ $status -ne 0 ]; then
    while read -r target; do
        echo "---- $target ----"
        tail -n 40 "$work/$target.log"
    done <"$work/failed"
fi
rm -f "$work/failed"
exit $status
