// The UI fuzz target's case of the trade cart and the crystal window: the bytes as an inventory, a
// sale list with its prices, the crystal answers' type and level and the made crystal's reference,
// and the player's steps (attaching to a window, drops, right clicks, counts entered). Whatever
// comes, the cart keeps at most 20 entries and at most 100 pieces, no stack of the inventory goes
// below zero, and closing the cart gives every held item back as it was.
#include "RaCGameCoItemCountFrame.h"
#include "RaCGameCrystalFrame.h"
#include "RaCGameInvenFrame.h"
#include "RaCGameNPCItemBuyFrame.h"
#include "RaCGameNPCItemSellFrame.h"
#include "RaCGameTradeCartFrame.h"
#include "RaCHeldItemList.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCUIMgr.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"
#include "SbMsgGame.h"

#include "RaCFrameRoot.h"

#include "TestSupport/RaTestEngine.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
template <class T> T *Add(MIBase2D *parent, T *object)
{
    // Every window gets the same rectangle before it joins the parent. The parent's hold then
    // replaces the creating reference, which is released.
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, 300, 300};
    node->SetRect(&rect);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
}

std::vector<RaITEMINFO> Items(RaCItemInventory &inventory)
{
    // Returns copies in a fixed order, kind by kind. Later inventory changes do not touch them,
    // and two snapshots can be compared index by index.
    std::vector<RaITEMINFO> items;
    for (int kind : {2, 3, 5})
        for (int i = 0; i < inventory.GetItemNum(kind); ++i)
            items.push_back(*inventory.GetItemInfo(kind, i));
    return items;
}

bool SameState(const std::vector<RaITEMINFO> &a, const std::vector<RaITEMINFO> &b)
{
    // Compares by position, so both lists must come from Items. Only the count and the worn and
    // locked marks are looked at; a changed type would pass unnoticed.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].count != b[i].count || a[i].bWear != b[i].bWear || a[i].bLock != b[i].bLock)
            return false;
    return true;
}

void TradeCartCase(const uint8_t *data, size_t size)
{
    RaTestEngine engine;
    RaCUIMgr manager;
    RaCItemDragMgr drag;
    RaCHeldItemList held;
    held.Reset();
    RaCItemInventory inventory;
    RaUIFuzzReader in(data, size);
    // The reader gives zeros once the bytes run out, so an empty input means no money, no items
    // and no steps, yet the closing checks below still run.
    inventory.SetMoney(in.Take<int64_t>());
    const int consumables = in.Take<uint8_t>() % 32;
    // The mask clears the sign bit, so 0xFFFFFFFF becomes 2147483647. Without it a stack could
    // start below zero and trip the check in the loop before the cart had done anything.
    for (int i = 0; i < consumables; ++i)
        inventory.AppendConsumable(in.Take<uint8_t>(), in.Take<int32_t>() & 0x7FFFFFFF);
    const int belongings = in.Take<uint8_t>() % 44;
    for (int i = 0; i < belongings; ++i)
        inventory.AppendBelonging(in.Take<uint8_t>(), i + 1, 0, nullptr);
    const int enchants = in.Take<uint8_t>() % 8;
    for (int i = 0; i < enchants; ++i)
        inventory.AppendEnchantItem(in.Take<uint8_t>(), in.Take<uint16_t>());
    manager.SetUIObjectSlot(1, 5, &inventory);
    // Taken before any window exists; this is the state the inventory must be back in after the
    // cart closes.
    const std::vector<RaITEMINFO> before = Items(inventory);

    auto *root = new RaCGameFrameRoot;
    MIBase2D *rootNode = root;
    auto *cart = Add(rootNode, new RaCGameTradeCartFrame);
    auto *crystal = Add(rootNode, new RaCGameCrystalFrame);
    auto *buy = Add(rootNode, new RaCGameNPCItemBuyFrame);
    auto *sell = Add(rootNode, new RaCGameNPCItemSellFrame);
    auto *popup = Add(rootNode, new RaCGameCoItemCountFrame);
    auto *inven = Add(rootNode, new RaCGameInvenFrame);
    // All six windows are already under the root when the first InitFrame runs.
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{cart, crystal, buy, sell, popup, inven})
        frame->InitFrame();
    SBMSG::MSG_GAME_NPC_DIALOG_SALE_LIST_NTF list;
    const int offers = in.Take<uint8_t>() % 8;
    // The braces fix the reading order: four bytes for the first value, then eight for the second.
    // Prices may be negative or huge.
    for (int i = 0; i < offers; ++i)
        list.vecItem.push_back({in.Take<int32_t>(), in.Take<int64_t>()});
    buy->ShowSaleList(1, list.vecItem);
    crystal->ResetFrame();

    // Each turn takes at least the op byte, so the loop ends with the input. A step cut short by
    // the end gets zeros for its remaining values.
    while (in.More())
    {
        const uint8_t op = in.Take<uint8_t>();
        const std::vector<RaITEMINFO> items = Items(inventory);
        switch (op % 8)
        {
        case 0: {
            RaCFrameCommon *parents[] = {buy, sell, crystal};
            cart->AttachTo(parents[in.Take<uint8_t>() % 3]);
            break;
        }
        case 1:
            if (!items.empty())
            {
                // The cart gets a pointer to a copy, not into the inventory it may change. The
                // count asked for, 0 to 7, may be zero or more than the stack holds.
                const RaITEMINFO item = items[in.Take<uint8_t>() % items.size()];
                cart->DropItem(&item, in.Take<uint8_t>() % 8, 0, 0);
            }
            break;
        case 2:
            if (!buy->GetOffers().empty())
            {
                const RaITEMINFO offer = buy->GetOffers()[in.Take<uint8_t>() % buy->GetOffers().size()];
                cart->AddBuyItem(&offer, 0, 0);
            }
            break;
        case 3:
            // Can come at any time, whether or not a count was asked for, and with negative or
            // very large amounts.
            cart->OnCountEntered(in.Take<int8_t>(), in.Take<int64_t>());
            break;
        case 4:
            if (!cart->GetEntries().empty())
            {
                // Copied first, so the pointer passed on does not lead into the list that the
                // removal shortens.
                const RaITEMINFO entry = cart->GetEntries()[in.Take<uint8_t>() % cart->GetEntries().size()];
                cart->RemoveFromCart(&entry, 0, 0);
            }
            break;
        case 5:
            crystal->SetCrystalLevel(in.Take<int32_t>(), in.Take<int32_t>());
            break;
        case 6: {
            // The made crystal's type: the low 24 bits of the reference, signed.
            const uint32_t low = in.Take<uint32_t>() & 0xFFFFFFu;
            // Flipping bit 23 and subtracting its value extends the sign: 0xFFFFFF becomes
            // 0x7FFFFF and then -1, 0x000001 becomes 0x800001 and then 1, and 0x800000 gives
            // -8388608.
            crystal->OnCrystallized(static_cast<int32_t>(low ^ 0x800000u) - 0x800000);
            break;
        }
        default:
            cart->ConfirmCrystal();
            break;
        }
        // The limits are tested after every step, so an abort points at the step that broke them.
        // The limit on pieces applies only in crystal mode.
        if (cart->GetEntries().size() > RaCGameTradeCartFrame::MAX_ENTRIES)
            std::abort();
        if (cart->GetMode() == RaCGameTradeCartFrame::MODE_CRYSTAL &&
            cart->GetCountSum() > RaCGameTradeCartFrame::CRYSTAL_PIECES)
            std::abort();
        for (const RaITEMINFO &item : Items(inventory))
            if (item.count < 0)
                std::abort();
    }
    // Must come before the comparison, since closing is what hands the held items back. No step
    // may leave a lasting change in the inventory, ConfirmCrystal and OnCrystallized included.
    cart->FinishFrame();
    if (held.GetCount() != 0 || !SameState(before, Items(inventory)))
        std::abort();
    // The windows go while the inventory, the managers and the engine, all locals, are still
    // alive.
    rootNode->Destroy();
    rootNode->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_TRADE_CART, "trade cart", &TradeCartCase);
} // namespace
