/*
 * Checks what GetCurrentDirectoryA returns and stores, first against getcwd and then with a
 * scripted folder or error in its place. A script holds for the lifetime of its object, so each
 * one sits in its own block and the real folder is back after it.
 */
#include "Platform/Files/ProcessEnv.h"
#include "Platform/Files/ProcessEnvTesting.h"

#include "Platform/Base/WinBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
TEST(ProcessEnvTest, CurrentDirectoryIsTheProcessFolder)
{
    char real[4096];
    ASSERT_NE(nullptr, getcwd(real, sizeof real));
    const DWORD length = static_cast<DWORD>(std::strlen(real));
    char buffer[4096];
    // On success the length leaves out the terminating zero; the size reported for a short buffer
    // counts it.
    EXPECT_EQ(length, GetCurrentDirectoryA(sizeof buffer, buffer));
    EXPECT_STREQ(real, buffer);
    // Too small by the zero: the size needed, buffer untouched.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(length + 1, GetCurrentDirectoryA(length, buffer));
    EXPECT_EQ('#', buffer[0]);
    EXPECT_EQ(length + 1, GetCurrentDirectoryA(0, nullptr));
}

TEST(ProcessEnvTest, ScriptedFolderAndFailure)
{
    char buffer[64];
    {
        PlatformScriptedCurrentDirectory script("/games/sorbeting//");
        // The slashes at the end are kept and counted, which makes 18; with the zero, 19 are
        // needed.
        EXPECT_EQ(18u, GetCurrentDirectoryA(sizeof buffer, buffer));
        EXPECT_STREQ("/games/sorbeting//", buffer);
        EXPECT_EQ(19u, GetCurrentDirectoryA(5, buffer));
    }
    {
        PlatformScriptedCurrentDirectory script(nullptr, ERROR_ACCESS_DENIED);
        // Cleared first so that the code read below must come from the call.
        SetLastError(0);
        EXPECT_EQ(0u, GetCurrentDirectoryA(sizeof buffer, buffer));
        EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    }
    // The script ended: the real folder again.
    char real[4096], again[4096];
    ASSERT_NE(nullptr, getcwd(real, sizeof real));
    ASSERT_NE(0u, GetCurrentDirectoryA(sizeof again, again));
    EXPECT_STREQ(real, again);
}
} // namespace
