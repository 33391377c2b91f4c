/*
 * Answers three kinds of quest message with a sound, an alarm and a change to the quest info
 * window. ProcessMessage picks the text number and passes it to AlarmWithQuestName, which gets the
 * name through GetQuestName, or to AlarmFailure when the result is not a success. The window may
 * be missing; sound and alarm do not depend on it.
 */
#include "RaCQuestEventProcess.h"

#include "RaCFrameCommon.h"
#include "RaCLocaleString.h"
#include "RaCQuestDB.h"
#include "RaGameText.h"
#include "RaSvrEventClasses.h"
#include "RaUICalls.h"
#include "RaUISounds.h"

// On false, *name keeps what the caller had in it.
bool RaCQuestEventProcess::GetQuestName(int questID, std::string *name)
{
    const RaQuest *quest = g_RaCQuestDB.FindQuestProps(questID);
    if (!quest)
        return false;
    // The record's name need not end inside its field.
    char16_t wide[sizeof(quest->szName) / sizeof(char16_t) + 1] = {};
    // wide is zeroed and one unit longer than the field, so a name that fills the field is still
    // terminated.
    std::char_traits<char16_t>::copy(wide, quest->szName, sizeof(quest->szName) / sizeof(char16_t));
    char narrow[QUEST_NAME_BYTES + 1] = {};
    WideToMulti(wide, narrow, sizeof(narrow));
    *name = narrow;
    return true;
}

void RaCQuestEventProcess::AlarmWithQuestName(int text, int questID)
{
    std::string name;
    // An unknown quest ends here without an alarm, although ProcessMessage has already played the
    // sound.
    if (!GetQuestName(questID, &name))
        return;
    RaTextArgList args;
    AddTextArg(args, name);
    // Alarm texts keep "<br>" as the alarm frames' markup.
    const std::string title = GetLocaleStringEx(text, nullptr, 0, 1);
    const std::string body = GetLocaleStringEx(text, &args, 0, 0);
    UICallRaCAlmMsgMgrAddAlmMsg(1, 2, title.c_str(), body.c_str(), "", ALARM_TIME, 0, nullptr, nullptr, 0);
}

void RaCQuestEventProcess::AlarmFailure(int text)
{
    const std::string body = GetLocaleStringEx(text, nullptr, 0, 0);
    UICallRaCAlmMsgMgrAddAlmMsg(2, 2, "", body.c_str(), "", ALARM_TIME, 0, nullptr, nullptr, 0);
}

int RaCQuestEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    RaCFrameCommon *questInfo = FindFrame("RaCGameQuestInfoFrame");
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_GAME_QUEST_RESULT_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_QUEST_RESULT_NTF *>(msg);
        PlayUISound(QUEST_SOUND);
        AlarmWithQuestName(TEXT_DONE, body->idQuest);
        if (questInfo)
            questInfo->BringToFront();
        break;
    }
    case RaCSvrEvent_MSG_GAME_GET_QUEST_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GET_QUEST_NTF *>(msg);
        PlayUISound(QUEST_SOUND);
        if (body->result == SBMSG::RC_SUCCEED)
            AlarmWithQuestName(TEXT_GOT, body->idQuest);
        else
            AlarmFailure(TEXT_GET_FAILED);
        // The window comes forward after a failure as well.
        if (questInfo)
            questInfo->BringToFront();
        break;
    }
    case RaCSvrEvent_MSG_GAME_GIVE_UP_QUEST_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GIVE_UP_QUEST_ANS *>(msg);
        PlayUISound(QUEST_SOUND);
        if (body->result == SBMSG::RC_SUCCEED)
        {
            AlarmWithQuestName(TEXT_GAVE_UP, body->idQuest);
            // The selection is cleared only on success, so a refused give-up leaves the quest
            // selected.
            if (questInfo)
                UICallRaCGameQuestInfoFrameClearSelectedQuest(questInfo);
        }
        else
        {
            AlarmFailure(TEXT_GIVE_UP_FAILED);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}
