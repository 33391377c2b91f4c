#include "KoProfiler.h"
#include "KoLogger3.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Each test runs in a folder of its own (the report goes to the current folder) on the fake clock
// at a fixed local time, with the debugger output, one of the log's outputs, captured.
struct ProfilerTest : ::testing::Test
{
    void SetUp() override
    {
        m_old = fs::current_path();
        fs::current_path(m_dir.Path());
        PlatformUseFakeClock(true);
    }
    void TearDown() override
    {
        PlatformUseFakeClock(false);
        fs::current_path(m_old);
        g_Log.Release(); // the next user of the log in this process starts with a banner again
    }
    static void Advance(double seconds)
    {
        PlatformAdvanceFakeClock(static_cast<uint64_t>(seconds * 1e9));
    }
    static void Time(KoProfiler &p, unsigned counter, double seconds)
    {
        p.StartCounter(counter);
        Advance(seconds);
        p.StopCounter(counter);
    }

    ScratchDir m_dir;
    fs::path m_old;
    FixedLocalTime m_time;
    DebugCapture m_log;
};

std::string Row(const char *name, int calls, const char *total, const char *average)
{
    char line[256];
    std::snprintf(line, sizeof(line), "%-50s\t%d\t\t%s\t%s\n", name, calls, total, average);
    return line;
}
} // namespace

TEST_F(ProfilerTest, CountersOutsideProfilingAreIgnored)
{
    KoProfiler p;
    ASSERT_EQ(1, p.Init(0));
    EXPECT_EQ(0u, p.AddCounter("early"));
    EXPECT_EQ(0, p.m_Counters.m_nCount);

    p.StartProfiling();
    const unsigned draw = p.AddCounter("draw");
    const unsigned net = p.AddCounter("net");
    EXPECT_EQ(0u, draw);
    EXPECT_EQ(1u, net);
    EXPECT_EQ(2, p.m_Counters.m_nCapacity);
    p.AddCounter("third"); // grows by one step of 500
    EXPECT_EQ(502, p.m_Counters.m_nCapacity);

    Time(p, draw, 0.5);
    p.StartCounter(7); // never handed out: ignored
    p.StopCounter(7);
    p.StopProfiling();
    Time(p, draw, 2.0); // after profiling: ignored
    EXPECT_EQ(1, p.m_Counters.m_pItems[draw].m_nCalls);
    EXPECT_FLOAT_EQ(0.5f, p.m_Counters.m_pItems[draw].m_fTotal);

    p.StartProfiling(); // keeps the counters and their names, zeroes their figures
    EXPECT_EQ(3, p.m_Counters.m_nCount);
    EXPECT_STREQ("draw", p.m_Counters.m_pItems[draw].m_strName.CStr());
    EXPECT_EQ(0, p.m_Counters.m_pItems[draw].m_nCalls);
    EXPECT_FLOAT_EQ(0.0f, p.m_Counters.m_pItems[draw].m_fTotal);
    EXPECT_EQ(1, p.Finish());
    EXPECT_EQ(0, p.m_bProfiling);
    EXPECT_EQ(0, p.m_Counters.m_nCount);
}

TEST_F(ProfilerTest, ReportIsSortedByTotalAndAppended)
{
    WriteWholeFile("profileLog.txt", "earlier run\n");

    KoProfiler p;
    p.Init(0);
    p.StartProfiling();
    const unsigned update = p.AddCounter("update");
    const unsigned idle = p.AddCounter("idle");
    const unsigned draw = p.AddCounter("draw");
    const unsigned net = p.AddCounter("net");
    Time(p, draw, 1.0);
    Time(p, draw, 2.0);
    Time(p, update, 0.5);
    Time(p, net, 0.25);
    Time(p, net, 0.25); // the same total as update, added later: printed first
    (void)idle;
    Advance(1.0);
    p.StopProfiling();
    Advance(9.0); // not part of the profiling time
    p.PrintCounters();

    const std::string body = "\n\n" + std::string(38, '/') + " PROFILE START " + std::string(45, '/') + "\n\n" +
                             "[ 03/05/06 15:04:05 ]\n\n" + "Profiling time : 5.000000\n\n" + "function" +
                             std::string(41, ' ') + " \tno.calls\ttotal time\tAverage\n\n" +
                             Row("draw", 2, "  3.000000", "1.500000") + Row("net", 2, "  0.500000", "0.250000") +
                             Row("update", 1, "  0.500000", "0.500000") + Row("idle", 0, "  0.000000", "0.000000") +
                             "\n" + std::string(39, '/') + " PROFILE END " + std::string(46, '/') + "\n";

    EXPECT_EQ("earlier run\n" + body, ReadWholeFile("profileLog.txt"));

    // The same lines went to the log.
    const std::string logged = m_log.Text();
    EXPECT_NE(std::string::npos, logged.find(body)) << logged;

    p.PrintCounters(); // a second report follows the first
    EXPECT_EQ("earlier run\n" + body + body, ReadWholeFile("profileLog.txt"));
    p.Finish();
}

TEST_F(ProfilerTest, NoReportWhenTheFileCannotBeOpened)
{
    fs::create_directory("profileLog.txt"); // a folder in the way
    KoProfiler p;
    p.Init(0);
    p.StartProfiling();
    Time(p, p.AddCounter("draw"), 1.0);
    p.StopProfiling();
    p.PrintCounters();
    EXPECT_TRUE(fs::is_directory("profileLog.txt"));
    EXPECT_EQ(std::string::npos, m_log.Text().find("PROFILE")) << m_log.Text();
    p.Finish();
}

TEST_F(ProfilerTest, GlobalInstanceWorks)
{
    ASSERT_EQ(1, g_Profiler.Init(0));
    g_Profiler.StartProfiling();
    const unsigned load = g_Profiler.AddCounter("load");
    Time(g_Profiler, load, 0.75);
    g_Profiler.StopProfiling();
    g_Profiler.PrintCounters();
    EXPECT_NE(std::string::npos, ReadWholeFile("profileLog.txt").find(Row("load", 1, "  0.750000", "0.750000")));
    EXPECT_EQ(1, g_Profiler.Finish());
}
