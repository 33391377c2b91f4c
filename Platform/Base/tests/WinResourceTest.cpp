/*
 * Checks that a resource is found as a file, under a folder named after the program with .res
 * added, then the type, then the name. The fixture creates the type folder and Write fills it; a
 * handle from FindResourceA then leads to the size, and through LoadResource and LockResource to
 * the bytes. Names that are missing or would leave the folder must come back as not found.
 */
#include "Platform/Base/SystemInfo.h"
#include "Platform/Base/WinError.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Base/WinResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Resources of the test program itself, in a type folder of its own so that parallel runs never meet.
class WinResourceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char self[MAX_PATH * 4];
        DWORD length = GetModuleFileNameA(nullptr, self, sizeof(self));
        m_type = "TEST" + std::to_string(GetCurrentProcessId());
        // For a program /b/T with process id 42 this is /b/T.res/TEST42.
        m_folder = std::string(self, length) + ".res/" + m_type;
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        // Only this process's type folder goes; the .res folder above it stays, as another run may
        // be using it.
        std::filesystem::remove_all(m_folder);
    }
    void Write(const std::string &name, const std::string &bytes)
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before any lookup.
        std::ofstream(m_folder + "/" + name, std::ios::binary) << bytes;
    }
    std::string m_type;
    std::string m_folder;
};

TEST_F(WinResourceTest, FindsLoadsAndLocksTheFileOfTheName)
{
    // The length is given because the data holds a null byte; without it the string would stop
    // after the four letters.
    Write("CHIME", std::string("RIFF\0\x01\x02", 7));
    Write("#7", "seven");
    HRSRC found = FindResourceA(nullptr, "CHIME", m_type.c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, found), 7u);
    HGLOBAL loaded = LoadResource(nullptr, found);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(LockResource(loaded), nullptr);
    EXPECT_EQ(std::memcmp(LockResource(loaded), "RIFF\0\x01\x02", 7), 0);
    // A second look finds the same resource; the file is not read again.
    EXPECT_EQ(FindResourceA(nullptr, "CHIME", m_type.c_str()), found);

    // MAKEINTRESOURCEA puts the number in the pointer itself; such a name is looked up as "#" and
    // the number, here the file #7 with its 5 bytes.
    HRSRC numbered = FindResourceA(nullptr, MAKEINTRESOURCEA(7), m_type.c_str());
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, numbered), 5u);

    // The main module's handle finds the same folder as the null module.
    HMODULE program = nullptr;
    // The flag leaves the module's reference count alone, so there is nothing to release
    // afterwards.
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &program));
    EXPECT_EQ(FindResourceA(program, "CHIME", m_type.c_str()), found);
}

TEST_F(WinResourceTest, MissingAndEscapingNamesAreNotFound)
{
    // The file exists, so the later lookups of CHIME fail because of their type or module and not
    // for want of the file.
    Write("CHIME", "x");
    const char *refused[] = {"NONE", "../CHIME", "a/b", "..", ""};
    for (const char *name : refused)
    {
        // Cleared in each round, so an error left by the round before cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(FindResourceA(nullptr, name, m_type.c_str()), nullptr) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND)) << name;
    }
    EXPECT_EQ(FindResourceA(nullptr, "CHIME", "../TEST"), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, "CHIME", "WAVE"), nullptr);
    // A module handle that names no module gives its own error, not the one for a missing name.
    EXPECT_EQ(FindResourceA(reinterpret_cast<HMODULE>(0x10), "CHIME", m_type.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}
} // namespace
