/*
 * Turns one server time into a running clock by adding the local tick count's progress to it, and
 * formats durations and dates as locale texts. SetServerTime stores the pair of seconds and tick,
 * GetServerTime derives the present from that pair, and GetSecondsUntil builds on GetServerTime.
 * The two formatting methods use neither member.
 */
#include "RaCServerTime.h"

#include "RaCLocaleString.h"
#include "RaTextArgs.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"

#include "Platform/Base/WinBase.h"

#include <climits>
#include <ctime>

using namespace RaWindowCodes;

RaCServerTime *g_pServerTime = nullptr;

namespace
{
// A FILETIME counts 100-nanosecond ticks from 1601; this is the start of 1970 on that scale.
const uint64_t FILETIME_1970 = 116444736000000000ull;
const uint64_t TICKS_PER_SECOND = 10000000ull;

uint64_t Ticks(const FILETIME &time)
{
    return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// Seconds since 1970 of a file time (0 for one before 1970).
int64_t UnixSeconds(const FILETIME &time)
{
    const uint64_t ticks = Ticks(time);
    // The subtraction is unsigned, so an earlier time would wrap to a huge value without the test.
    return ticks < FILETIME_1970 ? 0 : static_cast<int64_t>((ticks - FILETIME_1970) / TICKS_PER_SECOND);
}
} // namespace

RaCServerTime::RaCServerTime() : m_dwTick(0), m_nServerTime(0)
{
    g_pServerTime = this;
}

RaCServerTime::~RaCServerTime()
{
    // A newer instance may have taken the pointer over; only the one still published clears it.
    if (g_pServerTime == this)
        g_pServerTime = nullptr;
}

void RaCServerTime::SetServerTime(SYSTEMTIME time)
{
    FILETIME fileTime = {};
    if (!SystemTimeToFileTime(&time, &fileTime))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("The server's time %d-%d-%d %d:%d:%d is no calendar time\n", time.wYear, time.wMonth, time.wDay,
                    time.wHour, time.wMinute, time.wSecond);
        return;
    }
    // Tick and seconds belong together: both change here, after the conversion has succeeded, or
    // neither does.
    m_dwTick = GetTickCount();
    m_nServerTime = static_cast<uint64_t>(UnixSeconds(fileTime));
}

uint64_t RaCServerTime::GetServerTime() const
{
    // Unsigned 32-bit subtraction carries over the wrap: from tick 4294967000 to tick 1704 gives
    // 2000 ms, so 2 seconds.
    const uint32_t elapsed = static_cast<uint32_t>(GetTickCount()) - m_dwTick;
    return m_nServerTime + elapsed / 1000;
}

int32_t RaCServerTime::GetSecondsUntil(FILETIME when) const
{
    const uint64_t now = GetServerTime();
    FILETIME utc = {};
    // The reverse of UnixSeconds, so the platform can shift the server's time into the local zone
    // before the comparison. At UTC second 7200 in a zone one hour ahead, local is 10800, and a
    // when of 10860 answers 60.
    const uint64_t ticks = now * TICKS_PER_SECOND + FILETIME_1970;
    utc.dwLowDateTime = static_cast<DWORD>(ticks);
    utc.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    FILETIME local = utc;
    if (!FileTimeToLocalFileTime(&utc, &local))
        local = utc;
    // Expiry times come from the server: the difference is held at the 32-bit limits, not cut.
    const int64_t seconds = UnixSeconds(when) - UnixSeconds(local);
    return seconds > INT32_MAX ? INT32_MAX : seconds < INT32_MIN ? INT32_MIN : static_cast<int32_t>(seconds);
}

std::string RaCServerTime::FormatRemainTime(float seconds)
{
    // The seconds come from the avatar's records: bounded before the conversion, which is
    // undefined outside the 32-bit range.
    const int32_t whole = !(seconds > 0.0f) ? 0 : seconds >= 2147483520.0f ? INT32_MAX : static_cast<int32_t>(seconds);
    // Both divisions round down: 89999 seconds are 24 hours and still use the hours text, 90000
    // are 25 hours and show as 1 day.
    const int32_t hours = whole / 60 / 60;
    const int32_t days = hours / 24;
    RaTextArgList args;
    if (hours <= 24)
    {
        AddTextArgInt(args, hours);
        return GetLocaleStringEx(TEXT_REMAIN_HOURS, &args, LINE_BREAKS, 1);
    }
    AddTextArgInt(args, days);
    return GetLocaleStringEx(TEXT_REMAIN_DAYS, &args, LINE_BREAKS, 1);
}

std::string RaCServerTime::FormatDateAfter(float seconds) const
{
    // Counts from this machine's own clock, not from GetServerTime; the fraction of a second is
    // dropped.
    const time_t when = std::time(nullptr) + static_cast<time_t>(static_cast<int32_t>(seconds));
    tm local{};
    localtime_r(&when, &local);
    RaTextArgList args;
    // tm counts years from 1900 and months from 0.
    AddTextArgInt(args, local.tm_year + 1900);
    AddTextArgInt(args, local.tm_mon + 1);
    AddTextArgInt(args, local.tm_mday);
    AddTextArgInt(args, local.tm_hour);
    return GetLocaleStringEx(TEXT_DATE, &args, LINE_BREAKS, 1);
}
