// The item tooltip and its parts on a frame root of the tests: the kinds' parts, lines and icons
// over item tables written with the table writer, the requirement colours from the own character's
// UI object slots, the special reward's progress in slot 13, the remaining times from the game
// call and the shared description record; texts that name their number and column, and the
// counting icon table for the icons' references.
#include "RaAVATARINFO.h"
#include "RaCGameItemDescFrame.h"
#include "RaCGameOtherItemDescFrame.h"
#include "RaCItemDescData.h"
#include "RaCFrameRoot.h"
#include "RaCRenderItemDesc.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaItemDescTestUtil.h"
#include "RaRenderControlTestUtil.h"

#include "RaITEMINFO.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MProgressBar.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The new control starts with one reference of its own. Once it is in the parent's child list that
// reference is released, so the returned pointer doesn't own the control and is good only while
// the parent keeps it.
template <typename T> T *AddChild(MIBase2D *parent, T *object, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, 50, 20};
    node->SetRect(&rect);
    node->SetControlID(id);
    MPOSITION inserted = nullptr;
    parent->InsertChild(&inserted, parent->End(), node);
    node->Release();
    return object;
}

// A control that is missing or no edit box gives "(no box)", not an empty string. Otherwise a
// wrong id would pass every test that expects an empty text.
std::string TextOf(MIBase2D *control)
{
    auto *box = dynamic_cast<MEditBox *>(control);
    if (!box)
        return "(no box)";
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// The 0 for a missing box equals none of the colours the tests expect, so a wrong id fails here
// too.
uint32_t ColourOf(MIBase2D *control)
{
    auto *box = dynamic_cast<MEditBox *>(control);
    return box ? box->GetTextColor() : 0;
}

// A null frame counts as hidden, so a part left out of the page reads the same as one that is
// there but not shown.
bool Visible(RaCFrameCommon *frame)
{
    return frame && static_cast<MIBase2D *>(frame)->IsVisible();
}

// The serial number has different halves, 7 in the high one and 5 in the low one, so a call that
// swaps them is noticed: the status tooltip's test expects the halves as "5 7".
RaITEMINFO Item(int kind, int type)
{
    RaITEMINFO item;
    item.itemSN = 0x0000000700000005ull;
    item.itemCate = kind;
    item.itemType = type;
    return item;
}

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t RED = 0xFFFF4040;
constexpr uint32_t GREY = 0xFF909090;

// The replaced game call is a lambda without captures, so it can't reach the fixture. Its answer
// and the log of its arguments are globals, and SetUp resets both for each test.
float g_SecondsLeft = 0.0f;
std::vector<std::string> g_TimeAsked;

class ItemDescScreen : public ::testing::Test
{
  protected:
    // Derived fixtures call this before they build their frames. The icon table, the game call and
    // the own avatar are then in place when the first item is shown.
    void SetUp() override
    {
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        // The call table is global. The copy must be taken before the entry is replaced, because
        // TearDown puts it back whole, also after a test that set the entry to null.
        m_OldCalls = g_RaGameCalls;
        g_SecondsLeft = 0.0f;
        g_TimeAsked.clear();
        g_RaGameCalls.pfnGetUsingGlintPartRemainTime = [](QxIObject *avatar, int low, int high) {
            g_TimeAsked.push_back(std::to_string(avatar ? avatar->GetID() : 0) + " " + std::to_string(low) + " " +
                                  std::to_string(high));
            return g_SecondsLeft;
        };
        auto *avatar = new RaCObject;
        // Game detail 0 holds the id of the own avatar, as returned when the object is added to
        // the engine. The remaining time is asked for the object behind that id.
        SetGameDetail(0, m_UI.m_Engine.Add(avatar));
    }
    // Undoes what outlives the fixture: the game calls, the avatar id and the item tables. Without
    // it the next test would see this one's records.
    void TearDown() override
    {
        g_RaGameCalls = m_OldCalls;
        SetGameDetail(0, 0);
        DebugCapture quiet; // the tables' reload without an archive is logged
        g_RaCItemDB.Reload();
    }
    MIBase2D *Root()
    {
        return m_UI.m_Page.GetRoot();
    }

    // Declared before the harness and so destroyed after it. The harness's engine holds a pointer
    // to this table, which must stay valid while the engine and its page are torn down.
    RaCountingIconDB m_Icons;
    SbUIProcessHarness m_UI;
    RaCUIMgr m_Slots;
    RaGAMECALLS m_OldCalls = {};
    // The second number tells whether the text takes a value. With 1 the value follows a colon, as
    // in "T915/1:7"; with 0 the text is the number and column alone, as in "T914/1".
    SbNamedTexts m_Texts{{901, 0}, {902, 0}, {904, 0},  {905, 0},  {906, 0},  {907, 0}, {908, 0}, {909, 0},
                         {910, 0}, {911, 0}, {912, 0},  {913, 0},  {914, 0},  {915, 1}, {916, 0}, {917, 1},
                         {918, 1}, {919, 1}, {1711, 0}, {2729, 1}, {2742, 1}, {2763, 0}};
    RaItemDescTables m_Tables;
    // The tests put this member's address in slot 3 as the own gender. The 2 fits the Robe and not
    // the Sword, which asks for 1.
    int32_t m_Gender = 2;
};

// The tooltip with its icon, name, description and another box, and the parts the test asks for.
class RaCGameItemDescFrameTest : public ItemDescScreen
{
  protected:
    void SetUp() override
    {
        ItemDescScreen::SetUp();
        // The ids are picked for the cases. Robe 100 refers to parameter record 3, which exists,
        // while Cap 101 refers to 99, which doesn't, so the Cap has a name but counts as
        // incomplete. Reward 60 has icon 3 and lasts 5 minutes, so its icon index differs from its
        // item type.
        m_Tables.Belonging(20, u"Sword", u"Sharp<br>and light", {.grade = 7, .gender = 1})
            .Belonging(21, u"Stick", u"", {})
            .Consumable(30, u"Potion", u"", u"Heals<br>fast", 9, 1)
            .Quest(40, u"Letter", u"")
            .Enchant(50, u"Crystal", u"", u"Shiny", 1, 4)
            .Enchant(51, u"Dust", u"", u"Dull", 2, 4)
            .Reward(60, 3, 5, u"Faster")
            .Premium(100, u"Robe", u"", {.param = 3, .grade = 2, .gender = 2, .effect = 10001, .overlay = 8})
            .Premium(101, u"Cap", u"", {.param = 99, .effect = 10001})
            .Param(3, {})
            .Effect(10001, u"Worn for a time");
        m_Tables.Load();
    }
    // Each flag set to false leaves one part off the page, and its member pointer then stays null.
    // A test that adds table records of its own does so before calling this.
    void Build(bool requirements = true, bool line = true, bool reward = true, bool time = true)
    {
        m_pTip = AddChild(Root(), new RaCGameItemDescFrame, 0);
        m_pIcon = AddChild(m_pTip, new RaCRenderItemDesc, 5);
        m_pName = AddChild(m_pTip, new MEditBox, RaCGameItemDescFrame::ID_NAME);
        m_pDesc = AddChild(m_pTip, new MEditBox, RaCGameItemDescFrame::ID_DESC);
        // No part of the tooltip uses id 77. The test over all kinds expects this box to stay
        // empty whatever is shown.
        m_pOther = AddChild(m_pTip, new MEditBox, 77);
        if (requirements)
        {
            m_pRequirements = AddChild(m_pTip, new RaCGameBeItemDescFrame, 0);
            // In order the boxes take the grade, the gender and two plain numbers, matching the
            // four arguments of SetRequirements.
            for (int id : {0x13600, 0x13601, 0x13602, 0x13603})
                AddChild(m_pRequirements, new MEditBox, id);
        }
        if (line)
        {
            m_pLine = AddChild(m_pTip, new RaCGameOtherItemDescFrame, 0);
            AddChild(m_pLine, new MEditBox, RaCGameOtherItemDescFrame::ID_LINE);
            AddChild(m_pLine, new MEditBox, RaCGameOtherItemDescFrame::ID_SHORT);
        }
        if (reward)
        {
            m_pReward = AddChild(m_pTip, new RaCGameSpRewardItemDescFrame, 0);
            AddChild(m_pReward, new MEditBox, RaCGameSpRewardItemDescFrame::ID_TEXT);
            m_pBar = AddChild(m_pReward, new MProgressBar, RaCGameSpRewardItemDescFrame::ID_BAR);
        }
        if (time)
        {
            m_pTime = AddChild(m_pTip, new RaCGameRemainTimeFrame, 0);
            AddChild(m_pTime, new MEditBox, RaCGameRemainTimeFrame::ID_TEXT);
        }
        // The frame is initialised only when all its children are in place. The Hide lets every
        // test start from a closed tooltip.
        m_pTip->InitFrame();
        m_pTip->Hide();
    }
    // Which of the four parts show, as "0123" with "-" for a hidden one.
    std::string Parts()
    {
        std::string shown;
        // With the requirements and the time showing, the result is "0--3". A part that was never
        // registered is null and gives "-" as well.
        for (int i = 0; i < RaCGameItemDescFrame::PART_COUNT; ++i)
            shown += Visible(m_pTip->GetPart(i)) ? char('0' + i) : '-';
        return shown;
    }
    // The frame must have been built, as it isn't checked here. An unknown id is allowed and gives
    // "(no box)".
    std::string Box(RaCFrameCommon *frame, int id)
    {
        return TextOf(frame->FindChildById(id));
    }
    // Kind, index and mark joined by commas: the Robe gives "105,100,8", where the 8 is the
    // overlay from its table record.
    std::string Icon()
    {
        return std::to_string(m_pIcon->m_nKind) + "," + std::to_string(m_pIcon->m_nIndex) + "," +
               std::to_string(m_pIcon->m_nMark);
    }

    RaCGameItemDescFrame *m_pTip = nullptr;
    RaCRenderItemDesc *m_pIcon = nullptr;
    MEditBox *m_pName = nullptr;
    MEditBox *m_pDesc = nullptr;
    MEditBox *m_pOther = nullptr;
    RaCGameBeItemDescFrame *m_pRequirements = nullptr;
    RaCGameOtherItemDescFrame *m_pLine = nullptr;
    RaCGameSpRewardItemDescFrame *m_pReward = nullptr;
    MProgressBar *m_pBar = nullptr;
    RaCGameRemainTimeFrame *m_pTime = nullptr;
};

TEST_F(RaCGameItemDescFrameTest, TheSetUpRegistersThePartsHiddenAndTheFramesOrder)
{
    Build();
    EXPECT_EQ(m_pRequirements, m_pTip->GetPart(0));
    EXPECT_EQ(m_pLine, m_pTip->GetPart(1));
    EXPECT_EQ(m_pReward, m_pTip->GetPart(2));
    EXPECT_EQ(m_pTime, m_pTip->GetPart(3));
    EXPECT_EQ(nullptr, m_pTip->GetPart(4));
    EXPECT_EQ(m_pIcon, m_pTip->GetItemIcon());
    EXPECT_EQ("----", Parts());
    for (RaCFrameCommon *frame : std::vector<RaCFrameCommon *>{m_pTip, m_pRequirements, m_pLine, m_pReward, m_pTime})
        EXPECT_EQ(170, frame->GetOrder());
    EXPECT_EQ(0, m_pRequirements->GetGroup());
    EXPECT_TRUE(dynamic_cast<MEditBox *>(m_pTime->FindChildById(RaCGameRemainTimeFrame::ID_TEXT))->TestStyle(0x200000));
    // Indices on either side of the valid range 0 to 3 are ignored, so slot 4 still reads as null
    // afterwards.
    m_pTip->RegisterPart(-1, m_pLine);
    m_pTip->RegisterPart(4, m_pLine);
    EXPECT_EQ(nullptr, m_pTip->GetPart(4));
}

TEST_F(RaCGameItemDescFrameTest, EachKindShowsItsPartsLinesAndIcon)
{
    Build();
    m_Slots.SetUIObjectSlot(3, 1, &m_Gender);
    // The game call's answer and the time passed to ShowItemDesc are both 7200 seconds, so the
    // expected text is the same for either source.
    g_SecondsLeft = 7200.0f;
    RaITEMINFO worn = Item(105, 100);
    worn.bUse = 1;
    // A null line means that part 1 stays hidden for the kind, so its texts aren't compared. The
    // time part needs both the item's bUse and the flag: the worn item with flag 0 shows the
    // requirements alone.
    const struct
    {
        const char *what;
        RaITEMINFO item;
        int flag;
        const char *parts;
        const char *line;
        const char *shortText;
        const char *icon;
    } cases[] = {
        {"money", Item(1, 500), 0, "-1--", "T906/1", "T907/1", "1,500,0"},
        {"belonging", Item(2, 20), 0, "0---", nullptr, nullptr, "2,20,0"},
        {"consumable", Item(3, 30), 0, "-1--", "T910/1", "Heals\r\nfast", "3,30,0"},
        {"quest item", Item(4, 40), 0, "-1--", "T906/1", "T902/1", "4,40,0"},
        {"enchant item", Item(5, 50), 0, "-1--", "T911/1", "Shiny", "5,50,0"},
        {"enchant item of another class", Item(5, 51), 0, "-1--", "T913/1", "Dull", "5,51,0"},
        {"special reward", Item(6, 60), 0, "--2-", nullptr, nullptr, "6,3,0"},
        {"worn premium item", worn, 1, "0--3", nullptr, nullptr, "105,100,8"},
        {"worn premium item without the time", worn, 0, "0---", nullptr, nullptr, "105,100,8"},
        {"premium item not worn", Item(105, 100), 0, "-1--", "T905/1", "Worn for a time", "105,100,8"},
    };
    for (const auto &c : cases)
    {
        m_pTip->ShowItemDesc(&c.item, c.flag, 7200.0f);
        EXPECT_TRUE(m_pTip->IsVisible()) << c.what;
        EXPECT_EQ(c.parts, Parts()) << c.what;
        if (c.line)
        {
            EXPECT_EQ(c.line, Box(m_pLine, RaCGameOtherItemDescFrame::ID_LINE)) << c.what;
            EXPECT_EQ(c.shortText, Box(m_pLine, RaCGameOtherItemDescFrame::ID_SHORT)) << c.what;
        }
        EXPECT_EQ(c.icon, Icon()) << c.what;
        EXPECT_TRUE(m_pIcon->IsVisible()) << c.what;
        EXPECT_EQ("", TextOf(m_pOther)) << c.what;
        // Hiding after each case returns its icon, which is what brings the count after the loop
        // to 0.
        m_pTip->Hide();
    }
    // The text was written by the one case that shows the time, and it stays in the box after the
    // part is hidden. 7200 seconds divided by 3600 give the 2 hours.
    EXPECT_EQ("T2742/1:2", Box(m_pTime, RaCGameRemainTimeFrame::ID_TEXT));
    EXPECT_EQ(0, m_Icons.Held()) << "every hide gave the icon back";
    // The premium item's overlay is taken with it.
    EXPECT_NE(std::find(m_Icons.acquires.begin(), m_Icons.acquires.end(), "107,8,0,0"), m_Icons.acquires.end());
}

// First runs with the slots empty, then with the own grade and gender set. The break tags become
// line ends only in the box, while GetDesc returns the text with its tags.
TEST_F(RaCGameItemDescFrameTest, TheNameAndDescriptionShowWithLineBreaksAndTheRequirementsInTheirColours)
{
    Build();
    const RaITEMINFO sword = Item(2, 20);
    m_pTip->ShowItemDesc(&sword, 0, 0.0f);
    EXPECT_EQ("Sword", TextOf(m_pName));
    EXPECT_EQ("Sharp\r\nand light", TextOf(m_pDesc));
    EXPECT_STREQ("Sharp<br>and light", m_pTip->GetDesc());
    // Without the own character's records: a grade requirement is red, a gender one too.
    EXPECT_EQ("T915/1:7", Box(m_pRequirements, 0x13600));
    EXPECT_EQ(RED, ColourOf(m_pRequirements->FindChildById(0x13600)));
    EXPECT_EQ("T916/1", Box(m_pRequirements, 0x13601));
    EXPECT_EQ(RED, ColourOf(m_pRequirements->FindChildById(0x13601)));
    EXPECT_EQ("0", Box(m_pRequirements, 0x13602));
    EXPECT_EQ("0", Box(m_pRequirements, 0x13603));

    RaAVATARINFO me = {};
    me.nGrade = 6;
    m_Slots.SetUIObjectSlot(6, 5, &me);
    m_Slots.SetUIObjectSlot(3, 1, &m_Gender); // 2
    // The grade is white once the own grade reaches it: 6 against 7 is red, 7 against 7 is white.
    // Gender 0 asks for nothing and is white. Gender 5 takes the same neutral text but is red, as
    // it doesn't match the own 2.
    const struct
    {
        int grade, gender, myGrade;
        const char *gradeText;
        uint32_t gradeColour;
        const char *genderText;
        uint32_t genderColour;
    } cases[] = {
        {7, 1, 6, "T915/1:7", RED, "T916/1", RED},
        {7, 2, 7, "T915/1:7", WHITE, "T904/1", WHITE},
        {0, 0, 0, "T914/1", WHITE, "T914/1", WHITE},
        {3, 5, 9, "T915/1:3", WHITE, "T914/1", RED},
    };
    for (const auto &c : cases)
    {
        // The slot holds the address of this record, so a new grade counts at the next
        // SetRequirements without setting the slot again.
        me.nGrade = c.myGrade;
        m_pRequirements->SetRequirements(c.grade, c.gender, -3, 12);
        EXPECT_EQ(c.gradeText, Box(m_pRequirements, 0x13600)) << c.grade;
        EXPECT_EQ(c.gradeColour, ColourOf(m_pRequirements->FindChildById(0x13600))) << c.grade;
        EXPECT_EQ(c.genderText, Box(m_pRequirements, 0x13601)) << c.gender;
        EXPECT_EQ(c.genderColour, ColourOf(m_pRequirements->FindChildById(0x13601))) << c.gender;
        EXPECT_EQ("-3", Box(m_pRequirements, 0x13602));
        EXPECT_EQ("12", Box(m_pRequirements, 0x13603));
    }
}

TEST_F(RaCGameItemDescFrameTest, HidingGivesTheIconBackAndHidesTheTimeSoTheNextItemShowsNoOldTime)
{
    Build();
    // Three days in seconds, 259200, select the text for days with the value 3, where 7200 seconds
    // in the test above select the one for hours.
    g_SecondsLeft = 3.0f * 86400.0f;
    RaITEMINFO worn = Item(105, 100);
    worn.bUse = 1;
    m_pTip->ShowItemDesc(&worn, 1, 3.0f * 86400.0f);
    EXPECT_EQ("0--3", Parts());
    EXPECT_EQ("T2729/1:3", Box(m_pTime, RaCGameRemainTimeFrame::ID_TEXT));
    EXPECT_EQ(2, m_Icons.Held()) << "the icon and its overlay";
    m_pTip->Hide();
    EXPECT_EQ(0, m_Icons.Held());
    EXPECT_FALSE(Visible(m_pTime));
    const RaITEMINFO stick = Item(2, 21);
    // The second item is shown after a hide here and directly over the worn one further down. Both
    // ways must end without the time part.
    m_pTip->ShowItemDesc(&stick, 0, 0.0f);
    EXPECT_EQ("0---", Parts());
    // Shown again without a hide in between: the time goes too.
    m_pTip->ShowItemDesc(&worn, 1, 60.0f);
    m_pTip->ShowItemDesc(&stick, 0, 0.0f);
    EXPECT_EQ("0---", Parts());
    // The auction window's own text.
    m_pTip->ShowRemainTime("ends soon");
    EXPECT_EQ("0--3", Parts());
    EXPECT_EQ("ends soon", Box(m_pTime, RaCGameRemainTimeFrame::ID_TEXT));
}

// The wanted result is an open tooltip without parts or icon. The Cap alone keeps its name, since
// its item record exists and only the parameter record behind it is missing.
TEST_F(RaCGameItemDescFrameTest, AMissingRecordShowsEmptyTextsWithoutThePartsAndIconOfTheItemBefore)
{
    Build();
    const RaITEMINFO money = Item(1, 500);
    m_pTip->ShowItemDesc(&money, 0, 0.0f);
    ASSERT_EQ("-1--", Parts());
    ASSERT_EQ("T901/0", TextOf(m_pName));
    RaITEMINFO wornWithoutParameter = Item(105, 101);
    wornWithoutParameter.bUse = 1;
    for (const RaITEMINFO &item :
         {Item(2, 999), Item(3, 999), Item(5, 999), Item(6, 999), Item(105, 999), wornWithoutParameter})
    {
        // The money item fills the name, the line and the icon first, so anything left over from
        // it would show up in the checks. There is no hide in between, so showing the incomplete
        // item must itself give the icon back.
        m_pTip->ShowItemDesc(&money, 0, 0.0f);
        m_pTip->ShowItemDesc(&item, 0, 0.0f);
        const std::string what = std::to_string(item.itemCate) + "/" + std::to_string(item.itemType);
        EXPECT_TRUE(m_pTip->IsVisible()) << what;
        EXPECT_EQ("----", Parts()) << what;
        EXPECT_EQ(item.itemType == 101 ? "Cap" : "", TextOf(m_pName)) << what;
        EXPECT_EQ("", TextOf(m_pDesc)) << what;
        EXPECT_FALSE(m_pIcon->IsVisible()) << what;
        EXPECT_EQ(0, m_Icons.Held()) << what;
    }
    // The next item shows its icon again.
    m_pTip->ShowItemDesc(&money, 0, 0.0f);
    EXPECT_TRUE(m_pIcon->IsVisible());
    EXPECT_EQ(1, m_Icons.Held());
    // A null item fills nothing and still shows the frame.
    m_pTip->Hide();
    // The null item comes after a hide and leaves the texts alone, so the name is still that of
    // the money item.
    m_pTip->ShowItemDesc(nullptr, 0, 0.0f);
    EXPECT_TRUE(m_pTip->IsVisible());
    EXPECT_EQ("T901/0", TextOf(m_pName));
}

TEST_F(RaCGameItemDescFrameTest, TheNamedDescriptionShowsTheRewardPartAloneWithTheGivenTextsAndIcon)
{
    Build();
    const RaITEMINFO money = Item(1, 500);
    m_pTip->ShowItemDesc(&money, 0, 0.0f);
    // Reward 60 with 90 seconds of progress. 90 / 60 cut to whole minutes is 1, the value expected
    // in the reward's text below.
    RaSPREWARDINFO running = {60, 90.0f, 0};
    m_Slots.SetUIObjectSlot(13, 5, &running);
    m_pTip->ShowNamedDesc("T1711/1", "Faster<br>now", 6, 3);
    EXPECT_EQ("--2-", Parts());
    EXPECT_EQ("T1711/1", TextOf(m_pName));
    EXPECT_EQ("Faster\r\nnow", TextOf(m_pDesc));
    EXPECT_EQ("6,3,0", Icon());
    EXPECT_EQ("T917/1:1", Box(m_pReward, RaCGameSpRewardItemDescFrame::ID_TEXT)) << "the running reward";
    // Texts longer than the buffers are cut.
    const std::string longName(100, 'n');
    // The name keeps 64 bytes, so 64 of the 100 letters remain.
    m_pTip->ShowNamedDesc(longName.c_str(), "", 6, 3);
    EXPECT_EQ(std::string(64, 'n'), TextOf(m_pName));
}

// With only the line part on the page, the kinds that need another part must do without it and not
// fail. The money item comes last, so part 1 is the one left showing.
TEST_F(RaCGameItemDescFrameTest, APageWithoutAPartSkipsIt)
{
    Build(false, true, false, false);
    EXPECT_EQ(nullptr, m_pTip->GetPart(0));
    RaITEMINFO worn = Item(105, 100);
    worn.bUse = 1;
    for (const RaITEMINFO &item : {Item(2, 20), Item(6, 60), worn, Item(1, 5)})
        m_pTip->ShowItemDesc(&item, 1, 60.0f);
    EXPECT_EQ("-1--", Parts());
    m_pTip->ShowRemainTime("x");
    // The named description hides the line part although there is no reward part to take its
    // place, and the icon still follows the arguments.
    m_pTip->ShowNamedDesc("a", "b", 6, 1);
    EXPECT_EQ("----", Parts());
    EXPECT_EQ("6,1,0", Icon());
}

// ---- the parts ------------------------------------------------------------------------------------

TEST_F(RaCGameItemDescFrameTest, TheGradeLineTakesItsColourAndTextFromTheGradeTable)
{
    Build();
    // Grades 7 to 11 have a colour and text of their own and everything else falls back to grey. 6
    // and 12 test both edges, and -1 and INT_MIN must reach the same fallback when the grade is
    // turned into a table position.
    const struct
    {
        int grade;
        uint32_t colour;
        const char *text;
    } cases[] = {{7, 0xFFFF4040, "T908/1"},  {8, 0xFF5AD2E0, "T909/1"},  {9, 0xFF79E05A, "T910/1"},
                 {10, 0xFFFFE65D, "T911/1"}, {11, 0xFFA25AE0, "T912/1"}, {3, GREY, "T913/1"},
                 {6, GREY, "T913/1"},        {12, GREY, "T913/1"},       {-1, GREY, "T913/1"},
                 {INT_MIN, GREY, "T913/1"}};
    MIBase2D *line = m_pLine->FindChildById(RaCGameOtherItemDescFrame::ID_LINE);
    for (const auto &c : cases)
    {
        m_pLine->SetConsumableLine(c.grade, "a<br>b");
        EXPECT_EQ(c.text, TextOf(line)) << c.grade;
        EXPECT_EQ(c.colour, ColourOf(line)) << c.grade;
        EXPECT_EQ("a\r\nb", Box(m_pLine, RaCGameOtherItemDescFrame::ID_SHORT));
        m_pLine->SetEnchantLine(c.grade, "e");
        EXPECT_EQ(c.text, TextOf(line)) << c.grade;
        EXPECT_EQ(c.colour, ColourOf(line)) << c.grade;
    }
    // These three setters use a fixed text and white, and each leaves its own line kind behind.
    // The lambdas refer to the fixture and run within this test.
    const struct
    {
        std::function<void()> set;
        const char *text;
        int kind;
    } lines[] = {{[&] { m_pLine->SetPremiumEffectLine("p"); }, "T905/1", 2},
                 {[&] { m_pLine->SetQuestLine("q"); }, "T906/1", 3},
                 {[&] { m_pLine->SetMoneyLine("m"); }, "T906/1", 4}};
    for (const auto &l : lines)
    {
        // Grade 7 leaves its own colour on the line, so the white expected afterwards proves that
        // each setter resets the colour.
        m_pLine->SetConsumableLine(7, "");
        l.set();
        EXPECT_EQ(l.kind, m_pLine->GetLineKind());
        EXPECT_EQ(l.text, TextOf(line));
        EXPECT_EQ(WHITE, ColourOf(line));
    }
    // The short text keeps 40 bytes.
    m_pLine->SetMoneyLine(std::string(60, 's').c_str());
    EXPECT_EQ(std::string(40, 's'), Box(m_pLine, RaCGameOtherItemDescFrame::ID_SHORT));
}

TEST_F(RaCGameItemDescFrameTest, TheRewardShowsItsDurationOrItsProgressAgainstIt)
{
    Build();
    const RaSpecialReward *reward = g_RaCItemDB.FindSpecialReward(60); // 5 minutes
    ASSERT_NE(nullptr, reward);
    // Shown from the record alone, the text gives the full 5 minutes and the bar is simply full at
    // 1 of 1.
    m_pReward->ShowReward(reward);
    EXPECT_EQ("T918/1:5", Box(m_pReward, RaCGameSpRewardItemDescFrame::ID_TEXT));
    EXPECT_EQ(1, m_pBar->GetMax());
    EXPECT_EQ(1, m_pBar->GetValue());
    EXPECT_TRUE(m_pBar->IsVisible());

    RaSPREWARDINFO running = {60, 0.0f, 0};
    m_Slots.SetUIObjectSlot(13, 5, &running);
    // Up to and including 60 the text gives seconds, above that whole minutes: 299.5 / 60 is cut
    // to 4. The minutes come from the progress before it is cut to the duration, so 600 reads 10
    // although the record then holds 300. 1e30 is first limited to INT_MAX, and 2147483647 / 60
    // gives 35791394. Negative values and NaN show as 0 and stay in the record.
    const struct
    {
        float progress;
        const char *text;
        int position;
        float kept;
    } cases[] = {
        {60.0f, "T919/1:60", 60, 60.0f},         {61.0f, "T917/1:1", 61, 61.0f},
        {299.5f, "T917/1:4", 299, 299.5f},       {0.0f, "T919/1:0", 0, 0.0f},
        {-5.0f, "T919/1:0", 0, -5.0f},           {NAN, "T919/1:0", 0, NAN},
        {600.0f, "T917/1:10", 300, 300.0f}, // beyond the duration: the bar full, the record cut
        {1e30f, "T917/1:35791394", 300, 300.0f},
    };
    for (const auto &c : cases)
    {
        // The slot holds the address of this record. ShowCurrent reads the new progress through it
        // and also writes the cut value back, which is why the record itself is checked.
        running.spRewardRemain = c.progress;
        m_pReward->ShowCurrent();
        EXPECT_EQ(c.text, Box(m_pReward, RaCGameSpRewardItemDescFrame::ID_TEXT)) << c.progress;
        EXPECT_EQ(300, m_pBar->GetMax()) << c.progress;
        EXPECT_EQ(c.position, m_pBar->GetValue()) << c.progress;
        // NaN is unequal to itself, so this case needs a test of its own.
        if (std::isnan(c.kept))
            EXPECT_TRUE(std::isnan(running.spRewardRemain));
        else
            EXPECT_EQ(c.kept, running.spRewardRemain) << c.progress;
    }
    // No reward running, or one without its record: the part stays as it was.
    for (int id : {0, -1, 999})
    {
        // 30 seconds would read "T919/1:30", so the minutes text of the last case still standing
        // proves that nothing was written.
        running = {id, 30.0f, 0};
        m_pReward->ShowCurrent();
        EXPECT_EQ("T917/1:35791394", Box(m_pReward, RaCGameSpRewardItemDescFrame::ID_TEXT)) << id;
    }
    // An empty slot and a null reward are the last two ways of having nothing to show, and they
    // too leave the old text.
    m_Slots.ClearUIObjectSlot(13);
    m_pReward->ShowCurrent();
    m_pReward->ShowReward(nullptr);
    EXPECT_EQ("T917/1:35791394", Box(m_pReward, RaCGameSpRewardItemDescFrame::ID_TEXT));
}

TEST_F(RaCGameItemDescFrameTest, ALongRewardKeepsItsBarWithinThirtyTwoBits)
{
    // INT_MAX minutes times 60 doesn't fit into 32 bits, so the bar's maximum is held at INT_MAX.
    // The negative duration counts as 0, which also cuts the running progress of 10 to 0.
    m_Tables.Reward(61, 1, INT_MAX, u"").Reward(62, 1, -5, u"");
    m_Tables.Load();
    Build();
    RaSPREWARDINFO running = {61, 1e9f, 0};
    m_Slots.SetUIObjectSlot(13, 5, &running);
    m_pReward->ShowCurrent();
    EXPECT_EQ(INT_MAX, m_pBar->GetMax());
    EXPECT_EQ(1000000000, m_pBar->GetValue());
    running = {62, 10.0f, 0};
    m_pReward->ShowCurrent();
    EXPECT_EQ(0, m_pBar->GetMax());
    EXPECT_EQ(0, m_pBar->GetValue());
    EXPECT_EQ(0.0f, running.spRewardRemain);
}

// ---- the status tooltip's remaining time -----------------------------------------------------------

class RaCGameItemRemainTimeDescFrameTest : public ItemDescScreen
{
  protected:
    // The box is given a text before InitFrame so that the test can tell that the set-up clears
    // it.
    void SetUp() override
    {
        ItemDescScreen::SetUp();
        m_pPart = AddChild(Root(), new RaCGameItemRemainTimeDescFrame, 0);
        m_pText = AddChild(m_pPart, new MEditBox, RaCGameItemRemainTimeDescFrame::ID_TEXT);
        m_pText->SetText("page text");
        m_pPart->InitFrame();
    }
    RaCGameItemRemainTimeDescFrame *m_pPart = nullptr;
    MEditBox *m_pText = nullptr;
};

// BringToFront is what fills the box: each case changes the description record first and then
// brings the part to the front.
TEST_F(RaCGameItemRemainTimeDescFrameTest, ItShowsTheAuctionTextTheWornTimeOrNoTime)
{
    EXPECT_EQ("", TextOf(m_pText));
    EXPECT_TRUE(m_pText->TestStyle(0x200000));
    EXPECT_EQ(170, m_pPart->GetOrder());
    EXPECT_EQ(26, m_pPart->GetGroup());
    EXPECT_TRUE(m_pPart->GetRuntimeClass()->IsKindOf(&RaCCustomToolTip::s_Class));
    m_pPart->BringToFront();
    EXPECT_EQ("", TextOf(m_pText)) << "no record: nothing to show";

    // The record is never handed to the part. The part finds it by itself, so creating it here is
    // enough to change what the next BringToFront shows.
    RaCItemDescData data;
    RaITEMINFO worn = Item(105, 100);
    worn.bUse = 1;
    // 18000 seconds divided by 3600 give the 5 in the expected text.
    g_SecondsLeft = 5.0f * 3600.0f;
    data.SetItemDescData(&worn, 4, 14, 16);
    m_pPart->BringToFront();
    EXPECT_EQ("T2742/1:5", TextOf(m_pText));
    // One entry in the log means one call so far, as the earlier BringToFront without a record
    // asked for nothing. It names the own avatar's id, then the low and the high half of the
    // serial number.
    EXPECT_EQ((std::vector<std::string>{std::to_string(GetGameDetail(0)) + " 5 7"}), g_TimeAsked);
    data.SetItemDescData(&worn, 4, 14, 17);
    // Set after the item data, as the auction text goes with the record that is current at that
    // time. The next SetItemDescData below leaves nothing of it on show.
    data.SetAuctionText("3 hours left");
    m_pPart->BringToFront();
    EXPECT_EQ("3 hours left", TextOf(m_pText)) << "the auction's text, also for a worn item";
    // This item isn't worn, so it gets the text without a value.
    const RaITEMINFO cap = Item(105, 101);
    data.SetItemDescData(&cap, 4, 14, 16);
    m_pPart->BringToFront();
    EXPECT_EQ("T2763/1", TextOf(m_pText));
    // Without the game call or the avatar the worn item's time is 0.
    g_RaGameCalls.pfnGetUsingGlintPartRemainTime = nullptr;
    data.SetItemDescData(&worn, 4, 14, 16);
    {
        // Catches what is logged while the game call is missing. The time then counts as 0 and
        // still uses the text for hours.
        DebugCapture quiet;
        m_pPart->BringToFront();
    }
    EXPECT_EQ("T2742/1:0", TextOf(m_pText));
}
} // namespace
