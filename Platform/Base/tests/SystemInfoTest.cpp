/*
 * Compares the computer name, module file names and Windows version that the platform layer
 * reports with what Linux itself says, or with fixed values. The buffer cases matter most, as the
 * two name functions report a short buffer in different ways.
 */
#include "Platform/Debug/DebugHelp.h"
#include "Platform/Base/SystemInfo.h"
#include "Platform/Base/WinError.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include <unistd.h>

TEST(SystemInfo, ComputerNameIsTheShortHostName)
{
    char host[256] = {};
    ASSERT_EQ(0, gethostname(host, sizeof(host) - 1));
    std::string expected(host);
    // Cut at the first dot, then to the longest name allowed: "box.lan" gives "box". Without a
    // dot, find returns npos and the whole name stays.
    expected = expected.substr(0, expected.find('.')).substr(0, MAX_COMPUTERNAME_LENGTH);

    char name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = sizeof(name);
    ASSERT_TRUE(GetComputerNameA(name, &size));
    EXPECT_EQ(expected, name);
    // On success the size leaves out the NUL; on failure, below, it includes it.
    EXPECT_EQ(expected.size(), size);

    // Too small: the size needed comes back.
    char tiny[1];
    DWORD tinySize = sizeof(tiny);
    EXPECT_FALSE(GetComputerNameA(tiny, &tinySize));
    EXPECT_EQ(static_cast<DWORD>(ERROR_BUFFER_OVERFLOW), GetLastError());
    EXPECT_EQ(expected.size() + 1, tinySize);
}

TEST(SystemInfo, ModuleFileNames)
{
    char resolved[PATH_MAX];
    ASSERT_NE(nullptr, realpath("/proc/self/exe", resolved));
    char path[PATH_MAX];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    EXPECT_EQ(std::string(resolved), path);
    EXPECT_EQ(std::string(resolved).size(), length);

    // A module handle is the module's base address.
    PlatformModule module;
    ASSERT_TRUE(PlatformModuleFromAddress(reinterpret_cast<DWORD64>(&GetComputerNameA), &module));
    HMODULE handle = reinterpret_cast<HMODULE>(module.base);
    GetModuleFileNameA(handle, path, sizeof(path));
    EXPECT_NE(std::string::npos, std::string(path).find("libPlatform.so"));

    // Cut to the buffer.
    char small[5];
    // Five bytes hold four characters and the NUL, yet the result is the full buffer size, which
    // is how a caller notices the cut.
    EXPECT_EQ(5u, GetModuleFileNameA(nullptr, small, sizeof(small)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_EQ(std::string(resolved).substr(0, 4), small);

    // An address inside a module is no handle.
    EXPECT_EQ(0u, GetModuleFileNameA(reinterpret_cast<HMODULE>(module.base + 16), path, sizeof(path)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST(SystemInfo, VersionIsOfTheNTFamily)
{
    const DWORD version = GetVersion();
    EXPECT_EQ(0u, version & 0x80000000u) << "the top bit marks the Windows 9x family";
    // The low byte is the major version, the next the minor, the high word the build: 5, 1 and
    // 2600 make 0x0A280105.
    EXPECT_EQ(5u, version & 0xFFu);
    EXPECT_EQ(1u, (version >> 8) & 0xFFu);
    EXPECT_EQ(2600u, version >> 16);
}
