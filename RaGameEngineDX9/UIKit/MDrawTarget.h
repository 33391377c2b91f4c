// MDrawTarget: where a control's drawing can land, the renderer's screen rectangle, in 64 bits.
// Positions and sizes come from page files, which patches replace, so controls work out what
// they draw in 64 bits, draw only what meets the target, visit repeated items (tiles,
// rows) only where they meet it, so that a frame never draws more than one tile per target pixel,
// and hand the renderer corners kept within a margin around the target, where the renderer's own
// sums (a frame's outer edge, text placed in its rectangle) cannot overflow.
#pragma once

#include "Platform/Base/WinDef.h"

#include <cstdint>

class MIFont;
class MIPlayer;
class MRenderer;

class MDrawTarget
{
  public:
    // Far enough outside the target that no text, image or frame edge drawn from there reaches it.
    static constexpr int64_t MARGIN = int64_t(1) << 20;

    // Items first to end - 1 of a row of items.
    struct Span
    {
        int64_t first;
        int64_t end;
    };

    // The renderer's screen rectangle; nothing meets the target of a null renderer.
    explicit MDrawTarget(MRenderer *renderer);

    // Whether the box from (l, t) to (r, b), its corners in any order, lies on the target: it
    // holds target pixels, or, empty along an axis, it lies on target pixels there.
    bool Meets(int64_t l, int64_t t, int64_t r, int64_t b) const;
    // x and y moved into the target grown by MARGIN.
    int32_t ClampX(int64_t x) const;
    int32_t ClampY(int64_t y) const;
    // Of count items at origin + i * step (i from 0), each covering origin + i * step + lo up to
    // + hi, those that meet the target's columns (Across) or rows (Down). Items that do not move
    // (step 0) are visited at most once per target pixel.
    Span Across(int64_t origin, int64_t step, int64_t count, int64_t lo, int64_t hi) const;
    Span Down(int64_t origin, int64_t step, int64_t count, int64_t lo, int64_t hi) const;

    // DrawShape of a rectangle (STYLE_FILL or STYLE_FRAME) when it shows on the target.
    void DrawRect(int64_t l, int64_t t, int64_t r, int64_t b, uint32_t colour, int32_t style) const;
    // The player's image at (x, y), with a source rectangle or none, when its bounds there meet
    // the target.
    void DrawImage(MIPlayer *player, int64_t x, int64_t y, const RECT *source) const;
    // The font's text in the rectangle, which clips it, when the rectangle meets the target.
    void DrawText(MIFont *font, int64_t l, int64_t t, int64_t r, int64_t b, const char *text, int32_t count,
                  uint32_t colour, uint32_t flags) const;

    MRenderer *m_pRenderer;
    int64_t m_nLeft, m_nTop, m_nRight, m_nBottom;

  private:
    static Span Steps(int64_t origin, int64_t step, int64_t count, int64_t lo, int64_t hi, int64_t from, int64_t to);
};
