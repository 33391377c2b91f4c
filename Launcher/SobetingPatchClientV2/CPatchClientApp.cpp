/*
 * Runs the patch client from its single-instance check to its cleanup. InitInstance takes the
 * named mutex, starts COM and sockets, runs the main window modally and undoes the startup in
 * reverse. The mutex handle is kept both in the app and in a global, and ReleaseInstanceMutex
 * clears the two together, whether called early or from the destructor.
 */
#include "CPatchClientApp.h"

#include "CPatchClientDlg.h"
#include "LauncherMessages.h"

#include "KoLogger3.h"

#include "Platform/Base/ObjBase.h"
#include "Platform/Base/WinSync.h"
#include "Platform/Net/WinSock2.h"

HANDLE g_hInstanceMutex = nullptr;

// Repeated calls do nothing once the handle is null. ReleaseMutex must run on the thread that owns
// the mutex, and before the handle is closed.
void ReleaseInstanceMutex()
{
    if (!g_hInstanceMutex)
        return;
    ReleaseMutex(g_hInstanceMutex);
    CloseHandle(g_hInstanceMutex);
    g_hInstanceMutex = nullptr;
    if (CPatchClientApp *app = dynamic_cast<CPatchClientApp *>(AfxGetApp()))
        app->m_hInstanceMutex = nullptr;
}

CPatchClientApp::CPatchClientApp() : CWinApp("Sorbeting")
{
}

CPatchClientApp::~CPatchClientApp()
{
    ReleaseInstanceMutex();
}

BOOL CPatchClientApp::InitInstance()
{
    // Loaded first because both failure messages below look up their text in it.
    m_startCatalog.Load("Sorbeting.clt");
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "SorbetingDaebak");
    // An existing mutex still yields a valid handle but not ownership, so it is closed without
    // being released. GetLastError must be read before another call can change it.
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS)
    {
        CloseHandle(mutex);
        MessageBoxA(nullptr,
                    m_startCatalog.Lookup(SORBETING_START_GAME_IS_RUNNING, SORBETING_START_GAME_IS_RUNNING_TEXT),
                    "Sorbeting", MB_OK);
        return FALSE;
    }
    if (!mutex)
    {
        g_Log.Print("CPatchClientApp: cannot create the mutex \"SorbetingDaebak\" (error %u)\n",
                    static_cast<unsigned>(GetLastError()));
        MessageBoxA(nullptr, m_startCatalog.Lookup(SORBETING_START_MUTEX_FAILED, SORBETING_START_MUTEX_FAILED_TEXT),
                    "Sorbeting", MB_OK);
        return FALSE;
    }
    m_hInstanceMutex = mutex;
    g_hInstanceMutex = mutex;

    // The updater finds a running patch client by this class; no window of ours uses it.
    WNDCLASSA dialogClass{};
    if (GetClassInfoA(nullptr, PLATFORM_DIALOG_CLASS, &dialogClass))
    {
        dialogClass.lpszClassName = "SorbetingPatcher";
        if (!RegisterClassA(&dialogClass))
            g_Log.Print("CPatchClientApp: cannot register the class \"SorbetingPatcher\"\n");
    }

    AfxEnableControlContainer();
    const HRESULT com = CoInitialize(nullptr);
    WSADATA sockets{};
    const bool socketsStarted = WSAStartup(0x0101, &sockets) == 0;
    // The window is a local of RunMainWindow, so it is destroyed before sockets and COM are shut
    // down.
    RunMainWindow();
    if (socketsStarted)
        WSACleanup();
    if (SUCCEEDED(com))
        CoUninitialize();
    return FALSE;
}

void CPatchClientApp::RunMainWindow()
{
    CPatchClientDlg window;
    m_pMainWnd = &window;
    window.DoModal();
    m_pMainWnd = nullptr;
}

// Returning TRUE drops the message before it is translated or dispatched.
BOOL CPatchClientApp::PreTranslateMessage(MSG *msg)
{
    switch (msg->message)
    {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        return TRUE;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
        switch (msg->wParam)
        {
        case VK_TAB:
        case VK_MENU:
        case VK_SPACE:
        case VK_APPS:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
            return TRUE;
        case VK_RETURN:
            // The start of the game comes with the press; the release and the character go.
            if (msg->message == WM_KEYDOWN && g_pPatchClientDlg)
                g_pPatchClientDlg->OnEnterKey();
            return TRUE;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return CWinApp::PreTranslateMessage(msg);
}
