// The login screen's entries of the UI core's call table.
#include "RaCGameLoginAnna.h"
#include "RaCGameLoginFrame.h"
#include "RaCGameLoginWarning.h"
#include "RaUICallFills.h"

// The login frame is always reached through the panel's GetLoginFrame.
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
