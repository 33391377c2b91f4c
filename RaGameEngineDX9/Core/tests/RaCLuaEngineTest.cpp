#include "RaCLuaEngine.h"
#include "RaConsoleTestUtil.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <climits>
#include <csignal>
#include <cstring>

namespace
{
// Counts without overlap, since the search moves on by the length of the text. That text must not
// be empty, or the search would never advance.
size_t Occurrences(const std::string &text, const std::string &what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// Needs the pools and the script state before the console is pointed at it, and undoes this in
// reverse.
class RaCLuaEngineTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The details are global, so they are reset on both sides of a test.
        g_GameDetails = RaGameDetails();
        ASSERT_EQ(1, m_Engine.InitPools());
        ASSERT_EQ(1, Lua().Init(&m_Engine));
        RaCConsole::SetLuaEngine(&Lua());
    }
    void TearDown() override
    {
        // The console drops its pointer before the state behind it is closed.
        RaCConsole::SetLuaEngine(nullptr);
        Lua().Finish();
        g_GameDetails = RaGameDetails();
    }
    RaCLuaEngine &Lua()
    {
        return m_Engine.GetLuaEngine();
    }
    // Joins status and message into one string for comparison, such as "0 OK" or "1 console:1:
    // boom". The text is copied at once, so a later line cannot change what a test already holds.
    std::string Run(const char *line)
    {
        const RaLUARESULT result = Lua().RunLine(line);
        return std::to_string(result.nStatus) + " " + (result.pszMessage ? result.pszMessage : "(null)");
    }

    RaConsoleTestEngine m_Engine;
};

// Of several returned values the last one is reported. A table or nil has no text and gives "OK",
// and an error value without text gets a fixed message.
TEST_F(RaCLuaEngineTest, RunLineGivesTheValueOKOrTheErrorText)
{
    const struct
    {
        const char *line;
        const char *expected;
    } cases[] = {
        {"x = 1", "0 OK"},
        {"return 'abc', 'last'", "0 last"},
        {"return 42", "0 42"},
        {"return {}", "0 OK"},
        {"return nil", "0 OK"},
        {"x = = 1", "1 console:1: unexpected symbol near '='"},
        {"error('boom')", "1 console:1: boom"},
        {"error({})", "1 (error with no message)"},
        {"", "0 OK"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, Run(c.line)) << c.line;
    EXPECT_EQ("1 invalid input", Run(nullptr));
    // Each line is a chunk of its own: an unfinished statement does not wait for the next line.
    EXPECT_EQ(0u, Run("for i = 1, 2 do").find("1 console:1:"));
    // Nothing is left on the stack between lines, and the last input is forgotten.
    lua_State *state = Lua().GetLuaState();
    EXPECT_EQ(0, lua_gettop(state));
    lua_getfield(state, LUA_REGISTRYINDEX, "_LAST_INPUT_");
    EXPECT_STREQ("", lua_tostring(state, -1));
    // Removes the value pushed by lua_getfield.
    lua_settop(state, 0);
}

// Checks the limit for both a returned value and an error text, then that Init() refuses to run
// again on a live state.
TEST_F(RaCLuaEngineTest, MessagesAreCutTo511CharactersAndTheStateIsMadeOnce)
{
    EXPECT_EQ(511u, std::strlen(Lua().RunLine("return string.rep('a', 600)").pszMessage));
    // Level 0 tells error() to add no position, so the kept 511 characters are all from the text
    // itself.
    const RaLUARESULT error = Lua().RunLine("error(string.rep('b', 700), 0)");
    EXPECT_EQ(1, error.nStatus);
    EXPECT_EQ(std::string(511, 'b'), error.pszMessage);
    EXPECT_EQ(0, Lua().Init(&m_Engine));
    // A second host does not close the state it did not make.
    {
        // The inner scope destroys the second host before the next line runs, which is what shows
        // that the first state survives.
        RaCLuaEngine other;
        EXPECT_EQ(0, other.Init(nullptr));
    }
    EXPECT_EQ("0 7", Run("return 3 + 4"));
}

TEST_F(RaCLuaEngineTest, TypedLinesReachNeitherFilesNorTheSystem)
{
    // type() returns the string "nil" for a name that does not exist, so "0 nil" means the library
    // or function is not there.
    for (const char *name : {"io", "os", "package", "debug", "dofile", "loadfile", "require"})
        EXPECT_EQ("0 nil", Run((std::string("return type(") + name + ")").c_str())) << name;
    for (const char *name : {"string", "table", "math", "print", "pcall"})
        EXPECT_NE("0 nil", Run((std::string("return type(") + name + ")").c_str())) << name;
}

// The good script would set a global if it ran. The global is still nil afterwards, so the file
// was only compiled.
TEST_F(RaCLuaEngineTest, RunFileCompilesWithoutRunning)
{
    ScratchDir dir;
    const std::string good = dir.Path() + "/good.lua";
    const std::string bad = dir.Path() + "/bad.lua";
    WriteWholeFile(good, "ran = 1\n");
    WriteWholeFile(bad, "ran = = 2\n");
    const RaLUARESULT ok = Lua().RunFile(good.c_str());
    EXPECT_EQ(0, ok.nStatus);
    EXPECT_EQ(nullptr, ok.pszMessage);
    EXPECT_EQ("0 nil", Run("return type(ran)"));
    // The lambda builds its string while the result is at hand. The message begins with the
    // script's path where a typed line has "console".
    EXPECT_EQ("1 " + bad + ":1: unexpected symbol near '='", [&] {
        const RaLUARESULT r = Lua().RunFile(bad.c_str());
        return std::to_string(r.nStatus) + " " + r.pszMessage;
    }());
    EXPECT_EQ(1, Lua().RunFile((dir.Path() + "/missing.lua").c_str()).nStatus);
    EXPECT_EQ(1, Lua().RunFile(nullptr).nStatus);
}

// Tries the ways code can enter the state: loadstring, load with a reader function, a typed line
// and a file. Text passes through all but the last two here, which earlier tests cover.
TEST_F(RaCLuaEngineTest, OnlyScriptTextIsLoadedNeverCompiledChunks)
{
    const std::string refused = "binary chunk refused: only script text is run";
    // Compiled code made in the console is refused by loadstring and load alike, text still loads.
    EXPECT_EQ("0 " + refused, Run("return loadstring(string.dump(function() return 7 end))"));
    // RunLine shows the last value, which is the reason text. This second form looks at the first
    // value, turned into a string because a boolean has no text of its own.
    EXPECT_EQ("0 true", Run("return tostring(loadstring(string.dump(function() return 7 end)) == nil)"));
    // The reader hands over the compiled chunk once and then nil, which ends the input.
    EXPECT_EQ("0 " + refused, Run("local s, done = string.dump(function() return 7 end) "
                                  "return load(function() if done then return nil end done = true return s end)"));
    EXPECT_EQ("0 42", Run("return loadstring('return 6 * 7')()"));
    EXPECT_EQ("0 chunk", Run("return select(2, loadstring('x = = 1', '=chunk')):sub(1, 5)"));
    // The pieces join to "return 2 + 3" before they are compiled.
    EXPECT_EQ("0 5", Run("local parts = {'return ', '2 + ', '3'} local i = 0 "
                         "return load(function() i = i + 1 return parts[i] end)()"));
    // A reader that returns something other than text makes the line fail with status 1.
    EXPECT_EQ(0u, Run("return load(function() return {} end)").find("1 "));
    // A typed line or a script file that starts like compiled code is refused and logged.
    DebugCapture log;
    EXPECT_EQ("1 " + refused, Run("\x1bLuaQ\x01\x04\x08"));
    ScratchDir dir;
    const std::string compiled = dir.Path() + "/compiled.lua";
    // The length is given because the data has zero bytes inside; a typed line is a C string and
    // cannot carry them.
    WriteWholeFile(compiled, std::string("\x1bLuaQ\0\x01\x04\x08\x04\x08\0", 12));
    const RaLUARESULT file = Lua().RunFile(compiled.c_str());
    EXPECT_EQ(1, file.nStatus);
    EXPECT_EQ(compiled + ": " + refused, file.pszMessage);
    // The capture began after the loadstring and load cases, so it counts just the typed line and
    // the file.
    EXPECT_EQ(2u, Occurrences(log.Text(), refused)) << log.Text();
    EXPECT_EQ(2u, Occurrences(log.Text(), "ERROR:")) << log.Text();
}

// The host runs every call protected; an error raised outside any protected call is a caller's
// fault, and the process stops there (logged) instead of going through exit and its handlers.
TEST_F(RaCLuaEngineTest, AnUnprotectedErrorStopsTheProcessWithoutExit)
{
    // In this style the child process starts the test program anew and runs this test from its
    // beginning, instead of continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            lua_State *state = Lua().GetLuaState();
            lua_pushstring(state, "stray");
            lua_error(state);
        },
        ::testing::KilledBySignal(SIGABRT), "");
}

// The line asks for 2^30 bytes, 1 GiB, in one string. The error must stay inside the line, so that
// the next one runs normally.
TEST_F(RaCLuaEngineTest, ALineThatWouldTakeAllMemoryFailsWithTheMemoryErrorAndIsLogged)
{
    DebugCapture log;
    EXPECT_EQ("1 not enough memory", Run("return string.rep('x', 2^30)"));
    EXPECT_NE(std::string::npos, log.Text().find("ran out of script memory")) << log.Text();
    EXPECT_EQ("0 2", Run("return 1 + 1"));
    // The state goes on: what the line took is given back (the buffer a concatenation grew shrinks
    // by half each collection), and a text of a quarter of the ceiling is no failure.
    EXPECT_EQ("0 true", Run("for i = 1, 12 do collectgarbage() end return tostring(collectgarbage('count') < 1024)"));
    EXPECT_EQ("0 16777216", Run("return #string.rep('x', 2^24)"));
}

// ---- the console commands ------------------------------------------------------------------------

const DWORD_PTR NODE = ~DWORD_PTR(0); // stands for a node's address in the expected messages

// Adds known ids to the base fixture: 77 and 44 appear as targets in the expected messages. Nodes
// posted by commands are only recorded by the test engine, so this class keeps and deletes them.
class RaConsoleCommandsTest : public RaCLuaEngineTest
{
  protected:
    void SetUp() override
    {
        // Has to come first, as the base resets the details that are set next.
        RaCLuaEngineTest::SetUp();
        SetGameDetail(0, 77); // my avatar
        SetGameDetail(3, 44); // the terrain
    }
    void TearDown() override
    {
        // The nodes go back before the base fixture shuts the host down.
        for (QxCParamNode *node : m_Nodes)
            DeleteParam(node);
        RaCLuaEngineTest::TearDown();
    }
    // The messages the line posted; a node's address becomes NODE and the node is kept.
    std::vector<RaMsgCall> Posted(const char *line)
    {
        m_Engine.m_Messages.clear();
        // Even a command with unsuitable arguments ends as "0 OK": it posts nothing and raises no
        // script error.
        EXPECT_EQ("0 OK", Run(line)) << line;
        // Works on a copy, so replacing the addresses leaves the engine's own record as it was.
        std::vector<RaMsgCall> posted = m_Engine.m_Messages;
        for (RaMsgCall &call : posted)
            if (call.how == 'p')
            {
                // A call marked 'p' carries a node's address in value1. That address differs
                // between runs, so it is swapped for NODE, which lets whole messages be compared.
                m_Nodes.push_back(reinterpret_cast<QxCParamNode *>(call.value1));
                call.value1 = NODE;
            }
        return posted;
    }
    // Gives the node of the latest posting command, or null when none has posted one yet.
    QxCParamNode *LastNode()
    {
        return m_Nodes.empty() ? nullptr : m_Nodes.back();
    }

    std::vector<QxCParamNode *> m_Nodes;
};

// The rules differ by command. Some want an exact count, so draw_wireframe(3, 4) posts nothing,
// while others ignore extras, as inputtype(8, 'extra') does. Numbers lose their fraction toward
// zero (2.9 gives 2, -2.9 gives -2), 1e300 is held at INT_MAX and 0/0 becomes 0. activate_sun()
// without an argument counts as true.
TEST_F(RaConsoleCommandsTest, EachCommandPostsOnlyWhenItsArgumentsMeetItsRule)
{
    const struct
    {
        const char *line;
        std::vector<RaMsgCall> posted;
    } cases[] = {
        {"draw_wireframe(3)", {{'P', -4, -1, 57, 3, 0, 0}}},
        {"draw_wireframe(3, 4)", {}},
        {"draw_wireframe('x')", {}},
        {"draw_wireframe(2.9)", {{'P', -4, -1, 57, 2, 0, 0}}},
        {"draw_wireframe(-2.9)", {{'P', -4, -1, 57, -2, 0, 0}}},
        {"draw_wireframe(1e300)", {{'P', -4, -1, 57, INT_MAX, 0, 0}}},
        {"draw_wireframe(0/0)", {{'P', -4, -1, 57, 0, 0, 0}}},
        {"draw_boundingbox(1)", {{'P', -4, -1, 58, 1, 0, 0}}},
        {"draw_boundingbox()", {}},
        {"debugcamera(2, 9)", {{'P', -4, -5, 67, 2, 0, 0}}},
        {"debugcamera()", {}},
        {"connect(1, 2)", {}},
        {"connect()", {}},
        {"load_map(7)", {{'P', -4, -8, 76, 7, 0, 0}}},
        {"load_map(7, 8)", {}},
        {"pos(1)", {}},
        {"pos(1, 2, 3)", {}},
        {"move(1, 2)", {}},
        {"gender()", {}},
        {"equip(12)", {{'P', -4, -8, 213, 1, 12, 0}}},
        {"equip()", {}},
        {"activate_sun()", {{'P', -4, -11, 62, 1, 0, 0}}},
        {"activate_sun(false)", {{'P', -4, -11, 62, 0, 0, 0}}},
        {"activate_sun(true)", {{'P', -4, -11, 62, 1, 0, 0}}},
        {"draw_viewinfo(1)", {{'P', -4, -1, 59, 1, 0, 0}}},
        {"draw_viewinfo()", {}},
        {"bumpwater()", {}},
        {"gradeup()", {{'P', -4, -1, 16, 53, 0, 0}}},
        {"day()", {{'P', -4, 44, 79, 1, 1, 0}}},
        {"night()", {{'P', -4, 44, 79, 0, 1, 0}}},
        {"showhelp(5)", {{'P', -4, -17, 284, 5, 0, 0}}},
        {"showhelp()", {}},
        {"showtip(6)", {{'P', -4, -17, 286, 6, 0, 0}}},
        {"showtip()", {}},
        {"drawoutline(1)", {{'P', -4, -1, 32, 1, 0, 0}}},
        {"glowfx(2)", {{'P', -4, -1, 33, 2, 0, 0}}},
        {"shadowlevel(3)", {{'P', -4, -1, 34, 3, 0, 0}}},
        {"playsound(4)", {{'P', -4, -1, 35, 4, 0, 0}}},
        {"soundvolume(5)", {{'P', -4, -1, 36, 5, 0, 0}}},
        {"playmusic(6)", {{'P', -4, -1, 37, 6, 0, 0}}},
        {"musicvolume(7)", {{'P', -4, -1, 38, 7, 0, 0}}},
        {"inputtype(8, 'extra')", {{'P', -4, -1, 42, 8, 0, 0}}},
        {"drawoutline()", {}},
        {"glowfx()", {}},
        {"shadowlevel()", {}},
        {"playsound()", {}},
        {"soundvolume()", {}},
        {"playmusic()", {}},
        {"musicvolume()", {}},
        {"inputtype()", {}},
        {"saveconfig()", {{'P', -4, -1, 51, 0, 0, 0}}},
        {"mistproperty(1, 2, 3, 4)", {}},
        {"mistproperty()", {}},
        {"titleproperty('a')", {}},
        {"logoproperty(1, 2, 3, 4)", {}},
        {"ChangeLight(3)", {{'P', -4, -11, 304, 3, 0, 0}}},
        {"ChangeLight(3, 9)", {{'P', -4, -11, 304, 3, 9, 0}}},
        {"ChangeLight()", {}},
        {"reloadclt()", {{'P', -4, -1, 352, 0, 0, 0}}},
        {"gender(1)", {{'P', -4, 77, 80, 1, 0, 0}, {'P', -4, -7, 216, 0, 0, 0}, {'p', -4, 77, 90, 0, NODE, 0}}},
        {"pos(10, 20)", {{'p', -4, 77, 90, 0, NODE, 0}}},
        {"connect('10.0.0.1')", {{'p', -4, -8, 206, 0, NODE, 0}}},
        {"mistproperty(5)", {{'p', -4, -2, 314, 5, NODE, 0}}},
        {"titleproperty(6, 1.5)", {{'p', -4, -2, 313, 6, NODE, 0}}},
        {"logoproperty(7, 1.5, -2)", {{'p', -4, -2, 315, 7, NODE, 0}}},
        {"loadskill()", {}},
        {"unloadskill()", {}},
        {"playmovie(1)", {}},
        {"stopmovie()", {}},
        {"uimovie(2)", {}},
        {"dumptex()", {}},
        {"infocolor(1, 2, 3)", {}},
    };
    // Messages are compared as an ordered list, so the three that gender(1) sends must come in
    // that sequence.
    for (const auto &c : cases)
        EXPECT_EQ(c.posted, Posted(c.line)) << c.line;
}

// Looks inside the nodes, which the table above can only show as NODE.
TEST_F(RaConsoleCommandsTest, NodesCarryTheVectorTheTextAndTheFurtherNumbers)
{
    Posted("pos(10, 20)");
    ASSERT_NE(nullptr, LastNode());
    // The two numbers land in x and z; y stays 0.
    EXPECT_EQ(QxCParamNode::TYPE_VECTOR, LastNode()->nType);
    EXPECT_EQ(10.0f, LastNode()->fX);
    EXPECT_EQ(0.0f, LastNode()->fY);
    EXPECT_EQ(20.0f, LastNode()->fZ);

    // connect: at most 127 characters, the length counting the terminating zero.
    for (size_t length : {size_t(8), size_t(127), size_t(300)})
    {
        const std::string text(length, 'h');
        Posted(("connect('" + text + "')").c_str());
        ASSERT_NE(nullptr, LastNode());
        const size_t kept = length < 127 ? length : 127;
        EXPECT_EQ(QxCParamNode::TYPE_BUFFER, LastNode()->nType);
        EXPECT_EQ(kept + 1, LastNode()->dwValue2);
        // Building a string from the bare pointer stops at the first zero, which also proves that
        // the text is terminated.
        EXPECT_EQ(text.substr(0, kept), std::string(LastNode()->pBuffer));
    }

    // The property commands: how many numbers follow, and those numbers; each message keeps its
    // own, whatever a later command posts.
    Posted("mistproperty(5)");
    // The earlier nodes are held while further commands run, so a buffer shared between messages
    // would show as changed values.
    QxCParamNode *first = LastNode();
    Posted("logoproperty(7, 1.5, -2)");
    QxCParamNode *second = LastNode();
    Posted("titleproperty(6, 2.5)");
    QxCParamNode *third = LastNode();
    ASSERT_TRUE(first && second && third);
    // The first number says how many follow. For logoproperty(7, 1.5, -2) that is 2, then 1.5 and
    // -2; the 7 itself travels in the message and not in the node.
    const float expected[3][3] = {{0, 0, 0}, {2, 1.5f, -2}, {1, 2.5f, 0}};
    const QxCParamNode *nodes[3] = {first, second, third};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(QxCParamNode::TYPE_VECTOR, nodes[i]->nType);
        EXPECT_EQ(expected[i][0], nodes[i]->fX) << i;
        EXPECT_EQ(expected[i][1], nodes[i]->fY) << i;
        EXPECT_EQ(expected[i][2], nodes[i]->fZ) << i;
    }
}

// My avatar, standing at (4, 5, 6).
class RaPlacedAvatar : public RaTestSceneObject
{
  public:
    VaMatrix4 GetXformMat() override
    {
        // Starts from the base matrix and changes only the fourth row, which holds the
        // translation.
        VaMatrix4 xform = RaTestSceneObject::GetXformMat();
        xform.m[3][0] = 4.0f;
        xform.m[3][1] = 5.0f;
        xform.m[3][2] = 6.0f;
        return xform;
    }
};

TEST_F(RaConsoleCommandsTest, GenderMovesMyAvatarToWhereItStands)
{
    // The id has to come from the engine, as the command can find the object's position only if
    // the avatar detail names a real one.
    const int id = m_Engine.Add(new RaPlacedAvatar);
    SetGameDetail(0, id);
    const std::vector<RaMsgCall> expected = {
        {'P', -4, id, 80, 1, 0, 0}, {'P', -4, -7, 216, 0, 0, 0}, {'p', -4, id, 90, 0, NODE, 0}};
    // The third message is the move, and its node must hold the position from the matrix.
    EXPECT_EQ(expected, Posted("gender(1)"));
    ASSERT_NE(nullptr, LastNode());
    EXPECT_EQ(QxCParamNode::TYPE_VECTOR, LastNode()->nType);
    EXPECT_EQ(4.0f, LastNode()->fX);
    EXPECT_EQ(5.0f, LastNode()->fY);
    EXPECT_EQ(6.0f, LastNode()->fZ);
}

// The first half has a 3D library and then none; the second runs the commands whose managers are
// not there.
TEST_F(RaConsoleCommandsTest, TheLibraryCommandsReachThe3DLibraryAndMissingManagersAreLogged)
{
    RaTestVane3D3 library;
    m_Engine.SetLibrary(&library);
    Posted("dumptex()");
    EXPECT_EQ(1, library.m_nDumps);
    // The three numbers are packed as red, green and blue under a full alpha: 255, 128, 0 gives
    // 0xFFFF8000.
    Posted("infocolor(255, 128, 0)");
    EXPECT_EQ(0xFFFF8000u, library.m_dwColor);
    // Two numbers are too few, so the colour from before stays.
    Posted("infocolor(1, 2)");
    EXPECT_EQ(0xFFFF8000u, library.m_dwColor);
    Posted("infocolor(0, 0, 255, 'more')");
    EXPECT_EQ(0xFF0000FFu, library.m_dwColor);
    m_Engine.SetLibrary(nullptr);
    // With the library detached the command still ends normally, and the old object keeps its
    // colour.
    Posted("infocolor(1, 1, 1)");
    EXPECT_EQ(0xFF0000FFu, library.m_dwColor);

    DebugCapture log;
    // Seven calls, but playmovie() and uimovie() without a number return before looking for a
    // manager, which leaves five log lines.
    Posted("loadskill() unloadskill() playmovie(1) stopmovie() uimovie(3) playmovie() uimovie()");
    const std::string text = log.Text();
    for (const char *expected : {"loadskill: there is no skill manager", "unloadskill: there is no skill manager",
                                 "playmovie: there is no trigger manager", "stopmovie: there is no trigger manager",
                                 "uimovie: there is no UI manager"})
        EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
    // The calls without their number only do nothing.
    size_t count = 0;
    for (size_t at = text.find("there is no"); at != std::string::npos; at = text.find("there is no", at + 1))
        ++count;
    EXPECT_EQ(5u, count) << text;
}

// At namespace scope because the call table holds plain function pointers, and a lambda that
// becomes one cannot capture a local list.
std::vector<std::pair<int, int>> g_SentToView;

// With a UI manager, "uimovie" plays its UI movie of the index with no number of its own.
TEST_F(RaConsoleCommandsTest, UIMovieReachesTheUIManager)
{
    g_SentToView.clear();
    g_RaGameCalls.pfnSendToView = [](int index, int value) { g_SentToView.push_back({index, value}); };
    DebugCapture log;
    Posted("uimovie(2) uimovie() uimovie(0, 5)");
    g_RaGameCalls.pfnSendToView = nullptr;
    // uimovie() adds nothing, and the 5 in uimovie(0, 5) is ignored. The second value passed on is
    // -1 both times.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, -1}, {0, -1}}), g_SentToView);
    EXPECT_EQ(std::string::npos, log.Text().find("there is no UI manager")) << log.Text();
}

std::vector<std::string> g_SkillCalls;

// With a skill manager, "loadskill" and "unloadskill" reach it and log nothing; a table entry that
// finds no manager (0) logs as an empty one.
TEST_F(RaConsoleCommandsTest, SkillCommandsReachTheSkillManager)
{
    g_SkillCalls.clear();
    g_RaGameCalls.pfnLoadConsoleSkills = [] {
        g_SkillCalls.push_back("load");
        return 1;
    };
    g_RaGameCalls.pfnUnloadConsoleSkills = [] {
        g_SkillCalls.push_back("unload");
        return 1;
    };
    {
        DebugCapture log;
        // The argument of the last call is ignored, so it still counts as a load.
        Posted("loadskill() unloadskill() loadskill(1)");
        EXPECT_EQ(std::string::npos, log.Text().find("there is no skill manager")) << log.Text();
    }
    EXPECT_EQ((std::vector<std::string>{"load", "unload", "load"}), g_SkillCalls);
    // The entry is now set but returns 0, which must be reported just like an empty entry.
    g_RaGameCalls.pfnLoadConsoleSkills = [] { return 0; };
    {
        DebugCapture log;
        Posted("loadskill()");
        EXPECT_NE(std::string::npos, log.Text().find("loadskill: there is no skill manager")) << log.Text();
    }
    // Cleared by hand, since the fixture does not reset the call table.
    g_RaGameCalls.pfnLoadConsoleSkills = nullptr;
    g_RaGameCalls.pfnUnloadConsoleSkills = nullptr;
}

std::vector<std::string> g_MovieCalls;

// With a trigger manager, "playmovie" plays the number as kind 1 and "stopmovie" stops; a call
// without its number does nothing, and an entry that finds no manager logs as an empty one.
TEST_F(RaConsoleCommandsTest, MovieCommandsReachTheTriggerManager)
{
    g_MovieCalls.clear();
    // Records both numbers, so the fixed kind 1 is checked along with the movie number from the
    // line.
    g_RaGameCalls.pfnPlayTriggerMovie = [](int kind, int number) {
        g_MovieCalls.push_back("play " + std::to_string(kind) + " " + std::to_string(number));
        return 1;
    };
    g_RaGameCalls.pfnStopTriggerMovie = [] {
        g_MovieCalls.push_back("stop");
        return 1;
    };
    {
        DebugCapture log;
        Posted("playmovie(7) stopmovie() playmovie()");
        EXPECT_EQ(std::string::npos, log.Text().find("there is no trigger manager")) << log.Text();
    }
    // playmovie() without a number left no entry, so two calls remain from three commands.
    EXPECT_EQ((std::vector<std::string>{"play 1 7", "stop"}), g_MovieCalls);
    // Both entries now answer 0, and both commands have to log it.
    g_RaGameCalls.pfnPlayTriggerMovie = [](int, int) { return 0; };
    g_RaGameCalls.pfnStopTriggerMovie = [] { return 0; };
    {
        DebugCapture log;
        Posted("playmovie(2) stopmovie()");
        EXPECT_NE(std::string::npos, log.Text().find("playmovie: there is no trigger manager")) << log.Text();
        EXPECT_NE(std::string::npos, log.Text().find("stopmovie: there is no trigger manager")) << log.Text();
    }
    g_RaGameCalls.pfnPlayTriggerMovie = nullptr;
    g_RaGameCalls.pfnStopTriggerMovie = nullptr;
}

// The commands must cope with a host that was given no engine, both the plain ones and those that
// would build a node.
TEST_F(RaCLuaEngineTest, WithoutAnEngineTheCommandsPostNothing)
{
    // The state from SetUp has to be closed first, because Init() returns 0 while one exists.
    Lua().Finish();
    ASSERT_EQ(1, Lua().Init(nullptr));
    m_Engine.m_Messages.clear();
    EXPECT_EQ("0 OK", Run("draw_wireframe(1) gradeup() connect('x') pos(1, 2) mistproperty(1)"));
    EXPECT_TRUE(m_Engine.m_Messages.empty());
}
} // namespace
