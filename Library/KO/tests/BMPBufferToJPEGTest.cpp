/*
 * Checks the conversion of in-memory ".bmp" images to RGB rows and to JPEG files, from exact pixel
 * values up to files on disk. MakeBitmap builds an image from a function that gives each pixel's
 * colour, the code under test converts or writes it, and Decode reads the written file back
 * through libjpeg, so that the picture can be compared by position and colour. The failure tests
 * look instead at the return value, the captured log and the recorded message boxes. The tests
 * share a fixture that gives them a scratch folder and releases the global log after each one.
 */
#include "BMPBufferToJPEG.h"
#include "KoLogger3.h"

#include "Platform/Base/WinGdiTypes.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/MessageBoxTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace fs = std::filesystem;

namespace
{
// Plain int channels let the tests pass a colour around and subtract without the wrapping that
// bytes would bring.
struct Rgb
{
    int r, g, b;
};

// A ".bmp" file image with rows bottom-up and padded to 4 bytes; the padding and a gap between
// the headers and the pixels hold junk, so that a writer that ignores them shows it.
std::vector<uint8_t> MakeBitmap(int width, int height, int bits, const std::function<Rgb(int x, int y)> &pixel)
{
    // Rows round up to whole 32-bit words: 33 pixels of 24 bits are 792 bits, which gives 25 words
    // or 100 bytes, one of them padding.
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    const size_t gap = 10;
    // The headers take 14 and 40 bytes, so with the gap the pixels start at byte 64. A reader must
    // go by bfOffBits; one that assumed 54 would take junk for pixels.
    const size_t offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + gap;
    // Filling with 0xEE first is what leaves junk in the gap and the row padding, since the code
    // below writes just the headers and the pixels.
    std::vector<uint8_t> bmp(offset + stride * static_cast<size_t>(height), 0xEE);

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfSize = static_cast<DWORD>(bmp.size());
    file.bfOffBits = static_cast<DWORD>(offset);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bits);
    info.biCompression = BI_RGB;
    std::memcpy(bmp.data(), &file, sizeof(file));
    std::memcpy(bmp.data() + sizeof(file), &info, sizeof(info));

    for (int y = 0; y < height; ++y)
    {
        // y counts from the top of the picture while the file starts with the bottom row, so y = 0
        // lands in the last stride of the buffer.
        uint8_t *row = bmp.data() + offset + static_cast<size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x)
        {
            const Rgb c = pixel(x, y);
            if (bits == 16)
            {
                // Red keeps 5 bits, green 6 and blue 5, from the top bit down. The colour {8, 4,
                // 8} becomes 1, 1, 1 in the three fields, or 0x0821, and is stored low byte first.
                const unsigned v = ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
                row[x * 2] = static_cast<uint8_t>(v);
                row[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
                continue;
            }
            uint8_t *p = row + x * (bits / 8);
            p[0] = static_cast<uint8_t>(c.b);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.r);
            // The fourth byte is not part of the colour; a nonzero value shows up if a converter
            // copies it along.
            if (bits == 32)
                p[3] = 0x77;
        }
    }
    return bmp;
}

// A decoded picture as top-down rows of three bytes per pixel without row padding, which is the
// layout At relies on for its index.
struct Decoded
{
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> pixels;
    Rgb At(int x, int y) const
    {
        const uint8_t *p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Returns false when the file cannot be opened, and fills out completely before returning true.
bool Decode(const std::string &path, Decoded &out)
{
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    // This must stand between reading the header, which sets the default output format, and
    // starting decompression, which fixes it. Asking for RGB also makes the three bytes per pixel
    // used below correct.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.components = cinfo.output_components;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 3);
    // jpeg_read_scanlines advances output_scanline itself, so the row pointer is worked out anew
    // on each pass and the loop needs no counter.
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = &out.pixels[static_cast<size_t>(cinfo.output_scanline) * out.width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return true;
}

struct JpegTest : ::testing::Test
{
    void TearDown() override
    {
        g_Log.Release(); // the next user of the log in this process starts with a banner again
    }
    std::string Path(const char *name) const
    {
        return m_dir.File(name);
    }
    ScratchDir m_dir;
    // The message boxes shown while a test runs.
    PlatformScriptedMessageBoxes m_boxes;
};
} // namespace

TEST_F(JpegTest, PixelsBecomeTopDownRgbRows)
{
    // Red and blue in the 16-bit case are multiples of 8 and green values multiples of 4, so they
    // pass through the narrower fields unchanged and can be compared exactly. Three pixels at 24
    // bits fill 9 of 12 row bytes, and at 16 bits 6 of 8, so padding is covered too.
    struct Case
    {
        int bits, width, height;
        std::vector<Rgb> top, bottom; // as the picture shows them
        std::vector<uint8_t> rgb;     // expected conversion
    } cases[] = {
        {32, 2, 1, {{3, 2, 1}, {6, 5, 4}}, {}, {3, 2, 1, 6, 5, 4}},
        {24,
         3,
         2,
         {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
         {{10, 11, 12}, {13, 14, 15}, {16, 17, 18}},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {16,
         3,
         2,
         {{248, 0, 0}, {0, 252, 0}, {0, 0, 248}},
         {{248, 252, 248}, {0, 0, 0}, {8, 4, 8}},
         {248, 0, 0, 0, 252, 0, 0, 0, 248, 248, 252, 248, 0, 0, 0, 8, 4, 8}},
    };
    for (const Case &c : cases)
    {
        // The one-row case leaves bottom empty; y is then always 0, so bottom is not indexed.
        auto bmp = MakeBitmap(c.width, c.height, c.bits, [&](int x, int y) { return y == 0 ? c.top[x] : c.bottom[x]; });
        std::vector<uint8_t> rgb;
        int width = 0, height = 0;
        ASSERT_EQ(1, ko::BMPBufferToRGB(bmp.data(), rgb, width, height)) << c.bits;
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
        EXPECT_EQ(c.rgb, rgb) << c.bits << " bits";
    }
}

TEST_F(JpegTest, SixteenBitFieldsAreFiveSixFive)
{
    // The raw 16-bit values, written by hand.
    const uint16_t values[] = {0xF800, 0x07E0, 0x001F, 0x0821};
    auto bmp = MakeBitmap(4, 1, 16, [](int, int) { return Rgb{0, 0, 0}; });
    // Bytes 10 and 11 are the low half of bfOffBits, enough for an offset of 64. Four 16-bit
    // pixels fill the 8-byte row exactly, so the copy below touches no padding.
    const DWORD offset = bmp[10] | (bmp[11] << 8);
    std::memcpy(bmp.data() + offset, values, sizeof(values));
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    ASSERT_EQ(1, ko::BMPBufferToRGB(bmp.data(), rgb, width, height));
    // Fields are shifted up with zeros below them: a full 5-bit field, 31, gives 248 and not 255,
    // and the lowest bit of each field gives 8, 4 and 8.
    EXPECT_EQ((std::vector<uint8_t>{248, 0, 0, 0, 252, 0, 0, 0, 248, 8, 4, 8}), rgb);
}

// Quadrants of clear colours: a picture written upside down, colour-swapped or skewed by row
// padding shows it in the decoded file. 33 columns make every depth but 32 bits pad its rows.
TEST_F(JpegTest, WrittenFilesDecodeUpright)
{
    const Rgb colours[2][2] = {{{220, 30, 30}, {30, 200, 40}}, {{30, 40, 220}, {240, 240, 240}}};
    const int width = 33, height = 20;
    for (int bits : {32, 24, 16})
    {
        auto bmp = MakeBitmap(width, height, bits,
                              [&](int x, int y) { return colours[y < height / 2 ? 0 : 1][x < 16 ? 0 : 1]; });
        const std::string path = Path(("out" + std::to_string(bits) + ".jpg").c_str());
        // Quality 100 keeps the loss from compression small enough for the colour comparison
        // below.
        ASSERT_EQ(1, BMPBufferToJPEG(path.c_str(), bmp.data(), 100)) << bits;
        Decoded d;
        ASSERT_TRUE(Decode(path, d));
        EXPECT_EQ(width, d.width);
        EXPECT_EQ(height, d.height);
        EXPECT_EQ(3, d.components);
        // The sample points lie well away from the colour edges at x = 16 and y = 10, where JPEG
        // mixes neighbouring colours.
        const int xs[2] = {4, 28}, ys[2] = {2, 17};
        for (int qy = 0; qy < 2; ++qy)
            for (int qx = 0; qx < 2; ++qx)
            {
                // 16 bits keep only the top 5 or 6 bits of each colour.
                const Rgb want = colours[qy][qx];
                const Rgb got = d.At(xs[qx], ys[qy]);
                // The tolerance covers both the lost bits and the compression: at 16 bits a red of
                // 30 is stored as 3 and comes back as 24, already 6 off.
                EXPECT_NEAR(want.r, got.r, 12) << bits << " bits, quadrant " << qx << "," << qy;
                EXPECT_NEAR(want.g, got.g, 12) << bits << " bits, quadrant " << qx << "," << qy;
                EXPECT_NEAR(want.b, got.b, 12) << bits << " bits, quadrant " << qx << "," << qy;
            }
    }
}

TEST_F(JpegTest, LowQualityIsStillAValidJpeg)
{
    // The largest values are 39 * 6 = 234 and 29 * 8 = 232, so the gradient stays within a byte.
    // At quality 5 the colours drift, which is why the size alone is compared.
    auto bmp = MakeBitmap(40, 30, 32, [](int x, int y) { return Rgb{x * 6, y * 8, 100}; });
    const std::string path = Path("low.jpg");
    ASSERT_EQ(1, BMPBufferToJPEG(path.c_str(), bmp.data(), 5));
    Decoded d;
    ASSERT_TRUE(Decode(path, d));
    EXPECT_EQ(40, d.width);
    EXPECT_EQ(30, d.height);
}

TEST_F(JpegTest, OutputPathIsAWindowsPath)
{
    // The folder is made as "Shots" but named "\shots\" in the path, so both the separator and the
    // letter case have to be resolved to the existing folder.
    fs::create_directory(Path("Shots"));
    auto bmp = MakeBitmap(8, 8, 32, [](int, int) { return Rgb{9, 9, 9}; });
    const std::string windowsPath = m_dir.Path() + "\\shots\\Out.jpg";
    ASSERT_EQ(1, BMPBufferToJPEG(windowsPath.c_str(), bmp.data(), 75));
    Decoded d;
    ASSERT_TRUE(Decode(Path("Shots/Out.jpg"), d)) << "written into the folder the path names";
    EXPECT_EQ(8, d.width);
}

TEST_F(JpegTest, RefusedBitmapsWriteNothing)
{
    struct Case
    {
        int bits, width, height;
    } cases[] = {{8, 4, 4}, {1, 8, 1}, {4, 8, 2}, {0, 4, 4}, {32, 4, -4}, {32, 0, 4}, {24, 4, 0}, {32, 70000, 1}};
    DebugCapture log;
    for (const Case &c : cases)
    {
        log.Reset();
        // The buffer really holds a 4x4 picture of 32 bits and just its header is altered, so a
        // bitmap has to be refused before its pixels are read: 70000 columns would need 280000
        // bytes where there are 64.
        auto bmp = MakeBitmap(4, 4, 32, [](int, int) { return Rgb{1, 2, 3}; });
        BITMAPINFOHEADER info;
        // The header is copied out and back because it starts at byte 14, which is not aligned for
        // its 4-byte fields.
        std::memcpy(&info, bmp.data() + sizeof(BITMAPFILEHEADER), sizeof(info));
        info.biBitCount = static_cast<WORD>(c.bits);
        info.biWidth = c.width;
        info.biHeight = c.height;
        std::memcpy(bmp.data() + sizeof(BITMAPFILEHEADER), &info, sizeof(info));
        const std::string path = Path("refused.jpg");
        EXPECT_EQ(0, BMPBufferToJPEG(path.c_str(), bmp.data(), 75)) << c.bits << " " << c.width << "x" << c.height;
        EXPECT_FALSE(fs::exists(path));
        EXPECT_NE(std::string::npos, log.Text().find("ERROR: ")) << log.Text();
        EXPECT_NE(std::string::npos, log.Text().find("BMPBufferToJPEG : ")) << log.Text();
    }
    EXPECT_EQ(0, BMPBufferToJPEG(Path("null.jpg").c_str(), nullptr, 75));
}

TEST_F(JpegTest, UncreatableFileFailsWithoutMessageBox)
{
    auto bmp = MakeBitmap(4, 4, 24, [](int, int) { return Rgb{1, 2, 3}; });
    // The parent folders do not exist, so opening the output fails. That is reported by the return
    // value, unlike an error raised inside libjpeg.
    EXPECT_EQ(0, BMPBufferToJPEG(Path("missing/folder/out.jpg").c_str(), bmp.data(), 75));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(JpegTest, LibraryErrorShowsMessageBoxAndFails)
{
    DebugCapture log;
    // Wider than a JPEG can be (65500): libjpeg refuses it when compression starts.
    auto bmp = MakeBitmap(65501, 1, 32, [](int, int) { return Rgb{9, 9, 9}; });
    EXPECT_EQ(0, BMPBufferToJPEG(Path("wide.jpg").c_str(), bmp.data(), 75));
    auto boxes = m_boxes.Boxes();
    // This has to be an ASSERT, since the lines below index the first box.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("JPEG Fatal Error", boxes[0].caption);
    EXPECT_NE(std::string::npos, boxes[0].text.find("65500")) << boxes[0].text;
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), boxes[0].type & MB_ICONERROR);
    EXPECT_NE(std::string::npos, log.Text().find("ERROR: ")) << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find("JPEG Fatal Error : " + boxes[0].text + "\n")) << log.Text();

    // The writer is usable again afterwards.
    auto small = MakeBitmap(8, 8, 32, [](int, int) { return Rgb{9, 9, 9}; });
    // Success here requires the failed call to have left no state behind that stops the next one.
    EXPECT_EQ(1, BMPBufferToJPEG(Path("after.jpg").c_str(), small.data(), 75));
}
