/*
 * Turns a date or a time into text by expanding a picture such as "yyyy-MM-dd". Both public format
 * calls go through Format, which picks the locale table, takes the given time or the current one,
 * validates it, chooses the picture and passes it to Expand. The work is done in UTF-16 and
 * converted from and to the system code page at the ends, so a byte of a double-byte character is
 * never mistaken for a quote or a picture letter. The current time can be replaced by a fake one,
 * shared under a lock.
 */
#include "Platform/Base/WinNls.h"
#include "Platform/Base/WinNlsTesting.h"
#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"

#include <ctime>
#include <mutex>
#include <string>

namespace
{
// Guards the flag and the time together, so a reader never sees the flag on with a half-written
// time.
std::mutex g_fakeTimeLock;
bool g_fakeTimeOn = false;
SYSTEMTIME g_fakeTime{};

// The tables below fill this by position, so the field order must match theirs. Days start at
// Sunday, as DayOfWeek counts them, and months are indexed by wMonth - 1.
struct LocaleData
{
    const char16_t *days[7];
    const char16_t *shortDays[7];
    const char16_t *months[12];
    const char16_t *shortMonths[12];
    const char16_t *am;
    const char16_t *pm;
    const char16_t *longDate;
    const char16_t *shortDate;
    const char16_t *time;
    const char16_t *timeNoSeconds;
};

// Tuesday 5 March 2024 in the long picture gives "2024년 3월 5일 화요일". The AM/PM word comes before
// the hour here.
const LocaleData g_korean = {
    {u"일요일", u"월요일", u"화요일", u"수요일", u"목요일", u"금요일", u"토요일"},
    {u"일", u"월", u"화", u"수", u"목", u"금", u"토"},
    {u"1월", u"2월", u"3월", u"4월", u"5월", u"6월", u"7월", u"8월", u"9월", u"10월", u"11월", u"12월"},
    {u"1월", u"2월", u"3월", u"4월", u"5월", u"6월", u"7월", u"8월", u"9월", u"10월", u"11월", u"12월"},
    u"오전",
    u"오후",
    u"yyyy'년' M'월' d'일' dddd",
    u"yyyy-MM-dd",
    u"tt h:mm:ss",
    u"tt h:mm",
};

// The same date gives "Tuesday, March 5, 2024", and 13:05:09 gives "1:05:09 PM".
const LocaleData g_english = {
    {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},
    {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"},
    {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September", u"October",
     u"November", u"December"},
    {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"},
    u"AM",
    u"PM",
    u"dddd, MMMM d, yyyy",
    u"M/d/yyyy",
    u"h:mm:ss tt",
    u"h:mm tt",
};

const LocaleData *FindLocale(LCID locale)
{
    // The low 16 bits hold the language; the sort order above them does not affect the choice.
    switch (locale & 0xFFFF)
    {
    case 0: // LOCALE_NEUTRAL
    case LOCALE_USER_DEFAULT:
    case LOCALE_SYSTEM_DEFAULT:
        return GetACP() == 949 ? &g_korean : &g_english;
    case 0x0412:
        return &g_korean;
    case 0x0409:
        return &g_english;
    default:
        return nullptr;
    }
}

bool IsLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month is checked before it indexes daysIn, and Expand and DayOfWeek rely on that check for
// their own tables.
bool IsValidDate(const SYSTEMTIME &t)
{
    static const int daysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1)
        return false;
    int days = daysIn[t.wMonth - 1] + (t.wMonth == 2 && IsLeapYear(t.wYear) ? 1 : 0);
    return t.wDay <= days;
}

// The fields are unsigned, so upper bounds are enough. Milliseconds are not checked because no
// picture letter prints them.
bool IsValidTime(const SYSTEMTIME &t)
{
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

// The weekday is worked out from the date, as Windows does, whatever wDayOfWeek says.
int DayOfWeek(int y, int m, int d)
{
    // January and February count as months of the year before, which puts the leap day at the end
    // of the counted year. For 5 March 2024: 2024 + 506 - 20 + 5 + 2 + 5 = 2522, and 2522 % 7 = 2,
    // a Tuesday.
    static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3)
        --y;
    return (y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7;
}

// Pads with zeros but never cuts: 7 with two digits gives "07", 2024 with one digit stays "2024".
void AppendNumber(std::u16string &out, int value, int minDigits)
{
    std::string digits = std::to_string(value);
    while (static_cast<int>(digits.size()) < minDigits)
        digits.insert(digits.begin(), '0');
    out.append(digits.begin(), digits.end());
}

// Expands a picture. Date pictures (d, M, y) or time pictures (h, H, m, s, t) are recognised as
// the caller asks; any other character, and text in single quotes, is copied ('' is a quote).
std::u16string Expand(const std::u16string &picture, const SYSTEMTIME &t, const LocaleData &loc, bool date)
{
    std::u16string out;
    size_t i = 0;
    while (i < picture.size())
    {
        char16_t c = picture[i];
        if (c == u'\'')
        {
            ++i;
            // Inside quotes a doubled quote yields one, so 'o''clock' gives o'clock. A quote that
            // is never closed runs to the end of the picture.
            while (i < picture.size())
            {
                if (picture[i] == u'\'')
                {
                    if (i + 1 < picture.size() && picture[i + 1] == u'\'')
                    {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture[i++];
            }
            continue;
        }
        // The length of the run selects the form, and the whole run is used up at once, so "ddddd"
        // prints the full day name once, just like "dddd".
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        bool handled = true;
        if (date && c == u'd')
        {
            if (run <= 2)
                AppendNumber(out, t.wDay, static_cast<int>(run));
            else
                out += (run == 3 ? loc.shortDays : loc.days)[DayOfWeek(t.wYear, t.wMonth, t.wDay)];
        }
        else if (date && c == u'M')
        {
            if (run <= 2)
                AppendNumber(out, t.wMonth, static_cast<int>(run));
            else
                out += (run == 3 ? loc.shortMonths : loc.months)[t.wMonth - 1];
        }
        else if (date && c == u'y')
        {
            // For 2005, "y" gives "5", "yy" gives "05" and three or more give "2005".
            if (run <= 2)
                AppendNumber(out, t.wYear % 100, static_cast<int>(run));
            else
                AppendNumber(out, t.wYear, 4);
        }
        else if (!date && (c == u'h' || c == u'H'))
        {
            int hour = t.wHour;
            // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
            if (c == u'h')
                hour = hour % 12 == 0 ? 12 : hour % 12;
            AppendNumber(out, hour, run >= 2 ? 2 : 1);
        }
        else if (!date && (c == u'm' || c == u's'))
            AppendNumber(out, c == u'm' ? t.wMinute : t.wSecond, run >= 2 ? 2 : 1);
        else if (!date && c == u't')
        {
            // A single t takes only the first character, "P" for "PM".
            std::u16string designator = t.wHour < 12 ? loc.am : loc.pm;
            out += run >= 2 ? designator : designator.substr(0, 1);
        }
        else
            handled = false;
        // Letters of the other kind end up here as well, so a "d" in a time picture is copied as
        // it stands.
        if (handled)
            i += run;
        else
            out += picture[i++];
    }
    return out;
}

// The flags matter only when format is null. DATE_LONGDATE and TIME_NOSECONDS have the same value,
// so date has to decide which of them is meant. out may be null only with a size of 0, which asks
// for the length.
int Format(LCID locale, const SYSTEMTIME *given, LPCSTR format, LPSTR out, int size, bool date, DWORD flags)
{
    const LocaleData *loc = FindLocale(locale);
    if (!loc || size < 0 || (size > 0 && !out))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SYSTEMTIME t;
    if (given)
        t = *given;
    else
        GetLocalTime(&t);
    // Only the half to be printed is checked, so a time can be formatted from a record whose date
    // fields are all zero.
    if (date ? !IsValidDate(t) : !IsValidTime(t))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string picture;
    if (format)
    {
        // A length of -1 makes the count include the NUL: "yyyy" gives 5, and the last resize
        // trims the picture back to 4 so that Expand does not copy the NUL.
        int n = MultiByteToWideChar(CP_ACP, 0, format, -1, nullptr, 0);
        if (n <= 0)
            return 0;
        picture.resize(static_cast<size_t>(n));
        MultiByteToWideChar(CP_ACP, 0, format, -1, picture.data(), n);
        picture.resize(static_cast<size_t>(n - 1));
    }
    else if (date)
        picture = (flags & DATE_LONGDATE) ? loc->longDate : loc->shortDate;
    else
        picture = (flags & TIME_NOSECONDS) ? loc->timeNoSeconds : loc->time;
    std::u16string text = Expand(picture, t, *loc, date);
    // The -1 again counts the NUL, which is why the result includes it.
    return WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out, size, nullptr, nullptr);
}
} // namespace

void GetLocalTime(LPSYSTEMTIME out)
{
    if (!out)
        return;
    {
        std::lock_guard<std::mutex> guard(g_fakeTimeLock);
        if (g_fakeTimeOn)
        {
            *out = g_fakeTime;
            return;
        }
    }
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local;
    localtime_r(&ts.tv_sec, &local);
    // The C library counts years from 1900 and months from 0, so 124 and 2 stand for March 2024.
    out->wYear = static_cast<WORD>(local.tm_year + 1900);
    out->wMonth = static_cast<WORD>(local.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    out->wDay = static_cast<WORD>(local.tm_mday);
    out->wHour = static_cast<WORD>(local.tm_hour);
    out->wMinute = static_cast<WORD>(local.tm_min);
    // A leap second can show as 60, which IsValidTime refuses; held at 59, formatting the current
    // time still works.
    out->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
    out->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1'000'000);
}

void PlatformSetFakeLocalTime(const SYSTEMTIME *time)
{
    std::lock_guard<std::mutex> guard(g_fakeTimeLock);
    // Null turns the fake time off and returns GetLocalTime to the real clock; the stored value
    // stays but is no longer read.
    g_fakeTimeOn = time != nullptr;
    if (time)
        g_fakeTime = *time;
}

int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME *date, LPCSTR format, LPSTR out, int size)
{
    return Format(locale, date, format, out, size, true, flags);
}

int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME *time, LPCSTR format, LPSTR out, int size)
{
    return Format(locale, time, format, out, size, false, flags);
}
