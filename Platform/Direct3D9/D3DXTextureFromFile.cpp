// Textures from BMP and TGA images in memory (D3DX's texture creation from a file in memory).
// The images are outside input: every size and offset is checked against the buffer.
#include "Platform/Direct3D9/D3D9Texture.h"
#include "Platform/Direct3D9/D3DX9.h"
#include "Platform/Direct3D9/D3DXImage.h"

#include "Platform/Base/WinBase.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const uint32_t LARGEST_SIDE = 16384;

uint32_t Little(const uint8_t *p, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

void Refuse(const char *why)
{
    char text[256];
    std::snprintf(text, sizeof(text), "D3DX: the image in memory is refused: %s\n", why);
    OutputDebugStringA(text);
}

bool DecodeBmp(const uint8_t *data, size_t size, D3DXImage &image)
{
    if (size < 54)
        return Refuse("a BMP shorter than its headers"), false;
    const uint32_t pixelsAt = Little(data + 10, 4), headerSize = Little(data + 14, 4);
    const int32_t width = int32_t(Little(data + 18, 4)), rawHeight = int32_t(Little(data + 22, 4));
    const uint32_t bits = Little(data + 28, 2), compression = Little(data + 30, 4);
    uint32_t colours = Little(data + 46, 4);
    if (headerSize < 40 || headerSize > size - 14)
        return Refuse("a BMP header of a wrong size"), false;
    if (compression != 0)
        return Refuse("a compressed BMP"), false;
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -int64_t(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || uint32_t(width) > LARGEST_SIDE || height > LARGEST_SIDE)
        return Refuse("a BMP size out of range"), false;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Refuse("a BMP depth other than 8, 16, 24 or 32 bits"), false;
    const uint8_t *palette = data + 14 + headerSize;
    if (bits == 8)
    {
        if (colours == 0)
            colours = 256;
        if (colours > 256 || 14 + size_t(headerSize) + size_t(colours) * 4 > size)
            return Refuse("a BMP palette past the image"), false;
    }
    const size_t stride = (size_t(width) * bits / 8 + 3) & ~size_t(3);
    if (pixelsAt > size || stride * size_t(height) > size - pixelsAt)
        return Refuse("BMP pixels past the image"), false;
    image.width = UINT(width);
    image.height = UINT(height);
    image.alpha = bits == 32;
    image.file = D3DXIFF_BMP;
    image.argb.assign(size_t(width) * size_t(height), 0);
    for (int64_t y = 0; y < height; ++y)
    {
        const uint8_t *row = data + pixelsAt + stride * size_t(topDown ? y : height - 1 - y);
        uint32_t *out = &image.argb[size_t(y) * size_t(width)];
        for (int32_t x = 0; x < width; ++x)
        {
            uint32_t pixel = 0;
            switch (bits)
            {
            case 8: {
                const uint8_t index = row[x];
                // An index past the palette is black.
                pixel = index < colours ? 0xFF000000u | (Little(palette + index * 4, 3)) : 0xFF000000u;
                break;
            }
            case 16: {
                const uint32_t v = Little(row + x * 2, 2);
                auto widen = [](uint32_t c) { return (c << 3) | (c >> 2); };
                pixel = 0xFF000000u | widen((v >> 10) & 0x1F) << 16 | widen((v >> 5) & 0x1F) << 8 | widen(v & 0x1F);
                break;
            }
            case 24:
                pixel = 0xFF000000u | Little(row + x * 3, 3);
                break;
            default:
                pixel = Little(row + x * 4, 4);
                break;
            }
            out[x] = pixel;
        }
    }
    return true;
}

bool DecodeTga(const uint8_t *data, size_t size, D3DXImage &image)
{
    if (size < 18)
        return Refuse("a TGA shorter than its header"), false;
    const uint32_t idLength = data[0], mapType = data[1], type = data[2];
    const uint32_t width = Little(data + 12, 2), height = Little(data + 14, 2), bits = data[16];
    const bool topDown = (data[17] & 0x20) != 0;
    if (mapType != 0 || type != 2)
        return Refuse("a TGA other than uncompressed true colour"), false;
    if (bits != 24 && bits != 32)
        return Refuse("a TGA depth other than 24 or 32 bits"), false;
    if (width == 0 || height == 0)
        return Refuse("an empty TGA"), false;
    const size_t bytes = bits / 8, at = 18 + idLength;
    if (at > size || size_t(width) * height * bytes > size - at)
        return Refuse("TGA pixels past the image"), false;
    image.width = width;
    image.height = height;
    image.alpha = bits == 32;
    image.file = D3DXIFF_TGA;
    image.argb.assign(size_t(width) * height, 0);
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint8_t *row = data + at + size_t(topDown ? y : height - 1 - y) * width * bytes;
        for (uint32_t x = 0; x < width; ++x)
            image.argb[size_t(y) * width + x] =
                bytes == 4 ? Little(row + x * 4, 4) : 0xFF000000u | Little(row + x * 3, 3);
    }
    return true;
}
} // namespace

bool D3DXDecodeImage(const void *data, size_t size, D3DXImage &image)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    if (!bytes || size == 0)
        return false;
    return size >= 2 && bytes[0] == 'B' && bytes[1] == 'M' ? DecodeBmp(bytes, size, image)
                                                           : DecodeTga(bytes, size, image);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9 *device, const void *data, UINT size, UINT, UINT, UINT,
                                            DWORD usage, D3DFORMAT, D3DPOOL pool, DWORD filter, DWORD,
                                            D3DCOLOR colourKey, D3DXIMAGE_INFO *info, PALETTEENTRY *,
                                            IDirect3DTexture9 **texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device || !data || size == 0 || usage != 0)
        return D3DERR_INVALIDCALL;
    D3DXImage image;
    if (!D3DXDecodeImage(data, size, image))
        return D3DXERR_INVALIDDATA;
    const bool keyed = colourKey != 0;
    const D3DFORMAT format = keyed || image.alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    IDirect3DTexture9 *made = nullptr;
    HRESULT hr = device->CreateTexture(image.width, image.height, 1, 0, format, pool, &made, nullptr);
    if (FAILED(hr))
        return hr;
    D3DLOCKED_RECT locked = {};
    hr = made->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr))
    {
        made->Release();
        return hr;
    }
    for (UINT y = 0; y < image.height; ++y)
    {
        auto *row = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(locked.pBits) + size_t(y) * locked.Pitch);
        for (UINT x = 0; x < image.width; ++x)
        {
            uint32_t pixel = image.argb[size_t(y) * image.width + x];
            if (!image.alpha)
                pixel |= 0xFF000000u;
            if (keyed && pixel == (colourKey | 0xFF000000u))
                pixel = 0;
            row[x] = pixel;
        }
    }
    made->UnlockRect(0);
    D3D9SetTextureFilter(made, (filter & 0xFF) != D3DX_FILTER_NONE && (filter & 0xFF) != D3DX_FILTER_POINT);
    if (info)
        *info = {image.width, image.height, 1, 1, format, D3DRTYPE_TEXTURE, image.file};
    *texture = made;
    return D3D_OK;
}
