// _L.exe START-TOKEN [arguments...]: the game launcher's stand-in (SbGameLauncher.h).
#include "SbGameLauncher.h"

#include "Platform/Base/CommandLine.h"

#ifndef SB_LAUNCHER_START_TOKEN
#error "SB_LAUNCHER_START_TOKEN names the token the patch client starts the launcher with"
#endif

int main(int argc, char **argv)
{
    PlatformSetCommandLine(argc, argv);
    return SbRunGameLauncher(argc, argv, SB_LAUNCHER_START_TOKEN);
}
