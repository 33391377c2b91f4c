// The login background on Platform's fake clock: the picture stretched over its region, the
// sliding tiles and their wrap, the textures given back on hiding, the screen size, and one
// background drawn through the 3D library stand-in's real sprite.
#include "RaCLoginBackFrame.h"

#include "RaCGameConfigMgr.h"
#include "RaUIElementTestUtil.h"

#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Drives the login background with a clock moved by hand, a texture table that notes what is
// loaded and still held, and a sprite that records rectangles instead of drawing them. The fixture
// sets the screen size before Restore; each sliding test then shows the background, advances the
// clock and draws before it reads the slide. The last test stands outside the fixture and probes
// real pixels.
class RaCLoginBackFrameTest : public ::testing::Test
{
  protected:
    RaCLoginBackFrameTest() : m_Engine(&m_Table)
    {
        PlatformUseFakeClock(true);
        m_Picture = m_Table.AddFile("LoginBack2.bmp", 512, 512);
        m_Pattern = m_Table.AddFile("LoginBack1.tga", 256, 256);
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_Back.Restore();
    }
    ~RaCLoginBackFrameTest() override
    {
        m_Back.Finish();
        PlatformUseFakeClock(false);
    }
    static void Advance(int milliseconds)
    {
        // Milliseconds to nanoseconds: 500 becomes 500'000'000. A negative count would turn into a
        // huge step through the unsigned cast.
        PlatformAdvanceFakeClock(uint64_t(milliseconds) * 1'000'000ull);
    }
    void Draw()
    {
        // Emptied first, so that the tiles and begins counted afterwards belong to this one
        // drawing.
        m_Sprite.Clear();
        m_Back.Draw(&m_Sprite);
    }

    // The order of declaration matters: the engine is built from the table's address, and the
    // background, declared after table, engine and options, is destroyed before them.
    RaLedgerUITextureDB m_Table;
    RaElementTestEngine m_Engine;
    RaCGameConfigMgr m_Options;
    VaCTexture *m_Picture;
    VaCTexture *m_Pattern;
    RaCLoginBackFrame m_Back;
    RaRecordingSprite m_Sprite;
};

TEST_F(RaCLoginBackFrameTest, ThePictureThenFiveRowsOfSevenSlidingTiles)
{
    EXPECT_EQ(0, m_Back.IsVisible());
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(m_Sprite.drawn.empty()) << "hidden";
    m_Back.SetVisible(true);
    EXPECT_EQ((std::vector<std::string>{"LoginBack2.bmp 512 512 20", "LoginBack1.tga 256 256 20"}), m_Table.loads);
    Advance(1000);
    ASSERT_NO_FATAL_FAILURE(Draw());
    // The slide moves 1 px per 10 ms, so 1000 ms give 100 on both axes.
    EXPECT_EQ(100, m_Back.GetOffsetX());
    EXPECT_EQ(100, m_Back.GetOffsetY());
    ASSERT_EQ(36u, m_Sprite.drawn.size());
    EXPECT_EQ(2, m_Sprite.begins);
    EXPECT_EQ(m_Picture, m_Sprite.drawn[0].texture);
    EXPECT_EQ((RECT{0, 0, 511, 511}), m_Sprite.drawn[0].source);
    EXPECT_EQ((RECT{0, 0, 1023, 1023}), m_Sprite.drawn[0].destination);
    EXPECT_EQ(0xFFFFFFFFu, m_Sprite.drawn[0].colour);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 7; ++j)
        {
            const RaRecordingSprite::DRAWN &tile = m_Sprite.drawn[size_t(1 + i * 7 + j)];
            // The grid starts one tile outside the top left corner, so the slide never opens a gap
            // there: at 191 the first tile still begins at -1. At 0 the fifth row ends at 4 * 192
            // - 192 + 191 = 767, the last line of a 768 px screen.
            const LONG left = j * 192 + 100 - 192, top = i * 192 + 100 - 192;
            EXPECT_EQ(m_Pattern, tile.texture);
            EXPECT_EQ((RECT{0, 0, 191, 191}), tile.source);
            EXPECT_EQ((RECT{left, top, left + 191, top + 191}), tile.destination) << i << "," << j;
            EXPECT_EQ(0xFFFFFFFFu, tile.colour);
        }

    // Past 191 the slide wraps to 0 and starts over from that drawing.
    const struct
    {
        int advance;
        int offset;
    } steps[] = {{905, 190}, {20, 0}, {505, 50}, {1410, 191}, {10, 0}};
    // Fractions are cut: 1000 + 905 ms is 190.5, so 190. After 20 ms more it would be 192, which
    // wraps to 0. The 5 ms beyond the wrap are not carried over, or the next 505 ms would give 51
    // instead of 50.
    for (const auto &step : steps)
    {
        Advance(step.advance);
        ASSERT_NO_FATAL_FAILURE(Draw());
        EXPECT_EQ(step.offset, m_Back.GetOffsetX()) << step.advance;
        EXPECT_EQ(step.offset, m_Back.GetOffsetY()) << step.advance;
        EXPECT_EQ(LONG(step.offset - 192), m_Sprite.drawn[1].destination.left);
    }
}

TEST_F(RaCLoginBackFrameTest, HidingGivesBothTexturesBack)
{
    m_Back.SetVisible(true);
    EXPECT_EQ((std::multiset<std::string>{"LoginBack1.tga", "LoginBack2.bmp"}), m_Table.Held());
    Advance(500);
    ASSERT_NO_FATAL_FAILURE(Draw());
    m_Back.SetVisible(false);
    EXPECT_TRUE(m_Table.Held().empty());
    EXPECT_EQ(0, m_Back.GetOffsetX());
    EXPECT_EQ(0, m_Back.GetPatternTexture());
    EXPECT_EQ(0, m_Back.GetPictureTexture());

    // Shown again: loaded again and the slide from 0.
    m_Back.SetVisible(true);
    Advance(200);
    ASSERT_NO_FATAL_FAILURE(Draw());
    // Counted from the second showing: with the 500 ms from before the hiding it would be 70.
    EXPECT_EQ(20, m_Back.GetOffsetX());

    // Without the picture the pattern still goes back, and the tiles alone are drawn.
    m_Back.SetVisible(false);
    // Taken out while hidden, so that the next showing has to ask for the file and fails.
    m_Table.files.erase("LoginBack2.bmp");
    m_Back.SetVisible(true);
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_EQ(35u, m_Sprite.drawn.size());
    m_Back.SetVisible(false);
    EXPECT_TRUE(m_Table.Held().empty());
}

TEST_F(RaCLoginBackFrameTest, RestoreTakesTheScreenSizeAndHides)
{
    m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1280);
    m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 960);
    // Shown first, so that Restore has textures to give back.
    m_Back.SetVisible(true);
    m_Back.Restore();
    EXPECT_EQ(0, m_Back.IsVisible());
    EXPECT_TRUE(m_Table.Held().empty());
    EXPECT_EQ(1280, m_Back.GetWidth());
    EXPECT_EQ(960, m_Back.GetHeight());
    EXPECT_EQ(RaCLoginBackFrame::ID, m_Back.GetID());
    EXPECT_EQ(1, m_Back.GetLayer());
    ASSERT_NE(nullptr, m_Back.FindPart(1));
    // The same rectangle as at 1024 x 768: the picture's region does not follow the screen size.
    EXPECT_EQ((RECT{0, 0, 1023, 1023}), m_Back.FindPart(1)->rcScreen);
}

TEST(RaCLoginBackFrameDrawTest, ThePictureAndTheTilesThroughTheRealSprite)
{
    const int width = 256, height = 192;
    ScratchDir dir;
    KoCIRD archive;
    // The picture red; the pattern green on its left, clear on its right.
    const std::string picture = TestBmp(16, 16, 24, [](int, int) { return std::string{0, 0, char(0xFF)}; });
    // The top byte is the alpha: opaque green for x below 96, half of a 192 px tile, and fully
    // clear beyond, where the picture must show through.
    const std::string pattern =
        TestTga32(255, 255, [](int x, int) { return x < 96 ? uint32_t(0xFF00FF00) : uint32_t(0x00000000); });
    ASSERT_TRUE(RaMakeUIArchive(dir.Path(), {{"LoginBack2.bmp", picture}, {"LoginBack1.tga", pattern}}, archive));
    RaOffscreenLibrary library(width, height, &archive);
    ASSERT_TRUE(library.Ready());
    RaCGameConfigMgr options;
    options.SetGameConfig(RAGAMECFG_WIDTH, width);
    options.SetGameConfig(RAGAMECFG_HEIGHT, height);
    PlatformUseFakeClock(true);
    {
        // The inner scope destroys the background while the library, the options and the fake
        // clock are still there.
        RaCLoginBackFrame back;
        back.Restore();
        back.SetVisible(true);
        PlatformAdvanceFakeClock(500'000'000ull); // a slide of 50
        library.Clear(0xFF000000);
        back.Draw(library.Sprite());
        // The tile of column 1 starts at 50: green to about 50 + 96, then the picture.
        EXPECT_EQ(0x00FF00u, library.Pixel(60, 60));
        // 200 - 50 = 150 lies in the clear part of column 1. Column 0 starts at 50 - 192 = -142,
        // so x = 20 is its pixel 162, clear as well.
        EXPECT_EQ(0xFF0000u, library.Pixel(200, 60));
        EXPECT_EQ(0xFF0000u, library.Pixel(20, 20)) << "the clear part of the tile of column 0";
        back.Finish();
    }
    PlatformUseFakeClock(false);
}
} // namespace
