// Textures from BMP and TGA images in memory (D3DX's texture creation from a file in memory).
// The images are outside input: every size and offset is checked against the buffer.
#include "Platform/Direct3D9/D3D9Texture.h"
#include "Platform/Direct3D9/D3DX9.h"
#include "Platform/Direct3D9/D3DXImage.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Files/BmpLayout.h"
#include "Platform/Files/TgaLayout.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Longest width or row count DecodeBmp accepts; at the limit the pixel count is 2^28, so the
// 32-bit steps through a row cannot overflow.
const uint32_t LARGEST_SIDE = 16384;

// Reads 1 to 4 bytes, lowest first, by walking from the last byte down: 0x34 0x12 gives 0x1234.
// Three bytes stored blue, green, red thus come out as 0x00RRGGBB, the layout D3DXImage::argb
// uses. The caller must have checked that the bytes lie in the buffer.
uint32_t Little(const uint8_t *p, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

void Refuse(const char *kind, const char *why)
{
    char text[256];
    // snprintf cuts a longer reason to fit and still terminates it.
    std::snprintf(text, sizeof(text), "D3DX: the image in memory is refused: %s: %s\n", kind, why);
    OutputDebugStringA(text);
}

// Headers, side lengths, depth and data placement are checked in that order, and the layout's
// offsets are followed only after BmpPlaceData has accepted them for this file size. The image is
// not touched until every check has passed.
bool DecodeBmp(const uint8_t *data, size_t size, D3DXImage &image)
{
    BmpLayout layout;
    BmpRefusal refusal = BmpParseHeaders(data, size, layout);
    if (refusal != BmpRefusal::None)
        return Refuse("BMP", BmpRefusalText(refusal)), false;
    if (layout.width <= 0 || layout.rows == 0 || uint32_t(layout.width) > LARGEST_SIDE || layout.rows > LARGEST_SIDE)
        return Refuse("BMP", BmpRefusalText(BmpRefusal::Size)), false;
    const uint32_t bits = layout.bitsPerPixel;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Refuse("BMP", "only 8-, 16-, 24- and 32-bit files are read"), false;
    refusal = BmpPlaceData(layout, size);
    if (refusal != BmpRefusal::None)
        return Refuse("BMP", BmpRefusalText(refusal)), false;
    const uint8_t *palette = data + layout.paletteAt;
    const uint32_t colours = bits == 8 ? layout.paletteCount : 0;
    const uint32_t width = uint32_t(layout.width), height = layout.rows;
    image.width = width;
    image.height = height;
    // Only 32-bit pixels bring their own alpha; the other depths are given 0xFF below.
    image.alpha = bits == 32;
    image.file = D3DXIFF_BMP;
    image.argb.assign(size_t(width) * height, 0);
    for (uint32_t y = 0; y < height; ++y)
    {
        // Output rows run from the top down, so a bottom-up file of height 4 reads stored row 3
        // for y = 0. The step is the stride, because stored rows can be padded beyond their
        // pixels.
        const uint8_t *row = data + layout.pixelsAt + layout.stride * (layout.topDown ? y : height - 1 - y);
        uint32_t *out = &image.argb[size_t(y) * width];
        for (uint32_t x = 0; x < width; ++x)
        {
            uint32_t pixel = 0;
            switch (bits)
            {
            case 8: {
                // Palette entries are four bytes apart, but only the three colour bytes are read.
                const uint8_t index = row[x];
                // An index past the palette is black.
                pixel = index < colours ? 0xFF000000u | (Little(palette + index * 4, 3)) : 0xFF000000u;
                break;
            }
            case 16: {
                const uint32_t v = Little(row + x * 2, 2);
                // Repeats the top bits of a 5-bit channel in the low ones so that the full range
                // is reached: 31 becomes 248 + 7 = 255, 16 becomes 128 + 4 = 132, and 0 stays 0.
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
    TgaLayout layout;
    const TgaRefusal refusal = TgaParseHeader(data, size, layout);
    if (refusal != TgaRefusal::None)
        return Refuse("TGA", TgaRefusalText(refusal)), false;
    if (layout.bitsPerPixel != 24 && layout.bitsPerPixel != 32)
        return Refuse("TGA", "only 24- and 32-bit files are read"), false;
    const uint32_t width = layout.width, height = layout.height;
    const size_t bytes = layout.bitsPerPixel / 8, rowBytes = width * bytes;
    // The first test keeps the subtraction from wrapping below zero; with 100 bytes and pixels at
    // 18, 82 remain, enough for 5 x 5 pixels of 3 bytes (75).
    if (layout.pixelsAt > size || rowBytes * height > size - layout.pixelsAt)
        return Refuse("TGA", "the pixels lie past the end of the file"), false;
    image.width = width;
    image.height = height;
    image.alpha = bytes == 4;
    image.file = D3DXIFF_TGA;
    image.argb.assign(size_t(width) * height, 0);
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint8_t *row = data + layout.pixelsAt + layout.StoredRow(y) * rowBytes;
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t *pixel = row + layout.StoredColumn(x) * bytes;
            image.argb[size_t(y) * width + x] = bytes == 4 ? Little(pixel, 4) : 0xFF000000u | Little(pixel, 3);
        }
    }
    return true;
}
} // namespace

// TGA has no signature at its start, so whatever does not begin with "BM" goes to DecodeTga, whose
// header check has to turn it down. Null or empty data fails without a log line.
bool D3DXDecodeImage(const void *data, size_t size, D3DXImage &image)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    if (!bytes || size == 0)
        return false;
    return size >= 2 && bytes[0] == 'B' && bytes[1] == 'M' ? DecodeBmp(bytes, size, image)
                                                           : DecodeTga(bytes, size, image);
}

// The unnamed parameters are ignored: the texture takes the image's own size, has one level, and
// gets its format from the alpha and the colour key. *texture stays null on every failure after
// the first check.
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
    // A colour key of 0 means no keying. Keyed texels become transparent, so the format needs an
    // alpha channel even when the image has none.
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
        // The pitch can be larger than width * 4, so each row is found by bytes from the start of
        // the lock.
        auto *row = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(locked.pBits) + size_t(y) * locked.Pitch);
        for (UINT x = 0; x < image.width; ++x)
        {
            uint32_t pixel = image.argb[size_t(y) * image.width + x];
            if (!image.alpha)
                pixel |= 0xFF000000u;
            // The key's own alpha is ignored and only opaque pixels match: key 0x00FF00FF clears
            // 0xFFFF00FF but leaves 0x80FF00FF.
            if (keyed && pixel == (colourKey | 0xFF000000u))
                pixel = 0;
            row[x] = pixel;
        }
    }
    made->UnlockRect(0);
    // The filter kind is in the low byte and the flags above it are masked off; D3DX_DEFAULT
    // leaves 0xFF there and so passes true.
    D3D9SetTextureFilter(made, (filter & 0xFF) != D3DX_FILTER_NONE && (filter & 0xFF) != D3DX_FILTER_POINT);
    if (info)
        *info = {image.width, image.height, 1, 1, format, D3DRTYPE_TEXTURE, image.file};
    *texture = made;
    return D3D_OK;
}
