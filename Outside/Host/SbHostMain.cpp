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
#include "Platform/Base/CommandLine.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Window/WinUser.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <string>
#include <thread>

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
    g_Log.Open(logPath.c_str(), 1);
    KoException crashHandler;
    crashHandler.Init(nullptr, nullptr, nullptr);

    const int ran = SbHostRun(registry.c_str());

    crashHandler.Finish();
    g_Log.Close();
    stopping = true;
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    return ran ? 0 : 1;
}
