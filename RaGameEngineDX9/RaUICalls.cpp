// The UI core's calls into the screens (the table generated from UI/RaUICalls.txt). Each screen's
// class fills its entries as it comes; an empty entry stands for a screen this build does not have.
// A frame is found by its class id and skipped when absent.
#include "RaUICalls.h"

#include "RaCAuctionEventProcess.h"
#include "RaCGameLoginAnna.h"
#include "RaCGameLoginFrame.h"
#include "RaCGameLoginWarning.h"
#include "RaCGlintItemShopEventProcess.h"
#include "RaCGradeUpEventProcess.h"
#include "RaCLoginEventProcess.h"
#include "RaCLockerEventProcess.h"
#include "RaCQuestEventProcess.h"
#include "RaCTitleEventProcess.h"
#include "RaCTitleNameFrame.h"
#include "RaCLobbyEventProcess.h"
#include "RaCLobbyRankingEventProcess.h"
#include "RaCEpisodeRoomEventProcess.h"
#include "RaCEpisodeResultEventProcess.h"
#include "RaCPlayRankingEventProcess.h"
#include "RaCClubEventProcess.h"
#include "RaCCrystalEventProcess.h"
#include "RaCTradeEventProcess.h"
#include "RaCFriendEventProcess.h"
#include "RaCGameError1Frame.h"
#include "RaCGameLoginError1Frame.h"

namespace
{
template <class T> RaCUIEventProcess *CreateProcess()
{
    return new T;
}

// A window's operation on the frame the caller found; nothing when the frame is of another class.
template <class T, auto Operation, class... Args> void OnFrame(RaCFrameCommon *frame, Args... args)
{
    if (T *window = dynamic_cast<T *>(frame))
        (window->*Operation)(args...);
}

void SetErrorValue(RaCFrameCommon *frame, int value)
{
    if (auto *box = dynamic_cast<RaCGameError1Frame *>(frame))
        box->m_Value = value;
}

// The frame the caller found, as its class; null for another one.
template <class T> T *As(RaCFrameCommon *frame)
{
    return dynamic_cast<T *>(frame);
}

// The login screen's entries: the login frame is reached through the panel's GetLoginFrame.
void FillLoginCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameLoginAnnaGetLoginFrame = [](RaCFrameCommon *frame) -> RaCFrameCommon * {
        auto *panel = As<RaCGameLoginAnna>(frame);
        return panel ? panel->GetLoginFrame() : nullptr;
    };
    calls.pfnRaCGameLoginAnnaMoveFocus = [](RaCFrameCommon *frame, int) {
        // Two boxes: forward and back are the same move.
        auto *panel = As<RaCGameLoginAnna>(frame);
        if (RaCGameLoginFrame *login = panel ? panel->GetLoginFrame() : nullptr)
            login->SwitchFocus();
    };
    using Login = RaCGameLoginFrame;
    calls.pfnRaCGameLoginFrameSetAuthType = &OnFrame<Login, &Login::SetAuthType, int>;
    calls.pfnRaCGameLoginFrameResetInput = &OnFrame<Login, &Login::ResetInput>;
    calls.pfnRaCGameLoginFrameSetLoginEnabled = &OnFrame<Login, &Login::SetLoginEnabled, int>;
    calls.pfnRaCGameLoginFrameGetId = [](RaCFrameCommon *frame) -> const char * {
        auto *login = As<RaCGameLoginFrame>(frame);
        return login ? login->GetId() : nullptr;
    };
    calls.pfnRaCGameLoginFrameGetPassword = [](RaCFrameCommon *frame) -> const char * {
        auto *login = As<RaCGameLoginFrame>(frame);
        return login ? login->GetPassword() : nullptr;
    };
    calls.pfnRaCGameLoginFrameGetEncodeType = [](RaCFrameCommon *frame) {
        auto *login = As<RaCGameLoginFrame>(frame);
        return login ? login->GetAuthType() : -1;
    };
    calls.pfnRaCGameLoginFrameSetId = &OnFrame<Login, &Login::SetIdAndSave, const char *>;
    calls.pfnRaCGameLoginFrameSaveState = [](RaCFrameCommon *frame) {
        if (auto *login = As<RaCGameLoginFrame>(frame))
            login->SetLoginEnabled(1);
    };
    // The frame finds the warning through its root and the process finds the frame through the
    // panel: the process is not kept.
    calls.pfnRaCGameLoginFrameSetListener = [](RaCFrameCommon *frame, RaCLoginEventProcess *) {
        if (auto *login = As<RaCGameLoginFrame>(frame))
            login->SetInputLocked(false);
    };
    calls.pfnRaCGameLoginFrameSetFocusIndex = [](RaCFrameCommon *frame, int index) {
        auto *login = As<RaCGameLoginFrame>(frame);
        if (login && index == -1)
            login->SetAuthType(-1);
    };
    using Warning = RaCGameLoginWarning;
    calls.pfnRaCGameLoginWarningShowMessage = &OnFrame<Warning, &Warning::ShowMessage, int>;
    calls.pfnRaCGameLoginWarningSetMode = calls.pfnRaCGameLoginWarningShowMessage;
    calls.pfnRaCGameLoginWarningClearTimeout = &OnFrame<Warning, &Warning::ClearTimeout>;
    // The warning times the attempt by the tick count, not by the frame's seconds.
    calls.pfnRaCGameLoginWarningUpdate = [](RaCFrameCommon *frame, float) {
        if (auto *warning = As<RaCGameLoginWarning>(frame))
            warning->CheckTimeout();
    };
}

RaUICALLS MakeUICalls()
{
    RaUICALLS calls = {};
    calls.pfnRaCTitleNameFrameSetTitleState = &RaCTitleNameFrame::SetScreenTitleState;
    // The UI event processes this build has.
    calls.pfnRaCQuestEventProcessCreate = &CreateProcess<RaCQuestEventProcess>;
    calls.pfnRaCGradeUpEventProcessCreate = &CreateProcess<RaCGradeUpEventProcess>;
    calls.pfnRaCTitleEventProcessCreate = &CreateProcess<RaCTitleEventProcess>;
    calls.pfnRaCLoginEventProcessCreate = &CreateProcess<RaCLoginEventProcess>;
    calls.pfnRaCGlintItemShopEventProcessCreate = &CreateProcess<RaCGlintItemShopEventProcess>;
    calls.pfnRaCAuctionEventProcessCreate = &CreateProcess<RaCAuctionEventProcess>;
    calls.pfnRaCLockerEventProcessCreate = &CreateProcess<RaCLockerEventProcess>;
    calls.pfnRaCLobbyEventProcessCreate = &CreateProcess<RaCLobbyEventProcess>;
    calls.pfnRaCLobbyRankingEventProcessCreate = &CreateProcess<RaCLobbyRankingEventProcess>;
    calls.pfnRaCEpisodeRoomEventProcessCreate = &CreateProcess<RaCEpisodeRoomEventProcess>;
    calls.pfnRaCEpisodeResultEventProcessCreate = &CreateProcess<RaCEpisodeResultEventProcess>;
    calls.pfnRaCPlayRankingEventProcessCreate = &CreateProcess<RaCPlayRankingEventProcess>;
    calls.pfnRaCClubEventProcessCreate = &CreateProcess<RaCClubEventProcess>;
    calls.pfnRaCTradeEventProcessCreate = &CreateProcess<RaCTradeEventProcess>;
    calls.pfnRaCCrystalEventProcessCreate = &CreateProcess<RaCCrystalEventProcess>;
    calls.pfnRaCFriendEventProcessCreate = &CreateProcess<RaCFriendEventProcess>;
    // The error boxes: the first one's kinds, its button keys, countdown, alert and counts, and the
    // login notice box.
    using Error1 = RaCGameError1Frame;
    calls.pfnRaCGameError1FrameSetValue = &SetErrorValue;
    calls.pfnRaCGameError1FrameShowError = &OnFrame<Error1, &Error1::ShowError, int>;
    calls.pfnRaCGameError1FrameGetErrorKind = &Error1::GetScreenErrorKind;
    calls.pfnRaCGameError1FrameOnConfirm = &OnFrame<Error1, &Error1::OnOk>;
    calls.pfnRaCGameError1FrameOnCancel = &OnFrame<Error1, &Error1::OnOk>;
    calls.pfnRaCGameError1FrameShowTimedError = &OnFrame<Error1, &Error1::ShowEscapeCountdown, int, int>;
    calls.pfnRaCGameError1FrameShowAlert = &OnFrame<Error1, &Error1::ShowText, const char *, const char *>;
    calls.pfnRaCGameError1FrameShowNoRoom = &OnFrame<Error1, &Error1::ShowCounts, int, int>;
    calls.pfnRaCGameLoginError1FrameShowError =
        &OnFrame<RaCGameLoginError1Frame, &RaCGameLoginError1Frame::ShowError, int>;
    FillLoginCalls(calls);
    return calls;
}
} // namespace

RaUICALLS g_RaUICalls = MakeUICalls();
