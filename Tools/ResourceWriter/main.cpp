// reswrite SOURCE FOLDER: writes the resources of the text source into FOLDER ("<module>.res"), one
// file a resource (FOLDER/<type>/<name>). Exit code 1 with the reason on standard error.
#include "SbResourceWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char **argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: reswrite SOURCE FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "reswrite: %s cannot be read\n", argv[1]);
        return 1;
    }
    std::stringstream source;
    source << in.rdbuf();
    std::vector<SbResource> resources;
    std::string error;
    if (!SbParseResources(source.str(), resources, error) || !SbWriteResources(resources, argv[2], error))
    {
        std::fprintf(stderr, "reswrite: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
