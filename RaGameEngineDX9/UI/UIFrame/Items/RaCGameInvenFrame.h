// RaCGameInvenFrame: the player's inventory window of the play screen, made from page data
// ("common.mpd"). It shows the own inventory (UI object slot 1): the nine equipment slots, the money
// and one list of 25 icons at a time, in the normal tab (belongings, consumables with the enchant
// items and the money, quest items, premium items) or the crystal tab (crystal pieces by category,
// shown beside the crystal enchant window). Items are equipped, used, discarded and handed to the
// open commerce window from here, by drag, double click and right click; each tab has a tab bar
// frame inside the window (RaCGameInvenMenuFrame, RaCGameCrystalMenuFrame).
//
// The inventory moves its records on every change, so the window keeps none across frames: a
// picked-up item and the item the discard confirmation asks about are copies held here, found
// again in the inventory (FindInventoryItem) before anything changes or goes to the server. The
// crystal tab shows copies taken by the last RefreshCrystalLists.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"
#include "RaCGameCoItemCountFrame.h"
#include "RaITEMINFO.h"

#include <cstdint>
#include <vector>

class MScrollBar;
class RaCItemInventory;

class RaCGameInvenFrame : public RaCFrameCommon, public RaICoItemCountListener, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ID_MONEY = 0x3902,
        ID_SCROLL = 0x3903,
        ID_FIRST_EQUIP = 0x3907,
        ID_LAST_EQUIP = 0x3915,
        ID_FIRST_ICON = 0x3916, // list icons to 0x3940, ids whose hexadecimal digits are all decimal
        ID_LAST_ICON = 0x3940,
        ID_TRASH = 0x3941,
        ID_CLOSE = 0x103,
        ICONS = 25,
        ICONS_PER_ROW = 5,
        SHOWN_ROWS = 5,
        TAB_NORMAL = 0,
        TAB_CRYSTAL = 1,
        LIST_BELONGINGS = 2,
        LIST_CONSUMABLES = 3,
        LIST_QUEST = 4,
        LIST_PREMIUM = 5,
        LIST_FIRST_CRYSTAL = 6, // to 10: crystal categories 7 to 11
        LIST_LAST_CRYSTAL = 10,
        CRYSTAL_KINDS = 5,
        FIRST_CRYSTAL_CATEGORY = 7,
        KIND_MONEY = 1,
        KIND_BELONGING = 2,
        KIND_CONSUMABLE = 3,
        KIND_QUEST = 4,
        KIND_ENCHANT = 5,
        KIND_SKILL = 7,
        KIND_PREMIUM = 105,
        PERIOD_UNCOUNTED = 2, // a premium item of this use kind shows no count
        WORN_PREMIUM_EFFECT = 10001,
        FLAG_NOT_AUCTIONABLE = 1, // table records' restriction bits
        FLAG_NOT_DISCARDABLE = 2,
        // Drop areas in window coordinates, edges included.
        LIST_AREA_LEFT = 0,
        LIST_AREA_TOP = 361,
        LIST_AREA_RIGHT = 251,
        LIST_AREA_BOTTOM = 600,
        EQUIP_AREA_LEFT = 0,
        EQUIP_AREA_TOP = 69,
        EQUIP_AREA_RIGHT = 275,
        EQUIP_AREA_BOTTOM = 311,
        STATUS_TOOLTIP_X = 575,
        ITEM_TOOLTIP_X = 566,
        ITEM_TOOLTIP_Y_EQUIP = 84,
        ITEM_TOOLTIP_Y_LIST = 340,
        STONE_TOOLTIP_SIDE = 14,
        DESC_CONTEXT = 16,
        TOOLTIP_PLACEMENT = 255,
        NAME_BYTES = 65,
        TEXT_DISCARD_REFUSED = 927,
        TEXT_NOT_DISCARDABLE = 1603,
        TEXT_NOT_AUCTIONABLE = 5006,
        DETAIL_MY_AVATAR = 0,
        DETAIL_SHOP_VISIT = 7, // 3 while a shop is visited
        DETAIL_PREMIUM_WINDOW = 8,
        DETAIL_LOCKER_VISIT = 14,
        MSG_SHOWN = 87,
        MSG_REFRESH_ITEM_WINDOWS = 223,
        MSG_USE_ITEM = 324,
    };

    static MClassRecord s_Class; // "RaCGameInvenFrame", class id 0x2083900, made from page data

    RaCGameInvenFrame();
    ~RaCGameInvenFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // At the top right of the screen; the icons reset, the scroll bar kept, the tab bars set up
    // (they register here); the normal tab with the belongings, the crystal tab's first category.
    void InitFrame() override;
    void FinishFrame() override;
    bool Destroy() override;
    // The refresh: equipment slots, money, close button, the current list; then to the front.
    void BringToFront() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // Showing selects the current tab again; hiding closes the count popup and its pad.
    void Show(bool show) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    bool OnLButtonDblClk(const POINT *pt) override;
    bool OnRButtonUp(const POINT *pt) override;

    void SelectTab(int tab);
    // Kinds 2 to 5 for the normal tab, 6 to 10 for the crystal tab; others change nothing.
    void SelectList(int kind);
    void SetPremiumOnly(int flag);
    int IsPremiumOnly() const;
    // The crystal tab's copies taken again from the inventory's consumables.
    void RefreshCrystalLists();
    // The server took the item (message 224): the inventory drops what it allows.
    void RemoveItem(int kind, int itemType, int64_t count, int serialLow, int serialHigh);
    // The confirm box's yes to a discard: the item is found again and the count goes to the trash.
    void DumpItem(const RaITEMINFO *item, int64_t count);
    void SetEqualUseHighlight(int flag);
    int GetEqualUseHighlight() const;
    // The tab bars register themselves in their set-up: 0 the normal, 1 the crystal one.
    void RegisterTabBar(int tab, RaCFrameCommon *bar);

    void OnCountEntered(int32_t index, int64_t count) override;
    void OnCountCanceled(int32_t index) override;

    int GetCurTab() const;
    int GetNormalList() const;
    int GetCrystalList() const;
    const std::vector<RaITEMINFO> &GetCrystalList(int category) const;
    MScrollBar *GetScrollBar() const;
    RaCFrameCommon *GetTabBar(int tab) const;

    // The slot 0 to 24 of a list icon's id, or -1.
    static int IconSlot(int32_t id);
    // The part mask of an equipment slot's id; 0 for none.
    static int32_t EquipMask(int32_t id);
    // The item kind of a list kind (0 for none).
    static int ItemKindOf(int listKind);

  private:
    RaCItemInventory *Inventory();
    RaCGameCoItemCountFrame *CountPopup();
    void Detach();
    bool IsShown(const char *className);
    RaCFrameCommon *FindWindow(const char *className);
    bool MayClose();
    MIBase2D *ChildAt(const POINT *pt);
    int ScrollPos() const;
    void SetScrollCount(int entries);
    int ListIndex(int32_t id) const;
    // The live inventory record a control of the normal tab shows; null for none.
    RaITEMINFO *SlotItem(int32_t id);
    RaITEMINFO *ListItem(int itemKind, int index);
    // The crystal tab's copy a control shows; null for none.
    RaITEMINFO *CrystalSlotItem(int32_t id);
    // The item of the tab shown.
    RaITEMINFO *ShownItem(int32_t id);
    void FillEquipSlot(MIBase2D *child, int32_t mask);
    void FillNormalList();
    void FillCrystalList();
    void DropOnList(int state, const RaITEMINFO &dragged, int32_t x, int32_t y);
    void DropOnEquipArea(const RaITEMINFO &dragged);
    void Discard(const RaITEMINFO &dragged, int32_t x, int32_t y);
    void AskDump(const RaITEMINFO &item, int64_t count);
    void HandOn(RaITEMINFO *item, int32_t x, int32_t y);
    void Equip(RaITEMINFO *item, int wear);

    int32_t m_nNormalList;
    int32_t m_nCrystalList;
    RaCItemInventory *m_pInventory; // borrowed from UI object slot 1
    MScrollBar *m_pScroll;          // a child
    int32_t m_nCurTab;
    RaCFrameCommon *m_pTabBars[2]; // children that registered
    int32_t m_bPremiumOnly;
    std::vector<RaITEMINFO> m_CrystalLists[CRYSTAL_KINDS];
    int32_t m_bEqualUseHighlight;
    RaCGameCoItemCountFrame *m_pCountPopup; // borrowed, found again in the root at each use
    RaITEMINFO m_DragItem;                  // the picked-up item the drag manager shows
    RaITEMINFO m_DumpItem;                  // what the discard confirmation asks about
};

// The inventory window a tab bar sits in: its parent, or a window among the parent's children.
RaCGameInvenFrame *RaFindInvenFrameNear(MIBase2D *bar);
