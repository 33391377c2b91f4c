/*
 * Base of the screen elements that are built from parts, with moving, resizing and showing. The
 * parts keep a design rectangle, from which Relayout works out the screen rectangle that drawing
 * and hit tests use; whatever changes position or size has to end in Relayout. The mouse handlers
 * turn a hit on a part into a drag mode that DragTo carries out. Derived elements fill the parts
 * and load their textures in the virtual hooks, and reach fonts and the device through the owner.
 */
#include "RaCResizeFrame.h"

#include "RaCControl.h"
#include "RaGameAPI.h"
#include "RaIUITextureDB.h"
#include "VaCSprite.h"
#include "VaIVane3D3.h"

#include <algorithm>

RaCResizeFrame::RaCResizeFrame()
    : m_nX(0), m_nY(0), m_nBaseW(0), m_nBaseH(0), m_nW(0), m_nH(0), m_nDragMode(DRAG_NONE), m_nHitPart(0),
      m_bVisible(0), m_ptGrabOffset{0, 0}, m_ptGrab{0, 0}, m_nMinW(200), m_nMinH(100), m_nMaxW(800), m_nMaxH(600),
      m_nGrabW(0), m_nGrabH(0), m_nLayer(100), m_pOwner(nullptr), m_nTextureGroup(0)
{
}

RaCResizeFrame::~RaCResizeFrame() = default;

int RaCResizeFrame::GetLayer()
{
    return m_nLayer;
}

void RaCResizeFrame::Restore()
{
}

void RaCResizeFrame::Invalidate()
{
}

void RaCResizeFrame::Update(float)
{
}

void RaCResizeFrame::Draw(VaCSprite *sprite)
{
    if (!m_bVisible || !sprite)
        return;
    RaIUITextureDB *table = GetUITexDB();
    VaCTexture *group = table ? table->GetTexture(m_nTextureGroup) : nullptr;
    if (!group)
        return;
    sprite->Begin();
    for (const auto &entry : m_Parts)
    {
        const RaRESIZEPART &part = entry.second;
        // A part without a valid image index, or whose texture id is 0 or unknown, is skipped and
        // the others are still drawn.
        if (part.nImageIndex < 0 || size_t(part.nImageIndex) >= part.textureIDs.size())
            continue;
        const int32_t id = part.textureIDs[size_t(part.nImageIndex)];
        auto texture = id != 0 ? m_Textures.find(id) : m_Textures.end();
        if (texture == m_Textures.end())
            continue;
        const RECT &source = texture->second.rcSource;
        // The screen rectangle gives just the corner; the size is the source's, so a part widened
        // by Relayout is not stretched here.
        const RECT destination = {part.rcScreen.left, part.rcScreen.top,
                                  part.rcScreen.left + (source.right - source.left),
                                  part.rcScreen.top + (source.bottom - source.top)};
        sprite->Draw(group, &source, &destination, 0xFFFFFFFF, VaVector3(0.0f, 0.0f, 0.0f));
    }
    sprite->End();
}

void RaCResizeFrame::DragTo(int x, int y)
{
    if (m_nDragMode == DRAG_MOVE)
    {
        // Grabbed at x 130 with the frame at 100, the offset is 30; moving the pointer to 150 puts
        // the frame at 120.
        m_nX = x - m_ptGrabOffset.x;
        m_nY = y - m_ptGrabOffset.y;
        Relayout(0);
    }
    else if (m_nDragMode == DRAG_RESIZE)
        SetSize(m_nGrabW + x - m_ptGrab.x, m_nGrabH + y - m_ptGrab.y);
}

void RaCResizeFrame::OnMouseDown(int x, int y)
{
    m_nHitPart = HitPart(x, y);
    if (m_nHitPart == PART_RESIZE)
    {
        // Pointer and size are both kept from the start of the drag: 300 wide and grabbed at 400,
        // the frame is 350 wide at 450. Nothing adds up between moves, so hitting a size limit
        // causes no drift.
        m_ptGrab = {x, y};
        m_nGrabW = m_nW;
        m_nGrabH = m_nH;
        m_nDragMode = DRAG_RESIZE;
    }
    else if (m_nHitPart == PART_MOVE)
    {
        m_ptGrabOffset = {x - m_nX, y - m_nY};
        m_nDragMode = DRAG_MOVE;
    }
}

int RaCResizeFrame::OnMouseUp(int x, int y)
{
    // The last position is applied before the mode is cleared, so the returned part is looked up
    // in the final rectangles.
    DragTo(x, y);
    m_nDragMode = DRAG_NONE;
    return HitPart(x, y);
}

void RaCResizeFrame::OnMouseMove(int x, int y)
{
    DragTo(x, y);
}

void RaCResizeFrame::SetVisible(bool visible)
{
    // The hooks run just on a change, and before the flag is set: inside OnShow the frame still
    // counts as hidden. Repeated calls with the same value do not load or release again.
    if (visible && !m_bVisible)
        OnShow();
    else if (!visible && m_bVisible)
        OnHide();
    m_bVisible = visible ? 1 : 0;
}

int RaCResizeFrame::GetX()
{
    return m_nX;
}

int RaCResizeFrame::GetY()
{
    return m_nY;
}

void RaCResizeFrame::SetSize(int width, int height)
{
    // With the default limits a width of 50 becomes 200 and one of 900 becomes 800.
    m_nW = std::min(std::max(width, int(m_nMinW)), int(m_nMaxW));
    m_nH = std::min(std::max(height, int(m_nMinH)), int(m_nMaxH));
    Relayout(0);
}

void RaCResizeFrame::OnPicked(int, int)
{
}

void RaCResizeFrame::Relayout(int)
{
    // Starts from the design each time, so repeated calls do not add up. With a base width of 300
    // and a width of 350, a right-anchored part from 250 to 290 moves to 300 to 340, and a
    // width-stretched one from 10 to 290 ends at 340.
    const LONG dW = m_nW - m_nBaseW, dH = m_nH - m_nBaseH;
    for (auto &entry : m_Parts)
    {
        RaRESIZEPART &part = entry.second;
        RECT r = part.rcDesign;
        if (part.nAnchor & RaRESIZEPART::ANCHOR_RIGHT)
        {
            r.left += dW;
            r.right += dW;
        }
        if (part.nAnchor & RaRESIZEPART::ANCHOR_BOTTOM)
        {
            r.top += dH;
            r.bottom += dH;
        }
        // Set from the design rather than added to, so a part that is also anchored right gets the
        // difference once.
        if (part.nAnchor & RaRESIZEPART::STRETCH_WIDTH)
            r.right = part.rcDesign.right + dW;
        if (part.nAnchor & RaRESIZEPART::STRETCH_HEIGHT)
            r.bottom = part.rcDesign.bottom + dH;
        part.rcScreen = {m_nX + r.left, m_nY + r.top, m_nX + r.right, m_nY + r.bottom};
    }
}

void RaCResizeFrame::SetParams(int x, int y)
{
    m_nX = x;
    m_nY = y;
    Relayout(0);
}

void RaCResizeFrame::SetOwner(RaCControl *owner)
{
    m_pOwner = owner;
}

RaCControl *RaCResizeFrame::GetOwner() const
{
    return m_pOwner;
}

int RaCResizeFrame::IsVisible() const
{
    return m_bVisible;
}

int RaCResizeFrame::HitPart(int x, int y) const
{
    for (const auto &entry : m_Parts)
    {
        const RaRESIZEPART &part = entry.second;
        // Right and bottom edges count as inside. The first match wins, and 0 is the answer for no
        // hit, so a part that can be hit needs a nonzero id.
        if (part.bHit && x >= part.rcScreen.left && x <= part.rcScreen.right && y >= part.rcScreen.top &&
            y <= part.rcScreen.bottom)
            return part.nPartID;
    }
    return 0;
}

bool RaCResizeFrame::HitTest(int x, int y) const
{
    return HitPart(x, y) != 0;
}

int RaCResizeFrame::GetWidth() const
{
    return m_nW;
}

int RaCResizeFrame::GetHeight() const
{
    return m_nH;
}

int RaCResizeFrame::GetDragMode() const
{
    return m_nDragMode;
}

const RaRESIZEPART *RaCResizeFrame::FindPart(int32_t id) const
{
    auto it = m_Parts.find(id);
    return it == m_Parts.end() ? nullptr : &it->second;
}

VaIVane3D3 *RaCResizeFrame::GetOwnerVane3D3() const
{
    return m_pOwner ? m_pOwner->GetVane3D3() : nullptr;
}

IDirect3DDevice9 *RaCResizeFrame::GetOwnerDevice() const
{
    VaIVane3D3 *vane3D3 = GetOwnerVane3D3();
    return vane3D3 ? vane3D3->GetDevice() : nullptr;
}

VaCFont *RaCResizeFrame::CreateElementFont(int fontType, int height) const
{
    VaIVane3D3 *vane3D3 = GetOwnerVane3D3();
    const char *face = GetFontName(static_cast<RaFONT_TYPE>(fontType));
    // Null without an owner, its 3D library or a font name, so callers must be ready for a missing
    // font.
    if (!vane3D3 || !face)
        return nullptr;
    return vane3D3->CreateFont(0, height, face, 400, 0, 0, 1);
}

void RaCResizeFrame::ReleaseElementFont(VaCFont *&font) const
{
    if (!font)
        return;
    if (VaIVane3D3 *vane3D3 = GetOwnerVane3D3())
        vane3D3->ReleaseFont(font);
    // The caller's pointer is cleared even when there is no library to give the font to, so a
    // second call does nothing.
    font = nullptr;
}
