/*
 * Stores a label's text and rebuilds the whole label from the window's picture and that text when
 * painting, so a changed text leaves nothing of the old one behind.
 */
#include "CTransparentLabel.h"

void CTransparentLabel::SetText(LPCSTR text)
{
    // Null is stored as an empty text; before the window exists the text is just kept for the
    // first paint.
    m_strText = text ? text : "";
    if (m_hWnd)
        Invalidate(FALSE);
}

void CTransparentLabel::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CTransparentLabel::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(client);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    HGDIOBJ oldBitmap = memory.SelectObject(&picture);

    // The part of the window's picture under the label, in the window's client coordinates.
    if (m_pBackground && m_pBackground->m_hObject)
    {
        // A label at (40, 300) in the window copies from (40, 300) in the picture, which matches
        // only while the window draws the picture unscaled from its client origin.
        CRect place;
        GetWindowRect(place);
        HWND parent = ::GetParent(m_hWnd);
        POINT topLeft{place.left, place.top};
        if (parent)
            ::ScreenToClient(parent, &topLeft);
        CDC background;
        background.CreateCompatibleDC(&dc);
        HGDIOBJ oldBackground = background.SelectObject(m_pBackground);
        memory.BitBlt(0, 0, client.Width(), client.Height(), &background, topLeft.x, topLeft.y, SRCCOPY);
        background.SelectObject(oldBackground);
    }
    HGDIOBJ oldFont = nullptr;
    // Null means no font was set; the context's default then stays.
    if (HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)))
        oldFont = memory.SelectObject(font);
    memory.SetTextColor(RGB(255, 255, 255));
    memory.SetBkMode(TRANSPARENT);
    const UINT align = (GetStyle() & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    memory.DrawText(m_strText.c_str(), -1, client, align | DT_TOP);
    if (oldFont)
        memory.SelectObject(oldFont);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldBitmap);
}
