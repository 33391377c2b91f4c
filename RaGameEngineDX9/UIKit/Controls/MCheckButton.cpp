/*
 * Turns the push button into a toggle by keeping a checked flag beside the state it inherits. The
 * flag and the pointer's place together choose the state: checked gives pushed, or push-over under
 * the pointer; unchecked gives normal or over. Mouse moves hold the capture while the pointer is
 * inside, so that the move that leaves the button still arrives here and restores the resting
 * look.
 */
#include "MCheckButton.h"

#include "MClassRecord.h"

namespace
{
MObject *CreateCheckButton()
{
    return new MCheckButton;
}
} // namespace

MClassRecord MCheckButton::s_Class("MCheckButton", &MButton::s_Class, CreateCheckButton, 0x02020100,
                                   MClassRecord::REGISTER_LATER);

MCheckButton::MCheckButton() : m_bChecked(false)
{
    // Appended after the four children of MButton's constructor, which makes its index 4, equal to
    // STATE_PUSH_OVER.
    AddStateChild("PushOver");
}

const MClassRecord *MCheckButton::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MCheckButton::StateChildren() const
{
    return 5;
}

void MCheckButton::Enable(bool enable)
{
    MControl::Enable(enable);
    SetState(enable ? (m_bChecked ? STATE_PUSHED : STATE_NORMAL) : STATE_DISABLED);
}

bool MCheckButton::OnLButtonDown(const POINT *)
{
    SetState(STATE_PUSH_OVER);
    // SetState refuses this state on a disabled button, so the comparison also keeps that one
    // silent.
    if (m_nState == STATE_PUSH_OVER && !m_bChecked)
        Play(m_PushSound);
    SetCapture();
    return true;
}

bool MCheckButton::OnLButtonUp(const POINT *)
{
    // The release toggles wherever the pointer is.
    AddRef();
    SetCheck(!m_bChecked);
    ReleaseCapture();
    // SetCheck has just set the resting look, so the look under the pointer must be set after it.
    SetState(m_bChecked ? STATE_PUSH_OVER : STATE_OVER);
    NotifyParent(Self(), NOTIFY_OK);
    Release();
    return true;
}

bool MCheckButton::OnMouseMove(const POINT *pt, int32_t)
{
    const POINT at = {CoordAdd(pt->x, m_Position.x), CoordAdd(pt->y, m_Position.y)};
    if (HitTest(&at))
    {
        // Only the step from the normal state plays the sound, so further moves inside stay
        // silent.
        if (m_nState == STATE_NORMAL)
            Play(m_OverSound);
        SetState(m_bChecked ? STATE_PUSH_OVER : STATE_OVER);
        // Held, so that the pointer leaving is seen.
        if (GetCapture() != Self())
            SetCapture();
    }
    else
    {
        SetState(m_bChecked ? STATE_PUSHED : STATE_NORMAL);
        if (GetCapture() == Self())
            ReleaseCapture();
    }
    return true;
}

void MCheckButton::SetCheck(bool check)
{
    m_bChecked = check;
    SetState(check ? STATE_PUSHED : STATE_NORMAL);
}

bool MCheckButton::GetCheck()
{
    return m_bChecked;
}
