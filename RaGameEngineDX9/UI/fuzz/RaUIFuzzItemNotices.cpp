// The UI fuzz target's case of the booty drop counter, the random box result and the obtained-item
// notices: the bytes are drops (box, category, count), item references and present lists, each
// followed by a refresh and a notice step.
#include "RaCGameItemDropCateFrame.h"
#include "RaCGameRandomBoxFrame.h"
#include "RaCObtainedItemQueue.h"
#include "RaCRenderItemDesc.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace
{
// Replays the input as up to 64 steps on two parentless windows and one queue; a step changes one
// of them, then all three are brought up to date. The objects outlive the steps, so state carries
// over from one to the next while the queue's length and the drop counts are checked. References
// are read field by field, so no input byte is spent on padding.
SBMSG::ITEM_REF TakeRef(RaUIFuzzReader &in)
{
    SBMSG::ITEM_REF ref = {};
    ref.head = in.Take<int32_t>();
    ref.value = in.Take<int64_t>();
    return ref;
}

void ItemNoticesCase(const uint8_t *data, size_t size)
{
    RaUIFuzzReader in(data, size);
    auto *drops = new RaCGameItemDropCateFrame;
    auto *box = new RaCGameRandomBoxFrame;
    RaUIFuzzAdd(static_cast<MIBase2D *>(box), new RaCRenderItemDesc, 0x14601);
    drops->InitFrame();
    box->InitFrame();
    {
        RaCObtainedItemQueue queue;
        for (int step = 0; step < 64 && in.More(); ++step)
        {
            switch (in.Take<uint8_t>() % 5)
            {
            case 0: {
                // Box and category are read in their own statements because C++ leaves the order
                // of argument evaluation open; inside the call, the same bytes could mean
                // different drops on different compilers.
                const int32_t boxId = in.Take<int32_t>();
                const int32_t category = in.Take<int32_t>();
                drops->AddCount(boxId, category, in.Take<int64_t>());
                break;
            }
            case 1:
                drops->SetBootyBox(in.Take<int8_t>());
                break;
            case 2:
                box->ShowResult(TakeRef(in));
                break;
            case 3: {
                std::vector<SBMSG::ITEM_REF> items(in.Take<uint8_t>() % 8);
                for (SBMSG::ITEM_REF &ref : items)
                    ref = TakeRef(in);
                queue.SetItems(items);
                // The queue is reused across steps, so equality here demands that SetItems
                // replaces: three items followed by two must leave two queued, not five.
                if (queue.GetQueued() != items.size())
                    std::abort();
                break;
            }
            default:
                drops->ResetCounts();
                break;
            }
            drops->Refresh();
            box->Refresh();
            queue.Update(static_cast<float>(in.Take<uint8_t>()) / 64.0f);
            // The loop runs one past CATEGORIES, so an out-of-range lookup must also answer zero
            // or more, even after negative or huge counts were added.
            for (int32_t category = 0; category <= RaCGameItemDropCateFrame::CATEGORIES + 1; ++category)
                if (drops->GetCount(category) < 0)
                    std::abort();
        }
    }
    for (MIBase2D *node : {static_cast<MIBase2D *>(drops), static_cast<MIBase2D *>(box)})
    {
        node->Destroy();
        node->Release();
    }
}

RaUIFuzzCase s_Case(RAUI_FUZZ_ITEM_NOTICES, "item notices", &ItemNoticesCase);
} // namespace
