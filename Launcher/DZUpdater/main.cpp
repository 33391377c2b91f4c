// The updater: started by the patch client in the install folder with its start token, the cabinet
// "Sorbeting.cab" and the patch client's command line; it replaces the patch client and starts it
// again.
#include "CDZUpdaterApp.h"

#include "CommandArguments.h"
#include "KoLogger3.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Files/FilePath.h"

#include <string>

int main(int argc, char **argv)
{
    PlatformSetCommandLine(argc, argv);
    // The login tokens stay in the command line the program took; the process list no longer
    // shows them.
    HideLoginTokens(argc, argv);
    const std::string logPath = PlatformUserDataDir() + "/DZUpdater.log";
    g_Log.Open(logPath.c_str(), 1);
    CDZUpdaterApp app;
    const int result = AfxWinMain(nullptr, nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    g_Log.Close();
    return result;
}
