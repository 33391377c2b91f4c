/*
 * Keeps the defaults, rectangle and font source a text is laid out with, and feeds texts from a
 * file or memory to the layout. Both ways in end in Parse, which reads these settings at that
 * moment, so a setter changes nothing already laid out until the next parse.
 */
#include "TrCTrl.h"

#include "KoLogger3.h"
#include "Platform/Files/FileApi.h"

#include <cstdio>
#include <cstring>
#include <vector>

TrCTrl::TrCTrl()
{
    m_Default.font.face = "Gulim";
    m_Default.font.size = 12;
}

TrCTrl::~TrCTrl() = default;

void TrCTrl::SetDisplayRect(const RECT &rect)
{
    m_Rect = rect;
}

// A file that cannot be opened leaves the former layout standing, unlike a null text in
// ParseMemory.
int TrCTrl::ParseFile(int, const char *path)
{
    FILE *file = path ? PlatformFOpen(path, "rb") : nullptr;
    if (!file)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("TRL: cannot open %s\n", path ? path : "(null)");
        return 0;
    }
    // One byte beyond the limit tells a text that is too long.
    std::vector<char> text(TR_MAX_TEXT + 1);
    const size_t count = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    return Parse(text.data(), count);
}

int TrCTrl::ParseMemory(int, const char *text)
{
    if (!text)
    {
        Clear();
        return 0;
    }
    // Read up to the zero byte, and never more than one byte beyond the limit.
    return Parse(text, TR_MAX_TEXT + 1);
}

// The old layout goes first, so a parse without fonts leaves no stale text. Only parses that reach
// the layout are counted.
int TrCTrl::Parse(const char *text, size_t length)
{
    m_Layout.Clear();
    if (!m_pFonts)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("TRL: no fonts to lay the text out with\n");
        return 0;
    }
    ++m_nParseCount;
    m_Layout.Parse(text, length, m_Default, m_nAlign, m_nVertAlign, m_Rect, *m_pFonts);
    return 1;
}

void TrCTrl::SetOS(int os)
{
    m_nOS = os;
}

int TrCTrl::GetOS() const
{
    return m_nOS;
}

// A null or empty face and a size out of range keep the former value; the colour is taken as it
// comes.
void TrCTrl::SetDefaultFont(const char *face, int size, DWORD colour)
{
    if (face && *face)
        m_Default.font.face.assign(face, strnlen(face, TR_MAX_VALUE));
    if (size >= TR_MIN_SIZE && size <= TR_MAX_SIZE)
        m_Default.font.size = size;
    m_Default.colour = colour;
}

void TrCTrl::SetDefaultTextAlign(int align)
{
    m_nAlign = align;
}

void TrCTrl::SetDefaultTextVertAlign(int align)
{
    m_nVertAlign = align;
}

const char *TrCTrl::HitHL(int x, int y) const
{
    return m_Layout.HitLink(x, y);
}

void TrCTrl::Clear()
{
    m_Layout.Clear();
}

const TrCLayout &TrCTrl::GetLayout() const
{
    return m_Layout;
}

int TrCTrl::GetParseCount() const
{
    return m_nParseCount;
}

// Kept by pointer, so it has to outlive the parses.
void TrCTrl::SetFontSource(TrIFontSource *fonts)
{
    m_pFonts = fonts;
}
