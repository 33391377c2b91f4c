// A program for the process tests: writes its arguments (from the third on), its folder and the
// variable PLATFORM_TEST_CHILD, a line each, to the file its first argument names, then exits
// with the code its second argument gives. The code "wait" waits for a signal instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 100;
    FILE *out = std::fopen(argv[1], "w");
    if (!out)
        return 101;
    for (int i = 3; i < argc; ++i)
        std::fprintf(out, "[%s]\n", argv[i]);
    char folder[4096];
    std::fprintf(out, "folder=%s\n", getcwd(folder, sizeof(folder)) ? folder : "?");
    const char *value = std::getenv("PLATFORM_TEST_CHILD");
    std::fprintf(out, "env=%s\n", value ? value : "(none)");
    std::fclose(out);
    if (std::strcmp(argv[2], "wait") == 0)
        for (;;)
            pause();
    return std::atoi(argv[2]);
}
