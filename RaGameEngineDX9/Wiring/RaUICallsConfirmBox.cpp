// The confirm box's entries of the UI core's call table: its answers for Enter and Escape, the
// in-game control's item and object questions, the auction's questions, the trade window's
// question to end the trade, and the fields and kinds its callers set.
#include "RaCGameError2Frame.h"
#include "RaUICallFills.h"

#include "KoLogger3.h"

namespace
{
using Box = RaCGameError2Frame;

// The in-game control's one question for an item: a consumable's use, a premium item's renewal
// while it does not run yet, else the extraction of the running premium item's part.
void AskUseItem(RaCFrameCommon *frame, const RaITEMINFO *item)
{
    Box *box = As<Box>(frame);
    if (!box || !item)
        return;
    if (item->itemCate == 3)
        box->AskUseItem(item);
    else if (item->itemCate == 105 && item->bUse == 0)
        box->AskGlintItemUse(item);
    else if (item->itemCate == 105)
        box->AskExtractItem(item);
    else
        g_Log.Print("RaCGameError2Frame: no use question for items of kind %d\n", item->itemCate);
}

void AskObjectUse(RaCFrameCommon *frame, int objectId, int kind)
{
    if (Box *box = As<Box>(frame))
    {
        box->m_IntArg = objectId;
        box->ShowError(kind);
    }
}

void SetIntArg(RaCFrameCommon *frame, int value)
{
    if (Box *box = As<Box>(frame))
        box->m_IntArg = value;
}

// The hair shop's price for kind 40.
void SetAmount(RaCFrameCommon *frame, int64_t amount)
{
    if (Box *box = As<Box>(frame))
        box->m_Amount = amount;
}

void SetCharId(RaCFrameCommon *frame, int value)
{
    if (Box *box = As<Box>(frame))
        box->m_CharId = value;
}
// The inventory's discard question: the count goes to the box as its two halves, low first.
void AskDumpItem(RaCFrameCommon *frame, const RaITEMINFO *item, int64_t count)
{
    if (Box *box = As<Box>(frame))
        box->AskDumpItem(item, static_cast<int32_t>(static_cast<uint64_t>(count) & 0xFFFFFFFFu),
                         static_cast<int32_t>(static_cast<uint64_t>(count) >> 32));
}
} // namespace

void FillConfirmBoxCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameError2FrameOnConfirm = &OnFrame<Box, &Box::OnConfirm>;
    calls.pfnRaCGameError2FrameOnCancel = &OnFrame<Box, &Box::OnCancel>;
    calls.pfnRaCGameError2FrameShowError = &OnFrame<Box, &Box::ShowError, int>;
    calls.pfnRaCGameError2FrameAskUseItem = &AskUseItem;
    calls.pfnRaCGameError2FrameAskDumpItem = &AskDumpItem;
    calls.pfnRaCGameError2FrameAskEndTrade = &OnFrame<Box, &Box::AskEndTrade, const char *>;
    calls.pfnRaCGameError2FrameAskObjectUse = &AskObjectUse;
    calls.pfnRaCGameError2FrameAskAuctionUnregister = &OnFrame<Box, &Box::AskAuctionUnregister, const char *>;
    calls.pfnRaCGameError2FrameAskAuctionBuy = &OnFrame<Box, &Box::AskAuctionBuy, const char *, uint64_t>;
    calls.pfnRaCGameError2FrameSetIntArg = &SetIntArg;
    calls.pfnRaCGameError2FrameSetCharId = &SetCharId;
    calls.pfnRaCGameError2FrameSetAmount = &SetAmount;
    calls.pfnRaCGameError2FrameAskDeleteCallInfo = &OnFrame<Box, &Box::AskDeleteCallInfo, int32_t, int32_t>;
    calls.pfnRaCGameError2FrameAskDeleteMemo = &OnFrame<Box, &Box::AskDeleteMemo, int32_t, int32_t>;
    calls.pfnRaCGameError2FrameAskSpecialCall = &OnFrame<Box, &Box::AskSpecialCall, int, int>;
    calls.pfnRaCGameError2FrameAskReinforce = &OnFrame<Box, &Box::AskReinforce, int, int, int>;
}
