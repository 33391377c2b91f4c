/*
 * Paints an icon slot in layers: the kit's drawing, the tinted icon, the count, the overlay and
 * the key label. Nearly all the state is in the icon holder, which Draw only reads. Without an
 * icon texture the later layers are left out too, so an empty slot shows no key label.
 */
#include "RaCRenderStatic.h"

#include "RaCTextureImage.h"
#include "RaGameAPI.h"

#include "RaIIconTextureDB.h"

#include "MClassRecord.h"

#include <cstdio>

namespace
{
MObject *CreateRenderStatic()
{
    return new RaCRenderStatic;
}

// Labels and counts end at the slot's right edge of 32 pixels; each character takes 7.
constexpr int32_t SLOT_WIDTH = 32;
constexpr int32_t CHAR_ADVANCE = 7;
constexpr int32_t GLYPH_SIZE = 16;
constexpr int32_t COUNT_DOWN = 23;
// The key-label icon of "F".
constexpr int32_t GLYPH_F = 10;
// The codes of the F1 to F10 keys.
constexpr int32_t KEY_F1 = 112;
constexpr int32_t KEY_F10 = 121;
} // namespace

MClassRecord RaCRenderStatic::s_Class("RaCRenderStatic", &MStatic::s_Class, CreateRenderStatic, 0x2083620,
                                      MClassRecord::REGISTER_LATER);

RaCRenderStatic::Holder::Holder(RaCRenderStatic &owner) : m_Owner(owner)
{
}

void RaCRenderStatic::Holder::FitToOwner()
{
    FitTo(static_cast<MIBase2D *>(&m_Owner));
    // ShowsCount reads this flag for kind 2 only.
    m_bKind2Count = 1;
}

RaCRenderStatic::RaCRenderStatic() : m_IconHolder(*this), m_bHighlight(0)
{
}

const MClassRecord *RaCRenderStatic::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCRenderStatic::SetIconSize(int32_t width, int32_t height)
{
    // Only the low 16 bits survive: 65600 becomes 64.
    m_IconHolder.m_nDrawWidth = static_cast<int16_t>(width);
    m_IconHolder.m_nDrawHeight = static_cast<int16_t>(height);
}

void RaCRenderStatic::SetHighlight(int32_t flag)
{
    m_bHighlight = flag;
}

bool RaCRenderStatic::ShowsCount() const
{
    switch (m_IconHolder.m_nKind)
    {
    case 3:
    case 4:
    case 5:
    case 7:
    case 105:
        return true;
    case 2:
        return m_IconHolder.m_bKind2Count != 0;
    default:
        return false;
    }
}

void RaCRenderStatic::DrawCount(MRenderer *renderer, int32_t left, int32_t top)
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    // Stopping at 0 and below also keeps a minus sign out of the digit lookup.
    if (!icons || m_IconHolder.m_nCount <= 0)
        return;
    char text[16];
    const int length = std::snprintf(text, sizeof(text), "%d", m_IconHolder.m_nCount);
    RaCTextureImage &image = RaClassImage<RaCRenderStatic>();
    // Right-aligned: a count of 125 has 3 digits, so x starts at left + 32 - 21 = left + 11 and
    // the digits stand at 11, 18 and 25.
    int32_t x = CoordAdd(left, SLOT_WIDTH - CHAR_ADVANCE * length);
    const int32_t y = CoordAdd(top, COUNT_DOWN);
    for (int i = 0; i < length; ++i, x = CoordAdd(x, CHAR_ADVANCE))
        image.Draw(renderer, icons->GetDigitIcon(text[i] - '0'), x, y, GLYPH_SIZE, GLYPH_SIZE, COLOUR_WHITE);
}

void RaCRenderStatic::DrawKeyLabel(MRenderer *renderer, int32_t left, int32_t top)
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    const int32_t key = m_IconHolder.m_nHotKey;
    // A negative key means no label; key 0 is drawn as "0".
    if (!icons || key < 0)
        return;
    // Codes in this range become F and a number: 112 gives "F1" and 121 gives "F10". Other codes
    // are written as plain numbers, so 5 gives "5".
    const bool function = key >= KEY_F1 && key <= KEY_F10;
    char text[16];
    const int length =
        function ? std::snprintf(text, sizeof(text), "F%d", key - 111) : std::snprintf(text, sizeof(text), "%d", key);
    RaCTextureImage &image = RaClassImage<RaCRenderStatic>();
    int32_t x = CoordAdd(left, SLOT_WIDTH - CHAR_ADVANCE * length);
    for (int i = 0; i < length; ++i, x = CoordAdd(x, CHAR_ADVANCE))
    {
        int32_t glyph = -1;
        // The letter is known by its place in the text, as the label icons are asked for by number
        // and the digits use 0 to 9.
        if (function && i == 0)
            glyph = GLYPH_F;
        else if (text[i] >= '0' && text[i] <= '9')
            glyph = text[i] - '0';
        if (glyph >= 0)
            image.Draw(renderer, icons->GetKeyLabelIcon(glyph), x, top, GLYPH_SIZE, GLYPH_SIZE, COLOUR_WHITE);
    }
}

void RaCRenderStatic::Draw(MRenderer *renderer, const POINT *offset)
{
    MStatic::Draw(renderer, offset);
    VaCTexture *icon = m_IconHolder.GetIconTexture();
    if (!icon)
        return;
    const POINT at = RaDrawOrigin(this, offset);
    const int32_t left = at.x, top = at.y;
    // Grey wins when both grey and highlight are set.
    const uint32_t colour = m_IconHolder.m_bGrey ? COLOUR_GREY : m_bHighlight ? COLOUR_HIGHLIGHT : COLOUR_WHITE;
    RaCTextureImage &image = RaClassImage<RaCRenderStatic>();
    image.Draw(renderer, icon, left, top, m_IconHolder.m_nDrawWidth, m_IconHolder.m_nDrawHeight, colour);
    if (ShowsCount())
        DrawCount(renderer, left, top);
    // Drawn untinted over the icon and its count, but before the key label, so the label stays on
    // top.
    if (m_IconHolder.m_bOverlay)
        if (RaIIconTextureDB *icons = GetIIconTexDB())
            image.Draw(renderer, icons->GetOverlayIcon(), left, top, m_IconHolder.m_nDrawWidth,
                       m_IconHolder.m_nDrawHeight, COLOUR_WHITE);
    DrawKeyLabel(renderer, left, top);
}
