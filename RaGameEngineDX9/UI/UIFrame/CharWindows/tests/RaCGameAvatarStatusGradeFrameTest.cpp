// The status window's grade, grade confirmation and nickname tabs on a page of the tests: the
// promotion records, display record and title record in the UI object slots set by the test, the
// grade-up condition, episode and title tables written with the table writer, the texts named by
// number, the requests as the server object receives them.
#include "RaAVATARINFO.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCEnvDB.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameAvatarStatusGradeFrame.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameText.h"
#include "RaPromoteRecords.h"
#include "RaSvrEventClasses.h"
#include "SbTableWriter.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Copies the text out of the MString before that local dies, so the tests compare and print a
// std::string of their own instead of a pointer into it.
std::string TextOf(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// What a list reports for one cell. Both values are kept together because the tests need to tell a
// cell that was written from one that was left alone.
struct Cell
{
    std::string text;
    uint32_t colour;
};

// Both outputs start with marker values. If "kit" or 0x12345678 comes back, the list did not touch
// that output, while an empty string means the list wrote an empty text. The tests lean on that
// difference: a row without a condition gives "kit", an unknown condition gives "".
Cell CellOf(MListBox *list, int row, int column)
{
    MString text("kit");
    uint32_t colour = 0x12345678;
    list->GetCellText(row, column, &text, &colour);
    return {static_cast<const char *>(text), colour};
}

// The requests to the server object (-8) reach the recording object.
class ServerEngine : public RaTestEngine
{
  public:
    // The base class sees each message first and its result is dropped. A message for -8 then
    // returns what the server object answers; any other receiver, or -8 while no server is set,
    // gets 0.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        return receiver == -8 && m_pServer ? m_pServer->MessageProc(sender, msg, param, value1, value2) : 0;
    }
    // Null until a server object is attached, which SendMsg allows for. The fixture hands this
    // pointer to the constructor of m_Server.
    QxIObject *m_pServer = nullptr;
};

// Feeds rows to the global g_RaCEnvDB by way of unencrypted bytes, so the tests need no table
// files. The ASSERT macros require a void function and leave just this one: after a failed load
// the caller still goes on to its next table.
void Load(int table, const SbTableWriter &rows)
{
    const std::string plain = rows.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, g_RaCEnvDB.LoadRows(table, bytes, RaCEnvDB::GetFileName(table)));
}

// Id 40 lands in word 40 / 32 = 1 at bit 40 % 32 = 8. There is no range check, so the id must be
// from 0 to WORDS * 32 - 1.
void SetBit(uint32_t (&set)[RaMYTITLEINFO::WORDS], int id)
{
    set[id / 32] |= 1u << (id % 32);
}

// The window with its three bodies and their controls, set up in a frame root of the harness.
class RaCGameAvatarStatusGradeFrameTest : public ::testing::Test
{
  protected:
    // Builds the tree from the top down, since a child needs its parent to exist, and calls
    // InitFrame last, when the bodies and controls it has to find are in place.
    void SetUp() override
    {
        m_Engine.InitPools();
        LoadTables();
        MIBase2D *root = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());
        m_Window = RaTestAddChild(root, new RaCGameAvatarStatusFrame, 0, 300, 500);
        MIBase2D *window = m_Window;

        m_Grade = RaTestAddChild(window, new RaCGameAvatarStatusGradeFrame, 0, 280, 400);
        MIBase2D *grade = m_Grade;
        m_Conditions = RaTestAddChild(grade, new RaCGradeConditionList, 0, 200, 100);
        // Box 33541 takes the name of the selected condition, 33538 and 33539 its two texts. The
        // boxes of all three bodies share one map, which works because no id is used twice.
        for (int32_t id : {33541, 33538, 33539, 33540})
            m_Boxes[id] = RaTestAddChild(grade, new MEditBox, id, 100, 16);
        m_ToConfirm = RaTestAddChild(grade, new MButton, 33537, 40, 16);

        m_Confirm = RaTestAddChild(window, new RaCGameAvatarStatusGradeConfirmFrame, 0, 280, 400);
        MIBase2D *confirm = m_Confirm;
        m_Results = RaTestAddChild(confirm, new RaCGradeConditionResultList, 0, 200, 100);
        // 78337 shows the character's grade, 78338 the average, 78339 the overall letter; 78341
        // and 78342 show the name and the text of the selected episode.
        for (int32_t id : {78337, 78338, 78339, 78341, 78342})
            m_Boxes[id] = RaTestAddChild(confirm, new MEditBox, id, 100, 16);
        m_Back = RaTestAddChild(confirm, new MButton, 78336, 40, 16);
        m_Close = RaTestAddChild(confirm, new MButton, 259, 16, 16);

        m_Nickname = RaTestAddChild(window, new RaCGameAvatarStatusNicknameFrame, 0, 280, 400);
        MIBase2D *nickname = m_Nickname;
        m_Titles = RaTestAddChild(nickname, new RaCNicknameList, 0, 200, 100);
        // 71680 names the equipped title. The other three belong to the selected one: its name,
        // then its two texts.
        for (int32_t id : {71680, 71681, 71682, 71683})
            m_Boxes[id] = RaTestAddChild(nickname, new MEditBox, id, 100, 16);
        m_Equip = RaTestAddChild(nickname, new MButton, 71696, 40, 16);
        m_Strip = RaTestAddChild(nickname, new MButton, 71684, 40, 16);

        // A text left over from before InitFrame; without it, the test for emptied boxes would
        // pass even if nothing cleared them.
        for (auto &[id, box] : m_Boxes)
            box->SetText("old");
        m_Window->InitFrame();
        // Drops whatever the setup recorded, so a test starts with an empty log.
        m_UI.Take();
    }
    // The zone type and g_RaCEnvDB outlive the fixture. Without this, the zone set by the last
    // title button case would still hold in the next test, as SetUp does not set it.
    void TearDown() override
    {
        SetZoneType(0);
        g_RaCEnvDB.Reload();
    }
    void LoadTables()
    {
        g_RaCEnvDB.Reload();
        // Episode 501 far above a level-20 character, 502 far below; 503 is not in the table.
        SbTableWriter details, episodes;
        for (auto [id, level, name] : {std::tuple{501, 60, u"Peak"}, std::tuple{502, 1, u"Meadow"}})
        {
            // A detail row has 22 numbers: the id, then values 2 to 22, all zero except the
            // fifteenth, which is the episode's level. That level decides the colour of the name
            // in the result list.
            details.AddInt(id);
            for (int32_t value = 2; value <= 22; ++value)
                details.AddInt(value == 15 ? level : 0);
            details.EndRow();
            // The "<br>" in the text lets a test check that the box shows it as "\r\n".
            episodes.AddInt(id).AddWordString(name).AddWordString(u"climb<br>high").AddWordString(u"g");
            episodes.AddWordString(u"s").AddInt(1).AddInt(0).EndRow();
        }
        Load(RaCEnvDB::TABLE_EPISODE_DETAIL, details);
        Load(RaCEnvDB::TABLE_EPISODE, episodes);
        SbTableWriter conditions;
        // Condition 4 has its line break in the first text and condition 6 in the second, so the
        // conversion is checked for both boxes.
        conditions.AddInt(4).AddWordString(u"Brave").AddWordString(u"win<br>twice").AddWordString(u"soon").EndRow();
        conditions.AddInt(6).AddWordString(u"Wise").AddWordString(u"read").AddWordString(u"a<br>b").EndRow();
        Load(RaCEnvDB::TABLE_GRADE_UP, conditions);

        // Table order 40, 7, 3, 300, 12: 7 is fixed, 300 lies outside the record's sets.
        SbTableWriter titles;
        for (auto [id, name, fixed] :
             {std::tuple{40, u"Sleepy", 0}, std::tuple{7, u"Founder", 1}, std::tuple{3, u"Hero", 0},
              std::tuple{300, u"Ghost", 0}, std::tuple{12, u"Unknown", 0}})
            titles.AddInt(id)
                .AddWordString(name)
                .AddWordString(u"one<br>two")
                .AddWordString(u"three")
                .AddInt(fixed)
                .EndRow();
        // Titles belong to m_Info and not to g_RaCEnvDB, so Load cannot be used and its steps are
        // repeated here. m_Info is a member and goes away with the fixture, so TearDown has
        // nothing to undo for it.
        const std::string plain = titles.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, m_Info.LoadRows(RaCAvatarInfoMgr::TABLE_TITLE, bytes,
                                     RaCAvatarInfoMgr::GetFileName(RaCAvatarInfoMgr::TABLE_TITLE)));
    }
    // Titles 40, 7, 3 acquired; 7 and 3 active; equipped as given.
    void PublishTitles(int equipped)
    {
        // Starts from an empty record so that a second call in the same test keeps no bits or
        // equipped title from the first.
        m_TitleRecord = {};
        for (int id : {40, 7, 3})
            SetBit(m_TitleRecord.owned, id);
        for (int id : {7, 3})
            SetBit(m_TitleRecord.active, id);
        m_TitleRecord.equipped = equipped;
        // The slot refers to the member itself: a test may change the record afterwards and needs
        // no more than a Refresh to see the effect.
        m_Manager.SetUIObjectSlot(8, 5, &m_TitleRecord);
    }
    std::vector<std::string> Click(RaCFrameCommon *body, MIBase2D *control)
    {
        // Empties the log first, so the lines returned are those of this click alone.
        m_UI.Take();
        // The notification goes straight to the body, past the enabled state of the button. The
        // title button cases depend on this: they click equip with nothing selected and strip with
        // a fixed title, when both buttons are disabled.
        body->OnNotify(control, 0x10000);
        return m_UI.Take();
    }
    // The names of the given titles in the title table's order (GetTitleTypeID).
    std::vector<std::string> InTableOrder(const std::map<int, std::string> &titles)
    {
        // The order is asked of m_Info, so an expectation holds whatever order the manager keeps
        // its rows in. A title that the table lacks is left out.
        std::vector<std::string> names;
        for (int i = 0; i < m_Info.GetTitleNum(); ++i)
            if (auto found = titles.find(m_Info.GetTitleTypeID(i)); found != titles.end())
                names.push_back(found->second);
        return names;
    }
    // The row of the title id, -1 when not listed.
    int RowOf(int id)
    {
        // Entries and list rows share one index, so the result serves both for GetEntries and for
        // SetCurSel.
        const std::vector<RaTitleListEntry> &entries = m_Titles->GetEntries();
        for (size_t row = 0; row < entries.size(); ++row)
            if (entries[row].id == id)
                return static_cast<int>(row);
        return -1;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const RaTitleListEntry &entry : m_Titles->GetEntries())
            names.push_back(entry.name);
        return names;
    }

    SbUIProcessHarness m_UI;
    // Must stand before m_Server, whose constructor is given this engine's server pointer.
    ServerEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Manager;
    RaCAvatarInfoMgr m_Info;
    // The six texts a title button can answer with. The table of cases below expects each of them
    // at least once.
    SbNamedTexts m_Texts{{852, 0}, {856, 0}, {857, 0}, {860, 0}, {861, 0}, {862, 0}};

    // The records are members because the UI object slots are given their addresses, which must
    // stay valid for the whole test.
    RaSPromoteCondition m_CondRecord[RaPromote::CONDITION_COUNT] = {};
    // No episodes, no overall grade and an average of 0, which the confirmation shows as two
    // dashes once the record is published.
    RaSPromoteResults m_ResultRecord{{}, RaPromote::GRADE_NONE, 0};
    RaAVATARINFO m_Base = {};
    RaMYTITLEINFO m_TitleRecord = {};

    // Plain pointers into the window tree, filled by SetUp. The fixture deletes none of them.
    RaCGameAvatarStatusFrame *m_Window = nullptr;
    RaCGameAvatarStatusGradeFrame *m_Grade = nullptr;
    RaCGradeConditionList *m_Conditions = nullptr;
    MButton *m_ToConfirm = nullptr;
    RaCGameAvatarStatusGradeConfirmFrame *m_Confirm = nullptr;
    RaCGradeConditionResultList *m_Results = nullptr;
    MButton *m_Back = nullptr;
    MButton *m_Close = nullptr;
    RaCGameAvatarStatusNicknameFrame *m_Nickname = nullptr;
    RaCNicknameList *m_Titles = nullptr;
    MButton *m_Equip = nullptr;
    MButton *m_Strip = nullptr;
    std::map<int32_t, MEditBox *> m_Boxes;
};

TEST(GradeLetter, NamesTheThirteenGradesAndADashForAnyOtherIndex)
{
    const char *expected[] = {"A+", "A", "A-", "B+", "B", "B-", "C+", "C", "C-", "D+", "D", "D-", "F"};
    for (int index = 0; index < 13; ++index)
        EXPECT_STREQ(expected[index], GradeLetter(index)) << index;
    // 13 is the first index past the letters and -1 the last before them; the two extremes check
    // that the range test holds at the ends of the type.
    for (int index : {13, -1, 14, INT32_MIN, INT32_MAX})
        EXPECT_STREQ("-", GradeLetter(index)) << index;
}

TEST_F(RaCGameAvatarStatusGradeFrameTest, TheBodiesRegisterWithTheWindowAndEmptyTheirBoxes)
{
    EXPECT_EQ(m_Grade, m_Window->GetBody(0x2088300));
    EXPECT_EQ(m_Confirm, m_Window->GetBody(0x2087035));
    EXPECT_EQ(m_Nickname, m_Window->GetBody(0x2087022));
    // SetUp put "old" into each box, so an empty text here was written by InitFrame.
    for (auto &[id, box] : m_Boxes)
        EXPECT_EQ("", TextOf(box)) << id;
    EXPECT_EQ(m_Conditions, m_Grade->GetList());
    EXPECT_EQ(m_Results, m_Confirm->GetList());
    EXPECT_EQ(m_Titles, m_Nickname->GetList());
}

TEST_F(RaCGameAvatarStatusGradeFrameTest, AConditionRowShowsItsNameAndStateAndOnlyAFilledRowIsSelected)
{
    m_CondRecord[0].typeSN = 4;
    m_CondRecord[0].met = 1;
    m_CondRecord[1].typeSN = 0; // an empty row
    // The state is filled in on purpose: a row counts as empty by its typeSN of 0, whatever its
    // state says.
    m_CondRecord[1].met = 3;
    m_CondRecord[2].typeSN = 6;
    m_CondRecord[3].typeSN = 99; // not in the table
    m_Manager.SetUIObjectSlot(9, 5, m_CondRecord);
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_GRADE);

    EXPECT_EQ("Brave", CellOf(m_Conditions, 0, 1).text);
    EXPECT_EQ("kit", CellOf(m_Conditions, 0, 0).text) << "the name is column 1's";
    EXPECT_EQ("kit", CellOf(m_Conditions, 1, 1).text) << "an empty row shows no name";
    // The row is filled, so the list does write a name, but the table has none to give. Compare
    // the untouched "kit" of the empty row.
    EXPECT_EQ("", CellOf(m_Conditions, 3, 1).text) << "an unknown condition";
    EXPECT_EQ("kit", CellOf(m_Conditions, 5, 1).text) << "beyond the five rows";
    // No frame number is -7 here, so finding it again means that GetCellImage drew nothing. It is
    // set anew before each call, or the 1 from an earlier call would remain.
    int32_t frame = -7;
    m_Conditions->GetCellImage(0, 0, &frame);
    EXPECT_EQ(1, frame);
    frame = -7;
    m_Conditions->GetCellImage(2, 0, &frame);
    EXPECT_EQ(-7, frame) << "state 0 leaves the kit's picture";
    frame = -7;
    m_Conditions->GetCellImage(0, 1, &frame);
    EXPECT_EQ(-7, frame) << "only column 0 draws the state";

    // Selecting an empty row is refused: the selection stays at -1 and the boxes stay empty.
    m_Conditions->SetCurSel(1);
    EXPECT_EQ(-1, m_Conditions->GetCurSel());
    EXPECT_EQ("", TextOf(m_Boxes[33541]));
    m_Conditions->SetCurSel(0);
    EXPECT_EQ(0, m_Conditions->GetCurSel());
    EXPECT_EQ("Brave", TextOf(m_Boxes[33541]));
    EXPECT_EQ("win\r\ntwice", TextOf(m_Boxes[33538]));
    EXPECT_EQ("soon", TextOf(m_Boxes[33539]));
    m_Conditions->SetCurSel(2);
    EXPECT_EQ("a\r\nb", TextOf(m_Boxes[33539]));

    // Showing the tab again forgets the selection and the texts.
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_GRADE);
    EXPECT_EQ(-1, m_Conditions->GetCurSel());
    EXPECT_EQ("", TextOf(m_Boxes[33541]));
}

TEST_F(RaCGameAvatarStatusGradeFrameTest, WithoutTheConditionRecordTheListIsEmpty)
{
    // Slot 9 was never set in this test, so the tab has to open without a record to read.
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_GRADE);
    EXPECT_EQ("kit", CellOf(m_Conditions, 0, 1).text);
    m_Conditions->SetCurSel(0);
    EXPECT_EQ(-1, m_Conditions->GetCurSel());
}

TEST_F(RaCGameAvatarStatusGradeFrameTest, TheButtonsSwitchBetweenTheGradeTabs)
{
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_GRADE);
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Click(m_Grade, m_ToConfirm));
    EXPECT_EQ(RaCGameAvatarStatusFrame::TAB_GRADE_CONFIRM, m_Window->GetCurTab());
    EXPECT_TRUE(m_Confirm->IsVisible());
    EXPECT_FALSE(m_Grade->IsVisible());

    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, Click(m_Confirm, m_Back));
    EXPECT_EQ(RaCGameAvatarStatusFrame::TAB_GRADE, m_Window->GetCurTab());
    EXPECT_TRUE(m_Grade->IsVisible());

    // The back button has just left this tab, so it is opened again before its close button is
    // tried.
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_GRADE_CONFIRM);
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(3)"}, Click(m_Confirm, m_Close));
    EXPECT_FALSE(m_Confirm->IsVisible());
    // Closing hides the body but does not change the current tab.
    EXPECT_EQ(RaCGameAvatarStatusFrame::TAB_GRADE_CONFIRM, m_Window->GetCurTab());
}

TEST_F(RaCGameAvatarStatusGradeFrameTest, TheConfirmationShowsGradeAverageLetterAndColouredEpisodes)
{
    m_Base.nGrade = 3;
    m_Base.nLevel = 20;
    m_Manager.SetUIObjectSlot(6, 5, &m_Base);
    // Each entry begins with the episode and its grade index. They cover both ends of the letters
    // (0 is A+, 12 is F), an unknown episode with a grade out of range, and an entry without an
    // episode.
    m_ResultRecord.grades = {{501, 0, 0, 0}, {502, 12, 0, 0}, {503, 99, 0, 0}, {0, 4, 0, 0}};
    m_Manager.SetUIObjectSlot(10, 5, &m_ResultRecord);
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_GRADE_CONFIRM);

    EXPECT_EQ("3", TextOf(m_Boxes[78337]));
    EXPECT_EQ("-", TextOf(m_Boxes[78338])) << "average 0";
    EXPECT_EQ("-", TextOf(m_Boxes[78339])) << "overall 13";
    // The fourth entry still counts as a row although it shows nothing.
    ASSERT_EQ(4, m_Results->GetRowCount());
    EXPECT_EQ("Peak", CellOf(m_Results, 0, 0).text);
    EXPECT_EQ(GetLevelColor(20, 60), CellOf(m_Results, 0, 0).colour);
    EXPECT_EQ(GetLevelColor(20, 1), CellOf(m_Results, 1, 0).colour);
    // Keeps the two checks above meaningful: if both levels gave the same colour, they would pass
    // even with the levels mixed up.
    EXPECT_NE(CellOf(m_Results, 0, 0).colour, CellOf(m_Results, 1, 0).colour);
    EXPECT_EQ("A+", CellOf(m_Results, 0, 1).text);
    EXPECT_EQ("F", CellOf(m_Results, 1, 1).text);
    EXPECT_EQ("", CellOf(m_Results, 2, 0).text) << "an unknown episode has no name";
    EXPECT_EQ(0xFF000000u, CellOf(m_Results, 2, 0).colour) << "and is black";
    EXPECT_EQ("-", CellOf(m_Results, 2, 1).text) << "a grade of any value";
    EXPECT_EQ("kit", CellOf(m_Results, 3, 1).text) << "a row without an episode shows nothing";
    EXPECT_EQ("kit", CellOf(m_Results, 4, 0).text);

    // A row whose episode is not in the table can be seen but not selected.
    m_Results->SetCurSel(2);
    EXPECT_EQ(-1, m_Results->GetCurSel());
    EXPECT_EQ("", TextOf(m_Boxes[78341]));
    m_Results->SetCurSel(1);
    EXPECT_EQ(1, m_Results->GetCurSel());
    EXPECT_EQ("Meadow", TextOf(m_Boxes[78341]));
    EXPECT_EQ("climb\r\nhigh", TextOf(m_Boxes[78342]));

    // Changed in place, without setting the slot again; showing the tab rereads the record. Index
    // 4 is the fifth letter, counting A+, A, A-, B+, B.
    m_ResultRecord.averagePercent = 87;
    m_ResultRecord.totalGrade = 4;
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_GRADE_CONFIRM);
    EXPECT_EQ("87", TextOf(m_Boxes[78338]));
    EXPECT_EQ("B", TextOf(m_Boxes[78339]));
    // An index below the letters gives the same dash as the one above them.
    m_ResultRecord.totalGrade = -1;
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_GRADE_CONFIRM);
    EXPECT_EQ("-", TextOf(m_Boxes[78339]));
}

TEST_F(RaCGameAvatarStatusGradeFrameTest, WithoutRecordsTheConfirmationShowsNothing)
{
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_GRADE_CONFIRM);
    // Empty texts, not the dashes that a published record with no results gives.
    for (int32_t id : {78337, 78338, 78339})
        EXPECT_EQ("", TextOf(m_Boxes[id])) << id;
    EXPECT_EQ(0, m_Results->GetRowCount());
}

TEST_F(RaCGameAvatarStatusGradeFrameTest, TheTitleListHoldsTheAcquiredTitlesInTableOrder)
{
    PublishTitles(3);
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_NICKNAME);

    EXPECT_EQ(InTableOrder({{40, "Sleepy"}, {7, "Founder"}, {3, "Hero"}}), Names());
    EXPECT_EQ(3, m_Titles->GetRowCount());
    const int sleepy = RowOf(40), founder = RowOf(7), hero = RowOf(3);
    ASSERT_TRUE(sleepy >= 0 && founder >= 0 && hero >= 0);
    const std::vector<RaTitleListEntry> &entries = m_Titles->GetEntries();
    // A title is usable when it is in the active set and not equipped. Sleepy fails the first
    // condition and Hero the second; Founder meets both, as being fixed does not matter here.
    EXPECT_EQ(0, entries[sleepy].usable) << "not in the active set";
    EXPECT_EQ(1, entries[founder].usable);
    EXPECT_EQ(1, entries[founder].fixed);
    EXPECT_EQ(1, entries[hero].equipped);
    EXPECT_EQ(0, entries[hero].usable) << "the equipped title";
    EXPECT_EQ(0, entries[sleepy].equipped + entries[founder].equipped);
    EXPECT_EQ(3, m_Titles->GetEquipped().id);
    EXPECT_EQ("Hero", TextOf(m_Boxes[71680]));
    EXPECT_EQ(0xFF7D7D7Du, CellOf(m_Titles, sleepy, 0).colour);
    EXPECT_EQ(0x12345678u, CellOf(m_Titles, founder, 0).colour) << "a usable title keeps the kit's colour";
    EXPECT_EQ(0xFF7D7D7Du, CellOf(m_Titles, hero, 0).colour);
    EXPECT_EQ("Founder", CellOf(m_Titles, founder, 0).text);
    // Three titles fill rows 0 to 2, so row 3 is the first one past the end.
    EXPECT_EQ("kit", CellOf(m_Titles, 3, 0).text);
    EXPECT_EQ("kit", CellOf(m_Titles, founder, 1).text) << "only column 0";

    // Nothing selected: equip off, strip on for the equipped, unfixed title.
    EXPECT_FALSE(m_Equip->IsEnabled());
    EXPECT_TRUE(m_Strip->IsEnabled());

    // A grey title can still be selected.
    m_Titles->SetCurSel(sleepy);
    EXPECT_EQ(sleepy, m_Titles->GetCurSel());
    EXPECT_EQ("Sleepy", TextOf(m_Boxes[71681]));
    EXPECT_EQ("one\r\ntwo", TextOf(m_Boxes[71682]));
    EXPECT_EQ("three", TextOf(m_Boxes[71683]));
    // The grey colour does not stop the equip button. What turns it off below is the title being
    // fixed, even though that title is drawn as usable.
    EXPECT_TRUE(m_Equip->IsEnabled());
    EXPECT_TRUE(m_Strip->IsEnabled());
    m_Titles->SetCurSel(founder);
    EXPECT_FALSE(m_Equip->IsEnabled()) << "a fixed title";
    // This 7 is a row, not the id of Founder. With three rows it is out of range, and the
    // selection stays where it was.
    m_Titles->SetCurSel(7);
    EXPECT_EQ(founder, m_Titles->GetCurSel()) << "no such row";

    // The selection survives a rebuild and a refresh; showing the tab clears it.
    m_Nickname->Refresh();
    // Compared by id, because a rebuild makes the entries anew.
    EXPECT_EQ(7, m_Titles->GetSelected().id);
    m_Nickname->BringToFront();
    EXPECT_EQ(7, m_Titles->GetSelected().id);
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_NICKNAME);
    EXPECT_EQ(0, m_Titles->GetSelected().id);
    EXPECT_EQ(-1, m_Titles->GetCurSel());
}

TEST_F(RaCGameAvatarStatusGradeFrameTest, AFixedEquippedTitleCannotBeStrippedAndNoRecordListsNothing)
{
    PublishTitles(7);
    m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_NICKNAME);
    EXPECT_EQ("Founder", TextOf(m_Boxes[71680]));
    EXPECT_FALSE(m_Strip->IsEnabled());
    // Goes from a fixed title to none: the name must disappear, and strip stays off because there
    // is nothing to take off.
    PublishTitles(0);
    m_Nickname->Refresh();
    EXPECT_EQ("", TextOf(m_Boxes[71680]));
    EXPECT_FALSE(m_Strip->IsEnabled());
    EXPECT_EQ(0, m_Titles->GetEquipped().id);

    // With the slot empty, the entries go away while the row count keeps the 3 of the last list.
    m_Manager.ClearUIObjectSlot(8);
    m_Nickname->Refresh();
    EXPECT_TRUE(m_Titles->GetEntries().empty());
    EXPECT_EQ(3, m_Titles->GetRowCount()) << "without the record the count stays";
}

// A title id outside the record's 256-bit sets would read past them: it counts as not acquired.
TEST_F(RaCGameAvatarStatusGradeFrameTest, ATitleIdOutsideTheSetsIsNotListed)
{
    PublishTitles(0);
    // Every bit of both sets: title 300 would be bit 12 of word 9, past the acquired set inside
    // the active one.
    for (uint32_t &word : m_TitleRecord.owned)
        word = 0xFFFFFFFFu;
    for (uint32_t &word : m_TitleRecord.active)
        word = 0xFFFFFFFFu;
    // The filled words are seen without publishing again. Title 12 now appears because its bit is
    // set; in the other tests that bit is clear.
    m_Nickname->Refresh();
    EXPECT_EQ(InTableOrder({{40, "Sleepy"}, {7, "Founder"}, {3, "Hero"}, {12, "Unknown"}}), Names());
}

// One click on a title button with the state before it and everything it must cause: the full list
// of recorded lines, in order, and the request, if one is sent.
struct TitleClickCase
{
    const char *name;
    int zone;
    int equipped; // the equipped title: 0 none, 3 unfixed, 7 fixed
    int select;   // the title selected: 0 none, 40, 7 (fixed) or 3
    bool strip;   // the strip button, else equip
    std::vector<std::string> lines;
    int request; // the title id of the request; 0 none
};

TEST_F(RaCGameAvatarStatusGradeFrameTest, TheTitleButtonsAnswerBySoundRedTextOrRequest)
{
    // The line the chat is expected to record for a red text, so red(862) stands for text "T862/1"
    // in colour 0xFF0000.
    auto red = [](int text) {
        return "RaCChatMgr::AddChatMsgToAllLogs(\"T" + std::to_string(text) + "/1\", 0xFF0000)";
    };
    // Zones 2 and 4 refuse both buttons, even where the titles would allow the action; 0 and 1 let
    // them through. Stripping with nothing equipped gives a sound but no text. In the case
    // "strip", title 40 is selected while 3 is equipped, and the request names 3: the button acts
    // on the equipped title and ignores the selection.
    const TitleClickCase cases[] = {
        {"battle zone strip", 2, 3, 0, true, {"PlayUISound(2)", red(862)}, 0},
        {"battle zone equip", 4, 0, 40, false, {"PlayUISound(2)", red(862)}, 0},
        {"strip nothing equipped", 0, 0, 40, true, {"PlayUISound(2)"}, 0},
        {"strip a fixed title", 0, 7, 0, true, {"PlayUISound(2)", red(861)}, 0},
        {"strip", 0, 3, 40, true, {"PlayUISound(7)"}, 3},
        {"equip over a fixed title", 0, 7, 40, false, {"PlayUISound(2)", red(857)}, 0},
        {"equip nothing selected", 0, 3, 0, false, {"PlayUISound(2)", red(852)}, 0},
        {"equip the equipped one", 0, 3, 3, false, {"PlayUISound(2)", red(856)}, 0},
        {"equip a fixed one", 0, 3, 7, false, {"PlayUISound(2)", red(860)}, 0},
        {"equip", 0, 3, 40, false, {"PlayUISound(5)"}, 40},
        {"equip with none equipped", 1, 0, 3, false, {"PlayUISound(5)"}, 3},
    };
    for (const TitleClickCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The order matters: the record comes first, then ShowTab builds the list from it and
        // clears the selection of the previous case. RowOf finds nothing useful before that.
        PublishTitles(c.equipped);
        SetZoneType(c.zone);
        m_Window->ShowTab(RaCGameAvatarStatusFrame::TAB_NICKNAME);
        if (c.select != 0)
            m_Titles->SetCurSel(RowOf(c.select));
        // The server object serves all cases, so the requests of earlier ones have to go before
        // the click.
        m_Server.m_Requests.clear();
        // A copy, so that it keeps the state before the click whatever the click does to the list.
        const std::vector<RaTitleListEntry> before = m_Titles->GetEntries();
        EXPECT_EQ(c.lines, Click(m_Nickname, c.strip ? m_Strip : m_Equip));
        if (c.request == 0)
            EXPECT_TRUE(m_Server.m_Requests.empty());
        else
        {
            // Must be an ASSERT, as the lines below read the first request.
            ASSERT_EQ(1u, m_Server.m_Requests.size());
            EXPECT_EQ(-4, m_Server.m_Requests[0].sender);
            EXPECT_EQ(c.strip ? RaCSvrEvent_MSG_GAME_STRIP_TITLE_REQ::MSG_ID
                              : RaCSvrEvent_MSG_GAME_EQUIP_TITLE_REQ::MSG_ID,
                      m_Server.m_Requests[0].id);
            // The id travels as four bytes with the lowest first, so 40 becomes 40, 0, 0, 0.
            // Writing it as one byte and three zeros works for ids up to 255.
            const std::vector<uint8_t> body = {static_cast<uint8_t>(c.request), 0, 0, 0};
            EXPECT_EQ(body, m_Server.m_Requests[0].body);
        }
        // The list changes only when the answer comes.
        EXPECT_EQ(before.size(), m_Titles->GetEntries().size());
        // Even after a request has been sent, the title equipped before the click is still the
        // equipped one.
        EXPECT_EQ(c.equipped, m_Titles->GetEquipped().id);
    }
}
} // namespace
