/*
 * Makes a click on a check button clear its group and leave the clicked button checked. The group
 * is found anew on each click from the order and style of the parent's children, so no list of
 * members has to be kept up to date. Nothing here clears the others when SetCheck is called
 * directly.
 */
#include "MRadioButton.h"

#include "MClassRecord.h"
#include "MResourceCollection.h"

#include <vector>

namespace
{
MObject *CreateRadioButton()
{
    return new MRadioButton;
}

void Uncheck(MIBase2D *button)
{
    void *itf = nullptr;
    if (button->QueryInterface(&MIID_BUTTON, &itf))
    {
        static_cast<MIButton *>(itf)->SetCheck(false);
        static_cast<MIButton *>(itf)->Release();
    }
}
} // namespace

MClassRecord MRadioButton::s_Class("MRadioButton", &MCheckButton::s_Class, CreateRadioButton, 0x02020200,
                                   MClassRecord::REGISTER_LATER);

const MClassRecord *MRadioButton::GetRuntimeClass() const
{
    return &s_Class;
}

bool MRadioButton::OnLButtonUp(const POINT *)
{
    if (!IsEnabled())
        return true;
    // Holds this button until the end, since the parents told below run code that may drop it.
    AddRef();
    SetCheck(true);
    SetState(STATE_PUSH_OVER);
    if (MIBase2D *parent = GetParent())
    {
        // The siblings of this class id, in order, up to this button; the last group start met.
        const uint32_t classId = GetClassID();
        std::vector<MIBase2D *> siblings;
        for (MPOSITION p = parent->Begin(); p != parent->End(); p = p->next)
        {
            MIBase2D *sibling = static_cast<MIBase2D *>(p->item);
            if (MGetClassID(sibling) == classId)
                siblings.push_back(sibling);
        }
        // The size stands for no group start found; then no button is cleared.
        size_t start = siblings.size();
        for (size_t i = 0; i < siblings.size(); ++i)
        {
            // For start, A, B, start, C with a click on B, the scan stops at B with start = 0, and
            // the first three are cleared.
            if (siblings[i]->TestStyle(STYLE_GROUP))
                start = i;
            if (siblings[i] == Self())
                break;
        }
        if (start < siblings.size())
        {
            for (MIBase2D *sibling : siblings)
                sibling->AddRef();
            Uncheck(siblings[start]);
            for (size_t i = start + 1; i < siblings.size() && !siblings[i]->TestStyle(STYLE_GROUP); ++i)
                Uncheck(siblings[i]);
            for (MIBase2D *sibling : siblings)
                sibling->Release();
        }
    }
    // The clearing above took in this button too, so its check is set again before the parents
    // hear of the click.
    SetCheck(true);
    NotifyParent(Self(), NOTIFY_OK);
    Release();
    return true;
}
