/*
 * Ties the crystal tab's radio buttons to the inventory window's choice of list. InitFrame finds
 * that window and registers the bar with it; a click then runs through OnNotify to SelectList,
 * which calls CheckList back so that the buttons show the list in force. While no window has been
 * found, clicks go to the base class alone.
 */
#include "RaCGameCrystalMenuFrame.h"

#include "RaCControl.h"
#include "RaCGameInvenFrame.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MRadioButton.h"

using namespace RaWindowCodes;

namespace
{
MObject *CreateCrystalMenu()
{
    return new RaCGameCrystalMenuFrame;
}

} // namespace

MClassRecord RaCGameCrystalMenuFrame::s_Class("RaCGameCrystalMenuFrame", &RaCFrameCommon::s_Class, CreateCrystalMenu,
                                              0x2087056, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCGameCrystalMenuFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameCrystalMenuFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    m_pInventory = RaFindInvenFrameNear(Self());
    if (m_pInventory)
        m_pInventory->RegisterTabBar(RaCGameInvenFrame::TAB_CRYSTAL, this);
}

// Maps by offset from the first id: 0x15102 gives LIST_FIRST_CRYSTAL + 2. The 0 for a foreign id
// is what makes OnNotify pass over other buttons.
int RaCGameCrystalMenuFrame::ListOf(int32_t id)
{
    return id >= ID_FIRST && id < ID_FIRST + BUTTONS ? RaCGameInvenFrame::LIST_FIRST_CRYSTAL + (id - ID_FIRST) : 0;
}

bool RaCGameCrystalMenuFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender && m_pInventory)
        if (const int kind = ListOf(sender->GetControlID()))
        {
            PlayUISound(UI_SOUND_OK);
            m_pInventory->SelectList(kind);
        }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameCrystalMenuFrame::CheckList(int kind)
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        MIObject *found = RaCControl::MDynamicCast(child, &MRadioButton::s_Class);
        if (auto *button = found ? dynamic_cast<MRadioButton *>(static_cast<MObject *>(found)) : nullptr)
            button->SetCheck(ListOf(child->GetControlID()) == kind);
    }
}

RaCGameInvenFrame *RaCGameCrystalMenuFrame::GetInventory() const
{
    return m_pInventory;
}
