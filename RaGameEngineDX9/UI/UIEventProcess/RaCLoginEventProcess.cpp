/*
 * Runs the login, character creation, continue, intro and credits screens. Server messages enter
 * through ProcessMessage and the frames call the Fade and Confirm methods; most of these store a
 * fade kind and start a fade, and OnFadeCovered swaps the screens for that kind while the view is
 * covered. Creation advances by a stage counter, and each advance tells the preview object to go
 * on, with OnCreationStep opening the matching entry frame. The preview and continue objects are
 * made by the engine, whose ids may come late, so requests are counted as well as ids.
 */
#include "RaCLoginEventProcess.h"

#include "RaCControl.h"
#include "RaCCreditsFrame.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCIntroTextFrame.h"
#include "RaCScreenFadeFrame.h"
#include "RaCSvrRequestSender.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaSvrEventClasses.h"
#include "RaUICalls.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "QxCParamNode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

using namespace RaWindowCodes;

namespace
{
// Engine messages and receivers the login screens use.
enum
{
    MSG_CREATE_OBJECT = 16,
    MSG_DESTROY_OBJECT = 17,
    MSG_PREVIEW_SCHOOL = 84, // the preview object's school (wparam 2)
    MSG_CLEAR_INFO = 83,     // a character's model and name are dropped
    MSG_PREVIEW_NEXT = 85,   // the preview object's next creation step
    MSG_START_LOGIN = 184,
    MSG_DISCONNECT = 207,
    MSG_FRAME_BAR = 317,
    // The two kinds sent with a create request. OnObjectCreated receives the same values and tells
    // by them which request is being answered.
    KIND_PREVIEW = 50,
    KIND_CONTINUE = 52,
    RENDER_MODE_CONTINUE = 1,
    RENDER_MODE_WORLD_LIST = 2,
    MENU_MODE_NEW = 1,
    MENU_MODE_EXISTING = 2
};

const char MUSIC_CHARACTER_MAKING[] = "Sorbeting_Character_making.mp3";

// The cast is not checked at run time, so T has to be the class whose MSG_ID has just been
// matched.
template <class T> const typename T::Traits::Body *BodyOf(RaCSvrEventBase *msg)
{
    return static_cast<const typename T::Traits::Body *>(static_cast<const T *>(msg));
}

// The login warning kind of an authentication result that does not take the player on.
int AuthWarningKind(int result)
{
    // Success and RC_NO_CHAR are taken by OnAuthResult before it asks here. A result without a
    // case of its own gets the warning 22.
    switch (result)
    {
    case SBMSG::RC_FAIL:
    case SBMSG::RC_AUTH_INVALID_ACCOUNT:
        return 1;
    case SBMSG::RC_AUTH_INVALID_PASSWORD:
        return 2;
    case SBMSG::RC_AUTH_ALREADY_EXIST:
        return 15;
    case SBMSG::RC_DB_FAIL:
        return 7;
    case SBMSG::RC_AUTH_TIMEOUT:
        return 8;
    case SBMSG::RC_AUTH_NO_WORLD:
        return 9;
    case SBMSG::RC_AUTH_NOT_TESTER:
        return 5;
    case SBMSG::RC_AUTH_BLOCKED:
        return 6;
    case SBMSG::RC_AUTH_DEL_READY:
        return 10;
    case SBMSG::RC_AUTH_SVR_FULL:
        return 16;
    case SBMSG::RC_AUTH_BLOCK_MANAGED:
        return 17;
    case SBMSG::RC_WORLD_FULL:
        return 4;
    case SBMSG::RC_AUTH_NOT_AGREED:
        return 18;
    case SBMSG::RC_AUTH_MULTI_TRY_BLOCK:
        return 19;
    case SBMSG::RC_AUTH_BELOW_12:
        return 20;
    case SBMSG::RC_AUTH_CANDIDATE:
        return 21;
    case SBMSG::RC_AUTH_CHARNAME_REQUIRED:
        return 25;
    default:
        return 22;
    }
}

// The login error box kind of a refused creation.
int CreateErrorKind(int result)
{
    // OnCreateChar deals with RC_FAIL, RC_SUCCEED and RC_AUTH_NO_WORLD itself, so those do not get
    // here from it. Other results without a case share the kind 10.
    switch (result)
    {
    case SBMSG::RC_DB_FAIL:
        return 2;
    case SBMSG::RC_CHAR_NAME_DUP:
    case SBMSG::RC_CHAR_CREATE_DUP_NAME:
        return 1;
    case SBMSG::RC_CHAR_NAME_BAD:
        return 3;
    case SBMSG::RC_PHONE_NUM_FULL:
    case SBMSG::RC_CHAR_CREATE_PHONE_NUM_INVALID:
    case SBMSG::RC_CHAR_CREATE_PHONE_NUM_FULL:
        return 4;
    case SBMSG::RC_BIRTH_DAY_BAD:
        return 5;
    case SBMSG::RC_PHONE_NUM_BAD:
        return 6;
    default:
        return 10;
    }
}
} // namespace

// Processing starts switched on, and the trusted login is assumed until SetTrustLogin says
// otherwise.
RaCLoginEventProcess::RaCLoginEventProcess()
    : m_nFadeKind(FADE_NONE), m_nPreviewObject(0), m_bPreviewAsked(0), m_nContinueObject(0), m_bContinueAsked(0),
      m_nPreviewsUnwanted(0), m_nContinuesUnwanted(0), m_bProcessing(1), m_bHideErrorNext(0), m_nCreationStage(0),
      m_nNameEntryOpen(0), m_nWaitCount(0), m_bTrustLogin(1)
{
}

RaCLoginEventProcess::~RaCLoginEventProcess()
{
    // The elements must not call a process that is gone.
    if (m_pGameControl)
    {
        // The owner is cleared only where it is still this process, so an element that was since
        // given to another keeps its owner.
        if (RaCTextScrollFrame *intro =
                static_cast<RaCTextScrollFrame *>(m_pGameControl->FindResizeFrame(RaCIntroTextFrame::ID));
            intro && intro->GetProcessOwner() == this)
            intro->SetProcessOwner(nullptr);
        if (RaCTextScrollFrame *credits =
                static_cast<RaCTextScrollFrame *>(m_pGameControl->FindResizeFrame(RaCCreditsFrame::ID));
            credits && credits->GetProcessOwner() == this)
            credits->SetProcessOwner(nullptr);
    }
}

// ---- helpers

void RaCLoginEventProcess::StartFade(int kind, DWORD colour, float fadeIn, float fadeOut)
{
    // The kind is stored before the fade plays, because OnFadeCovered chooses its work by it. Only
    // one kind is held: a new fade started before the cover replaces the step of the earlier one.
    m_nFadeKind = kind;
    if (RaCScreenFadeFrame *fade = RaCScreenFadeFrame::GetInstance())
        fade->PlayFade(this, fadeIn, fadeOut, colour);
}

// Needed after FADE_JOIN_GAME, which leaves the fade paused until the server's join answer calls
// this.
void RaCLoginEventProcess::ResumeFade()
{
    if (RaCScreenFadeFrame *fade = RaCScreenFadeFrame::GetInstance())
        fade->SetPause(0);
}

// A null name stops the music instead of changing it.
void RaCLoginEventProcess::ChangeMusic(const char *name)
{
    if (name)
    {
        if (g_RaGameCalls.pfnActChangeBGM)
            g_RaGameCalls.pfnActChangeBGM(name);
    }
    else if (g_RaGameCalls.pfnActStopBGM)
        g_RaGameCalls.pfnActStopBGM();
}

void RaCLoginEventProcess::SetCharRenderMode(int mode)
{
    if (g_RaGameCalls.pfnSetCharRenderMode)
        g_RaGameCalls.pfnSetCharRenderMode(mode);
}

void RaCLoginEventProcess::PostFrameBar(int wparam, int value)
{
    PostMsg(SENDER_UI, SENDER_UI, MSG_FRAME_BAR, wparam, static_cast<DWORD_PTR>(value), DWORD_PTR(0));
}

// Without a preview object the message is dropped, so callers need not check. What must not be
// lost while the id is still awaited is sent again by OnObjectCreated.
void RaCLoginEventProcess::PostPreview(int msg, int param, int value)
{
    if (m_nPreviewObject)
        PostMsg(SENDER_UI, m_nPreviewObject, msg, param, static_cast<DWORD_PTR>(static_cast<intptr_t>(value)),
                DWORD_PTR(0));
}

// Each shown frame is also raised, so after several calls in a row the last one lies on top.
void RaCLoginEventProcess::ShowFrame(const char *className)
{
    if (RaCFrameCommon *frame = FindFrame(className))
    {
        frame->Show(true);
        frame->BringToFront();
    }
}

void RaCLoginEventProcess::HideFrame(const char *className)
{
    if (RaCFrameCommon *frame = FindFrame(className))
        frame->Hide();
}

void RaCLoginEventProcess::HideAllFrames()
{
    if (m_pFrameRoot)
        m_pFrameRoot->HideAllFrames();
}

void RaCLoginEventProcess::ShowError(int kind, int value)
{
    if (RaCFrameCommon *box = FindFrame("RaCGameError1Frame"))
    {
        // The value is set first, so the box already has it when the message is shown.
        UICallRaCGameError1FrameSetValue(box, value);
        UICallRaCGameError1FrameShowError(box, kind);
    }
}

// Leaves the value of the box as an earlier call set it; for messages that bring no number.
void RaCLoginEventProcess::ShowError(int kind)
{
    if (RaCFrameCommon *box = FindFrame("RaCGameError1Frame"))
        UICallRaCGameError1FrameShowError(box, kind);
}

void RaCLoginEventProcess::ShowLoginError(int kind)
{
    if (RaCFrameCommon *box = FindFrame("RaCGameLoginError1Frame"))
        UICallRaCGameLoginError1FrameShowError(box, kind);
}

void RaCLoginEventProcess::ShowLoginWarning(int kind)
{
    if (RaCFrameCommon *warning = FindFrame("RaCGameLoginWarning"))
        UICallRaCGameLoginWarningShowMessage(warning, kind);
}

// The login frame is reached through RaCGameLoginAnna, so the result is null whenever that frame
// is not loaded, and callers must test it.
RaCFrameCommon *RaCLoginEventProcess::FindLoginFrame()
{
    RaCFrameCommon *anna = FindFrame("RaCGameLoginAnna");
    return anna ? UICallRaCGameLoginAnnaGetLoginFrame(anna) : nullptr;
}

// ---- messages

int RaCLoginEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    // Set by the wait notice, whose box stays only until the next message of whatever kind. The
    // test stands before the processing check, so the box goes even when messages are otherwise
    // ignored.
    if (m_bHideErrorNext)
    {
        HideFrame("RaCGameError1Frame");
        m_bHideErrorNext = 0;
    }
    // Off after the kick-out notice: the server's messages are then passed over until ResetLogin
    // turns processing on again.
    if (!m_bProcessing)
        return 0;
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_AUTH_TYPE_NTF::MSG_ID:
        // The authentication type matters only to a login typed in by the player, so the trusted
        // login passes over it.
        if (!m_bTrustLogin)
            if (RaCFrameCommon *login = FindLoginFrame())
                UICallRaCGameLoginFrameSetAuthType(login, BodyOf<RaCSvrEvent_MSG_AUTH_TYPE_NTF>(msg)->authType);
        break;
    case RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS::MSG_ID: {
        const auto *body = BodyOf<RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS>(msg);
        OnAuthResult(body->result, body->infoChar.grade);
        break;
    }
    case RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_ANS::MSG_ID: {
        const auto *body = BodyOf<RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_ANS>(msg);
        OnAuthResult(body->result, body->infoChar.grade);
        break;
    }
    case RaCSvrEvent_MSG_LOGIN_JOIN_GAME_ANS::MSG_ID: {
        const int result = BodyOf<RaCSvrEvent_MSG_LOGIN_JOIN_GAME_ANS>(msg)->result;
        HideAllFrames();
        if (result == SBMSG::RC_SUCCEED)
        {
            if (m_pGameControl)
            {
                m_pGameControl->UnloadLogin();
                m_pGameControl->UnloadCreateAvatar();
            }
        }
        else
        {
            // The login screen comes back without the character that was to join: her model goes
            // now, as the return to the login screen after the warning's OK takes it again.
            if (const int avatar = GetGameDetail(0))
                PostMsg(SENDER_UI, avatar, MSG_CLEAR_INFO, 0, DWORD_PTR(0), DWORD_PTR(0));
            ShowFrame("RaCGameLoginAnna");
            // A full server gives warning 4 here, the kind AuthWarningKind uses for a full world,
            // and not the 16 it gives for a full server at authentication.
            ShowLoginWarning(result == SBMSG::RC_AUTH_SVR_FULL ? 4 : 3);
        }
        // Runs for success and failure alike. FADE_JOIN_GAME left the fade paused over the screen,
        // which would stay covered without this.
        ResumeFade();
        break;
    }
    case RaCSvrEvent_MSG_LOGIN_KICKOUT_ANS::MSG_ID:
        OnKickOut();
        break;
    case RaCSvrEvent_MSG_LOGIN_KICKOUT_NTF::MSG_ID:
        // The box's value is 1 for reason 0 and 0 for every other reason.
        ShowError(0, BodyOf<RaCSvrEvent_MSG_LOGIN_KICKOUT_NTF>(msg)->reason == 0);
        m_bProcessing = 0;
        break;
    case RaCSvrEvent_MSG_LOGIN_WORLD_LIST_ANS::MSG_ID:
        // The answer opens a new list, and the notices after it append to the list. Without the
        // clearing, a second request would show the worlds of both.
        m_WorldList.clear();
        break;
    case RaCSvrEvent_MSG_LOGIN_WORLD_LIST_NTF::MSG_ID:
        OnWorldList(msg);
        break;
    case RaCSvrEvent_MSG_LOGIN_SCHOOL_LIST_NTF::MSG_ID:
        OnSchoolList(msg);
        break;
    case RaCSvrEvent_MSG_LOGIN_CHECK_CHARNAME_ANS::MSG_ID:
        OnNameCheck(BodyOf<RaCSvrEvent_MSG_LOGIN_CHECK_CHARNAME_ANS>(msg)->result);
        break;
    case RaCSvrEvent_MSG_LOGIN_CHECK_PHONE_ANS::MSG_ID: {
        const auto *body = BodyOf<RaCSvrEvent_MSG_LOGIN_CHECK_PHONE_ANS>(msg);
        OnPhoneCheck(body->result, body->phoneNum);
        break;
    }
    case RaCSvrEvent_MSG_LOGIN_CREATE_CHAR_ANS::MSG_ID:
        OnCreateChar(BodyOf<RaCSvrEvent_MSG_LOGIN_CREATE_CHAR_ANS>(msg)->result);
        break;
    case RaCSvrEvent_MSG_LOGIN_DELETE_CHAR_ANS::MSG_ID:
        if (BodyOf<RaCSvrEvent_MSG_LOGIN_DELETE_CHAR_ANS>(msg)->result == SBMSG::RC_SUCCEED)
        {
            // The character is gone, so the worlds are asked for anew. The fade kind is still
            // FADE_DELETE_CHAR when the list arrives, and OnWorldList relies on that to go on from
            // the covered screen.
            if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                sender->SendWorldListReq();
        }
        else
            ShowError(4);
        break;
    case RaCSvrEvent_MSG_LOGIN_WAIT_NTF::MSG_ID:
        ShowError(1, BodyOf<RaCSvrEvent_MSG_LOGIN_WAIT_NTF>(msg)->waitTime);
        m_bHideErrorNext = 1;
        break;
    case RaCSvrEvent_MSG_LOGIN_WAITCOUNT_NTF::MSG_ID: {
        // A server's delta must not overflow the count: it stays within the 32-bit range.
        const int64_t count = int64_t(m_nWaitCount) - BodyOf<RaCSvrEvent_MSG_LOGIN_WAITCOUNT_NTF>(msg)->delta;
        // The delta is subtracted: 5 takes a count of 12 to 7, while a negative delta raises it.
        m_nWaitCount = static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
        ShowError(3, m_nWaitCount);
        break;
    }
    case RaCSvrEvent_MSG_LOGIN_RESUME_NTF::MSG_ID:
        if (RaCFrameCommon *menu = FindFrame("RaCGameAvatarMakeMenuFrame"))
            UICallRaCGameAvatarMakeMenuFrameSetWaiting(menu, 0);
        HideFrame("RaCGameError1Frame");
        break;
    case RaCSvrEvent_MSG_LOGIN_TIMEOUT_NTF::MSG_ID:
        ShowError(5);
        PostMsg(SENDER_UI, RECEIVER_SERVER, MSG_DISCONNECT, 0, DWORD_PTR(0), DWORD_PTR(0));
        PostMsg(SENDER_UI, RECEIVER_EVENT_MGR, MSG_START_LOGIN, 0, DWORD_PTR(0), DWORD_PTR(0));
        break;
    // Begins a wait in the queue: this message gives the starting count, the wait-count notices
    // change it, and the resume notice ends the wait by clearing the menu's waiting state and
    // hiding the box.
    case RaCSvrEvent_MSG_LOGIN_MARSHALING_NTF::MSG_ID:
        if (RaCFrameCommon *menu = FindFrame("RaCGameAvatarMakeMenuFrame"))
            UICallRaCGameAvatarMakeMenuFrameSetWaiting(menu, 1);
        m_nWaitCount = BodyOf<RaCSvrEvent_MSG_LOGIN_MARSHALING_NTF>(msg)->waitCount;
        ShowError(3, m_nWaitCount);
        break;
    default:
        break;
    }
    return 0;
}

void RaCLoginEventProcess::OnKickOut()
{
    // The frame holds the password only for the attempt the kick-out continues; it passes straight
    // to the request and is neither kept nor logged here.
    RaCFrameCommon *login = FindLoginFrame();
    const char *account = login ? UICallRaCGameLoginFrameGetId(login) : nullptr;
    const char *password = login ? UICallRaCGameLoginFrameGetPassword(login) : nullptr;
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    // An empty id or password counts as missing. The attempt cannot be continued then, and the
    // player starts from the login screen again.
    if (!account || !account[0] || !password || !password[0] || !sender)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("The login after the kick-out has no credentials; the login screen is shown again\n");
        PostMsg(SENDER_UI, SENDER_UI, MSG_START_LOGIN, 0, DWORD_PTR(0), DWORD_PTR(0));
        return;
    }
    // The login frame cannot be null here, as the account came from it. A request that could not
    // be sent ends at the login screen too.
    if (!sender->SendLoginAuthReq(account, password, UICallRaCGameLoginFrameGetEncodeType(login)))
        PostMsg(SENDER_UI, SENDER_UI, MSG_START_LOGIN, 0, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCLoginEventProcess::OnWorldList(RaCSvrEventBase *msg)
{
    const auto *body = BodyOf<RaCSvrEvent_MSG_LOGIN_WORLD_LIST_NTF>(msg);
    SetCharRenderMode(RENDER_MODE_WORLD_LIST);
    const int count = GetClamped_numWorld(body);
    // The loop below runs to the clamped count, not to the count the message claims; a difference
    // is only logged, and the worlds that are there are still taken.
    if (count != body->numWorld)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("The world list counts %d worlds and holds %d\n", static_cast<int>(body->numWorld), count);
    }
    for (int i = 0; i < count; ++i)
    {
        const SBMSG::LOGIN_WORLD_INFO &info = body->infoWorld[i];
        m_WorldList.push_back({WireName(info.name, std::size(info.name), NAME_BUFFER), info.value1, info.value2});
    }
    // A list may span several messages. Entries gather in m_WorldList, and the screen changes only
    // after the one marked as last.
    if (!body->bLast)
        return;
    // After a deletion the screen is still covered by a fade with a very long way out. That fade
    // is let go, and a black one with no fade-in time takes over, so the old screen does not show
    // in between.
    if (m_nFadeKind == FADE_DELETE_CHAR)
    {
        ResumeFade();
        StartFade(FADE_SELECT_WORLD, BLACK, 0.0f, FADE_TIME);
    }
    else
        StartFade(FADE_SELECT_WORLD, WHITE);
}

void RaCLoginEventProcess::OnSchoolList(RaCSvrEventBase *msg)
{
    const auto *body = BodyOf<RaCSvrEvent_MSG_LOGIN_SCHOOL_LIST_NTF>(msg);
    RaCFrameCommon *schools = FindFrame("RaCGameAvatarMakeSelectSchoolFrame");
    // Without the school frame the list has nowhere to go, and no fade is started either.
    if (!schools)
        return;
    const int count = GetClamped_numSchool(body);
    if (count != body->numSchool)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("The school list counts %d schools and holds %d\n", static_cast<int>(body->numSchool), count);
    }
    for (int i = 0; i < count; ++i)
    {
        const SBMSG::LOGIN_SCHOOL_INFO &info = body->infoSchool[i];
        UICallRaCGameAvatarMakeSelectSchoolFrameAddSchool(
            schools, info.idSchool, WireName(info.name, std::size(info.name), NAME_BUFFER).c_str());
    }
    if (body->bLast)
    {
        // Done only with the last part, so the player does not reach the frame before its list is
        // complete.
        UICallRaCGameAvatarMakeSelectSchoolFrameSetListener(schools, this);
        StartFade(FADE_SELECT_SCHOOL, BLACK);
    }
}

void RaCLoginEventProcess::OnNameCheck(int result)
{
    // An answer that comes when no name entry is open is ignored. Both open states pass: 1 from
    // the creation step and 2 from the recon screen.
    if (!m_nNameEntryOpen)
        return;
    RaCFrameCommon *name = FindFrame("RaCGameAvatarMakeNameFrame");
    if (result == SBMSG::RC_SUCCEED)
    {
        if (name)
        {
            UICallRaCGameAvatarMakeNameFrameOnNameCheckResult(name, 1);
            name->Enable(false);
        }
        // Only the first accepted name moves the creation on. A name checked again later, for
        // example from the recon screen, must not push the preview object another step.
        if (m_nCreationStage == 0)
        {
            PostPreview(MSG_PREVIEW_NEXT, 0, 0);
            m_nCreationStage = 1;
        }
    }
    else if (name)
        UICallRaCGameAvatarMakeNameFrameOnNameCheckResult(name, 0);
    // Called for a success as well, which falls into the default case there and shows nothing.
    ShowNameCheckError(result);
}

void RaCLoginEventProcess::OnPhoneCheck(int result, int phoneNum)
{
    if (result == SBMSG::RC_SUCCEED)
    {
        // The number is kept after any accepted check, but the step ends only at stage 2, so a
        // check made later just replaces the number.
        UICallRaCAvatarMakeDataSetPhoneNum(phoneNum);
        if (m_nCreationStage == 2)
            FinishPhoneStep();
    }
    else if (result == SBMSG::RC_PHONE_NUM_FULL || result == SBMSG::RC_AUTH_PHONE_FULL)
        ShowLoginError(4);
    else
        ShowError(5);
}

// Closes the entry frames of the first three steps together and moves to stage 3. The preview
// object replies with the parts step, which brings its placement to OnCreationStep.
void RaCLoginEventProcess::FinishPhoneStep()
{
    HideFrame("RaCGameAvatarMakePhoneNumFrame");
    HideFrame("RaCGameAvatarMakeBDAndBTFrame");
    HideFrame("RaCGameAvatarMakeNameFrame");
    PostPreview(MSG_PREVIEW_NEXT, 0, 0);
    m_nCreationStage = 3;
}

void RaCLoginEventProcess::OnCreateChar(int result)
{
    // A refusal that leaves the player on the recon screen gives its controls back. For RC_FAIL
    // this has no lasting effect, since its case below hides all frames and returns to the name
    // entry.
    if (result != SBMSG::RC_SUCCEED && result != SBMSG::RC_AUTH_NO_WORLD)
        if (RaCFrameCommon *recon = FindFrame("RaCGameAvatarMakeReconFrame"))
        {
            recon->ShowChildren(true);
            if (RaCFrameCommon *allOk = FindFrame("RaCGameAvatarMakeAllOK"))
                allOk->BringToFront();
        }
    switch (result)
    {
    case SBMSG::RC_FAIL:
        HideAllFrames();
        ShowFrame("RaCGameAvatarMakeMenuFrame");
        ShowFrame("RaCGameAvatarMakeNameFrame");
        ShowLoginError(0);
        break;
    case SBMSG::RC_SUCCEED:
        // Editing is closed before the fade starts, as the character now exists on the server
        // while the frame is still visible.
        if (RaCFrameCommon *recon = FindFrame("RaCGameAvatarMakeReconFrame"))
            UICallRaCGameAvatarMakeReconFrameSetEditable(recon, 0);
        StartFade(FADE_INTRO, WHITE);
        PostFrameBar(0, 0);
        PostFrameBar(0, 2);
        break;
    case SBMSG::RC_AUTH_NO_WORLD:
        ShowError(5);
        ShowLoginError(10);
        break;
    default:
        ShowLoginError(CreateErrorKind(result));
        break;
    }
}

void RaCLoginEventProcess::OnAuthResult(int result, int grade)
{
    RaCFrameCommon *login = FindLoginFrame();
    if (login)
        UICallRaCGameLoginFrameResetInput(login);
    if (RaCFrameCommon *menu = FindFrame("RaCGameAvatarMakeMenuFrame"))
        UICallRaCGameAvatarMakeMenuFrameSetWaiting(menu, 0);
    // Sent, not posted: the login screen's start (its frame enabled, its warning shown) comes before
    // the steps below hide them again.
    if (m_bTrustLogin)
        SendMsg(SENDER_UI, SENDER_UI, MSG_START_LOGIN, 0, DWORD_PTR(0), DWORD_PTR(0));
    switch (result)
    {
    case SBMSG::RC_SUCCEED:
        // A grade other than 0 leads to the menu for an existing character. With grade 0 the
        // covered fade only hides the login frame and opens no menu.
        HideLoginFrames(grade ? FADE_CHARACTER_MENU : FADE_HIDE_LOGIN);
        break;
    case SBMSG::RC_NO_CHAR:
        HideLoginFrames(FADE_NEW_CHARACTER_MENU);
        break;
    default:
        ShowLoginWarning(AuthWarningKind(result));
        break;
    }
}

// Takes the login screen out of use at once, though RaCGameLoginAnna itself stays until the fade
// has covered it: its children are hidden, the warning and its timeout are ended, and the login
// frame is disabled so that no second login is sent meanwhile.
void RaCLoginEventProcess::HideLoginFrames(int kind)
{
    if (RaCFrameCommon *anna = FindFrame("RaCGameLoginAnna"))
        anna->ShowChildren(false);
    RaCFrameCommon *warning = FindFrame("RaCGameLoginWarning");
    if (warning)
    {
        warning->ShowChildren(false);
        UICallRaCGameLoginWarningClearTimeout(warning);
        warning->Hide();
    }
    StartFade(kind, WHITE);
    PostFrameBar(0, 3);
    UICallRaCChatMacroMgrLoadChatMacros();
    if (RaCFrameCommon *login = FindLoginFrame())
        UICallRaCGameLoginFrameSetLoginEnabled(login, 0);
}

void RaCLoginEventProcess::ShowNameCheckError(int result)
{
    RaCFrameCommon *name = FindFrame("RaCGameAvatarMakeNameFrame");
    // A duplicate or bad name also resets the frame's check state. A database failure says nothing
    // about the name, so that state is left as it is.
    switch (result)
    {
    case SBMSG::RC_AUTH_CHARNAME_DUPLICATED:
    case SBMSG::RC_CHAR_NAME_DUP:
        ShowLoginError(1);
        if (name)
            UICallRaCGameAvatarMakeNameFrameSetCheckState(name, 0);
        break;
    case SBMSG::RC_DB_FAIL:
        ShowLoginError(2);
        break;
    case SBMSG::RC_CHAR_NAME_BAD:
        ShowLoginError(3);
        if (name)
            UICallRaCGameAvatarMakeNameFrameSetCheckState(name, 0);
        break;
    default:
        break;
    }
}

// ---- creation steps and fades

void RaCLoginEventProcess::OnCreationStep(int step, DWORD_PTR value)
{
    // The step numbers match the stage counter: an accepted name sets stage 1 and prompts the
    // preview object, which then comes back with step 1 for the birthday.
    switch (step)
    {
    case 0:
        // Marks the entry as open even if the frame is not loaded, because OnNameCheck decides by
        // this value whether to take an answer.
        m_nNameEntryOpen = 1;
        if (RaCFrameCommon *name = FindFrame("RaCGameAvatarMakeNameFrame"))
        {
            UICallRaCGameAvatarMakeNameFrameInitFrame(name);
            ShowFrame("RaCGameAvatarMakeNameFrame");
        }
        break;
    case 1:
        if (RaCFrameCommon *birthday = FindFrame("RaCGameAvatarMakeBDAndBTFrame"))
        {
            UICallRaCGameAvatarMakeBDAndBTFrameSetListener(birthday, this);
            ShowFrame("RaCGameAvatarMakeBDAndBTFrame");
        }
        break;
    case 2:
        if (RaCFrameCommon *phone = FindFrame("RaCGameAvatarMakePhoneNumFrame"))
        {
            UICallRaCGameAvatarMakePhoneNumFrameSetListener(phone, this);
            ShowFrame("RaCGameAvatarMakePhoneNumFrame");
        }
        break;
    case 3: {
        RaCFrameCommon *parts = FindFrame("RaCGameAvatarMakePartsFrame");
        if (!parts)
            break;
        if (!value)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("The parts step came without its placement\n");
            break;
        }
        // The preview object hands the placement in a parameter node, given back after this call.
        const auto *node = reinterpret_cast<const QxCParamNode *>(value);
        // The node type is tested first, as the buffer and its size in dwValue2 have that meaning
        // only for a buffer node. A longer buffer is accepted, a shorter one refused.
        if (node->nType != QxCParamNode::TYPE_BUFFER || !node->pBuffer || node->dwValue2 < PLACEMENT_SIZE)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("The parts step's placement is not a transform (node type %d, %u bytes)\n",
                        static_cast<int>(node->nType),
                        node->nType == QxCParamNode::TYPE_BUFFER ? static_cast<unsigned>(node->dwValue2) : 0u);
            break;
        }
        // A local copy of fixed size: bytes beyond PLACEMENT_SIZE are left out, and the frame is
        // not handed a pointer into the node.
        uint8_t placement[PLACEMENT_SIZE];
        std::memcpy(placement, node->pBuffer, sizeof(placement));
        UICallRaCGameAvatarMakePartsFrameSetup(parts, this, m_nPreviewObject, placement);
        ShowFrame("RaCGameAvatarMakePartsFrame");
        break;
    }
    default:
        break;
    }
}

void RaCLoginEventProcess::OnObjectCreated(int kind, int id)
{
    if (kind != KIND_PREVIEW && kind != KIND_CONTINUE)
        return;
    const bool preview = kind == KIND_PREVIEW;
    // References pick the pair of counters for this kind, so previews and continue objects follow
    // the same path without mixing their requests.
    int32_t &unwanted = preview ? m_nPreviewsUnwanted : m_nContinuesUnwanted;
    int32_t &asked = preview ? m_bPreviewAsked : m_bContinueAsked;
    // The answers come in the order of the requests: those of objects given up come first.
    if (unwanted > 0)
    {
        // For example, one preview is given up and another requested: unwanted is 1 and asked is
        // 1. The first id is destroyed and unwanted falls to 0; the second id is kept. A failed
        // creation, with id 0, uses up its place in the order too.
        --unwanted;
        if (id)
            SendMsg(SENDER_UI, RECEIVER_ENGINE, MSG_DESTROY_OBJECT, id, DWORD_PTR(0), DWORD_PTR(0));
        return;
    }
    // Nothing is awaited, for example because the create call had already returned the id, so the
    // answer must not replace the object in use.
    if (!asked)
        return;
    asked = 0;
    if (!id)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print(preview ? "The creation preview object could not be made\n"
                            : "The continue screen's object could not be made\n");
        return;
    }
    if (!preview)
    {
        m_nContinueObject = id;
        return;
    }
    m_nPreviewObject = id;
    // The school sent at the covered fade was dropped if the object had no id yet, so it is sent
    // now.
    PostPreview(MSG_PREVIEW_SCHOOL, 2, UICallRaCAvatarMakeDataGetSchoolId());
}

// Does the work of the stored fade kind while the screen is hidden. The fade is paused first so
// that the swap is not seen, and released at the end, except for joining the game, where the
// server's answer releases it.
void RaCLoginEventProcess::OnFadeCovered()
{
    RaCScreenFadeFrame *fade = RaCScreenFadeFrame::GetInstance();
    if (fade)
        fade->SetPause(1);
    if (RaCFrameCommon *menu = FindFrame("RaCGameAvatarMakeMenuFrame"))
        UICallRaCGameAvatarMakeMenuFrameSetListener(menu, this);
    switch (m_nFadeKind)
    {
    case FADE_CHARACTER_MAKING:
        HideAllFrames();
        // The engine names the new object in its answer (message 18), which may come after this
        // step: the school then goes to the object when its id arrives.
        if (!m_nPreviewObject)
        {
            m_bPreviewAsked = 1;
            m_nPreviewObject = static_cast<int32_t>(
                SendMsg(SENDER_UI, RECEIVER_ENGINE, MSG_CREATE_OBJECT, KIND_PREVIEW, DWORD_PTR(0), DWORD_PTR(0)));
            // An id returned at once settles the request. If none came back, the flag stays set
            // and OnObjectCreated takes the id from the engine's answer.
            if (m_nPreviewObject)
                m_bPreviewAsked = 0;
        }
        ChangeMusic(MUSIC_CHARACTER_MAKING);
        // A new creation starts from stage 0 with the name entry closed; name answers are ignored
        // until the preview object brings step 0.
        m_nCreationStage = 0;
        m_nNameEntryOpen = 0;
        PostPreview(MSG_PREVIEW_SCHOOL, 2, UICallRaCAvatarMakeDataGetSchoolId());
        PostFrameBar(0, 1);
        PostFrameBar(0, 4);
        PostFrameBar(1, 0);
        break;
    case FADE_NEW_CHARACTER_MENU:
        HideAllFrames();
        ShowFrame("RaCGameAvatarMakeMenuFrame");
        if (RaCFrameCommon *menu = FindFrame("RaCGameAvatarMakeMenuFrame"))
            UICallRaCGameAvatarMakeMenuFrameSetMenuMode(menu, MENU_MODE_NEW);
        break;
    case FADE_HIDE_LOGIN:
        // Only the login frame goes, as this kind has no screen of its own to show.
        HideFrame("RaCGameLoginAnna");
        break;
    case FADE_CHARACTER_MENU:
        HideAllFrames();
        if (RaCFrameCommon *menu = FindFrame("RaCGameAvatarMakeMenuFrame"))
            UICallRaCGameAvatarMakeMenuFrameSetMenuMode(menu, MENU_MODE_EXISTING);
        ShowFrame("RaCGameAvatarMakeMenuFrame");
        UICallRaCChatMgrResetLogs();
        UICallRaCAlmMsgMgrClear();
        break;
    case FADE_SELECT_WORLD:
        // Any objects left from an earlier creation or continue screen are removed first, and the
        // creation page is loaded before its world frame is looked up.
        DestroyPreviewObjects();
        if (m_pGameControl)
            m_pGameControl->LoadCreateAvatar();
        if (RaCFrameCommon *worlds = FindFrame("RaCGameAvatarMakeSelectWorldFrame"))
        {
            UICallRaCGameAvatarMakeSelectWorldFrameSetWorldList(worlds, m_WorldList.data(),
                                                                static_cast<int>(m_WorldList.size()));
            if (m_pFrameRoot)
                m_pFrameRoot->SetActiveFrame(static_cast<MIBase2D *>(worlds));
        }
        HideFrame("RaCGameAvatarMakeMenuFrame");
        // Hiding everything has to come before the world frame is shown, or that frame would be
        // hidden with the rest.
        HideAllFrames();
        ShowFrame("RaCGameAvatarMakeSelectWorldFrame");
        break;
    case FADE_SELECT_SCHOOL:
        HideFrame("RaCGameAvatarMakeSelectWorldFrame");
        ShowFrame("RaCGameAvatarMakeSelectSchoolFrame");
        PostFrameBar(1, 1);
        PostFrameBar(1, 4);
        break;
    case FADE_RECON:
        HideAllFrames();
        if (m_nPreviewObject)
        {
            SendMsg(SENDER_UI, RECEIVER_ENGINE, MSG_DESTROY_OBJECT, m_nPreviewObject, DWORD_PTR(0), DWORD_PTR(0));
            // Cleared so that a later DestroyPreviewObjects does not ask for the same object to be
            // destroyed twice.
            m_nPreviewObject = 0;
        }
        if (RaCFrameCommon *recon = FindFrame("RaCGameAvatarMakeReconFrame"))
        {
            UICallRaCGameAvatarMakeReconFrameSetup(recon, this);
            ShowFrame("RaCGameAvatarMakeReconFrame");
            ShowFrame("RaCGameAvatarMakeRightButton");
            ShowFrame("RaCGameAvatarMakeLeftButton");
            ShowFrame("RaCGameAvatarMakeAllOK");
        }
        PostFrameBar(0, 1);
        PostFrameBar(1, 0);
        PostFrameBar(1, 2);
        // The name can still be changed on this screen; the value 2 lets OnNameCheck accept the
        // answer, while the creation stage keeps it from prompting the preview again.
        m_nNameEntryOpen = 2;
        break;
    case FADE_CONTINUE:
        SetCharRenderMode(RENDER_MODE_CONTINUE);
        HideAllFrames();
        if (RaCFrameCommon *cont = FindFrame("RaCGameContinueFrame"))
        {
            UICallRaCGameContinueFrameSetListener(cont, this);
            ShowFrame("RaCGameContinueFrame");
            ShowFrame("RaCGameAvatarInfo");
            // Shown last, so that in this mode the warning lies above the continue frame and the
            // avatar information.
            if (UICallRaCGameContinueFrameGetMode(cont) == 1)
                ShowFrame("RaCGameAnnaWarning");
        }
        // The object holds the world camera while it lives; the engine names it in message 18.
        if (!m_nContinueObject && !m_bContinueAsked)
        {
            // Reached only with neither an object nor an open request, so coming back to this
            // screen does not make a second one.
            m_bContinueAsked = 1;
            m_nContinueObject = static_cast<int32_t>(
                SendMsg(SENDER_UI, RECEIVER_ENGINE, MSG_CREATE_OBJECT, KIND_CONTINUE, DWORD_PTR(0), DWORD_PTR(0)));
            if (m_nContinueObject)
                m_bContinueAsked = 0;
        }
        break;
    case FADE_JOIN_GAME:
        HideAllFrames();
        DestroyPreviewObjects();
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendJoinGameReq();
        ChangeMusic(nullptr);
        return; // the join answer lets the fade run on
    case FADE_DELETE_CHAR:
        // The fade kind is left at FADE_DELETE_CHAR and the fade runs on into its long way out,
        // while the answer and the new world list arrive.
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendDeleteCharReq();
        UICallRaCAvatarMakeDataClear();
        break;
    case FADE_INTRO:
        HideAllFrames();
        if (RaCFrameCommon *intro = FindFrame("RaCGameIntro"))
        {
            ShowFrame("RaCGameIntro");
            UICallRaCGameIntroSetListener(intro, this);
        }
        // The element is found by its ID and cast without a check, so this ID has to belong to a
        // RaCTextScrollFrame.
        if (RaCResizeFrame *element = m_pGameControl ? m_pGameControl->FindResizeFrame(RaCIntroTextFrame::ID) : nullptr)
        {
            auto *text = static_cast<RaCTextScrollFrame *>(element);
            text->SetVisible(true);
            text->Start();
            text->SetProcessOwner(this);
        }
        break;
    case FADE_CREDITS:
        HideAllFrames();
        if (RaCResizeFrame *element = m_pGameControl ? m_pGameControl->FindResizeFrame(RaCCreditsFrame::ID) : nullptr)
        {
            auto *credits = static_cast<RaCTextScrollFrame *>(element);
            credits->SetVisible(true);
            credits->Start();
            credits->SetProcessOwner(this);
        }
        break;
    default:
        break;
    }
    if (fade)
        fade->SetPause(0);
}

// Nothing is left to do at the end of a fade, since the screens were swapped while it covered
// them.
void RaCLoginEventProcess::OnFadeDone()
{
}

void RaCLoginEventProcess::OnControlFinish()
{
    ChangeMusic(nullptr);
}

// Objects with a known id are destroyed now. One still awaited has no id to destroy, so its
// request flag, 0 or 1, is added to the unwanted count and OnObjectCreated destroys it on arrival.
// The flags must be added before they are cleared.
void RaCLoginEventProcess::DestroyPreviewObjects()
{
    if (m_nPreviewObject)
        SendMsg(SENDER_UI, RECEIVER_ENGINE, MSG_DESTROY_OBJECT, m_nPreviewObject, DWORD_PTR(0), DWORD_PTR(0));
    if (m_nContinueObject)
        SendMsg(SENDER_UI, RECEIVER_ENGINE, MSG_DESTROY_OBJECT, m_nContinueObject, DWORD_PTR(0), DWORD_PTR(0));
    m_nPreviewsUnwanted += m_bPreviewAsked;
    m_nContinuesUnwanted += m_bContinueAsked;
    m_nPreviewObject = 0;
    m_bPreviewAsked = 0;
    m_nContinueObject = 0;
    m_bContinueAsked = 0;
    m_nCreationStage = 0;
    m_nNameEntryOpen = 0;
}

// Brings the process back to a fresh login: objects are given up, the scrolling texts are stopped
// and hidden, and messages are processed again after a kick-out. The world list stays until the
// next list answer clears it.
void RaCLoginEventProcess::ResetLogin()
{
    DestroyPreviewObjects();
    if (m_pGameControl)
        for (int id : {static_cast<int>(RaCIntroTextFrame::ID), static_cast<int>(RaCCreditsFrame::ID)})
            if (RaCResizeFrame *element = m_pGameControl->FindResizeFrame(id))
            {
                static_cast<RaCTextScrollFrame *>(element)->Stop();
                element->SetVisible(false);
            }
    m_bProcessing = 1;
    m_bHideErrorNext = 0;
}

// With trust on, OnAuthResult first sends the login screen's start and the authentication type is
// ignored; with trust off, the type goes to the login frame and no start is sent.
void RaCLoginEventProcess::SetTrustLogin(int trust)
{
    m_bTrustLogin = trust;
}

// ---- the frames' operations

void RaCLoginEventProcess::ConfirmBirthdayStep()
{
    // Only stage 1 is waiting for the birthday, so a second confirmation does nothing and cannot
    // prompt the preview object twice.
    if (m_nCreationStage != 1)
        return;
    if (RaCFrameCommon *birthday = FindFrame("RaCGameAvatarMakeBDAndBTFrame"))
        birthday->Enable(false);
    PostPreview(MSG_PREVIEW_NEXT, 0, 0);
    m_nCreationStage = 2;
}

void RaCLoginEventProcess::FadeToCharacterMaking()
{
    StartFade(FADE_CHARACTER_MAKING, BLACK);
}

void RaCLoginEventProcess::FadeToRecon()
{
    // The preview object and the creation frames stay until the fade covers them; OnFadeCovered
    // does the exchange.
    StartFade(FADE_RECON, BLACK);
}

void RaCLoginEventProcess::SendCreateChar()
{
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    if (!sender)
        return;
    RaAVATARMAKEINFO info = {};
    UICallRaCAvatarMakeDataGetCreateInfo(&info);
    // The last byte is forced to zero, so the name ends inside its array even if it was filled
    // completely.
    info.szName[sizeof(info.szName) - 1] = '\0';
    // The blood type is kept counting from 0 and sent counting from 1: a stored 0 goes out as 1, a
    // stored 3 as 4.
    sender->SendCreateCharReq(info.idWorld, info.szName, info.phone, info.gender, info.idSchool, info.typeFace,
                              info.typeHair, info.typeSkin, info.birthMon, info.birthDay, info.bloodType + 1);
}

void RaCLoginEventProcess::FadeToContinue()
{
    StartFade(FADE_CONTINUE, WHITE);
}

void RaCLoginEventProcess::FadeToCredits()
{
    RaCResizeFrame *element = m_pGameControl ? m_pGameControl->FindResizeFrame(RaCCreditsFrame::ID) : nullptr;
    RaCFrameCommon *menu = FindFrame("RaCGameAvatarMakeMenuFrame");
    // Tells the credits which menu they were opened from, 1 for an existing character and 0
    // otherwise. It is set before the fade, while the menu is still in that mode; without the menu
    // or the element the earlier value stays.
    if (element && menu)
        static_cast<RaCCreditsFrame *>(element)->SetEndValue(
            UICallRaCGameAvatarMakeMenuFrameGetMenuMode(menu) == MENU_MODE_EXISTING ? 1 : 0);
    StartFade(FADE_CREDITS, WHITE);
}

void RaCLoginEventProcess::FadeToJoinGame()
{
    StartFade(FADE_JOIN_GAME, BLACK);
    // The music stops as the fade begins, not only when the screen is covered, where it is stopped
    // once more.
    ChangeMusic(nullptr);
}

void RaCLoginEventProcess::FadeToDeleteChar()
{
    // The way out lasts FADE_HOLD, which keeps the screen dark for the server's answers;
    // OnWorldList replaces this fade once the new list is complete.
    StartFade(FADE_DELETE_CHAR, BLACK, FADE_TIME, FADE_HOLD);
}

void RaCLoginEventProcess::StopMusic()
{
    ChangeMusic(nullptr);
}

// The text is stopped and hidden before the fade, and the way on is the same as for a character
// who joins from the menu.
void RaCLoginEventProcess::EndIntro()
{
    if (RaCResizeFrame *element = m_pGameControl ? m_pGameControl->FindResizeFrame(RaCIntroTextFrame::ID) : nullptr)
    {
        static_cast<RaCTextScrollFrame *>(element)->Stop();
        element->SetVisible(false);
    }
    FadeToJoinGame();
}

// ---- state

int RaCLoginEventProcess::GetFadeKind() const
{
    return m_nFadeKind;
}

int RaCLoginEventProcess::GetCreationStage() const
{
    return m_nCreationStage;
}

// 0 is closed, 1 is opened by the creation's name step, and 2 is open from the recon screen.
int RaCLoginEventProcess::GetNameEntryOpen() const
{
    return m_nNameEntryOpen;
}

int RaCLoginEventProcess::GetWaitCount() const
{
    return m_nWaitCount;
}

int RaCLoginEventProcess::IsProcessing() const
{
    return m_bProcessing;
}

// 0 also while an object has been requested and its id has not yet come.
int RaCLoginEventProcess::GetPreviewObject() const
{
    return m_nPreviewObject;
}

int RaCLoginEventProcess::GetContinueObject() const
{
    return m_nContinueObject;
}

// Refers to the member itself: the next list answer clears it and later notices may move its
// entries, so pointers to entries must not be kept across messages.
const std::vector<RaLOGINWORLDENTRY> &RaCLoginEventProcess::GetWorldList() const
{
    return m_WorldList;
}
