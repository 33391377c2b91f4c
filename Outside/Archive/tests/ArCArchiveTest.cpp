/*
 * Exercises ArCArchive as a sequential reader over entries of a KoCIRD archive. The fixture packs
 * a small folder tree into an archive and opens it, and the tests then build ArCArchive objects on
 * that shared handle. They compare its path matching with that of the handle, and check closing,
 * reopening, refused modes and reads after the handle is closed.
 */
#include "ArCArchive.h"

#include "KoCIRD.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// An archive made with the archive writer from a folder "Skill" holding two files.
class ArCArchiveTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The archive is built afresh in the scratch folder for each test. A failed assertion here
        // keeps the test body from running on a handle that is not open.
        const std::string src = m_dir.File("src");
        std::filesystem::create_directories(src + "/Skill");
        WriteWholeFile(src + "/Skill/sk000001.skl", "first file");
        WriteWholeFile(src + "/Skill/sk000002.skl", std::string(5000, 'b'));
        const char *names[] = {"Skill"};
        const std::string base = m_dir.File("Skill");
        ASSERT_EQ(1, m_ird.MakeIRD(base.c_str(), src.c_str(), names, 1));
        ASSERT_EQ(1, m_ird.OpenIRD(base.c_str(), 1));
    }

    // Reads until Read returns 0. The buffer is smaller than either file, so the text has to be
    // joined from several reads: "first file" has 10 bytes and needs at least two.
    static std::string ReadAll(ArCArchive &archive)
    {
        std::string text;
        char buffer[7];
        while (unsigned got = archive.Read(buffer, sizeof(buffer)))
            text.append(buffer, got);
        return text;
    }

    // Declared before the handle, so the handle is destroyed first and the folder is still there
    // while it closes.
    ScratchDir m_dir;
    KoCIRD m_ird;
};

TEST_F(ArCArchiveTest, OpensWhatTheArchiveHandleOpens)
{
    const char *paths[] = {"\\Skill\\sk000001.skl",
                           "Skill\\sk000001.skl",
                           "\\skill\\SK000001.SKL",
                           "/Skill/sk000001.skl",
                           "\\Skill\\sk000003.skl",
                           "\\Other\\sk000001.skl",
                           "\\Skill",
                           ""};
    for (const char *path : paths)
    {
        SCOPED_TRACE(path);
        // The expected result comes from the handle itself, so the test demands agreement between
        // the two and does not fix which spellings open.
        KoCIRDFile *entry = m_ird.OpenFile(path);
        const bool opens = entry != nullptr;
        if (entry)
            m_ird.CloseFile(entry);
        ArCArchive archive(path, 3, &m_ird);
        EXPECT_EQ(opens, archive.IsOK());
        EXPECT_FALSE(archive.IsStoring());
        if (archive.IsOK())
        {
            // Any path that opens must lead to the first file, whatever its slashes or letter
            // case.
            EXPECT_EQ(10u, archive.GetLength());
            EXPECT_EQ("first file", ReadAll(archive));
        }
    }
}

TEST_F(ArCArchiveTest, AMissingEntryIsNotOK)
{
    ArCArchive archive("\\Skill\\sk999999.skl", 3, &m_ird);
    EXPECT_FALSE(archive.IsOK());
    EXPECT_EQ(0u, archive.GetLength());
    char byte;
    EXPECT_EQ(0u, archive.Read(&byte, 1));
    EXPECT_STREQ("\\Skill\\sk999999.skl", archive.GetPath());
}

TEST_F(ArCArchiveTest, OpenAfterCloseReusesTheObject)
{
    ArCArchive archive("\\Skill\\sk000001.skl", 3, &m_ird);
    ASSERT_TRUE(archive.IsOK());
    char first[5];
    // Stops halfway through the 10 bytes, so the object is closed with its position in mid-file.
    ASSERT_EQ(5u, archive.Read(first, 5));
    archive.Close();
    EXPECT_FALSE(archive.IsOK());
    EXPECT_EQ(0u, archive.Read(first, 5));

    ASSERT_TRUE(archive.Open("\\Skill\\sk000002.skl", 3, &m_ird));
    EXPECT_EQ(5000u, archive.GetLength());
    EXPECT_EQ(std::string(5000, 'b'), ReadAll(archive));
    // Opening again without a Close reads the new file from its start.
    ASSERT_TRUE(archive.Open("\\Skill\\sk000001.skl", 3, &m_ird));
    // The previous file was read to its end, so a position carried over would give no text here.
    EXPECT_EQ("first file", ReadAll(archive));
}

TEST_F(ArCArchiveTest, RefusesWithoutAnArchiveOrInAnotherMode)
{
    // Must exist before the archives, because their constructors write the messages checked below.
    DebugCapture log;
    ArCArchive noArchive("\\Skill\\sk000001.skl", 3, nullptr);
    EXPECT_FALSE(noArchive.IsOK());
    ArCArchive storing("\\Skill\\sk000001.skl", 0, &m_ird);
    EXPECT_FALSE(storing.IsOK());
    EXPECT_NE(std::string::npos,
              log.Text().find("ArCArchive::Open: \\Skill\\sk000001.skl: no archive to open it in\n"));
    EXPECT_NE(std::string::npos, log.Text().find("ArCArchive::Open: \\Skill\\sk000001.skl: mode 0 is not served\n"));
}

TEST_F(ArCArchiveTest, AnOpenEntryOutlivesTheArchiveClose)
{
    // The archive handle keeps a back end with open entries alive until the last one closes.
    ArCArchive archive("\\Skill\\sk000002.skl", 3, &m_ird);
    ASSERT_TRUE(archive.IsOK());
    DebugCapture log; // the close logs the entry still open
    m_ird.CloseIRD();
    EXPECT_EQ(std::string(5000, 'b'), ReadAll(archive));
}
} // namespace
