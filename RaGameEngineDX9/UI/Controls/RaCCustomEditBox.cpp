/*
 * An edit box that drives a scroll bar found among its own children, passes the focus on at Tab
 * and holds its text to a length limit. Keys and text take the same path: a read-only box drops
 * them, otherwise the scroll bar is brought in line, the base class edits, and the limit is
 * checked last.
 */
#include "RaCCustomEditBox.h"

#include "RaGameText.h"

#include "MClassRecord.h"
#include "MScrollBar.h"

#include <string>

namespace
{
MObject *CreateCustomEditBox()
{
    return new RaCCustomEditBox;
}
} // namespace

MClassRecord RaCCustomEditBox::s_Class("RaCCustomEditBox", &MEditBox::s_Class, CreateCustomEditBox, 0x2060900,
                                       MClassRecord::REGISTER_LATER);

RaCCustomEditBox::RaCCustomEditBox() : m_NextControl(nullptr), m_ScrollBar(nullptr), m_MaxLength(-1)
{
}

const MClassRecord *RaCCustomEditBox::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCCustomEditBox::OnLoaded()
{
    MEditBox::OnLoaded();
    // A bar found earlier is kept, so a repeated call does not search again.
    if (m_ScrollBar)
        return;
    for (MPOSITION at = Begin(); at != End(); Next(at))
    {
        if (MIObject *bar = MDynamicCast(Child(at), &MScrollBar::s_Class))
        {
            // The class check above is what makes these static casts valid; the first matching
            // child wins.
            m_ScrollBar = static_cast<MScrollBar *>(static_cast<MObject *>(bar));
            return;
        }
    }
}

bool RaCCustomEditBox::Destroy()
{
    // The scroll bar goes with the children; the next control is the frame's.
    m_ScrollBar = nullptr;
    m_NextControl = nullptr;
    return MEditBox::Destroy();
}

void RaCCustomEditBox::UpdateScrollRange()
{
    if (m_ScrollBar)
        static_cast<MIScrollBar *>(m_ScrollBar)->SetCount(GetLineCount() - GetVisibleLineCount());
}

// Counts char16_t units, not bytes, so a two-byte character that converts to one unit counts once.
int RaCCustomEditBox::GetWideLength()
{
    MString text;
    GetText(&text);
    char16_t wide[MEASURE_LIMIT + 1];
    MultiToWide(text, wide, MEASURE_LIMIT);
    return static_cast<int>(std::char_traits<char16_t>::length(wide));
}

bool RaCCustomEditBox::OnLButtonDown(const POINT *pt)
{
    RECT rect;
    GetRect(&rect);
    // The right and bottom edges lie outside: with left 10 and right 20, x = 19 notifies the
    // parent and x = 20 does not.
    if (pt && rect.left <= pt->x && pt->x < rect.right && rect.top <= pt->y && pt->y < rect.bottom)
    {
        MIBase2D *parent = GetParent();
        if (parent && MDynamicCast(parent, &MControl::s_Class))
            SendNotify(parent, NOTIFY_PRESSED);
    }
    return MEditBox::OnLButtonDown(pt);
}

void RaCCustomEditBox::FollowLines()
{
    // Text that fits leaves the bar untouched; 12 lines with 10 visible set a count of 2.
    if (m_ScrollBar && GetLineCount() > GetVisibleLineCount())
    {
        UpdateScrollRange();
        static_cast<MIScrollBar *>(m_ScrollBar)->SetPos(GetFirstRow());
    }
}

void RaCCustomEditBox::KeepToLimit()
{
    // Only -1 turns the limit off; 0 is a real limit.
    if (m_MaxLength != -1 && GetWideLength() > m_MaxLength)
        DeleteLastChar();
}

void RaCCustomEditBox::KeyInput(int32_t key, uint32_t flags)
{
    if (IsReadOnly())
        return;
    // Without a next control, Tab goes on to the base class like other keys.
    if (key == KEY_TAB && m_NextControl)
    {
        m_NextControl->SetFocus();
        return;
    }
    FollowLines();
    MEditBox::KeyInput(key, flags);
    KeepToLimit();
}

void RaCCustomEditBox::OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length)
{
    if (IsReadOnly())
        return;
    FollowLines();
    MEditBox::OnText(ime, flags, text, length);
    KeepToLimit();
}
