#include "KoPack.h"

#include "Platform/Base/WinBase.h"

#include <cstring>

// kopack prints its own messages only; "-v" first shows the library's log as well.
int main(int argc, char **argv)
{
    const bool verbose = argc > 1 && std::strcmp(argv[1], "-v") == 0;
    if (verbose)
    {
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    PlatformSetDebugOutputEcho(verbose ? TRUE : FALSE);
    return KoPackRun(argc, argv, stderr);
}
