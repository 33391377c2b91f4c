// Compiled into every test program (see SbTestEnvironment.h), not a part of SbTestSupport: a static
// library's object that nothing names would never be linked in.
#include "TestSupport/SbTestEnvironment.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct TestUserFolders
{
    std::string root;
    pid_t maker = 0;
    std::vector<std::pair<std::string, std::string>> folders;
};

TestUserFolders &Folders()
{
    static TestUserFolders folders;
    return folders;
}

[[noreturn]] void Refuse(const char *what, const std::string &path)
{
    // Going on would run the tests in the user's own folders.
    std::fprintf(stderr, "test environment: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    std::_Exit(70);
}

void RemoveScratch()
{
    TestUserFolders &folders = Folders();
    // A forked child that ends through exit() leaves the folder to the process that made it.
    if (folders.root.empty() || getpid() != folders.maker)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(folders.root, ignored);
}

// Before the program's other static objects, which may already ask for a user folder.
__attribute__((constructor(101))) void MakeScratchUserFolders()
{
    TestUserFolders &folders = Folders();
    if (const char *given = std::getenv("SB_TEST_SCRATCH"); given && given[0] == '/')
    {
        // Started by a test program: the parent chose the folders, and a test may have pointed one
        // of them at a folder of its own for this child.
        for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            if (const char *value = std::getenv(name))
                folders.folders.emplace_back(name, value);
        return;
    }
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/sb-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        Refuse("cannot make the scratch folder", pattern);
    folders.root = pattern;
    folders.maker = getpid();
    static const std::pair<const char *, const char *> kFolders[] = {
        {"HOME", "home"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto &[name, leaf] : kFolders)
    {
        const std::string path = folders.root + "/" + leaf;
        // The runtime folder must be the user's alone, as the desktop's libraries check.
        if (mkdir(path.c_str(), 0700) != 0)
            Refuse("cannot make the scratch folder", path);
        setenv(name, path.c_str(), 1);
        folders.folders.emplace_back(name, path);
    }
    setenv("SB_TEST_SCRATCH", folders.root.c_str(), 1);
    std::atexit(RemoveScratch);
}
} // namespace

const std::string &SbTestScratchRoot()
{
    return Folders().root;
}

const std::vector<std::pair<std::string, std::string>> &SbTestUserFolders()
{
    return Folders().folders;
}
