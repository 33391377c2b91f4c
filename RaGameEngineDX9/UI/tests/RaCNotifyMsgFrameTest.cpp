// The notice band: the order in which announcements, system messages and table notices cross it,
// the random notice from "NOTIFY_MSG.clt" after 60 idle seconds (by zone type, with the table or
// without), the help page every text asks for, disabling, the two layouts with the bottom band's
// animated end pieces, the fade, the clip band through the device's viewport, the narrowing done
// once each way, the cap of the queue, server bytes drawn as they are, and the reading of the
// table from deciphered bytes that may be anything.
#include "RaCNotifyMsgFrame.h"

#include "RaCControl.h"
#include "RaGameText.h"
#include "RaUIElementTestUtil.h"

#include "DecryptManager.h"
#include "KoCltCipher.h"
#include "Platform/Base/CrtRandom.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

// Beside the type (global), where the assertions find it.
static bool operator==(const D3DVIEWPORT9 &a, const D3DVIEWPORT9 &b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height && a.MinZ == b.MinZ &&
           a.MaxZ == b.MaxZ;
}

namespace
{
const float STEP = 0.05f;
const int WIDTH_PER_BYTE = 10;

RECT Moved(const RECT &r, LONG dx)
{
    return {r.left + dx, r.top, r.right + dx, r.bottom};
}

// The table's bytes before they are enciphered: the count, then per row its number and its text.
struct NoticeBytes
{
    NoticeBytes &Int(int32_t value)
    {
        bytes.append(reinterpret_cast<const char *>(&value), 4);
        return *this;
    }
    NoticeBytes &Text(const std::u16string &text)
    {
        Int(int32_t(text.size()));
        bytes.append(reinterpret_cast<const char *>(text.data()), text.size() * 2);
        return *this;
    }
    std::string bytes;
};

std::string TableOf(const std::vector<std::u16string> &texts)
{
    NoticeBytes table;
    table.Int(int32_t(texts.size()));
    int32_t number = 700;
    for (const std::u16string &text : texts)
        table.Int(number++).Text(text);
    return table.bytes;
}

// What is on the band: the text (none: nullopt) and its crossing.
struct SHOWN
{
    std::optional<std::string> text;
    int passes;
    bool operator==(const SHOWN &other) const
    {
        return text == other.text && passes == other.passes;
    }
};

std::ostream &operator<<(std::ostream &out, const SHOWN &shown)
{
    return out << (shown.text ? *shown.text : std::string("(none)")) << "/" << shown.passes;
}

class RaCNotifyMsgFrameTest : public ::testing::Test
{
  protected:
    RaCNotifyMsgFrameTest() : m_Engine(&m_Table)
    {
        m_BarPicture = m_Table.AddFile("notify.tga", 512, 32);
        m_BottomPicture = m_Table.AddFile("notifyBottom.tga", 64, 64);
        m_Library.fontWidthPerByte = WIDTH_PER_BYTE;
        m_Library.fontHeight = 16;
        m_Control.SetVane3D3(&m_Library);
        SetZoneType(1);
    }
    ~RaCNotifyMsgFrameTest() override
    {
        if (m_Band)
            m_Band->Finish();
        SetZoneType(0);
    }
    // The table archive holding "NOTIFY_MSG.clt" enciphered from the plain bytes.
    void TableArchive(const std::string &plain)
    {
        std::vector<uint8_t> container;
        ASSERT_TRUE(KoCltCipher::Encipher(plain.data(), plain.size(), container));
        ASSERT_TRUE(RaMakeUIArchive(m_Dir.Path(), {{"NOTIFY_MSG.clt", std::string(container.begin(), container.end())}},
                                    m_Archive));
        m_Engine.SetArchive(RAIRD_CLT, &m_Archive);
    }
    // The band made, given its holder, restored and shown; the generator seeded after it was made.
    RaCNotifyMsgFrame &Make(unsigned seed = 1)
    {
        m_Band = std::make_unique<RaCNotifyMsgFrame>();
        CrtSrand(seed);
        m_Band->SetOwner(&m_Control);
        m_Band->Restore();
        m_Band->SetVisible(true);
        return *m_Band;
    }
    // One frame: the step, then the drawing.
    void Frame(float seconds = STEP)
    {
        m_Band->Update(seconds);
        m_Sprite.Clear();
        m_Library.device.Forget();
        if (RaRecordingFont *font = m_Library.LastFont())
            font->puts.clear();
        m_Band->Draw(&m_Sprite);
    }
    SHOWN Shown() const
    {
        const char *text = m_Band->GetText();
        return {text ? std::optional<std::string>(text) : std::nullopt, m_Band->GetPasses()};
    }
    // Frames until the band holds no text (at most the limit), noting each change of what is on.
    std::vector<SHOWN> RunToEmpty(float limit = 120.0f)
    {
        std::vector<SHOWN> seen = {Shown()};
        for (float time = 0.0f; time < limit && m_Band->GetText(); time += STEP)
        {
            Frame();
            if (!(Shown() == seen.back()))
                seen.push_back(Shown());
        }
        return seen;
    }
    // Help requests posted so far: engine message 284 with page 303 to the help manager (-17).
    int HelpRequests() const
    {
        int count = 0;
        for (const auto &msg : m_Engine.Posted())
        {
            EXPECT_EQ(284, msg.msg);
            EXPECT_EQ(-17, msg.receiver);
            EXPECT_EQ(303, msg.param);
            ++count;
        }
        return count;
    }

    ScratchDir m_Dir;
    KoCIRD m_Archive;
    RaLedgerUITextureDB m_Table;
    RaElementTestEngine m_Engine;
    RaRecordingVane3D3 m_Library;
    RaCControl m_Control;
    RaRecordingSprite m_Sprite;
    VaCTexture *m_BarPicture = nullptr;
    VaCTexture *m_BottomPicture = nullptr;
    std::unique_ptr<RaCNotifyMsgFrame> m_Band;
};

// The band at (250, 10) on layer 100 with a font of type 5, 16 px; the notice table read from the
// table archive; showing loads both pictures, Finish gives back the font and the pictures.
TEST_F(RaCNotifyMsgFrameTest, RestoreMakesTheFontAndReadsTheNoticeTable)
{
    TableArchive(TableOf({u"first tip", u"\uAC00 second"}));
    RaCNotifyMsgFrame &band = Make();
    EXPECT_EQ(10, band.GetID());
    EXPECT_EQ(100, band.GetLayer());
    EXPECT_EQ(250, band.GetX());
    EXPECT_EQ(10, band.GetY());
    EXPECT_EQ((std::vector<std::string>{std::string("0 16 ") + GetFontName(RaFONT_TYPE(5)) + " 400 0 0 1"}),
              m_Library.fontsAsked);
    ASSERT_EQ(2u, band.GetNotices().size());
    EXPECT_EQ(700, band.GetNotices()[0].nNumber);
    EXPECT_EQ(u"first tip", band.GetNotices()[0].text);
    EXPECT_EQ(u"\uAC00 second", band.GetNotices()[1].text);
    EXPECT_EQ((std::multiset<std::string>{"notify.tga", "notifyBottom.tga"}), m_Table.Held());
    EXPECT_EQ((std::vector<std::string>{"notify.tga 512 32 20", "notifyBottom.tga 64 64 20"}), m_Table.loads);
    EXPECT_EQ(RaCNotifyMsgFrame::GetLayout(0).rcClip, band.GetClipRect());

    // A second Restore keeps one font.
    band.Restore();
    EXPECT_EQ(1, m_Library.released);
    band.Finish();
    EXPECT_EQ(2, m_Library.released);
    EXPECT_TRUE(m_Table.Held().empty());
    m_Band.reset();
}

// B arriving while A scrolls waits; A ends the crossing it is on and B crosses three times. A
// system message replaces an announcement at once, crosses once and is dropped, and the queued
// announcement goes on, still an announcement that a notice cannot replace. A notice crosses once.
TEST_F(RaCNotifyMsgFrameTest, AnnouncementsWaitSystemMessagesReplaceNoticesCrossOnce)
{
    RaCNotifyMsgFrame &band = Make();
    band.ShowAnnouncement("A", 0);
    for (int i = 0; i < 20; ++i)
        Frame();
    band.ShowAnnouncement("B", 0);
    EXPECT_EQ((SHOWN{"A", 0}), Shown());
    EXPECT_EQ(1u, band.GetQueueLength());
    EXPECT_EQ((std::vector<SHOWN>{{"A", 0}, {"B", 0}, {"B", 1}, {"B", 2}, {std::nullopt, 0}}), RunToEmpty());
    EXPECT_EQ(0, band.IsBusy());

    band.ShowAnnouncement("A", 0);
    band.ShowAnnouncement("B", 0);
    Frame();
    band.ShowSystemMessage("S", 0);
    EXPECT_EQ((SHOWN{"S", 0}), Shown());
    EXPECT_EQ(RaCNotifyMsgFrame::KIND_SYSTEM, band.GetKind());
    EXPECT_EQ(0.0f, band.GetScrollPos());
    std::vector<SHOWN> seen = {Shown()};
    while (seen.back().text == std::string("S"))
    {
        Frame();
        seen.push_back(Shown());
    }
    EXPECT_EQ((SHOWN{"B", 0}), seen.back()) << "after one crossing the queued announcement";
    EXPECT_EQ(RaCNotifyMsgFrame::KIND_ANNOUNCEMENT, band.GetKind());
    EXPECT_EQ(1, band.IsBusy());
    band.ShowNotice("N");
    EXPECT_EQ((SHOWN{"B", 0}), Shown()) << "a notice waits for nothing: it is dropped";
    EXPECT_EQ((std::vector<SHOWN>{{"B", 0}, {"B", 1}, {"B", 2}, {std::nullopt, 0}}), RunToEmpty());

    band.ShowNotice("N");
    EXPECT_EQ(RaCNotifyMsgFrame::KIND_NOTICE, band.GetKind());
    EXPECT_EQ(0, band.IsBusy());
    EXPECT_EQ((std::vector<SHOWN>{{"N", 0}, {std::nullopt, 0}}), RunToEmpty());

    // An announcement replaces a notice at once.
    band.ShowNotice("N");
    Frame();
    band.ShowAnnouncement("A", 0);
    EXPECT_EQ((SHOWN{"A", 0}), Shown());
    EXPECT_EQ(0u, band.GetQueueLength());
}

// After 60 s without a text a notice of the table starts in zone type 1, the row the seeded
// generator picks; none in zone type 5, none without the table.
TEST_F(RaCNotifyMsgFrameTest, ARandomNoticeFollowsSixtyIdleSeconds)
{
    const std::vector<std::u16string> texts = {u"tip zero", u"tip one", u"tip two", u"tip three", u"tip four"};
    TableArchive(TableOf(texts));
    const unsigned seed = 4242;
    RaCNotifyMsgFrame &band = Make(seed);
    CrtRandom expected(seed);
    const std::string pick = RaCNotifyMsgFrame::NoticeToAnsi(texts[size_t(expected.Next() % int(texts.size()))]);

    for (float time = 0.0f; time < 59.5f; time += STEP)
        Frame();
    EXPECT_EQ(nullptr, band.GetText());
    EXPECT_EQ(0, HelpRequests());
    for (int i = 0; i < 20 && !band.GetText(); ++i)
        Frame();
    ASSERT_NE(nullptr, band.GetText());
    EXPECT_EQ(pick, band.GetText());
    EXPECT_EQ(RaCNotifyMsgFrame::KIND_NOTICE, band.GetKind());
    EXPECT_LT(band.GetIdleTime(), 1.0f);
    EXPECT_EQ(1, HelpRequests());

    // Zone type 5: the idle time runs on without a notice.
    band.Clear();
    SetZoneType(5);
    for (float time = 0.0f; time < 120.0f; time += STEP)
        Frame();
    EXPECT_EQ(nullptr, band.GetText());
    EXPECT_GT(band.GetIdleTime(), 119.0f);
}

TEST_F(RaCNotifyMsgFrameTest, WithoutTheTableNoNoticeComes)
{
    RaCNotifyMsgFrame &band = Make();
    EXPECT_TRUE(band.GetNotices().empty());
    for (float time = 0.0f; time < 120.0f; time += STEP)
        Frame();
    EXPECT_EQ(nullptr, band.GetText());
    EXPECT_EQ(0, HelpRequests());
}

// A notice due while an announcement or a system message is on is dropped (the help page is still
// asked for) and the idle time starts over all the same.
TEST_F(RaCNotifyMsgFrameTest, ARandomNoticeNeverReplacesAnnouncementsOrSystemMessages)
{
    TableArchive(TableOf({u"tip"}));
    RaCNotifyMsgFrame &band = Make();
    // Wide enough that one crossing lasts longer than a minute: (396 + 5000) / 80 s.
    const std::string longText(500, 'L');
    for (int kind : {RaCNotifyMsgFrame::KIND_ANNOUNCEMENT, RaCNotifyMsgFrame::KIND_SYSTEM})
    {
        if (kind == RaCNotifyMsgFrame::KIND_SYSTEM)
            band.ShowSystemMessage(longText.c_str(), 0);
        else
            band.ShowAnnouncement(longText.c_str(), 0);
        const int asked = HelpRequests();
        float before = 0.0f;
        for (float time = 0.0f; time < 61.0f; time += STEP)
        {
            before = band.GetIdleTime();
            Frame();
            if (band.GetIdleTime() < before)
                break;
        }
        EXPECT_GT(before, 59.9f) << kind;
        EXPECT_LT(band.GetIdleTime(), 1.0f) << kind;
        EXPECT_EQ(longText, band.GetText()) << kind;
        EXPECT_EQ(kind, band.GetKind());
        EXPECT_EQ(asked + 1, HelpRequests()) << "the dropped notice asked for the help page";
        band.Clear();
    }
}

// Every Show that is not ignored asks for page 303, also one that waits or is dropped; disabled,
// the band asks nothing and loses what comes; disabling clears it at once.
TEST_F(RaCNotifyMsgFrameTest, ShowsAskForHelpUnlessDisabledAndDisablingClears)
{
    RaCNotifyMsgFrame &band = Make();
    band.ShowAnnouncement("A", 0);
    band.ShowAnnouncement("B", 0);
    band.ShowNotice("dropped");
    band.ShowSystemMessage("S", 1);
    band.ShowNotice(nullptr);
    EXPECT_EQ(4, HelpRequests());

    band.SetDisabled(1);
    EXPECT_EQ(nullptr, band.GetText());
    EXPECT_EQ(0, band.IsBusy());
    band.ShowAnnouncement("lost", 0);
    band.ShowSystemMessage("lost", 0);
    band.ShowNotice("lost");
    EXPECT_EQ(4, HelpRequests());
    EXPECT_EQ(nullptr, band.GetText());
    band.SetDisabled(0);
    Frame();
    EXPECT_EQ(nullptr, band.GetText()) << "what came while disabled is lost";
    band.ShowNotice("N");
    EXPECT_EQ(5, HelpRequests());
    EXPECT_STREQ("N", band.GetText());
}

// Each mode's rectangles become the current set; the top band draws its bar of "notify.tga", the
// bottom band its bar of "notifyBottom.tga" and then the right and the left end pieces in frame
// (scroll position / 35) mod 3. A crossing that ends without a next text leaves the text's
// rectangle 160 px right of the mode's start.
TEST_F(RaCNotifyMsgFrameTest, TheTwoLayoutsAndTheBottomBandsEndPieces)
{
    RaCNotifyMsgFrame &band = Make();
    for (int mode : {0, 1})
    {
        band.SetLayoutMode(mode);
        EXPECT_EQ(mode, band.GetLayoutMode());
        const RaNOTIFYLAYOUT &layout = RaCNotifyMsgFrame::GetLayout(mode);
        EXPECT_EQ(layout.rcClip, band.GetClipRect()) << mode;
        EXPECT_EQ(layout.rcTextStart, band.GetTextRect()) << mode;
        EXPECT_EQ(layout.rcBar, band.GetBarRect()) << mode;
    }
    EXPECT_EQ((RECT{260, 20, 656, 54}), RaCNotifyMsgFrame::GetLayout(0).rcClip);
    EXPECT_EQ((RECT{50, 610, 974, 644}), RaCNotifyMsgFrame::GetLayout(1).rcClip);
    // A system message takes the layout it is given; an announcement of mode 0 the band's own.
    band.ShowSystemMessage("S", 0);
    EXPECT_EQ(RaCNotifyMsgFrame::GetLayout(0).rcClip, band.GetClipRect());
    band.ShowAnnouncement("A", 0);
    EXPECT_EQ(RaCNotifyMsgFrame::GetLayout(1).rcClip, band.GetClipRect());
    band.Clear();
    band.SetLayoutMode(7);
    EXPECT_EQ(1, band.GetLayoutMode()) << "no such mode";

    band.ShowAnnouncement("A", 0);
    std::vector<int> frames;
    while (band.GetPasses() == 0 && band.GetText())
    {
        // The pieces are drawn before the drawing finds the crossing's end.
        band.Update(STEP);
        const float scroll = band.GetScrollPos();
        m_Sprite.Clear();
        band.Draw(&m_Sprite);
        if (m_Sprite.drawn.empty())
            continue;
        ASSERT_EQ(3u, m_Sprite.drawn.size());
        const DWORD colour = (DWORD(band.GetAlpha()) << 24) | 0xFFFFFFu;
        EXPECT_EQ(m_BottomPicture, m_Sprite.drawn[0].texture);
        EXPECT_EQ((RECT{0, 0, 10, 38}), m_Sprite.drawn[0].source);
        EXPECT_EQ((RECT{0, 610, 1024, 648}), m_Sprite.drawn[0].destination);
        EXPECT_EQ((RECT{992, 620, 1024, 638}), m_Sprite.drawn[1].destination) << "right piece first";
        EXPECT_EQ((RECT{0, 620, 32, 638}), m_Sprite.drawn[2].destination);
        const RECT right[3] = {{45, 0, 47, 2}, {32, 46, 64, 64}, {0, 46, 32, 64}};
        const RECT left[3] = {{45, 0, 47, 2}, {10, 20, 43, 38}, {10, 0, 43, 18}};
        const int frame = int(scroll / 35.0f) % 3;
        EXPECT_EQ(right[frame], m_Sprite.drawn[1].source);
        EXPECT_EQ(left[frame], m_Sprite.drawn[2].source);
        for (const auto &drawn : m_Sprite.drawn)
        {
            EXPECT_EQ(colour, drawn.colour);
            EXPECT_EQ(m_BottomPicture, drawn.texture);
        }
        if (frames.empty() || frames.back() != frame)
            frames.push_back(frame);
        EXPECT_EQ(1, m_Sprite.begins);
        EXPECT_EQ(1, m_Sprite.ends);
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}),
              frames)
        << "a crossing of 934 px runs through 27 steps of 35 px";

    band.Clear();
    band.SetLayoutMode(0);
    band.ShowNotice("N");
    Frame();
    ASSERT_EQ(1u, m_Sprite.drawn.size());
    EXPECT_EQ(m_BarPicture, m_Sprite.drawn[0].texture);
    EXPECT_EQ((RECT{0, 0, 430, 32}), m_Sprite.drawn[0].source);
    EXPECT_EQ((RECT{210, 10, 706, 48}), m_Sprite.drawn[0].destination);
    RunToEmpty();
    EXPECT_EQ(Moved(RaCNotifyMsgFrame::GetLayout(0).rcTextStart, 160), band.GetTextRect());
}

// Frames of 1/60 s add (int)(255 / 60) = 4 each: 255 after 64 frames, and back to 0 as fast once
// the text is gone; a frame above 0.05 s counts as 0.05 s for the fade, the scroll and the idle time.
TEST_F(RaCNotifyMsgFrameTest, AlphaRisesAndFallsByTruncatedSteps)
{
    RaCNotifyMsgFrame &band = Make();
    band.ShowNotice("N");
    for (int i = 1; i <= 63; ++i)
    {
        band.Update(1.0f / 60.0f);
        ASSERT_EQ(4 * i, band.GetAlpha()) << i;
    }
    band.Update(1.0f / 60.0f);
    EXPECT_EQ(255, band.GetAlpha()) << "after 64 frames, a little over a second";
    band.Update(1.0f / 60.0f);
    EXPECT_EQ(255, band.GetAlpha());
    band.Clear();
    for (int i = 1; i <= 63; ++i)
    {
        band.Update(1.0f / 60.0f);
        ASSERT_EQ(255 - 4 * i, band.GetAlpha()) << i;
    }
    band.Update(1.0f / 60.0f);
    EXPECT_EQ(0, band.GetAlpha());
    EXPECT_EQ(0.0f, band.GetScrollPos()) << "no text, no scroll";

    const float idle = band.GetIdleTime();
    band.ShowNotice("N");
    band.Update(0.5f);
    EXPECT_EQ(12, band.GetAlpha()) << "(int)(0.05 x 255)";
    EXPECT_FLOAT_EQ(4.0f, band.GetScrollPos());
    EXPECT_FLOAT_EQ(idle + 0.05f, band.GetIdleTime());
}

// The text is drawn left-aligned in the band's colour between saving the device's viewport, setting
// it to the clip band and putting it back; the text's left edge is the band's right edge less the
// whole pixels scrolled.
TEST_F(RaCNotifyMsgFrameTest, TheTextIsClippedToTheBandThroughTheViewport)
{
    RaCNotifyMsgFrame &band = Make();
    band.ShowAnnouncement("hello", 0);
    for (int i = 0; i < 10; ++i)
        Frame(0.03f);
    const D3DVIEWPORT9 screen = {0, 0, 1024, 768, 0.0f, 1.0f};
    ASSERT_EQ(2u, m_Library.device.viewports.size());
    EXPECT_EQ((D3DVIEWPORT9{260, 20, 396, 34, 0.0f, 1.0f}), m_Library.device.viewports[0]);
    EXPECT_EQ(screen, m_Library.device.viewports[1]);
    EXPECT_EQ(screen, m_Library.device.viewport);
    RaRecordingFont &font = *m_Library.LastFont();
    ASSERT_EQ(1u, font.puts.size());
    EXPECT_EQ("hello", font.puts[0].text);
    EXPECT_EQ(DWORD(VAFONT_LEFT), font.puts[0].format);
    EXPECT_EQ((DWORD(band.GetAlpha()) << 24) | 0xFFFFFFu, font.puts[0].colour);
    const LONG scrolled = LONG(band.GetScrollPos());
    EXPECT_EQ(scrolled, band.GetScrollPixels());
    EXPECT_EQ((RECT{656 - scrolled, 20, 656 - scrolled + 50, 54}), font.puts[0].rect);
    EXPECT_EQ(50, band.GetTextWidth()) << "measured by the font";
}

// NarrowBand (1) takes 130 px off the right side of the current band and of the top band once,
// however often it comes, the text keeping its place; (0) gives them back once, and only when
// narrowed. Restore starts from the design.
TEST_F(RaCNotifyMsgFrameTest, NarrowingHappensOnceEachWay)
{
    RaCNotifyMsgFrame &band = Make();
    band.ShowAnnouncement("A", 0);
    for (int i = 0; i < 60; ++i)
        Frame();
    const RECT before = band.GetTextRect();
    const float scroll = band.GetScrollPos();
    ASSERT_GT(scroll, 130.0f);
    band.NarrowBand(1);
    band.NarrowBand(1);
    EXPECT_EQ(1, band.IsNarrowed());
    EXPECT_EQ((RECT{260, 20, 526, 54}), band.GetClipRect());
    EXPECT_EQ((RECT{210, 10, 576, 48}), band.GetBarRect());
    EXPECT_FLOAT_EQ(scroll - 130.0f, band.GetScrollPos());
    m_Band->Draw(&m_Sprite);
    EXPECT_EQ(before.left, band.GetTextRect().left) << "the text keeps its place";
    band.SetLayoutMode(0);
    EXPECT_EQ((RECT{260, 20, 526, 54}), band.GetClipRect()) << "the top band is narrowed";

    band.NarrowBand(0);
    band.NarrowBand(0);
    EXPECT_EQ(0, band.IsNarrowed());
    EXPECT_EQ(RaCNotifyMsgFrame::GetLayout(0).rcClip, band.GetClipRect());
    EXPECT_EQ(RaCNotifyMsgFrame::GetLayout(0).rcBar, band.GetBarRect());
    band.SetLayoutMode(0);
    EXPECT_EQ(RaCNotifyMsgFrame::GetLayout(0).rcClip, band.GetClipRect());

    band.NarrowBand(1);
    band.Restore();
    EXPECT_EQ(0, band.IsNarrowed());
    EXPECT_EQ(RaCNotifyMsgFrame::GetLayout(0).rcClip, band.GetClipRect());
    band.SetLayoutMode(0);
    EXPECT_EQ(RaCNotifyMsgFrame::GetLayout(0).rcClip, band.GetClipRect());
}

// The bottom band narrowed scrolls from below 0: its end pieces stay within their three frames.
TEST_F(RaCNotifyMsgFrameTest, TheNarrowedBottomBandKeepsItsPieceFrames)
{
    RaCNotifyMsgFrame &band = Make();
    band.SetLayoutMode(1);
    band.ShowAnnouncement("A", 0);
    Frame();
    band.NarrowBand(1);
    ASSERT_LT(band.GetScrollPos(), -35.0f);
    const RECT allowed[] = {{45, 0, 47, 2}, {32, 46, 64, 64}, {0, 46, 32, 64}};
    for (int i = 0; i < 40; ++i)
    {
        Frame();
        ASSERT_EQ(3u, m_Sprite.drawn.size());
        const RECT &source = m_Sprite.drawn[1].source;
        EXPECT_TRUE(source == allowed[0] || source == allowed[1] || source == allowed[2]) << source;
    }
}

// At most 32 announcements wait; one more is dropped with a logged line (it still asked for help).
TEST_F(RaCNotifyMsgFrameTest, TheQueueHoldsThirtyTwoAnnouncements)
{
    RaCNotifyMsgFrame &band = Make();
    band.ShowAnnouncement("on", 0);
    for (int i = 0; i < 32; ++i)
        band.ShowAnnouncement(std::to_string(i).c_str(), 0);
    EXPECT_EQ(32u, band.GetQueueLength());
    DebugCapture log;
    band.ShowAnnouncement("one too many", 0);
    EXPECT_EQ(32u, band.GetQueueLength());
    EXPECT_NE(std::string::npos, log.Text().find("one more is dropped")) << log.Text();
    EXPECT_EQ(34, HelpRequests());
    // The waiting ones come in their order.
    const std::vector<SHOWN> seen = RunToEmpty(1000.0f);
    ASSERT_EQ(36u, seen.size());
    EXPECT_EQ((SHOWN{"0", 0}), seen[1]);
    EXPECT_EQ((SHOWN{"31", 0}), seen[32]);
    EXPECT_EQ((SHOWN{"31", 2}), seen[34]);
}

// A server's text is bytes to measure and draw: format marks and high bytes reach the font as they
// came.
TEST_F(RaCNotifyMsgFrameTest, ServerBytesAreDrawnAsTheyCame)
{
    RaCNotifyMsgFrame &band = Make();
    const std::string text = "%s%n%x%%\x80\xFF\x01 ";
    band.ShowAnnouncement(text.c_str(), 0);
    EXPECT_EQ(int(text.size()) * WIDTH_PER_BYTE, band.GetTextWidth());
    Frame();
    ASSERT_EQ(1u, m_Library.LastFont()->puts.size());
    EXPECT_EQ(text, m_Library.LastFont()->puts[0].text);
}

// Without a font, or without its pictures, the band draws less but its texts still cross and end,
// so it empties and fades out.
TEST_F(RaCNotifyMsgFrameTest, WithoutFontOrPicturesTheTextsStillEnd)
{
    m_Library.refuseFonts = true;
    RaCNotifyMsgFrame &band = Make();
    EXPECT_EQ(nullptr, band.GetFont());
    band.ShowAnnouncement("A", 0);
    EXPECT_EQ(0, band.GetTextWidth());
    EXPECT_EQ((std::vector<SHOWN>{{"A", 0}, {"A", 1}, {"A", 2}, {std::nullopt, 0}}), RunToEmpty());
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(0, band.GetAlpha());
    band.Finish();
    m_Band.reset();

    m_Library.refuseFonts = false;
    m_Table.files.clear();
    RaCNotifyMsgFrame &bare = Make();
    bare.ShowNotice("N");
    EXPECT_EQ((std::vector<SHOWN>{{"N", 0}, {std::nullopt, 0}}), RunToEmpty());
    EXPECT_TRUE(m_Sprite.drawn.empty());
}

// The table's bytes may be anything: a count that is negative or more than the bytes left can hold
// leaves the table empty before any row is read; rows that end early too; a text is read within
// its bytes and stops at a zero unit.
TEST(RaCNotifyMsgFrameTable, TheNoticeTableIsReadWithinItsBytes)
{
    const auto row = [](NoticeBytes &b, int32_t number, const std::u16string &text) { b.Int(number).Text(text); };
    NoticeBytes good;
    good.Int(2);
    row(good, 1, u"one");
    row(good, 2, u"");
    NoticeBytes negative;
    negative.Int(-1);
    NoticeBytes impossible;
    impossible.Int(3);
    row(impossible, 1, u"ab");
    NoticeBytes huge;
    huge.Int(0x7FFFFFFF);
    NoticeBytes shortRow;
    shortRow.Int(2);
    row(shortRow, 1, u"one");
    shortRow.Int(2).Int(40).Int(0);
    NoticeBytes zeroUnit;
    zeroUnit.Int(1).Int(9).Int(3);
    zeroUnit.bytes.append("a\0\0\0b\0", 6);
    const struct
    {
        const char *name;
        std::string bytes;
        int result;
        std::vector<std::u16string> texts;
        const char *logged;
    } cases[] = {
        {"good", good.bytes, 1, {u"one", u""}, nullptr},
        {"empty", NoticeBytes().Int(0).bytes, 1, {}, nullptr},
        {"no count", "\x01\x02", 0, {}, "holds no notice count"},
        {"negative", negative.bytes, 0, {}, "announces -1 notices"},
        {"more than the bytes hold", impossible.bytes, 0, {}, "announces 3 notices in 12 bytes"},
        {"huge", huge.bytes, 0, {}, "announces 2147483647 notices in 0 bytes"},
        {"row too short", shortRow.bytes, 0, {}, "ends within notice 2 of 2"},
        {"zero unit", zeroUnit.bytes, 1, {u"a"}, nullptr},
    };
    for (const auto &c : cases)
    {
        DecryptManager data;
        ASSERT_EQ(1, data.ReadPlainData(c.bytes.data(), uint32_t(c.bytes.size())));
        std::vector<RaNOTICE> notices = {{5, u"left over"}};
        DebugCapture log;
        EXPECT_EQ(c.result, RaCNotifyMsgFrame::ReadNoticeTable(data, notices)) << c.name;
        std::vector<std::u16string> texts;
        for (const RaNOTICE &notice : notices)
            texts.push_back(notice.text);
        EXPECT_EQ(c.texts, texts) << c.name;
        if (c.logged)
        {
            EXPECT_NE(std::string::npos, log.Text().find(c.logged)) << c.name << ": " << log.Text();
        }
    }
}

// A text of the table becomes the system code page's bytes, cut to its first 255 characters and
// never between the halves of a surrogate pair.
TEST(RaCNotifyMsgFrameTable, NoticesAreCutToTwoHundredFiftyFiveCharacters)
{
    EXPECT_EQ("\xB0\xA1 tip", RaCNotifyMsgFrame::NoticeToAnsi(u"\uAC00 tip")); // "가 tip"
    EXPECT_EQ(std::string(255, 'x'), RaCNotifyMsgFrame::NoticeToAnsi(std::u16string(300, u'x')));
    EXPECT_EQ(510u, RaCNotifyMsgFrame::NoticeToAnsi(std::u16string(300, u'\uAC00')).size()) << "two bytes each";
    std::u16string pair(254, u'x');
    pair += u"\U0001F600";
    EXPECT_EQ(std::string(254, 'x'), RaCNotifyMsgFrame::NoticeToAnsi(pair));
    EXPECT_EQ("", RaCNotifyMsgFrame::NoticeToAnsi(u""));
}

// A missing or undecipherable file leaves the table empty with a logged line.
TEST_F(RaCNotifyMsgFrameTest, AMissingOrBrokenTableFileLeavesNoNotices)
{
    ASSERT_TRUE(RaMakeUIArchive(m_Dir.Path(), {{"NOTIFY_MSG.clt", "not enciphered at all"}}, m_Archive));
    m_Engine.SetArchive(RAIRD_CLT, &m_Archive);
    DebugCapture log;
    RaCNotifyMsgFrame &band = Make();
    EXPECT_TRUE(band.GetNotices().empty());
    EXPECT_NE(std::string::npos, log.Text().find("NOTIFY_MSG.clt is missing or cannot be deciphered")) << log.Text();
}
} // namespace
