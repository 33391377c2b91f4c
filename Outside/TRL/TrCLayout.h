// TrCLayout: marked-up text of the system code page laid out in a display rectangle. Parse reads at
// most the given length and stops at a zero byte; the result is a list of runs (text of one style on
// one line, at screen positions) and the links' targets. The layout measures through a font source
// and draws nothing; the renderer draws the runs.
//
// Tags (names and attributes without regard to case): <br>; <font color=RRGGBB size=N face=NAME>
// ... </font>; <b>, <i>, <u>; <center> and <right> for the lines they hold; <a href=TARGET> ...
// </a>. An unknown tag is skipped; a "<" that opens no complete tag is text.
#pragma once

#include "TrIFontSource.h"

#include "Platform/Base/WinDef.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The horizontal and vertical alignments of the default text.
enum
{
    TRALIGN_LEFT = 0,
    TRALIGN_LEFT2 = 1,
    TRALIGN_CENTER = 2,
    TRALIGN_RIGHT = 3,
    TRVALIGN_TOP = 0,
    TRVALIGN_CENTER = 4,
    TRVALIGN_BOTTOM = 8,
};

// Limits against bad texts: each is logged once per parse when reached.
constexpr size_t TR_MAX_TEXT = 64 * 1024;         // bytes laid out
constexpr size_t TR_MAX_VALUE = 63;               // bytes of an attribute value
constexpr int TR_MAX_NESTING = 32;                // open style tags
constexpr int TR_MIN_SIZE = 1, TR_MAX_SIZE = 128; // font sizes in pixels

struct TrStyle
{
    TrFontKey font;
    uint32_t colour = 0xFFFFFFFF; // ARGB
    bool italic = false;
    bool underline = false;
};

struct TrRun
{
    std::string text;
    int x = 0, y = 0;          // top left
    int width = 0, height = 0; // the run's own font height; it sits on the bottom of its line
    int style = 0;             // index into Styles()
    int link = -1;             // index into Links(), -1 for none
};

class TrCLayout
{
  public:
    // Lays out at most length bytes of text (up to a zero byte, and at most TR_MAX_TEXT) in rect, whose
    // sides are taken within +-2^24.
    void Parse(const char *text, size_t length, const TrStyle &defaults, int align, int vertAlign, const RECT &rect,
               TrIFontSource &fonts);
    void Clear();
    // Shifts every run so that the text's top left is at the point.
    void Move(int x, int y);

    const std::vector<TrRun> &Runs() const
    {
        return m_Runs;
    }
    const std::vector<TrStyle> &Styles() const
    {
        return m_Styles;
    }
    const std::vector<std::string> &Links() const
    {
        return m_Links;
    }
    int Width() const
    {
        return m_Width;
    }
    int Height() const
    {
        return m_Height;
    }
    int Left() const
    {
        return m_Left;
    }
    int Top() const
    {
        return m_Top;
    }
    int LineCount() const
    {
        return m_LineCount;
    }
    // The target of the link under the point, or null.
    const char *HitLink(int x, int y) const;

  private:
    std::vector<TrRun> m_Runs;
    std::vector<TrStyle> m_Styles;
    std::vector<std::string> m_Links;
    int m_Width = 0, m_Height = 0, m_Left = 0, m_Top = 0, m_LineCount = 0;
};
