// RaCCustomEditBox: the game's edit box: Tab gives the focus to the control its frame named, a
// child scroll bar follows the text's lines, the text is kept within a length counted in UTF-16
// characters (one character taken off per key), and a press on it tells the parent
// (notification 1). Its frame sets the next control and the limit; neither is owned.
#pragma once

#include "MEditBox.h"

class MScrollBar;

class RaCCustomEditBox : public MEditBox
{
  public:
    enum : uint32_t
    {
        NOTIFY_PRESSED = 1,
    };
    enum
    {
        // The text is measured up to this many UTF-16 characters.
        MEASURE_LIMIT = 260,
    };

    static MClassRecord s_Class; // "RaCCustomEditBox", class id 0x2060900, made from page data

    RaCCustomEditBox();

    const MClassRecord *GetRuntimeClass() const override;
    // After the page data: the first scroll bar among the children becomes the box's.
    void OnLoaded() override;
    using MEditBox::OnLoaded;
    bool Destroy() override;

    // The scroll bar's range: text lines - the lines the box shows.
    void UpdateScrollRange();
    // The text's length in UTF-16 characters, at most MEASURE_LIMIT.
    int GetWideLength();

    bool OnLButtonDown(const POINT *pt) override;
    // Keys: ignored while read-only; Tab to the next control; the kit's handling, then the limit.
    void KeyInput(int32_t key, uint32_t flags) override;
    // Typed text: the kit's handling, then the limit.
    void OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length) override;

    MIBase2D *m_NextControl;
    MScrollBar *m_ScrollBar;
    int m_MaxLength; // UTF-16 characters, -1 no limit

  private:
    void FollowLines();
    void KeepToLimit();
};
