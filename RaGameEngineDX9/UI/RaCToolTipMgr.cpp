/*
 * Keeps track of the one current tooltip. ShowToolTip lets the requested frame choose which frame
 * carries the text, swaps it with the current one, sets its time and hold flag, places it and
 * shows it last, when all is in place. The current pointer is borrowed, so a tooltip frame that
 * goes away must be reported through ForgetToolTip or the pointer is left dangling.
 */
#include "RaCToolTipMgr.h"

#include "RaCControl.h"
#include "RaCCustomFrame.h"
#include "RaCFrameRoot.h"

#include "Platform/Base/MMSystem.h"

RaCToolTipMgr *GetToolTipMgr()
{
    static RaCToolTipMgr manager;
    return &manager;
}

RaCToolTipMgr::RaCToolTipMgr() : m_bDisabled(0), m_bUnused(0), m_pRoot(nullptr), m_pCurrent(nullptr)
{
}

void RaCToolTipMgr::ShowToolTip(const RaSToolTipRequest &request)
{
    if (!request.bShow || !request.pToolTip)
        return;
    RaCCustomToolTip *shown = request.pToolTip->SetToolTipText(request.strText.c_str());
    // Without a frame to show, the current tooltip stays as it is.
    if (!shown)
        return;
    // A frame that is already current is reused without being hidden first.
    if (shown != m_pCurrent)
    {
        if (m_pCurrent)
            m_pCurrent->Hide();
        m_pCurrent = shown;
    }
    // A delay of 0 stores 0; any other delay is stored as a moment on the timeGetTime clock.
    shown->m_HideTime = request.nDelayMs ? timeGetTime() + static_cast<uint32_t>(request.nDelayMs) : 0;
    shown->m_Hold = m_bDisabled;
    if (request.pAnchor)
    {
        RECT anchor = {}, tip = {};
        request.pAnchor->GetRect(&anchor);
        request.pAnchor->ClientToScreenRect(&anchor);
        shown->GetRect(&tip);
        shown->ClientToScreenRect(&tip);
        const RECT placed = PlaceToolTipRect(anchor, tip, request.nPlacement, request.ptOffset);
        POINT position = {};
        shown->GetPosition(&position);
        // Both rectangles are in screen coordinates, while the position may be relative to a
        // parent, so only the difference is applied. A tip at screen x 300 to be placed at 340
        // moves its position from 100 to 140.
        position.x += placed.left - tip.left;
        position.y += placed.top - tip.top;
        shown->SetPosition(&position);
    }
    shown->Show(true);
}

void RaCToolTipMgr::ToolTipRestartDelay()
{
    if (m_pCurrent && !m_pCurrent->m_Hold && m_pCurrent->IsVisible())
        m_pCurrent->m_HideTime = timeGetTime() + RESTART_DELAY_MS;
}

RaCCustomToolTip *RaCToolTipMgr::FindToolTip(uint32_t frameId)
{
    if (!m_pRoot)
        return nullptr;
    MIBase2D *frame = m_pRoot->FindFrameById(frameId);
    MIObject *found = frame ? RaCControl::MDynamicCast(frame, &RaCCustomToolTip::s_Class) : nullptr;
    return found ? dynamic_cast<RaCCustomToolTip *>(static_cast<MObject *>(found)) : nullptr;
}

void RaCToolTipMgr::ForgetToolTip(RaCCustomToolTip *toolTip)
{
    if (m_pCurrent == toolTip)
        m_pCurrent = nullptr;
}

void RaCToolTipMgr::ToolTipSetDisabled(bool disabled)
{
    // Disabling hides nothing here; it sets the hold flag of the current tooltip, and ShowToolTip
    // copies it to those shown later.
    m_bDisabled = disabled;
    if (m_pCurrent)
        m_pCurrent->m_Hold = disabled;
}

bool RaCToolTipMgr::IsDisabled() const
{
    return m_bDisabled != 0;
}

void RaCToolTipMgr::SetRoot(RaCFrameRoot *root)
{
    m_pRoot = root;
}

RaCFrameRoot *RaCToolTipMgr::GetRoot() const
{
    return m_pRoot;
}

RaCCustomToolTip *RaCToolTipMgr::GetCurrent() const
{
    return m_pCurrent;
}

RECT RaCToolTipMgr::PlaceToolTipRect(const RECT &a, const RECT &tip, int32_t f, const POINT &o)
{
    if (f == PLACE_KEEP)
        return tip;
    const int32_t w = tip.right - tip.left, h = tip.bottom - tip.top;
    int32_t left = tip.left, top = tip.top;
    // Tested before the single bits, because 255 has all of them set.
    if (f == PLACE_ABSOLUTE)
    {
        left = o.x;
        top = o.y;
    }
    else
    {
        // Above or below the anchor: 0x28 aligns the left edges, 0x14 the right edges, otherwise
        // the tip is centred. For an anchor from x 100 to 200 with its bottom at 70, a tip 60
        // wide, flag 0x40 and offset (0, 4), the result is left 120 and top 74.
        if (f & 0xC0)
        {
            if (f & 0x28)
                left = a.left - o.x;
            else if (f & 0x14)
                left = a.right + o.x - w;
            else
                left = a.left + (a.right - a.left - w) / 2;
            top = (f & PLACE_ABOVE) ? a.top - h - o.y : a.bottom + o.y;
        }
        // Beside the anchor, aligned by top, bottom or centre in the same way. This block sets
        // both coordinates, so when bits of both groups are given it overrides the one before.
        if (f & 0x0C)
        {
            if (f & 0x82)
                top = a.top - o.y;
            else if (f & 0x41)
                top = a.bottom + o.y - h;
            else
                top = a.top + (a.bottom - a.top - h) / 2;
            left = (f & PLACE_LEFT) ? a.left - w - o.x : a.right + o.x;
        }
    }
    return {left, top, left + w, top + h};
}
