// The field's scripted world as the server runs it: world notices, trigger actions, destroyed
// objects and the real-time movie's start and end.
#include "RaCDestroyObject.h"
#include "RaCPlayedRTMovie.h"
#include "RaCTriggerActionNTF.h"

#include "RaCAvatar.h"
#include "RaCCharacter.h"
#include "RaCEffectEvent.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCLightMgr.h"
#include "RaCLocaleString.h"
#include "RaCMyAvatar.h"
#include "RaCMyContinueMovie.h"
#include "RaCPicking.h"
#include "RaCSvrRequestSender.h"
#include "RaEventMsgs.h"
#include "RaEventTriggerCalls.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaIGameBalanceMgr.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"
#include "QxCParamNode.h"

#include <algorithm>
#include <iterator>
#include <string>

using namespace RaRelay;

namespace
{
// The five negative names are target ids, passed in the same argument that takes an object's id
// elsewhere. DoTriggerAction therefore tests a parameter for zero or more before it addresses
// MSG_DESTROY or MSG_SET_POSITION by it.
enum
{
    ENGINE = -1,
    EVENT_MGR = -4,
    CAMERA_MGR = -5,
    UI_MGR = -7,
    LIGHT_MGR = -11,
    MSG_DESTROY = 17,
    MSG_RENDER_SETTING = 26,
    MSG_CAMERA_LOCK = 68,
    MSG_LIGHTING = 71,
    MSG_SET_POSITION = 90,
    MSG_TAKE_UP = 122,
    MSG_PUT_DOWN = 123,
    MSG_PUSH = 124,
    MSG_STOP_PUSH = 125,
    MSG_ACTION_LOCKED = 160,
    MSG_VALUES = 214,
    MSG_UI_EPISODE_END = 243,
    MSG_UI_MINIMAP = 289,
    DETAIL_MY_AVATAR = 0,
    DETAIL_MY_SERVER_ID = 1,
    DETAIL_MY_MODE = 7,
    DETAIL_EPISODE_OVER = 12,
    DETAIL_MINIMAP_MODE = 13,
    MODE_MOVED_BY_TRIGGER = 1,
    MODE_EPISODE_RESULT = 4,
    MODE_REAL_TIME_MOVIE = 5,
    KIND_COUNTER = 1,
    KIND_TIMER = 2,
    MSG_ALARM_BOTH = 0,
    MSG_ALARM_TYPE1 = 1,
    MSG_ALARM_TYPE2 = 2,
    TAKE_NONE = 0,
    TAKE_PUSHING = 5,
    TAKE_PUSH_STOPPING = 6,
    TAKE_PUT_DOWN_REFUSED = 7,
    VIEW_EPISODE_END = 3,
    VIEW_EPISODE_RESULT = 1,
    LINE_REPLACED = 330,
    LINE_IGNORED = 311,
    LINE_UNDEFINED = 334,
    LAST_ACTION = 45,
    RC_SUCCEED = 1
};

// ---- the table of the trigger actions that are one or more Act operations -----------------------

// Where an argument comes from and its form: the parameter as an int, a float, a byte or a
// hundredth, a constant, or 1 unless my avatar is being moved by a trigger.
enum ArgForm : char
{
    P,
    F,
    B,
    C,
    K,
    M
};
// The value is eight bits wide and the helpers below cast to it without a check, so a constant
// given to k() must lie within -128 to 127. Other forms use it as an index into the message's
// parameters.
struct Arg
{
    ArgForm form;
    int8_t value; // the parameter's index, or the constant
};
// The count is kept by hand and has to equal the number of arguments written in the row. One too
// few drops the last argument; one too many sends param[0], because an Arg that is left out is
// zero, which reads as form P with index 0.
struct ActRow
{
    int type;
    int op;
    int count;
    Arg args[RaTRIGGERACT::MAX_ARGS];
};

constexpr Arg p(int i)
{
    return {P, static_cast<int8_t>(i)};
}
constexpr Arg f(int i)
{
    return {F, static_cast<int8_t>(i)};
}
constexpr Arg b(int i)
{
    return {B, static_cast<int8_t>(i)};
}
constexpr Arg c(int i)
{
    return {C, static_cast<int8_t>(i)};
}
constexpr Arg k(int v)
{
    return {K, static_cast<int8_t>(v)};
}
// It is worked out when the action runs, not when the table is built. It has the opposite sense to
// the flag that REMOVE_OBJECT and DESTROY_OBJECT get: 0 while a trigger moves my avatar, 1
// otherwise.
constexpr Arg NOTIFY{M, 0};

typedef RaTRIGGERACT T;
// Rows of one type run in the order they stand here, so 44 sets the status, then the animation,
// then the motion map. A type with a row here never reaches the switch of DoTriggerAction.
const ActRow ACT_ROWS[] = {
    {0, T::ADD_OBJECT, 13, {f(9), f(10), p(2), p(0), b(11), p(1), p(3), p(5), k(0), p(4), p(6), p(7), p(8)}},
    {5, T::REMOVE_EFFECT, 2, {p(0), p(1)}},
    {9, T::CHANGE_MOTION_MAP, 6, {p(0), p(3), p(2), p(1), p(4), NOTIFY}},
    {10, T::ADD_WARP, 7, {p(0), c(1), c(2), p(4), p(3), b(5), p(6)}},
    {11, T::REMOVE_WARP, 1, {p(0)}},
    {24, T::RELEASE_PRINT_MESSAGE, 2, {k(KIND_TIMER), p(0)}},
    {37, T::PLAY_MOVIE, 2, {k(1), p(1)}},
    {39, T::PLAY_SOUND, 4, {p(0), p(1), p(2), p(3)}},
    {40, T::STOP_SOUND, 2, {p(0), p(1)}},
    {43, T::RELEASE_PRINT_MESSAGE, 2, {k(KIND_COUNTER), k(0)}},
    {44, T::CHANGE_OBJECT_STATUS, 3, {p(0), k(1), k(1)}},
    {44, T::SET_OBJECT_ANIMATION, 5, {p(0), k(0), k(1), k(0), k(1)}},
    {44, T::CHANGE_MOTION_MAP, 6, {p(1), p(4), p(3), p(2), k(2), NOTIFY}},
    {45, T::CHANGE_OBJECT_STATUS, 3, {p(0), k(1), k(0)}},
    {45, T::SET_OBJECT_ANIMATION, 5, {p(0), k(1), k(1), k(0), k(1)}},
    {45, T::CHANGE_MOTION_MAP, 6, {p(1), p(4), p(3), p(2), k(0), NOTIFY}},
};

// The actions that arrive as other messages, and those the client has nothing to do for.
const int REPLACED_ACTIONS[] = {1, 2, 4, 14, 21, 22, 23, 31, 32, 33, 34, 35, 36, 41, 42};
// The two lists, ACT_ROWS and the switch in DoTriggerAction together account for each type from 0
// to LAST_ACTION once. The lists are tested first, so a type added to one of them is only logged,
// even if it also has a row or a case.
const int IGNORED_ACTIONS[] = {6, 7, 8, 12, 30};

template <size_t N> bool IsIn(const int (&list)[N], int value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

int IsMovedByTrigger()
{
    return GetGameDetail(DETAIL_MY_MODE) == MODE_MOVED_BY_TRIGGER ? 1 : 0;
}

// Each form ends up as a double. C turns 250 into 2.5; F goes through float, so whole numbers
// beyond 24 bits get rounded; B keeps just the low byte, which makes 255 into -1 where char is
// signed.
double ArgValue(const Arg &arg, const int32_t *param)
{
    switch (arg.form)
    {
    case P:
        return param[arg.value];
    case F:
        return static_cast<float>(param[arg.value]);
    case B:
        return static_cast<char>(param[arg.value]);
    case C:
        return static_cast<float>(param[arg.value]) * 0.01f;
    case K:
        return arg.value;
    default:
        return IsMovedByTrigger() ? 0 : 1;
    }
}

// All operations of these trigger events pass through this one hook. While no hook is installed
// they are dropped without a log line.
void Act(const RaTRIGGERACT &act)
{
    if (RaEventTriggerCalls::Get().pfnAct)
        RaEventTriggerCalls::Get().pfnAct(act);
}

// Values beyond MAX_ARGS are dropped. The text pointers are left to the caller, as AlarmMessage
// does, and they must stay valid for the whole Act call.
RaTRIGGERACT MakeAct(int op, std::initializer_list<double> args)
{
    RaTRIGGERACT act;
    act.op = op;
    for (double value : args)
        if (act.count < RaTRIGGERACT::MAX_ARGS)
            act.arg[act.count++] = value;
    return act;
}

void Act(int op, std::initializer_list<double> args)
{
    Act(MakeAct(op, args));
}

// The Act rows of the type; 0 when the table has none.
int ActRows(int type, const int32_t *param)
{
    int done = 0;
    // The loop does not stop at the first match, because a type may own several rows: 44 issues
    // three operations and returns 3. The caller only needs to know whether the result is zero.
    for (const ActRow &row : ACT_ROWS)
    {
        if (row.type != type)
            continue;
        RaTRIGGERACT act;
        act.op = row.op;
        act.count = row.count;
        for (int i = 0; i < row.count; ++i)
            act.arg[i] = ArgValue(row.args[i], param);
        Act(act);
        ++done;
    }
    return done;
}

// The number is printed as the place of the error. The trigger actions pass fixed LINE_ constants,
// so their log entries keep the same number when this code moves.
void ErrorLine(int line, const char *text)
{
    g_Log.PrintErrTag("TriggerActionEvents", line);
    g_Log.Print(text);
    g_Log.LineSkip(1);
}

// The avatar is looked up by its id on each call and is null when there is no such object or it is
// of another class, so callers test the result each time instead of keeping it.
RaCCharacter *MyAvatarCharacter()
{
    RaCAccessGameDetails access;
    return dynamic_cast<RaCCharacter *>(access.GetObject(GetGameDetail(DETAIL_MY_AVATAR)).Get());
}

RaCMyAvatar *MyAvatarObject()
{
    return dynamic_cast<RaCMyAvatar *>(MyAvatarCharacter());
}

RaCSvrRequestSender *Sender()
{
    return RaCSvrRequestSender::GetSingletonPtr();
}

// Set at the first failure and not cleared here, so a missing hook writes one log entry and not
// one for each episode.
bool s_bViewMissingLogged = false;

void SendToView(int index, int value)
{
    if (g_RaGameCalls.pfnSendToView)
    {
        g_RaGameCalls.pfnSendToView(index, value);
        return;
    }
    if (s_bViewMissingLogged)
        return;
    s_bViewMissingLogged = true;
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("no UI manager: the episode's view is not switched\n");
    g_Log.LineSkip(1);
}

void AutoAttackOff()
{
    if (RaCMyAvatar *avatar = MyAvatarObject())
        avatar->SetAutoAttackMode(0);
}

// The inventory belongs to the avatar, so the pointer is for use at once and not for keeping. It
// is null when my avatar's object is absent or is not an RaCAvatar.
RaCItemInventory *MyInventory()
{
    RaCAccessGameDetails access;
    auto *avatar = dynamic_cast<RaCAvatar *>(access.GetObject(GetGameDetail(DETAIL_MY_AVATAR)).Get());
    return avatar ? &avatar->GetInventory() : nullptr;
}

// A text of the server: the game text of the id with its arguments, else the string.
std::string ServerText(const SBMSG::TEXT_INFO &info, const WQMsgString &text)
{
    if (info.idText != 0)
        return GetLocaleStringEx(info.idText, &info.vecArg, 0, 1);
    return text.c_str();
}

template <class T> auto *Body(RaCSvrEventBase *msg)
{
    return RaRelay::BodyOf<T>(msg);
}

void FieldObjectState(const SBMSG::MSG_GAME_FIELD_OBJECT_INFO_NTF &info)
{
    const int id = info.idFieldObject;
    Act(T::CHANGE_OBJECT_STATUS, {double(id), 1, double(info.status)});
    // Status 0 goes with animation 1 and any other status with animation 0. The lever's answer,
    // action 19 and the rows of 44 and 45 keep the same pairing, so a change here has to be made
    // there too.
    Act(T::SET_OBJECT_ANIMATION, {double(id), info.status == 0 ? 1.0 : 0.0, 0, 0, 0});
    Act(T::CHANGE_OBJECT_STATUS, {double(id), 2, double(info.hpCur)});
    VaVector3 position(0.0f, 0.0f, 0.0f);
    GetLogicalObjectPos(id, position);
    // Only whole coordinates are compared, so an object that stands off centre in the right cell
    // is not moved: x 12.3 is cut to 12 and matches posX 12. If the server says 13 instead, the
    // object goes to 13.5, the middle of that cell, at the terrain's height there.
    if (static_cast<int>(position.x) == info.posX && static_cast<int>(position.z) == info.posY)
        return;
    const float x = info.posX + 0.5f;
    const float z = info.posY + 0.5f;
    SetLogicalObjectPos(id, VaVector3(x, GetTerrainHeight(VaVector3(x, 0.0f, z)), z));
}

void AlarmMessage(const SBMSG::MSG_GAME_MESSAGE_NTF &notice)
{
    const std::string subject = ServerText(notice.msgInfoSubject, notice.msgSubject);
    const std::string content = ServerText(notice.msgInfoContent, notice.msgContent);
    // Without a subject the content stands alone, so the alarm does not open with an empty line.
    // Type 1 does not use this joined text; it sends subject and content apart.
    const std::string full = subject.empty() ? content : subject + "<br>" + content;
    switch (notice.typeMsg)
    {
    case MSG_ALARM_BOTH:
    case MSG_ALARM_TYPE2: {
        RaTRIGGERACT act = MakeAct(T::SHOW_ALM_TYPE2, {});
        // The pointer refers to a local string and is good only until this function returns. A
        // receiver that shows the text later has to copy it.
        act.text[0] = full.c_str();
        Act(act);
        break;
    }
    case MSG_ALARM_TYPE1: {
        RaTRIGGERACT act = MakeAct(T::SHOW_ALM_TYPE1, {});
        act.text[0] = subject.c_str();
        act.text[1] = content.c_str();
        Act(act);
        if (RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr())
            episode->SetNoticeText(content.c_str());
        break;
    }
    default:
        break;
    }
}

void SetMyTakeState(int state)
{
    if (RaCCharacter *avatar = MyAvatarCharacter())
        avatar->SetTakeObjectState(state);
}

int IsMe(int id)
{
    return id == GetGameDetail(DETAIL_MY_AVATAR);
}

// A refusal touches only my avatar's state, whoever the answer names. A success goes to the
// character named in the answer, who may be another player, and then makes the object unpickable
// so that it cannot be picked a second time while it is carried.
void TakeUp(const SBMSG::MSG_GAME_TAKEUP_OBJECT_ANS &answer)
{
    if (static_cast<int>(answer.result) != RC_SUCCEED)
    {
        SetMyTakeState(TAKE_NONE);
        return;
    }
    Send(answer.idChar, MSG_TAKE_UP, answer.idObject);
    SetLogicalObjectPickable(answer.idObject, 0);
}

// The counterpart of TakeUp: success makes the object pickable again. A refusal sets its own
// state, TAKE_PUT_DOWN_REFUSED and not TAKE_NONE, and leaves the pickable flag as it was.
void PutDown(const SBMSG::MSG_GAME_TAKEDOWN_OBJECT_ANS &answer)
{
    if (static_cast<int>(answer.result) != RC_SUCCEED)
    {
        SetMyTakeState(TAKE_PUT_DOWN_REFUSED);
        return;
    }
    Send(answer.idChar, MSG_PUT_DOWN, answer.idObject, answer.posX, answer.posY);
    SetLogicalObjectPickable(answer.idObject, 1);
    if (IsMe(answer.idChar))
        EndPickingAction();
}

// One push request of mine has its answer. The count is cleared on every field entry, so an answer
// that comes after that has no request left to account for.
void PushAnswered(RaPICKINGSTATE &picking)
{
    // The test keeps the count from falling below zero, which would make the next real request
    // look as if it had been answered already.
    if (picking.requestCount > 0)
    {
        --picking.requestCount;
        return;
    }
    ErrorLine(__LINE__, "A push answer came with no push request out: ignored.");
}

// A success is shown for whichever character it names, but only my own push moves the picking
// state on and uses up a request. A refusal is not checked against idChar and is handled as the
// answer to my request.
void Push(const SBMSG::MSG_GAME_PUSH_OBJECT_ANS &answer)
{
    RaPICKINGSTATE &picking = GetPickingState();
    if (static_cast<int>(answer.result) == RC_SUCCEED)
    {
        Send(answer.idChar, MSG_PUSH, answer.idObject, answer.posX, answer.posY);
        if (IsMe(answer.idChar))
        {
            if (RaCCharacter *avatar = MyAvatarCharacter())
            {
                const VaVector3 at = avatar->GetXformMat().GetW();
                const int x = static_cast<int>(at.x);
                const int z = static_cast<int>(at.z);
                // The stop position given to the sender is halfway between the avatar and the
                // object's new place, cut to whole numbers. From x 10 to posX 13 it is 10 + 1.5,
                // so 11; from 13 to 10 it is 13 - 1.5, also 11.
                const int midX = static_cast<int>(x + (answer.posX - x) * 0.5f);
                const int midZ = static_cast<int>(z + (answer.posY - z) * 0.5f);
                if (RaCSvrRequestSender *sender = Sender())
                    sender->SetLastStopPosition(midX, midZ);
            }
            SetPickingState(RaPICK_PUSHING);
            PushAnswered(picking);
        }
        return;
    }
    RaCCharacter *avatar = MyAvatarCharacter();
    // If my avatar is already pushing or about to stop, it gets the ordinary stop message for the
    // object it holds. In any other state there is no push to stop, and the take state is simply
    // cleared.
    if (avatar && (avatar->GetTakeObjectState() == TAKE_PUSHING || avatar->GetTakeObjectState() == TAKE_PUSH_STOPPING))
        Send(avatar->GetID(), MSG_STOP_PUSH, avatar->GetTakeObjectID());
    else
        SetMyTakeState(TAKE_NONE);
    // Only a picking action still waiting for this answer is ended; one that has moved on to
    // another mode is left to run.
    if (picking.reactionMode == RaPICK_PUSH_REQ)
        EndPickingAction();
    // A refused request counts as answered too. Without this the count would stay one too high
    // after each refusal.
    PushAnswered(picking);
}

void StopPush(const SBMSG::MSG_GAME_STOP_PUSH_OBJECT_NTF &notice)
{
    Send(notice.idChar, MSG_STOP_PUSH, notice.idObject);
    if (IsMe(notice.idChar))
        EndPickingAction();
}

// A counter's or a timer's three limits and their colours.
void SetColours(int op, int kind, const int32_t (&limits)[3], const int32_t (&colours)[3])
{
    Act(op, {double(kind), double(limits[0]), double(limits[1]), double(limits[2]), double(colours[0]),
             double(colours[1]), double(colours[2])});
}

// A template because the begin and the show message are separate classes that share these field
// names. Both always create a counter of KIND_COUNTER.
template <class TBody> void CreateCounter(const TBody &n)
{
    Act(T::CREATE_COUNTER, {KIND_COUNTER, double(n.counter), double(n.maxCount), double(n.idIcon), double(n.descType),
                            double(n.typeCounter)});
}

// Levers and buttons: the object's status and its animation of the answer.
template <class TBody> void ObjectAnswer(const TBody &answer, int animation)
{
    // An answer without a result changes neither status nor animation, so the object stays as it
    // was last shown.
    if (!answer.result)
        return;
    Act(T::CHANGE_OBJECT_STATUS, {double(answer.idObject), 1, double(answer.status)});
    Act(T::SET_OBJECT_ANIMATION, {double(answer.idObject), double(animation), 1, 0, 1});
}
} // namespace

// ---- RaCTriggerActionNTF -------------------------------------------------------------------------

void RaCTriggerActionNTF::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    // The id picks the case and the class named in Body decides which fields are read, so a case
    // label and its Body must always name the same message class.
    switch (id)
    {
    case RaCSvrEvent_MSG_GAME_FIELD_OBJECT_INFO_NTF::MSG_ID:
        FieldObjectState(*Body<RaCSvrEvent_MSG_GAME_FIELD_OBJECT_INFO_NTF>(msg));
        break;
    case RaCSvrEvent_MSG_GAME_EPISODE_PLAY_RESUME_NTF::MSG_ID:
        Act(T::STOP_MOVIE, {});
        break;
    case RaCSvrEvent_MSG_GAME_EFFECT_INFO_NTF::MSG_ID: {
        const auto &e = *Body<RaCSvrEvent_MSG_GAME_EFFECT_INFO_NTF>(msg);
        // The half added to posX and posY puts the effect in the middle of its cell, and the
        // height arrives in hundredths: posX 12 becomes 12.5 and height 250 becomes 2.5.
        Act(T::ADD_EFFECT, {double(e.idEffect), double(e.typeEffect), e.posX + 0.5f, e.height * 0.01f, e.posY + 0.5f,
                            double(static_cast<char>(e.direction))});
        break;
    }
    case RaCSvrEvent_MSG_GAME_DISPLAY_COUNTER_NTF::MSG_ID:
        Act(T::UPDATE_COUNT, {KIND_COUNTER, double(Body<RaCSvrEvent_MSG_GAME_DISPLAY_COUNTER_NTF>(msg)->counter)});
        break;
    case RaCSvrEvent_MSG_GAME_TRIGGER_ACTION_NTF::MSG_ID: {
        auto &action = *Body<RaCSvrEvent_MSG_GAME_TRIGGER_ACTION_NTF>(msg);
        // The parameters are passed by reference and the money by address, so DoTriggerAction
        // works on the message's own memory and not on a copy.
        DoTriggerAction(msg, static_cast<int>(action.typeAction), action.param, &action.money);
        break;
    }
    case RaCSvrEvent_MSG_GAME_PULL_LEVER_ANS::MSG_ID: {
        const auto &a = *Body<RaCSvrEvent_MSG_GAME_PULL_LEVER_ANS>(msg);
        ObjectAnswer(a, a.status == 0 ? 1 : 0);
        break;
    }
    case RaCSvrEvent_MSG_GAME_PUSH_BUTTON_ANS::MSG_ID:
        ObjectAnswer(*Body<RaCSvrEvent_MSG_GAME_PUSH_BUTTON_ANS>(msg), 0);
        break;
    case RaCSvrEvent_MSG_GAME_RELEASE_BUTTON_ANS::MSG_ID:
        ObjectAnswer(*Body<RaCSvrEvent_MSG_GAME_RELEASE_BUTTON_ANS>(msg), 1);
        break;
    case RaCSvrEvent_MSG_GAME_MESSAGE_NTF::MSG_ID:
        AlarmMessage(*Body<RaCSvrEvent_MSG_GAME_MESSAGE_NTF>(msg));
        break;
    case RaCSvrEvent_MSG_GAME_TAKEUP_OBJECT_ANS::MSG_ID:
        TakeUp(*Body<RaCSvrEvent_MSG_GAME_TAKEUP_OBJECT_ANS>(msg));
        break;
    case RaCSvrEvent_MSG_GAME_TAKEDOWN_OBJECT_ANS::MSG_ID:
        PutDown(*Body<RaCSvrEvent_MSG_GAME_TAKEDOWN_OBJECT_ANS>(msg));
        break;
    case RaCSvrEvent_MSG_GAME_WATER_INFO_NTF::MSG_ID: {
        const auto &w = *Body<RaCSvrEvent_MSG_GAME_WATER_INFO_NTF>(msg);
        Act(T::CHANGE_WATER_HEIGHT, {double(w.idWater), double(w.dH), static_cast<float>(w.timeDH)});
        Act(T::CHANGE_WATER_TEXTURE,
            {double(w.idWater), double(static_cast<char>(w.texture1)), double(static_cast<char>(w.texture2))});
        Act(T::CHANGE_WATER_MAT, {double(w.idWater), double(w.speed1), double(w.speed2),
                                  static_cast<float>(w.timeSpeed1), static_cast<float>(w.timeSpeed2)});
        break;
    }
    case RaCSvrEvent_MSG_GAME_BEGIN_COUNTER_NTF::MSG_ID:
        CreateCounter(*Body<RaCSvrEvent_MSG_GAME_BEGIN_COUNTER_NTF>(msg));
        break;
    case RaCSvrEvent_MSG_GAME_COUNTER_COLOR_NTF::MSG_ID: {
        const auto &n = *Body<RaCSvrEvent_MSG_GAME_COUNTER_COLOR_NTF>(msg);
        SetColours(T::SET_COUNTER_COLOR, KIND_COUNTER, n.countBegin, n.color);
        break;
    }
    case RaCSvrEvent_MSG_GAME_BEGIN_TIMER_NTF::MSG_ID: {
        const auto &n = *Body<RaCSvrEvent_MSG_GAME_BEGIN_TIMER_NTF>(msg);
        Act(T::CREATE_TIMER, {KIND_TIMER, double(n.startTime), double(n.endTime), double(n.showTime), double(n.idIcon),
                              double(n.descType), double(n.idTimer)});
        // The colours follow CREATE_TIMER because they apply to a timer that must already be
        // there. The show-counter case keeps the same order.
        SetColours(T::SET_TIMER_COLOR, KIND_TIMER, n.timeBegin, n.color);
        break;
    }
    case RaCSvrEvent_MSG_GAME_SHOW_COUNTER_NTF::MSG_ID: {
        const auto &n = *Body<RaCSvrEvent_MSG_GAME_SHOW_COUNTER_NTF>(msg);
        CreateCounter(n);
        SetColours(T::SET_COUNTER_COLOR, KIND_COUNTER, n.countBegin, n.color);
        break;
    }
    case RaCSvrEvent_MSG_GAME_DISPLAY_MINIMAP_ICON_NTF::MSG_ID:
    case RaCSvrEvent_MSG_GAME_CLEAR_MINIMAP_ICON_NTF::MSG_ID:
        ForwardToUI(MSG_UI_MINIMAP, msg);
        break;
    case RaCSvrEvent_MSG_GAME_PUSH_OBJECT_ANS::MSG_ID:
        Push(*Body<RaCSvrEvent_MSG_GAME_PUSH_OBJECT_ANS>(msg));
        break;
    case RaCSvrEvent_MSG_GAME_STOP_PUSH_OBJECT_NTF::MSG_ID:
        StopPush(*Body<RaCSvrEvent_MSG_GAME_STOP_PUSH_OBJECT_NTF>(msg));
        break;
    case RaCSvrEvent_MSG_GAME_CHG_MINIMAP_NTF::MSG_ID:
        // The mode is stored before the message is forwarded, so a window that reads this detail
        // while it handles the message finds the new value.
        SetGameDetail(DETAIL_MINIMAP_MODE,
                      static_cast<int>(Body<RaCSvrEvent_MSG_GAME_CHG_MINIMAP_NTF>(msg)->typePcShow));
        ForwardToUI(MSG_UI_MINIMAP, msg);
        break;
    case RaCSvrEvent_MSG_GAME_ERASE_OBJECT_NTF::MSG_ID:
        Act(T::REMOVE_OBJECT,
            {double(Body<RaCSvrEvent_MSG_GAME_ERASE_OBJECT_NTF>(msg)->idObject), double(IsMovedByTrigger())});
        break;
    case RaCSvrEvent_MSG_GAME_CHG_LIGHT_NTF::MSG_ID:
        if (RaCLightMgr *light = RaCLightMgr::GetSingletonPtr())
        {
            const auto &n = *Body<RaCSvrEvent_MSG_GAME_CHG_LIGHT_NTF>(msg);
            light->ChangeSun(n.idLight, n.time);
        }
        break;
    default:
        // Object moves and jumps, and anything else, need nothing here.
        break;
    }
}

void RaCTriggerActionNTF::DoTriggerAction(RaCSvrEventBase *msg, int type, int32_t (&param)[PARAM_COUNT], int64_t *money)
{
    // The cast lets one comparison reject both ends: 46 is above LAST_ACTION, and -1 turns into a
    // huge unsigned number. After this the type is within 0 to 45.
    if (static_cast<unsigned>(type) > LAST_ACTION)
    {
        // "정의되지 않은 트리거 액션" (a trigger action that is not defined)
        ErrorLine(LINE_UNDEFINED, "\xC1\xA4\xC0\xC7\xB5\xC7\xC1\xF6 \xBE\xCA\xC0\xBA \xC6\xAE\xB8\xAE\xB0\xC5 "
                                  "\xBE\xD7\xBC\xC7");
        return;
    }
    if (IsIn(REPLACED_ACTIONS, type))
    {
        // "다른 대체 패킷으로 처리되는 액션" (an action that other messages carry)
        ErrorLine(LINE_REPLACED, "\xB4\xD9\xB8\xA5 \xB4\xEB\xC3\xBC \xC6\xD0\xC5\xB6\xC0\xB8\xB7\xCE "
                                 "\xC3\xB3\xB8\xAE\xB5\xC7\xB4\xC2 \xBE\xD7\xBC\xC7");
        return;
    }
    if (IsIn(IGNORED_ACTIONS, type))
    {
        // "클라이언트에서 처리하지 않는 액션" (an action the client does not handle)
        ErrorLine(LINE_IGNORED, "\xC5\xAC\xB6\xF3\xC0\xCC\xBE\xF0\xC6\xAE\xBF\xA1\xBC\xAD "
                                "\xC3\xB3\xB8\xAE\xC7\xCF\xC1\xF6 \xBE\xCA\xB4\xC2 \xBE\xD7\xBC\xC7");
        return;
    }
    if (ActRows(type, param))
        return;
    const int myAvatar = GetGameDetail(DETAIL_MY_AVATAR);
    const int myServerId = GetGameDetail(DETAIL_MY_SERVER_ID);
    switch (type)
    {
    case 3: {
        // p1 to p[p0] are the dead monsters; the list ends with the parameters.
        const int last = std::min<int>(param[0], PARAM_COUNT - 1);
        // With param[0] equal to 3 the ids are param[1] to param[3]. A count larger than the array
        // is cut to its last index, a count of zero or less posts nothing, and negative ids are
        // skipped since they would address a manager.
        for (int i = 1; i <= last; ++i)
            if (param[i] >= 0)
                RaEventPost(ENGINE, MSG_DESTROY, param[i], 0, 0);
        break;
    }
    case 13:
        if (param[0] >= 0)
        {
            // The position travels as a vector node with its height set to 0. If no node can be
            // had, the message is not sent.
            QxCParamNode *node = NewParam();
            if (node)
            {
                node->nType = QxCParamNode::TYPE_VECTOR;
                node->fX = static_cast<float>(param[1]);
                node->fY = 0.0f;
                node->fZ = static_cast<float>(param[2]);
                SendMsg(RA_EVENT_SENDER, EVENT_MGR, MSG_SET_POSITION, param[0], node, DWORD_PTR(0));
            }
        }
        break;
    case 15:
    case 16:
        // The owner is compared by server id here, whereas 28 and 29 compare with the avatar's id;
        // the two details are not interchangeable. The change notice goes out even when no
        // inventory was found.
        if (param[0] == myServerId)
        {
            if (RaCItemInventory *inventory = MyInventory())
            {
                if (type == 15)
                    inventory->AppendItem(param[1], param[2], param[3], param[4], param[5], nullptr);
                else
                    inventory->DropItem(param[1], param[2], param[3], param[4], param[5]);
            }
            ::NotifyItemsChanged(1, 1);
        }
        break;
    case 17:
        // The receiver gets addresses inside the message, so it must read them before this call
        // returns. param[0] is both the target and the first of the values; action 18 sends the
        // same without money.
        Send(param[0], MSG_VALUES, 0, reinterpret_cast<DWORD_PTR>(&param[0]), reinterpret_cast<DWORD_PTR>(money));
        break;
    case 18:
        Send(param[0], MSG_VALUES, 0, reinterpret_cast<DWORD_PTR>(&param[0]), 0);
        break;
    case 19:
        // param[1] says what kind of status changes. Kind 1 also plays an animation chosen by
        // param[5], kind 3 plays animation 3, and any other kind changes the status alone.
        Act(T::CHANGE_OBJECT_STATUS, {double(param[0]), double(param[1]), double(param[5])});
        if (param[1] == 1)
            Act(T::SET_OBJECT_ANIMATION, {double(param[0]), param[5] == 0 ? 1.0 : 0.0, 1, 0, 1});
        else if (param[1] == 3)
            Act(T::SET_OBJECT_ANIMATION, {double(param[0]), 3, 1, 0, 1});
        break;
    case 25:
        AutoAttackOff();
        SendToView(VIEW_EPISODE_END, -1);
        Send(UI_MGR, MSG_UI_EPISODE_END);
        if (RaIGameBalanceMgr *balance = GetGameBalanceMgr())
            balance->EndPeriod();
        break;
    case 26:
        AutoAttackOff();
        SendToView(VIEW_EPISODE_RESULT, -1);
        SetGameDetail(DETAIL_MY_MODE, MODE_EPISODE_RESULT);
        // RaCWarpANS::Update reads this detail: once it is 1, a finished warp no longer sends its
        // done notice to the server.
        SetGameDetail(DETAIL_EPISODE_OVER, 1);
        break;
    case 28:
        // Only my avatar's requests are put on hold, and action 29 must follow to release them.
        // The lock message itself goes to whichever character the action names, with a pointer to
        // the message that is valid only during the call.
        if (param[0] == myAvatar)
            if (RaCSvrRequestSender *sender = Sender())
                sender->SetTriggerHold(1);
        Send(param[0], MSG_ACTION_LOCKED, 0, reinterpret_cast<DWORD_PTR>(msg));
        break;
    case 29:
        if (param[0] == myAvatar)
            if (RaCSvrRequestSender *sender = Sender())
                sender->SetTriggerHold(0);
        break;
    default:
        // 20, 27 and 38 need nothing on the client.
        break;
    }
}

// ---- RaCDestroyObject ----------------------------------------------------------------------------

void RaCDestroyObject::Relay(RaCSvrEventBase *msg, unsigned short)
{
    if (const auto *notice = Body<RaCSvrEvent_MSG_GAME_DESTROY_OBJECT_NTF>(msg))
        Act(T::DESTROY_OBJECT, {double(notice->idObject), double(IsMovedByTrigger())});
}

int RaCDestroyObject::GetTargetID()
{
    const auto *notice = Body<RaCSvrEvent_MSG_GAME_DESTROY_OBJECT_NTF>(Received(GetMessage(MSG_NUMBER)));
    return notice ? notice->idObject : 0;
}

// ---- RaCPlayedRTMovie ----------------------------------------------------------------------------

int RaCPlayedRTMovie::Update()
{
    RaCMyContinueMovie *movie = RaCMyContinueMovie::GetSingletonPtr();
    // A parameter other than zero starts the movie and zero ends it. Either way the event is
    // finished within this single update.
    if (GetMessage(MSG_NUMBER).nParam)
    {
        if (movie && movie->IsPlaying())
            movie->SuspendContinue();
        Send(CAMERA_MGR, MSG_CAMERA_LOCK, 1);
        Send(ENGINE, MSG_RENDER_SETTING, 0);
        Send(LIGHT_MGR, MSG_LIGHTING, 0);
        SetGameDetail(DETAIL_MY_MODE, MODE_REAL_TIME_MOVIE);
    }
    else
    {
        // When a continue movie is there to resume, the camera lock is not lifted here. Only
        // without one is the camera unlocked directly.
        if (movie && (movie->IsSuspended() || movie->IsPlaying()))
            movie->ResumeContinue();
        else
            Send(CAMERA_MGR, MSG_CAMERA_LOCK, 0);
        Send(ENGINE, MSG_RENDER_SETTING, -1);
        Send(LIGHT_MGR, MSG_LIGHTING, 1);
        // The mode is cleared only if it is still the movie's own. A mode set meanwhile, such as
        // the episode result from action 26, has to survive the movie's end.
        if (GetGameDetail(DETAIL_MY_MODE) == MODE_REAL_TIME_MOVIE)
            SetGameDetail(DETAIL_MY_MODE, 0);
    }
    return EVENT_DONE;
}
