// The warp events of my avatar and the automatic travel route's steps through the warps.
#include "RaCWarpANS.h"
#include "RaCWarpResultNTF.h"

#include "RaCEnvDB.h"
#include "RaCLoadMapEvent.h"
#include "RaCLocaleString.h"
#include "RaCMoveController.h"
#include "RaCMyContinueMovie.h"
#include "RaCPicking.h"
#include "RaCSvrRequestSender.h"
#include "RaCTrHMapNvMesh.h"
#include "RaEventMsgs.h"
#include "RaEventTriggerCalls.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaMYINTERACTION.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"

#include <string>

namespace
{
typedef RaCSvrEvent_MSG_GAME_WARP_ANS WarpAns;

enum
{
    UI_MGR = -7,
    MSG_WARP_BEGINS = 165,
    MSG_MOTION_COMMAND = 104,
    MSG_CONTINUE_RESUMED = 106,
    MSG_FIELD_CHANGE = 278,
    MSG_WARP_RESULT = 279,
    MOTION_RESET = 5,
    CODE_FIELD_LOADED = 78,
    DETAIL_MY_AVATAR = 0,
    DETAIL_MY_MODE = 7,
    DETAIL_EPISODE_OVER = 12,
    MODE_FREE = 0,
    MODE_WARPING = 1,
    MODE_ON_ROUTE = 2,
    ZONE_FIELD = 1,
    ZONE_EPISODE = 2,
    ZONE_HUNTING = 4,
    TEXT_ROUTE_GIVEN_UP = 1158,
    TEXT_ROUTE_ENDS_IN_HUNT = 1159,
    HELP_AFTER_WARP = 301,
    RC_SUCCEED = 1
};
constexpr DWORD COLOR_RED = 0xFF0000;

int Zone()
{
    return static_cast<int>(GetZoneType());
}

RaCMyContinueMovie *ContinueMovie()
{
    return RaCMyContinueMovie::GetSingletonPtr();
}

// Skill-motion code 138 is dropped in an episode while the warp has paused the continue movie.
int IsMotionHeld(int code)
{
    // The hold lasts from the moment RaCWarpANS::Start suspends the movie until
    // RaCWarpResultNTF::Finish resumes it, and both events ask here before they pass a code on.
    const RaCMyContinueMovie *movie = ContinueMovie();
    return code == RaCEffectEvent::CODE_MOTION && Zone() == ZONE_EPISODE && movie && movie->IsSuspended();
}

void SetEffectRequest(RaCSkillData &skill, int owner, int skillId)
{
    RaSSkillTarget actor;
    actor.SetObject(GetGameDetail(DETAIL_MY_AVATAR));
    skill.Set(RaCSkillData::KIND_EVENT, owner, skillId, actor, RaSSkillTarget(), 0, nullptr, 1.0f);
}

bool s_bAlarmMissingLogged = false;
bool s_bChatMissingLogged = false;

void AddChatLine(const std::string &text, DWORD color)
{
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
    {
        g_RaGameCalls.pfnAddChatMsgToAllLogs(text.c_str(), color);
        return;
    }
    if (s_bChatMissingLogged)
        return;
    s_bChatMissingLogged = true;
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("no chat logs: the travel route's end is not told in the chat\n");
    g_Log.LineSkip(1);
}

// The route ends: its alarm, while it shows, is marked done with the give-up text appended.
void GiveUpRoute(RaSAutoRoute &route)
{
    // The alarm's id is read before Reset at the end. If the alarm is no longer active its text is
    // left alone, and a text that cannot be found counts as empty, but the route is reset on every
    // path.
    const int alarm = route.goAlarmId;
    if (g_RaGameCalls.pfnIsAlmMsgActive && g_RaGameCalls.pfnFindAlmMsg && g_RaGameCalls.pfnMarkAlmMsgDone)
    {
        if (g_RaGameCalls.pfnIsAlmMsgActive(alarm))
        {
            const char *old = g_RaGameCalls.pfnFindAlmMsg(alarm);
            const std::string text =
                std::string(old ? old : "") + GetLocaleStringEx(TEXT_ROUTE_GIVEN_UP, nullptr, 0, 1);
            g_RaGameCalls.pfnMarkAlmMsgDone(alarm, text.c_str());
        }
    }
    else if (!s_bAlarmMissingLogged)
    {
        s_bAlarmMissingLogged = true;
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("no alarm-message manager: the travel route ends without its alarm\n");
        g_Log.LineSkip(1);
    }
    route.Reset();
}

// Walks my avatar toward the point; on success my avatar is on the route (mode 2).
bool WalkRoute(const VaVector3 &point)
{
    // The mode changes only after the controller has accepted the target. On false it is
    // untouched, and the callers respond by giving up the route.
    RaCMoveController *controller = RaCMoveController::GetSingletonPtr();
    if (!controller || !controller->MoveTo(point, 1, 1, 1))
        return false;
    SetGameDetail(DETAIL_MY_MODE, MODE_ON_ROUTE);
    return true;
}

// The position of the route's current step's warp on the current map; false when there is none.
bool CurrentWarpPos(const RaSAutoRoute &route, VaVector3 &point)
{
    // A step equal to the number of fields means that all warps are behind us. That gives false
    // here, and RaCWarpResultNTF::Finish then looks up the final target instead.
    if (route.goStep < 0 || route.goStep >= static_cast<int>(route.goFields.size()))
        return false;
    RaCTrHMapNvMesh *map = GetPickingMap();
    return map && map->GetWarpPos(route.goFields[route.goStep].nWarpID, point);
}

bool IsActive(const RaSAutoRoute *route)
{
    return route && route->goActive;
}
} // namespace

// ---- RaCWarpANS ----------------------------------------------------------------------------------

int RaCWarpANS::GetMessageNumber() const
{
    return MSG_NUMBER;
}

void RaCWarpANS::Start()
{
    RaCEffectEvent::Start();
    const auto *answer = BodyOf<WarpAns>(GetReceived(MSG_NUMBER));
    if (answer && static_cast<int>(answer->result) == RC_SUCCEED)
    {
        // The phases run from the start effect to effect playing, effect over, waiting for the
        // field and done. Update makes the moves out of the start effect and effect over;
        // OnMessage makes the others when the skill ends and the field is loaded.
        m_nPhase = PHASE_START_EFFECT;
        SetGameDetail(DETAIL_MY_MODE, MODE_WARPING);
        SetEffectRequest(m_Skill, static_cast<int>(GetID()), SKILL_WARP_OUT);
        RaCMyContinueMovie *movie = ContinueMovie();
        if (Zone() == ZONE_EPISODE && movie && movie->IsPlaying())
            movie->SuspendContinue();
    }
    else
    {
        m_nPhase = PHASE_DONE;
        SetGameDetail(DETAIL_MY_MODE, MODE_FREE);
        RaSAutoRoute *route = GetAutoRoute();
        // A refused warp does not advance goStep, so my avatar walks to the same warp again. If
        // that warp has no position on this map or the walk is refused, the route ends.
        if (IsActive(route) && route->goStep < static_cast<int>(route->goFields.size()))
        {
            VaVector3 point;
            if (!CurrentWarpPos(*route, point) || !WalkRoute(point))
                GiveUpRoute(*route);
        }
    }
    // Starts as 1 so that the done phase does not settle my avatar unless ChangeField has run and
    // returned 0.
    m_bSameField = 1;
}

int RaCWarpANS::Update()
{
    const auto *answer = BodyOf<WarpAns>(GetReceived(MSG_NUMBER));
    switch (m_nPhase)
    {
    case PHASE_START_EFFECT:
        SetGameDetail(DETAIL_MY_MODE, MODE_WARPING);
        RaEventPost(GetGameDetail(DETAIL_MY_AVATAR), MSG_WARP_BEGINS, 0, 0, 0);
        RaEventTriggerCalls::Get().pfnAct(RaTRIGGERACT{RaTRIGGERACT::STOP_MOVIE});
        RaCEffectEvent::Update();
        m_nPhase = PHASE_EFFECT_PLAYING;
        return EVENT_RUNNING;
    // Nothing is polled in these two phases. The event stays alive until OnMessage or Cancel
    // changes the phase.
    case PHASE_EFFECT_PLAYING:
    case PHASE_WAITING_FIELD:
        return EVENT_RUNNING;
    case PHASE_EFFECT_OVER:
        if (!answer)
            return EVENT_DONE;
        // The zone is set before the field changes. A warp out of a hunting field puts the type
        // back to the ordinary field; any other zone, such as an episode, keeps its type.
        if (answer->bHuntField)
            SetZone(ZONE_HUNTING, answer->idHuntField);
        else if (Zone() == ZONE_HUNTING)
            SetZoneType(ZONE_FIELD);
        m_bSameField =
            ChangeField(answer->idDestField, 0, answer->posDestX, answer->posDestY, static_cast<int>(GetID()));
        RaEventSend(UI_MGR, MSG_FIELD_CHANGE, 0, 0, 0);
        m_nPhase = PHASE_WAITING_FIELD;
        return EVENT_RUNNING;
    case PHASE_DONE:
        if (answer && static_cast<int>(answer->result) == RC_SUCCEED)
        {
            // My avatar is placed first and the server is told afterwards, so the done notice is
            // not sent from the old position. After an episode's end, marked by trigger action 26,
            // no notice is sent.
            if (!m_bSameField)
                SettleMyAvatar(answer->posDestX, answer->posDestY);
            if (GetGameDetail(DETAIL_EPISODE_OVER) == 0)
                if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                    sender->SendWarpDoneNtf();
        }
        return EVENT_DONE;
    default:
        return EVENT_DONE;
    }
}

void RaCWarpANS::OnMessage(int code, intptr_t value)
{
    // A failed load counts only while this event waits for its field. It leads to
    // PHASE_FIELD_FAILED, which Update treats as finished without placing the avatar or notifying
    // the server. Both load codes still go on to the base class.
    if (code == CODE_FIELD_LOADED)
        m_nPhase = PHASE_DONE;
    else if (code == RaCLoadMapEvent::CODE_FIELD_LOAD_FAILED && m_nPhase == PHASE_WAITING_FIELD)
    {
        m_nPhase = PHASE_FIELD_FAILED;
        AbandonField();
    }
    else if (code == CODE_SKILL_END)
    {
        // The skill's end returns here and is not passed to the base class, because the event must
        // outlive its effect: the field change is still to come.
        m_nPhase = PHASE_EFFECT_OVER;
        return;
    }
    else if (IsMotionHeld(code))
        return;
    RaCEffectEvent::OnMessage(code, value);
}

void RaCWarpANS::Cancel()
{
    m_nPhase = PHASE_DONE;
    RaCEffectEvent::Cancel();
}

int RaCWarpANS::GetPhase() const
{
    return m_nPhase;
}

// ---- RaCWarpResultNTF ----------------------------------------------------------------------------

int RaCWarpResultNTF::GetMessageNumber() const
{
    return MSG_NUMBER;
}

void RaCWarpResultNTF::Start()
{
    RaCEffectEvent::Start();
    RaEventSend(UI_MGR, MSG_WARP_RESULT, 0, 0, 0);
    SetEffectRequest(m_Skill, static_cast<int>(GetID()), SKILL_ARRIVAL);
}

void RaCWarpResultNTF::OnMessage(int code, intptr_t value)
{
    if (IsMotionHeld(code))
        return;
    RaCEffectEvent::OnMessage(code, value);
}

void RaCWarpResultNTF::Finish()
{
    const int myAvatar = GetGameDetail(DETAIL_MY_AVATAR);
    RaSAutoRoute *route = GetAutoRoute();
    // Each zone decides what arrival means: the field goes on with a travel route, an episode
    // returns to its movie, and a hunting field ends the route. The base class finishes last in
    // every case, unknown zones included.
    switch (Zone())
    {
    case ZONE_FIELD:
        RaEventSend(myAvatar, MSG_MOTION_COMMAND, MOTION_RESET, 0, 0);
        SetGameDetail(DETAIL_MY_MODE, MODE_FREE);
        if (IsActive(route))
        {
            // Arrival completes one step. With two fields, the first arrival raises goStep to 1
            // and walks to the second warp; the next raises it to 2, past the list, and walks to
            // the go target's own coordinates.
            ++route->goStep;
            VaVector3 target;
            bool found = false;
            if (route->goStep < static_cast<int>(route->goFields.size()))
                found = CurrentWarpPos(*route, target);
            else if (const RaGoTarget *go = g_RaCEnvDB.FindGoTarget(route->goId))
            {
                target = VaVector3(static_cast<float>(go->nX), 0.0f, static_cast<float>(go->nZ));
                found = true;
            }
            if (!found || !WalkRoute(target))
                GiveUpRoute(*route);
        }
        ShowGameHelp(HELP_AFTER_WARP);
        break;
    case ZONE_EPISODE: {
        RaCMyContinueMovie *movie = ContinueMovie();
        // A movie that the warp suspended takes over again and the UI is told. The motion is reset
        // only when there is no such movie, and the mode is not changed here in either case.
        if (movie && movie->IsSuspended())
        {
            movie->ResumeContinue();
            RaEventPost(UI_MGR, MSG_CONTINUE_RESUMED, 0, 0, 0);
        }
        else
            RaEventSend(myAvatar, MSG_MOTION_COMMAND, MOTION_RESET, 0, 0);
        break;
    }
    case ZONE_HUNTING:
        RaEventSend(myAvatar, MSG_MOTION_COMMAND, MOTION_RESET, 0, 0);
        SetGameDetail(DETAIL_MY_MODE, MODE_FREE);
        if (IsActive(route))
        {
            // The chat line goes out before the route is given up, and only if a route was active,
            // so an ordinary arrival in a hunting field stays silent.
            AddChatLine(GetLocaleStringEx(TEXT_ROUTE_ENDS_IN_HUNT, nullptr, 1, 1), COLOR_RED);
            GiveUpRoute(*route);
        }
        ShowGameHelp(HELP_AFTER_WARP);
        break;
    default:
        break;
    }
    RaCReceivedEffectEvent::Finish();
}
