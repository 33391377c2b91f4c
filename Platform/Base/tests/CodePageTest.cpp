#include "Platform/Base/CodePage.h"
#include "Platform/Base/CodePageTesting.h"
#include "Platform/Base/WinBase.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::u16string ToWide(UINT cp, const std::string &text, DWORD flags = 0)
{
    int n = MultiByteToWideChar(cp, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n), u'\0');
    if (n > 0)
    {
        EXPECT_EQ(n, MultiByteToWideChar(cp, flags, text.data(), static_cast<int>(text.size()), out.data(), n));
    }
    return out;
}

std::string ToNarrow(UINT cp, const std::u16string &text, BOOL *usedDefault = nullptr)
{
    int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0)
    {
        EXPECT_EQ(n, WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                                         usedDefault));
    }
    return out;
}
} // namespace

TEST(CodePage, SystemCodePageIsKoreanByDefault)
{
    EXPECT_EQ(949u, GetACP());
}

TEST(CodePage, RoundTrips)
{
    struct Case
    {
        UINT cp;
        std::string narrow;
        std::u16string wide;
    };
    const Case cases[] = {
        {949, "\xC7\xD1\xB1\xB9\xBE\xEE", u"\uD55C\uAD6D\uC5B4"},       // Korean
        {949, "abc \xB0\xA1!", u"abc \uAC00!"},                         // mixed with ASCII
        {CP_ACP, "\xC7\xD1", u"\uD55C"},                                // the system code page is 949
        {932, "\x93\xFA\x96\x7B", u"\u65E5\u672C"},                     // Japanese
        {CP_UTF8, "\xED\x95\x9C\xF0\x9F\x98\x80", u"\uD55C\U0001F600"}, // surrogate pair
        {949, "", u""},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(c.wide, ToWide(c.cp, c.narrow)) << c.cp << " " << c.narrow;
        EXPECT_EQ(c.narrow, ToNarrow(c.cp, c.wide)) << c.cp << " " << c.narrow;
    }
}

TEST(CodePage, TerminatedInputCountsTheNul)
{
    char16_t out[8];
    EXPECT_EQ(3, MultiByteToWideChar(949, 0,
                                     "\xC7\xD1"
                                     "a",
                                     -1, out, 8));
    EXPECT_EQ(u'\uD55C', out[0]);
    EXPECT_EQ(u'a', out[1]);
    EXPECT_EQ(u'\0', out[2]);
    char narrow[8];
    EXPECT_EQ(4, WideCharToMultiByte(949, 0, u"\uD55Ca", -1, narrow, 8, nullptr, nullptr));
    EXPECT_STREQ("\xC7\xD1"
                 "a",
                 narrow);
}

TEST(CodePage, ShortBufferFails)
{
    char16_t out[2];
    SetLastError(0);
    EXPECT_EQ(0, MultiByteToWideChar(949, 0, "abcd", 4, out, 2));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    char narrow[1];
    EXPECT_EQ(0, WideCharToMultiByte(949, 0, u"\uD55C", 1, narrow, 1, nullptr, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
}

TEST(CodePage, InvalidBytesAreReplacedOrRefused)
{
    // 0xC7 alone is a lead byte without its trail byte.
    EXPECT_EQ(u"a\uFFFD", ToWide(949, "a\xC7"));
    char16_t out[4];
    EXPECT_EQ(0, MultiByteToWideChar(949, MB_ERR_INVALID_CHARS, "a\xC7", 2, out, 4));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
}

TEST(CodePage, UnmappableCharactersBecomeTheDefault)
{
    BOOL used = FALSE;
    EXPECT_EQ("a?b", ToNarrow(949, u"a\U0001F600b", &used));
    EXPECT_TRUE(used);
    EXPECT_EQ("?", ToNarrow(949, std::u16string(1, char16_t(0xD800)))); // lone surrogate
}

TEST(CodePage, UnknownCodePageFails)
{
    char16_t out[4];
    EXPECT_EQ(0, MultiByteToWideChar(12345, 0, "a", 1, out, 4));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST(CodePage, LeadBytes)
{
    EXPECT_TRUE(IsDBCSLeadByteEx(949, 0xB0));
    EXPECT_FALSE(IsDBCSLeadByteEx(949, 'a'));
    EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x93));
    EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xA5)); // half-width katakana are single bytes
    EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, 0xED));
}

TEST(CodePage, SystemCodePageCanBeChanged)
{
    PlatformSetSystemCodePage(932);
    EXPECT_EQ(u"\u65E5", ToWide(CP_ACP, "\x93\xFA"));
    PlatformSetSystemCodePage(949);
    EXPECT_EQ(u"\uD55C", ToWide(CP_ACP, "\xC7\xD1"));
}

namespace
{
// Converts text when the thread ends, after the thread's converter cache is gone (thread
// objects are destroyed in the reverse order of their construction), as a logger's footer does
// from a static destructor at process exit.
struct ConvertsAtThreadEnd
{
    std::string *result = nullptr;
    ~ConvertsAtThreadEnd()
    {
        if (result)
            *result = ToNarrow(949, u"\uC77C late");
    }
};
} // namespace

TEST(CodePage, ConvertsAfterTheThreadCacheIsDestroyed)
{
    // Through iconv: the tables need no converter of the thread's.
    PlatformUseCodePageTables(false);
    std::string result;
    std::thread([&] {
        thread_local ConvertsAtThreadEnd late;
        late.result = &result;
        EXPECT_EQ("\xc0\xcf", ToNarrow(949, u"\uC77C")); // builds the cache after `late`
    }).join();
    EXPECT_EQ("\xc0\xcf late", result);
    PlatformUseCodePageTables(true);
}

namespace
{
struct Converted
{
    int result;
    DWORD error;
    std::u16string wide;
    std::string narrow;
    BOOL usedDefault;
    bool operator==(const Converted &) const = default;
};

Converted WideBy(bool tables, UINT cp, DWORD flags, const std::string &text, int dstLen)
{
    PlatformUseCodePageTables(tables);
    Converted c{};
    c.wide.assign(static_cast<size_t>(dstLen), u'\0');
    SetLastError(0);
    c.result = MultiByteToWideChar(cp, flags, text.data(), static_cast<int>(text.size()), c.wide.data(), dstLen);
    c.error = c.result ? 0 : GetLastError();
    c.wide.resize(static_cast<size_t>(c.result));
    PlatformUseCodePageTables(true);
    return c;
}

Converted NarrowBy(bool tables, UINT cp, const std::u16string &text, int dstLen)
{
    PlatformUseCodePageTables(tables);
    Converted c{};
    c.narrow.assign(static_cast<size_t>(dstLen), '\0');
    SetLastError(0);
    c.result = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), c.narrow.data(), dstLen, "<?>",
                                   &c.usedDefault);
    c.error = c.result ? 0 : GetLastError();
    c.narrow.resize(static_cast<size_t>(c.result));
    PlatformUseCodePageTables(true);
    return c;
}
} // namespace

// Text that is not ASCII alone converts by tables made from iconv; on random text of the
// double-byte and single-byte code pages (bytes drawn mostly from the lead and trail ranges,
// invalid pairs, cut pairs and units without a narrow form among them) they must give iconv's
// result: the same units or bytes, the same replacements, the same errors and short buffers.
TEST(CodePage, TablesGiveWhatIconvGives)
{
    EXPECT_FALSE(PlatformCodePageHasTables(CP_UTF8)); // sequences of three and four bytes
    std::mt19937 random(949);
    for (UINT cp : {949u, 932u, 936u, 950u, 1252u, 500u})
    {
        ASSERT_TRUE(PlatformCodePageHasTables(cp)) << cp;
        for (int round = 0; round < 300; ++round)
        {
            std::string bytes(static_cast<size_t>(random() % 24), '\0');
            for (char &b : bytes)
                b = static_cast<char>(random() % 4 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
            std::u16string units(static_cast<size_t>(random() % 24), u'\0');
            for (char16_t &u : units)
            {
                switch (random() % 4)
                {
                case 0:
                    u = static_cast<char16_t>(random() % 0x80);
                    break;
                case 1:
                    u = static_cast<char16_t>(0xAC00 + random() % 0x2BA4); // Hangul syllables
                    break;
                case 2:
                    u = static_cast<char16_t>(0x4E00 + random() % 0x5200); // CJK ideographs
                    break;
                default:
                    u = static_cast<char16_t>(random() % 0xD800);
                    break;
                }
            }
            for (DWORD flags : {DWORD(0), DWORD(MB_ERR_INVALID_CHARS)})
                for (int dstLen : {0, 64, 3})
                    EXPECT_EQ(WideBy(false, cp, flags, bytes, dstLen), WideBy(true, cp, flags, bytes, dstLen))
                        << cp << " " << flags << " " << dstLen << " round " << round;
            for (int dstLen : {0, 128, 3})
                EXPECT_EQ(NarrowBy(false, cp, units, dstLen), NarrowBy(true, cp, units, dstLen))
                    << cp << " " << dstLen << " round " << round;
        }
    }
}

// ASCII alone skips iconv only where every ASCII character stands for itself.
TEST(CodePage, AsciiIsItselfOnlyWhereTheCodePageSaysSo)
{
    EXPECT_EQ(u"Hi there!", ToWide(949, "Hi there!"));
    EXPECT_EQ("Hi there!", ToNarrow(949, u"Hi there!"));
    // EBCDIC: the byte of ASCII "A" is a no-break space there, and "A" itself is 0xC1.
    EXPECT_EQ(u"\u00A0", ToWide(500, "A"));
    EXPECT_EQ("\xC1", ToNarrow(500, u"A"));
    char16_t wide[4];
    EXPECT_EQ(0, MultiByteToWideChar(949, 0, "abcde", 5, wide, 4));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_EQ(4, MultiByteToWideChar(949, 0, "abc", -1, wide, 4));
    EXPECT_EQ(u"abc", std::u16string(wide));
}
