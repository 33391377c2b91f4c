// RaSSpeechBalloon: the text balloon over a character's head. Chat text goes in with SetText; the
// balloon keeps up to five lines of 32 bytes in a ring (text of the system code page, a double-byte
// character never split), appears at the next Update, stays five seconds and fades out over one.
// The game only keeps its state: the 3D library's twin of the character reads the fields below and
// draws it, so they keep their order.
#pragma once

#include "VaVector3.h"

#include <cstdint>

struct RaSSpeechBalloon
{
    enum
    {
        HIDDEN = 0,
        WAITING = 1, // a new text appears at the next Update
        SHOWN = 2,
        FADING = 3
    };
    enum
    {
        LINE_COUNT = 5,
        LINE_SIZE = 32,
        LINE_TEXT = 30 // a line breaks after this many bytes, 31 when a double-byte character ends it
    };

    RaSSpeechBalloon();

    // The text (any bytes; a null text is none) joins the lines shown, or replaces the fading ones.
    void SetText(const char *text);
    // Every frame: the point is the character's position raised by its height.
    void Update(float seconds, const VaVector3 &position, float height);
    void SetState(int state);

    int32_t m_nState;
    VaVector3 m_vPosition;
    float m_fTimer;    // seconds in the current state
    float m_fScale;    // 1.0
    float m_fAlpha;    // 0.8 when shown, falling to 0 while fading
    float m_fDuration; // seconds to stay shown
    char m_szLines[LINE_COUNT][LINE_SIZE];
    int32_t m_nLastColumn; // where the last text's last character starts in its last line
    int32_t m_nLineCount;
    int32_t m_nFirstLine; // ring index of the oldest line in use
    int32_t m_nNextLine;  // ring index where the next text starts

  private:
    void AddLine(); // one more line in use, the oldest dropped beyond five
};
