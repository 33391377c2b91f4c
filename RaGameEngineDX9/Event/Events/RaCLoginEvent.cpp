/*
 * Reacts to the login server's answers and carries out the return to the login screen.
 * RaCLoginEvent::Update picks a handler by the message's id; the handler does the work on the
 * avatar, the session or the connection, and passes the same message on to the UI whether the
 * answer was a success or not. A join is passed on before its result is handled, the other answers
 * after it. The two events that lead back to the login screen share ReturnToLogin and differ in
 * the flag the UI receives.
 */
#include "RaCLoginEvent.h"

#include "RaCCharacter.h"
#include "RaCGamePlayMgr.h"
#include "RaCMyAvatarCreateEvent.h"
#include "RaCSvrEvent.h"
#include "RaGameAPI.h"
#include "RaCReceivedMsgEvent.h"
#include "RaGameDetails.h"
#include "RaCLoadMapEvent.h"
#include "RaCPromotionTracker.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"

#include <algorithm>
#include <cstring>

namespace
{
enum
{
    EVENTS = -4,
    UI = -7,
    SERVER = -8,
    MSG_DISCONNECT = 207,
    MSG_CLEAR_INFO = 83,
    MSG_PREMIUM_EFFECT = 328,
    DETAIL_AVATAR = 0,
    DETAIL_SESSION_HIGH = 15,
    DETAIL_SESSION_LOW = 16,
    DETAIL_USER = 17,
    ZONE_LOGIN = 5,
    RC_SUCCEED = 1,
    RC_NO_CHAR = 10012,
    RENDER_JOINED = 4
};

using AuthAns = RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS;
using TrustAns = RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_ANS;
using JoinAns = RaCSvrEvent_MSG_LOGIN_JOIN_GAME_ANS;
using CreateAns = RaCSvrEvent_MSG_LOGIN_CREATE_CHAR_ANS;
using DeleteAns = RaCSvrEvent_MSG_LOGIN_DELETE_CHAR_ANS;

// Passes the pointer itself in the first value, with no copy made here.
void Forward(RaCSvrEventBase *msg)
{
    SendMsg(EVENTS, UI, RaCLoginEvent::MSG_NUMBER, 0, reinterpret_cast<DWORD_PTR>(msg), DWORD_PTR(0));
}

// Play begins: the avatar is set up on the stage, from the answer when the account has a character.
void SetUpAvatar(RaCSvrEventBase *msg)
{
    if (RaCGamePlayMgr *play = RaCGamePlayMgr::GetSingletonPtr())
        play->OnPlayEvent();
    RaCMyAvatarCreateEvent::GetInstance().EnterStage(msg);
}

// One body serves both answers because each has a result and an infoChar. Result 1 with a non-zero
// gender sets the avatar up from the message; result 1 with gender 0, or result 10012, enters the
// stage without a character. With any other result the stage is not entered and the code is
// logged, so failure must hold exactly one %d.
template <class T> void OnAuthentication(RaCSvrEventBase *msg, const char *failure)
{
    const auto *ans = static_cast<const T *>(msg);
    if (static_cast<int>(ans->result) == RC_SUCCEED)
    {
        g_Log.Print("Login Succeded.\n");
        SetUpAvatar(ans->infoChar.gender != 0 ? msg : nullptr);
    }
    else if (static_cast<int>(ans->result) == RC_NO_CHAR)
        SetUpAvatar(nullptr);
    else
        g_Log.Print(failure, static_cast<int>(ans->result));
    Forward(msg);
}

void OnJoin(RaCSvrEventBase *msg)
{
    Forward(msg);
    const auto *ans = static_cast<const JoinAns *>(msg);
    if (static_cast<int>(ans->result) != RC_SUCCEED)
    {
        g_Log.Print("Failed Game Join : %d\n", static_cast<int>(ans->result));
        return;
    }
    RaCCharacter::SetRenderMode(RENDER_JOINED);
    // The session words stay in the game details only; they are never logged.
    uint32_t words[2] = {};
    // The smaller of the two sizes is copied, which keeps the copy inside both objects; a word
    // that is not filled stays 0.
    std::memcpy(words, &ans->sessionInfo, std::min(sizeof(words), sizeof(ans->sessionInfo)));
    // The first four bytes of the session are the low word: words[0] goes to detail 16 and
    // words[1] to detail 15.
    SetGameDetail(DETAIL_SESSION_HIGH, static_cast<int32_t>(words[1]));
    SetGameDetail(DETAIL_SESSION_LOW, static_cast<int32_t>(words[0]));
    SetGameDetail(DETAIL_USER, static_cast<int32_t>(ans->idUser));
    if (RaCPromotionTracker *tracker = RaCPromotionTracker::GetInstance())
        tracker->LoadPromoteInfo(nullptr);
    g_Log.Print("Succeeded Game Join.\n");
}

void OnCreate(RaCSvrEventBase *msg)
{
    const auto *ans = static_cast<const CreateAns *>(msg);
    // A new character must have gender 1 or 2. With any other value a successful answer is treated
    // as unusable: the connection is closed and the login screen asked for, and the UI still gets
    // the message afterwards.
    if (static_cast<int>(ans->result) == RC_SUCCEED && ans->infoChar.gender != 1 && ans->infoChar.gender != 2)
    {
        g_Log.PrintErrTag("Event/Events/LoginEvents", 149);
        // "캐릭터 생성 정보가 이상하여 로그인 화면으로 다시 돌아갑니다." (the new character's data is
        // wrong; back to the login screen)
        g_Log.Print(
            "\xC4\xB3\xB8\xAF\xC5\xCD \xBB\xFD\xBC\xBA \xC1\xA4\xBA\xB8\xB0\xA1 \xC0\xCC\xBB\xF3\xC7\xCF\xBF\xA9 "
            "\xB7\xCE\xB1\xD7\xC0\xCE \xC8\xAD\xB8\xE9\xC0\xB8\xB7\xCE \xB4\xD9\xBD\xC3 "
            "\xB5\xB9\xBE\xC6\xB0\xA9\xB4\xCF\xB4\xD9.");
        g_Log.LineSkip(1);
        SendMsg(EVENTS, SERVER, MSG_DISCONNECT, 0, DWORD_PTR(0), DWORD_PTR(0));
        SendMsg(EVENTS, EVENTS, RaCReturnLogin::MSG_NUMBER, 0, DWORD_PTR(0), DWORD_PTR(0));
    }
    Forward(msg);
}

void OnDelete(RaCSvrEventBase *msg)
{
    const auto *ans = static_cast<const DeleteAns *>(msg);
    // The avatar hears of a deletion before the UI does, and only when the deletion succeeded.
    if (static_cast<int>(ans->result) == RC_SUCCEED)
        SendMsg(EVENTS, GetGameDetail(DETAIL_AVATAR), RaCLoginEvent::MSG_NUMBER, 0, reinterpret_cast<DWORD_PTR>(msg),
                DWORD_PTR(0));
    Forward(msg);
}

// Leaves the world for the login screen; lost: the connection was lost.
void ReturnToLogin(int lost)
{
    // ClearFieldActivity works on the event being updated, so this function may be called only
    // from inside an Update, as both callers do. Play is left first, then the field's events, the
    // field itself and its characters go, and the zone changes last.
    if (RaCGamePlayMgr *play = RaCGamePlayMgr::GetSingletonPtr())
        play->OnLeavePlay();
    ClearFieldActivity();
    LeaveField();
    DestroySceneCharacters();
    SetZoneType(ZONE_LOGIN);
    PostMsg(EVENTS, UI, RaCReturnLogin::MSG_NUMBER, lost, DWORD_PTR(0), DWORD_PTR(0));
    // The avatar outlives DestroySceneCharacters, so detail 0 still names it and its information
    // can be cleared for the next login.
    const int32_t avatar = GetGameDetail(DETAIL_AVATAR);
    PostMsg(EVENTS, avatar, MSG_CLEAR_INFO, 0, DWORD_PTR(0), DWORD_PTR(0));
    PostMsg(EVENTS, avatar, MSG_PREMIUM_EFFECT, 0, DWORD_PTR(0), DWORD_PTR(0));
}
} // namespace

// Without a message of number 180 there is nothing to react to and the event ends at once.
int RaCLoginEvent::Update()
{
    auto *msg = RaReceivedMessage(*this, MSG_NUMBER);
    if (!msg)
        return EVENT_DONE;
    switch (msg->GetID())
    {
    case AuthAns::MSG_ID:
        OnAuthentication<AuthAns>(msg, "Login Failed : %d\n");
        break;
    case TrustAns::MSG_ID:
        OnAuthentication<TrustAns>(msg, "1 Pass Login Failed : %d\n");
        break;
    case JoinAns::MSG_ID:
        OnJoin(msg);
        break;
    case CreateAns::MSG_ID:
        OnCreate(msg);
        break;
    case DeleteAns::MSG_ID:
        OnDelete(msg);
        break;
    default:
        Forward(msg);
        break;
    }
    return EVENT_DONE;
}

int RaCReturnLogin::Update()
{
    ReturnToLogin(0);
    return EVENT_DONE;
}

int RaCServerDisconnected::Update()
{
    ReturnToLogin(1);
    return EVENT_DONE;
}
