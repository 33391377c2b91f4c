/*
 * Drives the console through typing, line entry, history and paging, and checks the edit line, the
 * recorded lines and the view. The ConsoleTest fixture calls Init before and Finish after each
 * test. Its helpers type a line and end it with character 13, read the recorded lines from the
 * head of the list, and give the number of the first line in view. RecordingHandler is the command
 * handler that keeps what the console passes on.
 */
#include "QxTestUtil.h"

#include "QxCConsole.h"
#include "QxIConHandler.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Copies tokens and lines into strings, so the checks can read them after the callbacks have
// returned.
class RecordingHandler : public QxIConHandler
{
  public:
    void OnAttach() override
    {
        ++m_nAttached;
    }
    QxIObject *GetOwner() override
    {
        return nullptr;
    }
    int ProcessTokens(char **tokens, int count) override
    {
        std::vector<std::string> line;
        for (int i = 0; i < count; ++i)
            line.push_back(tokens[i]);
        m_Tokens.push_back(line);
        return m_nPassOn;
    }
    void ProcessLine(char *line) override
    {
        m_Lines.push_back(line);
    }

    int m_nAttached = 0;
    // ProcessTokens returns this: 1 asks for the whole line in ProcessLine, 0 declines it.
    int m_nPassOn = 1;
    std::vector<std::vector<std::string>> m_Tokens;
    std::vector<std::string> m_Lines;
};

class ConsoleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        console.Init();
    }
    void TearDown() override
    {
        // FinishFreesTheLinesAndForgetsThem calls Finish itself, so Finish has to bear a second
        // call.
        console.Finish();
    }
    void Enter(const std::string &text)
    {
        console.InputString(text.c_str());
        console.InputChar(13);
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (QxCConCmdLine *line = console.GetCmdLineList().m_pHead; line; line = line->m_pNext)
            lines.push_back(line->m_pszText);
        return lines;
    }
    // Line numbers start at 0, so -1 can stand for a view without lines.
    int StartLine()
    {
        QxCConCmdLine *line = console.GetVisibleStartLine();
        return line ? line->m_nLineNum : -1;
    }

    QxCConsole console;
};
} // namespace

TEST_F(ConsoleTest, TypingEditsTheLineBehindThePrompt)
{
    EXPECT_STREQ("> ", console.GetCurCmdLine());
    // The prompt's two characters count in the cursor position.
    EXPECT_EQ(2, console.GetCursorPos());
    console.InputChar(8); // the prompt cannot be deleted
    EXPECT_STREQ("> ", console.GetCurCmdLine());

    // The backquote and character 27 are expected to leave no trace, so these five inputs add
    // three letters.
    console.InputString("ab`c");
    console.InputChar(27);
    EXPECT_STREQ("> abc", console.GetCurCmdLine());
    console.InputChar(8);
    EXPECT_STREQ("> ab", console.GetCurCmdLine());
    EXPECT_EQ(4, console.GetCursorPos());

    // A printed line replaces what was being typed.
    console.Print("count %d", 3);
    EXPECT_STREQ("> ", console.GetCurCmdLine());
    EXPECT_EQ((std::vector<std::string>{"count 3"}), Lines());
}

TEST_F(ConsoleTest, TheEditLineStopsAtItsSize)
{
    DebugCapture log;
    console.InputString(std::string(300, 'x').c_str());
    EXPECT_EQ(QxCConsole::CMDLINE_SIZE - 1, console.GetCursorPos());
    // Of the CMDLINE_SIZE - 1 characters that fit, the prompt takes two, which leaves CMDLINE_SIZE
    // - 3 for the typed text.
    EXPECT_EQ("> " + std::string(QxCConsole::CMDLINE_SIZE - 3, 'x'), std::string(console.GetCurCmdLine()));
    EXPECT_NE(std::string::npos, log.Text().find("the command line is full"));
    console.InputChar(13);
    EXPECT_EQ(static_cast<size_t>(QxCConsole::CMDLINE_SIZE - 1), Lines().back().size());

    // Printed text is cut at the same size.
    console.Print("%s", std::string(400, 'p').c_str());
    EXPECT_EQ(std::string(QxCConsole::CMDLINE_SIZE - 1, 'p'), Lines().back());
}

TEST_F(ConsoleTest, AnEnteredLineIsSplitIntoTokensForTheHandler)
{
    RecordingHandler handler;
    console.SetHandler(&handler);
    EXPECT_EQ(1, handler.m_nAttached);

    // Spaces, commas and '>' separate tokens, and a run of them makes no empty token: "a>b,,c"
    // gives a, b and c. The prompt does not appear among the tokens.
    struct Case
    {
        const char *typed;
        std::vector<std::string> tokens;
    } cases[] = {
        {"say hello,world", {"say", "hello", "world"}},
        {"  move 10, -20 ,3.5  ", {"move", "10", "-20", "3.5"}},
        {"a>b,,c", {"a", "b", "c"}},
        {"one", {"one"}},
    };
    for (const Case &c : cases)
    {
        handler.m_Tokens.clear();
        handler.m_Lines.clear();
        Enter(c.typed);
        ASSERT_EQ(1u, handler.m_Tokens.size()) << c.typed;
        EXPECT_EQ(c.tokens, handler.m_Tokens[0]) << c.typed;
        // ProcessLine gets the line as it was typed, with prompt and spacing, not one rebuilt from
        // the tokens.
        EXPECT_EQ((std::vector<std::string>{std::string("> ") + c.typed}), handler.m_Lines);
    }

    // A line of only the prompt or of delimiters reaches nobody; a handler that declines the
    // tokens does not get the line.
    handler.m_Tokens.clear();
    handler.m_Lines.clear();
    Enter("");
    Enter(" ,, ");
    EXPECT_TRUE(handler.m_Tokens.empty());
    handler.m_nPassOn = 0;
    Enter("quiet");
    EXPECT_EQ(1u, handler.m_Tokens.size());
    EXPECT_TRUE(handler.m_Lines.empty());
}

TEST_F(ConsoleTest, MoreThanFiftyTokensAreCutWithALogLine)
{
    DebugCapture log;
    RecordingHandler handler;
    console.SetHandler(&handler);
    std::string typed;
    // The tokens are 0 to 59, so the last of the first fifty is 49.
    for (int i = 0; i < 60; ++i)
        typed += std::to_string(i) + " ";
    Enter(typed);
    ASSERT_EQ(1u, handler.m_Tokens.size());
    ASSERT_EQ(static_cast<size_t>(QxCConsole::MAX_TOKENS), handler.m_Tokens[0].size());
    EXPECT_EQ("49", handler.m_Tokens[0].back());
    EXPECT_NE(std::string::npos, log.Text().find("more than 50 tokens"));
}

TEST_F(ConsoleTest, WithoutAHandlerLinesAreOnlyRecorded)
{
    Enter("nobody");
    EXPECT_EQ((std::vector<std::string>{"> nobody"}), Lines());
}

TEST_F(ConsoleTest, HistoryWalksBackThroughCommandsSkippingPrintedLines)
{
    Enter("a");
    console.Print("output");
    Enter("b");
    console.Print("more output");

    // The recall below replaces this half-typed text.
    console.InputString("half");
    console.InputHistory();
    EXPECT_STREQ("> b", console.GetCurCmdLine());
    EXPECT_EQ(3, console.GetCursorPos());
    console.InputHistory();
    EXPECT_STREQ("> a", console.GetCurCmdLine());
    console.InputHistory(); // nothing older
    EXPECT_STREQ("> a", console.GetCurCmdLine());

    // Entering a recalled command starts the walk again from the newest.
    console.InputChar(13);
    // The recalled a was recorded again on entry, so the commands from the newest back are now a,
    // b, a.
    console.InputHistory();
    EXPECT_STREQ("> a", console.GetCurCmdLine());
    console.InputHistory();
    EXPECT_STREQ("> b", console.GetCurCmdLine());
}

TEST_F(ConsoleTest, PagingWalksBackByAThirdOfTheViewAndDownAgain)
{
    console.PageUp(); // fewer lines than the view: nothing
    // Nine lines still fit in the view, so PageUp does not start paging and the page count stays
    // 0.
    for (int i = 0; i < 9; ++i)
        console.Print("line %d", i);
    console.PageUp();
    int page = -1, count = -1;
    console.GetPageInfo(page, count);
    EXPECT_EQ(0, page);
    EXPECT_EQ(0, count);

    for (int i = 9; i < 25; ++i)
        console.Print("line %d", i);
    EXPECT_EQ(16, StartLine()); // the view ends at the newest line

    // 16 lines above the view, 3 a page: 7 pages.
    struct Step
    {
        // The view starts at 16, 13, 10, 7, 4, 1 and 0 make the seven pages, with page 1 at the
        // top. The sixth step stops at 0 instead of going to -2, and the seventh stays there.
        int start, page;
    } ups[] = {{13, 6}, {10, 5}, {7, 4}, {4, 3}, {1, 2}, {0, 1}, {0, 1}};
    for (const Step &step : ups)
    {
        console.PageUp();
        console.GetPageInfo(page, count);
        EXPECT_EQ(step.start, StartLine());
        EXPECT_EQ(step.page, page);
        EXPECT_EQ(7, count);
    }

    // Printing while paging keeps the paged view.
    console.Print("line 25");
    EXPECT_EQ(0, StartLine());

    int downs = 0;
    // A count of 0 means that paging has ended; the limit of 20 keeps the loop finite if it never
    // does.
    do
    {
        console.PageDown();
        console.GetPageInfo(page, count);
        ++downs;
    } while (count != 0 && downs < 20);
    EXPECT_EQ(6, downs);
    EXPECT_EQ(16, StartLine()); // the view before paging
}

TEST_F(ConsoleTest, TypingRecallingOrActivatingEndsPaging)
{
    for (int i = 0; i < 20; ++i)
        console.Print("line %d", i);
    const int newest = StartLine();
    for (auto end : {0, 1, 2})
    {
        console.PageUp();
        // Makes sure that PageUp moved the view; otherwise the comparison at the end would hold
        // without anything having ended the paging.
        ASSERT_NE(newest, StartLine());
        // Only printed lines exist here, so InputHistory has no command to recall and must end the
        // paging all the same.
        if (end == 0)
            console.InputChar('x');
        else if (end == 1)
            console.InputHistory();
        else
            console.SetActivate(1);
        int page = -1, count = -1;
        console.GetPageInfo(page, count);
        EXPECT_EQ(0, count);
        EXPECT_EQ(newest, StartLine());
    }
    EXPECT_EQ(1, console.IsActivated());
}

TEST_F(ConsoleTest, SmallViewsPageOneLineAtATime)
{
    for (int i = 0; i < 6; ++i)
        console.Print("line %d", i);
    // Heights 0 and -4 have to be raised to at least 1, so the expected start below uses the
    // height read back.
    for (int height : {2, 1, 0, -4})
    {
        console.SetVisibleHeight(height);
        EXPECT_GE(console.GetVisibleHeight(), 1);
        const int before = StartLine();
        console.PageUp();
        int page = -1, count = -1;
        console.GetPageInfo(page, count);
        EXPECT_GT(count, 0) << height;
        EXPECT_EQ(7 - console.GetVisibleHeight() - 1, StartLine()) << height;
        while (count)
        {
            console.PageDown();
            console.GetPageInfo(page, count);
        }
        EXPECT_EQ(before, StartLine());
    }
}

TEST_F(ConsoleTest, FinishFreesTheLinesAndForgetsThem)
{
    Enter("a");
    console.Print("b");
    console.Finish();
    EXPECT_EQ(nullptr, console.GetVisibleStartLine());
    EXPECT_EQ(0, console.GetCmdLineList().m_nCount);
    console.InputHistory(); // nothing to recall
    EXPECT_STREQ("> ", console.GetCurCmdLine());
}
