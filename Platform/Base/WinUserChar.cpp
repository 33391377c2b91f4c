#include "Platform/Base/WinUserChar.h"
#include "Platform/Base/CodePage.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace
{
// Case mapping of Unicode characters, independent of the process locale. Null when the C library
// has no UTF-8 locale; only ASCII letters are then lower-cased.
locale_t UnicodeLocale()
{
    static const locale_t s_locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return s_locale;
}

char16_t LowerUnit(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + (u'a' - u'A'));
    if (c < 0x80 || (c >= 0xD800 && c <= 0xDFFF))
        return c;
    locale_t loc = UnicodeLocale();
    if (!loc)
        return c;
    const wint_t lower = towlower_l(static_cast<wint_t>(c), loc);
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : c;
}

// Lower-cases one character of length bytes in place when its lower-case form has the same length.
void LowerChar(char *p, int length)
{
    const UINT cp = GetACP();
    char16_t wide[2];
    if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, p, length, wide, 2) != 1)
        return;
    const char16_t lower = LowerUnit(wide[0]);
    if (lower == wide[0])
        return;
    char narrow[4];
    BOOL usedDefault = FALSE;
    if (WideCharToMultiByte(cp, 0, &lower, 1, narrow, sizeof(narrow), nullptr, &usedDefault) != length || usedDefault)
        return;
    for (int i = 0; i < length; ++i)
        p[i] = narrow[i];
}
} // namespace

LPSTR CharLowerA(LPSTR text)
{
    if (!text)
        return text;
    for (char *p = text; *p;)
    {
        const BYTE b = static_cast<BYTE>(*p);
        if (b < 0x80)
        {
            if (b >= 'A' && b <= 'Z')
                *p = static_cast<char>(b + ('a' - 'A'));
            ++p;
            continue;
        }
        const int length = (IsDBCSLeadByte(b) && p[1]) ? 2 : 1;
        LowerChar(p, length);
        p += length;
    }
    return text;
}

LPSTR CharNextA(LPCSTR text)
{
    if (!text || !*text)
        return const_cast<LPSTR>(text);
    if (IsDBCSLeadByte(static_cast<BYTE>(text[0])) && text[1])
        return const_cast<LPSTR>(text + 2);
    return const_cast<LPSTR>(text + 1);
}
