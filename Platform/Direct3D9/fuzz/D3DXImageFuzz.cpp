// Random bytes as an image file in memory, decoded as D3DX's texture creation decodes it (BMP
// when the bytes start with "BM", else TGA): a decoded image holds exactly its pixels. With
// SB_FUZZ_SEEDS set, writes a BMP of every depth and a TGA.
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Direct3D9/D3DXImage.h"

#include "TestSupport/FuzzScratch.h"
#include "TestSupport/TestImages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
void DiscardLog(const char *, void *)
{
}

// count bytes of a value that differs by position.
std::string Pixel(int x, int y, int count)
{
    std::string out;
    PutLittleEndian(out, uint32_t(x * 0x35 + y * 0x1177 + 0x40302010), count);
    return out;
}

uint32_t Argb(int x, int y)
{
    return uint32_t(0x80 + x * 0x20) << 24 | uint32_t(x * 40) << 16 | uint32_t(y * 50) << 8 | uint32_t(x + y);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        const std::vector<uint32_t> palette = {0x000000, 0xff0000, 0x00ff00, 0x0000ff};
        const std::pair<const char *, std::string> seeds[] = {
            {"bmp8", TestBmp(
                         3, 2, 8, [](int x, int y) { return std::string(1, char((x + y) % 4)); }, palette)},
            {"bmp16", TestBmp(3, 2, 16, [](int x, int y) { return Pixel(x, y, 2); })},
            {"bmp24", TestBmp(3, 3, 24, [](int x, int y) { return Pixel(x, y, 3); })},
            {"bmp32", TestBmp(2, 3, 32, [](int x, int y) { return Pixel(x, y, 4); })},
            {"tga32", TestTga32(3, 2, Argb)},
        };
        for (const auto &[name, bytes] : seeds)
        {
            // Every seed decodes, so that the seeds reach past the header checks.
            D3DXImage image;
            if (!D3DXDecodeImage(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), image))
                std::abort();
            SbFuzz::WriteSeed(folder, name, bytes);
        }
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PlatformSetDebugSink(&DiscardLog, nullptr);
    D3DXImage image;
    if (D3DXDecodeImage(data, size, image))
    {
        if (image.width == 0 || image.height == 0 || image.argb.size() != size_t(image.width) * image.height)
            std::abort();
        // Every pixel is read once, so uninitialised or stale memory shows under the sanitizers.
        uint32_t sum = 0;
        for (uint32_t pixel : image.argb)
            sum += pixel;
        if (sum == 0xFFFFFFFFu && image.argb.empty())
            std::abort();
    }
    return 0;
}
