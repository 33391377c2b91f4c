// The number formatter, the server clock and the stat breakdown's seen-item list.
#include "RaCLocaleString.h"
#include "RaCSeenItemList.h"
#include "RaCServerTime.h"
#include "RaCUIMarker.h"

#include "KoCltCipher.h"
#include "MString.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::string Grouped(int64_t value, bool dash)
{
    MString out;
    EXPECT_EQ(&out, g_pUIMarker->FormatGroupedNumber(&out, value, dash));
    return static_cast<const char *>(out);
}

TEST(RaCUIMarkerTest, GroupsThousandsAndReadsThemBack)
{
    EXPECT_EQ(nullptr, g_pUIMarker);
    {
        RaCUIMarker marker;
        EXPECT_EQ(&marker, g_pUIMarker);
        const struct
        {
            int64_t value;
            bool dash;
            const char *text;
        } cases[] = {
            {999, false, "999"},
            {1000, false, "1,000"},
            {1234567, false, "1,234,567"},
            {-123, false, "-123"},
            {-1234, false, "-1,234"},
            {-123456, false, "-123,456"},
            {0, false, "0"},
            {0, true, "-"},
            {5, true, "5"},
            {std::numeric_limits<int64_t>::max(), false, "9,223,372,036,854,775,807"},
            {std::numeric_limits<int64_t>::min(), false, "-9,223,372,036,854,775,808"},
        };
        // The smallest int64_t has no positive counterpart, so a formatter that simply negated it
        // would overflow; its row ends in 808, the largest value's in 807.
        for (const auto &c : cases)
            EXPECT_EQ(c.text, Grouped(c.value, c.dash)) << c.value;
        EXPECT_EQ(nullptr, marker.FormatGroupedNumber(nullptr, 1, false));

        // Reading skips leading blanks and commas and ends at the first other character: "
        // -12,3x4" gives -12, takes in the 3 after the comma and stops at x, so the value is -123
        // and the 4 is lost. Text without digits reads as 0.
        const struct
        {
            const char *text;
            int64_t value;
        } reads[] = {
            {"1,234,567", 1234567},
            {"", 0},
            {"  -12,3x4", -123},
            {",,,,", 0},
            {"-9,223,372,036,854,775,808", INT64_MIN},
        };
        for (const auto &r : reads)
            EXPECT_EQ(r.value, marker.ParseGroupedNumber(MString(r.text))) << r.text;
    }
    EXPECT_EQ(nullptr, g_pUIMarker);
}

// The clock under the fake tick count.
class RaCServerTimeTest : public ::testing::Test
{
  protected:
    // The tests change TZ for the whole process, so its former state is noted first. An unset
    // variable and an empty one differ, hence the flag beside the text.
    void SetUp() override
    {
        PlatformUseFakeClock(true);
        const char *tz = std::getenv("TZ");
        m_HadTZ = tz != nullptr;
        if (tz)
            m_OldTZ = tz;
    }
    void TearDown() override
    {
        PlatformUseFakeClock(false);
        if (m_HadTZ)
            setenv("TZ", m_OldTZ.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps its own zone data, which follows the restored variable only after
        // tzset.
        tzset();
        g_LocaleString.Clear();
    }
    static SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second)
    {
        SYSTEMTIME t = {};
        t.wYear = WORD(year);
        t.wMonth = WORD(month);
        t.wDay = WORD(day);
        t.wHour = WORD(hour);
        t.wMinute = WORD(minute);
        t.wSecond = WORD(second);
        return t;
    }
    bool m_HadTZ = false;
    std::string m_OldTZ;
};

TEST_F(RaCServerTimeTest, CountsWholeSecondsOfTheTickCountAlsoAcrossItsWrap)
{
    RaCServerTime clock;
    EXPECT_EQ(&clock, g_pServerTime);
    clock.SetServerTime(At(1970, 1, 1, 0, 0, 10));
    EXPECT_EQ(10u, clock.GetServerTime());
    // The fake clock advances in nanoseconds: 2,500,000,000 are 2500 ms, so 10 becomes 12 and the
    // half second is dropped.
    PlatformAdvanceFakeClock(2'500'000'000ull);
    EXPECT_EQ(12u, clock.GetServerTime()) << "2500 ms are 2 whole seconds";
    // Up to just before the 32-bit tick count wraps, then across it.
    const uint64_t toWrap = (0x100000000ull - GetTickCount() - 500) * 1'000'000ull;
    // Leaves the tick count 500 ms short of 2^32. The clock is set there, so the next 2500 ms end
    // about 2000 ms past the wrap, and the elapsed time still has to come out as 2 seconds
    // although the newer count is the smaller one.
    PlatformAdvanceFakeClock(toWrap);
    clock.SetServerTime(At(2026, 12, 17, 9, 30, 0));
    const uint64_t set = clock.GetServerTime();
    EXPECT_EQ(1797499800u, set);
    PlatformAdvanceFakeClock(2'500'000'000ull);
    EXPECT_LT(GetTickCount(), 5000u) << "the tick count wrapped";
    EXPECT_EQ(set + 2, clock.GetServerTime());
    // A time that is no calendar time leaves the clock as it was.
    clock.SetServerTime(At(2026, 2, 30, 0, 0, 0));
    EXPECT_EQ(set + 2, clock.GetServerTime());
}

TEST_F(RaCServerTimeTest, SecondsUntilALocalTimeTurnNegativeOnceItPassed)
{
    RaCServerTime clock;
    clock.SetServerTime(At(2026, 6, 1, 12, 0, 0)); // UTC
    for (const char *zone : {"UTC-9", "UTC+5", "UTC"})
    {
        setenv("TZ", zone, 1);
        tzset();
        // POSIX zone names carry the inverted sign: UTC-9 is nine hours ahead of UTC. For it 12:00
        // on the server is 21:00 local, so the two expiries are 22:00 and 20:00.
        const int offset = std::string(zone) == "UTC-9" ? 9 : std::string(zone) == "UTC+5" ? -5 : 0;
        // The local time an hour ahead of the server's time, and an hour behind.
        FILETIME ahead = {}, behind = {};
        SYSTEMTIME local = At(2026, 6, 1, 12 + offset + 1, 0, 0);
        // SystemTimeToFileTime converts the fields without any zone, so the file time still holds
        // local time and GetSecondsUntil has to allow for the zone itself.
        ASSERT_TRUE(SystemTimeToFileTime(&local, &ahead));
        local = At(2026, 6, 1, 12 + offset - 1, 0, 0);
        ASSERT_TRUE(SystemTimeToFileTime(&local, &behind));
        EXPECT_EQ(3600, clock.GetSecondsUntil(ahead)) << zone;
        EXPECT_EQ(-3600, clock.GetSecondsUntil(behind)) << zone;
    }
}

TEST_F(RaCServerTimeTest, SecondsUntilAreHeldAtThe32BitLimits)
{
    setenv("TZ", "UTC", 1);
    tzset();
    // A file time that many seconds after 1970.
    const auto since1970 = [](int64_t seconds) {
        // File times count 100 ns steps from 1601, and 11644473600 seconds lie between that start
        // and 1970. The result is then split into its low and high 32 bits.
        const uint64_t ticks = static_cast<uint64_t>(seconds + 11644473600ll) * 10000000ull;
        FILETIME time = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
        return time;
    };
    RaCServerTime clock;
    clock.SetServerTime(At(2026, 6, 1, 12, 0, 0));
    const int64_t now = static_cast<int64_t>(clock.GetServerTime());
    const std::pair<int64_t, int32_t> cases[] = {
        {INT32_MAX, INT32_MAX}, {INT32_MAX + 1ll, INT32_MAX}, {10'000'000'000ll, INT32_MAX},
        {-3600, -3600},         {INT32_MIN, INT32_MIN},       {INT32_MIN - 1ll, INT32_MIN},
    };
    // With the server at 1780315200, an expiry INT32_MIN seconds away would fall before 1970. Such
    // rows use 10,000,000,000 as their base, which puts that expiry at 7,852,516,352.
    for (auto [ahead, seconds] : cases)
    {
        // The clock runs far ahead for the expiries far behind it.
        const int64_t base = ahead < -now ? 10'000'000'000ll : now;
        SYSTEMTIME set = {};
        FILETIME at = since1970(base);
        ASSERT_TRUE(FileTimeToSystemTime(&at, &set));
        clock.SetServerTime(set);
        EXPECT_EQ(seconds, clock.GetSecondsUntil(since1970(base + ahead))) << ahead;
    }
}

// The game texts of the tests name their number and column and show their arguments.
void WriteTexts(const std::string &folder)
{
    std::string plain;
    // Numbers are stored as 4 bytes in the machine's own order. A text is its count of 16-bit
    // units followed by the units, with no closing zero.
    auto put = [&plain](int32_t v) { plain.append(reinterpret_cast<const char *>(&v), 4); };
    auto text = [&](const std::u16string &t) {
        put(static_cast<int32_t>(t.size()));
        plain.append(reinterpret_cast<const char *>(t.data()), t.size() * 2);
    };
    const struct
    {
        int id;
        std::u16string first, second;
    } rows[] = {{2742, u"2742/0 $1", u"2742/1 $1"},
                {2729, u"2729/0 $1", u"2729/1 $1"},
                {2730, u"2730/0", u"2730/1 $1-$2-$3 $4"}};
    put(3);
    for (const auto &row : rows)
    {
        // A row stores three texts. The first stays empty, so the columns the samples call /0 and
        // /1 are the second and third.
        put(row.id);
        text(u"");
        text(row.first);
        text(row.second);
    }
    std::vector<uint8_t> container;
    // ASSERT leaves only this function, so the caller wraps the call in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_TRUE(KoCltCipher::Encipher(plain.data(), plain.size(), container));
    WriteWholeFile(folder + "/_L.clt", std::string(container.begin(), container.end()));
}

TEST_F(RaCServerTimeTest, RemainingTimesAndDatesComeFromTheirTexts)
{
    ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(WriteTexts(dir.Path()));
    const std::filesystem::path old = std::filesystem::current_path();
    // Load is given no path and finds _L.clt through the current directory. The old directory is
    // put back before the ASSERT, which would otherwise return with the process still in the
    // scratch folder.
    std::filesystem::current_path(dir.Path());
    const int loaded = g_LocaleString.Load();
    std::filesystem::current_path(old);
    ASSERT_EQ(1, loaded);
    RaCServerTime clock;
    // Exactly 86400 s still counts as hours, 24 of them; 90000 s is beyond a day and gives 90000 /
    // 86400 = 1 whole day.
    EXPECT_EQ("2742/1 24", clock.FormatRemainTime(86400.0f));
    EXPECT_EQ("2729/1 1", clock.FormatRemainTime(90000.0f));
    EXPECT_EQ("2742/1 0", clock.FormatRemainTime(3599.9f));
    // Times from the avatar's records are bounded before their conversion; no clock is needed.
    EXPECT_EQ("2742/1 0", RaCServerTime::FormatRemainTime(-5.0f));
    EXPECT_EQ("2742/1 0", RaCServerTime::FormatRemainTime(std::nanf("")));
    // Large values are held at INT32_MAX seconds: 2147483647 / 86400 is 24855 whole days.
    EXPECT_EQ("2729/1 24855", RaCServerTime::FormatRemainTime(1e30f));
    EXPECT_EQ("2729/1 24855", RaCServerTime::FormatRemainTime(std::numeric_limits<float>::infinity()));
    setenv("TZ", "UTC", 1);
    tzset();
    // The server clock was never set in this test and the expected date comes from the system
    // time, so FormatDateAfter counts from the present, not from the server's time.
    const time_t now = std::time(nullptr) + 7200;
    tm expected{};
    gmtime_r(&now, &expected);
    const std::string date = clock.FormatDateAfter(7200.0f);
    const std::string want = "2730/1 " + std::to_string(expected.tm_year + 1900) + "-" +
                             std::to_string(expected.tm_mon + 1) + "-" + std::to_string(expected.tm_mday) + " " +
                             std::to_string(expected.tm_hour);
    EXPECT_EQ(want, date) << "year, month, day and hour in that order";
}

TEST(RaCSeenItemListTest, GrowsKeepsItsEntriesAndFindsOnlyUsedOnes)
{
    RaCSeenItemList list;
    list.Init(9, 1);
    // All twelve are 0, so only their addresses tell them apart; a lookup by value would find
    // index 0 each time.
    int items[12] = {};
    for (int i = 0; i < 9; ++i)
        list.Add(&items[i]);
    EXPECT_EQ(9, list.GetCapacity());
    list.Add(&items[9]);
    EXPECT_EQ(11, list.GetCapacity()) << "the tenth grows the list by 2";
    EXPECT_EQ(10, list.GetCount());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(i, list.Find(&items[i])) << i;
    EXPECT_EQ(-1, list.Find(&items[10]));
    list.Clear();
    EXPECT_EQ(-1, list.Find(&items[0]));
    EXPECT_EQ(0, list.GetCount());
    list.Add(&items[3]);
    EXPECT_EQ(0, list.Find(&items[3]));
    EXPECT_EQ(1, list.GetCount());
    list.Free();
    // A second Free finds nothing to release, and Find on the freed list answers -1.
    list.Free();
    EXPECT_EQ(-1, list.Find(&items[3]));
    list.Add(&items[4]); // a freed list makes room again
    EXPECT_EQ(0, list.Find(&items[4]));
}

TEST(RaCSeenItemListTest, TwoThreadsAddingAtOnceLoseNoEntry)
{
    RaCSeenItemList list;
    list.Init(9, 1);
    // Sized up front so that the addresses stay put; the threads only take addresses, each from
    // its own half.
    std::vector<int> items(2000);
    auto add = [&](int from) {
        for (int i = from; i < from + 1000; ++i)
            list.Add(&items[i]);
    };
    std::thread first(add, 0), second(add, 1000);
    first.join();
    second.join();
    EXPECT_EQ(2000, list.GetCount());
    // The last index is one less than the count. How the two threads' entries mix is not fixed, so
    // the lookups below ask only for some index.
    EXPECT_EQ(1999, list.GetLast());
    for (int i = 0; i < 2000; i += 97)
        EXPECT_GE(list.Find(&items[i]), 0) << i;
}
} // namespace
