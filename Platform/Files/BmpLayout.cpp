/*
 * Works out where the palette and pixel rows of a BMP file lie, from its headers alone.
 * BmpParseHeaders decodes the fields into a BmpLayout, and BmpPlaceData then judges that record
 * and sets its palette count, so it needs a layout that was parsed without refusal. The first
 * check to fail names the refusal, which BmpRefusalText turns into words.
 */
#include "Platform/Files/BmpLayout.h"

namespace
{
// Reads a little-endian number of up to four bytes, starting from the highest: 28 01 gives 1, then
// 1 * 256 + 0x28 = 296. The caller must have checked that the bytes are there.
uint32_t Little(const uint8_t *p, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}
} // namespace

bool BmpHeaderSizeKnown(uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

BmpRefusal BmpParseHeaders(const uint8_t *bytes, size_t length, BmpLayout &layout)
{
    // Cleared first, so a refused file does not leave values from an earlier one.
    layout = BmpLayout();
    if (!bytes || length < BMP_FILE_HEADER_BYTES)
        return BmpRefusal::FileHeaderCutOff;
    if (bytes[0] != 'B' || bytes[1] != 'M')
        return BmpRefusal::NotBmp;
    if (length < BMP_FILE_HEADER_BYTES + 4)
        return BmpRefusal::InfoHeaderCutOff;
    layout.headerSize = Little(bytes + 14, 4);
    if (!BmpHeaderSizeKnown(layout.headerSize))
        return BmpRefusal::HeaderSize;
    // headerSize is already stored at this point. BmpReadHeaders relies on that to know how much
    // more to read, such as 14 + 40 = 54 bytes in all.
    if (length < BMP_FILE_HEADER_BYTES + layout.headerSize)
        return BmpRefusal::InfoHeaderCutOff;
    const uint8_t *info = bytes + BMP_FILE_HEADER_BYTES;
    layout.pixelsAt = Little(bytes + 10, 4);
    layout.width = int32_t(Little(info + 4, 4));
    layout.height = int32_t(Little(info + 8, 4));
    layout.topDown = layout.height < 0;
    // Negated as unsigned, because negating INT32_MIN as a signed number would overflow. A height
    // of -2 gives 2 rows.
    layout.rows = layout.topDown ? 0u - uint32_t(layout.height) : uint32_t(layout.height);
    layout.bitsPerPixel = uint16_t(Little(info + 14, 2));
    layout.compression = Little(info + 16, 4);
    layout.colorsUsed = Little(info + 32, 4);
    layout.paletteAt = uint32_t(BMP_FILE_HEADER_BYTES) + layout.headerSize;
    // Bits are rounded up to whole bytes, then to four: 3 pixels of 24 bits take 72 bits, so 9
    // bytes and a stride of 12. The 64-bit product cannot overflow, and a width not above 0 counts
    // as 0 until BmpPlaceData refuses it.
    layout.rowBytes = (uint64_t(layout.width > 0 ? layout.width : 0) * layout.bitsPerPixel + 7) / 8;
    layout.stride = (layout.rowBytes + 3) & ~uint64_t(3);
    return BmpRefusal::None;
}

BmpRefusal BmpPlaceData(BmpLayout &layout, uint64_t fileSize)
{
    // INT32_MIN has no positive height.
    if (layout.width <= 0 || layout.rows == 0 || layout.rows > uint32_t(INT32_MAX))
        return BmpRefusal::Size;
    switch (layout.compression)
    {
    case 0:
        break;
    case 1:
    case 2:
        return BmpRefusal::RunLength;
    case 3:
    case 6:
        return BmpRefusal::BitFields;
    default:
        return BmpRefusal::Compression;
    }
    // Also keeps the unsigned subtraction below from wrapping round.
    if (layout.pixelsAt < layout.paletteAt)
        return BmpRefusal::PixelsInHeaders;
    // Whole four-byte entries between headers and pixels: 54 to 1078 leaves 1024 bytes, room for
    // 256.
    const uint32_t room = (layout.pixelsAt - layout.paletteAt) / 4;
    if (layout.bitsPerPixel <= 8)
    {
        const uint32_t full = 1u << layout.bitsPerPixel;
        if (layout.colorsUsed > full)
            return BmpRefusal::Colours;
        layout.paletteCount = layout.colorsUsed ? layout.colorsUsed : full;
        if (layout.paletteCount > room)
            return BmpRefusal::PaletteOverlap;
    }
    else
    {
        // Writers state a palette beside true colour without always writing it.
        layout.paletteCount = layout.colorsUsed < room ? layout.colorsUsed : room;
    }
    if (fileSize == BMP_SIZE_UNKNOWN)
        return BmpRefusal::None;
    if (layout.pixelsAt > fileSize)
        return BmpRefusal::PixelsPastEnd;
    // Compared by division, as rows times stride may not fit in 64 bits.
    const uint64_t left = fileSize - layout.pixelsAt;
    // The last row needs only rowBytes, the others a full stride. Two rows of 9 bytes with stride
    // 12 need 21: with 21 left, (21 - 9) / 1 = 12 is enough, with 20 it is 11 and refused. The
    // earlier conditions keep the subtraction from wrapping and the divisor above 0.
    if (layout.rowBytes > left || (layout.rows > 1 && layout.stride > (left - layout.rowBytes) / (layout.rows - 1)))
        return BmpRefusal::PixelsPastEnd;
    return BmpRefusal::None;
}

const char *BmpRefusalText(BmpRefusal refusal)
{
    switch (refusal)
    {
    case BmpRefusal::None:
        return "nothing refused";
    case BmpRefusal::FileHeaderCutOff:
        return "the file header is cut off";
    case BmpRefusal::NotBmp:
        return "not a BMP file";
    case BmpRefusal::InfoHeaderCutOff:
        return "the information header is cut off";
    case BmpRefusal::HeaderSize:
        return "an information header of a size other than 40, 52, 56, 108 or 124 bytes is not read";
    case BmpRefusal::Size:
        return "the size is out of range";
    case BmpRefusal::RunLength:
        return "run-length compressed pixels are not read";
    case BmpRefusal::BitFields:
        return "bit-field pixels are not read";
    case BmpRefusal::Compression:
        return "compressed pixels are not read";
    case BmpRefusal::Colours:
        return "the palette has more entries than the depth";
    case BmpRefusal::PixelsInHeaders:
        return "the pixel offset points into the headers";
    case BmpRefusal::PaletteOverlap:
        return "the palette does not fit before the pixels";
    case BmpRefusal::PixelsPastEnd:
        return "the pixels lie past the end of the file";
    }
    // Reached only by a value outside the enumeration.
    return "refused";
}
