// Random bytes as a RIFF file in memory, walked as a wave reader walks one: every chunk entered
// (to a bounded depth), its data read by call and through the I/O buffer, then left. Nothing may
// read outside the bytes or loop. With SB_FUZZ_SEEDS set, writes a wave file and nested lists.
#include "Platform/Base/MMSystem.h"

#include "TestSupport/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
void Walk(HMMIO file, const MMCKINFO *parent, int depth)
{
    for (int count = 0; count < 64; ++count)
    {
        MMCKINFO chunk = {};
        if (mmioDescend(file, &chunk, parent, 0) != 0)
            return;
        if (parent && (chunk.dwDataOffset < parent->dwDataOffset ||
                       uint64_t(chunk.dwDataOffset) + chunk.cksize > uint64_t(parent->dwDataOffset) + parent->cksize))
            std::abort(); // a child must lie inside its parent
        if ((chunk.ckid == FOURCC_RIFF || chunk.ckid == FOURCC_LIST) && depth < 8)
            Walk(file, &chunk, depth + 1);
        else
        {
            std::vector<char> data(chunk.cksize < 4096 ? chunk.cksize : 4096);
            mmioRead(file, data.data(), LONG(data.size()));
            MMIOINFO info = {};
            mmioGetInfo(file, &info, 0);
            for (int i = 0; i < 3 && info.pchNext < info.pchEndRead; ++i)
                ++info.pchNext;
            mmioAdvance(file, &info, MMIO_READ);
            mmioSetInfo(file, &info, 0);
        }
        if (mmioAscend(file, &chunk, 0) != 0)
            return;
    }
}

// A chunk: its id, its size (32 bits, little endian), its data and a pad byte to an even size.
std::string Chunk(const char *id, const std::string &data)
{
    std::string out(id, 4);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(data.size() >> (8 * i));
    out += data;
    if (data.size() % 2)
        out += '\0';
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        // 8-bit mono PCM at 11025 Hz.
        const std::string format("\x01\x00\x01\x00\x11\x2b\x00\x00\x11\x2b\x00\x00\x01\x00\x08\x00", 16);
        SbFuzz::WriteSeed(folder, "wave",
                          Chunk("RIFF", "WAVE" + Chunk("fmt ", format) + Chunk("LIST", "INFO" + Chunk("INAM", "seed")) +
                                            Chunk("data", "\x80\x90\xa0\x90\x80")));
        SbFuzz::WriteSeed(folder, "nested",
                          Chunk("RIFF", "TEST" + Chunk("LIST", "abcd" + Chunk("LIST", "efgh" + Chunk("leaf", "xyz"))) +
                                            Chunk("tail", std::string(300, 't'))));
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    std::vector<char> bytes(data, data + size);
    MMIOINFO info = {};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = bytes.data();
    info.cchBuffer = LONG(bytes.size());
    HMMIO file = mmioOpenA(nullptr, &info, MMIO_READ);
    if (!file)
        std::abort();
    Walk(file, nullptr, 0);
    mmioClose(file, 0);
    return 0;
}
