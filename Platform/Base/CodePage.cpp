#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"

#include <atomic>
#include <cerrno>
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
    ConverterRef converter = GetConverter(Resolve(codePage), true);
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
    ConverterRef converter = GetConverter(Resolve(codePage), false);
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
