// Random bytes as a RIFF file in memory, walked as a wave reader walks one: every chunk entered
// (to a bounded depth), its data read by call and through the I/O buffer, then left. Nothing may
// read outside the bytes or loop.
#include "Platform/Base/MMSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
} // namespace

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
