/*
 * Compares, searches and counts text by whole characters of the system code page. The compares and
 * the count step through NextChar, which joins a lead byte and its trail into one number; the
 * search steps by the same rule but matches bytes.
 */
#include "Platform/Base/MbString.h"
#include "Platform/Base/CodePage.h"

#include <cstring>

namespace
{
// The character at *p, with p moved past it; 0 at the end of the text.
unsigned int NextChar(const unsigned char *&p)
{
    unsigned int c = *p;
    if (c == 0)
        return 0;
    ++p;
    if (IsDBCSLeadByte(static_cast<BYTE>(c)))
    {
        if (*p == 0)
            return 0;
        // The bytes 0x81 0x41 become 0x8141 under code page 949.
        c = (c << 8) | *p++;
    }
    return c;
}

unsigned int FoldAscii(unsigned int c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

template <bool fold> int CompareChars(const unsigned char *a, const unsigned char *b)
{
    if (!a || !b)
        return _NLSCMPERROR;
    for (;;)
    {
        unsigned int ca = NextChar(a);
        unsigned int cb = NextChar(b);
        if (fold)
        {
            // Folding after the bytes are joined leaves 0x8141 alone, though its trail byte is an
            // 'A'.
            ca = FoldAscii(ca);
            cb = FoldAscii(cb);
        }
        if (ca != cb)
            return ca > cb ? 1 : -1;
        // Both characters are equal here, so one zero means both texts have ended.
        if (ca == 0)
            return 0;
    }
}
} // namespace

int _mbscmp(const unsigned char *a, const unsigned char *b)
{
    return CompareChars<false>(a, b);
}

int _mbsicmp(const unsigned char *a, const unsigned char *b)
{
    return CompareChars<true>(a, b);
}

int _mbscoll(const unsigned char *a, const unsigned char *b)
{
    return CompareChars<false>(a, b);
}

unsigned char *_mbsstr(const unsigned char *text, const unsigned char *sub)
{
    if (!text || !sub)
        return nullptr;
    size_t subLength = std::strlen(reinterpret_cast<const char *>(sub));
    const unsigned char *p = text;
    for (;;)
    {
        // Tested before the end check, so an empty sub matches even an empty text.
        if (std::strncmp(reinterpret_cast<const char *>(p), reinterpret_cast<const char *>(sub), subLength) == 0)
            return const_cast<unsigned char *>(p);
        if (*p == 0)
            return nullptr;
        // On to the next character; a lead byte before the NUL is the last one.
        p += (IsDBCSLeadByte(*p) && p[1] != 0) ? 2 : 1;
    }
}

size_t _mbslen(const unsigned char *text)
{
    if (!text)
        return 0;
    size_t count = 0;
    while (NextChar(text) != 0)
        ++count;
    return count;
}
