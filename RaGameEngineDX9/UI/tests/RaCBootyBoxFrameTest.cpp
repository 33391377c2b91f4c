// The booty box: what shakes and opens it (only the watched value 0), the frames of a shake and an
// opening at one step per drawing of the screen holder's time, the additive glow through the
// device's destination blend, the sound of an opening, the textures of showing and hiding, and one
// box drawn through the 3D library stand-in's real sprite.
#include "RaCBootyBoxFrame.h"

#include "RaCControl.h"
#include "RaCGameConfigMgr.h"
#include "RaUIElementTestUtil.h"
#include "RaUITestUtil.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class RaCBootyBoxFrameTest : public ::testing::Test
{
  protected:
    RaCBootyBoxFrameTest() : m_Engine(&m_Table)
    {
        m_BoxPicture = m_Table.AddFile("bootybox.tga", 512, 512);
        m_GlowPicture = m_Table.AddFile("boxsfx.tga", 512, 512);
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_Engine.SetSoundMgr(&m_Sounds);
        m_Control.SetVane3D3(&m_Library);
        m_Box.SetOwner(&m_Control);
        m_Box.Restore();
    }
    ~RaCBootyBoxFrameTest() override
    {
        m_Box.Finish();
    }
    // A drawing with that much of the holder's time since its last one: the box frame shown, -1
    // when no box was drawn; the glow frame shown (by its cell), -1 for none.
    std::pair<int, int> Draw(float seconds)
    {
        m_Control.Render(nullptr);
        m_Control.AddTimeSinceRender(seconds);
        m_Sprite.Clear();
        m_Library.device.Forget();
        m_Box.Draw(&m_Sprite);
        int box = -1, glow = -1;
        for (const RaRecordingSprite::DRAWN &drawn : m_Sprite.drawn)
            if (drawn.texture == m_BoxPicture)
            {
                EXPECT_EQ((RECT{896, 150, 1024, 278}), drawn.destination);
                EXPECT_EQ(128, drawn.source.right - drawn.source.left);
                EXPECT_EQ(128, drawn.source.bottom - drawn.source.top);
                box = drawn.source.left / 128 + 4 * (drawn.source.top / 128);
            }
            else if (drawn.texture == m_GlowPicture)
            {
                EXPECT_EQ((RECT{879, 120, 1024, 294}), drawn.destination);
                glow = drawn.source.left / 145 + 3 * (drawn.source.top / 174);
                // Added, then the blend as the sprite had it.
                EXPECT_EQ(2u, m_Library.device.states.size());
                if (m_Library.device.states.size() == 2)
                {
                    EXPECT_EQ(D3DRS_DESTBLEND, m_Library.device.states[0].state);
                    EXPECT_EQ(DWORD(D3DBLEND_ONE), m_Library.device.states[0].value);
                    EXPECT_EQ(D3DRS_DESTBLEND, m_Library.device.states[1].state);
                    EXPECT_EQ(DWORD(D3DBLEND_INVSRCALPHA), m_Library.device.states[1].value);
                }
            }
        if (glow < 0)
        {
            EXPECT_TRUE(m_Library.device.states.empty()) << "no blend change without a glow";
        }
        return {box, glow};
    }
    // The frames of drawings of 0 s, then of 0.05 s each, until the box rests (at most 20).
    std::vector<std::pair<int, int>> Play()
    {
        std::vector<std::pair<int, int>> shown{Draw(0.0f)};
        while (m_Box.GetMode() != RaCBootyBoxFrame::MODE_REST && shown.size() < 20)
            shown.push_back(Draw(0.05f));
        return shown;
    }

    RaLedgerUITextureDB m_Table;
    RaElementTestEngine m_Engine;
    RaCGameConfigMgr m_Options;
    RaUITestSoundMgr m_Sounds;
    RaRecordingVane3D3 m_Library;
    RaCControl m_Control;
    VaCTexture *m_BoxPicture;
    VaCTexture *m_GlowPicture;
    RaRecordingSprite m_Sprite;
    RaCBootyBoxFrame m_Box;
};

TEST_F(RaCBootyBoxFrameTest, RestoreShowsTheRestingBoxNearTheTopRightCorner)
{
    EXPECT_EQ(2, m_Box.GetID());
    EXPECT_EQ(30, m_Box.GetLayer());
    EXPECT_EQ(1, m_Box.IsVisible());
    EXPECT_EQ(896, m_Box.GetX());
    EXPECT_EQ(150, m_Box.GetY());
    EXPECT_EQ(128, m_Box.GetWidth());
    EXPECT_EQ(128, m_Box.GetHeight());
    EXPECT_EQ((std::vector<std::string>{"bootybox.tga 512 512 20", "boxsfx.tga 512 512 20"}), m_Table.loads);
    EXPECT_EQ((std::vector<std::string>{"Create etc_phone1_getb.wav"}), m_Sounds.m_Journal);
    EXPECT_EQ(std::make_pair(8, -1), Draw(1.0f)) << "at rest";
    EXPECT_EQ(RaCBootyBoxFrame::MODE_REST, m_Box.GetMode());
}

// Only a new value equal to the watched one (0) shakes; a shake shows frames 0 to 3, one step per
// drawing once 0.05 s have gathered, then rests.
TEST_F(RaCBootyBoxFrameTest, OnlyANewWatchedValueShakesTheBoxThroughFramesZeroToThree)
{
    m_Box.Shake(0);
    EXPECT_EQ(RaCBootyBoxFrame::MODE_REST, m_Box.GetMode()) << "0 is already the last value";
    m_Box.SetLastValue(5);
    m_Box.Shake(3);
    m_Box.Open(3);
    EXPECT_EQ(RaCBootyBoxFrame::MODE_REST, m_Box.GetMode()) << "only the watched value 0 counts";
    EXPECT_EQ(5, m_Box.GetLastValue());
    m_Box.Shake(0);
    EXPECT_EQ(0, m_Box.GetLastValue());
    EXPECT_EQ(RaCBootyBoxFrame::MODE_SHAKE, m_Box.GetMode());
    const std::vector<std::pair<int, int>> want = {{0, -1}, {1, -1}, {2, -1}, {3, -1}, {8, -1}};
    EXPECT_EQ(want, Play());

    // A long pause still moves one frame per drawing; the time left over counts at the next.
    m_Box.SetLastValue(1);
    m_Box.Shake(0);
    EXPECT_EQ(std::make_pair(0, -1), Draw(0.03f));
    EXPECT_EQ(std::make_pair(1, -1), Draw(0.21f));
    EXPECT_NEAR(0.19f, m_Box.GetStepTime(), 1e-5f);
    EXPECT_EQ(std::make_pair(2, -1), Draw(0.0f));
    EXPECT_EQ(std::make_pair(3, -1), Draw(0.0f));
    EXPECT_EQ(std::make_pair(8, -1), Draw(0.0f));
    EXPECT_TRUE(m_Sounds.m_Journal.size() == 1) << "a shake is silent";
}

// An opening shows box frames 4 to 8 with glow frames 0 to 4 added on, and plays the sound from
// its start once.
TEST_F(RaCBootyBoxFrameTest, AnOpeningShowsFramesFourToEightWithTheGlowAndPlaysTheSound)
{
    m_Box.SetLastValue(9);
    m_Box.Open(0);
    EXPECT_EQ(0, m_Box.GetLastValue());
    EXPECT_EQ((std::vector<std::string>{"Create etc_phone1_getb.wav", "Stop etc_phone1_getb.wav",
                                        "Play etc_phone1_getb.wav 1"}),
              m_Sounds.m_Journal);
    const std::vector<std::pair<int, int>> want = {{4, 0}, {5, 1}, {6, 2}, {7, 3}, {8, 4}, {8, -1}};
    EXPECT_EQ(want, Play());
}

// An opening during a shake starts over from frame 4; a shake during an opening only keeps the
// value.
TEST_F(RaCBootyBoxFrameTest, AnOpeningCutsAShakeShortButNotTheOtherWayRound)
{
    m_Box.SetLastValue(5);
    m_Box.Shake(0);
    EXPECT_EQ(std::make_pair(0, -1), Draw(0.0f));
    EXPECT_EQ(std::make_pair(1, -1), Draw(0.05f));
    m_Box.Open(0);
    EXPECT_EQ(std::make_pair(4, 0), Draw(0.0f));
    EXPECT_EQ(std::make_pair(5, 1), Draw(0.05f));
    m_Box.SetLastValue(7);
    m_Box.Shake(0);
    EXPECT_EQ(0, m_Box.GetLastValue()) << "the value is kept";
    EXPECT_EQ(RaCBootyBoxFrame::MODE_OPEN, m_Box.GetMode());
    EXPECT_EQ(std::make_pair(6, 2), Draw(0.05f)) << "the opening goes on";
}

// Hidden, the box holds no texture and draws (and steps) nothing; a missing sound only skips the
// sound; Finish gives everything back.
TEST_F(RaCBootyBoxFrameTest, HidingAndFinishingGiveTheTexturesAndTheSoundBack)
{
    m_Box.SetVisible(false);
    EXPECT_TRUE(m_Table.Held().empty());
    m_Box.SetLastValue(5);
    m_Box.Shake(0);
    EXPECT_EQ(std::make_pair(-1, -1), Draw(0.05f));
    EXPECT_EQ(0, m_Box.GetBoxFrame()) << "no step while hidden";
    m_Box.SetVisible(true);
    EXPECT_EQ(2u, m_Table.Held().size());
    m_Box.Finish();
    EXPECT_TRUE(m_Table.Held().empty());
    EXPECT_EQ("Release etc_phone1_getb.wav", m_Sounds.m_Journal.back());
    EXPECT_EQ(nullptr, m_Box.GetSound());

    m_Sounds.m_Refused = "etc_phone1_getb.wav";
    RaCBootyBoxFrame silent;
    silent.SetOwner(&m_Control);
    silent.Restore();
    silent.Open(0);
    EXPECT_EQ(RaCBootyBoxFrame::MODE_OPEN, silent.GetMode());
    EXPECT_EQ("Create etc_phone1_getb.wav", m_Sounds.m_Journal.back());
    silent.Finish();
}

// Through the real sprite: the resting box, then an opening's first frame with its glow added onto
// the box (green and red make yellow) and onto the black around it.
TEST(RaCBootyBoxFrameDrawTest, TheBoxAndItsAddedGlowThroughTheRealSprite)
{
    const int width = 1024, height = 768;
    const std::string green("\x00\xFF\x00", 3), red("\x00\x00\xFF", 3), blue("\xFF\x00\x00", 3);
    // The cells by colour: frames 8 (row 2) and 4 (row 1) of the first column green, glow cell 0 red.
    const std::string sheet =
        TestBmp(512, 512, 24, [&](int x, int y) { return x < 128 && y >= 128 && y < 384 ? green : blue; });
    const std::string glow = TestBmp(512, 512, 24, [&](int x, int y) { return x < 145 && y < 174 ? red : blue; });
    ScratchDir dir;
    KoCIRD archive;
    ASSERT_TRUE(RaMakeUIArchive(dir.Path(), {{"bootybox.tga", sheet}, {"boxsfx.tga", glow}}, archive));
    RaOffscreenLibrary library(width, height, &archive);
    ASSERT_TRUE(library.Ready());
    RaCGameConfigMgr options;
    options.SetGameConfig(RAGAMECFG_WIDTH, width);
    RaCControl control;
    control.SetVane3D3(library.Library());
    RaCBootyBoxFrame box;
    box.SetOwner(&control);
    box.Restore();
    library.Clear(0xFF000000);
    box.Draw(library.Sprite());
    EXPECT_EQ(0x00FF00u, library.Pixel(896, 150));
    EXPECT_EQ(0x00FF00u, library.Pixel(1023, 277));
    EXPECT_EQ(0u, library.Pixel(895, 150));
    EXPECT_EQ(0u, library.Pixel(900, 278));

    box.Open(0);
    library.Clear(0xFF000000);
    box.Draw(library.Sprite());
    EXPECT_EQ(0xFFFF00u, library.Pixel(900, 160)) << "the glow added onto the box";
    EXPECT_EQ(0xFF0000u, library.Pixel(880, 125)) << "and onto the black";
    EXPECT_EQ(0u, library.Pixel(878, 125));
    DWORD dest = 0;
    ASSERT_EQ(D3D_OK, library.Library()->GetDevice()->GetRenderState(D3DRS_DESTBLEND, &dest));
    EXPECT_EQ(DWORD(D3DBLEND_INVSRCALPHA), dest);
    box.Finish();
}
} // namespace
