#include "RaCConsole.h"
#include "RaCDebugConsole.h"
#include "RaCGameCallbacks.h"
#include "RaCLuaEngine.h"
#include "RaCObjectFactory.h"
#include "RaConsoleTestUtil.h"
#include "RaGameAPI.h"

#include "TestSupport/DebugCapture.h"

#include <cstring>
#include <regex>
#include <thread>

namespace
{
size_t Occurrences(const std::string &text, const std::string &what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// The thread a test command ran on, and how often it ran.
std::thread::id s_RecordedThread;
int s_nRecorded = 0;
int Record(lua_State *)
{
    s_RecordedThread = std::this_thread::get_id();
    ++s_nRecorded;
    return 0;
}

class RaCConsoleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(1, m_Engine.InitPools());
        ASSERT_EQ(1, m_Engine.GetLuaEngine().Init(&m_Engine));
        lua_register(m_Engine.GetLuaEngine().GetLuaState(), "rec", &Record);
        s_nRecorded = 0;
        s_RecordedThread = std::thread::id();
        RaCConsole::SetLuaEngine(&m_Engine.GetLuaEngine());
        m_pConsole = new RaCConsole;
        m_Engine.SetConsole(m_pConsole);
    }
    void TearDown() override
    {
        m_Engine.SetConsole(nullptr);
        m_pConsole->Finish();
        delete m_pConsole;
        RaCConsole::SetLuaEngine(nullptr);
        m_Engine.GetLuaEngine().Finish();
    }
    RaCConsoleContents *Contents()
    {
        return m_pConsole->GetContents();
    }
    std::string LastLine()
    {
        const std::vector<std::string> lines = ContentLines(Contents());
        return lines.empty() ? "" : lines.back();
    }
    void Enter(const char *text)
    {
        Contents()->InputString(text);
        Contents()->InputChar(13);
    }
    float Y()
    {
        float x, y, tx, ty;
        m_pConsole->GetPanelPos(x, y, tx, ty);
        EXPECT_EQ(0.0f, x);
        EXPECT_EQ(0.0f, tx);
        return y;
    }
    float TargetY()
    {
        float x, y, tx, ty;
        m_pConsole->GetPanelPos(x, y, tx, ty);
        return ty;
    }

    RaTestTerminal m_Terminal;
    RaConsoleTestEngine m_Engine;
    RaCConsole *m_pConsole = nullptr;
};

TEST_F(RaCConsoleTest, ThePanelSlidesFromEachStateAndSnapsWithinOneUnit)
{
    EXPECT_EQ(RaCConsole::SLIDE_HIDDEN, m_pConsole->GetSlideState());
    m_pConsole->Action(1.0f); // hidden: nothing moves
    EXPECT_EQ(0.0f, Y());

    m_pConsole->ToggleGameScreenConsole(); // hidden -> sliding in from above the screen
    EXPECT_EQ(RaCConsole::SLIDE_IN, m_pConsole->GetSlideState());
    EXPECT_EQ(-164.0f, Y());
    EXPECT_EQ(0.0f, TargetY());
    m_pConsole->Action(0.05f); // f = 0.5
    EXPECT_FLOAT_EQ(-82.0f, Y());
    m_pConsole->Action(-1.0f); // a clock that went back moves nothing
    EXPECT_FLOAT_EQ(-82.0f, Y());
    m_pConsole->Action(0.099f); // f = 0.99: 0.82 left, within a unit
    EXPECT_EQ(0.0f, Y());
    EXPECT_EQ(RaCConsole::SLIDE_SHOWN, m_pConsole->GetSlideState());

    m_pConsole->ToggleGameScreenConsole(); // shown -> sliding out
    EXPECT_EQ(RaCConsole::SLIDE_OUT, m_pConsole->GetSlideState());
    EXPECT_EQ(-164.0f, TargetY());
    m_pConsole->Action(0.099f); // 1.64 left: still sliding
    EXPECT_EQ(RaCConsole::SLIDE_OUT, m_pConsole->GetSlideState());
    EXPECT_NEAR(-162.36f, Y(), 0.01f);
    m_pConsole->ToggleGameScreenConsole(); // sliding out -> back in, from where it is
    EXPECT_EQ(RaCConsole::SLIDE_IN, m_pConsole->GetSlideState());
    EXPECT_EQ(0.0f, TargetY());
    EXPECT_NEAR(-162.36f, Y(), 0.01f);
    m_pConsole->ToggleGameScreenConsole(); // sliding in -> out
    EXPECT_EQ(RaCConsole::SLIDE_OUT, m_pConsole->GetSlideState());
    m_pConsole->Action(5.0f); // f is at most 1
    EXPECT_EQ(-164.0f, Y());
    EXPECT_EQ(RaCConsole::SLIDE_HIDDEN, m_pConsole->GetSlideState());
}

TEST_F(RaCConsoleTest, ActivateSwitchesModesPrintAndTheDebugThread)
{
    RaCLuaEngine &lua = m_Engine.GetLuaEngine();
    RaCDebugConsole *debug = m_pConsole->GetDebugConsole();
    EXPECT_EQ(RaCConsole::CONMODE_CLOSED, m_pConsole->GetConsoleMode());
    EXPECT_EQ(RaCConsole::CONMODE_CLOSED, m_pConsole->GetPrevMode());
    EXPECT_EQ(0, m_pConsole->IsActivated());

    // Closed -> game screen: the panel slides in and print writes into it.
    m_pConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
    EXPECT_EQ(RaCConsole::CONMODE_GAMESCREEN, m_pConsole->GetConsoleMode());
    EXPECT_EQ(RaCConsole::CONMODE_GAMESCREEN, m_pConsole->GetPrevMode());
    EXPECT_EQ(1, m_pConsole->IsActivated());
    EXPECT_EQ(RaCConsole::SLIDE_IN, m_pConsole->GetSlideState());
    EXPECT_EQ(0, debug->IsRunning());
    lua.RunLine("print('on the panel')");
    EXPECT_EQ("on the panel", LastLine());

    // Game screen again: the toggle slides it out, the mode stays.
    m_pConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
    EXPECT_EQ(RaCConsole::SLIDE_OUT, m_pConsole->GetSlideState());
    EXPECT_EQ(RaCConsole::CONMODE_GAMESCREEN, m_pConsole->GetConsoleMode());
    m_pConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
    EXPECT_EQ(RaCConsole::SLIDE_IN, m_pConsole->GetSlideState());

    // Game screen -> debug console: the panel slides out, the thread runs, print goes there.
    m_pConsole->Activate(RaCConsole::CONMODE_SYSTEM, 1);
    EXPECT_EQ(RaCConsole::CONMODE_SYSTEM, m_pConsole->GetConsoleMode());
    EXPECT_EQ(RaCConsole::CONMODE_GAMESCREEN, m_pConsole->GetPrevMode());
    EXPECT_EQ(RaCConsole::SLIDE_OUT, m_pConsole->GetSlideState());
    EXPECT_EQ(1, debug->IsRunning());
    EXPECT_EQ("> ", m_Terminal.ReadUntil("> "));
    lua.RunLine("print('on the terminal')");
    EXPECT_EQ("on the terminal\n", m_Terminal.ReadUntil("\n"));
    EXPECT_EQ("on the panel", LastLine());

    // Debug console -> game screen: the thread stops; the previous mode stays.
    m_pConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
    EXPECT_EQ(0, debug->IsRunning());
    EXPECT_EQ(RaCConsole::CONMODE_GAMESCREEN, m_pConsole->GetConsoleMode());
    EXPECT_EQ(RaCConsole::CONMODE_GAMESCREEN, m_pConsole->GetPrevMode());
    EXPECT_EQ(RaCConsole::SLIDE_IN, m_pConsole->GetSlideState());

    // Game screen -> closed: the panel slides out.
    m_pConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 0);
    EXPECT_EQ(RaCConsole::CONMODE_CLOSED, m_pConsole->GetConsoleMode());
    EXPECT_EQ(RaCConsole::CONMODE_GAMESCREEN, m_pConsole->GetPrevMode());
    EXPECT_EQ(0, m_pConsole->IsActivated());
    EXPECT_EQ(RaCConsole::SLIDE_OUT, m_pConsole->GetSlideState());
    // Closing again keeps the previous mode; the toggle turns the sliding panel back.
    m_pConsole->Activate(RaCConsole::CONMODE_SYSTEM, 0);
    EXPECT_EQ(RaCConsole::CONMODE_GAMESCREEN, m_pConsole->GetPrevMode());
    EXPECT_EQ(RaCConsole::SLIDE_IN, m_pConsole->GetSlideState());

    // Closed -> debug console -> closed.
    m_pConsole->Activate(RaCConsole::CONMODE_SYSTEM, 1);
    EXPECT_EQ(RaCConsole::CONMODE_SYSTEM, m_pConsole->GetPrevMode());
    EXPECT_EQ(1, debug->IsRunning());
    m_pConsole->Activate(RaCConsole::CONMODE_SYSTEM, 0);
    EXPECT_EQ(0, debug->IsRunning());
    EXPECT_EQ(RaCConsole::CONMODE_CLOSED, m_pConsole->GetConsoleMode());
    EXPECT_EQ(RaCConsole::CONMODE_SYSTEM, m_pConsole->GetPrevMode());

    // No such mode: nothing changes.
    m_pConsole->Activate(RaCConsole::CONMODE_CLOSED, 1);
    EXPECT_EQ(RaCConsole::CONMODE_CLOSED, m_pConsole->GetConsoleMode());
    EXPECT_EQ(0, m_pConsole->IsActivated());
}

TEST_F(RaCConsoleTest, TheGlobalAPIOpensAndClosesTheEnginesConsole)
{
    ActivateConsole(5);
    EXPECT_EQ(RaCConsole::CONMODE_GAMESCREEN, m_pConsole->GetConsoleMode());
    CloseConsole();
    EXPECT_EQ(RaCConsole::CONMODE_CLOSED, m_pConsole->GetConsoleMode());
    ActivateConsole(0);
    EXPECT_EQ(RaCConsole::CONMODE_SYSTEM, m_pConsole->GetConsoleMode());
    EXPECT_EQ(1, m_pConsole->GetDebugConsole()->IsRunning());
    CloseConsole();
    EXPECT_EQ(0, m_pConsole->GetDebugConsole()->IsRunning());
    m_Engine.SetConsole(nullptr);
    ActivateConsole(1); // without a console: nothing
    EXPECT_EQ(RaCConsole::CONMODE_CLOSED, m_pConsole->GetConsoleMode());

    QxIObject *made = RaCObjectFactory().NewObject(42);
    ASSERT_NE(nullptr, dynamic_cast<RaCConsole *>(made));
    EXPECT_EQ(42, made->GetClassType());
    delete made;
}

TEST_F(RaCConsoleTest, KeysReachTheContentsOnlyOnTheGameScreen)
{
    m_pConsole->InputChar('a');
    EXPECT_STREQ("> ", Contents()->GetCurCmdLine());
    m_pConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
    m_pConsole->InputChar('a');
    EXPECT_STREQ("> a", Contents()->GetCurCmdLine());
}

TEST_F(RaCConsoleTest, ContentsRunLinesPrintTheirTextAndKeepTheTypedLine)
{
    m_pConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
    // Only the prompt: nothing printed, nothing posted.
    const size_t before = ContentLines(Contents()).size();
    Contents()->ProcessCmdLine(const_cast<char *>("> "));
    EXPECT_EQ(before, ContentLines(Contents()).size());

    Enter("return 6 * 7");
    EXPECT_EQ("42", LastLine());
    Enter("print(1, nil, true)");
    std::vector<std::string> lines = ContentLines(Contents());
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ((std::vector<std::string>{"> print(1, nil, true)", "1", "nil", "true", "OK"}),
              std::vector<std::string>(lines.end() - 5, lines.end()));
    // An error's "%" is printed as it stands.
    Enter("error('100%d done')");
    EXPECT_EQ("console:1: 100%d done", LastLine());

    // A half-typed line survives a print, from C++ or from a script.
    Contents()->InputString("half");
    Contents()->Print("%s", "news");
    EXPECT_EQ("news", LastLine());
    EXPECT_STREQ("> half", Contents()->GetCurCmdLine());
    EXPECT_EQ(6, Contents()->GetCursorPos());
    m_Engine.GetLuaEngine().RunLine("print('from a script')");
    EXPECT_EQ("from a script", LastLine());
    EXPECT_STREQ("> half", Contents()->GetCurCmdLine());

    // A printed text is cut to what a console line holds.
    Contents()->Print("%s", std::string(400, 'p').c_str());
    EXPECT_EQ(std::string(QxCConsole::CMDLINE_SIZE - 1, 'p'), LastLine());
}

TEST_F(RaCConsoleTest, SlashLinesGoToTheUIManagerAndNeverToLua)
{
    m_pConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
    const size_t before = ContentLines(Contents()).size();
    m_Engine.m_Messages.clear();
    Enter("/x = 5");
    ASSERT_EQ(1u, m_Engine.m_Messages.size());
    const RaMsgCall &sent = m_Engine.m_Messages[0];
    EXPECT_EQ('S', sent.how);
    EXPECT_EQ(-4, sent.sender);
    EXPECT_EQ(-7, sent.receiver);
    EXPECT_EQ(312, sent.msg);
    EXPECT_EQ(0u, sent.value2);
    EXPECT_STREQ("/x = 5", reinterpret_cast<const char *>(sent.value1));
    EXPECT_EQ(before + 1, ContentLines(Contents()).size()); // the entered line only
    EXPECT_STREQ("nil", m_Engine.GetLuaEngine().RunLine("return type(x)").pszMessage);

    // At most 511 characters of a longer line.
    m_Engine.m_Messages.clear();
    const std::string line = "> /" + std::string(600, 'u');
    std::vector<char> text(line.begin(), line.end());
    text.push_back(0);
    Contents()->ProcessCmdLine(text.data());
    ASSERT_EQ(1u, m_Engine.m_Messages.size());
    EXPECT_EQ("/" + std::string(510, 'u'), reinterpret_cast<const char *>(m_Engine.m_Messages[0].value1));
}

TEST_F(RaCConsoleTest, WithoutAScriptHostTheContentsSaySo)
{
    RaCConsole::SetLuaEngine(nullptr);
    Contents()->ProcessCmdLine(const_cast<char *>("> x = 1"));
    EXPECT_EQ("Lua-ScriptEngine is not ready!!!", LastLine());
}

TEST_F(RaCConsoleTest, ALineTypedIntoAFullScriptStateIsAMemoryErrorAndTheGameGoesOn)
{
    m_pConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
    DebugCapture log;
    // Strings, then small tables, until the state stands a few bytes below its ceiling; nothing is
    // collected meanwhile.
    Enter("collectgarbage('stop') t = {}");
    Enter("for i = 1, 2^40 do t = {t, string.rep('x', 2^16) .. i} end");
    EXPECT_EQ("not enough memory", LastLine());
    Enter("for i = 1, 2^40 do t = {t, i} end");
    EXPECT_EQ("not enough memory", LastLine());
    // Even the typed line's own text no longer fits the state.
    const size_t before = Occurrences(log.Text(), "ran out of script memory");
    Enter(("x = '" + std::string(200, 'y') + "'").c_str());
    EXPECT_EQ("not enough memory", LastLine());
    EXPECT_EQ(before + 1, Occurrences(log.Text(), "ran out of script memory")) << log.Text();
    // Opening a console installs its print function: no room for it either.
    m_pConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 0);
    m_pConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
    EXPECT_EQ(before + 2, Occurrences(log.Text(), "ran out of script memory")) << log.Text();
    EXPECT_EQ(std::string::npos, log.Text().find("unprotected")) << log.Text();

    // Once the strings are let go, lines run again.
    lua_State *state = m_Engine.GetLuaEngine().GetLuaState();
    lua_pushnil(state);
    lua_setglobal(state, "t");
    lua_gc(state, LUA_GCRESTART, 0);
    lua_gc(state, LUA_GCCOLLECT, 0);
    Enter("return 6 * 7");
    EXPECT_EQ("42", LastLine());
}

TEST_F(RaCConsoleTest, TheDebugConsoleRunsTypedLinesOnTheGameThreadInTheFrameStep)
{
    m_pConsole->Activate(RaCConsole::CONMODE_SYSTEM, 1);
    EXPECT_EQ("> ", m_Terminal.ReadUntil("> "));

    // The next prompt shows the line was read; it runs only in the frame step.
    m_Terminal.Type("print(nil, true, {})\n");
    EXPECT_EQ("> ", m_Terminal.ReadUntil("> "));
    m_pConsole->Action(0.0f);
    std::string printed;
    for (int line = 0; line < 3; ++line)
        printed += m_Terminal.ReadUntil("\n");
    EXPECT_TRUE(std::regex_match(printed, std::regex("nil\ntrue\ntable:(0x)?[0-9a-fA-F]+\n"))) << printed;

    m_Terminal.Type("rec()\n");
    EXPECT_EQ("> ", m_Terminal.ReadUntil("> "));
    EXPECT_EQ(0, s_nRecorded);
    m_pConsole->Action(0.0f);
    EXPECT_EQ(1, s_nRecorded);
    EXPECT_EQ(std::this_thread::get_id(), s_RecordedThread);

    // A successful line printed nothing: the next output is the failure of the next line.
    m_Terminal.Type("error('bad', 0)\n");
    EXPECT_EQ("> ", m_Terminal.ReadUntil("> "));
    m_pConsole->Action(0.0f);
    EXPECT_EQ("bad\n", m_Terminal.ReadUntil("\n"));
    m_Terminal.Type("x = = 1\n");
    EXPECT_EQ("> ", m_Terminal.ReadUntil("> "));
    m_pConsole->Action(0.0f);
    EXPECT_EQ("console:1: unexpected symbol near '='\n", m_Terminal.ReadUntil("\n"));

    // Closing returns without another line typed; a line read and not yet run is dropped.
    m_Terminal.Type("rec()\n");
    EXPECT_EQ("> ", m_Terminal.ReadUntil("> "));
    m_pConsole->Activate(RaCConsole::CONMODE_SYSTEM, 0);
    EXPECT_EQ(0, m_pConsole->GetDebugConsole()->IsRunning());
    m_pConsole->Action(0.0f);
    EXPECT_EQ(1, s_nRecorded);

    // Opened again, it reads on; Finish stops it the same way.
    m_pConsole->Activate(RaCConsole::CONMODE_SYSTEM, 1);
    EXPECT_EQ("> ", m_Terminal.ReadUntil("> "));
    m_pConsole->Finish();
    EXPECT_EQ(0, m_pConsole->GetDebugConsole()->IsRunning());
}

TEST_F(RaCConsoleTest, TheDebugConsoleCutsLongOutputAndLinesLeftAfterTheHostCloses)
{
    m_pConsole->Activate(RaCConsole::CONMODE_SYSTEM, 1);
    EXPECT_EQ("> ", m_Terminal.ReadUntil("> "));
    m_pConsole->GetDebugConsole()->Print("%s", std::string(400, 'o').c_str());
    EXPECT_EQ(std::string(RaCDebugConsole::PRINT_MAX, 'o') + "\n", m_Terminal.ReadUntil("\n"));

    // The engine's Finish closes the script host before the console: a queued line then only
    // reports that there is none.
    m_Terminal.Type("rec()\n");
    EXPECT_EQ("> ", m_Terminal.ReadUntil("> "));
    m_Engine.GetLuaEngine().Finish();
    m_pConsole->Action(0.0f);
    EXPECT_EQ(0, s_nRecorded);
    EXPECT_EQ("Lua-ScriptEngine is not ready!!!\n", m_Terminal.ReadUntil("\n"));
}
} // namespace

// The 3D library's console twin draws what the game's callbacks give: nothing while the panel is
// hidden or for another object; else its place as it slides, its size, the text metrics and the
// view's lines with the edit line last, a paged view as paged.
TEST_F(RaCConsoleTest, TheCallbacksGiveThePanelAsItShows)
{
    RaCGameCallbacks callbacks;
    VACONSOLEPANEL panel = {};
    panel.lines = {"left over"};
    EXPECT_EQ(0, callbacks.GetConsolePanel(m_pConsole, panel));
    EXPECT_TRUE(panel.lines.empty());
    EXPECT_EQ(0, callbacks.GetConsolePanel(nullptr, panel));

    m_pConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 1);
    m_pConsole->Action(0.05f);
    ASSERT_EQ(1, callbacks.GetConsolePanel(m_pConsole, panel));
    EXPECT_FLOAT_EQ(-82.0f, panel.fY);
    EXPECT_EQ(0.0f, panel.fX);
    EXPECT_EQ(1024, panel.nWidth);
    EXPECT_EQ(159, panel.nHeight);
    EXPECT_EQ(12, panel.nFontHeight);
    EXPECT_EQ(14, panel.nLineHeight);
    EXPECT_EQ(std::vector<std::string>{"> "}, panel.lines);

    for (int i = 0; i < 12; ++i)
        Contents()->Print("line %d", i);
    Contents()->InputString("pri");
    ASSERT_EQ(1, callbacks.GetConsolePanel(m_pConsole, panel));
    // The view holds its height with the edit line.
    ASSERT_EQ(size_t(Contents()->GetVisibleHeight()), panel.lines.size());
    EXPECT_EQ("line 3", panel.lines.front());
    EXPECT_EQ("line 11", panel.lines[panel.lines.size() - 2]);
    EXPECT_EQ("> pri", panel.lines.back());
    Contents()->PageUp();
    ASSERT_EQ(1, callbacks.GetConsolePanel(m_pConsole, panel));
    EXPECT_NE("line 3", panel.lines.front()) << "the paged view";
    EXPECT_EQ("> pri", panel.lines.back());

    // Closed, it slides away and then gives nothing.
    m_pConsole->Activate(RaCConsole::CONMODE_GAMESCREEN, 0);
    EXPECT_EQ(1, callbacks.GetConsolePanel(m_pConsole, panel));
    m_pConsole->Action(5.0f);
    EXPECT_EQ(0, callbacks.GetConsolePanel(m_pConsole, panel));
}
