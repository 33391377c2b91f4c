// TrCTrlDX: the rich-text control drawn through the 3D scene library: its fonts (one per face,
// size and weight, made on first use and kept until the control goes) measure and draw the runs;
// underlines are one-pixel lines in the run's colour. The scene library's fonts have no slant, so
// italic text is drawn upright.
#pragma once

#include "TrCTrl.h"

#include <map>
#include <unordered_map>

class VaIVane3D3;
class VaCFont;

class TrCTrlDX : public TrCTrl, private TrIFontSource
{
  public:
    TrCTrlDX();
    ~TrCTrlDX() override;

    // The scene object whose fonts draw the text; fonts of an earlier one are given back.
    void SetVane3D3(VaIVane3D3 *vane);
    int Draw(int flags) override;
    // The laid-out text's size in pixels.
    void GetWidthHeight(int *width, int *height) const;
    // The laid-out text's top left to the point, without a new layout.
    void Move(int x, int y);
    // Lines that reach above or below the rectangle are not drawn, so that a text longer than its
    // box ends at the box's last whole line; a rectangle without height draws every line.
    void SetClipRect(const RECT &rect);

  private:
    struct Font
    {
        VaCFont *font = nullptr;
        int height = 0;
        std::unordered_map<uint32_t, int> widths; // by character code
    };

    int CharWidth(const TrFontKey &font, const char *bytes, int count) override;
    int LineHeight(const TrFontKey &font) override;
    Font *GetFont(const TrFontKey &key);
    void ReleaseFonts();

    RECT m_Clip = {0, 0, 0, 0};

    VaIVane3D3 *m_pVane = nullptr;
    std::map<TrFontKey, Font> m_Fonts;
};
