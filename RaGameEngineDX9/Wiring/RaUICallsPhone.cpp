// The phone window's entries of the UI core's call table: the friends process's call states and
// answers, the phone book's redraw, own number and scroll, the character context menu's call to a
// friend and the premium shop's recipient mode.
#include "RaCGamePhoneFrame.h"
#include "RaUICallFills.h"

namespace
{
using Phone = RaCGamePhoneFrame;

int GetDialledNumber(RaCFrameCommon *frame)
{
    Phone *phone = As<Phone>(frame);
    return phone ? phone->GetSpecialNumber() : -1;
}
} // namespace

void FillPhoneCalls(RaUICALLS &calls)
{
    calls.pfnRaCGamePhoneFrameSetCallState = &OnFrame<Phone, &Phone::SetState, int>;
    calls.pfnRaCGamePhoneFrameOnCallTryAnswer = &OnFrame<Phone, &Phone::HangUp, int>;
    calls.pfnRaCGamePhoneFrameGetDialledNumber = &GetDialledNumber;
    calls.pfnRaCGamePhoneFrameRefresh = &OnFrame<Phone, &Phone::Refresh>;
    calls.pfnRaCGamePhoneFrameSetMyNumberText = &OnFrame<Phone, &Phone::SetMyNumberText, const char *>;
    calls.pfnRaCGamePhoneFrameScrollListToTop = &OnFrame<Phone, &Phone::ScrollListToTop>;
    calls.pfnRaCGamePhoneFrameSetRecipientMode = &OnFrame<Phone, &Phone::SetRecipientMode, int>;
    calls.pfnRaCGamePhoneFrameCallFriend = &OnFrame<Phone, &Phone::CallFriend, int>;
}
