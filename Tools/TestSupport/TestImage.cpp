/*
 * Builds BMP and TGA files in memory from the fields of a TestImage, and computes the colours a
 * reader should find in them. Bytes picks the format's writer, and both writers take their pixels
 * from the Index and Colour formulas, so the file and the expected picture come from one source.
 * The two lists at the end hold variants of the default image: files to accept, and files whose
 * offsets or palette counts contradict their contents.
 */
#include "TestSupport/TestImage.h"

namespace
{
// Appends the low bytes of value, lowest first: Put(out, 40, 4) gives 28 00 00 00. A negative
// height cast to uint32_t keeps its two's complement form, so -2 is stored as FE FF FF FF.
void Put(std::string &out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(value >> (8 * i)));
}

// The colour bytes of a pixel as files store them: blue, green, red and, for 32 bits, alpha.
void PutPixel(std::string &out, uint32_t argb, int bits)
{
    // At 24 bits only three bytes go out, which drops the alpha at the top of the value.
    Put(out, argb, bits / 8);
}

std::string BmpBytes(const TestImage &image)
{
    // At 8 bits a colorsUsed of 0 means 1 << 8 = 256 entries; at 24 or 32 bits it means no
    // palette.
    const int stated = image.bits <= 8 && image.colorsUsed == 0 ? 1 << image.bits : int(image.colorsUsed);
    // This changes only what is written; the header still stores colorsUsed, so a file can state
    // 20 colours and hold 10.
    const int entries = image.paletteEntries >= 0 ? image.paletteEntries : stated;
    const uint32_t rowBytes = uint32_t(image.width * image.bits / 8);
    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits are 9 bytes, rounded up to
    // 12.
    const uint32_t stride = (rowBytes + 3) & ~3u;
    const uint32_t written = 14 + image.headerSize + uint32_t(entries) * 4 + image.gap;
    // pixelsAt changes only the stored offset. The pixels themselves still start at written, which
    // is 14 + 40 = 54 for the default image.
    const uint32_t offset = image.pixelsAt >= 0 ? uint32_t(image.pixelsAt) : written;
    std::string out = "BM";
    Put(out, 0, 4); // the file size, below
    Put(out, 0, 4);
    Put(out, offset, 4);
    Put(out, image.headerSize, 4);
    Put(out, uint32_t(image.width), 4);
    Put(out, uint32_t(image.topDown ? -image.height : image.height), 4);
    Put(out, 1, 2);
    Put(out, uint32_t(image.bits), 2);
    Put(out, 0, 4); // uncompressed
    Put(out, stride * uint32_t(image.height), 4);
    Put(out, 2835, 4); // 72 dots per inch
    Put(out, 2835, 4);
    Put(out, image.colorsUsed, 4);
    Put(out, 0, 4);
    // The four masks fill bytes 40 to 55 of the header. A 52-byte header has no room for the
    // fourth, so its mask fields stay zero.
    if (image.headerSize >= 56)
    {
        // The colour masks image tools write beside uncompressed pixels; such pixels do not use them.
        for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            Put(out, mask, 4);
    }
    if (image.headerSize >= 108)
        Put(out, 0x73524742, 4); // "sRGB"
    // Zero-fills the header up to its stated size; at 40 bytes the fields above already end there
    // and nothing is added.
    out.resize(14 + image.headerSize, '\0');
    for (int i = 0; i < entries; ++i)
        Put(out, TestImage::PaletteColour(i) & 0x00FFFFFFu, 4);
    out.append(image.gap, char(0xA5));
    for (int stored = 0; stored < image.height; ++stored)
    {
        // Without topDown the bottom row is stored first: at height 2, stored row 0 is y = 1.
        const int y = image.topDown ? stored : image.height - 1 - stored;
        const size_t start = out.size();
        for (int x = 0; x < image.width; ++x)
        {
            if (image.bits == 8)
                out.push_back(char(image.Index(x, y)));
            else
                PutPixel(out, image.Colour(x, y), image.bits);
        }
        // Pads from the row's own start. Width 5 at 24 bits gives 15 bytes and a stride of 16, so
        // dropLastPadding makes the file one byte shorter.
        if (!(stored == image.height - 1 && image.dropLastPadding))
            out.resize(start + stride, '\0');
    }
    // Filled in last, because the length depends on the gap and on the dropped padding.
    const uint32_t size = uint32_t(out.size());
    for (int i = 0; i < 4; ++i)
        out[size_t(2 + i)] = char(size >> (8 * i));
    return out;
}

std::string TgaBytes(const TestImage &image)
{
    std::string out;
    // The length has a single byte, so an ID can have at most 255 characters.
    out.push_back(char(image.id.size()));
    out.push_back(0); // no colour map
    out.push_back(2); // uncompressed true colour
    Put(out, 0, 5);   // colour map fields
    Put(out, 0, 4);   // x and y origin on the screen
    Put(out, uint32_t(image.width), 2);
    Put(out, uint32_t(image.height), 2);
    out.push_back(char(image.bits));
    // The low four bits state the alpha depth, 8 for 32-bit pixels: a top-left origin of 0x20 then
    // gives 0x28.
    out.push_back(char(image.origin | (image.bits == 32 ? 8 : 0)));
    out += image.id;
    // The origin changes only the storage order, not the picture: with bit 4 set and width 3, the
    // first stored column is x = 2.
    const bool top = image.origin & 0x20, fromRight = image.origin & 0x10;
    for (int stored = 0; stored < image.height; ++stored)
    {
        const int y = top ? stored : image.height - 1 - stored;
        for (int column = 0; column < image.width; ++column)
            PutPixel(out, image.Colour(fromRight ? image.width - 1 - column : column, y), image.bits);
    }
    return out;
}
} // namespace

std::string TestImage::Bytes() const
{
    return tga ? TgaBytes(*this) : BmpBytes(*this);
}

// Entry 0 is 0xFF05FF09 and entry 1 is 0xFF2AF452. The factors are odd, so within 0 to 255 no two
// entries share a value in any channel, and a wrong index shows in all three.
uint32_t TestImage::PaletteColour(int i)
{
    return 0xFF000000u | uint32_t((i * 37 + 5) & 0xFF) << 16 | uint32_t((255 - i * 11) & 0xFF) << 8 |
           uint32_t((i * 73 + 9) & 0xFF);
}

// The remainder keeps the index inside the stated palette: with 2 colours, pixel (1, 0) gives 6 %
// 2 = 0.
int TestImage::Index(int x, int y) const
{
    const int count = colorsUsed ? int(colorsUsed) : 256;
    return (x * 5 + y * 3 + 1) % count;
}

uint32_t TestImage::Colour(int x, int y) const
{
    if (bits == 8)
        return PaletteColour(Index(x, y));
    // Pixel (1, 0) is 0x502905C8 at 32 bits and 0xFF2905C8 at 24, where the file holds no alpha.
    const uint32_t alpha = bits == 32 ? uint32_t((0x30 + x * 0x20 + y * 0x11) & 0xFF) : 0xFFu;
    return alpha << 24 | uint32_t((x * 40 + y * 7 + 1) & 0xFF) << 16 | uint32_t((y * 50 + x * 3 + 2) & 0xFF) << 8 |
           uint32_t((x * y * 13 + 200) & 0xFF);
}

const std::vector<TestImage> &TestImageFiles()
{
    static const std::vector<TestImage> files = [] {
        // The designated initialisers must name the fields in the order TestImage declares them.
        std::vector<TestImage> out = {
            {.name = "BMP 24 bits, 40-byte header, 3 wide"},
            {.name = "BMP 24 bits, 52-byte header, 7 wide", .width = 7, .headerSize = 52},
            {.name = "BMP 24 bits, 56-byte header, 2 wide", .width = 2, .headerSize = 56},
            {.name = "BMP 24 bits, 108-byte header, 5 wide", .width = 5, .height = 3, .headerSize = 108},
            {.name = "BMP 24 bits, 124-byte header, 1 wide, a gap", .width = 1, .headerSize = 124, .gap = 6},
            {.name = "BMP 24 bits, a gap before the pixels", .width = 4, .height = 3, .gap = 13},
            {.name = "BMP 24 bits, a palette stated but not written", .colorsUsed = 256, .paletteEntries = 0},
            {.name = "BMP 24 bits, the last row without its padding", .width = 5, .dropLastPadding = true},
            {.name = "BMP 8 bits, 40-byte header, the whole palette", .bits = 8, .width = 5, .height = 3},
            {.name = "BMP 8 bits, 124-byte header, 16 colours, a gap",
             .bits = 8,
             .headerSize = 124,
             .colorsUsed = 16,
             .gap = 10},
            {.name = "BMP 8 bits, 108-byte header, 2 colours, 7 wide",
             .bits = 8,
             .width = 7,
             .headerSize = 108,
             .colorsUsed = 2,
             .gap = 2},
            {.name = "BMP 8 bits, the last row without its padding",
             .bits = 8,
             .width = 5,
             .colorsUsed = 200,
             .dropLastPadding = true},
            {.name = "BMP 32 bits, 124-byte header", .bits = 32, .headerSize = 124},
            {.name = "TGA 24 bits with an image ID, top first", .tga = true, .origin = 0x20, .id = "made by a test"},
        };
        for (int bits : {24, 32})
            for (uint8_t origin : {0x00, 0x10, 0x20, 0x30})
            {
                static const char *const names[2][4] = {{"TGA 24 bits, bottom left", "TGA 24 bits, bottom right",
                                                         "TGA 24 bits, top left", "TGA 24 bits, top right"},
                                                        {"TGA 32 bits, bottom left", "TGA 32 bits, bottom right",
                                                         "TGA 32 bits, top left", "TGA 32 bits, top right"}};
                // bits / 32 is 0 for 24 and 1 for 32, and origin >> 4 runs from 0 to 3, so the
                // names must stay in the order of the origins.
                TestImage tga = {.name = names[bits / 32][origin >> 4], .tga = true, .bits = bits, .origin = origin};
                tga.width = bits == 24 ? 3 : 5;
                tga.height = bits == 24 ? 2 : 3;
                out.push_back(tga);
            }
        return out;
    }();
    return files;
}

const std::vector<TestImageRefusal> &TestImageRefusals()
{
    // For "rows past the end" the file has 54 + 3 * 16 = 102 bytes, while the stated offset of 62
    // would need 110. For "20 colours stated" the pixels start at 54 + 10 * 4 = 94, before the
    // stated palette would end at 134.
    static const std::vector<TestImageRefusal> refusals = {
        {{.name = "pixel offset in the information header", .pixelsAt = 14 + 36},
         "the pixel offset points into the headers"},
        {{.name = "pixel offset in a 124-byte header", .bits = 8, .headerSize = 124, .pixelsAt = 14 + 60},
         "the pixel offset points into the headers"},
        {{.name = "pixel offset in the file header", .pixelsAt = 2}, "the pixel offset points into the headers"},
        {{.name = "pixel offset past the end", .pixelsAt = 100000}, "the pixels lie past the end of the file"},
        {{.name = "pixel offset far past the end", .bits = 8, .pixelsAt = 0xFFFFFFF0},
         "the pixels lie past the end of the file"},
        {{.name = "rows past the end", .width = 5, .height = 3, .pixelsAt = 14 + 40 + 8},
         "the pixels lie past the end of the file"},
        {{.name = "a whole palette stated, 16 entries before the pixels", .bits = 8, .paletteEntries = 16},
         "the palette does not fit before the pixels"},
        {{.name = "20 colours stated, 10 before the pixels", .bits = 8, .colorsUsed = 20, .paletteEntries = 10},
         "the palette does not fit before the pixels"},
        {{.name = "300 colours at 8 bits", .bits = 8, .colorsUsed = 300, .paletteEntries = 256},
         "the palette has more entries than the depth"},
    };
    return refusals;
}
