/*
 * Each operation takes one received server message, rewrites the server's object ids in its body
 * to local ids where the code knows them, and passes the same object on as an engine message to
 * the event manager. Most of the work is in choosing the map for an id and, for skills and
 * attacks, between a running event found by serial and a new one. The return value carries
 * ownership: 1 means the event manager took the message, 0 leaves it with the caller. Ids are
 * overwritten in place, so a test against the own server id has to come before the mapping. The
 * operations share one static server pointer, and without it those that depend on ids return 0,
 * while some others forward the body unmapped.
 */
#include "RaCSvrEventHandler.h"

#include "RaCServer.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"
#include "RaGameAPI.h"

#include <algorithm>
#include <cstring>

// Not owned, and shared by all handler objects because it is static. It is null until SetServer is
// called, so an operation tests it before touching the id maps or the registry.
RaCServer *RaCSvrEventHandler::ms_pServer = nullptr;

namespace
{
// The sender of the messages below is the server object's own fixed target, the -8 under which the
// engine knows RaCServer.
const int SERVER_ID = -8;
const int EVENT_MGR_ID = -4;
const int MSG_DELIVER = 256; // to the running event of the serial in w
const int EVENT_MSG = 152;   // what that event's message operation receives
// Sent with param 16 for an attack and 32 for a skill or its preparation, by avatars and monsters
// alike. The receiver can tell the body's family from that param.
const int CODE_OTHER_SKILL = 135;
const int CODE_DESTROY_OBJECT = 168;
const int CODE_GO = 342;

// These must stay equal to the values of RaCServer's enum, because they go straight into ToLocalId
// and UnregisterLocalId as map indices. A mismatch would search the wrong map without any error.
enum
{
    MAP_CHARACTER = 0,
    MAP_MONSTER = 1,
    MAP_NPC = 2
};

// The engine codes of the operations, from the schema.
#define RA_OPERATION_CODE(number, name, code) OP_##name = number, CODE_##name = code,
// One schema entry gives two enumerators: OnMove, for instance, yields OP_OnMove and CODE_OnMove.
// RA_PLAIN_OPERATION pastes CODE_ onto the method's name, so a method and its schema entry must be
// spelled alike.
enum : int
{
    RA_SVR_EVENT_OPERATION_CODES(RA_OPERATION_CODE)
};
#undef RA_OPERATION_CODE

// The body of a received message of a known class.
template <class T> typename T::Traits::Body &Body(RaCSvrEventBase *pMsg)
{
    // The cast is unchecked, so the caller must already know that the message is a T, from its
    // GetID or from the operation it arrived in. Returning the body base moves the address past
    // the WQMsg header.
    return *static_cast<T *>(pMsg);
}

// The event manager's answer is the new event's id, or 1 when a running event took the message:
// only then does someone own it.
int Send(int code, RaCSvrEventBase *pMsg, int param = 0)
{
    // The message travels as the first value here, but as the second in Deliver. A new event's id
    // such as 57 becomes 1; an answer of 0 means nobody took the message and the caller must still
    // free it.
    return SendMsg(SERVER_ID, EVENT_MGR_ID, code, param, reinterpret_cast<DWORD_PTR>(pMsg), DWORD_PTR(0)) ? 1 : 0;
}

// To the skill event of the serial that waits for this answer; no event has serial 0.
int Deliver(int32_t serial, RaCSvrEventBase *pMsg)
{
    // Callers may pass a registry result or a sequence number straight in without testing it
    // first. A 0 ends here and the message stays with the caller.
    if (serial == 0)
        return 0;
    // The serial goes in the param slot to pick the event, the first value names the operation
    // that event runs, and the message itself is the second value.
    return SendMsg(SERVER_ID, EVENT_MGR_ID, MSG_DELIVER, serial, DWORD_PTR(EVENT_MSG),
                   reinterpret_cast<DWORD_PTR>(pMsg))
               ? 1
               : 0;
}

// This is an id of the server's numbering. Comparing it with a body id that Map has already
// rewritten would compare two different numberings.
int32_t OwnId(RaCServer *pServer)
{
    return pServer->GetOwnServerId();
}

// Overwrites the id, so the server's number is lost, and an id without a pair becomes -1. Map each
// field once only: if server id 5001 has local id 12, a second pass would look up 12 as if it were
// a server id.
void Map(RaCServer *pServer, int map, int32_t &id)
{
    id = pServer->ToLocalId(map, id);
}

// Kinds 1, 4, 8 and 12 name avatars, kind 2 a monster; the others keep their id.
void MapTarget(RaCServer *pServer, SBMSG::TARGET_INFO &target)
{
    int32_t kind = static_cast<int32_t>(target.typeTarget);
    // The kind chooses the map because avatars and monsters are kept in separate ones. An id 70 is
    // looked up among characters for kind 4 and among monsters for kind 2, and stays 70 for kind
    // 3.
    if (kind == 1 || kind == 4 || kind == 8 || kind == 12)
        Map(pServer, MAP_CHARACTER, target.idTarget);
    else if (kind == 2)
        Map(pServer, MAP_MONSTER, target.idTarget);
}

// The first cntTarget records, but never past the records the list holds.
template <class TBody> void MapTargets(RaCServer *pServer, TBody &body)
{
    MapTarget(pServer, body.targetMain);
    // The count comes from the message, the size from the list itself. A count of 12 over 8
    // records maps 8, a count of 3 maps 3, and a count of 0 leaves just the main target mapped.
    size_t n = std::min<size_t>(body.cntTarget, body.targets.size());
    auto it = body.targets.begin();
    for (size_t i = 0; i < n; ++i, ++it)
        MapTarget(pServer, *it);
}

// A skill effect's target, given as a kind and an id as a target record gives them.
template <class TBody> void MapEffectTarget(RaCServer *pServer, TBody &body)
{
    // A temporary record lets these bodies follow the same kind rules as MapTarget. The id alone
    // is copied back; the body's type is left as it came.
    SBMSG::TARGET_INFO target = {};
    target.typeTarget = body.type;
    target.idTarget = body.id;
    MapTarget(pServer, target);
    body.id = target.idTarget;
}

// Maps id and sends the code unless the id has no local one (-1).
int MapAndSend(RaCServer *pServer, int map, int32_t &id, int code, RaCSvrEventBase *pMsg, int param = 0)
{
    // The id must be a reference into the message body, so that the receiver reads the local id
    // there. An object unknown on this side ends the message with 0, unlike the operations that
    // call Map and Send separately and pass a -1 on.
    Map(pServer, map, id);
    return id == -1 ? 0 : Send(code, pMsg, param);
}

// Maps the character id of the message when it is of one of the classes Ts.
template <class... Ts> void MapCharacterOf(RaCServer *pServer, RaCSvrEventBase *pMsg)
{
    ((pMsg->GetID() == Ts::MSG_ID ? Map(pServer, MAP_CHARACTER, Body<Ts>(pMsg).idChar) : void()), ...);
}

// Knows kinds 1 and 2 only. Kinds 4, 8 and 12, which MapTarget also treats as avatars, keep their
// id here.
void MapByteTarget(RaCServer *pServer, uint8_t kind, int32_t &id)
{
    if (kind == 1)
        Map(pServer, MAP_CHARACTER, id);
    else if (kind == 2)
        Map(pServer, MAP_MONSTER, id);
}
} // namespace

void RaCSvrEventHandler::SetServer(RaCServer *pServer)
{
    // Only the pointer is kept, so the server object must outlive its use here or be replaced by
    // null first.
    ms_pServer = pServer;
}

RaCServer *RaCSvrEventHandler::GetServer()
{
    return ms_pServer;
}

// ---- the operations that only send their code ----------------------------------------------------

#define RA_PLAIN_OPERATION(name)                                                                                       \
    int RaCSvrEventHandler::name(RaCSvrEventBase *pMsg)                                                                \
    {                                                                                                                  \
        return Send(CODE_##name, pMsg);                                                                                \
    }
// The operations of this list forward the body untouched and work without a server pointer. Any
// ids in it stay in the server's numbering, and the event that receives it has to expect that.
RA_PLAIN_OPERATION(OnTimeInfo)
RA_PLAIN_OPERATION(OnUpdateItem)
RA_PLAIN_OPERATION(OnUpdateGaugeInfo)
RA_PLAIN_OPERATION(OnUpdateCharState)
RA_PLAIN_OPERATION(OnEnterAts)
RA_PLAIN_OPERATION(OnEnterScs)
RA_PLAIN_OPERATION(OnLeaveAts)
RA_PLAIN_OPERATION(OnEscape)
RA_PLAIN_OPERATION(OnObjectEvent)
RA_PLAIN_OPERATION(OnLogin)
RA_PLAIN_OPERATION(OnJoinCms)
RA_PLAIN_OPERATION(OnLobby)
RA_PLAIN_OPERATION(OnWaitRoom)
RA_PLAIN_OPERATION(OnAttrPlayStart)
RA_PLAIN_OPERATION(OnFriend)
RA_PLAIN_OPERATION(OnPhone)
RA_PLAIN_OPERATION(OnMemo)
RA_PLAIN_OPERATION(OnNameCard)
RA_PLAIN_OPERATION(OnGuild)
RA_PLAIN_OPERATION(OnUseItemResult)
RA_PLAIN_OPERATION(OnTradeWithNpc)
RA_PLAIN_OPERATION(OnNpcInfo)
RA_PLAIN_OPERATION(OnRevivalSchool)
RA_PLAIN_OPERATION(OnMyCharInfo)
RA_PLAIN_OPERATION(OnFieldInfoDone)
RA_PLAIN_OPERATION(OnShowOtherCharInfo)
RA_PLAIN_OPERATION(OnWarpResult)
RA_PLAIN_OPERATION(OnMonsterInfo)
RA_PLAIN_OPERATION(OnEpisodeProgress)
RA_PLAIN_OPERATION(OnEpisodeResult)
RA_PLAIN_OPERATION(OnAssignBootyBox)
RA_PLAIN_OPERATION(OnCheatResult)
RA_PLAIN_OPERATION(OnRankingInfo)
RA_PLAIN_OPERATION(OnCharState)
RA_PLAIN_OPERATION(OnSchoolInfo)
RA_PLAIN_OPERATION(OnEpisodeInfo)
RA_PLAIN_OPERATION(OnGlintItemShop)
RA_PLAIN_OPERATION(OnGlintItemEffect)
RA_PLAIN_OPERATION(OnAuction)
RA_PLAIN_OPERATION(OnLocker)
RA_PLAIN_OPERATION(OnNpcEventCoupon)
RA_PLAIN_OPERATION(OnItemInfo)
RA_PLAIN_OPERATION(OnHField)
#undef RA_PLAIN_OPERATION

// ---- the operations with work of their own -------------------------------------------------------

int RaCSvrEventHandler::OnLeaveScs(RaCSvrEventBase *)
{
    // The server object ends the connection after its own leave notice.
    return 0;
}

// Sorts an attack answer into two paths: the own avatar's answers and all failures go to the event
// that waits for them, and another avatar's successful attack is sent as a new one.
int RaCSvrEventHandler::OnAttack(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer || pMsg->GetID() != RaCSvrEvent_MSG_GAME_ATTACK_ANS::MSG_ID)
        return 0;
    auto &body = Body<RaCSvrEvent_MSG_GAME_ATTACK_ANS>(pMsg);
    bool bOwnOrFailed = true;
    // A result other than 1 leaves the flag true, so a failure is never sent on as someone's
    // attack, and its target list is not mapped.
    if (body.result == 1)
    {
        // Must run before idChar is mapped below, while it still holds the server's id.
        bOwnOrFailed = body.idChar == OwnId(ms_pServer);
        MapTargets(ms_pServer, body);
    }
    Map(ms_pServer, MAP_CHARACTER, body.idChar);
    // The registry is searched with the local actor id, so the lookup has to follow the mapping.
    // When no event waits, the answer stays with the caller and no new attack is started.
    if (bOwnOrFailed)
        return Deliver(ms_pServer->GetRegistry().Find(body.idChar, body.idSkill), pMsg);
    return Send(CODE_OTHER_SKILL, pMsg, 16);
}

int RaCSvrEventHandler::OnDie(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    // The death is sent even if the character has no local id; the event then finds -1 in idChar.
    Map(ms_pServer, MAP_CHARACTER, Body<RaCSvrEvent_MSG_GAME_DIE_CHAR_NTF>(pMsg).idChar);
    return Send(CODE_OnDie, pMsg);
}

int RaCSvrEventHandler::OnMove(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    // Points into the body so that one mapping serves both classes, whose id fields have different
    // names. It stays null for a message of neither class, which is then refused with 0.
    int32_t *pId = nullptr;
    if (pMsg->GetID() == RaCSvrEvent_MSG_GAME_MOVE_NTF::MSG_ID)
        pId = &Body<RaCSvrEvent_MSG_GAME_MOVE_NTF>(pMsg).idChar;
    else if (pMsg->GetID() == RaCSvrEvent_MSG_GAME_MOVE_EX_NTF::MSG_ID)
        pId = &Body<RaCSvrEvent_MSG_GAME_MOVE_EX_NTF>(pMsg).id;
    return pId ? MapAndSend(ms_pServer, MAP_CHARACTER, *pId, CODE_OnMove, pMsg) : 0;
}

int RaCSvrEventHandler::OnPosCorrect(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    return MapAndSend(ms_pServer, MAP_CHARACTER, Body<RaCSvrEvent_MSG_GAME_POS_CORRECT_NTF>(pMsg).idChar,
                      CODE_OnPosCorrect, pMsg);
}

int RaCSvrEventHandler::OnSkillActive(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    if (pMsg->GetID() == RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS::MSG_ID)
    {
        auto &body = Body<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS>(pMsg);
        // Taken before the mapping, since idChar no longer holds the server's id afterwards.
        const bool bOwn = body.idChar == OwnId(ms_pServer);
        Map(ms_pServer, MAP_CHARACTER, body.idChar);
        MapTargets(ms_pServer, body);
        // The own answer carries the serial of its event in seqNum, so no registry search is
        // needed. If that event no longer takes it, the result is 0 and no new event is tried.
        if (bOwn)
            return Deliver(body.seqNum, pMsg);
        // For another avatar, an event already registered for the same actor and skill gets the
        // answer. Without one, the message goes out as a new skill below, so the skill is not
        // started twice.
        if (int32_t serial = ms_pServer->GetRegistry().Find(body.idChar, body.idSkill))
            return Deliver(serial, pMsg);
        return Send(CODE_OTHER_SKILL, pMsg, 32);
    }
    if (pMsg->GetID() == RaCSvrEvent_MSG_GAME_MON_SKILL_NTF::MSG_ID)
    {
        auto &body = Body<RaCSvrEvent_MSG_GAME_MON_SKILL_NTF>(pMsg);
        Map(ms_pServer, MAP_MONSTER, body.idMonster);
        MapTargets(ms_pServer, body);
        // A monster's skill has no such second path: without a registered event the message is
        // left with the caller.
        return Deliver(ms_pServer->GetRegistry().Find(body.idMonster, body.idSkill), pMsg);
    }
    return 0;
}

int RaCSvrEventHandler::OnSkillPrepare(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    if (pMsg->GetID() == RaCSvrEvent_MSG_GAME_SKILL_PREPARE_NTF::MSG_ID)
    {
        auto &body = Body<RaCSvrEvent_MSG_GAME_SKILL_PREPARE_NTF>(pMsg);
        const bool bOwn = body.idChar == OwnId(ms_pServer);
        Map(ms_pServer, MAP_CHARACTER, body.idChar);
        // The own avatar's preparation is dropped, and so is that of an avatar unknown on this
        // side. The own test uses the flag saved above because idChar is already local.
        if (bOwn || body.idChar == -1)
            return 0;
        // A main target without a local id becomes -1 but does not stop the message; the actor
        // alone decides that.
        MapTarget(ms_pServer, body.targetMain);
        return Send(CODE_OTHER_SKILL, pMsg, 32);
    }
    if (pMsg->GetID() == RaCSvrEvent_MSG_GAME_MON_SKILL_PREPARE_NTF::MSG_ID)
    {
        return MapAndSend(ms_pServer, MAP_MONSTER, Body<RaCSvrEvent_MSG_GAME_MON_SKILL_PREPARE_NTF>(pMsg).idMonster,
                          CODE_OTHER_SKILL, pMsg, 32);
    }
    return 0;
}

int RaCSvrEventHandler::OnSkillFailed(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    // Both classes fill this pair with a local actor id and a skill id, and then share the
    // registry search at the end. The own avatar's failure leaves earlier, through its seqNum.
    int32_t idActor = -1;
    int32_t idSkill = 0;
    if (pMsg->GetID() == RaCSvrEvent_MSG_GAME_SKILL_FAILED_NTF::MSG_ID)
    {
        auto &body = Body<RaCSvrEvent_MSG_GAME_SKILL_FAILED_NTF>(pMsg);
        const bool bOwn = body.idChar == OwnId(ms_pServer);
        Map(ms_pServer, MAP_CHARACTER, body.idChar);
        if (bOwn)
            return Deliver(body.seqNum, pMsg);
        idActor = body.idChar;
        idSkill = body.idSkill;
    }
    else if (pMsg->GetID() == RaCSvrEvent_MSG_GAME_MON_SKILL_FAILED_NTF::MSG_ID)
    {
        auto &body = Body<RaCSvrEvent_MSG_GAME_MON_SKILL_FAILED_NTF>(pMsg);
        Map(ms_pServer, MAP_MONSTER, body.idMonster);
        idActor = body.idMonster;
        idSkill = body.idSkill;
    }
    else
    {
        return 0;
    }
    // A failure can only reach an event that is already running. With none registered there is
    // nothing to undo, and no new event is made for it.
    return Deliver(ms_pServer->GetRegistry().Find(idActor, idSkill), pMsg);
}

int RaCSvrEventHandler::OnTrade(RaCSvrEventBase *pMsg)
{
    // The attendance notice is the one trade message changed here; the others go on as they came,
    // and so does this one when there is no server pointer.
    if (ms_pServer && pMsg->GetID() == RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_ATTEND_NTF::MSG_ID)
        Map(ms_pServer, MAP_CHARACTER, Body<RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_ATTEND_NTF>(pMsg).idCharOther);
    return Send(CODE_OnTrade, pMsg);
}

int RaCSvrEventHandler::OnNpcDialog(RaCSvrEventBase *pMsg)
{
    if (ms_pServer)
        MapCharacterOf<RaCSvrEvent_MSG_GAME_NPC_DIALOG_STATUS_ANS>(ms_pServer, pMsg);
    return Send(CODE_OnNpcDialog, pMsg);
}

int RaCSvrEventHandler::OnNpcMove(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    return MapAndSend(ms_pServer, MAP_NPC, Body<RaCSvrEvent_MSG_GAME_MOVE_NPC_NTF>(pMsg).idNpc, CODE_OnNpcMove, pMsg);
}

int RaCSvrEventHandler::OnCharAppear(RaCSvrEventBase *pMsg)
{
    // The server's notice about the own avatar is dropped. For others idChar is not mapped, so the
    // event receives the server's id.
    if (!ms_pServer || Body<RaCSvrEvent_MSG_GAME_OTHER_CHAR_INFO_NTF>(pMsg).idChar == OwnId(ms_pServer))
        return 0;
    return Send(CODE_OnCharAppear, pMsg);
}

int RaCSvrEventHandler::OnCharDisappear(RaCSvrEventBase *pMsg)
{
    // As with appearing, the id is compared but not mapped, and the event must look it up as a
    // server id.
    if (!ms_pServer || Body<RaCSvrEvent_MSG_GAME_OTHER_CHAR_DISAPPEAR_NTF>(pMsg).idDisappearChar == OwnId(ms_pServer))
        return 0;
    return Send(CODE_OnCharDisappear, pMsg);
}

int RaCSvrEventHandler::OnRevivalEpStart(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    auto &body = Body<RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_EP_START_ANS>(pMsg);
    // Compared before MapAndSend rewrites the id. Only the own revival is logged, but any avatar
    // with a local id is sent on.
    if (body.idChar == OwnId(ms_pServer))
        g_Log.Print("Revival Ep : MapID %d, Pos(%d, %d)\n", body.idField, static_cast<int>(body.posX),
                    static_cast<int>(body.posY));
    return MapAndSend(ms_pServer, MAP_CHARACTER, body.idChar, CODE_OnRevivalEpStart, pMsg);
}

int RaCSvrEventHandler::OnRevival119(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    return MapAndSend(ms_pServer, MAP_CHARACTER, Body<RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_119_ANS>(pMsg).idChar,
                      CODE_OnRevival119, pMsg);
}

int RaCSvrEventHandler::OnTriggerAction(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    switch (pMsg->GetID())
    {
    // Returns at once because it has an engine code of its own; the other classes leave the switch
    // and share the send at the end.
    case RaCSvrEvent_MSG_GAME_DESTROY_OBJECT_NTF::MSG_ID:
        return Send(CODE_DESTROY_OBJECT, pMsg);
    case RaCSvrEvent_MSG_GAME_TRIGGER_ACTION_NTF::MSG_ID: {
        auto &body = Body<RaCSvrEvent_MSG_GAME_TRIGGER_ACTION_NTF>(pMsg);
        switch (body.typeAction)
        {
        case 3: {
            // param[0] counts the monsters that follow it; never past the array.
            const int32_t nLast = static_cast<int32_t>(std::size(body.param)) - 1;
            // A negative count clamps to 0 and skips the loop. A count of 3 handles param[1] to
            // param[3], and one beyond the array stops at its last index.
            const int32_t n = std::clamp(body.param[0], 0, nLast);
            for (int32_t i = 1; i <= n; ++i)
            {
                // Mapping comes first because UnregisterLocalId takes a local id. The body keeps
                // that local id, so the receiver can still name the monster after its pair has
                // gone.
                Map(ms_pServer, MAP_MONSTER, body.param[i]);
                ms_pServer->UnregisterLocalId(MAP_MONSTER, body.param[i]);
            }
            break;
        }
        // What param[0] means depends on the action: a character here, a monster for 18, an NPC
        // for 20. An action not listed keeps its params unchanged and is still sent.
        case 13:
        case 17:
        case 28:
        case 29:
            Map(ms_pServer, MAP_CHARACTER, body.param[0]);
            break;
        case 18:
            Map(ms_pServer, MAP_MONSTER, body.param[0]);
            break;
        case 20:
            Map(ms_pServer, MAP_NPC, body.param[0]);
            break;
        default:
            break;
        }
        break;
    }
    case RaCSvrEvent_MSG_GAME_DISPLAY_MINIMAP_ICON_NTF::MSG_ID:
    case RaCSvrEvent_MSG_GAME_CLEAR_MINIMAP_ICON_NTF::MSG_ID: {
        // Both bodies open with the icon's id and type.
        int32_t *pIcon = pMsg->GetID() == RaCSvrEvent_MSG_GAME_DISPLAY_MINIMAP_ICON_NTF::MSG_ID
                             ? &Body<RaCSvrEvent_MSG_GAME_DISPLAY_MINIMAP_ICON_NTF>(pMsg).idIcon
                             : &Body<RaCSvrEvent_MSG_GAME_CLEAR_MINIMAP_ICON_NTF>(pMsg).idIcon;
        const int32_t nType = pMsg->GetID() == RaCSvrEvent_MSG_GAME_DISPLAY_MINIMAP_ICON_NTF::MSG_ID
                                  ? Body<RaCSvrEvent_MSG_GAME_DISPLAY_MINIMAP_ICON_NTF>(pMsg).typeIcon
                                  : Body<RaCSvrEvent_MSG_GAME_CLEAR_MINIMAP_ICON_NTF>(pMsg).typeIcon;
        // For type 3 the id in the message is ignored and replaced by what FindBossID returns.
        // Type 6 is mapped as an NPC, and other types keep the id as received.
        if (nType == 3)
            *pIcon = FindBossID(1);
        else if (nType == 6)
            Map(ms_pServer, MAP_NPC, *pIcon);
        break;
    }
    default:
        // At most one of these classes matches, as their message ids differ, so idChar is mapped
        // once at most. A message of another class passes through unchanged.
        MapCharacterOf<RaCSvrEvent_MSG_GAME_TAKEUP_OBJECT_ANS, RaCSvrEvent_MSG_GAME_TAKEDOWN_OBJECT_ANS,
                       RaCSvrEvent_MSG_GAME_PUSH_OBJECT_ANS, RaCSvrEvent_MSG_GAME_STOP_PUSH_OBJECT_NTF,
                       RaCSvrEvent_MSG_GAME_JUMPON_OBJECT_ANS, RaCSvrEvent_MSG_GAME_JUMPDOWN_OBJECT_ANS>(ms_pServer,
                                                                                                         pMsg);
        break;
    }
    return Send(CODE_OnTriggerAction, pMsg);
}

int RaCSvrEventHandler::OnFieldLoadingStart(RaCSvrEventBase *pMsg)
{
    auto &body = Body<RaCSvrEvent_MSG_GAME_FIELD_LOADING_START_NTF>(pMsg);
    g_Log.Print("Field Start : ZoneType %d, MapID %d, Pos( %d, %d )\n", static_cast<int>(body.fieldType), body.idField,
                static_cast<int>(body.posX), static_cast<int>(body.posY));
    return Send(CODE_OnFieldLoadingStart, pMsg);
}

int RaCSvrEventHandler::OnChatMsg(RaCSvrEventBase *pMsg)
{
    if (ms_pServer && pMsg->GetID() == RaCSvrEvent_MSG_GAME_CHAT_NTF::MSG_ID)
    {
        // The test for -1 has to come before the mapping, because Map also yields -1 for a sender
        // it does not know. Afterwards 0 stands for the system and -1 for an unknown sender.
        int32_t &id = Body<RaCSvrEvent_MSG_GAME_CHAT_NTF>(pMsg).idSender;
        // -1 is the system's voice, no character.
        if (id == -1)
            id = 0;
        else
            Map(ms_pServer, MAP_CHARACTER, id);
    }
    return Send(CODE_OnChatMsg, pMsg);
}

int RaCSvrEventHandler::OnNdGo(RaCSvrEventBase *pMsg)
{
    // The event needs the destination only; the caller frees the message.
    SendMsg(SERVER_ID, EVENT_MGR_ID, CODE_GO, Body<RaCSvrEvent_MSG_GAME_ND_GO_NTF>(pMsg).idGo, DWORD_PTR(0),
            DWORD_PTR(0));
    // Returns 0 whatever the event manager answered, because only the id was passed and not the
    // message. A 1 would claim a new owner, and nobody would free it.
    return 0;
}

int RaCSvrEventHandler::OnWarpAns(RaCSvrEventBase *pMsg)
{
    auto &body = Body<RaCSvrEvent_MSG_GAME_WARP_ANS>(pMsg);
    // Any result other than 1 is logged as 0. A failed warp is still sent on, so the event has to
    // read the result itself.
    g_Log.Print("Warp : Success %d, MapID %d, Pos( %d, %d )\n", body.result == 1 ? 1 : 0, body.idDestField,
                static_cast<int>(body.posDestX), static_cast<int>(body.posDestY));
    return Send(CODE_OnWarpAns, pMsg);
}

int RaCSvrEventHandler::OnMonsterMove(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    // Unlike an NPC's move, this one is sent even when the monster has no local id, with -1 in
    // idMonster.
    Map(ms_pServer, MAP_MONSTER, Body<RaCSvrEvent_MSG_GAME_MON_MOVE_NTF>(pMsg).idMonster);
    return Send(CODE_OnMonsterMove, pMsg);
}

int RaCSvrEventHandler::OnMonsterAttack(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    auto &body = Body<RaCSvrEvent_MSG_GAME_MON_ATTACK_NTF>(pMsg);
    // Attacker and target come from different maps. The message then goes out with the same code
    // and param as another avatar's attack, without a registry search.
    Map(ms_pServer, MAP_MONSTER, body.idMonster);
    Map(ms_pServer, MAP_CHARACTER, body.idTargetChar);
    return Send(CODE_OTHER_SKILL, pMsg, 16);
}

int RaCSvrEventHandler::OnMonsterDead(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    int32_t *pId = nullptr;
    if (pMsg->GetID() == RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF::MSG_ID)
        pId = &Body<RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF>(pMsg).idMonster;
    else if (pMsg->GetID() == RaCSvrEvent_MSG_GAME_MON_DEAD_NTF::MSG_ID)
        pId = &Body<RaCSvrEvent_MSG_GAME_MON_DEAD_NTF>(pMsg).idMonster;
    if (!pId)
        return 0;
    // The order matters: the lookup needs the pair that the next call removes, and that call needs
    // the local id found here. The event later reads the local id from the body.
    Map(ms_pServer, MAP_MONSTER, *pId);
    // Out of the map before the death runs: later messages about it find no monster.
    ms_pServer->UnregisterLocalId(MAP_MONSTER, *pId);
    return Send(CODE_OnMonsterDead, pMsg);
}

int RaCSvrEventHandler::OnMonsterSpawn(RaCSvrEventBase *pMsg)
{
    // A monster that already has a local id is not spawned again, so a repeated notice returns 0.
    // The lookup leaves the body alone, and the event receives the server's id.
    if (!ms_pServer ||
        ms_pServer->ToLocalId(MAP_MONSTER, Body<RaCSvrEvent_MSG_GAME_MON_SPAWN_NTF>(pMsg).idMonster) != -1)
        return 0;
    return Send(CODE_OnMonsterSpawn, pMsg);
}

int RaCSvrEventHandler::OnQuest(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    if (pMsg->GetID() == RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_START_NTF::MSG_ID)
    {
        int32_t &id = Body<RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_START_NTF>(pMsg).idChar;
        // The own avatar's start notice is dropped before mapping. The stop notice below has no
        // such test and is sent for every avatar.
        if (id == OwnId(ms_pServer))
            return 0;
        Map(ms_pServer, MAP_CHARACTER, id);
    }
    else if (pMsg->GetID() == RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_STOP_NTF::MSG_ID)
    {
        Map(ms_pServer, MAP_CHARACTER, Body<RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_STOP_NTF>(pMsg).idChar);
    }
    return Send(CODE_OnQuest, pMsg);
}

int RaCSvrEventHandler::OnGradeUp(RaCSvrEventBase *pMsg)
{
    if (ms_pServer)
        MapCharacterOf<RaCSvrEvent_MSG_GAME_PROMOTE_READY_ANS>(ms_pServer, pMsg);
    return Send(CODE_OnGradeUp, pMsg);
}

int RaCSvrEventHandler::OnCharacterEffect(RaCSvrEventBase *pMsg)
{
    if (ms_pServer)
    {
        // The start and stop messages follow the wider kind rules of MapTarget, the on and off
        // messages those of MapByteTarget. Kind 4 is therefore mapped in the first pair and left
        // alone in the second.
        switch (pMsg->GetID())
        {
        case RaCSvrEvent_MSG_GAME_SKILL_EFFECT_START_NTF::MSG_ID:
            MapEffectTarget(ms_pServer, Body<RaCSvrEvent_MSG_GAME_SKILL_EFFECT_START_NTF>(pMsg));
            break;
        case RaCSvrEvent_MSG_GAME_SKILL_EFFECT_STOP_NTF::MSG_ID:
            MapEffectTarget(ms_pServer, Body<RaCSvrEvent_MSG_GAME_SKILL_EFFECT_STOP_NTF>(pMsg));
            break;
        case RaCSvrEvent_MSG_GAME_EFFECT_ON_NTF::MSG_ID: {
            auto &body = Body<RaCSvrEvent_MSG_GAME_EFFECT_ON_NTF>(pMsg);
            MapByteTarget(ms_pServer, body.typeTarget, body.idTarget);
            break;
        }
        case RaCSvrEvent_MSG_GAME_EFFECT_OFF_NTF::MSG_ID: {
            auto &body = Body<RaCSvrEvent_MSG_GAME_EFFECT_OFF_NTF>(pMsg);
            MapByteTarget(ms_pServer, body.typeTarget, body.idTarget);
            break;
        }
        default:
            break;
        }
    }
    return Send(CODE_OnCharacterEffect, pMsg);
}

int RaCSvrEventHandler::OnTitle(RaCSvrEventBase *pMsg)
{
    if (ms_pServer)
        MapCharacterOf<RaCSvrEvent_MSG_GAME_EQUIP_TITLE_ANS, RaCSvrEvent_MSG_GAME_STRIP_TITLE_ANS>(ms_pServer, pMsg);
    return Send(CODE_OnTitle, pMsg);
}

int RaCSvrEventHandler::OnEnchantBeItem(RaCSvrEventBase *pMsg)
{
    // Only the upgrade and stone answers listed here have their idChar mapped. Any other message
    // of this operation goes on unchanged.
    if (ms_pServer)
        MapCharacterOf<RaCSvrEvent_MSG_GAME_ENCHANT_BEITEM_UPGRADE_ANS,
                       RaCSvrEvent_MSG_GAME_GLINT_ENCHANT_BEITEM_UPGRADE_ANS,
                       RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_ANS,
                       RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_DETACH_STONE_ANS,
                       RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_BREAK_STONE_ANS>(ms_pServer, pMsg);
    return Send(CODE_OnEnchantBeItem, pMsg);
}

int RaCSvrEventHandler::OnAoi(RaCSvrEventBase *pMsg)
{
    if (!ms_pServer)
        return 0;
    // A reference, so the change below lands in the message itself. A blob of 3 bytes is refused,
    // and one of exactly 4 holds the id alone and is accepted.
    WQMsgBlob &data = Body<RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF>(pMsg).data;
    // The blob opens with the sender's id; one too short to hold it is not the game's.
    if (data.GetSize() < sizeof(int32_t) || !data.GetData())
        return 0;
    int32_t id;
    // Copied bytewise because the blob's data need not be aligned for an int32_t.
    std::memcpy(&id, data.GetData(), sizeof(id));
    Map(ms_pServer, MAP_CHARACTER, id);
    // Local and server ids have the same width, so the size and the bytes after the id stay as
    // they were. A sender without a local id is written as -1 and the message is still sent.
    std::memcpy(data.GetData(), &id, sizeof(id));
    return Send(CODE_OnAoi, pMsg);
}
