/*
 * Measures and draws the laid-out text with fonts made through the scene library. The base class
 * calls back into CharWidth and LineHeight while it parses, and Draw later uses the same cached
 * fonts, with GetFont as the one place that makes them. A vane has to be set before a text is
 * parsed, as without one characters measure 0.
 */
#include "TrCTrlDX.h"

#include "VaCFont.h"
#include "VaIVane3D3.h"

#include "KoLogger3.h"
#include "Platform/Direct3D9/D3D9.h"

#include <algorithm>

namespace
{
const int FONT_WEIGHT_NORMAL = 400;
const int FONT_WEIGHT_BOLD = 700;
const int FONT_CHARSET_DEFAULT = 1;
// DrawText's flags beyond the scene library's named formats: one line, not clipped.
const DWORD TEXT_SINGLELINE = 0x20;
const DWORD TEXT_NOCLIP = 0x100;
} // namespace

TrCTrlDX::TrCTrlDX()
{
    SetFontSource(this);
}

// The fonts go back through m_pVane, so the vane has to be still alive here.
TrCTrlDX::~TrCTrlDX()
{
    ReleaseFonts();
}

void TrCTrlDX::SetVane3D3(VaIVane3D3 *vane)
{
    if (vane == m_pVane)
        return;
    // Fonts go back to the vane that made them, so this comes before the pointer changes.
    ReleaseFonts();
    m_pVane = vane;
}

void TrCTrlDX::ReleaseFonts()
{
    if (m_pVane)
        for (auto &[key, font] : m_Fonts)
            if (font.font)
                m_pVane->ReleaseFont(font.font);
    m_Fonts.clear();
}

// Null when the font is missing. Either answer is cached until ReleaseFonts, including an entry
// made while no vane was set, which SetVane3D3 clears when it takes a vane.
TrCTrlDX::Font *TrCTrlDX::GetFont(const TrFontKey &key)
{
    auto found = m_Fonts.find(key);
    if (found != m_Fonts.end())
        return found->second.font ? &found->second : nullptr;
    Font &font = m_Fonts[key];
    if (!m_pVane)
        return nullptr;
    // A font that cannot be made is remembered as missing, so it is asked for once.
    font.font = m_pVane->CreateFont(0, key.size, key.face.c_str(), key.bold ? FONT_WEIGHT_BOLD : FONT_WEIGHT_NORMAL, 0,
                                    0, FONT_CHARSET_DEFAULT);
    if (!font.font)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("TRL: no font %s of %d pixels\n", key.face.c_str(), key.size);
        return nullptr;
    }
    RECT rect = {0, 0, 0, 0};
    font.height = font.font->PutText("H", 1, &rect, VAFONT_CALCRECT | TEXT_SINGLELINE);
    if (font.height <= 0)
        font.height = key.size;
    return &font;
}

int TrCTrlDX::CharWidth(const TrFontKey &key, const char *bytes, int count)
{
    Font *font = GetFont(key);
    if (!font || count <= 0)
        return 0;
    // A two-byte character becomes lead byte high, trail byte low: B0 A1 gives 0xB0A1. The uint8_t
    // casts keep bytes from 0x80 up from being sign-extended.
    const uint32_t code = count == 2 ? uint32_t(uint8_t(bytes[0])) << 8 | uint8_t(bytes[1]) : uint8_t(bytes[0]);
    auto found = font->widths.find(code);
    if (found != font->widths.end())
        return found->second;
    int width = 0;
    if (code == ' ' || code == '\t')
    {
        // A blank alone measures as nothing: it is the difference it makes between two letters.
        RECT pair = {0, 0, 0, 0}, blank = {0, 0, 0, 0};
        font->font->PutText("H H", 3, &pair, VAFONT_CALCRECT | TEXT_SINGLELINE);
        font->font->PutText("HH", 2, &blank, VAFONT_CALCRECT | TEXT_SINGLELINE);
        // If "H H" measures 25 and "HH" 18, the blank is 7 wide. A tab gets the same width.
        width = int((pair.right - pair.left) - (blank.right - blank.left));
    }
    else
    {
        RECT rect = {0, 0, 0, 0};
        font->font->PutText(bytes, count, &rect, VAFONT_CALCRECT | TEXT_SINGLELINE);
        width = int(rect.right - rect.left);
    }
    width = std::max(0, width);
    font->widths.emplace(code, width);
    return width;
}

int TrCTrlDX::LineHeight(const TrFontKey &key)
{
    Font *font = GetFont(key);
    return font ? font->height : 0;
}

int TrCTrlDX::Draw(int)
{
    if (!m_pVane)
        return 0;
    IDirect3DDevice9 *device = m_pVane->GetDevice();
    const std::vector<TrStyle> &styles = m_Layout.Styles();
    for (const TrRun &run : m_Layout.Runs())
    {
        // A run is drawn whole or not at all, judged by height only: with a clip from 0 to 100,
        // one at y 95 and 12 high is left out. A clip without height turns the test off.
        if (m_Clip.bottom > m_Clip.top && (run.y < m_Clip.top || run.y + run.height > m_Clip.bottom))
            continue;
        const TrStyle &style = styles[size_t(run.style)];
        Font *font = GetFont(style.font);
        if (!font)
            continue;
        RECT rect = {run.x, run.y, run.x + run.width, run.y + run.height};
        font->font->PutText(run.text.c_str(), int(run.text.size()), &rect, VAFONT_LEFT | TEXT_SINGLELINE | TEXT_NOCLIP,
                            style.colour);
        if (style.underline && device && run.width > 0)
        {
            // The underline is the bottom pixel row of the run, filled by clearing that strip of
            // the render target.
            const D3DRECT line = {run.x, run.y + run.height - 1, run.x + run.width, run.y + run.height};
            device->Clear(1, &line, D3DCLEAR_TARGET, style.colour, 1.0f, 0);
        }
    }
    return 1;
}

void TrCTrlDX::GetWidthHeight(int *width, int *height) const
{
    if (width)
        *width = m_Layout.Width();
    if (height)
        *height = m_Layout.Height();
}

// Holds until the next parse, which places the text in the display rectangle again.
void TrCTrlDX::Move(int x, int y)
{
    m_Layout.Move(x, y);
}

void TrCTrlDX::SetClipRect(const RECT &rect)
{
    m_Clip = rect;
}
