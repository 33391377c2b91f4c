// The exit-frame manager with the death frame and the school exit frame on a page of the tests: the
// exit key by zone type and state, the death, the state changes, the revival digits and their
// drawing, the death frame's buttons and answers, showing and enabling, and the school exit frame's
// buttons. The room window, the joiner list and the two boxes are test frames: their screen calls,
// the UI sounds and the main menu's call go into the journal in order.
#include "RaCClubData.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCExitFrameMgr.h"
#include "RaCGameAvatarDieFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameMainMenuFrame.h"
#include "RaCGameSchoolExitFrame.h"
#include "RaCItemInventory.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaLobbyTestUtil.h"
#include "RaUIElementTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/MRecordingRenderer.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestImages.h"
#include "TestSupport/SbNullVane3D3.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MButton.h"
#include "MStatic.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
typedef RaCGameAvatarDieFrame Die;
typedef RaCGameSchoolExitFrame School;
typedef std::vector<std::string> Lines;

const std::string SOUND = "PlayUISound(2)";
const std::string ROOM = "RaCGameEpisodeRoomCommonFrame";
const std::string JOINERS = "RaCGameEpisodeJoinerListFrame";
// The root hides a window through its Hide.
const Lines HIDE_ROOM = {ROOM + "::Hide()", JOINERS + "::Hide()"};
const int AVATAR = 4242;

// The revival figures as the server's episode messages would leave them.
class EpisodeInfo : public RaCEpisodeInfoMgr
{
  public:
    void Set(int totalLimit, int freeLimit, int totalUsed, int freeUsed, int bonus = 0)
    {
        m_nRevivalTotalLimit = totalLimit;
        m_nRevivalFreeLimit = freeLimit;
        m_nRevivalTotalUsed = totalUsed;
        m_nRevivalFreeUsed = freeUsed;
        m_nExtraFreeRevivals = bonus;
    }
    void SetPrices(int high, int low, float factor)
    {
        m_nRevivalPriceHigh = high;
        m_nRevivalPriceLow = low;
        m_fTitleFactor = factor;
    }
};

// A 3D library of the tests whose sprite records what is drawn.
class SpriteLibrary : public SbNullVane3D3
{
  public:
    VaCSprite *GetSprite() override
    {
        return &sprite;
    }
    RaRecordingSprite sprite;
};

class RaCExitFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_Table.AddFile("print_rank.tga", 256, 512);
        m_UI.m_Engine.SetUITexDB(&m_Table);
        m_Mgr.SetUIObjectSlot(Die::SLOT_INVENTORY, 5, &m_Inventory);
        SetGameDetail(0, AVATAR);
        SetGameDetail(11, 3);
        SetZoneType(2);
        m_UI.m_Page.GetRoot()->SetControl(m_UI.m_Page.GetControl());
        m_UI.m_Page.GetControl()->SetVane3D3(&m_Library);
        m_UI.m_Page.AddFrame("RaCGameError1Frame");
        m_UI.m_Page.AddFrame("RaCGameError2Frame");
        m_pRoom = m_UI.m_Page.AddFrame(ROOM.c_str());
        m_pJoiners = m_UI.m_Page.AddFrame("RaCGameEpisodeJoinerListFrame");
        m_pDie = RaTestAddChild(Root(), new Die, 0, 1024, 768);
        const int32_t ids[] = {Die::ID_SCHOOL, Die::ID_EPISODE_START, Die::ID_EMERGENCY};
        for (int i = 0; i < 3; ++i)
            m_DieButtons[i] = RaTestAddChild(m_pDie, new MButton, ids[i], 80, 24, 10, 10);
        m_DieTexts[0] = RaTestAddChild(m_pDie, new MStatic, Die::ID_TOTAL_TEXT, 80, 24);
        m_DieTexts[1] = RaTestAddChild(m_pDie, new MStatic, Die::ID_FREE_TEXT, 80, 24);
        m_pSchool = RaTestAddChild(Root(), new School, 0, 300, 160);
        for (int i = 0; i < 3; ++i)
            m_SchoolButtons[i] = RaTestAddChild(m_pSchool, new MButton, School::ID_LEAVE_SERVER + i, 60, 24);
        m_pDie->InitFrame();
        m_pSchool->InitFrame();
        for (RaCFrameCommon *frame :
             {m_pRoom, m_pJoiners, static_cast<RaCFrameCommon *>(m_pDie), static_cast<RaCFrameCommon *>(m_pSchool)})
            static_cast<MIBase2D *>(frame)->Show(false);
        m_Info.Set(3, 1, 1, 0);
        m_UI.Take();
        m_UI.m_Engine.m_Messages.clear();
    }
    void TearDown() override
    {
        for (int detail : {0, 7, 10, 11})
            SetGameDetail(detail, 0);
        m_Mgr.ClearUIObjectSlot(Die::SLOT_INVENTORY);
        m_UI.m_Engine.SetUITexDB(nullptr);
    }
    MIBase2D *Root()
    {
        return m_UI.m_Page.GetRoot();
    }
    static bool Shown(RaCFrameCommon *frame)
    {
        return static_cast<MIBase2D *>(frame)->IsVisible();
    }
    // The manager in the state, with the windows of that state up.
    void Enter(int state)
    {
        m_Exit.SetExitFrameState(state);
        if (state == 2)
            m_pSchool->Show(true);
        if (state == 3)
        {
            static_cast<MIBase2D *>(m_pRoom)->Show(true);
            static_cast<MIBase2D *>(m_pJoiners)->Show(true);
        }
        m_UI.Take();
        m_UI.m_Engine.m_Messages.clear();
    }
    void HideAll()
    {
        for (RaCFrameCommon *frame :
             {m_pRoom, m_pJoiners, static_cast<RaCFrameCommon *>(m_pDie), static_cast<RaCFrameCommon *>(m_pSchool)})
        {
            static_cast<MIBase2D *>(frame)->Show(false);
            frame->Activate(false);
        }
    }
    Lines Press(MIBase2D *button, RaCFrameCommon *frame)
    {
        m_UI.Take();
        frame->OnNotify(button, 0x10000);
        return m_UI.Take();
    }
    std::vector<int> Messages298()
    {
        std::vector<int> receivers;
        for (const RaMsgCall &m : m_UI.m_Engine.m_Messages)
            if (m.msg == 298 && m.sender == -7)
                receivers.push_back(m.receiver);
        return receivers;
    }

    SbUIProcessHarness m_UI;
    RaCGameConfigMgr m_Options;
    RaCUIMgr m_Mgr;
    RaCItemInventory m_Inventory;
    EpisodeInfo m_Info;
    RaLedgerUITextureDB m_Table;
    SpriteLibrary m_Library;
    // 3 allows the school return, 5 does not.
    RaTestEpisodeTable m_Episodes{
        {{3, u"Forest", 20, 2, 3, 1, u"d", u"g", u"F"}, {5, u"Cave", 30, 1, 1, 0, u"d", u"g", u"C"}}};
    RaCExitFrameMgr m_Exit{m_UI.m_Page.GetRoot()};
    RaCFrameCommon *m_pRoom = nullptr;
    RaCFrameCommon *m_pJoiners = nullptr;
    Die *m_pDie = nullptr;
    MButton *m_DieButtons[3] = {};
    MStatic *m_DieTexts[2] = {};
    School *m_pSchool = nullptr;
    MButton *m_SchoolButtons[3] = {};
};
} // namespace

// The exit key by zone type and state: the school zones open and close the school exit frame, the
// episode zone the room window's in-play view with the joiner list; blocked and dead do nothing.
TEST_F(RaCExitFrameTest, TheExitKeyTogglesTheWindowOfTheZone)
{
    const struct
    {
        int zone, state, after;
        bool school, room;
        Lines lines;
    } cases[] = {
        {1, 0, 2, true, false, {SOUND}},
        {4, 0, 2, true, false, {SOUND}},
        {1, 2, 0, false, false, {SOUND}},
        {4, 2, 0, false, false, {SOUND}},
        {1, 3, 3, false, true, {}},
        {2,
         0,
         3,
         false,
         true,
         {ROOM + "::SetRoomMode(" + ROOM + ", 2)", ROOM + "::ShowCurrentEpisode(" + ROOM + ")",
          ROOM + "::PlaceFrame(" + ROOM + ")", ROOM + "::BringToFront()", JOINERS + "::BringToFront()"}},
        {2, 3, 0, false, false, HIDE_ROOM},
        {2, 2, 2, true, false, {}},
        {3, 0, 0, false, false, {}},
        {0, 0, 0, false, false, {}},
        {1, 1, 1, false, false, {}},
        {2, 1, 1, false, false, {}},
        {1, 4, 4, false, false, {}},
        {2, 4, 4, false, false, {}},
    };
    for (const auto &c : cases)
    {
        HideAll();
        m_Exit.SetExitFrameState(0);
        SetZoneType(c.zone);
        Enter(c.state);
        m_Exit.ToggleExitFrame();
        const std::string at = "zone " + std::to_string(c.zone) + " state " + std::to_string(c.state);
        EXPECT_EQ(c.after, m_Exit.GetState()) << at;
        EXPECT_EQ(c.school, Shown(m_pSchool)) << at;
        EXPECT_EQ(c.room, Shown(m_pRoom)) << at;
        EXPECT_EQ(c.room, Shown(m_pJoiners)) << at;
        EXPECT_EQ(c.lines, m_UI.Take()) << at;
        // Only the school exit frame's opening tells the own avatar.
        EXPECT_EQ(c.state == 0 && c.after == 2 ? std::vector<int>{AVATAR} : std::vector<int>{}, Messages298()) << at;
        if (c.state == 0 && c.after == 2)
        {
            EXPECT_TRUE(m_pSchool->IsActive()) << at;
        }
        if (c.state == 0 && c.after == 3)
        {
            EXPECT_TRUE(m_pRoom->IsActive()) << at;
        }
    }
}

// The death: nothing while blocked or dead; otherwise the main menu's window closed, what states 2
// and 3 showed hidden, the digits loaded and the frame up, active, in state 4.
TEST_F(RaCExitFrameTest, TheDeathFrameReplacesTheExitWindows)
{
    SetZoneType(2);
    for (int state : {0, 1, 2, 3, 4})
    {
        HideAll();
        m_pDie->ReleaseDigits();
        m_Exit.SetExitFrameState(0);
        Enter(state);
        m_Exit.ShowDeathFrame();
        const std::string at = "state " + std::to_string(state);
        if (state == 1 || state == 4)
        {
            EXPECT_EQ(state, m_Exit.GetState()) << at;
            EXPECT_FALSE(Shown(m_pDie)) << at;
            EXPECT_EQ(Lines{}, m_UI.Take()) << at;
            EXPECT_EQ(0, m_pDie->GetDigitsPicture()) << at;
            continue;
        }
        EXPECT_EQ(4, m_Exit.GetState()) << at;
        EXPECT_TRUE(Shown(m_pDie)) << at;
        EXPECT_TRUE(m_pDie->IsActive()) << at;
        EXPECT_TRUE(m_pDie->IsEnabled()) << at;
        EXPECT_FALSE(Shown(m_pSchool)) << at;
        EXPECT_FALSE(Shown(m_pRoom)) << at;
        EXPECT_FALSE(Shown(m_pJoiners)) << at;
        EXPECT_NE(0, m_pDie->GetDigitsPicture()) << at;
        Lines lines = {"RaCGameMainMenuFrame::SelectMenu(0, 1)"};
        if (state == 3)
            lines.insert(lines.end(), HIDE_ROOM.begin(), HIDE_ROOM.end());
        lines.insert(lines.end(), {SOUND, "RaCChatWindow::LockChatWindowSize(1)"});
        EXPECT_EQ(lines, m_UI.Take()) << at;
        EXPECT_EQ(3, GetGameDetail(7)) << at;
    }
    // The exit key does nothing while dead; the revival's state 0 frees it again.
    SetZoneType(1);
    m_Exit.ToggleExitFrame();
    EXPECT_EQ(4, m_Exit.GetState());
    EXPECT_FALSE(Shown(m_pSchool));
    m_Exit.SetExitFrameState(0);
    m_Exit.ToggleExitFrame();
    EXPECT_EQ(2, m_Exit.GetState());
    // The picture goes back with the page.
    m_pDie->FinishFrame();
    EXPECT_EQ(0, m_pDie->GetDigitsPicture());
    EXPECT_TRUE(m_Table.Held().empty());
}

// A state change hides what states 2 and 3 showed first; the room window's own hiding in the
// in-play view sets state 0 again, which finds nothing more to hide.
TEST_F(RaCExitFrameTest, AStateChangeHidesTheExitWindowsFirst)
{
    Enter(2);
    m_Exit.SetExitFrameState(1);
    EXPECT_FALSE(Shown(m_pSchool));
    EXPECT_EQ(1, m_Exit.GetState());
    EXPECT_EQ(0, GetGameDetail(7));
    m_Exit.SetExitFrameState(0);
    Enter(3);
    m_Exit.SetExitFrameState(1);
    EXPECT_EQ(HIDE_ROOM, m_UI.Take());
    EXPECT_FALSE(Shown(m_pRoom));
    EXPECT_FALSE(Shown(m_pJoiners));
    EXPECT_EQ(1, m_Exit.GetState());
    // Blocked: the exit key does nothing in any zone.
    for (int zone : {1, 2, 4})
    {
        SetZoneType(zone);
        m_Exit.ToggleExitFrame();
        EXPECT_EQ(1, m_Exit.GetState());
    }
    EXPECT_EQ(Lines{}, m_UI.Take());
}

// The revival figures as glyphs: used counts above 99 show 9 9, allowed counts of 100 or more glyph
// 11 alone, the free allowance adds the bonus, a negative count shows 0 and no sum overflows.
TEST_F(RaCExitFrameTest, TheFiguresBecomeGlyphs)
{
    const int MAX = std::numeric_limits<int32_t>::max(), MIN = std::numeric_limits<int32_t>::min();
    const struct
    {
        int totalLimit, freeLimit, totalUsed, freeUsed, bonus;
        int digits[4][2]; // used total, allowed total, used free, allowed free
    } cases[] = {
        {5, 2, 3, 1, 0, {{0, 3}, {0, 5}, {0, 1}, {0, 2}}},
        {100, 3, 150, 7, 4, {{9, 9}, {11, -1}, {0, 7}, {0, 7}}},
        {99, 60, 99, 120, 40, {{9, 9}, {9, 9}, {9, 9}, {11, -1}}},
        {-5, -1, -7, MIN, 0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {MAX, MAX, MAX, MAX, MAX, {{9, 9}, {11, -1}, {9, 9}, {11, -1}}},
        {MIN, MIN, MIN, 0, MIN, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const auto &c : cases)
    {
        m_Info.Set(c.totalLimit, c.freeLimit, c.totalUsed, c.freeUsed, c.bonus);
        m_pDie->BringToFront();
        for (int n = 0; n < 4; ++n)
            for (int place = 0; place < 2; ++place)
                EXPECT_EQ(c.digits[n][place], m_pDie->GetDigit(static_cast<Die::Number>(n), place))
                    << c.totalLimit << " " << c.totalUsed << " number " << n << " place " << place;
    }
}

// The glyph table of "print_rank.tga": digits five to a row of 28 x 32 cells from (115, 312), then
// the slash, glyph 11 and glyph 12 in the third row.
TEST_F(RaCExitFrameTest, TheGlyphTableFollowsThePicture)
{
    const RECT expected[13] = {{115, 312, 143, 344}, {143, 312, 171, 344}, {171, 312, 199, 344}, {199, 312, 227, 344},
                               {227, 312, 255, 344}, {115, 344, 143, 376}, {143, 344, 171, 376}, {171, 344, 199, 376},
                               {199, 344, 227, 376}, {227, 344, 255, 376}, {115, 376, 143, 408}, {143, 376, 171, 408},
                               {171, 376, 199, 408}};
    for (int glyph = 0; glyph < 13; ++glyph)
        EXPECT_EQ(expected[glyph], m_pDie->GetGlyph(glyph)) << glyph;
}

// Drawn glyph by glyph, 28 x 32 and 14 apart, at (700, 233) and (874, 614); glyph 11 stands alone.
// In zone 4, and without the picture, only the kit draws.
TEST_F(RaCExitFrameTest, TheDigitsAreDrawnWhereTheScreenShowsThem)
{
    m_Info.Set(100, 2, 5, 1, 1);
    m_pDie->LoadDigits();
    m_pDie->BringToFront();
    VaCTexture *picture = m_Table.files["print_rank.tga"].get();
    const POINT origin = {};
    MRecordingRenderer renderer;
    m_pDie->Draw(&renderer, &origin);
    const struct
    {
        int glyph, x, y;
    } expected[] = {{0, 700, 233}, {5, 714, 233},  {10, 728, 233}, {11, 742, 233}, {0, 874, 614},
                    {1, 888, 614}, {10, 902, 614}, {0, 916, 614},  {3, 930, 614}};
    const auto &drawn = m_Library.sprite.drawn;
    ASSERT_EQ(std::size(expected), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        const auto &e = expected[i];
        EXPECT_EQ(picture, drawn[i].texture) << i;
        EXPECT_EQ(m_pDie->GetGlyph(e.glyph), drawn[i].source) << i;
        EXPECT_EQ((RECT{e.x, e.y, e.x + 28, e.y + 32}), drawn[i].destination) << i;
        EXPECT_EQ(0xFFFFFFFFu, drawn[i].colour) << i;
    }
    EXPECT_EQ(1, m_Library.sprite.begins);
    EXPECT_EQ(1, m_Library.sprite.ends);
    m_Library.sprite.Clear();
    SetZoneType(4);
    m_pDie->Draw(&renderer, &origin);
    EXPECT_TRUE(m_Library.sprite.drawn.empty());
    SetZoneType(2);
    m_pDie->ReleaseDigits();
    m_pDie->Draw(&renderer, &origin);
    EXPECT_TRUE(m_Library.sprite.drawn.empty());
    EXPECT_EQ(0, m_Library.sprite.begins);
}

// With revivals left all three buttons stand apart and every control shows; without, only the school
// button, centred. The school button follows the episode's school return, left as it was for an
// unknown episode.
TEST_F(RaCExitFrameTest, TheButtonsFollowTheRevivalsLeftAndTheEpisode)
{
    const auto at = [](MButton *button) { return RaTestPositionOf(button); };
    m_Info.Set(3, 1, 2, 0);
    SetGameDetail(11, 3);
    m_pDie->BringToFront();
    const int xs[] = {108, 395, 680};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(xs[i], at(m_DieButtons[i]).x) << i;
        EXPECT_EQ(441, at(m_DieButtons[i]).y) << i;
        EXPECT_TRUE(m_DieButtons[i]->IsVisible()) << i;
        EXPECT_TRUE(m_DieButtons[i]->IsEnabled()) << i;
    }
    EXPECT_TRUE(m_DieTexts[0]->IsVisible());
    EXPECT_TRUE(m_DieTexts[1]->IsVisible());

    m_Info.Set(3, 1, 3, 0);
    m_pDie->BringToFront();
    EXPECT_EQ(395, at(m_DieButtons[0]).x);
    EXPECT_EQ(441, at(m_DieButtons[0]).y);
    EXPECT_TRUE(m_DieButtons[0]->IsVisible());
    EXPECT_TRUE(m_DieButtons[0]->IsEnabled());
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_FALSE(m_DieButtons[i]->IsVisible()) << i;
        EXPECT_FALSE(m_DieButtons[i]->IsEnabled()) << i;
    }
    EXPECT_FALSE(m_DieTexts[0]->IsVisible());
    EXPECT_FALSE(m_DieTexts[1]->IsVisible());

    // The school return: episode 3 allows it, 5 does not, 9 is not in the table.
    m_Info.Set(3, 1, 1, 0);
    SetGameDetail(11, 5);
    m_pDie->BringToFront();
    EXPECT_FALSE(m_DieButtons[0]->IsEnabled());
    SetGameDetail(11, 9);
    m_pDie->BringToFront();
    EXPECT_FALSE(m_DieButtons[0]->IsEnabled()) << "unknown: left as it was";
    m_DieButtons[0]->Enable(true);
    m_pDie->BringToFront();
    EXPECT_TRUE(m_DieButtons[0]->IsEnabled()) << "unknown: left as it was";
}

// The answers: school asks kind 4, the episode start kind 5 while free revivals are left, else its
// cost (factor x 100) against the money: error kind 8 or confirm kind 6; the emergency service
// factor x 500: error kind 7 or confirm kind 7. Without an inventory the paid buttons do nothing.
TEST_F(RaCExitFrameTest, EachButtonAsksItsQuestion)
{
    const std::string ask = "RaCGameError2Frame::ShowError(RaCGameError2Frame, ";
    const std::string arg = "RaCGameError2Frame::SetIntArg(RaCGameError2Frame, ";
    const std::string error = "RaCGameError1Frame::ShowError(RaCGameError1Frame, ";
    const std::string value = "RaCGameError1Frame::SetValue(RaCGameError1Frame, ";
    const struct
    {
        int button; // 0 school, 1 episode start, 2 emergency
        int freeLeft;
        int64_t money;
        bool inventory;
        Lines lines;
    } cases[] = {
        {0, 0, 0, false, {SOUND, ask + "4)"}},
        {1, 1, 0, false, {SOUND, ask + "5)"}},
        {1, 0, 149, true, {SOUND, value + "150)", error + "8)"}},
        {1, 0, 150, true, {SOUND, arg + "150)", ask + "6)"}},
        {1, 0, 1000, false, {}},
        {2, 1, 749, true, {SOUND, value + "750)", error + "7)"}},
        {2, 1, 750, true, {SOUND, arg + "750)", ask + "7)"}},
        {2, 1, 1000, false, {}},
    };
    m_Info.SetPrices(500, 100, 1.5f);
    for (const auto &c : cases)
    {
        // One free revival allowed, plus a bonus one; used: both or one.
        m_Info.Set(3, 1, 1, c.freeLeft ? 1 : 2, 1);
        ASSERT_EQ(1, m_Inventory.SetMoney(c.money));
        if (c.inventory)
            m_Mgr.SetUIObjectSlot(Die::SLOT_INVENTORY, 5, &m_Inventory);
        else
            m_Mgr.ClearUIObjectSlot(Die::SLOT_INVENTORY);
        EXPECT_EQ(c.lines, Press(m_DieButtons[c.button], m_pDie)) << c.button << " " << c.money;
    }
}

// The prices come from the server: a factor that is not finite counts as 1, and the cost stays
// within 0 to 2^31 - 1.
TEST_F(RaCExitFrameTest, TheCostStaysWithinTheIntRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float factor;
        int32_t price, cost;
    } cases[] = {
        {1.0f, 500, 500},
        {1.5f, 100, 150},
        {2.555f, 100, 255}, // truncated
        {std::nanf(""), 100, 100},
        {inf, 500, 500},
        {-inf, 500, 500},
        {1e10f, 500, 2147483647},
        {-2.0f, 500, 0},
        {2.0f, -500, 0},
        {3.0f, 2147483647, 2147483647},
        {0.0f, 2147483647, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.cost, Die::RevivalCost(c.factor, c.price)) << c.factor << " x " << c.price;
    // Through the button: a money of 2^31 - 1 pays an emergency service priced beyond it.
    m_Info.SetPrices(2000000000, 100, 100.0f);
    ASSERT_EQ(1, m_Inventory.SetMoney(2147483647));
    EXPECT_EQ((Lines{SOUND, "RaCGameError2Frame::SetIntArg(RaCGameError2Frame, 2147483647)",
                     "RaCGameError2Frame::ShowError(RaCGameError2Frame, 7)"}),
              Press(m_DieButtons[2], m_pDie));
}

// Showing sets game detail 7 and locks the chat window's size, hiding undoes both and drops the
// active frame; a show that changes nothing does nothing. Disabled (a revival under way), the
// buttons stay disabled through the refresh; enabled again, they come back.
TEST_F(RaCExitFrameTest, ShowingAndEnablingTheDeathFrame)
{
    // The page's set-up hides new frames before they were ever shown: game detail 7 (the field's
    // entry sets it) and the chat window's size stay.
    SetGameDetail(7, 5);
    RaCFrameCommon *fresh[] = {RaTestAddChild(Root(), new Die, 0, 100, 100),
                               RaTestAddChild(Root(), new School, 0, 100, 100)};
    for (RaCFrameCommon *frame : fresh)
    {
        ASSERT_TRUE(Shown(frame));
        static_cast<MIBase2D *>(frame)->Show(false);
        EXPECT_FALSE(Shown(frame));
        EXPECT_EQ(5, GetGameDetail(7));
    }
    EXPECT_EQ(Lines{}, m_UI.Take());
    EXPECT_EQ(0, RaTestPositionOf(m_pDie).x);
    EXPECT_EQ(0, RaTestPositionOf(m_pDie).y);
    EXPECT_EQ(130, m_pDie->GetOrder());
    m_pDie->Show(false);
    EXPECT_EQ(Lines{}, m_UI.Take());
    m_pDie->Enable(false);
    m_pDie->Show(true);
    EXPECT_TRUE(m_pDie->IsEnabled());
    EXPECT_EQ(3, GetGameDetail(7));
    EXPECT_EQ(Lines{"RaCChatWindow::LockChatWindowSize(1)"}, m_UI.Take());
    m_pDie->Show(true);
    EXPECT_EQ(Lines{}, m_UI.Take());

    m_pDie->Enable(false);
    for (MButton *button : m_DieButtons)
        EXPECT_FALSE(button->IsEnabled());
    m_pDie->Enable(true);
    for (MButton *button : m_DieButtons)
        EXPECT_TRUE(button->IsEnabled());

    m_pDie->Activate(true);
    m_pDie->Show(false);
    EXPECT_FALSE(m_pDie->IsActive());
    EXPECT_EQ(0, GetGameDetail(7));
    EXPECT_EQ(Lines{"RaCChatWindow::LockChatWindowSize(0)"}, m_UI.Take());
}

// The school exit frame: 29441 leaves the server, 29442 the school, each after state 0 and with the
// frame hidden; 29443 only closes. Each plays UI sound 2. Centred on the screen.
TEST_F(RaCExitFrameTest, TheSchoolExitButtons)
{
    EXPECT_EQ(362, RaTestPositionOf(m_pSchool).x);
    EXPECT_EQ(304, RaTestPositionOf(m_pSchool).y);
    SetZoneType(1);
    const std::string ask = "RaCGameError2Frame::ShowError(RaCGameError2Frame, ";
    const Lines expected[] = {{SOUND, ask + "2)"}, {SOUND, ask + "1)"}, {SOUND}};
    for (int i = 0; i < 3; ++i)
    {
        m_Exit.SetExitFrameState(0);
        m_Exit.ToggleExitFrame();
        ASSERT_EQ(2, m_Exit.GetState());
        ASSERT_TRUE(Shown(m_pSchool));
        EXPECT_EQ(3, GetGameDetail(7));
        EXPECT_EQ(expected[i], Press(m_SchoolButtons[i], m_pSchool)) << i;
        EXPECT_EQ(0, m_Exit.GetState()) << i;
        EXPECT_FALSE(Shown(m_pSchool)) << i;
        EXPECT_FALSE(m_pSchool->IsActive()) << i;
        EXPECT_EQ(0, GetGameDetail(7)) << i;
    }
}

// The confirm box's yes to leaving the server comes back to the window that asked: the club's
// members emptied and the main menu's open entry closed.
TEST_F(RaCExitFrameTest, TheSchoolExitsPartOfLeavingTheServer)
{
    RaCClubData club;
    RaSGuildMember member = {};
    member.idChar = 11;
    club.SetMembers({member, member});
    ASSERT_EQ(2, club.GetMemberCount());
    auto *menu = RaTestAddChild(Root(), new RaCGameMainMenuFrame, 0, 100, 100);
    {
        DebugCapture quiet; // the menu without its controls
        menu->InitFrame();
    }
    PlatformAdvanceFakeClock(600'000'000ull);
    menu->SelectMenu(8, 0);
    ASSERT_EQ(8, menu->GetOpenMenu());
    PlatformAdvanceFakeClock(600'000'000ull);
    m_pSchool->ConfirmLeaveServer();
    EXPECT_EQ(0, club.GetMemberCount());
    EXPECT_EQ(0, menu->GetOpenMenu());
}

namespace
{
// A glyph's own colour, opaque; black outside the cells.
uint32_t GlyphColour(int glyph)
{
    return 0xFF000000u | uint32_t(20 * glyph + 10) << 16 | uint32_t(250 - 15 * glyph) << 8 | uint32_t(40 + 13 * glyph);
}

// "print_rank.tga" of 256 x 512 (TestTga32 writes sizes below 256 only).
std::string RankPicture()
{
    RECT cells[Die::GLYPH_COUNT];
    {
        const RaCGameAvatarDieFrame frame;
        for (int glyph = 0; glyph < Die::GLYPH_COUNT; ++glyph)
            cells[glyph] = frame.GetGlyph(glyph);
    }
    const auto pixel = [&cells](int x, int y) {
        for (int glyph = 0; glyph < Die::GLYPH_COUNT; ++glyph)
            if (x >= cells[glyph].left && x < cells[glyph].right && y >= cells[glyph].top && y < cells[glyph].bottom)
                return GlyphColour(glyph);
        return 0xFF000000u;
    };
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = char(256 & 0xFF);
    out[13] = char(256 >> 8);
    out[14] = char(512 & 0xFF);
    out[15] = char(512 >> 8);
    out[16] = 32;
    out[17] = 8;
    for (int y = 511; y >= 0; --y)
        for (int x = 0; x < 256; ++x)
            PutLittleEndian(out, pixel(x, y), 4);
    return out;
}
} // namespace

// Through the 3D library stand-in on an offscreen window: each glyph's colour lies where the glyph
// table puts that glyph, at the place of its number on the screen.
TEST(RaCExitFrameDrawTest, EachGlyphComesFromItsCellOfThePicture)
{
    ScratchDir dir;
    KoCIRD archive;
    ASSERT_TRUE(RaMakeUIArchive(dir.Path(), {{"print_rank.tga", RankPicture()}}, archive));
    RaOffscreenLibrary library(1024, 768, &archive);
    ASSERT_TRUE(library.Ready());
    RaCGameConfigMgr options;
    options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
    options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
    EpisodeInfo info;
    info.Set(100, 2, 37, 1, 1); // 3 7 / 11, 0 1 / 0 3
    SetZoneType(2);
    auto control = std::make_unique<RaCControl>();
    control->SetVane3D3(library.Library());
    auto *root = new RaCGameFrameRoot;
    root->SetControl(control.get());
    Die *frame = RaTestAddChild(static_cast<MIBase2D *>(root), new Die, 0, 1024, 768);
    frame->InitFrame();
    frame->LoadDigits();
    ASSERT_NE(0, frame->GetDigitsPicture());
    frame->BringToFront();
    library.Clear(0xFF000000);
    MRecordingRenderer renderer;
    const POINT origin = {};
    frame->Draw(&renderer, &origin);
    const struct
    {
        int glyph, x, y;
    } expected[] = {{3, 700, 233}, {7, 714, 233},  {10, 728, 233}, {11, 742, 233}, {0, 874, 614},
                    {1, 888, 614}, {10, 902, 614}, {0, 916, 614},  {3, 930, 614}};
    for (const auto &e : expected)
        EXPECT_EQ(GlyphColour(e.glyph) & 0xFFFFFF, library.Pixel(e.x + 7, e.y + 16))
            << "glyph " << e.glyph << " at " << e.x;
    frame->ReleaseDigits();
    root->SetControl(nullptr);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    SetZoneType(0);
}
