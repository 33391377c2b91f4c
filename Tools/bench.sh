#!/usr/bin/env bash
# Installs the Debian packages of the build and of the benchmarks, builds the benchmarks in
# release mode (build-bench/, no sanitizers, no tests) and runs every one of them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

mapfile -t packages < <(cat Tools/debian-packages.txt Tools/debian-packages-bench.txt | grep -v '^\s*#' | sed '/^\s*$/d')
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
build="${BENCH_BUILD_DIR:-$top/build-bench}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSB_SANITIZE=OFF -DSB_BUILD_TESTS=OFF -DSB_BUILD_BENCH=ON
cmake --build "$build" -j "$(nproc)"
shopt -s nullglob
for program in "$build"/bin/*_bench; do
    echo "== $(basename "$program")"
    "$program" "$@"
done
