// RaCGameWeaponFrame: the NPC's workbench of page "Trade.mpd" (group 3) for the reinforce stones of
// a piece of equipment, in one of three modes: attach a stone into an empty slot, detach a stone
// with a crystal, or break a stone with a crystal. The player places the equipment, then the stone
// or crystal, then a book, picks a slot and confirms; one request goes out and the window stays
// busy until the answer resets it. The NPC comments every step.
//
// The window keeps copies of the three items it works with, never pointers into the inventory,
// whose lists move on every change; the items are shown as taken through the held-items list and
// found again by identity before the request is sent.
#pragma once

#include "RaCFrameCommon.h"
#include "RaITEMINFO.h"

#include <cstdint>

class MButton;
class MStatic;
class RaCRenderStatic;
struct RaReinforceStoneInfo;
struct RaReinforceStoneSlotTypeInfo;

class RaCGameWeaponFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 3,
        NPC = 166,
        SLOTS = 5,
        ID_MODE_PICTURE = 0x15600,
        ID_EQUIPMENT = 0x15601,
        ID_BOOK = 0x15602,
        ID_STONE = 0x15603,
        ID_FIRST_KIND_MARK = 0x15604, // to 0x15608
        ID_FIRST_SLOT = 0x15609,      // 0x15609, 0x15610 to 0x15613
        ID_EXECUTE = 0x15614,
        ID_CLOSE = 0x15615,
        ID_CLOSE_CONTROL = 259,
        ID_FIRST_SELECTED_MARK = 0x15616, // 0x15616 to 0x15619, 0x15620
        ID_FIRST_POSSIBLE_MARK = 0x15621, // to 0x15625
        MODE_ATTACH = 0,
        MODE_DETACH = 1,
        MODE_BREAK = 2,
        REMOVE_EQUIPMENT = 0,
        REMOVE_STONE = 1,
        REMOVE_BOOK = 2,
        TIP_X = 250,
        TIP_Y = 84,
    };

    static MClassRecord s_Class; // "RaCGameWeaponFrame", class id 0x2087061, made from page data

    RaCGameWeaponFrame();
    ~RaCGameWeaponFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, at (0, 0); the slot icons cleared, the controls found, execute disabled.
    void InitFrame() override;
    // The open: emptied, the NPC id 166.
    void ResetFrame() override;
    // The close: details 7, 14 and 8 to 0, hidden, everything held given back, emptied.
    void FinishFrame() override;
    // The refresh: icons, marks and the execute button.
    void BringToFront() override;
    void Show(bool show) override;
    int GetGroup() override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    bool OnRButtonUp(const POINT *pt) override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // 0 attach, 1 detach, 2 break: the mode's greeting.
    void SetReinforceMode(int32_t mode);
    void LeaveReinforce();
    // An inventory item dropped on the window or right-clicked in the inventory (slot -1).
    void PlaceItem(const RaITEMINFO *item, int32_t slot);
    void SetReinforceItem(const RaITEMINFO *item);
    void SetStoneOrCrystal(const RaITEMINFO *item);
    void SetBook(const RaITEMINFO *item);
    void ShowBookHint();
    void SelectSlot(int32_t slot);
    // 0 the equipment (and everything with it), 1 the stone or crystal (and the book), 2 the book.
    void RemoveFromReinforce(int32_t which);
    // The confirm box's yes: the request of the mode, unless an item left the inventory.
    void SendReinforce();
    void OnReinforceResult(int32_t success);
    void ResetReinforce();

    // The slot index 0 to 4 of a control id counted from the first id of its row, -1 for another id.
    static int32_t SlotOf(int32_t id, int32_t firstId);

    int32_t GetMode() const;
    int32_t GetSelectedSlot() const;
    int32_t IsBusy() const;
    int32_t GetNpc() const;
    int32_t GetSlotTypeId() const;
    int32_t GetStoneId() const;
    // The placed copies, null when not placed.
    const RaITEMINFO *GetEquipment() const;
    const RaITEMINFO *GetStoneOrCrystal() const;
    const RaITEMINFO *GetBook() const;

  private:
    // What the placed equipment's record gives: the slot count clamped to 0 to 5, the slot type,
    // the weapon group, the part mask and the grade requirement.
    struct Equipment
    {
        int32_t found;
        int32_t slots;
        int32_t slotType;
        int32_t weaponGroup;
        int32_t partMask;
        int32_t minGrade;
    };
    static Equipment EquipmentOf(const RaITEMINFO &item);
    // The stone record of the stone in slot i of the equipment, null for none.
    static const RaReinforceStoneInfo *StoneIn(const RaITEMINFO &item, int32_t slot);
    const RaReinforceStoneSlotTypeInfo *SlotTypeRecord() const;
    // The largest grade requirement of the equipment and the stones in its first slots.
    int32_t RequiredLevel() const;
    bool AllPlaced() const;
    int32_t Page() const;
    void Say(int32_t situation);
    void SayAt(int32_t page, int32_t situation);
    void Take(RaITEMINFO &slot, int32_t &placed, const RaITEMINFO &item);
    void GiveBack(RaITEMINFO &slot, int32_t &placed);
    void EnableButtons(bool execute, bool close);
    void AskConfirm();
    // The placed item under a point of the frame, with the slot it is kept in.
    MIBase2D *ChildAt(const POINT *pt);
    RaCFrameCommon *FindWindow(const char *className);
    // The drag manager lets go of the dragged copy before it changes or goes.
    void ForgetDrag();

    MButton *m_pExecute; // children; null when the page lacks them
    MButton *m_pClose;
    MIBase2D *m_pCloseControl;
    MStatic *m_pModePicture;
    RaCRenderStatic *m_pEquipmentIcon;
    RaCRenderStatic *m_pBookIcon;
    RaCRenderStatic *m_pStoneIcon;
    RaCRenderStatic *m_pSlotIcon[SLOTS];
    MStatic *m_pKindMark[SLOTS];
    MStatic *m_pSelectedMark[SLOTS];
    MStatic *m_pPossibleMark[SLOTS];
    RaITEMINFO m_Equipment; // copies, valid while their flag is set
    RaITEMINFO m_StoneOrCrystal;
    RaITEMINFO m_Book;
    int32_t m_bEquipment;
    int32_t m_bStoneOrCrystal;
    int32_t m_bBook;
    int32_t m_bBusy;
    int32_t m_nMode;
    int32_t m_nSelectedSlot;
    int32_t m_nSlotTypeId;
    int32_t m_nStoneId;
    int32_t m_nNpc;
    RaITEMINFO m_DragItem; // the dragged item: the drag manager keeps a pointer to it
};
