/*
 * Runs the low-level file calls against real files: one test follows a file through writing,
 * seeking, reading and refused calls, the other checks which mode a new file gets. Both work in a
 * folder that the fixture makes before each test and removes afterwards, so no file carries over.
 */
#include "Platform/Files/LowIo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace
{
class LowIo : public testing::Test
{
  protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the final name into the pattern itself.
        char pattern[] = "/tmp/lowio_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_dir);
    }
    std::string m_dir;
};
} // namespace

TEST_F(LowIo, WritesReadsAndSeeksBySystemPath)
{
    std::string path = m_dir + "\\Data.BIN";
    int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(6, _write(fd, "abcdef", 6));
    EXPECT_EQ(2, _lseek(fd, 2, SEEK_SET));
    // Overwrites "cd" in place, so "abcdef" becomes "abXYef" and the size stays 6.
    EXPECT_EQ(2, _write(fd, "XY", 2));
    EXPECT_EQ(6, _lseek(fd, 0, SEEK_END));
    EXPECT_EQ(0, _close(fd));

    // Found again by another spelling of the name.
    fd = _open((m_dir + "/data.bin").c_str(), _O_RDONLY | _O_BINARY);
    ASSERT_GE(fd, 0);
    // Six bytes are read into eight zeroed ones, which leaves the zero that the string comparison
    // needs.
    char text[8] = {};
    EXPECT_EQ(6, _read(fd, text, sizeof(text)));
    EXPECT_STREQ("abXYef", text);
    EXPECT_EQ(0, _read(fd, text, sizeof(text)));
    EXPECT_EQ(-1, _write(fd, "x", 1)); // opened for reading only
    EXPECT_EQ(-1, _lseek(fd, -10, SEEK_SET));
    _close(fd);

    EXPECT_EQ(-1, _open((m_dir + "/missing").c_str(), _O_RDONLY));
    // The file exists by now, so _O_EXCL makes the creation fail.
    EXPECT_EQ(-1, _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL));
}

TEST_F(LowIo, PermissionBitsBecomeOwnerModes)
{
    struct Case
    {
        int permission;
        mode_t mode;
    } cases[] = {
        {_S_IREAD | _S_IWRITE, S_IRUSR | S_IWUSR},
        {_S_IREAD, S_IRUSR},
        {_S_IWRITE, S_IWUSR},
    };
    int n = 0;
    for (const Case &c : cases)
    {
        // A new name for each case, since the permission only counts when the open creates the
        // file.
        std::string path = m_dir + "/p" + std::to_string(n++);
        int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT, c.permission);
        ASSERT_GE(fd, 0);
        _close(fd);
        struct stat info = {};
        ASSERT_EQ(0, stat(path.c_str(), &info));
        EXPECT_EQ(c.mode, info.st_mode & 0777) << c.permission;
    }
}
