/*
 * Implements images that are aligned inside a rectangle and then drawn, one variant for each
 * source: a texture, an animated GIF, a table icon, a cell of a texture, or a number built from
 * digit icons. A variant sets its width and height, Place turns them into a position, and Draw
 * paints there. The size must therefore be known before Place, and a later change of size needs
 * Place again. Where a variant has a texture, Release drops it and Draw then paints nothing.
 */
#include "RaCTexImageEntry.h"

#include "RaCTextureImage.h"
#include "RaGameAPI.h"

#include "RaIIconTextureDB.h"
#include "VaCAnimatedGIF.h"
#include "VaIVane3D3.h"

#include "MRenderer.h"

#include <cstdio>

RaCTexImageEntry::RaCTexImageEntry()
    : m_nID(0), m_nHAlign(ALIGN_CENTRE), m_nVAlign(ALIGN_CENTRE), m_dwTint(0xFFFFFFFF), m_nOffsetX(0), m_nOffsetY(0),
      m_nWidth(0), m_nHeight(0), m_bVisible(true), m_bLayoutPending(true), m_pSource(nullptr), m_nX(0), m_nY(0)
{
}

void RaCTexImageEntry::Update(float)
{
}

void RaCTexImageEntry::Release()
{
}

VaCTexture *RaCTexImageEntry::GetTexture()
{
    return nullptr;
}

void RaCTexImageEntry::Draw(MRenderer *renderer)
{
    VaCTexture *texture = GetTexture();
    if (texture)
        DrawTexture(renderer, texture, m_nX, m_nY, m_pSource, texture->GetWidth(), texture->GetHeight());
}

void RaCTexImageEntry::DrawTexture(MRenderer *renderer, VaCTexture *texture, int x, int y, const RECT *source,
                                   int width, int height)
{
    RaClassImage<RaCTexImageEntry>().Draw(renderer, texture, x, y, width, height, m_dwTint, source);
}

void RaCTexImageEntry::Place(int x, int y, int w, int h)
{
    // In 64 bits: the sums of positions and sizes read from pages must not overflow.
    auto along = [](int64_t origin, int64_t extent, int64_t size, int64_t offset, int align, int current) {
        // With extent 100, size 40 and offset 5, near gives origin + 5, centre origin + 35 and far
        // origin + 55: at the far side the offset counts inwards. Any other alignment keeps the
        // current position.
        int64_t at = current;
        if (align == ALIGN_NEAR)
            at = origin + offset;
        else if (align == ALIGN_CENTRE)
            at = origin + (extent - size) / 2 + offset;
        else if (align == ALIGN_FAR)
            at = origin + extent - size - offset;
        // Keeps the low 32 bits, so a sum beyond the int range wraps.
        return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(at)));
    };
    m_nX = along(x, w, m_nWidth, m_nOffsetX, m_nHAlign, m_nX);
    m_nY = along(y, h, m_nHeight, m_nOffsetY, m_nVAlign, m_nY);
    m_bLayoutPending = false;
}

RaCTexImageTexture::RaCTexImageTexture(VaCTexture *texture) : m_pTexture(texture)
{
    // A null texture leaves the size at 0.
    if (texture)
    {
        m_nWidth = texture->GetWidth();
        m_nHeight = texture->GetHeight();
    }
}

void RaCTexImageTexture::Release()
{
    m_pTexture = nullptr;
}

VaCTexture *RaCTexImageTexture::GetTexture()
{
    return m_pTexture;
}

// The size stays 0 until an Update finds a frame, so Update should run before Place.
RaCTexImageGif::RaCTexImageGif(VaCAnimatedGIF *gif, VaIVane3D3 *library) : m_pGif(gif), m_pLibrary(library)
{
}

void RaCTexImageGif::Update(float)
{
    if (!m_pGif)
        return;
    m_pGif->Animate(0);
    if (VaCTexture *frame = m_pGif->GetTexture())
    {
        m_nWidth = frame->GetWidth();
        m_nHeight = frame->GetHeight();
    }
}

void RaCTexImageGif::Release()
{
    // The GIF goes back through the library passed in with it. Clearing the pointer afterwards
    // keeps a second Release from giving it back twice.
    if (m_pGif && m_pLibrary)
        m_pLibrary->ReleaseAnimatedGIF(m_pGif);
    m_pGif = nullptr;
}

VaCTexture *RaCTexImageGif::GetTexture()
{
    return m_pGif ? m_pGif->GetTexture() : nullptr;
}

RaCTexImageIcon::RaCTexImageIcon(int kind, int index, int variant, int reserved)
    : m_nKind(kind), m_nIndex(index), m_nVariant(variant), m_nReserved(reserved), m_pTexture(nullptr)
{
    // Takes a reference, which Release gives back by the same four numbers; that is why they are
    // stored.
    if (RaIIconTextureDB *icons = GetIIconTexDB())
        m_pTexture = icons->CreateIconTexture(kind, index, variant, reserved);
    // Without a texture the size is 1 x 1, not 0.
    m_nWidth = m_pTexture ? m_pTexture->GetWidth() : 1;
    m_nHeight = m_pTexture ? m_pTexture->GetHeight() : 1;
}

void RaCTexImageIcon::Release()
{
    // Only a reference the table gave is given back, and only while the table is there.
    if (m_pTexture)
        if (RaIIconTextureDB *icons = GetIIconTexDB())
            icons->ReleaseIconTexture(m_nKind, m_nIndex, m_nVariant, m_nReserved);
    m_pTexture = nullptr;
}

VaCTexture *RaCTexImageIcon::GetTexture()
{
    return m_pTexture;
}

RaCTexImageCell::RaCTexImageCell(VaCTexture *texture, const RECT &cell) : m_pTexture(texture), m_Cell(cell)
{
    // Points into this object, so a memberwise copy would still refer to the first entry's cell.
    m_pSource = &m_Cell;
    m_nWidth = cell.right - cell.left;
    m_nHeight = cell.bottom - cell.top;
}

void RaCTexImageCell::Release()
{
    m_pTexture = nullptr;
}

VaCTexture *RaCTexImageCell::GetTexture()
{
    return m_pTexture;
}

RaCTexImageNumber::RaCTexImageNumber(int number)
{
    // Room for any 32-bit value: -2147483648 takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", number);
    m_Text = text;
    // A minus sign counts as a character, so -12 is three advances wide.
    m_nWidth = DIGIT_ADVANCE * static_cast<int>(m_Text.size());
    m_nHeight = DIGIT_ADVANCE;
}

VaCTexture *RaCTexImageNumber::GetTexture()
{
    // A number has no single texture, which is why it has its own Draw.
    return nullptr;
}

void RaCTexImageNumber::Draw(MRenderer *renderer)
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    if (!icons)
        return;
    int x = m_nX;
    for (char c : m_Text)
    {
        if (c >= '0' && c <= '9')
            DrawTexture(renderer, icons->GetDigitIcon(c - '0'), x, m_nY, nullptr, DIGIT_SIZE, DIGIT_SIZE);
        // Moves on for a minus sign too, which has no glyph here and leaves a gap.
        x += DIGIT_ADVANCE;
    }
}

const std::string &RaCTexImageNumber::GetText() const
{
    return m_Text;
}
