/*
 * Checks GetDiskFreeSpaceExA against statvfs on /tmp, then against scripted answers that stand in
 * for the file system until they are cleared.
 */
#include "Platform/Files/DiskSpace.h"
#include "Platform/Files/DiskSpaceTesting.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

namespace
{
TEST(DiskSpaceTest, AFolderGivesItsFileSystemsFreeBytesAndAMissingOneFails)
{
    ULARGE_INTEGER caller = {}, total = {}, free = {};
    ASSERT_TRUE(GetDiskFreeSpaceExA("/tmp", &caller, &total, &free));
    struct statvfs info = {};
    ASSERT_EQ(0, statvfs("/tmp", &info));
    // Free space can change between the two calls, so only the total is compared exactly.
    EXPECT_EQ(static_cast<uint64_t>(info.f_blocks) * info.f_frsize, total.QuadPart);
    EXPECT_LE(caller.QuadPart, total.QuadPart);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    EXPECT_TRUE(GetDiskFreeSpaceExA("\\tmp", nullptr, nullptr, &free));
    EXPECT_FALSE(GetDiskFreeSpaceExA("/no/such/folder/here", &caller, &total, &free));
    EXPECT_FALSE(GetDiskFreeSpaceExA(nullptr, &caller, &total, &free));
}

TEST(DiskSpaceTest, TheHookAnswersInsteadOfTheFileSystem)
{
    PlatformScriptDiskFreeSpace(10485759, false);
    ULARGE_INTEGER free = {};
    // This folder does not exist, so success can only come from the script.
    EXPECT_TRUE(GetDiskFreeSpaceExA("/no/such/folder", nullptr, nullptr, &free));
    EXPECT_EQ(10485759u, free.QuadPart);
    PlatformScriptDiskFreeSpace(0, true);
    EXPECT_FALSE(GetDiskFreeSpaceExA("/tmp", nullptr, nullptr, &free));
    // Without this the scripted failure could reach later calls; the /tmp query below succeeds
    // again.
    PlatformClearScriptedDiskFreeSpace();
    EXPECT_TRUE(GetDiskFreeSpaceExA("/tmp", nullptr, nullptr, &free));
}
} // namespace
