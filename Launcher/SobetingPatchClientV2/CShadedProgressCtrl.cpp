/*
 * Derives a family of shades from one base colour, keeps a one-pixel pen for each edge shade and
 * paints a bevelled bar with them. The constructor and SetBarColor both run ComputeShades before
 * CreateShadePens, because the pens take their colours from the computed fields. OnPaint reads
 * those pens and m_crLight3, so a new base colour shows in full only after both steps.
 */
#include "CShadedProgressCtrl.h"

#include <cmath>

namespace
{
// A fifth of 255: a channel at 0 reaches 51, 102 and 153 over the three light steps.
const int SHADE_STEP = 51;

// Per channel: shadow + (deep - shadow) / 2, the halved difference rounded towards minus infinity.
COLORREF Halfway(COLORREF shadow, COLORREF deep)
{
    // Integer division would round towards zero: from 160 to 105 the half is -27.5, which floor
    // makes -28, giving 132 instead of 133.
    auto channel = [](int from, int to) { return from + static_cast<int>(std::floor((to - from) / 2.0)); };
    return RGB(channel(GetRValue(shadow), GetRValue(deep)), channel(GetGValue(shadow), GetGValue(deep)),
               channel(GetBValue(shadow), GetBValue(deep)));
}
} // namespace

CShadedProgressCtrl::CShadedProgressCtrl() : m_crBase(GetSysColor(COLOR_HIGHLIGHT))
{
    ComputeShades();
    CreateShadePens();
}

COLORREF CShadedProgressCtrl::LightenColor(COLORREF colour, int amount)
{
    // A channel that would overflow keeps its value and is not clamped: 230 + 51 is 281, so it
    // stays 230.
    auto channel = [amount](int value) { return value + amount <= 255 ? value + amount : value; };
    return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
}

COLORREF CShadedProgressCtrl::DarkenColor(COLORREF colour, int amount)
{
    auto channel = [amount](int value) { return value >= amount ? value - amount : value; };
    return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
}

void CShadedProgressCtrl::ComputeShades()
{
    // Each light shade builds on the one before, and channels stop rising separately, so the hue
    // can shift: RGB(0, 120, 215) becomes (51, 171, 215), (102, 222, 215) and (153, 222, 215).
    m_crLight1 = LightenColor(m_crBase, SHADE_STEP);
    m_crLight2 = LightenColor(m_crLight1, SHADE_STEP);
    m_crLight3 = LightenColor(m_crLight2, SHADE_STEP);
    m_crDark1 = DarkenColor(m_crBase, SHADE_STEP);
    m_crDark2 = DarkenColor(m_crDark1, SHADE_STEP);
    m_crDeep = GetSysColor(COLOR_3DDKSHADOW);
    m_crShadow = GetSysColor(COLOR_BTNSHADOW);
    m_crMid = Halfway(m_crShadow, m_crDeep);
}

void CShadedProgressCtrl::CreateShadePens()
{
    struct
    {
        CPen &pen;
        COLORREF colour;
    } pens[] = {{m_penBase, m_crBase},   {m_penLight1, m_crLight1}, {m_penLight2, m_crLight2},
                {m_penDark1, m_crDark1}, {m_penDark2, m_crDark2},   {m_penDeep, m_crDeep},
                {m_penMid, m_crMid},     {m_penShadow, m_crShadow}};
    for (auto &entry : pens)
    {
        // SetBarColor comes here with pens already made, so the old pen is freed before its object
        // takes a new one.
        entry.pen.DeleteObject();
        entry.pen.CreatePen(PS_SOLID, 1, entry.colour);
    }
}

void CShadedProgressCtrl::SetBarColor(COLORREF colour)
{
    m_crBase = colour;
    ComputeShades();
    CreateShadePens();
    if (m_hWnd)
        RedrawWindow();
}

BOOL CShadedProgressCtrl::OnEraseBkgnd(CDC *)
{
    return TRUE; // the paint covers everything
}

void CShadedProgressCtrl::Run(CDC &dc, CPen &pen, int x0, int y0, int x1, int y1)
{
    // In a narrow bar the insets cross: at width 3 a run from L + 2 to R - 3 ends left of its
    // start and must draw nothing.
    if (x1 < x0 || y1 < y0)
        return;
    dc.SelectObject(&pen);
    dc.MoveTo(x0, y0);
    // LineTo leaves out its end: one past the run's last cell.
    if (y0 == y1)
        dc.LineTo(x1 + 1, y0);
    else
        dc.LineTo(x0, y1 + 1);
}

void CShadedProgressCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(client);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    HGDIOBJ oldBitmap = memory.SelectObject(&picture);
    HGDIOBJ oldPen = memory.SelectObject(m_penBase.m_hObject);

    // Also clears the part right of the bar, which nothing else does since OnEraseBkgnd erases
    // nothing.
    memory.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    int low = 0, high = 0;
    GetRange(low, high);
    // An empty range draws no bar (rather than dividing by zero).
    CRect bar = client;
    // Position 250 of 0 to 1000 in a 300-pixel control gives 75 pixels. The product is formed as a
    // double, so large ranges cannot overflow an int.
    bar.right = high > low ? client.left + static_cast<int>(static_cast<double>(GetPos() - low) *
                                                            (client.right - client.left) / (high - low))
                           : client.left;
    if (bar.right > bar.left)
    {
        memory.FillSolidRect(bar, m_crLight3);
        const int L = bar.left, T = bar.top, R = bar.right, B = bar.bottom;
        // The rows shade from the top as dark 1, base, light 1, light 2, then the fill, then light
        // 2, light 1, base, dark 1, dark 2. The two bands stay apart from a height of 9; in a
        // lower bar they overlap and the later run wins, so the order matters.
        Run(memory, m_penBase, L, T, L + 1, T);
        Run(memory, m_penDark1, L + 2, T, R - 1, T);
        Run(memory, m_penBase, L + 2, T + 1, R - 2, T + 1);
        Run(memory, m_penLight1, L + 2, T + 2, R - 3, T + 2);
        Run(memory, m_penLight2, L + 2, T + 3, R - 3, T + 3);
        Run(memory, m_penLight2, L + 2, B - 5, R - 4, B - 5);
        Run(memory, m_penLight1, L + 2, B - 4, R - 3, B - 4);
        Run(memory, m_penBase, L + 2, B - 3, R - 3, B - 3);
        Run(memory, m_penDark1, L + 2, B - 2, R - 3, B - 2);
        Run(memory, m_penDark2, L + 2, B - 1, R - 2, B - 1);
        Run(memory, m_penBase, L, T + 1, L, B - 1);
        Run(memory, m_penLight1, L + 1, T + 1, L + 1, T + 1);
        Run(memory, m_penLight2, L + 1, T + 2, L + 1, T + 2);
        Run(memory, m_penLight2, L + 1, B - 4, L + 1, B - 4);
        Run(memory, m_penLight1, L + 1, B - 3, L + 1, B - 3);
        Run(memory, m_penBase, L + 1, B - 2, L + 1, B - 2);
        Run(memory, m_penDark1, L + 1, B - 1, L + 1, B - 1);
        Run(memory, m_penLight2, R - 3, T + 4, R - 3, B - 5);
        Run(memory, m_penDark1, R - 2, T + 2, R - 2, B - 2);
        Run(memory, m_penDark2, R - 1, T + 1, R - 1, B - 1);
        // The drop shadow right of the bar (outside the control when the bar is full).
        Run(memory, m_penMid, R, T, R, B - 1);
        Run(memory, m_penShadow, R + 1, T, R + 1, B - 1);
    }
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory context before its destructor runs, as GDI does not delete
    // a selected bitmap.
    memory.SelectObject(oldPen);
    memory.SelectObject(oldBitmap);
}
