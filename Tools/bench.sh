#!/usr/bin/env bash
# Installs the Debian packages of the build and of the benchmarks (without root and without sudo it
# names the missing ones and stops), builds the benchmarks in the optimised build players run
# (RelWithDebInfo, -O2, as build-release/; in build-bench/, no sanitizers, no tests) and runs every
# one of them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# shellcheck source=Tools/install-packages.sh
source Tools/install-packages.sh
sb_install_packages bench.sh Tools/debian-packages.txt Tools/debian-packages-bench.txt

export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
build="${BENCH_BUILD_DIR:-$top/build-bench}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSB_SANITIZE=OFF -DSB_BUILD_TESTS=OFF -DSB_BUILD_BENCH=ON
cmake --build "$build" -j "$(nproc)"
shopt -s nullglob
for program in "$build"/bin/*_bench; do
    echo "== $(basename "$program")"
    "$program" "$@"
done
