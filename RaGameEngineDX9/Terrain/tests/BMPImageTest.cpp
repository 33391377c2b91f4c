/*
 * Checks that BMP pictures are read, written, allocated and refused as BMPImage.h's functions
 * promise. Most reading tests fill a HandBmp, turn it into file bytes with Build, read those
 * through ReadFromBytes and compare the copy made by Pixels with a known picture. Picture and
 * Pixels hold rows from the top without padding and 24-bit pixels red first, while FileRows turns
 * them into the file's order, so the two sides of a comparison meet in memory order. Writing tests
 * go through a real file in a ScratchDir and look at its raw bytes. An image that was read or made
 * has to be given to FreeBMP before its BMPImage is used again.
 */
#include "BMPImage.h"
#include "RaCMapSource.h"
#include "RaTerrainTestUtil.h"

#include "TestSupport/TestImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A BMP file put together byte by hand, so that every field can be broken.
struct HandBmp
{
    // Also decides whether Build writes a palette: only a value of 8 gives one, whatever
    // paletteEntries says.
    int bpp = 8;
    int32_t width = 1;
    int32_t height = 1;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    uint32_t colorsUsed = 0;
    uint16_t type = BMP_TYPE;
    int paletteEntries = 256; // for 8 bits
    int64_t offBits = -1;     // -1: right after the palette
    Bytes rows;               // in file order, padded
    Bytes trailer;

    // Joins the headers, palette, rows and trailer in file order without checking that they agree,
    // so a test can break one field and leave the others sound. With the defaults the pixel offset
    // is 14 + 40 + 256 * 4 = 1078; at 24 bits it is 54.
    Bytes Build() const
    {
        const Bytes palette = PaletteBytes();
        BMPFILEHEADER file = {};
        file.wType = type;
        // The 40 counts the info header as it is written, not headerSize, so a false headerSize
        // does not move the rows as well.
        file.dwOffBits = offBits >= 0 ? uint32_t(offBits) : uint32_t(14 + 40 + palette.size());
        BMPINFOHEADER info = {};
        info.dwSize = headerSize;
        info.nWidth = width;
        info.nHeight = height;
        info.wPlanes = 1;
        info.wBitCount = uint16_t(bpp);
        info.dwCompression = compression;
        info.dwClrUsed = colorsUsed;
        Bytes out = LE(file) + LE(info) + palette + rows + trailer;
        const uint32_t size = uint32_t(out.size());
        // The total is known only after the parts are joined, so it is patched in behind the two
        // bytes of the type.
        std::memcpy(&out[2], &size, 4);
        return out;
    }
    Bytes PaletteBytes() const
    {
        Bytes out;
        // The depth test sits in the loop condition, so other depths get an empty palette. The
        // values wrap at 256: entry 100 starts with 300 - 256 = 44.
        for (int i = 0; bpp == 8 && i < paletteEntries; ++i)
            out += Bytes{char(i * 3), char(i * 3 + 1), char(i * 3 + 2), 0}; // blue, green, red, reserved
        return out;
    }
};

// The pixel bytes of a test picture, top row first: every byte differs from its neighbours.
std::vector<uint8_t> Picture(int width, int height, int bytesPerPixel)
{
    std::vector<uint8_t> out(size_t(width) * height * bytesPerPixel);
    // The values run 1, 8, 15 and so on. As 7 is odd, a value comes back only after 256 bytes, so
    // swapped pixels or rows in these small pictures cannot go unnoticed.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint8_t(i * 7 + 1);
    return out;
}

// The picture as file rows: bottom row first, 24-bit pixels blue first, padded with pad.
Bytes FileRows(const std::vector<uint8_t> &picture, int width, int height, int bytesPerPixel, char pad = char(0xEE))
{
    Bytes out;
    const int rowBytes = width * bytesPerPixel;
    for (int r = height - 1; r >= 0; --r)
    {
        Bytes row(reinterpret_cast<const char *>(picture.data()) + r * rowBytes, rowBytes);
        // The loop runs for 3-byte pixels only; 16-bit pixels keep their byte order in the file.
        for (int x = 0; bytesPerPixel == 3 && x < width; ++x)
            std::swap(row[x * 3], row[x * 3 + 2]);
        // The outer remainder turns a pad of 4 into 0: a row of 5 bytes gets 3 more, a row of 4
        // gets none. The default pad 0xEE is not zero, so padding taken for pixels shows up in a
        // comparison.
        row.append((4 - rowBytes % 4) % 4, pad);
        out += row;
    }
    return out;
}

bool ReadFromBytes(const Bytes &bytes, BMPImage &image)
{
    // The name given here is the one that the expected messages of the malformed files contain.
    RaCMapSource source;
    source.OpenMemory(bytes.data(), bytes.size(), "hand.bmp");
    return ReadBMPFromSource(source, "hand.bmp", image);
}

std::vector<uint8_t> Pixels(const BMPImage &image)
{
    // Needs an image that was read or made successfully, as pData is used unchecked. The result is
    // a copy and outlives FreeBMP.
    const int bytesPerPixel = image.nBitsPerPixel / 8;
    return std::vector<uint8_t>(image.pData, image.pData + size_t(image.nWidth) * image.nHeight * bytesPerPixel);
}
} // namespace

TEST(BMPImage, ReadsEveryWidthAtEveryDepthTopRowFirst)
{
    for (int bpp : {8, 16, 24})
    {
        // Widths 1 to 5 meet every padding length: 24-bit rows of 3, 6, 9, 12 and 15 bytes need 1,
        // 2, 3, 0 and 1 more.
        for (int width = 1; width <= 5; ++width)
        {
            SCOPED_TRACE("bpp " + std::to_string(bpp) + " width " + std::to_string(width));
            const int height = 3;
            const std::vector<uint8_t> picture = Picture(width, height, bpp / 8);
            HandBmp hand;
            hand.bpp = bpp;
            hand.width = width;
            hand.height = height;
            hand.rows = FileRows(picture, width, height, bpp / 8);
            BMPImage image;
            ASSERT_TRUE(ReadFromBytes(hand.Build(), image));
            EXPECT_EQ(bpp, image.nBitsPerPixel);
            EXPECT_EQ(width, image.nWidth);
            EXPECT_EQ(height, image.nHeight);
            EXPECT_EQ(picture, Pixels(image));
            EXPECT_EQ(bpp == 8, image.pPalette != nullptr);
            FreeBMP(image);
            // FreeBMP has to clear both pointers, not just release the memory, so that a freed
            // image reads as empty.
            EXPECT_EQ(nullptr, image.pData);
            EXPECT_EQ(nullptr, image.pPalette);
        }
    }
}

TEST(BMPImage, RowReaderSkipsThePaddingAndTurns24BitPixelsToRedGreenBlue)
{
    struct Case
    {
        int bytesPerPixel;
        // Rows are rounded up to 4 bytes: 5 becomes 8, 10 becomes 12 and 15 becomes 16.
        unsigned consumed; // 5 pixels and their padding
    } cases[] = {{1, 8}, {2, 12}, {3, 16}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.bytesPerPixel);
        Bytes bytes;
        for (int i = 0; i < 5 * c.bytesPerPixel; ++i)
            bytes += char(i + 1);
        bytes.append(c.consumed - bytes.size(), char(0xEE));
        // More data follows the row, so a reader that goes too far would succeed and be caught
        // only by the position checked below.
        bytes += "next";
        RaCMapSource source;
        source.OpenMemory(bytes.data(), bytes.size(), "row");
        uint8_t line[15] = {};
        ASSERT_TRUE(BMPLineNone(source, line, 5, c.bytesPerPixel));
        EXPECT_EQ(c.consumed, source.Tell());
        if (c.bytesPerPixel == 3)
        {
            // The file bytes 1 to 15 are five blue, green, red triples, so each triple comes out
            // reversed: 1, 2, 3 becomes 3, 2, 1.
            const uint8_t rgb[15] = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13};
            EXPECT_EQ(0, std::memcmp(rgb, line, 15));
        }
        else
        {
            for (int i = 0; i < 5 * c.bytesPerPixel; ++i)
                EXPECT_EQ(i + 1, line[i]);
        }
    }
}

TEST(BMPImage, ShortRowFailsAndIsLogged)
{
    // One byte less than the row of 8 asked for. A row of 8 has no padding, so it is the pixels
    // themselves that run out.
    const Bytes bytes(7, 'x');
    RaCMapSource source;
    source.OpenMemory(bytes.data(), bytes.size(), "row");
    uint8_t line[8];
    LogCapture log;
    EXPECT_FALSE(BMPLineNone(source, line, 8, 1));
    EXPECT_TRUE(log.Has("ERROR:"));
    EXPECT_TRUE(log.Has("BMPLineNone failed.\n"));
}

TEST(BMPImage, SixteenBitPixelsKeepTheirBytesAndTwentyFourBitOnesComeOutRedGreenBlue)
{
    HandBmp hand;
    hand.bpp = 16;
    hand.width = 2;
    hand.rows = Bytes("\x03\xE8\x12\x34", 4);
    BMPImage image;
    ASSERT_TRUE(ReadFromBytes(hand.Build(), image));
    EXPECT_EQ((std::vector<uint8_t>{0x03, 0xE8, 0x12, 0x34}), Pixels(image));
    FreeBMP(image);

    // The same HandBmp goes on with its height of 1; depth, width and rows have to change together
    // to stay consistent.
    hand.bpp = 24;
    hand.width = 1;
    // The length is given because the row ends in a zero byte, which a plain C string would drop.
    hand.rows = Bytes("\x10\x20\x30\x00", 4); // blue, green, red, padding
    ASSERT_TRUE(ReadFromBytes(hand.Build(), image));
    EXPECT_EQ((std::vector<uint8_t>{0x30, 0x20, 0x10}), Pixels(image));
    FreeBMP(image);
}

TEST(BMPImage, AShortPaletteReadsItsStatedEntriesAndLeavesTheRestBlack)
{
    HandBmp hand;
    hand.bpp = 8;
    hand.width = 4;
    hand.height = 2;
    hand.colorsUsed = 16;
    // colorsUsed is what the header states and paletteEntries what Build writes; both are 16, so
    // the pixels begin at 54 + 64 = 118.
    hand.paletteEntries = 16;
    hand.rows = Bytes("\x05\x06\x07\x08\x01\x02\x03\x04", 8);
    const Bytes bytes = hand.Build();
    BMPImage image;
    ASSERT_TRUE(ReadFromBytes(bytes, image));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}), Pixels(image));
    ASSERT_NE(nullptr, image.pPalette);
    for (int i = 0; i < 16; ++i)
    {
        // A file entry has four bytes, blue first; in memory it has three, red first. Entry 1 is
        // 3, 4, 5, 0 in the file and 5, 4, 3 in pPalette.
        EXPECT_EQ(i * 3 + 2, image.pPalette[i * 3]); // red
        EXPECT_EQ(i * 3 + 1, image.pPalette[i * 3 + 1]);
        EXPECT_EQ(i * 3, image.pPalette[i * 3 + 2]);
    }
    // The entries past the stated ones are not taken from the rows that follow.
    for (int i = 16 * 3; i < 256 * 3; ++i)
        EXPECT_EQ(0, image.pPalette[i]) << i;
    FreeBMP(image);
}

TEST(BMPImage, ImageFilesReadIntoThePicturesTheyHold)
{
    size_t read = 0;
    for (const TestImage &file : TestImageFiles())
    {
        // Targa pictures are another format, and 32-bit bitmaps are refused by the reader, as a
        // test further down shows.
        if (file.tga || file.bits == 32)
            continue;
        SCOPED_TRACE(file.name);
        BMPImage image;
        ASSERT_TRUE(ReadFromBytes(file.Bytes(), image));
        EXPECT_EQ(file.bits, image.nBitsPerPixel);
        EXPECT_EQ(file.width, image.nWidth);
        EXPECT_EQ(file.height, image.nHeight);
        EXPECT_EQ(file.bits == 8, image.pPalette != nullptr);
        for (int y = 0; y < image.nHeight; ++y)
            for (int x = 0; x < image.nWidth; ++x)
            {
                // Rows from the top, red first; 8-bit pixels through the palette.
                const uint8_t *p = image.pData + (size_t(y) * image.nWidth + x) * (image.nBitsPerPixel / 8);
                if (image.nBitsPerPixel == 8)
                    p = image.pPalette + *p * 3;
                // Colour gives alpha, red, green and blue from the high byte down. These pictures
                // carry no alpha, so it is expected to be 0xFF throughout.
                EXPECT_EQ(file.Colour(x, y), 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2])
                    << x << ", " << y;
            }
        FreeBMP(image);
        ++read;
    }
    EXPECT_GE(read, 12u); // the 8- and 24-bit files of the table
}

TEST(BMPImage, OffsetsAndPalettesThatDoNotFitAreRefusedWithTheirLine)
{
    // Maps the reason named in the shared refusal table to the line this reader logs for it. A new
    // reason in that table needs an entry here.
    const std::map<std::string, std::string> lines = {
        {"the pixel offset points into the headers",
         "Invalid BMP file test.bmp: the pixel offset points into the headers.\n"},
        {"the pixels lie past the end of the file", "Bitmap rows lie beyond the end of test.bmp.\n"},
        {"the palette does not fit before the pixels", "Unable to read palette.\n"},
        {"the palette has more entries than the depth",
         "Invalid BMP file test.bmp: the palette has more entries than the depth.\n"},
    };
    for (const TestImageRefusal &bad : TestImageRefusals())
    {
        SCOPED_TRACE(bad.image.name);
        const Bytes bytes = bad.image.Bytes();
        RaCMapSource source;
        source.OpenMemory(bytes.data(), bytes.size(), "test.bmp");
        LogCapture log;
        BMPImage image;
        EXPECT_FALSE(ReadBMPFromSource(source, "test.bmp", image));
        EXPECT_EQ(nullptr, image.pData);
        EXPECT_EQ(nullptr, image.pPalette);
        // Has to come before lines.at, which throws on a reason the map does not hold.
        ASSERT_EQ(1u, lines.count(bad.why));
        EXPECT_TRUE(log.Has(lines.at(bad.why))) << log.Text();
    }
}

TEST(BMPImage, WriteThenReadRoundTripsAtEveryDepthAndLeavesTheImageAlone)
{
    ScratchDir dir;
    for (int bpp : {8, 16, 24})
    {
        SCOPED_TRACE(bpp);
        BMPImage image;
        int bytesPerPixel = 0;
        // NewBMP reports the bytes per pixel through its first argument; the picture and the row
        // sizes below are computed from it.
        ASSERT_TRUE(NewBMP(bytesPerPixel, 5, 3, bpp, image));
        const std::vector<uint8_t> picture = Picture(5, 3, bytesPerPixel);
        std::memcpy(image.pData, picture.data(), picture.size());
        // The 768 bytes are 256 entries of three. The pointer test skips the loop at 16 and 24
        // bits, where there is no palette.
        for (int i = 0; image.pPalette && i < 768; ++i)
            image.pPalette[i] = uint8_t(255 - i);
        const std::string path = dir.File("out" + std::to_string(bpp) + ".bmp");
        ASSERT_TRUE(WriteBMP(path.c_str(), image));
        EXPECT_EQ(picture, Pixels(image)); // the caller's rows are not turned

        const Bytes file = ReadWholeFile(path);
        // In the file an entry takes four bytes, so the 768 bytes in memory become 1024.
        const size_t paletteBytes = bpp == 8 ? 1024 : 0;
        // The division drops the rest, which rounds up to 4: 5 gives 8, 10 gives 12, 15 gives 16.
        // The whole files are thus 1102, 90 and 102 bytes long.
        const size_t rowBytes = (5 * bytesPerPixel + 3) / 4 * 4;
        ASSERT_EQ(54 + paletteBytes + 3 * rowBytes, file.size());
        BMPFILEHEADER head;
        std::memcpy(&head, file.data(), sizeof(head));
        // The plus hands gtest a plain value; without it the macro would bind a reference to the
        // field inside the header struct.
        EXPECT_EQ(BMP_TYPE, +head.wType);
        EXPECT_EQ(file.size(), +head.dwSize);
        EXPECT_EQ(54 + paletteBytes, +head.dwOffBits);
        BMPINFOHEADER info;
        std::memcpy(&info, file.data() + 14, sizeof(info));
        EXPECT_EQ(40u, +info.dwSize);
        EXPECT_EQ(15u, +info.dwSizeImage);
        // The count is 256 at 16 and 24 bits too, where no palette is written, so ReadBMP below
        // has to accept such a header without looking for entries.
        EXPECT_EQ(256u, +info.dwClrUsed);
        EXPECT_EQ(256u, +info.dwClrImportant);
        // Compares everything up to the end of the file, so stray bytes after the last row would
        // fail as well.
        EXPECT_EQ(FileRows(picture, 5, 3, bytesPerPixel, 0), file.substr(54 + paletteBytes));

        BMPImage back;
        ASSERT_TRUE(ReadBMP(path.c_str(), back));
        EXPECT_EQ(bpp, back.nBitsPerPixel);
        EXPECT_EQ(5, back.nWidth);
        EXPECT_EQ(3, back.nHeight);
        EXPECT_EQ(picture, Pixels(back));
        if (bpp == 8)
        {
            ASSERT_NE(nullptr, back.pPalette);
            EXPECT_EQ(0, std::memcmp(image.pPalette, back.pPalette, 768));
        }
        else
        {
            EXPECT_EQ(nullptr, back.pPalette);
        }
        FreeBMP(back);
        FreeBMP(image);
    }
}

TEST(BMPImage, WrittenRowsArePaddedWithZerosBottomRowFirst)
{
    ScratchDir dir;
    BMPImage image;
    int bytesPerPixel = 0;
    ASSERT_TRUE(NewBMP(bytesPerPixel, 1, 2, 24, image));
    const uint8_t rgb[6] = {1, 2, 3, 4, 5, 6}; // top pixel 1, 2, 3
    std::memcpy(image.pData, rgb, 6);
    const std::string path = dir.File("rows.bmp");
    ASSERT_TRUE(WriteBMP(path.c_str(), image));
    // The 54 bytes of headers are cut off. The bottom pixel 4, 5, 6 comes first as 6, 5, 4, and
    // one zero fills each 3-byte row to 4.
    EXPECT_EQ(Bytes("\x06\x05\x04\x00\x03\x02\x01\x00", 8), ReadWholeFile(path).substr(54));
    FreeBMP(image);
}

TEST(BMPImage, NewBMPGivesBytesPerPixelAndAPaletteOnlyForEightBits)
{
    struct Case
    {
        int bits;
        bool ok;
        int bytesPerPixel;
        bool palette;
    } cases[] = {
        {8, true, 1, true}, {16, true, 2, false}, {24, true, 3, false}, {32, false, 0, false}, {4, false, 0, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.bits);
        LogCapture log;
        BMPImage image;
        // Starts at -1 so that a refusal is seen to set it to 0 and not merely to leave it alone.
        int bytesPerPixel = -1;
        EXPECT_EQ(c.ok, NewBMP(bytesPerPixel, 3, 2, c.bits, image));
        EXPECT_EQ(c.bytesPerPixel, bytesPerPixel);
        EXPECT_EQ(c.palette, image.pPalette != nullptr);
        if (c.ok)
        {
            EXPECT_EQ(c.bits, image.nBitsPerPixel);
            EXPECT_EQ(3, image.nWidth);
            EXPECT_EQ(2, image.nHeight);
            ASSERT_NE(nullptr, image.pData);
            image.pData[3 * 2 * c.bytesPerPixel - 1] = 1; // the whole buffer is there
        }
        else
        {
            EXPECT_TRUE(log.Has("NewBMP: 8 or 24 bit only.\n"));
        }
        // Runs for the refused depths too, so FreeBMP has to accept an image that never got a
        // buffer.
        FreeBMP(image);
    }
    BMPImage image;
    int bytesPerPixel = 0;
    EXPECT_FALSE(NewBMP(bytesPerPixel, 0, 2, 8, image));
    EXPECT_EQ(nullptr, image.pData);
}

TEST(BMPImage, MalformedFilesAreRefusedWithALoggedError)
{
    HandBmp good;
    good.bpp = 24;
    good.width = 2;
    good.height = 2;
    // Two rows of 6 pixel bytes and 2 bytes of padding each. With 54 bytes of headers the good
    // file is 70 bytes long.
    good.rows = Bytes(16, 'r');
    struct Case
    {
        const char *what;
        HandBmp hand;
        size_t cut; // bytes kept, 0 for all
        const char *message;
    };
    std::vector<Case> cases;
    // Each case starts from its own copy of the good file and spoils one thing, so the message can
    // be laid to that change. The cut is applied later, to the finished bytes.
    auto with = [&](const char *what, auto change, const char *message, size_t cut = 0) {
        Case c{what, good, cut, message};
        change(c.hand);
        cases.push_back(c);
    };
    // Thirteen bytes are one less than the file header; the 53 of the short info header are one
    // less than both headers together.
    with(
        "short file header", [](HandBmp &) {}, "Unable to read in bitmap header.\n", 13);
    with(
        "wrong type", [](HandBmp &h) { h.type = 0x4D42 + 1; }, "Invalid BMP file: hand.bmp\n");
    with(
        "short info header", [](HandBmp &) {}, "Unable to read bitmap info header.\n", 53);
    // Only the stated size changes. The full 40 bytes are still written, so the refusal must come
    // from the value and not from missing data.
    with(
        "core header", [](HandBmp &h) { h.headerSize = 12; }, "We only support the info bitmap type.\n");
    with(
        "64-byte header", [](HandBmp &h) { h.headerSize = 64; }, "We only support the info bitmap type.\n");
    with(
        "32 bits", [](HandBmp &h) { h.bpp = 32; }, "BPP 32 not supported.\n");
    with(
        "width 0", [](HandBmp &h) { h.width = 0; }, "Invalid BMP size 0 x 2: hand.bmp\n");
    with(
        "negative width", [](HandBmp &h) { h.width = -2; }, "Invalid BMP size -2 x 2: hand.bmp\n");
    with(
        "height 0", [](HandBmp &h) { h.height = 0; }, "Invalid BMP size 2 x 0: hand.bmp\n");
    with(
        "top-down", [](HandBmp &h) { h.height = -2; }, "Invalid BMP size 2 x -2: hand.bmp\n");
    with(
        "RLE8", [](HandBmp &h) { h.compression = 1; }, "RLE8 not yet supported.\n");
    with(
        "RLE4", [](HandBmp &h) { h.compression = 2; }, "RLE4 not yet supported.\n");
    with(
        "bit fields", [](HandBmp &h) { h.compression = 3; },
        "Invalid BMP file hand.bmp: bit-field pixels are not read.\n");
    with(
        "bit fields with alpha", [](HandBmp &h) { h.compression = 6; },
        "Invalid BMP file hand.bmp: bit-field pixels are not read.\n");
    with(
        "JPEG inside", [](HandBmp &h) { h.compression = 4; }, "Unknown compression type.\n");
    // An offset of 54 puts the pixels right behind the headers and leaves no room for a palette.
    // The 8 bytes of rows still lie inside the file, so the row check cannot be what refuses it.
    with(
        "short palette", [](HandBmp &h) { h.bpp = 8, h.paletteEntries = 200, h.offBits = 54; },
        "Unable to read palette.\n");
    // The rows need 8 + 6 = 14 bytes, as the last one may lack its padding; 13 is one too few.
    with(
        "rows cut short", [](HandBmp &h) { h.rows.resize(13); }, "Bitmap rows lie beyond the end of hand.bmp.\n");
    with(
        "offset past the end", [](HandBmp &h) { h.offBits = 1000; }, "Bitmap rows lie beyond the end of hand.bmp.\n");
    // A row of about 6.4 billion bytes no longer fits in 32 bits, and all rows together exceed a
    // signed 64-bit number. A size that wrapped round could seem to fit the file.
    with(
        "sizes that overflow", [](HandBmp &h) { h.width = 0x7FFFFFFF, h.height = 0x7FFFFFFF; },
        "Bitmap rows lie beyond the end of hand.bmp.\n");
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = c.hand.Build();
        if (c.cut)
            bytes.resize(c.cut);
        LogCapture log;
        BMPImage image;
        EXPECT_FALSE(ReadFromBytes(bytes, image));
        EXPECT_EQ(nullptr, image.pData);
        EXPECT_EQ(nullptr, image.pPalette);
        EXPECT_TRUE(log.Has("ERROR:"));
        EXPECT_TRUE(log.Has(c.message)) << log.Text();
    }
    // The good file reads, the last row without its padding too.
    BMPImage image;
    // Dropping 2 of the 70 bytes takes just the padding of the last row and leaves the 14 row
    // bytes that are needed.
    Bytes bytes = good.Build();
    bytes.resize(bytes.size() - 2);
    EXPECT_TRUE(ReadFromBytes(bytes, image));
    FreeBMP(image);
}

TEST(BMPImage, ReadsFromAnArchiveAndLogsAMissingEntry)
{
    HandBmp hand;
    hand.bpp = 16;
    hand.width = 1;
    hand.rows = Bytes("\x01\x02\x00\x00", 4);
    // The entry is stored with a forward slash and asked for with a backslash, so the lookup has
    // to treat them alike.
    TestArchive archive({{"Field/height.bmp", hand.Build()}});
    BMPImage image;
    ASSERT_TRUE(ReadBMPFromIRD(archive.Get(), "Field\\height.bmp", image));
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), Pixels(image));
    FreeBMP(image);

    LogCapture log;
    EXPECT_FALSE(ReadBMPFromIRD(archive.Get(), "Field\\missing.bmp", image));
    EXPECT_TRUE(log.Has("Unable to open Field\\missing.bmp.\n"));
    // A null archive has to behave like a missing entry. The log keeps its earlier lines, so each
    // failure here uses a name of its own.
    EXPECT_FALSE(ReadBMPFromIRD(nullptr, "any.bmp", image));
    EXPECT_TRUE(log.Has("Unable to open any.bmp.\n"));
    EXPECT_FALSE(ReadBMP("/nonexistent/folder/x.bmp", image));
    EXPECT_TRUE(log.Has("Unable to open /nonexistent/folder/x.bmp.\n"));
}

TEST(BMPImage, WriteRefusesWhatItCannotWrite)
{
    ScratchDir dir;
    BMPImage image;
    int bytesPerPixel = 0;
    ASSERT_TRUE(NewBMP(bytesPerPixel, 2, 2, 8, image));
    LogCapture log;
    EXPECT_FALSE(WriteBMP(dir.File("no/such/folder/x.bmp").c_str(), image));
    EXPECT_TRUE(log.Has("Unable to open "));
    // Only the stated depth changes; the buffer is still the 8-bit one. It is set back before
    // FreeBMP so that the image is freed as it was made.
    image.nBitsPerPixel = 32;
    EXPECT_FALSE(WriteBMP(dir.File("x.bmp").c_str(), image));
    EXPECT_TRUE(log.Has("BPP 32 not supported.\n"));
    image.nBitsPerPixel = 8;
    FreeBMP(image);
}
