#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <string>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "UTF-16 text is converted as little-endian");

namespace
{
std::atomic<UINT> g_systemCodePage{949};

UINT Resolve(UINT codePage)
{
    return (codePage == CP_ACP || codePage == CP_OEMCP) ? g_systemCodePage.load() : codePage;
}

std::string IconvName(UINT codePage)
{
    switch (codePage)
    {
    case CP_UTF8:
        return "UTF-8";
    case 20127:
        return "ASCII";
    case 28591:
        return "ISO-8859-1";
    default:
        return "CP" + std::to_string(codePage);
    }
}

// One converter per thread, direction and code page: iconv descriptors keep state and must not
// be shared between threads.
struct Converter
{
    UINT codePage = 0;
    bool toWide = false;
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
};

// Set once the thread's cache is destroyed: text converted later in that thread's life (static
// destructors at exit log through here) gets a descriptor of its own.
thread_local bool t_cacheGone = false;

struct ConverterCache
{
    std::vector<Converter> converters;
    ~ConverterCache()
    {
        for (auto &c : converters)
            iconv_close(c.cd);
        t_cacheGone = true;
    }
};

// A converter for one call; closes the descriptor when the cache does not own it.
struct ConverterRef
{
    iconv_t cd;
    bool owned;
    ConverterRef(iconv_t d, bool o) : cd(d), owned(o)
    {
    }
    ~ConverterRef()
    {
        if (owned && cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
    ConverterRef(const ConverterRef &) = delete;
    ConverterRef &operator=(const ConverterRef &) = delete;
};

iconv_t OpenConverter(UINT codePage, bool toWide)
{
    std::string name = IconvName(codePage);
    return toWide ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
}

ConverterRef GetConverter(UINT codePage, bool toWide)
{
    if (t_cacheGone)
        return ConverterRef(OpenConverter(codePage, toWide), true);
    thread_local ConverterCache cache;
    for (auto &c : cache.converters)
        if (c.codePage == codePage && c.toWide == toWide)
        {
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr); // reset the shift state
            return ConverterRef(c.cd, false);
        }
    iconv_t cd = OpenConverter(codePage, toWide);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return ConverterRef(cd, false);
    cache.converters.push_back({codePage, toWide, cd});
    return ConverterRef(cd, false);
}

bool IsSurrogateLead(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// Whether every ASCII character stands for itself in a code page, one byte for one unit both ways,
// so that text of ASCII alone converts without iconv. Asked of iconv once per code page, character
// by character from a fresh state: code pages that are not ASCII at heart (EBCDIC, UTF-7, the
// shifting ISO-2022 kinds) fail on at least one character and always go through iconv.
enum : uint8_t
{
    ASCII_UNKNOWN,
    ASCII_SAME,
    ASCII_DIFFERENT
};
std::atomic<uint8_t> g_asciiSame[65536];

bool ConvertsOneForOne(UINT codePage, bool toWide, unsigned int c)
{
    ConverterRef converter = GetConverter(codePage, toWide);
    if (converter.cd == reinterpret_cast<iconv_t>(-1))
        return false;
    char narrow = static_cast<char>(c);
    char16_t wide = static_cast<char16_t>(c);
    char *in = toWide ? &narrow : reinterpret_cast<char *>(&wide);
    size_t inLeft = toWide ? 1 : sizeof(char16_t);
    char buffer[16];
    char *out = buffer;
    size_t outLeft = sizeof(buffer);
    if (iconv(converter.cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return false;
    if (iconv(converter.cd, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1))
        return false;
    size_t made = sizeof(buffer) - outLeft;
    if (toWide)
        return made == sizeof(char16_t) && std::memcmp(buffer, &wide, sizeof(char16_t)) == 0;
    return made == 1 && buffer[0] == narrow;
}

bool IsAsciiSame(UINT codePage)
{
    if (codePage > 0xFFFF)
        return false;
    uint8_t known = g_asciiSame[codePage].load(std::memory_order_relaxed);
    if (known != ASCII_UNKNOWN)
        return known == ASCII_SAME;
    bool same = true;
    for (unsigned int c = 0; same && c < 0x80; ++c)
        same = ConvertsOneForOne(codePage, true, c) && ConvertsOneForOne(codePage, false, c);
    g_asciiSame[codePage].store(same ? ASCII_SAME : ASCII_DIFFERENT, std::memory_order_relaxed);
    return same;
}

// Whether the text is ASCII alone.
template <class Unit> bool IsAsciiOnly(const Unit *p, size_t n)
{
    unsigned int high = 0;
    for (size_t i = 0; i < n; ++i)
        high |= static_cast<unsigned int>(p[i]);
    return high < 0x80;
}
} // namespace

UINT GetACP()
{
    return g_systemCodePage.load();
}

void PlatformSetSystemCodePage(UINT codePage)
{
    g_systemCodePage.store(codePage);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen)
{
    if (!src || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t inLeft = srcLen == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcLen);
    UINT resolved = Resolve(codePage);
    // Text of ASCII alone, the bulk of what a game sends and receives, is widened in place.
    if (inLeft <= static_cast<size_t>(INT32_MAX) && IsAsciiOnly(reinterpret_cast<const unsigned char *>(src), inLeft) &&
        IsAsciiSame(resolved))
    {
        int needed = static_cast<int>(inLeft);
        if (dstLen == 0)
            return needed;
        if (needed > dstLen)
        {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        for (size_t i = 0; i < inLeft; ++i)
            dst[i] = static_cast<char16_t>(static_cast<unsigned char>(src[i]));
        return needed;
    }
    ConverterRef converter = GetConverter(resolved, true);
    iconv_t cd = converter.cd;
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string out;
    char *in = const_cast<char *>(src);
    char16_t buffer[256];
    while (inLeft > 0)
    {
        char *outPtr = reinterpret_cast<char *>(buffer);
        size_t outLeft = sizeof(buffer);
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, (sizeof(buffer) - outLeft) / sizeof(char16_t));
        if (r == static_cast<size_t>(-1))
        {
            if (errno == E2BIG)
                continue;
            // An invalid or truncated sequence: one byte is refused or replaced.
            if (flags & MB_ERR_INVALID_CHARS)
            {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            out.push_back(u'\uFFFD');
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    if (out.size() > static_cast<size_t>(INT32_MAX))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int needed = static_cast<int>(out.size());
    if (dstLen == 0)
        return needed;
    if (needed > dstLen)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, out.data(), out.size() * sizeof(char16_t));
    return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR defaultChar, BOOL *usedDefault)
{
    if (usedDefault)
        *usedDefault = FALSE;
    if (!src || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t units = 0;
    if (srcLen == -1)
    {
        while (src[units])
            ++units;
        ++units;
    }
    else
        units = static_cast<size_t>(srcLen);
    UINT resolved = Resolve(codePage);
    if (units <= static_cast<size_t>(INT32_MAX) && IsAsciiOnly(src, units) && IsAsciiSame(resolved))
    {
        int needed = static_cast<int>(units);
        if (dstLen == 0)
            return needed;
        if (needed > dstLen)
        {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        for (size_t i = 0; i < units; ++i)
            dst[i] = static_cast<char>(src[i]);
        return needed;
    }
    ConverterRef converter = GetConverter(resolved, false);
    iconv_t cd = converter.cd;
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char *fallback = (defaultChar && *defaultChar) ? defaultChar : "?";
    std::string out;
    char *in = reinterpret_cast<char *>(const_cast<char16_t *>(src));
    size_t inLeft = units * sizeof(char16_t);
    char buffer[512];
    while (inLeft > 0)
    {
        char *outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof(buffer) - outLeft);
        if (r == static_cast<size_t>(-1))
        {
            if (errno == E2BIG)
                continue;
            // A character without a narrow form, or a broken surrogate: the default character.
            size_t skip = sizeof(char16_t);
            if (inLeft >= 2 * sizeof(char16_t) && IsSurrogateLead(*reinterpret_cast<char16_t *>(in)))
            {
                char16_t trail = reinterpret_cast<char16_t *>(in)[1];
                if (trail >= 0xDC00 && trail <= 0xDFFF)
                    skip = 2 * sizeof(char16_t);
            }
            if (inLeft < skip)
                skip = inLeft;
            out.append(fallback);
            if (usedDefault)
                *usedDefault = TRUE;
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    if (out.size() > static_cast<size_t>(INT32_MAX))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int needed = static_cast<int>(out.size());
    if (dstLen == 0)
        return needed;
    if (needed > dstLen)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, out.data(), out.size());
    return needed;
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c)
{
    switch (Resolve(codePage))
    {
    case 949: // Unified Hangul Code
    case 936:
    case 950:
        return c >= 0x81 && c <= 0xFE;
    case 932: // Shift JIS
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    default:
        return FALSE;
    }
}

BOOL IsDBCSLeadByte(BYTE c)
{
    return IsDBCSLeadByteEx(CP_ACP, c);
}
