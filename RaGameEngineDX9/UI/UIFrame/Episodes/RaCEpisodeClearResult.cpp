/*
 * Shows the outcome of a cleared episode and lets the player drag and dump items won. Fill copies
 * one page of each list from the result store, BringToFront draws the icons and marks, and the
 * page buttons move an offset, copy again and redraw. A mouse press on one of the player's own
 * icons starts a drag on a copy of the record, and a later ConfirmDump compares that copy with the
 * store before it sends the dump and removes the item. Fill has to run after the store takes a new
 * result, or the pages go on showing the earlier records.
 */
#include "RaCEpisodeClearResult.h"

#include "RaCControl.h"
#include "RaControlAs.h"
#include "RaCCustomFrame.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCItemDragMgr.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaEpisodeClearItemTip.h"
#include "RaGameDetails.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MStatic.h"

#include <algorithm>

using namespace RaWindowCodes;

namespace
{
MObject *CreateEpisodeClearResult()
{
    return new RaCEpisodeClearResult;
}

using Result = RaCEpisodeClearResult;

enum : int32_t
{
    DETAIL_MY_CHAR = 1,
};

RaCEpisodeResultData *Store()
{
    return RaCEpisodeResultData::GetInstance();
}

// The id's index in the run [first, first + count), -1 outside it.
int IndexIn(int32_t id, int32_t first, int count)
{
    return id >= first && id < first + count ? id - first : -1;
}

// An item counts as present only when kind and type are both non-zero; kind 2 with type 0 is
// treated as an empty slot.
bool HasItem(const RaITEMINFO &item)
{
    return item.itemCate != 0 && item.itemType != 0;
}

// The count is left out, so two stacks of the same kind, type and serial match whatever their
// size. DumpBooty needs the booty index as well to tell such records apart.
bool SameItem(const RaITEMINFO &a, const RaITEMINFO &b)
{
    return a.itemCate == b.itemCate && a.itemType == b.itemType && a.itemSN == b.itemSN;
}

// Copies instead of pointing into the list, so a page stays readable after the store erases or
// replaces records. The second test cuts the last page short: 15 records, offset 12 and size 12
// yield records 12, 13 and 14, and an empty list yields an empty page.
std::vector<RaBootyRecord> PageOf(const std::vector<RaBootyRecord> &list, int32_t offset, int size)
{
    std::vector<RaBootyRecord> page;
    for (int i = 0; i < size && offset + i < static_cast<int32_t>(list.size()); ++i)
        page.push_back(list[static_cast<size_t>(offset + i)]);
    return page;
}

// Without an episode manager nobody is promoted. The callers show the mark only for the value 1,
// so any other answer hides it.
int IsPromoted(int32_t charId)
{
    RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
    return episode ? episode->IsMemberPromoted(charId) : 0;
}
} // namespace

MClassRecord RaCEpisodeClearResult::s_Class("RaCEpisodeClearResult", &RaCFrameCommon::s_Class, CreateEpisodeClearResult,
                                            0x2088501, MClassRecord::REGISTER_LATER);

RaCEpisodeClearResult::RaCEpisodeClearResult()
    : m_nBootyOffset(0), m_nIndividualOffset(0), m_nOthersOffset(0), m_nDragBooty(-1), m_nDragIndividual(-1)
{
}

RaCEpisodeClearResult::~RaCEpisodeClearResult()
{
    // The drag must not point at the copy of a frame that goes.
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    // Compared by address, so a drag that another frame started is left alone.
    if (drag && drag->GetDragItem() == &m_Dragged.item)
        drag->SetDragItem(nullptr);
    ReleaseAllIcons();
}

const MClassRecord *RaCEpisodeClearResult::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCEpisodeClearResult::GetGroup()
{
    return 5;
}

void RaCEpisodeClearResult::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT at = {POS_X, POS_Y};
    SetPosition(&at);
    SetOrder(ORDER);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *icon = RaControlAs<RaCRenderStatic>(child))
        {
            icon->m_IconHolder.FitToOwner();
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
        }
        else if (RaControlAs<MStatic>(child))
        {
            const int32_t id = child->GetControlID();
            // My own two marks have single ids, while each mark of the others takes a run of four,
            // one per row: the failed marks are 103546 to 103549. All stay hidden until ShowMine
            // or ShowOthers decides from the data.
            if (id == ID_MY_PROMOTION || id == ID_MY_FAILED || IndexIn(id, ID_OTHER_POWER_UP, OTHERS_PAGE) >= 0 ||
                IndexIn(id, ID_OTHER_PROMOTION, OTHERS_PAGE) >= 0 || IndexIn(id, ID_OTHER_FAILED, OTHERS_PAGE) >= 0)
                child->Show(false);
        }
    }
    m_Timer.Reset();
    m_Timer.Start();
}

// ---- filling ---------------------------------------------------------------------------------------

void RaCEpisodeClearResult::CopyMyPages()
{
    // Has to run again after a change of an offset or of my lists, since ShowMine and
    // OnLButtonDown use these copies. With no store both pages become empty, so the next ShowMine
    // clears the icons and nothing is left to drag from them.
    RaCEpisodeResultData *store = Store();
    if (!store)
    {
        m_BootyPage.clear();
        m_IndividualPage.clear();
        return;
    }
    const RaEpisodeResultEntry &mine = store->GetMyEntry();
    m_BootyPage = PageOf(mine.booty, m_nBootyOffset, BOOTY_PAGE);
    m_IndividualPage = PageOf(mine.individualBooty, m_nIndividualOffset, INDIVIDUAL_PAGE);
}

void RaCEpisodeClearResult::FillOthers()
{
    // Each pair holds the position in the store's list and a copy of the entry. GetOther gives
    // null past the end, so the last page is simply shorter: with 6 others and offset 4, only rows
    // 0 and 1 are filled. The name loop still covers all four rows, which blanks names left over
    // from a fuller page.
    m_Others.clear();
    RaCEpisodeResultData *store = Store();
    for (int i = 0; store && i < OTHERS_PAGE; ++i)
        if (const RaEpisodeResultEntry *other = store->GetOther(m_nOthersOffset + i))
            m_Others.emplace_back(m_nOthersOffset + i, *other);
    for (int row = 0; row < OTHERS_PAGE; ++row)
        SetName(ID_OTHER_NAME + row,
                row < static_cast<int>(m_Others.size()) ? m_Others[static_cast<size_t>(row)].second.name.c_str() : "");
}

void RaCEpisodeClearResult::Fill()
{
    // The offsets go back to 0 before the copying, because CopyMyPages and FillOthers read them;
    // one kept from a longer result could lie past the end of the new list. Only the names reach
    // the controls here: icons and marks wait for ShowMine and ShowOthers, which BringToFront
    // calls.
    m_nBootyOffset = 0;
    m_nIndividualOffset = 0;
    m_nOthersOffset = 0;
    CopyMyPages();
    RaCEpisodeResultData *store = Store();
    SetName(ID_MY_NAME, store ? store->GetMyEntry().name.c_str() : "");
    FillOthers();
}

void RaCEpisodeClearResult::SetName(int32_t id, const char *name)
{
    if (auto *box = RaControlAs<MEditBox>(FindChildById(id)))
        box->SetText(name);
}

void RaCEpisodeClearResult::ShowIcon(int32_t id, const RaITEMINFO *item)
{
    // A null item and an item without kind or type both empty the icon, so callers can pass null
    // for slots past the end of a page, and the release methods for my and the others' icons do
    // their work through the same path.
    auto *icon = RaControlAs<RaCRenderStatic>(FindChildById(id));
    if (!icon)
        return;
    if (item && HasItem(*item))
        icon->m_IconHolder.UpdateIconHolder(item->itemCate, item->itemType, item->count, 0, 0, 1);
    else
        icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
}

void RaCEpisodeClearResult::ShowMark(int32_t id, bool show)
{
    if (MIBase2D *mark = FindChildById(id))
        mark->Show(show);
}

void RaCEpisodeClearResult::ShowMine()
{
    // Runs over all twelve icons, not just the records present, so a slot filled by the previous
    // page is emptied. With 3 records on the page, icons 3 to 11 receive null.
    for (int k = 0; k < BOOTY_PAGE; ++k)
        ShowIcon(ID_MY_BOOTY + k,
                 k < static_cast<int>(m_BootyPage.size()) ? &m_BootyPage[static_cast<size_t>(k)].item : nullptr);
    for (int k = 0; k < INDIVIDUAL_PAGE; ++k)
        ShowIcon(ID_MY_INDIVIDUAL + k, k < static_cast<int>(m_IndividualPage.size())
                                           ? &m_IndividualPage[static_cast<size_t>(k)].item
                                           : nullptr);
    RaCEpisodeResultData *store = Store();
    // Taken by value so that a default entry can step in when there is no store. The booty box
    // item is read from the store on each call, unlike the two pages, so a change to it shows
    // without CopyMyPages.
    const RaEpisodeResultEntry mine = store ? store->GetMyEntry() : RaEpisodeResultEntry();
    ShowMark(ID_MY_PROMOTION, IsPromoted(GetGameDetail(DETAIL_MY_CHAR)) == 1);
    ShowMark(ID_MY_FAILED, mine.IsFailed());
    ShowIcon(ID_MY_BOOTY_BOX, &mine.bootyBoxItem);
}

void RaCEpisodeClearResult::ShowOthers()
{
    // A row without an entry goes through the same calls with null or false, which empties its
    // icons and hides its marks.
    for (int row = 0; row < OTHERS_PAGE; ++row)
    {
        const RaEpisodeResultEntry *entry =
            row < static_cast<int>(m_Others.size()) ? &m_Others[static_cast<size_t>(row)].second : nullptr;
        // Each row takes 18 consecutive ids, 12 for booty and then 6 for individual booty: in row
        // 2 they start at 103454 + 36 = 103490 and 103466 + 36 = 103502. Records of another player
        // beyond the first 12 and 6 are not shown, as the offsets apply only to my lists.
        const int32_t first = ID_OTHER_BOOTY + ROW_STRIDE * row;
        for (int j = 0; j < BOOTY_PAGE; ++j)
            ShowIcon(first + j, entry && j < static_cast<int>(entry->booty.size())
                                    ? &entry->booty[static_cast<size_t>(j)].item
                                    : nullptr);
        const int32_t individual = ID_OTHER_INDIVIDUAL + ROW_STRIDE * row;
        for (int j = 0; j < INDIVIDUAL_PAGE; ++j)
            ShowIcon(individual + j, entry && j < static_cast<int>(entry->individualBooty.size())
                                         ? &entry->individualBooty[static_cast<size_t>(j)].item
                                         : nullptr);
        ShowIcon(ID_OTHER_BOOTY_BOX + row, entry ? &entry->bootyBoxItem : nullptr);
        ShowMark(ID_OTHER_POWER_UP + row, entry && entry->powerUp == 1);
        // Promotion is asked of the episode manager at each redraw, while the power-up and failed
        // marks come from the copied entry.
        ShowMark(ID_OTHER_PROMOTION + row, entry && IsPromoted(entry->GetCharId()) == 1);
        ShowMark(ID_OTHER_FAILED + row, entry && entry->IsFailed());
    }
}

void RaCEpisodeClearResult::BringToFront()
{
    RaCFrameCommon::BringToFront();
    ShowMine();
    ShowOthers();
}

// ---- icons -----------------------------------------------------------------------------------------

void RaCEpisodeClearResult::ReleaseMyIcons()
{
    // My booty box icon is left out: it belongs to no page, so turning one does not concern it.
    for (int k = 0; k < BOOTY_PAGE; ++k)
        ShowIcon(ID_MY_BOOTY + k, nullptr);
    for (int k = 0; k < INDIVIDUAL_PAGE; ++k)
        ShowIcon(ID_MY_INDIVIDUAL + k, nullptr);
}

void RaCEpisodeClearResult::ReleaseOtherIcons()
{
    for (int row = 0; row < OTHERS_PAGE; ++row)
    {
        // One run over the stride covers both icon groups of a row, because the 6 individual ids
        // follow the 12 booty ids without a gap. The booty box ids form a run of their own, one
        // per row.
        for (int j = 0; j < ROW_STRIDE; ++j)
            ShowIcon(ID_OTHER_BOOTY + ROW_STRIDE * row + j, nullptr);
        ShowIcon(ID_OTHER_BOOTY_BOX + row, nullptr);
    }
}

void RaCEpisodeClearResult::ReleaseAllIcons()
{
    // Walks the children instead of the known ids, so every icon control in the frame is emptied,
    // whatever its id.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *icon = RaControlAs<RaCRenderStatic>(static_cast<MIBase2D *>(p->item)))
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
}

void RaCEpisodeClearResult::FinishFrame()
{
    ReleaseAllIcons();
}

void RaCEpisodeClearResult::OnUpdate()
{
    // Each picture lasts 0.3 of the timer's unit and the six repeat after 1.8: a time of 1.0 gives
    // picture 3, and 2.0 gives 6 % 6 = 0. All rows use the same number, so their marks change in
    // step.
    const int32_t picture = static_cast<int32_t>(m_Timer.GetTime() / 0.3f) % POWER_UP_PICTURES;
    for (int row = 0; row < OTHERS_PAGE; ++row)
        if (auto *mark = RaControlAs<MStatic>(FindChildById(ID_OTHER_POWER_UP + row)))
            if (MIPlayer *image = mark->GetImage())
                image->SetFrame(picture);
}

// ---- buttons ---------------------------------------------------------------------------------------

bool RaCEpisodeClearResult::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        RaCEpisodeResultData *store = Store();
        // The counts come from the store because a page copy cannot tell whether more records
        // follow. Without a store they are 0, and then no offset can move.
        const int32_t booty = store ? static_cast<int32_t>(store->GetMyEntry().booty.size()) : 0;
        const int32_t individual = store ? static_cast<int32_t>(store->GetMyEntry().individualBooty.size()) : 0;
        const int32_t others = store ? store->GetOtherCount() : 0;
        // A page moves only onto an entry of its list.
        const auto turn = [](int32_t &offset, int32_t step, int32_t count) {
            // With 20 booty records, next moves the offset from 0 to 12; another press would give
            // 24 and is refused, as is previous from 0 with -12. An empty list refuses both
            // directions.
            const int32_t next = offset + step;
            if (next >= 0 && next < count)
                offset = next;
        };
        switch (sender->GetControlID())
        {
        case ID_BOOTY_NEXT:
        case ID_BOOTY_PREV:
        case ID_INDIVIDUAL_NEXT:
        case ID_INDIVIDUAL_PREV: {
            const int32_t id = sender->GetControlID();
            // The icons are emptied even when the turn is then refused; in that case the copy and
            // redraw below bring the same page back.
            ReleaseMyIcons();
            if (id == ID_BOOTY_NEXT || id == ID_BOOTY_PREV)
                turn(m_nBootyOffset, id == ID_BOOTY_NEXT ? BOOTY_PAGE : -BOOTY_PAGE, booty);
            else
                turn(m_nIndividualOffset, id == ID_INDIVIDUAL_NEXT ? INDIVIDUAL_PAGE : -INDIVIDUAL_PAGE, individual);
            CopyMyPages();
            ShowMine();
            break;
        }
        case ID_OTHERS_NEXT:
        case ID_OTHERS_PREV:
            ReleaseOtherIcons();
            turn(m_nOthersOffset, sender->GetControlID() == ID_OTHERS_NEXT ? OTHERS_PAGE : -OTHERS_PAGE, others);
            // Has to come before ShowOthers, which draws from m_Others and would otherwise repeat
            // the old rows under the new offset.
            FillOthers();
            ShowOthers();
            break;
        default:
            break;
        }
    }
    // The base gets every notification, including the page button clicks already handled above.
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- drags and dumps -------------------------------------------------------------------------------

MIBase2D *RaCEpisodeClearResult::ChildAt(const POINT *pt)
{
    return RaChildAtPoint(this, pt);
}

void RaCEpisodeClearResult::StartDrag(const RaITEMINFO &item, int state)
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    if (!drag)
        return;
    // The drag manager receives the address of this member, so the copy must be in place first and
    // the member must not go away while the drag points at it; the destructor takes care of that.
    // For the two booty lists the caller has already stored the whole record, and the item is
    // merely assigned to itself.
    m_Dragged.item = item;
    drag->SetDragItem(&m_Dragged.item);
    drag->SetState(static_cast<IDM_STATE>(state));
}

bool RaCEpisodeClearResult::OnLButtonDown(const POINT *pt)
{
    MIBase2D *child = ChildAt(pt);
    // Checking for the drag manager here keeps a drag position from being recorded when no drag
    // can start. Presses on other controls, on empty slots and on the other players' icons go to
    // the frame's default handling.
    if (!child || !RaControlAs<RaCRenderStatic>(child) || !RaCItemDragMgr::GetSingletonPtr())
        return MFrame::OnLButtonDown(pt);
    const int32_t id = child->GetControlID();
    RaCEpisodeResultData *store = Store();
    if (id == ID_MY_BOOTY_BOX)
    {
        if (store && HasItem(store->GetMyEntry().bootyBoxItem))
        {
            // The box holds a single item with no list position, so the index is just set to 0,
            // and DumpBootyBox goes by the item alone.
            m_Dragged.bootyIndex = 0;
            StartDrag(store->GetMyEntry().bootyBoxItem, DRAG_BOOTY_BOX);
            return true;
        }
    }
    else if (const int k = IndexIn(id, ID_MY_BOOTY, BOOTY_PAGE); k >= 0 && k < static_cast<int>(m_BootyPage.size()))
    {
        // The whole record is kept because DumpBooty later compares its booty index too. The
        // position counts in the full list, not the page: icon 3 at offset 12 gives 15.
        m_Dragged = m_BootyPage[static_cast<size_t>(k)];
        m_nDragBooty = m_nBootyOffset + k;
        StartDrag(m_Dragged.item, DRAG_BOOTY);
        return true;
    }
    else if (const int i = IndexIn(id, ID_MY_INDIVIDUAL, INDIVIDUAL_PAGE);
             i >= 0 && i < static_cast<int>(m_IndividualPage.size()))
    {
        m_Dragged = m_IndividualPage[static_cast<size_t>(i)];
        m_nDragIndividual = m_nIndividualOffset + i;
        StartDrag(m_Dragged.item, DRAG_INDIVIDUAL);
        return true;
    }
    return MFrame::OnLButtonDown(pt);
}

bool RaCEpisodeClearResult::OnLButtonUp(const POINT *pt)
{
    // A drop anywhere on this frame ends the drag; only the trash icon dumps.
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    // Only the manager's pointer is dropped. m_Dragged and the recorded position stay, because
    // ConfirmDump can come after the button is released and still needs them.
    if (drag && drag->GetDragItem())
        drag->SetDragItem(nullptr);
    return MFrame::OnLButtonUp(pt);
}

void RaCEpisodeClearResult::DumpBooty(bool individual)
{
    RaCEpisodeResultData *store = Store();
    // A reference, so the reset below reaches the member itself. The position is spent before any
    // check: a second yes without a new drag finds -1 and sends nothing.
    int32_t &position = individual ? m_nDragIndividual : m_nDragBooty;
    const int32_t at = position;
    position = -1;
    if (!store)
        return;
    const std::vector<RaBootyRecord> &list =
        individual ? store->GetMyEntry().individualBooty : store->GetMyEntry().booty;
    // The store may have been replaced since the drag: send only the record the drag showed.
    if (at < 0 || at >= static_cast<int32_t>(list.size()) ||
        !SameItem(list[static_cast<size_t>(at)].item, m_Dragged.item) ||
        list[static_cast<size_t>(at)].bootyIndex != m_Dragged.bootyIndex)
    {
        g_Log.Print("RaCEpisodeClearResult: booty item %d of kind %d is no longer at %d; nothing dumped\n",
                    m_Dragged.item.itemType, m_Dragged.item.itemCate, at);
        return;
    }
    // Copied because list refers to the store's own vector, which the removal below changes.
    const RaBootyRecord record = list[static_cast<size_t>(at)];
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendDumpItemNtf(WHERE_BOOTY, record.item, record.bootyIndex);
    if (individual)
    {
        // Removal goes by the booty index, not by the position in this list; the two differ
        // because the store splits the message's single list in two.
        store->RemoveIndividualBooty(record.bootyIndex);
        // Returning to the first page avoids an empty one: dumping the last of 7 records at offset
        // 6 would otherwise leave the offset past the end.
        m_nIndividualOffset = 0;
    }
    else
    {
        store->RemoveBootyItem(record.bootyIndex);
        m_nBootyOffset = 0;
    }
    // The page shown again clears the icon where the item was.
    CopyMyPages();
    ShowMine();
}

void RaCEpisodeClearResult::DumpBootyBox()
{
    RaCEpisodeResultData *store = Store();
    if (!store || !HasItem(store->GetMyEntry().bootyBoxItem) ||
        !SameItem(store->GetMyEntry().bootyBoxItem, m_Dragged.item))
    {
        g_Log.Print("RaCEpisodeClearResult: booty box item %d of kind %d is gone; nothing dumped\n",
                    m_Dragged.item.itemType, m_Dragged.item.itemCate);
        return;
    }
    // Copied so the item sent does not depend on the stored one, which is overwritten below.
    const RaITEMINFO item = store->GetMyEntry().bootyBoxItem;
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendDumpItemNtf(WHERE_BOOTY_BOX, item, 0);
    ShowIcon(ID_MY_BOOTY_BOX, nullptr);
    // Comes before BringToFront, because ShowMine reads the box item from the store and would draw
    // the dumped item again.
    store->ClearMyBootyBoxItem();
    BringToFront();
}

// Picks the dump by the state the drag manager still holds: 3 and 4 go to DumpBooty, 4 meaning the
// individual list, and 8 goes to DumpBootyBox. Any other state, or 0 when there is no manager,
// returns before the sound, so a yes meant for another frame's drag has no effect here.
void RaCEpisodeClearResult::ConfirmDump()
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    const int state = drag ? static_cast<int>(drag->GetState()) : 0;
    if (state != DRAG_BOOTY && state != DRAG_INDIVIDUAL && state != DRAG_BOOTY_BOX)
        return;
    PlayUISound(UI_SOUND_ITEM_DROP);
    if (state == DRAG_BOOTY_BOX)
        DumpBootyBox();
    else
        DumpBooty(state == DRAG_INDIVIDUAL);
}

// ---- tooltips --------------------------------------------------------------------------------------

const RaITEMINFO *RaCEpisodeClearResult::ItemAt(int32_t id) const
{
    // An id inside a run but past the records on the page gives null at once. The pointers lead
    // into the page copies or, for my booty box, into the store, so they hold only until those
    // change.
    if (const int k = IndexIn(id, ID_MY_BOOTY, BOOTY_PAGE); k >= 0)
        return k < static_cast<int>(m_BootyPage.size()) ? &m_BootyPage[static_cast<size_t>(k)].item : nullptr;
    if (const int k = IndexIn(id, ID_MY_INDIVIDUAL, INDIVIDUAL_PAGE); k >= 0)
        return k < static_cast<int>(m_IndividualPage.size()) ? &m_IndividualPage[static_cast<size_t>(k)].item : nullptr;
    if (id == ID_MY_BOOTY_BOX)
    {
        RaCEpisodeResultData *store = Store();
        return store && HasItem(store->GetMyEntry().bootyBoxItem) ? &store->GetMyEntry().bootyBoxItem : nullptr;
    }
    // Tries the rows in turn with the same id layout as ShowOthers: 103479 misses both runs of row
    // 0, then in row 1, whose booty starts at 103472, gives j = 7.
    for (int row = 0; row < static_cast<int>(m_Others.size()); ++row)
    {
        const RaEpisodeResultEntry &entry = m_Others[static_cast<size_t>(row)].second;
        if (const int j = IndexIn(id, ID_OTHER_BOOTY + ROW_STRIDE * row, BOOTY_PAGE); j >= 0)
            return j < static_cast<int>(entry.booty.size()) ? &entry.booty[static_cast<size_t>(j)].item : nullptr;
        if (const int j = IndexIn(id, ID_OTHER_INDIVIDUAL + ROW_STRIDE * row, INDIVIDUAL_PAGE); j >= 0)
            return j < static_cast<int>(entry.individualBooty.size())
                       ? &entry.individualBooty[static_cast<size_t>(j)].item
                       : nullptr;
        if (id == ID_OTHER_BOOTY_BOX + row)
            return HasItem(entry.bootyBoxItem) ? &entry.bootyBoxItem : nullptr;
    }
    return nullptr;
}

void RaCEpisodeClearResult::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!control || !request)
        return;
    // Controls that are not item icons, and icons with no record behind them, yield null and get
    // no tooltip.
    if (const RaITEMINFO *item = ItemAt(control->GetControlID()))
        RaShowEpisodeClearItemTip(this, request, *item, TOOLTIP_X, TOOLTIP_Y, false);
}

// ---- accessors -------------------------------------------------------------------------------------

int32_t RaCEpisodeClearResult::GetBootyOffset() const
{
    return m_nBootyOffset;
}

int32_t RaCEpisodeClearResult::GetIndividualOffset() const
{
    return m_nIndividualOffset;
}

int32_t RaCEpisodeClearResult::GetOthersOffset() const
{
    return m_nOthersOffset;
}

const std::vector<RaBootyRecord> &RaCEpisodeClearResult::GetBootyPage() const
{
    // The reference stays bound to the member, so its contents change with a page turn, a Fill or
    // a dump.
    return m_BootyPage;
}

const std::vector<RaBootyRecord> &RaCEpisodeClearResult::GetIndividualPage() const
{
    return m_IndividualPage;
}
