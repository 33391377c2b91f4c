/*
 * Checks formatted text in two ways: against std::snprintf where both understand the format, and
 * against fixed strings for the Windows size prefixes, which snprintf reads differently or not at
 * all. The helpers turn variadic calls into the va_list that FormatV and FormatLength take. Wide
 * conversions are expected to give an empty string and a log entry. The last test looks at
 * FormatLength alone, whose result is an estimate and often larger than the printed text.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Formats through FormatV, for formats in the Windows run-time's meaning that the compiler's
// printf checking does not know.
MString FormatWindows(const char *format, ...)
{
    // The string starts with text, so a format that appended to it or left it in place would fail
    // the comparison.
    MString s("previous");
    va_list args;
    va_start(args, format);
    s.FormatV(format, args);
    va_end(args);
    return s;
}

// Lets a table row pass plain arguments to FormatLength. No text is made: "%d" with 1 gives 32,
// though one character would be printed.
int32_t Estimate(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t length = FormatLength(format, args);
    va_end(args);
    return length;
}

// The first snprintf call only measures and the second writes, with one byte more for the
// terminator. The arguments are a pack and not a va_list, so they can be passed three times.
template <typename... Args> void ExpectLikeSnprintf(const char *format, Args... args)
{
    int needed = std::snprintf(nullptr, 0, format, args...);
    ASSERT_GE(needed, 0) << format;
    std::vector<char> expected(static_cast<size_t>(needed) + 1);
    std::snprintf(expected.data(), expected.size(), format, args...);
    MString s("previous");
    s.Format(format, args...);
    EXPECT_STREQ(expected.data(), s) << format;
    EXPECT_EQ(needed, s.GetLength()) << format;
}
} // namespace

TEST(MStringFormat, TextIsWhatTheRunTimeLibraryPrints)
{
    const char *null = nullptr;
    int value = 0;
    std::string longText(20000, 'k');
    ExpectLikeSnprintf("%d", 42);
    ExpectLikeSnprintf("[%5d|%-5d|%05d|%+d|% d]", 1, 2, 3, 4, 5);
    ExpectLikeSnprintf("%x %X %o %u", 255, 255, 8, 4000000000u);
    ExpectLikeSnprintf("%#x %#o", 255, 8);
    // Each '*' takes its number from the arguments before the value: 8 and 42 print 42 in a field
    // of 8.
    ExpectLikeSnprintf("%*d|%-*d|", 8, 42, 6, 7);
    ExpectLikeSnprintf("%.*f|%*.*f|", 3, 3.14159, 10, 2, -1.5);
    ExpectLikeSnprintf("%*.*s|", 9, 2, "abcdef");
    ExpectLikeSnprintf("<%s>", null);
    ExpectLikeSnprintf("%10s|%-10s|%.2s|%.0s|", "abc", "abc", "abc", "abc");
    ExpectLikeSnprintf("%c%c%c", 'a', 'b', 'c');
    ExpectLikeSnprintf("%e %g %G %f", 1e10, 0.0001, 1e-10, 1e300);
    ExpectLikeSnprintf("%E %a %.3e", 1.5, 1.0, 2.0); // outside the estimate's table
    ExpectLikeSnprintf("100%% %s", "done");
    ExpectLikeSnprintf("%p", static_cast<void *>(&value));
    ExpectLikeSnprintf("%s", longText.c_str());
    ExpectLikeSnprintf("%lld %hd", 1234567890123LL, 7);
    // Double-byte text must pass through unchanged, both in the format itself and in an argument.
    ExpectLikeSnprintf("\xB0\xA1\xB3\xAA %s\xB4\xD4", "\xC0\xCC\xB8\xA7");
}

TEST(MStringFormat, WindowsSizePrefixes)
{
    // The texts are made while the array is filled. 65537 is 0x10001 and %hd keeps its low 16
    // bits, hence "1"; -5 in a field of 20 gets 18 spaces; a lone '%' at the end prints nothing.
    struct Case
    {
        MString text;
        const char *expected;
    } cases[] = {
        {FormatWindows("%I64d", static_cast<int64_t>(-1234567890123)), "-1234567890123"},
        {FormatWindows("%I64x|%I64X", static_cast<int64_t>(0x123456789abcdef), static_cast<int64_t>(0xabcdef0123)),
         "123456789abcdef|ABCDEF0123"},
        {FormatWindows("%I64u", UINT64_MAX), "18446744073709551615"},
        {FormatWindows("[%20I64d]%s", static_cast<int64_t>(-5), "!"), "[                  -5]!"},
        {FormatWindows("%ld %lu", -7, 4000000000u), "-7 4000000000"}, // long is 32 bits there
        {FormatWindows("%hs|%hS|%hc", "narrow", "too", 'c'), "narrow|too|c"},
        {FormatWindows("%Lf|%.2lf", 1.5, 2.25), "1.500000|2.25"},
        {FormatWindows("%Fs%Ns", "far", "near"), "farnear"},
        {FormatWindows("%hd", 65537), "1"},
        {FormatWindows("cut off %"), "cut off "},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(c.expected, c.text) << c.expected;
}

TEST(MStringFormat, FormatsItsOwnText)
{
    MString s("abc");
    // Both arguments point into the string that is being replaced, so the old text has to stay
    // readable until the new text is complete.
    s.Format("%s-%s", static_cast<const char *>(s), static_cast<const char *>(s));
    EXPECT_STREQ("abc-abc", s);
}

TEST(MStringFormat, WideConversionsAreRefusedAndLogged)
{
    const char16_t wide[] = u"wide";
    DebugCapture capture;
    for (const char *format : {"%S", "%ls", "%C", "%lc", "%5S"})
    {
        // Without the reset, an entry logged for an earlier format would satisfy the search for
        // this one.
        capture.Reset();
        MString s = FormatWindows(format, wide);
        // The whole result is empty: even the "previous" that FormatWindows starts with is gone.
        EXPECT_EQ(0, s.GetLength()) << format;
        EXPECT_NE(std::string::npos, capture.Text().find("MString::Format")) << format;
    }
}

TEST(MStringFormat, LengthEstimate)
{
    const char *null = nullptr;
    // The estimate counts these five characters although Format refuses to print them.
    const char16_t wide[] = u"wide!";
    // Estimates add up over the format: "%I64d%s" is 32 + 8 = 40, "%40.5d" is 40 + 5 = 45, and
    // "x%c" is 1 + 2 = 3. An empty %s still counts 1, and "%%" counts both its bytes. For "%.2f",
    // 1.5 is measured with 2 + 6 = 8 decimals, which makes 10 characters.
    struct Case
    {
        const char *name;
        int32_t estimate;
        int32_t expected;
    } cases[] = {
        {"%s", Estimate("%s", "abc"), 3},
        {"%s null", Estimate("%s", null), 6},
        {"%s empty", Estimate("%s", ""), 1},
        {"%10s", Estimate("%10s", "abc"), 10},
        {"%.2s", Estimate("%.2s", "abc"), 2},
        {"%*s", Estimate("%*s", 8, "ab"), 8},
        {"%#x", Estimate("%#x", 1), 34},
        {"%d", Estimate("%d", 1), 32},
        {"%40.5d", Estimate("%40.5d", 1), 45},
        {"%I64d%s", Estimate("%I64d%s", static_cast<int64_t>(1), "abcdefgh"), 40},
        {"%e", Estimate("%e", 1.0), 128},
        {"%f", Estimate("%f", 1.5), 8},      // printed with 6 decimals
        {"%.2f", Estimate("%.2f", 1.5), 10}, // and with the precision + 6
        {"%c", Estimate("x%c", 'a'), 3},
        {"%%", Estimate("ab%%c"), 5},
        {"%S", Estimate("%S", wide), 5},
        {"%ls", Estimate("%ls", wide), 5},
        {"%hs", Estimate("%hs", "abc"), 3},
        {"double-byte", Estimate("\xB0\xA1%s", "a"), 3},
        {"%p", Estimate("%p", static_cast<void *>(nullptr)), 32},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, c.estimate) << c.name;
}
