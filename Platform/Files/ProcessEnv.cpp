/*
 * Answers the working folder from getcwd, or from a script that a test object has put in its
 * place. The script lives in statics under one lock: the object's constructor fills them, its
 * destructor switches them off, and each query looks there first.
 */
#include "Platform/Files/ProcessEnv.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"
#include "Platform/Files/ProcessEnvTesting.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>

namespace
{
std::mutex s_lock;
bool s_scripted = false;
std::string s_folder;
bool s_fails = false;
DWORD s_error = 0;
} // namespace

PlatformScriptedCurrentDirectory::PlatformScriptedCurrentDirectory(const char *folder, DWORD error)
{
    std::lock_guard<std::mutex> guard(s_lock);
    s_scripted = true;
    s_fails = folder == nullptr;
    s_folder = folder ? folder : "";
    s_error = error;
}

PlatformScriptedCurrentDirectory::~PlatformScriptedCurrentDirectory()
{
    std::lock_guard<std::mutex> guard(s_lock);
    s_scripted = false;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    std::string folder;
    bool scripted = false;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        if (s_scripted && s_fails)
        {
            SetLastError(s_error);
            return 0;
        }
        scripted = s_scripted;
        if (s_scripted)
            folder = s_folder;
    }
    if (!scripted)
    {
        // Given no buffer, glibc allocates one that fits, hence the free below.
        char *cwd = getcwd(nullptr, 0);
        if (!cwd)
        {
            SetLastError(PlatformErrorFromErrno(errno));
            return 0;
        }
        folder = cwd;
        free(cwd);
    }
    // For "/home/me" (8 characters) a size of 9 copies the folder and returns 8; a size of 8
    // copies nothing and returns 9.
    if (!buffer || size < folder.size() + 1)
        return static_cast<DWORD>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<DWORD>(folder.size());
}
