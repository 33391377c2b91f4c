#!/usr/bin/env bash
# Builds one fuzz target with clang and libFuzzer (build-fuzz/, AddressSanitizer and
# UndefinedBehaviorSanitizer) and fuzzes it for the given time, starting from its seeds
# (Tools/fuzz-seeds.sh). The corpus grows in build-fuzz/fuzz-corpus/TARGET; crash, leak, timeout
# and out-of-memory inputs are written to build-fuzz/fuzz-artifacts/TARGET/, never into the
# source tree. Further arguments go to libFuzzer (-max_len=8192, -jobs=2...).
#   bash Tools/fuzz.sh TARGET SECONDS [LIBFUZZER-OPTION...]
set -euo pipefail
if [ $# -lt 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
    echo "usage: $0 TARGET SECONDS [LIBFUZZER-OPTION...]" >&2
    exit 2
fi
target=$1
seconds=$2
shift 2
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
build="${FUZZ_BUILD_DIR:-$top/build-fuzz}"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSB_BUILD_FUZZ=ON \
    -DSB_BUILD_TESTS=OFF >/dev/null
info="$build/fuzz-targets/$target"
if [ ! -f "$info" ]; then
    echo "fuzz.sh: no fuzz target named $target; the targets are:" >&2
    ls "$build/fuzz-targets" >&2
    exit 2
fi
tools=()
case "$target" in
KoIRD_fuzz | KoClt_fuzz) tools+=(kopack) ;;
esac
cmake --build "$build" -j "$(nproc)" --target "$target" "${tools[@]}"

corpus="$build/fuzz-corpus/$target"
artifacts="$build/fuzz-artifacts/$target"
mkdir -p "$corpus" "$artifacts"
bash "$top/Tools/fuzz-seeds.sh" "$build" "$build/fuzz-corpus" "$target"
options=(-max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$artifacts/")
dict=$(sed -n 's/^dict //p' "$info")
[ -n "$dict" ] && options+=(-dict="$dict")
# The target's own options (sb_add_fuzz OPTIONS), before the caller's, which libFuzzer lets win.
while read -r key value; do
    if [ "$key" = option ]; then
        options+=("$value")
    fi
done <"$info"
# The programs find the plug-ins they load beside them, as the tests do.
cd "$build/bin"
status=0
"./$target" "$corpus" "${options[@]}" "$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "fuzz.sh: $target failed (status $status); the input is in $artifacts" >&2
fi
exit "$status"
