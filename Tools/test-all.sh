#!/usr/bin/env bash
# Installs the Debian packages, configures, builds and runs every test through ctest: a Debug
# build with AddressSanitizer and UndefinedBehaviorSanitizer in build/, or, with --release, an
# optimised build without sanitizers (RelWithDebInfo) in build-release/.
set -euo pipefail
release=0
for arg in "$@"; do
    case "$arg" in
    --release) release=1 ;;
    *)
        echo "usage: $0 [--release]" >&2
        exit 2
        ;;
    esac
done
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

mapfile -t packages < <(grep -v '^\s*#' Tools/debian-packages.txt | sed '/^\s*$/d')
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then
        # A bare Debian image has no sudo: say what is missing instead of "sudo: command not found".
        if ! command -v sudo >/dev/null 2>&1; then
            echo "test-all.sh: missing Debian packages: ${missing[*]}" >&2
            echo "test-all.sh: run this script as root, or install them as root: apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
        SUDO=sudo
    fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
if [ "$release" = 1 ]; then
    build="${BUILD_DIR:-$top/build-release}"
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSB_SANITIZE=OFF -DSB_BUILD_TESTS=ON
else
    build="${BUILD_DIR:-$top/build}"
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSB_SANITIZE=ON -DSB_BUILD_TESTS=ON
fi
cmake --build "$build" -j "$(nproc)"
# Tools/run.sh builds through here and stops before the tests.
[ "${SB_BUILD_ONLY:-0}" = 1 ] && exit 0
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 300
