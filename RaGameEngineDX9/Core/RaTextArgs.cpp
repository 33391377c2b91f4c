/*
 * Replaces placeholders in a text with the elements of an argument list, and builds such lists.
 * One shared word finder maps each placeholder to a number; the substitution copies the plain text
 * up to each match, then appends what the number calls for. The number helpers format into a fixed
 * buffer and end in the same append as plain text.
 */
#include "RaTextArgs.h"
#include "RaGameText.h"

#include "KoWordFinder.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
enum
{
    WORD_BR = 10,
    WORD_DOLLAR = 11,
    WORD_ARG1 = 21, // $1 to $9: 21 to 29
    WORD_ARG9 = 29,
    FORMAT_SIZE = 600,
    ARG_W_SIZE = 33
};

KoWordFinder &Dictionary()
{
    // Built on the first call and kept until the process ends, since nothing deletes it.
    static KoWordFinder *finder = [] {
        auto *made = new KoWordFinder(true, "");
        made->AddToDictionary("<br>", WORD_BR);
        made->AddToDictionary("$$", WORD_DOLLAR);
        for (int n = 1; n <= 9; ++n)
        {
            char word[4];
            std::snprintf(word, sizeof(word), "$%d", n);
            // $1 gets 21 and $9 gets 29, so the value less 21 is the argument's index.
            made->AddToDictionary(word, WORD_ARG1 + n - 1);
        }
        return made;
    }();
    return *finder;
}
} // namespace

std::string ApplyTextArgs(const char *text, const RaTextArgList *args, int lineBreak)
{
    std::string result;
    if (!text)
        return result;
    KoWordFinder &finder = Dictionary();
    const char *pos = text;
    while (*pos)
    {
        KoWordFinder::FindResult match;
        const char *next = finder.Find(pos, &match);
        if (match.m_nLength <= 0 || !match.m_pszStart)
        {
            result += pos;
            break;
        }
        result.append(pos, static_cast<size_t>(match.m_pszStart - pos));
        const std::string matched(match.m_pszStart, static_cast<size_t>(match.m_nLength));
        // Only the low byte of the flag counts: 0x100 leaves the tag as written, in its own letter
        // case.
        if (match.m_nValue == WORD_BR)
            result += (lineBreak & 0xFF) ? "\r\n" : matched;
        else if (match.m_nValue == WORD_DOLLAR)
            result += '$';
        else if (match.m_nValue >= WORD_ARG1 && match.m_nValue <= WORD_ARG9 && args &&
                 args->size() >= static_cast<size_t>(match.m_nValue - WORD_ARG1 + 1))
            result += (*args)[static_cast<size_t>(match.m_nValue - WORD_ARG1)];
        else
            result += matched;
        // The scan goes on in the source text, not in the result, so a $2 inside an inserted
        // argument is not substituted in turn.
        pos = next;
    }
    return result;
}

std::string ApplyTextArgsW(const char16_t *text, const RaTextArgList *args, int lineBreak)
{
    const size_t length = text ? std::char_traits<char16_t>::length(text) : 0;
    // Room for two bytes per UTF-16 unit and the terminator: 5 units make 11 bytes.
    std::vector<char> narrow(length * 2 + 1);
    WideToMulti(text, narrow.data(), static_cast<int>(narrow.size()));
    return ApplyTextArgs(narrow.data(), args, lineBreak);
}

RaTextArgList &AddTextArg(RaTextArgList &list, const char *text)
{
    list.emplace_back();
    list.back() = text;
    return list;
}

RaTextArgList &AddTextArg(RaTextArgList &list, const std::string &text)
{
    list.emplace_back();
    list.back().assign(text);
    return list;
}

RaTextArgList &AddTextArgW(RaTextArgList &list, const char16_t *text)
{
    char narrow[ARG_W_SIZE];
    WideToMulti(text, narrow, sizeof(narrow));
    return AddTextArg(list, narrow);
}

RaTextArgList &AddTextArgFormat(RaTextArgList &list, const char *format, ...)
{
    // Zero-filled, so that a null format appends an empty text.
    char text[FORMAT_SIZE] = {};
    if (format)
    {
        va_list values;
        va_start(values, format);
        std::vsnprintf(text, sizeof(text), format, values);
        va_end(values);
    }
    return AddTextArg(list, text);
}

RaTextArgList &AddTextArgInt(RaTextArgList &list, int32_t value)
{
    return AddTextArgFormat(list, "%d", value);
}

RaTextArgList &AddTextArgInt64(RaTextArgList &list, int64_t value)
{
    return AddTextArgFormat(list, "%" PRId64, value);
}

RaTextArgList &AddTextArgFloat(RaTextArgList &list, float value)
{
    return AddTextArgFormat(list, "%f", static_cast<double>(value));
}
