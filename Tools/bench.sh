#!/usr/bin/env bash
# Installs the Debian packages of the build and of the benchmarks (without root and without sudo it
# names the missing ones and stops), builds the benchmarks in the optimised build players run
# (RelWithDebInfo, -O2, as build-release/; in build-bench/, no sanitizers, no tests) and runs every
# one of them.
#   --count   the frame benchmark's counted instructions instead: the game's and the fair peer's
#             frames under callgrind, all drawing on the frame thread (LP_NUM_THREADS=0), and the
#             table of their ratios;
#   --table   the frame benchmark's table of one run: the game's and the fair peer's wall times
#             with one rasterizer thread and with llvmpipe's default threads (medians of 5), then
#             the counted instructions, with the machine and the load at each part.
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
    load=""
    loadavg() { cut -d' ' -f1-3 /proc/loadavg; }
    walls=()
    if [ "$mode" = table ]; then
        frames='BM_(GameFrame|PeerFrame_Fair)/'
        common=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_out_format=json)
        load="one rasterizer thread $(loadavg), "
        LP_NUM_THREADS=1 "$build/bin/RaFrame_bench" --benchmark_filter="$frames" "${common[@]}" \
            --benchmark_out="$build/frame-one-thread.json" "$@" >&2
        load="${load}default threads $(loadavg), "
        "$build/bin/RaFrame_bench" --benchmark_filter="$frames" "${common[@]}" \
            --benchmark_out="$build/frame-default-threads.json" "$@" >&2
        walls=(--wall-one "$build/frame-one-thread.json" --wall "$build/frame-default-threads.json")
    fi
    load="${load}count $(loadavg), "
    count_frames "$out"
    load="${load}end $(loadavg)"
    cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
    memory="$(awk '/^MemTotal:/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)"
    mesa="$(dpkg-query -W -f='${Version}' libgl1-mesa-dri 2>/dev/null || echo unknown)"
    machine="$(nproc) processors ($cpu), $memory, Mesa $mesa (llvmpipe), window 1024 x 768"
    python3 "$top/Tools/bench-table.py" --dumps "$out" --log "$out/count.log" "${walls[@]}" --load "$load" \
        --machine "$machine"
    exit 0
fi

shopt -s nullglob
for program in "$build"/bin/*_bench; do
    echo "== $(basename "$program")"
    "$program" "$@"
done
