/*
 * Draws and measures text with a D3DX font made from the stored description. AttachFont and
 * SetFont each find a device and call CreateFont, which replaces the font and remeasures one
 * space; a new description is copied only after that succeeds. SetFont needs an existing font, so
 * attaching comes first; without one, drawing returns 0 and measuring leaves the rectangle alone.
 */
#include "MFontDx.h"

#include "MClassRecord.h"
#include "MRenderer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
MObject *CreateFontDx()
{
    return new (std::nothrow) MFontDx;
}

// Only the alignment and the single-line bit of the kit's flags reach the D3DX font.
DWORD Alignment(uint32_t flags)
{
    if (flags & MIFont::TEXT_CENTER)
        return DT_CENTER;
    return (flags & MIFont::TEXT_RIGHT) ? DT_RIGHT : DT_LEFT;
}
} // namespace

MClassRecord MFontDx::s_Class("MFontDx", &MFont::s_Class, CreateFontDx, 0x01010300, MClassRecord::REGISTER_LATER);

MFontDx::MFontDx() = default;

MFontDx::~MFontDx()
{
    Detach();
}

const MClassRecord *MFontDx::GetRuntimeClass() const
{
    return &s_Class;
}

HRESULT MFontDx::CreateFont(IDirect3DDevice9 *device, const MFontDesc *desc)
{
    if (!device || !desc)
        return D3DERR_INVALIDCALL;
    D3DXFONT_DESCA d3dx = {};
    // The sign of the height is dropped; INT32_MIN is caught first because its absolute value does
    // not fit in an int.
    d3dx.Height = desc->height == INT32_MIN ? INT32_MAX : std::abs(desc->height);
    d3dx.Width = UINT(desc->width);
    d3dx.Weight = FW_NORMAL;
    d3dx.MipLevels = D3DX_DEFAULT;
    d3dx.Italic = FALSE;
    d3dx.CharSet = DEFAULT_CHARSET;
    const char *face = desc->face;
    // The structure starts zeroed and the last byte is held back, so a long face name is cut but
    // still ends in NUL.
    std::strncpy(d3dx.FaceName, face ? face : "", LF_FACESIZE - 1);
    ID3DXFont *made = nullptr;
    const HRESULT hr = D3DXCreateFontIndirectA(device, &d3dx, &made);
    if (FAILED(hr))
        return hr;
    if (m_pFont)
        m_pFont->Release();
    m_pFont = made;
    m_rcSpace = RECT{0, 0, 0, 0};
    ::DrawTextA(m_pFont->GetDC(), " ", 1, &m_rcSpace, DT_CALCRECT | DT_NOCLIP);
    return hr;
}

bool MFontDx::Attach(MIUnknown *services, int32_t)
{
    return AttachFont(services, &m_Desc);
}

void MFontDx::Detach()
{
    if (m_pFont)
    {
        m_pFont->Release();
        m_pFont = nullptr;
    }
}

void MFontDx::OnLostDevice()
{
    if (m_pFont)
        m_pFont->OnLostDevice();
}

void MFontDx::OnResetDevice()
{
    if (m_pFont)
        m_pFont->OnResetDevice();
}

int32_t MFontDx::DrawText(RECT *rect, const char *text, int32_t count, uint32_t colour, uint32_t flags)
{
    if (!m_pFont)
        return 0;
    const DWORD format = Alignment(flags) | ((flags & TEXT_SINGLE_LINE) ? DT_SINGLELINE : 0);
    return m_pFont->DrawTextA(nullptr, text, count, rect, format, colour);
}

void MFontDx::MeasureText(RECT *inout, const char *text, int32_t count, uint32_t flags)
{
    if (!m_pFont || !inout)
        return;
    // The D3DX font leaves trailing spaces out of a measure; the kit counts them.
    const size_t length = !text || count < -1 ? 0 : count == -1 ? std::strlen(text) : strnlen(text, size_t(count));
    size_t kept = length;
    while (kept > 0 && text[kept - 1] == ' ')
        --kept;
    // The cap keeps the product below within 32 bits for a space up to 1024 wide.
    const int32_t spaces = int32_t(std::min<size_t>(length - kept, INT32_MAX / 1024));
    const int32_t width = spaces * (m_rcSpace.right - m_rcSpace.left);
    const DWORD format = Alignment(flags);
    RECT rect = *inout;
    m_pFont->DrawTextA(nullptr, text, int32_t(kept), &rect, DT_CALCRECT | format, 0);
    // Text with nothing left after the trim can measure as all zeros; it then takes the top and
    // bottom of a space, so a blank line keeps its height.
    if (rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0)
    {
        rect.top = m_rcSpace.top;
        rect.bottom = m_rcSpace.bottom;
    }
    if (format == DT_RIGHT)
        rect.left -= width;
    else if (format == DT_CENTER)
    {
        // Centred text grows both ways, the right side taking the odd unit: a width of 5 moves
        // left by 2 and right by 3.
        rect.left -= width / 2;
        rect.right += width - width / 2;
    }
    else
        rect.right += width;
    *inout = rect;
}

int32_t MFontDx::GetLineHeight()
{
    // Zero before the first font is made; Detach leaves the last measure in place.
    return m_rcSpace.bottom - m_rcSpace.top;
}

bool MFontDx::AttachFont(MIUnknown *renderer, const MFontDesc *desc)
{
    void *found = nullptr;
    if (!renderer || !desc || !renderer->QueryInterface(&MIID_RENDERER, &found) || !found)
        return false;
    MRenderer *owner = static_cast<MRenderer *>(found);
    const bool made = SUCCEEDED(CreateFont(owner->GetDevice(), desc));
    // The query's reference is given back only after the renderer's device has been used.
    owner->Release();
    if (made && desc != &m_Desc)
        m_Desc = *desc;
    return made;
}

bool MFontDx::SetFont(const MFontDesc *desc)
{
    IDirect3DDevice9 *device = nullptr;
    // The device comes from the current font, and GetDevice adds a reference that is released
    // below.
    if (!m_pFont || !desc || FAILED(m_pFont->GetDevice(&device)) || !device)
        return false;
    const bool made = SUCCEEDED(CreateFont(device, desc));
    device->Release();
    if (made && desc != &m_Desc)
        m_Desc = *desc;
    return made;
}
