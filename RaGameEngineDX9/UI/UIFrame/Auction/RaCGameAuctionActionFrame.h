// RaCGameAuctionActionFrame: the auction's dialog for one piece of goods in page "Auction.mpd" (frame
// group 15), in three modes: register a sale of an inventory item (sale panel editable), bid on goods
// (bid panel, with the instant purchase) or look at an own running sale (sale panel read-only, with
// the cancel button). The two panels are child frames that register themselves here when made; the
// controls are children found by id and borrowed. While the window is shown the auction main window
// is disabled.
//
// The item is a copy: before a registration goes out it is found again in the inventory, and an item
// that has left it sends nothing. The window listens to the stack-count popup for a stack's count,
// holding a reference on the popup it asked, and detaches from it when it closes and when it goes.
#pragma once

#include "RaCFrameCommon.h"
#include "Items/RaCGameCoItemCountFrame.h"
#include "RaITEMINFO.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class RaCGameAuctionBid;
class RaCGameAuctionSale;
struct AuctionGoods;

class RaCGameAuctionActionFrame : public RaCFrameCommon, public RaICoItemCountListener
{
  public:
    enum : int32_t
    {
        GROUP = 15,
        ORDER = 141,
        ID_CLOSE = 259,
        ID_PICTURE = 104256,
        ID_ICON = 104257,
        ID_REGISTER = 104264,
        ID_CLOSE_BUTTON = 104265,
        ID_UNREGISTER = 104266,
        ID_BID = 104267,
        ID_INSTANT_BUY = 104268,
        ID_AMOUNT = 104293,
        PANEL_SALE = 0,
        PANEL_BID = 1,
        MAX_STACK_COUNT = 999,
        TOOLTIP_X = 140,
        TOOLTIP_Y_STATUS = 160, // layout kinds 5 to 8
        TOOLTIP_Y = 210,
        TOOLTIP_PLACEMENT = 255,
        STONE_TOOLTIP_SIDE = 15,
        TOOLTIP_CONTEXT = 16,
        TEXT_AMOUNT = 5004,
        TEXT_NO_ITEM = 5005,
        TEXT_NOT_AUCTIONABLE = 5006,
        TEXT_CLOSED = 5015,
        TEXT_NO_INSTANT_PRICE = 5020,
    };

    static MClassRecord s_Class; // "RaCGameAuctionActionFrame", class id 0x2086010, made from page data

    RaCGameAuctionActionFrame();
    // Detached from the count popup.
    ~RaCGameAuctionActionFrame() override;
    const MClassRecord *GetRuntimeClass() const override;

    // Centred on the screen, the child frames made (the panels), the five buttons hidden, the amount
    // box empty, order 141, mode -1.
    void InitFrame() override;
    // The manager unbound from its main window, then CloseWindow.
    void FinishFrame() override;
    int GetGroup() override;
    // The sale panel's fee.
    void OnUpdate() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // A dragged item dropped in register mode is offered to SetSaleItem.
    bool OnLButtonUp(const POINT *pt) override;

    // Shown in the mode (0 register, 1 bid, 2 my sale) with no item, the main window disabled.
    void Open(int mode);
    // The inventory's item at a screen point: a belonging at once, a consumable or enchant stack
    // through the count popup; other kinds nothing.
    void SetSaleItem(const RaITEMINFO *item, int32_t x, int32_t y);
    void OnCountEntered(int32_t index, int64_t count) override;
    void OnCountCanceled(int32_t index) override;
    // The confirm box's yes to the cancel and the instant-purchase questions: the request, the close.
    void ConfirmUnregist();
    void ConfirmInstantBuy();
    void SetPeriod(int index);
    // Hidden, the main window enabled again, the icon given back, the count popup detached.
    void CloseWindow();
    void SetMode(int mode);
    // A copy of the item (null clears) with the amount as its count.
    void ShowItem(const RaITEMINFO *item);
    void SetEndTime(uint64_t endTime);
    void SetPrices(int64_t price, int64_t instantPrice);
    void SetAmount(int64_t amount);
    void SetProductKey(uint64_t key);
    // Bid and instant purchase by the row's end, top bidder and instant price.
    void UpdateButtons(const AuctionGoods *row);
    // Where the panels register themselves (slot 0 sale, 1 bid).
    void SetPanel(int slot, RaCFrameCommon *panel);

    int GetMode() const;
    int64_t GetAmount() const;
    uint64_t GetProductKey() const;
    uint64_t GetEndTime() const;
    // Null while no item is shown.
    const RaITEMINFO *GetItem() const;
    const RaITEMINFO *GetPendingItem() const;
    RaCGameAuctionSale *GetSalePanel() const;
    RaCGameAuctionBid *GetBidPanel() const;

  private:
    void Register();
    void Unregister();
    void Bid();
    void InstantBuy();
    // The item may be sold: a free tradable belonging, a consumable whose record allows it, an
    // enchant item.
    static bool IsAuctionable(const RaITEMINFO &item);
    std::string ItemName() const;
    RaCGameCoItemCountFrame *CountPopup();
    void DetachFromCountPopup();
    void ShowButtons(std::initializer_list<int32_t> ids);
    void EnableButton(int32_t id, bool enable);

    RaCGameAuctionSale *m_pSale; // a child
    RaCGameAuctionBid *m_pBid;   // a child
    // The popup this window listens to, one reference held until the window detaches.
    RaCGameCoItemCountFrame *m_pCountPopup;
    RaITEMINFO m_Item;        // all zero for none
    RaITEMINFO m_PendingItem; // the stack waiting for its count; all zero for none
    int64_t m_nAmount;        // -1 none shown
    uint64_t m_ProductKey;
    int32_t m_nMode;
    uint64_t m_EndTime;
};
