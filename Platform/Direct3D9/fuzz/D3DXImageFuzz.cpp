// Random bytes as an image file in memory, decoded as D3DX's texture creation decodes it (BMP
// when the bytes start with "BM", else TGA): a decoded image holds exactly its pixels.
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Direct3D9/D3DXImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void DiscardLog(const char *, void *)
{
}
} // namespace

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
