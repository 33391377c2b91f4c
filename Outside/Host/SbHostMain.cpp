// SobetingHost [class-registry file] [game arguments]
//
// The host program: opens the log in the user's data folder, installs the crash handler and runs
// the engine that the registry file (the first argument ending in ".cfr", by default
// "Sobeting.cfr" beside the program) names for the category "GAMEENGINE". Every argument is part
// of the command line the game reads. SIGINT and SIGTERM end the engine's message loop with the
// window quit message, so the engine finishes and the log closes normally. Exit code 0 when the
// engine ran.
#include "SbHost.h"

#include "KoException.h"
#include "KoLogger3.h"
#include "KoLogger3Win.h"
#include "Platform/Base/CommandLine.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Window/WinUser.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <string>
#include <thread>

namespace
{
std::atomic<bool> g_logWinOpen{false};

// The log window's own procedure, told when the window goes.
LRESULT LogWinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        g_logWinOpen = false;
    return KoLogger3Win::DllProc(window, message, wParam, lParam);
}

bool WantsLogWin(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-logwin") == 0)
            return true;
    return false;
}
} // namespace

int main(int argc, char **argv)
{
    PlatformSetCommandLine(argc, argv);
    SbHideLoginTokens(argc, argv);
    const std::string registry = SbRegistryPath(argc, argv, PlatformModuleFolder() + "/Sobeting.cfr");

    // The signals wait for the watcher alone; every thread made from here on keeps them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    const DWORD mainThread = GetCurrentThreadId();
    std::atomic<bool> stopping{false};
    std::thread watcher([&] {
        int signal = 0;
        while (sigwait(&signals, &signal) == 0 && !stopping)
            PostThreadMessageA(mainThread, WM_QUIT, 0, 0);
    });

    const std::string logPath = PlatformUserDataDir() + "/Sobeting.log";
    KoLogger3::SetLogWinFactory(&KoLogger3Win::Factory);
    g_Log.Open(logPath.c_str(), 1);
    if (WantsLogWin(argc, argv))
    {
        if (g_Log.CreateLogWin(nullptr, "SobetingLogWindow", "Sobeting Log", &LogWinProc))
        {
            g_logWinOpen = true;
            g_Log.ShowLogWin(1);
        }
        else
            g_Log.Print("The log window cannot be created.\n");
    }
    KoException crashHandler;
    crashHandler.Init(nullptr, nullptr, nullptr);

    const int ran = SbHostRun(registry.c_str());

    // The log stays readable until its window is closed.
    MSG msg;
    while (g_logWinOpen && GetMessageA(&msg, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }

    crashHandler.Finish();
    g_Log.Close();
    stopping = true;
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    return ran ? 0 : 1;
}
