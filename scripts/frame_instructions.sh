#!/usr/bin/env bash
# Instructions per game-screen frame of the main thread, counted by callgrind: a figure that
# does not depend on how loaded the machine is (CPU time does, and this machine's processors
# expose no hardware counters to perf). Slow: about ten minutes for the start into the game.
#
#   scripts/frame_instructions.sh BENCH [SCREEN] [SIDE]
#
# BENCH is a Release bench_game_frame; SCREEN defaults to 1024x768; SIDE is "draw" (the
# default: the game's frame) or "reference" (the same recorded frame replayed through
# SDL_Renderer: the frames of its warm-up and timed loop, each the events, the draws and the
# present). Only that side runs, and only its frames are counted (collection is
# on inside them). Printed: the frames counted, the instructions per frame of the whole main
# thread, of the program's own code (functions of BENCH itself, exclusive) and of the rest
# (graphics library, C library, SDL). With ORV_CG_OUT set to a folder, callgrind's files are
# kept there (main.out is the main thread's) for callgrind_annotate.
set -euo pipefail
bench="$(realpath "$1")"
screen="${2:-1024x768}"
side="${3:-draw}"
case "$side" in
draw) toggles=(--toggle-collect='*DrawSide*') ;;
reference) toggles=(--toggle-collect='*ReplayFrame*') ;;
*)
    echo "unknown side: $side (draw or reference)" >&2
    exit 2
    ;;
esac
if [ -n "${ORV_CG_OUT:-}" ]; then
    out="$ORV_CG_OUT"
    mkdir -p "$out"
else
    out="$(mktemp -d)"
    trap 'rm -rf "$out"' EXIT
fi
ORV_BENCH_SCREEN="$screen" LP_NUM_THREADS=2 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 ${screen}x24" \
    valgrind --tool=callgrind --callgrind-out-file="$out/cg.%p" --separate-threads=yes \
    --collect-atstart=no "${toggles[@]}" \
    "$bench" --benchmark_filter="/$side\$|/$side/" --benchmark_min_time=0.5 >"$out/log" 2>&1 || {
    tail -20 "$out/log" >&2
    exit 1
}
# The main thread's file is the first part ("-01") of a process: the largest is the benchmark's
# (the display's helpers are profiled too).
main="$(ls -S "$out"/cg.*-01 | head -1)"
cp "$main" "$out/main.out"
frames="$(callgrind_annotate --inclusive=yes --tree=calling "$main" 2>/dev/null |
    awk -v side="$side" '
        side == "draw" && /\* .*DrawSide/ { inside = 1; next }
        side == "draw" && inside && /DrawFrame\(\)/ && !done { print; done = 1 }
        side == "reference" && /\* .*ReferenceSide/ { inside = 1; next }
        side == "reference" && inside && /ReplayFrame/ && !done { print; done = 1 }' |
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
