#include "Platform/Base/CodePage.h"
#include "Platform/Base/MbString.h"

#include <gtest/gtest.h>

namespace
{
const unsigned char *U(const char *text)
{
    return reinterpret_cast<const unsigned char *>(text);
}

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Runs a test body under another system code page and puts Korean back afterwards.
class CodePageScope
{
  public:
    explicit CodePageScope(UINT codePage)
    {
        PlatformSetSystemCodePage(codePage);
    }
    ~CodePageScope()
    {
        PlatformSetSystemCodePage(949);
    }
};

struct CompareCase
{
    UINT codePage;
    const char *a;
    const char *b;
    int cmp;  // _mbscmp and _mbscoll
    int icmp; // _mbsicmp
};
} // namespace

TEST(MbString, ComparesByCharacter)
{
    const CompareCase cases[] = {
        {949, "abc", "abc", 0, 0},
        {949, "ABC", "abc", -1, 0},
        {949, "a", "ab", -1, -1},
        {949, "_", "A", 1, -1}, // capitals fold to small letters, which sort after '_'
        // U+AC02 and U+AC1A: their trail bytes are 'A' and 'a'; they differ even ignoring case.
        {949, "\x81\x41", "\x81\x61", -1, -1},
        {949, "x\x81\x41y", "X\x81\x41Y", 1, 0},
        {949, "\xB0\xA1", "z", 1, 1},          // a double-byte character sorts after ASCII
        {949, "\xA3\xC1", "\xA3\xE1", -1, -1}, // full-width A and a do not fold
        {949, "ab\x81", "ab", 0, 0},           // a lead byte cut off by the end ends the text
        {949, "\xB0\xA1\xB0\xA2", "\xB0\xA1\xB0\xA1", 1, 1},
        {932, "\x82\xA0", "\x82\xA0", 0, 0},   // Hiragana A
        {932, "\x83\x41", "\x83\x61", -1, -1}, // Katakana A and Katakana MI: trail bytes 'A' and 'a'
        {932, "\xB1", "\xB1\x41", -1, -1},     // a half-width Katakana byte is a single byte here
        {949, "\xB1", "\xB1\x41", -1, -1},     // but a lead byte in Korean: cut off, it ends the text
        {932,
         "\x95\x5C"
         "A",
         "\x95\x5C"
         "a",
         -1, 0}, // a trail backslash does not end the character
    };
    for (const CompareCase &c : cases)
    {
        CodePageScope scope(c.codePage);
        EXPECT_EQ(c.cmp, Sign(_mbscmp(U(c.a), U(c.b)))) << c.codePage << " " << c.a << " / " << c.b;
        EXPECT_EQ(-c.cmp, Sign(_mbscmp(U(c.b), U(c.a)))) << c.a;
        EXPECT_EQ(c.cmp, Sign(_mbscoll(U(c.a), U(c.b)))) << c.a;
        EXPECT_EQ(c.icmp, Sign(_mbsicmp(U(c.a), U(c.b)))) << c.codePage << " " << c.a << " / " << c.b;
        EXPECT_EQ(-c.icmp, Sign(_mbsicmp(U(c.b), U(c.a)))) << c.a;
    }
    EXPECT_EQ(_NLSCMPERROR, _mbscmp(nullptr, U("a")));
    EXPECT_EQ(_NLSCMPERROR, _mbsicmp(U("a"), nullptr));
}

TEST(MbString, FindsOnlyAtCharacterStarts)
{
    struct Case
    {
        UINT codePage;
        const char *text;
        const char *sub;
        int at; // -1 for none
    } cases[] = {
        {949, "abcabc", "ca", 2},
        {949, "abc", "", 0},
        {949, "abc", "abcd", -1},
        {949, "", "a", -1},
        {949,
         "\x81\x41"
         "A",
         "A", 2}, // the trail byte 'A' is no match
        {949, "\xB0\xA1\xB0\xA2", "\xA1\xB0", -1},
        {949, "\xB0\xA1\xB0\xA2", "\xB0\xA2", 2},
        {932, "\x95\x5C\\x", "\\", 2},        // the trail backslash of a Kanji is no match
        {932, "\xB1\xB2\xB3", "\xB2\xB3", 1}, // half-width Katakana are single bytes
        {949, "\xB1\xB2\xB3", "\xB2\xB3", -1},
        {949, "a\x81", "\x81", 1}, // a lead byte cut off by the end is still a character
    };
    for (const Case &c : cases)
    {
        CodePageScope scope(c.codePage);
        const unsigned char *found = _mbsstr(U(c.text), U(c.sub));
        EXPECT_EQ(c.at, found ? static_cast<int>(found - U(c.text)) : -1) << c.codePage << " " << c.text;
    }
    EXPECT_EQ(nullptr, _mbsstr(nullptr, U("a")));
    EXPECT_EQ(nullptr, _mbsstr(U("a"), nullptr));
}

TEST(MbString, CountsCharacters)
{
    struct Case
    {
        UINT codePage;
        const char *text;
        size_t count;
    } cases[] = {
        {949, "", 0},
        {949, "abc", 3},
        {949,
         "\xB0\xA1\xB3\xAA"
         "a",
         3},
        {949, "a\xB0", 1}, // a lead byte cut off by the end is not counted
        {932,
         "\x82\xA0\x82\xA2"
         "a",
         3},
        {932, "\xB1\xB2", 2},
        {949, "\xB1\xB2", 1},
    };
    for (const Case &c : cases)
    {
        CodePageScope scope(c.codePage);
        EXPECT_EQ(c.count, _mbslen(U(c.text))) << c.codePage << " " << c.text;
    }
    EXPECT_EQ(0u, _mbslen(nullptr));
}
