#!/usr/bin/env bash
# Installs the Debian packages of the build and of the benchmarks (without root and without sudo it
# names the missing ones and stops), builds the benchmarks in the optimised build players run
# (RelWithDebInfo, -O2, as build-release/; in build-bench/, no sanitizers, no tests) and runs every
# one of them.
#   --count   the frame benchmark's counted instructions instead: the game's and the fair peer's
#             frames under callgrind, all drawing on the frame thread (LP_NUM_THREADS=0), and the
#             table of their ratios;
#   --table   the frame benchmark's table of one run: wall times with one rasterizer thread and
#             with llvmpipe's default threads (medians of 5), then the counted instructions.
# BENCH_JOBS: the build's parallel jobs (all cores unless told).
set -euo pipefail
mode=all
case "${1:-}" in
--count | --table)
    mode="${1#--}"
    shift
    ;;
esac
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# shellcheck source=Tools/install-packages.sh
source Tools/install-packages.sh
sb_install_packages bench.sh Tools/debian-packages.txt Tools/debian-packages-bench.txt

export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
build="${BENCH_BUILD_DIR:-$top/build-bench}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSB_SANITIZE=OFF -DSB_BUILD_TESTS=OFF -DSB_BUILD_BENCH=ON
cmake --build "$build" -j "${BENCH_JOBS:-$(nproc)}"

count_frames() {
    local out="$1"
    rm -rf "$out"
    mkdir -p "$out"
    (cd "$out" && LP_NUM_THREADS=0 valgrind --tool=callgrind --instr-atstart=no \
        --callgrind-out-file="$out/callgrind.out" "$build/bin/RaFrame_bench" --count=0,50,200,500 \
        --count-steps=200,1000,2000 --count-frames="${COUNT_FRAMES:-10}" --count-step-frames="${COUNT_STEP_FRAMES:-3}" > "$out/count.log" 2> "$out/valgrind.log") || {
        tail -20 "$out/valgrind.log" >&2
        return 1
    }
}

if [ "$mode" != all ]; then
    out="$build/frame-counts"
    load="$(cut -d' ' -f1-3 /proc/loadavg)"
    walls=()
    if [ "$mode" = table ]; then
        frames='BM_(GameFrame|PeerFrame_Fair|PeerFrame_FairFixedFunction|PeerFrame_OneCallPerBox)/'
        common=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_out_format=json)
        LP_NUM_THREADS=1 "$build/bin/RaFrame_bench" --benchmark_filter="$frames" "${common[@]}" \
            --benchmark_out="$build/frame-one-thread.json" "$@" >&2
        load="$load, $(cut -d' ' -f1-3 /proc/loadavg)"
        "$build/bin/RaFrame_bench" --benchmark_filter="$frames|BM_GameStep" "${common[@]}" \
            --benchmark_out="$build/frame-default-threads.json" "$@" >&2
        load="$load, $(cut -d' ' -f1-3 /proc/loadavg)"
        walls=(--wall-one "$build/frame-one-thread.json" --wall "$build/frame-default-threads.json")
    fi
    count_frames "$out"
    load="$load, $(cut -d' ' -f1-3 /proc/loadavg)"
    python3 "$top/Tools/bench-table.py" --dumps "$out" --log "$out/count.log" "${walls[@]}" --load "$load"
    exit 0
fi

shopt -s nullglob
for program in "$build"/bin/*_bench; do
    echo "== $(basename "$program")"
    "$program" "$@"
done
