// Random bytes as a wave image: the reader's format and chunk parsing, then every data byte read
// twice around a rewind.
#include "MWaveReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0x100000)
        return 0;
    MWaveReader reader;
    if (!reader.OpenMemory(data, static_cast<uint32_t>(size)) || !reader.ReadFormat())
        return 0;
    uint8_t block[4096];
    for (int pass = 0; pass < 2; ++pass)
    {
        uint64_t total = 0;
        while (uint32_t got = reader.Read(block, sizeof(block)))
            total += got;
        if (total > reader.GetDataSize() || total > size)
            __builtin_trap();
        reader.Rewind();
    }
    return 0;
}
