// The episode-clear frames in a frame root of the harness with every control of their pages: the
// result window's pages and drags, the dumps through the quest item frame's trash and the confirm
// box's yes, my stats' animation on the fake clock, the OK button's requests and the quest items;
// against belonging and consumable tables of the table writer, the counting icon table, the
// result store, slot 7's play data, and a journal of screen calls, UI sounds, engine messages and
// requests.
#include "RaAVATARINFO.h"
#include "RaCEpisodeClearMyAvatarFrame.h"
#include "RaCEpisodeClearMyStats.h"
#include "RaCEpisodeClearOkFrame.h"
#include "RaCEpisodeClearQuestItem.h"
#include "RaCEpisodeClearResult.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCEpisodeResultData.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaItemRef.h"
#include "RaSvrEventClasses.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"
#include "RaEpisodeScreensTestUtil.h"

#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MProgressBar.h"
#include "MStatic.h"
#include "SbTableWriter.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;
using Result = RaCEpisodeClearResult;

using namespace RaEpisodeScreensTest;

enum
{
    // Put in game detail 0 by SetUp; it comes back as the 55 in the level-up's Post line.
    AVATAR = 55,
};

// A control's place in its frame: a grid of 34-pixel cells by its id.
POINT CellOf(int32_t id, int32_t first)
{
    // Sixteen cells make a row, so an id 18 past the first lands in column 2 of row 1, at (68,
    // 34). The controls are 32 pixels wide, which leaves a gap of 2 between neighbours.
    const int32_t n = id - first;
    return {(n % 16) * 34, (n / 16) * 34};
}

// Builds the five episode-clear frames under one root, with their child controls in place before
// InitFrame runs, and keeps the controls by id. A test puts a result into m_Store with SetResult,
// has a frame show it, then calls the frame's handlers directly and compares the recorded lines
// with the expected ones.
class RaCEpisodeClearScreensTest : public ScreensFixture
{
  protected:
    void SetUp() override
    {
        SetUpScreens();
        SetGameDetail(0, AVATAR);
        // Together with the maximum of 100 this is the 50% from which the stats tests start.
        m_Mine.exp = 50;
        m_Mine.expMax = 100;
        // RaShowEpisodeClearItemTip finds the two description frames by these names under the
        // root, and the dump question is recorded under the name of the error frame.
        for (const char *name : {"RaCGameError2Frame", "RaCGameItemDescFrame", "RaCGameItemCommonStatusDescFrame"})
            m_UI.m_Page.AddFrame(name)->Show(false);
        MIBase2D *root = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());

        m_Result = RaTestAddChild(root, new Result, 0, 560, 400);
        MIBase2D *result = m_Result;
        // One loop makes the result window's controls, and the id range decides the type. Names
        // and buttons are picked out first, then the marks from ID_OTHER_POWER_UP on; whatever is
        // left becomes an icon.
        for (int32_t id = Result::ID_MY_NAME; id <= Result::ID_OTHER_FAILED + 3; ++id)
        {
            const POINT at = CellOf(id, Result::ID_MY_NAME);
            const bool name =
                id == Result::ID_MY_NAME || (id >= Result::ID_OTHER_NAME && id < Result::ID_OTHER_NAME + 4);
            const bool button = (id >= Result::ID_BOOTY_NEXT && id <= Result::ID_BOOTY_PREV) ||
                                (id >= Result::ID_INDIVIDUAL_NEXT && id <= Result::ID_INDIVIDUAL_PREV) ||
                                (id >= Result::ID_OTHERS_NEXT && id <= Result::ID_OTHERS_PREV);
            const bool mark = id >= Result::ID_OTHER_POWER_UP;
            if (id >= 103530 && id < Result::ID_OTHER_POWER_UP)
                continue; // no control has these ids
            if (name)
                m_Names[id] = RaTestAddChild(result, new MEditBox, id, 32, 32, at.x, at.y);
            else if (button)
                m_Buttons[id] = RaTestAddChild(result, new MButton, id, 32, 32, at.x, at.y);
            else if (mark)
                m_Marks[id] = RaTestAddChild(result, new MStatic, id, 32, 32, at.x, at.y);
            else
                m_Icon[id] = RaTestAddChild(result, new RaCRenderStatic, id, 32, 32, at.x, at.y);
        }

        m_Stats = RaTestAddChild(root, new RaCEpisodeClearMyStats, 0, 300, 80);
        for (int32_t id :
             {RaCEpisodeClearMyStats::ID_POINTS, RaCEpisodeClearMyStats::ID_GRADE, RaCEpisodeClearMyStats::ID_EXP_TEXT})
            m_Boxes[id] = RaTestAddChild(static_cast<MIBase2D *>(m_Stats), new MEditBox, id, 80, 16);
        m_Gauge = RaTestAddChild(static_cast<MIBase2D *>(m_Stats), new MProgressBar, RaCEpisodeClearMyStats::ID_GAUGE,
                                 200, 10);

        m_Quest = RaTestAddChild(root, new RaCEpisodeClearQuestItem, 0, 250, 40);
        for (int i = 0; i < RaCEpisodeClearQuestItem::QUEST_ITEMS; ++i)
            m_QuestIcon[i] = RaTestAddChild(static_cast<MIBase2D *>(m_Quest), new RaCRenderStatic,
                                            RaCEpisodeClearQuestItem::ID_QUEST_ITEM + i, 32, 32, i * 34, 0);
        // The trash covers x 200 to 232, clear of the quest icons, which end at 4 x 34 + 32 = 168.
        // The release point of DropOnTrash, (210, 10), falls inside it.
        RaTestAddChild(static_cast<MIBase2D *>(m_Quest), new MStatic, RaCEpisodeClearQuestItem::ID_TRASH, 32, 32, 200,
                       0);

        m_Ok = RaTestAddChild(root, new RaCEpisodeClearOkFrame, 0, 100, 40);
        m_OkButton = RaTestAddChild(static_cast<MIBase2D *>(m_Ok), new MButton, RaCEpisodeClearOkFrame::ID_OK, 80, 30);
        m_Avatar = RaTestAddChild(root, new RaCEpisodeClearMyAvatarFrame, 0, 400, 500);

        // The order matters: my stats moves the avatar frame, so the avatar frame's own set-up has
        // to run before that of my stats or it would undo the place.
        for (RaCFrameCommon *frame : {static_cast<RaCFrameCommon *>(m_Avatar), static_cast<RaCFrameCommon *>(m_Result),
                                      static_cast<RaCFrameCommon *>(m_Stats), static_cast<RaCFrameCommon *>(m_Quest),
                                      static_cast<RaCFrameCommon *>(m_Ok)})
            frame->InitFrame();
        // Hidden at the start, so that a test can see a level-up bring it into view.
        m_Avatar->Show(false);
        // Drops the lines recorded during set-up, so a test's first comparison holds only its own.
        m_UI.Take();
    }
    void TearDown() override
    {
        // Finishing these frames gives their icons back before the shared screens are taken down.
        // One test has already finished them itself by then, so FinishFrame has to stand a second
        // call.
        m_Result->FinishFrame();
        m_Quest->FinishFrame();
        SetGameDetail(0, 0);
        TearDownScreens();
    }
    // My result: the booty list given, the booty box item, and others players 1 to others.
    void SetResult(const std::vector<SBMSG::ITEM_REF> &booty, SBMSG::ITEM_REF box = {}, int others = 0,
                   int32_t myGrade = 0, int32_t myPoint = 900)
    {
        // Builds the server's message and lets the store decode it, so the frames read their data
        // by the same way as in play.
        SBMSG::MSG_GAME_EPISODE_RESULT_NTF body;
        auto points = [](int32_t id, int32_t point, int32_t grade, const char16_t *name) {
            SBMSG::EPISODE_POINT_INFO entry = {};
            entry.idChar = id;
            // The name goes into reserved4 as raw 16-bit units, with the points in value32 and the
            // grade in value36. The entry starts zeroed, so a name shorter than the field is
            // terminated.
            std::memcpy(entry.reserved4, name, std::char_traits<char16_t>::length(name) * sizeof(char16_t));
            entry.value32 = point;
            entry.value36 = grade;
            return entry;
        };
        body.points.push_back(points(ME, myPoint, myGrade, u"Me"));
        SBMSG::EPISODE_RESULT_CONTENTS mine;
        mine.idChar = ME;
        for (const SBMSG::ITEM_REF &item : booty)
            mine.itemBooty.push_back(item);
        mine.cntBootyItem = static_cast<uint8_t>(booty.size());
        mine.bonusItem = box;
        body.bootyBox.push_back(mine);
        for (int i = 1; i <= others; ++i)
        {
            // The number is added as a single digit, so others has to stay at 9 or below.
            const std::u16string name = u"P" + std::u16string(1, static_cast<char16_t>(u'0' + i));
            // Player 2 gets grade 12, a fail, but is sent booty and a power-up like the rest. That
            // lets a test see that the window hides them and does not merely lack them.
            body.points.push_back(points(i, i, i == 2 ? 12 : 0, name.c_str()));
            SBMSG::EPISODE_RESULT_CONTENTS theirs;
            theirs.idChar = i;
            theirs.itemBooty.push_back(Wire(3, POTION + i, 1));
            theirs.cntBootyItem = 1;
            theirs.bonusItem = Wire(3, POTION, 2);
            theirs.bPowerUp = 1;
            body.bootyBox.push_back(theirs);
        }
        body.countChar = static_cast<uint8_t>(body.points.size());
        m_Store.SetEpisodeResult(&body);
    }
    void FillAndShow()
    {
        // The window takes its content from the store in this call, so it has to follow SetResult.
        m_Result->Fill();
        m_Result->BringToFront();
        m_UI.Take();
    }
    Lines Click(RaCFrameCommon *frame, MIBase2D *button)
    {
        return Recorded([&] { frame->OnNotify(button, 0x10000); });
    }
    void ClickResult(int32_t id)
    {
        // at() throws for an id without a button, where operator[] would add a null entry and pass
        // it on.
        Click(m_Result, m_Buttons.at(id));
    }
    // A press on a control of the result window.
    void Press(int32_t id)
    {
        POINT at = CellOf(id, Result::ID_MY_NAME);
        // Half of the control's 32 pixels, so the press lands in its middle.
        at.x += 16;
        at.y += 16;
        m_Result->OnLButtonDown(&at);
    }
    // The release over the trash icon; the lines recorded.
    Lines DropOnTrash()
    {
        POINT at = {210, 10};
        return Recorded([&] { m_Quest->OnLButtonUp(&at); });
    }
    Lines Confirm()
    {
        // Goes straight to the yes answer, without a click on the confirm box.
        return Recorded([&] { m_Result->ConfirmDump(); });
    }
    int32_t IconType(int32_t id)
    {
        const RaCIconHolder &holder = m_Icon.at(id)->m_IconHolder;
        // A holder without a texture counts as empty whatever index it still carries, so 0 means
        // that no icon is shown.
        return holder.GetIconTexture() ? holder.m_nIndex : 0;
    }
    std::vector<int32_t> MyBootyIcons()
    {
        std::vector<int32_t> types;
        for (int k = 0; k < Result::BOOTY_PAGE; ++k)
            types.push_back(IconType(Result::ID_MY_BOOTY + k));
        return types;
    }
    Lines Tick(double seconds)
    {
        // The fake clock takes nanoseconds. However long the step, the stats frame gets one
        // OnUpdate, so a long tick also tests that the animation copes with a jump.
        PlatformAdvanceFakeClock(static_cast<uint64_t>(seconds * 1e9));
        return Recorded([&] { m_Stats->OnUpdate(); });
    }

    RaCEpisodeResultData m_Store;

    Result *m_Result = nullptr;
    RaCEpisodeClearMyStats *m_Stats = nullptr;
    RaCEpisodeClearQuestItem *m_Quest = nullptr;
    RaCEpisodeClearOkFrame *m_Ok = nullptr;
    RaCEpisodeClearMyAvatarFrame *m_Avatar = nullptr;
    MButton *m_OkButton = nullptr;
    MProgressBar *m_Gauge = nullptr;
    std::map<int32_t, MEditBox *> m_Names;
    std::map<int32_t, MButton *> m_Buttons;
    std::map<int32_t, MStatic *> m_Marks;
    std::map<int32_t, RaCRenderStatic *> m_Icon;
    std::map<int32_t, MEditBox *> m_Boxes;
    // SetUp fills this up to QUEST_ITEMS, so it has to hold at least that many.
    RaCRenderStatic *m_QuestIcon[5] = {};
};

std::vector<SBMSG::ITEM_REF> Potions(int count)
{
    std::vector<SBMSG::ITEM_REF> list;
    // The types count up from POTION (700), so an icon's index tells which list item it shows: the
    // third potion is 702.
    for (int i = 0; i < count; ++i)
        list.push_back(Wire(3, POTION + i, 1));
    return list;
}
} // namespace

// Each list overruns its page by one entry: 13 potions in pages of 12, 7 individual items in pages
// of 6 and 5 other players in pages of 4. The last page of each therefore holds a single entry,
// and a further press must not move past it.
TEST_F(RaCEpisodeClearScreensTest, PagesTurnWithinTheirLists)
{
    std::vector<SBMSG::ITEM_REF> booty = Potions(13);
    // The seven items share kind and type, so the serial is what tells them apart on page 2.
    for (uint32_t serial = 1; serial <= 7; ++serial)
        booty.push_back(Wire(2, INDIVIDUAL, serial));
    SetResult(booty, Wire(3, POTION, 2), 5);
    FillAndShow();
    EXPECT_EQ("Me", RaTestText(m_Names[Result::ID_MY_NAME]));
    EXPECT_EQ((std::vector<int32_t>{700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711}), MyBootyIcons());
    EXPECT_EQ(POTION, IconType(Result::ID_MY_BOOTY_BOX));

    ClickResult(Result::ID_BOOTY_NEXT);
    EXPECT_EQ(12, m_Result->GetBootyOffset());
    EXPECT_EQ((std::vector<int32_t>{712, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), MyBootyIcons()) << "item 13 alone";
    ClickResult(Result::ID_BOOTY_NEXT);
    EXPECT_EQ(12, m_Result->GetBootyOffset()) << "no page past the end";
    ClickResult(Result::ID_BOOTY_PREV);
    // A second press back at offset 0 must change nothing, like the second press forward above.
    ClickResult(Result::ID_BOOTY_PREV);
    EXPECT_EQ(0, m_Result->GetBootyOffset());
    EXPECT_EQ(700, IconType(Result::ID_MY_BOOTY));

    // Individual booty in pages of 6: the seventh alone on page 2.
    EXPECT_EQ(6u, m_Result->GetIndividualPage().size());
    ClickResult(Result::ID_INDIVIDUAL_NEXT);
    EXPECT_EQ(6, m_Result->GetIndividualOffset());
    ASSERT_EQ(1u, m_Result->GetIndividualPage().size());
    EXPECT_EQ(7u, m_Result->GetIndividualPage()[0].item.itemSN);
    // The cell after the single item has to lose the icon it had on page 1.
    EXPECT_EQ(0, IconType(Result::ID_MY_INDIVIDUAL + 1));
    ClickResult(Result::ID_INDIVIDUAL_NEXT);
    EXPECT_EQ(6, m_Result->GetIndividualOffset());

    // Others in pages of 4: player 2 failed shows the F mark and no booty.
    EXPECT_EQ("P1", RaTestText(m_Names[Result::ID_OTHER_NAME]));
    EXPECT_EQ(POTION + 1, IconType(Result::ID_OTHER_BOOTY));
    EXPECT_EQ(0, IconType(Result::ID_OTHER_BOOTY + Result::ROW_STRIDE));
    EXPECT_TRUE(m_Marks[Result::ID_OTHER_FAILED + 1]->IsVisible());
    EXPECT_FALSE(m_Marks[Result::ID_OTHER_FAILED]->IsVisible());
    EXPECT_TRUE(m_Marks[Result::ID_OTHER_POWER_UP]->IsVisible());
    EXPECT_FALSE(m_Marks[Result::ID_OTHER_POWER_UP + 1]->IsVisible()) << "a failed player has no power-up";
    ClickResult(Result::ID_OTHERS_NEXT);
    EXPECT_EQ(4, m_Result->GetOthersOffset());
    EXPECT_EQ("P5", RaTestText(m_Names[Result::ID_OTHER_NAME]));
    // Player 5 is alone on this page, so the second row must show no name, booty or mark.
    EXPECT_EQ("", RaTestText(m_Names[Result::ID_OTHER_NAME + 1]));
    EXPECT_EQ(0, IconType(Result::ID_OTHER_BOOTY + Result::ROW_STRIDE));
    EXPECT_FALSE(m_Marks[Result::ID_OTHER_POWER_UP + 1]->IsVisible());
    ClickResult(Result::ID_OTHERS_NEXT);
    EXPECT_EQ(4, m_Result->GetOthersOffset());
    ClickResult(Result::ID_OTHERS_PREV);
    EXPECT_EQ(0, m_Result->GetOthersOffset());

    // Dumping item 13 from page 2 sends its booty index and returns to page 1.
    ClickResult(Result::ID_BOOTY_NEXT);
    // The first cell of page 2 is index 12 of the whole list (offset 12 plus cell 0), and that
    // index is what the request has to carry.
    Press(Result::ID_MY_BOOTY);
    EXPECT_EQ(static_cast<int>(Result::DRAG_BOOTY), static_cast<int>(m_Drag.GetState()));
    RaITEMINFO item13;
    item13.itemCate = 3;
    item13.itemType = 712;
    item13.count = 1;
    // The drop only asks the question; no request is sent until Confirm.
    EXPECT_EQ((Lines{"PlayUISound(0)", "PlayUISound(7)", "RaCGameError2Frame::ShowError(RaCGameError2Frame, 11)"}),
              DropOnTrash());
    EXPECT_EQ(nullptr, m_Drag.GetDragItem());
    EXPECT_EQ((Lines{"PlayUISound(7)", DumpRequest(1, 12, item13)}), Confirm());
    // With 12 items left page 2 would be empty, so the offset falls back to 0.
    EXPECT_EQ(0, m_Result->GetBootyOffset());
    EXPECT_EQ(12u, m_Store.GetMyEntry().booty.size());
    EXPECT_EQ((std::vector<int32_t>{700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711}), MyBootyIcons());
    // The confirm box's yes again finds no drag of this frame's record.
    EXPECT_EQ((Lines{"PlayUISound(7)"}), Confirm());
}

// The press decides the drag state, the drop asks and the yes sends the request that belongs to
// the state. After the table come the cases in which nothing may be sent: a list replaced in the
// meantime, an item that may not be dumped and drags begun in the inventory.
TEST_F(RaCEpisodeClearScreensTest, DumpsByDragState)
{
    RaITEMINFO potion;
    potion.itemCate = 3;
    potion.itemType = POTION + 1;
    potion.count = 1;
    RaITEMINFO sword;
    sword.itemCate = 2;
    sword.itemType = INDIVIDUAL;
    // The wire values 8 and 9 become the low and the high half of the serial.
    sword.itemSN = 0x0000000900000008ull;
    sword.count = 1;
    RaITEMINFO box;
    box.itemCate = 2;
    box.itemType = PLAIN;
    box.itemSN = 0x0000000400000005ull; // the booty box's halves the other way round
    box.count = 1;
    // The first argument of DumpRequest is 1 for booty of either list and 2 for the booty box. The
    // second counts through the undivided booty list: the sword is first on the individual page,
    // yet has index 2 behind the two potions. The box holds one item, so its index is 0.
    const struct
    {
        const char *what;
        int32_t press;
        int state;
        Lines confirmed;
    } cases[] = {
        {"my booty", Result::ID_MY_BOOTY + 1, Result::DRAG_BOOTY, {"PlayUISound(7)", DumpRequest(1, 1, potion)}},
        {"my individual booty",
         Result::ID_MY_INDIVIDUAL,
         Result::DRAG_INDIVIDUAL,
         {"PlayUISound(7)", DumpRequest(1, 2, sword)}},
        {"the booty box", Result::ID_MY_BOOTY_BOX, Result::DRAG_BOOTY_BOX, {"PlayUISound(7)", DumpRequest(2, 0, box)}},
    };
    for (const auto &c : cases)
    {
        // Set afresh for each case, since the case before took an item out of the store.
        SetResult({Wire(3, POTION, 1), Wire(3, POTION + 1, 1), Wire(2, INDIVIDUAL, 8, 9)}, Wire(2, PLAIN, 4, 5));
        FillAndShow();
        // Emptied here so that the count of one below belongs to this case alone.
        m_Server.m_Requests.clear();
        Press(c.press);
        EXPECT_EQ(c.state, static_cast<int>(m_Drag.GetState())) << c.what;
        // Three lines are the two sounds and the question, as spelled out in
        // PagesTurnWithinTheirLists.
        EXPECT_EQ(3u, DropOnTrash().size()) << c.what;
        EXPECT_EQ(c.confirmed, Confirm()) << c.what;
        EXPECT_EQ(1u, m_Server.m_Requests.size()) << c.what;
    }
    // The booty box is the last case of the table, so the store and the window still show the
    // state after its dump.
    EXPECT_EQ(0, IconType(Result::ID_MY_BOOTY_BOX)) << "the dumped booty box item is gone";
    EXPECT_EQ(0, m_Store.GetMyEntry().bootyBoxItem.itemCate);

    // A list replaced between the drop and the yes: the copy no longer matches its place.
    SetResult(Potions(3));
    FillAndShow();
    // The drag copies POTION + 2 from index 2. The new list has POTION + 7 there, so the yes must
    // neither send a request nor take anything out of the new list.
    Press(Result::ID_MY_BOOTY + 2);
    DropOnTrash();
    SetResult({Wire(3, POTION + 5, 1), Wire(3, POTION + 6, 1), Wire(3, POTION + 7, 1)});
    m_Server.m_Requests.clear();
    EXPECT_EQ((Lines{"PlayUISound(7)"}), Confirm());
    EXPECT_TRUE(m_Server.m_Requests.empty());
    EXPECT_EQ(3u, m_Store.GetMyEntry().booty.size());

    // An item that may not be dumped: text 1603 in red, no question, nothing sent.
    SetResult({Wire(3, STUCK, 1)});
    FillAndShow();
    Press(Result::ID_MY_BOOTY);
    EXPECT_EQ((Lines{"RaCChatMgr::AddChatMsgToAllLogs(\"T1603/1\", 0xFF0000)"}), DropOnTrash());

    // The inventory's own drag (state 1) is not the trash's; an equipped item (state 2) that left the
    // inventory is only logged.
    RaITEMINFO dragged = potion;
    m_Drag.SetDragItem(&dragged);
    m_Drag.SetState(IDM_STATE_INVENTORY);
    EXPECT_TRUE(DropOnTrash().empty());
    m_Drag.SetDragItem(&dragged);
    // The drag is set up again for the second state, so this check does not depend on what the
    // first drop left behind.
    m_Drag.SetState(IDM_STATE_INVENTORY2);
    EXPECT_TRUE(DropOnTrash().empty());
    EXPECT_TRUE(m_Server.m_Requests.empty());
}

// Asks MayDump directly. Kinds 2 and 3 need a table record without bit 2, and kind 2 must also be
// neither worn nor in use; kinds 4 and 5 may go, while 1 and 105 may not.
TEST_F(RaCEpisodeClearScreensTest, TheTrashTakesItemsByKindAndFlags)
{
    const auto item = [](int32_t kind, int32_t type, int32_t equip = 0, int32_t wear = 0) {
        RaITEMINFO i;
        i.itemCate = kind;
        i.itemType = type;
        i.bEquip = equip;
        i.bWear = wear;
        return i;
    };
    // Type 4242 has no record in the tables, which shows that an unknown item is refused rather
    // than let through.
    const struct
    {
        const char *what;
        RaITEMINFO item;
        bool may;
    } cases[] = {
        {"plain belonging", item(2, PLAIN), true},
        {"worn belonging", item(2, PLAIN, 1), false},
        {"belonging in use", item(2, PLAIN, 0, 1), false},
        {"belonging with bit 2", item(2, NO_DUMP), false},
        {"belonging without a record", item(2, 4242), false},
        {"consumable", item(3, POTION), true},
        {"consumable with bit 2", item(3, STUCK), false},
        {"consumable without a record", item(3, 4242), false},
        {"quest item", item(4, 1), true},
        {"enchant item", item(5, 1), true},
        {"money", item(1, 1), false},
        {"premium item", item(105, 1), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.may, RaCEpisodeClearQuestItem::MayDump(c.item)) << c.what;
}

// Two level-ups make three gauge steps of two seconds each: 50 to 100, then 15 to 100 (30 of 200),
// then 0 to 3 for the last gain (10 of 300). The points run beside them on their own three
// seconds. The ticks add up, and the trailing comments give the time reached.
TEST_F(RaCEpisodeClearScreensTest, MyStatsAnimateLevelUpsPointsAndTheFailEffect)
{
    SetResult({}, {}, 0, 3, 900);
    m_Store.SetLastExp(20);
    m_Store.AddLevelUp(5, 30, 200);
    m_Store.AddLevelUp(6, 10, 300);
    m_Stats->BringToFront();
    EXPECT_EQ("B+", RaTestText(m_Boxes[RaCEpisodeClearMyStats::ID_GRADE]));
    EXPECT_EQ("0", RaTestText(m_Boxes[RaCEpisodeClearMyStats::ID_POINTS]));
    EXPECT_EQ("50%(+20%)", RaTestText(m_Boxes[RaCEpisodeClearMyStats::ID_EXP_TEXT]));

    EXPECT_TRUE(Tick(1.0).empty());
    EXPECT_EQ(75, m_Gauge->GetValue()) << "50 to 100 over the first step";
    // One of the three seconds has passed, so a third of the 900 points shows.
    EXPECT_EQ("300", RaTestText(m_Boxes[RaCEpisodeClearMyStats::ID_POINTS]));
    const Lines levelUp = {"Send(308, -1)", "PlayUISound(24)", "Post(-7, 55, 173)"};
    // The first step ended at 2.0, inside this tick. The lines come once per level-up, as the next
    // tick, which records nothing, confirms.
    EXPECT_EQ(levelUp, Tick(1.1)); // t = 2.1
    EXPECT_EQ(1, m_Stats->GetLevelUpsShown());
    EXPECT_TRUE(m_Avatar->IsVisible());
    EXPECT_EQ(1, m_Avatar->GetDrawFlag());
    EXPECT_EQ(155, m_Avatar->GetOrder());
    EXPECT_TRUE(Tick(0.95).empty()); // t = 3.05: 15 + 85 x 0.525
    // 15 is 30 of 200 in percent, and 0.525 is the 1.05 seconds since 2.0 divided by the step's
    // two: 59.6, cut to 59.
    EXPECT_EQ(59, m_Gauge->GetValue());
    EXPECT_EQ("900", RaTestText(m_Boxes[RaCEpisodeClearMyStats::ID_POINTS]));
    EXPECT_TRUE(m_Stats->IsPointsDone());
    EXPECT_EQ(levelUp, Tick(1.1)); // t = 4.15
    EXPECT_EQ(2, m_Stats->GetLevelUpsShown());
    // Then the last gain (10 of 300) rises from 0: 3.33 x 1.15 / 2 at t = 5.15.
    EXPECT_TRUE(Tick(1.0).empty());
    // 3.33 x 0.575 is 1.9, cut to 1; the finished step then shows 3.33 as 3.
    EXPECT_EQ(1, m_Gauge->GetValue());
    EXPECT_TRUE(m_Avatar->IsVisible()) << "shown for 3.5 s after the last step";
    EXPECT_TRUE(Tick(1.0).empty()); // t = 6.15
    EXPECT_EQ(3, m_Gauge->GetValue());
    EXPECT_TRUE(m_Stats->IsGaugeDone());
    // This tick and the next lie on either side of the end: 3.5 seconds counted from 4.0 or from
    // the tick at 4.15 give 7.5 or 7.65, both between 7.45 and 7.75.
    EXPECT_TRUE(Tick(1.3).empty()); // t = 7.45
    EXPECT_TRUE(m_Avatar->IsVisible());
    Tick(0.3); // t = 7.75
    EXPECT_FALSE(m_Avatar->IsVisible());
    EXPECT_EQ(0, m_Avatar->GetDrawFlag());
    EXPECT_EQ(150, m_Avatar->GetOrder());
    // Once hidden, the frame stands at the right edge, the width of 1024 less its own 400, and not
    // at the 329 it was given at set-up.
    EXPECT_EQ(1024 - 400, RaTestPositionOf(m_Avatar).x);
    EXPECT_EQ("900", RaTestText(m_Boxes[RaCEpisodeClearMyStats::ID_POINTS]));
}

// Grade 12 is shown as F. The store is given two potions and a box item, so the empty icons prove
// that the window holds them back for a failed player.
TEST_F(RaCEpisodeClearScreensTest, AFailedPlayerGetsTheFailEffectOnce)
{
    SetResult(Potions(2), Wire(3, POTION, 1), 0, 12, 40);
    FillAndShow();
    EXPECT_TRUE(m_Marks[Result::ID_MY_FAILED]->IsVisible());
    EXPECT_EQ(0, IconType(Result::ID_MY_BOOTY)) << "a failed player wins nothing";
    EXPECT_EQ(0, IconType(Result::ID_MY_BOOTY_BOX));
    m_Stats->BringToFront();
    EXPECT_EQ("F", RaTestText(m_Boxes[RaCEpisodeClearMyStats::ID_GRADE]));
    EXPECT_TRUE(Tick(1.4).empty());
    // The effect falls between 1.4 and 1.6 seconds. The later ticks, up to 7.6 seconds, record
    // nothing, so it does not come twice.
    EXPECT_EQ((Lines{"Send(308, -1)"}), Tick(0.2));
    EXPECT_TRUE(Tick(1.0).empty());
    EXPECT_TRUE(Tick(5.0).empty());
    // With no level-ups the gain rises over the first two seconds and then stays.
    EXPECT_EQ(50, m_Gauge->GetValue());
}

// Percentages are cut, not rounded: 2 of 3 is 66.7 and shows as 66%. A maximum of 0 or below gives
// 0% for both figures, so no division by it may take place.
TEST_F(RaCEpisodeClearScreensTest, ExperienceTextIsTruncatedAndZeroWithoutAMaximum)
{
    const struct
    {
        int32_t current, maximum, gain;
        const char *text;
    } cases[] = {
        {1, 3, 1, "33%(+33%)"}, {2, 3, 2, "66%(+66%)"}, {99, 100, 1, "99%(+1%)"},
        {5, 0, 1, "0%(+0%)"},   {5, -4, 1, "0%(+0%)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.text, RaCEpisodeClearMyStats::ExpText(c.current, c.maximum, c.gain)) << c.text;

    // A play record without a maximum shows 0 and the gauge stays at 0.
    m_Mine.expMax = 0;
    SetResult({});
    m_Stats->BringToFront();
    EXPECT_EQ("0%(+0%)", RaTestText(m_Boxes[RaCEpisodeClearMyStats::ID_EXP_TEXT]));
    Tick(3.0);
    EXPECT_EQ(0, m_Gauge->GetValue());
}

// A click disables the button itself, so a second one sends nothing until EnableOk(1) releases it,
// which the test calls in place of the server's answer.
TEST_F(RaCEpisodeClearScreensTest, OkSendsTheDoneRequestOfTheEpisodeKind)
{
    m_Ok->BringToFront();
    EXPECT_TRUE(m_Ok->IsOkEnabled());
    EXPECT_EQ((Lines{"PlayUISound(2)", RequestLine(RaCSvrEvent_MSG_GAME_BOOTY_BOX_DONE_REQ::MSG_ID, {})}),
              Click(m_Ok, m_OkButton));
    EXPECT_FALSE(m_Ok->IsOkEnabled());
    EXPECT_TRUE(Click(m_Ok, m_OkButton).empty()) << "one request until the answer";
    m_Ok->EnableOk(1);
    EXPECT_TRUE(m_Ok->IsOkEnabled());

    SBMSG::MSG_GAME_EPISODE_INFO_NTF info;
    // With mode 2 in the episode info and game detail 10 set to 2, the same button sends the race
    // result's request instead.
    info.mode = 2;
    m_Episode.SetEpisodeInfo(info);
    SetGameDetail(10, 2);
    EXPECT_EQ((Lines{"PlayUISound(2)", RequestLine(RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_DONE_REQ::MSG_ID, {})}),
              Click(m_Ok, m_OkButton));

    const POINT at = RaTestPositionOf(m_Ok);
    // The frame of 100 x 40 keeps 20 pixels from the right and bottom edges of 1024 x 768, which
    // puts it at (904, 708).
    EXPECT_EQ(1024 - 100 - 20, at.x);
    EXPECT_EQ(768 - 40 - 20, at.y);
    EXPECT_EQ(155, m_Ok->GetOrder());
}

TEST_F(RaCEpisodeClearScreensTest, QuestItemsShowFiveAndIconsGoBackWhenThePagesUnload)
{
    RaCEpisodeClearQuestItem::ItemRefList items;
    // Seven items are offered and five kept, so the last one kept is type 304. Its count of 5
    // comes from the third argument of Wire; the 99 in the fourth must not be taken for it.
    for (int i = 0; i < 7; ++i)
        items.push_back(Wire(4, 300 + i, static_cast<uint32_t>(i + 1), 99));
    m_Quest->SetQuestItems(&items);
    ASSERT_EQ(5u, m_Quest->GetQuestItems().size());
    EXPECT_EQ(304, m_Quest->GetQuestItems()[4].itemType);
    EXPECT_EQ(5, m_Quest->GetQuestItems()[4].count);
    EXPECT_EQ(4, m_QuestIcon[0]->m_IconHolder.m_nKind);
    EXPECT_EQ(300, m_QuestIcon[0]->m_IconHolder.m_nIndex);

    std::vector<SBMSG::ITEM_REF> booty = Potions(13);
    booty.push_back(Wire(2, INDIVIDUAL, 1));
    SetResult(booty, Wire(3, POTION, 2), 5);
    FillAndShow();
    // Pages are turned first, so that icons taken for an earlier page and not given back would
    // also show in the count.
    ClickResult(Result::ID_BOOTY_NEXT);
    ClickResult(Result::ID_OTHERS_NEXT);
    EXPECT_GT(m_Icons.Held(), 0);
    m_Result->FinishFrame();
    m_Quest->FinishFrame();
    // The table counts the icons handed out, so 0 after both frames are finished means that none
    // is left over.
    EXPECT_EQ(0, m_Icons.Held());

    // A shorter list replaces the icons.
    m_Quest->SetQuestItems(&items);
    RaCEpisodeClearQuestItem::ItemRefList one;
    one.push_back(Wire(4, 310, 1));
    m_Quest->SetQuestItems(&one);
    // The result window holds nothing any more, so the count is the quest frame's alone: the five
    // icons of the longer list have made way for one.
    EXPECT_EQ(1, m_Icons.Held());
    m_Quest->SetQuestItems(nullptr);
    EXPECT_EQ(0, m_Icons.Held());
}

// Checks the places and orders that InitFrame alone gives, before a result is set or a frame is
// brought to the front.
TEST_F(RaCEpisodeClearScreensTest, FramesTakeTheirPlaces)
{
    EXPECT_EQ(14, RaTestPositionOf(m_Result).x);
    EXPECT_EQ(84, RaTestPositionOf(m_Result).y);
    EXPECT_EQ(150, m_Result->GetOrder());
    EXPECT_EQ(473, RaTestPositionOf(m_Quest).x);
    EXPECT_EQ(540, RaTestPositionOf(m_Quest).y);
    EXPECT_EQ(151, m_Quest->GetOrder());
    EXPECT_EQ(490, RaTestPositionOf(m_Stats).x);
    EXPECT_EQ(665, RaTestPositionOf(m_Stats).y);
    EXPECT_EQ(100, m_Stats->GetOrder());
    // My stats placed the avatar frame after the avatar frame's own set-up.
    EXPECT_EQ(329, RaTestPositionOf(m_Avatar).x);
    EXPECT_EQ(128, RaTestPositionOf(m_Avatar).y);
    EXPECT_EQ(RaCFrameCommon::HIT_NEVER, m_Avatar->GetHitMode());
    // The braces turn the bare enumerators into int32_t, since the list needs one type throughout.
    // The marks have to be hidden before the first result is filled in.
    for (int32_t id : {int32_t{Result::ID_MY_PROMOTION}, int32_t{Result::ID_MY_FAILED}, Result::ID_OTHER_POWER_UP + 3,
                       int32_t{Result::ID_OTHER_PROMOTION}, Result::ID_OTHER_FAILED + 2})
        EXPECT_FALSE(m_Marks[id]->IsVisible()) << id;
}

TEST_F(RaCEpisodeClearScreensTest, ItemTooltipsByDescriptionKind)
{
    // Two potions leave the third booty cell empty and a single other player leaves the second row
    // empty; the checks for empty icons further down rely on both.
    SetResult(Potions(2), Wire(3, POTION, 1), 1);
    FillAndShow();
    const std::string status = "RaCGameItemCommonStatusDescFrame::ShowStatus(RaCGameItemCommonStatusDescFrame, ";
    const std::string item = "RaCGameItemDescFrame::ShowItemDesc(RaCGameItemDescFrame, ptr, 0, 0)";
    // Kind 9 goes to the shared description record as 9 but to ShowStatus as 10. Kinds 0 and 13
    // lie just outside the handled ones and must stop after the question.
    const struct
    {
        int kind;
        Lines lines;
    } kinds[] = {
        {3,
         {"RaCItemDescData::GetItemDescKind(ptr)", "RaCItemDescData::SetItemDescData(ptr, 3, 15, 16)",
          status + "3, 20, 140)"}},
        {9,
         {"RaCItemDescData::GetItemDescKind(ptr)", "RaCItemDescData::SetItemDescData(ptr, 9, 15, 16)",
          status + "10, 20, 140)"}},
        {12, {"RaCItemDescData::GetItemDescKind(ptr)", item}},
        {0, {"RaCItemDescData::GetItemDescKind(ptr)"}},
        {13, {"RaCItemDescData::GetItemDescKind(ptr)"}},
    };
    for (int32_t id : {int32_t{Result::ID_MY_BOOTY}, int32_t{Result::ID_MY_BOOTY_BOX}, int32_t{Result::ID_OTHER_BOOTY}})
        for (const auto &k : kinds)
        {
            // The answer is set by the test, so the kind does not depend on which item the icon
            // shows.
            m_UI.m_Calls.Answer("RaCItemDescData::GetItemDescKind", k.kind);
            RaSToolTipRequest request;
            m_Result->PrepareToolTip(m_Icon[id], &request);
            EXPECT_EQ(k.lines, m_UI.Take()) << id << " " << k.kind;
            // A second recorded line means that a tooltip frame was filled, and bShow has to be
            // set in just those cases.
            EXPECT_EQ(k.lines.size() > 1, request.bShow) << id << " " << k.kind;
            // The place is checked for the kinds without a tooltip too, because it is written
            // before the kind is looked at.
            EXPECT_EQ(20, request.ptOffset.x);
            EXPECT_EQ(140, request.ptOffset.y);
        }
    // Empty icons ask nothing.
    RaSToolTipRequest none;
    m_Result->PrepareToolTip(m_Icon[Result::ID_MY_BOOTY + 2], &none);
    m_Result->PrepareToolTip(m_Icon[Result::ID_OTHER_BOOTY + Result::ROW_STRIDE], &none);
    EXPECT_FALSE(none.bShow);
    EXPECT_TRUE(m_UI.Take().empty());

    // A quest item always shows the item tooltip, at (490, 230).
    RaCEpisodeClearQuestItem::ItemRefList items;
    items.push_back(Wire(4, 300, 1));
    m_Quest->SetQuestItems(&items);
    // Drops what SetQuestItems may have recorded, so the comparison below sees the tooltip's lines
    // only.
    m_UI.Take();
    RaSToolTipRequest request;
    m_Quest->PrepareToolTip(m_QuestIcon[0], &request);
    EXPECT_TRUE(request.bShow);
    EXPECT_EQ(490, request.ptOffset.x);
    EXPECT_EQ(230, request.ptOffset.y);
    // No GetItemDescKind line appears, because the quest frame asks for the item tooltip alone and
    // that skips the question.
    EXPECT_EQ((Lines{item}), m_UI.Take());
    RaSToolTipRequest empty;
    m_Quest->PrepareToolTip(m_QuestIcon[1], &empty);
    EXPECT_FALSE(empty.bShow);
}
