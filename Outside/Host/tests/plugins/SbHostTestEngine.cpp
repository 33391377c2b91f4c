// A test plug-in library for the host: an engine on the Windows layer that does what the game's
// engine does with its window (makes it in Init, binds itself to it, destroys it in Finish) and
// closes it as a user would after three frame steps, and a plain plug-in that the engine asks the
// host's system manager for. Both report to the log.
#include "ISystemManager.h"
#include "QxCGameEngineDX.h"

#include "KoLogger3.h"
#include "Platform/Window/WinUser.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <new>

namespace
{
const char *const WINDOW_CLASS = "SbHostTestEngine";

class SbCHostTestEngine : public QxCGameEngineDX
{
  public:
    explicit SbCHostTestEngine(crICore *core) : QxCGameEngineDX(core)
    {
    }
    int Init() override
    {
        return QxCGameEngineDX::Init() && InitWindow();
    }
    int Finish() override
    {
        g_Log.Print("SbCHostTestEngine: %d frames\n", m_nFrames);
        FinishWindow();
        return QxCGameEngineDX::Finish();
    }
    int InitWindow() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &QxCGameEngineDX::WndProc;
        wc.hInstance = m_hInstance;
        wc.lpszClassName = WINDOW_CLASS;
        RegisterClassA(&wc);
        m_hWnd = CreateWindowExA(0, WINDOW_CLASS, WINDOW_CLASS, WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT,
                                 320, 240, nullptr, nullptr, m_hInstance, nullptr);
        if (!m_hWnd)
        {
            g_Log.Print("SbCHostTestEngine: no window\n");
            return 0;
        }
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<QxCGameEngineDX *>(this)));
        ShowWindow(m_hWnd, SW_SHOWNORMAL);
        g_Log.Print("SbCHostTestEngine: window on the %s back end\n",
                    PlatformGetSdlWindow(m_hWnd) ? "SDL" : "headless");

        auto *plugIn = static_cast<crICore *>(m_pSystemMgr ? m_pSystemMgr->QueryPlugIn("TESTPLUGIN", "SbITestPlugIn", 1)
                                                           : nullptr);
        g_Log.Print("SbCHostTestEngine: TESTPLUGIN %s\n", plugIn ? "answered" : "missing");
        if (plugIn)
            plugIn->Release();
        return 1;
    }
    int FinishWindow() override
    {
        if (m_hWnd)
        {
            SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
            DestroyWindow(m_hWnd);
            m_hWnd = nullptr;
        }
        UnregisterClassA(WINDOW_CLASS, m_hInstance);
        return 1;
    }
    int MainProcess() override
    {
        if (++m_nFrames == 3)
            CloseLikeAUser();
        return QxCGameEngineDX::MainProcess();
    }

  private:
    // The close box: an SDL window's close event, or the close message on the headless back end.
    void CloseLikeAUser()
    {
        auto *sdl = static_cast<SDL_Window *>(PlatformGetSdlWindow(m_hWnd));
        if (!sdl)
        {
            PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
            return;
        }
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = SDL_GetWindowID(sdl);
        SDL_PushEvent(&event);
    }

    int m_nFrames = 0;
};

class SbCTestPlugIn final : public crIPlugIn
{
  public:
    explicit SbCTestPlugIn(crICore *core) : m_pCore(core)
    {
    }
    void *QueryInterface(const char *name, int version) override
    {
        if (name && crCheckVersion(version, 1) &&
            (std::strcmp(name, "SbITestPlugIn") == 0 || std::strcmp(name, "crIPlugIn") == 0))
        {
            AddRef();
            return static_cast<crIPlugIn *>(this);
        }
        return m_pCore ? m_pCore->QueryInterface(name, version) : nullptr;
    }
    int AddRef() override
    {
        return ++m_nRefCount;
    }
    int Release() override
    {
        if (--m_nRefCount > 0)
            return m_nRefCount;
        g_Log.Print("SbCTestPlugIn: released\n");
        delete this;
        return 0;
    }
    int Initialize(ISystemManager *systemManager) override
    {
        return systemManager ? 1 : 0;
    }

  private:
    crICore *m_pCore;
    int m_nRefCount = 1;
};

crICore *CreateEngine(crICore *core)
{
    return new (std::nothrow) SbCHostTestEngine(core);
}

crICore *CreatePlugIn(crICore *core)
{
    return new (std::nothrow) SbCTestPlugIn(core);
}

const crCLASSTABLE s_ClassTable[] = {
    {"SbCHostTestEngine", "Host test engine", 0, &CreateEngine},
    {"SbCTestPlugIn", "Host test plug-in", 0, &CreatePlugIn},
    {nullptr, nullptr, 0, nullptr},
};
} // namespace

extern "C" const crCLASSTABLE *SbHostTestEngine_GetClassTable()
{
    return s_ClassTable;
}
