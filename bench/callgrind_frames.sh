#!/bin/sh
# Instructions of one steady frame of each PresentFrame path and of each front-end screen, counted
# by callgrind: the same figures on a busy machine as on a quiet one. A frame's count is that of
# 11 frames less that of the first, divided by 10, so one-time work (a cache filled on the first
# frame) is left out. Valgrind counts a string move byte by byte, so the 512-byte-row path reads
# high here; its cost is a matter of time (bench/present_ratios.sh), not of instructions.
# Usage: bench/callgrind_frames.sh [BUILD_DIR]   (default: build)
set -eu

build=$(cd "${1:-build}" && pwd)
command -v valgrind >/dev/null || { echo "callgrind_frames: valgrind is not installed" >&2; exit 2; }
out=$(mktemp)
trap 'rm -f "$out" "$out.screens"' EXIT

# Instructions counted inside FUNCTION while PROGRAM ARGS... runs.
count() {
    function=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
        --toggle-collect="$function" "$@" </dev/null >/dev/null 2>&1
    awk '/^(summary|totals):/ { print $2; exit }' "$out"
}

# Instructions of one frame after the first: (count of 11 frames - count of 1) / 10.
per_frame() {
    function=$1
    program=$2
    shift 2
    one=$(count "$function" "$program" --frames "$@" 1)
    eleven=$(count "$function" "$program" --frames "$@" 11)
    echo $(((eleven - one) / 10))
}

printf '%-28s %12s\n' "frame" "instructions"
for panel in rgb565 rgb565-512 rotated flipped gray2 gray4; do
    printf '%-28s %12s\n' "PresentFrame, $panel" "$(per_frame 'PresentFrame()' "$build/bench_present" "$panel")"
done
cd "$build"  # the screens load their pictures from beside the program
# Every page of each screen bench_screens times, named from the game's table ("STATE NAME PAGES").
./murko --list-screens >"$out.screens"
./bench_screens --benchmark_list_tests | sed -n 's|^BM_ScreenFrame/screen:\([0-9]*\)/page:\([0-9]*\)$|\1 \2|p' |
    while read -r screen page; do
        name=$(awk -v s="$screen" -v p="$page" '$1 == s { gsub("-", " ", $2); print $2 ($3 > 1 ? " page " p + 1 : "") }' "$out.screens")
        printf '%-28s %12s\n' "$name" "$(per_frame 'RunScreenHandler()' ./bench_screens "$screen" "$page")"
    done
