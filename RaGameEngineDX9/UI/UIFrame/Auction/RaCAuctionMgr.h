// RaCAuctionMgr: the one auction state object through which the game reaches the auction - the
// bound main window, the current tab, the goods being collected (their key, a copy of their item
// and the money before the request) and the ready flag that keeps rows from being clicked while a
// collect answer is awaited. Made and deleted by the in-game control's singletons and reached
// through GetSingletonPtr; the main window is borrowed while it is bound.
//
// The pending item is a copy: the goods it came from may be cleared (a tab, category, filter or page
// change) before the collect answer arrives, and the own avatar and the auction process read it then.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaITEMINFO.h"
#include "SbMsgRecords.h"
#include "VaCSingleton.h"

#include <cstdint>
#include <string>
#include <vector>

class RaCGameAuctionMainFrame;
struct AuctionGoods;

class RaCAuctionMgr : public VaCSingleton<RaCAuctionMgr>, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        TAB_SEARCH = 0,
        TAB_MY_SALES = 1,
        TAB_MY_BIDS = 2,
        MODE_REGISTER = 0,
        MODE_BID = 1,
        MODE_MY_SALE = 2,
        DETAIL_MY_CHAR_SERIAL = 1,
        MSG_AUCTION_LEFT = 338,
        TEXT_DAYS = 5001,
        TEXT_HOURS = 5002,
        TEXT_MINUTES = 5003,
        TEXT_ENDED = 5026,
    };
    static constexpr uint32_t ACTION_CLASS = 0x2086010;

    // Ready flag 1, no window.
    RaCAuctionMgr();
    ~RaCAuctionMgr() override;
    RaCAuctionMgr(const RaCAuctionMgr &) = delete;
    RaCAuctionMgr &operator=(const RaCAuctionMgr &) = delete;

    // Binds or unbinds the window; tab 0 either way.
    void SetMainFrame(RaCGameAuctionMainFrame *frame);
    RaCGameAuctionMainFrame *GetMainFrame() const;
    void SetTab(int tab);
    int GetTab() const;
    void EnableMainFrame(bool enable);
    // The action window found by class; opened in the mode with the goods row (or none).
    void OpenActionWindow(int mode, const AuctionGoods *row);
    void OnProductList(const std::vector<SBMSG::AUCTION_PRODUCT_INFO> &products);
    void OnBidList(const std::vector<SBMSG::AUCTION_BID_INFO> &bids,
                   const std::vector<SBMSG::AUCTION_PRODUCT_INFO> &products);
    void SetPage(int page);
    void RequestList(int page);
    void OnProductReceived(int32_t keyLow, int32_t keyHigh);
    void OnAnswer();
    // Posts engine message 338, which unloads the page.
    void OnLeave();

    // 6, 12, 24 for index 0, 1, 2; 6 for any other.
    static int GetPeriodHours(int index);
    static int64_t CalcRegistFee(int64_t price, int periodIndex);
    // Text 5001 (days, hours, minutes), 5002 (hours, minutes) or 5003 (minutes) of the time until
    // the end; 5026 once it has passed.
    static std::string FormatRemainTime(uint64_t endTime);
    int32_t GetMyCharSerial() const;
    // Game text id as a red line in every chat log.
    static void AddRedLine(int text);

    // The goods being collected: the item copied (or cleared), its key, the money before.
    void SetPendingItem(const RaITEMINFO *item);
    const RaITEMINFO *GetPendingItem() const;
    void SetPendingProductKey(uint64_t key);
    uint64_t GetPendingProductKey() const;
    void SetMoneyBefore(int64_t money);
    int64_t GetMoneyBefore() const;
    void SetReady(int ready);
    int IsReady() const;
    // The pending item as a wire item reference followed by its 64-bit count, kept here; null
    // while none is pending.
    const uint8_t *GetSelectedProduct();

  private:
    RaCGameAuctionMainFrame *m_pMainFrame = nullptr; // borrowed while bound
    int32_t m_nTab = 0;
    RaITEMINFO m_PendingItem;
    bool m_bHasPendingItem = false;
    uint64_t m_PendingKey = 0;
    int64_t m_llMoneyBefore = 0;
    int32_t m_bReady = 1;
    uint8_t m_SelectedProduct[sizeof(SBMSG::ITEM_REF_EX) + sizeof(int64_t)] = {};
};

// The seconds from the server's time to the end (a local file time); -1 without the server's clock.
int32_t RaAuctionSecondsUntil(uint64_t endTime);
