/*
 * Holds the auction rows in one vector and shows them through a table of indexes: slot r lists,
 * page by page, which goods stand at row position r. Rows are added first and become visible when
 * Deal or a filter fills the slots; the local page then picks one entry from each slot. Cell text,
 * colours and clicks all reach their goods through GetVisibleGoods, so they agree on what a
 * position means. A click ends in a red chat line, an action window, or a collect request whose
 * details are left in the auction manager for the answer.
 */
#include "RaCGameAuctionGoodsList.h"

#include "RaCAuctionMgr.h"
#include "RaCGameAuctionMainFrame.h"
#include "RaCItemDB.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIEventProcess.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MString.h"

#include <cstring>

using namespace RaWindowCodes;

namespace
{
MObject *CreateGoodsList()
{
    return new RaCGameAuctionGoodsList;
}

enum : int32_t
{
    KIND_CONSUMABLE = 3,
    KIND_ENCHANT = 5,
    SLOT_INVENTORY = 1,
    ACTION_ITEM_BACK = 0,
    ACTION_MONEY_IN = 1,
    ACTION_BID_MONEY_BACK = 2,
    ACTION_ITEM_WON = 3,
};

// Gives 0 when the UI manager or the inventory window does not exist, so callers need no check of
// their own.
int64_t InventoryMoney()
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    const auto *inventory =
        ui ? static_cast<const RaCItemInventory *>(ui->GetUIObjectSlotValue(SLOT_INVENTORY)) : nullptr;
    return inventory ? inventory->GetMoney() : 0;
}

bool MainWindowEnabled(RaCAuctionMgr *manager)
{
    RaCGameAuctionMainFrame *main = manager ? manager->GetMainFrame() : nullptr;
    return main && main->IsEnabled();
}

void SendCollect(uint64_t key, int actionType)
{
    // The 64-bit key travels as two 32-bit halves, low half first: key 0x0000000200000001 is sent
    // as 1, then 2.
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendAuctionReceiveProductReq(static_cast<int32_t>(key & 0xFFFFFFFFu), static_cast<int32_t>(key >> 32),
                                             actionType);
}

// A closed row is drawn red: its sale or bid has ended one way or the other.
bool IsClosed(const AuctionGoods &goods, int tab)
{
    // Bid states 0 and 4 are bids on a sale still running, and -1 is a row that is no bid; these
    // stay in the normal colour.
    if (tab == RaCAuctionMgr::TAB_MY_BIDS)
        return goods.bidState == 1 || goods.bidState == 2 || goods.bidState == 3 || goods.bidState == 5;
    if (tab == RaCAuctionMgr::TAB_MY_SALES)
        return goods.status >= 2 && goods.status <= 6;
    return false;
}

int CurrentTab()
{
    const RaCAuctionMgr *manager = RaCAuctionMgr::GetSingletonPtr();
    return manager ? manager->GetTab() : RaCAuctionMgr::TAB_SEARCH;
}

void SetGrouped(MString *text, int64_t value)
{
    if (!text)
        return;
    // Without the marker the number is written without grouping, with a dash for zero.
    if (g_pUIMarker)
        g_pUIMarker->FormatGroupedNumber(text, value, true);
    else
        *text = value == 0 ? "-" : std::to_string(value).c_str();
}
} // namespace

MClassRecord RaCGameAuctionGoodsList::s_Class("RaCGameAuctionGoodsList", &MListBox::s_Class, CreateGoodsList, 0x2074100,
                                              MClassRecord::REGISTER_LATER);

RaCGameAuctionGoodsList::RaCGameAuctionGoodsList() : m_nLocalPage(0)
{
    SetRowCount(0);
}

const MClassRecord *RaCGameAuctionGoodsList::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAuctionGoodsList::AddGoods(const AuctionGoods &row)
{
    // The row is stored but stands on no page yet: the slots are filled only by the next deal.
    m_Goods.push_back(row);
    SetRowCount(static_cast<int32_t>(m_Goods.size()));
    return static_cast<int>(m_Goods.size()) - 1;
}

void RaCGameAuctionGoodsList::ClearList()
{
    m_Goods.clear();
    SetRowCount(0);
    // The slots hold indexes into the goods just cleared, so they must go with them. The local
    // page number is left alone; GetVisibleGoods gives null for it while the slots are empty.
    for (std::vector<int32_t> &slot : m_Slots)
        slot.clear();
}

void RaCGameAuctionGoodsList::Deal()
{
    DealMatching([](const AuctionGoods &) { return true; });
}

void RaCGameAuctionGoodsList::ResetLocalPage()
{
    m_nLocalPage = 0;
}

bool RaCGameAuctionGoodsList::NextLocalPage()
{
    // Slot 0 has one entry per page, as each page's first row lands there. With 25 rows it holds
    // 0, 11 and 22, so the last local page is 2. The size is made signed before the subtraction,
    // so an empty list gives -1 and no move.
    if (m_nLocalPage < static_cast<int32_t>(m_Slots[0].size()) - 1)
    {
        ++m_nLocalPage;
        return true;
    }
    return false;
}

bool RaCGameAuctionGoodsList::PrevLocalPage()
{
    if (m_nLocalPage > 0)
    {
        --m_nLocalPage;
        return true;
    }
    return false;
}

const AuctionGoods *RaCGameAuctionGoodsList::GetGoods(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Goods.size() ? &m_Goods[static_cast<size_t>(index)] : nullptr;
}

const AuctionGoods *RaCGameAuctionGoodsList::GetVisibleGoods(int position) const
{
    if (position < 0 || position >= ROWS)
        return nullptr;
    const std::vector<int32_t> &slot = m_Slots[position];
    // The last page may be partly filled: with 25 rows, slots 0 to 2 have three entries and the
    // others two, so positions 3 to 10 of page 2 give null.
    if (m_nLocalPage < 0 || static_cast<size_t>(m_nLocalPage) >= slot.size())
        return nullptr;
    return GetGoods(slot[static_cast<size_t>(m_nLocalPage)]);
}

bool RaCGameAuctionGoodsList::RemoveGoodsByKey(uint64_t key)
{
    for (auto it = m_Goods.begin(); it != m_Goods.end(); ++it)
        if (it->productKey == key)
        {
            // Later goods move down by one index while the slots keep the old numbers, so the list
            // must be dealt again before positions are used.
            m_Goods.erase(it);
            SetRowCount(static_cast<int32_t>(m_Goods.size()));
            return true;
        }
    return false;
}

template <class Match> void RaCGameAuctionGoodsList::DealMatching(Match match)
{
    for (std::vector<int32_t> &slot : m_Slots)
        slot.clear();
    int32_t k = 0;
    for (size_t i = 0; i < m_Goods.size(); ++i)
        if (match(m_Goods[i]))
        {
            // The slot follows the count of matches, not the goods index, so the pages have no
            // gaps: if only goods 4 and 9 match, they take positions 0 and 1. The stored value is
            // still the index into all goods.
            m_Slots[k % ROWS].push_back(static_cast<int32_t>(i));
            ++k;
        }
    m_nLocalPage = 0;
}

bool RaCGameAuctionGoodsList::NameHas(const char16_t *name, const char *text)
{
    if (!text || !*text)
        return true;
    // The search is a plain byte comparison on the narrowed name, so upper and lower case differ.
    const std::string narrow = RaCUIEventProcess::WireName(name, RA_ITEM_NAME_SIZE, FILTER_NAME_BYTES);
    return narrow.find(text) != std::string::npos;
}

void RaCGameAuctionGoodsList::FilterByGrade(int code, const char *text)
{
    DealMatching([code, text](const AuctionGoods &goods) {
        const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(goods.item.itemType);
        // Code 0 lets every grade through, but the item must still be of category 2 and have a
        // database record.
        return goods.item.itemCate == 2 && record && (code == 0 || record->nMinGrade == code) &&
               NameHas(record->szName, text);
    });
}

void RaCGameAuctionGoodsList::FilterByPart(int code, const char *text)
{
    DealMatching([code, text](const AuctionGoods &goods) {
        const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(goods.item.itemType);
        // The part mask is compared for equality, not tested bit by bit: code 8 does not match an
        // item whose mask is 12.
        return goods.item.itemCate == 2 && record && (code == 0 || record->nPartMask == code) &&
               NameHas(record->szName, text);
    });
}

void RaCGameAuctionGoodsList::FilterByConsumableKind(int code, const char *text)
{
    DealMatching([code, text](const AuctionGoods &goods) {
        if (goods.item.itemCate == KIND_CONSUMABLE)
        {
            const RaConsumable *record = g_RaCItemDB.FindConsumablesItem(goods.item.itemType);
            // Consumables keep their kind shifted by 6 in the effect value: code 2 looks for 8,
            // and code 0 for 6. Enchant items below are compared with the code unshifted.
            return record && (code == CONSUMABLE_ANY || record->nEffectValue == code + CRYSTAL_KIND_OFFSET) &&
                   NameHas(record->szName, text);
        }
        if (goods.item.itemCate == KIND_ENCHANT)
        {
            const RaEnchantItem *record = g_RaCItemDB.FindEnchantItem(goods.item.itemType);
            return record && (code == CONSUMABLE_ANY || record->nEnchantKind == code) && NameHas(record->szName, text);
        }
        return false;
    });
}

int RaCGameAuctionGoodsList::GetGoodsCount() const
{
    return static_cast<int>(m_Goods.size());
}

int RaCGameAuctionGoodsList::GetLocalPage() const
{
    return m_nLocalPage;
}

int RaCGameAuctionGoodsList::GetPageCount() const
{
    return static_cast<int>(m_Slots[0].size());
}

void RaCGameAuctionGoodsList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour)
{
    // The row is a position on the shown page, not an index into the goods.
    const AuctionGoods *goods = GetVisibleGoods(row);
    if (!goods)
    {
        if (text)
            *text = "";
        return;
    }
    const int tab = CurrentTab();
    const bool closed = IsClosed(*goods, tab);
    if (closed && colour)
        *colour = RED;
    switch (column)
    {
    case 0:
        if (text)
            *text = goods->itemName.c_str();
        break;
    case 1:
        SetGrouped(text, goods->price);
        break;
    case 2:
        SetGrouped(text, goods->instantPrice);
        break;
    case 3:
        // A sale can run out before the server's status changes. Such a row is not closed yet, so
        // the clock decides: past its end time it shows the ended text in red instead of its
        // status text.
        if (!closed && RaAuctionSecondsUntil(goods->endTime) < 0)
        {
            if (text)
                *text = GetLocaleStringEx(TEXT_ENDED, nullptr, LINE_BREAKS, TEXT_COLUMN).c_str();
            if (colour)
                *colour = RED;
        }
        else if (text)
            *text = goods->statusText.c_str();
        break;
    default:
        break;
    }
}

void RaCGameAuctionGoodsList::GetCellImage(int32_t, int32_t, int32_t *)
{
}

void RaCGameAuctionGoodsList::SelectRow(int32_t row)
{
    MListBox::SelectRow(row);
    // Acts on each call, even when the row was already the selected one.
    OnRowClick(row);
}

void RaCGameAuctionGoodsList::OnRowClick(int32_t position)
{
    RaCAuctionMgr *manager = RaCAuctionMgr::GetSingletonPtr();
    const AuctionGoods *found = GetVisibleGoods(position);
    // Clicks are dropped while the main window is disabled, as it is during a page request, or
    // while the manager is not ready.
    if (!manager || !found || !MainWindowEnabled(manager) || !manager->IsReady())
        return;
    // A copy: opening a window or sending may clear the goods.
    const AuctionGoods goods = *found;
    // What an earlier collect left behind is cleared first, so a collect that sets only the item
    // or only the money does not inherit the other.
    manager->SetPendingItem(nullptr);
    manager->SetMoneyBefore(0);
    const bool own = goods.sellerSerial == manager->GetMyCharSerial();
    auto collect = [&](int actionType, bool withItem, bool withMoney) {
        SendCollect(goods.productKey, actionType);
        manager->SetPendingProductKey(goods.productKey);
        // The money is read before any answer can change it, which gives the manager the amount
        // from before the collect.
        if (withMoney)
            manager->SetMoneyBefore(InventoryMoney());
        if (withItem)
            manager->SetPendingItem(&goods.item);
        manager->SetReady(0);
    };
    switch (manager->GetTab())
    {
    case RaCAuctionMgr::TAB_SEARCH:
        if (own)
            RaCAuctionMgr::AddRedLine(TEXT_OWN_GOODS);
        else if (goods.status == 2 || goods.status == 5 || goods.status == 6)
            RaCAuctionMgr::AddRedLine(TEXT_CLOSED);
        else
            manager->OpenActionWindow(RaCAuctionMgr::MODE_BID, &goods);
        break;
    case RaCAuctionMgr::TAB_MY_SALES:
        // An unsold or returned sale (4, 5) gives the item back, a closed one (2, 3) pays out, and
        // a running one (1) opens its window. Status 6 does nothing.
        if (goods.status == 4 || goods.status == 5)
            collect(ACTION_ITEM_BACK, true, true);
        else if (goods.status == 2 || goods.status == 3)
            collect(ACTION_MONEY_IN, false, true);
        else if (goods.status == 1)
            manager->OpenActionWindow(RaCAuctionMgr::MODE_MY_SALE, &goods);
        break;
    case RaCAuctionMgr::TAB_MY_BIDS:
        // States 0 and 4 are still running, so the player may bid again. State 1 collects the
        // item, 2 and 5 collect the bid money, and state 3 does nothing.
        if (goods.bidState == 0 || goods.bidState == 4)
        {
            if (own)
                RaCAuctionMgr::AddRedLine(TEXT_OWN_GOODS);
            else
                manager->OpenActionWindow(RaCAuctionMgr::MODE_BID, &goods);
        }
        else if (goods.bidState == 1)
            collect(ACTION_ITEM_WON, true, false);
        else if (goods.bidState == 2 || goods.bidState == 5)
            collect(ACTION_BID_MONEY_BACK, false, true);
        break;
    default:
        break;
    }
}
