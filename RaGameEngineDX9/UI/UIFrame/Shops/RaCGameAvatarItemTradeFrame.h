// RaCGameAvatarItemTradeFrame: the player trade window of page "Trade.mpd" (group 3), in which two
// players exchange up to five item entries and money each. Offers go to the server one by one (the
// amount just added), the partner's basket comes back from it through the trade process, both
// players press OK and each confirms in the confirm box; a decline or a close cancels.
//
// The window owns copies of what it offers and of the partner's basket. The inventory moves its
// records on every change, so the stack or money waiting for a count and the item of a proposal by
// drop are kept as copies and found again in the inventory (FindInventoryItem) before each offer;
// an item that has gone is not offered. What is offered is held through RaCHeldItemList and given
// back at the close. The window takes one icon reference for each partner item and gives it back
// with the next basket and at the close. It detaches from the count popup when it hides and goes.
#pragma once

#include "RaCFrameCommon.h"
#include "Items/RaCGameCoItemCountFrame.h"
#include "RaITEMINFO.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class MButton;
class RaCItemInventory;

class RaCGameAvatarItemTradeFrame : public RaCFrameCommon, public RaICoItemCountListener
{
  public:
    enum : int32_t
    {
        GROUP = 3,
        MAX_ENTRIES = 5,
        ID_FIRST_PARTNER_SLOT = 0x15400, // to 0x15404
        ID_FIRST_OWN_SLOT = 0x15405,     // to 0x15409
        ID_PARTNER_NAME = 0x15410,
        ID_OWN_NAME = 0x15411,
        ID_FIRST_PARTNER_ITEM_NAME = 0x15412, // to 0x15416
        ID_FIRST_OWN_ITEM_NAME = 0x15417,     // 0x15417 to 0x15419, 0x15420 and 0x15421
        ID_PARTNER_MONEY = 0x15432,
        ID_OWN_MONEY = 0x15433,
        ID_OK = 0x15434,
        ID_CANCEL = 0x15435,
        ID_CLOSE = 259,
        ID_PARTNER_READY = 0x15437,
        ID_OWN_READY = 0x15438,
        ID_PARTNER_MONEY_ICON = 0x15439,
        ID_OWN_MONEY_ICON = 0x15440,
        // The drop area, in the window's coordinates, edges included.
        DROP_LEFT = 289,
        DROP_RIGHT = 558,
        DROP_TOP = 83,
        DROP_BOTTOM = 448,
        MONEY_INDEX = -1, // the count popup's index for money
    };
    // What a control id shows: a slot or an item name of either side.
    enum Part
    {
        PART_NONE = -1,
        PART_PARTNER_SLOT = 0,
        PART_OWN_SLOT = 1,
        PART_PARTNER_ITEM_NAME = 2,
        PART_OWN_ITEM_NAME = 3,
    };

    static MClassRecord s_Class; // "RaCGameAvatarItemTradeFrame", class id 0x2087059, made from page data

    RaCGameAvatarItemTradeFrame();
    ~RaCGameAvatarItemTradeFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, at (0, 0); slot icons cleared and shown, edit boxes emptied, the OK button kept.
    void InitFrame() override;
    // The open: everything the last trade left is forgotten, then a refresh.
    void ResetFrame() override;
    // The close: details 7, 14 and 8 to 0, everything held given back, both sides emptied, the count
    // popup and its pad hidden, 223.
    void FinishFrame() override;
    // The refresh: to the front, every control filled.
    void BringToFront() override;
    int GetGroup() override;
    // Hiding clears the own OK flag, unpins the tooltip and restarts its delay.
    void Show(bool show) override;
    // The popup forgets the window before it goes.
    bool Destroy() override;
    bool OnLButtonUp(const POINT *pt) override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The count popup's answers: index -1 for money.
    void OnCountEntered(int32_t index, int64_t count) override;
    void OnCountCanceled(int32_t index) override;

    // The cancel buttons, Esc and the confirm box's No: an open trade is cancelled on the server;
    // trade mode is left, the window closed and the trade page unloaded.
    void CloseTrade();
    // Esc while this player's proposal waits for the partner's answer (the window not shown yet):
    // the server is told the proposal is taken back and the trade closes as a cancel closes it, so a
    // partner who never answers does not keep the player's keys. False when no proposal waits.
    bool WithdrawProposal();
    // An item handed to the window (dropped, or right-clicked in the inventory) at a screen point.
    void OfferItem(const RaITEMINFO *item, int32_t dragState, int32_t x, int32_t y);
    // 1 (refused) or 0; refusals print their text and, but for the five-entry and money ones and the
    // silent one, post 254 (drop the dragged item).
    int IsUntradable(const RaITEMINFO *item);
    // A belonging is offered at once; money, consumables and enchant items open the count popup at
    // the screen point.
    void BeginOffer(const RaITEMINFO *item, int32_t x, int32_t y);
    // Adds the count of the live record to the own side and holds it: the entry's index, -1 for none.
    int AddOffer(const RaITEMINFO *item, int64_t count);
    // MSG_GAME_TRADE_ITEM_PLUS_NTF with a copy of the item carrying the count just added.
    void SendItemPlus(const RaITEMINFO *item, int64_t count);
    // True without a proposal by drop, or once the partner has joined.
    bool CanOffer() const;
    void OnOK();
    // The confirm box's Yes: OK disabled, everything held given back, MSG_GAME_TRADE_END_NTF.
    void FinishTrade();
    // The item of a proposal by drop (a copy), offered when the partner joins.
    void SetWaitingItem(const RaITEMINFO *item);
    void SetOwnName(const char *name);
    void SetPartnerName(const char *name);
    void SetPartnerId(int32_t id);
    void OnPartnerAttend();
    void SetTradeOpen(int32_t open);
    // The partner's basket as the server reported it: at most the first five are kept.
    void SetPartnerItems(const RaITEMINFO *items, int32_t count);
    void SetPartnerMoney(int64_t money);
    void OnPartnerOK();
    // The partner joined a proposal by drop: the waiting item is offered with the count popup at
    // (dx, dy) from the window's corner.
    void OfferWaitingItem(int32_t dx, int32_t dy);

    // The part and index (0 to 4) of a control id.
    static Part PartOf(int32_t id, int *index);

    int32_t GetWaitingItemFlag() const;
    int32_t GetPartnerId() const;
    int32_t GetOwnOK() const;
    int32_t GetPartnerOK() const;
    int32_t IsPartnerJoined() const;
    int32_t IsTradeOpen() const;
    int64_t GetPartnerMoney() const;
    // The money offered so far, 0 before any.
    int64_t GetOwnMoney() const;
    const std::vector<RaITEMINFO> &GetOwnEntries() const;
    const std::vector<RaITEMINFO> &GetPartnerItems() const;
    const std::string &GetOwnName() const;
    const std::string &GetPartnerName() const;

  private:
    void Clear();
    void ClearReady();
    void ReleasePartnerIcons();
    RaCItemInventory *Inventory();
    RaCGameCoItemCountFrame *CountPopup();
    void Detach();
    void OpenCountPopup(const RaITEMINFO &item, int32_t index, int64_t maximum, int32_t x, int32_t y);
    // The live inventory record of a kept copy; null (logged) when it has gone.
    RaITEMINFO *FindLive(const RaITEMINFO &copy, const char *what);
    // The entry a slot control shows, or null.
    const RaITEMINFO *SlotItem(int32_t id) const;
    RaCFrameCommon *FindWindow(const char *className);

    std::vector<RaITEMINFO> m_OwnEntries;
    std::vector<RaITEMINFO> m_PartnerItems;
    RaITEMINFO m_PendingStack; // a copy, while m_bPendingStack
    int32_t m_bPendingStack;
    RaITEMINFO m_OwnMoney;     // the money offered so far, while m_bOwnMoney
    RaITEMINFO m_PendingMoney; // a copy, while m_bPendingMoney
    int32_t m_bPendingMoney;
    std::string m_OwnName;
    std::string m_PartnerName;
    int32_t m_nPartnerId;
    int32_t m_bPartnerOK;
    int32_t m_bOwnOK;
    uint8_t m_bPartnerJoined;
    int32_t m_bWaitingItem;
    RaITEMINFO m_WaitingItem; // a copy
    int32_t m_bTradeOpen;
    int32_t m_bOwnMoney;
    int64_t m_nPartnerMoney;
    MButton *m_pOK;                                          // a child; null when the page lacks it
    std::vector<std::pair<int32_t, int32_t>> m_PartnerIcons; // kind and number of each icon reference taken
};
