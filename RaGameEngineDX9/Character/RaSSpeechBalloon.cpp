#include "RaSSpeechBalloon.h"

#include "Platform/Base/CodePage.h"

#include <cstring>

namespace
{
const float SHOWN_SECONDS = 5.0f;
const float FIRST_SECONDS = 3.0f; // before the first appearance
const float FADE_SECONDS = 1.0f;
const float SHOWN_ALPHA = 0.8f;
const float LEAST_ALPHA = 0.01f;
} // namespace

RaSSpeechBalloon::RaSSpeechBalloon()
    : m_nState(HIDDEN), m_vPosition(0.0f, 0.0f, 0.0f), m_fTimer(0.0f), m_fScale(1.0f), m_fAlpha(0.0f),
      m_fDuration(FIRST_SECONDS), m_szLines(), m_nLastColumn(10), m_nLineCount(0), m_nFirstLine(0), m_nNextLine(0)
{
}

void RaSSpeechBalloon::AddLine()
{
    if (++m_nLineCount > LINE_COUNT)
    {
        m_nFirstLine = (m_nFirstLine + 1) % LINE_COUNT;
        m_nLineCount = LINE_COUNT;
    }
}

// Chat from other players: any bytes. A line takes at most 31 bytes, so its 32nd stays zero, and a
// text that ends on a lead byte gives only the byte it has.
void RaSSpeechBalloon::SetText(const char *text)
{
    if (!text)
        return;
    if (m_nState == FADING)
    {
        m_nFirstLine = m_nNextLine;
        m_nLineCount = 0;
    }
    int line = m_nNextLine;
    AddLine();
    // Also for an empty text, whose line would otherwise show what the ring held there before.
    std::memset(m_szLines[line], 0, LINE_SIZE);
    const size_t length = std::strlen(text);
    size_t p = 0;
    int column = 0;
    while (p < length)
    {
        if (column == 0)
            std::memset(m_szLines[line], 0, LINE_SIZE);
        const size_t n = IsDBCSLeadByte(static_cast<BYTE>(text[p])) ? 2 : 1;
        for (size_t i = 0; i < n && text[p + i]; ++i)
            m_szLines[line][column + i] = text[p + i];
        p += n;
        if (p >= length)
            break;
        column += static_cast<int>(n);
        if (column >= LINE_TEXT)
        {
            column = 0;
            line = (line + 1) % LINE_COUNT;
            AddLine();
        }
    }
    m_nNextLine = (line + 1) % LINE_COUNT;
    m_nLastColumn = column;
    m_nState = WAITING;
}

void RaSSpeechBalloon::Update(float seconds, const VaVector3 &position, float height)
{
    m_vPosition = position;
    m_vPosition.y += height;
    switch (m_nState)
    {
    case WAITING:
        // No time is counted in the call that shows the balloon.
        m_fDuration = SHOWN_SECONDS;
        m_fScale = 1.0f;
        m_fAlpha = SHOWN_ALPHA;
        m_fTimer = 0.0f;
        m_nState = SHOWN;
        break;
    case SHOWN:
        m_fTimer += seconds;
        if (m_fTimer > m_fDuration)
        {
            m_fTimer = 0.0f;
            m_nState = FADING;
        }
        break;
    case FADING:
        m_fTimer += seconds;
        if (m_fTimer < FADE_SECONDS)
        {
            m_fAlpha = SHOWN_ALPHA - SHOWN_ALPHA * m_fTimer;
            if (m_fAlpha < LEAST_ALPHA)
                m_fAlpha = 0.0f;
        }
        else
        {
            m_nState = HIDDEN;
            m_nFirstLine = m_nNextLine;
            m_nLineCount = 0;
        }
        break;
    default:
        break;
    }
}

void RaSSpeechBalloon::SetState(int state)
{
    m_nState = state;
}
