#!/bin/bash
# Writes the seed corpora of the libFuzzer targets of a clang fuzz build into OUT/<target>: each
# target's own seeds (its seed-maker mode, SB_FUZZ_SEEDS=FOLDER), the seed files kept in the
# repository for it, and for KoIRD_fuzz and KoClt_fuzz archives and table files made by kopack.
# What a target has is written by its sb_add_fuzz call into BUILD/fuzz-targets/<target>.
#   bash Tools/fuzz-seeds.sh [BUILD] [OUT] [TARGET...]   (defaults: build-fuzz, BUILD/fuzz-corpus,
#                                                         every target of BUILD)
set -euo pipefail
build=${1:-build-fuzz}
out=${2:-$build/fuzz-corpus}
shift $(($# < 2 ? $# : 2))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for info in "$build"/fuzz-targets/*; do
        targets+=("$(basename "$info")")
    done
fi

for target in "${targets[@]}"; do
    info="$build/fuzz-targets/$target"
    if [ ! -f "$info" ]; then
        echo "fuzz-seeds.sh: $target is no fuzz target of $build (configured with clang and -DSB_BUILD_FUZZ=ON?)" >&2
        exit 1
    fi
    if [ ! -x "$build/bin/$target" ]; then
        echo "fuzz-seeds.sh: $build/bin/$target is not built (cmake --build $build --target $target)" >&2
        exit 1
    fi
    mkdir -p "$out/$target"
    if grep -q '^makes-seeds ' "$info"; then
        if ! SB_FUZZ_SEEDS="$out/$target" "$build/bin/$target" >"$out/$target.log" 2>&1; then
            echo "fuzz-seeds.sh: the seed maker of $target failed, see $out/$target.log" >&2
            exit 1
        fi
        rm -f "$out/$target.log"
    fi
    while read -r key folder; do
        if [ "$key" = seeds ]; then
            cp -r "$folder"/. "$out/$target"/
        fi
    done <"$info"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ " ${targets[*]} " == *" KoIRD_fuzz "* ]]; then
    mkdir -p "$work/files/Data/Sub" "$work/files/Map"
    printf 'hello' >"$work/files/Data/a.txt"
    printf 'second entry\r\n' >"$work/files/Data/Sub/b.dat"
    head -c 300 /dev/zero | tr '\0' 'z' >"$work/files/Map/z.bin"
    : >"$work/files/empty"
    "$build/bin/kopack" ird "$work/Kopack.IRD" "$work/files"

    # A KoIRD_fuzz input: a control byte, the index length (16 bits, little-endian), index, data.
    python3 - "$work/Kopack" "$out/KoIRD_fuzz" <<'PY'
import sys
base, out = sys.argv[1], sys.argv[2]
index = open(base + ".IRH", "rb").read()
data = open(base + ".IRD", "rb").read()
for name, control in (("kopack", 0x19), ("kopack-shrink", 0x41)):
    with open(out + "/" + name, "wb") as f:
        f.write(bytes([control, len(index) & 0xFF, len(index) >> 8]) + index + data)
PY
fi

if [[ " ${targets[*]} " == *" KoClt_fuzz "* ]]; then
    # A KoClt_fuzz input: the mode (0: the container as stored), the reads and the file.
    printf '\x03\x00\x00\x00\x05\x00\x00\x00table\x00\x00\x80\x3f' >"$work/table.bin"
    "$build/bin/kopack" clt "$work/table.bin" "$work/table.clt"
    { printf '\x00\x04\x00\x02\x01\x3b'; cat "$work/table.clt"; } >"$out/KoClt_fuzz/kopack"
    { printf '\x02\x04\x00\x02\x01\x3b'; cat "$work/table.clt"; } >"$out/KoClt_fuzz/kopack-entry"
fi
echo "seeds in $out"
