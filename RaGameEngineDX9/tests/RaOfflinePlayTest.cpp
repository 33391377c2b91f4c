// Offline play end to end: a fresh sample install, the game library loaded through the class
// registry the host reads, "-noser" on the command line, SDL's offscreen driver and the fake clock.
// The test runs the engine's start-up and then its frames one by one, as the host's loop does.
#include "RaCCharacter.h"
#include "RaCGameConfig.h"
#include "RaCGameEngine.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"

#include "SbHost.h"
#include "SbSystemManager.h"
#include "crICore.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace
{
// One frame of a 30 frames-per-second run.
constexpr uint64_t FRAME_NS = 33'333'333ull;

// The inodes of this process's internet sockets (TCP and UDP, v4 and v6).
std::set<std::string> InternetSockets()
{
    std::set<std::string> inet;
    for (const char *table : {"/proc/self/net/tcp", "/proc/self/net/tcp6", "/proc/self/net/udp", "/proc/self/net/udp6"})
    {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the heading
        while (std::getline(in, line))
        {
            // The inode is the tenth column.
            std::istringstream fields(line);
            std::string field;
            for (int i = 0; i < 10 && fields >> field; ++i)
            {
            }
            inet.insert(field);
        }
    }
    std::set<std::string> mine;
    if (DIR *fds = opendir("/proc/self/fd"))
    {
        while (dirent *entry = readdir(fds))
        {
            char target[256] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            const ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
            const std::string text(target, n > 0 ? size_t(n) : 0);
            // "socket:[12345]"
            if (text.rfind("socket:[", 0) == 0 && inet.count(text.substr(8, text.size() - 9)))
                mine.insert(text);
        }
        closedir(fds);
    }
    return mine;
}

int RunProgram(std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The engine's step is for its own loop; the test takes the loop's place, frame by frame.
struct RaEngineStep : QxIGameEngine
{
    static int Run(QxIGameEngine *engine)
    {
        return (engine->*(&RaEngineStep::MainProcess))();
    }
};

class RaOfflinePlay
{
  public:
    explicit RaOfflinePlay(QxIGameEngine *engine) : m_pEngine(engine)
    {
    }
    // One turn of the host's loop: the window's messages, then the engine's step; the clock then
    // moves on by one frame.
    int Frame()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
                return 0;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        const int going = RaEngineStep::Run(m_pEngine);
        PlatformAdvanceFakeClock(FRAME_NS);
        ++m_nFrames;
        return going;
    }
    QxIGameEngine *m_pEngine;
    int m_nFrames = 0;
};

RaCCharacter *OwnAvatar()
{
    RaCGameEngine *engine = RaCGameEngine::m_pThis;
    return engine ? dynamic_cast<RaCCharacter *>(engine->FindObject(GetGameDetail(0))) : nullptr;
}

int AvatarState()
{
    RaCCharacter *avatar = OwnAvatar();
    return avatar ? avatar->GetCurState() : -1;
}
} // namespace

TEST(RaGameEngineDX9, OfflinePlayEntersTheSampleFieldWithTheOwnAvatarOnItsCell)
{
    ScratchDir scratch;
    const std::string bin = PlatformModuleFolder();
    const std::string install = scratch.File("sample-install");
    ASSERT_EQ(0, RunProgram({bin + "/sampleinstall", SB_SAMPLE_SOURCES, install}));

    char oldFolder[4096] = {};
    ASSERT_NE(nullptr, getcwd(oldFolder, sizeof(oldFolder)));
    ASSERT_EQ(0, chdir(install.c_str()));
    setenv("XDG_CONFIG_HOME", (install + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", scratch.File("data").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
    const std::string oldLine = GetCommandLineA();
    PlatformSetCommandLineText((bin + "/SobetingHost -noser").c_str());
    // The configuration reads the switch when the library is loaded, which for this program was
    // before the line above.
    g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 0);
    PlatformUseFakeClock(true);
    const std::set<std::string> socketsBefore = InternetSockets();

    DebugCapture log;
    const std::string registry = bin + "/Sobeting.cfr";
    ASSERT_EQ(1, crInit(registry.c_str()));
    SbSystemManager systemManager;
    ASSERT_EQ(1, systemManager.Load(registry.c_str()));
    crIPlugIn *plugIn = systemManager.GetPlugIn(SBHOST_ENGINE_CATEGORY);
    ASSERT_NE(nullptr, plugIn);
    auto *engine = static_cast<QxIGameEngine *>(plugIn->QueryInterface("QxIGameEngine", 1));
    ASSERT_NE(nullptr, engine);
    RaOfflinePlay play(engine);

    // The start-up.
    ASSERT_EQ(1, engine->Init()) << log.Text();
    {
        const std::string text = log.Text();
        EXPECT_EQ(std::string::npos, text.find("Failed.")) << text;
        EXPECT_NE(std::string::npos, text.find("Initialize Script Engine...\nOk.\n")) << text;
    }

    // The field loads within a bounded number of frames (about 25 on the sample install).
    bool entered = false;
    for (int i = 0; i < 600 && !entered; ++i)
    {
        ASSERT_EQ(1, play.Frame()) << log.Text();
        entered = GetCurrentFieldID() == 2 && GetGameDetail(7) == 0 && OwnAvatar() && AvatarState() == 1;
    }
    ASSERT_TRUE(entered) << "frames: " << play.m_nFrames << "\nfield " << GetCurrentFieldID() << " detail 7 "
                         << GetGameDetail(7) << " avatar " << (OwnAvatar() != nullptr) << " state " << AvatarState()
                         << "\n"
                         << log.Text();
    const VaVector3 start = GetMyAvatarPosition();
    std::printf("field %d entered after %d frames; the own avatar at (%g, %g) in state %d\n", GetCurrentFieldID(),
                play.m_nFrames, double(start.x), double(start.z), AvatarState());
    // The middle of cell (65, 115).
    EXPECT_EQ(65.5f, start.x);
    EXPECT_EQ(115.5f, start.z);

    EXPECT_EQ(socketsBefore, InternetSockets()) << "offline play opens no socket";

    engine->Finish();
    engine->Release();
    systemManager.ReleasePlugIns();
    crRelease();
    PlatformUseFakeClock(false);
    PlatformSetCommandLineText(oldLine.c_str());
    g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 1);
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
    ASSERT_EQ(0, chdir(oldFolder));
}
