// TgaLayout: the 18-byte header of a Truevision TGA file read into one record: where the pixels
// start and in which order the rows and the pixels of a row are stored (the descriptor's origin
// bits). The readers of TGA files (the kit's bitmaps, D3DX's textures) share it so that they place
// every pixel alike; each keeps its own depths and log lines. Only uncompressed true-colour files
// without a colour map are read.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t TGA_HEADER_BYTES = 18;

enum class TgaRefusal
{
    None,
    HeaderCutOff,
    ColourMapped, // image types 1 and 9
    Grey,         // image types 3 and 11
    RunLength,    // image type 10
    ImageType,    // any other type
    ColourMap,    // a true-colour file that carries a colour map
    Size,         // a width or height of 0
};

struct TgaLayout
{
    uint32_t idLength = 0;
    uint32_t imageType = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    bool topOrigin = false;   // descriptor bit 5: the first row stored is the top one
    bool rightToLeft = false; // descriptor bit 4: each row stored from its right end
    uint32_t pixelsAt = 0;    // after the header and the image ID

    // The stored row (0 the first in the file) that holds a row of the picture counted from the top.
    uint32_t StoredRow(uint32_t fromTop) const;
    // The stored place in a row of a column of the picture counted from the left.
    uint32_t StoredColumn(uint32_t fromLeft) const;
};

// The header from the first length bytes of a file.
TgaRefusal TgaParseHeader(const uint8_t *bytes, size_t length, TgaLayout &layout);
// A short text naming the refusal, for the readers' log lines.
const char *TgaRefusalText(TgaRefusal refusal);
