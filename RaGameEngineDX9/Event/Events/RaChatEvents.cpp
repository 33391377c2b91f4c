// The chat and notice events.
#include "RaChatEvents.h"

#include "RaCAvatarInfoMgr.h"
#include "RaCSvrRequestSender.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"
#include "QxCParamNode.h"

#include <cstring>

using namespace RaRelay;

namespace
{
enum
{
    UI = -7,
    // The UI manager: error and alert texts; printed notices, command results and announcements.
    UI_ERROR_TEXT = 145,
    UI_NOTICE_TEXT = 146,
    // To a character: say the text in the speech balloon (parameter: the facial expression).
    MSG_SPEAK = 143,
    // To my avatar: start a chat motion (parameter 1, the command's id, its motion); nonzero when
    // it started.
    MSG_CHAT_MOTION = 329
};

template <class T> int Is(unsigned short id)
{
    return id == T::MSG_ID;
}
} // namespace

void RaCReceiveChatMsg::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    if (Is<RaCSvrEvent_MSG_ERR_MSG_NTF>(id) || Is<RaCSvrEvent_MSG_ALERT_MSG_NTF>(id))
        ForwardToUI(UI_ERROR_TEXT, msg);
    else if (Is<RaCSvrEvent_MSG_PRINT_MSG_NTF>(id) || Is<RaCSvrEvent_MSG_GAME_CHEAT_RESULT_NTF>(id) ||
             Is<RaCSvrEvent_MSG_GAME_ANNOUNCE_NTF>(id))
        ForwardToUI(UI_NOTICE_TEXT, msg);
    else if (auto *chat = BodyOf<RaCSvrEvent_MSG_GAME_CHAT_NTF>(msg))
    {
        // The handler has put the speaker's local id in place, 0 for a speaker it does not know.
        if (chat->idSender > 0)
            Send(chat->idSender, MSG_SPEAK, chat->idEmoticon, reinterpret_cast<DWORD_PTR>(chat->msg.c_str()));
        ForwardToUI(ENGINE_CODE, msg);
    }
}

void RaCShowOtherCharInfoEvent::Relay(RaCSvrEventBase *msg, unsigned short)
{
    ForwardToUI(ENGINE_CODE, msg);
}

int RaCSendChatMsg::TextOf(const QxMESSAGE &msg, std::string &text)
{
    text.clear();
    if (!msg.bParamNode || !msg.dwValue1)
        return 0;
    const auto *node = reinterpret_cast<const QxCParamNode *>(msg.dwValue1);
    if (node->nType != QxCParamNode::TYPE_BUFFER || !node->pBuffer)
        return 0;
    const size_t size = static_cast<size_t>(node->dwValue2);
    text.assign(node->pBuffer, strnlen(node->pBuffer, size));
    return 1;
}

int RaCSendChatMsg::FindEmoticon(const char *text)
{
    RaCAvatarInfoMgr *table = RaCAvatarInfoMgr::GetSingletonPtr();
    if (!table || !text)
        return 0;
    for (const RaEMOTICON &emoticon : table->GetEmoticons())
    {
        if (std::strstr(text, emoticon.text.c_str()))
            return emoticon.nID;
    }
    return 0;
}

int RaCSendChatMsg::Update()
{
    std::string text;
    if (!TextOf(GetMessage(ENGINE_CODE), text))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCSendChatMsg: no typed text in the chat input's message\n");
        g_Log.LineSkip(1);
        return EVENT_DONE;
    }
    const int mine = MyAvatar();
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    RaCAvatarInfoMgr *table = RaCAvatarInfoMgr::GetSingletonPtr();
    const int index = table ? table->FindMotionCommandIndex(text.c_str()) : -1;
    if (index >= 0)
    {
        const RaMOTIONCOMMAND *command = table->GetMotionCommand(index);
        if (!command)
            return EVENT_DONE;
        const DWORD_PTR started = Send(mine, MSG_CHAT_MOTION, 1, static_cast<DWORD_PTR>(command->nMotion),
                                       static_cast<DWORD_PTR>(command->nParam));
        // The players around see the motion only when my avatar started it.
        if (started && sender)
            sender->SendBDataToAoiNtf(command->nMotion, command->nParam);
        return EVENT_DONE;
    }
    const int emoticon = FindEmoticon(text.c_str());
    Send(mine, MSG_SPEAK, emoticon, reinterpret_cast<DWORD_PTR>(text.c_str()));
    if (sender)
        sender->SendChatNtf(text.c_str(), emoticon);
    return EVENT_DONE;
}
