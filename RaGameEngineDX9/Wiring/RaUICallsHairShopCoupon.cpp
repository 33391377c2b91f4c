// The event coupon window and the hair shop in the UI core's call table. The in-game control hands
// the coupon window the entry notice's events, the results to check, its per-frame step and Tab,
// Enter and Esc; the hair shop gets the offer lists and the change answer. The notice box's
// confirmations clear the coupon numbers and give the shop back, the confirm box answers the shop.
#include "RaCGameHairShopFrame.h"
#include "RaCGameNPCCouponFrame.h"
#include "RaUICallFills.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

namespace
{
using Coupon = RaCGameNPCCouponFrame;
using Shop = RaCGameHairShopFrame;

bool CloseWindow(RaCFrameCommon *frame)
{
    if (Coupon *coupon = As<Coupon>(frame))
    {
        coupon->CloseCoupon();
        return true;
    }
    return false;
}

bool ConfirmWindow(RaCFrameCommon *frame)
{
    if (Coupon *coupon = As<Coupon>(frame))
    {
        coupon->SubmitCoupon();
        return true;
    }
    return false;
}
} // namespace

void FillHairShopCouponCalls(RaUICALLS &calls)
{
    // The lists come as the received messages' fields.
    calls.pfnRaCGameNPCCouponFrameSetEventList = [](RaCFrameCommon *frame, const void *events) {
        if (Coupon *coupon = As<Coupon>(frame); coupon && events)
            coupon->ShowCoupons(*static_cast<const WQMsgList<SBMSG::EVENT_INFO> *>(events));
    };
    calls.pfnRaCGameNPCCouponFrameCheckResult = [](RaCFrameCommon *frame, int result, int value) {
        Coupon *coupon = As<Coupon>(frame);
        return coupon ? coupon->CheckCouponResult(result, value) : 0;
    };
    calls.pfnRaCGameNPCCouponFrameUpdate = [](RaCFrameCommon *frame, float) {
        OnFrame<Coupon, &Coupon::UpdateAcceptButton>(frame);
    };
    // The numbers cycle forward only, whichever way Tab was pressed.
    calls.pfnRaCGameNPCCouponFrameMoveFocus = [](RaCFrameCommon *frame, int) {
        OnFrame<Coupon, &Coupon::FocusNextNumber>(frame);
    };
    calls.pfnRaCGameNPCCouponFrameClearNumbers = &OnFrame<Coupon, &Coupon::ClearNumbers>;
    calls.pfnRaCGameHairShopFrameSetHairList = [](RaCFrameCommon *frame, const void *offers) {
        if (Shop *shop = As<Shop>(frame); shop && offers)
            shop->SetHairList(*static_cast<const WQMsgList<SBMSG::HAIR_INFO> *>(offers));
    };
    calls.pfnRaCGameHairShopFrameSetChangeResult = &OnFrame<Shop, &Shop::OnChangeHairAns, int>;
    calls.pfnRaCGameHairShopFrameOnErrorClosed = &OnFrame<Shop, &Shop::OnErrorClosed>;
    calls.pfnRaCGameHairShopFrameOnConfirmChange = &OnFrame<Shop, &Shop::OnConfirmChange, int>;
    AddGameWindowClose(calls, &CloseWindow);
    AddGameWindowConfirm(calls, &ConfirmWindow);
}
