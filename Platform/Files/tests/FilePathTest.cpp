/*
 * Checks that paths spelled with backslashes and in any case reach the real files in a scratch
 * folder. The path tests compare the returned strings, while the attribute and mode tests also
 * call stat, so the effect on disk is checked and not just the return value. Where an error code
 * matters, GetLastError comes right after the failing call, before another call can replace it.
 * The last test needs no files and covers message texts and the mapping of errno values to Windows
 * codes.
 */
#include "Platform/Files/FilePath.h"
#include "Platform/Base/WinError.h"

#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Restores an environment variable at the end of a test.
class EnvGuard
{
  public:
    explicit EnvGuard(const char *name) : m_name(name)
    {
        const char *value = std::getenv(name);
        // Kept apart from the value so that a variable set to an empty string is restored as
        // empty, and one that was unset is removed again.
        m_had = value != nullptr;
        if (value)
            m_value = value;
    }
    ~EnvGuard()
    {
        if (m_had)
            setenv(m_name.c_str(), m_value.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

  private:
    std::string m_name;
    std::string m_value;
    bool m_had = false;
};
} // namespace

TEST(FilePath, TurnsSeparatorsAndMatchesCaseOnDisk)
{
    ScratchDir s;
    const std::string &root = s.Path();
    std::filesystem::create_directories(root + "/Data/Models");
    std::ofstream(root + "/Data/Models/Sobeting.qiv") << "x";
    // Shares its first six letters with "Models", so a match has to compare whole names.
    std::filesystem::create_directories(root + "/Data/models2");

    struct Case
    {
        std::string given;
        std::string expected;
    };
    // The "." and ".." parts are kept as written and matching goes on through them:
    // "MODELS\..\models" gives "Models/../Models". A separator at the end is kept too.
    const Case cases[] = {
        {root + "\\Data\\Models\\Sobeting.qiv", root + "/Data/Models/Sobeting.qiv"},
        {root + "\\data\\MODELS\\sobeting.QIV", root + "/Data/Models/Sobeting.qiv"},
        {root + "/DATA/Models/new.log", root + "/Data/Models/new.log"},                // new file, folders matched
        {root + "\\dAtA\\nothing\\Sobeting.qiv", root + "/Data/nothing/Sobeting.qiv"}, // below a miss nothing matches
        {root + "\\DATA\\MODELS2\\", root + "/Data/models2/"},
        {root + "\\Data\\.\\MODELS\\..\\models", root + "/Data/./Models/../Models"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, PlatformPath(c.given.c_str())) << c.given;
    EXPECT_EQ("", PlatformPath(nullptr));

    // Relative paths stay relative.
    std::string cwd = std::filesystem::current_path();
    // The relative name is matched from the working directory, so the process has to stand in root
    // for this check. The setting is process-wide, hence the change back below.
    ASSERT_EQ(0, chdir(root.c_str()));
    EXPECT_EQ("Data/Models/Sobeting.qiv", PlatformPath("DATA\\models\\SOBETING.qiv"));
    ASSERT_EQ(0, chdir(cwd.c_str()));
}

TEST(FilePath, DoubleByteTrailBytesAreNotFolded)
{
    // In code page 949 the trail byte of 0xB0 0x41 looks like 'A'; a name with 0xB0 0x61 is a
    // different character and must not match.
    ScratchDir s;
    std::string onDisk = s.Path() + "/\xb0\x41.txt";
    std::ofstream(onDisk) << "x";
    // The extension still matches without regard to case, while the pair 0xB0 0x41 is compared as
    // it is.
    EXPECT_EQ(onDisk, PlatformPath((s.Path() + "\\\xb0\x41.TXT").c_str()));
    // No such name exists, so the path comes back as given with its separator turned. Folding byte
    // by byte would take 0x61 for 0x41 and return onDisk.
    EXPECT_EQ(s.Path() + "/\xb0\x61.txt", PlatformPath((s.Path() + "\\\xb0\x61.txt").c_str()));
}

TEST(FilePath, UserDataDirIsMadeUnderXdgOrHome)
{
    ScratchDir s;
    // Both guards must stand before the first setenv, or they would save the test's own values.
    EnvGuard xdg("XDG_DATA_HOME");
    EnvGuard home("HOME");

    // The slash at the end must not be doubled in the result. The test does not make the "xdg"
    // folder itself; the call has to.
    setenv("XDG_DATA_HOME", (s.Path() + "/xdg/").c_str(), 1);
    EXPECT_EQ(s.Path() + "/xdg/Sorbeting", PlatformUserDataDir());
    EXPECT_TRUE(std::filesystem::is_directory(s.Path() + "/xdg/Sorbeting"));

    setenv("HOME", (s.Path() + "/home").c_str(), 1);
    // A relative value counts as if it were unset, so the result falls back to HOME.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(s.Path() + "/home/.local/share/Sorbeting", PlatformUserDataDir());
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(s.Path() + "/home/.local/share/Sorbeting", PlatformUserDataDir());
    EXPECT_TRUE(std::filesystem::is_directory(s.Path() + "/home/.local/share/Sorbeting"));
}

TEST(FilePath, ReadOnlyAttributeIsTheWritePermission)
{
    ScratchDir s;
    std::string file = s.Path() + "/Log.txt";
    std::ofstream(file) << "x";
    struct stat st;
    ASSERT_TRUE(SetFileAttributesA((s.Path() + "\\LOG.TXT").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_EQ(0, stat(file.c_str(), &st));
    // Read-only clears the write bit for owner, group and others alike.
    EXPECT_EQ(0u, st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_EQ(0, stat(file.c_str(), &st));
    // Only the owner's write bit is required to come back; the test leaves the other two open.
    EXPECT_NE(0u, st.st_mode & S_IWUSR);
    EXPECT_FALSE(SetFileAttributesA((s.Path() + "/missing").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST(FilePath, PermissionBitsReadAndSet)
{
    ScratchDir s;
    std::string file = s.Path() + "/Data.bin";
    std::ofstream(file) << "x";
    // Set outright because the mode of a new file depends on the umask.
    ASSERT_EQ(0, chmod(file.c_str(), 0640));
    EXPECT_EQ(0640u, PlatformFileMode((s.Path() + "\\DATA.BIN").c_str()));
    ASSERT_TRUE(PlatformSetFileMode(file.c_str(), 0755));
    struct stat st;
    ASSERT_EQ(0, stat(file.c_str(), &st));
    // st_mode also holds the file type, which the mask drops. The set-id and sticky bits stay in,
    // so a stray one would fail the comparison.
    EXPECT_EQ(0755u, st.st_mode & 07777);
    EXPECT_EQ(0755u, PlatformFileMode(file.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, PlatformFileMode((s.Path() + "/missing").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_FALSE(PlatformSetFileMode((s.Path() + "/missing").c_str(), 0644));
    // 010000 is the first bit above 07777. The call refuses it, and the next line shows that the
    // mode is still 0755.
    EXPECT_FALSE(PlatformSetFileMode(file.c_str(), 010000)) << "only permission bits";
    EXPECT_EQ(0755u, PlatformFileMode(file.c_str()));
}

TEST(WinError, SystemTextsAndErrnoCodes)
{
    char text[256];
    DWORD n =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_NOT_ENOUGH_MEMORY,
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof(text), nullptr);
    EXPECT_STREQ("Not enough memory is available to complete this operation.\r\n", text);
    // The count includes the closing line break but not the terminating zero.
    EXPECT_EQ(std::string(text).size(), n);

    // Eight bytes cannot hold the text, and the call then returns 0 with an error code, not a
    // shortened text.
    char small[8] = "";
    EXPECT_EQ(
        0u, FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, small, sizeof(small), nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_EQ(0u, FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, text, sizeof(text), nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND), GetLastError());

    struct Case
    {
        int err;
        DWORD code;
    };
    // EOVERFLOW checks the fallback: an errno value without a closer match becomes
    // ERROR_GEN_FAILURE.
    const Case cases[] = {{0, ERROR_SUCCESS},
                          {ENOENT, ERROR_FILE_NOT_FOUND},
                          {EACCES, ERROR_ACCESS_DENIED},
                          {EBADF, ERROR_INVALID_HANDLE},
                          {ENOSPC, ERROR_DISK_FULL},
                          {EOVERFLOW, ERROR_GEN_FAILURE}};
    for (const Case &c : cases)
        EXPECT_EQ(c.code, PlatformErrorFromErrno(c.err)) << c.err;
}
