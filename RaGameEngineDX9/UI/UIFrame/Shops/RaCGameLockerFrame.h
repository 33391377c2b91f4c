// RaCGameLockerFrame: the player's storage on page "Trade.mpd" (group 3) beside the NPC shop window,
// which shows the locker keeper's talk. 25 slots show the open locker's belongings, consumables,
// enchant items and money; six tabs switch between the basic locker and the premium lockers owned.
// Items move between the locker and the inventory by drag, drop and right click, stacks through
// the stack-count popup.
//
// The item the popup was opened for is kept as a copy: the locker's and the inventory's lists are
// emptied and refilled by the server while the popup may be open, and the live record is found
// again by its identity before the move is sent.
//
// RaCGameLockerSelectFrame: the dialog (group 0) that picks the premium locker a locker item is
// used on; it shows the premium lockers with their remaining time.
#pragma once

#include "RaCFrameCommon.h"
#include "Items/RaCGameCoItemCountFrame.h"
#include "RaITEMINFO.h"
#include "SBMSGPlainRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class RaCItemInventory;
class RaCItemLocker;

using RaLockerList = std::vector<SBMSG::LOCKER_INFO>;

// The remaining-time text (2742 in hours, 2729 in days) of a locker's expiry; a past one as 0 hours.
std::string RaLockerRemainText(const SBMSG::LOCKER_INFO &locker);

class RaCGameLockerFrame : public RaCFrameCommon, public RaICoItemCountListener
{
  public:
    enum : int32_t
    {
        GROUP = 3,
        TABS = 6,
        ID_CLOSE = 259,
        ID_FIRST_TAB = 22609, // + the locker id
        ID_FIRST_SLOT = 22615,
        ID_LAST_SLOT = 22657,
        DIRECTION_TO_INVENTORY = 1,
        DIRECTION_TO_LOCKER = 2,
        DROP_LEFT = 57, // the slot area, inclusive, in the frame's own coordinates
        DROP_RIGHT = 272,
        DROP_TOP = 109,
        DROP_BOTTOM = 325,
    };

    static MClassRecord s_Class; // "RaCGameLockerFrame", class id 0x2085850, made from page data

    RaCGameLockerFrame();
    ~RaCGameLockerFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    bool OnRButtonUp(const POINT *pt) override;
    void Show(bool show) override;
    // The base's; placed at (0, 0), the slots emptied.
    void InitFrame() override;
    // The refresh: tabs and slots.
    void BringToFront() override;
    int GetGroup() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    void OnCountEntered(int32_t index, int64_t count) override;
    void OnCountCanceled(int32_t index) override;

    void SetLockerList(const RaLockerList &lockers);
    void Refresh();
    // Sound 3, hidden, the leave notice sent.
    void Close();
    // The one entry of every move; (x, y) is where the count popup opens.
    void MoveItem(const RaITEMINFO *item, int32_t direction, int32_t x, int32_t y);

    // The slot (0 to 24) of a control id, -1 for no slot.
    static int32_t SlotOf(int32_t id);
    // The locker's record a slot control id shows, or null.
    RaITEMINFO *GetSlotItem(int32_t id);
    const RaLockerList &GetLockerList() const;
    // The copy the count popup was opened for, null when none.
    const RaITEMINFO *GetPending() const;
    int32_t GetPendingDirection() const;

  private:
    RaCItemLocker *Locker();
    RaCItemInventory *Inventory();
    RaCGameCoItemCountFrame *CountPopup();
    int32_t OpenLockerId();
    MIBase2D *ChildAt(const POINT *pt);
    void ClearPending();
    void ForgetDrag();
    void SendMove(int32_t direction, const RaITEMINFO &item);

    RaLockerList m_Lockers;
    RaITEMINFO m_Pending; // valid while m_nPendingDirection is not -1
    int32_t m_nPendingDirection;
    RaITEMINFO m_DragItem; // the dragged copy: the drag manager keeps a pointer to it
};

class RaCGameLockerSelectFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 0,
        ORDER = 110,
        ID_FIRST_LOCKER = 22529, // + the locker id, 1 to 5
        ID_CONFIRM = 22535,
        ID_CANCEL = 22536,
        FIRST_PREMIUM = 1,
        LAST_PREMIUM = 5,
    };

    static MClassRecord s_Class; // "RaCGameLockerSelectFrame", class id 0x2085800, made from page data

    RaCGameLockerSelectFrame();

    const MClassRecord *GetRuntimeClass() const override;
    // The base's; centred on the screen, order 110.
    void InitFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // A copy of the premium item being used; null forgets it.
    void SetItem(const RaITEMINFO *item);
    // The selection cleared, the buttons unchecked, each listed locker's remaining time, shown.
    void SetLockerList(const RaLockerList &lockers);

    int32_t GetSelected() const;
    const RaITEMINFO *GetItem() const;

  private:
    int32_t m_nSelected; // 0 none, else 1 to 5
    RaITEMINFO m_Item;   // valid while m_bHasItem
    int32_t m_bHasItem;
    RaLockerList m_Lockers;
};
