// RaCGameTradeCartFrame: the basket of page "Trade.mpd" (group 3) beside the NPC buy window, the
// NPC sell window and the crystal window. The player puts offers or inventory items in by drag or
// right click, sets stack counts in the stack-count popup, takes them out again and confirms; the
// cart then hands its list to the window beside it. In trade mode the total is money, in crystal
// mode the number of pieces, which must come to exactly 100. The shop NPC comments every step.
//
// The cart owns its entries (copies with their own counts, at most 20) and the copy of the item the
// count popup was opened for; nothing points into the buy window's offers or the inventory, which
// a new sale list or a server change replaces. Inventory items it takes are shown as gone through
// the held-items list and found again by identity when their count comes back.
#pragma once

#include "RaCFrameCommon.h"
#include "Items/RaCGameCoItemCountFrame.h"
#include "RaITEMINFO.h"

#include <cstdint>
#include <vector>

class MButton;
class MEditBox;
class MStatic;
class RaCGameCrystalFrame;
class RaCGameInvenFrame;
class RaCGameNPCItemBuyFrame;
class RaCGameNPCItemSellFrame;
class RaCItemInventory;

class RaCGameTradeCartFrame : public RaCFrameCommon, public RaICoItemCountListener
{
  public:
    enum : int32_t
    {
        GROUP = 3,
        MAX_ENTRIES = 20,
        ID_FIRST_SLOT = 0x15200, // to 0x15209 and 0x15210 to 0x15219
        ID_TRADE = 0x15221,
        ID_CLOSE = 0x15222,
        ID_TOTAL = 0x15223,
        ID_MODE_PICTURE = 0x15224,
        ID_CRYSTALLIZE = 0x15225,
        MODE_TRADE = 0,
        MODE_CRYSTAL = 1,
        CRYSTAL_PIECES = 100,
        DROP_RIGHT = 247, // the drop area, inclusive, in the frame's own coordinates
        DROP_BOTTOM = 261,
        TOP = 83,
        LEFT_BESIDE_SELL = 20,
    };
    // The window the cart was attached to.
    enum Parent : int32_t
    {
        PARENT_NONE = 0,
        PARENT_BUY = 1,
        PARENT_SELL = 2,
        PARENT_CRYSTAL = 3,
    };

    static MClassRecord s_Class; // "RaCGameTradeCartFrame", class id 0x2087057, made from page data

    RaCGameTradeCartFrame();
    ~RaCGameTradeCartFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    bool OnRButtonUp(const POINT *pt) override;
    // The base's; slots emptied, boxes emptied, buttons and the mode picture found.
    void InitFrame() override;
    // The open: emptied (what was held given back), the trade and crystallize buttons disabled.
    void ResetFrame() override;
    // The close: emptied, the total box emptied, everything held given back, the popup left.
    void FinishFrame() override;
    // The refresh: the slots, the total and the buttons.
    void BringToFront() override;
    int GetGroup() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    void OnCountEntered(int32_t index, int64_t count) override;
    void OnCountCanceled(int32_t index) override;

    // The buy, sell or crystal window opens the cart beside it.
    void AttachTo(RaCFrameCommon *parent);
    void SetMode(int32_t mode);
    // An item released on the cart (drag state) or right-clicked in the inventory (state 1).
    void DropItem(const RaITEMINFO *item, int32_t state, int32_t x, int32_t y);
    void AddBuyItem(const RaITEMINFO *item, int32_t x, int32_t y);
    void AddSellItem(const RaITEMINFO *item, int32_t x, int32_t y);
    void AddCrystalItem(const RaITEMINFO *item, int32_t x, int32_t y);
    // The entry's index, or -1 when refused.
    int32_t AddToCart(const RaITEMINFO *item, int64_t count);
    void RemoveFromCart(const RaITEMINFO *item, int32_t x, int32_t y);
    // True (and said in the chat logs) when the NPC will not buy the item.
    bool IsUnsellable(const RaITEMINFO *item);
    void UpdateSellTotal();
    void EnableCrystallize();
    void ResetCrystal();
    void ConfirmTrade();
    void ConfirmCrystal();
    void CloseShop();

    // The sum of the entries' counts (their low 32 bits), the crystal mode's total.
    int64_t GetCountSum() const;
    // The crystal kind (its effect value) of a consumable type, -1 without a record.
    static int32_t CrystalKindOf(int32_t itemType);
    // The entry slot (0 to 19) of a control id, -1 for another id.
    static int32_t SlotOf(int32_t id);

    const std::vector<RaITEMINFO> &GetEntries() const;
    int64_t GetTotal() const;
    int32_t GetMode() const;
    Parent GetParent() const;
    int32_t GetCrystalKind() const;
    // The copy the count popup was opened for, null when none.
    const RaITEMINFO *GetPending() const;
    int32_t IsAdding() const;

  private:
    RaCFrameCommon *FindWindow(const char *className);
    RaCGameNPCItemBuyFrame *BuyWindow();
    RaCGameNPCItemSellFrame *SellWindow();
    RaCGameCrystalFrame *CrystalWindow();
    RaCGameInvenFrame *InvenWindow();
    RaCGameCoItemCountFrame *CountPopup();
    RaCItemInventory *Inventory();
    bool HoldsItems() const;
    // The NPC's line: the parent's NPC, or the given one.
    void Say(int32_t page, int32_t situation);
    void SayAs(int32_t npc, int32_t page, int32_t situation);
    // 6100, or 7100 in the buy window's skill shop.
    int32_t BuyPage();
    void OpenCountPopup(const RaITEMINFO &item, int32_t index, int64_t count, int64_t maximum, int32_t x, int32_t y);
    void ClearEntries();
    void ForgetDrag();
    void RecomputeTotal();
    std::vector<const RaITEMINFO *> EntryPointers() const;
    // The first entry of the item's kind and type (for belongings also its stones), -1 for none.
    int32_t FindEntry(const RaITEMINFO &item) const;
    // The entry a slot control shows, or null.
    const RaITEMINFO *EntryAt(MIBase2D *control) const;
    MIBase2D *ChildAt(const POINT *pt);
    void AddedFromPopup(int64_t count);
    void TakenOutByPopup(int32_t index, int64_t count);

    std::vector<RaITEMINFO> m_Entries;
    RaITEMINFO m_Pending; // valid while m_bHasPending
    int32_t m_bHasPending;
    int64_t m_nTotal;
    int32_t m_nMode;
    int32_t m_nCrystalKind;
    Parent m_nParent;
    MButton *m_pCrystallize; // children; null when the page lacks them
    MButton *m_pTrade;
    MButton *m_pClose;
    MEditBox *m_pTotalBox;
    MStatic *m_pModePicture;
    int32_t m_bAdding;
    RaITEMINFO m_DragItem; // the dragged entry: the drag manager keeps a pointer to it
};
