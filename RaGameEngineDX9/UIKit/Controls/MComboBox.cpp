/*
 * Runs a drop-down chooser from the notifications of its children. A click on a display child
 * opens or closes the popup, and a click on an item inside the popup closes it and shows the
 * display child with the same name. The rectangle and the hit area follow whichever display child
 * is visible, so a choice can change both.
 */
#include "MComboBox.h"

#include "MClassRecord.h"
#include "MStatic.h"

#include <algorithm>
#include <cstring>

namespace
{
MObject *CreateComboBox()
{
    return new MComboBox;
}
} // namespace

MClassRecord MComboBox::s_Class("MComboBox", &MControl::s_Class, CreateComboBox, 0x02050000,
                                MClassRecord::REGISTER_LATER);

MComboBox::MComboBox() : m_nSelection(0)
{
    auto *popup = new MStatic;
    popup->SetName("Popup");
    MPOSITION position = nullptr;
    InsertChild(&position, End(), popup);
    static_cast<MIBase2D *>(popup)->Release();
}

const MClassRecord *MComboBox::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MComboBox::Read(MStream *stream, int32_t size)
{
    Clear();
    return MControl::Read(stream, size);
}

MIBase2D *MComboBox::Popup()
{
    return m_Children.Begin() != m_Children.End() ? Child(m_Children.Begin()) : nullptr;
}

void MComboBox::Draw(MRenderer *renderer, const POINT *offset)
{
    MBase2D::Draw(renderer, offset);
}

void MComboBox::GetRect(RECT *out)
{
    if (!out)
        return;
    *out = {0, 0, 0, 0};
    if (m_Children.Begin() == m_Children.End())
        return;
    // The walk starts after the popup, so an open popup adds nothing to the rectangle; the first
    // visible display child decides it.
    for (MListEntry *p = m_Children.Begin()->next; p != m_Children.End(); p = p->next)
    {
        if (Child(p)->IsVisible())
        {
            Child(p)->GetRect(out);
            return;
        }
    }
}

bool MComboBox::HitTest(const POINT *pt)
{
    RECT rect;
    GetRect(&rect);
    // Ordering the edges first lets a rectangle with swapped sides be hit too; the right and
    // bottom edges themselves lie outside.
    const int32_t left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
    const int32_t top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
    const int32_t x = CoordSub(pt->x, m_Position.x), y = CoordSub(pt->y, m_Position.y);
    return left <= x && x < right && top <= y && y < bottom;
}

bool MComboBox::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code != NOTIFY_OK || !sender)
        return false;
    MIBase2D *parent = sender->GetParent();
    MIBase2D *popup = Popup();
    if (parent == Self())
    {
        // A display child: the popup opens or closes.
        if (popup)
            popup->Show(!popup->IsVisible());
        return true;
    }
    // Notifications from deeper or foreign controls are taken without effect: only direct children
    // of the popup are items.
    if (!popup || parent != popup)
        return true;
    popup->Show(false);
    MString item;
    sender->GetName(&item);
    int32_t index = 0;
    for (MListEntry *p = m_Children.Begin(); p != m_Children.End(); p = p->next, ++index)
    {
        if (index == 0)
            continue;
        MString name;
        Child(p)->GetName(&name);
        // Items and display children are paired by name, not by place: an item named "B" shows the
        // child named "B", and if that is child 2 the selection becomes 2. Without a matching name
        // the selection keeps its value.
        const bool chosen = std::strcmp(name, item) == 0;
        Child(p)->Show(chosen);
        if (chosen)
            m_nSelection = index;
    }
    return true;
}

int32_t MComboBox::GetSelection()
{
    return m_nSelection;
}
