// Small BMP and TGA files made field by field for the tests of the image readers (the kit's
// bitmaps, the terrain's pictures, D3DX's textures), with the picture each holds, so that every
// reader is checked on the same files against the same pixels. TestImageFiles() are files the
// readers should take (each within the depths it reads); TestImageRefusals() are files whose
// offsets or palette counts do not fit, with the name of the refusal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestImage
{
    const char *name = "";
    bool tga = false;
    int bits = 24; // BMP 8, 24, 32; TGA 24, 32
    int width = 3;
    int height = 2;
    // BMP only.
    uint32_t headerSize = 40; // 40, 52, 56, 108, 124 are read; the fields past 40 are zero
    uint32_t colorsUsed = 0;  // as stored
    int paletteEntries = -1;  // written after the header; -1: the stated count (256 for 0 at 8 bits)
    uint32_t gap = 0;         // bytes (0xA5) between the palette and the pixels
    int64_t pixelsAt = -1;    // the stored pixel offset; -1: where the pixels are written
    bool dropLastPadding = false;
    bool topDown = false; // a negative height, rows stored from the top
    // TGA only: bit 4 rows from the right, bit 5 the top row first; alpha bits are added for 32.
    uint8_t origin = 0;
    std::string id = {}; // image ID

    // The whole file.
    std::string Bytes() const;
    // The picture's colour at (x, y) from the top left, as 0xAARRGGBB; 0xFF alpha without alpha.
    uint32_t Colour(int x, int y) const;
    // The palette of an 8-bit picture: entry i as 0xFFRRGGBB (the stored reserved byte is 0).
    static uint32_t PaletteColour(int i);
    // The palette index of an 8-bit picture at (x, y) from the top left.
    int Index(int x, int y) const;
};

struct TestImageRefusal
{
    TestImage image;
    const char *why; // the refusal's name as the readers log it
};

// Every BMP header size, a gap before the pixels, short and stated palettes, odd widths and the
// last row without its padding; TGA with each origin at 24 and 32 bits.
const std::vector<TestImage> &TestImageFiles();
// Pixel offsets in the headers or past the end, palettes that do not fit before the pixels or
// have more entries than the depth, rows past the end.
const std::vector<TestImageRefusal> &TestImageRefusals();
