#!/bin/bash
# Writes the seed corpora of the fuzz targets: each target's own seeds (its seed-maker mode, built
# with the tests' fixture code) and archives and table files made by kopack.
#   bash Tools/fuzz-seeds.sh [BUILD] [OUT]     (defaults: build-fuzz and BUILD/fuzz-corpus)
set -euo pipefail
build=${1:-build-fuzz}
out=${2:-$build/fuzz-corpus}
for target in KoIRD KoClt KoDB CFRFile PlatformSound; do
    SB_FUZZ_SEEDS="$out/$target" "$build/bin/${target}_fuzz"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files/Data/Sub" "$work/files/Map"
printf 'hello' >"$work/files/Data/a.txt"
printf 'second entry\r\n' >"$work/files/Data/Sub/b.dat"
head -c 300 /dev/zero | tr '\0' 'z' >"$work/files/Map/z.bin"
: >"$work/files/empty"
"$build/bin/kopack" ird "$work/Kopack.IRD" "$work/files"

# A KoIRD_fuzz input: a control byte, the index length (16 bits, little-endian), index, data.
python3 - "$work/Kopack" "$out/KoIRD" <<'PY'
import sys
base, out = sys.argv[1], sys.argv[2]
index = open(base + ".IRH", "rb").read()
data = open(base + ".IRD", "rb").read()
for name, control in (("kopack", 0x19), ("kopack-shrink", 0x41)):
    with open(out + "/" + name, "wb") as f:
        f.write(bytes([control, len(index) & 0xFF, len(index) >> 8]) + index + data)
PY

# A KoClt_fuzz input: the mode (0: the container as stored), the reads and the file.
printf '\x03\x00\x00\x00\x05\x00\x00\x00table\x00\x00\x80\x3f' >"$work/table.bin"
"$build/bin/kopack" clt "$work/table.bin" "$work/table.clt"
{ printf '\x00\x04\x00\x02\x01\x3b'; cat "$work/table.clt"; } >"$out/KoClt/kopack"
{ printf '\x02\x04\x00\x02\x01\x3b'; cat "$work/table.clt"; } >"$out/KoClt/kopack-entry"
echo "seeds in $out"
