#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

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
    std::string result;
    std::thread([&] {
        thread_local ConvertsAtThreadEnd late;
        late.result = &result;
        EXPECT_EQ("\xc0\xcf", ToNarrow(949, u"\uC77C")); // builds the cache after `late`
    }).join();
    EXPECT_EQ("\xc0\xcf late", result);
}
