// The skill cool-time overlay: the count of Update (also while hidden), the alpha reference and the
// seconds shown, the states, vertices and numbers it draws through the device per slot, a total of
// 0 or less that starts nothing, and one mask drawn through the stand-in's real device, where the
// alpha test keeps only the texels above the reference.
#include "RaCSkillCoolTimeFrame.h"

#include "RaCControl.h"
#include "RaUIElementTestUtil.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
struct Vertex
{
    float x, y, z, rhw, u, v;
};

class RaCSkillCoolTimeFrameTest : public ::testing::Test
{
  protected:
    RaCSkillCoolTimeFrameTest() : m_Engine(&m_Table)
    {
        m_Table.AddFile("skill_cooltime.tga", 32, 32);
        m_Control.SetVane3D3(&m_Library);
        m_Overlay.SetOwner(&m_Control);
        m_Overlay.Restore();
    }
    ~RaCSkillCoolTimeFrameTest() override
    {
        m_Overlay.Finish();
    }
    void Draw()
    {
        m_Sprite.Clear();
        m_Library.device.Forget();
        if (RaRecordingFont *font = m_Library.LastFont())
            font->puts.clear();
        m_Overlay.Draw(&m_Sprite);
    }

    RaLedgerUITextureDB m_Table;
    RaElementTestEngine m_Engine;
    RaRecordingVane3D3 m_Library;
    RaCControl m_Control;
    RaRecordingSprite m_Sprite;
    RaCSkillCoolTimeFrame m_Overlay;
};

TEST_F(RaCSkillCoolTimeFrameTest, TheReferenceAndTheSecondsFollowTheTimeGone)
{
    EXPECT_EQ(13, m_Overlay.GetID());
    EXPECT_EQ(100, m_Overlay.GetLayer());
    EXPECT_EQ((std::vector<std::string>{"0 16 MS UI Gothic 400 0 0 1"}), m_Library.fontsAsked);
    const struct
    {
        float total;
        float elapsed;
        int reference;
        int remaining;
    } cases[] = {{10.0f, 2.5f, 63, 8},
                 {10.0f, 0.0f, 0, 11},
                 {10.0f, 10.0f, 255, 1},
                 {4.0f, 3.99f, 254, 1},
                 {0.5f, 0.25f, 127, 1}};
    for (const auto &c : cases)
    {
        m_Overlay.StartCoolTime(c.total);
        m_Overlay.Update(c.elapsed);
        EXPECT_EQ(1, m_Overlay.IsActive()) << c.total << " " << c.elapsed;
        EXPECT_EQ(c.reference, m_Overlay.GetAlphaRef()) << c.total << " " << c.elapsed;
        EXPECT_EQ(c.remaining, m_Overlay.GetRemaining()) << c.total << " " << c.elapsed;
    }
    m_Overlay.StartCoolTime(10.0f);
    m_Overlay.Update(10.0f);
    EXPECT_EQ(1, m_Overlay.IsActive()) << "not past the total yet";
    m_Overlay.Update(0.01f);
    EXPECT_EQ(0, m_Overlay.IsActive());
    m_Overlay.StartCoolTime(10.0f);
    m_Overlay.StopCoolTime();
    EXPECT_EQ(0, m_Overlay.IsActive());
    m_Overlay.Update(1.0f);
    EXPECT_EQ(0.0f, m_Overlay.GetElapsed()) << "an inactive overlay does not count";
}

// A total of 0 or less (or not a number) would make the reference infinite: nothing starts, and a
// running count goes on.
TEST_F(RaCSkillCoolTimeFrameTest, ATotalOfZeroOrLessStartsNothing)
{
    for (float total : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        m_Overlay.StartCoolTime(total);
        EXPECT_EQ(0, m_Overlay.IsActive()) << total;
    }
    m_Overlay.StartCoolTime(5.0f);
    m_Overlay.Update(1.0f);
    m_Overlay.StartCoolTime(0.0f);
    EXPECT_EQ(1, m_Overlay.IsActive());
    EXPECT_EQ(5.0f, m_Overlay.GetTotal());
    EXPECT_EQ(1.0f, m_Overlay.GetElapsed());
}

// Per slot two triangles of four pre-transformed vertices and the seconds left centred in black;
// the alpha test passes what is above the reference, blending colour over colour; both off again
// afterwards.
TEST_F(RaCSkillCoolTimeFrameTest, EachSlotGetsTheMaskAndTheSecondsLeft)
{
    m_Overlay.AddSlotPosition(100.0f, 700.0f);
    m_Overlay.AddSlotPosition(140.5f, 700.0f);
    m_Overlay.SetVisible(true);
    EXPECT_EQ((std::vector<std::string>{"skill_cooltime.tga 32 32 20"}), m_Table.loads);
    m_Overlay.StartCoolTime(10.0f);
    m_Overlay.Update(2.5f);
    ASSERT_NO_FATAL_FAILURE(Draw());
    const RaRecordingDevice &device = m_Library.device;
    const std::vector<RaRecordingDevice::STATE> states = {
        {D3DRS_ALPHATESTENABLE, TRUE},  {D3DRS_ALPHAFUNC, D3DCMP_GREATER},   {D3DRS_ALPHAREF, 63},
        {D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR},
        {D3DRS_ALPHATESTENABLE, FALSE}, {D3DRS_ALPHABLENDENABLE, FALSE}};
    ASSERT_EQ(states.size(), device.states.size());
    for (size_t i = 0; i < states.size(); ++i)
    {
        EXPECT_EQ(states[i].state, device.states[i].state) << i;
        EXPECT_EQ(states[i].value, device.states[i].value) << i;
    }
    EXPECT_EQ(0x104u, device.fvf);
    ASSERT_EQ(2u, device.textures.size()) << "the mask, then none";
    EXPECT_EQ(nullptr, device.textures[1]);
    ASSERT_EQ(2u, device.draws.size());
    const float xs[] = {100.0f, 140.5f};
    for (size_t slot = 0; slot < 2; ++slot)
    {
        const RaRecordingDevice::DRAWUP &draw = device.draws[slot];
        EXPECT_EQ(D3DPT_TRIANGLESTRIP, draw.type);
        EXPECT_EQ(2u, draw.primitives);
        EXPECT_EQ(24u, draw.stride);
        EXPECT_EQ(0x104u, draw.fvf);
        ASSERT_EQ(4 * sizeof(Vertex), draw.bytes.size());
        Vertex v[4];
        std::memcpy(v, draw.bytes.data(), sizeof(v));
        const float x = xs[slot], y = 700.0f;
        const Vertex want[4] = {
            {x, y, 0, 1, 0, 0}, {x + 32, y, 0, 1, 1, 0}, {x, y + 32, 0, 1, 0, 1}, {x + 32, y + 32, 0, 1, 1, 1}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(want[i].x, v[i].x) << slot << " " << i;
            EXPECT_EQ(want[i].y, v[i].y) << slot << " " << i;
            EXPECT_EQ(0.0f, v[i].z);
            EXPECT_EQ(1.0f, v[i].rhw);
            EXPECT_EQ(want[i].u, v[i].u) << slot << " " << i;
            EXPECT_EQ(want[i].v, v[i].v) << slot << " " << i;
        }
    }
    const RaRecordingFont &font = *m_Library.LastFont();
    ASSERT_EQ(2u, font.puts.size());
    EXPECT_EQ("8", font.puts[0].text);
    EXPECT_EQ((RECT{100, 700, 132, 732}), font.puts[0].rect);
    EXPECT_EQ((RECT{140, 700, 172, 732}), font.puts[1].rect);
    EXPECT_EQ(5u, font.puts[0].format) << "centred both ways";
    EXPECT_EQ(0xFF000000u, font.puts[0].colour);
    EXPECT_EQ(1, m_Sprite.begins);
    EXPECT_EQ(1, m_Sprite.ends);
}

// Hidden it draws nothing and holds no mask while Update still counts down; inactive or without the
// mask it draws nothing either; the slot list only grows.
TEST_F(RaCSkillCoolTimeFrameTest, HiddenItDrawsNothingWhileUpdateCounts)
{
    m_Overlay.AddSlotPosition(10.0f, 10.0f);
    m_Overlay.StartCoolTime(10.0f);
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(m_Library.device.states.empty());
    EXPECT_TRUE(m_Table.Held().empty());
    m_Overlay.Update(9.0f);
    EXPECT_EQ(9.0f, m_Overlay.GetElapsed());
    m_Overlay.SetVisible(true);
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_EQ(1u, m_Library.device.draws.size());
    m_Overlay.Update(1.5f);
    EXPECT_EQ(0, m_Overlay.IsActive());
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(m_Library.device.draws.empty()) << "inactive";
    m_Overlay.StartCoolTime(3.0f);
    m_Overlay.StopCoolTime();
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(m_Library.device.draws.empty()) << "stopped";
    EXPECT_EQ(1u, m_Overlay.GetSlotPositions().size()) << "stopping keeps the slots";
    m_Overlay.StartCoolTime(3.0f);
    m_Table.files.erase("skill_cooltime.tga");
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(m_Library.device.draws.empty()) << "no mask";
    m_Overlay.SetVisible(false);
}

// Without a font the masks are still drawn, without numbers.
TEST_F(RaCSkillCoolTimeFrameTest, WithoutAFontTheNumbersAreLeftOut)
{
    m_Overlay.Finish();
    m_Library.refuseFonts = true;
    m_Overlay.Restore();
    EXPECT_EQ(nullptr, m_Overlay.GetFont());
    m_Overlay.AddSlotPosition(10.0f, 10.0f);
    m_Overlay.SetVisible(true);
    m_Overlay.StartCoolTime(2.0f);
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_EQ(1u, m_Library.device.draws.size());
    for (const auto &font : m_Library.fonts)
        EXPECT_TRUE(font->puts.empty());
}

// Through the real device: over blue, a white mask whose alpha rises across it (texel x has alpha
// 8 x) keeps, 2.5 s into 10 s (reference 63), only the texels from x = 8 on.
TEST(RaCSkillCoolTimeFrameDrawTest, TheAlphaTestShowsOnlyTheTexelsAboveTheReference)
{
    const int width = 320, height = 240;
    const std::string mask = TestTga32(32, 32, [](int x, int) -> uint32_t { return uint32_t(x * 8) << 24 | 0xFFFFFF; });
    ScratchDir dir;
    KoCIRD archive;
    ASSERT_TRUE(RaMakeUIArchive(dir.Path(), {{"skill_cooltime.tga", mask}}, archive));
    RaOffscreenLibrary library(width, height, &archive);
    ASSERT_TRUE(library.Ready());
    RaCControl control;
    control.SetVane3D3(library.Library());
    RaCSkillCoolTimeFrame overlay;
    overlay.SetOwner(&control);
    overlay.Restore();
    overlay.AddSlotPosition(100.0f, 100.0f);
    overlay.SetVisible(true);
    overlay.StartCoolTime(10.0f);
    overlay.Update(2.5f);
    library.Clear(0xFF0000FF);
    // The depth a frame of the library starts from: the mask lies at depth 0 in front of it.
    library.Library()->GetDevice()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    overlay.Draw(library.Sprite());
    // Rows clear of the number in the middle.
    for (int y : {100, 103, 128, 131})
        for (int x = 96; x < 136; ++x)
        {
            const bool mask = x >= 108 && x < 132;
            ASSERT_EQ(mask ? 0xFFFFFFu : 0x0000FFu, library.Pixel(x, y)) << x << "," << y;
        }
    int dark = 0;
    for (int y = 106; y < 126; ++y)
        for (int x = 108; x < 124; ++x)
        {
            const uint32_t pixel = library.Pixel(x, y);
            dark += (pixel & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 ? 1 : 0;
        }
    EXPECT_GT(dark, 5) << "the number in black";
    DWORD value = 1;
    IDirect3DDevice9 *device = library.Library()->GetDevice();
    ASSERT_EQ(D3D_OK, device->GetRenderState(D3DRS_ALPHATESTENABLE, &value));
    EXPECT_EQ(0u, value);
    ASSERT_EQ(D3D_OK, device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value));
    EXPECT_EQ(0u, value);
    overlay.Finish();
}
} // namespace
