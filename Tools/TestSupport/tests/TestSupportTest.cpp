#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/SameBytes.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/StderrCapture.h"
#include "TestSupport/TestBytes.h"
#include "TestSupport/WholeFile.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinNls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
TEST(ScratchDir, GivesEachAFreshFolderAndRemovesItWithEverythingInIt)
{
    std::string path;
    {
        ScratchDir one;
        ScratchDir two;
        path = one.Path();
        EXPECT_NE(one.Path(), two.Path());
        EXPECT_TRUE(std::filesystem::is_directory(path));
        EXPECT_TRUE(std::filesystem::is_empty(path));
        const std::string file = one.Write("a/b/c.bin", std::string("x\0y", 3));
        EXPECT_EQ(one.File("a/b/c.bin"), file);
        EXPECT_EQ(std::string("x\0y", 3), ReadWholeFile(file));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(WholeFile, ReplacesTheFileAndReadsNothingFromAMissingOne)
{
    ScratchDir scratch;
    const std::string path = scratch.File("f");
    WriteWholeFile(path, "longer text");
    WriteWholeFile(path, "short");
    EXPECT_EQ("short", ReadWholeFile(path));
    EXPECT_EQ("", ReadWholeFile(scratch.File("missing")));
}

TEST(TestBytes, SpellsJoinsReadsAndShowsBytes)
{
    EXPECT_EQ(Bytes({0x00, 0x7F, 0x80, 0xFF}), B({0, 0x7F, 0x80, 0xFF}));
    EXPECT_EQ(Bytes({1, 2, 3}), Concat({B({1}), B({}), B({2, 3})}));
    EXPECT_EQ(B({0x0A, 0xBC, 0xDE}), HexBytes("0aBCde"));
    Bytes seventeen(17, 0xAB);
    EXPECT_EQ("ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab | ab", HexDump(seventeen));
    EXPECT_EQ("", HexDump(Bytes()));
}

TEST(SameBytes, NamesTheFirstDifferenceAndShowsBothInHex)
{
    EXPECT_TRUE(SameBytes("e", "a", B({1, 2}), B({1, 2})));
    const ::testing::AssertionResult differ = SameBytes("e", "a", B({1, 2, 3}), B({1, 2, 4, 5}));
    ASSERT_FALSE(differ);
    const std::string message = differ.message();
    EXPECT_NE(std::string::npos, message.find("differ from byte 2")) << message;
    EXPECT_NE(std::string::npos, message.find("(3): 01 02 03")) << message;
    EXPECT_NE(std::string::npos, message.find("(4): 01 02 04 05")) << message;
    // A shorter string that matches as far as it goes differs where it ends.
    EXPECT_NE(std::string::npos, std::string(SameBytes("e", "a", B({1}), B({1, 9})).message()).find("byte 1"));
}

TEST(DebugCapture, CollectsTheDebuggerOutputWhileItLives)
{
    DebugCapture capture;
    OutputDebugStringA("one ");
    OutputDebugStringA("two");
    EXPECT_EQ("one two", capture.Text());
    capture.Reset();
    OutputDebugStringA("three");
    EXPECT_EQ("three", capture.Text());
}

TEST(FixedLocalTime, StopsTheLocalClockWhileItLives)
{
    SYSTEMTIME t{};
    {
        FixedLocalTime fixed;
        GetLocalTime(&t);
        EXPECT_EQ(2006, t.wYear);
        EXPECT_EQ(3, t.wMonth);
        EXPECT_EQ(5, t.wDay);
        EXPECT_EQ(0, t.wDayOfWeek); // a Sunday
        EXPECT_EQ(15, t.wHour);
        EXPECT_EQ(4, t.wMinute);
        EXPECT_EQ(5, t.wSecond);
    }
    GetLocalTime(&t);
    EXPECT_NE(2006, t.wYear);
}
TEST(StderrCapture, TakesTheEchoAsTheLocalesTerminalWouldAndGivesTheSinkBack)
{
    DebugCapture sink;
    {
        StderrCapture terminal("C.UTF-8");
        // "한" in code page 949, as the log writes it: the terminal gets it in UTF-8.
        OutputDebugStringA("echo \xC7\xD1\n");
        EXPECT_EQ("echo \xED\x95\x9C\n", terminal.Text());
    }
    EXPECT_EQ("", sink.Text());
    OutputDebugStringA("after\n");
    EXPECT_EQ("after\n", sink.Text());
}
} // namespace
