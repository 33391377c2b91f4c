/*
 * Runs the engine on a Windows message loop: waiting window messages are handled first, and a
 * frame step runs when none is left. The static window procedure finds the engine through the
 * window's user data and passes the message on to it; what the engine does not answer itself goes
 * to the default procedure. A close request is turned into an engine message, so the loop then
 * ends through the frame step. The window, input, device and frame hooks do no work at this level.
 */
#include "QxCGameEngineDX.h"

#include "KoLogger3.h"
#include "Platform/Base/CrtRandom.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Window/WinUser.h"

// The 4 is written here and again in GetClassType, and the two have to stay equal.
const KoCRTClass QxCGameEngineDX::rtClass = {"QxCGameEngineDX", 4, static_cast<int32_t>(sizeof(QxCGameEngineDX)),
                                             nullptr};

// Must be set before Init, which copies it into m_hInstance.
HINSTANCE QxCGameEngineDX::ms_hDllInstance = nullptr;

QxCGameEngineDX::QxCGameEngineDX(crICore *core)
    : QxCGameEngine(core), m_hWnd(nullptr), m_hInstance(nullptr), m_bWindowed(1), m_bActive(0)
{
    QxCGameEngineDX::Clear();
}

QxCGameEngineDX::~QxCGameEngineDX() = default;

void QxCGameEngineDX::Clear()
{
    QxCGameEngine::Clear();
    m_hWnd = nullptr;
    m_hInstance = nullptr;
    m_bWindowed = 1;
}

// ---- start and stop ---------------------------------------------------------------------------

int QxCGameEngineDX::Init()
{
    g_Log.PrintS("Initialize GameEngine...\n");
    m_hInstance = ms_hDllInstance;
    // Seeding comes before the base's Init, so random numbers drawn during it already depend on
    // the tick count.
    CrtSrand(GetTickCount());
    if (!QxCGameEngine::Init())
    {
        g_Log.PrintE("Failed.\n");
        return 0;
    }
    g_Log.PrintE("Ok.\n");
    return 1;
}

int QxCGameEngineDX::Finish()
{
    // Cleared before the base's Finish, so code that runs in there gets null from GetInstance.
    m_hInstance = nullptr;
    return QxCGameEngine::Finish();
}

int QxCGameEngineDX::MainLoop()
{
    MSG msg;
    // The first look makes sure the thread has its queue.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    for (;;)
    {
        // This only looks; GetMessageA below removes the message. One message is handled per turn,
        // so with three waiting, three turns pass before the next frame step.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        {
            GetMessageA(&msg, nullptr, 0, 0);
            if (msg.message == WM_QUIT)
                return 1;
            // A message used up as an accelerator must not be dispatched as well. For the others,
            // TranslateMessage queues the character messages that belong to key presses.
            if (!TranslateAcceleratorA(m_hWnd, nullptr, &msg))
            {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        else if (!MainProcess())
            return 1;
    }
}

int QxCGameEngineDX::MainProcess()
{
    return QxCGameEngine::MainProcess();
}

// ---- hooks of the layers above ----------------------------------------------------------------

int QxCGameEngineDX::InitWindow()
{
    // Returns 0, unlike the input and device hooks with their 1, since no window is made here; a
    // derived engine has to override it.
    return 0;
}

int QxCGameEngineDX::FinishWindow()
{
    return 0;
}

int QxCGameEngineDX::InitInputDevice()
{
    return 1;
}

int QxCGameEngineDX::FinishInputDevice()
{
    return 1;
}

int QxCGameEngineDX::InitDeviceObjects()
{
    return 1;
}

int QxCGameEngineDX::RestoreDeviceObjects()
{
    return 1;
}

int QxCGameEngineDX::InvalidateDeviceObjects()
{
    return 1;
}

int QxCGameEngineDX::DeleteDeviceObjects()
{
    return 1;
}

int QxCGameEngineDX::FrameMove()
{
    return 1;
}

int QxCGameEngineDX::Rendering()
{
    return 1;
}

int QxCGameEngineDX::PostRendering()
{
    return 1;
}

// ---- window messages --------------------------------------------------------------------------

LRESULT CALLBACK QxCGameEngineDX::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The user data is 0 until the engine is stored there, so messages sent while the window is
    // being created take the default path. The cast adjusts nothing: the stored value must be
    // exactly a QxCGameEngineDX pointer, and it must not outlast the engine.
    auto *engine = reinterpret_cast<QxCGameEngineDX *>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (engine)
        return engine->OnWndProc(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT QxCGameEngineDX::OnWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A case that returns keeps the message from Windows; one that breaks leaves it to the default
    // procedure at the end.
    switch (message)
    {
    case WM_CLOSE:
        // The engine ends in its next frame step; the window stays until the game destroys it.
        PostMsg(-1, -1, 1, 0, DWORD_PTR{0}, DWORD_PTR{0});
        // Passing WM_CLOSE on to the default procedure would destroy the window at once.
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam)
        {
        case SC_SIZE:
        case SC_MOVE:
        case SC_MAXIMIZE:
        case SC_KEYMENU:
        case SC_MONITORPOWER:
            if (!m_bWindowed)
                return 1; // full screen keeps its place, size and display
            break;
        default:
            break;
        }
        break;
    case WM_NCHITTEST:
        // In full screen every point counts as client area, so no border or caption can be
        // grabbed.
        if (!m_bWindowed)
            return HTCLIENT;
        break;
    case WM_POWERBROADCAST:
        // The 1 agrees to a suspend request and acknowledges a resume; other power events get the
        // default handling.
        if (wParam == PBT_APMQUERYSUSPEND || wParam == PBT_APMRESUMESUSPEND)
            return 1;
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int QxCGameEngineDX::GetClassType()
{
    return 4;
}

const KoCRTClass *QxCGameEngineDX::GetRTClass() const
{
    return &rtClass;
}
