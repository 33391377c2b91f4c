// The NPC, quest and grade events.
#include "RaNpcEvents.h"

#include "RaCAccessGameDetails.h"
#include "RaCLocaleString.h"
#include "RaCPromotionTracker.h"
#include "RaCServer.h"
#include "RaEventTriggerCalls.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaSvrEventClasses.h"

#include <string>

using namespace RaRelay;

namespace
{
enum
{
    RC_SUCCEED = 1,
    // Engine messages: make an object of a factory kind, destroy an object.
    ENGINE_CREATE = 16,
    ENGINE_DESTROY = 17,
    KIND_NPC = 34,
    KIND_GRADE_UP_MOVIE = 53,
    // The UI manager: a chat line, the sell price for the NPC sale window, the avatar status window.
    UI_CHAT_LINE = 143,
    UI_SELL_PRICE = 255,
    UI_AVATAR_STATUS = 227,
    CHAT_PRINT = 1,
    CHAT_KIND_NOTICE = 3,
    // Handed to my avatar with the coupon's result: its item-answer handling adds the items.
    ITEM_ANSWER = 160,
    // The minimap's NPC category and its icons.
    MINIMAP_NPC = 6,
    ICON_NPC = 1,
    ICON_NPC_SCHOOL = 4,
    // Game detail 7 at 1: the player is at a school's facility.
    INTERACTION_SCHOOL = 1,
    HELP_QUEST = 311,
    NOTICE_STATUS_BONUS = 2
};

template <class T> bool Is(unsigned short id)
{
    return id == T::MSG_ID;
}

RaCPromotionTracker *Tracker()
{
    return RaCPromotionTracker::GetInstance();
}

// The kind (top 8 bits) and type id (low 24 bits) of an item type, each sign-extended.
int ItemKindOf(uint32_t idType)
{
    return static_cast<int8_t>(idType >> 24);
}
int ItemTypeIdOf(uint32_t idType)
{
    const int32_t low = static_cast<int32_t>(idType & 0xFFFFFF);
    return low & 0x800000 ? low - 0x1000000 : low;
}

// Whether the object of the id is an NPC: the engine's last made object is an older one when the
// factory made nothing, and that one must not be taken for the NPC.
bool IsNpcObject(int id)
{
    RaCAccessGameDetails access;
    QxCPtr<QxCObject> object = access.GetObject(id);
    return object && object.Get()->GetClassType() == KIND_NPC;
}

// Whether a quest answer moved items: either of its lists has an element.
template <class Body> bool MovesItems(const Body &body)
{
    return !body.vecUseItem.empty() || !body.vecAcqItem.empty();
}
} // namespace

// ---- NPC arrival and departure --------------------------------------------------------------------

void RaCNPCInfoEvent::Start()
{
    m_nUpdatesLeft = 1;
    RaCSvrEventBase *msg = Received(GetMessage(ENGINE_CODE));
    if (msg)
        Relay(msg, msg->GetID());
}

int RaCNPCInfoEvent::Update()
{
    return --m_nUpdatesLeft > 0 ? EVENT_RUNNING : EVENT_DONE;
}

void RaCNPCInfoEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    RaCServer *server = RaCServer::GetSingletonPtr();
    if (!server)
        return;
    if (auto *create = BodyOf<RaCSvrEvent_MSG_GAME_NPC_CREATE_NTF>(msg))
    {
        if (server->ToLocalId(RaCServer::MAP_NPC, create->idNpc) != -1)
            return;
        Send(-1, ENGINE_CREATE, KIND_NPC, reinterpret_cast<DWORD_PTR>(msg));
        const int npc = GetLastCreatedObjectID();
        if (!IsNpcObject(npc))
            return;
        // The object reads the announcement on the next frame: the event outlives that frame's
        // posted messages.
        m_nUpdatesLeft = 2;
        server->RegisterId(RaCServer::MAP_NPC, create->idNpc, npc);
        const int icon = IsSchoolZoneType() || GetGameDetail(7) == INTERACTION_SCHOOL ? ICON_NPC_SCHOOL : ICON_NPC;
        RaEventTriggerCalls::Get().pfnInsertMinimapObject(MINIMAP_NPC, npc, icon, 0, 0.0f, 0.0f, 0);
    }
    else if (Is<RaCSvrEvent_MSG_GAME_NPC_DELETE_NTF>(id))
    {
        const int npc = server->ToLocalId(RaCServer::MAP_NPC, BodyOf<RaCSvrEvent_MSG_GAME_NPC_DELETE_NTF>(msg)->idNpc);
        if (npc < 0)
            return;
        Post(-1, ENGINE_DESTROY, npc);
        server->UnregisterLocalId(RaCServer::MAP_NPC, npc);
        RaEventTriggerCalls::Get().pfnRemoveMinimapObject(MINIMAP_NPC, npc);
    }
}

// ---- trade, dialogs and coupons -------------------------------------------------------------------

void RaCTradeWithNPC::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    int refresh = 1;
    if (Is<RaCSvrEvent_MSG_GAME_BUY_FROM_NPC_ANS>(id) || Is<RaCSvrEvent_MSG_GAME_SELL_TO_NPC_ANS>(id))
    {
        HandTo(MyAvatar(), ENGINE_CODE, msg);
        ForwardToUI(ENGINE_CODE, msg);
    }
    else if (auto *answer = BodyOf<RaCSvrEvent_MSG_GAME_SELL_ITEM_PRICE_ANS>(msg))
    {
        // The body is packed: the window reads the price from an aligned copy while it is sent.
        const int64_t price = answer->price;
        Send(-7, UI_SELL_PRICE, ItemKindOf(answer->idType), static_cast<DWORD_PTR>(ItemTypeIdOf(answer->idType)),
             reinterpret_cast<DWORD_PTR>(&price));
        refresh = 0;
    }
    else if (auto *exchange = BodyOf<RaCSvrEvent_MSG_GAME_NPC_ITEM_EXCHANGE_NTF>(msg))
    {
        HandTo(MyAvatar(), ENGINE_CODE, msg);
        const std::string text = exchange->msgInfo.idText != 0
                                     ? GetLocaleStringEx(exchange->msgInfo.idText, &exchange->msgInfo.vecArg, 1, 1)
                                     : std::string(exchange->msg);
        if (!text.empty())
            Send(-7, UI_CHAT_LINE, CHAT_PRINT, reinterpret_cast<DWORD_PTR>(text.c_str()), CHAT_KIND_NOTICE);
    }
    else
        return;
    if (refresh)
        NotifyItemsChanged(1, 0);
}

void RaCNPCDialogEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    if (Is<RaCSvrEvent_MSG_GAME_NPC_ACTION_END_NTF>(id))
    {
        // The player's dealing with the NPC is over.
        SetGameDetail(7, 0);
        SetGameDetail(14, 0);
        return;
    }
    ForwardToUI(ENGINE_CODE, msg);
}

void RaCNPCEventCoupon::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    ForwardToUI(ENGINE_CODE, msg);
    if (Is<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_COUPON_RESULT_NTF>(id))
    {
        HandTo(MyAvatar(), ITEM_ANSWER, msg);
        NotifyItemsChanged(1, 0);
    }
}

// ---- quests and grades ----------------------------------------------------------------------------

void RaCQuestEvent::Relay(RaCSvrEventBase *msg, unsigned short)
{
    int items = 0, recalc = 0, status = 0;
    if (auto *result = BodyOf<RaCSvrEvent_MSG_GAME_QUEST_RESULT_NTF>(msg))
    {
        HandTo(MyAvatar(), ENGINE_CODE, msg);
        ForwardToUI(ENGINE_CODE, msg);
        items = MovesItems(*result);
        if (RaCPromotionTracker *tracker = Tracker())
            tracker->OnQuestResult(msg);
        if (result->spReward_sn > 0)
            recalc = status = 1;
    }
    else if (auto *get = BodyOf<RaCSvrEvent_MSG_GAME_GET_QUEST_NTF>(msg))
    {
        HandTo(MyAvatar(), ENGINE_CODE, msg);
        ForwardToUI(ENGINE_CODE, msg);
        items = static_cast<int>(get->result) == RC_SUCCEED && MovesItems(*get);
        ShowGameHelp(HELP_QUEST);
    }
    else if (auto *giveUp = BodyOf<RaCSvrEvent_MSG_GAME_GIVE_UP_QUEST_ANS>(msg))
    {
        HandTo(MyAvatar(), ENGINE_CODE, msg);
        ForwardToUI(ENGINE_CODE, msg);
        items = static_cast<int>(giveUp->result) == RC_SUCCEED && MovesItems(*giveUp);
    }
    else
    {
        int32_t idChar = 0;
        if (auto *start = BodyOf<RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_START_NTF>(msg))
            idChar = start->idChar;
        else if (auto *stop = BodyOf<RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_STOP_NTF>(msg))
            idChar = stop->idChar;
        else
            return;
        // The handler has made idChar a local object id already.
        HandTo(idChar, ENGINE_CODE, msg);
        if (idChar == MyAvatar())
            recalc = status = 1;
    }
    if (items)
        NotifyItemsChanged(1, 1);
    if (recalc)
        NotifyItemNotice(NOTICE_STATUS_BONUS);
    if (status)
        Send(-7, UI_AVATAR_STATUS);
}

void RaCGradeUpEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    RaCPromotionTracker *tracker = Tracker();
    if (Is<RaCSvrEvent_MSG_GAME_GRADE_UP_NTF>(id))
    {
        HandTo(MyAvatar(), ENGINE_CODE, msg);
        ForwardToUI(ENGINE_CODE, msg);
        if (tracker)
            tracker->LoadPromoteInfo(msg);
        Post(-7, UI_AVATAR_STATUS);
        Post(-1, ENGINE_CREATE, KIND_GRADE_UP_MOVIE);
    }
    else if (Is<RaCSvrEvent_MSG_GAME_PROMOTE_INFO_NTF>(id))
    {
        ForwardToUI(ENGINE_CODE, msg);
        if (tracker)
            tracker->LoadPromoteInfo(msg);
    }
    else if (Is<RaCSvrEvent_MSG_GAME_PROMOTE_READY_ANS>(id))
    {
        ForwardToUI(ENGINE_CODE, msg);
        if (tracker)
            tracker->OnPromoteReadyAnswer(msg);
    }
}
