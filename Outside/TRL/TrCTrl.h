// TrCTrl: the rich-text library's control: a marked-up text laid out in a display rectangle once
// per parse and drawn as often as its owner draws. The caller owns it and destroys it through the
// virtual destructor. A renderer (TrCTrlDX) gives the fonts and draws; the base keeps the text's
// defaults, the layout and its links.
#pragma once

#include "TrCLayout.h"

#include "Platform/Base/WinDef.h"

#include <string>

class TrCTrl
{
  public:
    TrCTrl();
    TrCTrl(const TrCTrl &) = delete;
    TrCTrl &operator=(const TrCTrl &) = delete;

    // The virtual operations, in the library's order.
    virtual void SetDisplayRect(const RECT &rect);
    // A plain file of marked-up text by path, bounded as the memory form. 1 laid out, 0 not.
    virtual int ParseFile(int flags, const char *path);
    // A zero-ended text of the system code page, laid out in the display rectangle.
    virtual int ParseMemory(int flags, const char *text);
    virtual int Draw(int flags) = 0;
    virtual ~TrCTrl();

    // Kept; it changes nothing (the game always passes 0).
    void SetOS(int os);
    int GetOS() const;
    void SetDefaultFont(const char *face, int size, DWORD colour);
    // 0 and 1 left, 2 centred, 3 right; vertically 0 top, 4 centred, 8 bottom.
    void SetDefaultTextAlign(int align);
    void SetDefaultTextVertAlign(int align);
    // The target of the link under the point, or null.
    const char *HitHL(int x, int y) const;
    void Clear();

    // The layout as it stands and how many layouts were made (for the tests).
    const TrCLayout &GetLayout() const;
    int GetParseCount() const;

  protected:
    // Lays out text[0, length) with the fonts of the renderer; 0 without fonts.
    int Parse(const char *text, size_t length);
    void SetFontSource(TrIFontSource *fonts);

    TrCLayout m_Layout;

  private:
    TrIFontSource *m_pFonts = nullptr;
    RECT m_Rect = {0, 0, 0, 0};
    TrStyle m_Default;
    int m_nAlign = TRALIGN_LEFT;
    int m_nVertAlign = TRVALIGN_TOP;
    int m_nOS = 0;
    int m_nParseCount = 0;
};
