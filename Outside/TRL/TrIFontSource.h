// TrIFontSource: how the layout measures text. A font is named by its key (face, pixel height,
// bold); the renderer answers through the 3D library's fonts, the tests and the fuzz target through
// a double of fixed cell widths.
#pragma once

#include <string>

struct TrFontKey
{
    std::string face;
    int size = 0;
    bool bold = false;

    bool operator<(const TrFontKey &other) const
    {
        if (size != other.size)
            return size < other.size;
        if (bold != other.bold)
            return bold < other.bold;
        return face < other.face;
    }
    bool operator==(const TrFontKey &other) const = default;
};

class TrIFontSource
{
  public:
    virtual ~TrIFontSource() = default;
    // The advance of one character (one byte, or the two of a double-byte character) in pixels.
    virtual int CharWidth(const TrFontKey &font, const char *bytes, int count) = 0;
    // The height of a line of the font in pixels.
    virtual int LineHeight(const TrFontKey &font) = 0;
};
