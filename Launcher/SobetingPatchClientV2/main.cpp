// The patch client: started from the install folder (the sample install holds it as
// "Sorbeting.exe"), it brings the install up to date and starts the game.
#include "CPatchClientApp.h"
#include "CPatchClientDlg.h"

#include "CommandArguments.h"
#include "KoLogger3.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Files/FilePath.h"

#include <string>

int main(int argc, char **argv)
{
    PlatformSetCommandLine(argc, argv);
#ifdef SB_PATCH_CLIENT_VERSION
    g_patchClientVersion = SB_PATCH_CLIENT_VERSION;
#endif
    // The login tokens stay in the command line the program took; the process list no longer
    // shows them.
    HideLoginTokens(argc, argv);
    const std::string logPath = PlatformUserDataDir() + "/SorbetingPatcher.log";
    g_Log.Open(logPath.c_str(), 1);
    CPatchClientApp app;
    const int result = AfxWinMain(nullptr, nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    g_Log.Close();
    return result;
}
