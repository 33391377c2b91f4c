// The community events.
#include "RaCommunityEvents.h"

#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"

using namespace RaRelay;

namespace
{
enum
{
    DETAIL_PENDING = 9 // the friend recall's request held my avatar back
};
} // namespace

void RaCJoinCMSEvent::Relay(RaCSvrEventBase *msg, unsigned short)
{
    ForwardToUI(ENGINE_CODE, msg);
}

void RaCFriendEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    if (id == RaCSvrEvent_MSG_GAME_FRIEND_RECALL_ANS::MSG_ID ||
        id == RaCSvrEvent_MSG_GAME_FRIEND_RECALL_RESULT_NTF::MSG_ID)
        SubGameDetail(DETAIL_PENDING, 1);
    ForwardToUI(ENGINE_CODE, msg);
}

void RaCPhoneEvent::Relay(RaCSvrEventBase *msg, unsigned short)
{
    ForwardToUI(ENGINE_CODE, msg);
}

void RaCMemoEvent::Relay(RaCSvrEventBase *msg, unsigned short)
{
    ForwardToUI(ENGINE_CODE, msg);
}

void RaCNameCardEvent::Relay(RaCSvrEventBase *msg, unsigned short)
{
    ForwardToUI(ENGINE_CODE, msg);
}

void RaCNewspaperEvent::Relay(RaCSvrEventBase *msg, unsigned short)
{
    ForwardToUI(ENGINE_CODE, msg);
}

void RaCGuildEvent::Relay(RaCSvrEventBase *msg, unsigned short)
{
    if (auto *rename = BodyOf<RaCSvrEvent_MSG_GAME_GUILD_CHANGE_NAME_NTF>(msg))
    {
        // The new club name goes to the character's name plate; a character not in the area is
        // nobody to tell.
        const int character = LocalID(0, rename->idChar);
        if (character > 0)
            HandTo(character, ENGINE_CODE, msg);
        return;
    }
    ForwardToUI(ENGINE_CODE, msg);
}
