// The lobby, wait-room, school, trade and hunting-field events.
#include "RaLobbyEvents.h"

#include "RaCCharacter.h"
#include "RaCLoadMapEvent.h"
#include "RaCSkillMgr.h"
#include "RaCTriggerMgr.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaSvrEventClasses.h"

using namespace RaRelay;

namespace
{
enum
{
    UI = -7,
    ZONE_SCHOOL = 1,
    DETAIL_ACTIVITY = 7, // 3 in the lobby, 0 in the world
    // A count, not a flag: EnterLobbyScreens adds one and BackToWorld takes one off, so the two
    // calls have to stay paired.
    DETAIL_PENDING = 9,
    ACTIVITY_LOBBY = 3,
    // The UI manager: the lobby screens take over; the lobby's ranking answer.
    UI_LOBBY_OPEN = 279,
    UI_LOBBY_RANKING = 177,
    // A monster's ownership: parameter 1 acquired, 0 lost.
    MSG_OWNERSHIP = 270,
    LEVEL_UP_SKILL = 100009
};

template <class T> int Is(unsigned short id)
{
    return id == T::MSG_ID;
}

void CleanTriggerObjects()
{
    if (RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr())
        triggers->CleanAllObject();
}

// Into the lobby screens: the world's triggers, running events, effects and other characters go.
void EnterLobbyScreens()
{
    CleanTriggerObjects();
    SetGameDetail(DETAIL_ACTIVITY, ACTIVITY_LOBBY);
    AddGameDetail(DETAIL_PENDING, 1);
    ClearFieldActivity();
    DestroySceneCharacters();
}

// Undoes the two details that EnterLobbyScreens changes. The trigger objects, field activity and
// characters cleared there are not rebuilt here.
void BackToWorld()
{
    SetGameDetail(DETAIL_ACTIVITY, 0);
    SubGameDetail(DETAIL_PENDING, 1);
}

// The parameter refers into the message body, so the server's id there is overwritten with the
// local one. A second call on the same message would translate an id that is already local.
void SetOwnership(int32_t &idMonster, int owned)
{
    idMonster = LocalID(1, idMonster);
    // An unknown monster (-1) is nobody to tell: that id is the engine's own.
    if (idMonster > 0)
        Send(idMonster, MSG_OWNERSHIP, owned);
}
} // namespace

void RaCLobbyEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    if (Is<RaCSvrEvent_MSG_LOBBY_ENTER_NTF>(id))
    {
        // The lobby screen is opened before the message is forwarded, and both the UI and my
        // avatar have had the message before EnterLobbyScreens clears the scene.
        RaCCharacter::SetRenderMode(0);
        Send(UI, UI_LOBBY_OPEN);
        ForwardToUI(ENGINE_CODE, msg);
        HandTo(MyAvatar(), ENGINE_CODE, msg);
        EnterLobbyScreens();
    }
    else if (Is<RaCSvrEvent_MSG_LOBBY_LEAVE_NTF>(id))
    {
        ForwardToUI(ENGINE_CODE, msg);
        BackToWorld();
    }
    else if (Is<RaCSvrEvent_MSG_LOBBY_RANKING_ANS>(id))
        ForwardToUI(UI_LOBBY_RANKING, msg);
    else
        ForwardToUI(ENGINE_CODE, msg);
}

void RaCWaitRoomEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    // The wait room mirrors the lobby: entering it restores the world's details, leaving it brings
    // the lobby state back and sets the school zone type. The UI gets the message before the
    // switch, whatever its id.
    ForwardToUI(ENGINE_CODE, msg);
    if (Is<RaCSvrEvent_MSG_WAIT_ROOM_ENTER_NTF>(id))
        BackToWorld();
    else if (Is<RaCSvrEvent_MSG_WAIT_ROOM_LEAVE_NTF>(id))
    {
        EnterLobbyScreens();
        SetZoneType(ZONE_SCHOOL);
    }
}

// The message is not read: its arrival alone sets the zone type. The school's id comes separately,
// through RaCSchoolInfo.
void RaCSchoolEvent::Relay(RaCSvrEventBase *, unsigned short)
{
    SetZoneType(ZONE_SCHOOL);
}

void RaCSchoolInfo::Relay(RaCSvrEventBase *msg, unsigned short)
{
    if (auto *school = BodyOf<RaCSvrEvent_MSG_GAME_SCHOOL_INFO_NTF>(msg))
        SetZone(ZONE_SCHOOL, school->idSchool);
}

void RaCTradeEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    // Only a completed trade goes to my avatar and refreshes the item windows. The other listed
    // steps concern the UI alone, and an unlisted id is dropped.
    if (Is<RaCSvrEvent_MSG_GAME_TRADE_COMPLETE_NTF>(id))
    {
        HandTo(MyAvatar(), ENGINE_CODE, msg);
        ForwardToUI(ENGINE_CODE, msg);
        NotifyItemsChanged(1, 0);
    }
    else if (Is<RaCSvrEvent_MSG_GAME_TRADE_FAILED_NTF>(id) || Is<RaCSvrEvent_MSG_GAME_TRADE_RESPONSE_REQ>(id) ||
             Is<RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_ATTEND_NTF>(id) ||
             Is<RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_BASKET_INFO_NTF>(id) || Is<RaCSvrEvent_MSG_GAME_TRADE_OK_NTF>(id))
    {
        ForwardToUI(ENGINE_CODE, msg);
    }
}

void RaCHFieldEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    if (auto *level = BodyOf<RaCSvrEvent_MSG_GAME_HUNT_CHAR_LV_UP_NTF>(msg))
    {
        // The message is handed on only when the level is my avatar's own, while the skill below
        // is requested for whichever character rose, with that character as both targets.
        const int character = LocalID(0, level->idChar);
        if (character == MyAvatar())
            HandTo(character, ENGINE_CODE, msg);
        if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
        {
            RaSSkillTarget target;
            target.SetObject(character);
            RaCSkillData request;
            request.Set(RaCSkillData::KIND_EVENT, static_cast<int32_t>(GetID()), LEVEL_UP_SKILL, target, target, 0,
                        nullptr, 1.0f);
            skills->ActivateSkill(request, 0, 0, 0);
        }
    }
    else if (Is<RaCSvrEvent_MSG_GAME_HUNT_CHAR_EXP_UP_NTF>(id))
        HandTo(MyAvatar(), ENGINE_CODE, msg);
    else if (auto *acquired = BodyOf<RaCSvrEvent_MSG_GAME_MONSTER_OWNERSHIP_ACQUIRED_NTF>(msg))
        SetOwnership(acquired->idMonster, 1);
    else if (auto *lost = BodyOf<RaCSvrEvent_MSG_GAME_MONSTER_OWNERSHIP_LOST_NTF>(msg))
        SetOwnership(lost->idMonster, 0);
}
