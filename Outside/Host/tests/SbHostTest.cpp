/*
 * Checks the host at two levels: SbHostRun and the system manager are called inside the test
 * process, and the built host program is run as a child. The fixture writes small registry files
 * into a scratch folder; calls in the process are judged by the captured log, runs of the program
 * by their exit code and log file. Success reads differently on the two levels: SbHostRun returns
 * 1 for a good run and 0 for a failure, while the program exits with 0 and 1. The last test covers
 * the two helpers that work on the command line.
 */
#include "SbHost.h"
#include "SbSystemManager.h"

#include "Platform/Base/WinModule.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace
{
// Builds one registry block with Windows line ends: the category on its own line, then CLASSID and
// LIBNAME in quotes between braces. The values are not escaped, so they must not contain a quote.
std::string Entry(const std::string &category, const std::string &classId, const std::string &libName)
{
    return category + "\r\n{\r\n\tCLASSID \"" + classId + "\"\r\n\tLIBNAME \"" + libName + "\"\r\n}\r\n";
}

// One library serves both categories. The text starts with a comment line, which the reader of the
// registry has to skip, and ends with a line end, so that a test can append another Entry()
// directly.
const std::string TEST_REGISTRY = "// the host's test plug-ins\r\n" +
                                  Entry("GAMEENGINE", "SbCHostTestEngine", "SbHostTestEngine") + "\r\n" +
                                  Entry("TESTPLUGIN", "SbCTestPlugIn", "SbHostTestEngine");

// The flag asks without taking a reference. A counted handle would itself keep the library loaded
// and spoil the checks that it was unloaded.
bool IsLoaded(const char *libName)
{
    HMODULE module = nullptr;
    return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, libName, &module) != 0;
}

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// Googletest builds a new fixture for each test, so no registry, log or output carries over from
// one test to the next. m_log captures what this process logs; m_logFile holds what the child
// program logged.
class SbHostTest : public ::testing::Test
{
  protected:
    // The file name is the same on every call, so a second call replaces the first registry.
    std::string Registry(const std::string &text)
    {
        const std::string path = m_dir.File("host.cfr");
        WriteWholeFile(path, text);
        return path;
    }
    // Matches the XDG_DATA_HOME that RunProgram() gives the child; the two must change together.
    std::string LogPath() const
    {
        return m_dir.Path() + "/Sorbeting/Sobeting.log";
    }
    // Runs the host program with extra environment settings; when stopAt is given, SIGTERM once
    // its log shows that text. Returns the exit code (-1 when it did not exit normally); its
    // output goes to m_output, its log to m_logFile.
    int RunProgram(const std::vector<std::string> &args, const std::vector<std::string> &env,
                   const char *stopAt = nullptr, const std::string &folder = std::string())
    {
        const std::string program = PlatformModuleFolder() + "/SobetingHost";
        const std::string outPath = m_dir.File("output.txt");
        // argv[0] is the program's path, as a shell would pass it. The pointers below refer into
        // these strings, so nothing may be added after they are taken.
        std::vector<std::string> argStrings{program};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char *> argv;
        for (std::string &a : argStrings)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStrings(env);
        // Ahead of the inherited environment but behind the caller's settings: an XDG_DATA_HOME in
        // env would win, and LogPath() would then miss the log.
        envStrings.push_back("XDG_DATA_HOME=" + m_dir.Path());
        for (char **e = environ; *e; ++e)
            envStrings.push_back(*e); // later entries lose to the ones above
        std::vector<char *> envp;
        for (std::string &e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Emptied at each start, so m_output holds the last run only. Stream 2 is made a copy of
        // stream 1 afterwards, which puts errors into the same file.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (!folder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // Kept apart from -1, which means that the program ran but did not exit normally. m_output
        // and m_logFile are not updated here.
        if (spawned != 0)
            return -2;
        int status = 0;
        bool ended = false;
        if (stopAt)
        {
            // Stopped once the log shows the text, unless it ends by itself first.
            for (int i = 0; i < 1200 && !Has(ReadWholeFile(LogPath()), stopAt); ++i)
            {
                if (waitpid(pid, &status, WNOHANG) == pid)
                {
                    // This waitpid has reaped the child and filled status, so neither the signal
                    // nor the second wait below may follow; the process id may already be in use
                    // again.
                    ended = true;
                    break;
                }
                Sleep(50);
            }
            // Also reached when the text has not come after 1200 waits of 50 ms, about a minute,
            // so that such a run is told to stop as well.
            if (!ended)
                kill(pid, SIGTERM);
        }
        if (!ended)
            waitpid(pid, &status, 0);
        // Read after the child has ended, when its last lines are in the files.
        m_output = ReadWholeFile(outPath);
        m_logFile = ReadWholeFile(LogPath());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ScratchDir m_dir;
    DebugCapture m_log;
    std::string m_output;
    std::string m_logFile;
};
} // namespace

TEST_F(SbHostTest, RunsAnEngineLibraryNamedByTheRegistry)
{
    // The engine base's Start runs one frame step and returns.
    EXPECT_EQ(1, SbHostRun(Registry(Entry("GAMEENGINE", "QxCGameEngine", "QxGameEngine")).c_str()));
    EXPECT_FALSE(IsLoaded("QxGameEngine")); // released and unloaded at the end
    EXPECT_FALSE(Has(m_log.Text(), "ERROR")) << m_log.Text();
}

TEST_F(SbHostTest, RunsFramesUntilTheWindowIsClosedOnBothBackEnds)
{
    // The 0 leaves a driver that is already set in the environment alone; without one, SDL is kept
    // from needing a real display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (int backend : {PLATFORM_WINDOWS_HEADLESS, PLATFORM_WINDOWS_SDL})
    {
        ASSERT_TRUE(PlatformSetWindowBackend(backend));
        // Drops the lines of the previous back end, which would otherwise satisfy the checks
        // below.
        m_log.Reset();
        EXPECT_EQ(1, SbHostRun(Registry(TEST_REGISTRY).c_str())) << backend;
        const std::string log = m_log.Text();
        EXPECT_TRUE(Has(log, backend == PLATFORM_WINDOWS_SDL ? "window on the SDL back end" : "on the headless"));
        EXPECT_TRUE(Has(log, "Initialize GameEngine...")) << log;
        EXPECT_TRUE(Has(log, "TESTPLUGIN answered")) << log;
        // Closed after the third step; the fourth processed engine message 1 and ended the loop.
        EXPECT_TRUE(Has(log, "SbCHostTestEngine: 4 frames\n")) << log;
        EXPECT_TRUE(Has(log, "SbCTestPlugIn: released")) << log;
        EXPECT_FALSE(Has(log, "ERROR")) << log;
        // Would fail if the engine or the plug-in, which both live in this library, kept it loaded
        // after the run.
        EXPECT_FALSE(IsLoaded("SbHostTestEngine"));
    }
    // Puts the headless back end in place again, so that the SDL choice of the last round does not
    // reach later tests in this process.
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
}

TEST_F(SbHostTest, FailuresEndTheRunWithTheirReason)
{
    // Each case stops the run one step later or in another way: no registry file, a registry
    // without an engine, a class that can be created but is no engine, and a library that does not
    // exist. In the third, SbCTestPlugIn answers only to SbITestPlugIn and crIPlugIn and passes
    // other names on to its core.
    struct Case
    {
        std::string registry; // empty: no file
        const char *logged;
    } cases[] = {
        {"", "File open failed!"},
        {Entry("TESTPLUGIN", "SbCTestPlugIn", "SbHostTestEngine"), "no plug-in of the category 'GAMEENGINE'"},
        {Entry("GAMEENGINE", "SbCTestPlugIn", "SbHostTestEngine"), "the registry's GAMEENGINE is no game engine"},
        {Entry("GAMEENGINE", "QxCGameEngine", "NoSuchEngine"), "cannot create 'QxCGameEngine'"},
    };
    for (const Case &c : cases)
    {
        m_log.Reset();
        // missing.cfr is never written, so the empty text stands for a file that cannot be opened.
        const std::string path = c.registry.empty() ? m_dir.File("missing.cfr") : Registry(c.registry);
        EXPECT_EQ(0, SbHostRun(path.c_str())) << c.logged;
        EXPECT_TRUE(Has(m_log.Text(), c.logged)) << m_log.Text();
        // Matters most for the third case, where the library has to be loaded before the wrong
        // class can be noticed.
        EXPECT_FALSE(IsLoaded("SbHostTestEngine"));
    }
}

TEST_F(SbHostTest, TheSystemManagerHandsOutOnePlugInPerCategory)
{
    // Names TESTPLUGIN a second time, now with the engine class. The lookups below show that the
    // first entry counts, as only SbCTestPlugIn answers to SbITestPlugIn.
    const std::string path = Registry(TEST_REGISTRY + Entry("TESTPLUGIN", "SbCHostTestEngine", "SbHostTestEngine"));
    ASSERT_EQ(1, crInit(path.c_str()));
    {
        // The inner block ends the manager's life before crRelease(), which undoes the crInit()
        // above.
        SbSystemManager manager;
        ASSERT_EQ(1, manager.Load(path.c_str()));
        EXPECT_TRUE(Has(m_log.Text(), "the category 'TESTPLUGIN' is named twice"));
        auto *first = static_cast<crICore *>(manager.QueryPlugIn("TESTPLUGIN", "SbITestPlugIn", 1));
        // A request for version 0 is met by the plug-in's version 1 and must give the same object,
        // not a second one.
        auto *second = static_cast<crICore *>(manager.QueryPlugIn("TESTPLUGIN", "SbITestPlugIn", 0));
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(first, second);
        // Version 2 is more than the plug-in offers, and the next line asks for an interface that
        // it does not have. Both must give null although the category exists.
        EXPECT_EQ(nullptr, manager.QueryPlugIn("TESTPLUGIN", "SbITestPlugIn", 2));
        EXPECT_EQ(nullptr, manager.QueryPlugIn("TESTPLUGIN", "VaIVane3D3", 1));
        // Clears the log so that the next message can only come from the lookup of the unknown
        // category.
        m_log.Reset();
        EXPECT_EQ(nullptr, manager.QueryPlugIn("3DDRIVER", "VaIVane3D3", 1));
        EXPECT_TRUE(Has(m_log.Text(), "no plug-in of the category '3DDRIVER'"));
        // The plug-in adds a reference for each query it answers, so two releases are due although
        // both pointers are equal.
        first->Release();
        second->Release();
        EXPECT_FALSE(Has(m_log.Text(), "SbCTestPlugIn: released")); // the manager still holds it
        manager.ReleasePlugIns();
        EXPECT_TRUE(Has(m_log.Text(), "SbCTestPlugIn: released"));
    }
    crRelease();
}

TEST_F(SbHostTest, TheProgramRunsTheTestEngineOnBothBackEnds)
{
    const std::string path = Registry(TEST_REGISTRY);
    for (const char *backend : {"headless", "sdl"})
    {
        // The back end is chosen through the environment here, not by a call as in the test above;
        // the program's exit code for a good run is 0.
        EXPECT_EQ(0, RunProgram({path}, {std::string("SB_WINDOW_BACKEND=") + backend, "SDL_VIDEODRIVER=offscreen"}))
            << m_output;
        EXPECT_TRUE(Has(m_logFile, "SbCHostTestEngine: 4 frames")) << backend << "\n" << m_logFile;
        EXPECT_TRUE(Has(m_logFile, "Logging Finished.")) << backend;
    }
}

TEST_F(SbHostTest, TheProgramRunsTheGameFromItsDefaultRegistryOnAFreshSampleInstall)
{
    // A fresh install from the repository's sources, run as Tools/run.sh runs it: in the install's
    // folder, with the install's own registry store, on SDL's offscreen driver.
    const std::string install = m_dir.File("sample-install");
    const std::string builder = PlatformModuleFolder() + "/sampleinstall";
    std::vector<std::string> builderArgs{builder, SB_SAMPLE_SOURCES, install};
    std::vector<char *> argv;
    for (std::string &a : builderArgs)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Without file actions the builder writes to the test's own output, where its messages help if
    // it fails.
    ASSERT_EQ(0, posix_spawn(&pid, builder.c_str(), nullptr, nullptr, argv.data(), environ));
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // No arguments, so the program falls back on its default registry. SIGTERM is sent once the
    // log reaches the script engine, the last of the steps listed below; a run that fails earlier
    // ends by itself.
    const int exitCode = RunProgram({}, {"XDG_CONFIG_HOME=" + install + "/config", "SDL_VIDEODRIVER=offscreen"},
                                    "Initialize Script Engine...", install);
    // A reference to the member, not a copy: the second RunProgram() below replaces its text, so
    // the checks of this run must stay above it.
    const std::string &log = m_logFile;
    EXPECT_TRUE(Has(log, "InstallPath '" + install + "'")) << log;
    EXPECT_TRUE(Has(log, "Initialize GameConfigMgr...\nOK.\n")) << log;
    EXPECT_TRUE(Has(log, "CreateWindow for Fullscreen 1024x768\n")) << log;
    // What the sample install is for: the registry, the options, the locale tables, all 26
    // archives and every data table of the start-up were found and read.
    EXPECT_TRUE(Has(log, "Data Loading...\nOk.\n")) << log;
    // Each of these would show that something was not found or read. The line break after
    // "Initialize Window" keeps it from matching a progress line such as "Initialize Window...".
    for (const char *missing :
         {"Reading Registry failed", "LocaleString::Not Found", "OpenIRD failed", "Initialize RaCLocaleString",
          "Initialize Window\n", "Initialize RaCItemDB", "Initialize RaCMonsterDB", "Initialize RaCNpcDB",
          "Initialize RaCEnvDB", "Initialize RaCQuestDB", "Initialize RaCGlintProduct", " failed! - "})
        EXPECT_FALSE(Has(log, missing)) << missing << "\n" << log;

    // The steps whose owners later work brings; the run ends at the first one not served yet.
    const char *const later[] = {"Initialize Rendering Engine\n",
                                 "Initialize Sound Device\n",
                                 "Initialize DeviceObjects\n",
                                 "Restore DeviceObjects\n",
                                 "Create the Event Manager\n",
                                 "Create the Server Object\n",
                                 "Create the ItemUseStatus Object\n",
                                 "Create the Picking Manager\n",
                                 "Create the Camera Manager\n",
                                 "Create the UI Manager\n",
                                 "Initialize the UI Manager\n",
                                 "Create the Mouse Manager\n",
                                 "Create the ItemDrag Manager\n",
                                 "Create the Light Manager\n",
                                 "Create the Skill Manager\n",
                                 "Create the HotKey Manager\n",
                                 "Create the AvatarInfo Manager\n",
                                 "Create the EpisodeInfo Manager\n",
                                 "Create the Trigger Manager\n",
                                 "Create the BackbufferFx Manager\n",
                                 "Create the CharacterMoving Manager\n",
                                 "Create the GameHelp Manager\n",
                                 "Create the D3DXSprite Manager\n",
                                 "Create the MonsterInfo Manager\n",
                                 "Create the BattleEffect Manager\n",
                                 "Create the GameBalance Manager\n",
                                 "Create the GamePlay Manager\n",
                                 "Create the EventCoupon Manager\n",
                                 "Initialize Script Engine\n"};
    // Counts the listed steps that are followed by " Failed." on the next line; the names end in a
    // line break for that reason.
    int failed = 0;
    for (const char *step : later)
        failed += Has(log, std::string(step) + " Failed.\n") ? 1 : 0;
    if (Has(log, " Failed.\n"))
    {
        // Exactly one: 0 would mean that a step outside the list failed, and 2 that the start-up
        // went on after a failure.
        EXPECT_EQ(1, failed) << log;
        EXPECT_EQ(1, exitCode) << m_output;
        EXPECT_TRUE(Has(log, "SbHost: the engine failed to start")) << log;
    }
    else
    {
        // Every owner exists: the engine ran frames until the test stopped it, the start of play
        // having read the install's tuning file and made the in-game control from its pages.
        EXPECT_EQ(0, exitCode) << m_output;
        EXPECT_FALSE(Has(log, "no class RaCInitEvent")) << log;
        EXPECT_FALSE(Has(log, "File Open failed! - Sobeting.qiv")) << log;
        EXPECT_FALSE(Has(log, "common.mpd could not be loaded")) << log;
    }
    // Either way the engine was finished and released, and the log closed.
    EXPECT_TRUE(Has(log, "Data Unloading...\nOk.\nFinish Window...\nOk.\n")) << log;
    EXPECT_TRUE(Has(log, "Logging Finished.")) << log;

    // With no text to stop at, RunProgram() waits until the program ends by itself, which a
    // missing registry must bring about.
    EXPECT_EQ(1, RunProgram({m_dir.File("missing.cfr")}, {}));
    EXPECT_TRUE(Has(m_logFile, "File open failed!")) << m_logFile;
}

namespace
{
TEST(SbHostArguments, TheRegistryIsTheFirstCfrArgumentAndLoginTokensAreBlanked)
{
    // Arrays and not pointers to literals, because SbHideLoginTokens() overwrites the arguments in
    // place.
    char program[] = "SobetingHost", ip[] = "/ip", host[] = "host:10000", registry[] = "game.cfr", id[] = "/id",
         user[] = "player", stamp[] = "/timestamp123", print[] = "/fingerprint", secret[] = "abc", noser[] = "-noser";
    char *argv[] = {program, ip, host, registry, id, user, stamp, print, secret, noser, nullptr};
    EXPECT_EQ("game.cfr", SbRegistryPath(10, argv, "default.cfr"));
    // With a count of 3 only the program, "/ip" and "host:10000" may be looked at; game.cfr at
    // index 3 lies beyond it, so the default is returned.
    EXPECT_EQ("default.cfr", SbRegistryPath(3, argv, "default.cfr"));

    // Blanks keep each argument's length: "player" after /id becomes six spaces, "/timestamp123"
    // keeps its name and loses the three digits, and "abc" after /fingerprint becomes three
    // spaces. The host address and -noser stay readable.
    SbHideLoginTokens(10, argv);
    EXPECT_STREQ("host:10000", argv[2]);
    EXPECT_STREQ("/id", argv[4]);
    EXPECT_STREQ("      ", argv[5]);
    EXPECT_STREQ("/timestamp   ", argv[6]);
    EXPECT_STREQ("   ", argv[8]);
    EXPECT_STREQ("-noser", argv[9]);
}
} // namespace
