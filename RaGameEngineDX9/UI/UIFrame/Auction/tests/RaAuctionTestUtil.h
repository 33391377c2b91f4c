// What the auction windows' tests share: the server's clock at a fixed time in UTC with the end
// times of goods counted from it, and item table rows written with the table writer loaded into the
// item database.
#pragma once

#include "RaCItemDB.h"
#include "RaCServerTime.h"
#include "SbTableWriter.h"

#include "DecryptManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

// The server's clock of the tests: 2026-12-18 10:00:00.
inline constexpr uint64_t RA_AUCTION_NOW_UNIX = 1797588000ull;

// The local file time of goods ending that many seconds after the tests' clock (local time is UTC).
inline uint64_t RaAuctionEndIn(int64_t seconds)
{
    return (RA_AUCTION_NOW_UNIX + 11644473600ull + seconds) * 10000000ull;
}

// Local time UTC, and the clock at the tests' time.
inline void RaAuctionSetClock(RaCServerTime &clock)
{
    setenv("TZ", "UTC", 1);
    tzset();
    SYSTEMTIME t = {};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 18;
    t.wHour = 10;
    clock.SetServerTime(t);
}

// The rows as the table's file, loaded into the item database.
inline void RaAuctionLoadTable(int table, const SbTableWriter &rows)
{
    const std::string plain = rows.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
}
