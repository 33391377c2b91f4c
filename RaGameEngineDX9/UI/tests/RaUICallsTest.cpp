// The generated call helpers on a table of the tests' own: a filled entry gets the arguments and
// gives its result; an empty entry is skipped with a zero answer and logged once, by name.
#include "RaUITestCalls.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <string>

RaUITESTCALLS g_RaUITestCalls = {};

namespace
{
std::string g_GotText;
DWORD g_GotColor = 0;
int g_Closed = 0;

int AddMsg(const char *text, DWORD color)
{
    g_GotText = text;
    g_GotColor = color;
    return 7;
}

void Close()
{
    ++g_Closed;
}

size_t Count(const std::string &text, const std::string &what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(RaUICalls, AnEmptyEntryIsSkippedAndLoggedOnceByName)
{
    g_RaUITestCalls = {};
    UITestCallForgetEmptyEntries(); // as the program starts, should the test run again
    g_Closed = 0;
    DebugCapture log;
    EXPECT_EQ(0, UITestCallRaCTestFrameAddMsg("hello", 0x00FF00));
    EXPECT_EQ(0, UITestCallRaCTestFrameAddMsg("again", 0x0000FF));
    UITestCallRaCTestFrameClose();
    UITestCallRaCTestFrameClose();
    const std::string text = log.Text();
    EXPECT_EQ(1u, Count(text, "UI call pfnRaCTestFrameAddMsg has no entry")) << text;
    EXPECT_EQ(1u, Count(text, "UI call pfnRaCTestFrameClose has no entry")) << text;
    EXPECT_EQ(0, g_Closed);
}

TEST(RaUICalls, AFilledEntryGetsTheArgumentsAndGivesItsResult)
{
    g_RaUITestCalls = {};
    g_RaUITestCalls.pfnRaCTestFrameAddMsg = &AddMsg;
    g_RaUITestCalls.pfnRaCTestFrameClose = &Close;
    g_Closed = 0;
    DebugCapture log;
    EXPECT_EQ(7, UITestCallRaCTestFrameAddMsg("hello", 0x00FF00));
    EXPECT_EQ("hello", g_GotText);
    EXPECT_EQ(0x00FF00u, g_GotColor);
    UITestCallRaCTestFrameClose();
    EXPECT_EQ(1, g_Closed);
    EXPECT_EQ(std::string::npos, log.Text().find("has no entry")) << log.Text();
    g_RaUITestCalls = {};
}
