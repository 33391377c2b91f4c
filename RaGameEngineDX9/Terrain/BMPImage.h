// BMPImage: the small image module that turns BMP files into raw pixel rows for the map data kept
// as pictures (ground heights, water heights, object property cells, land types). The record owns
// its pixel rows and palette; FreeBMP releases them. Rows run from the top of the picture down,
// width x bytes-per-pixel bytes each, without padding; 24-bit pixels are red, green, blue; 16-bit
// pixels keep the file's two bytes; 8-bit images carry a palette of 256 red, green, blue entries.
// Every failure goes through BMPError, which logs it, and the readers refuse what they cannot read
// whole (compressed or top-down pictures, sizes the file cannot hold).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class KoCIRD;
class RaCMapSource;

struct BMPImage
{
    int32_t nBitsPerPixel = 0; // 8, 16 or 24
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    uint8_t *pData = nullptr;    // nHeight rows of nWidth x bytes-per-pixel bytes, top row first
    uint8_t *pPalette = nullptr; // 256 x (red, green, blue) for 8 bits, else null
};

#pragma pack(push, 1)
struct BMPFILEHEADER
{
    uint16_t wType; // "BM"
    uint32_t dwSize;
    uint16_t wReserved1;
    uint16_t wReserved2;
    uint32_t dwOffBits; // where the pixel rows start
};

struct BMPINFOHEADER
{
    uint32_t dwSize; // 40
    int32_t nWidth;
    int32_t nHeight;
    uint16_t wPlanes;
    uint16_t wBitCount;
    uint32_t dwCompression; // 0 none, 1 RLE8, 2 RLE4
    uint32_t dwSizeImage;
    int32_t nXPelsPerMeter;
    int32_t nYPelsPerMeter;
    uint32_t dwClrUsed;
    uint32_t dwClrImportant;
};
#pragma pack(pop)

static_assert(sizeof(BMPFILEHEADER) == 14);
static_assert(offsetof(BMPFILEHEADER, dwSize) == 2);
static_assert(offsetof(BMPFILEHEADER, dwOffBits) == 10);
static_assert(sizeof(BMPINFOHEADER) == 40);
static_assert(offsetof(BMPINFOHEADER, nWidth) == 4);
static_assert(offsetof(BMPINFOHEADER, nHeight) == 8);
static_assert(offsetof(BMPINFOHEADER, wPlanes) == 12);
static_assert(offsetof(BMPINFOHEADER, wBitCount) == 14);
static_assert(offsetof(BMPINFOHEADER, dwCompression) == 16);
static_assert(offsetof(BMPINFOHEADER, dwSizeImage) == 20);
static_assert(offsetof(BMPINFOHEADER, dwClrUsed) == 32);
static_assert(offsetof(BMPINFOHEADER, dwClrImportant) == 36);

enum
{
    BMP_TYPE = 19778, // "BM" read as a little-endian 16-bit value
    BMP_PALETTE_ENTRIES = 256,
};

// The reader of map data: an entry of the archive's current folder.
bool ReadBMPFromIRD(KoCIRD *archive, const char *name, BMPImage &image);
// The same reading from a plain file.
bool ReadBMP(const char *path, BMPImage &image);
// The reading itself, from an open source that stays open; name is what the log lines show.
bool ReadBMPFromSource(RaCMapSource &source, const char *name, BMPImage &image);
// Writes an uncompressed picture; the image is left as it was.
bool WriteBMP(const char *path, const BMPImage &image);
// Allocates the rows (and a 256-entry palette for 8 bits, zeroed) of a new image.
bool NewBMP(int &bytesPerPixel, int width, int height, int bitsPerPixel, BMPImage &image);
void FreeBMP(BMPImage &image);

// One uncompressed row in: width x bytesPerPixel bytes into line, then the row padding skipped;
// 24-bit pixels come out red, green, blue.
bool BMPLineNone(RaCMapSource &source, uint8_t *line, int width, int bytesPerPixel);
// One row out: the row (24-bit pixels turned to blue, green, red in a copy), then zero bytes up to
// a multiple of four.
bool BMPEncodeLine(FILE *fp, const uint8_t *row, int width, int bytesPerPixel);
// The module's error hook: one logged line, tagged as an error.
void BMPError(const char *format, ...) __attribute__((format(printf, 1, 2)));
