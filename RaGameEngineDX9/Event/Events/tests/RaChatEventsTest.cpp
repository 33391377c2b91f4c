// The community and chat events: what reaches the UI, the characters and the server, in order,
// with the chat motion and emoticon tables written by the test.
#include "RaGameEventsWorld.h"

#include "QxCParamNode.h"
#include "TestSupport/DebugCapture.h"

#include <cstring>

namespace
{
// The journal is compared as a whole list, so a test checks the order of the sends and also that
// nothing else went out.
typedef std::vector<std::string> Lines;

// Command ids and motion ids differ, so an expected line such as "12 34" would show the two being
// swapped or one used for both.
enum
{
    WAVE = 12,
    WAVE_MOTION = 34,
    BOW = 13,
    BOW_MOTION = 35,
    SMILE = 2,
    GRIN = 3,
    HELLO = 4
};

// Loads small motion and emoticon tables, then hooks the test engine so that sends that carry a
// pointer are journalled by their content. Type plays the UI's chat input and Deliver the server's
// messages; both give back the journal lines for the test to compare.
class RaChatEventsTest : public RaGameEventsWorld
{
  protected:
    RaChatEventsTest()
    {
        SbTableWriter motions;
        motions.AddInt(WAVE).AddWordString(u"/wave").AddInt(WAVE_MOTION).EndRow();
        // The table holds the command as UTF-16, while the test types it as the code page bytes c0
        // ce bb e7, so a match needs the two encodings brought together.
        motions.AddInt(BOW).AddWordString(u"/\uC778\uC0AC").AddInt(BOW_MOTION).EndRow(); // "/인사"
        LoadInfo(RaCAvatarInfoMgr::TABLE_MOTION, "CLI_COMMAND_MOTION.clt", motions);
        SbTableWriter emoticons;
        auto row = [&](int id, std::vector<std::u16string> texts) {
            // Each row gets exactly ten text cells: the two texts of SMILE are followed by eight
            // empty ones.
            texts.resize(10);
            // The table holds the id times ten: SMILE is written as 20, and the expected lines
            // show it as emoticon 2.
            emoticons.AddInt(id * 10);
            for (const auto &t : texts)
                emoticons.AddWordString(t);
            emoticons.EndRow();
        };
        // The order of the rows matters: SMILE stands before GRIN, and the "table order wins" case
        // depends on it.
        row(SMILE, {u":)", u"^^"});
        row(GRIN, {u":D"});
        row(HELLO, {u"\uC548\uB155"}); // "안녕"
        LoadInfo(RaCAvatarInfoMgr::TABLE_EMOTICON, "MATCHING_EMOTICON.clt", emoticons);

        // The server's requests noted by what they carry; my avatar's answer to the chat motion.
        m_Engine.m_OnSend = [](const RaRelayTestEngine::SENT &s) {
            // Other sends keep the line the journal already has for them.
            if (s.target != -8 || s.msg != 212)
                return;
            auto *msg = reinterpret_cast<RaCSvrEventBase *>(s.value1);
            // A server message of neither kind stays "?" in the journal, so it can't pass for an
            // expected line.
            std::string line = "?";
            if (auto *chat = RaRelay::BodyOf<RaCSvrEvent_MSG_GAME_CHAT_NTF>(msg))
                line = "chat '" + chat->msg + "' e" + std::to_string(chat->idEmoticon) + " s" +
                       std::to_string(chat->idSender) + " c" + std::to_string(chat->color);
            else if (auto *aoi = RaRelay::BodyOf<RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF>(msg))
            {
                int32_t v[4] = {};
                // On a size other than 16 bytes the assertion leaves the lambda, so the copy below
                // never runs past the four integers.
                ASSERT_EQ(sizeof(v), aoi->data.GetSize());
                std::memcpy(v, aoi->data.GetData(), sizeof(v));
                line = "aoi " + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," +
                       std::to_string(v[3]);
            }
            // The hook rewrites the last line instead of adding one, which relies on the send
            // having been journalled before the hook is called.
            g_pRelayJournal->back() = line;
        };
        // A character's balloon noted with its text.
        m_Engine.m_OnSend = [this, note = m_Engine.m_OnSend](const RaRelayTestEngine::SENT &s) {
            if (s.target > 0 && s.msg == 143)
            {
                // The parameter is the emoticon and is printed only when it isn't zero: "me 143 p2
                // '...'" with one, "me 143 '...'" without.
                g_pRelayJournal->back() = m_Engine.Name(s.target) + " 143" +
                                          (s.param ? " p" + std::to_string(s.param) : std::string()) + " '" +
                                          reinterpret_cast<const char *>(s.value1) + "'";
            }
            // The earlier hook was copied into the capture before this one replaced it. Reading
            // m_Engine.m_OnSend here instead would make the lambda call itself.
            note(s);
        };
        // The answer is read through this at each send, so a test can change m_nMotionAnswer
        // between two inputs.
        m_Engine.m_Answer = [this](const RaRelayTestEngine::SENT &s) -> DWORD_PTR {
            return s.target == m_nMe && s.msg == 329 ? m_nMotionAnswer : 0;
        };
        m_Server.GetRequestSender();
    }
    ~RaChatEventsTest() override
    {
        // The hooks capture this and must go before the fixture's members do; a message sent
        // during the base's teardown would otherwise reach a destroyed object.
        m_Engine.m_OnSend = nullptr;
        m_Engine.m_Answer = nullptr;
    }

    // The UI's chat input: a buffer node of the bytes, as typed (with or without the zero byte).
    Lines Type(const std::string &bytes)
    {
        QxCParamNode *node = NewParam();
        node->nType = QxCParamNode::TYPE_BUFFER;
        node->pBuffer = new char[bytes.size() ? bytes.size() : 1];
        std::memcpy(node->pBuffer, bytes.data(), bytes.size());
        // The length counts the zero byte when there is one: Z("hi") gives 3 and std::string("hi")
        // gives 2.
        node->dwValue2 = bytes.size();
        // Cleared just before the send, so the result holds the lines of this input and none of an
        // earlier one.
        m_Journal.clear();
        m_Engine.m_Msg = 0;
        SendMsg(-7, -4, 144, 0, node, DWORD_PTR(0));
        // One update runs before the journal is returned, so lines from work done there are
        // included.
        m_pMgr->Update();
        return m_Journal;
    }
    // Copies the text with its terminator, which a std::string built from a literal would leave
    // out.
    static std::string Z(const char *text)
    {
        return std::string(text, std::strlen(text) + 1);
    }

    // What my avatar answers to message 329: nonzero accepts the motion, 0 refuses it.
    DWORD_PTR m_nMotionAnswer = 1;
};

TEST_F(RaChatEventsTest, MotionCommandsPlayTheMotionAndTellTheAreaInsteadOfAChatLine)
{
    // "/WAVE" finds the table's "/wave", so commands match whatever their case. The avatar is
    // asked first, because the area hears of the motion only if it is accepted.
    EXPECT_EQ((Lines{"me 329 p1 12 34", "aoi 0,1,12,34"}), Type(Z("/WAVE")));
    EXPECT_EQ((Lines{"me 329 p1 13 35", "aoi 0,1,13,35"}), Type(Z("/\xc0\xce\xbb\xe7"))); // "/인사"
    // Refused by my avatar: nothing goes out.
    m_nMotionAnswer = 0;
    EXPECT_EQ((Lines{"me 329 p1 12 34"}), Type(Z("/wave")));
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaChatEventsTest, TypedTextIsMyBalloonWithTheFirstEmoticonOfTheTableAndAChatLine)
{
    // In "x :D then :)" the smile comes later in the text but earlier in the table, so the result
    // is 2, not 3. ":d" finds nothing: emoticons, unlike motion commands, keep their case. A
    // command counts only when it isn't preceded by other text.
    const struct
    {
        const char *name;
        std::string typed;
        Lines expected;
    } cases[] = {
        {"plain", Z("hi all"), {"me 143 'hi all'", "chat 'hi all' e0 s0 c0"}},
        {"table order wins", Z("x :D then :)"), {"me 143 p2 'x :D then :)'", "chat 'x :D then :)' e2 s0 c0"}},
        {"case kept", Z(":d"), {"me 143 ':d'", "chat ':d' e0 s0 c0"}},
        {"code page text",
         Z("\xbe\xc8\xb3\xe7!"), // "안녕!"
         {"me 143 p4 '\xbe\xc8\xb3\xe7!'", "chat '\xbe\xc8\xb3\xe7!' e4 s0 c0"}},
        {"motion inside a line", Z("say /wave"), {"me 143 'say /wave'", "chat 'say /wave' e0 s0 c0"}},
        // Without its zero byte the text ends with the node.
        {"no zero byte", std::string("cut^^"), {"me 143 p2 'cut^^'", "chat 'cut^^' e2 s0 c0"}},
        {"zero byte inside", std::string("ab\0cd", 5), {"me 143 'ab'", "chat 'ab' e0 s0 c0"}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, Type(c.typed));
    }

    // A message without a buffer node (a value, or a node of three floats) says nothing, logged.
    for (int withNode : {0, 1})
    {
        SCOPED_TRACE(withNode);
        // A new capture for each pass, so the log of the first can't satisfy the check of the
        // second.
        DebugCapture log;
        m_Journal.clear();
        if (withNode)
        {
            QxCParamNode *node = NewParam();
            node->nType = QxCParamNode::TYPE_VECTOR;
            SendMsg(-7, -4, 144, 0, node, DWORD_PTR(0));
        }
        else
            SendMsg(-7, -4, 144, 0, DWORD_PTR(5), DWORD_PTR(0));
        m_pMgr->Update();
        EXPECT_TRUE(m_Journal.empty());
        EXPECT_NE(std::string::npos, log.Text().find("no typed text")) << log.Text();
    }
    // Covers the typed buffers and also the refused vector node: all of them must have been given
    // back.
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaChatEventsTest, ReceivedChatShowsTheBalloonOverTheSpeakerAndTheLineInTheChatWindow)
{
    auto chat = [](int32_t sender, int32_t emoticon) {
        return Make<RaCSvrEvent_MSG_GAME_CHAT_NTF>([=](auto &b) {
            b.idSender = sender;
            b.idEmoticon = emoticon;
            b.msg.assign("yo");
        });
    };
    // The balloon comes before the chat window's line and carries the emoticon as its parameter.
    EXPECT_EQ((Lines{"other 143 p3 'yo'", "ui 143 msg"}), Deliver(143, chat(m_nOther, 3)));
    EXPECT_EQ((Lines{"me 143 'yo'", "ui 143 msg"}), Deliver(143, chat(m_nMe, 0)));
    // A speaker the id table did not know (0) gets no balloon.
    EXPECT_EQ((Lines{"ui 143 msg"}), Deliver(143, chat(0, 0)));
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaChatEventsTest, NoticesGoToTheirWindowsAndOtherMessagesAreOnlyGivenBack)
{
    // The same event code 143 leads to different windows by the message inside it: 145 for errors
    // and alerts, 146 for the other notices, none for an unrelated message.
    const struct
    {
        const char *name;
        int code;
        // A function, not a message, so that each message is made when its case runs and the
        // storage check after it sees that one alone.
        RaCSvrEventBase *(*make)();
        Lines expected;
    } cases[] = {
        {"error", 143, [] { return Make<RaCSvrEvent_MSG_ERR_MSG_NTF>(); }, {"ui 145 msg"}},
        {"alert", 143, [] { return Make<RaCSvrEvent_MSG_ALERT_MSG_NTF>(); }, {"ui 145 msg"}},
        {"print", 143, [] { return Make<RaCSvrEvent_MSG_PRINT_MSG_NTF>(); }, {"ui 146 msg"}},
        {"command result", 143, [] { return Make<RaCSvrEvent_MSG_GAME_CHEAT_RESULT_NTF>(); }, {"ui 146 msg"}},
        {"announcement", 143, [] { return Make<RaCSvrEvent_MSG_GAME_ANNOUNCE_NTF>(); }, {"ui 146 msg"}},
        {"another id", 143, [] { return Make<RaCSvrEvent_MSG_GAME_SET_HP_NTF>(); }, {}},
        {"info opened", 343, [] { return Make<RaCSvrEvent_MSG_GAME_ENTER_OTHER_CHAR_INFO_NTF>(); }, {"ui 343 msg"}},
        {"info closed", 343, [] { return Make<RaCSvrEvent_MSG_GAME_LEAVE_OTHER_CHAR_INFO_NTF>(); }, {"ui 343 msg"}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, Deliver(c.code, c.make()));
        EXPECT_EQ(0, GetStorageUseSize());
    }
}

TEST_F(RaChatEventsTest, CommunityMessagesReachTheUIUnderTheirEventsCode)
{
    // The memo message is delivered under 196, 197 and 199 and leaves under the same number each
    // time, so the event's code decides and not the message's type.
    const struct
    {
        const char *name;
        int code;
        RaCSvrEventBase *(*make)();
    } cases[] = {
        {"join", 193, [] { return Make<RaCSvrEvent_MSG_TRANS_JOIN_CMS_ANS>(); }},
        {"friend", 194, [] { return Make<RaCSvrEvent_MSG_COMM_FRIEND_CONNECT_NTF>(); }},
        {"phone", 195, [] { return Make<RaCSvrEvent_MSG_COMM_CALL_MSG_NTF>(); }},
        {"memo", 196, [] { return Make<RaCSvrEvent_MSG_COMM_MEMO_ARRIVE_NTF>(); }},
        {"name card", 197, [] { return Make<RaCSvrEvent_MSG_COMM_MEMO_ARRIVE_NTF>(); }},
        {"newspaper", 199, [] { return Make<RaCSvrEvent_MSG_COMM_MEMO_ARRIVE_NTF>(); }},
        {"guild", 203, [] { return Make<RaCSvrEvent_MSG_COMM_GUILD_CHANGE_NAME_NTF>(); }},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines{"ui " + std::to_string(c.code) + " msg"}, Deliver(c.code, c.make()));
        EXPECT_EQ(0, GetGameDetail(9));
    }
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaChatEventsTest, FriendRecallAnswersReleaseMyAvatarWhateverTheirResult)
{
    // Starting from 3 tells a count going down by one (3, 2, 1) from a value simply reset to 0.
    SetGameDetail(9, 3);
    EXPECT_EQ(Lines{"ui 194 msg"}, Deliver(194, Make<RaCSvrEvent_MSG_GAME_FRIEND_RECALL_ANS>(
                                                    [](auto &b) { b.result = static_cast<decltype(b.result)>(2); })));
    EXPECT_EQ(2, GetGameDetail(9));
    EXPECT_EQ(Lines{"ui 194 msg"}, Deliver(194, Make<RaCSvrEvent_MSG_GAME_FRIEND_RECALL_RESULT_NTF>()));
    EXPECT_EQ(1, GetGameDetail(9));
}

TEST_F(RaChatEventsTest, AGuildRenameInTheGameGoesToTheNamedCharacterNeverTheUI)
{
    auto rename = [](int32_t id) {
        return Make<RaCSvrEvent_MSG_GAME_GUILD_CHANGE_NAME_NTF>([=](auto &b) {
            b.idChar = id;
            b.guildName[0] = u'G';
        });
    };
    // The message names the character by its server id, and the journal shows that it reached the
    // matching local one.
    EXPECT_EQ(Lines{"other 203 msg"}, Deliver(203, rename(SV_OTHER)));
    EXPECT_TRUE(Deliver(203, rename(SV_UNKNOWN)).empty());
    // The rename for the unknown id reached nobody, yet its storage must be released too.
    EXPECT_EQ(0, GetStorageUseSize());
}
} // namespace
