/*
 * Sorts title messages into a refresh of the nickname body or a message to the player. The gain,
 * activate and deactivate notifications go straight to RefreshTitles; the equip and strip answers
 * do so only on success and otherwise turn their result into a notice or an alarm. No state is
 * kept between messages, and the status window is looked up anew for each one.
 */
#include "RaCTitleEventProcess.h"

#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCLocaleString.h"
#include "RaGameCalls.h"
#include "RaSvrEventClasses.h"
#include "RaUICalls.h"

#include <string>

void RaCTitleEventProcess::RefreshTitles(RaCFrameCommon *status)
{
    if (!status)
        return;
    // An id of 0 means the class is not known, and the status window is then not asked for a body.
    const uint32_t bodyClass = RaFindUIClassID("RaCGameAvatarStatusNicknameFrame");
    if (RaCFrameCommon *nickname = bodyClass ? UICallRaCGameAvatarStatusFrameGetBody(status, bodyClass) : nullptr)
        UICallRaCGameAvatarStatusNicknameFrameRefresh(nickname);
}

void RaCTitleEventProcess::Notice(int text)
{
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(GetLocaleStringEx(text, nullptr, 1, 1).c_str(), NOTICE_COLOR);
}

int RaCTitleEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    RaCFrameCommon *status = FindFrame("RaCGameAvatarStatusFrame");
    switch (msg->GetID())
    {
    // These three share one path because the refresh uses nothing from the message.
    case RaCSvrEvent_MSG_GAME_GET_TITLE_NTF::MSG_ID:
    case RaCSvrEvent_MSG_GAME_DEACTIVATE_TITLE_NTF::MSG_ID:
    case RaCSvrEvent_MSG_GAME_ACTIVATE_TITLE_NTF::MSG_ID:
        RefreshTitles(status);
        break;
    case RaCSvrEvent_MSG_GAME_EQUIP_TITLE_ANS::MSG_ID:
        switch (static_cast<RaCSvrEvent_MSG_GAME_EQUIP_TITLE_ANS *>(msg)->result)
        {
        case SBMSG::RC_SUCCEED:
            RefreshTitles(status);
            break;
        // Both results give the same notice, so the player cannot tell them apart.
        case SBMSG::RC_TITLE_OUT_OF_RANGE:
        case SBMSG::RC_TITLE_NO_GET:
            Notice(851);
            break;
        case SBMSG::RC_TITLE_NO_MORE_CHANGE: {
            const std::string text = GetLocaleStringEx(858, nullptr, 0, 1);
            UICallRaCAlmMsgMgrAddAlmMsg(2, 0, "", text.c_str(), "", ALARM_TIME, 0, nullptr, nullptr, 0);
            break;
        }
        case SBMSG::RC_TITLE_SAME:
            Notice(853);
            break;
        case SBMSG::RC_TITLE_NO_ACTIVE:
            Notice(855);
            break;
        case SBMSG::RC_TITLE_ALREADY_FORCED:
            Notice(857);
            break;
        case SBMSG::RC_TITLE_FORCED:
            Notice(854);
            break;
        // A result not listed above changes nothing and shows nothing.
        default:
            break;
        }
        break;
    case RaCSvrEvent_MSG_GAME_STRIP_TITLE_ANS::MSG_ID:
        // Unlike equipping, stripping has a single notice for every kind of failure.
        if (static_cast<RaCSvrEvent_MSG_GAME_STRIP_TITLE_ANS *>(msg)->result == SBMSG::RC_SUCCEED)
            RefreshTitles(status);
        else
            Notice(859);
        break;
    default:
        break;
    }
    return 0;
}
