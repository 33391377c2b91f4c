/*
 * Draws a window from picture slices placed in a three by three grid: corners 0, 2, 6 and 8 once
 * each, edges 1, 3, 5 and 7 and centre 4 as repeated tiles. Slices come in as chunks or through
 * SetSlice, are bound with the frame's other resources, and are measured afresh at each Draw. The
 * tiling helpers ask the draw target which tiles show, and DrawSlice cuts the last ones to the
 * room left. Methods that deal with resources or chunks handle the slices and leave the rest to
 * the base class.
 */
#include "MFrame2.h"

#include "MClassRecord.h"
#include "MDrawTarget.h"
#include "MIResource2D.h"
#include "MStatic.h"

#include <algorithm>

namespace
{
MObject *CreateFrame2()
{
    return new MFrame2;
}
} // namespace

// The record names MStatic as base, as page files and the game's lookups expect.
MClassRecord MFrame2::s_Class("MFrame2", &MStatic::s_Class, CreateFrame2, 0x02090000, MClassRecord::REGISTER_LATER);

const MClassRecord *MFrame2::GetRuntimeClass() const
{
    return &s_Class;
}

bool MFrame2::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MFrameOf::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_FRAME2)
        return Answer(static_cast<MIFrame2 *>(this), out);
    return false;
}

int32_t MFrame2::OnUnknownChunk(const MChunkHeader *header, MStream *stream)
{
    // The distance from CHUNK_SLICE is the slice's index, so CHUNK_SLICE + 4 fills the centre; ids
    // outside the range go to the base.
    if (header->classId < CHUNK_SLICE || header->classId >= CHUNK_SLICE + SLICES)
        return MFrameOf::OnUnknownChunk(header, stream);
    // Read into a temporary, so a failed read leaves the slice as it was. The size in the header
    // counts the header itself, hence the subtraction.
    MResource2DInfo read;
    const int32_t result =
        static_cast<MIObject &>(read).ReadChildren(stream, static_cast<int32_t>(header->size - sizeof(MChunkHeader)));
    if (result >= 0)
        m_Slices[header->classId - CHUNK_SLICE].Assign(read);
    return result;
}

int32_t MFrame2::WritePayload(MFileDescriptorStream *stream)
{
    int64_t total = 0;
    for (int32_t i = 0; i < SLICES; ++i)
    {
        // Written whenever it names a picture, bound or not, so a page saved early keeps it.
        if (m_Slices[i].m_Name.GetLength() == 0)
            continue;
        const int32_t written =
            static_cast<MIObject &>(m_Slices[i]).Write(stream, CHUNK_SLICE + static_cast<uint32_t>(i));
        if (written < 0)
            return -1;
        total += written;
    }
    const int32_t rest = MFrameOf::WritePayload(stream);
    // Each part fits 32 bits but the sum may not, so it is added in 64 bits and refused when too
    // large to return.
    if (rest < 0 || total + rest > INT32_MAX)
        return -1;
    return static_cast<int32_t>(total + rest);
}

void MFrame2::DropResources(MIResources *resources)
{
    for (MImageInfo &slice : m_Slices)
        slice.Unbind(resources);
    MFrameOf::DropResources(resources);
}

// A slice without a player or resource measures 0 by 0, and Draw then lets the neighbouring edges
// run into its place.
MFrame2::Extent MFrame2::SliceSize(int32_t index)
{
    Extent size = {0, 0};
    MIPlayer *player = m_Slices[index].GetPlayer();
    MIResource2D *resource = player ? player->GetResource() : nullptr;
    if (!resource)
        return size;
    RECT bounds = {0, 0, 0, 0};
    resource->GetBounds(&bounds);
    resource->Release();
    size.width = int64_t(bounds.right) - bounds.left;
    size.height = int64_t(bounds.bottom) - bounds.top;
    return size;
}

// Draws one slice at (x, y) from the origin, with width by height room for it. Where the room is
// smaller than the picture, only its top left part is drawn: 10 pixels of room for a 32 wide slice
// give a source from bounds.left to bounds.left + 10. Negative room counts as 0.
void MFrame2::DrawSlice(const MDrawTarget &target, const POINT &origin, int32_t index, int64_t x, int64_t y,
                        int64_t width, int64_t height)
{
    MIPlayer *player = m_Slices[index].GetPlayer();
    if (!player)
        return;
    const Extent size = SliceSize(index);
    const int64_t px = origin.x + x, py = origin.y + y;
    if (width >= size.width && height >= size.height)
    {
        target.DrawImage(player, px, py, nullptr);
        return;
    }
    RECT bounds = {0, 0, 0, 0};
    player->GetBounds(&bounds);
    const RECT source = {bounds.left, bounds.top,
                         CoordAdd(bounds.left, static_cast<int32_t>(std::clamp<int64_t>(width, 0, size.width))),
                         CoordAdd(bounds.top, static_cast<int32_t>(std::clamp<int64_t>(height, 0, size.height)))};
    target.DrawImage(player, px, py, &source);
}

void MFrame2::TileAcross(const MDrawTarget &target, const POINT &origin, int32_t index, int64_t y, int64_t start,
                         int64_t end)
{
    const Extent size = SliceSize(index);
    // The division below needs a positive size, and a strip whose height misses the target is
    // dropped before its tiles are counted.
    if (size.width <= 0 || size.height <= 0 || start >= end ||
        !target.Meets(target.m_nLeft, origin.y + y, target.m_nRight, origin.y + y + size.height))
        return;
    // Rounded up so a partial tile closes the strip: from 10 to 110 with 32 wide tiles, 131 / 32
    // is 4, and the fourth tile starts at 106 with 4 pixels of room.
    const int64_t count = (end - start + size.width - 1) / size.width;
    const MDrawTarget::Span span = target.Across(origin.x + start, size.width, count, 0, size.width);
    for (int64_t i = span.first; i < span.end; ++i)
    {
        const int64_t x = start + i * size.width;
        DrawSlice(target, origin, index, x, y, end - x, size.height);
    }
}

// TileAcross turned on its side: x is fixed, the tiles step by the slice's height and the last is
// cut at end.
void MFrame2::TileDown(const MDrawTarget &target, const POINT &origin, int32_t index, int64_t x, int64_t start,
                       int64_t end)
{
    const Extent size = SliceSize(index);
    if (size.width <= 0 || size.height <= 0 || start >= end ||
        !target.Meets(origin.x + x, target.m_nTop, origin.x + x + size.width, target.m_nBottom))
        return;
    const int64_t count = (end - start + size.height - 1) / size.height;
    const MDrawTarget::Span span = target.Down(origin.y + start, size.height, count, 0, size.height);
    for (int64_t i = span.first; i < span.end; ++i)
    {
        const int64_t y = start + i * size.height;
        DrawSlice(target, origin, index, x, y, size.width, end - y);
    }
}

void MFrame2::Draw(MRenderer *renderer, const POINT *offset)
{
    const POINT origin = {CoordAdd(m_Position.x, offset ? offset->x : 0),
                          CoordAdd(m_Position.y, offset ? offset->y : 0)};
    const MDrawTarget target(renderer);
    RECT rect = {0, 0, 0, 0};
    // The rectangle is taken relative to the origin, which the slice and tile helpers add to each
    // position.
    GetRect(&rect);
    const int64_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    Extent s[SLICES];
    for (int32_t i = 0; i < SLICES; ++i)
        s[i] = SliceSize(i);
    // The corner at the origin itself; the edges and the centre fill what the corners leave.
    target.DrawImage(m_Slices[0].GetPlayer(), origin.x, origin.y, nullptr);
    // An edge runs between its own two corners: with a box from 0 to 200 and corners 16 wide, the
    // tiles fill 16 to 184. When the corners use up the box, start reaches end and no tile is
    // drawn.
    TileAcross(target, origin, 1, t, l + s[0].width, r - s[2].width);
    DrawSlice(target, origin, 2, r - s[2].width, t, s[2].width, s[2].height);
    TileDown(target, origin, 3, l, t + s[0].height, b - s[6].height);
    DrawSlice(target, origin, 6, l, b - s[6].height, s[6].width, s[6].height);
    TileDown(target, origin, 5, r - s[5].width, t + s[2].height, b - s[8].height);
    DrawSlice(target, origin, 8, r - s[8].width, b - s[8].height, s[8].width, s[8].height);
    TileAcross(target, origin, 7, b - s[7].height, l + s[6].width, r - s[8].width);
    // The centre is bounded by the heights of slices 0 and 6 and the widths of slices 3 and 5; the
    // right-hand corners have no say in it.
    const int64_t top = t + s[0].height, bottom = b - s[6].height;
    const int64_t left = l + s[3].width, right = r - s[5].width;
    if (s[4].width > 0 && s[4].height > 0 && top < bottom && left < right)
    {
        const MDrawTarget::Span rows =
            target.Down(origin.y + top, s[4].height, (bottom - top + s[4].height - 1) / s[4].height, 0, s[4].height);
        const MDrawTarget::Span columns =
            target.Across(origin.x + left, s[4].width, (right - left + s[4].width - 1) / s[4].width, 0, s[4].width);
        for (int64_t row = rows.first; row < rows.end; ++row)
            for (int64_t column = columns.first; column < columns.end; ++column)
            {
                // The room passed is the distance to the right and bottom limits, so the last
                // column and row are cut there.
                const int64_t x = left + column * s[4].width, y = top + row * s[4].height;
                DrawSlice(target, origin, 4, x, y, right - x, bottom - y);
            }
    }
    // Calls MBase2D directly and not MFrameOf, after the slices, so what it draws lies over them.
    MBase2D::Draw(renderer, offset);
}

bool MFrame2::Clone(MINode **out)
{
    if (!MFrameOf::Clone(out))
        return false;
    // The base makes the copy; the slices are added only when its class record shows an MFrame2.
    if (MIObject *copy = MDynamicCast(*out, &MFrame2::s_Class))
    {
        auto *other = static_cast<MFrame2 *>(static_cast<MObject *>(copy));
        for (int32_t i = 0; i < SLICES; ++i)
            other->m_Slices[i].Assign(m_Slices[i]);
    }
    return true;
}

void MFrame2::Bind(MIResources *resources)
{
    for (MImageInfo &slice : m_Slices)
        slice.Bind(resources);
    MFrameOf::Bind(resources);
}

void MFrame2::ReplaceResource(MIResource *previous, MIResource *replacement)
{
    for (MImageInfo &slice : m_Slices)
        slice.ReplaceResource(previous, replacement);
    MFrameOf::ReplaceResource(previous, replacement);
}

bool MFrame2::UsesResource(MIResource *resource)
{
    for (MImageInfo &slice : m_Slices)
        if (slice.UsesResource(resource))
            return true;
    return MFrameOf::UsesResource(resource);
}

void MFrame2::GetSlice(int32_t index, MResource2DInfo *out)
{
    // A bad index leaves the caller's structure untouched. Class id, name and range are handed
    // out, not the bound picture.
    if (index < 0 || index >= SLICES || !out)
        return;
    out->m_nClassID = m_Slices[index].m_nClassID;
    out->m_Name = m_Slices[index].m_Name;
    out->m_Range = m_Slices[index].m_Range;
}

void MFrame2::SetSlice(int32_t index, const MResource2DInfo *info)
{
    if (index >= 0 && index < SLICES && info)
        m_Slices[index].Assign(*info);
}
