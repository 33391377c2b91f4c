// The UI fuzz target's case of the reinforce-stone window: the bytes as table rows (slot counts,
// slot types, stone columns, enchant classes and levels), an inventory of belongings with stones,
// premium wearables, stones, crystals and books, and the player's steps (modes, placing, slots,
// taking back, the send and the answers), each followed by a refresh. Whatever comes, the selected
// slot stays within 0 to 4, no stack goes below zero, and closing the window gives every held item
// back as it was.
#include "RaCFrameRoot.h"
#include "RaCGameWeaponFrame.h"
#include "RaCHeldItemList.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCUIMgr.h"
#include "RaFuzzIconLedger.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"

#include "TestSupport/RaTestEngine.h"

#include "SbTableWriter.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace
{
enum
{
    FIRST = 900, // the rows' ids, apart from the other item cases' rows
    ROWS = 4,
};

// A small signed value: table columns around their ranges.
int Small(RaUIFuzzReader &in)
{
    return in.Take<int8_t>();
}

// Rows 900 to 903 of every table the window reads, their columns from the bytes: slot counts and
// positions beyond their ranges, stone kinds and grades of any value.
void LoadRows(RaUIFuzzReader &in)
{
    std::map<int, SbTableWriter> tables;
    for (int i = 0; i < ROWS; ++i)
    {
        const int id = FIRST + i;
        SbTableWriter &b = tables[RaCItemDB::TABLE_BELONGINGS];
        b.AddInt(id).AddCharString("b").AddWordString(u"Blade").AddWordString(u"");
        for (int v :
             {0, 0, 1, 0, Small(in) % 3, Small(in), 0, 0, 0, 0, 0, Small(in), FIRST + in.Take<uint8_t>() % ROWS})
            b.AddInt(v);
        b.EndRow();
        SbTableWriter &t = tables[RaCItemDB::TABLE_REINFORCE_STONE_SLOT_TYPE];
        t.AddInt(id);
        for (int k = 0; k < 10; ++k)
            t.AddInt(Small(in) % 8);
        t.AddInt(0).EndRow();
        SbTableWriter &r = tables[RaCItemDB::TABLE_REINFORCE_STONE];
        r.AddInt(id);
        for (int k = 1; k < 33; ++k)
            r.AddInt(k == 3 ? Small(in) : k >= 28 && k <= 31 ? Small(in) % 8 : 0);
        r.EndRow();
        SbTableWriter &c = tables[RaCItemDB::TABLE_CONSUMABLES];
        c.AddInt(id).AddCharString("c").AddWordString(u"Stone").AddWordString(u"").AddWordString(u"");
        c.AddInt(0).AddInt(in.Take<uint8_t>() & 1).AddInt(i == 3 ? 1 : 5).AddInt(0).EndRow();
        SbTableWriter &e = tables[RaCItemDB::TABLE_ENCHANT_ITEMS];
        e.AddInt(id).AddCharString("e").AddWordString(u"Book").AddWordString(u"").AddWordString(u"");
        e.AddInt(in.Take<uint8_t>() % 4).AddInt(0).AddInt(Small(in)).EndRow();
        SbTableWriter &g = tables[RaCItemDB::TABLE_GLINT_ITEMS];
        g.AddInt(id).AddCharString("g").AddWordString(u"Wear").AddWordString(u"");
        for (int v : {0, 0, 0, 0, id, Small(in), 0, 0, i < 2 ? 10001 : 7, 0, 0})
            g.AddInt(v);
        g.EndRow();
        SbTableWriter &p = tables[RaCItemDB::TABLE_GLINT_PARAM_BE_ITEM];
        p.AddInt(id).AddCharString("p");
        for (int v : {1, 0, 0, Small(in) % 3, 0, Small(in), FIRST + in.Take<uint8_t>() % ROWS})
            p.AddInt(v);
        p.EndRow();
    }
    RaFuzzLoadItemTables(tables);
}

std::vector<RaITEMINFO> Items(RaCItemInventory &inventory)
{
    std::vector<RaITEMINFO> items;
    for (int kind : {2, 3, 5, 105})
        for (int i = 0; i < inventory.GetItemNum(kind); ++i)
            items.push_back(*inventory.GetItemInfo(kind, i));
    return items;
}

bool SameState(const std::vector<RaITEMINFO> &a, const std::vector<RaITEMINFO> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].count != b[i].count || a[i].bLock != b[i].bLock)
            return false;
    return true;
}

int Type(RaUIFuzzReader &in)
{
    // Mostly the case's rows, sometimes a type without any.
    const uint8_t value = in.Take<uint8_t>();
    return value < 240 ? FIRST + value % ROWS : value;
}

void WeaponCase(const uint8_t *data, size_t size)
{
    RaUIFuzzReader in(data, size);
    LoadRows(in);
    RaFuzzIconLedger icons;
    RaTestEngine engine;
    engine.SetIIconTexDB(&icons);
    RaCUIMgr manager;
    RaCItemDragMgr drag;
    RaCNPCTradeMsgState state;
    RaCHeldItemList held;
    held.Reset();
    RaCItemInventory inventory;
    const int belongings = in.Take<uint8_t>() % 6;
    for (int i = 0; i < belongings; ++i)
    {
        int stones[5];
        for (int &stone : stones)
            stone = in.Take<uint8_t>() & 1 ? Type(in) : 0;
        if (in.Take<uint8_t>() & 1)
            inventory.AppendGlintItem(Type(in), i + 1, 0, 1, in.Take<uint8_t>() & 1, stones);
        else
            inventory.AppendBelonging(Type(in), i + 1, 0, stones);
    }
    const int stacks = in.Take<uint8_t>() % 8;
    for (int i = 0; i < stacks; ++i)
    {
        if (in.Take<uint8_t>() & 1)
            inventory.AppendConsumable(Type(in), in.Take<uint8_t>() + 1);
        else
            inventory.AppendEnchantItem(Type(in), in.Take<uint8_t>() + 1);
    }
    manager.SetUIObjectSlot(1, 5, &inventory);
    const std::vector<RaITEMINFO> before = Items(inventory);

    auto *root = new RaCGameFrameRoot;
    MIBase2D *rootNode = root;
    auto *weapon = new RaCGameWeaponFrame;
    MPOSITION at = nullptr;
    rootNode->InsertChild(&at, rootNode->End(), weapon);
    static_cast<MIBase2D *>(weapon)->Release();
    weapon->InitFrame();
    weapon->ResetFrame();

    while (in.More())
    {
        const uint8_t op = in.Take<uint8_t>();
        const std::vector<RaITEMINFO> items = Items(inventory);
        switch (op % 7)
        {
        case 0:
            weapon->SetReinforceMode(Small(in) % 4);
            break;
        case 1:
            if (!items.empty())
            {
                const RaITEMINFO item = items[in.Take<uint8_t>() % items.size()];
                weapon->PlaceItem(&item, -1);
            }
            break;
        case 2:
            weapon->SelectSlot(Small(in) % 6);
            break;
        case 3:
            weapon->RemoveFromReinforce(Small(in) % 4);
            break;
        case 4:
            weapon->SendReinforce();
            break;
        case 5:
            weapon->OnReinforceResult(in.Take<uint8_t>() & 1);
            break;
        default:
            weapon->LeaveReinforce();
            weapon->ResetFrame();
            break;
        }
        weapon->BringToFront();
        if (weapon->GetSelectedSlot() < -1 || weapon->GetSelectedSlot() > 4)
            std::abort();
        for (const RaITEMINFO &item : Items(inventory))
            if (item.count < 0)
                std::abort();
    }
    weapon->FinishFrame();
    if (held.GetCount() != 0 || !SameState(before, Items(inventory)))
        std::abort();
    rootNode->Destroy();
    rootNode->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_WEAPON, "weapon frame", &WeaponCase);
} // namespace
