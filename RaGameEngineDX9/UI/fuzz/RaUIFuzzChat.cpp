// The UI fuzz target's case of the chat logs: texts of any bytes added to a log, and the three
// receive paths (a public line, a club line, a call's line) with names filling their fields,
// colour kinds, text ids and session keys from the input. The logs keep at most their limit of
// lines, each a piece of the text as given.
#include "RaCChatMgr.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"

#include "SbMsgGame.h"
#include "SbMsgGuild.h"
#include "SbMsgRecords.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void CheckLog(const RaCChatLog &log)
{
    if (log.GetLineCount() > RaCChatLog::LINE_LIMIT)
        std::abort();
    for (int i = 0; i < log.GetLineCount(); ++i)
        if (std::strchr(log.GetLineText(i), '\r') || std::strchr(log.GetLineText(i), '\n') ||
            (log.GetLineColor(i) >> 24) != 0xFF)
            std::abort();
}

void ReceiveChat(const uint8_t *data, size_t size)
{
    RaCChatMgr manager;
    RaUIFuzzReader in(data, size);
    const int32_t key = in.Int();
    const int32_t kind = in.Int();
    const int32_t textId = in.Int();
    SBMSG::CALL_INFO call;
    call.idChar = in.Int();
    call.phone = in.Int();
    in.Fill(call.name);
    SBMSG::MSG_GAME_CHAT_NTF chat;
    chat.color = kind;
    chat.msgInfo.idText = textId;
    in.Fill(chat.nameChar);
    SBMSG::MSG_COMM_GUILD_CHAT_NTF club;
    in.Fill(club.nameSender);
    const std::string text = in.Rest();
    chat.msg.assign(text);
    club.msg.assign(text);

    manager.GetLog(1)->BindSession(new RaCChatClubSession, RaCChatClubSession::KEY);
    manager.GetLog(2)->BindSession(new RaCChatPhoneSession(call), key);
    for (int round = 0; round < 3; ++round)
    {
        manager.GetLog(3)->AddText(text.c_str(), static_cast<uint32_t>(key), kind);
        static_cast<RaCChatPublicSession *>(manager.GetLogSession(0))->AddKindText(text.c_str(), kind);
        static_cast<RaCChatPublicSession *>(manager.GetLogSession(0))->OnChatNtf(chat);
        static_cast<RaCChatClubSession *>(manager.GetLogSession(1))->OnGuildChatNtf(club);
        // A key from the input finds the call or nothing.
        if (RaCChatSession *session = manager.FindSessionLog(kind, 2, 5))
            session->PrintReceived(text.c_str());
        if (RaCChatSession *session = manager.FindSessionLog(key, 2, 5))
            session->PrintReceived(text.c_str());
    }
    for (int i = 0; i < RaCChatMgr::LOG_COUNT; ++i)
        CheckLog(*manager.GetLog(i));
    manager.CloseChatSessions(2, 5);
}

RaUIFuzzCase s_Case(RAUI_FUZZ_CHAT, "chat logs", &ReceiveChat);
} // namespace
