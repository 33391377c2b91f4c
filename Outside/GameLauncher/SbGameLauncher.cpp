/*
 * Starts the host program from the launcher's own folder and passes its exit code on. The
 * arguments after the start token are copied, the originals are blanked, and the copies are quoted
 * into one command line for the new process. The launcher then waits until the host ends.
 */
#include "SbGameLauncher.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinModule.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::string SbQuoteArgument(const std::string &argument)
{
    // An empty argument needs quotes too, or it would vanish when the line is split.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    // Backslashes are held back until the next character shows whether they need doubling. For
    // a\"b, one is pending at the quote, so 1 * 2 + 1 = 3 are written before it.
    size_t backslashes = 0;
    for (char c : argument)
    {
        if (c == '\\')
        {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Backslashes before the closing quote are doubled.
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::string SbHostCommandLine(const std::string &host, const std::string &registry,
                              const std::vector<std::string> &arguments)
{
    std::string line = SbQuoteArgument(host) + " " + SbQuoteArgument(registry);
    for (const std::string &argument : arguments)
        line += " " + SbQuoteArgument(argument);
    return line;
}

void SbBlankLoginTokens(int argc, char **argv)
{
    const char *const switches[] = {"/id", "/timestamp", "/fingerprint"};
    for (int i = 1; i < argc; ++i)
        for (const char *name : switches)
        {
            const size_t length = std::strlen(name);
            // Overwrites in place and keeps the length: "/idp1" becomes "/id" and two spaces.
            if (std::strncmp(argv[i], name, length) == 0)
                std::memset(argv[i] + length, ' ', std::strlen(argv[i] + length));
        }
}

int SbRunGameLauncher(int argc, char **argv, const char *startToken)
{
    if (argc < 2 || std::strcmp(argv[1], startToken) != 0)
    {
        std::fprintf(stderr, "_L.exe: started without the start token\n");
        return 1;
    }
    // The copy must come before the blanking, or the host would receive spaces for its tokens.
    std::vector<std::string> arguments(argv + 2, argv + argc);
    SbBlankLoginTokens(argc, argv);
    const std::string folder = PlatformModuleFolder();
    const std::string host = folder + "/SobetingHost";
    std::string line = SbHostCommandLine(host, folder + "/Sobeting.cfr", arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The line holds the login tokens: it is never written out.
    const BOOL started =
        CreateProcessA(host.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    std::fill(line.begin(), line.end(), ' ');
    if (!started)
    {
        std::fprintf(stderr, "_L.exe: cannot start the host %s (error %u)\n", host.c_str(),
                     static_cast<unsigned>(GetLastError()));
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    // Stays 1, a failure, if the exit code cannot be read.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
