#!/usr/bin/env bash
# Instructions per game-screen frame of the main thread, counted by callgrind: a figure that
# does not depend on how loaded the machine is (CPU time does, and this machine's processors
# expose no hardware counters to perf). Slow: about ten minutes for the start into the game.
#
#   scripts/frame_instructions.sh BENCH [SCREEN]
#
# BENCH is a Release bench_game_frame; SCREEN defaults to 1024x768. Only the drawing side runs,
# and only its frames are counted (collection is on inside it). Printed: the frames counted,
# the instructions per frame of the whole main thread, of the program's own code (functions of
# BENCH itself, exclusive) and of the rest (graphics library, C library, SDL).
set -euo pipefail
bench="$(realpath "$1")"
screen="${2:-1024x768}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
ORV_BENCH_SCREEN="$screen" LP_NUM_THREADS=2 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 ${screen}x24" \
    valgrind --tool=callgrind --callgrind-out-file="$out/cg.%p" --separate-threads=yes \
    --collect-atstart=no --toggle-collect='*DrawSide*' \
    "$bench" --benchmark_filter='/draw$|/draw/' --benchmark_min_time=0.5 >"$out/log" 2>&1 || {
    tail -20 "$out/log" >&2
    exit 1
}
# The main thread's file is the first part ("-01") of a process: the largest is the benchmark's
# (the display's helpers are profiled too).
main="$(ls -S "$out"/cg.*-01 | head -1)"
frames="$(callgrind_annotate --inclusive=yes --tree=calling "$main" 2>/dev/null |
    awk '/\* .*DrawSide/ { inside = 1; next } inside && /DrawFrame\(\)/ && !done { print; done = 1 }' |
    sed -n 's/.*(\([0-9]*\)x).*/\1/p')"
callgrind_annotate --inclusive=no --threshold=100 "$main" 2>/dev/null |
    awk -v bench="$bench" -v frames="$frames" '
        /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
        /^ *[0-9,]+ \(/ && /\[/ && !/PROGRAM TOTALS/ {
            value = $1; gsub(",", "", value)
            if (index($0, "[" bench "]")) own += value; else rest += value
        }
        END {
            if (frames <= 0) { print "no drawing frames were counted"; exit 1 }
            printf "frames %d\nmain thread %.0f instructions per frame\nown code %.0f\nthe rest %.0f\n",
                   frames, total / frames, own / frames, rest / frames
        }'
