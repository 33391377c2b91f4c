// Helpers of the crash and debug-report tests.
#pragma once

#include "Platform/Base/CodePage.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A UTF-8 text in the Korean code page (949), as the library stores its Korean texts.
inline std::string Cp949(const char *utf8)
{
    int wide = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::u16string w(static_cast<size_t>(wide), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, w.data(), wide);
    int narrow = WideCharToMultiByte(949, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(narrow), '\0');
    WideCharToMultiByte(949, 0, w.c_str(), -1, out.data(), narrow, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// Waits up to the given seconds for a file to appear (a process started by the code under test
// writes it); true when it did.
inline bool WaitForFile(const std::string &path, int seconds)
{
    struct stat st;
    for (int i = 0; i < seconds * 20; ++i)
    {
        if (stat(path.c_str(), &st) == 0)
            return true;
        usleep(50000);
    }
    return false;
}

inline unsigned FileMode(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 0777) : 0u;
}
