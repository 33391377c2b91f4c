/*
 * Feeds server messages to the quest and grade-up event processes and compares the calls they
 * make, in order, with expected lists. The quest fixture loads its own rows into the global quest
 * table, so an alarm's quest name can be traced back from the id in the message. A harness records
 * sound, alarm and window calls as text, and taking the record empties it, so each check sees only
 * what came since the last one. Window steps also need the frame in the harness page and the
 * page's control handed to the process.
 */
#include "RaCGradeUpEventProcess.h"
#include "RaCQuestDB.h"
#include "RaCQuestEventProcess.h"
#include "SbTableWriter.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "DecryptManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Lines;

class RaCQuestEventProcessTest : public ::testing::Test
{
  protected:
    // The second number of a pair tells whether the text takes an argument: 812, 814 and 817 get
    // the quest name, 813 and 816 get nothing.
    RaCQuestEventProcessTest() : m_Texts({{812, 1}, {813, 0}, {814, 1}, {816, 0}, {817, 1}})
    {
        g_RaCQuestDB.Reload(); // no table archive: the tests' rows only
        SbTableWriter w;
        AddQuest(w, 42, u"Lost Cat");
        AddQuest(w, 43, std::u16string(20, u'\uAC00')); // 40 bytes in the code page
        // One single-byte letter and 14 two-byte characters make 29 bytes, so a limit of 28 falls
        // inside the last character.
        AddQuest(w, 44, u"A" + std::u16string(14, u'\uAC00'));
        const std::string plain = w.GetPlain();
        DecryptManager rows;
        // ASSERT macros cannot be used in a constructor, so a failed load is recorded here and the
        // test body still runs.
        EXPECT_EQ(1, rows.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        EXPECT_EQ(1, g_RaCQuestDB.LoadRows(RaCQuestDB::TABLE_QUESTS, rows, "QUEST_EX.clt"));
    }
    ~RaCQuestEventProcessTest() override
    {
        // The table is global, so without this the rows would still be there for the next test in
        // the program.
        g_RaCQuestDB.Reload();
    }
    static void AddQuest(SbTableWriter &w, int32_t id, const std::u16string &name)
    {
        // Ten cells in a fixed order of types make one row; only the id and the name matter to
        // these tests.
        w.AddInt(id).AddCharString("q").AddWordString(name).AddInt(1).AddWordString(u"d").AddWordString(u"t");
        w.AddWordString(u"g").AddInt(0).AddInt(0).AddInt(0).EndRow();
    }

    SbNamedTexts m_Texts;
};

TEST_F(RaCQuestEventProcessTest, EachMessageSoundsAlarmsAndRefreshesTheQuestWindow)
{
    const std::string sound = "PlayUISound(27)";
    const std::string front = "RaCGameQuestInfoFrame::BringToFront()";
    const std::string clear = "RaCGameQuestInfoFrame::ClearSelectedQuest(RaCGameQuestInfoFrame)";
    // The alarm that names the quest: the first text keeps the placeholder $1 and the second has
    // the name filled in, so 812 gives T812/1:$1 and T812/0:Lost Cat.
    auto alarm1 = [](int text, const char *name) {
        return "RaCAlmMsgMgr::AddAlmMsg(1, 2, \"T" + std::to_string(text) + "/1:$1\", \"T" + std::to_string(text) +
               "/0:" + name + "\", \"\", 2300, 0, null, null, 0)";
    };
    // The refusal alarm carries no quest name, which is why an unknown quest still gets it.
    auto alarm2 = [](int text) {
        return "RaCAlmMsgMgr::AddAlmMsg(2, 2, \"\", \"T" + std::to_string(text) + "/0\", \"\", 2300, 0, null, null, 0)";
    };
    struct Row
    {
        const char *what;
        int kind; // 0 result notice, 1 new quest, 2 given up
        int result;
        int quest;
        bool window;
        Lines expected;
    };
    // Quest 99 is not in the table: a success then loses its alarm but keeps the sound and the
    // window step. A refused new quest still brings the window forward, while a refused give-up
    // leaves it alone.
    const Row rows[] = {
        {"done", 0, 0, 42, true, {sound, alarm1(814, "Lost Cat"), front}},
        {"done, unknown quest", 0, 0, 99, true, {sound, front}},
        {"done, no window", 0, 0, 42, false, {sound, alarm1(814, "Lost Cat")}},
        {"new", 1, 1, 42, true, {sound, alarm1(812, "Lost Cat"), front}},
        {"new, unknown quest", 1, 1, 99, true, {sound, front}},
        {"new refused", 1, 0, 42, true, {sound, alarm2(813), front}},
        {"new refused, unknown quest", 1, 0, 99, true, {sound, alarm2(813), front}},
        {"new refused, other result", 1, 10001, 99, false, {sound, alarm2(813)}},
        {"given up", 2, 1, 42, true, {sound, alarm1(817, "Lost Cat"), clear}},
        {"given up, unknown quest", 2, 1, 99, true, {sound, clear}},
        {"given up, no window", 2, 1, 42, false, {sound, alarm1(817, "Lost Cat")}},
        {"give-up refused", 2, 0, 42, true, {sound, alarm2(816)}},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.what);
        // A new harness for each row keeps frames and alarms of one row out of the next.
        SbUIProcessHarness harness;
        if (row.window)
            harness.m_Page.AddFrame("RaCGameQuestInfoFrame");
        RaCQuestEventProcess process;
        process.SetGameControl(harness.m_Page.GetControl());
        if (row.kind == 0)
        {
            SbReceived<RaCSvrEvent_MSG_GAME_QUEST_RESULT_NTF> msg;
            // This message gets no result, so the result column has no effect for kind 0.
            msg->idQuest = row.quest;
            EXPECT_EQ(0, process.ProcessMessage(msg.Get()));
        }
        else if (row.kind == 1)
        {
            SbReceived<RaCSvrEvent_MSG_GAME_GET_QUEST_NTF> msg;
            msg->result = static_cast<SBMSG::_TypeResultCode>(row.result);
            msg->idQuest = row.quest;
            EXPECT_EQ(0, process.ProcessMessage(msg.Get()));
        }
        else
        {
            SbReceived<RaCSvrEvent_MSG_GAME_GIVE_UP_QUEST_ANS> msg;
            msg->result = static_cast<SBMSG::_TypeResultCode>(row.result);
            msg->idQuest = row.quest;
            EXPECT_EQ(0, process.ProcessMessage(msg.Get()));
        }
        // Comparing whole lists makes an extra call or a changed order fail as well as a missing
        // one.
        EXPECT_EQ(row.expected, harness.Take());
        EXPECT_TRUE(harness.m_Alarms.Ids().empty()); // no alarm is queued in the list
    }
}

// The limit counts bytes, not characters: quest 43 keeps 14 * 2 = 28 bytes, quest 44 keeps 1 + 13
// * 2 = 27.
TEST_F(RaCQuestEventProcessTest, QuestNamesAreCutAt28BytesWithoutSplittingACharacter)
{
    std::string name;
    ASSERT_TRUE(RaCQuestEventProcess::GetQuestName(43, &name));
    std::string expected;
    for (int i = 0; i < 14; ++i)
        expected += "\xB0\xA1"; // the first 14 of 20
    EXPECT_EQ(expected, name);
    ASSERT_TRUE(RaCQuestEventProcess::GetQuestName(44, &name));
    expected = "A";
    for (int i = 0; i < 13; ++i)
        expected += "\xB0\xA1"; // 27 bytes: the 14th character would not fit
    EXPECT_EQ(expected, name);
    EXPECT_FALSE(RaCQuestEventProcess::GetQuestName(99, &name));

    // The process has no control here, so only the sound and the alarm with the cut name are
    // expected.
    SbUIProcessHarness harness;
    RaCQuestEventProcess process;
    SbReceived<RaCSvrEvent_MSG_GAME_GET_QUEST_NTF> msg;
    msg->result = SBMSG::RC_SUCCEED;
    msg->idQuest = 43;
    process.ProcessMessage(msg.Get());
    std::string cut;
    for (int i = 0; i < 14; ++i)
        cut += "\xB0\xA1";
    EXPECT_EQ((Lines{"PlayUISound(27)", "RaCAlmMsgMgr::AddAlmMsg(1, 2, \"T812/1:$1\", \"T812/0:" + cut +
                                            "\", \"\", 2300, 0, null, null, 0)"}),
              harness.Take());
}

TEST_F(RaCQuestEventProcessTest, OtherMessagesAndAProcessWithoutControlChangeNothing)
{
    SbUIProcessHarness harness;
    harness.m_Page.AddFrame("RaCGameQuestInfoFrame");
    RaCQuestEventProcess process;
    process.SetGameControl(harness.m_Page.GetControl());
    SbReceived<RaCSvrEvent_MSG_GAME_GRADE_UP_NTF> other;
    // Handled and ignored messages both return 0, so only the empty record shows that this one was
    // ignored.
    EXPECT_EQ(0, process.ProcessMessage(other.Get()));
    EXPECT_TRUE(harness.Take().empty());

    RaCQuestEventProcess alone; // no control yet: the window steps are skipped
    SbReceived<RaCSvrEvent_MSG_GAME_QUEST_RESULT_NTF> msg;
    msg->idQuest = 42;
    alone.ProcessMessage(msg.Get());
    EXPECT_EQ((Lines{"PlayUISound(27)", "RaCAlmMsgMgr::AddAlmMsg(1, 2, \"T814/1:$1\", \"T814/0:Lost Cat\", \"\", 2300, "
                                        "0, null, null, 0)"}),
              harness.Take());
}

TEST_F(RaCQuestEventProcessTest, AGradeUpBringsTheStatusWindowForwardWhenThereIsOne)
{
    SbUIProcessHarness harness;
    RaCGradeUpEventProcess process;
    process.SetGameControl(harness.m_Page.GetControl());
    SbReceived<RaCSvrEvent_MSG_GAME_GRADE_UP_NTF> gradeUp;
    gradeUp->grade = 5;
    process.ProcessMessage(gradeUp.Get());
    EXPECT_TRUE(harness.Take().empty()); // no status window: nothing

    harness.m_Page.AddFrame("RaCGameAvatarStatusFrame");
    process.SetGameControl(harness.m_Page.GetControl());
    // Same process and same message as before; the added window is what makes the difference.
    EXPECT_EQ(0, process.ProcessMessage(gradeUp.Get()));
    EXPECT_EQ((Lines{"RaCGameAvatarStatusFrame::BringToFront()"}), harness.Take());

    SbReceived<RaCSvrEvent_MSG_GAME_QUEST_RESULT_NTF> other;
    process.ProcessMessage(other.Get());
    EXPECT_TRUE(harness.Take().empty());
}
} // namespace
