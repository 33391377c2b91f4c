/*
 * Checks the writing side of the archive class KoCIRD: creating, patching, appending, compacting,
 * unpacking and checking an archive. An archive is a pair of files with one base path, .IRH for
 * the index and .IRD for the data. A typical test makes one in a scratch folder, changes it
 * through Patch(), then looks at it two ways: as raw bytes through ReadIndex() and
 * ReadWholeFile(), and as a reader after a new OpenIRD(). OpenIRD() with 0 allows changes and with
 * 1 refuses them. The current folder is state kept by the KoCIRD object, so the order of
 * SetCurFolder() and PatchFile() calls matters.
 */
#include "KoCIRD.h"
#include "KoCIRDResourceTesting.h"

#include "Platform/Base/CodePage.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/KoIRDTestArchive.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// The node numbers used in the header and in the links are positions in nodes. Node 0 is no entry
// but the head of the free list.
struct Index
{
    KoIRDHEADER header;
    std::vector<KoIRDFILEINFO> nodes;
};

// The index as a reader sees it: the header and nodes 0 to N.
Index ReadIndex(const std::string &base)
{
    Index index;
    const std::string bytes = ReadWholeFile(base + ".IRH");
    // A file too short for a header gives a zero header and an empty nodes vector, without even
    // node 0.
    memset(&index.header, 0, sizeof(index.header));
    if (bytes.size() < sizeof(KoIRDHEADER))
        return index;
    memcpy(&index.header, bytes.data(), sizeof(KoIRDHEADER));
    // The bound is inclusive because nNodeNum is the highest node number, not the number of
    // records: with nNodeNum 1 the file holds two records, 0 and 1.
    for (int i = 0; i <= index.header.nNodeNum; ++i)
    {
        KoIRDFILEINFO node;
        memcpy(&node, bytes.data() + sizeof(KoIRDHEADER) + i * sizeof(KoIRDFILEINFO), sizeof(node));
        index.nodes.push_back(node);
    }
    return index;
}

bool IsZero(const KoIRDFILEINFO &node)
{
    // A static object is zeroed before anything else, padding included, so memcmp() can compare
    // the full record and not just its named fields.
    static const KoIRDFILEINFO zero{};
    return !memcmp(&node, &zero, sizeof(node));
}

std::string Md5(const std::string &text)
{
    // 32 hexadecimal digits and the closing null. The buffer ends with this call, so the result is
    // returned as a std::string.
    char out[33];
    return koMD5Hex(out, text.data(), static_cast<int>(text.size()));
}

// The three times differ so that swapped fields would show: stamp 100 gives creation 100, access
// 101 and write 102. The high halves stay 0, which sets these times apart from those of real
// files.
WIN32_FILE_ATTRIBUTE_DATA Times(DWORD stamp)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    data.dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    data.ftCreationTime.dwLowDateTime = stamp;
    data.ftLastAccessTime.dwLowDateTime = stamp + 1;
    data.ftLastWriteTime.dwLowDateTime = stamp + 2;
    return data;
}

int Patch(KoCIRD &ird, const char *path, const std::string &content, DWORD stamp = 100)
{
    // PatchFile() starts from the current folder even when the path begins with a backslash. Going
    // back to the root first makes the paths given to Patch() independent of earlier calls; tests
    // about the current folder call PatchFile() directly instead.
    ird.SetCurFolder("");
    return ird.PatchFile(path, content.data(), static_cast<unsigned>(content.size()), Md5(content).c_str(),
                         Times(stamp));
}

struct ProgressCall
{
    std::string text;
    int index;
    int total;
};

// The user value carries the address of the vector that collects the calls, so that vector must
// live as long as the handler can be called. The text is copied into a std::string and does not
// depend on the caller's buffer.
void RecordProgress(const char *text, int index, int total, uintptr_t user)
{
    reinterpret_cast<std::vector<ProgressCall> *>(user)->push_back({text, index, total});
}

unsigned ModeOf(const std::string &path)
{
    struct stat st;
    // A failed stat() gives ~0u, which no real mode can equal after the mask with 07777, so a
    // missing file fails a comparison instead of looking like mode 0.
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777u : ~0u;
}

// The strictest umask for a test's life, given back however the test ends.
struct StrictUmask
{
    // umask() sets the new mask and returns the old one in a single call. Under 077 a file created
    // with 0644 would come out as 0600.
    const mode_t saved = umask(077);
    // The mask belongs to the whole process, and a failed ASSERT leaves the test early, so the
    // destructor is what keeps it from reaching later tests.
    ~StrictUmask()
    {
        umask(saved);
    }
};

class KoCIRDWriterTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.File("Data/Avatar"));
    }
    // The path has no extension; callers add .IRD or .IRH. The archive lies in a folder of its own
    // name, which decides where Separate() unpacks.
    std::string Base() const
    {
        return m_dir.File("Data/Avatar/Avatar");
    }
    ScratchDir m_dir;
};
} // namespace

TEST_F(KoCIRDWriterTest, NewArchiveWritesNothingUntilTheFirstBatch)
{
    KoCIRD ird;
    // The name may be given with its extension, as here, or without it, as in the other tests.
    ASSERT_EQ(1, ird.NewIRD((Base() + ".IRD").c_str()));
    EXPECT_EQ(1, ird.IsReady());
    EXPECT_EQ("", ReadWholeFile(Base() + ".IRH"));
    EXPECT_EQ("", ReadWholeFile(Base() + ".IRD"));
    ASSERT_EQ(1, Patch(ird, "\\a.txt", "hello"));
    ird.CloseIRD();

    const std::string bytes = ReadWholeFile(Base() + ".IRH");
    // Two records for one file: the free list head, node 0, and the file, node 1.
    ASSERT_EQ(sizeof(KoIRDHEADER) + 2 * sizeof(KoIRDFILEINFO), bytes.size());
    // The length 16 has to be given, since a string built from the literal alone would stop at the
    // first null and lose the padding after the six characters.
    EXPECT_EQ(std::string("IRD0.2\0\0\0\0\0\0\0\0\0\0", 16), bytes.substr(0, 16));
    const Index index = ReadIndex(Base());
    EXPECT_EQ(1, index.header.nNodeNum);
    EXPECT_EQ(5u, index.header.dwAppendedSize);
    EXPECT_EQ(1, index.header.nRootIndex);
    EXPECT_TRUE(IsZero(index.nodes[0]));
    const KoIRDFILEINFO &file = index.nodes[1];
    // In the links -2 means there is no such node, and a parent of -1 means the entry lies at the
    // root.
    EXPECT_EQ(-2, file.nNext);
    EXPECT_EQ(-1, file.nParent);
    EXPECT_EQ(-2, file.nChild);
    EXPECT_EQ(0u, file.dwOffset);
    EXPECT_EQ(5u, file.dwLength);
    EXPECT_EQ(0x20u, file.dwAttributes);
    EXPECT_EQ(100u, file.ftCreationTime.dwLowDateTime);
    EXPECT_EQ(101u, file.ftLastAccessTime.dwLowDateTime);
    EXPECT_EQ(102u, file.ftLastWriteTime.dwLowDateTime);
    EXPECT_STREQ("a.txt", file.szName);
    EXPECT_EQ(Md5("hello"), file.szMD5);
    EXPECT_EQ("hello", ReadWholeFile(Base() + ".IRD"));
}

TEST_F(KoCIRDWriterTest, ArchiveFilesAreReadableByAllWhateverTheUmaskAndKeepTheirBits)
{
    const StrictUmask strict;
    KoCIRD ird;
    ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
    EXPECT_EQ(0644u, ModeOf(Base() + ".IRD"));
    EXPECT_EQ(0644u, ModeOf(Base() + ".IRH"));
    // Compaction's new files take the bits of those they replace.
    ASSERT_EQ(1, Patch(ird, "\\a", std::string(50, 'a')));
    // Going from 50 bytes to 1 frees 49 of the 50 appended, far above the 15 percent asked for, so
    // Optimize() really replaces both files.
    ASSERT_EQ(1, Patch(ird, "\\a", "a"));
    ASSERT_EQ(1, ird.Optimize(15.0f));
    EXPECT_EQ(0644u, ModeOf(Base() + ".IRD"));
    EXPECT_EQ(0644u, ModeOf(Base() + ".IRH"));
    ird.CloseIRD();
    // The two modes differ from each other and from 0644, so a default mode, or bits taken from
    // the wrong file, would be noticed.
    ASSERT_EQ(0, chmod((Base() + ".IRD").c_str(), 0664));
    ASSERT_EQ(0, chmod((Base() + ".IRH").c_str(), 0640));
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 0));
    // The archive was just compacted, so it needs new free space: growing frees the 1 old byte and
    // shrinking then frees 49 more.
    ASSERT_EQ(1, Patch(ird, "\\a", std::string(50, 'b')));
    ASSERT_EQ(1, Patch(ird, "\\a", "b"));
    ASSERT_EQ(1, ird.Optimize(15.0f));
    EXPECT_EQ(0664u, ModeOf(Base() + ".IRD"));
    EXPECT_EQ(0640u, ModeOf(Base() + ".IRH"));
    // An archive made again in place of one keeps its bits too.
    ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
    EXPECT_EQ(0664u, ModeOf(Base() + ".IRD"));
    EXPECT_EQ(0640u, ModeOf(Base() + ".IRH"));
    ird.CloseIRD();
}

TEST_F(KoCIRDWriterTest, PatchingShorterLongerAndSameLengthContent)
{
    KoCIRD ird;
    ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
    ASSERT_EQ(1, Patch(ird, "\\a.txt", "0123456789"));

    // Shorter: the tail of the old region becomes a free record, the bytes go to its head.
    ASSERT_EQ(1, Patch(ird, "\\a.txt", "abc", 200));
    Index index = ReadIndex(Base());
    ASSERT_EQ(2, index.header.nNodeNum);
    EXPECT_EQ(10u, index.header.dwAppendedSize);
    // In node 0 nNext is the first free record and nChild the last. With a single free record both
    // are 2; after the next patch they are 2 and 3.
    EXPECT_EQ(2, index.nodes[0].nNext);
    EXPECT_EQ(2, index.nodes[0].nChild);
    EXPECT_EQ(1u, index.nodes[0].dwOffset); // free records
    EXPECT_EQ(7u, index.nodes[0].dwLength); // free bytes
    EXPECT_EQ(0u, index.nodes[1].dwOffset);
    EXPECT_EQ(3u, index.nodes[1].dwLength);
    EXPECT_EQ(Md5("abc"), index.nodes[1].szMD5);
    EXPECT_EQ(202u, index.nodes[1].ftLastWriteTime.dwLowDateTime);
    // Attributes of 0 mark a record as free.
    EXPECT_EQ(0u, index.nodes[2].dwAttributes);
    EXPECT_EQ(-2, index.nodes[2].nNext);
    // A free record uses nParent as its link back to the record before it, here the list head 0.
    // Record 3 will later point back to 2 in the same way.
    EXPECT_EQ(0, index.nodes[2].nParent);
    EXPECT_EQ(3u, index.nodes[2].dwOffset);
    EXPECT_EQ(7u, index.nodes[2].dwLength);
    // The file is not cut and the freed bytes are not cleared: "abc" covers the first three and
    // "3456789" stays.
    EXPECT_EQ("abc3456789", ReadWholeFile(Base() + ".IRD"));

    // Longer: the whole old region is freed and the bytes are appended.
    ASSERT_EQ(1, Patch(ird, "\\a.txt", "ABCDEFGHIJKL"));
    index = ReadIndex(Base());
    ASSERT_EQ(3, index.header.nNodeNum);
    // The size grows by the full new content, 10 + 12 = 22, and the entry moves to offset 10.
    EXPECT_EQ(22u, index.header.dwAppendedSize);
    EXPECT_EQ(2, index.nodes[0].nNext);
    EXPECT_EQ(3, index.nodes[0].nChild);
    EXPECT_EQ(2u, index.nodes[0].dwOffset);
    // 7 bytes from the first patch and 3 from this one. The regions 0 to 2 and 3 to 9 touch but
    // stay two records, so freed neighbours are not merged.
    EXPECT_EQ(10u, index.nodes[0].dwLength);
    EXPECT_EQ(3, index.nodes[2].nNext);
    EXPECT_EQ(2, index.nodes[3].nParent);
    EXPECT_EQ(-2, index.nodes[3].nNext);
    EXPECT_EQ(0u, index.nodes[3].dwOffset);
    EXPECT_EQ(3u, index.nodes[3].dwLength);
    EXPECT_EQ(10u, index.nodes[1].dwOffset);
    EXPECT_EQ(12u, index.nodes[1].dwLength);
    EXPECT_EQ("abc3456789ABCDEFGHIJKL", ReadWholeFile(Base() + ".IRD"));

    // Same length: overwritten in place, no node added.
    DebugCapture log;
    ASSERT_EQ(1, Patch(ird, "\\a.txt", "abcdefghijkl"));
    index = ReadIndex(Base());
    EXPECT_EQ(3, index.header.nNodeNum);
    EXPECT_EQ(2u, index.nodes[0].dwOffset);
    EXPECT_EQ(10u, index.nodes[1].dwOffset);
    EXPECT_EQ(Md5("abcdefghijkl"), index.nodes[1].szMD5);
    EXPECT_EQ("abc3456789abcdefghijkl", ReadWholeFile(Base() + ".IRD"));
    // The length is the same but the letters differ in case, so the digest changes and no warning
    // is due.
    EXPECT_EQ(std::string::npos, log.Text().find("MD5 hash collision"));

    // The same content again: the digest warning once per patch, still no free record.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(1, Patch(ird, "\\a.txt", "abcdefghijkl"));
    const std::string warning = "KoCIRDResource::_PatchFile() : detected MD5 hash collision(\\a.txt)(Avatar)";
    const std::string text = log.Text();
    const size_t first = text.find(warning);
    ASSERT_NE(std::string::npos, first);
    EXPECT_NE(std::string::npos, text.find(warning, first + 1));
    // A third search starting after the second hit must fail, which proves exactly two warnings
    // for the two patches.
    EXPECT_EQ(std::string::npos, text.find(warning, text.find(warning, first + 1) + 1));
    index = ReadIndex(Base());
    EXPECT_EQ(3, index.header.nNodeNum);
    EXPECT_EQ(2u, index.nodes[0].dwOffset);
    ird.CloseIRD();

    // A new open reads the saved files, so these checks cover what was written and not just the
    // state in memory.
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ(1, ird.CheckListIntegrity());
    EXPECT_EQ(1, ird.CheckFileIntegrity());
    EXPECT_EQ("abcdefghijkl", ReadEntry(ird, "a.txt"));
}

TEST_F(KoCIRDWriterTest, NewChildrenFollowTheFirstAndFoldersAreMadeOnTheWay)
{
    KoCIRD ird;
    ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
    // Each file holds its own path as content, so a later read shows which patch an entry came
    // from.
    for (const char *path : {"\\d\\1", "\\d\\2", "\\d\\3", "\\d\\e.x\\4"})
        ASSERT_EQ(1, Patch(ird, path, path));
    ird.CloseIRD();
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    // The folder e.x is kept under the name e.
    EXPECT_EQ((std::vector<std::string>{"1", "e", "3", "2"}), FindAll(ird, "d\\*", 0));
    EXPECT_EQ("\\d\\e.x\\4", ReadEntry(ird, "d\\e\\4"));
    EXPECT_EQ(1, ird.CheckListIntegrity());
}

TEST_F(KoCIRDWriterTest, MakeIRDPacksAFolderTree)
{
    const std::string src = m_dir.File("src");
    std::filesystem::create_directories(src + "/sub/deep");
    std::filesystem::create_directories(src + "/x.y");
    WriteWholeFile(src + "/a.txt", "alpha");
    WriteWholeFile(src + "/sub/b.txt", "bravo");
    WriteWholeFile(src + "/sub/.hidden", "skipped");
    WriteWholeFile(src + "/sub/deep/c.bin", std::string(70000, 'c'));
    WriteWholeFile(src + "/x.y/z", "zulu");
    const char *names[] = {"a.txt", "sub", "x.y", "missing"};

    KoCIRD ird;
    DebugCapture log;
    ASSERT_EQ(1, ird.MakeIRD(Base().c_str(), src.c_str(), names, 4));
    // MakeIRD() leaves the object without an open archive, so OpenIRD() has to come before any
    // reading.
    EXPECT_EQ(nullptr, ird.m_pIRDResource);
    // A name that cannot be found is logged and passed over; the rest is still packed and the
    // result stays 1.
    EXPECT_NE(std::string::npos, log.Text().find("Error occured in GetFileAttributesEx( " + src + "\\missing )"));

    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ(1, ird.CheckListIntegrity());
    EXPECT_EQ(1, ird.CheckFileIntegrity());
    // Folders count as well as files. The missing name and .hidden have no node.
    EXPECT_EQ(7, ird.GetTotalFileNum()); // a.txt, sub, b.txt, deep, c.bin, x, z
    EXPECT_EQ("alpha", ReadEntry(ird, "a.txt"));
    EXPECT_EQ("bravo", ReadEntry(ird, "sub\\b.txt"));
    EXPECT_EQ(std::string(70000, 'c'), ReadEntry(ird, "sub\\deep\\c.bin"));
    EXPECT_EQ("zulu", ReadEntry(ird, "x\\z"));
    EXPECT_EQ("<none>", ReadEntry(ird, "sub\\.hidden"));
    KoIRDFILEINFO info;
    KoCIRDFile *entry = ird.OpenFile("a.txt");
    ASSERT_NE(nullptr, entry);
    entry->GetFileInfo(&info);
    ird.CloseFile(entry);
    EXPECT_EQ(0x20u, info.dwAttributes);
    // A FILETIME counts 100 ns steps from 1601, so the high half of a present-day time is not 0.
    // This shows the times were taken from the file on disk.
    EXPECT_NE(0u, info.ftLastWriteTime.dwHighDateTime);
}

TEST_F(KoCIRDWriterTest, AppendFilesReportsProgressAndFillsTheTarget)
{
    const std::string src = m_dir.File("src");
    std::filesystem::create_directories(src);
    WriteWholeFile(src + "/one", "1");
    WriteWholeFile(src + "/two", "22");
    KoCIRD ird;
    ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
    std::vector<ProgressCall> calls;
    ird.SetMakeIRDHandler(RecordProgress, reinterpret_cast<uintptr_t>(&calls));
    const char *names[] = {"one", "two"};
    ASSERT_EQ(1, ird.AppendFiles(src.c_str(), names, 2, "T"));
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(g_szIRDSearching, calls[0].text);
    EXPECT_EQ(0, calls[0].index);
    EXPECT_EQ(0, calls[0].total);
    // Two names, each file counted once more because a base folder is given.
    EXPECT_EQ(src + "\\one", calls[1].text);
    EXPECT_EQ(1, calls[1].index);
    EXPECT_EQ(4, calls[1].total);
    EXPECT_EQ(2, calls[2].index);
    // An empty list of names is reported as 0, not as a success with nothing done.
    EXPECT_EQ(0, ird.AppendFiles(src.c_str(), names, 0, nullptr));
    ird.CloseIRD();

    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ("22", ReadEntry(ird, "T\\two"));
    calls.clear();
    ird.SetMakeIRDHandler(RecordProgress, reinterpret_cast<uintptr_t>(&calls));
    EXPECT_EQ(1, ird.CheckFileIntegrity());
    // The start, the two files and the end. The folder T has no content to check and gets no call,
    // though it counts in the total of 3.
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ(g_szIRDSearching, calls[0].text);
    EXPECT_EQ("one", calls[1].text);
    EXPECT_EQ(1, calls[1].index); // node index less one: T is node 1
    EXPECT_EQ(3, calls[1].total);
    EXPECT_EQ(g_szIRDCheckDone, calls[3].text);
    EXPECT_EQ(3, calls[3].index);
    EXPECT_EQ(3, calls[3].total);
}

TEST_F(KoCIRDWriterTest, OptimizeCompactsAtTheRatio)
{
    KoCIRD ird;
    ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
    ASSERT_EQ(1, Patch(ird, "\\a", std::string(90, 'a')));
    ASSERT_EQ(1, Patch(ird, "\\sub\\b", std::string(10, 'b')));
    EXPECT_EQ(0, ird.Optimize(0.0f)); // no free record
    // Emptying b frees its 10 bytes as record 4, while b itself stays in the tree with length 0.
    ASSERT_EQ(1, Patch(ird, "\\sub\\b", ""));
    // 10 free bytes of 100 appended: 10 percent.
    EXPECT_EQ(0, ird.Optimize(15.0f));
    // Nodes a, sub, b and one free record: the refused call changed nothing.
    EXPECT_EQ(4, ReadIndex(Base()).header.nNodeNum);
    // 90 to 80 bytes frees 10 more, so 20 of 100 are free. That is 20 percent and passes the limit
    // of 15.
    ASSERT_EQ(1, Patch(ird, "\\a", std::string(80, 'A')));
    EXPECT_EQ(1, ird.Optimize(15.0f));

    const Index index = ReadIndex(Base());
    EXPECT_EQ(3, index.header.nNodeNum);
    // The appended size stays at 100 although the data file is now 80 bytes long, so after a
    // compaction it must not be taken for the file's length.
    EXPECT_EQ(100u, index.header.dwAppendedSize);
    EXPECT_EQ(1, index.header.nRootIndex);
    EXPECT_TRUE(IsZero(index.nodes[0]));
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(0u, index.nodes[i].dwAttributes);
    EXPECT_EQ(std::string(80, 'A'), ReadWholeFile(Base() + ".IRD"));
    for (const char *left : {".IRD.new", ".IRH.new", ".IRH.tmp"})
        EXPECT_FALSE(std::filesystem::exists(Base() + left)) << left;
    // The new index holds the kept records only.
    EXPECT_EQ(sizeof(KoIRDHEADER) + 4 * sizeof(KoIRDFILEINFO), ReadWholeFile(Base() + ".IRH").size());
    // The free list is empty again, so even a limit of 0 gives compaction nothing to do.
    EXPECT_EQ(0, ird.Optimize(0.0f));

    // The archive goes on working: patched further and read back.
    ASSERT_EQ(1, Patch(ird, "\\sub\\b", "bb"));
    ird.CloseIRD();
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ(1, ird.CheckListIntegrity());
    EXPECT_EQ(1, ird.CheckFileIntegrity());
    EXPECT_EQ(std::string(80, 'A'), ReadEntry(ird, "a"));
    EXPECT_EQ("bb", ReadEntry(ird, "sub\\b"));
}

TEST_F(KoCIRDWriterTest, CompactionKeepsTheCurrentFolder)
{
    KoCIRD ird;
    ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
    ASSERT_EQ(1, Patch(ird, "\\a", std::string(50, 'a')));
    ASSERT_EQ(1, Patch(ird, "\\a", "a"));    // free record 2
    ASSERT_EQ(1, Patch(ird, "\\d\\x", "x")); // d is node 3, x node 4
    // SetCurFolder() returns the number of the node it selected, which is the number that
    // compaction is about to change.
    ASSERT_EQ(3, ird.SetCurFolder("\\d"));
    ASSERT_EQ(1, ird.Optimize(15.0f));
    // d is node 2 now; what lies at 3 is the file x.
    const std::string data = "y";
    // Patch() would go back to the root and hide the point of the test. With the old number 3
    // still in use, the new file would be aimed at the file x instead of the folder d.
    EXPECT_EQ(1, ird.PatchFile("\\y", data.data(), 1, Md5(data).c_str(), Times(1)));
    ird.CloseIRD();
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ("y", ReadEntry(ird, "d\\y"));
    EXPECT_EQ(1, ird.CheckListIntegrity());
}

TEST_F(KoCIRDWriterTest, SeparateUnpacksBesideTheArchiveFolder)
{
    KoCIRD ird;
    ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
    ASSERT_EQ(1, Patch(ird, "\\a.txt", "alpha"));
    ASSERT_EQ(1, Patch(ird, "\\sub\\b.txt", "bravo"));
    ASSERT_EQ(1, Patch(ird, "\\sub\\deep\\c.txt", "charlie"));
    ird.CloseIRD();
    std::filesystem::create_directories(m_dir.File("Data/Avatar.IRD/sub"));
    // This file is in the way of an unpacked one, to show that Separate() leaves an existing file
    // alone.
    WriteWholeFile(m_dir.File("Data/Avatar.IRD/sub/b.txt"), "mine");

    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    std::vector<ProgressCall> calls;
    ird.SetMakeIRDHandler(RecordProgress, reinterpret_cast<uintptr_t>(&calls));
    // With 1 the target folder is named after the data file, Avatar.IRD, next to the archive's
    // folder; with 0, further down, it is the archive's own folder Avatar.
    EXPECT_EQ(1, ird.Separate(1));
    EXPECT_EQ("alpha", ReadWholeFile(m_dir.File("Data/Avatar.IRD/a.txt")));
    EXPECT_EQ("mine", ReadWholeFile(m_dir.File("Data/Avatar.IRD/sub/b.txt")));
    EXPECT_EQ("charlie", ReadWholeFile(m_dir.File("Data/Avatar.IRD/sub/deep/c.txt")));
    // a.txt, sub, b.txt, deep and c.txt are five nodes. The file b.txt that was not overwritten is
    // still counted.
    EXPECT_EQ(6u, calls.size()); // the start and one call per node
    EXPECT_EQ(5, calls.back().index);
    EXPECT_EQ(5, calls.back().total);

    EXPECT_EQ(1, ird.Separate(0));
    EXPECT_EQ("bravo", ReadWholeFile(m_dir.File("Data/Avatar/sub/b.txt")));
}

TEST_F(KoCIRDWriterTest, SeparateWritesNothingOutsideItsFolder)
{
    // The archive is built by the test helper because PatchFile() refuses paths such as \..\a, so
    // these names could not all be written through KoCIRD.
    KoIRDTestArchive archive;
    archive.AddFile(KOIRD_ROOT, "ok.txt", "fine");
    archive.AddFile(KOIRD_ROOT, "..", "up");
    archive.AddFile(KOIRD_ROOT, "a..b", "dots");
    archive.AddFile(KOIRD_ROOT, "x\\..\\..\\escape.txt", "escape");
    archive.AddFile(KOIRD_ROOT, "x/y", "slash");
    archive.AddFile(KOIRD_ROOT, "C:evil.txt", "drive");
    // A file below a folder with a refused name must not be unpacked either.
    const int folder = archive.AddFolder(KOIRD_ROOT, "..");
    archive.AddFile(folder, "below.txt", "below");
    archive.Write(Base());
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    DebugCapture log;
    ird.Separate(1);
    const std::string unpacked = m_dir.File("Data/Avatar.IRD");
    EXPECT_EQ("fine", ReadWholeFile(unpacked + "/ok.txt"));
    size_t files = 0;
    // The whole scratch folder is counted, not just the target, since x\..\..\escape.txt taken
    // from Data/Avatar.IRD would end up in Data.
    for (auto &entry : std::filesystem::recursive_directory_iterator(m_dir.Path()))
        files += entry.is_regular_file();
    EXPECT_EQ(3u, files); // the archive's two files and ok.txt
    for (const char *name : {"(..)", "(a..b)", "(x\\..\\..\\escape.txt)", "(x/y)", "(C:evil.txt)"})
        EXPECT_NE(std::string::npos, log.Text().find(std::string("_Separate() : invalid file name") + name)) << name;
}

TEST_F(KoCIRDWriterTest, FileCheckNamesEveryDamagedEntry)
{
    KoCIRD ird;
    ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
    ASSERT_EQ(1, Patch(ird, "\\a.txt", "alpha"));
    ASSERT_EQ(1, Patch(ird, "\\b.txt", "bravo"));
    ASSERT_EQ(1, Patch(ird, "\\c.txt", "charlie"));
    ird.CloseIRD();
    // The contents lie one after the other: alpha at 0 to 4, bravo at 5 to 9, charlie at 10 to 16.
    // Byte 12 is therefore the "a" of charlie. The lengths stay the same, so only the digests can
    // reveal the change.
    std::string data = ReadWholeFile(Base() + ".IRD");
    data[0] = 'A';  // in a.txt
    data[12] = 'C'; // in c.txt
    WriteWholeFile(Base() + ".IRD", data);
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    DebugCapture log;
    // The check does not stop at the first bad entry: c.txt is named too, after the intact b.txt.
    EXPECT_EQ(0, ird.CheckFileIntegrity());
    // The list check looks at the links between nodes and not at the contents, so it still passes.
    EXPECT_EQ(1, ird.CheckListIntegrity());
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("contents of File (a.txt) is corrupted (Avatar)"));
    EXPECT_EQ(std::string::npos, text.find("contents of File (b.txt)"));
    EXPECT_NE(std::string::npos, text.find("contents of File (c.txt) is corrupted (Avatar)"));
}

TEST_F(KoCIRDWriterTest, ListCheckCountsTreeAndFreeRecords)
{
    KoIRDTestArchive archive;
    const int a = archive.AddFile(KOIRD_ROOT, "a", "1");
    const int sub = archive.AddFolder(KOIRD_ROOT, "sub");
    archive.AddFile(sub, "b", "2");
    archive.Write(Base());
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ(1, ird.CheckListIntegrity());
    // A node cut out of the tree is missed; a cycle ends the count.
    archive.Node(a).nNext = KOIRD_NONE;
    archive.Write(Base());
    // OpenIRD() accepts an index with broken links; it takes CheckListIntegrity() to find them. It
    // is also called here on an object that already has an archive open.
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ(0, ird.CheckListIntegrity());
    archive.Node(a).nNext = sub;
    archive.Node(sub).nNext = a;
    archive.Write(Base());
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ(0, ird.CheckListIntegrity());
}

TEST_F(KoCIRDWriterTest, WritersRefuseWhatTheyCannotDo)
{
    KoCIRD ird;
    const std::string data = "x";
    EXPECT_EQ(0, ird.PatchFile("\\a", data.data(), 1, "", Times(1)));
    // Optimize() has three results: 1 for a finished compaction, 0 when there is too little to
    // gain, and -1 when it cannot work on the archive.
    EXPECT_EQ(-1, ird.Optimize(15.0f));
    EXPECT_EQ(0, ird.CheckListIntegrity());
    EXPECT_EQ(0, ird.Separate(1));

    DebugCapture log;
    ird.SetMakeIRDHandler(nullptr, 0); // an unopened back end
    EXPECT_EQ(0, ird.PatchFile("\\a", data.data(), 1, "", Times(1)));
    EXPECT_NE(std::string::npos, log.Text().find("KoCIRDResource::PatchFile() : IRD is not ready()"));
    EXPECT_EQ(-1, ird.Optimize(15.0f));
    EXPECT_NE(std::string::npos, log.Text().find("KoCIRDResource::Optimize(15.000000) : IRD is not ready()"));
    EXPECT_EQ(0, ird.CheckListIntegrity());
    EXPECT_EQ(0, ird.CheckFileIntegrity());
    const char *names[] = {"a"};
    EXPECT_EQ(0, ird.AppendFiles(nullptr, names, 1, nullptr));
    EXPECT_NE(std::string::npos, log.Text().find("KoCIRDResource::AppendFiles() : IRD is not ready()"));

    ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
    ASSERT_EQ(1, Patch(ird, "\\a", "a"));
    // A path needs a leading backslash and a name after it, and neither "." nor ".." may be a part
    // of it.
    for (const char *path : {"a", "", "\\", "\\..\\a", "\\.\\a"})
    {
        log.Reset();
        EXPECT_EQ(0, Patch(ird, path, "x")) << path;
        EXPECT_NE(std::string::npos, log.Text().find("KoCIRDResource::PatchFile() : invalid path(")) << path;
    }
    // A file and a folder of the same name do not replace each other.
    EXPECT_EQ(0, Patch(ird, "\\a\\b", "x"));
    ASSERT_EQ(1, Patch(ird, "\\f\\b", "x"));
    EXPECT_EQ(0, Patch(ird, "\\f", "x"));
    ird.CloseIRD();

    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    // The refused patches must have left no half-linked nodes in the saved index.
    EXPECT_EQ(1, ird.CheckListIntegrity());
    log.Reset();
    EXPECT_EQ(0, Patch(ird, "\\a", "b"));
    EXPECT_NE(std::string::npos, log.Text().find("KoCIRDResource::PatchFile() : IRD is not EditMode(Avatar)"));
    EXPECT_EQ(-1, ird.Optimize(15.0f));
}

TEST_F(KoCIRDWriterTest, WritesGoOnlyBelowAFolder)
{
    const std::string src = m_dir.File("src");
    std::filesystem::create_directories(src);
    WriteWholeFile(src + "/one", "1");
    const char *names[] = {"one"};
    KoCIRD ird;
    ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
    ASSERT_EQ(1, Patch(ird, "\\d\\a.txt", "alpha"));
    DebugCapture log;
    ASSERT_EQ(2, ird.SetCurFolder("\\d\\a.txt")); // a file can be selected ...
    const std::string data = "x";
    EXPECT_EQ(0, ird.PatchFile("\\b.txt", data.data(), 1, Md5(data).c_str(), Times(1))); // ... but holds nothing
    EXPECT_NE(std::string::npos,
              log.Text().find("KoCIRDResource::PatchFile() : current folder(2) is not a folder(Avatar)"));
    EXPECT_EQ(0, ird.AppendFiles(src.c_str(), names, 1, nullptr));
    EXPECT_NE(std::string::npos,
              log.Text().find("KoCIRDResource::AppendFiles() : current folder(2) is not a folder(Avatar)"));
    // Still d and a.txt: both refusals came before a node was added.
    EXPECT_EQ(2, ird.GetTotalFileNum());
    ASSERT_EQ(1, ird.SetCurFolder("\\d"));
    EXPECT_EQ(1, ird.AppendFiles(src.c_str(), names, 1, nullptr));
    ird.CloseIRD();

    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ(1, ird.CheckListIntegrity());
    EXPECT_EQ("1", ReadEntry(ird, "d\\one"));
}

TEST_F(KoCIRDWriterTest, FailedPatchKeepsTheCurrentFolder)
{
    {
        // The inner block ends this object before the data file is resized behind its back.
        KoCIRD ird;
        ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
    }
    // A data file at the format's 4 GiB limit (sparse): a byte more does not fit.
    std::error_code ec;
    // 0xffffffff is the largest value a 32-bit offset or size can hold, one byte short of 4 GiB.
    std::filesystem::resize_file(Base() + ".IRD", 0xffffffffull, ec);
    if (ec)
        GTEST_SKIP() << "no room for a sparse 4 GiB file";
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 0));
    DebugCapture log;
    const std::string data = "hello";
    EXPECT_EQ(0, ird.PatchFile("\\new\\a.txt", data.data(), 5, Md5(data).c_str(), Times(1)));
    EXPECT_NE(std::string::npos, log.Text().find("data file is full"));
    // The folder "new" is made on the way to a.txt before the data is written, so a failure has to
    // take it back as well.
    EXPECT_EQ(0, ird.GetTotalFileNum());
    // The folder made for the failed patch is gone and no longer the current one.
    EXPECT_EQ(1, ird.PatchFile("\\empty.txt", "", 0, Md5("").c_str(), Times(1)));
    ird.CloseIRD();
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ(1, ird.GetTotalFileNum());
    EXPECT_EQ("", ReadEntry(ird, "\\empty.txt"));
    EXPECT_EQ(1, ird.CheckListIntegrity());
}

TEST_F(KoCIRDWriterTest, DataThatDoesNotReachTheDiskLeavesTheIndexAsItWas)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    {
        KoCIRD ird;
        ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
    }
    // Every write to the data file fails, but only once stdio flushes its buffer.
    std::filesystem::remove(Base() + ".IRD");
    // /dev/full can be opened for writing but fails the writes with "no space left", so OpenIRD()
    // succeeds and the error comes later.
    ASSERT_EQ(0, symlink("/dev/full", (Base() + ".IRD").c_str()));
    const std::string src = m_dir.File("src");
    std::filesystem::create_directories(src);
    WriteWholeFile(src + "/one", "1");

    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 0));
    DebugCapture log;
    // Five bytes fit in the stdio buffer, so writing them seems to work. The data must be flushed
    // and checked before the index is saved, or the index would name bytes that never arrived.
    EXPECT_EQ(0, Patch(ird, "\\a.txt", "hello"));
    EXPECT_NE(std::string::npos, log.Text().find("KoCIRDResource::WriteIndex() : failed to write data(Avatar)"));
    EXPECT_EQ(0, ird.GetTotalFileNum());
    const char *names[] = {"one"};
    EXPECT_EQ(0, ird.AppendFiles(src.c_str(), names, 1, nullptr));
    EXPECT_EQ(0, ird.GetTotalFileNum());
    // The index file is still as empty as NewIRD() left it; not even a header was written.
    EXPECT_EQ("", ReadWholeFile(Base() + ".IRH"));
}

TEST(KoBaseName, FindsTheNameAfterTheLastSeparator)
{
    struct Case
    {
        const char *path;
        const char *suffix;
        const char *name;
    };
    const Case cases[] = {
        {"a\\b\\c.txt", nullptr, "c.txt"},
        {"a\\b\\", nullptr, "b\\"},
        {"c.txt", nullptr, "c.txt"},
        {"a/b\\c", nullptr, "c"},
        {"a\\b/c", nullptr, "c"},
        {"a\\b//", nullptr, "b//"},
        {"", nullptr, ""},
        {"a\\b.irdx\\", "\\", "b.irdx\\"},
        {"dir\\name.IRD", ".IRD", "name.IRD"},
        {"dir\\.IRD", ".IRD", "dir\\.IRD"}, // no separator before the suffix
    };
    for (const Case &c : cases)
    {
        // The functions take a char *, so each case gets its own writable copy, and the last check
        // compares it with the original.
        std::string path = c.path;
        std::string suffix = c.suffix ? c.suffix : "";
        char *result = c.suffix ? gfnBaseNameSfx(path.data(), static_cast<unsigned>(path.size()), suffix.data(),
                                                 static_cast<unsigned>(suffix.size()))
                                : gfnBaseName(path.data());
        EXPECT_STREQ(c.name, result) << c.path;
        EXPECT_EQ(c.path, path); // unchanged
    }
    // In code page 932 the byte '\' can be the second byte of a character.
    PlatformSetSystemCodePage(932);
    std::string path = "dir\\\x95\\";
    // 0x95 followed by the backslash byte is one character in code page 932, so the name is both
    // bytes.
    EXPECT_STREQ("\x95\\", gfnBaseName(path.data()));
    // The code page is a setting of the process, so it is set here for the tests that follow.
    PlatformSetSystemCodePage(949);
}

namespace
{
// Set by the parent before the fork; the child inherits the value with the rest of its memory.
int g_stopAtStep = 0;

void StopAtStep(int step)
{
    if (step == g_stopAtStep)
        _exit(0);
}
} // namespace

TEST_F(KoCIRDWriterTest, CompactionEndedAtAnyStepOpensAsBeforeOrAsAfter)
{
    // The child is forked, so it works on this test's archive.
    testing::FLAGS_gtest_death_test_style = "fast";
    for (int step = 1; step <= 5; ++step)
    {
        SCOPED_TRACE(testing::Message() << "ended after step " << step);
        {
            KoCIRD ird;
            ASSERT_EQ(1, ird.NewIRD(Base().c_str()));
            ASSERT_EQ(1, Patch(ird, "\\a", std::string(50, 'a')));
            ASSERT_EQ(1, Patch(ird, "\\a", "A")); // leaves a free record of 50 bytes
            ASSERT_EQ(1, Patch(ird, "\\d\\x", "x"));
        }
        // a, its free record, d and x: 4 nodes, which compaction brings down to 3.
        const int nodesBefore = ReadIndex(Base()).header.nNodeNum;
        g_stopAtStep = step;
        EXPECT_EXIT(
            {
                g_pfnIRDSwapStep = StopAtStep;
                KoCIRD ird;
                if (ird.OpenIRD(Base().c_str(), 0) == 1)
                    ird.Optimize(15.0f);
                _exit(1);
            },
            testing::ExitedWithCode(0), "");

        KoCIRD ird;
        ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
        EXPECT_EQ(1, ird.CheckListIntegrity());
        EXPECT_EQ(1, ird.CheckFileIntegrity());
        EXPECT_EQ("A", ReadEntry(ird, "a"));
        EXPECT_EQ("x", ReadEntry(ird, "d\\x"));
        // Before the commit the old archive stands; from it on, the compacted one.
        const int nodesAfter = ReadIndex(Base()).header.nNodeNum;
        // Step 3 is the commit: ended after step 1 or 2 the old index with 4 nodes counts, from
        // step 3 on the new one with 3.
        EXPECT_EQ(step < 3 ? nodesBefore : nodesBefore - 1, nodesAfter);
        // The old data file has the 50 bytes of the first patch and 1 for x; the new one has 1
        // byte for each of the two files.
        EXPECT_EQ(step < 3 ? 51u : 1u + 1u, ReadWholeFile(Base() + ".IRD").size());
        for (const char *left : {".IRD.new", ".IRH.new", ".IRH.tmp"})
            EXPECT_FALSE(std::filesystem::exists(Base() + left)) << left;
    }
}

TEST_F(KoCIRDWriterTest, CompactionRenumbersTheRoot)
{
    // Node 1 is a free record of 50 bytes; the root is node 2.
    KoIRDTestArchive archive;
    const int a = archive.AddFile(KOIRD_ROOT, "a", std::string(50, 'a'));
    const int b = archive.AddFile(KOIRD_ROOT, "b", "b");
    archive.Header().nRootIndex = b;
    // These lines turn a into a free record by hand: free attribute, no successor, the list head
    // as parent. Node 0 then needs a as first and last record, a count of 1 and 50 free bytes.
    archive.Node(a).dwAttributes = KOIRD_ATTR_FREE;
    archive.Node(a).nNext = KOIRD_NONE;
    archive.Node(a).nParent = 0;
    archive.Node(b).nNext = KOIRD_NONE;
    archive.Node(0).nNext = a;
    archive.Node(0).nChild = a;
    archive.Node(0).dwOffset = 1;
    archive.Node(0).dwLength = 50;
    archive.Write(Base());

    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 0));
    // Confirms that the index built by hand is consistent, so a failure further down comes from
    // the compaction.
    ASSERT_EQ(1, ird.CheckListIntegrity());
    ASSERT_EQ(1, ird.Optimize(15.0f));
    const Index after = ReadIndex(Base());
    EXPECT_EQ(1, after.header.nNodeNum);
    // With the free record gone b moves from node 2 to node 1, and the root index has to follow;
    // left at 2 it would point past the last node.
    EXPECT_EQ(1, after.header.nRootIndex);
    EXPECT_STREQ("b", after.nodes[1].szName);
    ird.CloseIRD();
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ(1, ird.CheckListIntegrity());
    EXPECT_EQ("b", ReadEntry(ird, "b"));
}
