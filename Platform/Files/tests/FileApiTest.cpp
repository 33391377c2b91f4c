#include "Platform/Files/FileApi.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"

#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
class FileApiTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_scratch.Write("Sub/Data.BIN", "12345");
        m_scratch.Write("Sub/b.txt", "b");
        m_scratch.Write("Sub/c.tx", "c");
    }
    ScratchDir m_scratch;
    const std::string m_dir = m_scratch.Path();
};

std::vector<std::string> Search(const std::string &pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    EXPECT_EQ(ERROR_NO_MORE_FILES, GetLastError());
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST_F(FileApiTest, AttributesSizeAndTimesOfSystemPaths)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA((m_dir + "\\sub\\data.bin").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE), data.dwFileAttributes);
    EXPECT_EQ(5u, data.nFileSizeLow);
    EXPECT_EQ(0u, data.nFileSizeHigh);
    // Later than 2000-01-01 in 100-ns steps since 1601.
    const uint64_t written =
        (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    EXPECT_GT(written, 125911584000000000ull);
    ASSERT_TRUE(GetFileAttributesExA((m_dir + "/SUB").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), data.dwFileAttributes);
    EXPECT_FALSE(GetFileAttributesExA((m_dir + "/missing").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(FileApiTest, SearchMatchesPatternsWithoutCase)
{
    EXPECT_EQ((std::vector<std::string>{".", "..", "Data.BIN", "b.txt", "c.tx"}), Search(m_dir + "\\sub\\*.*"));
    EXPECT_EQ((std::vector<std::string>{"b.txt"}), Search(m_dir + "/Sub/*.TXT"));
    EXPECT_EQ((std::vector<std::string>{"Data.BIN"}), Search(m_dir + "/Sub/d?ta.*"));
    EXPECT_TRUE(Search(m_dir + "/Sub/*.none").empty());
    EXPECT_TRUE(Search(m_dir + "/missing/*").empty());
}

TEST_F(FileApiTest, FoldersAndReplacingFiles)
{
    EXPECT_TRUE(CreateDirectoryA((m_dir + "\\New").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA((m_dir + "\\new\\").c_str(), nullptr));
    EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
    FILE *fp = PlatformFOpen((m_dir + "\\new\\x.bin").c_str(), "wb");
    ASSERT_NE(nullptr, fp);
    fputs("new", fp);
    fclose(fp);
    EXPECT_FALSE(MoveFileExA((m_dir + "\\new\\x.bin").c_str(), (m_dir + "\\sub\\b.txt").c_str(), 0));
    EXPECT_TRUE(
        MoveFileExA((m_dir + "\\new\\x.bin").c_str(), (m_dir + "\\sub\\b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    std::ifstream in(m_dir + "/Sub/b.txt");
    std::string text;
    in >> text;
    EXPECT_EQ("new", text);
    EXPECT_TRUE(DeleteFileA((m_dir + "\\sub\\B.TXT").c_str()));
    EXPECT_FALSE(DeleteFileA((m_dir + "\\sub\\b.txt").c_str()));
    EXPECT_EQ(nullptr, PlatformFOpen((m_dir + "\\none\\x").c_str(), "rb"));
}
