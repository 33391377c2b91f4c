// The 3D library's JPEG and GIF readers on files made by the JPEG library's compressor and giflib's
// writer, and on broken ones.
#include "VaImageFile.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/TestPictures.h"

#include <gtest/gtest.h>

namespace
{
// GIF pixels are indices into this table, so a frame filled with 1 is red, 2 green and 3 blue. The
// entries hold no alpha; decoded pixels carry 0xFF there.
const std::vector<uint32_t> COLOURS = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

TEST(VaImageFileTest, AJpegDecodesToItsColours)
{
    const std::string jpeg = TestJpeg(16, 8, [](int x, int) { return x < 8 ? 0xFF0000u : 0x0000FFu; });
    VaIMAGE image;
    ASSERT_TRUE(vaDecodeJPEG(jpeg.data(), jpeg.size(), image));
    ASSERT_EQ(16, image.width);
    ASSERT_EQ(8, image.height);
    // Pixels lie row by row, 16 to a row: 8 * 2 + 1 = 17 is (1, 1) and 8 * 2 + 14 = 30 is (14, 1),
    // both well away from the colour edge at x = 8. JPEG is lossy, hence limits and not exact
    // values.
    const uint32_t left = image.argb[8 * 2 + 1], right = image.argb[8 * 2 + 14];
    EXPECT_EQ(0xFFu, left >> 24);
    EXPECT_GT(int(left >> 16 & 0xFF), 240);
    EXPECT_LT(int(left & 0xFF), 16);
    EXPECT_GT(int(right & 0xFF), 240);
}

TEST(VaImageFileTest, BrokenOrOversizedJpegsAreLoggedNotFatal)
{
    const std::string good = TestJpeg(16, 16, [](int x, int y) { return uint32_t(x * 0x100000 + y * 0x1000); });
    // Bytes that are no marker between the start and the tables.
    const std::string corrupt = good.substr(0, 2) + std::string(100, '\x12') + good.substr(2);
    // A file cut in half, one cut to 20 bytes, the corrupt one, a bare start marker, nothing at
    // all, and a whole picture refused only for its width of 4097.
    const std::string cases[] = {
        good.substr(0, good.size() / 2), good.substr(0, 20), corrupt, "\xFF\xD8", "", TestJpeg(4097, 1, [](int, int) {
            return 0u;
        })};
    for (const std::string &bytes : cases)
    {
        // A fresh capture for each case, so that the message of an earlier one cannot pass for
        // this one's.
        DebugCapture log;
        VaIMAGE image;
        EXPECT_FALSE(vaDecodeJPEG(bytes.data(), bytes.size(), image)) << bytes.size();
        EXPECT_NE(std::string::npos, log.Text().find("the JPEG is refused")) << bytes.size();
        EXPECT_TRUE(image.argb.empty());
    }
}

TEST(VaImageFileTest, GifFramesAreComposedAndClippedToTheScreen)
{
    TestGifFrame base{0, 0, 4, 3, std::vector<uint8_t>(12, 1), 10, -1};
    // Partly off the screen, its index 0 transparent: only its visible, opaque pixels land.
    TestGifFrame over{2, 1, 4, 4, std::vector<uint8_t>(16, 3), 25, 0};
    // The frame covers x 2 to 5 and y 1 to 4, of which the 4 x 3 screen shows x 2 to 3 and y 1 to
    // 2. Its first pixel falls on (2, 1), where the red of the base must remain.
    over.indices[0] = 0;
    const std::string gif = TestGif(4, 3, COLOURS, {base, over});
    ASSERT_FALSE(gif.empty());
    std::vector<VaGIFFRAME> frames;
    ASSERT_TRUE(vaDecodeGIF(gif.data(), gif.size(), frames));
    ASSERT_EQ(2u, frames.size());
    // GIF delays count hundredths of a second: 10 becomes 100 ms and 25 becomes 250 ms.
    EXPECT_EQ(100u, frames[0].delayMs);
    EXPECT_EQ(250u, frames[1].delayMs);
    const VaIMAGE &second = frames[1].image;
    ASSERT_EQ(4, second.width);
    ASSERT_EQ(3, second.height);
    auto at = [&](int x, int y) { return second.argb[size_t(y * 4 + x)]; };
    EXPECT_EQ(0xFFFF0000u, at(0, 0));
    EXPECT_EQ(0xFFFF0000u, at(2, 1)) << "transparent keeps what lay below";
    EXPECT_EQ(0xFF0000FFu, at(3, 1));
    EXPECT_EQ(0xFF0000FFu, at(3, 2));
    EXPECT_EQ(0xFFFF0000u, frames[0].image.argb[5]);

    // A frame wholly outside the screen changes nothing and reads nothing past its rows.
    TestGifFrame outside{10, 10, 2, 2, std::vector<uint8_t>(4, 2), 10, -1};
    const std::string off = TestGif(4, 3, COLOURS, {base, outside});
    ASSERT_TRUE(vaDecodeGIF(off.data(), off.size(), frames));
    // The frames left from the first file differ from each other, so this also needs the decoder
    // to replace the vector's contents and not append to them.
    EXPECT_EQ(frames[0].image.argb, frames[1].image.argb);
}

// Every frame becomes a texture: a GIF of more frames than a cut-in has is refused, however small
// its screen.
TEST(VaImageFileTest, AGifOfTooManyFramesIsRefused)
{
    const TestGifFrame dot{0, 0, 1, 1, {1}, 10, -1};
    std::vector<VaGIFFRAME> frames;
    const std::string most = TestGif(1, 1, COLOURS, std::vector<TestGifFrame>(VAGIF_MAX_FRAMES, dot));
    ASSERT_TRUE(vaDecodeGIF(most.data(), most.size(), frames));
    EXPECT_EQ(VAGIF_MAX_FRAMES, frames.size());
    DebugCapture log;
    // One frame past the limit, while exactly VAGIF_MAX_FRAMES passed above.
    const std::string more = TestGif(1, 1, COLOURS, std::vector<TestGifFrame>(VAGIF_MAX_FRAMES + 1, dot));
    ASSERT_FALSE(more.empty());
    EXPECT_FALSE(vaDecodeGIF(more.data(), more.size(), frames));
    EXPECT_NE(std::string::npos, log.Text().find("the GIF is refused: too many frames")) << log.Text();
}

TEST(VaImageFileTest, BrokenGifsAreLoggedNotFatal)
{
    TestGifFrame frame{0, 0, 4, 3, std::vector<uint8_t>(12, 2), 10, -1};
    const std::string good = TestGif(4, 3, COLOURS, {frame});
    // The cut to 10 bytes ends inside the screen descriptor, which follows the 6-byte signature
    // and takes 7 bytes. In the last case the frame is small and only the screen is too wide.
    const std::string cases[] = {good.substr(0, good.size() - 8), good.substr(0, 10), "GIF89a", "",
                                 TestGif(4097, 2, COLOURS, {frame})};
    for (const std::string &bytes : cases)
    {
        DebugCapture log;
        std::vector<VaGIFFRAME> frames;
        EXPECT_FALSE(vaDecodeGIF(bytes.data(), bytes.size(), frames)) << bytes.size();
        EXPECT_NE(std::string::npos, log.Text().find("the GIF is refused")) << bytes.size();
    }
}
} // namespace
