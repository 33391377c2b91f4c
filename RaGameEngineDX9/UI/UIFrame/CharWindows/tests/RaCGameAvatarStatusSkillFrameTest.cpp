// The status window's skill tab on a page of the tests: the stat and display records in the UI
// object slots set by the test, the skill tables written with the table writer (skills of levels 1
// to 10 with their next levels' grade and mastery), the counting icon table, the drag manager and
// the hot-key manager, the texts named by number.
#include "RaAVATARINFO.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameAvatarStatusSkillFrame.h"
#include "RaCGameError2Frame.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "SbTableWriter.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "DecryptManager.h"
#include "MCheckButton.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MScrollBar.h"
#include "MStatic.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using Skill = RaCGameAvatarStatusSkillFrame;

// The text is copied into a std::string before the local MString goes out of scope, so a test may
// keep and compare the result after the return.
std::string TextOf(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// Builds a record of item category 7, the kind the grid's icon holders report for a skill. The
// count stays as the constructor leaves it: the level that decides a mark or a learn question
// comes from the skill table.
RaITEMINFO SkillItem(int id)
{
    RaITEMINFO item;
    item.itemCate = 7;
    item.itemType = id;
    return item;
}

enum
{
    // Skills 1000 to 1029: level 1, no next level. 2000 (level 3) learns 2001 (grade 2, mastery 5);
    // 2100 is at level 10 (its next level would be learnable); 2200 has no parameters.
    PLAIN = 1000,
    LEARNS = 2000,
    LAST = 2100,
    NO_PARAM = 2200,
};

// The screen holder notes that the body took the mouse event.
class NotingControl : public RaCControl
{
  public:
    // Writes into the record that the harness's Take returns, so a test sees both that the event
    // was taken and where this stands among the chat lines.
    void ConsumeMouseEvent() override
    {
        SbUICallNote("ConsumeMouseEvent()");
    }
};

// The skill body in a status window of a frame root of the harness, with every control of the page.
class RaCGameAvatarStatusSkillFrameTest : public ::testing::Test
{
  protected:
    // The order matters: the icon table and the skill tables are in place before the controls, the
    // controls are added before Bind, and InitFrame runs on the complete page. The records follow,
    // because the frame reads them when it refreshes.
    void SetUp() override
    {
        // The engine keeps this pointer and is destroyed after m_Icons, which is declared later,
        // so TearDown sets it back to null.
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        LoadTables();
        m_Resources->Add(new MTestResource2D("Marks", 2));
        MIBase2D *root = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());
        m_Window = RaTestAddChild(root, new RaCGameAvatarStatusFrame, 0, 300, 500);
        m_Body = RaTestAddChild(static_cast<MIBase2D *>(m_Window), new Skill, 0, 300, 400);
        MIBase2D *body = m_Body;
        for (int k = 0; k < 4; ++k)
        {
            // The box ids are counted in decimal digits. These two rows stay within one digit,
            // 0x20020 to 0x20023 and 0x20024 to 0x20027, but the tabs below run from 0x20079 on to
            // 0x20080.
            m_Boxes[RaCFrameCommon::AddToHexId(0x20020, k)] =
                RaTestAddChild(body, new MEditBox, RaCFrameCommon::AddToHexId(0x20020, k), 60, 16, 0, 20 * k);
            m_Boxes[RaCFrameCommon::AddToHexId(0x20024, k)] =
                RaTestAddChild(body, new MEditBox, RaCFrameCommon::AddToHexId(0x20024, k), 60, 16, 60, 20 * k);
            // Keyed by weapon number 1 to 4, not by index, so a test can compare the key with
            // GetWeapon.
            m_Tabs[k + 1] = RaTestAddChild(body, new MCheckButton, RaCFrameCommon::AddToHexId(0x20079, k), 30, 16,
                                           130 + 32 * k, 100);
        }
        m_Boxes[0x20083] = RaTestAddChild(body, new MEditBox, 0x20083, 60, 16, 130, 0);
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Marks";
        // Position 7, for example, is column 2 of row 1: its icon lies at (80, 190). The icons end
        // at x 192 and the marks begin at x 290, so a press on an icon meets no mark.
        for (int p = 0; p < Skill::GRID_SIZE; ++p)
        {
            // Icons 40 apart from (0, 150); their marks in a column of their own at the right.
            m_Icons25[p] = RaTestAddChild(body, new RaCRenderStatic, RaCFrameCommon::AddToHexId(0x20028, p), 32, 32,
                                          40 * (p % 5), 150 + 40 * (p / 5));
            m_Marks[p] =
                RaTestAddChild(body, new MStatic, RaCFrameCommon::AddToHexId(0x20054, p), 8, 8, 290, 150 + 8 * p);
            // The picture is named before Bind, which is handed the context holding "Marks";
            // MarkFrame later reads the frame of that picture.
            m_Marks[p]->SetImageInfo(&image);
        }
        m_Bar = RaTestAddChild(body, new MScrollBar, 0, 16, 200, 210, 150);
        body->Bind(m_Resources->GetResources());
        // Runs once the page is complete, with its controls added and bound.
        m_Window->InitFrame();

        m_Base.nGrade = 2;
        m_Base.nLevel = 30;
        m_Stat.skillPoint = 3;
        // The first number is the mastery level for box 0x20024, the other two make the percentage
        // in 0x20020: 150 of 600 is 25 %. The next two entries have maxima of 0 and -5 for the
        // case without a percentage, and the last one is full.
        m_Stat.dexInfo[0] = {5, 150, 600};
        m_Stat.dexInfo[1] = {7, 10, 0};
        m_Stat.dexInfo[2] = {1, 10, -5};
        m_Stat.dexInfo[3] = {9, 600, 600};
        // The manager is given addresses, not copies: a test changes m_Base or m_Stat directly and
        // the next refresh works with the new values.
        m_Manager.SetUIObjectSlot(6, 5, &m_Base);
        m_Manager.SetUIObjectSlot(7, 5, &m_Stat);
        // Replaces the server call by a line in the harness's record. The lambda captures nothing,
        // so it converts to the plain function pointer the table holds.
        g_RaGameCalls.pfnSendSkillHotKeySetNtf = [](int index, int page, int skill) {
            SbUICallNote("SkillHotKeySet(" + std::to_string(index) + ", " + std::to_string(page) + ", " +
                         std::to_string(skill) + ")");
            return 1;
        };
        // Throws away what the set-up recorded, so a test's first Take holds its own calls.
        m_UI.Take();
    }
    // The call table, the item tables and the engine's icon pointer live outside this fixture's
    // own data or outlive parts of it; left as they are, they would reach the next test or a
    // destroyed icon table.
    void TearDown() override
    {
        g_RaGameCalls.pfnSendSkillHotKeySetNtf = nullptr;
        g_RaCItemDB.Reload();
        m_UI.m_Engine.SetIIconTexDB(nullptr);
    }
    // Writes one row of the skill parameters. The next level's row carries the conditions: for
    // LEARNS + 1 that is grade 2 and mastery 5, and they are checked when LEARNS, whose next
    // column names it, is looked at.
    static void Param(SbTableWriter &w, int id, int desc, int minGrade, int level, int next, int minDex)
    {
        w.AddInt(id).AddInt(desc);
        for (int value : {0, 0, minGrade, level, next, minDex, 0})
            w.AddInt(value);
        w.AddFloat(1.0f).AddWordString(u"").AddInt(0).EndRow();
    }
    // Only descriptions 500, 600 and 700 get a row with a name. Plain skills 1001 to 1029 point at
    // 501 to 529 without one, so the icon numbers the grid tests expect come from the parameter
    // rows alone.
    void LoadTables()
    {
        g_RaCItemDB.Reload();
        SbTableWriter commons, params;
        for (int desc : {500, 600, 700})
            commons.AddInt(desc)
                .AddCharString("sk")
                .AddWordString(desc == 600 ? u"Leap" : u"Cut")
                .AddWordString(u"")
                .AddInt(0)
                .AddInt(1)
                .EndRow();
        // Every plain skill has a description of its own, so the icon number tells which skill
        // sits at a position: skill 1005 shows icon 505.
        for (int i = 0; i < 30; ++i)
            Param(params, PLAIN + i, 500 + i, 0, 1, 0, 0);
        Param(params, LEARNS, 600, 0, 3, LEARNS + 1, 0);
        Param(params, LEARNS + 1, 600, 2, 4, 0, 5);
        // Names the same next level as LEARNS, with conditions that are met whenever those of
        // LEARNS are. A dark mark here can therefore come only from level 10.
        Param(params, LAST, 700, 0, 10, LEARNS + 1, 0);
        for (auto [table, rows] : {std::pair{int{RaCItemDB::TABLE_SKL_COMMONS}, &commons},
                                   std::pair{int{RaCItemDB::TABLE_SKILL_PARAMS}, &params}})
        {
            // The string is held in a local because ReadPlainData gets a pointer into it; a
            // temporary would be gone after its own statement.
            const std::string plain = rows->GetPlain();
            DecryptManager bytes;
            ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
            ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
        }
    }
    // Weapons count from 1 and the lists from 0. The grid does not change until the test refreshes
    // it with SelectWeaponTab or BringToFront.
    void SetSkills(int weapon, std::vector<int> ids)
    {
        m_Stat.skillLists[weapon - 1].clear();
        for (int id : ids)
            m_Stat.skillLists[weapon - 1].push_back(SkillItem(id));
    }
    // Gives consecutive ids from PLAIN on; up to 30 of them have a parameter row.
    static std::vector<int> Plain(int count)
    {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(PLAIN + i);
        return ids;
    }
    int MarkFrame(int p)
    {
        return m_Marks[p]->GetImage()->GetFrame();
    }
    // A point 5 pixels inside the icon on both axes, in the coordinates SetUp placed the icons
    // with: position 7 gives (85, 195).
    static POINT IconPoint(int p)
    {
        return {40 * (p % 5) + 5, 150 + 40 * (p / 5) + 5};
    }
    // The record is emptied before the click, so the lines returned belong to this click. The
    // handler is called directly, without the page's own search for the control under the mouse.
    std::vector<std::string> DoubleClick(int p)
    {
        m_UI.Take();
        const POINT at = IconPoint(p);
        m_Body->OnLButtonDblClk(&at);
        return m_UI.Take();
    }

    // The pictures' context outlives the page that binds to it.
    MTestResourceContext *m_Resources = new MTestResourceContext;
    NotingControl m_Control; // outlives the page whose root points at it
    // Members are destroyed in reverse order of declaration. Standing before m_UI, this guard
    // closes and releases the context after the page is gone.
    struct ResourcesGone
    {
        MTestResourceContext *&resources;
        ~ResourcesGone()
        {
            resources->CloseContext();
            static_cast<MIPageContext *>(resources)->Release();
        }
    } m_ResourcesGone{m_Resources};
    // Has to stay below m_Control and m_ResourcesGone, since its page uses both until it is
    // destroyed.
    SbUIProcessHarness m_UI;
    RaCUIMgr m_Manager;
    RaCountingIconDB m_Icons;
    // The second number is how many arguments the text takes. "T602/1:5" in an expectation is text
    // 602, column 1, with the argument 5.
    SbNamedTexts m_Texts{{602, 1}, {7138, 0}, {7145, 1}};

    RaAVATARINFO m_Base = {};
    RaMYAVATARINFO m_Stat;

    RaCGameAvatarStatusFrame *m_Window = nullptr;
    Skill *m_Body = nullptr;
    std::map<int32_t, MEditBox *> m_Boxes;
    std::map<int, MCheckButton *> m_Tabs;
    RaCRenderStatic *m_Icons25[Skill::GRID_SIZE] = {};
    MStatic *m_Marks[Skill::GRID_SIZE] = {};
    MScrollBar *m_Bar = nullptr;
};

// The last two digits count as a decimal number: 0x20030 is position 30 - 28 = 2, although the ids
// differ by 8. 0x20053 would be position 25, one past the last.
TEST(SkillFrameGrid, PositionsComeFromTheIdsDecimalDigits)
{
    EXPECT_EQ(0, Skill::GridPosition(0x20028, 0x20028));
    EXPECT_EQ(1, Skill::GridPosition(0x20029, 0x20028));
    EXPECT_EQ(2, Skill::GridPosition(0x20030, 0x20028));
    EXPECT_EQ(24, Skill::GridPosition(0x20052, 0x20028));
    EXPECT_EQ(-1, Skill::GridPosition(0x2002A, 0x20028)) << "letter digits";
    EXPECT_EQ(-1, Skill::GridPosition(0x20053, 0x20028)) << "past the grid";
    EXPECT_EQ(-1, Skill::GridPosition(0x20027, 0x20028));
    EXPECT_EQ(24, Skill::GridPosition(0x20078, 0x20054));
}

// The positions are the rows, rounded up, less the four that stay in view beside the first, and at
// least 1. For 26 skills that is 6 - 4 = 2, for 100 it is 20 - 4 = 16.
TEST(SkillFrameGrid, TheScrollBarHasARowOfFivePerPositionPastTheFifthRow)
{
    const std::pair<size_t, int32_t> cases[] = {{0, 1}, {1, 1}, {25, 1}, {26, 2}, {30, 2}, {31, 3}, {100, 16}};
    for (auto [skills, positions] : cases)
        EXPECT_EQ(positions, Skill::ScrollPositions(skills)) << skills;
}

// The value is 100 times the first number over the second, with two decimals. A maximum of 0 or
// less gives a fixed text and no division.
TEST(SkillFrameGrid, TheMasteryIsAPercentageAndAMaximumOfZeroOrLessShowsNone)
{
    EXPECT_EQ("25.00 %", Skill::MasteryText(150, 600));
    EXPECT_EQ("100.00 %", Skill::MasteryText(600, 600));
    EXPECT_EQ("0.00 %", Skill::MasteryText(10, 0));
    EXPECT_EQ("0.00 %", Skill::MasteryText(10, -5));
}

// Entry k of dexInfo fills boxes 0x20020 + k and 0x20024 + k, so the four entries of SetUp can be
// followed from the record to the texts.
TEST_F(RaCGameAvatarStatusSkillFrameTest, RegistersAsTabOneAndShowsMasteriesAndPoints)
{
    EXPECT_EQ(m_Body, m_Window->GetBody(0x2081120));
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_SKILL);
    EXPECT_EQ("25.00 %", TextOf(m_Boxes[0x20020]));
    EXPECT_EQ("0.00 %", TextOf(m_Boxes[0x20021])) << "a maximum of 0";
    EXPECT_EQ("0.00 %", TextOf(m_Boxes[0x20022]));
    EXPECT_EQ("100.00 %", TextOf(m_Boxes[0x20023]));
    EXPECT_EQ("T602/1:5", TextOf(m_Boxes[0x20024]));
    EXPECT_EQ("T602/1:9", TextOf(m_Boxes[0x20027]));
    EXPECT_EQ("3", TextOf(m_Boxes[0x20083]));
}

TEST_F(RaCGameAvatarStatusSkillFrameTest, TheGridScrollsByRowsOfFive)
{
    SetSkills(1, Plain(26));
    m_Body->SelectWeaponTab(1);
    EXPECT_EQ(2, m_Bar->GetPositionCount());
    EXPECT_EQ(500, m_Icons25[0]->m_IconHolder.m_nIndex);
    EXPECT_EQ(7, m_Icons25[0]->m_IconHolder.m_nKind);
    EXPECT_EQ(524, m_Icons25[24]->m_IconHolder.m_nIndex);

    // One position is one row: position 1 starts the grid at skill 5, so icon 20 shows skill 25,
    // the last of 26, and icon 21 would need a skill 26 that is not there.
    m_Bar->SetPos(1);
    // Stands for a refresh here and in the tests below: the body reads the lists, the records and
    // the bar's position again.
    m_Body->BringToFront();
    EXPECT_EQ(505, m_Icons25[0]->m_IconHolder.m_nIndex) << "skill 5";
    EXPECT_EQ(525, m_Icons25[20]->m_IconHolder.m_nIndex);
    EXPECT_EQ(nullptr, m_Icons25[21]->m_IconHolder.GetIconTexture()) << "past the list";
    EXPECT_EQ(nullptr, m_Icons25[24]->m_IconHolder.GetIconTexture());
    EXPECT_NE(nullptr, m_Icons25[20]->m_IconHolder.GetIconTexture());

    // Fewer skills move the bar back.
    SetSkills(1, Plain(25));
    m_Body->BringToFront();
    // 25 skills fit without scrolling, so the bar goes from two positions to one and its old
    // position 1 is pulled back to 0.
    EXPECT_EQ(1, m_Bar->GetPositionCount());
    EXPECT_EQ(0, m_Bar->GetPos());
    SetSkills(1, {});
    m_Body->BringToFront();
    EXPECT_EQ(1, m_Bar->GetPositionCount());
    EXPECT_EQ(nullptr, m_Icons25[0]->m_IconHolder.GetIconTexture());
}

// The counting table notes icon look-ups. With an unchanged list the two refreshes must ask for no
// icon again, so the count stays where the tab's selection left it.
TEST_F(RaCGameAvatarStatusSkillFrameTest, RepeatedRefreshesTouchNoIcon)
{
    SetSkills(1, Plain(12));
    m_Body->SelectWeaponTab(1);
    const int calls = m_Icons.Calls();
    m_Body->BringToFront();
    m_Body->BringToFront();
    EXPECT_EQ(calls, m_Icons.Calls());
}

TEST_F(RaCGameAvatarStatusSkillFrameTest, AMarkLightsOnlyWhenTheNextLevelCanBeLearned)
{
    SetSkills(2, {LEARNS, LAST, PLAIN, NO_PARAM});
    // Weapon 2 reads entry 1. With grade 2 and 3 points from SetUp, mastery 5 meets the conditions
    // of skill 2001 exactly.
    m_Stat.dexInfo[1].dexLevel = 5;
    m_Body->SelectWeaponTab(2);
    EXPECT_EQ(1, MarkFrame(0));
    EXPECT_EQ(0, MarkFrame(1)) << "level 10";
    EXPECT_EQ(0, MarkFrame(2)) << "no next level";
    EXPECT_EQ(0, MarkFrame(3)) << "no parameters";
    EXPECT_EQ(nullptr, m_Icons25[3]->m_IconHolder.GetIconTexture()) << "no parameters: an empty icon";
    EXPECT_EQ(0, MarkFrame(4));

    // From the second row on one condition at a time falls one short of the first row's values.
    // The last row shows that the grade and the mastery are minimums, not exact matches.
    struct Case
    {
        const char *name;
        int grade, mastery, points, frame;
    } cases[] = {{"met", 2, 5, 1, 1},
                 {"grade too low", 1, 5, 1, 0},
                 {"mastery too low", 2, 4, 1, 0},
                 {"no skill points", 2, 5, 0, 0},
                 {"above both", 9, 99, 9, 1}};
    for (const Case &c : cases)
    {
        m_Base.nGrade = c.grade;
        m_Stat.dexInfo[1].dexLevel = c.mastery;
        m_Stat.skillPoint = c.points;
        m_Body->BringToFront();
        EXPECT_EQ(c.frame, MarkFrame(0)) << c.name;
        EXPECT_EQ(0, MarkFrame(1)) << c.name;
    }
}

TEST_F(RaCGameAvatarStatusSkillFrameTest, WithoutAWeaponOrRecordTheGridKeepsWhatItShows)
{
    SetSkills(1, Plain(3));
    m_Body->SelectWeaponTab(1);
    // With the base record gone the refresh must stop before it reads the lists. Had it gone on,
    // the emptied list would have cleared icon 0.
    m_Manager.ClearUIObjectSlot(6);
    SetSkills(1, {});
    m_Body->BringToFront();
    EXPECT_EQ(500, m_Icons25[0]->m_IconHolder.m_nIndex);
}

TEST_F(RaCGameAvatarStatusSkillFrameTest, DoubleClicksLearnOrSayWhyNot)
{
    SetSkills(1, {LEARNS, LAST, PLAIN, NO_PARAM});
    m_Stat.dexInfo[0].dexLevel = 5;
    m_Body->SelectWeaponTab(1);
    // The first case below rests on this: a skill that cannot be learned would take another path
    // at the double click.
    ASSERT_EQ(1, MarkFrame(0));
    m_UI.m_Page.GetRoot()->SetControl(&m_Control);
    // The order of the lines counts too: the mouse event is taken first, whatever the skill
    // allows. The level 10 answer comes before any look at the next level, which skill 2100 does
    // have.
    struct Case
    {
        const char *name;
        int position;
        std::vector<std::string> lines;
    } cases[] = {
        // The learn question comes with the confirm box, which this build does not have.
        {"learnable", 0, {"ConsumeMouseEvent()"}},
        {"level 10", 1, {"ConsumeMouseEvent()", "RaCChatMgr::AddChatMsgToAllLogs(\"T7138/1\", 0xFF0000)"}},
        {"no next level", 2, {"ConsumeMouseEvent()", "RaCChatMgr::AddChatMsgToAllLogs(\"T7145/1:Cut\", 0xFF0000)"}},
        {"no parameters", 3, {"ConsumeMouseEvent()"}},
        {"no skill", 4, {"ConsumeMouseEvent()"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.lines, DoubleClick(c.position)) << c.name;
}

TEST_F(RaCGameAvatarStatusSkillFrameTest, ALearnableSkillAsksTheConfirmBoxToLearnIt)
{
    SetSkills(1, {LEARNS, LAST});
    m_Stat.dexInfo[0].dexLevel = 5;
    m_Body->SelectWeaponTab(1);
    ASSERT_EQ(1, MarkFrame(0));
    m_UI.m_Page.GetRoot()->SetControl(&m_Control);
    auto *box = RaTestAddChild(static_cast<MIBase2D *>(m_UI.m_Page.GetRoot()), new RaCGameError2Frame, 0, 300, 160);
    {
        // Catches the debug output that the box writes while it sets itself up without its
        // controls.
        DebugCapture quiet; // the box without its controls
        box->InitFrame();
    }
    EXPECT_EQ((std::vector<std::string>{"ConsumeMouseEvent()"}), DoubleClick(0));
    EXPECT_EQ(RaCGameError2Frame::KIND_LEARN_SKILL, box->GetKind());
    // The box carries the id of the skill the avatar has, 2000, not that of the level to be
    // learned, 2001.
    EXPECT_EQ(LEARNS, box->m_IntArg);
    EXPECT_TRUE(box->IsVisible());
    box->OnCancel();
    // A skill that cannot be learned asks nothing.
    box->m_IntArg = -1;
    DoubleClick(1);
    EXPECT_EQ(-1, box->m_IntArg);
    EXPECT_FALSE(box->IsVisible());
    // This detail is set through a free function and is not rebuilt with the fixture, so the test
    // leaves it at 0 for the next one.
    SetGameDetail(7, 0);
}

TEST_F(RaCGameAvatarStatusSkillFrameTest, APressStartsADragAndAQuickSlotSkillDroppedInsideLeavesItsSlot)
{
    // Neither manager is handed to the body; it reaches them by itself as long as these two
    // objects exist.
    RaCItemDragMgr drag;
    RaCHotKeyMgr keys;
    SetSkills(1, Plain(3));
    m_Body->SelectWeaponTab(1);
    // The scripted answer for the skill page, which comes back as the second argument of
    // SkillHotKeySet below.
    m_UI.m_Calls.Answer("RaCGameMainMenuFrame::GetSkillPage", 1);

    const POINT press = IconPoint(1);
    EXPECT_TRUE(m_Body->OnLButtonDown(&press));
    // A copy: the lists may be rebuilt during the drag.
    ASSERT_NE(nullptr, drag.GetDragItem());
    EXPECT_NE(&m_Stat.skillLists[0][1], drag.GetDragItem());
    EXPECT_EQ(m_Stat.skillLists[0][1].itemType, drag.GetDragItem()->itemType);
    EXPECT_EQ(IDM_STATE_SKILL_LIST, drag.GetState());
    // Position 7 lies inside the grid, but the list has just three skills.
    const POINT empty = IconPoint(7);
    drag.SetDragItem(nullptr);
    m_Body->OnLButtonDown(&empty);
    EXPECT_EQ(nullptr, drag.GetDragItem()) << "no skill there";

    // The first two points are opposite corners of the area that takes a drop, x 0 to 271 and y
    // 145 to 379; the next two lie one pixel outside. The last two are inside but fail on the
    // drag's state or on the item's category.
    struct Case
    {
        const char *name;
        RaITEMINFO item;
        IDM_STATE state;
        POINT at;
        bool clears;
    } cases[] = {
        {"inside", SkillItem(PLAIN), IDM_STATE_QUICK_SLOT, {0, 145}, true},
        {"far corner", SkillItem(PLAIN), IDM_STATE_QUICK_SLOT, {271, 379}, true},
        {"right of it", SkillItem(PLAIN), IDM_STATE_QUICK_SLOT, {272, 200}, false},
        {"above it", SkillItem(PLAIN), IDM_STATE_QUICK_SLOT, {10, 144}, false},
        {"from the grid", SkillItem(PLAIN), IDM_STATE_SKILL_LIST, {10, 200}, false},
        {"not a skill", RaITEMINFO{0, 3, 200}, IDM_STATE_QUICK_SLOT, {10, 200}, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        keys.SetSkillHotKey(1, 4, &c.item);
        m_UI.Take();
        drag.SetDragItem(&c.item);
        drag.SetState(c.state);
        drag.SetIndex(4);
        m_Body->OnLButtonUp(&c.at);
        // The drag ends in every case, whether or not the slot is cleared.
        EXPECT_EQ(nullptr, drag.GetDragItem());
        const std::vector<std::string> lines = m_UI.Take();
        if (c.clears)
        {
            // Quick slot 4 is sent as index 3, one less than its slot number, with skill 0 for an
            // emptied slot. The menu is redrawn last, when the slot is already empty.
            EXPECT_EQ((std::vector<std::string>{"PlayUISound(7)", "RaCGameMainMenuFrame::GetSkillPage()",
                                                "SkillHotKeySet(3, 1, 0)", "RaCGameMainMenuFrame::Redraw()"}),
                      lines);
            EXPECT_EQ(-1, drag.GetIndex());
        }
        else
            EXPECT_TRUE(lines.empty()) << lines.size();
    }
}

TEST_F(RaCGameAvatarStatusSkillFrameTest, ResetSelectsTheEquippedWeaponsTabOrTheFirst)
{
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_SKILL);
    // Without a weapon in hand the body falls back to tab 1, although the main menu is told 0 when
    // the window hides, as the end of this test shows.
    EXPECT_EQ(1, m_Body->GetWeapon()) << "no weapon";
    for (int weapon = 1; weapon <= 4; ++weapon)
    {
        m_UI.Take();
        m_Body->OnNotify(m_Tabs[weapon], 0x10000);
        EXPECT_EQ(weapon, m_Body->GetWeapon());
        // Exactly one tab stays checked: choosing a weapon also clears the other three.
        for (auto &[type, button] : m_Tabs)
            EXPECT_EQ(type == weapon, button->GetCheck()) << weapon << " " << type;
        EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)",
                                            "RaCGameMainMenuFrame::SetWeaponType(" + std::to_string(weapon) + ")"}),
                  m_UI.Take());
    }
    m_UI.Take();
    m_Window->Show(false);
    EXPECT_EQ(std::vector<std::string>{"RaCGameMainMenuFrame::SetWeaponType(0)"}, m_UI.Take())
        << "hiding gives the main menu the equipped weapon's type";
}

// The skill tooltip of the tests, under the class id of the game's.
class SkillToolTip : public RaCCustomToolTip
{
  public:
    const MClassRecord *GetRuntimeClass() const override
    {
        return RaTestFrameRecord("RaCGameSkillItemDescFrame", RaFindUIClassID("RaCGameSkillItemDescFrame"));
    }
};

TEST_F(RaCGameAvatarStatusSkillFrameTest, TheToolTipShowsTheSkillAtItsPlace)
{
    SetSkills(1, {LEARNS, LAST, NO_PARAM});
    m_Body->SelectWeaponTab(1);
    RaSToolTipRequest none;
    m_Body->PrepareToolTip(m_Icons25[0], &none);
    EXPECT_FALSE(none.bShow) << "no skill tooltip frame in the root";

    auto *tip = RaTestAddChild(static_cast<MIBase2D *>(m_UI.m_Page.GetRoot()), new SkillToolTip, 0, 100, 100);
    // A skill below level 10 puts the tooltip 90 higher, at 265 instead of 355. Skill 2200,
    // without parameters, is placed like one of level 10, and position 3 is past the list.
    struct Case
    {
        int position;
        bool shown;
        POINT at;
        std::string call;
    } cases[] = {
        {0, true, {560, 265}, "RaCGameSkillItemDescFrame::SetSkill(RaCGameSkillItemDescFrame, 2000)"},
        {1, true, {560, 355}, "RaCGameSkillItemDescFrame::SetSkill(RaCGameSkillItemDescFrame, 2100)"},
        {2, true, {560, 355}, "RaCGameSkillItemDescFrame::SetSkill(RaCGameSkillItemDescFrame, 2200)"},
        {3, false, {0, 0}, ""},
    };
    for (const Case &c : cases)
    {
        m_UI.Take();
        RaSToolTipRequest request;
        m_Body->PrepareToolTip(m_Icons25[c.position], &request);
        EXPECT_EQ(c.shown, request.bShow) << c.position;
        if (!c.shown)
        {
            EXPECT_TRUE(m_UI.Take().empty());
            continue;
        }
        EXPECT_EQ(tip, request.pToolTip);
        EXPECT_EQ(255, request.nPlacement);
        // The offset is measured from the body, not from the icon under the mouse, so it does not
        // change with the icon's place.
        EXPECT_EQ(static_cast<MIBase2D *>(m_Body), request.pAnchor);
        EXPECT_EQ(c.at.x, request.ptOffset.x) << c.position;
        EXPECT_EQ(c.at.y, request.ptOffset.y) << c.position;
        EXPECT_EQ(0, request.nDelayMs);
        EXPECT_EQ(std::vector<std::string>{c.call}, m_UI.Take());
    }
}
} // namespace
