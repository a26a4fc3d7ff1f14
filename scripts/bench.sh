#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in the Release configuration (build/release,
# which ./run.sh shares) and runs every one of them under a virtual display of each screen
# size it asks for. Each result is printed beside its reference measured in the same run,
# with the ratio.
#
# The machine may be shared and noisy: every benchmark runs ORV_BENCH_REPETITIONS times
# (default 5), the repetitions of all benchmarks of an executable alternating in random
# order, and the table shows the medians (with one repetition, the single run). Each
# repetition runs for at least ORV_BENCH_MIN_TIME seconds (default 5): a frame of 20,000
# sprites takes about half a second, and one frame per repetition measures nothing. Mesa's
# software rasteriser runs LP_NUM_THREADS threads (default 4 here, whatever the machine's
# cores), so that runs on different machines, and the drivers beside their references,
# compare.
#
# Columns: time and CPU are per iteration (a frame, for the frame benchmarks) in
# milliseconds: wall-clock time, and the CPU time of the main thread; the rate is what
# the benchmark counts per second (frames, sprites). Ratios are measured / reference: below
# 1 is faster for times, above 1 is faster for rates.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
orv_install_packages

source scripts/release.sh
build="$ORV_RELEASE_BUILD"
orv_configure_release
cmake --build "$build" -j "$(orv_jobs)" --target orv_benchmarks >&2

repetitions="${ORV_BENCH_REPETITIONS:-5}"
min_time="${ORV_BENCH_MIN_TIME:-5}"
export LP_NUM_THREADS="${LP_NUM_THREADS:-4}"
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT

while read -r executable screens; do
    [ -n "$executable" ] || continue
    for screen in $screens; do
        name="$(basename "$executable")"
        echo "Running $name at $screen ..." >&2
        ORV_BENCH_SCREEN="$screen" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
            xvfb-run -a -s "-screen 0 ${screen}x24" "$executable" \
            --benchmark_repetitions="$repetitions" \
            --benchmark_enable_random_interleaving=true \
            --benchmark_report_aggregates_only=true \
            --benchmark_min_time="$min_time" \
            --benchmark_out="$results/$name-$screen.csv" --benchmark_out_format=csv > /dev/null
    done
done < "$build/bench/benchmarks.txt"

# Pairs every <case>/<side>/<arguments> median with <case>/reference/<arguments> (or, when the
# reference has no arguments, with <case>/reference), one row per measured side. With one
# repetition there are no medians: the single runs are taken instead.
cat "$results"/*.csv | awk -F, -v single="$([ "$repetitions" -le 1 ] && echo 1 || echo 0)" '
    function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
    function number(x) { return x == "" ? "-" : sprintf("%.4g", x) }
    # Rows of results only: their names are quoted (the files also hold the header and the
    # context lines of the run).
    $1 ~ /^"/ {
        name = $1
        gsub(/"/, "", name)
        if (single) {
            if (name ~ /_(mean|median|stddev|cv)$/)
                next
        } else {
            if (name !~ /_median$/)
                next
            sub(/_median$/, "", name)
        }
        n = split(name, part, "/")
        side = part[2]
        key = part[1]
        for (i = 3; i <= n; ++i)
            if (part[i] != "real_time")
                key = key "/" part[i]
        if (side == "reference") {
            refTime[key] = $3; refCpu[key] = $4; refRate[key] = $7
        } else {
            # Several sides may be measured against one reference: a row for each.
            row = key "|" side
            if (!(row in seen)) { order[++count] = row; seen[row] = 1 }
            base[row] = key; group[row] = part[1]; what[row] = side; time[row] = $3; cpu[row] = $4; rate[row] = $7
        }
    }
    END {
        print "| benchmark | measured | time ms | reference ms | ratio | CPU ms | reference CPU ms | ratio | rate /s | reference rate /s | ratio |"
        print "|---|---|---|---|---|---|---|---|---|---|---|"
        # In the order of the names (insertion sort: the lists are short).
        for (i = 2; i <= count; ++i)
            for (j = i; j > 1 && order[j - 1] > order[j]; --j) { t = order[j]; order[j] = order[j - 1]; order[j - 1] = t }
        for (i = 1; i <= count; ++i) {
            r = order[i]
            k = base[r]
            ref = (k in refTime) ? k : group[r]
            printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", k, what[r],
                number(time[r]), number(refTime[ref]), ratio(time[r], refTime[ref]),
                number(cpu[r]), number(refCpu[ref]), ratio(cpu[r], refCpu[ref]),
                number(rate[r]), number(refRate[ref]), ratio(rate[r], refRate[ref])
        }
    }'
