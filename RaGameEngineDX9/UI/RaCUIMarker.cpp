/*
 * Converts between numbers and text with thousands commas. The two free functions are wrappers
 * that work through the published marker and have a fallback for when there is none, so callers
 * need not test the pointer.
 */
#include "RaCUIMarker.h"

#include "MString.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <string>

RaCUIMarker *g_pUIMarker = nullptr;

RaCUIMarker::RaCUIMarker()
{
    g_pUIMarker = this;
}

RaCUIMarker::~RaCUIMarker()
{
    if (g_pUIMarker == this)
        g_pUIMarker = nullptr;
}

MString *RaCUIMarker::FormatGroupedNumber(MString *out, int64_t value, bool dashForZero) const
{
    if (!out)
        return out;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%" PRId64, value);
    const std::string text = digits;
    // Three characters or fewer need no comma, and zero is always among them, so the dash is
    // handled only here.
    if (text.size() <= 3)
    {
        *out = value == 0 && dashForZero ? "-" : digits;
        return out;
    }
    const size_t sign = text[0] == '-' ? 1 : 0;
    std::string grouped = text.substr(0, sign);
    const size_t count = text.size() - sign;
    for (size_t i = 0; i < count; ++i)
    {
        // A comma goes where the digits left are a multiple of three: -1234567 has 7 digits, so
        // commas fall before digits 1 and 4 and give -1,234,567. The test for i above 0 keeps -123
        // from becoming -,123.
        if (i > 0 && (count - i) % 3 == 0)
            grouped += ',';
        grouped += text[sign + i];
    }
    *out = grouped.c_str();
    return out;
}

int64_t RaCUIMarker::ParseGroupedNumber(const MString &text) const
{
    const char *p = text;
    std::string plain;
    // Commas are dropped wherever they stand, so 1,2,3 reads as 123.
    for (; p && *p; ++p)
        if (*p != ',')
            plain += *p;
    // As _atoi64 reads: blanks, a sign, digits; the value wraps as the C library's does not, so
    // it is taken in unsigned arithmetic.
    size_t i = 0;
    while (i < plain.size() && std::isspace(static_cast<unsigned char>(plain[i])))
        ++i;
    bool negative = false;
    if (i < plain.size() && (plain[i] == '-' || plain[i] == '+'))
        negative = plain[i++] == '-';
    uint64_t value = 0;
    for (; i < plain.size() && plain[i] >= '0' && plain[i] <= '9'; ++i)
        value = value * 10 + static_cast<uint64_t>(plain[i] - '0');
    // Negating while unsigned lets the smallest 64-bit value be read without signed overflow.
    return static_cast<int64_t>(negative ? 0 - value : value);
}

std::string FormatGroupedText(int64_t value, bool dashForZero)
{
    if (!g_pUIMarker)
        return value == 0 && dashForZero ? "-" : std::to_string(value);
    MString text;
    g_pUIMarker->FormatGroupedNumber(&text, value, dashForZero);
    return static_cast<const char *>(text);
}

int64_t ParseGroupedText(const char *text)
{
    // This 0 cannot be told from a typed zero.
    if (!g_pUIMarker)
        return 0;
    MString string;
    string = text ? text : "";
    return g_pUIMarker->ParseGroupedNumber(string);
}
