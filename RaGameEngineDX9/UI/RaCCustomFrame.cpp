/*
 * Makes a frame act as a button that reports to its parent, and gives tooltips their own show,
 * hide and teardown steps. Mouse releases and child notifications come in through OnLButtonUp and
 * OnNotify and go up through PassToParent. Draw doubles as the timer, so an expired frame hides
 * only when it is next painted. The tooltip class tells the tooltip manager when it is hidden or
 * destroyed.
 */
#include "RaCCustomFrame.h"

#include "RaCControl.h"
#include "RaCCustomListBox.h"
#include "RaCCustomTexImage.h"
#include "RaCToolTipMgr.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MControl.h"
#include "Platform/Base/MMSystem.h"

using namespace RaWindowCodes;

namespace
{
MObject *CreateCustomFrame()
{
    return new RaCCustomFrame;
}
} // namespace

MClassRecord RaCCustomFrame::s_Class("RaCCustomFrame", &RaCFrameCommon::s_Class, CreateCustomFrame, 0x2080900,
                                     MClassRecord::REGISTER_LATER);
MClassRecord RaCCustomToolTip::s_Class("RaCCustomToolTip", &RaCCustomFrame::s_Class, nullptr, 0,
                                       MClassRecord::REGISTER_LATER);

RaCCustomFrame::RaCCustomFrame() : m_HideTime(0), m_Hold(0)
{
}

const MClassRecord *RaCCustomFrame::GetRuntimeClass() const
{
    return &s_Class;
}

bool RaCCustomFrame::IsTimePassed(uint32_t now, uint32_t hideTime)
{
    // With hideTime 0xFFFFFFF0 and now 5 the difference is 21, so the time has passed although now
    // is the smaller number. Equal times have not passed yet.
    return static_cast<int32_t>(now - hideTime) > 0;
}

void RaCCustomFrame::PassToParent(MIBase2D *sender, uint32_t code)
{
    MIBase2D *parent = GetParent();
    void *sink = nullptr;
    if (!parent || !RaCControl::MDynamicCast(parent, &MControl::s_Class) ||
        !parent->QueryInterface(&MIID_NOTIFY_SINK, &sink))
        return;
    // The parent may let this frame go while it handles the notification.
    MIBase2D *self = Self();
    self->AddRef();
    static_cast<MINotifySink *>(sink)->OnNotify(sender, code);
    // Gives back the reference QueryInterface took on the sink.
    static_cast<MINotifySink *>(sink)->Release();
    self->Release();
}

bool RaCCustomFrame::OnLButtonUp(const POINT *pt)
{
    const bool handled = RaCFrameCommon::OnLButtonUp(pt);
    if (!pt || !IsEnabled())
        return handled;
    RECT rect = {};
    GetRect(&rect);
    // The right and bottom edges lie outside: with left 0 and right 50, x 49 clicks and x 50 does
    // not.
    if (pt->x < rect.left || pt->x >= rect.right || pt->y < rect.top || pt->y >= rect.bottom)
        return handled;
    MIBase2D *self = Self();
    // Held across both notifications, because the first handler may already let go of the frame
    // that the second call still uses.
    self->AddRef();
    OnNotify(self, NOTIFY_CLICK);
    PassToParent(self, NOTIFY_CLICK);
    self->Release();
    return handled;
}

bool RaCCustomFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_MOUSE_ENTER || code == NOTIFY_MOUSE_LEAVE ||
        (sender && (RaCControl::MDynamicCast(sender, &RaCCustomTexImage::s_Class) ||
                    RaCControl::MDynamicCast(sender, &RaCCustomListBox::s_Class))))
        PassToParent(sender, code);
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCCustomFrame::Draw(MRenderer *renderer, const POINT *offset)
{
    if (!m_Hold && m_HideTime && IsTimePassed(timeGetTime(), m_HideTime))
    {
        Show(false);
        // Cleared so that the next showing does not end at once on the old time.
        m_HideTime = 0;
        return;
    }
    if (GetImage())
    {
        MStatic::Draw(renderer, offset);
        return;
    }
    MBase2D::Draw(renderer, offset);
}

RaCCustomToolTip::~RaCCustomToolTip()
{
    GetToolTipMgr()->ForgetToolTip(this);
}

const MClassRecord *RaCCustomToolTip::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCCustomToolTip::InitFrame()
{
    RaCCustomFrame::InitFrame();
    // Must follow the base set-up, which puts hit mode and order back to their defaults.
    SetHitMode(HIT_WHOLE);
    SetOrder(TOOLTIP_ORDER);
}

void RaCCustomToolTip::Show(bool show)
{
    RaCCustomFrame::Show(show);
    // Comes after Show, because SetZOrder rearranges the root only for a visible frame.
    if (show)
        RaCCustomFrame::SetZOrder(1);
    else
        GetToolTipMgr()->ToolTipRestartDelay();
}

bool RaCCustomToolTip::Destroy()
{
    GetToolTipMgr()->ForgetToolTip(this);
    return RaCCustomFrame::Destroy();
}

RaCCustomToolTip *RaCCustomToolTip::SetToolTipText(const char *)
{
    return this;
}
