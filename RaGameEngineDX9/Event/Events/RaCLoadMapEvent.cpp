/*
 * Takes the player from one field to another behind a fade. The loading event is a state machine:
 * Update does the work in states 0 (fade out), 2 (change the field), 4 (settle and fade in) and 6
 * (give control back), while OnMessage leads it out of the waiting states 1, 3 and 5 when the
 * skill manager or the terrain reports. State 7 is the way out when loading fails. The field
 * operations are separate functions that reach the engine mostly by posted messages, so their
 * effects come in posting order. A small second event closes a field's information.
 */
#include "RaCLoadMapEvent.h"

#include "RaCEffectEvent.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCEventMgr.h"
#include "RaCLoginEvent.h"
#include "RaCMyContinueMovie.h"
#include "RaCPicking.h"
#include "RaCSceneGrid.h"
#include "RaCServer.h"
#include "RaCSkillMgr.h"
#include "RaCSvrEvent.h"
#include "RaCSvrRequestSender.h"
#include "RaCTriggerMgr.h"
#include "RaCCharacter.h"
#include "RaCPromotionTracker.h"
#include "RaGameAPI.h"
#include "RaCReceivedMsgEvent.h"
#include "RaGameDetails.h"
#include "RaIGameBalanceMgr.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"
#include "KoStr.h"

#include <vector>

namespace
{
enum
{
    EVENTS = -4,
    ENGINE = -1,
    UI = -7,
    SERVER = -8,
    LIGHTS = -11,
    MOVING = -15,
    HELP = -17,
    DETAIL_AVATAR = 0,
    DETAIL_TERRAIN = 3,
    DETAIL_WATER = 4,
    DETAIL_ACTIVITY = 7,
    DETAIL_ZONE_ID = 11,
    DETAIL_MOVED_BY_TRIGGER = 12,
    MSG_DESTROY = 17,
    MSG_DISCONNECT = 207,
    MSG_LOAD_FIELD = 76,
    MSG_UNLOAD_FIELD = 77,
    MSG_SET_POSITION = 90,
    MSG_AVATAR_EFFECT = 104,
    MSG_FIELD_CHANGED = 278,
    MSG_FIELD_ENTERED = 279,
    MSG_HELP_NOTICE = 287,
    MSG_CLEAR_MINIMAP = 292,
    MSG_PREMIUM_CHECK = 327,
    MSG_PREMIUM_EFFECT = 328,
    MSG_CONTROL_HELD = 336,
    MSG_HUNT_FIELD = 350,
    STATE_FAILED = 7 // the terrain could not load the field
};

// The zone types.
enum
{
    ZONE_SCHOOL = 1,
    ZONE_EPISODE = 2,
    ZONE_FIELD = 3,
    ZONE_HUNT = 4
};

using FieldStart = RaCSvrEvent_MSG_GAME_FIELD_LOADING_START_NTF;

// The start notice's body; null for no message or one of another id.
const FieldStart *StartNotice(const RaCEvent &event)
{
    // The id is tested before the downcast, because the cast itself checks nothing.
    RaCSvrEventBase *msg = RaReceivedMessage(event, RaCFieldLoadingStart::MSG_NUMBER);
    if (!msg || msg->GetID() != FieldStart::MSG_ID)
        return nullptr;
    return static_cast<const FieldStart *>(msg);
}

int32_t Avatar()
{
    return GetGameDetail(DETAIL_AVATAR);
}
} // namespace

// ---- the static instance and the field operations ------------------------------------------------

int RaCLoadMapEvent::GetKind()
{
    return RaEventTypeID("RaCLoadMapEvent");
}

KoStr *RaCLoadMapEvent::GetName(KoStr *name)
{
    if (name)
        *name = "RaCLoadMapEvent";
    return name;
}

int RaCLoadMapEvent::Update()
{
    // The base has no work of its own and would end at once; the loading events override this.
    return EVENT_DONE;
}

RaCLoadMapEvent &RaCLoadMapEvent::GetInstance()
{
    // Made at first use; it lets the free function ChangeField reach the member without an event
    // at hand, as the event to be answered is passed by id.
    static RaCLoadMapEvent instance;
    return instance;
}

void RaCLoadMapEvent::ChangeField(int fieldID, int force, int *same, int eventID)
{
    // Compared before the current id is overwritten below. Same field without force: only the
    // loaded code goes out. Same field with force: activity and characters are cleared and the
    // interface reloads, but the terrain does not. Another field: everything is cleared and
    // loaded, with or without force.
    const int isSame = fieldID == GetCurrentFieldID() ? 1 : 0;
    if (same)
        *same = isSame;
    SetCurrentFieldID(fieldID);
    if (!isSame || force)
    {
        ClearFieldActivity();
        DestroySceneCharacters();
        PostMsg(EVENTS, UI, MSG_LOAD_FIELD, fieldID, DWORD_PTR(0), DWORD_PTR(0));
    }
    // Posted, not sent: the loading event sets state 3 only after this call returns, and a code
    // that arrived earlier would have its state 4 overwritten, so the wait would never end.
    if (isSame)
    {
        // The field is there already: the event hears at once that it has loaded.
        PostMsg(EVENTS, EVENTS, RaCEventMgr::MSG_EVENT_CODE, eventID, DWORD_PTR(CODE_FIELD_LOADED), DWORD_PTR(0));
        return;
    }
    // From here on the field really changes; the same-field case has returned.
    const int32_t terrain = GetGameDetail(DETAIL_TERRAIN);
    const int32_t water = GetGameDetail(DETAIL_WATER);
    PostMsg(EVENTS, LIGHTS, MSG_LOAD_FIELD, fieldID, DWORD_PTR(0), DWORD_PTR(0));
    // The terrain answers the event with its code when the map has loaded.
    PostMsg(EVENTS, terrain, MSG_LOAD_FIELD, fieldID, static_cast<DWORD_PTR>(water), static_cast<DWORD_PTR>(eventID));
    PostMsg(EVENTS, water, MSG_LOAD_FIELD, fieldID, DWORD_PTR(0), DWORD_PTR(0));
    PostMsg(EVENTS, MOVING, MSG_LOAD_FIELD, fieldID, DWORD_PTR(0), DWORD_PTR(0));
    PostMsg(EVENTS, UI, MSG_CLEAR_MINIMAP, 0, DWORD_PTR(0), DWORD_PTR(0));
    PostMsg(EVENTS, Avatar(), MSG_LOAD_FIELD, fieldID, DWORD_PTR(0), DWORD_PTR(0));

    // The grid stays off while the map loads; SettleMyAvatar turns it on again.
    if (RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr())
        grid->SetEnable(0);

    if (RaIGameBalanceMgr *balance = GetGameBalanceMgr())
    {
        // Reads the zone type as it stands now, so a caller must set the new zone before changing
        // the field. An episode begins an entry, a hunt first ends the running period and then
        // begins one, and any other zone only ends the period.
        const int zone = static_cast<int>(GetZoneType());
        if (zone == ZONE_EPISODE)
            balance->BeginEntry(GetGameDetail(DETAIL_ZONE_ID), fieldID);
        else if (zone == ZONE_HUNT)
        {
            balance->EndPeriod();
            balance->BeginEntry(GetGameDetail(DETAIL_ZONE_ID), fieldID);
        }
        else
            balance->EndPeriod();
    }

    if (IsSkillAiming())
        StartSkillAiming(-1);
}

int ChangeField(int fieldID, int force, int x, int y, int eventID)
{
    // Returns 1 when the field was already the current one. The position is posted after the
    // avatar's own load message. Inside the class this function needs the leading ::, because the
    // member of the same name hides it.
    int same = 0;
    RaCLoadMapEvent::GetInstance().ChangeField(fieldID, force, &same, eventID);
    SetMyAvatarPosition(x, y);
    return same;
}

void LeaveField()
{
    // With no field there is nothing to unload, so a second call posts nothing. The id of -1 set
    // here also makes the next loading event skip its fade-out.
    if (GetCurrentFieldID() == -1)
        return;
    SetCurrentFieldID(-1);
    const int32_t targets[] = {GetGameDetail(DETAIL_TERRAIN), LIGHTS, UI, GetGameDetail(DETAIL_WATER), Avatar()};
    for (int32_t target : targets)
        PostMsg(EVENTS, target, MSG_UNLOAD_FIELD, 0, DWORD_PTR(0), DWORD_PTR(0));
}

void SettleMyAvatar(int x, int y)
{
    // Call this only once the map has loaded, since the grid is laid out from the map's size. It
    // undoes the switching off done by ChangeField and gives the request sender a last stop that
    // belongs to the new field.
    if (RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr())
    {
        grid->SetEnable(1);
        const VaVector2 size = GetMapSize();
        grid->SetupGrid(x, y, static_cast<int>(size.x), static_cast<int>(size.y));
    }
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SetLastStopPosition(x, y);
}

void SetMyAvatarPosition(int x, int y)
{
    // Map coordinates lie on the ground plane, so the map's y goes into the vector's z: (120, 340)
    // becomes (120, 0, 340). Without a node no message goes out and the avatar stays where it is.
    QxCParamNode *node = NewParam();
    if (!node)
        return;
    node->Clear();
    node->nType = QxCParamNode::TYPE_VECTOR;
    node->fX = static_cast<float>(x);
    node->fY = 0.0f;
    node->fZ = static_cast<float>(y);
    PostMsg(EVENTS, Avatar(), MSG_SET_POSITION, 0, node, DWORD_PTR(0));
}

void ClearFieldActivity()
{
    // Each step is skipped when its manager does not exist.
    if (RaCEventMgr *events = RaCEventMgr::GetSingletonPtr())
        events->CancelOlderEvents();
    if (RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr())
        triggers->UnloadTrigger();
    if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
        skills->UnloadEffect();
}

void DestroySceneCharacters()
{
    // The ids are gathered first and the destruction is posted afterwards, so the object map is
    // not changed while it is being walked.
    std::vector<int> doomed;
    for (const auto &entry : GetObjectMap())
    {
        QxIObject *object = entry.second;
        if (!object)
            continue;
        switch (object->GetClassType())
        {
        case 29: // other players' avatars
        case 31:
        case 33: // monsters
        case 34: // NPCs
            doomed.push_back(entry.first);
            break;
        default: // my avatar (30) and the hair-shop preview (32) stay
            break;
        }
    }
    for (int id : doomed)
        PostMsg(EVENTS, ENGINE, MSG_DESTROY, id, DWORD_PTR(0), DWORD_PTR(0));
    // The id maps are emptied at once, while the destroy messages may still be waiting in the
    // queue.
    if (RaCServer *server = RaCServer::GetSingletonPtr())
        server->ResetIdMaps();
}

void AbandonField()
{
    g_Log.PrintErrTag("Event/Events/LoadMapEvent", __LINE__);
    // The current id is already that of the failed field, because ChangeField sets it before
    // loading begins.
    g_Log.Print("The field %d cannot be loaded: back to the login screen.\n", GetCurrentFieldID());
    // The connection is closed first; the disconnect event, started by its message number, then
    // follows through the queue.
    SendMsg(EVENTS, SERVER, MSG_DISCONNECT, 0, DWORD_PTR(0), DWORD_PTR(0));
    PostMsg(EVENTS, EVENTS, RaCServerDisconnected::MSG_NUMBER, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// ---- the field loading ---------------------------------------------------------------------------

void RaCFieldLoadingStart::Start()
{
    m_bLoaded = 0;
    m_fElapsed = 0.0f;
    RaSSkillTarget actor;
    actor.SetObject(Avatar());
    // The request carries this event's id, by which the skill manager's codes find their way back
    // to OnMessage. Both fades use this one request and change only the skill id.
    m_SkillData.Set(RaCSkillData::KIND_EVENT, static_cast<int32_t>(GetID()), 0, actor, RaSSkillTarget(), 0, nullptr,
                    1.0f);
    // The fade-out is skipped when a trigger moved the player, and the flag is used up here so
    // that it counts for one loading only. It is also skipped when no field is loaded. Otherwise
    // the event begins with the fade.
    if (GetGameDetail(DETAIL_MOVED_BY_TRIGGER) != 0)
    {
        SetGameDetail(DETAIL_MOVED_BY_TRIGGER, 0);
        m_nState = 2;
    }
    else if (GetCurrentFieldID() == -1)
        m_nState = 2;
    else
        m_nState = 0;
    // Value 0 takes control from the player; GiveAvatarBack returns it with 1, in state 6 as well
    // as in state 7.
    PostMsg(EVENTS, Avatar(), MSG_CONTROL_HELD, 0, DWORD_PTR(0), DWORD_PTR(0));
}

int RaCFieldLoadingStart::Update()
{
    // Fetched anew at each Update and possibly null; states 2 and 4 both allow for that.
    const FieldStart *notice = StartNotice(*this);
    switch (m_nState)
    {
    case 0:
        RaCCharacter::SetRenderMode(0);
        m_SkillData.SetSkillID(FADE_OUT_SKILL);
        if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
            skills->ActivateSkill(m_SkillData, 0, 0, 0);
        m_nState = 1;
        return EVENT_RUNNING;
    // Nothing to do here until OnMessage changes the state.
    case 1:
    case 3:
    case 5:
        return EVENT_RUNNING;
    case 2: {
        RaCCharacter::SetRenderMode(0);
        if (!notice)
        {
            // Nothing to load: the avatar is given back at once.
            m_nState = 6;
            return EVENT_RUNNING;
        }
        // An episode leaves the zone as it already stands. For the rest the hunt flag wins over
        // the field type; without it type 1 becomes the school and every other type an ordinary
        // field. This has to come before ChangeField, which picks the balance entry by the zone.
        if (notice->fieldType != ZONE_EPISODE)
        {
            if (notice->bHuntField)
            {
                SetZone(ZONE_HUNT, notice->idHuntField);
                SendMsg(EVENTS, UI, MSG_HUNT_FIELD, 0, DWORD_PTR(0), DWORD_PTR(0));
            }
            else
                SetZoneType(notice->fieldType == ZONE_SCHOOL ? ZONE_SCHOOL : ZONE_FIELD);
            SendMsg(EVENTS, UI, MSG_FIELD_CHANGED, 0, DWORD_PTR(0), DWORD_PTR(0));
            SendMsg(EVENTS, HELP, MSG_HELP_NOTICE, 1, DWORD_PTR(0), DWORD_PTR(0));
        }
        ::ChangeField(notice->idField, 1, notice->posX, notice->posY, static_cast<int>(GetID()));
        // Queued behind the load and position messages that ChangeField has just posted to the
        // avatar.
        PostMsg(EVENTS, Avatar(), MSG_PREMIUM_CHECK, 1, DWORD_PTR(0), DWORD_PTR(0));
        PostMsg(EVENTS, Avatar(), MSG_PREMIUM_EFFECT, 0, DWORD_PTR(0), DWORD_PTR(0));
        RaCMyContinueMovie *movie = RaCMyContinueMovie::GetSingletonPtr();
        if (movie && movie->IsPlaying())
            movie->StopContinue(1);
        m_nState = 3;
        return EVENT_RUNNING;
    }
    case 4:
        // Takes at least two updates: one settles the avatar, a later one reports to the server
        // and starts the fade-in. At 30 frames a second or more the first update settles. With
        // frames of 0.2 seconds the elapsed time reads 0, 0.2, 0.4 and 0.6, so the fourth settles
        // and the fifth reports.
        if (m_bLoaded == 1)
        {
            // Goes out only after the grid and the last stop position are set for the new field.
            if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                sender->SendFieldLoadingDoneNtf();
            if (notice && notice->fieldType != ZONE_EPISODE)
            {
                if (notice->fieldType == 1)
                {
                    if (RaCPromotionTracker *tracker = RaCPromotionTracker::GetInstance())
                        tracker->SetDirty();
                }
                // Outside an episode, information left from an earlier one must not stay.
                if (RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr())
                    episode->Clear();
                SendMsg(EVENTS, UI, MSG_FIELD_ENTERED, 0, DWORD_PTR(0), DWORD_PTR(0));
            }
            m_SkillData.SetSkillID(FADE_IN_SKILL);
            if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
                skills->ActivateSkill(m_SkillData, 0, 0, 0);
            m_nState = 5;
        }
        else if (GetFPS() >= 30.0f || m_fElapsed > 0.5f)
        {
            // At a low frame rate the map gets half a second to settle before the grid is placed.
            SettleMyAvatar(notice ? notice->posX : 0, notice ? notice->posY : 0);
            m_bLoaded = 1;
        }
        // Counted in this state only, so the half second begins when the map has loaded, not when
        // the event started.
        m_fElapsed += GetElapsedTime();
        return EVENT_RUNNING;
    case 6:
        GiveAvatarBack();
        // The activity detail is reset here for every zone type but the episode; there
        // RaCFieldInfoDone does it when the field's information has ended.
        switch (static_cast<int>(GetZoneType()))
        {
        case ZONE_SCHOOL:
        case ZONE_HUNT:
            SetGameDetail(DETAIL_ACTIVITY, 0);
            ShowGameHelp(101);
            break;
        case ZONE_EPISODE:
            ShowGameHelp(501);
            break;
        case ZONE_FIELD:
            SetGameDetail(DETAIL_ACTIVITY, 0);
            break;
        default:
            break;
        }
        return EVENT_DONE;
    case STATE_FAILED:
        // Control is returned before the connection is dropped, so the avatar is not left held on
        // this path either.
        GiveAvatarBack();
        AbandonField();
        return EVENT_DONE;
    default:
        return EVENT_DONE;
    }
}

void RaCFieldLoadingStart::GiveAvatarBack()
{
    // Uses the actor stored at Start, so control returns to the same object it was taken from.
    const int32_t actor = m_SkillData.actor.nObjectID;
    PostMsg(EVENTS, actor, MSG_CONTROL_HELD, 1, DWORD_PTR(0), DWORD_PTR(0));
    PostMsg(EVENTS, actor, MSG_AVATAR_EFFECT, 5, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCFieldLoadingStart::OnMessage(int code, intptr_t value)
{
    // The two load codes set their state whatever the current one is. The fade code is the same
    // for both fades, so the state tells them apart: 1 leads to 2 and 5 to 6, and in any other
    // state it is only logged.
    switch (code)
    {
    case CODE_FIELD_LOADED:
        m_nState = 4;
        RaCLoadMapEvent::OnMessage(code, value);
        break;
    case CODE_FIELD_LOAD_FAILED:
        m_nState = STATE_FAILED;
        RaCLoadMapEvent::OnMessage(code, value);
        break;
    case CODE_FADE_DONE:
        if (m_nState == 1)
            m_nState = 2;
        else if (m_nState == 5)
            m_nState = 6;
        else
        {
            g_Log.PrintErrTag("Event/Events/LoadMapEvent", 382);
            g_Log.Print("Field Loading State is not valid");
            g_Log.LineSkip(1);
        }
        break;
    case CODE_SKILL_MOTION:
    case CODE_SKILL_MOTION_END:
        // The fade's skill moves characters too; its motions go out through the effect events' relay.
        if (const RaSSkillMotionMsg *rec = SkillMotionRecordOf(value))
        {
            if (code == CODE_SKILL_MOTION)
                RelaySkillMotion(*rec, 0);
            else
                RelaySkillMotionEnd(*rec);
        }
        RaCLoadMapEvent::OnMessage(code, value);
        break;
    default:
        RaCLoadMapEvent::OnMessage(code, value);
        break;
    }
}

void RaCFieldLoadingStart::Cancel()
{
    // Does not end the event directly: the next Update runs state 6, which returns control to the
    // player and then finishes.
    m_nState = 6;
}

// ---- the end of a field's information ------------------------------------------------------------

int RaCFieldInfoDone::Update()
{
    if (RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr())
        triggers->ActUpdateMotionMap();
    return EVENT_DONE;
}

void RaCFieldInfoDone::Finish()
{
    // Completes for an episode what the loading event left undone in its last state; the other
    // zones had their activity reset there.
    if (static_cast<int>(GetZoneType()) == ZONE_EPISODE)
        SetGameDetail(DETAIL_ACTIVITY, 0);
    RaCPooledEvent::Finish(); // the received message goes back, then the base's closing work
}
