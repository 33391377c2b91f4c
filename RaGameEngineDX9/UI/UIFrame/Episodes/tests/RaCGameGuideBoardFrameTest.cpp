// The guide board window on a frame root of the tests with every control of its page by widget name
// (the two tab pages as custom frames): episode, lobby, quest and NPC tables written with the table
// writer (levels around the player's, ids the tables do not have); the player's display record in
// slot 6; the zone set by the test; guide answers built through the generated message classes; the
// request sender with the recording server object at -8; the screen-call rows and sounds recorded.
#include "RaCGameGuideBoardFrame.h"

#include "RaAVATARINFO.h"
#include "RaCCustomEditBox.h"
#include "RaCCustomFrame.h"
#include "RaCCustomListBox.h"
#include "RaCCustomTexImage.h"
#include "RaCEnvDB.h"
#include "RaCFrameRoot.h"
#include "RaCListRowModel.h"
#include "RaCQuestDB.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "SbMsgWorld.h"
#include "SbTableWriter.h"
#include "RaLobbyTestUtil.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MRadioButton.h"
#include "MStatic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
using Board = RaCGameGuideBoardFrame;
using Lines = std::vector<std::string>;

// The ids come in pairs of one that LoadTables or Episodes writes and one that is left out, so
// that each error path has an id of its own. Quest 601 is the odd case: its own row exists, but
// its giver, NPC 701, has none. Quest 602, lobby 51 and episode 999 have no row at all.
enum : int32_t
{
    PLAYER_LEVEL = 20,
    PLAYER_GRADE = 3,
    BOARD = 77,
    LOBBY = 50,
    UNKNOWN_LOBBY = 51,
    QUEST = 600,
    QUEST_NO_NPC = 601,
    UNKNOWN_QUEST = 602,
    NPC = 700,
    MISSING_NPC = 701,
    UNKNOWN_EPISODE = 999,
    REQUEST_GUIDE = 21027,
    REQUEST_LEAVE = 21026,
};

// Takes plain ints because brace initialisation refuses to narrow a run-time int. The casts keep
// the low 8 bits of the status and the low 16 bits of the two ids.
SBMSG::EPISODE_GUIDE_INFO Entry(int status, int lobby, int episode)
{
    return {static_cast<uint8_t>(status), static_cast<uint16_t>(lobby), static_cast<uint16_t>(episode)};
}

// 17 episodes 101 to 117 at levels 18 to 22 around the player's; 101's name is 21 bytes whose 17th
// and 18th bytes are one double-byte character, 102's exactly 20.
std::vector<RaTestEpisode> Episodes()
{
    std::vector<RaTestEpisode> episodes;
    // The level runs through 19, 20, 21, 22, 18 and starts again, so i = 1 gives 19 and i = 17
    // gives 20. The letter follows i as well: episode 117 is 'A' + 17, "Episode R", the name the
    // last page is checked for.
    for (int32_t i = 1; i <= 17; ++i)
        episodes.push_back({100 + i, u"Episode " + std::u16string(1, char16_t(u'A' + i)), PLAYER_LEVEL - 2 + i % 5});
    episodes[0].name = u"Sixteen letters!"
                       u"\uAC00"
                       u"xyz"; // 16 + 2 + 3 = 21 bytes
    episodes[1].name = u"Twenty letters long!";
    // 21 single-byte characters, one more than fits, so this name is cut without a double-byte
    // character playing a part.
    episodes[2].name = u"Twenty-one letters!!!";
    // The tag is there so that a test can see that it does not reach the description box as text.
    episodes[0].desc = u"Find <br>the cat";
    episodes[0].second = u"Grade two";
    return episodes;
}

// Builds the board with its controls for each test and records what it sends, posts and plays. A
// test feeds it an answer through ShowEpisodes or ShowQuests, presses controls through Click and
// reads the result from the controls or from Sent, Calls and Posted. Those three empty their
// record as they read it, so an expected list covers only what happened since the last reading;
// tests also call them just to drop earlier entries.
class RaCGameGuideBoardFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        LoadTables();
        // Installed before the board exists, so that the icons it takes are counted here from the
        // first one. TearDown relies on that count coming back to 0.
        m_Engine.SetIIconTexDB(&m_Icons);
        m_Display.nLevel = PLAYER_LEVEL;
        m_Display.nGrade = PLAYER_GRADE;
        m_Manager.SetUIObjectSlot(6, 5, &m_Display);
        // Tests start in the zone whose number they later pass to SetBoardId, so Go can be enabled
        // unless a test moves the player elsewhere.
        SetZone(1, BOARD);
        // The details are reached through free functions and outlive the fixture, so they are
        // zeroed here and again in TearDown to keep one test's values out of the next.
        for (int detail : {7, 8, 14})
            SetGameDetail(detail, 0);

        RaCFrameRoot *root = m_UI.m_Page.GetRoot();
        m_Menu = m_UI.m_Page.AddFrame("RaCGameMainMenuFrame");
        // Hidden at first, so that finding it visible after Go shows that the board opened it.
        m_Menu->Show(false);
        m_Board = RaTestAddChild(static_cast<MIBase2D *>(root), new Board, 0, 600, 500);
        MIBase2D *board = m_Board;
        m_EpisodeTab = Add(board, new MRadioButton, "episode_tab");
        m_QuestTab = Add(board, new MRadioButton, "quest_tab");
        m_Exit = Add(board, new MButton, "exit_btn");
        m_Go = Add(board, new MButton, "go_button");
        m_Loading = Add(board, new MStatic, "loading_msg_frame");
        m_EpisodeFrame = Add(board, new RaCCustomFrame, "episode_frame");
        m_QuestFrame = Add(board, new RaCCustomFrame, "quest_frame");
        MIBase2D *episodes = m_EpisodeFrame;
        char name[40];
        // Names count from 1 and ids from 0: i = 2 makes "grade3_radio_btn" with ID_GRADE + 2, and
        // pressing it must ask for grade 3.
        for (int i = 0; i < Board::GRADES; ++i)
        {
            std::snprintf(name, sizeof(name), "grade%d_radio_btn", i + 1);
            m_Grades[i] = Add(episodes, new MRadioButton, name, Board::ID_GRADE + i);
        }
        for (int i = 0; i < Board::SLOTS; ++i)
        {
            std::snprintf(name, sizeof(name), "episode_slot%d", i + 1);
            // Four columns 140 apart, at x 10, 150, 290 and 430, then the same again for slots 5
            // to 8. Neighbours differ in x, so the selection marker's position tells which of them
            // it sits on.
            m_SlotImages[i] = Add(episodes, new RaCCustomTexImage, name, Board::ID_SLOT + i, 10 + 140 * (i % 4));
            std::snprintf(name, sizeof(name), "episode_name_edit%d", i + 1);
            m_SlotNames[i] = Add(episodes, new MEditBox, name);
            std::snprintf(name, sizeof(name), "episode_new_image%d", i + 1);
            m_SlotMarks[i] = Add(episodes, new MStatic, name);
        }
        m_Selection = Add(episodes, new MStatic, "episode_slot_sel");
        m_PageText = Add(episodes, new MEditBox, "episode_page_num_edit");
        // The order is relied on by index in the tests: 0 is the name, 1 the description, 2 the
        // prerequisite and 3 the trigger lobby.
        m_Details[0] = Add(episodes, new MEditBox, "episode_name_edit");
        m_Details[1] = Add(episodes, new RaCCustomEditBox, "episode_desc_edit");
        m_Details[2] = Add(episodes, new RaCCustomEditBox, "episode_prerequisite_edit");
        m_Details[3] = Add(episodes, new MEditBox, "episode_trigger_lobby_edit");
        m_Prev = Add(episodes, new MButton, "episode_prev_btn");
        m_Next = Add(episodes, new MButton, "episode_next_btn");
        MIBase2D *quests = m_QuestFrame;
        m_QuestList = Add(quests, new RaCCustomListBox, "quest_list");
        m_QuestName = Add(quests, new MEditBox, "quest_name_edit");
        m_QuestDesc = Add(quests, new RaCCustomEditBox, "quest_desc_edit");
        // Runs only after the whole tree is built and named, so the board finds its controls
        // complete.
        m_Board->InitFrame();
        // The qualified call skips the board's own Show, which also changes the game details, and
        // only sets the base visibility.
        m_Board->MFrame::Show(false);
        // What building and initialising the board recorded is dropped here, so every test starts
        // from empty records.
        m_Server.m_Requests.clear();
        m_Engine.m_Messages.clear();
        m_UI.Take();
    }
    void TearDown() override
    {
        // Must come before the count below and before the icon database is taken away, because
        // destroying the board is what gives the slots' icons back.
        static_cast<MIBase2D *>(m_Board)->Destroy();
        EXPECT_EQ(0, m_Icons.Held()) << "every slot's icon given back";
        m_Engine.SetIIconTexDB(nullptr);
        // The quest tables and the zone are global too and would otherwise carry over into later
        // tests.
        g_RaCQuestDB.Reload();
        SetZone(0, 0);
        for (int detail : {7, 8, 14})
            SetGameDetail(detail, 0);
    }

    // Returns the object with its own type, so one line can create, attach, name and store a
    // control. An id is needed only where the tests number a group of controls, the grades and the
    // slots; the others keep 0.
    template <class T> T *Add(MIBase2D *parent, T *object, const char *name, int32_t id = 0, int32_t x = 10)
    {
        RaTestAddChild(parent, object, id, 128, 40, x, 40);
        object->SetName(name);
        return object;
    }
    // Passes the rows through the same LoadRows that takes a table's bytes, wrapped as plain data.
    // The flag picks the database, and the file name must come from that same database because
    // table numbers belong to one of them. It returns void because the ASSERT macros require it.
    static void Load(int table, const SbTableWriter &rows, bool quests)
    {
        const std::string plain = rows.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        if (quests)
            ASSERT_EQ(1, g_RaCQuestDB.LoadRows(table, bytes, RaCQuestDB::GetFileName(table)));
        else
            ASSERT_EQ(1, g_RaCEnvDB.LoadRows(table, bytes, RaCEnvDB::GetFileName(table)));
    }
    void LoadTables()
    {
        SbTableWriter lobbies;
        // Lobby 50 is the only row, which is what makes 51 an unknown lobby.
        lobbies.AddInt(LOBBY).AddWordString(u"Sky Lobby").AddWordString(u"d").EndRow();
        ASSERT_NO_FATAL_FAILURE(Load(RaCEnvDB::TABLE_LOBBY, lobbies, false));
        g_RaCQuestDB.Reload();
        SbTableWriter quests;
        // Quest 600 is at level 24, four above the player, and has a giver; quest 601 is at level
        // 1 and names the absent NPC 701. Only the first element spells out std::tuple: the list's
        // type is deduced from it and the bare braces after it convert to that type.
        for (auto [id, npc, level] : {std::tuple{QUEST, NPC, PLAYER_LEVEL + 4}, {QUEST_NO_NPC, MISSING_NPC, 1}})
        {
            // The Add calls must follow the column order of the table, since a row carries values
            // without names. The NPC id fills two columns, both with the same value here.
            quests.AddInt(id).AddCharString("q").AddWordString(id == QUEST ? u"Lost Cat" : u"No Giver");
            quests.AddInt(level).AddWordString(u"Quest <br>text").AddWordString(u"t2").AddWordString(u"g");
            quests.AddInt(npc).AddInt(npc).AddInt(0).EndRow();
        }
        ASSERT_NO_FATAL_FAILURE(Load(RaCQuestDB::TABLE_QUESTS, quests, true));
        SbTableWriter npcs;
        // The name and the place become the first two columns of a quest row on the board.
        npcs.AddInt(NPC).AddWordString(u"Giver").AddWordString(u"At the well").AddInt(0).EndRow();
        ASSERT_NO_FATAL_FAILURE(Load(RaCQuestDB::TABLE_NPCS, npcs, true));
    }

    // An episode answer of the grade with count entries of episodes 101 on (or the ids given).
    static SBMSG::MSG_EPISODE_GUIDE_INFO_NTF EpisodeAnswer(int grade, std::vector<SBMSG::EPISODE_GUIDE_INFO> entries)
    {
        SBMSG::MSG_EPISODE_GUIDE_INFO_NTF message;
        message.grade = static_cast<uint8_t>(grade);
        message.vecInfo.assign(entries.begin(), entries.end());
        return message;
    }
    // Status 2 is the ordinary case, where the episode's name is shown. Ids run up from 101, so a
    // count above 17 would go past the episodes of the table.
    static std::vector<SBMSG::EPISODE_GUIDE_INFO> Entries(int count, int status = 2)
    {
        std::vector<SBMSG::EPISODE_GUIDE_INFO> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back(Entry(status, LOBBY, 101 + i));
        return entries;
    }
    static SBMSG::MSG_QUEST_GUIDE_INFO_NTF QuestAnswer(std::initializer_list<uint16_t> ids)
    {
        SBMSG::MSG_QUEST_GUIDE_INFO_NTF message;
        for (uint16_t id : ids)
            message.vecInfo.push_back({id});
        return message;
    }
    std::vector<RecordedRequest> Sent()
    {
        std::vector<RecordedRequest> sent = m_Server.m_Requests;
        m_Server.m_Requests.clear();
        return sent;
    }
    // The sounds and rows recorded (the requests are read from the server object).
    Lines Calls()
    {
        // Drops the lines about hiding, showing children and raising windows, and those that begin
        // with "Request(", so that tests can compare the whole list exactly. The last condition
        // tests for position 0, so a line with "Request(" further in is kept.
        Lines calls;
        for (const std::string &line : m_UI.Take())
            if (line.find("::Hide()") == std::string::npos && line.find("::ShowChildren(") == std::string::npos &&
                line.find("::BringToFront()") == std::string::npos && line.find("Request(") != 0)
                calls.push_back(line);
        return calls;
    }
    // The engine messages posted, as "receiver:msg:param:value1".
    Lines Posted()
    {
        // Each line begins with the sender: "-7>-4:342:50:0" is message 342 from -7 to -4 with
        // parameter 50 and value 0. Only entries marked 'P' are listed, but the whole record is
        // cleared, the other kinds included.
        Lines posted;
        for (const RaMsgCall &m : m_Engine.m_Messages)
            if (m.how == 'P')
                posted.push_back(std::to_string(m.sender) + ">" + std::to_string(m.receiver) + ":" +
                                 std::to_string(m.msg) + ":" + std::to_string(m.param) + ":" +
                                 std::to_string(m.value1));
        m_Engine.m_Messages.clear();
        return posted;
    }
    // Hands the notification straight to the board, with no hit test and no press on the control
    // itself. A hidden or disabled control therefore gets through as well, which the empty page
    // test uses, and the check state of a radio button is left to the board.
    void Click(MIBase2D *control, uint32_t code = 0x10000)
    {
        m_Board->OnNotify(control, code);
    }
    static bool Shown(MIBase2D *control)
    {
        return control->IsVisible();
    }
    static bool Enabled(MIBase2D *control)
    {
        return control->IsEnabled();
    }
    // The shown slots' names.
    Lines SlotNames()
    {
        // Hidden slots are skipped, so the size of the list is the number of slots in use, in slot
        // order.
        Lines names;
        for (MEditBox *box : m_SlotNames)
            if (Shown(box))
                names.push_back(RaTestText(box));
        return names;
    }
    // The icon references the slots hold, by icon number (all of the episode table, 10).
    std::map<int, int> ImageNumbers()
    {
        // Counts are added up because several keys can share an icon number and differ in their
        // other parts. Entries that have dropped to 0 are left out, so a released icon does not
        // appear in the map.
        std::map<int, int> held;
        for (const auto &[key, count] : m_Icons.refs)
            if (std::get<0>(key) == Board::ICON_TABLE && count > 0)
                held[std::get<1>(key)] += count;
        return held;
    }

    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. The server object takes m_pServer from the engine, so the engine has to stand
    // before it.
    SbUIProcessHarness m_UI;
    RaTestRequestEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Manager;
    SbNamedTexts m_Texts{{818, 0}};
    RaTestEpisodeTable m_Episodes{Episodes()};
    RaAVATARINFO m_Display = {};
    RaCountingIconDB m_Icons;

    // These pointers only refer to objects in the window tree; the fixture deletes none of them,
    // and those of the board are not to be used once TearDown has destroyed it.
    RaCFrameCommon *m_Menu = nullptr;
    Board *m_Board = nullptr;
    MRadioButton *m_EpisodeTab = nullptr;
    MRadioButton *m_QuestTab = nullptr;
    MButton *m_Exit = nullptr;
    MButton *m_Go = nullptr;
    MStatic *m_Loading = nullptr;
    RaCCustomFrame *m_EpisodeFrame = nullptr;
    RaCCustomFrame *m_QuestFrame = nullptr;
    MRadioButton *m_Grades[Board::GRADES] = {};
    RaCCustomTexImage *m_SlotImages[Board::SLOTS] = {};
    MEditBox *m_SlotNames[Board::SLOTS] = {};
    MStatic *m_SlotMarks[Board::SLOTS] = {};
    MStatic *m_Selection = nullptr;
    MEditBox *m_PageText = nullptr;
    MEditBox *m_Details[4] = {};
    MButton *m_Prev = nullptr;
    MButton *m_Next = nullptr;
    RaCCustomListBox *m_QuestList = nullptr;
    MEditBox *m_QuestName = nullptr;
    MEditBox *m_QuestDesc = nullptr;
};
} // namespace

// With 8 slots a page, 17 episodes split into 8, 8 and 1. The ends of the list disable Prev on
// page 1 and Next on page 3.
TEST_F(RaCGameGuideBoardFrameTest, SeventeenEpisodesGiveThreePagesTheLastWithOneSlot)
{
    m_Board->ShowEpisodes(EpisodeAnswer(2, Entries(17)));
    EXPECT_EQ(3, m_Board->GetPageCount());
    EXPECT_EQ(1, m_Board->GetPage());
    EXPECT_EQ("01 / 03", RaTestText(m_PageText));
    EXPECT_EQ(8u, SlotNames().size());
    EXPECT_FALSE(Enabled(m_Prev));
    EXPECT_TRUE(Enabled(m_Next));
    EXPECT_TRUE(Shown(m_EpisodeFrame));
    EXPECT_FALSE(Shown(m_QuestFrame));
    EXPECT_FALSE(Shown(m_Loading));
    EXPECT_TRUE(m_EpisodeTab->GetCheck());
    EXPECT_FALSE(m_QuestTab->GetCheck());

    m_UI.Take();
    Click(m_Next);
    EXPECT_EQ("02 / 03", RaTestText(m_PageText));
    EXPECT_TRUE(Enabled(m_Prev));
    // The comparison is exact, so it also proves that page 1's icons, 101 to 108, were given back
    // when the page turned.
    EXPECT_EQ((std::map<int, int>{{109, 1}, {110, 1}, {111, 1}, {112, 1}, {113, 1}, {114, 1}, {115, 1}, {116, 1}}),
              ImageNumbers());
    Click(m_Next);
    EXPECT_EQ(3, m_Board->GetPage());
    EXPECT_EQ("03 / 03", RaTestText(m_PageText));
    EXPECT_EQ(Lines{"Episode R"}, SlotNames());
    EXPECT_EQ((std::map<int, int>{{117, 1}}), ImageNumbers());
    EXPECT_FALSE(Enabled(m_Next));
    EXPECT_TRUE(Enabled(m_Prev));
    EXPECT_EQ((Lines{"PlayUISound(2)", "PlayUISound(2)"}), Calls());
    // A page beyond either end is clamped.
    m_Board->ShowPage(9);
    EXPECT_EQ(3, m_Board->GetPage());
    m_Board->ShowPage(-4);
    EXPECT_EQ(1, m_Board->GetPage());
}

TEST_F(RaCGameGuideBoardFrameTest, NoEpisodesShowTheEmptyPage)
{
    // Nine episodes first give two pages, so the empty answer has to clear a filled board and not
    // merely leave a new one alone. The page number then drops to 0, not to 1.
    m_Board->ShowEpisodes(EpisodeAnswer(2, Entries(9)));
    m_Board->ShowEpisodes(EpisodeAnswer(2, {}));
    EXPECT_EQ("00 / 00", RaTestText(m_PageText));
    EXPECT_EQ(0, m_Board->GetPageCount());
    EXPECT_EQ(0, m_Board->GetPage());
    EXPECT_FALSE(Enabled(m_Prev));
    EXPECT_FALSE(Enabled(m_Next));
    EXPECT_TRUE(SlotNames().empty());
    for (RaCCustomTexImage *image : m_SlotImages)
    {
        EXPECT_FALSE(Shown(image));
        EXPECT_EQ(0, image->GetImageCount());
    }
    EXPECT_TRUE(ImageNumbers().empty());
    // A slot press on the empty page selects nothing.
    Click(m_SlotImages[0]);
    EXPECT_FALSE(Shown(m_Selection));
    EXPECT_EQ(0, m_Board->GetGoLobby());
}

TEST_F(RaCGameGuideBoardFrameTest, ALongNameIsCutBetweenCharactersWithTheFullNameAsTooltip)
{
    m_Board->ShowEpisodes(EpisodeAnswer(2, Entries(3)));
    // The expected bytes come from the same conversion to the code page that a name goes through,
    // so they need not be written out here.
    char full[64] = {};
    WideToMulti(u"Sixteen letters!"
                u"\uAC00"
                u"xyz",
                full, sizeof(full));
    // Guards what follows: the cut positions hold only where the code page stores the Korean
    // syllable in two bytes, giving 16 + 2 + 3.
    ASSERT_EQ(21u, std::string(full).size());
    // 17 bytes would split the double-byte character: 16 are kept.
    EXPECT_EQ(std::string(full, 16) + "...", RaTestText(m_SlotNames[0]));
    EXPECT_EQ("Twenty letters long!", RaTestText(m_SlotNames[1])) << "20 bytes stay whole";
    // 17 bytes and three dots make exactly the 20 that fit.
    EXPECT_EQ("Twenty-one letter...", RaTestText(m_SlotNames[2]));
    // The picture and the name box give the same tooltip, and both anchor it to the name box.
    for (MIBase2D *control : {static_cast<MIBase2D *>(m_SlotImages[0]), static_cast<MIBase2D *>(m_SlotNames[0])})
    {
        RaSToolTipRequest request;
        m_Board->PrepareToolTip(control, &request);
        EXPECT_TRUE(request.bShow);
        EXPECT_EQ(full, request.strText);
        EXPECT_EQ(static_cast<MIBase2D *>(m_SlotNames[0]), request.pAnchor);
    }
    // A fresh request each time, so that bShow cannot still be set from an earlier call.
    RaSToolTipRequest whole;
    m_Board->PrepareToolTip(m_SlotNames[1], &whole);
    EXPECT_FALSE(whole.bShow);
    // Another page drops the kept name.
    m_Board->ShowEpisodes(EpisodeAnswer(2, {Entry(2, LOBBY, 102)}));
    RaSToolTipRequest gone;
    m_Board->PrepareToolTip(m_SlotNames[0], &gone);
    EXPECT_FALSE(gone.bShow);
}

TEST_F(RaCGameGuideBoardFrameTest, TheGradeButtonsFollowThePlayersGradeAndTheAnswersGrade)
{
    m_Board->ShowEpisodes(EpisodeAnswer(2, Entries(1)));
    for (int i = 0; i < Board::GRADES; ++i)
    {
        // With player grade 3 the buttons at index 0, 1 and 2 are enabled. The check mark follows
        // the answer instead: grade 2 is index 1.
        EXPECT_EQ(i < PLAYER_GRADE, Enabled(m_Grades[i])) << i;
        EXPECT_EQ(i == 1, m_Grades[i]->GetCheck()) << i;
    }
    EXPECT_EQ(2, m_Board->GetGrade());
    // Grades outside 1 to 6 check no button.
    for (int grade : {0, 7, 255})
    {
        // Grade 0 would be index -1 and 7 would be index 6, just outside the buttons at either
        // end; 255 is the largest value the message's byte can hold.
        m_Board->ShowEpisodes(EpisodeAnswer(grade, Entries(1)));
        for (int i = 0; i < Board::GRADES; ++i)
            EXPECT_FALSE(m_Grades[i]->GetCheck()) << grade << " " << i;
    }
    // Another grade asks for its episodes; the current one asks nothing.
    m_Board->ShowEpisodes(EpisodeAnswer(2, Entries(1)));
    m_UI.Take();
    Sent();
    Click(m_Grades[1]);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Calls().empty());
    Click(m_Grades[2]);
    const std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(REQUEST_GUIDE, sent[0].id);
    // The first byte tells the lists apart, 1 for episodes and 2 for quests; the second is the
    // grade, index 2 plus 1.
    EXPECT_EQ((std::vector<uint8_t>{1, 3}), sent[0].body);
    EXPECT_TRUE(Shown(m_Loading));
    EXPECT_FALSE(Enabled(m_Exit));
    EXPECT_EQ(Lines{"PlayUISound(2)"}, Calls());
}

TEST_F(RaCGameGuideBoardFrameTest, UnknownRecordsAndStatusesShowErrorsInTheirColours)
{
    m_Board->ShowEpisodes(EpisodeAnswer(
        2, {Entry(0, LOBBY, 101), Entry(1, LOBBY, 102), Entry(7, LOBBY, 103), Entry(2, LOBBY, UNKNOWN_EPISODE)}));
    EXPECT_EQ((Lines{"???", "Twenty letters long!", "???", "ERR: 999"}), SlotNames());
    // Icon 9999 stands in for all three slots that cannot show their own: the two hidden entries
    // and the episode without a record.
    EXPECT_EQ((std::map<int, int>{{102, 1}, {9999, 3}}), ImageNumbers());
    EXPECT_EQ(Board::COLOUR_BLACK, m_SlotNames[0]->GetTextColor());
    EXPECT_EQ(Board::COLOUR_BLACK, m_SlotNames[2]->GetTextColor()) << "status 7 is shown as 0";
    EXPECT_EQ(Board::COLOUR_ERROR, m_SlotNames[3]->GetTextColor());
    // The "new" marker only for status 1.
    EXPECT_FALSE(Shown(m_SlotMarks[0]));
    EXPECT_TRUE(Shown(m_SlotMarks[1]));
    EXPECT_FALSE(Shown(m_SlotMarks[2]));
    // A hidden entry's details are "???", an unknown episode's stay empty.
    Click(m_SlotImages[2]);
    for (MEditBox *box : m_Details)
        EXPECT_EQ("???", RaTestText(box));
    Click(m_SlotImages[3]);
    for (MEditBox *box : m_Details)
        EXPECT_EQ("", RaTestText(box));
    // The entry names lobby 50, which exists, but without an episode record it still gives no
    // target.
    EXPECT_EQ(0, m_Board->GetGoLobby());

    m_Board->ShowQuests(QuestAnswer({QUEST, QUEST_NO_NPC, UNKNOWN_QUEST}));
    const RaCListRowModel *rows = m_Board->GetQuestRows();
    // GetQuestRows returns a const pointer while GetRowCount is not a const method, hence the
    // cast.
    ASSERT_EQ(3, const_cast<RaCListRowModel *>(rows)->GetRowCount());
    const struct
    {
        int row;
        const char *columns[3];
        uint32_t colour;
    } cases[] = {
        {0, {"Giver", "At the well", "Lost Cat"}, 0xFFCA0000},
        {1, {"ERR:701", "ERR:701", "No Giver"}, Board::COLOUR_ERROR},
        {2, {"ERR:602", "???", "???"}, Board::COLOUR_ERROR},
    };
    for (const auto &c : cases)
        for (int column = 0; column < 3; ++column)
        {
            MString text;
            uint32_t colour = 0;
            m_QuestList->GetCellText(c.row, column, &text, &colour);
            EXPECT_STREQ(c.columns[column], static_cast<const char *>(text)) << c.row << "," << column;
            EXPECT_EQ(c.colour, colour) << c.row << "," << column;
        }
}

TEST_F(RaCGameGuideBoardFrameTest, LevelColoursByTheLevelDifference)
{
    // The differences cover both edges of the three inner bands, 3 and 2, 1 to -1, and -2 to -3,
    // with the first value beyond them on either side. LevelColour takes the level itself, so a
    // difference of 4 is passed as 24.
    const struct
    {
        int difference;
        uint32_t colour;
    } cases[] = {{4, 0xFFCA0000},  {3, 0xFFCC3400},  {2, 0xFFCC3400},  {1, 0xFF000000}, {0, 0xFF000000},
                 {-1, 0xFF000000}, {-2, 0xFF454545}, {-3, 0xFF454545}, {-4, 0xFF7A7A7A}};
    for (const auto &c : cases)
        EXPECT_EQ(c.colour, Board::LevelColour(PLAYER_LEVEL + c.difference)) << c.difference;
    // Without the player's record every level is the player's own.
    m_Manager.ClearUIObjectSlot(6);
    for (const auto &c : cases)
        EXPECT_EQ(0xFF000000u, Board::LevelColour(PLAYER_LEVEL + c.difference)) << c.difference;
}

TEST_F(RaCGameGuideBoardFrameTest, AnEmptyQuestAnswerShowsTheAlarmOfText818)
{
    m_Board->ShowQuests(QuestAnswer({}));
    EXPECT_EQ(0, const_cast<RaCListRowModel *>(m_Board->GetQuestRows())->GetRowCount());
    const Lines calls = Calls();
    // An assertion rather than an expectation, since back() on an empty list is undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("RaCAlmMsgMgr::AddAlmMsg(2, 0, \"\", \"T818/1\", \"\", 2300, 0, null, null, 0)", calls.back());
    EXPECT_TRUE(Shown(m_QuestFrame));
    EXPECT_FALSE(Shown(m_EpisodeFrame));
    EXPECT_TRUE(m_QuestTab->GetCheck());
    // The earlier Calls emptied the record, so an alarm found now could only come from this
    // answer.
    m_Board->ShowQuests(QuestAnswer({QUEST}));
    for (const std::string &line : Calls())
        EXPECT_EQ(std::string::npos, line.find("AddAlmMsg")) << line;
}

TEST_F(RaCGameGuideBoardFrameTest, GoWorksOnlyInTheBoardsZoneAndReachesTheLobbyAfterTheLeaveNotice)
{
    // Go compares the zone with this id, so it has to be set before a slot is selected.
    m_Board->SetBoardId(BOARD);
    m_Board->ShowEpisodes(EpisodeAnswer(2, Entries(3)));
    // Outside the zone a slot press still fills the details and sets the target; only the Go
    // button stays disabled.
    SetZone(1, BOARD + 1);
    Click(m_SlotImages[0]);
    EXPECT_EQ(LOBBY, m_Board->GetGoLobby());
    EXPECT_EQ("Sky Lobby", RaTestText(m_Details[3]));
    EXPECT_EQ("Sixteen letters!", RaTestText(m_Details[0]).substr(0, 16));
    EXPECT_EQ("Grade two", RaTestText(m_Details[2]));
    EXPECT_EQ(std::string::npos, RaTestText(m_Details[1]).find("<br>"));
    EXPECT_FALSE(Enabled(m_Go)) << "outside the board's zone";
    // Enabling the buttons as a group must not get round the zone rule.
    m_Board->EnableButtons(true);
    EXPECT_FALSE(Enabled(m_Go)) << "outside the board's zone";
    // The selection marker sits on the slot, moved by (-5, -3).
    POINT slot = RaTestPositionOf(m_SlotImages[0]);
    POINT marker = RaTestPositionOf(m_Selection);
    EXPECT_EQ(slot.x - 5, marker.x);
    EXPECT_EQ(slot.y - 3, marker.y);
    EXPECT_TRUE(Shown(m_Selection));

    SetZone(1, BOARD);
    // Another slot is pressed after the zone change, so that the state of Go is worked out anew.
    Click(m_SlotImages[1]);
    EXPECT_TRUE(Enabled(m_Go));
    // An entry whose lobby the table lacks leaves nothing to go to.
    m_Board->ShowEpisodes(EpisodeAnswer(2, {Entry(2, UNKNOWN_LOBBY, 101)}));
    Click(m_SlotImages[0]);
    EXPECT_EQ(0, m_Board->GetGoLobby());
    EXPECT_EQ("", RaTestText(m_Details[3]));
    EXPECT_FALSE(Enabled(m_Go));

    m_Board->ShowEpisodes(EpisodeAnswer(2, Entries(3)));
    Click(m_SlotImages[1]);
    // No mode switcher is published in this test, so the board is made visible by hand; otherwise
    // finding it hidden after Go would prove nothing.
    m_Board->MFrame::Show(true);
    m_UI.Take();
    Posted();
    Sent();
    // Go only hides the board, sends the leave request and opens the menu. The target is kept
    // until OnLeave(1), which posts 249 to the board's own id and then 342 with the lobby, 50.
    Click(m_Go);
    EXPECT_FALSE(Shown(m_Board));
    const std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(REQUEST_LEAVE, sent[0].id);
    EXPECT_EQ((Lines{"PlayUISound(3)", "RaCGameMainMenuFrame::SelectMenu(0, 1)"}), Calls());
    EXPECT_TRUE(m_Menu->IsVisible());
    EXPECT_TRUE(Posted().empty()) << "nothing goes before the server's notice";
    m_Board->OnLeave(1);
    EXPECT_EQ((Lines{"-7>-7:249:0:0", "-7>-4:342:50:0"}), Posted()) << "the go target is the parameter";
}

TEST_F(RaCGameGuideBoardFrameTest, AQuestsNpcIsTheGoTargetAndExitClearsBoth)
{
    m_Board->SetBoardId(BOARD);
    m_Board->ShowQuests(QuestAnswer({QUEST, UNKNOWN_QUEST}));
    // The row is selected by the test because Click only delivers the notification and leaves the
    // list's selection as it was.
    m_QuestList->SetCurSel(0);
    m_UI.Take();
    Click(m_QuestList, 0x10048);
    EXPECT_EQ(Lines{"PlayUISound(2)"}, Calls());
    EXPECT_EQ(NPC, m_Board->GetGoNpc());
    EXPECT_EQ("Lost Cat", RaTestText(m_QuestName));
    EXPECT_EQ(std::string::npos, RaTestText(m_QuestDesc).find("<br>"));
    EXPECT_TRUE(Enabled(m_Go));
    Posted();
    m_Board->OnLeave(1);
    // The same two messages as for a lobby, with the NPC id 700 in the parameter's place.
    EXPECT_EQ((Lines{"-7>-7:249:0:0", "-7>-4:342:700:0"}), Posted());
    // An unknown quest empties the boxes and leaves no target.
    m_Board->SelectQuest(UNKNOWN_QUEST);
    EXPECT_EQ(0, m_Board->GetGoNpc());
    EXPECT_EQ("", RaTestText(m_QuestName));
    EXPECT_FALSE(Enabled(m_Go));

    // Exit clears both targets: the leave notice then only unloads the page.
    m_Board->SelectQuest(QUEST);
    Click(m_Exit);
    EXPECT_EQ(0, m_Board->GetGoNpc());
    EXPECT_EQ(0, m_Board->GetGoLobby());
    m_Board->OnLeave(1);
    EXPECT_EQ(Lines{"-7>-7:249:0:0"}, Posted());
    // The leave notice with 0 never goes.
    m_Board->SelectQuest(QUEST);
    // Quest 600 is still the target at this point, so it is the 0 alone that holds back message
    // 342.
    m_Board->OnLeave(0);
    EXPECT_EQ(Lines{"-7>-7:249:0:0"}, Posted());
}

TEST_F(RaCGameGuideBoardFrameTest, GameDetailsAreSetWhileShownAndClearedOnHide)
{
    m_Board->ShowEpisodes(EpisodeAnswer(2, Entries(1)));
    EXPECT_EQ(3, GetGameDetail(7));
    EXPECT_EQ(1, GetGameDetail(14));
    EXPECT_EQ(1, GetGameDetail(8));
    bool helped = false;
    // Searches every recorded message, posted or not, because Posted would leave out the other
    // kinds.
    for (const RaMsgCall &m : m_Engine.m_Messages)
        helped = helped || (m.msg == 284 && m.param == 411);
    EXPECT_TRUE(helped) << "the board's help page";
    // Showing a board that is already shown must leave the values standing. Hide and Show(false)
    // are then checked separately, as either may be used to close it.
    m_Board->Show(true);
    EXPECT_EQ(3, GetGameDetail(7));
    m_Board->Hide();
    for (int detail : {7, 14, 8})
        EXPECT_EQ(0, GetGameDetail(detail)) << detail;
    EXPECT_FALSE(Shown(m_Board));
    m_Board->Show(true);
    EXPECT_EQ(3, GetGameDetail(7));
    m_Board->Show(false);
    EXPECT_EQ(0, GetGameDetail(7));
}

TEST_F(RaCGameGuideBoardFrameTest, APressOnTheShownWindowKeepsItsModeAndDetails)
{
    // Published for the length of this test only; with it ShowEpisodes shows the board by itself,
    // through the UI mode.
    SbPublishedUIModeSwitcher switcher(m_UI.m_Page.GetRoot());
    m_Board->ShowEpisodes(EpisodeAnswer(2, Entries(1)));
    ASSERT_TRUE(Shown(m_Board)) << "UI mode 9 shows the board";
    // Above and to the left of the controls, which start at x 10 and y 40, so the press lands on
    // the window itself.
    const POINT at = {5, 5};
    m_Board->OnLButtonDown(&at);
    EXPECT_TRUE(Shown(m_Board));
    for (auto [detail, value] : {std::pair{7, 3}, {14, 1}, {8, 1}})
        EXPECT_EQ(value, GetGameDetail(detail)) << detail;
}

TEST_F(RaCGameGuideBoardFrameTest, TheTabsAskForTheirListsOnlyWhenNotShown)
{
    // Grade 3 differs from the 2 used elsewhere, so the later request shows that the board kept
    // the grade of this answer.
    m_Board->ShowEpisodes(EpisodeAnswer(3, Entries(2)));
    Sent();
    m_UI.Take();
    Click(m_EpisodeTab);
    EXPECT_TRUE(Sent().empty()) << "the episode page shows";
    Click(m_QuestTab);
    std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ((std::vector<uint8_t>{2, 0}), sent[0].body);
    // The page changes at once, before any answer, and its list stays disabled under the loading
    // message.
    EXPECT_TRUE(Shown(m_QuestFrame));
    EXPECT_FALSE(Shown(m_EpisodeFrame));
    EXPECT_TRUE(Shown(m_Loading));
    EXPECT_FALSE(Enabled(m_QuestList));
    Click(m_QuestTab);
    EXPECT_TRUE(Sent().empty());
    Click(m_EpisodeTab);
    sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ((std::vector<uint8_t>{1, 3}), sent[0].body) << "the current grade";
    // Going back does not bring up the two old entries: the page is empty until a new answer
    // comes.
    EXPECT_EQ("00 / 00", RaTestText(m_PageText));
    // Four presses but two sounds: a tab that is already shown neither asks nor plays.
    EXPECT_EQ((Lines{"PlayUISound(2)", "PlayUISound(2)"}), Calls());
}
