// The UI fuzz target's case of the item status tooltip: item records from the bytes (kinds, types,
// stone ids, layout, side and context mostly drawn to a few table rows with slot counts and stone
// columns at the edges of their ranges) shown with every part, each stone icon hovered so the
// stone detail tooltip shows, and the tooltip closed; hidden, nothing holds an icon.
#include "RaAVATARINFO.h"
#include "RaCFrameRoot.h"
#include "RaCGameBeitemReinStoneDescFrame.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameOtherItemDescFrame.h"
#include "RaCItemDB.h"
#include "RaCItemDescData.h"
#include "RaCRenderItemDesc.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaIIconTextureDB.h"
#include "RaITEMINFO.h"
#include "RaUIFuzzCase.h"
#include "RaFuzzIconLedger.h"
#include "RaWindowCodes.h"

#include "TestSupport/RaTestEngine.h"

#include "DecryptManager.h"
#include "MEditBox.h"
#include "MStatic.h"
#include "SbTableWriter.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace
{
// Builds a tooltip tree over a small set of item rows, then treats each whole item record in the
// input as one showing: fill the record, show, hover, click, hide. Bits of the record's own serial
// number steer it towards those rows, so that most of the work is not lost on unknown ids. A
// counting icon database is installed before any window exists, and its balance is compared after
// each showing and again once everything is torn down. The rows and the object slot manager
// outlast a run, while the windows and the data in the slots do not.
enum
{
    FIRST = 700, // the rows' ids, apart from the other item cases' rows
    ROWS = 4,
};

// Belongings and premium parameters with slot counts beyond both ends, slot types whose positions
// and kinds reach the limits, stones with every column at INT_MAX, INT_MIN or growing values.
void LoadRows()
{
    // The item database is global and keeps its rows between runs, so finding the first row means
    // all of them were loaded earlier.
    if (g_RaCItemDB.FindBelongingsItem(FIRST))
        return;
    std::map<int, SbTableWriter> tables;
    // One count per row: 3 and the limit 5 are usable as they are, while 9 and -1 lie outside the
    // 0 to 5 that ShowStatusCase insists on.
    const int slotCounts[ROWS] = {3, 9, -1, 5};
    for (int i = 0; i < ROWS; ++i)
    {
        // References into a std::map stay valid while other keys are inserted, so the writers
        // taken here and below can be held side by side.
        SbTableWriter &b = tables[RaCItemDB::TABLE_BELONGINGS];
        b.AddInt(FIRST + i).AddCharString("b").AddWordString(u"Blade").AddWordString(u"Edge<br>line");
        // Columns go by position: the slot count has to stay twelfth of these thirteen integers.
        for (int v : {0, 0, 1, 0, i & 1, i, i, i, 0, FIRST + i, i, slotCounts[i], FIRST + i})
            b.AddInt(v);
        b.EndRow();
        SbTableWriter &t = tables[RaCItemDB::TABLE_REINFORCE_STONE_SLOT_TYPE];
        t.AddInt(FIRST + i);
        // Row 0 is all INT_MAX and row 1 all INT_MIN; row 2 counts 0, 2 up to 18 and row 3 counts
        // 0, 3 up to 27.
        for (int k = 0; k < 10; ++k)
            t.AddInt(i == 0 ? INT_MAX : i == 1 ? INT_MIN : k * i);
        t.AddInt(0).EndRow();
        SbTableWriter &r = tables[RaCItemDB::TABLE_REINFORCE_STONE];
        r.AddInt(FIRST + i);
        // Subtracting 3 makes row 2 start below zero, running -1, 1 up to 61, while row 3 runs 0,
        // 3 up to 93.
        for (int k = 1; k < 33; ++k)
            r.AddInt(i == 0 ? INT_MAX : i == 1 ? INT_MIN : k * i - 3);
        r.EndRow();
        SbTableWriter &c = tables[RaCItemDB::TABLE_CONSUMABLES];
        c.AddInt(FIRST + i).AddCharString("c").AddWordString(u"Gem").AddWordString(u"Shine").AddWordString(u"");
        c.AddInt(0).AddInt(0).AddInt(5).AddInt(0).EndRow();
        tables[RaCItemDB::TABLE_SKL_COMMONS]
            .AddInt(FIRST + i)
            .AddCharString("s")
            .AddWordString(u"Spin")
            .AddWordString(u"")
            .AddInt(0)
            .AddInt(1)
            .EndRow();
    }
    RaFuzzLoadItemTables(tables);
}

// Releasing after the insert gives up the creating reference and leaves the parent as owner, so
// the returned pointer is good only as long as the parent keeps the child.
template <class T> T *Add(MIBase2D *parent, T *object, int32_t id, int32_t w = 40, int32_t h = 20)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, w, h};
    node->SetRect(&rect);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
}

void ShowStatusCase(const uint8_t *data, size_t size)
{
    LoadRows();
    // Static, so it outlives the locals whose addresses are put in its slots below; the slots are
    // cleared before returning so that the next run does not find dead objects.
    static RaCUIMgr slots;
    // Declared before the engine so that it is destroyed after it, since the engine is given its
    // address.
    RaFuzzIconLedger icons;
    RaTestEngine engine;
    engine.SetIIconTexDB(&icons);
    auto *root = new RaCFrameRoot;
    MIBase2D *rootNode = static_cast<MIBase2D *>(root);
    auto *tip = Add(rootNode, new RaCGameItemCommonStatusDescFrame, 0, 200, 100);
    MIBase2D *tipNode = static_cast<MIBase2D *>(tip);
    Add(tipNode, new RaCRenderItemDesc, 0x20101);
    for (int32_t id = 0x20103; id <= 0x20108; ++id)
        Add(tipNode, new MEditBox, id);
    MIBase2D *parts[] = {Add(tipNode, new RaCGameItem1stStatusDescFrame, 0, 200, 20),
                         Add(tipNode, new RaCGameItem2ndStatusDescFrame, 0, 200, 20),
                         Add(tipNode, new RaCGameItemEffectDescFrame, 0, 200, 20),
                         Add(tipNode, new RaCGameItemReinstoneDescFrame, 0, 180, 20),
                         Add(tipNode, new RaCGameItemRageDescFrame, 0, 200, 20),
                         Add(tipNode, new RaCGameItemRemainTimeDescFrame, 0, 200, 20)};
    for (int32_t id = 0x20121; id <= 0x20128; ++id)
        Add(parts[0], new MEditBox, id);
    for (int32_t id = 0x20111; id <= 0x20118; ++id)
        Add(parts[1], new MEditBox, id);
    for (int32_t id = 0x20161; id <= 0x20163; ++id)
        Add(parts[2], new MEditBox, id);
    std::vector<MIBase2D *> stoneIcons;
    for (int32_t id = 0x20140; id <= 0x20151; id = RaCFrameCommon::AddToHexId(id, 1))
    {
        // Two controls share each id, but only the RaCRenderStatic goes into stoneIcons; the cast
        // in the ledger check relies on that.
        Add(parts[3], new MStatic, id);
        stoneIcons.push_back(Add(parts[3], new RaCRenderStatic, id));
    }
    Add(parts[4], new MEditBox, 1);
    Add(parts[4], new RaCRenderStatic, 2);
    Add(parts[5], new MEditBox, RaCGameItemRemainTimeDescFrame::ID_TEXT);
    auto *detail = Add(rootNode, new RaCGameBeitemReinStoneDescFrame, 0, 120, 60);
    MIBase2D *detailNode = static_cast<MIBase2D *>(detail);
    Add(detailNode, new RaCRenderItemDesc, 0x20200);
    // The cast gives both arms of the conditional a common pointer type. Ids from 0x20225 up are
    // statics, those below are edit boxes.
    for (int32_t id = 0x20200; id <= 0x20231; id = RaCFrameCommon::AddToHexId(id, 1))
        Add(detailNode, id >= 0x20225 ? static_cast<MIBase2D *>(new MStatic) : new MEditBox, id);
    tip->InitFrame();
    detail->InitFrame();

    RaCItemDescData record;
    RaAVATARINFO display = {};
    RaMYAVATARINFO stats;
    int32_t gender = 0;
    static const int kinds[] = {2, 3, 105, 7};
    // Only whole records are used; a shorter tail is ignored, and an input smaller than one record
    // just builds and destroys the windows.
    for (size_t at = 0; at + sizeof(RaITEMINFO) <= size; at += sizeof(RaITEMINFO))
    {
        RaITEMINFO item;
        std::memcpy(&item, data + at, sizeof item);
        // The low 32 bits of the serial number act as switches. For 0x4B, bit 0 picks kinds[37 %
        // 4], which is 3, bit 3 picks type 700 + 4 % 4 = 700, bit 6 redraws the stones, and the
        // layout is 0.
        const uint32_t pick = static_cast<uint32_t>(item.itemSN);
        if (pick & 1)
            item.itemCate = kinds[(pick >> 1) % std::size(kinds)];
        if (pick & 8)
            item.itemType = FIRST + static_cast<int>((pick >> 4) % ROWS);
        // Redrawn stones fall in 700 to 707, so about half name a loaded row and the rest are
        // unknown ids.
        for (int32_t &stone : item.stoneSlot)
            if (pick & 0x40)
                stone = FIRST + (stone & 7);
        display.nSchoolID = item.count & 0xFF;
        display.nGrade = static_cast<int32_t>(item.count >> 8);
        display.nLevel = item.bEquip;
        stats.pow = stats.spd = stats.skl = stats.luck = static_cast<int32_t>(item.periodKind);
        gender = static_cast<int32_t>(pick >> 28);
        slots.SetUIObjectSlot(3, 1, &gender);
        // The slot must be cleared in the other branch, or the previous record's setting would
        // still be there.
        if (pick & 0x80)
            slots.SetUIObjectSlot(6, 5, &display);
        else
            slots.ClearUIObjectSlot(6);
        if (pick & 0x100)
            slots.SetUIObjectSlot(7, 5, &stats);
        else
            slots.ClearUIObjectSlot(7);
        const int layout = static_cast<int>((pick >> 9) % 13);
        // Layout 10 is recorded as 9, yet ShowStatus below is still given 10.
        record.SetItemDescData(&item, layout == 10 ? 9 : layout, 13 + static_cast<int>((pick >> 13) % 3),
                               16 + static_cast<int>((pick >> 15) % 3));
        const int slotCount = RaCGameItemCommonStatusDescFrame::GetStoneSlotCount();
        if (slotCount < 0 || slotCount > 5)
            std::abort();
        tip->ShowStatus(layout, static_cast<int32_t>(pick >> 17) % 700, 40);
        std::vector<RECT> rects;
        if (tip->GetRectList(&rects) < 1)
            std::abort();
        GetToolTipMgr()->ToolTipSetDisabled((pick >> 20) & 1);
        for (MIBase2D *icon : stoneIcons)
            tip->GetPart(RaCGameItemCommonStatusDescFrame::PART_STONES)
                ->OnNotify(icon, RaCFrameCommon::NOTIFY_MOUSE_ENTER);
        detail->SetStone(item.stoneSlot[pick % 5]);
        // A click on the tooltip itself has to enable tooltips again and hide the stone detail,
        // whatever the switch and the hovers did before.
        tip->OnNotify(tipNode, RaWindowCodes::NOTIFY_CLICK);
        if (GetToolTipMgr()->IsDisabled() || detailNode->IsVisible())
            std::abort();
        tip->Hide();
        detail->Hide();
        // Hidden, the tooltips hold nothing but the stone icons they show again at the next refresh;
        // the record holds one reference per filled stone slot.
        int held = static_cast<int>(record.GetTakenStoneIcons().size());
        for (MIBase2D *icon : stoneIcons)
            held += static_cast<RaCRenderStatic *>(icon)->m_IconHolder.m_bHeld ? 1 : 0;
        // Equality catches both directions: a higher balance is an icon not given back, a lower
        // one is an icon given back twice.
        if (icons.Held() != held)
            std::abort();
    }
    // The record still holds the last item's stone icons, so it must let go before the final
    // balance can be zero.
    record.Reset();
    slots.ClearUIObjectSlot(3);
    slots.ClearUIObjectSlot(6);
    slots.ClearUIObjectSlot(7);
    rootNode->Destroy();
    rootNode->Release();
    if (icons.Held() != 0)
        std::abort();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_ITEM_STATUS, "item status tooltip", &ShowStatusCase);
} // namespace
