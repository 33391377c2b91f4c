// The premium renewal window, the random box result, the obtained-item notices and the booty drop
// counter in the UI core's call table. The confirm box and the inventory hand the renewal window its
// items; the in-game control makes the notice queue as one of its singletons and steps it, and its
// messages reach the result window and the counter; Esc closes the renewal window.
#include "RaCGameGlintUseReqFrame.h"
#include "RaCGameItemDropCateFrame.h"
#include "RaCGameRandomBoxFrame.h"
#include "RaCObtainedItemQueue.h"
#include "RaUICallFills.h"

#include "WQMsgList.h"

namespace
{
typedef RaCGameGlintUseReqFrame Renewal;
typedef RaCGameRandomBoxFrame RandomBox;
typedef RaCGameItemDropCateFrame Drops;
typedef RaCObtainedItemQueue Queue;

bool CloseWindow(RaCFrameCommon *frame)
{
    Renewal *renewal = As<Renewal>(frame);
    if (!renewal)
        return false;
    renewal->Close();
    return true;
}
} // namespace

void FillItemNoticeCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameGlintUseReqFrameSetItem = [](RaCFrameCommon *frame, const RaITEMINFO *item) {
        if (Renewal *renewal = As<Renewal>(frame))
        {
            renewal->SetItem(item);
            renewal->Refresh();
            renewal->Show(true);
        }
    };
    calls.pfnRaCGameGlintUseReqFrameOffer = &OnFrame<Renewal, &Renewal::Offer, const RaITEMINFO *>;
    calls.pfnRaCGameRandomBoxFrameShowItem = [](RaCFrameCommon *frame, const void *ref) {
        if (RandomBox *box = As<RandomBox>(frame); box && ref)
            box->ShowResult(*static_cast<const SBMSG::ITEM_REF *>(ref));
    };
    calls.pfnRaCObtainedItemQueueCreate = []() -> void * { return new Queue; };
    calls.pfnRaCObtainedItemQueueDelete = [](void *queue) { delete static_cast<Queue *>(queue); };
    calls.pfnRaCObtainedItemQueuePush = [](const void *items) {
        if (Queue *queue = Queue::GetInstance(); queue && items)
            queue->SetItems(*static_cast<const WQMsgList<SBMSG::ITEM_REF> *>(items));
    };
    calls.pfnRaCObtainedItemQueueUpdate = [](float seconds) {
        if (Queue *queue = Queue::GetInstance())
            queue->Update(seconds);
    };
    calls.pfnRaCGameItemDropCateFrameAddItem = &OnFrame<Drops, &Drops::AddCount, int, int, int64_t>;
    calls.pfnRaCGameItemDropCateFrameStartTimer = &OnFrame<Drops, &Drops::StartFlash>;
    calls.pfnRaCGameItemDropCateFrameClear = &OnFrame<Drops, &Drops::ResetCounts>;
    calls.pfnRaCGameItemDropCateFrameSetCategoryValue = &OnFrame<Drops, &Drops::SetBootyBox, int>;
    AddGameWindowClose(calls, &CloseWindow);
}
