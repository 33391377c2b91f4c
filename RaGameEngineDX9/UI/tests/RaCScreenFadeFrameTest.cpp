// The screen fade on Platform's fake clock: the colour's rise and fall, the listener's two calls at
// the drawings that pass the covered and the ended moment (also when drawings were missed), pauses,
// a fade started over a running one, stopping, a missing white picture, the screen size, and one
// fade drawn through the 3D library stand-in's real sprite.
#include "RaCScreenFadeFrame.h"

#include "RaCGameConfigMgr.h"
#include "RaIFadeListener.h"
#include "RaUIElementTestUtil.h"

#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestImages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Notes its calls by name in a journal shared by the tests' listeners.
class Listener : public RaIFadeListener
{
  public:
    // Only a reference to the journal is kept, so that several listeners write into one list and
    // their order shows. The journal has to outlive them.
    Listener(std::vector<std::string> &journal, std::string name) : m_Journal(journal), m_Name(std::move(name))
    {
    }
    void OnFadeCovered() override
    {
        // The entry is written before the hook runs. A hook that starts or stops a fade therefore
        // cannot put later calls ahead of this one.
        m_Journal.push_back(m_Name + " covered");
        if (onCovered)
            onCovered();
    }
    void OnFadeDone() override
    {
        m_Journal.push_back(m_Name + " done");
        if (onDone)
            onDone();
    }
    std::function<void()> onCovered;
    std::function<void()> onDone;

  private:
    std::vector<std::string> &m_Journal;
    std::string m_Name;
};

class RaCScreenFadeFrameTest : public ::testing::Test
{
  protected:
    // The fake clock is on before any fade is played, and the options hold a screen size before
    // Restore is called.
    RaCScreenFadeFrameTest() : m_Engine(&m_Table)
    {
        PlatformUseFakeClock(true);
        m_Table.AddFile("White.bmp", 2, 2);
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_Fade.Restore();
    }
    ~RaCScreenFadeFrameTest() override
    {
        m_Fade.Finish();
        PlatformUseFakeClock(false);
    }
    static void Advance(int milliseconds)
    {
        // The clock counts nanoseconds. The product is formed in 64 bits, since 5000 ms is already
        // 5,000,000,000 and too large for an int.
        PlatformAdvanceFakeClock(uint64_t(milliseconds) * 1'000'000ull);
    }
    // One drawing: the alpha drawn, or -1 for nothing drawn.
    int DrawAlpha()
    {
        // Earlier drawings are cleared, so the result tells of this one alone. Draw is also what
        // moves the fade on and calls the listener, so the tests read the journal after it.
        m_Sprite.Clear();
        m_Fade.Draw(&m_Sprite);
        if (m_Sprite.drawn.empty())
            return -1;
        EXPECT_EQ(1u, m_Sprite.drawn.size());
        return int(m_Sprite.drawn.back().colour >> 24);
    }

    // Declaration order matters: the engine is given the table's address when it is constructed,
    // and the fade, declared later than both and the options, is destroyed before them.
    RaLedgerUITextureDB m_Table;
    RaElementTestEngine m_Engine;
    RaCGameConfigMgr m_Options;
    RaCScreenFadeFrame m_Fade;
    RaRecordingSprite m_Sprite;
    std::vector<std::string> m_Journal;
};

TEST_F(RaCScreenFadeFrameTest, TheColourRisesCoversFallsAndEnds)
{
    Listener listener(m_Journal, "a");
    EXPECT_EQ(&m_Fade, RaCScreenFadeFrame::GetInstance());
    EXPECT_EQ(0, m_Fade.IsVisible());
    m_Fade.PlayFade(&listener, 0.7f, 0.7f, 0xFF000000);
    EXPECT_EQ(1, m_Fade.IsVisible());
    EXPECT_EQ((std::multiset<std::string>{"White.bmp"}), m_Table.Held());
    EXPECT_EQ("White.bmp 2 2 20", m_Table.loads.back());

    // Each phase includes its last moment. At 700 ms the colour is full but nothing has been told;
    // at 701 ms it is falling, 255 x 699 / 700 cut to 254, and "covered" comes. Likewise 1400 ms
    // still draws alpha 0, and 1401 ms ends the fade.
    const struct
    {
        int at; // milliseconds since the start
        int alpha;
        std::vector<std::string> journal;
    } steps[] = {
        {0, 0, {}},
        {350, 127, {}},
        {700, 255, {}},
        {701, 254, {"a covered"}},
        {1050, 127, {"a covered"}},
        {1400, 0, {"a covered"}},
        {1401, -1, {"a covered", "a done"}},
        {2000, -1, {"a covered", "a done"}},
    };
    int now = 0;
    for (const auto &step : steps)
    {
        // The steps give times since the start, so the clock is moved by the difference; they have
        // to be in rising order.
        Advance(step.at - now);
        now = step.at;
        EXPECT_EQ(step.alpha, DrawAlpha()) << step.at << " ms";
        EXPECT_EQ(step.journal, m_Journal) << step.at << " ms";
    }
    EXPECT_EQ(0, m_Fade.IsVisible());
    EXPECT_EQ(RaCScreenFadeFrame::PHASE_END, m_Fade.GetPhase());
    EXPECT_TRUE(m_Table.Held().empty()) << "the white picture goes back with the fade";
}

TEST_F(RaCScreenFadeFrameTest, TheWholeScreenIsDrawnInTheColourWithItsPeakAlpha)
{
    m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1280);
    m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 960);
    // The fixture's Restore was made with 1024 x 768, so it is called again after the options
    // change.
    m_Fade.Restore();
    m_Fade.PlayFade(nullptr, 1.0f, 1.0f, 0x80123456);
    Advance(1000);
    EXPECT_EQ(0x80, DrawAlpha());
    const RaRecordingSprite::DRAWN &drawn = m_Sprite.drawn.back();
    EXPECT_EQ(m_Table.files["White.bmp"].get(), drawn.texture);
    // One texel of the 2 x 2 white picture is stretched over the screen; the colour comes wholly
    // from the drawing's colour value.
    EXPECT_EQ((RECT{0, 0, 1, 1}), drawn.source);
    EXPECT_EQ((RECT{0, 0, 1280, 960}), drawn.destination);
    EXPECT_EQ(0x80123456u, drawn.colour);
    EXPECT_EQ(1, m_Sprite.begins);
    EXPECT_EQ(1, m_Sprite.ends);
    Advance(500);
    // The alpha scales from the colour's own peak, not from 255: half of 0x80 is 0x40, while the
    // red, green and blue stay as given.
    EXPECT_EQ(0x40, DrawAlpha());
    EXPECT_EQ(0x40123456u, m_Sprite.drawn.back().colour);
}

TEST_F(RaCScreenFadeFrameTest, ADrawingAfterTheWholeFadeCoversThenEnds)
{
    Listener listener(m_Journal, "a");
    m_Fade.PlayFade(&listener, 0.7f, 0.7f, 0xFF000000);
    Advance(5000);
    // One drawing at 5000 ms passes both 700 and 1400 ms, so it makes both calls in order and
    // draws nothing itself.
    EXPECT_EQ(-1, DrawAlpha());
    EXPECT_EQ((std::vector<std::string>{"a covered", "a done"}), m_Journal);
    EXPECT_EQ(0, m_Fade.IsVisible());
    EXPECT_EQ(-1, DrawAlpha());
    EXPECT_EQ(2u, m_Journal.size()) << "told once";
}

TEST_F(RaCScreenFadeFrameTest, APausedFadeKeepsItsColourUntilLetRun)
{
    Listener listener(m_Journal, "a");
    m_Fade.PlayFade(&listener, 0.7f, 0.7f, 0xFF000000);
    Advance(350);
    EXPECT_EQ(127, DrawAlpha());
    m_Fade.SetPause(1);
    EXPECT_EQ(1, m_Fade.IsPaused());
    Advance(5000);
    EXPECT_EQ(127, DrawAlpha());
    m_Fade.SetPause(1); // a second pause does not count the time held
    Advance(5000);
    EXPECT_EQ(127, DrawAlpha());
    EXPECT_TRUE(m_Journal.empty());
    m_Fade.SetPause(0);
    EXPECT_EQ(0, m_Fade.IsPaused());
    // The 10 seconds held do not count: 350 ms before the pause and 351 after it make 701, just
    // past the covered moment. Another 700 make 1401, just past the end.
    Advance(351);
    EXPECT_EQ(254, DrawAlpha());
    EXPECT_EQ((std::vector<std::string>{"a covered"}), m_Journal);
    Advance(700);
    EXPECT_EQ(-1, DrawAlpha());
    EXPECT_EQ((std::vector<std::string>{"a covered", "a done"}), m_Journal);
}

TEST_F(RaCScreenFadeFrameTest, ANewFadeFirstDeliversWhatTheRunningOneOwes)
{
    Listener first(m_Journal, "a"), second(m_Journal, "b");
    // With 0.7 s each way, 300 ms has passed nothing, 900 ms the covered moment and 2000 ms both.
    // A fade replaced before its end never gets its "done".
    const struct
    {
        int after; // milliseconds into the first fade, without a drawing
        std::vector<std::string> owed;
    } cases[] = {{300, {}}, {900, {"a covered"}}, {2000, {"a covered", "a done"}}};
    for (const auto &c : cases)
    {
        m_Journal.clear();
        m_Fade.PlayFade(&first, 0.7f, 0.7f, 0xFF000000);
        Advance(c.after);
        m_Fade.PlayFade(&second, 0.5f, 0.5f, 0xFFFFFFFF);
        // Nothing has been drawn yet, so these calls can only have come from the second PlayFade.
        EXPECT_EQ(c.owed, m_Journal) << c.after;
        EXPECT_EQ(1, m_Fade.IsVisible()) << c.after;
        EXPECT_EQ(0, DrawAlpha()) << "the new fade starts clear, " << c.after;
        Advance(1001);
        EXPECT_EQ(-1, DrawAlpha());
        std::vector<std::string> want = c.owed;
        want.insert(want.end(), {"b covered", "b done"});
        EXPECT_EQ(want, m_Journal) << c.after;
        // The picture of the replaced fade must be given back too; the multiset would still show a
        // second holding of the same name.
        EXPECT_EQ((std::multiset<std::string>{}), m_Table.Held());
    }
}

TEST_F(RaCScreenFadeFrameTest, AFadeStartedWhenOneEndsRunsOn)
{
    Listener first(m_Journal, "a"), second(m_Journal, "b");
    // The new fade is started from inside the call that ends the old one, so ending must not clear
    // or hide what the listener has just set up.
    first.onDone = [&] { m_Fade.PlayFade(&second, 0.5f, 0.5f, 0xFF000000); };
    m_Fade.PlayFade(&first, 0.7f, 0.7f, 0xFF000000);
    Advance(1500);
    // The second fade counts from this drawing at 1500 ms, not from the first one's end at 1400;
    // otherwise 100 of its 500 ms would be gone and the alpha would be 51.
    EXPECT_EQ(0, DrawAlpha()) << "the drawing that ended the first draws the second, clear";
    EXPECT_EQ(1, m_Fade.IsVisible());
    EXPECT_EQ(RaCScreenFadeFrame::PHASE_IN, m_Fade.GetPhase());
    Advance(500);
    EXPECT_EQ(255, DrawAlpha());
    Advance(600);
    EXPECT_EQ(-1, DrawAlpha());
    EXPECT_EQ((std::vector<std::string>{"a covered", "a done", "b covered", "b done"}), m_Journal);
}

TEST_F(RaCScreenFadeFrameTest, WithoutListenerOrWhitePictureTheFadeStillEnds)
{
    m_Fade.PlayFade(nullptr, 0.7f, 0.7f, 0xFF000000);
    Advance(1401);
    EXPECT_EQ(-1, DrawAlpha());
    EXPECT_EQ(0, m_Fade.IsVisible());
    EXPECT_EQ(RaCScreenFadeFrame::PHASE_END, m_Fade.GetPhase());

    // No "White.bmp": nothing is drawn, but the listener hears both moments.
    m_Table.files.clear();
    Listener listener(m_Journal, "a");
    m_Fade.PlayFade(&listener, 0.7f, 0.7f, 0xFF000000);
    Advance(800);
    // At 800 ms a fade with its picture would show a falling alpha. Time and calls go on without
    // it; only the drawing is left out.
    EXPECT_EQ(-1, DrawAlpha());
    EXPECT_EQ((std::vector<std::string>{"a covered"}), m_Journal);
    Advance(700);
    EXPECT_EQ(-1, DrawAlpha());
    EXPECT_EQ((std::vector<std::string>{"a covered", "a done"}), m_Journal);
    EXPECT_EQ(0, m_Fade.IsVisible());
}

TEST_F(RaCScreenFadeFrameTest, StoppingCallsNothing)
{
    Listener listener(m_Journal, "a");
    m_Fade.PlayFade(&listener, 0.7f, 0.7f, 0xFF000000);
    Advance(800);
    // At 800 ms the covered call is already due but no drawing has made it. StopFade drops it, and
    // the next PlayFade must not make it up.
    m_Fade.StopFade();
    EXPECT_EQ(0, m_Fade.IsVisible());
    EXPECT_TRUE(m_Table.Held().empty());
    Advance(1000);
    EXPECT_EQ(-1, DrawAlpha());
    m_Fade.PlayFade(nullptr, 0.7f, 0.7f, 0xFF000000);
    EXPECT_TRUE(m_Journal.empty()) << "a stopped fade owes nothing";

    // A listener that stops the fade when covered hears nothing more.
    listener.onCovered = [&] { m_Fade.StopFade(); };
    m_Fade.PlayFade(&listener, 0.7f, 0.7f, 0xFF000000);
    // By 3000 ms both moments have passed, and one drawing would tell both. The stop inside the
    // first call has to keep that same drawing from going on to the second.
    Advance(3000);
    EXPECT_EQ(-1, DrawAlpha());
    EXPECT_EQ((std::vector<std::string>{"a covered"}), m_Journal);
}

TEST_F(RaCScreenFadeFrameTest, ZeroTimesCoverAndEndAtOnce)
{
    Listener listener(m_Journal, "a");
    m_Fade.PlayFade(&listener, 0.0f, 0.5f, 0xFF000000);
    // A rise of zero must not divide by its length: the fade is full at 0 ms, and the covered call
    // follows 1 ms later, when it has begun to fall.
    EXPECT_EQ(255, DrawAlpha()) << "covered from the start";
    Advance(1);
    EXPECT_EQ(254, DrawAlpha());
    // A negative fall counts as zero. This replaces the first fade 1 ms in, which has told
    // "covered" but not ended, so the journal gets no "done" for it. At 501 ms the new fade covers
    // and ends in one drawing.
    m_Fade.PlayFade(&listener, 0.5f, -1.0f, 0xFF000000);
    Advance(500);
    EXPECT_EQ(255, DrawAlpha());
    Advance(1);
    EXPECT_EQ(-1, DrawAlpha());
    EXPECT_EQ((std::vector<std::string>{"a covered", "a covered", "a done"}), m_Journal);
}

TEST_F(RaCScreenFadeFrameTest, TheInstanceIsTheLiveFade)
{
    {
        RaCScreenFadeFrame other;
        EXPECT_EQ(&other, RaCScreenFadeFrame::GetInstance());
        EXPECT_EQ(RaCScreenFadeFrame::ID, other.GetID());
        EXPECT_EQ(10001, other.GetLayer());
    }
    // The fixture's own fade is still alive, but the newer one took its place as the instance, and
    // the place is not handed back when that one goes.
    EXPECT_EQ(nullptr, RaCScreenFadeFrame::GetInstance());
    // Made with new so that it can be destroyed before the later fade, which a local declared
    // first could not be.
    auto *first = new RaCScreenFadeFrame;
    RaCScreenFadeFrame second;
    delete first;
    EXPECT_EQ(&second, RaCScreenFadeFrame::GetInstance()) << "a fade that goes forgets only itself";
}

TEST(RaCScreenFadeFrameDrawTest, TheFadeCoversTheScreenThroughTheRealSprite)
{
    const int width = 64, height = 48;
    ScratchDir dir;
    KoCIRD archive;
    ASSERT_TRUE(RaMakeUIArchive(
        dir.Path(), {{"White.bmp", TestBmp(2, 2, 24, [](int, int) { return std::string(3, char(0xFF)); })}}, archive));
    RaOffscreenLibrary library(width, height, &archive);
    ASSERT_TRUE(library.Ready());
    RaCGameConfigMgr options;
    options.SetGameConfig(RAGAMECFG_WIDTH, width);
    options.SetGameConfig(RAGAMECFG_HEIGHT, height);
    PlatformUseFakeClock(true);
    {
        RaCScreenFadeFrame fade;
        fade.Restore();
        fade.PlayFade(nullptr, 1.0f, 1.0f, 0xFFFF0000);
        // One second in nanoseconds, exactly the end of the rise, so the red is opaque and no blue
        // may show through, even in the last corner pixel.
        PlatformAdvanceFakeClock(1'000'000'000ull);
        library.Clear(0xFF0000FF);
        fade.Draw(library.Sprite());
        EXPECT_EQ(0xFF0000u, library.Pixel(0, 0));
        EXPECT_EQ(0xFF0000u, library.Pixel(width - 1, height - 1));
        EXPECT_EQ(0xFF0000u, library.Pixel(width / 2, height / 2));
        PlatformAdvanceFakeClock(500'000'000ull);
        // The screen is cleared again because the first drawing left it red, and the half-clear
        // colour has to be blended over blue.
        library.Clear(0xFF0000FF);
        fade.Draw(library.Sprite());
        // Half the red over the blue.
        const uint32_t mixed = library.Pixel(width / 2, height / 2);
        // Halfway down the alpha is about 127 of 255, which leaves about 0x7F of red and 0x80 of
        // blue; the margin of 2 allows for rounding in the blend.
        EXPECT_NEAR(0x7F, int(mixed >> 16), 2);
        EXPECT_NEAR(0x80, int(mixed & 0xFF), 2);
        fade.Finish();
    }
    PlatformUseFakeClock(false);
}
} // namespace
