// D3DXImage: a BMP or TGA image decoded from memory for D3DX's texture creation, as 32-bit ARGB
// rows from the top. The images are outside input; D3DXDecodeImage checks every size and offset
// against the buffer and logs what it refuses.
#pragma once

#include "Platform/Direct3D9/D3DX9.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct D3DXImage
{
    UINT width = 0;
    UINT height = 0;
    bool alpha = false; // 32-bit images keep their alpha
    D3DXIMAGE_FILEFORMAT file = D3DXIFF_BMP;
    std::vector<uint32_t> argb;
};

// BMP ("BM": 8 bits with palette, 16 bits of 5 each, 24, 32; uncompressed) or TGA (type 2, 24
// or 32 bits); false for anything else.
bool D3DXDecodeImage(const void *data, size_t size, D3DXImage &image);
