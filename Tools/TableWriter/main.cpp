// tablewrite SOURCE OUTPUT: a typed tab-separated source (see SbTableWriter.h) to a table file.
#include "SbTableWriter.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: tablewrite SOURCE.tsv OUTPUT.clt\n");
        return 2;
    }
    std::string error;
    if (!SbTableWriter::ConvertFile(argv[1], argv[2], error))
    {
        fprintf(stderr, "tablewrite: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
