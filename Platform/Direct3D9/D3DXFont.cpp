// The D3DX font: glyphs rendered by FreeType into one alpha texture of the device's context and
// drawn from there as screen quads.
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3DX9.h"
#include "Platform/Direct3D9/D3DX9Testing.h"
#include "Platform/Direct3D9/D3DXDeviceObject.h"
#include "Platform/Direct3D9/GdiFontFace.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace
{
// Draws text by packing glyph coverage into one alpha texture per font and queuing a textured
// screen quad for each visible glyph. D3DXCreateFontIndirectA makes the GDI font and a memory DC,
// records the description for PlatformD3DXLastFontDesc, and hands both handles to a D3DXFont,
// which deletes them at its end. DrawTextA splits and measures the lines, then Place finds or
// uploads each glyph and Flush queues the quads. Queued quads still depend on the atlas, so its
// space may be reused only after D3DXFlushScreenQuads.
constexpr int ATLAS_SIZE = 1024;

// Guards the two values below, which all fonts of the process share.
std::mutex g_lastLock;
bool g_bMadeOne = false;
D3DXFONT_DESCA g_LastDesc = {};

class D3DXFont final : public D3DXDeviceObject<ID3DXFont>
{
  public:
    D3DXFont(IDirect3DDevice9 *device, const D3DXFONT_DESCA &desc, HFONT font, HDC dc)
        : D3DXDeviceObject(device), m_Desc(desc), m_hFont(font), m_hDc(dc), m_pFace(GdiFontFace::FromHandle(font))
    {
    }

    HRESULT GetDevice(IDirect3DDevice9 **device) override
    {
        if (!device)
            return D3DERR_INVALIDCALL;
        m_pDevice->AddRef();
        *device = m_pDevice;
        return D3D_OK;
    }
    HRESULT GetDescA(D3DXFONT_DESCA *desc) override
    {
        if (!desc)
            return D3DERR_INVALIDCALL;
        *desc = m_Desc;
        return D3D_OK;
    }
    HDC GetDC() override
    {
        return m_hDc;
    }
    INT DrawTextA(ID3DXSprite *sprite, LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR colour) override;

  private:
    struct Quad
    {
        int x, y, w, h; // on the screen
        int u, v;       // in the atlas
    };
    struct Slot
    {
        int u, v;
    };

    // The texture can only be deleted with its context current; without that the GL call is left
    // out. The DC goes before the font because GDI does not delete a font that is still selected
    // into a DC.
    ~D3DXFont() override
    {
        if (m_nAtlas && PlatformD3D9MakeCurrent(m_pDevice))
            glDeleteTextures(1, &m_nAtlas);
        DeleteDC(m_hDc);
        DeleteObject(m_hFont);
    }
    // The glyph's place in the atlas; false when the atlas is full.
    bool Place(char32_t ch, const GdiGlyph &glyph, Slot &slot);
    void Flush(std::vector<Quad> &quads, D3DCOLOR colour);

    D3DXFONT_DESCA m_Desc;
    HFONT m_hFont;
    HDC m_hDc;
    // Looked up from m_hFont and not deleted here. When it is null, DrawTextA returns 0 and draws
    // nothing.
    GdiFontFace *m_pFace;
    GLuint m_nAtlas = 0;
    // The next free place: glyphs fill a shelf from left to right, and m_nShelfHeight is the
    // tallest glyph on it so far.
    int m_nShelfX = 0, m_nShelfY = 0, m_nShelfHeight = 0;
    // Holds exactly the characters whose coverage is in the atlas now, so it must be cleared
    // whenever the shelf position is reset.
    std::map<char32_t, Slot> m_Slots;
};

bool D3DXFont::Place(char32_t ch, const GdiGlyph &glyph, Slot &slot)
{
    auto found = m_Slots.find(ch);
    if (found != m_Slots.end())
    {
        slot = found->second;
        return true;
    }
    // Such a glyph fits no atlas, even an empty one, so DrawTextA's second try fails too and the
    // glyph is skipped.
    if (glyph.width > ATLAS_SIZE || glyph.rows > ATLAS_SIZE)
        return false;
    // Starts a new shelf when the row is used up: at x 1010 a glyph 20 wide would end at 1030,
    // past 1024, so it goes to x 0, one texel below the tallest glyph of the old shelf.
    if (m_nShelfX + glyph.width > ATLAS_SIZE)
    {
        m_nShelfX = 0;
        m_nShelfY += m_nShelfHeight + 1;
        m_nShelfHeight = 0;
    }
    if (m_nShelfY + glyph.rows > ATLAS_SIZE)
        return false;
    slot = {m_nShelfX, m_nShelfY};
    // Coverage rows are packed without padding. With an alignment of 4, OpenGL would step 8 bytes
    // for each row of a glyph 5 wide and shear the picture, so it is set to 1 for the upload and
    // then put back.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, m_nAtlas);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.u, slot.v, glyph.width, glyph.rows, GL_ALPHA, GL_UNSIGNED_BYTE,
                    glyph.coverage.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // The extra texel keeps neighbouring glyphs apart.
    m_nShelfX += glyph.width + 1;
    m_nShelfHeight = std::max(m_nShelfHeight, glyph.rows);
    m_Slots[ch] = slot;
    return true;
}

void D3DXFont::Flush(std::vector<Quad> &quads, D3DCOLOR colour)
{
    // Turns texels into texture coordinates from 0 to 1, so texel 512 becomes 0.5. The corners
    // below run from the top left through top right and bottom right to bottom left, in the same
    // order for positions and coordinates.
    const float scale = 1.0f / float(ATLAS_SIZE);
    for (const Quad &q : quads)
    {
        const float u0 = float(q.u) * scale, v0 = float(q.v) * scale;
        const float u1 = float(q.u + q.w) * scale, v1 = float(q.v + q.h) * scale;
        const D3DXScreenQuad quad = {{float(q.x), float(q.y), float(q.x + q.w), float(q.y), float(q.x + q.w),
                                      float(q.y + q.h), float(q.x), float(q.y + q.h)},
                                     {u0, v0, u1, v0, u1, v1, u0, v1},
                                     colour,
                                     m_nAtlas,
                                     true,
                                     D3DX_GL_SRC_ALPHA,
                                     D3DX_GL_INV_SRC_ALPHA,
                                     true};
        D3DXQueueScreenQuad(m_pDevice, quad);
    }
    quads.clear();
}

INT D3DXFont::DrawTextA(ID3DXSprite *, LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR colour)
{
    if (!rect || !m_pFace)
        return 0;
    const std::u32string chars = GdiFontFace::Decode(text, count);
    // Lines at line feeds; carriage returns take no room.
    std::vector<std::pair<size_t, size_t>> lines;
    size_t begin = 0;
    // Runs one step past the last character so that the final line is stored too. "ab\ncd" gives
    // the ranges 0 to 2 and 3 to 5, end excluded; a trailing line feed adds an empty line that
    // counts towards the height.
    for (size_t i = 0; i <= chars.size(); ++i)
        if (i == chars.size() || (chars[i] == U'\n' && !(format & DT_SINGLELINE)))
        {
            lines.emplace_back(begin, i);
            begin = i + 1;
        }
    const int cell = m_pFace->CellHeight();
    std::vector<int32_t> widths;
    int32_t widest = 0;
    for (const auto &line : lines)
    {
        widths.push_back(m_pFace->LineWidth(chars, line.first, line.second));
        widest = std::max(widest, widths.back());
    }
    // Empty text still yields one empty range above, so its height is set to 0 here.
    const INT height = chars.empty() ? 0 : INT(lines.size()) * cell;
    auto lineLeft = [&](int32_t width) {
        if (format & DT_RIGHT)
            return rect->right - width;
        if (format & DT_CENTER)
            return rect->left + (rect->right - rect->left - width) / 2;
        return rect->left;
    };
    // DT_VCENTER centres the lines' block within the rectangle's height.
    const LONG top = (format & DT_VCENTER) ? rect->top + (rect->bottom - rect->top - height) / 2 : rect->top;
    // Measuring only: the rectangle is rewritten around the widest line, and neither the atlas nor
    // the device is touched, so this also works while the device is lost.
    if (format & DT_CALCRECT)
    {
        if (chars.empty())
        {
            *rect = RECT{0, 0, 0, 0};
            return 0;
        }
        const LONG left = lineLeft(widest);
        *rect = RECT{left, top, left + widest, top + height};
        return height;
    }
    if (chars.empty())
        return 0;
    // In the open screen drawing: text between the UI's pictures and fills saves no state of its own.
    if (m_bLost || !D3DXOpenSpriteDrawing(m_pDevice, true))
        return 0;
    // Made at the first real drawing, when the context is open; a font used only for measuring
    // never gets a texture.
    if (!m_nAtlas)
    {
        glGenTextures(1, &m_nAtlas);
        glBindTexture(GL_TEXTURE_2D, m_nAtlas);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Zero coverage everywhere, so the gaps between glyphs stay transparent.
        const std::vector<uint8_t> clear(size_t(ATLAS_SIZE) * ATLAS_SIZE, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, ATLAS_SIZE, ATLAS_SIZE, 0, GL_ALPHA, GL_UNSIGNED_BYTE, clear.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    const bool clip = !(format & DT_NOCLIP);
    std::vector<Quad> quads;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        int32_t penX = lineLeft(widths[n]);
        // Glyphs hang from the baseline: with top 10, cell 16 and ascent 12, the second line's
        // baseline is 10 + 16 + 12 = 38, and a glyph whose top is 9 starts at y 29.
        const int32_t baseline = top + int32_t(n) * cell + m_pFace->Ascent();
        for (size_t i = lines[n].first; i < lines[n].second; ++i)
        {
            const GdiGlyph &glyph = m_pFace->Glyph(chars[i]);
            Quad q{penX + glyph.left, baseline - glyph.top, glyph.width, glyph.rows, 0, 0};
            // The pen moves before any of the skips below, so blanks, clipped glyphs and glyphs
            // that cannot be placed still take up their width.
            penX += glyph.advance;
            if (glyph.width == 0 || glyph.rows == 0)
                continue;
            Slot slot{};
            if (!Place(chars[i], glyph, slot))
            {
                // A full atlas starts again once what it holds is drawn.
                Flush(quads, colour);
                // Earlier calls may also have quads waiting on this atlas, so the whole queue is
                // drawn before new glyphs overwrite the old ones.
                D3DXFlushScreenQuads();
                m_Slots.clear();
                m_nShelfX = m_nShelfY = m_nShelfHeight = 0;
                if (!Place(chars[i], glyph, slot))
                    continue;
            }
            q.u = slot.u;
            q.v = slot.v;
            if (clip)
            {
                const int x0 = std::max<int>(q.x, rect->left), y0 = std::max<int>(q.y, rect->top);
                const int x1 = std::min<int>(q.x + q.w, rect->right), y1 = std::min<int>(q.y + q.h, rect->bottom);
                if (x0 >= x1 || y0 >= y1)
                    continue;
                // The texture origin moves by as much as the screen origin, so the glyph is cut
                // and not squeezed. With x -3, width 10, u 50 and a left edge of 0, it becomes x
                // 0, width 7, u 53.
                q = Quad{x0, y0, x1 - x0, y1 - y0, q.u + (x0 - q.x), q.v + (y0 - q.y)};
            }
            quads.push_back(q);
        }
    }
    Flush(quads, colour);
    return height;
}
} // namespace

HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9 *device, const D3DXFONT_DESCA *desc, ID3DXFont **font)
{
    if (!font)
        return D3DERR_INVALIDCALL;
    *font = nullptr;
    if (!device || !desc)
        return D3DERR_INVALIDCALL;
    LOGFONTA logFont = {};
    logFont.lfHeight = desc->Height;
    // Width and weight are unsigned in the description but signed in LOGFONTA; the caps keep large
    // values from turning negative.
    logFont.lfWidth = LONG(std::min<UINT>(desc->Width, 0x7FFFFFFF));
    logFont.lfWeight = LONG(std::min<UINT>(desc->Weight, 1000));
    logFont.lfItalic = desc->Italic ? 1 : 0;
    logFont.lfCharSet = desc->CharSet;
    logFont.lfOutPrecision = desc->OutputPrecision;
    logFont.lfQuality = desc->Quality;
    logFont.lfPitchAndFamily = desc->PitchAndFamily;
    // The whole array is copied and its last byte forced to zero, so a name that fills the field
    // is cut to LF_FACESIZE - 1 characters but still terminated.
    std::memcpy(logFont.lfFaceName, desc->FaceName, LF_FACESIZE);
    logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    HFONT gdiFont = CreateFontIndirectA(&logFont);
    if (!gdiFont)
        return D3DXERR_INVALIDDATA;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, gdiFont);
    D3DXFONT_DESCA kept = *desc;
    kept.FaceName[LF_FACESIZE - 1] = '\0';
    {
        std::lock_guard<std::mutex> guard(g_lastLock);
        g_LastDesc = kept;
        g_bMadeOne = true;
    }
    *font = new D3DXFont(device, kept, gdiFont, dc);
    return D3D_OK;
}

// False until a font has been made; out is then left untouched.
bool PlatformD3DXLastFontDesc(D3DXFONT_DESCA *out)
{
    std::lock_guard<std::mutex> guard(g_lastLock);
    if (!out || !g_bMadeOne)
        return false;
    *out = g_LastDesc;
    return true;
}
