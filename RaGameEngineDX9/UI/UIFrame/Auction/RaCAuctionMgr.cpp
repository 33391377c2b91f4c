/*
 * Connects the auction messages with the auction windows and keeps what they share between steps:
 * the main frame, the current tab, and the pending item, product key and money. List results and
 * answers are passed on to the main frame, and are dropped while none is set. The action window is
 * instead looked up under the main frame's root each time it is opened. The rest works out listing
 * fees and periods and turns an end time into text by way of the server's clock.
 */
#include "RaCAuctionMgr.h"

#include "RaCFrameRoot.h"
#include "RaCGameAuctionGoodsList.h"
#include "RaCGameAuctionMainFrame.h"
#include "RaCLocaleString.h"
#include "RaCServerTime.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaItemRef.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"

#include <cstring>

using namespace RaWindowCodes;

namespace
{
enum
{
    CHAT_RED = 0xFF0000,
};

std::string Text(int id, const RaTextArgList *args)
{
    return GetLocaleStringEx(id, args, LINE_BREAKS, TEXT_COLUMN);
}
} // namespace

RaCAuctionMgr::RaCAuctionMgr() = default;

RaCAuctionMgr::~RaCAuctionMgr() = default;

// A new frame starts on the search tab. Passing null detaches the window, after which the
// forwarding methods do nothing.
void RaCAuctionMgr::SetMainFrame(RaCGameAuctionMainFrame *frame)
{
    m_pMainFrame = frame;
    m_nTab = TAB_SEARCH;
}

RaCGameAuctionMainFrame *RaCAuctionMgr::GetMainFrame() const
{
    return m_pMainFrame;
}

void RaCAuctionMgr::SetTab(int tab)
{
    m_nTab = tab;
}

int RaCAuctionMgr::GetTab() const
{
    return m_nTab;
}

void RaCAuctionMgr::EnableMainFrame(bool enable)
{
    if (!m_pMainFrame)
        return;
    m_pMainFrame->Enable(enable);
    // Comes after Enable, so that the tab lock has the last word over what enabling changed.
    if (enable)
        m_pMainFrame->ReapplyTabLock();
}

// Opens the action window in the given mode and fills it from row. A null row only clears the item
// shown; prices, amount and key are not set then.
void RaCAuctionMgr::OpenActionWindow(int mode, const AuctionGoods *row)
{
    if (!m_pMainFrame)
        return;
    RaCFrameRoot *root = m_pMainFrame->GetFrameRoot();
    RaCFrameCommon *action = root ? RaCFrameCommon::AsFrame(root->FindFrameById(ACTION_CLASS)) : nullptr;
    if (!action)
    {
        g_Log.Print("The auction action window is not loaded\n");
        return;
    }
    UICallRaCGameAuctionActionFrameOpen(action, mode);
    if (!row)
    {
        UICallRaCGameAuctionActionFrameShowItem(action, nullptr);
        return;
    }
    UICallRaCGameAuctionActionFrameSetEndTime(action, row->endTime);
    // The period is passed on only when the window is opened from the player's own sales.
    if (m_nTab == TAB_MY_SALES)
        UICallRaCGameAuctionActionFrameSetPeriod(action, row->periodIndex);
    UICallRaCGameAuctionActionFrameSetPrices(action, row->price, row->instantPrice);
    // The amount is the count's low word, sign-extended.
    UICallRaCGameAuctionActionFrameSetAmount(action, static_cast<int32_t>(static_cast<uint64_t>(row->item.count)));
    UICallRaCGameAuctionActionFrameShowItem(action, &row->item);
    UICallRaCGameAuctionActionFrameSetProductKey(action, row->productKey);
    UICallRaCGameAuctionActionFrameUpdateButtons(action, row);
}

void RaCAuctionMgr::OnProductList(const std::vector<SBMSG::AUCTION_PRODUCT_INFO> &products)
{
    if (m_pMainFrame)
        m_pMainFrame->FillProducts(products);
}

void RaCAuctionMgr::OnBidList(const std::vector<SBMSG::AUCTION_BID_INFO> &bids,
                              const std::vector<SBMSG::AUCTION_PRODUCT_INFO> &products)
{
    if (m_pMainFrame)
        m_pMainFrame->FillBids(bids, products);
}

void RaCAuctionMgr::SetPage(int page)
{
    if (m_pMainFrame)
        m_pMainFrame->SetPageNumber(page);
}

void RaCAuctionMgr::RequestList(int page)
{
    if (m_pMainFrame)
        m_pMainFrame->RequestPage(page);
}

// Joins the two signed halves into the 64-bit key. Each goes through uint32_t first, or a negative
// low half would sign-extend over the high one: low -1 and high 2 give 0x00000002FFFFFFFF.
void RaCAuctionMgr::OnProductReceived(int32_t keyLow, int32_t keyHigh)
{
    if (m_pMainFrame)
        m_pMainFrame->RemoveGoods(static_cast<uint64_t>(static_cast<uint32_t>(keyLow)) |
                                  static_cast<uint64_t>(static_cast<uint32_t>(keyHigh)) << 32);
}

void RaCAuctionMgr::OnAnswer()
{
    if (m_pMainFrame)
        m_pMainFrame->Unlock();
}

void RaCAuctionMgr::OnLeave()
{
    PostMsg(SENDER_UI, SENDER_UI, MSG_AUCTION_LEFT, 0, DWORD_PTR{0}, DWORD_PTR{0});
}

int RaCAuctionMgr::GetPeriodHours(int index)
{
    switch (index)
    {
    case 1:
        return 12;
    case 2:
        return 24;
    default:
        // Index 0 and any unknown index mean 6 hours, matching the factor 1.0 in CalcRegistFee.
        return 6;
    }
}

// The rate applies to the whole price, not to slices of it, so the fee drops at a threshold: with
// period 0, 99999 costs 3999 and 100000 costs 3000. A price of exactly 1000000 still pays 3
// percent. Period 1 raises the 3000 to 5250.
int64_t RaCAuctionMgr::CalcRegistFee(int64_t price, int periodIndex)
{
    const double rate = price < 100000 ? 0.04 : price <= 1000000 ? 0.03 : 0.02;
    const double factor = periodIndex == 1 ? 1.75 : periodIndex == 2 ? 2.5 : 1.0;
    const double fee = static_cast<double>(price) * rate * factor;
    // Far beyond any price the server takes; kept inside 64 bits all the same.
    if (fee >= 9.2e18)
        return INT64_MAX;
    if (fee <= -9.2e18)
        return INT64_MIN;
    // The cast cuts the fraction off, so 3999.96 becomes 3999.
    return static_cast<int64_t>(fee);
}

// Shows days, hours and minutes, hours and minutes, or minutes alone, whichever is the largest
// unit reached. Seconds are dropped, so anything from 0 to 59 seconds reads as 0 minutes and only
// a negative value counts as ended.
std::string RaCAuctionMgr::FormatRemainTime(uint64_t endTime)
{
    const int32_t s = RaAuctionSecondsUntil(endTime);
    if (s < 0)
        return Text(TEXT_ENDED, nullptr);
    // These are totals, and each branch subtracts the larger units. For 93784 seconds they are
    // 1563, 26 and 1, shown as 1 day, 26 - 24 = 2 hours and 1563 - 1560 = 3 minutes.
    const int32_t minutes = s / 60;
    const int32_t hours = s / 3600;
    const int32_t days = s / 86400;
    RaTextArgList args;
    if (days >= 1)
    {
        AddTextArgFormat(args, "%d", days);
        AddTextArgFormat(args, "%d", hours - 24 * days);
        AddTextArgFormat(args, "%d", minutes - 60 * hours);
        return Text(TEXT_DAYS, &args);
    }
    if (hours < 1)
    {
        AddTextArgFormat(args, "%d", minutes);
        return Text(TEXT_MINUTES, &args);
    }
    AddTextArgFormat(args, "%d", hours);
    AddTextArgFormat(args, "%d", minutes - 60 * hours);
    return Text(TEXT_HOURS, &args);
}

int32_t RaCAuctionMgr::GetMyCharSerial() const
{
    return GetGameDetail(DETAIL_MY_CHAR_SERIAL);
}

void RaCAuctionMgr::AddRedLine(int text)
{
    // The chat hook may be unset; the line is then dropped.
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(Text(text, nullptr).c_str(), CHAT_RED);
}

// Keeps a copy, so the caller's item need not live on. Null clears the item, and GetPendingItem
// then returns null.
void RaCAuctionMgr::SetPendingItem(const RaITEMINFO *item)
{
    m_bHasPendingItem = item != nullptr;
    m_PendingItem = item ? *item : RaITEMINFO{};
}

const RaITEMINFO *RaCAuctionMgr::GetPendingItem() const
{
    return m_bHasPendingItem ? &m_PendingItem : nullptr;
}

void RaCAuctionMgr::SetPendingProductKey(uint64_t key)
{
    m_PendingKey = key;
}

uint64_t RaCAuctionMgr::GetPendingProductKey() const
{
    return m_PendingKey;
}

void RaCAuctionMgr::SetMoneyBefore(int64_t money)
{
    m_llMoneyBefore = money;
}

int64_t RaCAuctionMgr::GetMoneyBefore() const
{
    return m_llMoneyBefore;
}

void RaCAuctionMgr::SetReady(int ready)
{
    m_bReady = ready;
}

int RaCAuctionMgr::IsReady() const
{
    return m_bReady;
}

// Builds the pending item's reference followed directly by its 64-bit count, or returns null
// without an item. The bytes live in a member that the next call overwrites, and that buffer must
// hold sizeof(ref) + 8 bytes.
const uint8_t *RaCAuctionMgr::GetSelectedProduct()
{
    if (!m_bHasPendingItem)
        return nullptr;
    SBMSG::ITEM_REF_EX ref{};
    ItemInfoToItemRefEx(m_PendingItem, ref, -1);
    std::memcpy(m_SelectedProduct, &ref, sizeof(ref));
    const int64_t count = m_PendingItem.count;
    // Copied bytewise because the offset after ref need not be aligned for a 64-bit value.
    std::memcpy(m_SelectedProduct + sizeof(ref), &count, sizeof(count));
    return m_SelectedProduct;
}

// Seconds from the server's present time to endTime, a FILETIME packed into 64 bits. The -1
// returned without a clock makes FormatRemainTime show the ended text.
int32_t RaAuctionSecondsUntil(uint64_t endTime)
{
    // Without the server's clock no end can be told apart from a passed one.
    if (!g_pServerTime)
        return -1;
    FILETIME when;
    when.dwLowDateTime = static_cast<DWORD>(endTime & 0xFFFFFFFFu);
    when.dwHighDateTime = static_cast<DWORD>(endTime >> 32);
    return g_pServerTime->GetSecondsUntil(when);
}
