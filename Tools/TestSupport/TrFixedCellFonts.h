// A font source of the rich-text layout with fixed cells and no device: a single-byte character is
// half the font's size wide, a double-byte one the whole size; a line is the size high.
#pragma once

#include "TrIFontSource.h"

class TrFixedCellFonts : public TrIFontSource
{
  public:
    int CharWidth(const TrFontKey &font, const char *, int count) override
    {
        return count == 2 ? font.size : font.size / 2;
    }
    int LineHeight(const TrFontKey &font) override
    {
        return font.size;
    }
};
