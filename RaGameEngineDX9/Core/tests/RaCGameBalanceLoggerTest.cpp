/*
 * Checks which balance recorder the command line selects and what the recording one writes to its
 * log. Make sets the command line, creates the object through the factory function and initialises
 * it; the tests then record entries, move a fake clock and end the period, which is when lines
 * reach the file. The environment variable for the data folder, the command line and the clock
 * belong to the whole process, so the fixture changes them before each test and puts them back
 * afterwards.
 */
#include "RaCGameBalanceLogger.h"
#include "RaCGameBalanceNull.h"
#include "RaGameAPI.h"

#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace
{
// The user's data folder in a scratch folder, the fake clock at 10 s and the local time fixed at
// 03/05/06 15:04:05.
class RaCGameBalanceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const char *old = std::getenv("XDG_DATA_HOME");
        // An unset variable and an empty one are different states, so the flag is kept beside the
        // text; TearDown needs it to choose between setting and unsetting. The text is copied
        // because the pointer from getenv may not outlive the setenv below.
        m_bHadHome = old != nullptr;
        m_OldHome = old ? old : "";
        setenv("XDG_DATA_HOME", m_Home.Path().c_str(), 1);
        m_OldLine = GetCommandLineA();
        PlatformUseFakeClock(true);
        // The clock can only be moved by a step in nanoseconds, so the step is the distance to 10
        // s. A clock standing at 4000 ms, for example, is moved by 6000000000.
        PlatformAdvanceFakeClock(10000000000ull - GetTickCount() * 1000000ull);
    }
    void TearDown() override
    {
        PlatformUseFakeClock(false);
        PlatformSetCommandLineText(m_OldLine.c_str());
        if (m_bHadHome)
            setenv("XDG_DATA_HOME", m_OldHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    static void Advance(double seconds)
    {
        PlatformAdvanceFakeClock(static_cast<uint64_t>(seconds * 1e9));
    }
    std::string LogFile() const
    {
        return m_Home.Path() + "/Sorbeting/sobetingbalancelog.txt";
    }
    std::unique_ptr<QxIObject> Make(const char *commandLine)
    {
        // The command line has to be in place before the object is made, because it decides which
        // class the factory function returns.
        PlatformSetCommandLineText(commandLine);
        std::unique_ptr<QxIObject> object(RaNewGameBalanceMgr());
        EXPECT_EQ(1, object->Init());
        return object;
    }

    ScratchDir m_Home;
    FixedLocalTime m_Time;
    bool m_bHadHome = false;
    std::string m_OldHome;
    std::string m_OldLine;
};

TEST_F(RaCGameBalanceTest, WithoutTheSwitchNothingIsRecorded)
{
    // No switch, a switch lacking its last letter and one in capitals: the text must be complete
    // and in lower case to count.
    for (const char *line : {"game", "game -logbalanc", "game -LOGBALANCE"})
    {
        std::unique_ptr<QxIObject> object = Make(line);
        ASSERT_NE(nullptr, dynamic_cast<RaCGameBalanceNull *>(object.get())) << line;
        RaIGameBalanceMgr *balance = GetGameBalanceMgr();
        ASSERT_EQ(dynamic_cast<RaIGameBalanceMgr *>(object.get()), balance);
        // A whole period is run through the interface, so a recorder that wrote anything would
        // leave a file for the check after the loop.
        balance->BeginEntry(1, 2);
        balance->StartTimer();
        Advance(1.0);
        balance->StopTimer();
        balance->CountItem(300);
        balance->AddDamage(5);
        balance->AddCount();
        balance->EndPeriod();
        balance->WriteLog();
        balance->Reset();
        object->Finish();
    }
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
    // Each object was destroyed at the end of its loop pass, and the global access answers null
    // once it is gone.
    EXPECT_EQ(nullptr, GetGameBalanceMgr());
}

TEST_F(RaCGameBalanceTest, APeriodOfTwoFieldsWritesTwoLines)
{
    // The switch is found anywhere in the command line, even with other letters directly before
    // and after it.
    std::unique_ptr<QxIObject> object = Make("game x-logbalancey");
    auto *balance = dynamic_cast<RaCGameBalanceLogger *>(object.get());
    ASSERT_NE(nullptr, balance);
    EXPECT_EQ(balance, GetGameBalanceMgr());

    // Nothing before a period: no entry takes anything, no file is written.
    balance->AddDamage(10);
    balance->CountItem(1);
    balance->AddCount();
    balance->EndPeriod();
    EXPECT_FALSE(std::filesystem::exists(LogFile()));

    balance->BeginEntry(5, 100);
    balance->StopTimer(); // no timer running: nothing
    Advance(1.0);
    balance->StartTimer();
    Advance(2.5);
    balance->StopTimer();
    // The second stop finds no running timer and adds nothing, so the entry keeps 2.5 seconds.
    balance->StopTimer();
    balance->AddDamage(30);
    // Only positive damage is added: 30, 0 and -5 leave 30 in the log line.
    balance->AddDamage(0);
    balance->AddDamage(-5);
    balance->CountItem(300);
    balance->CountItem(120);
    balance->CountItem(300);
    for (int i = 0; i < 3; ++i)
        balance->AddCount();
    Advance(6.5);
    // A second BeginEntry does not end the period. It opens another entry in it, and its key 7
    // replaces 5 on both lines.
    balance->BeginEntry(7, 101);
    Advance(20.5);
    balance->EndPeriod();
    EXPECT_EQ(-1, balance->GetPeriodKey());
    EXPECT_TRUE(balance->GetEntries().empty());

    // The fields are time, line number, key, second BeginEntry argument, period length, timer
    // seconds, damage, count and items. The length stands on the last line only: 1 + 2.5 + 6.5 +
    // 20.5 gives 30.50, and the first line has 0.00. Items are sorted by number, so 120 comes
    // before 300 although 300 was counted first.
    const std::string first = "03/05/06 15:04:05\t1\t7\t100\t0.00\t2.5\t30\t3\t120(1)300(2)\n";
    const std::string second = "03/05/06 15:04:05\t2\t7\t101\t30.50\t0.0\t0\t0\t\n";
    EXPECT_EQ(first + second, ReadWholeFile(LogFile()));
    struct stat info = {};
    ASSERT_EQ(0, stat(LogFile().c_str(), &info));
    // The log may be read and written by its owner only.
    EXPECT_EQ(0600u, info.st_mode & 0777u);

    // A later period is appended; an ended one writes nothing again.
    balance->EndPeriod();
    balance->BeginEntry(9, 3);
    Advance(1.0);
    balance->EndPeriod();
    EXPECT_EQ(first + second + "03/05/06 15:04:05\t1\t9\t3\t1.00\t0.0\t0\t0\t\n", ReadWholeFile(LogFile()));
    // Reset drops a period unwritten.
    balance->BeginEntry(9, 3);
    balance->Reset();
    balance->EndPeriod();
    const std::string all = ReadWholeFile(LogFile());
    // Two lines from the first period and one from the second; the period that was reset adds
    // none.
    EXPECT_EQ(3, std::count(all.begin(), all.end(), '\n'));
}

TEST_F(RaCGameBalanceTest, ALinkInPlaceOfTheLogIsNotFollowed)
{
    std::unique_ptr<QxIObject> object = Make("game -logbalance");
    auto *balance = dynamic_cast<RaCGameBalanceLogger *>(object.get());
    ASSERT_NE(nullptr, balance);
    // Nothing has been logged yet, so the folder is made here; the link must be in place before
    // the first write.
    std::filesystem::create_directories(m_Home.Path() + "/Sorbeting");
    const std::string target = m_Home.File("elsewhere.txt");
    WriteWholeFile(target, "keep");
    std::filesystem::create_symlink(target, LogFile());
    balance->BeginEntry(1, 1);
    balance->EndPeriod();
    EXPECT_EQ("keep", ReadWholeFile(target));
}
} // namespace
