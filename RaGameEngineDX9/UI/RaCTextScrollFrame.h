// RaCTextScrollFrame: the base of the two screen elements that roll a text file of the UI archive
// upwards through a horizontal band of the screen, the intro text and the credits. Restore makes
// the font and reads and measures the text once; Start puts the text's top at y = 625, Update moves
// it up by the element's speed, and Draw clips it to the band through the device's viewport and
// tells the end once the text's bottom has passed the band's top (y = 143) while an owner is set.
// The element classes give the file, font, band and speed, the background and colour, and what
// the end does. The screen holder owns the element; the font is its 3D library's, the text the
// element's own, the owner borrowed.
#pragma once

#include "RaCResizeFrame.h"

#include <cstdint>
#include <memory>

class RaIIntroOwner;
class VaCFont;

// What tells one scroller from the other.
struct RaSCROLLTEXTINFO
{
    const char *szFile;  // in the UI archive
    int32_t nFontType;   // a font index (RaFONT_TYPE)
    int32_t nFontHeight; // pixels
    int32_t nLeft;       // the text rectangle's sides
    int32_t nRight;
    float fSpeed;   // pixels a second
    int32_t nClipX; // the band the text is clipped to
    int32_t nClipY;
    int32_t nClipWidth;
    int32_t nClipHeight;
    DWORD dwFormat; // the font's format for the text
};

class RaCTextScrollFrame : public RaCResizeFrame
{
  public:
    enum
    {
        LAYER = 100,
        START_Y = 625,          // the text's top when it starts
        END_Y = 143,            // the text has ended once its bottom is above this
        MAX_TEXT_SIZE = 1 << 20 // a longer file is refused
    };

    ~RaCTextScrollFrame() override;

    // From the top again: running, the text's top at 625.
    virtual void Start();
    // Not running; the scroll position 0.
    virtual void Stop();
    // Who started the element; null: nobody to tell of the end.
    void SetProcessOwner(RaIIntroOwner *owner);
    RaIIntroOwner *GetProcessOwner() const;
    int IsRunning() const;
    float GetScrollY() const;
    int GetTextHeight() const;
    // Where the text was drawn last; top and bottom follow the scroll position.
    const RECT &GetTextRect() const;
    // The whole file, ended by a zero byte; null without a text.
    const char *GetText() const;
    VaCFont *GetFont() const;

    void Finish() override;
    void Restore() override;
    void OnShow() override;
    void OnHide() override;
    void Update(float elapsed) override;
    void Draw(VaCSprite *sprite) override;

  protected:
    explicit RaCTextScrollFrame(const RaSCROLLTEXTINFO &info);
    // Under the band, before it is clipped; nothing in the base.
    virtual void DrawBackground(VaCSprite *sprite);
    // The text into its rectangle, in the element's colour.
    virtual void DrawText(RECT &rect) = 0;
    // The text's bottom has passed the band's top while an owner is set.
    virtual void OnTextEnd() = 0;
    // Whether the element has text to draw (a font and a text).
    bool HasText() const;

    const RaSCROLLTEXTINFO m_Info;
    VaCFont *m_pFont; // the holder's 3D library's; null without one
    float m_fScrollY;
    std::unique_ptr<char[]> m_pText;
    int32_t m_bRunning;
    int32_t m_nTextHeight;
    RECT m_rcText;
    RaIIntroOwner *m_pProcessOwner; // borrowed

  private:
    // The file read whole into m_pText; false (logged) when it is missing, too long or unreadable.
    bool ReadText();
};
