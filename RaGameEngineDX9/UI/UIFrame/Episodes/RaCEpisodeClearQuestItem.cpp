/*
 * Shows the quest items of a cleared episode as icons with tooltips and takes items dropped on its
 * trash control. SetQuestItems unpacks the received references into a list whose index is also the
 * icon's offset from the first icon's control ID; the tooltips depend on that match. A drop runs
 * from OnLButtonUp through DropOnTrash and MayDump to a confirm box, and no item is removed here.
 * Icons are set and cleared through their holders, so each refill and the frame's end go through
 * ReleaseIcons.
 */
#include "RaCEpisodeClearQuestItem.h"

#include "RaCControl.h"
#include "RaCGameError1Frame.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaControlAs.h"
#include "RaCRenderStatic.h"
#include "RaCUIMgr.h"
#include "RaEpisodeClearItemTip.h"
#include "RaGameCalls.h"
#include "RaItemWindowParts.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MStatic.h"

using namespace RaWindowCodes;

namespace
{
MObject *CreateEpisodeClearQuestItem()
{
    return new RaCEpisodeClearQuestItem;
}

enum : int32_t
{
    KIND_BELONGING = 2,
    KIND_CONSUMABLE = 3,
    KIND_QUEST = 4,
    KIND_ENCHANT = 5,
    RED = 0xFF0000,
};
} // namespace

MClassRecord RaCEpisodeClearQuestItem::s_Class("RaCEpisodeClearQuestItem", &RaCFrameCommon::s_Class,
                                               CreateEpisodeClearQuestItem, 0x2088502, MClassRecord::REGISTER_LATER);

RaCEpisodeClearQuestItem::RaCEpisodeClearQuestItem() = default;

RaCEpisodeClearQuestItem::~RaCEpisodeClearQuestItem()
{
    // Covers a frame destroyed without FinishFrame; after it, this only sets the holders to zeros
    // again.
    ReleaseIcons();
}

const MClassRecord *RaCEpisodeClearQuestItem::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCEpisodeClearQuestItem::GetGroup()
{
    return 5;
}

void RaCEpisodeClearQuestItem::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT at = {POS_X, POS_Y};
    SetPosition(&at);
    SetOrder(ORDER);
    for (int i = 0; i < QUEST_ITEMS; ++i)
        if (auto *icon = RaControlAs<RaCRenderStatic>(FindChildById(ID_QUEST_ITEM + i)))
        {
            icon->m_IconHolder.FitToOwner();
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
        }
}

void RaCEpisodeClearQuestItem::ReleaseIcons()
{
    for (int i = 0; i < QUEST_ITEMS; ++i)
        if (auto *icon = RaControlAs<RaCRenderStatic>(FindChildById(ID_QUEST_ITEM + i)))
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
}

void RaCEpisodeClearQuestItem::FinishFrame()
{
    ReleaseIcons();
}

void RaCEpisodeClearQuestItem::SetQuestItems(const ItemRefList *items)
{
    // Every icon is cleared before the refill, so a shorter list leaves no old icon behind and a
    // null list leaves the frame empty.
    ReleaseIcons();
    m_QuestItems.clear();
    if (!items)
        return;
    for (const SBMSG::ITEM_REF &wire : *items)
    {
        // Items beyond the number of icons are dropped, in the order received.
        if (static_cast<int>(m_QuestItems.size()) >= QUEST_ITEMS)
            break;
        RaITEMINFO item;
        // The head packs the category into its top 8 bits and the type into the low 24: 0x04000010
        // is category 4, type 16. The count is the low 32 bits of the value.
        item.itemCate = wire.head >> 24;
        item.itemType = wire.head & 0xFFFFFF;
        item.count = static_cast<int32_t>(static_cast<uint64_t>(wire.value) & 0xFFFFFFFFu);
        if (auto *icon =
                RaControlAs<RaCRenderStatic>(FindChildById(ID_QUEST_ITEM + static_cast<int32_t>(m_QuestItems.size()))))
            icon->m_IconHolder.UpdateIconHolder(item.itemCate, item.itemType, item.count, 0, 0, 1);
        // Added only after the icon was looked up, because the list's size before the push is this
        // item's icon index. An item is kept even if its control is missing, so later indexes
        // still match.
        m_QuestItems.push_back(item);
    }
}

const std::vector<RaITEMINFO> &RaCEpisodeClearQuestItem::GetQuestItems() const
{
    return m_QuestItems;
}

// Belongings must be neither equipped nor worn, and both they and consumables need a database
// record without the restriction bit; an unknown type is refused. Quest and enchant items pass
// without a lookup, and any other category is refused.
bool RaCEpisodeClearQuestItem::MayDump(const RaITEMINFO &item)
{
    switch (item.itemCate)
    {
    case KIND_BELONGING: {
        if (item.bEquip || item.bWear)
            return false;
        const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(item.itemType);
        return record && !(record->nRestrict & FLAG_NOT_DUMPABLE);
    }
    case KIND_CONSUMABLE: {
        const RaConsumable *record = g_RaCItemDB.FindConsumablesItem(item.itemType);
        return record && !(record->nRestrict & FLAG_NOT_DUMPABLE);
    }
    case KIND_QUEST:
    case KIND_ENCHANT:
        return true;
    default:
        return false;
    }
}

MIBase2D *RaCEpisodeClearQuestItem::ChildAt(const POINT *pt)
{
    return RaChildAtPoint(this, pt);
}

void RaCEpisodeClearQuestItem::DropOnTrash(const RaITEMINFO &dragged, int state)
{
    RaITEMINFO item = dragged;
    // The inventory's drag shows its own copy: the record may have moved or gone since.
    if (state == IDM_STATE_INVENTORY2)
    {
        const RaITEMINFO *live = FindInventoryItem(RaOwnInventory(), &dragged);
        if (!live)
        {
            g_Log.Print("RaCEpisodeClearQuestItem: item %d of kind %d left the inventory before its drop\n",
                        dragged.itemType, dragged.itemCate);
            return;
        }
        // The live record replaces the dragged copy, so MayDump judges the present equip and wear
        // state, not the one from when the drag began.
        item = *live;
    }
    if (!MayDump(item))
    {
        if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
            g_RaGameCalls.pfnAddChatMsgToAllLogs(GetLocaleStringEx(TEXT_NOT_DUMPABLE, nullptr, 1, TEXT_COLUMN).c_str(),
                                                 RED);
        return;
    }
    PlayUISound(UI_SOUND_OPEN);
    PlayUISound(UI_SOUND_ITEM_DROP);
    // Only the kind of question goes to the box; this method ends without waiting for the answer.
    if (RaCFrameCommon *box = RaFindRootFrame(this, "RaCGameError2Frame"))
        UICallRaCGameError2FrameShowError(box, CONFIRM_DUMP);
}

bool RaCEpisodeClearQuestItem::OnLButtonUp(const POINT *pt)
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    const RaITEMINFO *dragged = drag ? drag->GetDragItem() : nullptr;
    if (!dragged || !pt)
        return MFrame::OnLButtonUp(pt);
    // The dragged record is another frame's, which the dump changes.
    const RaITEMINFO item = *dragged;
    // Any release with an item in hand ends the drag, wherever the mouse is, so an item let go
    // outside the trash is simply put down.
    drag->SetDragItem(nullptr);
    const int state = static_cast<int>(drag->GetState());
    MIBase2D *child = ChildAt(pt);
    // The drop counts only on the trash control itself, and a drag in the IDM_STATE_INVENTORY
    // state is left alone here. The base handles the button release in either case.
    if (child && child->GetControlID() == ID_TRASH && RaControlAs<MStatic>(child) && state != IDM_STATE_INVENTORY)
        DropOnTrash(item, state);
    return MFrame::OnLButtonUp(pt);
}

void RaCEpisodeClearQuestItem::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!control || !request)
        return;
    const int32_t i = control->GetControlID() - ID_QUEST_ITEM;
    // The bound is the number of items held, not of icons, so an empty icon has no tip: with two
    // items, only offsets 0 and 1 show one.
    if (i >= 0 && i < static_cast<int32_t>(m_QuestItems.size()))
        RaShowEpisodeClearItemTip(this, request, m_QuestItems[static_cast<size_t>(i)], TOOLTIP_X, TOOLTIP_Y, true);
}
