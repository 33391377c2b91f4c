/*
 * Checks the text helpers: which characters a name may hold, the key of a name, the colours of
 * level differences, conversions between UTF-16 and the system code page, file times, zone types
 * and font names. Each test calls the functions directly and compares plain results, without an
 * engine. The escaped byte strings are code page 949 text, so the expectations hold with that as
 * the system code page. Only the zone functions share state between calls, and their test sets the
 * zone back to 0 at its end.
 */
#include "RaGameDetails.h"
#include "RaGameText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
TEST(RaGameTextTest, NameCharacters)
{
    // The rule follows the character's code in page 949. Codes A1 A1 and A1 A4 are refused while
    // A1 A2 passes, and a character without a code there is refused, even if it is a letter. The
    // last column names the row in a failure.
    const struct
    {
        char16_t c;
        int allowed;
        const char *what;
    } cases[] = {
        {u'a', 1, "ASCII letter"},
        {u'Z', 1, "ASCII letter"},
        {u'7', 1, "ASCII digit"},
        {u'!', 0, "ASCII punctuation"},
        {u'_', 0, "ASCII punctuation"},
        {u' ', 0, "blank"},
        {u'\uFF71', 0, "half-width katakana, not in code page 949"},
        {u'\u00E9', 0, "Latin letter with an accent, not in code page 949"},
        {u'\u3000', 0, "full-width space, A1 A1"},
        {u'\u00B7', 0, "middle dot, A1 A4"},
        {u'\u3001', 1, "ideographic comma, A1 A2"},
        {u'\uAC00', 1, "Hangul syllable, B0 A1"},
        {u'\uD7A3', 1, "last Hangul syllable, C6 52"},
        {u'\uAC02', 1, "Hangul syllable of the extended rows, 81 41"},
        {u'\u3131', 1, "Hangul letter, A4 A1"},
        {u'\u6F22', 1, "hanja, F9 D3"},
        {u'\u3042', 1, "hiragana, AA A2"},
        {u'\uFF21', 1, "full-width letter, A3 C1"},
        {u'\u4E02', 0, "ideograph not in code page 949"},
        {u'\u30FB', 0, "katakana middle dot, not in code page 949"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.allowed, IsAllowedNameChar(c.c)) << c.what;
}

TEST(RaGameTextTest, NameTexts)
{
    // An answer of 1 means refused, and a missing or empty name counts as refused too.
    EXPECT_EQ(1, HasInvalidNameChar(""));
    EXPECT_EQ(1, HasInvalidNameChar(nullptr));
    EXPECT_EQ(0, HasInvalidNameChar("Player01"));
    EXPECT_EQ(1, HasInvalidNameChar("Player 01"));
    // Names in the system's code page: Hangul with letters and digits, and the refused pairs.
    EXPECT_EQ(0, HasInvalidNameChar("\xBE\xC8\xB3\xAA\xB9\xCC")); // three syllables
    // The second byte of the last syllable, 0x41, is also the letter A, so the text has to be
    // walked by characters and not by bytes.
    EXPECT_EQ(0, HasInvalidNameChar("\xB0\xA1z9\x81\x41"));       // with letters, a digit, an extended syllable
    EXPECT_EQ(1, HasInvalidNameChar("\xB0\xA1\xA1\xA1\xB0\xA1")); // a full-width space between
    EXPECT_EQ(1, HasInvalidNameChar("\xB0\xA1\xA1\xA4\xB0\xA1")); // a middle dot between
    EXPECT_EQ(1, HasInvalidNameChar("\xB0"));                     // a lead byte alone
    // 100 characters fit the rule's buffer; 101 do not and are refused rather than half-tested.
    EXPECT_EQ(0, HasInvalidNameChar(std::string(100, 'a').c_str()));
    EXPECT_EQ(1, HasInvalidNameChar(std::string(101, 'a').c_str()));
    // The name is already too long at its 101st character, so a check of the first 100 alone would
    // wrongly pass it.
    EXPECT_EQ(1, HasInvalidNameChar((std::string(100, 'a') + "!").c_str()));
}

TEST(RaGameTextTest, NameKeyIgnoresCaseAndUpperCasesInPlace)
{
    // Arrays and not literals, because GetNameKey writes the upper-case letters back into the text
    // it is given.
    char lower[] = "abc";
    char upper[] = "ABC";
    // Each step multiplies by 31 and adds the next letter: (65 * 31 + 66) * 31 + 67 = 64578 for
    // ABC.
    EXPECT_EQ(64578u, GetNameKey(lower));
    EXPECT_STREQ("ABC", lower);
    EXPECT_EQ(64578u, GetNameKey(upper));
    // Bytes above 0x7F count as negative; the key stays below 0x7FFFFFFF.
    char high[] = "\xB0\xA1z";
    // As signed chars 0xB0 is -0x50 and 0xA1 is -0x5F. The unsigned arithmetic wraps at 32 bits
    // before the remainder is taken, and z counts as Z.
    const uint32_t h = (static_cast<uint32_t>(-0x50) * 31u + static_cast<uint32_t>(-0x5F)) * 31u + 'Z';
    EXPECT_EQ(h % 0x7FFFFFFFu, GetNameKey(high));
    EXPECT_EQ(0u, GetNameKey(nullptr));
}

TEST(RaGameTextTest, LevelColours)
{
    // The colour depends on the other level minus my own. 26 - 10 = 16 and 25 - 10 = 15 lie on two
    // sides of a step, and the rows after them are differences of 3, -3 and -16.
    EXPECT_EQ(0xFFE70000u, GetLevelColor(10, 26));
    EXPECT_EQ(0xFFC70000u, GetLevelColor(10, 25));
    EXPECT_EQ(0xFF005AFFu, GetLevelColor(10, 13));
    EXPECT_EQ(0xFF1E8C00u, GetLevelColor(10, 7));
    EXPECT_EQ(0xFF727272u, GetLevelColor(10, -6));
    int kind = -1, color = 0;
    // A difference of 4 is kind 3. The colour comes back twice, as the result and through the last
    // pointer.
    EXPECT_EQ(0xFFEE7B00u, GetLevelColorKind(10, 14, &kind, &color));
    EXPECT_EQ(3, kind);
    EXPECT_EQ(static_cast<int>(0xFFEE7B00u), color);
    // Kinds 6 and -1 have no colour of their own and give opaque black.
    EXPECT_EQ(0xFF000000u, GetLevelColorByKind(6));
    EXPECT_EQ(0xFF000000u, GetLevelColorByKind(-1));
    // My level 20 lies inside 15 to 25, which gives the same colour as the small difference of 3
    // above.
    EXPECT_EQ(0xFF005AFFu, GetLevelRangeColor(20, 15, 25));
    EXPECT_EQ(0xFFE70000u, GetLevelRangeColor(1, 30, 40));  // below: low - my = 29
    EXPECT_EQ(0xFF727272u, GetLevelRangeColor(60, 30, 40)); // above: high - my = -20
}

TEST(RaGameTextTest, Conversions)
{
    char out[16];
    WideToMulti(u"name   ", out, sizeof(out));
    EXPECT_STREQ("name", out);
    // The size counts the terminating zero, so 8 bytes leave room for seven letters.
    WideToMulti(u"abcdefghijklmnopqrstuvwxyz", out, 8);
    EXPECT_STREQ("abcdefg", out);
    // Korean text in the system code page: a character is never split.
    WideToMulti(u"\uAC00\uAC01\uAC02", out, 6);
    // Each syllable takes two bytes. Five bytes are free besides the terminator, so two syllables
    // fit, and half of the third is not written.
    EXPECT_EQ(4u, std::strlen(out));
    WideToMulti(nullptr, out, sizeof(out));
    EXPECT_STREQ("", out);

    char ellipsis[32];
    // The limit of 10 includes the dots: seven letters and three dots.
    WideToMultiEllipsis(u"abcdefghijklmnopqrst", ellipsis, sizeof(ellipsis), 10);
    EXPECT_STREQ("abcdefg...", ellipsis);
    // A text within the limit stays as it is, even with its blanks at the end, which WideToMulti
    // above cuts off.
    WideToMultiEllipsis(u"abc  ", ellipsis, sizeof(ellipsis), 10);
    EXPECT_STREQ("abc  ", ellipsis);

    // One element more than the limit passed below, because the terminator comes after the four
    // characters.
    char16_t wide[5];
    MultiToWide("abcdefgh", wide, 4);
    EXPECT_EQ(std::u16string(u"abcd"), std::u16string(wide));
    MultiToWide("\xB0\xA1", wide, 4);
    EXPECT_EQ(std::u16string(u"\uAC00"), std::u16string(wide));
}

TEST(RaGameTextTest, FileTimesAndZonesAndFonts)
{
    uint64_t ticks = 0;
    TimeToFileTime(0, &ticks);
    // The number of 100-nanosecond ticks between 1601, where file times begin, and 1970.
    EXPECT_EQ(116444736000000000ull, ticks);
    FILETIME ft{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    uint64_t seconds = 99;
    FileTimeToTime(&seconds, ft);
    EXPECT_EQ(0u, seconds);
    TimeToFileTime(86400, &ticks);
    ft = {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    FileTimeToTime(&seconds, ft);
    EXPECT_EQ(86400u, seconds);
    // Five ticks after 1601 would give a negative time, which an unsigned result cannot hold, so
    // the answer is 0.
    FileTimeToTime(&seconds, FILETIME{5, 0}); // before 1970
    EXPECT_EQ(0u, seconds);

    // Type 4 counts as both battle and school zone, type 3 as school only and type 2 as battle
    // only.
    SetZone(4, 1201);
    EXPECT_EQ(4, GetZoneType());
    EXPECT_EQ(1201, GetZoneID());
    EXPECT_EQ(1, IsBattleZoneType());
    EXPECT_EQ(1, IsSchoolZoneType());
    SetZoneType(3);
    EXPECT_EQ(0, IsBattleZoneType());
    EXPECT_EQ(1, IsSchoolZoneType());
    SetZoneType(2);
    EXPECT_EQ(1, IsBattleZoneType());
    EXPECT_EQ(0, IsSchoolZoneType());
    // The zone outlives the test, so it is set back for whatever runs next.
    SetZone(0, 0);

    EXPECT_STREQ("MS UI Gothic", GetFontName(static_cast<RaFONT_TYPE>(0)));
    EXPECT_STREQ("MS Gothic", GetFontName(static_cast<RaFONT_TYPE>(6)));
    EXPECT_STREQ("MS UI Gothic", GetFontName(static_cast<RaFONT_TYPE>(8)));
    // 8 is the last type with a name; values on either side of the range give null, not a default
    // font.
    EXPECT_EQ(nullptr, GetFontName(static_cast<RaFONT_TYPE>(9)));
    EXPECT_EQ(nullptr, GetFontName(static_cast<RaFONT_TYPE>(-1)));
}
} // namespace
