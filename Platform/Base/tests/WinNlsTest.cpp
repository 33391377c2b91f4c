/*
 * Formats fixed moments through GetDateFormatA and GetTimeFormatA and compares the text, so nearly
 * all expectations are independent of the real clock. At builds the moments, while Date and Time
 * wrap the two calls with a buffer and check the returned length each time, leaving the tests to
 * compare text alone. Two settings reach beyond a single test, the system code page and the fake
 * local time, and the test that changes one puts it back as it ends.
 */
#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinNls.h"
#include "Platform/Base/WinNlsTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Checks no ranges, so SizesAndBadInput can build February 30 and hour 24 with it.
SYSTEMTIME At(int y, int mo, int d, int h, int mi, int s)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    t.wDayOfWeek = 6; // deliberately wrong: the weekday comes from the date
    return t;
}

std::string Date(LCID locale, DWORD flags, const SYSTEMTIME &t, const char *format = nullptr)
{
    char out[256] = "";
    int n = GetDateFormatA(locale, flags, &t, format, out, sizeof(out));
    // The returned count includes the closing null: "2006-03-05" has 10 characters and gives 11. A
    // failed call returns 0, which can never equal size plus one, so failures show up here too.
    EXPECT_EQ(static_cast<int>(std::string(out).size()) + 1, n);
    return out;
}

std::string Time(LCID locale, DWORD flags, const SYSTEMTIME &t, const char *format = nullptr)
{
    char out[256] = "";
    int n = GetTimeFormatA(locale, flags, &t, format, out, sizeof(out));
    EXPECT_EQ(static_cast<int>(std::string(out).size()) + 1, n);
    return out;
}
} // namespace

TEST(WinNls, SystemLocaleIsKoreanWithTheKoreanCodePage)
{
    // "2006년 3월 5일 일요일" and "오후 3:04:05" / "오전 12:00:09" / "오후 12:30:00" in code page 949.
    ASSERT_EQ(949u, GetACP());
    // A hex escape takes in every hex digit that follows it, so the spaces before 3 and 5 also
    // keep those digits out of the bytes before them.
    EXPECT_EQ("2006\xb3\xe2 3\xbf\xf9 5\xc0\xcf \xc0\xcf\xbf\xe4\xc0\xcf",
              Date(LOCALE_SYSTEM_DEFAULT, DATE_LONGDATE, At(2006, 3, 5, 15, 4, 5)));
    EXPECT_EQ("2006-03-05", Date(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, At(2006, 3, 5, 15, 4, 5)));
    EXPECT_EQ("\xbf\xc0\xc8\xc4 3:04:05", Time(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, At(2006, 3, 5, 15, 4, 5)));
    // On the 12-hour clock hour 0 is written as 12 with the morning mark, and hour 12 stays 12
    // with the afternoon mark.
    EXPECT_EQ("\xbf\xc0\xc0\xfc 12:00:09", Time(LOCALE_SYSTEM_DEFAULT, 0, At(2006, 3, 5, 0, 0, 9)));
    EXPECT_EQ("\xbf\xc0\xc8\xc4 12:30:00", Time(LOCALE_USER_DEFAULT, 0, At(2006, 3, 5, 12, 30, 0)));

    // The system default locale follows the code page: the same calls now answer in English.
    // Without the return to 949 below, later tests in this process would see English text.
    PlatformSetSystemCodePage(1252);
    EXPECT_EQ("Sunday, March 5, 2006", Date(LOCALE_SYSTEM_DEFAULT, DATE_LONGDATE, At(2006, 3, 5, 15, 4, 5)));
    EXPECT_EQ("3:04:05 PM", Time(LOCALE_SYSTEM_DEFAULT, 0, At(2006, 3, 5, 15, 4, 5)));
    PlatformSetSystemCodePage(949);
}

TEST(WinNls, PicturesAndWeekdays)
{
    struct Case
    {
        SYSTEMTIME t;
        const char *format;
        const char *expected;
    };
    // The length of a letter run picks the form: dddd is the full weekday, ddd the short one, dd
    // the padded day and d the plain day. Text in quotes is copied, with a doubled quote giving
    // one, so 'It''s' becomes It's and 'h:m' is not read as a time.
    const Case dates[] = {
        {At(2000, 2, 29, 0, 0, 0), "dddd ddd dd d", "Tuesday Tue 29 29"},
        {At(1999, 12, 31, 0, 0, 0), "dddd, MMMM MMM MM M yyyy yy", "Friday, December Dec 12 12 1999 99"},
        {At(2006, 1, 1, 0, 0, 0), "'It''s' dd-MM-yyyy 'h:m'", "It's 01-01-2006 h:m"},
        {At(2024, 7, 4, 0, 0, 0), "dddd", "Thursday"},
    };
    for (const Case &c : dates)
        EXPECT_EQ(c.expected, Date(0x0409, 0, c.t, c.format)) << c.format;
    // H counts to 23 and h to 12, and a doubled letter pads: hour 9 gives 09 for HH, hour 23 gives
    // 11 for hh. A null picture falls back to the locale's own.
    const Case times[] = {
        {At(2006, 3, 5, 9, 7, 3), "HH:mm:ss tt t", "09:07:03 AM A"},
        {At(2006, 3, 5, 23, 59, 59), "hh h H m s 'dd'", "11 11 23 59 59 dd"},
        {At(2006, 3, 5, 15, 4, 5), nullptr, "3:04:05 PM"},
    };
    for (const Case &c : times)
        EXPECT_EQ(c.expected, Time(0x0409, 0, c.t, c.format));
    // The flag drops the seconds together with the colon before them.
    EXPECT_EQ("3:04 PM", Time(0x0409, TIME_NOSECONDS, At(2006, 3, 5, 15, 4, 5)));
}

TEST(WinNls, SizesAndBadInput)
{
    SYSTEMTIME t = At(2006, 3, 5, 15, 4, 5);
    // sizeof counts the literal's closing null, 21 + 1 = 22, the same as the size the call reports
    // when given no buffer.
    const int needed = static_cast<int>(sizeof("Sunday, March 5, 2006"));
    EXPECT_EQ(needed, GetDateFormatA(0x0409, DATE_LONGDATE, &t, nullptr, nullptr, 0));
    char small[8] = "";
    // Cleared first, so the error read below must come from the call with the 8-byte buffer, which
    // is too short for the 22 bytes needed.
    SetLastError(0);
    EXPECT_EQ(0, GetDateFormatA(0x0409, DATE_LONGDATE, &t, nullptr, small, sizeof(small)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());

    char out[64];
    SYSTEMTIME feb30 = At(2006, 2, 30, 0, 0, 0);
    // 2006 is no leap year, so this day is refused, while February 29 of 2000 is formatted in the
    // test above.
    SYSTEMTIME feb29 = At(2006, 2, 29, 0, 0, 0);
    SYSTEMTIME hour24 = At(2006, 2, 1, 24, 0, 0);
    EXPECT_EQ(0, GetDateFormatA(0x0409, 0, &feb30, nullptr, out, sizeof(out)));
    EXPECT_EQ(0, GetDateFormatA(0x0409, 0, &feb29, nullptr, out, sizeof(out)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(0, GetTimeFormatA(0x0409, 0, &hour24, nullptr, out, sizeof(out)));
    EXPECT_EQ(0, GetDateFormatA(0x0411, 0, &t, nullptr, out, sizeof(out))) << "no Japanese locale data";
}

TEST(WinNls, LocalTimeFollowsTheHook)
{
    SYSTEMTIME fixed = At(2006, 3, 5, 15, 4, 5);
    // The hook is taken away again before fixed goes out of scope.
    PlatformSetFakeLocalTime(&fixed);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(2006, now.wYear);
    EXPECT_EQ(15, now.wHour);
    char out[64];
    // A null time means the current local time, so the hooked moment is what gets formatted.
    ASSERT_GT(GetTimeFormatA(0x0409, 0, nullptr, nullptr, out, sizeof(out)), 0);
    EXPECT_STREQ("3:04:05 PM", out);
    // Null brings the real clock back; the year bound below tells it apart from the fake 2006.
    PlatformSetFakeLocalTime(nullptr);
    GetLocalTime(&now);
    EXPECT_GE(now.wYear, 2024);
    EXPECT_GE(now.wMonth, 1);
    EXPECT_LE(now.wMonth, 12);
}
