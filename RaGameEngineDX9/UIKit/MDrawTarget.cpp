/*
 * Decides which drawing reaches the screen and passes it on with coordinates clamped to 32 bits.
 * The constructor stores the screen's edges in order, and the tests and clamps count on that
 * order. The draw methods first ask Meets, then clamp the position and call the renderer, player
 * or font. Across and Down narrow a row of repeated items to those worth drawing, through the
 * shared Steps. Boxes are half-open: the right and bottom edges are not part of them.
 */
#include "MDrawTarget.h"

#include "MIFont.h"
#include "MIPlayer.h"
#include "MRenderer.h"

#include <algorithm>
#include <utility>

namespace
{
// Rounded towards minus infinity, b > 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    // Division truncates towards zero, so a negative inexact quotient is one too high: -7 / 4
    // gives -1 with remainder -3, and the result here is -2.
    return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}
} // namespace

MDrawTarget::MDrawTarget(MRenderer *renderer) : m_pRenderer(renderer), m_nLeft(0), m_nTop(0), m_nRight(0), m_nBottom(0)
{
    if (!renderer)
        return;
    RECT screen = {0, 0, 0, 0};
    renderer->GetScreenRect(&screen);
    m_nLeft = std::min(screen.left, screen.right);
    m_nRight = std::max(screen.left, screen.right);
    m_nTop = std::min(screen.top, screen.bottom);
    m_nBottom = std::max(screen.top, screen.bottom);
}

bool MDrawTarget::Meets(int64_t l, int64_t t, int64_t r, int64_t b) const
{
    // Along each axis: a stretch overlaps the target's, or, empty, lies on one of its pixels, where
    // drawing it is harmless.
    auto along = [](int64_t from, int64_t to, int64_t low, int64_t high) {
        if (from > to)
            std::swap(from, to);
        return from < to ? from < high && to > low : from >= low && from < high;
    };
    return along(l, r, m_nLeft, m_nRight) && along(t, b, m_nTop, m_nBottom);
}

int32_t MDrawTarget::ClampX(int64_t x) const
{
    // With a right edge of 1024, an x of 5000000 becomes 1024 + 1048576 = 1049600.
    return static_cast<int32_t>(std::clamp(x, m_nLeft - MARGIN, m_nRight + MARGIN));
}

int32_t MDrawTarget::ClampY(int64_t y) const
{
    return static_cast<int32_t>(std::clamp(y, m_nTop - MARGIN, m_nBottom + MARGIN));
}

MDrawTarget::Span MDrawTarget::Steps(int64_t origin, int64_t step, int64_t count, int64_t lo, int64_t hi, int64_t from,
                                     int64_t to)
{
    Span span = {0, 0};
    if (count <= 0 || from >= to)
        return span;
    if (lo > hi)
        std::swap(lo, hi);
    if (step == 0)
    {
        // Standing items all meet the range or all miss it; a million of them over 100 pixels are
        // cut to 100.
        if (origin + hi > from && origin + lo < to)
            span.end = std::min(count, to - from);
        return span;
    }
    // Item i meets [from, to) when origin + i * step + hi > from and origin + i * step + lo < to.
    int64_t first = 0, end = 0;
    if (step > 0)
    {
        // With origin -25, step 10, items covering 0 to 10 and a range of 0 to 100, first is 15 /
        // 10 + 1 = 2 (covering -5 to 5) and end is 124 / 10 + 1 = 13, so the last item starts at
        // 95.
        first = FloorDiv(from - origin - hi, step) + 1;
        end = FloorDiv(to - origin - lo - 1, step) + 1;
    }
    else
    {
        // For a falling step the two conditions change places: the range's far edge gives the
        // first item and its near edge the end.
        first = FloorDiv(origin + lo - to, -step) + 1;
        end = FloorDiv(origin + hi - from - 1, -step) + 1;
    }
    span.first = std::clamp<int64_t>(first, 0, count);
    // The lower limit is first, so a row that misses the range gives an empty span and not a
    // reversed one.
    span.end = std::clamp<int64_t>(end, span.first, count);
    return span;
}

MDrawTarget::Span MDrawTarget::Across(int64_t origin, int64_t step, int64_t count, int64_t lo, int64_t hi) const
{
    return Steps(origin, step, count, lo, hi, m_nLeft, m_nRight);
}

MDrawTarget::Span MDrawTarget::Down(int64_t origin, int64_t step, int64_t count, int64_t lo, int64_t hi) const
{
    return Steps(origin, step, count, lo, hi, m_nTop, m_nBottom);
}

void MDrawTarget::DrawRect(int64_t l, int64_t t, int64_t r, int64_t b, uint32_t colour, int32_t style) const
{
    if (!m_pRenderer)
        return;
    // A frame lies one pixel outside its rectangle.
    const int64_t grow = style == MRenderer::STYLE_FRAME ? 1 : 0;
    if (!Meets(std::min(l, r) - grow, std::min(t, b) - grow, std::max(l, r) + grow, std::max(t, b) + grow))
        return;
    const POINT corners[] = {{ClampX(l), ClampY(t)}, {ClampX(r), ClampY(b)}};
    m_pRenderer->DrawShape(MRenderer::SHAPE_RECT, corners, 2, colour, style);
}

void MDrawTarget::DrawImage(MIPlayer *player, int64_t x, int64_t y, const RECT *source) const
{
    if (!player)
        return;
    RECT bounds = {0, 0, 0, 0};
    player->GetBounds(&bounds);
    int64_t width = int64_t(bounds.right) - bounds.left, height = int64_t(bounds.bottom) - bounds.top;
    if (source)
    {
        // A source can shrink the tested box but not enlarge it past the image's bounds.
        width = std::min(width, int64_t(source->right) - source->left);
        height = std::min(height, int64_t(source->bottom) - source->top);
    }
    if (!Meets(x + bounds.left, y + bounds.top, x + bounds.left + width, y + bounds.top + height))
        return;
    // Meeting the target, the point lies within the image's size of it.
    const POINT at = {ClampX(x), ClampY(y)};
    player->Draw(m_pRenderer, &at, source);
}

void MDrawTarget::DrawText(MIFont *font, int64_t l, int64_t t, int64_t r, int64_t b, const char *text, int32_t count,
                           uint32_t colour, uint32_t flags) const
{
    if (!font || !Meets(l, t, r, b))
        return;
    RECT rect = {ClampX(l), ClampY(t), ClampX(r), ClampY(b)};
    font->DrawText(&rect, text, count, colour, flags);
}
