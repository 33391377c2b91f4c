/*
 * Checks that pictures survive the trip between BMP or TGA bytes and an MDib, and that files which
 * cannot be read are refused with a logged reason. A loader's result is the number of bytes it
 * took, or -1 on refusal, so it is asserted before the bitmap is looked at. Results are compared
 * in two forms: raw buffer bytes, which include row padding, and rows of hex colours read from the
 * top left, which hide how the pixels are stored. The refusal tests search the captured debug
 * output for the format's prefix followed at once by the expected reason.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestImage.h"
#include "MTestBmp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace
{
// A picture as rows of 0xAARRGGBB from the top left, one line of hex a row.
template <typename Colour> std::string Rows(int32_t width, int32_t height, Colour colour)
{
    std::string out;
    // A space, eight hex digits and the terminator take 10 of these 12 bytes.
    char text[12];
    // The outer loop's step ends the row, so two pictures that differ show it on the line of the
    // row concerned.
    for (int32_t y = 0; y < height; ++y, out += '\n')
        for (int32_t x = 0; x < width; ++x)
            out += (std::snprintf(text, sizeof(text), " %08X", colour(x, y)), text);
    return out;
}

std::string Picture(const TestImage &image)
{
    return Rows(image.width, image.height, [&](int32_t x, int32_t y) { return image.Colour(x, y); });
}

// What the bitmap holds: 8-bit pixels through their palette entries, alpha 0xFF below 32 bits.
std::string PictureOf(MDib &dib)
{
    return Rows(dib.GetWidth(), dib.GetHeight(), [&](int32_t x, int32_t y) {
        // GetPixel fills in just the bytes a pixel has, so at 24 bits the 0xFF set here stays as
        // the alpha, and at 32 bits the pixel's own alpha replaces it.
        uint8_t p[4] = {0, 0, 0, 0xFF};
        int32_t length = sizeof(p);
        // Zero has alpha 0, so a pixel that cannot be read never looks like opaque black,
        // 0xFF000000.
        if (!dib.GetPixel(x, y, p, &length))
            return 0u;
        if (dib.GetBitsPerPixel() == 8)
        {
            // An index past the palette must not be followed: the entry would lie outside the
            // table.
            if (p[0] >= dib.GetPaletteCount())
                return 0u;
            // Entries are four bytes in the order blue, green, red, unused: index 5 starts at byte
            // 20. The fourth byte is left out so that the alpha stays 0xFF.
            const uint8_t *entry = dib.GetPalette() + p[0] * 4;
            p[0] = entry[0], p[1] = entry[1], p[2] = entry[2];
        }
        // The bytes lie in memory as blue, green, red, alpha: 10 20 30 FF becomes 0xFF302010. The
        // casts come before the shifts, as a byte would otherwise be promoted to a signed int and
        // 0xFF << 24 does not fit in one.
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    });
}

std::string Entry(MDib &dib, int32_t index)
{
    // The cast comes before the offset, so index * 4 counts bytes. The index is not checked here
    // and must be below the palette count.
    return std::string(reinterpret_cast<const char *>(dib.GetPalette()) + index * 4, 4);
}
} // namespace

TEST(MDibFile, BmpDepthsLoadAndSaveBackTheSame)
{
    struct Case
    {
        uint16_t bits;
        int32_t width;
        uint32_t colorsUsed;
        int32_t paletteEntries;
        int32_t paletteCount; // after loading
        int32_t format;
    };
    // The widths give rows with and without padding: five 8-bit pixels fill 5 bytes of 8, three
    // 16-bit ones 6 of 8, three 24-bit ones 9 of 12, while two pixels at 16 or 32 bits fill 4 and
    // 8 bytes exactly.
    const Case cases[] = {
        {8, 5, 0, 256, 256, MDIB_INDEX8},                             // colours used 0: the whole 256-entry palette
        {16, 3, 0, 0, 0, MDIB_555},       {16, 2, 3, 3, 3, MDIB_555}, // a palette beside true colour is kept
        {24, 3, 0, 0, 0, MDIB_BGR24},     {32, 2, 0, 0, 0, MDIB_BGRA32},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.bits);
        MTestBmp file;
        file.bits = c.bits;
        file.width = c.width;
        file.height = 3;
        file.colorsUsed = c.colorsUsed;
        file.paletteEntries = c.paletteEntries;
        const std::string bytes = file.Bytes();
        MDib dib;
        ASSERT_EQ(static_cast<int32_t>(bytes.size()), MTestLoadBMP(dib, bytes));
        EXPECT_EQ(c.width, dib.GetWidth());
        EXPECT_EQ(3, dib.GetHeight());
        EXPECT_EQ(MTestStride(c.width, c.bits), dib.GetStride());
        EXPECT_EQ(c.paletteCount, dib.GetPaletteCount());
        EXPECT_EQ(c.format, dib.GetFormat());
        EXPECT_TRUE(dib.IsBottomUp());
        // The pixels are the last part of the file, so its final GetImageSize() bytes must equal
        // the buffer, with the rows in the same order and the padding included.
        EXPECT_EQ(bytes.substr(bytes.size() - dib.GetImageSize()), MTestBits(dib));
        if (c.paletteCount > 0)
        {
            // The palette follows the 14-byte file header and the 40-byte information header,
            // hence 54. Checking the last entry catches a palette read short or from the wrong
            // place: for 256 entries it starts at 54 + 255 * 4 = 1074.
            EXPECT_EQ(bytes.substr(54 + (c.paletteCount - 1) * 4, 4), Entry(dib, c.paletteCount - 1));
        }
        // Already in the saver's form (colours used = palette count): written back byte for byte.
        const std::string saved = MTestSaveBMP(dib);
        // The 8-bit case states 0 colours but holds 256, so its bytes are not compared with the
        // saved ones; loading the saved file again below covers it.
        if (c.colorsUsed == static_cast<uint32_t>(c.paletteCount))
        {
            EXPECT_EQ(bytes, saved);
        }
        MDib again;
        ASSERT_EQ(static_cast<int32_t>(saved.size()), MTestLoadBMP(again, saved));
        EXPECT_EQ(MTestBits(dib), MTestBits(again));
        EXPECT_EQ(dib.GetPaletteCount(), again.GetPaletteCount());
        if (c.paletteCount > 0)
        {
            EXPECT_EQ(0, std::memcmp(dib.GetPalette(), again.GetPalette(), c.paletteCount * 4));
        }
    }
}

TEST(MDibFile, TwentyFourBitRowsOfThreePixelsTakeTwelveBytes)
{
    MTestBmp file;
    file.width = 3;
    file.height = 2;
    MDib dib;
    // Three pixels of 3 bytes make 9, rounded up to a multiple of four: 12. Two such rows are 24
    // bytes after the 54 bytes of headers.
    ASSERT_EQ(54 + 24, MTestLoadBMP(dib, file.Bytes()));
    EXPECT_EQ(12, dib.GetStride());
    EXPECT_EQ(24, dib.GetImageSize());
}

TEST(MDibFile, TgaLoadsAndSavesBack)
{
    for (uint8_t bits : {24, 32})
    {
        SCOPED_TRACE(bits);
        MTestTga file;
        file.bits = bits;
        file.width = 3; // 24-bit rows of 9 bytes in the file, 12 in the buffer
        file.height = 2;
        const std::string bytes = file.Bytes();
        MDib dib;
        ASSERT_EQ(static_cast<int32_t>(bytes.size()), MTestLoadTGA(dib, bytes));
        EXPECT_EQ(3, dib.GetWidth());
        EXPECT_EQ(2, dib.GetHeight());
        EXPECT_EQ(bits, dib.GetBitsPerPixel());
        // Rows are packed in the file: 9 bytes at 24 bits, 12 at 32 bits.
        const int32_t row = 3 * bits / 8;
        // The buffer is expected to hold the file's rows in the file's order, each filled up to
        // the stride with zeros: 9 + 3 bytes at 24 bits, 12 + 0 at 32. The rows start at byte 18,
        // right after the header, because this file has no image ID.
        std::string expected;
        for (int32_t y = 0; y < 2; ++y)
            expected += bytes.substr(18 + y * row, row) + std::string(dib.GetStride() - row, '\0');
        EXPECT_EQ(expected, MTestBits(dib));
        // The saver's form: descriptor 8, no image ID; the same bytes come back.
        EXPECT_EQ(bytes, MTestSaveTGA(dib));
    }
}

TEST(MDibFile, TgaImageIdIsSkipped)
{
    MTestTga file;
    file.id = "ID!";
    const std::string bytes = file.Bytes();
    MDib dib;
    ASSERT_EQ(static_cast<int32_t>(bytes.size()), MTestLoadTGA(dib, bytes));
    // Had the three ID bytes been taken for pixels, the buffer would begin with them and
    // everything after would be shifted.
    EXPECT_EQ(MTestCounting(16), MTestBits(dib));
    std::string saved = MTestSaveTGA(dib);
    // Byte 17 is the descriptor, the last byte of the header. The whole file is not compared,
    // since the saved one has no image ID.
    EXPECT_EQ(8, saved[17]);
}

TEST(MDibFile, LoadImageFileOpensABmp)
{
    ScratchDir dir;
    MTestBmp file;
    const std::string path = dir.Write("picture.bmp", file.Bytes());
    MIDib *dib = nullptr;
    ASSERT_TRUE(MLoadImageFile(path.c_str(), &dib));
    ASSERT_NE(nullptr, dib);
    EXPECT_EQ(2, dib->GetWidth());
    EXPECT_EQ(24, dib->GetBitsPerPixel());
    EXPECT_EQ(0, dib->Release()); // the caller holds the only reference

    DebugCapture log;
    // Shared by both failures below: a failed load must leave the caller's pointer null, so there
    // is nothing to release.
    MIDib *none = nullptr;
    EXPECT_FALSE(MLoadImageFile(dir.File("missing.bmp").c_str(), &none));
    EXPECT_EQ(nullptr, none);
    // The signature is right but the text is 12 bytes long, less than the 14-byte file header.
    const std::string bad = dir.Write("bad.bmp", "BM too short");
    EXPECT_FALSE(MLoadImageFile(bad.c_str(), &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_NE(std::string::npos, log.Text().find("cannot be read"));
}

TEST(MDibFile, BadBmpFilesAreRefusedAndLoggedByName)
{
    struct Case
    {
        const char *what;
        std::string bytes;
        const char *why;
    };
    // Changes one thing in a good default file, then takes cut bytes off its end.
    auto with = [](auto change, size_t cut = 0) {
        MTestBmp file;
        change(file);
        std::string bytes = file.Bytes();
        return bytes.substr(0, bytes.size() - cut);
    };
    const char *size = "the size is out of range";
    const char *depth = "only 8-, 16-, 24- and 32-bit files are read";
    // A case sets more than the field it tests where another check could answer first: the
    // run-length file has its 256 palette entries, and the file 16385 pixels wide is one row high,
    // which keeps it to 49156 bytes of pixels. The cut headers stop inside a field or structure:
    // 16 bytes hold the file header and half of the four-byte header size, and 14 + 100 bytes hold
    // 100 of the 124 announced.
    const Case cases[] = {
        {"width 0", with([](MTestBmp &f) { f.width = 0; }), size},
        {"height 0", with([](MTestBmp &f) { f.height = 0; }), size},
        {"top-down", with([](MTestBmp &f) { f.height = -2; }), "top-down files are not read"},
        {"too wide", with([](MTestBmp &f) { f.width = 16385, f.height = 1; }), size},
        {"too high", with([](MTestBmp &f) { f.height = 16385, f.width = 1; }), size},
        {"1 bit", with([](MTestBmp &f) { f.bits = 1; }), depth},
        {"4 bits", with([](MTestBmp &f) { f.bits = 4; }), depth},
        {"12 bits", with([](MTestBmp &f) { f.bits = 12; }), depth},
        {"RLE", with([](MTestBmp &f) { f.bits = 8, f.compression = 1, f.paletteEntries = 256; }),
         "run-length compressed pixels are not read"},
        {"bit fields", with([](MTestBmp &f) { f.bits = 32, f.compression = 3; }), "bit-field pixels are not read"},
        {"16-bit bit fields", with([](MTestBmp &f) { f.bits = 16, f.compression = 3; }),
         "bit-field pixels are not read"},
        {"JPEG inside", with([](MTestBmp &f) { f.compression = 4; }), "compressed pixels are not read"},
        {"257 colours", with([](MTestBmp &f) { f.bits = 8, f.colorsUsed = 257, f.paletteEntries = 256; }),
         "the palette has more entries than the depth"},
        {"257 colours beside true colour", with([](MTestBmp &f) { f.colorsUsed = 257; }),
         "more than 256 colours are not read"},
        // The last row may lack its padding (2 bytes here), not its pixels.
        {"pixels cut short", with([](MTestBmp &) {}, 3), "the pixels lie past the end of the file"},
        {"core header", TestImage{.headerSize = 12}.Bytes(),
         "an information header of a size other than 40, 52, 56, 108 or 124 bytes is not read"},
        {"64-byte header", TestImage{.headerSize = 64}.Bytes(),
         "an information header of a size other than 40, 52, 56, 108 or 124 bytes is not read"},
        {"124-byte header cut", TestImage{.headerSize = 124}.Bytes().substr(0, 14 + 100),
         "the information header is cut off"},
        {"header size cut", MTestBmp{}.Bytes().substr(0, 16), "the information header is cut off"},
        {"file header cut", "BM", "the file header is cut off"},
        {"not BM", "XX" + MTestBmp{}.Bytes().substr(2), "not a BMP file"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so that a reason logged for an earlier file cannot satisfy this
        // search.
        DebugCapture log;
        MDib dib;
        EXPECT_EQ(-1, MTestLoadBMP(dib, c.bytes));
        EXPECT_NE(std::string::npos, log.Text().find(std::string("BMP image: ") + c.why)) << log.Text();
    }
}

TEST(MDibFile, BadTgaFilesAreRefusedAndLoggedByName)
{
    struct Case
    {
        const char *what;
        // Kept as a file and not as bytes, since the cut is made in the loop.
        MTestTga file;
        size_t cut;
        const char *why;
    };
    auto with = [](auto change) {
        MTestTga file;
        change(file);
        return file;
    };
    const char *size = "the size is out of range";
    const char *depth = "only 8-, 16-, 24- and 32-bit files are read";
    // The last case leaves 19 of its 22 bytes: the 18-byte header and one of the three ID
    // characters. That is a different reason from missing pixels, so the ID has to be checked
    // first.
    const Case cases[] = {
        {"run-length", with([](MTestTga &f) { f.type = 10; }), 0, "run-length compressed files are not read"},
        {"colour-mapped", with([](MTestTga &f) { f.type = 1; }), 0, "colour-mapped files are not read"},
        {"colour-mapped run-length", with([](MTestTga &f) { f.type = 9; }), 0, "colour-mapped files are not read"},
        {"grey", with([](MTestTga &f) { f.type = 3; }), 0, "grey files are not read"},
        {"grey run-length", with([](MTestTga &f) { f.type = 11; }), 0, "grey files are not read"},
        {"no image", with([](MTestTga &f) { f.type = 0; }), 0, "only uncompressed true-colour files are read"},
        {"colour map", with([](MTestTga &f) { f.colorMapType = 1; }), 0, "files with a colour map are not read"},
        {"width 0", with([](MTestTga &f) { f.width = 0; }), 0, size},
        {"too high", with([](MTestTga &f) { f.height = 16385; }), 0, size},
        {"4 bits", with([](MTestTga &f) { f.bits = 4; }), 0, depth},
        {"15 bits", with([](MTestTga &f) { f.bits = 15; }), 0, depth},
        {"pixels cut short", MTestTga{}, 1, "the pixels lie past the end of the file"},
        {"image ID cut short", with([](MTestTga &f) { f.id = "abc", f.pixels = "x"; }), 3, "the image ID is cut off"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bytes = c.file.Bytes();
        bytes.resize(bytes.size() - c.cut);
        DebugCapture log;
        MDib dib;
        EXPECT_EQ(-1, MTestLoadTGA(dib, bytes));
        EXPECT_NE(std::string::npos, log.Text().find(std::string("TGA image: ") + c.why)) << log.Text();
    }
    DebugCapture log;
    MDib dib;
    // One byte short of the 18-byte header.
    EXPECT_EQ(-1, MTestLoadTGA(dib, std::string(17, '\0')));
    EXPECT_NE(std::string::npos, log.Text().find("TGA image: the header is cut off"));
}

TEST(MDibFile, ImageFilesLoadIntoThePicturesTheyHold)
{
    size_t loaded = 0;
    for (const TestImage &image : TestImageFiles())
    {
        SCOPED_TRACE(image.name);
        const std::string bytes = image.Bytes();
        MDib dib;
        // Every byte of the file is taken, the gap before the pixels too.
        ASSERT_EQ(static_cast<int32_t>(bytes.size()), image.tga ? MTestLoadTGA(dib, bytes) : MTestLoadBMP(dib, bytes));
        EXPECT_EQ(image.width, dib.GetWidth());
        EXPECT_EQ(image.height, dib.GetHeight());
        EXPECT_EQ(image.bits, dib.GetBitsPerPixel());
        EXPECT_TRUE(dib.IsBottomUp());
        // The expected count is 256 whatever the image says about its own palette, so an index
        // always has an entry.
        if (image.bits == 8)
        {
            EXPECT_EQ(256, dib.GetPaletteCount());
        }
        // Colours are compared and not bytes, because the files may differ from the buffer in
        // layout while showing the same picture.
        EXPECT_EQ(Picture(image), PictureOf(dib));
        ++loaded;
    }
    EXPECT_EQ(TestImageFiles().size(), loaded);
}

TEST(MDibFile, LoadedImagesSavedAndLoadedAgainKeepTheirPictures)
{
    for (const TestImage &image : TestImageFiles())
    {
        SCOPED_TRACE(image.name);
        MDib dib;
        const std::string bytes = image.Bytes();
        // A refused file gives -1; without this the rest would go on to save an empty bitmap.
        ASSERT_GT(image.tga ? MTestLoadTGA(dib, bytes) : MTestLoadBMP(dib, bytes), 0);
        // The savers' forms: a 40-byte header right before the palette, and TGA rows from the
        // bottom left with descriptor 8.
        const std::string bmp = MTestSaveBMP(dib);
        // In bytes: 256 entries take 1024, so the pixels of an 8-bit file start at 54 + 1024 =
        // 1078. Without a palette they start at 54.
        const int32_t palette = dib.GetPaletteCount() * 4;
        ASSERT_EQ(static_cast<size_t>(54 + palette + dib.GetImageSize()), bmp.size());
        uint32_t headerSize = 0, pixelsAt = 0;
        // The information header begins at byte 14 with its own size; the offset of the pixels is
        // at byte 10 of the file header.
        std::memcpy(&headerSize, bmp.data() + 14, 4);
        std::memcpy(&pixelsAt, bmp.data() + 10, 4);
        EXPECT_EQ(40u, headerSize);
        EXPECT_EQ(static_cast<uint32_t>(54 + palette), pixelsAt);
        MDib fromBmp;
        ASSERT_EQ(static_cast<int32_t>(bmp.size()), MTestLoadBMP(fromBmp, bmp));
        EXPECT_EQ(Picture(image), PictureOf(fromBmp));
        EXPECT_EQ(MTestBits(dib), MTestBits(fromBmp));

        // Raw bytes are compared for TGA, not colours: the loader refuses files with a colour map,
        // so a palette has no way back through this format.
        const std::string tga = MTestSaveTGA(dib);
        EXPECT_EQ(8, tga[17]);
        MDib fromTga;
        ASSERT_EQ(static_cast<int32_t>(tga.size()), MTestLoadTGA(fromTga, tga));
        EXPECT_EQ(MTestBits(dib), MTestBits(fromTga));
    }
}

TEST(MDibFile, OffsetsAndPalettesThatDoNotFitAreRefusedByName)
{
    for (const TestImageRefusal &bad : TestImageRefusals())
    {
        SCOPED_TRACE(bad.image.name);
        DebugCapture log;
        MDib dib;
        // The refused images are loaded as BMP alone, and each brings the reason it must be
        // refused for.
        EXPECT_EQ(-1, MTestLoadBMP(dib, bad.image.Bytes()));
        EXPECT_NE(std::string::npos, log.Text().find(std::string("BMP image: ") + bad.why)) << log.Text();
    }
}

TEST(MDibFile, SaversNeedAValidBitmap)
{
    MDib dib;
    EXPECT_FALSE(dib.IsValid());
    // A failed save must leave nothing behind, not even a header.
    EXPECT_EQ("", MTestSaveBMP(dib));
    EXPECT_EQ("", MTestSaveTGA(dib));
}
