// RaCCharInfoPopupFrame: the popup, centred on the screen, with another player's nickname, name,
// club, school, level, school-year picture and the nine pieces of equipment it wears, each with its
// item tooltip. It lives in the Charinfo page. Opening asks the server (the enter notice); the
// server's enter notice fills and shows it, its leave notice hides it and unloads the page. The
// character is kept by its object id and looked up again when the notice arrives, as it may have
// left the player's sight in between; the shown equipment is kept as copies.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCCustomFrame.h"
#include "RaITEMINFO.h"

#include <cstdint>
#include <vector>

class MButton;
class MEditBox;
class MStatic;
class RaCRenderStatic;

class RaCCharInfoPopupFrame : public RaCCustomFrame, public RaCAccessGameDetails
{
  public:
    enum Text : int
    {
        TEXT_NICKNAME,
        TEXT_NAME,
        TEXT_SCHOOL,
        TEXT_CLUB,
        TEXT_POWER,
        TEXT_COUNT
    };
    enum : int32_t
    {
        GROUP = 21,
        SLOT_COUNT = 9,
        SCHOOL_NAME_BYTES = 65,
        DETAIL_OPEN = 7, // 3 while the popup is open
        DETAIL_OPEN_VALUE = 3,
        MSG_CHARACTER_SHOWN = 87,
        DESC_SIDE = 15,
        DESC_CONTEXT = 18,
        TIP_X = 530,
        TIP_Y = 220,
        TIP_Y_LOW = 170, // description kinds 5 to 8
    };

    static MClassRecord s_Class; // "RaCCharInfoPopupFrame", class id 0x2082310, made from page data

    // The equipment part shown by each slot, in slot order.
    static const int32_t SLOT_PARTS[SLOT_COUNT];

    RaCCharInfoPopupFrame();
    ~RaCCharInfoPopupFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // The controls by widget name, centred on the screen, no equipment.
    void InitFrame() override;
    // No target.
    void ResetFrame() override;
    // The icon references given back.
    void FinishFrame() override;
    // The frame base's; hiding lets tooltips show again after the restart delay. The character is
    // told either way (engine message 87).
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // A worn item's tooltip at a fixed point of the screen.
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;

    // Asked by the context menu: the enter notice for an avatar, else the page is unloaded again.
    void Open(int objectID);
    // The server's enter notice: filled from the character, shown and active. Ignored without a
    // target; a target gone since the open unloads the page.
    void OnEnterInfo();
    // The server's leave notice: hidden, the page unloaded.
    void OnLeaveInfo();
    // The close button: the leave notice; the popup hides when the server answers.
    void Close();
    void ReleaseEquipIcons();

    int32_t GetTargetObject() const;
    const RaITEMINFO &GetEquip(int slot) const;
    RaCRenderStatic *GetSlot(int slot) const;
    MEditBox *GetText(Text text) const;

  private:
    void Fill(QxIObject *avatar);
    void FillEquipment(QxIObject *avatar);
    int SlotOf(MIBase2D *control) const;

    MButton *m_pClose;
    MStatic *m_pSchoolYear;
    MEditBox *m_pTexts[TEXT_COUNT];
    std::vector<RaCRenderStatic *> m_Slots; // null for a slot the page lacks
    int32_t m_TargetObject;                 // engine object id; 0 none
    RaITEMINFO m_Equip[SLOT_COUNT];         // item category 0: empty slot
};
