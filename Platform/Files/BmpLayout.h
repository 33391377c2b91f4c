// BmpLayout: where the parts of a Windows bitmap file (".bmp") lie. The headers are read into one
// record, then the palette and the pixel rows are placed against the information header's size,
// the pixel offset and, when known, the file's size; what does not fit is refused by name. The
// readers of BMP files (the kit's bitmaps, the terrain's pictures, D3DX's textures) share it so that
// they take the same palette and the same rows from a file; each keeps its own depths, pixel
// conversion and log lines.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t BMP_FILE_HEADER_BYTES = 14;
// The file header and the largest information header read (124 bytes, the fifth version).
constexpr size_t BMP_HEADERS_MAX = BMP_FILE_HEADER_BYTES + 124;
// A file size given to BmpPlaceData by a reader that reads in order and learns the end as it comes.
constexpr uint64_t BMP_SIZE_UNKNOWN = UINT64_MAX;

enum class BmpRefusal
{
    None,
    FileHeaderCutOff, // fewer than 14 bytes
    NotBmp,           // no "BM" at the start
    InfoHeaderCutOff, // the file ends inside the information header
    HeaderSize,       // an information header other than 40, 52, 56, 108 or 124 bytes
    Size,             // a width not above 0 or a height of 0
    RunLength,        // compression 1 (RLE8) or 2 (RLE4)
    BitFields,        // compression 3 or 6: pixels laid out by colour masks
    Compression,      // any other compression (JPEG, PNG...)
    Colours,          // more palette entries than the depth can index
    PixelsInHeaders,  // the pixel offset points into the headers
    PaletteOverlap,   // the palette the depth needs runs past the pixel offset
    PixelsPastEnd,    // the pixel offset or the rows lie past the end of the file
};

struct BmpLayout
{
    uint32_t headerSize = 0; // of the information header
    int32_t width = 0;
    int32_t height = 0; // as stored: negative for rows stored from the top
    uint32_t rows = 0;  // the height without its sign
    bool topDown = false;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;   // as stored
    uint32_t paletteAt = 0;    // right after the information header
    uint32_t paletteCount = 0; // entries of four bytes (blue, green, red, reserved) to read there
    uint32_t pixelsAt = 0;     // the file header's pixel offset
    uint64_t rowBytes = 0;     // the pixel bytes of one row
    uint64_t stride = 0;       // one row in the file, padded to four bytes
};

// Whether an information header of this size is read: 40, 52, 56, 108 or 124 bytes. All begin
// with the 40-byte one; the larger ones add colour masks and colour space fields that uncompressed
// pixels do not use.
bool BmpHeaderSizeKnown(uint32_t size);
// The headers from the start of a file in memory (length bytes of it): signature, header size and
// the fields; nothing about the pixels is checked yet.
BmpRefusal BmpParseHeaders(const uint8_t *bytes, size_t length, BmpLayout &layout);
// The same from a source read in order: read(buffer, count) says whether all count bytes came. It
// reads the file header, the header size and then the rest of that header, no more.
template <typename Read> BmpRefusal BmpReadHeaders(Read &&read, BmpLayout &layout);
// Places the palette and the rows: the size, the compression, the palette count (the stated one,
// 0 meaning the whole palette of a depth up to 8 bits; above 8 bits the palette is optional and
// only the stated entries that lie before the pixels count), the pixel offset and, with a known
// file size, the rows (the last row may end without its padding).
BmpRefusal BmpPlaceData(BmpLayout &layout, uint64_t fileSize);
// A short text naming the refusal, for the readers' log lines.
const char *BmpRefusalText(BmpRefusal refusal);

template <typename Read> BmpRefusal BmpReadHeaders(Read &&read, BmpLayout &layout)
{
    uint8_t bytes[BMP_HEADERS_MAX];
    if (!read(bytes, BMP_FILE_HEADER_BYTES))
        return BmpRefusal::FileHeaderCutOff;
    size_t length = BMP_FILE_HEADER_BYTES;
    // Each pass reads what the headers read so far show missing: the header size, then the rest.
    for (;;)
    {
        const BmpRefusal refusal = BmpParseHeaders(bytes, length, layout);
        if (refusal != BmpRefusal::InfoHeaderCutOff)
            return refusal;
        const size_t wanted =
            length < BMP_FILE_HEADER_BYTES + 4 ? BMP_FILE_HEADER_BYTES + 4 : BMP_FILE_HEADER_BYTES + layout.headerSize;
        if (wanted <= length || wanted > sizeof(bytes) || !read(bytes + length, wanted - length))
            return BmpRefusal::InfoHeaderCutOff;
        length = wanted;
    }
}
