/*
 * Runs the archive handle against a back end that serves an unpacked folder of loose files in
 * place of a packed archive. The fixture builds a small folder tree, attaches the back end to the
 * handle and opens it, so the tests start with a ready archive. They work mostly through the
 * handle and turn to the back end itself for its file count and for a close with entries still
 * open. The last test puts a packed archive beside the folder to show that a relative path can
 * cross over.
 */
#include "KoCIRD.h"
#include "KoCRawResource.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/KoIRDTestArchive.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The archive Data\Avatar\Avatar unpacked to Data\Avatar.IRD\, installed in a handle.
class KoCRawResourceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The empty folder below sub gives the search test something it must leave out.
        std::filesystem::create_directories(m_dir.File("Data/Avatar.IRD/sub/deeper"));
        WriteWholeFile(m_dir.File("Data/Avatar.IRD/a.txt"), "alpha");
        WriteWholeFile(m_dir.File("Data/Avatar.IRD/sub/b.txt"), "bravo");
        WriteWholeFile(m_dir.File("Data/Avatar.IRD/sub/c.dds"), "charlie");
        m_raw = new KoCRawResource;
        // The handle takes the back end over here; the fixture has no delete for it.
        m_ird.m_pRawResource = m_raw;
        EXPECT_EQ(1, m_raw->OpenIRD(m_dir.File("Data\\Avatar\\Avatar").c_str(), 1));
    }

    ScratchDir m_dir;
    KoCIRD m_ird;
    KoCRawResource *m_raw = nullptr;
};
} // namespace

TEST_F(KoCRawResourceTest, ServesTheUnpackedFolder)
{
    EXPECT_EQ(1, m_ird.IsReady());
    EXPECT_STREQ("Avatar", m_ird.GetIRDFileName());
    EXPECT_EQ(m_dir.File("Data\\Avatar.IRD\\"), m_ird.GetIRDPathName());
    EXPECT_EQ(-1, m_ird.GetTotalFileNum()); // only an IRD back end has a node count
    EXPECT_EQ(0, m_raw->GetTotalFileNum());

    // Upper case and a backslash still find sub/b.txt, and the entry reports the name as asked
    // for, not as stored.
    KoCIRDFile *entry = m_ird.OpenFile("SUB\\B.TXT");
    ASSERT_NE(nullptr, entry);
    KoIRDFILEINFO info;
    ASSERT_EQ(1, entry->GetFileInfo(&info));
    EXPECT_STREQ("B.TXT", info.szName);
    EXPECT_EQ(0u, info.dwOffset);
    EXPECT_EQ(5u, info.dwLength);
    EXPECT_NE(0u, info.ftLastWriteTime.dwHighDateTime);
    // Skipping one byte of "bravo" leaves "ravo"; reading that to its end sets the end mark.
    EXPECT_EQ(1, entry->fSeek(1, SEEK_SET));
    EXPECT_EQ("ravo", ReadEntryText(entry));
    EXPECT_EQ(1, entry->fEOF());
    m_ird.CloseFile(entry);

    m_ird.SetCurFolder("sub");
    entry = m_ird.OpenFile("c.dds");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("charlie", ReadEntryText(entry));
    m_ird.CloseFile(entry);

    DebugCapture log;
    EXPECT_EQ(nullptr, m_ird.OpenFile("missing.txt"));
    EXPECT_NE(std::string::npos,
              log.Text().find("KoCRawResourcE::OpenFile(missing.txt) : cannot find file for open(Avatar)"));
}

TEST_F(KoCRawResourceTest, SearchSkipsFolders)
{
    std::vector<std::string> names;
    KoIRDFILEINFO info;
    KoIRDFINDINFO *state = m_ird.FindFirstFileA(&info, "sub\\*.*", 0);
    ASSERT_NE(nullptr, state);
    do
        names.push_back(info.szName);
    while (m_ird.FindNextFileA(state, &info));
    m_ird.FindClose(state);
    // Folder order is not fixed, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"b.txt", "c.dds"}), names);
    EXPECT_EQ(nullptr, m_ird.FindFirstFileA(&info, "sub\\*.none", 0));
}

TEST_F(KoCRawResourceTest, RefusesToCloseWhileEntriesAreOpen)
{
    KoCIRDFile *entry = m_ird.OpenFile("a.txt");
    ASSERT_NE(nullptr, entry);
    DebugCapture log;
    // An open entry makes the back end's own close fail and name the entry in the log.
    EXPECT_EQ(0, m_raw->CloseIRD());
    EXPECT_NE(std::string::npos, log.Text().find("KoCRawResource::CloseIRD() : some files which is opened by "
                                                 "KoCRawResource::OpenFile() are still not closed yet(Avatar)"));
    EXPECT_NE(std::string::npos, log.Text().find("\t(a.txt) is not closed"));
    // The handle gives the back end up; the entry keeps its file until it is closed.
    EXPECT_EQ(1, m_ird.CloseIRD());
    EXPECT_EQ("alpha", ReadEntryText(entry));
    m_ird.CloseFile(entry);
}

TEST_F(KoCRawResourceTest, PathLeavingTheFolderReachesAnOpenArchive)
{
    std::filesystem::create_directories(m_dir.File("Data/Item"));
    KoIRDTestArchive item;
    item.AddFile(KOIRD_ROOT, "x.dds", "texture");
    item.Write(m_dir.File("Data/Item/Item"));
    KoCIRD items;
    ASSERT_EQ(1, items.OpenIRD(m_dir.File("Data/Item/Item").c_str(), 1));
    // From Data/Avatar.IRD this path leads to Data/Item/x.dds, which is no loose file; the open
    // archive in Data/Item supplies it, as the entry's resource shows.
    KoCIRDFile *entry = m_ird.OpenFile("..\\Item\\x.dds");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(items.m_pIRDResource, entry->GetResource());
    EXPECT_EQ("texture", ReadEntryText(entry));
    m_ird.CloseFile(entry);
}
