/*
 * Sends title messages to the title event process under two CMS states and three window setups,
 * and compares the recorded calls with a table. Each row holds a message id, a result and the
 * expected lines. The row's message is built and delivered by its id, then the recorded lines are
 * joined into one string for the comparison. Rows that expect a refresh have their expectation cut
 * down when the status window or its body is absent.
 */
#include "RaCTitleEventProcess.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Lines;

std::string Notice(int text)
{
    return "RaCChatMgr::AddChatMsgToAllLogs(\"T" + std::to_string(text) + "/1\", 0xFF0000)";
}

// One message of the title group: the id and, for the answers, the result.
struct TitleMsg
{
    unsigned short id;
    int result;
};

// The id picks the message type to build. The result reaches only the equip and strip answers, and
// the other types ignore it. Every branch also checks that the process returns 0.
void Deliver(RaCTitleEventProcess &process, const TitleMsg &m)
{
    switch (m.id)
    {
    // Each case has its own braces because msg has another type in each one, and a switch may not
    // jump past an initialised variable in the same scope.
    case RaCSvrEvent_MSG_GAME_EQUIP_TITLE_ANS::MSG_ID: {
        SbReceived<RaCSvrEvent_MSG_GAME_EQUIP_TITLE_ANS> msg;
        msg->result = static_cast<SBMSG::_TypeResultCode>(m.result);
        msg->idChar = 7;
        msg->idTitle = 3;
        EXPECT_EQ(0, process.ProcessMessage(msg.Get()));
        break;
    }
    case RaCSvrEvent_MSG_GAME_STRIP_TITLE_ANS::MSG_ID: {
        SbReceived<RaCSvrEvent_MSG_GAME_STRIP_TITLE_ANS> msg;
        msg->result = static_cast<SBMSG::_TypeResultCode>(m.result);
        EXPECT_EQ(0, process.ProcessMessage(msg.Get()));
        break;
    }
    case RaCSvrEvent_MSG_GAME_GET_TITLE_NTF::MSG_ID: {
        SbReceived<RaCSvrEvent_MSG_GAME_GET_TITLE_NTF> msg;
        EXPECT_EQ(0, process.ProcessMessage(msg.Get()));
        break;
    }
    case RaCSvrEvent_MSG_GAME_DEACTIVATE_TITLE_NTF::MSG_ID: {
        SbReceived<RaCSvrEvent_MSG_GAME_DEACTIVATE_TITLE_NTF> msg;
        EXPECT_EQ(0, process.ProcessMessage(msg.Get()));
        break;
    }
    case RaCSvrEvent_MSG_GAME_ACTIVATE_TITLE_NTF::MSG_ID: {
        SbReceived<RaCSvrEvent_MSG_GAME_ACTIVATE_TITLE_NTF> msg;
        EXPECT_EQ(0, process.ProcessMessage(msg.Get()));
        break;
    }
    default: { // a message of another group under the id
        SbReceived<RaCSvrEvent_MSG_GAME_GRADE_UP_NTF> msg;
        EXPECT_EQ(0, process.ProcessMessage(msg.Get()));
        break;
    }
    }
}

TEST(RaCTitleEventProcessTest, EveryRowAndResult)
{
    SbNamedTexts texts({{851, 0}, {853, 0}, {854, 0}, {855, 0}, {857, 0}, {858, 0}, {859, 0}});
    // Two calls in order: the status window is asked for its body, then the nickname frame it
    // returned is refreshed.
    const std::string refresh = "RaCGameAvatarStatusFrame::GetBody(RaCGameAvatarStatusFrame, 0x2087022)\n"
                                "RaCGameAvatarStatusNicknameFrame::Refresh(RaCGameAvatarStatusNicknameFrame)";
    const std::string shortAlarm = "RaCAlmMsgMgr::AddAlmMsg(2, 0, \"\", \"T858/1\", \"\", 1600, 0, null, null, 0)";
    struct Row
    {
        TitleMsg msg;
        std::string expected; // lines split by '\n'; empty for none
    };
    // For 31139, results 10154 and 10157 share text 851, while 0 and the neighbours of the range,
    // 10153 and 10161, expect nothing. The same result can differ by message: 10155 gives the
    // alarm for 31139 but notice 859 for 31141, where each tested result other than 1 gives 859.
    const Row rows[] = {
        {{31137, 0}, refresh},         {{31139, 1}, refresh},
        {{31139, 10154}, Notice(851)}, {{31139, 10155}, shortAlarm},
        {{31139, 10156}, Notice(853)}, {{31139, 10157}, Notice(851)},
        {{31139, 10158}, Notice(855)}, {{31139, 10159}, Notice(857)},
        {{31139, 10160}, Notice(854)}, {{31139, 0}, ""},
        {{31139, 10161}, ""},          {{31139, 10153}, ""},
        {{31141, 1}, refresh},         {{31141, 0}, Notice(859)},
        {{31141, 10155}, Notice(859)}, {{31142, 0}, refresh},
        {{31143, 0}, refresh},         {{31100, 0}, ""},
    };
    // The process does not look at the CMS state; without the status window or its nickname body
    // the refreshes are skipped and the notices still come.
    for (int cms : {0, 1})
        for (int window : {0, 1, 2}) // none, the window without the body, both
            for (const Row &row : rows)
            {
                SCOPED_TRACE("id " + std::to_string(row.msg.id) + " result " + std::to_string(row.msg.result) +
                             " cms " + std::to_string(cms) + " window " + std::to_string(window));
                // Built anew for each combination, so no frame or prepared answer carries over to
                // the next one.
                SbUIProcessHarness harness;
                harness.m_Page.GetControl()->SetCMSState(cms);
                if (window > 0)
                {
                    // Kept because the nickname frame is added under it. With window 1 no answer
                    // is prepared for GetBody, which stands for a status window without its body.
                    RaCFrameCommon *status = harness.m_Page.AddFrame("RaCGameAvatarStatusFrame");
                    if (window == 2)
                        harness.m_Calls.Answer("RaCGameAvatarStatusFrame::GetBody",
                                               static_cast<RaCFrameCommon *>(harness.m_Page.AddFrame(
                                                   "RaCGameAvatarStatusNicknameFrame", 0, status)));
                }
                RaCTitleEventProcess process;
                process.SetGameControl(harness.m_Page.GetControl());
                Deliver(process, row.msg);
                std::string got;
                // The separator goes only between lines, so two calls match the form of refresh
                // and no calls give an empty string.
                for (const std::string &line : harness.Take())
                    got += (got.empty() ? "" : "\n") + line;
                std::string expected = row.expected;
                // Only refresh rows depend on the window: nothing without it, the GetBody call
                // alone without the body, both calls with both. Notices and the alarm are compared
                // unchanged.
                if (expected == refresh)
                    expected = window == 0   ? ""
                               : window == 1 ? "RaCGameAvatarStatusFrame::GetBody(RaCGameAvatarStatusFrame, 0x2087022)"
                                             : refresh;
                EXPECT_EQ(expected, got);
                EXPECT_TRUE(harness.m_Alarms.Ids().empty());
            }
}
} // namespace
