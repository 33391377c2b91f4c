// The UI fuzz target's case of the inventory window: the bytes as the server's removals (kind, type,
// count, serial) and the count popup's answers (list index, count), with the list, tab and scroll
// position they choose, over an inventory of money, consumables, belongings and premium items.
#include "RaCGameInvenFrame.h"
#include "RaCItemInventory.h"
#include "RaCRenderStatic.h"
#include "RaCUIMgr.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"

#include "MEditBox.h"
#include "MScrollBar.h"

#include "TestSupport/RaTestEngine.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The kinds the window knows, and some it does not.
constexpr int KINDS[] = {0, 1, 2, 3, 4, 5, 7, 105, -1};

void WorkInventory(const uint8_t *data, size_t size)
{
    RaTestEngine engine;
    RaCUIMgr manager;
    RaCItemInventory inventory;
    RaUIFuzzReader in(data, size);
    inventory.AppendMoney(in.Take<int64_t>());
    const int premiums = in.Take<uint8_t>() % 40;
    for (int i = 0; i < premiums; ++i)
        inventory.AppendGlintItem(in.Take<uint8_t>(), in.Take<int32_t>(), 0, in.Take<int16_t>(), in.Take<uint8_t>() & 1,
                                  nullptr);
    const int consumables = in.Take<uint8_t>() % 40;
    for (int i = 0; i < consumables; ++i)
        inventory.AppendConsumable(in.Take<uint8_t>(), in.Take<int32_t>());
    const int belongings = in.Take<uint8_t>() % 40;
    for (int i = 0; i < belongings; ++i)
        inventory.AppendBelonging(in.Take<uint8_t>(), i + 1, 0, nullptr);
    const int enchants = in.Take<uint8_t>() % 8;
    for (int i = 0; i < enchants; ++i)
        inventory.AppendEnchantItem(in.Take<uint8_t>(), in.Take<int16_t>());
    manager.SetUIObjectSlot(1, 5, &inventory);

    auto *window = new RaCGameInvenFrame;
    MIBase2D *node = static_cast<MIBase2D *>(window);
    for (int k = 0; k < RaCGameInvenFrame::ICONS; ++k)
        RaUIFuzzAdd(node, new RaCRenderStatic, RaCFrameCommon::AddToHexId(RaCGameInvenFrame::ID_FIRST_ICON, k));
    for (int32_t id = RaCGameInvenFrame::ID_FIRST_EQUIP; id <= 0x3915; ++id)
        RaUIFuzzAdd(node, new RaCRenderStatic, id);
    MScrollBar *scroll = RaUIFuzzAdd(node, new MScrollBar, RaCGameInvenFrame::ID_SCROLL);
    RaUIFuzzAdd(node, new MEditBox, RaCGameInvenFrame::ID_MONEY);
    window->InitFrame();
    window->SelectTab(0);

    while (in.More())
    {
        const uint8_t op = in.Take<uint8_t>();
        switch (op % 6)
        {
        case 0:
            window->RemoveItem(KINDS[in.Take<uint8_t>() % std::size(KINDS)], in.Take<uint8_t>(), in.Take<int64_t>(),
                               in.Take<int32_t>(), in.Take<int32_t>());
            break;
        case 1:
            window->OnCountEntered(in.Take<int32_t>(), in.Take<int64_t>());
            break;
        case 2:
            window->SelectList(in.Take<int8_t>());
            break;
        case 3:
            window->SelectTab(in.Take<uint8_t>() & 1);
            break;
        case 4:
            scroll->SetPos(in.Take<int8_t>());
            window->BringToFront();
            break;
        default: {
            RaITEMINFO item;
            item.itemCate = KINDS[in.Take<uint8_t>() % std::size(KINDS)];
            item.itemType = in.Take<uint8_t>();
            item.itemSN = in.Take<uint8_t>();
            window->DumpItem(&item, in.Take<int64_t>());
            break;
        }
        }
        // The list keeps at least one scroll position whatever the counts.
        if (scroll->GetPositionCount() < 1)
            std::abort();
    }
    node->Destroy();
    node->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_INVENTORY, "inventory window", &WorkInventory);
} // namespace
