/*
 * Starts xdg-open on a web address. ShellExecuteA checks the verb and the address first, so a hook
 * sees only calls that passed, then calls the hook if one is set, or looks the program up on PATH
 * and starts it with CreateProcessA. The HINSTANCE returned is a plain result number cast to a
 * pointer type. The hook is an unlocked global.
 */
#include "Platform/Base/ShellApi.h"

#include "Platform/Base/ShellApiTesting.h"
#include "Platform/Base/WinBase.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace
{
PlatformShellExecuteHook g_Hook = nullptr;

enum : uintptr_t
{
    SE_ERR_FAILED = 2,  // the program was not found or could not start
    SE_ERR_REFUSED = 5, // an address or verb this port does not open
    SE_STARTED = 42,
};

HINSTANCE Answer(uintptr_t value)
{
    return reinterpret_cast<HINSTANCE>(value);
}

// Only a plain address: one argument, nothing a program might read as an option or a second word.
bool IsWebAddress(const char *file)
{
    if (!file)
        return false;
    if (std::strncmp(file, "http://", 7) != 0 && std::strncmp(file, "https://", 8) != 0)
        return false;
    for (const char *p = file; *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Bytes from 0x7F up are refused too, so non-ASCII letters must arrive percent-encoded.
        // Refusing quotes and backslashes lets ShellExecuteA put the address between quotes
        // without escaping it.
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '\\')
            return false;
    }
    return true;
}

std::string FindOnPath(const char *name)
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size())
    {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        // Empty and relative entries are skipped, so the current folder never supplies the
        // program.
        if (!dir.empty() && dir[0] == '/')
        {
            const std::string candidate = dir + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return std::string();
}
} // namespace

void PlatformSetShellExecuteHook(PlatformShellExecuteHook hook)
{
    g_Hook = hook;
}

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, int)
{
    if (!operation || std::strcmp(operation, "open") != 0 || !IsWebAddress(file))
    {
        std::fprintf(stderr, "ShellExecuteA: only \"open\" on an http or https address is done\n");
        return Answer(SE_ERR_REFUSED);
    }
    if (g_Hook)
        return g_Hook(operation, file);
    const std::string program = FindOnPath("xdg-open");
    if (program.empty())
    {
        std::fprintf(stderr, "ShellExecuteA: xdg-open is not installed\n");
        return Answer(SE_ERR_FAILED);
    }
    // The quotes keep a program path with blanks in one piece and the address a single argument.
    std::string commandLine = "\"" + program + "\" \"" + file + "\"";
    STARTUPINFOA startup = {};
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
    {
        std::fprintf(stderr, "ShellExecuteA: xdg-open could not be started\n");
        return Answer(SE_ERR_FAILED);
    }
    // This only gives up the handle; xdg-open runs on, and success says nothing about whether the
    // page opened.
    CloseHandle(process.hProcess);
    return Answer(SE_STARTED);
}
