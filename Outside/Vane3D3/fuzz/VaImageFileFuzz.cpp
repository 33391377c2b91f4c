// Random bytes as a picture file of the game's archives, read by the 3D library's JPEG and GIF
// readers: a decoded picture holds exactly its pixels, within the size limit; and as the
// characters' shape list, whose rows keep their sizes and times in range. With SB_FUZZ_SEEDS
// set, writes a JPEG, GIFs of one and of several frames and a shape list.
#include "VaCHARSHAPE.h"
#include "VaImageFile.h"

#include "TestSupport/FuzzScratch.h"
#include "TestSupport/TestPictures.h"

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
void Check(const VaIMAGE &image)
{
    if (image.width <= 0 || image.height <= 0 || image.width > VAIMAGE_MAX_SIDE || image.height > VAIMAGE_MAX_SIDE ||
        image.argb.size() != size_t(image.width) * size_t(image.height))
        std::abort();
    // Every pixel is read once, so uninitialised memory shows under the sanitizers.
    uint32_t sum = 0;
    for (uint32_t pixel : image.argb)
        sum += pixel;
    if (sum == 0x12345678u && image.argb.empty())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        TestGifFrame first{0, 0, 4, 3, std::vector<uint8_t>(12, 1), 10, -1};
        TestGifFrame second{1, 1, 2, 2, {0, 2, 3, 0}, 20, 0};
        const std::pair<const char *, std::string> seeds[] = {
            {"jpeg", TestJpeg(9, 7, [](int x, int y) { return uint32_t(x * 0x1C0000 + y * 0x2400 + 0x40); })},
            {"gif1", TestGif(4, 3, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, {first})},
            {"gif2", TestGif(4, 3, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, {first, second})},
            {"shapes", "# class sort w h d colour\n29 1 0.6 1.8 0.6 3060C0 die=2.0 attack=0.8\r\n33 7 2 3 2 FF0000\n"},
        };
        for (const auto &[name, bytes] : seeds)
        {
            if (bytes.empty())
                std::abort();
            SbFuzz::WriteSeed(folder, name, bytes);
        }
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PlatformSetDebugSink(&SbFuzz::DiscardLog, nullptr);
    VaIMAGE image;
    if (vaDecodeJPEG(data, size, image))
        Check(image);
    std::vector<VaGIFFRAME> frames;
    if (vaDecodeGIF(data, size, frames))
    {
        if (frames.empty())
            std::abort();
        for (const VaGIFFRAME &frame : frames)
            Check(frame.image);
    }
    std::vector<VaCHARSHAPE> rows;
    const int refused = vaParseCharacterShapes(reinterpret_cast<const char *>(data), size, "fuzz", rows);
    if (refused < 0 || rows.size() > size)
        std::abort();
    for (const VaCHARSHAPE &row : rows)
    {
        if (!(row.fWidth > 0.0f && row.fHeight > 0.0f && row.fDepth > 0.0f) || row.nTimed < 0 ||
            row.nTimed > VaCHARSHAPE::MAX_NAMES)
            std::abort();
        for (int i = 0; i < row.nTimed; ++i)
            if (std::strlen(row.timed[i].szName) >= VaCHARSHAPE::NAME_SIZE || !std::isfinite(row.timed[i].fSeconds) ||
                row.GetSeconds(row.timed[i].szName) < 0.0f)
                std::abort();
    }
    return 0;
}
