#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinUserChar.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Lower(std::string text)
{
    EXPECT_EQ(text.data(), CharLowerA(text.data()));
    return text;
}
} // namespace

// Text in the system code page (949): a double-byte character whose trail byte is an ASCII capital
// must come through whole, and full-width, Greek and Cyrillic capitals lower-case in place.
TEST(WinUserChar, CharLowerKeepsDoubleByteCharactersWhole)
{
    struct Case
    {
        const char *text;
        const char *lower;
    } cases[] = {
        {"AbC-Z@[", "abc-z@["},
        {"\x81\x41X", "\x81\x41x"},               // U+AC02 has the trail byte 'A'
        {"\xA3\xC1\xA3\xC2", "\xA3\xE1\xA3\xE2"}, // full-width A B
        {"\xA5\xD8\xAC\xA8", "\xA5\xF8\xAC\xD8"}, // Greek Omega, Cyrillic Zhe
        {"\xA5\xB0", "\xA5\xA1"},                 // Roman numeral one
        {"\xB3\xAA\xBB\xDB", "\xB3\xAA\xBB\xDB"}, // Hangul has no case
        {"Q\x81", "q\x81"},                       // a lead byte cut off by the end of the text
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(std::string(c.lower), Lower(c.text)) << c.text;
    EXPECT_EQ(nullptr, CharLowerA(nullptr));
}

TEST(WinUserChar, CharLowerInSingleByteCodePage)
{
    PlatformSetSystemCodePage(1252);
    EXPECT_EQ(std::string("\xE0g\xE9"), Lower("\xC0G\xC9")); // À G É
    PlatformSetSystemCodePage(949);
}

TEST(WinUserChar, CharNextStepsByCharacter)
{
    const char text[] = "a\xB0\xA1\x81\x41z\x81";
    const char *p = text;
    p = CharNextA(p);
    EXPECT_EQ(text + 1, p);
    p = CharNextA(p);
    EXPECT_EQ(text + 3, p);
    p = CharNextA(p);
    EXPECT_EQ(text + 5, p);
    p = CharNextA(p);
    EXPECT_EQ(text + 6, p);
    p = CharNextA(p); // a lead byte before the NUL is one character
    EXPECT_EQ(text + 7, p);
    EXPECT_EQ(text + 7, CharNextA(p)); // stays at the end
}
