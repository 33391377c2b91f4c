// The error boxes' entries of the UI core's call table.
#include "RaCGameError1Frame.h"
#include "RaCGameLoginError1Frame.h"
#include "RaUICallFills.h"

namespace
{
void SetErrorValue(RaCFrameCommon *frame, int value)
{
    if (auto *box = dynamic_cast<RaCGameError1Frame *>(frame))
        box->m_Value = value;
}
} // namespace

// The first box's kinds, its button keys, countdown, alert and counts, and the login notice box.
void FillErrorBoxCalls(RaUICALLS &calls)
{
    using Error1 = RaCGameError1Frame;
    calls.pfnRaCGameError1FrameSetValue = &SetErrorValue;
    calls.pfnRaCGameError1FrameShowError = &OnFrame<Error1, &Error1::ShowError, int>;
    calls.pfnRaCGameError1FrameGetErrorKind = &Error1::GetScreenErrorKind;
    calls.pfnRaCGameError1FrameOnConfirm = &OnFrame<Error1, &Error1::OnOk>;
    calls.pfnRaCGameError1FrameOnCancel = &OnFrame<Error1, &Error1::OnOk>;
    calls.pfnRaCGameError1FrameShowTimedError = &OnFrame<Error1, &Error1::ShowEscapeCountdown, int, int>;
    calls.pfnRaCGameError1FrameShowAlert = &OnFrame<Error1, &Error1::ShowText, const char *, const char *>;
    calls.pfnRaCGameError1FrameShowCouponResult = &OnFrame<Error1, &Error1::ShowCouponResult, int>;
    calls.pfnRaCGameError1FrameShowNoRoom = &OnFrame<Error1, &Error1::ShowCounts, int, int>;
    calls.pfnRaCGameLoginError1FrameShowError =
        &OnFrame<RaCGameLoginError1Frame, &RaCGameLoginError1Frame::ShowError, int>;
}
