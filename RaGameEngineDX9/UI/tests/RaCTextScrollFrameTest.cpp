// The intro and credits scrollers: the text read whole from the UI archive and measured once, the
// roll at each element's speed, the end reported to the owner (the intro) or as engine message 240
// (the credits) once the text's bottom passes y = 143, the credits' cross-fade, the clip band
// through the device's viewport, the failure paths without font or file, and one drawing of each
// through the 3D library stand-in's real device.
#include "RaCCreditsFrame.h"
#include "RaCIntroTextFrame.h"

#include "RaCControl.h"
#include "RaCGameConfigMgr.h"
#include "RaIIntroOwner.h"
#include "RaUIElementTestUtil.h"

#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
const float STEP = 0.05f;

bool operator==(const D3DVIEWPORT9 &a, const D3DVIEWPORT9 &b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height && a.MinZ == b.MinZ &&
           a.MaxZ == b.MaxZ;
}

DWORD Grey(int level)
{
    return 0xFF000000u | DWORD(level) * 0x010101u;
}

// The login event process as the intro sees it: it counts the calls and, when asked to, stops the
// intro as the real one does.
class RecordingOwner : public RaIIntroOwner
{
  public:
    void EndIntro() override
    {
        ++calls;
        if (stops)
            stops->Stop();
    }
    int calls = 0;
    RaCTextScrollFrame *stops = nullptr;
};

class RaCTextScrollFrameTest : public ::testing::Test
{
  protected:
    RaCTextScrollFrameTest() : m_Engine(&m_Table)
    {
        m_Table.AddFile("credits_bg.jpg", 1024, 768);
        m_Control.SetVane3D3(&m_Library);
    }
    // The UI archive with these files, served by the engine.
    void Archive(const std::vector<RaTestUIFile> &files)
    {
        ASSERT_TRUE(RaMakeUIArchive(m_Dir.Path(), files, m_Archive));
        m_Engine.SetArchive(RAIRD_UI, &m_Archive);
    }
    void Restore(RaCTextScrollFrame &element)
    {
        element.SetOwner(&m_Control);
        element.Restore();
    }
    // One frame: the step, then the drawing; the time after it.
    float Frame(RaCTextScrollFrame &element, float &time)
    {
        element.Update(STEP);
        time += STEP;
        m_Sprite.Clear();
        element.Draw(&m_Sprite);
        return time;
    }
    // Frames until the element stops running (or the limit); the time it stopped, -1 for never.
    float RunToEnd(RaCTextScrollFrame &element, float limit)
    {
        float time = 0.0f;
        while (time < limit)
        {
            Frame(element, time);
            if (!element.IsRunning())
                return time;
        }
        return -1.0f;
    }
    size_t Posted240() const
    {
        size_t count = 0;
        for (const auto &msg : m_Engine.Posted())
            count += msg.msg == 240 ? 1 : 0;
        return count;
    }

    ScratchDir m_Dir;
    KoCIRD m_Archive;
    RaLedgerUITextureDB m_Table;
    RaElementTestEngine m_Engine;
    RaRecordingVane3D3 m_Library;
    RaCControl m_Control;
    RaRecordingSprite m_Sprite;
};

TEST_F(RaCTextScrollFrameTest, EachScrollerReadsItsFileWholeWithItsFontAndMeasuresItOnce)
{
    Archive({{"Intro.txt", "first line\r\nsecond line"}, {"Credits.txt", "made by\nus"}});
    RaCIntroTextFrame intro;
    RaCCreditsFrame credits;
    EXPECT_EQ(11, intro.GetID());
    EXPECT_EQ(12, credits.GetID());
    EXPECT_EQ(100, intro.GetLayer());
    EXPECT_EQ(100, credits.GetLayer());
    m_Library.fontHeight = 48;
    Restore(intro);
    Restore(credits);
    EXPECT_EQ((std::vector<std::string>{"0 24 MS UI Gothic 400 0 0 1", "0 24 MS Gothic 400 0 0 1"}),
              m_Library.fontsAsked)
        << "font types 8 and 6";
    EXPECT_STREQ("first line\r\nsecond line", intro.GetText());
    EXPECT_STREQ("made by\nus", credits.GetText());
    EXPECT_EQ(48, intro.GetTextHeight());
    EXPECT_EQ((RECT{180, 625, 868, 673}), intro.GetTextRect());
    EXPECT_EQ((RECT{150, 625, 1024, 673}), credits.GetTextRect());
    EXPECT_EQ(0, intro.IsRunning());

    RecordingOwner owner;
    intro.SetProcessOwner(&owner);
    intro.Start();
    float time = 0.0f;
    for (int i = 0; i < 3; ++i)
        Frame(intro, time);
    intro.Stop();
    intro.Start();
    Frame(intro, time);
    EXPECT_EQ(1, m_Library.fonts[0]->measures) << "measured once in Restore";
    EXPECT_EQ(1, m_Library.fonts[1]->measures);
    intro.Finish();
    credits.Finish();
    EXPECT_EQ(2, m_Library.released);
    EXPECT_EQ(nullptr, intro.GetFont());
}

// The intro rolls at 85 pixels a second, centred between 180 and 868 in the font's own colour,
// and asks its owner to end it at every drawing once the text's bottom is above 143; an owner that
// stops it hears it once.
TEST_F(RaCTextScrollFrameTest, TheIntroAsksItsOwnerToEndOnceTheTextHasLeftTheBand)
{
    Archive({{"Intro.txt", "welcome"}});
    m_Library.fontHeight = 300;
    RaCIntroTextFrame intro;
    Restore(intro);
    RecordingOwner owner;
    intro.SetProcessOwner(&owner);
    intro.Start();
    EXPECT_EQ(625.0f, intro.GetScrollY());
    float time = 0.0f;
    Frame(intro, time);
    RaRecordingFont &font = *m_Library.fonts[0];
    ASSERT_EQ(1u, font.puts.size());
    EXPECT_EQ("welcome", font.puts[0].text);
    EXPECT_EQ(DWORD(VAFONT_CENTER), font.puts[0].format);
    EXPECT_EQ(0xFFFFFFFFu, font.puts[0].colour) << "the font's own colour";
    const LONG top = LONG(625.0f - 85.0f * STEP);
    EXPECT_EQ((RECT{180, top, 868, top + 300}), font.puts[0].rect);

    // The bottom passes 143 after (625 + 300 - 143) / 85 = 9.2 s; the owner does not stop it yet.
    while (owner.calls == 0 && time < 20.0f)
        Frame(intro, time);
    EXPECT_NEAR((625.0f + 300.0f - 143.0f) / 85.0f, time, STEP + 0.01f);
    EXPECT_LT(intro.GetTextRect().bottom, 143);
    Frame(intro, time);
    Frame(intro, time);
    EXPECT_EQ(3, owner.calls) << "at every drawing while it runs";

    // An owner that stops the intro hears it once.
    RecordingOwner stopping;
    stopping.stops = &intro;
    intro.SetProcessOwner(&stopping);
    intro.Start();
    EXPECT_GT(RunToEnd(intro, 20.0f), 0.0f);
    for (int i = 0; i < 5; ++i)
        Frame(intro, time);
    EXPECT_EQ(1, stopping.calls);
    EXPECT_EQ(0.0f, intro.GetScrollY());
    intro.Finish();
}

// The credits roll at 65 pixels a second; a 1000 pixel text ends when its bottom passes 143, after
// (625 + 1000 - 143) / 65 s, posting engine message 240 with the end value once, and stops.
TEST_F(RaCTextScrollFrameTest, TheCreditsPostTheirEndValueOnceWhenTheTextHasLeftTheBand)
{
    Archive({{"Credits.txt", "the team"}});
    m_Library.fontHeight = 1000;
    RaCCreditsFrame credits;
    Restore(credits);
    credits.SetVisible(true);
    RecordingOwner owner;
    credits.SetProcessOwner(&owner);
    credits.SetEndValue(1);
    credits.Start();
    const float end = RunToEnd(credits, 40.0f);
    EXPECT_GT(end, (625.0f + 1000.0f - 143.0f) / 65.0f);
    EXPECT_LE(end, (625.0f + 1000.0f - 143.0f) / 65.0f + 2 * STEP);
    EXPECT_EQ(0, credits.IsRunning());
    EXPECT_EQ(0, owner.calls) << "the credits only need an owner";
    float time = end;
    for (int i = 0; i < 5; ++i)
        Frame(credits, time);
    const auto posted = m_Engine.Posted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(-7, posted[0].sender);
    EXPECT_EQ(-7, posted[0].receiver);
    EXPECT_EQ(240, posted[0].msg);
    EXPECT_EQ(0, posted[0].param);
    EXPECT_EQ(1u, posted[0].value1);
    EXPECT_EQ(0u, posted[0].value2);

    // Without an owner the text rolls on and nothing is posted.
    credits.SetProcessOwner(nullptr);
    credits.Start();
    EXPECT_EQ(-1.0f, RunToEnd(credits, 30.0f));
    EXPECT_EQ(1u, Posted240());
    credits.Finish();
    EXPECT_TRUE(m_Table.Held().empty()) << "the picture given back";
}

// The background darkens only once the text's top is above -643 and reaches black 255 / 65 s
// later, while the text goes from black to white; a text under 786 pixels ends with both unchanged.
TEST_F(RaCTextScrollFrameTest, TheCreditsCrossFadeOnceTheTextsTopIsAbove643)
{
    Archive({{"Credits.txt", "the team"}});
    m_Library.fontHeight = 2000;
    RaCCreditsFrame credits;
    Restore(credits);
    credits.SetVisible(true);
    VaCTexture *picture = m_Table.files["credits_bg.jpg"].get();
    RecordingOwner owner;
    credits.SetProcessOwner(&owner);
    credits.Start();
    float time = 0.0f, darkening = -1.0f, black = -1.0f;
    while (credits.IsRunning() && time < 60.0f)
    {
        const LONG topBefore = credits.GetTextRect().top;
        const float before = credits.GetBrightness();
        Frame(credits, time);
        if (!credits.IsRunning())
            break;
        const float brightness = credits.GetBrightness();
        if (before == 0.0f && brightness > 0.0f)
        {
            darkening = time;
            EXPECT_LT(topBefore, -643) << "the last drawing's top";
        }
        if (brightness == 0.0f)
        {
            EXPECT_GE(topBefore, -643) << time;
        }
        if (black < 0.0f && brightness == 255.0f)
            black = time;
        // The picture and the text follow the brightness.
        ASSERT_EQ(1u, m_Sprite.drawn.size()) << time;
        EXPECT_EQ(picture, m_Sprite.drawn[0].texture);
        EXPECT_EQ((RECT{0, 0, 1024, 768}), m_Sprite.drawn[0].source);
        EXPECT_EQ((RECT{0, 0, 1024, 768}), m_Sprite.drawn[0].destination);
        EXPECT_EQ(Grey(255 - int(brightness)), m_Sprite.drawn[0].colour) << time;
        EXPECT_EQ(Grey(int(brightness)), credits.GetTextColour()) << time;
        EXPECT_EQ(Grey(int(brightness)), m_Library.fonts[0]->puts.back().colour);
    }
    EXPECT_EQ(0, credits.IsRunning());
    ASSERT_GT(darkening, 0.0f);
    ASSERT_GT(black, 0.0f);
    EXPECT_NEAR(255.0f / 65.0f, black - darkening, STEP + 0.01f);
    EXPECT_EQ(DWORD(VAFONT_LEFT), m_Library.fonts[0]->puts.back().format);
    EXPECT_EQ(150, m_Library.fonts[0]->puts.back().rect.left);
    EXPECT_EQ(1024, m_Library.fonts[0]->puts.back().rect.right);
    EXPECT_EQ(0.0f, credits.GetBrightness()) << "stopping clears it";
    credits.Finish();

    // 785 pixels: the end comes first.
    m_Library.fontHeight = 785;
    RaCCreditsFrame shorter;
    Restore(shorter);
    shorter.SetVisible(true);
    shorter.SetProcessOwner(&owner);
    shorter.Start();
    time = 0.0f;
    while (shorter.IsRunning() && time < 60.0f)
    {
        Frame(shorter, time);
        ASSERT_EQ(0.0f, shorter.GetBrightness()) << time;
        ASSERT_EQ(1u, m_Sprite.drawn.size());
        EXPECT_EQ(0xFFFFFFFFu, m_Sprite.drawn[0].colour) << "white to the end";
        EXPECT_EQ(0xFF000000u, m_Library.fonts.back()->puts.back().colour) << "black to the end";
    }
    EXPECT_EQ(0, shorter.IsRunning());
    shorter.Finish();
}

// Both save the viewport, set it to their clip band with depth 0 to 1 and put it back.
TEST_F(RaCTextScrollFrameTest, TheTextIsClippedToTheBandThroughTheViewport)
{
    Archive({{"Intro.txt", "x"}, {"Credits.txt", "y"}});
    const D3DVIEWPORT9 whole = {0, 0, 1024, 768, 0.0f, 1.0f};
    RaCIntroTextFrame intro;
    RaCCreditsFrame credits;
    const struct
    {
        RaCTextScrollFrame *element;
        D3DVIEWPORT9 band;
    } cases[] = {{&intro, {180, 143, 688, 482, 0.0f, 1.0f}}, {&credits, {0, 143, 1024, 482, 0.0f, 1.0f}}};
    for (const auto &c : cases)
    {
        Restore(*c.element);
        m_Library.device.Forget();
        m_Sprite.Clear();
        c.element->Draw(&m_Sprite);
        EXPECT_TRUE(m_Library.device.viewports.empty()) << "not running: nothing";
        c.element->Start();
        c.element->Draw(&m_Sprite);
        ASSERT_EQ(2u, m_Library.device.viewports.size());
        EXPECT_TRUE(m_Library.device.viewports[0] == c.band);
        EXPECT_TRUE(m_Library.device.viewports[1] == whole);
        c.element->Finish();
    }
}

// Without the font, or without the file, there is no text; the end still comes once the empty
// text's bottom passes 143, (625 - 143) / speed seconds after the start.
TEST_F(RaCTextScrollFrameTest, WithoutFontOrFileTheEndStillComesAfterTheEmptyText)
{
    const struct
    {
        bool font;
        bool file;
    } cases[] = {{false, true}, {true, false}};
    for (const auto &c : cases)
    {
        if (c.file)
            Archive({{"Intro.txt", "x"}, {"Credits.txt", "y"}});
        else
            Archive({});
        m_Library.refuseFonts = !c.font;
        RaCIntroTextFrame intro;
        RaCCreditsFrame credits;
        Restore(intro);
        Restore(credits);
        EXPECT_EQ(nullptr, intro.GetText());
        EXPECT_EQ(nullptr, credits.GetText());
        EXPECT_EQ(0, intro.GetTextHeight());
        RecordingOwner owner;
        owner.stops = &intro;
        intro.SetProcessOwner(&owner);
        credits.SetProcessOwner(&owner);
        intro.Start();
        credits.Start();
        const float introEnd = RunToEnd(intro, 20.0f), creditsEnd = RunToEnd(credits, 20.0f);
        EXPECT_NEAR((625.0f - 143.0f) / 85.0f, introEnd, STEP + 0.01f);
        EXPECT_NEAR((625.0f - 143.0f) / 65.0f, creditsEnd, STEP + 0.01f);
        EXPECT_EQ(1, owner.calls);
        for (const auto &font : m_Library.fonts)
            EXPECT_TRUE(font->puts.empty()) << "no text drawn";
        intro.Finish();
        credits.Finish();
        m_Library.fonts.clear();
        m_Archive.CloseIRD();
    }
    EXPECT_EQ(2u, Posted240());
}

// A file is read within its entry's size into a buffer one byte longer and ended with a zero
// byte; one larger than 1 MiB is refused and the element has no text.
TEST_F(RaCTextScrollFrameTest, AFileLargerThanOneMebibyteIsRefused)
{
    const std::string most(1 << 20, 'a');
    Archive({{"Intro.txt", most}, {"Credits.txt", most + "b"}});
    RaCIntroTextFrame intro;
    RaCCreditsFrame credits;
    Restore(intro);
    Restore(credits);
    ASSERT_NE(nullptr, intro.GetText());
    EXPECT_EQ(most.size(), std::strlen(intro.GetText()));
    EXPECT_EQ(nullptr, credits.GetText());
    EXPECT_EQ(0, credits.GetTextHeight());
    EXPECT_EQ(0, m_Library.fonts[1]->measures) << "nothing to measure";
    intro.Finish();
    credits.Finish();
}

// One drawing of each through the stand-in's real device: the text shows inside the band and not
// above it, and the viewport is the whole screen again afterwards.
TEST(RaCTextScrollFrameDrawTest, TheTextIsDrawnInsideTheBandOnly)
{
    const int width = 1024, height = 768;
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += "WWWWWWWWWWWWWWWW\n";
    ScratchDir dir;
    KoCIRD archive;
    ASSERT_TRUE(RaMakeUIArchive(dir.Path(), {{"Intro.txt", lines}, {"Credits.txt", lines}}, archive));
    RaOffscreenLibrary library(width, height, &archive);
    ASSERT_TRUE(library.Ready());
    // The game engine of the elements: the stand-in's table, and the archive with the texts.
    RaElementTestEngine engine(library.Table());
    engine.SetArchive(RAIRD_UI, &archive);
    RaCControl control;
    control.SetVane3D3(library.Library());
    IDirect3DDevice9 *device = library.Library()->GetDevice();
    // Dark text on white (the credits at the start), white text on black (the intro).
    const struct
    {
        bool credits;
        DWORD clear;
        int left; // of the text
    } cases[] = {{true, 0xFFFFFFFF, 150}, {false, 0xFF000000, 180}};
    for (const auto &c : cases)
    {
        RaCIntroTextFrame intro;
        RaCCreditsFrame credits;
        RaCTextScrollFrame &element = c.credits ? static_cast<RaCTextScrollFrame &>(credits) : intro;
        element.SetOwner(&control);
        element.Restore();
        ASSERT_GT(element.GetTextHeight(), 200);
        element.Start();
        // The text's top at 100: the band from 143 shows its lower part.
        element.Update((625.0f - 100.0f) / (c.credits ? 65.0f : 85.0f) + 0.001f);
        library.Clear(c.clear);
        element.Draw(library.Sprite());
        ASSERT_EQ(100 - 1, element.GetTextRect().top);
        int above = 0, inside = 0;
        for (int y = 90; y < 143; ++y)
            for (int x = c.left; x < c.left + 300; ++x)
                above += library.Pixel(x, y) != (c.clear & 0xFFFFFF) ? 1 : 0;
        for (int y = 143; y < 240; ++y)
            for (int x = c.left; x < c.left + 300; ++x)
                inside += library.Pixel(x, y) != (c.clear & 0xFFFFFF) ? 1 : 0;
        EXPECT_EQ(0, above) << "clipped above the band";
        EXPECT_GT(inside, 100) << "the text inside it";
        D3DVIEWPORT9 viewport = {};
        ASSERT_EQ(D3D_OK, device->GetViewport(&viewport));
        EXPECT_EQ(DWORD(width), viewport.Width);
        EXPECT_EQ(DWORD(height), viewport.Height);
        EXPECT_EQ(0u, viewport.Y);
        element.Finish();
    }
}
} // namespace
