/*
 * Blanks arguments in place, so each keeps its length and terminator.
 */
#include "CommandArguments.h"

#include <cstring>

void HideLoginTokens(int argc, char **argv)
{
    for (int i = 0; i < argc && argv && argv[i]; ++i)
    {
        if (i > 0 || std::strchr(argv[i], '|'))
            std::memset(argv[i], ' ', std::strlen(argv[i]));
    }
}
