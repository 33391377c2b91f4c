// sampleinstall SOURCES INSTALL: the sample install from its sources (see SbSampleInstall.h).
#include "SbSampleInstall.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: sampleinstall SOURCES INSTALL\n");
        return 2;
    }
    std::string error;
    if (!SbSampleInstall::Build(argv[1], argv[2], error))
    {
        std::fprintf(stderr, "sampleinstall: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
