/*
 * Runs the console functions against two pipes in place of the terminal. The fixture installs the
 * pipes and takes the console before each test, then frees it and restores the standard streams.
 * Type feeds the input pipe, and Read turns one ReadConsoleA call into a string, so lines and
 * failures are compared alike.
 */
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"
#include "Platform/Console/Console.h"
#include "Platform/Console/ConsoleTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unistd.h>

namespace
{
class ConsoleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(0, pipe(m_In));
        ASSERT_EQ(0, pipe(m_Out));
        PlatformSetConsoleFds(m_In[0], m_Out[1]);
        ASSERT_TRUE(AllocConsole());
    }
    void TearDown() override
    {
        FreeConsole();
        PlatformSetConsoleFds(-1, -1);
        for (int fd : {m_In[0], m_In[1], m_Out[0], m_Out[1]})
            if (fd >= 0)
                close(fd);
    }
    void Type(const std::string &text)
    {
        ASSERT_EQ(static_cast<ssize_t>(text.size()), write(m_In[1], text.data(), text.size()));
    }
    // One read of at most count characters; "<failed N>" with the error when it fails.
    std::string Read(DWORD count)
    {
        // Callers must keep count within these 600 bytes, as ReadConsoleA may fill count of them.
        char buffer[600] = {};
        DWORD got = 12345;
        if (!ReadConsoleA(GetStdHandle(STD_INPUT_HANDLE), buffer, count, &got, nullptr))
            return "<failed " + std::to_string(GetLastError()) + ">";
        return std::string(buffer, got);
    }

    // -1 marks an end that is not open, so TearDown skips pipes that SetUp failed to make and an
    // end the test has closed itself.
    int m_In[2] = {-1, -1};
    int m_Out[2] = {-1, -1};
};

TEST_F(ConsoleTest, ReadsGiveOneLineAtATimeAndCutLongLines)
{
    Type("first\nsecond\n" + std::string(300, 'x') + "\ntail");
    EXPECT_EQ("first\n", Read(258));
    EXPECT_EQ("second\n", Read(258));
    // The long line has 301 characters with its line end: 258 come now, the other 43 with the next
    // read.
    EXPECT_EQ(std::string(258, 'x'), Read(258));
    EXPECT_EQ(std::string(42, 'x') + "\n", Read(258));
    close(m_In[1]);
    m_In[1] = -1;
    // The last line needs no line end; then the input has ended.
    EXPECT_EQ("tail", Read(258));
    EXPECT_EQ("<failed " + std::to_string(ERROR_HANDLE_EOF) + ">", Read(258));
}

TEST_F(ConsoleTest, AWakeEndsAWaitingReadOnceAndAllocForgetsAnUntakenWake)
{
    std::string result;
    std::thread reader([&] { result = Read(258); });
    // The wake may come before the reader polls. Its byte then waits in the pipe, so the result is
    // the same whichever thread is first.
    PlatformWakeConsoleRead();
    reader.join();
    EXPECT_EQ("<failed " + std::to_string(ERROR_OPERATION_ABORTED) + ">", result);
    // The wake was taken: the next read gets the next line.
    Type("line\n");
    EXPECT_EQ("line\n", Read(258));

    // A wake left from an earlier console does not end the first read of a new one.
    PlatformWakeConsoleRead();
    ASSERT_TRUE(FreeConsole());
    ASSERT_TRUE(AllocConsole());
    Type("again\n");
    EXPECT_EQ("again\n", Read(258));
}

TEST_F(ConsoleTest, WritesAllBytesAndRefusesWrongHandlesAndASecondAlloc)
{
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleA(GetStdHandle(STD_OUTPUT_HANDLE), "> ok\n", 5, &written, nullptr));
    EXPECT_EQ(5u, written);
    char got[8] = {};
    // Five bytes in a zeroed array of eight leave a terminator for the string comparison.
    ASSERT_EQ(5, read(m_Out[0], got, sizeof(got)));
    EXPECT_STREQ("> ok\n", got);

    EXPECT_FALSE(AllocConsole());
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ(INVALID_HANDLE_VALUE, GetStdHandle(7));
    char buffer[4];
    // Starts at 9 to show that a refused read still sets the count to 0.
    DWORD read = 9;
    EXPECT_FALSE(ReadConsoleA(GetStdHandle(STD_OUTPUT_HANDLE), buffer, 4, &read, nullptr));
    EXPECT_EQ(0u, read);
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_FALSE(WriteConsoleA(INVALID_HANDLE_VALUE, "x", 1, &written, nullptr));

    ASSERT_TRUE(FreeConsole());
    EXPECT_FALSE(FreeConsole());
    ASSERT_TRUE(AllocConsole()); // for TearDown
}
} // namespace
