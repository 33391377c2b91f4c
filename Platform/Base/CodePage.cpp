#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <new>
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

// Conversion tables of a code page whose characters are one or two bytes with no shift states
// (the Korean, Japanese and Chinese double-byte pages, the single-byte ones), made once per code
// page from iconv's own answer for every byte, byte pair and UTF-16 unit, so that text converts by
// table with iconv's results. A code page that does not fit (UTF-8, longer sequences, shifting
// kinds) has none and goes through iconv.
constexpr char16_t NO_UNIT = 0xFFFF; // not a character: a noncharacter no code page gives
constexpr uint16_t NO_BYTES = 0;     // no narrow form (U+0000 itself is byte 0 and never looked up)

struct CodePageTables
{
    bool lead[256];         // a byte that is only the first of two
    char16_t single[256];   // the unit of a byte alone, NO_UNIT when invalid
    char16_t pair[65536];   // by lead << 8 | trail, NO_UNIT when invalid
    uint16_t narrow[65536]; // by unit: one byte (0x01-0xFF) or lead << 8 | trail
};

enum class OneResult
{
    Made,
    Invalid,
    Incomplete,
    Failed
};

// One conversion from a fresh state; the output and its size in bytes.
OneResult ConvertOne(iconv_t cd, const void *src, size_t srcSize, void *dst, size_t dstSize, size_t &made)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *in = static_cast<char *>(const_cast<void *>(src));
    size_t inLeft = srcSize;
    char *out = static_cast<char *>(dst);
    size_t outLeft = dstSize;
    size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
    made = dstSize - outLeft;
    if (r == static_cast<size_t>(-1))
        return errno == EILSEQ ? OneResult::Invalid : errno == EINVAL ? OneResult::Incomplete : OneResult::Failed;
    if (inLeft != 0 || iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1) ||
        dstSize - outLeft != made)
        return OneResult::Failed;
    return OneResult::Made;
}

bool FillToWide(iconv_t cd, CodePageTables &t)
{
    for (unsigned int b = 0; b < 256; ++b)
    {
        unsigned char one = static_cast<unsigned char>(b);
        char16_t units[4];
        size_t made = 0;
        t.lead[b] = false;
        t.single[b] = NO_UNIT;
        switch (ConvertOne(cd, &one, 1, units, sizeof(units), made))
        {
        case OneResult::Made:
            if (made != sizeof(char16_t) || units[0] == NO_UNIT || (units[0] == 0) != (b == 0))
                return false;
            t.single[b] = units[0];
            break;
        case OneResult::Invalid:
            break;
        case OneResult::Incomplete:
            t.lead[b] = true;
            break;
        case OneResult::Failed:
            return false;
        }
    }
    for (unsigned int i = 0; i < 65536; ++i)
        t.pair[i] = NO_UNIT;
    for (unsigned int b = 0; b < 256; ++b)
    {
        if (!t.lead[b])
            continue;
        for (unsigned int c = 0; c < 256; ++c)
        {
            unsigned char two[2] = {static_cast<unsigned char>(b), static_cast<unsigned char>(c)};
            char16_t units[4];
            size_t made = 0;
            OneResult r = ConvertOne(cd, two, 2, units, sizeof(units), made);
            if (r == OneResult::Invalid)
                continue;
            if (r != OneResult::Made || made != sizeof(char16_t) || units[0] == NO_UNIT || units[0] == 0)
                return false;
            t.pair[b << 8 | c] = units[0];
        }
    }
    return true;
}

bool FillToNarrow(iconv_t cd, CodePageTables &t)
{
    t.narrow[0] = NO_BYTES; // U+0000 is byte 0, never looked up
    for (unsigned int u = 1; u < 65536; ++u)
    {
        t.narrow[u] = NO_BYTES;
        if (u >= 0xD800 && u <= 0xDFFF)
            continue; // text with surrogates goes through iconv
        char16_t unit = static_cast<char16_t>(u);
        unsigned char bytes[8];
        size_t made = 0;
        OneResult r = ConvertOne(cd, &unit, sizeof(unit), bytes, sizeof(bytes), made);
        if (r == OneResult::Invalid)
            continue;
        if (r != OneResult::Made)
            return false;
        if (made == 1 && bytes[0] != 0)
            t.narrow[u] = bytes[0];
        else if (made == 2 && bytes[0] > 0)
            t.narrow[u] = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
        else
            return false;
    }
    return true;
}

std::atomic<bool> g_useTables{true};
std::atomic<const CodePageTables *> g_tables[65536];
const CodePageTables *const NO_TABLES = reinterpret_cast<const CodePageTables *>(&g_tables);
std::mutex g_tablesLock;

// The tables of a code page, made on first use and kept for the life of the process; null when
// it has none.
const CodePageTables *GetTables(UINT codePage)
{
    if (codePage > 0xFFFF || !g_useTables.load(std::memory_order_relaxed))
        return nullptr;
    const CodePageTables *pTables = g_tables[codePage].load(std::memory_order_acquire);
    if (!pTables)
    {
        std::lock_guard<std::mutex> guard(g_tablesLock);
        pTables = g_tables[codePage].load(std::memory_order_acquire);
        if (!pTables)
        {
            auto *pMade = new (std::nothrow) CodePageTables;
            iconv_t toWide = OpenConverter(codePage, true);
            iconv_t toNarrow = OpenConverter(codePage, false);
            bool ok = pMade && toWide != reinterpret_cast<iconv_t>(-1) && toNarrow != reinterpret_cast<iconv_t>(-1) &&
                      FillToWide(toWide, *pMade) && FillToNarrow(toNarrow, *pMade);
            if (toWide != reinterpret_cast<iconv_t>(-1))
                iconv_close(toWide);
            if (toNarrow != reinterpret_cast<iconv_t>(-1))
                iconv_close(toNarrow);
            if (!ok)
            {
                delete pMade;
                pMade = nullptr;
            }
            pTables = pMade ? pMade : NO_TABLES;
            g_tables[codePage].store(pTables, std::memory_order_release);
        }
    }
    return pTables == NO_TABLES ? nullptr : pTables;
}

// By table, as the iconv path converts: a byte or pair without a character gives U+FFFD and the
// conversion goes on at the next byte (or fails under MB_ERR_INVALID_CHARS). -1 when the output
// does not fit dstLen (dstLen 0: only counted).
int64_t TableToWide(const CodePageTables &t, DWORD flags, const unsigned char *src, size_t n, char16_t *dst, int dstLen,
                    bool &invalid)
{
    int64_t made = 0;
    bool overflow = false; // counted on to the end: an invalid byte further on is the error to give
    size_t i = 0;
    while (i < n)
    {
        unsigned char b = src[i];
        char16_t unit = NO_UNIT;
        size_t used = 1;
        if (t.lead[b])
        {
            if (i + 1 < n && t.pair[b << 8 | src[i + 1]] != NO_UNIT)
            {
                unit = t.pair[b << 8 | src[i + 1]];
                used = 2;
            }
        }
        else
            unit = t.single[b];
        if (unit == NO_UNIT)
        {
            if (flags & MB_ERR_INVALID_CHARS)
            {
                invalid = true;
                return 0;
            }
            unit = u'\uFFFD';
        }
        if (dstLen > 0)
        {
            if (made < dstLen)
                dst[made] = unit;
            else
                overflow = true;
        }
        ++made;
        i += used;
    }
    return overflow ? -1 : made;
}

// By table; false when the text holds a surrogate (left to iconv, which may have written into
// dst meanwhile). -1 in made as above.
bool TableToNarrow(const CodePageTables &t, const char16_t *src, size_t n, char *dst, int dstLen, const char *fallback,
                   int64_t &made, bool &usedDefault)
{
    size_t fallbackLen = std::strlen(fallback);
    bool overflow = false; // counted on to the end, so that usedDefault covers the whole text
    made = 0;
    for (size_t i = 0; i < n; ++i)
    {
        char16_t unit = src[i];
        if (unit >= 0xD800 && unit <= 0xDFFF)
            return false;
        uint16_t bytes = t.narrow[unit];
        int64_t len = unit == 0 || (bytes != NO_BYTES && bytes < 0x100) ? 1 : bytes != NO_BYTES ? 2 : 0;
        if (len == 0)
        {
            len = static_cast<int64_t>(fallbackLen);
            usedDefault = true;
        }
        if (dstLen > 0)
        {
            if (made + len > dstLen)
                overflow = true;
            else if (unit == 0)
                dst[made] = 0;
            else if (bytes == NO_BYTES)
                std::memcpy(dst + made, fallback, fallbackLen);
            else if (len == 1)
                dst[made] = static_cast<char>(bytes);
            else
            {
                dst[made] = static_cast<char>(bytes >> 8);
                dst[made + 1] = static_cast<char>(bytes & 0xFF);
            }
        }
        made += len;
    }
    if (overflow)
        made = -1;
    return true;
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

void PlatformUseCodePageTables(bool use)
{
    g_useTables.store(use, std::memory_order_relaxed);
}

bool PlatformCodePageHasTables(UINT codePage)
{
    bool use = g_useTables.exchange(true);
    bool has = GetTables(Resolve(codePage)) != nullptr;
    g_useTables.store(use);
    return has;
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
    if (inLeft <= static_cast<size_t>(INT32_MAX))
        if (const CodePageTables *pTables = GetTables(resolved))
        {
            bool invalid = false;
            int64_t made = TableToWide(*pTables, flags, reinterpret_cast<const unsigned char *>(src), inLeft, dst,
                                       dstLen, invalid);
            if (invalid)
            {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            if (made < 0)
            {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return 0;
            }
            return static_cast<int>(made);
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
    const char *fallback = (defaultChar && *defaultChar) ? defaultChar : "?";
    if (units <= static_cast<size_t>(INT32_MAX) / 4)
        if (const CodePageTables *pTables = GetTables(resolved))
        {
            int64_t made = 0;
            bool defaulted = false;
            if (TableToNarrow(*pTables, src, units, dst, dstLen, fallback, made, defaulted))
            {
                if (usedDefault)
                    *usedDefault = defaulted ? TRUE : FALSE;
                if (made < 0)
                {
                    SetLastError(ERROR_INSUFFICIENT_BUFFER);
                    return 0;
                }
                if (made > static_cast<int64_t>(INT32_MAX))
                {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return 0;
                }
                return static_cast<int>(made);
            }
        }
    ConverterRef converter = GetConverter(resolved, false);
    iconv_t cd = converter.cd;
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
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
