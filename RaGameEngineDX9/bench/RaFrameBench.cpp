// The game's frame with a crowd in view, beside a plain OpenGL program drawing the same scene, and
// the start-up to the end of the first frame. The game runs as `Tools/run.sh -noser` runs it: the
// sample install, the game library loaded through the host's class registry and system manager,
// SDL's offscreen driver. The other characters come as the server's messages come: a frame of the
// message read from its bytes, handed to the handler's entry, on to the events that make and move
// them. Figures and how to read them: README.md beside this file.
#include "RaCCameraMgr.h"
#include "RaCCharacter.h"
#include "RaCGameCallbacks.h"
#include "RaCGameConfig.h"
#include "RaCGameEngine.h"
#include "RaCSceneGrid.h"
#include "RaCServer.h"
#include "RaCSvrEventHandler.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"
#include "RaSvrEventTable.h"
#include "WQByteQueue.h"

#include "QxIGameEngine.h"
#include "VaIVane3D3.h"
#include "SbHost.h"
#include "SbSystemManager.h"
#include "crICore.h"

#include "KoException.h"
#include "KoLogger3.h"
#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3D9FrameCapture.h"
#include "Platform/Direct3D9/D3D9FrameReplay.h"
#include "Platform/Direct3D9/D3D9GLFunctions.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/ScratchDir.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <valgrind/callgrind.h>
#include <vector>

extern char **environ;

namespace
{
// One frame of a 30 frames-per-second run: the fake clock moves by it in every frame, so that the
// engine sees its frame rate and draws every frame, whatever the machine.
constexpr uint64_t FRAME_NS = 33'333'333ull;
// Frames run before a benchmark's measured frames, once the crowd is complete: the appearances
// end and every character has been given its first walk.
constexpr int SETTLE_FRAMES = 90;
// Each character is sent a walk to the other end of its route every so many frames.
constexpr int ROUTE_FRAMES = 45;
const int CROWDS[] = {0, 50, 200, 500};
// The frame step's large crowds, after the others (a crowd only grows).
const int STEP_CROWDS[] = {1000, 2000};

double ThreadCpuSeconds()
{
    timespec t = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

int64_t MonotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The resident memory of this process (VmRSS) in MiB; 0 when /proc does not say.
double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

// The resident memory of this process in KiB, from /proc/self/statm; 0 when /proc does not say.
double ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0.0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Each frame's wall and frame-thread time, and the frames in which the thread waited: its frame
// took longer than its own processor time (a tenth and a twentieth of a millisecond of slack for
// the clocks), the wait for llvmpipe's rasterizer threads.
class FrameMeter
{
  public:
    void Start()
    {
        m_WallStart = MonotonicNs();
        m_CpuStart = ThreadCpuSeconds();
    }
    void Stop()
    {
        const double wall = double(MonotonicNs() - m_WallStart) * 1e-9, cpu = ThreadCpuSeconds() - m_CpuStart;
        m_Wall += wall;
        m_Cpu += cpu;
        m_nWaited += wall > cpu * 1.1 + 50e-6 ? 1 : 0;
        ++m_nFrames;
    }
    void Report(benchmark::State &state) const
    {
        const double frames = double(std::max<int64_t>(1, m_nFrames));
        state.counters["cpu_ms"] = m_Cpu / frames * 1e3;
        state.counters["waited"] = double(m_nWaited) / frames;
        state.counters["fps"] = m_Wall > 0.0 ? frames / m_Wall : 0.0;
    }

  private:
    int64_t m_WallStart = 0;
    double m_CpuStart = 0.0, m_Wall = 0.0, m_Cpu = 0.0;
    int64_t m_nWaited = 0, m_nFrames = 0;
};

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

// The engine's step is for its own loop; the benchmark takes the loop's place, frame by frame.
struct EngineStep : QxIGameEngine
{
    static int Run(QxIGameEngine *engine)
    {
        return (engine->*(&EngineStep::MainProcess))();
    }
};

// The log's lines with the moment each was finished, collected from the debugger output.
class LogTimeline
{
  public:
    struct Line
    {
        int64_t ns;
        std::string text;
    };

    LogTimeline() = default;
    LogTimeline(const LogTimeline &) = delete;
    LogTimeline &operator=(const LogTimeline &) = delete;
    // The log writes on to standard error once the timeline goes.
    ~LogTimeline()
    {
        if (m_bInstalled)
            PlatformSetDebugSink(nullptr, nullptr);
    }
    void Install()
    {
        PlatformSetDebugSink(&LogTimeline::Sink, this);
        m_bInstalled = true;
    }
    std::vector<Line> Lines()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Lines;
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::string text;
        for (const Line &line : m_Lines)
            text += line.text + "\n";
        return text + m_Pending;
    }

  private:
    static void Sink(const char *text, void *context)
    {
        auto *self = static_cast<LogTimeline *>(context);
        const int64_t now = MonotonicNs();
        std::lock_guard<std::mutex> lock(self->m_Lock);
        for (const char *p = text; *p; ++p)
        {
            if (*p != '\n')
            {
                self->m_Pending += *p;
                continue;
            }
            self->m_Lines.push_back({now, self->m_Pending});
            self->m_Pending.clear();
        }
    }

    bool m_bInstalled = false;
    std::mutex m_Lock;
    std::vector<Line> m_Lines;
    std::string m_Pending;
};

std::string Trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// ---- the game ------------------------------------------------------------------------------------

// One game for the whole program: a sample install of its own, the variables Tools/run.sh gives,
// the command line "SobetingHost -noser"; its own avatar in the sample field.
class BenchGame
{
  public:
    BenchGame() : m_Bin(PlatformModuleFolder()), m_Install(m_Scratch.File("sample-install"))
    {
    }

    // The sample install made, the variables and the command line set.
    bool Prepare(std::string &error)
    {
        if (RunProgram({m_Bin + "/sampleinstall", SB_SAMPLE_SOURCES, m_Install}) != 0)
        {
            error = "no sample install";
            return false;
        }
        setenv("XDG_CONFIG_HOME", (m_Install + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", m_Scratch.File("data").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        return true;
    }

    // The start-up as the host runs it, then frames until the own avatar stands in the field.
    bool Start(std::string &error)
    {
        if (!Prepare(error))
            return false;
        m_Timeline.Install();
        if (chdir(m_Install.c_str()) != 0 || !StartEngine(m_Bin, true, m_Engine, m_System))
        {
            error = "the game did not start\n" + m_Timeline.Text();
            return false;
        }
        for (int i = 0; i < 600 && !InField(); ++i)
            if (Frame() != 1)
                break;
        if (!InField())
        {
            error = "the own avatar did not enter the field\n" + m_Timeline.Text();
            return false;
        }
        // The fade-in and the field-entry alarm go by.
        for (int i = 0; i < 150; ++i)
            Frame();
        return true;
    }

    // What the host and SbHostRun do before the engine's loop, the engine's Init included; the
    // frames are the caller's. With the fake clock, it moves by a frame inside each frame.
    static bool StartEngine(const std::string &bin, bool fakeClock, QxIGameEngine *&engine,
                            std::unique_ptr<SbSystemManager> &system)
    {
        if (!PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL))
            return false;
        PlatformSetCommandLineText((bin + "/SobetingHost -noser").c_str());
        // The configuration read the server switch when the library was loaded, before this.
        g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 0);
        PlatformUseFakeClock(fakeClock);
        const std::string registry = bin + "/Sobeting.cfr";
        g_Log.PrintS("Load class registry '%s'...\n", registry.c_str());
        if (crInit(registry.c_str()) != 1)
            return false;
        system = std::make_unique<SbSystemManager>();
        crIPlugIn *plugIn = system->Load(registry.c_str()) == 1 ? system->GetPlugIn(SBHOST_ENGINE_CATEGORY) : nullptr;
        g_Log.PrintE("Ok.\n");
        engine = plugIn ? static_cast<QxIGameEngine *>(plugIn->QueryInterface("QxIGameEngine", 1)) : nullptr;
        if (!engine || engine->Init() != 1)
            return false;
        if (!fakeClock)
            return true;
        s_pfnEventsFrameEnd = g_RaGameCalls.pfnEventsFrameEnd;
        g_RaGameCalls.pfnEventsFrameEnd = &EventsFrameEnd;
        return true;
    }

    // One turn of the host's loop: the window's messages, then the engine's step.
    static int Step(QxIGameEngine *engine)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
                return 0;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return EngineStep::Run(engine);
    }

    int Frame()
    {
        return Step(m_Engine);
    }

    // The processor time of this thread from the frame's start to the end of the events' frame
    // (the frame step: input, messages, the objects' actions, the events), in the last frame.
    static double StepCpuSeconds()
    {
        return s_StepCpuEnd - s_FrameCpuStart;
    }
    int MeasuredFrame()
    {
        s_FrameCpuStart = ThreadCpuSeconds();
        s_StepCpuEnd = s_FrameCpuStart;
        return Frame();
    }
    // A frame whose step alone callgrind counts (its collection off before and after).
    int StepCountedFrame()
    {
        s_bCountingStep = true;
        CALLGRIND_TOGGLE_COLLECT;
        const int result = Frame();
        s_bCountingStep = false;
        return result;
    }

    static RaCCharacter *Character(int localId)
    {
        RaCGameEngine *engine = RaCGameEngine::m_pThis;
        return engine && localId >= 0 ? dynamic_cast<RaCCharacter *>(engine->FindObject(localId)) : nullptr;
    }

    // The crowd brought to n others (never fewer: the benchmarks run in growing order).
    void Populate(int n)
    {
        if (m_Cells.empty())
            FindCells();
        while (int(m_Crowd.size()) < n && !m_Cells.empty())
        {
            const size_t i = m_Crowd.size();
            Member member;
            member.monster = i % 2 == 1;
            member.idServer = 100000 + int32_t(i);
            member.a = m_Cells[(i * 7) % m_Cells.size()];
            member.b = FarEnd(member.a);
            member.phase = int(i % ROUTE_FRAMES);
            if (member.monster)
                SpawnMonster(member);
            else
                ShowOtherAvatar(member);
            m_Crowd.push_back(member);
        }
    }

    // Walks: each character is sent on to the other end of its route every ROUTE_FRAMES frames,
    // a few characters each frame.
    void Walk()
    {
        ++m_nFrame;
        for (Member &member : m_Crowd)
        {
            if ((m_nFrame + member.phase) % ROUTE_FRAMES != 0)
                continue;
            member.towardB = !member.towardB;
            SendWalk(member);
        }
    }

    // The characters that stand in view (the avatar among them) and drawn as boxes.
    int CharactersInView() const
    {
        int n = 0;
        for (const auto &entry : GetObjectMap())
            if (auto *character = dynamic_cast<RaCCharacter *>(entry.second))
                n += g_GameCallbacks.GetSpaceScope(character) == 1 ? 1 : 0;
        return n;
    }

    // The world matrices (as the 3D library draws each character's box) of the characters in view.
    static std::vector<VaMatrix4> BoxXforms()
    {
        std::vector<VaMatrix4> xforms;
        for (const auto &entry : GetObjectMap())
        {
            auto *character = dynamic_cast<RaCCharacter *>(entry.second);
            VaMatrix4 xform(_vaMat4Identity);
            if (character && g_GameCallbacks.GetSpaceScope(character) == 1 &&
                g_GameCallbacks.GetWorldXform(character, xform))
                xforms.push_back(xform);
        }
        return xforms;
    }

    void Finish()
    {
        if (!m_Engine)
            return;
        g_RaGameCalls.pfnEventsFrameEnd = s_pfnEventsFrameEnd;
        m_Engine->Finish();
        m_Engine->Release();
        m_System->ReleasePlugIns();
        crRelease();
        m_Engine = nullptr;
        PlatformUseFakeClock(false);
    }

    std::string InstallFolder() const
    {
        return m_Install;
    }
    std::string DataFolder() const
    {
        return m_Scratch.File("data");
    }
    size_t CrowdSize() const
    {
        return m_Crowd.size();
    }
    int Width() const
    {
        RECT client = {};
        GetClientRect(GetGameWindow(), &client);
        return client.right - client.left;
    }
    int Height() const
    {
        RECT client = {};
        GetClientRect(GetGameWindow(), &client);
        return client.bottom - client.top;
    }

    LogTimeline m_Timeline;

  private:
    struct Cell
    {
        int x, z;
    };
    struct Member
    {
        bool monster = false;
        bool towardB = false;
        int32_t idServer = 0;
        Cell a = {}, b = {};
        int phase = 0;
    };

    static void EventsFrameEnd()
    {
        PlatformAdvanceFakeClock(FRAME_NS);
        if (s_pfnEventsFrameEnd)
            s_pfnEventsFrameEnd();
        s_StepCpuEnd = ThreadCpuSeconds();
        if (s_bCountingStep)
            CALLGRIND_TOGGLE_COLLECT;
    }

    static bool InField()
    {
        RaCGameEngine *engine = RaCGameEngine::m_pThis;
        auto *avatar = engine ? dynamic_cast<RaCCharacter *>(engine->FindObject(GetGameDetail(0))) : nullptr;
        return GetCurrentFieldID() == 2 && GetGameDetail(7) == 0 && avatar && avatar->GetCurState() == 1;
    }

    // The cells a crowd may stand on: walkable, in the scene grid's view and on the screen with a
    // margin, nearest the own avatar first.
    void FindCells()
    {
        const VaVector3 me = GetMyAvatarPosition();
        const RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr();
        VACAMERAVIEW view = {};
        g_GameCallbacks.GetCameraView(RaCCameraMgr::GetSingletonPtr(), view);
        const float yScale = 1.0f / std::tan(view.fFov * 0.5f * 3.14159265f / 180.0f);
        const float aspect = float(Width()) / float(std::max(1, Height()));
        for (int dz = -12; dz <= 12; ++dz)
            for (int dx = -12; dx <= 12; ++dx)
            {
                const int x = int(me.x) + dx, z = int(me.z) + dz;
                if (!IsMovableTerrain(x, z) || !grid || !grid->IsGridCellInView(x, z))
                    continue;
                const float p[3] = {float(x) + 0.5f - view.vEye[0], 0.0f - view.vEye[1],
                                    float(z) + 0.5f - view.vEye[2]};
                auto dot = [&p](const float *axis) { return p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2]; };
                const float cz = dot(view.vN);
                if (cz <= view.fNear)
                    continue;
                const float sx = dot(view.vU) * yScale / aspect / cz, sy = dot(view.vV) * yScale / cz;
                if (std::fabs(sx) < 0.85f && std::fabs(sy) < 0.85f)
                    m_Cells.push_back({x, z});
            }
        std::stable_sort(m_Cells.begin(), m_Cells.end(), [&me](const Cell &l, const Cell &r) {
            auto d = [&me](const Cell &c) { return std::fabs(float(c.x) - me.x) + std::fabs(float(c.z) - me.z); };
            return d(l) < d(r);
        });
    }

    // A cell of the list two to four cells from a, else a itself.
    Cell FarEnd(const Cell &a) const
    {
        for (const Cell &c : m_Cells)
        {
            const int d = std::max(std::abs(c.x - a.x), std::abs(c.z - a.z));
            if (d >= 2 && d <= 4 && (c.x * 31 + c.z) % 3 == (a.x + a.z) % 3)
                return c;
        }
        return a;
    }

    // The message's frame as the server sends it: the body's bytes, read by the received-message
    // class of its id and handed to the entry of its handler operation, as the network session does.
    template <class Body> static void Receive(unsigned short id, const Body &body)
    {
        const RaSvrEventBinding *binding = FindSvrEventBinding(id);
        RaCSvrEventBase *message = binding ? binding->pfnAllocate() : nullptr;
        if (!message)
            return;
        WQByteQueue stream(reinterpret_cast<const uint8_t *>(&body), sizeof(body));
        if (!message->Read(&stream))
        {
            message->Free();
            return;
        }
        message->m_pfnHandler = binding->pfnEntry;
        if (!message->m_pfnHandler(message))
            message->Free();
    }

    static void ShowOtherAvatar(const Member &member)
    {
        SBMSG::MSG_GAME_OTHER_CHAR_INFO_NTF body = {};
        body.idChar = member.idServer;
        body.info.idChar = member.idServer;
        body.info.gender = 1 + member.idServer % 2;
        body.info.idSchool = 1;
        body.info.typeFace = 11;
        body.info.typeHair = 901;
        body.info.typeSkin = 1000 * body.info.gender;
        body.info.grade = 6;
        body.info.level = 1;
        body.posCurX = uint16_t(member.a.x);
        body.posCurY = uint16_t(member.a.z);
        body.dir[0] = 0;
        body.dir[1] = 1;
        Receive(RaCSvrEvent_MSG_GAME_OTHER_CHAR_INFO_NTF::MSG_ID, body);
    }

    static void SpawnMonster(const Member &member)
    {
        SBMSG::MSG_GAME_MON_SPAWN_NTF body = {};
        body.idMonster = member.idServer;
        body.typeMonster = 1;
        body.hpCurrent = 100;
        body.hpMax = 100;
        body.posX = uint16_t(member.a.x);
        body.posY = uint16_t(member.a.z);
        body.dir[0] = 0;
        body.dir[1] = 1;
        Receive(RaCSvrEvent_MSG_GAME_MON_SPAWN_NTF::MSG_ID, body);
    }

    static void SendWalk(const Member &member)
    {
        RaCServer *server = RaCSvrEventHandler::GetServer();
        if (!server)
            return;
        const int local =
            server->ToLocalId(member.monster ? RaCServer::MAP_MONSTER : RaCServer::MAP_CHARACTER, member.idServer);
        RaCCharacter *character = Character(local);
        if (!character)
            return;
        const VaVector3 &at = character->GetPosition();
        const Cell to = member.towardB ? member.b : member.a;
        if (member.monster)
        {
            SBMSG::MSG_GAME_MON_MOVE_NTF body = {};
            body.idMonster = member.idServer;
            body.posCurX = uint16_t(std::floor(at.x));
            body.posCurY = uint16_t(std::floor(at.z));
            body.posDestX = uint16_t(to.x);
            body.posDestY = uint16_t(to.z);
            body.motion = 0;
            body.speedRate = 100;
            Receive(RaCSvrEvent_MSG_GAME_MON_MOVE_NTF::MSG_ID, body);
        }
        else
        {
            SBMSG::MSG_GAME_MOVE_NTF body = {};
            body.idChar = member.idServer;
            body.posCurX = uint16_t(std::floor(at.x));
            body.posCurY = uint16_t(std::floor(at.z));
            body.posDestX = uint16_t(to.x);
            body.posDestY = uint16_t(to.z);
            body.bPathFind = 1;
            Receive(RaCSvrEvent_MSG_GAME_MOVE_NTF::MSG_ID, body);
        }
    }

    static inline void (*s_pfnEventsFrameEnd)() = nullptr;
    static inline double s_FrameCpuStart = 0.0, s_StepCpuEnd = 0.0;
    static inline bool s_bCountingStep = false;

    ScratchDir m_Scratch;
    std::string m_Bin, m_Install;
    QxIGameEngine *m_Engine = nullptr;
    std::unique_ptr<SbSystemManager> m_System;
    std::vector<Cell> m_Cells;
    std::vector<Member> m_Crowd;
    int m_nFrame = 0;
};

BenchGame *g_pGame = nullptr;
std::string g_GameError;

BenchGame *Game()
{
    if (!g_pGame && g_GameError.empty())
    {
        g_pGame = new BenchGame();
        if (!g_pGame->Start(g_GameError))
        {
            delete g_pGame;
            g_pGame = nullptr;
        }
    }
    return g_pGame;
}

// The frame step's processor time at N = 0, the base of the per-character figures.
double g_StepAtZero = -1.0;

IDirect3DDevice9 *GameDevice()
{
    RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr();
    VaIVane3D3 *vane3D3 = manager ? manager->GetVane3D3() : nullptr;
    return vane3D3 ? vane3D3->GetDevice() : nullptr;
}

// One game frame (its walks included) as the device drew it, and its picture.
bool CaptureGameFrame(BenchGame &game, D3D9FrameCapture &capture, std::vector<uint8_t> &pixels, std::string &error)
{
    IDirect3DDevice9 *device = GameDevice();
    if (!device || !PlatformD3D9BeginCapture(device, &capture))
    {
        error = "the game's device cannot be recorded";
        return false;
    }
    game.Walk();
    const int result = game.Frame();
    PlatformD3D9EndCapture(device);
    UINT width = 0, height = 0;
    if (result != 1 || FAILED(PlatformD3D9ReadBackBuffer(device, pixels, width, height)))
    {
        error = "the engine ended";
        return false;
    }
    return true;
}

// The OpenGL draws of a recorded frame: each of the device's draws, and each run of the screen's
// quads in one state (OpenGL's immediate mode gathers those into one draw).
size_t DrawsOf(const D3D9FrameCapture &capture)
{
    return size_t(std::count_if(capture.calls.begin(), capture.calls.end(),
                                [](const D3D9CapturedCall &call) { return !call.clear; }));
}

size_t DifferingPixels(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size()) / 4;
    size_t differing = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        differing += std::memcmp(&a[i], &b[i], 3) != 0 ? 1 : 0;
    return differing;
}

// The fair peer opened on one game frame at the crowd as it stands, checked to draw the game's
// picture; false (and why) when it cannot or does not.
bool OpenFairPeer(BenchGame &game, D3D9FrameReplay &peer, D3D9FrameCapture &capture, std::string &error,
                  bool fillsWithPictures = true)
{
    std::vector<uint8_t> gamePixels, peerPixels;
    if (!CaptureGameFrame(game, capture, gamePixels, error) || !peer.Open(capture, error, fillsWithPictures))
        return false;
    peer.Frame();
    peer.ReadBackBuffer(peerPixels);
    if (const size_t differing = DifferingPixels(gamePixels, peerPixels))
    {
        error = "the peer's picture is not the game's: " + std::to_string(differing) + " pixels differ";
        return false;
    }
    return true;
}

// ---- the plain OpenGL peer ---------------------------------------------------------------------

// A vertex as the game's boxes and grid lines have it: position and colour.
struct PeerVertex
{
    float x, y, z;
    uint8_t rgba[4];
};

// Column-major 4 x 4 matrices, as OpenGL reads them; a Direct3D matrix's memory read this way is
// its column-vector form, so the game's world matrices are used as they are.
struct Mat4
{
    float m[16] = {};
};

Mat4 Multiply(const Mat4 &a, const Mat4 &b)
{
    Mat4 c;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + i] * b.m[j * 4 + k];
            c.m[j * 4 + i] = sum;
        }
    return c;
}

// The camera's view (left-handed: N looks into the screen) and a projection onto OpenGL's depth
// range, from the game's own camera.
void CameraMatrices(const VACAMERAVIEW &view, float aspect, Mat4 &viewM, Mat4 &projection)
{
    const float *axes[3] = {view.vU, view.vV, view.vN};
    viewM = Mat4();
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
            viewM.m[col * 4 + row] = axes[row][col];
        viewM.m[12 + row] = -(axes[row][0] * view.vEye[0] + axes[row][1] * view.vEye[1] + axes[row][2] * view.vEye[2]);
    }
    viewM.m[15] = 1.0f;
    const float f = 1.0f / std::tan(view.fFov * 0.5f * 3.14159265f / 180.0f);
    const float n = view.fNear, r = view.fFar;
    projection = Mat4();
    projection.m[0] = f / aspect;
    projection.m[5] = f;
    projection.m[10] = (r + n) / (r - n);
    projection.m[11] = 1.0f;
    projection.m[14] = -2.0f * r * n / (r - n);
}

// The peer: its own offscreen window of the game window's size with the same kind of context
// (OpenGL 2.1, double-buffered, 24-bit depth, 8-bit stencil), drawing the game's scene straight:
// the ground grid of the map and a box of 36 vertices at each character's world matrix.
class Peer
{
  public:
    bool Open(int width, int height, std::string &error)
    {
        m_Width = width;
        m_Height = height;
        m_PreviousWindow = SDL_GL_GetCurrentWindow();
        m_PreviousContext = SDL_GL_GetCurrentContext();
        if (!D3D9OpenPlainContext(width, height, "peer", m_Window, m_Context, error))
            return false;
        if (!m_GL.LoadAll())
        {
            error = "the peer's context has no vertex buffers";
            return false;
        }
        return true;
    }

    // The game's context current again.
    void Close()
    {
        if (m_Context)
        {
            if (m_Program)
                m_GL.DeleteProgram(m_Program);
            const GLuint buffers[] = {m_Box, m_Grid, m_Instances};
            if (m_GL.DeleteBuffers)
                m_GL.DeleteBuffers(3, buffers);
            SDL_GL_DeleteContext(m_Context);
        }
        if (m_Window)
            SDL_DestroyWindow(m_Window);
        if (m_PreviousContext)
            SDL_GL_MakeCurrent(m_PreviousWindow, m_PreviousContext);
    }

    // The scene: the camera, the grid over the map's cells, the boxes.
    void SetScene(const VACAMERAVIEW &view, float mapWidth, float mapHeight, const std::vector<VaMatrix4> &xforms)
    {
        Mat4 viewM;
        CameraMatrices(view, float(m_Width) / float(m_Height), viewM, m_Projection);
        m_View = viewM;
        m_Worlds.clear();
        for (const VaMatrix4 &xform : xforms)
        {
            Mat4 world;
            std::memcpy(world.m, &xform.m[0][0], sizeof world.m);
            m_Worlds.push_back(world);
        }
        // A box as the 3D library builds a character's: six faces of two triangles.
        std::vector<PeerVertex> box;
        const float w = 0.3f, d = 0.25f, h = 1.8f;
        static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4},
                                        {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}};
        for (const auto &face : faces)
            for (int corner : {face[0], face[1], face[2], face[0], face[2], face[3]})
                box.push_back(
                    {corner & 1 ? w : -w, corner & 2 ? h : 0.0f, corner & 4 ? d : -d, {0x3A, 0x6F, 0xB8, 0xFF}});
        // The ground marker: a line every eight cells both ways and along the far edges.
        std::vector<PeerVertex> grid;
        const float columns = mapWidth - 1.0f, rows = mapHeight - 1.0f;
        auto add = [&grid](float x0, float z0, float x1, float z1) {
            grid.push_back({x0, 0.0f, z0, {255, 220, 0, 255}});
            grid.push_back({x1, 0.0f, z1, {255, 220, 0, 255}});
        };
        for (int column = 0; float(column) < columns; column += 8)
            add(float(column), 0.0f, float(column), rows);
        add(columns, 0.0f, columns, rows);
        for (int row = 0; float(row) < rows; row += 8)
            add(0.0f, float(row), columns, float(row));
        add(0.0f, rows, columns, rows);
        m_nGridVertices = GLsizei(grid.size());

        if (!m_Box)
        {
            GLuint buffers[3] = {};
            m_GL.GenBuffers(3, buffers);
            m_Box = buffers[0];
            m_Grid = buffers[1];
            m_Instances = buffers[2];
        }
        m_GL.BindBuffer(GL_ARRAY_BUFFER, m_Box);
        m_GL.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(box.size() * sizeof(PeerVertex)), box.data(), GL_STATIC_DRAW);
        m_GL.BindBuffer(GL_ARRAY_BUFFER, m_Grid);
        m_GL.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(grid.size() * sizeof(PeerVertex)), grid.data(), GL_STATIC_DRAW);
        m_GL.BindBuffer(GL_ARRAY_BUFFER, m_Instances);
        m_GL.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_Worlds.size() * sizeof(Mat4)), m_Worlds.data(), GL_STATIC_DRAW);
        m_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // One frame, one draw call per box as the game's layer issues them.
    void FramePerBox()
    {
        Begin();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        DrawGrid();
        m_GL.BindBuffer(GL_ARRAY_BUFFER, m_Box);
        glVertexPointer(3, GL_FLOAT, sizeof(PeerVertex), reinterpret_cast<const void *>(0));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(PeerVertex), reinterpret_cast<const void *>(12));
        glMatrixMode(GL_MODELVIEW);
        for (const Mat4 &world : m_Worlds)
        {
            const Mat4 modelView = Multiply(m_View, world);
            glLoadMatrixf(modelView.m);
            glDrawArrays(GL_TRIANGLES, 0, 36);
        }
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        m_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
        EndFrame();
    }

    bool CanInstance(std::string &error)
    {
        if (!m_GL.CanInstance())
        {
            error = "the context offers no instanced drawing";
            return false;
        }
        if (m_Program)
            return true;
        static const char *const vertexSource =
            "#version 120\n"
            "attribute vec3 position; attribute vec4 colour;\n"
            "attribute vec4 world0; attribute vec4 world1; attribute vec4 world2; attribute vec4 world3;\n"
            "uniform mat4 viewProjection;\n"
            "varying vec4 vColour;\n"
            "void main() {\n"
            "  gl_Position = viewProjection * mat4(world0, world1, world2, world3) * vec4(position, 1.0);\n"
            "  vColour = colour;\n"
            "}\n";
        static const char *const fragmentSource = "#version 120\n"
                                                  "varying vec4 vColour;\n"
                                                  "void main() { gl_FragColor = vColour; }\n";
        const GLuint vs = m_GL.Compile(GL_VERTEX_SHADER, vertexSource),
                     fs = m_GL.Compile(GL_FRAGMENT_SHADER, fragmentSource);
        GLint linked = 0;
        if (vs && fs)
        {
            m_Program = m_GL.CreateProgram();
            m_GL.AttachShader(m_Program, vs);
            m_GL.AttachShader(m_Program, fs);
            const char *const names[] = {"position", "colour", "world0", "world1", "world2", "world3"};
            for (GLuint i = 0; i < 6; ++i)
                m_GL.BindAttribLocation(m_Program, i + 1, names[i]);
            m_GL.LinkProgram(m_Program);
            m_GL.GetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        }
        if (vs)
            m_GL.DeleteShader(vs);
        if (fs)
            m_GL.DeleteShader(fs);
        if (!linked)
        {
            error = "the instancing shader does not link";
            return false;
        }
        m_ViewProjection = m_GL.GetUniformLocation(m_Program, "viewProjection");
        return true;
    }

    // One frame, every box in one instanced call.
    void FrameInstanced()
    {
        Begin();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        DrawGrid();
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        m_GL.UseProgram(m_Program);
        const Mat4 viewProjection = Multiply(m_Projection, m_View);
        m_GL.UniformMatrix4fv(m_ViewProjection, 1, GL_FALSE, viewProjection.m);
        m_GL.BindBuffer(GL_ARRAY_BUFFER, m_Box);
        m_GL.EnableVertexAttribArray(1);
        m_GL.EnableVertexAttribArray(2);
        m_GL.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PeerVertex), reinterpret_cast<const void *>(0));
        m_GL.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PeerVertex),
                                 reinterpret_cast<const void *>(12));
        m_GL.BindBuffer(GL_ARRAY_BUFFER, m_Instances);
        for (GLuint column = 0; column < 4; ++column)
        {
            m_GL.EnableVertexAttribArray(3 + column);
            m_GL.VertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                                     reinterpret_cast<const void *>(uintptr_t(column * 16)));
            m_GL.VertexAttribDivisor(3 + column, 1);
        }
        m_GL.DrawArraysInstanced(GL_TRIANGLES, 0, 36, GLsizei(m_Worlds.size()));
        for (GLuint attribute = 1; attribute <= 6; ++attribute)
        {
            if (attribute >= 3)
                m_GL.VertexAttribDivisor(attribute, 0);
            m_GL.DisableVertexAttribArray(attribute);
        }
        m_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
        m_GL.UseProgram(0);
        EndFrame();
    }

  private:
    // SDL's offscreen window is a pbuffer, whose swap does nothing: unflushed, Mesa's llvmpipe
    // would gather frame after frame in one scene and draw them tile by tile, no frame ever drawn
    // whole on its own as a shown window's are. The game's device flushes at the end of each
    // scene; the peer's frame ends the same way.
    void EndFrame()
    {
        SDL_GL_SwapWindow(m_Window);
        glFlush();
    }

    void Begin()
    {
        glViewport(0, 0, m_Width, m_Height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(m_Projection.m);
    }

    void DrawGrid()
    {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(m_View.m);
        m_GL.BindBuffer(GL_ARRAY_BUFFER, m_Grid);
        glVertexPointer(3, GL_FLOAT, sizeof(PeerVertex), reinterpret_cast<const void *>(0));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(PeerVertex), reinterpret_cast<const void *>(12));
        glDrawArrays(GL_LINES, 0, m_nGridVertices);
    }

    D3D9GLFunctions m_GL;
    int m_Width = 0, m_Height = 0;
    SDL_Window *m_Window = nullptr, *m_PreviousWindow = nullptr;
    SDL_GLContext m_Context = nullptr, m_PreviousContext = nullptr;
    GLuint m_Box = 0, m_Grid = 0, m_Instances = 0, m_Program = 0;
    GLint m_ViewProjection = -1;
    GLsizei m_nGridVertices = 0;
    Mat4 m_View, m_Projection;
    std::vector<Mat4> m_Worlds;
};

// ---- the benchmarks -----------------------------------------------------------------------------

// One whole engine frame (the frame step and the drawing, the buffer swap included) with the own
// avatar and N others in view, half of them other players' avatars, half monsters, all walking
// their routes. Counters: the frame step's processor time, its growth per character over N = 0,
// the characters drawn, the resident memory.
void BM_GameFrame(benchmark::State &state)
{
    BenchGame *game = Game();
    if (!game)
    {
        state.SkipWithError(g_GameError.c_str());
        return;
    }
    const int n = int(state.range(0));
    game->Populate(n);
    if (int(game->CrowdSize()) < n)
    {
        state.SkipWithError("the field has too few cells in view for the crowd");
        return;
    }
    for (int i = 0; i < SETTLE_FRAMES; ++i)
    {
        game->Walk();
        game->Frame();
    }
    double stepCpu = 0.0;
    FrameMeter meter;
    // Resident memory's growth from a frame on (the 5,000th in a long run, else the middle one)
    // to the end.
    const int64_t growthFrom = state.max_iterations > 10000 ? 5000 : state.max_iterations / 2;
    int64_t frame = 0;
    double residentFrom = 0.0;
    for (auto _ : state)
    {
        if (frame++ == growthFrom)
            residentFrom = ResidentKiB();
        game->Walk();
        meter.Start();
        if (game->MeasuredFrame() != 1)
        {
            state.SkipWithError("the engine ended");
            return;
        }
        meter.Stop();
        stepCpu += BenchGame::StepCpuSeconds();
    }
    const double residentTo = ResidentKiB();
    meter.Report(state);
    if (frame > growthFrom + 1)
        state.counters["rss_growth_KiB_per_kframe"] = (residentTo - residentFrom) * 1000.0 / double(frame - growthFrom);
    D3D9FrameCapture capture;
    std::vector<uint8_t> pixels;
    std::string error;
    if (CaptureGameFrame(*game, capture, pixels, error))
        state.counters["gl_draws"] = double(DrawsOf(capture));
    const double step = stepCpu / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (n == 0)
        g_StepAtZero = step;
    state.counters["step_ms"] = step * 1e3;
    if (n > 0 && g_StepAtZero >= 0.0)
        state.counters["step_us_per_char"] = (step - g_StepAtZero) * 1e6 / double(n);
    state.counters["in_view"] = game->CharactersInView();
    state.counters["rss_MiB"] = ResidentMiB();
}

// The game with the benchmark's crowd, walking for so many frames; null (the benchmark skipped)
// without a game.
BenchGame *CrowdedGame(benchmark::State &state, int frames)
{
    BenchGame *game = Game();
    if (!game)
    {
        state.SkipWithError(g_GameError.c_str());
        return nullptr;
    }
    game->Populate(int(state.range(0)));
    for (int i = 0; i < frames; ++i)
    {
        game->Walk();
        game->Frame();
    }
    return game;
}

// The peer's frame over the game's scene as it stands: the same camera, grid and boxes.
template <bool Instanced> void BM_PeerFrame(benchmark::State &state)
{
    BenchGame *game = CrowdedGame(state, 5);
    if (!game)
        return;
    VACAMERAVIEW view = {};
    g_GameCallbacks.GetCameraView(RaCCameraMgr::GetSingletonPtr(), view);
    const std::vector<VaMatrix4> xforms = BenchGame::BoxXforms();
    const VaVector2 map = GetMapSize();
    Peer peer;
    std::string error;
    if (!peer.Open(game->Width(), game->Height(), error))
    {
        peer.Close();
        state.SkipWithError(error.c_str());
        return;
    }
    peer.SetScene(view, map.x, map.y, xforms);
    if (Instanced && !peer.CanInstance(error))
    {
        peer.Close();
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
    {
        if (Instanced)
            peer.FrameInstanced();
        else
            peer.FramePerBox();
    }
    state.counters["boxes"] = double(xforms.size());
    peer.Close();
}

// The fair peer: one game frame at the crowd, recorded from the device as the game drew it, drawn
// again by a plain OpenGL program (D3D9FrameReplay), after a check that it is the same picture;
// the screen's fills in the pictures' batches (Unified) or in batches of their own.
template <bool Unified> void BM_PeerFrame_Fair(benchmark::State &state)
{
    BenchGame *game = CrowdedGame(state, 5);
    if (!game)
        return;
    D3D9FrameReplay peer;
    D3D9FrameCapture capture;
    std::string error;
    if (!OpenFairPeer(*game, peer, capture, error, Unified))
    {
        peer.Close();
        state.SkipWithError(error.c_str());
        return;
    }
    FrameMeter meter;
    for (auto _ : state)
    {
        meter.Start();
        peer.Frame();
        meter.Stop();
    }
    meter.Report(state);
    state.counters["gl_draws"] = double(peer.DrawCalls());
    peer.Close();
}

// The frame step alone (its processor time is the iteration's) with large crowds, standing on
// the cells in view two or more to a cell.
void BM_GameStep(benchmark::State &state)
{
    BenchGame *game = CrowdedGame(state, SETTLE_FRAMES);
    if (!game)
        return;
    const int n = int(state.range(0));
    double stepCpu = 0.0;
    for (auto _ : state)
    {
        game->Walk();
        if (game->MeasuredFrame() != 1)
        {
            state.SkipWithError("the engine ended");
            return;
        }
        state.SetIterationTime(BenchGame::StepCpuSeconds());
        stepCpu += BenchGame::StepCpuSeconds();
    }
    const double step = stepCpu / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["step_ms"] = step * 1e3;
    if (g_StepAtZero >= 0.0)
        state.counters["step_us_per_char"] = (step - g_StepAtZero) * 1e6 / double(n);
}

// ---- counted instructions ------------------------------------------------------------------------

// The game's frames at the crowd counted ("game/N"), then the fair peer's ("peer/N"; "fixed/N"
// with the fills in batches of their own).
int CountFrameAndPeer(BenchGame &game, int n, int frames)
{
    D3D9FrameCapture capture;
    std::vector<uint8_t> pixels;
    std::string error;
    if (!CaptureGameFrame(game, capture, pixels, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < 2; ++i)
    {
        game.Walk();
        game.Frame();
    }
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < frames; ++i)
    {
        game.Walk();
        game.Frame();
    }
    const std::string gameDump = "game/" + std::to_string(n);
    CALLGRIND_DUMP_STATS_AT(gameDump.c_str());
    std::printf("count %s frames %d draws %zu\n", gameDump.c_str(), frames, DrawsOf(capture));
    for (const bool unified : {true, false})
    {
        D3D9FrameReplay peer;
        if (!OpenFairPeer(game, peer, capture, error, unified))
        {
            peer.Close();
            CALLGRIND_STOP_INSTRUMENTATION;
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        for (int i = 0; i < 2; ++i)
            peer.Frame();
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < frames; ++i)
            peer.Frame();
        const std::string peerDump = (unified ? "peer/" : "fixed/") + std::to_string(n);
        CALLGRIND_DUMP_STATS_AT(peerDump.c_str());
        std::printf("count %s frames %d draws %zu\n", peerDump.c_str(), frames, peer.DrawCalls());
        peer.Close();
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    std::fflush(stdout);
    return 0;
}

// The frame step alone counted ("step/N"): collection on from each frame's start to the end of
// its events' frame.
void CountStep(BenchGame &game, int n, int frames)
{
    CALLGRIND_START_INSTRUMENTATION;
    game.Walk();
    game.Frame();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < frames; ++i)
    {
        game.Walk();
        game.StepCountedFrame();
    }
    const std::string stepDump = "step/" + std::to_string(n);
    CALLGRIND_DUMP_STATS_AT(stepDump.c_str());
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("count %s frames %d draws 0\n", stepDump.c_str(), frames);
    std::fflush(stdout);
}

// The count mode, for a run under `valgrind --tool=callgrind --instr-atstart=no`: for each crowd,
// the game's frames and the fair peer's frames counted one after the other (a dump of callgrind's
// counts each, named "game/N" and "peer/N"), and the frame step alone for the step crowds
// ("step/N"), the crowds in growing order. Each line on standard output names a dump, its frames and its OpenGL draws a
// frame.
int CountFrames(const std::vector<int> &crowds, const std::vector<int> &stepCrowds, int frames, int stepFrames)
{
    BenchGame *game = Game();
    if (!game)
    {
        std::fprintf(stderr, "%s\n", g_GameError.c_str());
        return 1;
    }
    std::vector<int> all = crowds;
    all.insert(all.end(), stepCrowds.begin(), stepCrowds.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    auto holds = [](const std::vector<int> &list, int n) {
        return std::find(list.begin(), list.end(), n) != list.end();
    };
    for (int n : all)
    {
        game->Populate(n);
        int settled = 0;
        auto settle = [&](int until) {
            for (; settled < until; ++settled)
            {
                game->Walk();
                game->Frame();
            }
        };
        // The step alone is counted at the same moment of every crowd, once a round of routes has
        // every character walking: later, some have come to their route's end and stand, and a
        // step of standing characters counts far less.
        if (holds(stepCrowds, n))
        {
            settle(ROUTE_FRAMES + 5);
            CountStep(*game, n, stepFrames);
            settled += stepFrames + 1;
        }
        if (holds(crowds, n))
        {
            settle(SETTLE_FRAMES);
            if (CountFrameAndPeer(*game, n, frames) != 0)
                return 1;
        }
    }
    return 0;
}

std::vector<int> NumberList(const char *text)
{
    std::vector<int> numbers;
    for (const char *p = text; *p;)
    {
        char *end = nullptr;
        const long value = std::strtol(p, &end, 10);
        if (end == p)
            break;
        numbers.push_back(int(value));
        p = *end == ',' ? end + 1 : end;
    }
    return numbers;
}

// ---- the start-up --------------------------------------------------------------------------------

// The start-up child: this program started again with "--startup-child FD" in a sample install's
// folder. It does what the host program does up to the end of the engine's first frame, then writes
// each log line's moment (monotonic nanoseconds) and text to FD, one a line, and ends at once.
int StartUpChild(int fd)
{
    const int64_t mainNs = MonotonicNs();
    LogTimeline timeline;
    timeline.Install();
    const std::string bin = PlatformModuleFolder();
    char *argv[] = {const_cast<char *>("SobetingHost"), const_cast<char *>("-noser"), nullptr};
    PlatformSetCommandLine(2, argv);
    const std::string logPath = PlatformUserDataDir() + "/Sobeting.log";
    g_Log.Open(logPath.c_str(), 1);
    KoException crashHandler;
    crashHandler.Init(nullptr, nullptr, nullptr);
    QxIGameEngine *engine = nullptr;
    std::unique_ptr<SbSystemManager> system;
    // The real clock, as the host runs: a first frame slower than a 30th of a second is not drawn.
    const bool started = BenchGame::StartEngine(bin, false, engine, system);
    const int64_t initEndNs = MonotonicNs();
    const int frame = started ? BenchGame::Step(engine) : 0;
    const int64_t frameEndNs = MonotonicNs();
    std::ostringstream out;
    out << (started && frame == 1 ? "ok" : "failed") << "\n" << mainNs << " (main)\n";
    for (const LogTimeline::Line &line : timeline.Lines())
        out << line.ns << " " << line.text << "\n";
    out << initEndNs << " (first frame)\n" << frameEndNs << " (end)\n";
    const std::string text = out.str();
    for (size_t done = 0; done < text.size();)
    {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    close(fd);
    std::fflush(nullptr);
    // The process ends here: what a run does after its first frame is not measured.
    _exit(started && frame == 1 ? 0 : 1);
}

struct StartUpStep
{
    std::string name;
    double ms;
};

// One start-up in a child process: the whole time from its spawn to its first frame's end, and
// the time of each step (a step runs from its log line to the next step's line). Empty on failure.
std::vector<StartUpStep> RunStartUp(const std::string &install, const std::string &data, double &totalMs,
                                    std::string &error)
{
    int pipeFds[2] = {};
    if (pipe(pipeFds) != 0)
    {
        error = "no pipe";
        return {};
    }
    const std::string self = PlatformModuleFolder() + "/RaFrame_bench";
    std::vector<std::string> args = {self, "--startup-child", std::to_string(pipeFds[1])};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addchdir_np(&actions, install.c_str());
    // The child's own user data folder (its log), this process's put back at once.
    const char *ownData = getenv("XDG_DATA_HOME");
    const std::string keep = ownData ? ownData : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    pid_t pid = 0;
    const int64_t spawnNs = MonotonicNs();
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    ownData ? setenv("XDG_DATA_HOME", keep.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    if (spawned == 0)
        waitpid(pid, &status, 0);
    std::istringstream lines(text);
    std::string first;
    std::getline(lines, first);
    if (spawned != 0 || first != "ok")
    {
        error = "the start-up failed:\n" + text;
        return {};
    }
    std::vector<std::pair<int64_t, std::string>> marks = {{spawnNs, "process start to main (loading, libraries)"}};
    for (std::string line; std::getline(lines, line);)
    {
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        const int64_t ns = std::strtoll(line.c_str(), nullptr, 10);
        const std::string what = Trimmed(line.substr(space + 1));
        // Each step begins at its log line ("...") and runs to the next step's beginning.
        if (what.size() > 3 && what.compare(what.size() - 3, 3, "...") == 0)
            marks.emplace_back(ns, what.substr(0, what.size() - 3));
        else if (what == "(main)")
            marks.emplace_back(ns, "main to the class registry (log, crash handler)");
        else if (what == "(first frame)")
            marks.emplace_back(ns, "the first frame");
        else if (what == "(end)")
            marks.emplace_back(ns, "");
    }
    std::vector<StartUpStep> steps;
    for (size_t i = 0; i + 1 < marks.size(); ++i)
        steps.push_back({marks[i].second, double(marks[i + 1].first - marks[i].first) * 1e-6});
    totalMs = double(marks.back().first - spawnNs) * 1e-6;
    return steps;
}

// The host's start on the sample install, offline, to the end of its first frame, in a fresh
// process each time. The label names the five slowest steps of the last run.
void BM_StartUp(benchmark::State &state)
{
    BenchGame install;
    std::string error;
    if (!install.Prepare(error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<StartUpStep> steps;
    for (auto _ : state)
    {
        double totalMs = 0.0;
        steps = RunStartUp(install.InstallFolder(), install.DataFolder(), totalMs, error);
        if (steps.empty())
        {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(totalMs * 1e-3);
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const StartUpStep &l, const StartUpStep &r) { return l.ms > r.ms; });
    std::string label;
    for (size_t i = 0; i < steps.size() && i < 5; ++i)
    {
        char part[160];
        std::snprintf(part, sizeof part, "%s%s %.0f ms", i ? "; " : "", steps[i].name.c_str(), steps[i].ms);
        label += part;
    }
    state.SetLabel(label);
    std::fprintf(stderr, "start-up steps of the last run, slowest first:\n");
    for (const StartUpStep &step : steps)
        std::fprintf(stderr, "  %8.1f ms  %s\n", step.ms, step.name.c_str());
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--startup-child") == 0)
        return StartUpChild(std::atoi(argv[2]));
    // --count=N,... [--count-steps=N,...] [--count-frames=F] [--count-step-frames=F]: the count
    // mode (above);
    // --game-frames=F: each game frame benchmark runs exactly F frames (memory over a long run).
    const char *count = nullptr, *countSteps = "", *countFrames = "10", *countStepFrames = "3";
    int64_t gameFrames = 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg.rfind("--count=", 0) == 0)
            count = argv[i] + 8;
        else if (arg.rfind("--count-steps=", 0) == 0)
            countSteps = argv[i] + 14;
        else if (arg.rfind("--count-frames=", 0) == 0)
            countFrames = argv[i] + 15;
        else if (arg.rfind("--count-step-frames=", 0) == 0)
            countStepFrames = argv[i] + 20;
        else if (arg.rfind("--game-frames=", 0) == 0)
            gameFrames = std::atoll(argv[i] + 14);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (count)
    {
        const int result = CountFrames(NumberList(count), NumberList(countSteps), std::max(1, std::atoi(countFrames)),
                                       std::max(1, std::atoi(countStepFrames)));
        std::fflush(nullptr);
        _exit(result);
    }
    benchmark::RegisterBenchmark("BM_StartUpToFirstFrame", BM_StartUp)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (int n : CROWDS)
    {
        auto *gameFrame = benchmark::RegisterBenchmark("BM_GameFrame", BM_GameFrame)
                              ->Arg(n)
                              ->UseRealTime()
                              ->Unit(benchmark::kMillisecond);
        if (gameFrames > 0)
            gameFrame->Iterations(gameFrames);
        benchmark::RegisterBenchmark("BM_PeerFrame_Fair", BM_PeerFrame_Fair<true>)
            ->Arg(n)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PeerFrame_FairFixedFunction", BM_PeerFrame_Fair<false>)
            ->Arg(n)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PeerFrame_OneCallPerBox", BM_PeerFrame<false>)
            ->Arg(n)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PeerFrame_Instanced", BM_PeerFrame<true>)
            ->Arg(n)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (int n : STEP_CROWDS)
        benchmark::RegisterBenchmark("BM_GameStep", BM_GameStep)
            ->Arg(n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_pGame)
    {
        g_pGame->Finish();
        delete g_pGame;
    }
    benchmark::Shutdown();
    return 0;
}
