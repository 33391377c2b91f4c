// RaCCustomTRLView: a static control that shows marked-up text through the rich-text library
// (TrCTrlDX, owned from construction to destroy), drawn with the UI manager's 3D library. The
// layout is made again only when the text changes or the control is drawn at another offset
// (its frame moved); otherwise every draw reuses it.
#pragma once

#include "MStatic.h"

#include <string>

class TrCTrlDX;

class RaCCustomTRLView : public MStatic
{
  public:
    enum
    {
        DEFAULT_FONT_TYPE = 7,
        DEFAULT_FONT_SIZE = 13,
    };
    static constexpr uint32_t DEFAULT_FONT_COLOUR = 0xFFFF0000;

    static MClassRecord s_Class; // "RaCCustomTRLView", class id 0x2010800, made from page data

    RaCCustomTRLView();
    ~RaCCustomTRLView() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Deletes the rich-text object, then the kit's destroy.
    bool Destroy() override;

    // The text is laid out again at the next draw.
    void SetText(const char *text);
    const std::string &GetText() const;
    // Does not lay the text out again by itself.
    void SetDefaultFont(const char *face, int size, uint32_t colour);
    void SetDefaultTextAlign(int align);
    void SetDefaultTextVertAlign(int align);
    // The control's rectangle on the screen becomes the display rectangle; the text is parsed.
    void Relayout();
    // Null after destroy.
    TrCTrlDX *GetRichText() const;

    // Only the text: no picture, no children.
    void Draw(MRenderer *renderer, const POINT *offset) override;

  private:
    std::string m_Text;
    TrCTrlDX *m_pRichText;
    bool m_bFontSet;
    POINT m_LastOffset;
};
