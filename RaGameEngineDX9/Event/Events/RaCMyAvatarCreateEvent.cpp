/*
 * Makes the player's avatar and the world's objects once and sets them up again at each entry into
 * a field or onto the stage. Detail 0, the avatar's id, is shared by both entries: 0 means nothing
 * has been made, so whichever entry runs first creates the objects and later ones reuse them.
 * RaCMyCharInfoNTF::Start hands the server's message to EnterWorld, and its Update then tells the
 * UI that the information has been taken. EnterStage is reached from the login answers and leaves
 * m_bOnStage set, by which the next EnterWorld knows that play begins from the character screens.
 */
#include "RaCMyAvatarCreateEvent.h"

#include "RaCEffectEvent.h"
#include "RaCEventMgr.h"
#include "RaCMoveController.h"
#include "RaCPicking.h"
#include "RaCPromotionTracker.h"
#include "RaCSceneGrid.h"
#include "RaCSvrEvent.h"
#include "RaCSvrRequestSender.h"
#include "RaCTriggerMgr.h"
#include "RaGameAPI.h"
#include "RaCReceivedMsgEvent.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"

#include "KoStr.h"

#include <new>

namespace
{
enum
{
    EVENTS = -4,
    ENGINE = -1,
    CAMERAS = -5,
    UI = -7,
    SERVER = -8,
    LIGHTS = -11,
    MSG_CREATE = 16,
    MSG_TAKE_OBJECT = 18,
    MSG_INIT = 21,
    MSG_SETUP_WORLD_CAMERAS = 64,
    MSG_STAGE = 72,
    MSG_CLEAR_INFO = 83,
    MSG_CHAR_INFO = 181,
    MSG_UI_CHAR_INFO_DONE = 227,
    MSG_TUNE = 281,
    MSG_PREMIUM_CHECK = 327,
    MSG_PRE_INIT = 365,
    KIND_MY_AVATAR = 30,
    KIND_MAP = 36,
    KIND_WATER = 55,
    KIND_PORTRAIT = 60,
    KIND_DANCE_MACHINE = 66,
    DETAIL_AVATAR = 0,
    DETAIL_TERRAIN = 3,
    DETAIL_WATER = 4,
    DETAIL_CHARGE = 6,
    DETAIL_ACTIVITY = 7,
    ACTIVITY_MOVIE = 5,
    ZONE_LOGIN = 5
};

using CharInfo = RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF;

// The map and the water, and the camera manager takes the map.
void CreateMapAndWater(int tuneMap)
{
    // The map is tuned when it is made on entering a field and left untuned when it is made for
    // the stage.
    const int map = RaCreateEngineObject(KIND_MAP);
    SetGameDetail(DETAIL_TERRAIN, map);
    if (tuneMap)
        SendMsg(EVENTS, map, MSG_TUNE, 0, DWORD_PTR(0), DWORD_PTR(0));
    SetGameDetail(DETAIL_WATER, RaCreateEngineObject(KIND_WATER));
    SendMsg(EVENTS, CAMERAS, MSG_TAKE_OBJECT, KIND_MAP, static_cast<DWORD_PTR>(map), DWORD_PTR(0));
}
} // namespace

// ---- the character information -------------------------------------------------------------------

void RaCMyCharInfoNTF::Start()
{
    auto *msg = RaReceivedMessage(*this, MSG_NUMBER);
    // Tested before the activity is overwritten below; afterwards a running movie could no longer
    // be recognised and would not be stopped.
    if (GetGameDetail(DETAIL_ACTIVITY) == ACTIVITY_MOVIE)
    {
        if (RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr())
            triggers->ActStopMovie();
    }
    SetGameDetail(DETAIL_ACTIVITY, 1);
    // A new field: push answers still out belong to the old one.
    ResetPickingState(1);
    RaCMyAvatarCreateEvent::GetInstance().EnterWorld(msg);
    // A zone type that is still the login zone means that play starts from the character screens.
    // EnterWorld has run by now, so detail 0 holds an avatar even at the very first entry.
    if (static_cast<int>(GetZoneType()) == ZONE_LOGIN)
        SendMsg(EVENTS, GetGameDetail(DETAIL_AVATAR), MSG_PREMIUM_CHECK, 0, DWORD_PTR(0), DWORD_PTR(0));
}

int RaCMyCharInfoNTF::Update()
{
    NotifyItemNotice(0);
    SendMsg(EVENTS, UI, MSG_UI_CHAR_INFO_DONE, 0, DWORD_PTR(0), DWORD_PTR(0));
    return EVENT_DONE;
}

// ---- the avatar creation -------------------------------------------------------------------------

RaCMyAvatarCreateEvent::RaCMyAvatarCreateEvent() : m_bOnStage(0), m_bInWorld(0)
{
}

int RaCMyAvatarCreateEvent::GetKind()
{
    return RaEventTypeID("RaCMyAvatarCreateEvent");
}

KoStr *RaCMyAvatarCreateEvent::GetName(KoStr *name)
{
    if (name)
        *name = "RaCMyAvatarCreateEvent";
    return name;
}

int RaCMyAvatarCreateEvent::Update()
{
    return EVENT_DONE;
}

RaCMyAvatarCreateEvent &RaCMyAvatarCreateEvent::GetInstance()
{
    // Built at the first call and kept until the program ends, so the two flags carry over from
    // one game to the next unless Reset is called.
    static RaCMyAvatarCreateEvent instance;
    return instance;
}

// Can be called repeatedly: what exists already is left alone, and what could not be made, for
// want of an event manager or of memory, is tried again at the next call.
void RaCMyAvatarCreateEvent::AddFrameProcesses()
{
    RaCEventMgr *events = RaCEventMgr::GetSingletonPtr();
    if (!events)
        return;
    // The controller is the one instance the game has; a second one is not made.
    if (!RaCMoveController::GetSingletonPtr())
    {
        if (auto *controller = new (std::nothrow) RaCMoveController())
            events->AddFrameProcess(controller);
    }
    // The tracker follows the controller, once.
    if (!RaCPromotionTracker::GetInstance())
    {
        if (auto *tracker = new (std::nothrow) RaCPromotionTracker())
            events->AddFrameProcess(tracker);
    }
}

// There are three ways in. With no avatar yet, everything is created; from the stage, the frame
// processes are completed and the cameras set up; from one field to another, neither is needed.
// The steps after the branch are common to all three.
void RaCMyAvatarCreateEvent::EnterWorld(RaCSvrEventBase *msg)
{
    int avatar = GetGameDetail(DETAIL_AVATAR);
    if (avatar == 0)
    {
        CreateMapAndWater(1);
        avatar = RaCreateEngineObject(KIND_MY_AVATAR);
        SetGameDetail(DETAIL_AVATAR, avatar);
        RaCreateEngineObject(KIND_PORTRAIT);
        RaCreateEngineObject(KIND_DANCE_MACHINE);
        PostMsg(EVENTS, CAMERAS, MSG_SETUP_WORLD_CAMERAS, 11, DWORD_PTR(0), DWORD_PTR(0));
        AddFrameProcesses();
    }
    else if (m_bOnStage)
    {
        // Added when missing, not only at the first entry: the program's next game (a new event
        // manager, whose frame processes the last one took with it) finds this event in the world.
        AddFrameProcesses();
        PostMsg(EVENTS, CAMERAS, MSG_SETUP_WORLD_CAMERAS, 0, DWORD_PTR(0), DWORD_PTR(0));
    }
    const auto value = reinterpret_cast<DWORD_PTR>(msg);
    // The avatar is sent its information before the server object and the UI are told of it.
    SendMsg(EVENTS, avatar, MSG_INIT, 0, value, DWORD_PTR(0));
    SendMsg(EVENTS, SERVER, MSG_TAKE_OBJECT, KIND_MY_AVATAR, static_cast<DWORD_PTR>(avatar), value);
    SendMsg(EVENTS, UI, MSG_CHAR_INFO, 0, value, DWORD_PTR(0));
    NotifyItemsChanged(1, 1);
    if (RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr())
        grid->SetEnable(0);
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SetMyAvatarDead(0);
    // The message is cast only once its id matches; a null or different message gives 0 points.
    // With chargePoint 3, detail 6 becomes 3, and RaCMySkillProcess lets a charged skill start
    // only while that detail is above 0.
    int charge = 0;
    if (msg && msg->GetID() == CharInfo::MSG_ID)
        charge = static_cast<const CharInfo *>(msg)->playinfo.chargePoint;
    SetGameDetail(DETAIL_CHARGE, charge);
    SetGameDetail(9, 0);
    // EnterStage does not clear m_bInWorld, so it stays 1 after a return to the character screens,
    // while m_bOnStage changes with each entry.
    m_bInWorld = 1;
    m_bOnStage = 0;
}

void RaCMyAvatarCreateEvent::EnterStage(RaCSvrEventBase *msg)
{
    // Remembered because detail 0 is filled just below; the end of the method still has to know
    // whether this was the first entry, to make the map and the water.
    const int previous = GetGameDetail(DETAIL_AVATAR);
    if (previous == 0)
    {
        SetGameDetail(DETAIL_AVATAR, RaCreateEngineObject(KIND_MY_AVATAR));
        RaCreateEngineObject(KIND_PORTRAIT);
        RaCreateEngineObject(KIND_DANCE_MACHINE);
    }
    const int avatar = GetGameDetail(DETAIL_AVATAR);
    // Sent in both cases, ahead of either the character's information or the order to clear it.
    SendMsg(EVENTS, avatar, MSG_PRE_INIT, 0, DWORD_PTR(0), DWORD_PTR(0));
    if (msg)
    {
        const auto value = reinterpret_cast<DWORD_PTR>(msg);
        SendMsg(EVENTS, avatar, MSG_INIT, 0, value, DWORD_PTR(0));
        SendMsg(EVENTS, SERVER, MSG_TAKE_OBJECT, KIND_MY_AVATAR, static_cast<DWORD_PTR>(avatar), value);
    }
    else
        SendMsg(EVENTS, avatar, MSG_CLEAR_INFO, 0, DWORD_PTR(0), DWORD_PTR(0));
    PostMsg(EVENTS, CAMERAS, MSG_STAGE, 0, DWORD_PTR(0), DWORD_PTR(0));
    PostMsg(EVENTS, LIGHTS, MSG_STAGE, 0, DWORD_PTR(0), DWORD_PTR(0));
    if (previous == 0)
        CreateMapAndWater(0);
    // Detail 7 is the activity RaCMyCharInfoNTF::Start examines; at 0, a movie from earlier play
    // is not taken for one still running.
    for (int detail : {7, 8, 9, 12, 14})
        SetGameDetail(detail, 0);
    m_bOnStage = 1;
}
