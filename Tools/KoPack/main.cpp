#include "KoPack.h"

int main(int argc, char **argv)
{
    return KoPackRun(argc, argv, stderr);
}
