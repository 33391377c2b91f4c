// patchserver SOURCES OUT ROOT: makes the folder a patch server serves (SbPatchServer.h); ROOT is
// the address the folder is served at, ending in "/".
#include "SbPatchServer.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: patchserver SOURCES OUT ROOT\n");
        return 2;
    }
    std::string error;
    if (!SbPatchServer::Build(argv[1], argv[2], argv[3], error))
    {
        std::fprintf(stderr, "patchserver: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
