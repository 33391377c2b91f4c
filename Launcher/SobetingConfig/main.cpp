// The settings program: started from the install folder, it edits the options file there.
#include "CSobetingConfigApp.h"

#include "Platform/Base/CommandLine.h"

int main(int argc, char **argv)
{
    PlatformSetCommandLine(argc, argv);
    CSobetingConfigApp app;
    return AfxWinMain(nullptr, nullptr, GetCommandLineA(), SW_SHOWNORMAL);
}
