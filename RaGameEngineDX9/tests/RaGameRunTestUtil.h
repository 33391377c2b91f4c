// A game run end to end for the plug-in level's tests: a fresh sample install, the game library
// loaded through the class registry the host reads, a command line, SDL's offscreen driver and the
// fake clock. The test takes the host loop's place and runs the engine's frames one by one.
#pragma once

#include "QxIGameEngine.h"
#include "RaCChatWindow.h"
#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// The UTF-16 text of a request body's field: count characters at offset, up to a zero or the end.
inline std::u16string Utf16At(const std::vector<uint8_t> &body, size_t offset, size_t count)
{
    std::u16string text;
    for (size_t i = 0; i < count && offset + i * 2 + 1 < body.size(); ++i)
    {
        const char16_t c = char16_t(body[offset + i * 2] | body[offset + i * 2 + 1] << 8);
        if (!c)
            break;
        text += c;
    }
    return text;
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

// PNG with stored (uncompressed) deflate blocks: a picture file any viewer opens, without a library.
inline uint32_t RaPngCrc32(const uint8_t *p, size_t n, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
    {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline bool RaWritePng(const std::string &path, const RaPicture &picture)
{
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != size_t(picture.width) * size_t(picture.height) * 3)
        return false;
    std::vector<uint8_t> raw;
    for (int y = 0; y < picture.height; ++y)
    {
        raw.push_back(0); // no filter
        const uint8_t *row = &picture.rgb[size_t(y) * size_t(picture.width) * 3];
        raw.insert(raw.end(), row, row + size_t(picture.width) * 3);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size();)
    {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (int shift : {24, 16, 8, 0})
        z.push_back(uint8_t((b << 16 | a) >> shift));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto chunk = [&out](const char *type, const std::vector<uint8_t> &data) {
        std::vector<uint8_t> all(type, type + 4);
        all.insert(all.end(), data.begin(), data.end());
        const uint32_t n = uint32_t(data.size()), crc = RaPngCrc32(all.data(), all.size());
        const uint8_t length[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
        const uint8_t check[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
        out.write(reinterpret_cast<const char *>(length), 4);
        out.write(reinterpret_cast<const char *>(all.data()), std::streamsize(all.size()));
        out.write(reinterpret_cast<const char *>(check), 4);
    };
    out.write("\x89PNG\r\n\x1a\n", 8);
    const uint32_t w = uint32_t(picture.width), h = uint32_t(picture.height);
    chunk("IHDR", {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24), uint8_t(h >> 16),
                   uint8_t(h >> 8), uint8_t(h), 8, 2, 0, 0, 0});
    chunk("IDAT", z);
    chunk("IEND", {});
    return bool(out);
}

// Screenshots of a run kept in the build folder for a person to look at (Tools/gallery.sh gathers
// them): PREFIX-NN-NAME.png, each listed in PREFIX-shots.txt as "file<TAB>name<TAB>step", the step
// being what reached the screen. A new book starts its list afresh.
class RaShotBook
{
  public:
    RaShotBook(std::string folder, std::string prefix) : m_Folder(std::move(folder)), m_Prefix(std::move(prefix))
    {
        std::ofstream(List(), std::ios::trunc);
    }
    void SetStep(std::string step)
    {
        m_Step = std::move(step);
    }
    // The picture kept under the name; the file's path, empty (and a failure of the test) when it
    // cannot be written.
    std::string Keep(const RaPicture &picture, const std::string &name)
    {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", ++m_nShots);
        const std::string file = m_Prefix + "-" + number + "-" + name + ".png";
        const std::string path = m_Folder + "/" + file;
        std::ofstream list(List(), std::ios::app);
        if (!RaWritePng(path, picture) || !(list << file << '\t' << name << '\t' << m_Step << '\n'))
        {
            ADD_FAILURE() << "cannot keep the screenshot " << path;
            return "";
        }
        return path;
    }
    // The screen as the back buffer holds it, kept; the picture.
    RaPicture KeepScreen(const std::string &name)
    {
        RaPicture picture = RaReadBackBuffer();
        Keep(picture, name);
        return picture;
    }

  private:
    std::string List() const
    {
        return m_Folder + "/" + m_Prefix + "-shots.txt";
    }

    std::string m_Folder, m_Prefix, m_Step;
    int m_nShots = 0;
};
// The in-game page's frame root, a frame of it by class name, and whether that frame shows; null
// and false before the page is there.
inline RaCFrameRoot *RaGameFrameRoot()
{
    RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr();
    RaCControl *control = manager ? manager->GetControl(RaCUIMgr::GAME_CONTROL) : nullptr;
    return control ? control->GetFrameRoot() : nullptr;
}

inline RaCFrameCommon *RaGameFrameOf(const char *className)
{
    RaCFrameRoot *root = RaGameFrameRoot();
    const uint32_t id = RaFindUIClassID(className);
    return root && id ? RaCFrameCommon::AsFrame(root->FindFrameById(id)) : nullptr;
}

inline bool RaIsGameFrameShown(const char *className)
{
    RaCFrameRoot *root = RaGameFrameRoot();
    const uint32_t id = RaFindUIClassID(className);
    return root && id && root->IsFrameShownById(id);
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
        // The game details and the current field an earlier run of this program left are the
        // engine's to give back (at its finish and its start-up). Nor does the chat window hold a
        // body set from other tests of this program, which showed or hid it without a page of its
        // bodies: it starts with none chosen and its input line not kept, as at the load.
        GetChatWindow()->Release();
        GetChatWindow()->SetKeepInput(false);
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
