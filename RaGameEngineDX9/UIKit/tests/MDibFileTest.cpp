#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "MDibTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
std::string Entry(MDib &dib, int32_t index)
{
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
        EXPECT_EQ(bytes.substr(bytes.size() - dib.GetImageSize()), MTestBits(dib));
        if (c.paletteCount > 0)
        {
            EXPECT_EQ(bytes.substr(54 + (c.paletteCount - 1) * 4, 4), Entry(dib, c.paletteCount - 1));
        }
        // Already in the saver's form (colours used = palette count): written back byte for byte.
        const std::string saved = MTestSaveBMP(dib);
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
        const int32_t row = 3 * bits / 8;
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
    EXPECT_EQ(MTestCounting(16), MTestBits(dib));
    std::string saved = MTestSaveTGA(dib);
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
    MIDib *none = nullptr;
    EXPECT_FALSE(MLoadImageFile(dir.File("missing.bmp").c_str(), &none));
    EXPECT_EQ(nullptr, none);
    const std::string bad = dir.Write("bad.bmp", "BM too short");
    EXPECT_FALSE(MLoadImageFile(bad.c_str(), &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_NE(std::string::npos, log.Text().find("cannot be read"));
}

TEST(MDibFile, BadBmpFilesAreRefusedAndLogged)
{
    struct Case
    {
        const char *what;
        MTestBmp file;
        size_t cut; // bytes dropped from the end
    };
    auto with = [](auto change) {
        MTestBmp file;
        change(file);
        return file;
    };
    const Case cases[] = {
        {"width 0", with([](MTestBmp &f) { f.width = 0; }), 0},
        {"height 0", with([](MTestBmp &f) { f.height = 0; }), 0},
        {"top-down", with([](MTestBmp &f) { f.height = -2; }), 0},
        {"too wide", with([](MTestBmp &f) {
             f.width = 16385;
             f.height = 1;
         }),
         0},
        {"too high", with([](MTestBmp &f) {
             f.height = 16385;
             f.width = 1;
         }),
         0},
        {"1 bit", with([](MTestBmp &f) { f.bits = 1; }), 0},
        {"4 bits", with([](MTestBmp &f) { f.bits = 4; }), 0},
        {"12 bits", with([](MTestBmp &f) { f.bits = 12; }), 0},
        {"RLE", with([](MTestBmp &f) {
             f.bits = 8;
             f.compression = 1;
             f.paletteEntries = 256;
         }),
         0},
        {"bit fields", with([](MTestBmp &f) {
             f.bits = 32;
             f.compression = 3;
         }),
         0},
        {"257 colours", with([](MTestBmp &f) {
             f.bits = 8;
             f.colorsUsed = 257;
             f.paletteEntries = 256;
         }),
         0},
        {"257 colours beside true colour", with([](MTestBmp &f) { f.colorsUsed = 257; }), 0},
        {"pixels cut short", MTestBmp{}, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bytes = c.file.Bytes();
        bytes.resize(bytes.size() - c.cut);
        DebugCapture log;
        MDib dib;
        EXPECT_EQ(-1, MTestLoadBMP(dib, bytes));
        EXPECT_NE(std::string::npos, log.Text().find("BMP image"));
    }
    MDib dib;
    EXPECT_EQ(-1, MTestLoadBMP(dib, "BM"));
    EXPECT_EQ(-1, MTestLoadBMP(dib, "XX" + MTestBmp{}.Bytes().substr(2)));
    EXPECT_EQ(-1, MTestLoadBMP(dib, MTestBmp{}.Bytes().substr(0, 40)));
}

TEST(MDibFile, BadTgaFilesAreRefusedAndLogged)
{
    struct Case
    {
        const char *what;
        MTestTga file;
        size_t cut;
    };
    auto with = [](auto change) {
        MTestTga file;
        change(file);
        return file;
    };
    const Case cases[] = {
        {"run-length", with([](MTestTga &f) { f.type = 10; }), 0},
        {"colour-mapped", with([](MTestTga &f) { f.type = 1; }), 0},
        {"colour map", with([](MTestTga &f) { f.colorMapType = 1; }), 0},
        {"width 0", with([](MTestTga &f) { f.width = 0; }), 0},
        {"too high", with([](MTestTga &f) { f.height = 16385; }), 0},
        {"4 bits", with([](MTestTga &f) { f.bits = 4; }), 0},
        {"15 bits", with([](MTestTga &f) { f.bits = 15; }), 0},
        {"pixels cut short", MTestTga{}, 1},
        {"image ID cut short", with([](MTestTga &f) {
             f.id = "abc";
             f.pixels = "x";
         }),
         3},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bytes = c.file.Bytes();
        bytes.resize(bytes.size() - c.cut);
        DebugCapture log;
        MDib dib;
        EXPECT_EQ(-1, MTestLoadTGA(dib, bytes));
        EXPECT_NE(std::string::npos, log.Text().find("TGA image"));
    }
    MDib dib;
    EXPECT_EQ(-1, MTestLoadTGA(dib, std::string(17, '\0')));
}

TEST(MDibFile, SaversNeedAValidBitmap)
{
    MDib dib;
    EXPECT_FALSE(dib.IsValid());
    EXPECT_EQ("", MTestSaveBMP(dib));
    EXPECT_EQ("", MTestSaveTGA(dib));
}
