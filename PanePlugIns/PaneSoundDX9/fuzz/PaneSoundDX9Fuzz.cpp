// Random bytes as a wave image: the reader's format and chunk parsing, then every data byte read
// twice around a rewind. With SB_FUZZ_SEEDS set, writes wave images of each kind as seeds.
#include "MWaveReader.h"

#include "Platform/Base/WinBaseTesting.h"

#include "TestSupport/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Appends the lowest byte first, as RIFF stores numbers: 22050 is 0x5622 and becomes 22 56 00 00
// in four bytes.
void Put(std::string &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// Tag 1 gets a "fmt " chunk of 16 bytes; other tags add the extra size and its bytes. The LIST
// chunk before "data" makes the reader's chunk search skip something.
std::string Wave(uint16_t tag, uint16_t channels, uint16_t bits, const std::string &extra, const std::string &data)
{
    std::string fmt;
    // One channel of 4 bits gives 4 / 8 = 0, which is raised to 1 so that the alignment is never
    // zero.
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8 ? channels * bits / 8 : 1);
    Put(fmt, tag, 2);
    Put(fmt, channels, 2);
    Put(fmt, 22050, 4);
    Put(fmt, 22050u * align, 4);
    Put(fmt, align, 2);
    Put(fmt, bits, 2);
    if (tag != 1)
    {
        Put(fmt, static_cast<uint32_t>(extra.size()), 2);
        fmt += extra;
    }
    std::string body = "WAVEfmt ";
    Put(body, static_cast<uint32_t>(fmt.size()), 4);
    body += fmt + "LIST";
    Put(body, 4, 4);
    body += "INFOdata";
    Put(body, static_cast<uint32_t>(data.size()), 4);
    body += data;
    // RIFF pads an odd chunk to an even length without counting the pad in the chunk's own size;
    // the 101 bytes of pcm8 take this path.
    if (data.size() % 2)
        body += '\0';
    std::string image = "RIFF";
    Put(image, static_cast<uint32_t>(body.size()), 4);
    return image + body;
}

void MakeSeeds(const char *folder)
{
    SbFuzz::WriteSeed(folder, "pcm8", Wave(1, 1, 8, "", std::string(101, '\x80')));
    SbFuzz::WriteSeed(folder, "pcm16", Wave(1, 2, 16, "", std::string(400, '\x01')));
    SbFuzz::WriteSeed(folder, "adpcm", Wave(0x11, 1, 4, std::string("\xf9\x01", 2), std::string(33, '\x11')));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        exit(0);
    }
    SbFuzz::Scratch(); // quiet logging
    return 0;
}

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
        // More bytes than the chunk declares or the input holds means the reader's bounds failed;
        // the trap makes the fuzzer report it.
        if (total > reader.GetDataSize() || total > size)
            __builtin_trap();
        // The second pass gets bytes only if this restores the full data count.
        reader.Rewind();
    }
    return 0;
}
