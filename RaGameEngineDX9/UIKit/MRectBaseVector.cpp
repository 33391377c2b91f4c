/*
 * Holds a rectangle in the object's own coordinates and works out everything that depends on it.
 * The position is kept apart from the rectangle, and PlacedRect joins the two for hit tests.
 * Handle codes link HitTestHandle to ResizeByHandle: the first finds the code under a point, the
 * second moves the edges that code stands for. Coordinate sums go through CoordAdd and CoordSub or
 * are done in 64 bits.
 */
#include "MRectBaseVector.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MDrawTarget.h"
#include "MRenderer.h"
#include "MStream.h"

#include <utility>

namespace
{
// Swaps edges that are the wrong way round: left 10 and right 4 become left 4 and right 10.
RECT Ordered(RECT rect)
{
    if (rect.right < rect.left)
        std::swap(rect.left, rect.right);
    if (rect.bottom < rect.top)
        std::swap(rect.top, rect.bottom);
    return rect;
}
} // namespace

// Has no create function, so objects are made from derived classes such as MRectObject.
MClassRecord MRectBaseVector::s_Class("MRectBaseVector", &MBase2D::s_Class, nullptr, 0, MClassRecord::REGISTER_LATER);

MRectBaseVector::MRectBaseVector() : m_clrFrame(0), m_clrFill(0), m_Rect{0, 0, 0, 0}
{
}

const MClassRecord *MRectBaseVector::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MRectBaseVector::OnUnknownChunk(const MChunkHeader *header, MStream *stream)
{
    if (header->classId != CHUNK_RECT)
        return MBase2D::OnUnknownChunk(header, stream);
    static_assert(sizeof(RECT) == 16, "rectangle chunk");
    // The chunk size counts its header. The subtraction is signed and 64 bits wide, so a size
    // smaller than the header gives a negative number and fails the test instead of wrapping to a
    // huge one.
    if (static_cast<int64_t>(header->size) - static_cast<int64_t>(sizeof(MChunkHeader)) <
        static_cast<int64_t>(sizeof(RECT)))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Chunk 0x%08x: %u bytes are too short for a rectangle\n", header->classId, header->size);
        return -1;
    }
    // Reads straight into the field without SetRect, so edges stored in the wrong order stay that
    // way until PlacedRect or SetRect orders them.
    return stream->Read(&m_Rect, sizeof(m_Rect)) == sizeof(m_Rect) ? static_cast<int32_t>(sizeof(m_Rect)) : -1;
}

int32_t MRectBaseVector::WritePayload(MFileDescriptorStream *stream)
{
    int32_t rect = WriteChunk(stream, CHUNK_RECT, &m_Rect, sizeof(m_Rect));
    if (rect < 0)
        return -1;
    int32_t rest = MBase2D::WritePayload(stream);
    // Tested by subtraction, because adding first could overflow the 32-bit byte count.
    if (rest < 0 || rest > INT32_MAX - rect)
        return -1;
    return rect + rest;
}

bool MRectBaseVector::Clone(MINode **out)
{
    if (!MBase2D::Clone(out))
        return false;
    void *copy = nullptr;
    // The clone comes back as a node, so its 2D interface is asked for to set the rectangle; the
    // reference this adds is released again.
    if ((*out)->QueryInterface(&MIID_BASE2D, &copy))
    {
        static_cast<MIBase2D *>(copy)->SetRect(&m_Rect);
        static_cast<MIBase2D *>(copy)->Release();
    }
    return true;
}

void MRectBaseVector::Place(const POINT *pt, MIBase2D *parent)
{
    SetParentRaw(parent);
    SetPosition(pt);
}

void MRectBaseVector::Reserved52(int32_t)
{
}

// Kind 1 centres across only, kind 2 down only, any other kind both ways. The rectangle's own
// middle is subtracted because it need not start at 0: a parent from 0 to 200 and a rectangle from
// 0 to 50 give position 100 - 25 = 75.
void MRectBaseVector::CenterInParent(int32_t kind)
{
    MIBase2D *parent = GetParent();
    if (!parent)
        return;
    RECT outer;
    parent->GetRect(&outer);
    POINT position = m_Position;
    if (kind != 2)
        position.x = CoordSub(CoordAdd(outer.left, outer.right) / 2, CoordAdd(m_Rect.left, m_Rect.right) / 2);
    if (kind != 1)
        position.y = CoordSub(CoordAdd(outer.top, outer.bottom) / 2, CoordAdd(m_Rect.top, m_Rect.bottom) / 2);
    SetPosition(&position);
}

void MRectBaseVector::CopyPlacementFrom(MIBase2D *other)
{
    MBase2D::CopyPlacementFrom(other);
    // An object of another class still passes on what the base copies, but leaves this rectangle
    // unchanged.
    if (!other || !MDynamicCast(other, &s_Class))
        return;
    RECT rect;
    other->GetRect(&rect);
    SetRect(&rect);
}

void MRectBaseVector::GetRect(RECT *out)
{
    *out = m_Rect;
}

void MRectBaseVector::SetRect(const RECT *rect)
{
    m_Rect = Ordered(*rect);
}

RECT MRectBaseVector::PlacedRect()
{
    RECT rect = Ordered(m_Rect);
    return {CoordAdd(rect.left, m_Position.x), CoordAdd(rect.top, m_Position.y), CoordAdd(rect.right, m_Position.x),
            CoordAdd(rect.bottom, m_Position.y)};
}

// Takes a point in the parent's coordinates. Each handle covers six units each way, the far edge
// excluded: one centred on 10 takes 7 to 12. A miss leaves code untouched, and code may be null.
bool MRectBaseVector::HitTestHandle(const POINT *pt, int32_t *code)
{
    const RECT r = PlacedRect();
    const int32_t midX = CoordAdd(r.left, r.right) / 2, midY = CoordAdd(r.top, r.bottom) / 2;
    // Corners before edge middles, so a small rectangle is resized by its corners.
    const struct
    {
        int32_t code, x, y;
    } handles[] = {{1, r.left, r.top}, {7, r.left, r.bottom}, {3, r.right, r.top}, {5, r.right, r.bottom},
                   {2, midX, r.top},   {6, midX, r.bottom},   {0, r.left, midY},   {4, r.right, midY}};
    for (const auto &handle : handles)
    {
        if (CoordSub(handle.x, HANDLE_HALF_SIZE) <= pt->x && pt->x < CoordAdd(handle.x, HANDLE_HALF_SIZE) &&
            CoordSub(handle.y, HANDLE_HALF_SIZE) <= pt->y && pt->y < CoordAdd(handle.y, HANDLE_HALF_SIZE))
        {
            if (code)
                *code = handle.code;
            return true;
        }
    }
    return false;
}

void MRectBaseVector::DrawHandles(MRenderer *renderer, const POINT *offset)
{
    if (!renderer)
        return;
    RECT r = m_Rect;
    if (MIBase2D *parent = GetParent())
        parent->ClientToScreenRect(&r);
    const MDrawTarget target(renderer);
    // The 64-bit type carries through the sums below, so edges near the 32-bit limits do not
    // overflow.
    const int64_t dx = CoordAdd(m_Position.x, offset ? offset->x : 0),
                  dy = CoordAdd(m_Position.y, offset ? offset->y : 0);
    const int64_t left = r.left + dx, top = r.top + dy, right = r.right + dx, bottom = r.bottom + dy;
    const int64_t midX = (left + right) / 2, midY = (top + bottom) / 2;
    const int64_t handles[][2] = {{left, midY},  {left, top},     {midX, top},    {right, top},
                                  {right, midY}, {right, bottom}, {midX, bottom}, {left, bottom}};
    for (const auto &handle : handles)
    {
        const int64_t l = handle[0] - HANDLE_HALF_SIZE, t = handle[1] - HANDLE_HALF_SIZE;
        const int64_t rr = handle[0] + HANDLE_HALF_SIZE, b = handle[1] + HANDLE_HALF_SIZE;
        // The fill goes first so that the frame stays visible on top of it.
        target.DrawRect(l, t, rr, b, 0x00ffffffu, MRenderer::STYLE_FILL);
        target.DrawRect(l, t, rr, b, 0x00000000u, MRenderer::STYLE_FRAME);
    }
}

void MRectBaseVector::ResizeByHandle(int32_t code, const POINT *pt)
{
    if (code < 0 || code > 7)
        return;
    // Brings the point from the parent's coordinates into those of the rectangle.
    const POINT local = {CoordSub(pt->x, m_Position.x), CoordSub(pt->y, m_Position.y)};
    RECT r = m_Rect;
    // Codes run clockwise from the left middle (0) through the top left corner (1) to the bottom
    // left (7); a corner moves two edges, a middle one.
    if (code == 0 || code == 1 || code == 7)
        r.left = local.x;
    if (code == 1 || code == 2 || code == 3)
        r.top = local.y;
    if (code == 3 || code == 4 || code == 5)
        r.right = local.x;
    if (code == 5 || code == 6 || code == 7)
        r.bottom = local.y;
    // The rectangle is moved back to start at 0 and the position takes up the difference, so the
    // opposite edge stays put. With position 10 and a width of 100, dragging handle 0 to 30 gives
    // left 20, position 30 and width 80: the right edge is still at 110.
    const POINT position = {CoordAdd(m_Position.x, r.left), CoordAdd(m_Position.y, r.top)};
    const RECT rect = {0, 0, CoordSub(r.right, r.left), CoordSub(r.bottom, r.top)};
    SetPosition(&position);
    // A handle dragged past the opposite edge gives a negative size here, which SetRect puts in
    // order.
    SetRect(&rect);
}

void MRectBaseVector::ApplyToMatching(int32_t, const void *, int32_t, const void *)
{
}
