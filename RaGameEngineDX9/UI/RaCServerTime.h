// RaCServerTime: the server's clock, kept from the one time the server sends when the player
// joins (seconds since 1970 UTC) and the tick count at that moment, and the texts of remaining
// times and dates the windows show. One instance, made and deleted by the in-game screen and
// reached through g_pServerTime.
#pragma once

#include "Platform/Base/WinNls.h"
#include "Platform/Files/FileApi.h"

#include <cstdint>
#include <string>

class RaCServerTime
{
  public:
    enum
    {
        TEXT_REMAIN_HOURS = 2742,
        TEXT_REMAIN_DAYS = 2729,
        TEXT_DATE = 2730
    };

    // Publishes the instance through g_pServerTime; the destructor clears it.
    RaCServerTime();
    virtual ~RaCServerTime();
    RaCServerTime(const RaCServerTime &) = delete;
    RaCServerTime &operator=(const RaCServerTime &) = delete;

    // The server's time now (a UTC calendar time); a time the calendar does not hold is refused
    // (logged) and the clock keeps what it had.
    void SetServerTime(SYSTEMTIME time);
    // Seconds since 1970 UTC: the time set plus the whole seconds the tick count moved since (across
    // its wrap).
    uint64_t GetServerTime() const;
    // The seconds from the server's time, taken as local time, to when (a local time); negative
    // once it has passed, held at the 32-bit limits.
    int32_t GetSecondsUntil(FILETIME when) const;
    // Text 2742 with the hours up to 24 hours, text 2729 with the days beyond. It reads no clock:
    // the tooltips format a time without the server's clock too. Seconds below 0 or not a number
    // count as 0, beyond the 32-bit range as its limit.
    static std::string FormatRemainTime(float seconds);
    // Text 2730 with year, month, day and hour of the local time that many seconds from now.
    std::string FormatDateAfter(float seconds) const;

  private:
    uint32_t m_dwTick;
    uint64_t m_nServerTime;
};

extern RaCServerTime *g_pServerTime;
