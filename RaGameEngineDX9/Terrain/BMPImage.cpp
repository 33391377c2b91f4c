/*
 * Reads uncompressed BMP pictures of 8, 16 or 24 bits into a BMPImage, creates blank ones and
 * writes them back. ReadBMP and ReadBMPFromIRD only open a source; both pass it to
 * ReadBMPFromSource, which clears the image and lets ReadBody take the headers, the palette and
 * then the rows. In memory the top row comes first, and palette entries and 24-bit pixels run red,
 * green, blue, while the file stores rows bottom up and blue first, so both directions convert.
 * The image owns its two buffers until FreeBMP. Failures are logged through BMPError and returned
 * as false.
 */
#include "BMPImage.h"

#include "KoLogger3.h"
#include "Platform/Files/BmpLayout.h"
#include "Platform/Files/FileApi.h"
#include "RaCMapSource.h"

#include <cstdarg>
#include <cstring>
#include <new>
#include <vector>

namespace
{
// Returns 0 for a depth that is not supported, 32 for example, and the callers use that as their
// test.
int BytesPerPixel(int bitsPerPixel)
{
    switch (bitsPerPixel)
    {
    case 8:
        return 1;
    case 16:
        return 2;
    case 24:
        return 3;
    default:
        return 0;
    }
}

// Rows in the file are padded with zero bytes to a multiple of four.
uint64_t PaddedRow(uint64_t rowBytes)
{
    // Five 24-bit pixels take 15 bytes: 15 + 3 = 18, and clearing the low two bits gives 16. A
    // multiple of four stays as it is.
    return (rowBytes + 3) & ~uint64_t(3);
}

// Works in place on 24-bit rows only. It is its own inverse, so reading and writing share it.
void SwapRedBlue(uint8_t *row, int width)
{
    for (int i = 0; i < width; ++i)
    {
        uint8_t t = row[i * 3];
        row[i * 3] = row[i * 3 + 2];
        row[i * 3 + 2] = t;
    }
}

// The line of a refusal found in the file's layout; the oldest failures keep their lines.
void LayoutError(BmpRefusal refusal, const BmpLayout &layout, const char *name)
{
    switch (refusal)
    {
    case BmpRefusal::FileHeaderCutOff:
        BMPError("Unable to read in bitmap header.");
        break;
    case BmpRefusal::NotBmp:
        BMPError("Invalid BMP file: %s", name);
        break;
    case BmpRefusal::InfoHeaderCutOff:
        BMPError("Unable to read bitmap info header.");
        break;
    case BmpRefusal::HeaderSize:
        BMPError("We only support the info bitmap type.");
        break;
    case BmpRefusal::RunLength:
        // One refusal covers both run-length kinds, so the compression field tells them apart: 1
        // is RLE8.
        BMPError(layout.compression == 1 ? "RLE8 not yet supported." : "RLE4 not yet supported.");
        break;
    case BmpRefusal::Compression:
        BMPError("Unknown compression type.");
        break;
    case BmpRefusal::PaletteOverlap:
        BMPError("Unable to read palette.");
        break;
    case BmpRefusal::PixelsPastEnd:
        BMPError("Bitmap rows lie beyond the end of %s.", name);
        break;
    default:
        BMPError("Invalid BMP file %s: %s.", name, BmpRefusalText(refusal));
        break;
    }
}

// Goes through the checks before it allocates anything, and frees what it has allocated on a later
// failure. A refused image has null buffers but may already carry the file's size and depth, so
// callers go by the result and not by the fields.
bool ReadBody(RaCMapSource &source, const char *name, BMPImage &image)
{
    BmpLayout layout;
    BmpRefusal refusal =
        BmpReadHeaders([&](void *buffer, size_t count) { return source.ReadAll(buffer, count); }, layout);
    if (refusal != BmpRefusal::None)
    {
        LayoutError(refusal, layout, name);
        return false;
    }
    image.nBitsPerPixel = layout.bitsPerPixel;
    image.nWidth = layout.width;
    image.nHeight = layout.height;
    image.pData = nullptr;
    image.pPalette = nullptr;
    const int bytesPerPixel = BytesPerPixel(layout.bitsPerPixel);
    if (!bytesPerPixel)
    {
        BMPError("BPP %d not supported.", layout.bitsPerPixel);
        return false;
    }
    // Top-down pictures (negative height) and empty ones are not map data.
    if (layout.width <= 0 || layout.height <= 0)
    {
        BMPError("Invalid BMP size %d x %d: %s", layout.width, layout.height, name);
        return false;
    }
    // Needs the size of the source to judge whether the data fits in it, and runs before the
    // offsets are used for seeking.
    refusal = BmpPlaceData(layout, source.GetSize());
    if (refusal != BmpRefusal::None)
    {
        LayoutError(refusal, layout, name);
        return false;
    }

    if (bytesPerPixel == 1)
    {
        // The palette states its entries (all 256 when it says 0); those it leaves out are black.
        uint8_t entries[BMP_PALETTE_ENTRIES * 4] = {};
        image.pPalette = new (std::nothrow) uint8_t[BMP_PALETTE_ENTRIES * 3];
        // The buffer holds 256 entries of four bytes, so this read relies on paletteCount being at
        // most 256.
        if (!image.pPalette || !source.Seek(layout.paletteAt) || !source.ReadAll(entries, layout.paletteCount * 4))
        {
            BMPError("Unable to read palette.");
            FreeBMP(image);
            return false;
        }
        for (int i = 0; i < BMP_PALETTE_ENTRIES; ++i)
        {
            // A file entry is blue, green, red and an unused byte: 10 20 30 0 becomes 30 20 10.
            image.pPalette[i * 3] = entries[i * 4 + 2];
            image.pPalette[i * 3 + 1] = entries[i * 4 + 1];
            image.pPalette[i * 3 + 2] = entries[i * 4];
        }
    }

    const uint64_t rowBytes = layout.rowBytes;
    image.pData = new (std::nothrow) uint8_t[rowBytes * layout.rows];
    if (!image.pData)
    {
        BMPError("Unable to allocate bitmap rows for %s.", name);
        FreeBMP(image);
        return false;
    }
    source.Seek(layout.pixelsAt);
    for (uint32_t i = 0; i < layout.rows; ++i)
    {
        // The first row in the file is the bottom one. With three rows, i = 0 fills row 2 and i =
        // 2 fills row 0.
        if (!BMPLineNone(source, image.pData + rowBytes * (layout.rows - 1 - i), layout.width, bytesPerPixel))
        {
            FreeBMP(image);
            return false;
        }
    }
    return true;
}
} // namespace

// Text beyond 511 characters is cut off. The tag logged with it names this place, not the
// caller's, so the message itself has to tell the errors apart.
void BMPError(const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    g_Log.PrintErrTag(__FILE__, __LINE__);
    // The finished text goes in as an argument, so a percent sign in a file name is not taken for
    // a format.
    g_Log.Print("%s\n", text);
}

bool ReadBMPFromSource(RaCMapSource &source, const char *name, BMPImage &image)
{
    // Nothing here frees buffers that the image held before, so a used image has to go through
    // FreeBMP first.
    image = BMPImage();
    return ReadBody(source, name ? name : "", image);
}

bool ReadBMPFromIRD(KoCIRD *archive, const char *name, BMPImage &image)
{
    RaCMapSource source;
    if (!source.OpenIRD(archive, name))
    {
        // ReadBMPFromSource is not reached on this path, so the image is cleared here to keep old
        // pointers out of the caller's hands.
        image = BMPImage();
        BMPError("Unable to open %s.", name ? name : "(null)");
        return false;
    }
    return ReadBMPFromSource(source, name, image);
}

bool ReadBMP(const char *path, BMPImage &image)
{
    RaCMapSource source;
    if (!source.OpenFile(path))
    {
        image = BMPImage();
        BMPError("Unable to open %s.", path ? path : "(null)");
        return false;
    }
    return ReadBMPFromSource(source, path, image);
}

// Expects the source at the start of a row and leaves it at the start of the next, so the rows
// must be read one after another. The line buffer needs width * bytesPerPixel bytes, as the
// padding is not stored in it.
bool BMPLineNone(RaCMapSource &source, uint8_t *line, int width, int bytesPerPixel)
{
    const unsigned rowBytes = static_cast<unsigned>(width) * bytesPerPixel;
    if (source.Read(line, rowBytes) != rowBytes)
    {
        BMPError("BMPLineNone failed.");
        return false;
    }
    // The padding of the last row may be missing at the end of the file.
    const unsigned padding = static_cast<unsigned>(PaddedRow(rowBytes) - rowBytes);
    // Padding to a multiple of four is three bytes at most.
    uint8_t skipped[3];
    source.Read(skipped, padding);
    if (bytesPerPixel == 3)
        SwapRedBlue(line, width);
    return true;
}

bool BMPEncodeLine(FILE *fp, const uint8_t *row, int width, int bytesPerPixel)
{
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    // Works on a copy, because the swap would otherwise change the caller's picture.
    std::vector<uint8_t> line(row, row + rowBytes);
    if (bytesPerPixel == 3)
        SwapRedBlue(line.data(), width);
    // Three 24-bit pixels are 9 bytes and grow to 12 with zeros.
    line.resize(PaddedRow(rowBytes), 0);
    if (std::fwrite(line.data(), 1, line.size(), fp) != line.size())
    {
        BMPError("BMPEncodeLine Failed.");
        return false;
    }
    return true;
}

// The depth, size and data are checked before the file is opened, because opening for writing
// empties an existing file. A failure after that returns false and leaves the unfinished file in
// place.
bool WriteBMP(const char *path, const BMPImage &image)
{
    const int bytesPerPixel = BytesPerPixel(image.nBitsPerPixel);
    if (!bytesPerPixel)
    {
        BMPError("BPP %d not supported.", image.nBitsPerPixel);
        return false;
    }
    if (image.nWidth <= 0 || image.nHeight <= 0 || !image.pData)
    {
        BMPError("Invalid BMP size %d x %d: %s", image.nWidth, image.nHeight, path ? path : "(null)");
        return false;
    }
    FILE *fp = path ? PlatformFOpen(path, "wb") : nullptr;
    if (!fp)
    {
        BMPError("Unable to open %s.", path ? path : "(null)");
        return false;
    }
    BMPFILEHEADER file = {};
    BMPINFOHEADER info = {};
    info.dwSize = sizeof(BMPINFOHEADER);
    info.nWidth = image.nWidth;
    info.nHeight = image.nHeight;
    info.wPlanes = 1;
    info.wBitCount = static_cast<uint16_t>(image.nBitsPerPixel);
    info.dwCompression = 0;
    info.dwSizeImage = static_cast<uint32_t>(image.nWidth) * static_cast<uint32_t>(image.nHeight);
    info.dwClrUsed = BMP_PALETTE_ENTRIES;
    info.dwClrImportant = BMP_PALETTE_ENTRIES;
    bool ok = true;
    // Holds the place with zeros for now; the file size and the pixel offset are known only after
    // the rest is written, and the header is then written again.
    if (std::fwrite(&file, sizeof(file), 1, fp) != 1)
    {
        BMPError("Unable to fwrite.");
        ok = false;
    }
    else if (std::fwrite(&info, sizeof(info), 1, fp) != 1)
    {
        BMPError("fwrite failed.");
        ok = false;
    }
    if (ok && bytesPerPixel == 1)
    {
        uint8_t entries[BMP_PALETTE_ENTRIES * 4] = {};
        // Without a palette the loop does not run and 256 black entries are written, which keeps
        // the pixel offset the same.
        for (int i = 0; image.pPalette && i < BMP_PALETTE_ENTRIES; ++i)
        {
            entries[i * 4] = image.pPalette[i * 3 + 2];
            entries[i * 4 + 1] = image.pPalette[i * 3 + 1];
            entries[i * 4 + 2] = image.pPalette[i * 3];
        }
        if (std::fwrite(entries, sizeof(entries), 1, fp) != 1)
        {
            BMPError("fwrite failed.");
            ok = false;
        }
    }
    // The headers take 14 + 40 = 54 bytes, and an 8-bit palette adds 1024, so the pixels start at
    // 54 or 1078.
    const long offBits = ok ? std::ftell(fp) : -1;
    const size_t rowBytes = static_cast<size_t>(image.nWidth) * bytesPerPixel;
    // Starts with the last row, as the file is stored bottom up, and stops at the first row that
    // fails.
    for (int i = image.nHeight - 1; ok && i >= 0; --i)
        ok = BMPEncodeLine(fp, image.pData + rowBytes * i, image.nWidth, bytesPerPixel);
    if (ok)
    {
        const long end = std::ftell(fp);
        file.wType = BMP_TYPE;
        file.dwSize = static_cast<uint32_t>(end);
        file.dwOffBits = static_cast<uint32_t>(offBits);
        // Goes back to the start and replaces the zeros. A 24-bit picture of 3 x 2 ends at 54 + 2
        // * 12 = 78, which becomes dwSize.
        if (offBits < 0 || end < 0 || std::fseek(fp, 0, SEEK_SET) || std::fwrite(&file, sizeof(file), 1, fp) != 1)
        {
            BMPError("Unable to fwrite.");
            ok = false;
        }
    }
    // Closing flushes what is still buffered, so a full disk may show only here. The message is
    // skipped when an earlier failure has already been logged.
    if (std::fclose(fp))
    {
        if (ok)
            BMPError("Unable to fwrite.");
        ok = false;
    }
    return ok;
}

// bytesPerPixel is set even on failure, to 0 for a depth that is not supported. As with reading,
// buffers the image held before are not freed.
bool NewBMP(int &bytesPerPixel, int width, int height, int bitsPerPixel, BMPImage &image)
{
    image = BMPImage();
    bytesPerPixel = BytesPerPixel(bitsPerPixel);
    if (!bytesPerPixel)
    {
        BMPError("NewBMP: 8 or 24 bit only.");
        return false;
    }
    image.nBitsPerPixel = bitsPerPixel;
    image.nWidth = width;
    image.nHeight = height;
    if (width <= 0 || height <= 0)
    {
        BMPError("Invalid BMP size %d x %d: %s", width, height, "NewBMP");
        return false;
    }
    // The empty parentheses zero the pixels. The factors are widened first, since 50000 x 50000
    // would already overflow an int.
    image.pData = new (std::nothrow) uint8_t[uint64_t(width) * uint64_t(height) * bytesPerPixel]();
    if (!image.pData)
    {
        BMPError("NewBMP: malloc failed.");
        return false;
    }
    if (bytesPerPixel == 1)
    {
        image.pPalette = new (std::nothrow) uint8_t[BMP_PALETTE_ENTRIES * 3]();
        if (!image.pPalette)
        {
            BMPError("NewBMP: unable to malloc palette.");
            FreeBMP(image);
            return false;
        }
    }
    return true;
}

// Resets the pointers, so a second call does nothing; deleting null is allowed. The size and depth
// stay as they were.
void FreeBMP(BMPImage &image)
{
    delete[] image.pPalette;
    delete[] image.pData;
    image.pPalette = nullptr;
    image.pData = nullptr;
}
