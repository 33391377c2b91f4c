// A game run end to end for the plug-in level's tests: a fresh sample install, the game library
// loaded through the class registry the host reads, a command line, SDL's offscreen driver and the
// fake clock. The test takes the host loop's place and runs the engine's frames one by one.
#pragma once

#include "QxIGameEngine.h"
#include "RaCChatWindow.h"
#include "RaCEnvDB.h"
#include "RaCGameConfig.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaCUIMgr.h"
#include "VaIVane3D3.h"

#include "SbHost.h"
#include "SbSystemManager.h"
#include "crICore.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

// One frame of a 30 frames-per-second run.
inline constexpr uint64_t RA_FRAME_NS = 33'333'333ull;

inline int RaRunProgram(std::vector<std::string> args)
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

// The log's lines of the texts the screens asked the game text table for and it did not hold.
inline std::string RaMissingTextLines(const std::string &log)
{
    std::string missing;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("missing text") != std::string::npos)
            missing += line + "\n";
    return missing;
}

// The engine's step is for its own loop; the test takes the loop's place, frame by frame.
struct RaEngineStep : QxIGameEngine
{
    static int Run(QxIGameEngine *engine)
    {
        return (engine->*(&RaEngineStep::MainProcess))();
    }
};

// A picture of three bytes a pixel (red, green, blue), rows from the top: a screenshot or a frame
// read back.
struct RaPicture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

// The back buffer as it stands (blue, green, red and a spare byte a pixel, rows from the bottom)
// turned into rows from the top; empty when there is no device.
inline RaPicture RaReadBackBuffer()
{
    RaPicture picture;
    RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr();
    VaIVane3D3 *vane3D3 = manager ? manager->GetVane3D3() : nullptr;
    std::vector<uint8_t> pixels;
    UINT width = 0, height = 0;
    if (!vane3D3 || FAILED(PlatformD3D9ReadBackBuffer(vane3D3->GetDevice(), pixels, width, height)) ||
        pixels.size() != size_t(width) * height * 4)
        return picture;
    picture.width = int(width);
    picture.height = int(height);
    picture.rgb.resize(size_t(width) * height * 3);
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
        {
            const uint8_t *from = &pixels[(size_t(height - 1 - y) * width + x) * 4];
            uint8_t *to = &picture.rgb[(size_t(y) * width + x) * 3];
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    return picture;
}

class RaGameRun
{
  public:
    RaGameRun() : m_Bin(PlatformModuleFolder()), m_Install(m_Scratch.File("sample-install"))
    {
        char cwd[4096] = {};
        m_Folder = getcwd(cwd, sizeof(cwd)) ? cwd : ".";
        for (auto [name, value] : Variables())
            if (const char *text = getenv(name))
                *value = text;
    }
    // The run's surroundings put back: the folder, the variables, the clock, the window backend,
    // the server flag and the command line.
    ~RaGameRun()
    {
        if (m_pEngine)
        {
            g_RaGameCalls.pfnEventsFrameEnd = s_pfnEventsFrameEnd;
            m_pEngine->Finish();
            m_pEngine->Release();
            m_pSystem->ReleasePlugIns();
            crRelease();
        }
        if (!m_OldLine.empty())
            PlatformSetCommandLineText(m_OldLine.c_str());
        for (auto [name, value] : Variables())
            value->empty() ? unsetenv(name) : setenv(name, value->c_str(), 1);
        PlatformUseFakeClock(false);
        PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
        g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 1);
        if (chdir(m_Folder.c_str()) != 0)
            std::perror(m_Folder.c_str());
    }

    // The sample install made and entered, the variables as Tools/run.sh gives them, the command
    // line "SobetingHost" with the switches, the fake clock on. The configuration reads the server
    // switch when the library is loaded, which for this program was before, so it is set here.
    ::testing::AssertionResult Prepare(const std::string &switches, bool useServer)
    {
        if (RaRunProgram({m_Bin + "/sampleinstall", SB_SAMPLE_SOURCES, m_Install}) != 0)
            return ::testing::AssertionFailure() << "no sample install";
        if (chdir(m_Install.c_str()) != 0)
            return ::testing::AssertionFailure() << "cannot enter " << m_Install;
        setenv("XDG_CONFIG_HOME", (m_Install + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", m_Scratch.File("data").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL))
            return ::testing::AssertionFailure() << "no SDL window backend";
        m_OldLine = GetCommandLineA();
        PlatformSetCommandLineText((m_Bin + "/SobetingHost " + switches).c_str());
        g_GameConfig.SetGameConfig(RACONFIG_USESERVER, useServer ? 1 : 0);
        // The game details are zero when the library loads; an earlier run of this program (a
        // character made, its avatar named) must not leave its own.
        g_GameDetails = RaGameDetails();
        // The field too: a field the table still names as the current one is not loaded again.
        g_RaCEnvDB.SetCurFieldID(0);
        // Nor does the chat window hold a body set from other tests of this program, which showed
        // or hid it without a page of its bodies: it starts with none chosen, as at the load.
        GetChatWindow()->Release();
        PlatformUseFakeClock(true);
        return ::testing::AssertionSuccess();
    }

    // The host's registry and system manager load the engine, whose start-up runs.
    ::testing::AssertionResult Start()
    {
        const std::string registry = m_Bin + "/Sobeting.cfr";
        if (crInit(registry.c_str()) != 1)
            return ::testing::AssertionFailure() << "the registry does not load";
        m_pSystem = std::make_unique<SbSystemManager>();
        crIPlugIn *plugIn =
            m_pSystem->Load(registry.c_str()) == 1 ? m_pSystem->GetPlugIn(SBHOST_ENGINE_CATEGORY) : nullptr;
        auto *engine = plugIn ? static_cast<QxIGameEngine *>(plugIn->QueryInterface("QxIGameEngine", 1)) : nullptr;
        if (!engine)
        {
            crRelease();
            return ::testing::AssertionFailure() << "no engine plug-in";
        }
        m_pEngine = engine;
        s_pfnEventsFrameEnd = g_RaGameCalls.pfnEventsFrameEnd;
        if (engine->Init() != 1)
            return ::testing::AssertionFailure() << "the start-up failed\n" << m_Log.Text();
        // The events' end of frame runs inside the engine's measured frame: there the frame takes
        // its time on the fake clock, so that the engine sees 30 frames a second and renders them.
        s_pfnEventsFrameEnd = g_RaGameCalls.pfnEventsFrameEnd;
        g_RaGameCalls.pfnEventsFrameEnd = &EventsFrameEndTakingAFrame;
        return ::testing::AssertionSuccess();
    }

    // One turn of the host's loop: the window's messages, then the engine's step.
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
        ++m_nFrames;
        return going;
    }

    std::string Data(const std::string &name = "") const
    {
        return m_Scratch.File("data") + (name.empty() ? "" : "/" + name);
    }

    ScratchDir m_Scratch;
    std::string m_Bin, m_Install;
    DebugCapture m_Log;
    QxIGameEngine *m_pEngine = nullptr;
    int m_nFrames = 0;

  private:
    static void EventsFrameEndTakingAFrame()
    {
        PlatformAdvanceFakeClock(RA_FRAME_NS);
        if (s_pfnEventsFrameEnd)
            s_pfnEventsFrameEnd();
    }
    std::vector<std::pair<const char *, std::string *>> Variables()
    {
        return {{"XDG_CONFIG_HOME", &m_Config}, {"XDG_DATA_HOME", &m_Data}, {"SDL_VIDEODRIVER", &m_Video}};
    }

    static inline void (*s_pfnEventsFrameEnd)() = nullptr;
    std::string m_Folder, m_Config, m_Data, m_Video, m_OldLine;
    std::unique_ptr<SbSystemManager> m_pSystem;
};
