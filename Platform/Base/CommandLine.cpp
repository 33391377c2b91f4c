/*
 * Keeps one process-wide line behind a lock, filled either by a setter or by the first
 * GetCommandLineA that finds none set. A line that was set, even an empty one, stops the process's
 * own arguments from being read.
 */
#include "Platform/Base/CommandLine.h"
#include "Platform/Base/CommandLineTesting.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace
{
std::mutex s_Lock;
std::string s_Line;
bool s_bSet = false;

// The running process's arguments, separated by zeros in /proc/self/cmdline.
std::string ReadOwnArguments()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The last argument ends in a zero too; dropping it first avoids a trailing blank, so
    // "prog\0-a\0" becomes "prog -a".
    while (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    for (char &c : bytes)
    {
        if (c == '\0')
            c = ' ';
    }
    return bytes;
}
} // namespace

LPSTR GetCommandLineA()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    if (!s_bSet)
    {
        s_Line = ReadOwnArguments();
        s_bSet = true;
    }
    // The pointer leads into s_Line itself and outlives the lock.
    return s_Line.data();
}

void PlatformSetCommandLine(int argc, char **argv)
{
    std::string line;
    for (int i = 0; i < argc && argv && argv[i]; ++i)
    {
        if (i)
            line += ' ';
        line += argv[i];
    }
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Line = line;
    s_bSet = true;
}

void PlatformSetCommandLineText(const char *line)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Line = line ? line : "";
    s_bSet = true;
}

void PlatformForgetCommandLine()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Line.clear();
    s_bSet = false;
}
