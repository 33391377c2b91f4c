/*
 * Turns clicks on the normal tab bar into list selections of the inventory window around it.
 * InitFrame looks that window up and registers the bar there, so without a window clicks select
 * nothing. One table pairs button ids with list kinds; it serves both the clicks and CheckList,
 * which marks the button of the current list. The base class receives every notification as well,
 * handled here or not.
 */
#include "RaCGameInvenMenuFrame.h"

#include "RaCControl.h"
#include "RaCGameInvenFrame.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MRadioButton.h"

using namespace RaWindowCodes;

namespace
{
MObject *CreateInvenMenu()
{
    return new RaCGameInvenMenuFrame;
}

struct Button
{
    int32_t id;
    int kind;
};
constexpr Button BUTTONS[] = {{RaCGameInvenMenuFrame::ID_QUEST, RaCGameInvenFrame::LIST_QUEST},
                              {RaCGameInvenMenuFrame::ID_PREMIUM, RaCGameInvenFrame::LIST_PREMIUM},
                              {RaCGameInvenMenuFrame::ID_BELONGINGS, RaCGameInvenFrame::LIST_BELONGINGS},
                              {RaCGameInvenMenuFrame::ID_CONSUMABLES, RaCGameInvenFrame::LIST_CONSUMABLES}};
} // namespace

MClassRecord RaCGameInvenMenuFrame::s_Class("RaCGameInvenMenuFrame", &RaCFrameCommon::s_Class, CreateInvenMenu,
                                            0x2087055, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCGameInvenMenuFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameInvenMenuFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    m_pInventory = RaFindInvenFrameNear(Self());
    if (m_pInventory)
        m_pInventory->RegisterTabBar(RaCGameInvenFrame::TAB_NORMAL, this);
}

// The table's kinds run from 2 to 5, which leaves 0 free to mean no list: 0x15002 gives 2, and an
// id outside the table gives 0.
int RaCGameInvenMenuFrame::ListOf(int32_t id)
{
    for (const Button &button : BUTTONS)
        if (button.id == id)
            return button.kind;
    return 0;
}

bool RaCGameInvenMenuFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender && m_pInventory)
    {
        // The sender's id is not looked up in this mode, so a click from a control outside the
        // table selects the premium list too.
        if (m_pInventory->IsPremiumOnly())
        {
            PlayUISound(UI_SOUND_OK);
            m_pInventory->SelectList(RaCGameInvenFrame::LIST_PREMIUM);
        }
        else if (const int kind = ListOf(sender->GetControlID()))
        {
            PlayUISound(UI_SOUND_OK);
            m_pInventory->SelectList(kind);
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameInvenMenuFrame::CheckList(int kind)
{
    // Pass a kind from the table: radio buttons with unlisted ids map to 0 and would be checked by
    // kind 0.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        MIObject *found = RaCControl::MDynamicCast(child, &MRadioButton::s_Class);
        if (auto *button = found ? dynamic_cast<MRadioButton *>(static_cast<MObject *>(found)) : nullptr)
            button->SetCheck(ListOf(child->GetControlID()) == kind);
    }
}

RaCGameInvenFrame *RaCGameInvenMenuFrame::GetInventory() const
{
    return m_pInventory;
}
