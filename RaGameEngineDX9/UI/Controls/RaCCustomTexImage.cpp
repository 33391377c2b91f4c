/*
 * Builds a stack of image entries and draws it in list order over the optional picture of the
 * static control. The Add methods create an entry and hand it to Append, which makes the control
 * its owner. DrawImages places the entries through Layout when the offset changed or an entry asks
 * for it, then updates and draws the visible ones. Presses take a separate path through Press to
 * the parent.
 */
#include "RaCCustomTexImage.h"

#include "RaCUIMgr.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "RaWindowCodes.h"
#include "VaCTexture.h"

#include <climits>

using namespace RaWindowCodes;

namespace
{
MObject *CreateCustomTexImage()
{
    return new RaCCustomTexImage;
}

// The number's place in a 32 x 32 slot, as the slots draw it.
constexpr int SLOT_SIZE = 32;
} // namespace

MClassRecord RaCCustomTexImage::s_Class("RaCCustomTexImage", &MStatic::s_Class, CreateCustomTexImage, 0x2010700,
                                        MClassRecord::REGISTER_LATER);

RaCCustomTexImage::RaCCustomTexImage() : m_DrawBase(true), m_LastOffset{-1, -1}
{
}

RaCCustomTexImage::~RaCCustomTexImage()
{
    // After Destroy the list is already empty, so this second clearing does nothing.
    ClearImages();
}

const MClassRecord *RaCCustomTexImage::GetRuntimeClass() const
{
    return &s_Class;
}

bool RaCCustomTexImage::Destroy()
{
    ClearImages();
    return MStatic::Destroy();
}

RaCTexImageEntry *RaCCustomTexImage::Append(RaCTexImageEntry *entry)
{
    m_Entries.push_back(entry);
    return entry;
}

RaCTexImageEntry *RaCCustomTexImage::AddTextureImage(VaCTexture *texture)
{
    return Append(new RaCTexImageTexture(texture));
}

RaCTexImageEntry *RaCCustomTexImage::AddGifImage(VaCAnimatedGIF *gif)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    RaCTexImageEntry *entry = Append(new RaCTexImageGif(gif, ui ? ui->GetVane3D3() : nullptr));
    entry->Update(0);
    return entry;
}

RaCTexImageEntry *RaCCustomTexImage::AddImage(int kind, int index, int variant, int reserved)
{
    return Append(new RaCTexImageIcon(kind, index, variant, reserved));
}

RaCTexImageEntry *RaCCustomTexImage::AddNumberImage(int n)
{
    RaCTexImageEntry *entry = Append(new RaCTexImageNumber(n));
    // Centred, then moved 2 pixels left and up: a number 20 wide gets (32 - 20) / 2 - 2 = 4. One
    // wider than the slot gets a negative offset, 40 giving -6. The entry's size must be known by
    // the time its constructor returns.
    entry->m_nOffsetX = (SLOT_SIZE - entry->m_nWidth) / 2 - 2;
    entry->m_nOffsetY = (SLOT_SIZE - entry->m_nHeight) / 2 - 2;
    return entry;
}

RaCTexImageEntry *RaCCustomTexImage::AddCellImage(VaCTexture *texture, int w, int h, int index, int perRow)
{
    // Also keeps w from being a zero divisor below.
    if (w <= 0 || h <= 0)
    {
        g_Log.Print("A texture cell of %d x %d pixels was refused\n", w, h);
        return nullptr;
    }
    if (perRow <= 0)
        perRow = texture ? texture->GetWidth() / w : 0;
    // A texture narrower than one cell still has one cell to a row.
    if (perRow < 1)
        perRow = 1;
    // perRow is at least 1 here, so the divisions are defined. Index 10 with 8 cells to a row is
    // column 2, row 1; with 32 x 32 cells that is the rectangle 64, 32 to 96, 64.
    const int64_t column = index % perRow, row = index / perRow;
    const int64_t left = int64_t(w) * column, top = int64_t(h) * row;
    // The products are 64-bit, so a large index is caught here instead of wrapping when narrowed
    // to the rectangle. The texture's real size is not compared.
    if (left < INT_MIN || top < INT_MIN || left + w > INT_MAX || top + h > INT_MAX)
    {
        g_Log.Print("The texture cell %d lies outside the sheet\n", index);
        return nullptr;
    }
    const RECT cell = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + w),
                       static_cast<int32_t>(top + h)};
    return Append(new RaCTexImageCell(texture, cell));
}

// With duplicate ids the entry added first is returned.
RaCTexImageEntry *RaCCustomTexImage::FindImage(int id)
{
    for (RaCTexImageEntry *entry : m_Entries)
        if (entry->m_nID == id)
            return entry;
    return nullptr;
}

void RaCCustomTexImage::ClearImages()
{
    for (RaCTexImageEntry *entry : m_Entries)
    {
        // Each entry gives back what it holds before it is deleted; pointers handed out by the Add
        // methods are invalid from then on.
        entry->Release();
        delete entry;
    }
    m_Entries.clear();
}

int RaCCustomTexImage::GetImageCount() const
{
    return static_cast<int>(m_Entries.size());
}

RaCTexImageEntry *RaCCustomTexImage::GetEntry(int index)
{
    return index >= 0 && index < GetImageCount() ? m_Entries[static_cast<size_t>(index)] : nullptr;
}

void RaCCustomTexImage::Layout()
{
    POINT position;
    GetPosition(&position);
    RECT rect;
    GetRect(&rect);
    // The entries are placed at once, from the control's position plus the offset of the last
    // draw, so a call between draws uses the offset last seen.
    const int x = CoordAdd(position.x, m_LastOffset.x), y = CoordAdd(position.y, m_LastOffset.y);
    const int w = CoordSub(rect.right, rect.left), h = CoordSub(rect.bottom, rect.top);
    for (RaCTexImageEntry *entry : m_Entries)
        entry->Place(x, y, w, h);
}

void RaCCustomTexImage::DrawImages(MRenderer *renderer, const POINT *offset)
{
    if (m_Entries.empty())
        return;
    const POINT at = offset ? *offset : POINT{0, 0};
    bool pending = false;
    if (at.x != m_LastOffset.x || at.y != m_LastOffset.y)
    {
        m_LastOffset = at;
        pending = true;
    }
    // One entry with a pending layout causes all of them to be placed again.
    for (RaCTexImageEntry *entry : m_Entries)
        pending = pending || entry->m_bLayoutPending;
    if (pending)
        Layout();
    for (RaCTexImageEntry *entry : m_Entries)
    {
        // A hidden entry is not updated either, only placed.
        if (!entry->m_bVisible)
            continue;
        entry->Update(0);
        entry->Draw(renderer);
    }
}

void RaCCustomTexImage::SetPosition(const POINT *pt)
{
    MStatic::SetPosition(pt);
    // DrawImages watches the offset but not the position, so a move has to place the entries here.
    Layout();
}

void RaCCustomTexImage::Draw(MRenderer *renderer, const POINT *offset)
{
    if (m_DrawBase && GetImage())
        MStatic::Draw(renderer, offset);
    DrawImages(renderer, offset);
}

bool RaCCustomTexImage::Press(const POINT *pt, uint32_t code)
{
    RECT rect;
    GetRect(&rect);
    if (!pt || pt->x < rect.left || pt->x >= rect.right || pt->y < rect.top || pt->y >= rect.bottom)
        return false;
    MIBase2D *parent = GetParent();
    if (parent && MDynamicCast(parent, &MControl::s_Class))
        SendNotify(parent, code);
    // A press inside is consumed even when no parent control could be told.
    return true;
}

bool RaCCustomTexImage::OnLButtonDown(const POINT *pt)
{
    return Press(pt, NOTIFY_CLICK);
}

bool RaCCustomTexImage::OnRButtonDown(const POINT *pt)
{
    return Press(pt, NOTIFY_RIGHT_PRESS);
}
