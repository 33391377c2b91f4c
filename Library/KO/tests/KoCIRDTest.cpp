/*
 * Tests reading packed archives, each a pair of files: an .IRH index of linked node records and an
 * .IRD data file. KoIRDTestArchive builds the tree in memory, a test may damage it, and Write puts
 * the pair into a scratch folder where KoCIRD opens it. KoCIRD is a handle over a back end,
 * m_pIRDResource, and OpenFile returns entries that belong to that back end. The tests cover path
 * lookup, wildcard search, reading, refusal of broken indexes, and how long entries live.
 * DebugCapture collects the log text, which often is the only sign of why a call failed.
 */
#include "KoCIRD.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/KoIRDTestArchive.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Korean names in code page 949. The trail byte of the second is the letter 'A'; the third
// differs from it only in that byte ('a'), which must not count as the same name.
const std::string kGa = "\xb0\xa1.txt";
const std::string kGak = "\x81\x41.dat";
// Folding case byte by byte would turn both trail bytes into the same letter, so a lookup has to
// treat the two bytes of a character as one unit.
const std::string kGakLower = "\x81\x61.dat";

// The archive Data\Avatar\Avatar of these tests:
//   a.txt, sub\ (b.txt, Deep\ (c.bin), q\), Help\Tips\ (t1..t3), eyecatch\ (pictures), two Korean
//   names; next.bin follows c.bin in the data file so that reading past c.bin would show.
class KoCIRDTest : public ::testing::Test
{
  protected:
    // Only builds the archive in memory. Each test calls Write itself, so it can add entries or
    // spoil records first. Nodes are numbered in the order they are added, starting at 1: a.txt is
    // 1, sub is 2 and b.txt is 3. The broken index cases rely on these numbers.
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.File("Data/Avatar"));
        // Home of the second archive, a sibling of Data/Avatar so that "..\Item" leads to it.
        std::filesystem::create_directories(m_dir.File("Data/Item"));
        m_a = m_archive.AddFile(KOIRD_ROOT, "a.txt", "alpha");
        m_sub = m_archive.AddFolder(KOIRD_ROOT, "sub");
        m_archive.AddFile(m_sub, "b.txt", "bravo");
        m_deep = m_archive.AddFolder(m_sub, "Deep");
        m_archive.AddFile(m_deep, "c.bin", "charlie!");
        m_archive.AddFile(m_deep, "next.bin", "NEXT");
        m_q = m_archive.AddFolder(m_sub, "q");
        const int help = m_archive.AddFolder(KOIRD_ROOT, "Help");
        const int tips = m_archive.AddFolder(help, "Tips");
        for (const char *name : {"t1.txt", "t2.txt", "t3.txt"})
            m_archive.AddFile(tips, name, name);
        const int eye = m_archive.AddFolder(KOIRD_ROOT, "eyecatch");
        // Chosen for the wildcard rules: an extension that begins with another one, an upper-case
        // name and a name without a dot.
        for (const char *name : {"e1.jpg", "e2.jpgx", "e3.png", "E4.JPG", "noext", "a.dds"})
            m_archive.AddFile(eye, name, name);
        m_archive.AddFile(KOIRD_ROOT, kGa, "ga");
        m_archive.AddFile(KOIRD_ROOT, kGak, "gak");
    }

    // The path without an extension, as both Write and OpenIRD take it; the two files add .IRH and
    // .IRD.
    std::string Base() const
    {
        return m_dir.File("Data/Avatar/Avatar");
    }

  public:
    // Public because the spoil functions of BrokenIndexIsRefused are no members of the fixture:
    // they reach these through a KoCIRDTest reference.
    ScratchDir m_dir;
    KoIRDTestArchive m_archive;
    // Node numbers returned by the builder, used to compare SetCurFolder results and to pick
    // records to damage.
    int m_a = 0, m_sub = 0, m_deep = 0, m_q = 0;
};
} // namespace

TEST_F(KoCIRDTest, OpensAnArchiveByNameWhateverItsExtension)
{
    m_archive.Write(Base());
    KoCIRD ird;
    // Before an archive is open the count is -1 and the name null, which tells this state from an
    // open archive with no nodes.
    EXPECT_EQ(0, ird.IsReady());
    EXPECT_EQ(-1, ird.GetTotalFileNum());
    EXPECT_EQ(nullptr, ird.GetIRDFileName());
    // The extension is dropped, so .xyz still finds Avatar.IRH and Avatar.IRD.
    ASSERT_EQ(1, ird.OpenIRD((Base() + ".xyz").c_str(), 1));
    EXPECT_EQ(1, ird.IsReady());
    EXPECT_STREQ("Avatar", ird.GetIRDFileName());
    EXPECT_EQ(m_dir.File("Data/Avatar/"), ird.GetIRDPathName());
    // The total is the header's node count, so folders are counted along with files.
    EXPECT_EQ(m_archive.Header().nNodeNum, ird.GetTotalFileNum());
    EXPECT_EQ(1, ird.CloseIRD());
    EXPECT_EQ(0, ird.IsReady());
    EXPECT_EQ(-1, ird.GetTotalFileNum());
}

TEST_F(KoCIRDTest, ResolvesEntryPaths)
{
    m_archive.Write(Base());
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    struct Case
    {
        const char *folder; // current folder, null for the root
        std::string path;
        std::string content;
    };
    // Either slash works, a leading one starts at the root, and letter case is ignored. A step
    // that begins with a single dot is skipped, even ".hidden", which names no folder. With sub as
    // the current folder, "a.txt" is not found: there is no fallback to the root.
    const Case cases[] = {
        {nullptr, "a.txt", "alpha"},
        {nullptr, "A.TXT", "alpha"},
        {nullptr, "\\sub\\b.txt", "bravo"},
        {nullptr, "/SUB/B.txt", "bravo"},
        {nullptr, "sub\\.\\b.txt", "bravo"},
        {nullptr, "sub\\.hidden\\b.txt", "bravo"},
        {nullptr, "sub\\deep\\..\\b.txt", "bravo"},
        {nullptr, "sub\\Deep\\c.bin", "charlie!"},
        {nullptr, "..\\a.txt", "<none>"},
        {nullptr, "b.txt", "<none>"},
        {nullptr, kGa, "ga"},
        {nullptr, kGak, "gak"},
        {nullptr, kGakLower, "<none>"},
        {"sub", "b.txt", "bravo"},
        {"sub", "..\\a.txt", "alpha"},
        {"sub", "\\a.txt", "alpha"},
        {"sub", "deep\\c.bin", "charlie!"},
        {"sub", "a.txt", "<none>"},
        {"\\sub\\Deep", "..\\..\\a.txt", "alpha"},
    };
    for (const Case &c : cases)
    {
        // The result is not checked. For the rows that repeat "sub", the name is looked up below
        // sub itself, which fails and leaves sub current, as the rows need. A null folder goes
        // back to the root.
        ird.SetCurFolder(c.folder);
        EXPECT_EQ(c.content, ReadEntry(ird, c.path.c_str())) << (c.folder ? c.folder : "<root>") << " : " << c.path;
    }
}

TEST_F(KoCIRDTest, SetCurFolderSelectsFoldersAndKeepsTheOldOneOnFailure)
{
    m_archive.Write(Base());
    KoCIRD ird;
    // SetCurFolder returns the node number of the folder, -1 for the root and -2 for failure. With
    // no archive open it fails.
    EXPECT_EQ(-2, ird.SetCurFolder("sub"));
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ(m_sub, ird.SetCurFolder("sub"));
    EXPECT_EQ(m_q, ird.SetCurFolder("q")); // one letter, relative to sub
    EXPECT_EQ(-2, ird.SetCurFolder("missing"));
    EXPECT_EQ(-2, ird.SetCurFolder("\\..")); // ".." at the root
    // Both failures above left q current, so ".." leads to sub and from there to Deep.
    EXPECT_EQ(m_deep, ird.SetCurFolder("..\\Deep"));
    EXPECT_EQ("charlie!", ReadEntry(ird, "c.bin"));
    EXPECT_EQ(-1, ird.SetCurFolder(""));
    EXPECT_EQ("alpha", ReadEntry(ird, "a.txt"));
    EXPECT_EQ(m_sub, ird.SetCurFolder("sub"));
    EXPECT_EQ(-1, ird.SetCurFolder(nullptr));
    EXPECT_EQ("alpha", ReadEntry(ird, "a.txt"));
}

TEST_F(KoCIRDTest, SearchListsAFolderInChainOrder)
{
    m_archive.Write(Base());
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    // The first child added starts the chain; each later one is linked right after it.
    EXPECT_EQ((std::vector<std::string>{"t1.txt", "t3.txt", "t2.txt"}), FindAll(ird, "Help\\Tips\\*.*", 0));
    // Insertion right after the first child reverses the rest: e1.jpg stays in front, then come
    // the others from the last added, a.dds, back to e2.jpgx.
    EXPECT_EQ((std::vector<std::string>{"e1.jpg", "a.dds", "noext", "E4.JPG", "e3.png", "e2.jpgx"}),
              FindAll(ird, "eyecatch\\*", 0));
}

TEST_F(KoCIRDTest, WildcardSearchKeepsItsQuirks)
{
    m_archive.Write(Base());
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    struct Case
    {
        const char *text;
        std::vector<std::string> names;
    };
    // Results come in chain order, which is why noext stands before e2.jpgx. "*.d" takes a.dds
    // because "d" begins "dds", and "*.jpg" leaves out E4.JPG because of its case. A pattern
    // without a dot, such as "?1", does not look at the extension. An unknown folder and an empty
    // one both give an empty list.
    const Case cases[] = {
        // The extension is matched as a prefix, a name without a dot matches any '*', case counts.
        {"eyecatch\\*.jpg", {"e1.jpg", "noext", "e2.jpgx"}},
        {"eyecatch\\*.d", {"a.dds", "noext"}},
        {"eyecatch\\e?.p*", {"e3.png"}},
        {"eyecatch\\E?.*", {"E4.JPG"}},
        {"eyecatch\\?1", {"e1.jpg"}},
        {"eyecatch\\*.gif", {"noext"}},
        {"missing\\*.*", {}},
        {"sub\\q\\*.*", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.names, FindAll(ird, c.text, 0)) << c.text;
}

TEST_F(KoCIRDTest, RecursiveSearchDescendsAndClimbsBack)
{
    m_archive.Write(Base());
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    // The search starts in sub and goes down into Deep. The folder q is not listed although its
    // name is one letter long, and next.bin fails on the length of its stem.
    EXPECT_EQ((std::vector<std::string>{"b.txt", "c.bin"}), FindAll(ird, "\\sub\\?.*", 1));
    // Folder names carry no dot, so "*" takes them whole; the walk goes into each after it.
    EXPECT_EQ((std::vector<std::string>{"a.txt", kGa, "eyecatch", "noext", "Help", "Tips", "t1.txt", "t3.txt", "t2.txt",
                                        "sub", "b.txt", "q", "Deep"}),
              FindAll(ird, "*.txt", 1));
    // Without a wildcard the search is by name, folders with children never match, and the search
    // goes below the folder only when asked to.
    EXPECT_EQ((std::vector<std::string>{"c.bin"}), FindAll(ird, "C.BIN", 1));
    // c.bin lies two folders below the root, so a search of the root alone misses it.
    EXPECT_TRUE(FindAll(ird, "c.bin", 0).empty());
    EXPECT_TRUE(FindAll(ird, "sub", 0).empty());
    // q has no children, so unlike sub it can be found by name.
    EXPECT_EQ((std::vector<std::string>{"q"}), FindAll(ird, "\\sub\\q", 0));
}

TEST_F(KoCIRDTest, EntriesReadLikeStdioFiles)
{
    m_archive.Write(Base());
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    KoCIRDFile *entry = ird.OpenFile("sub\\Deep\\c.bin");
    ASSERT_NE(nullptr, entry);
    KoIRDFILEINFO info;
    ASSERT_EQ(1, entry->GetFileInfo(&info));
    EXPECT_STREQ("c.bin", info.szName);
    EXPECT_EQ(8u, info.dwLength);
    EXPECT_EQ(0x12345678u, info.ftLastWriteTime.dwLowDateTime);
    EXPECT_STREQ("ee4c01a8d795a2666442302bf0848d1d", info.szMD5);

    // Valid positions run from 0 to length - 1, here 0 to 7, for all three origins. A refused seek
    // returns 0 and leaves the position where it was.
    EXPECT_EQ(0, entry->fSeek(8, SEEK_SET)); // the length itself is out of bounds
    EXPECT_EQ(0, entry->fTell());
    EXPECT_EQ(0, entry->fSeek(-1, SEEK_SET));
    EXPECT_EQ(1, entry->fSeek(7, SEEK_SET));
    EXPECT_EQ('!', entry->fGetC());
    // The end is reported as soon as the last byte has been read. A stdio stream would report it
    // only after a read had failed.
    EXPECT_EQ(1, entry->fEOF());
    EXPECT_EQ(-1, entry->fGetC()); // not the 'N' of the next entry
    EXPECT_EQ(8, entry->fTell());
    // 8 - 3 gives position 5. Later -2 from there gives 3, while 3 + 5 would be 8 and is refused.
    EXPECT_EQ(1, entry->fSeek(-3, SEEK_END));
    EXPECT_EQ(5, entry->fTell());
    EXPECT_EQ(0, entry->fSeek(0, SEEK_END));
    EXPECT_EQ(1, entry->fSeek(-2, SEEK_CUR));
    EXPECT_EQ(3, entry->fTell());
    EXPECT_EQ(0, entry->fSeek(5, SEEK_CUR));
    // 3 is none of the origins SEEK_SET, SEEK_CUR and SEEK_END.
    EXPECT_EQ(0, entry->fSeek(0, 3));
    EXPECT_EQ(0, entry->fEOF());
    char buffer[100];
    // From position 3 only five of the 100 bytes asked for are left. A short read returns that
    // count, the next one returns 0, and neither counts as an error.
    EXPECT_EQ(5u, entry->fRead(buffer, sizeof(buffer)));
    EXPECT_EQ("rlie!", std::string(buffer, 5));
    EXPECT_EQ(1, entry->fEOF());
    EXPECT_EQ(0u, entry->fRead(buffer, sizeof(buffer)));
    EXPECT_EQ(0, entry->fError());
#ifdef KOPATCH
    EXPECT_NE(nullptr, entry->GetFIlePointer()); // the patch client's spelling
#else
    EXPECT_NE(nullptr, entry->GetFilePointer());
#endif
    EXPECT_EQ(entry->GetResource(), ird.m_pIRDResource);
    ird.CloseFile(entry);
}

TEST_F(KoCIRDTest, TwoEntriesReadAlternatelyKeepTheirOwnPositions)
{
    m_archive.Write(Base());
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    KoCIRDFile *a = ird.OpenFile("a.txt");
    KoCIRDFile *b = ird.OpenFile("sub\\b.txt");
    ASSERT_TRUE(a && b);
    std::string ta, tb;
    // Both texts are five characters long. Each round takes one byte from either entry, once
    // through fGetC and once through fRead, so a position shared by the two would mix up the
    // texts.
    for (int i = 0; i < 5; ++i)
    {
        ta += static_cast<char>(a->fGetC());
        char c;
        ASSERT_EQ(1u, b->fRead(&c, 1));
        tb += c;
    }
    EXPECT_EQ("alpha", ta);
    EXPECT_EQ("bravo", tb);
    ird.CloseFile(a);
    ird.CloseFile(b);
}

TEST_F(KoCIRDTest, EntriesCanBeReadFromSeveralThreads)
{
    // The texts differ in every byte, and the marks at each 97th position show blocks that arrive
    // shifted or out of order, which a run of equal digits would hide.
    std::string big1(100000, '1'), big2(100000, '2');
    for (size_t i = 0; i < big1.size(); i += 97)
        big1[i] = 'x', big2[i] = 'y';
    m_archive.AddFile(KOIRD_ROOT, "big1", big1);
    m_archive.AddFile(KOIRD_ROOT, "big2", big2);
    m_archive.Write(Base());
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    std::string got1, got2;
    // An entry that fails to open leaves the output empty, so the comparison in the main thread
    // fails. Each thread reads its own entry; the handle and its back end are shared.
    auto reader = [&ird](const char *name, std::string *out) {
        KoCIRDFile *entry = ird.OpenFile(name);
        if (!entry)
            return;
        *out = ReadEntryText(entry);
        ird.CloseFile(entry);
    };
    std::thread t1(reader, "big1", &got1), t2(reader, "big2", &got2);
    t1.join();
    t2.join();
    // Compared inside EXPECT_TRUE so that a failure does not print 100000 characters.
    EXPECT_TRUE(got1 == big1);
    EXPECT_TRUE(got2 == big2);
}

TEST_F(KoCIRDTest, PathLeavingTheArchiveReachesTheArchiveItNames)
{
    m_archive.Write(Base());
    KoIRDTestArchive item;
    item.AddFile(KOIRD_ROOT, "x.dds", "texture");
    item.Write(m_dir.File("Data/Item/Item"));
    KoCIRD avatar, items;
    ASSERT_EQ(1, avatar.OpenIRD(Base().c_str(), 1));
    // The path leaves Data/Avatar for Data/Item, where an archive exists on disk but is not open
    // yet. Only once items has opened it does the same path succeed.
    EXPECT_EQ("<none>", ReadEntry(avatar, "..\\Item\\x.dds"));
    ASSERT_EQ(1, items.OpenIRD(m_dir.File("Data/Item/Item").c_str(), 1));
    KoCIRDFile *entry = avatar.OpenFile("..\\Item\\x.dds");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(items.m_pIRDResource, entry->GetResource());
    EXPECT_EQ("texture", ReadEntryText(entry));
    avatar.CloseFile(entry); // handed to the archive that opened it
    // The close went through avatar, yet the open count of the back end that owns the entry has to
    // drop.
    EXPECT_EQ(0, items.m_pIRDResource->GetOpenFileNum());

    DebugCapture log;
    // Nine steps up are refused with a message in the log, and no entry is returned.
    EXPECT_EQ(nullptr, avatar.OpenFile("..\\..\\..\\..\\..\\..\\..\\..\\..\\x.dds"));
    EXPECT_NE(std::string::npos, log.Text().find("Invalid File Path(..\\..\\"));
}

TEST_F(KoCIRDTest, InnerDotDotStaysInsideTheArchiveWhereverItLies)
{
    // An install deep enough that a path to another archive would reach MAX_PATH.
    std::string deep = m_dir.File("Data");
    // Each round adds 22 characters, so a path that starts out shorter ends between MAX_PATH - 30
    // and MAX_PATH - 9.
    while (deep.size() < MAX_PATH - 30)
        deep += "/folder_of_the_install";
    std::filesystem::create_directories(deep);
    const std::string base = deep + "/Avatar";
    m_archive.Write(base);
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(base.c_str(), 1));
    DebugCapture log;
    // Each path steps back with ".." after entering a folder and never rises above the root. The
    // last one goes down two folders and up two, which leaves a.txt at the root.
    for (const char *path : {"\\sub\\..\\a.txt", "sub\\Deep\\..\\b.txt", "\\sub\\q\\..\\..\\a.txt"})
    {
        KoCIRDFile *entry = ird.OpenFile(path);
        ASSERT_NE(nullptr, entry) << path << "\n" << log.Text();
        // The entry has to come from this archive's own back end, and the check after the loop
        // makes sure no path was turned down as invalid on the way.
        EXPECT_EQ(ird.m_pIRDResource, entry->GetResource());
        ird.CloseFile(entry);
    }
    EXPECT_EQ(std::string::npos, log.Text().find("Invalid File Path")) << log.Text();
    // A path that climbs out of the archive in its middle is not looked for elsewhere.
    EXPECT_EQ(nullptr, ird.OpenFile("sub\\..\\..\\Item\\x.dds"));
    EXPECT_NE(std::string::npos, log.Text().find("unable to find file"));
}

TEST_F(KoCIRDTest, OnlyVersionZeroPointTwoOpens)
{
    struct Case
    {
        const char *magic;
        const char *version;
        int opens;
    };
    // The magic is not compared, so XYZ opens as well. The version has to match as a whole: "0.21"
    // is refused although it begins with "0.2".
    const Case cases[] = {{"IRD", "0.2", 1}, {"XYZ", "0.2", 1}, {"IRD", "0.3", 0}, {"IRD", "0.21", 0}, {"IRD", "", 0}};
    for (const Case &c : cases)
    {
        // m_archive is kept from case to case, so old text must go first. The last case copies no
        // version bytes and would otherwise still read 0.21.
        memset(m_archive.Header().szMagic, 0, 16);
        memcpy(m_archive.Header().szMagic, c.magic, 3);
        memcpy(m_archive.Header().szVersion, c.version, strlen(c.version));
        m_archive.Write(Base());
        DebugCapture log;
        KoCIRD ird;
        EXPECT_EQ(c.opens, ird.OpenIRD(Base().c_str(), 1)) << c.magic << " " << c.version;
        EXPECT_EQ(c.opens, ird.IsReady());
        if (!c.opens)
        {
            EXPECT_NE(std::string::npos,
                      log.Text().find(std::string(") : version(") + c.version + ") mismatch(Avatar)"));
        }
    }
}

TEST_F(KoCIRDTest, BrokenIndexIsRefused)
{
    // The spoil function damages a copy of the archive before it is written. The log member is a
    // part of the expected message: "truncated" for a bad count, or the number of the node at
    // which the check stops.
    struct Case
    {
        const char *what;
        void (*spoil)(KoIRDTestArchive &, KoCIRDTest &);
        const char *log;
    };
    // Node 0 is no tree record: faults in the root index and in the ends of the free chain are
    // reported under it. Links between tree records are reported at the record that holds the
    // link, not at the one it points to.
    const Case cases[] = {
        {"negative count", [](KoIRDTestArchive &a, KoCIRDTest &) { a.Header().nNodeNum = -1; }, "truncated"},
        {"count past the file", [](KoIRDTestArchive &a, KoCIRDTest &) { a.Header().nNodeNum += 1; }, "truncated"},
        {"huge count", [](KoIRDTestArchive &a, KoCIRDTest &) { a.Header().nNodeNum = 0x7fffffff; }, "truncated"},
        {"root out of range", [](KoIRDTestArchive &a, KoCIRDTest &) { a.Header().nRootIndex = 1000; }, "node(0)"},
        {"free chain out of range", [](KoIRDTestArchive &a, KoCIRDTest &) { a.Node(0).nNext = -5; }, "node(0)"},
        // The free chain's ends name live records: the next patch would relink a tree record.
        {"free chain starts at a live record", [](KoIRDTestArchive &a, KoCIRDTest &t) { a.Node(0).nNext = t.m_a; },
         "node(0)"},
        {"free chain ends at a live record", [](KoIRDTestArchive &a, KoCIRDTest &t) { a.Node(0).nChild = t.m_sub; },
         "node(0)"},
        {"next out of range", [](KoIRDTestArchive &a, KoCIRDTest &t) { a.Node(t.m_a).nNext = 1000; }, "node(1)"},
        {"next is node 0", [](KoIRDTestArchive &a, KoCIRDTest &t) { a.Node(t.m_a).nNext = 0; }, "node(1)"},
        {"parent is node 0", [](KoIRDTestArchive &a, KoCIRDTest &t) { a.Node(t.m_sub).nParent = 0; }, "node(2)"},
        {"child of a file", [](KoIRDTestArchive &a, KoCIRDTest &t) { a.Node(t.m_a).nChild = t.m_sub; }, "node(1)"},
        {"child out of range", [](KoIRDTestArchive &a, KoCIRDTest &t) { a.Node(t.m_sub).nChild = -7; }, "node(2)"},
        {"unterminated name", [](KoIRDTestArchive &a, KoCIRDTest &t) { memset(a.Node(t.m_a).szName, 'n', 256); },
         "node(1)"},
        {"unterminated digest", [](KoIRDTestArchive &a, KoCIRDTest &t) { memset(a.Node(t.m_a).szMD5, 'd', 64); },
         "node(1)"},
        {"bytes past the data file", [](KoIRDTestArchive &a, KoCIRDTest &t) { a.Node(t.m_a).dwOffset = 0xfffffff0; },
         "node(1)"},
        {"unknown attributes", [](KoIRDTestArchive &a, KoCIRDTest &t) { a.Node(t.m_sub).dwAttributes = 0x30; },
         "node(2)"},
        // Tree links to free records: a compaction would drop the record and leave the link dangling.
        {"root is a free record",
         [](KoIRDTestArchive &a, KoCIRDTest &t) { a.Node(t.m_a).dwAttributes = KOIRD_ATTR_FREE; }, "node(0)"},
        {"child is a free record",
         [](KoIRDTestArchive &a, KoCIRDTest &t) { a.Node(a.Node(t.m_sub).nChild).dwAttributes = KOIRD_ATTR_FREE; },
         "node(2)"},
        {"parent is a free record",
         [](KoIRDTestArchive &a, KoCIRDTest &t) {
             // sub is made a proper free record, without a child and with parent 0, so that it
             // passes its own check. The first fault met is then b.txt, node 3, whose parent is
             // now free.
             a.Node(t.m_sub).dwAttributes = KOIRD_ATTR_FREE;
             a.Node(t.m_sub).nChild = KOIRD_NONE;
             a.Node(t.m_sub).nParent = 0;
         },
         "node(3)"}, // b.txt, the first child of sub
        {"next is a free record",
         [](KoIRDTestArchive &a, KoCIRDTest &t) { a.Node(a.Node(t.m_a).nNext).dwAttributes = KOIRD_ATTR_FREE; },
         "node(1)"},
    };
    for (const Case &c : cases)
    {
        // A fresh copy for each case, so that damage does not add up and each message has one
        // cause.
        KoIRDTestArchive archive = m_archive;
        c.spoil(archive, *this);
        archive.Write(Base());
        DebugCapture log;
        KoCIRD ird;
        EXPECT_EQ(0, ird.OpenIRD(Base().c_str(), 1)) << c.what;
        EXPECT_EQ(0, ird.IsReady());
        EXPECT_NE(std::string::npos, log.Text().find("KoCIRDResource::OpenIRD(")) << c.what;
        EXPECT_NE(std::string::npos, log.Text().find(c.log)) << c.what << ": " << log.Text();
    }
    // A header cut short, and a data file shorter than its entries.
    m_archive.Write(Base());
    // 20 bytes are too few for the header, so the open fails before any node can be checked.
    std::string index = ReadWholeFile(Base() + ".IRH");
    WriteWholeFile(Base() + ".IRH", index.substr(0, 20));
    KoCIRD ird;
    EXPECT_EQ(0, ird.OpenIRD(Base().c_str(), 1));
    m_archive.Write(Base());
    // Ten bytes hold no more than "alpha" and "bravo", so the entries after them reach past the
    // end of the data file. The intact index was written again first, which leaves the data file
    // as the only fault.
    WriteWholeFile(Base() + ".IRD", m_archive.Data().substr(0, 10));
    EXPECT_EQ(0, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ(0, ird.IsReady());
}

TEST_F(KoCIRDTest, MissingFilesAreReported)
{
    KoCIRD ird;
    DebugCapture log;
    EXPECT_EQ(0, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_NE(std::string::npos, log.Text().find(") : Failed to open header(Avatar)"));
    // An empty index file is enough to get past the first step, so the message now names the data
    // file. This shows that the header is opened before the data.
    WriteWholeFile(Base() + ".IRH", "");
    log.Reset();
    EXPECT_EQ(0, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_NE(std::string::npos, log.Text().find(") : Failed to open data(Avatar)"));
}

TEST_F(KoCIRDTest, SelfLinkedNodeIsReportedAsCorruptTree)
{
    // The link names a live record within range, so OpenIRD accepts it; only a walk along the
    // chain can notice. sub is the last node of the root chain, and a search for a name that does
    // not exist has to reach it.
    m_archive.Node(m_sub).nNext = m_sub;
    m_archive.Write(Base());
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    DebugCapture log;
    EXPECT_EQ("<none>", ReadEntry(ird, "missing.txt"));
    EXPECT_NE(std::string::npos, log.Text().find("KoCIRDResource::FindChild : ird tree index(" + std::to_string(m_sub) +
                                                 ") is corrupted(Avatar)"));
    log.Reset();
    // The wildcard search walks the chain with its own check and its own message.
    FindAll(ird, "*.*", 1);
    EXPECT_NE(std::string::npos, log.Text().find("IRD List is corrupted(Avatar)"));
}

TEST_F(KoCIRDTest, LongerCyclesEndTheWalks)
{
    // a.txt -> sub -> a.txt: no node points at itself, yet the chain never ends.
    m_archive.Node(m_sub).nNext = m_a;
    // Comparing a node with its own link does not catch this loop of two, so the walks need a
    // limit on their steps.
    m_archive.Node(m_a).nNext = m_sub;
    m_archive.Write(Base());
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    DebugCapture log;
    EXPECT_EQ("<none>", ReadEntry(ird, "missing.txt"));
    EXPECT_NE(std::string::npos, log.Text().find("is corrupted(Avatar)"));
    // The search may list nodes more than once before it gives up, but the number of results has
    // to stay within about twice the node count.
    EXPECT_LE(FindAll(ird, "*.*", 1).size(), static_cast<size_t>(2 * m_archive.Header().nNodeNum + 4));
    EXPECT_NE(std::string::npos, log.Text().find("IRD List is corrupted(Avatar)"));
}

TEST_F(KoCIRDTest, EmptyIndexIsAnEmptyArchive)
{
    WriteWholeFile(Base() + ".IRH", "");
    WriteWholeFile(Base() + ".IRD", "");
    KoCIRD ird;
    // Two empty files open as a valid archive with no nodes.
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
    EXPECT_EQ(0, ird.GetTotalFileNum());
    // -2 and not -1 as in a filled archive, since there is no root to select.
    EXPECT_EQ(-2, ird.SetCurFolder(""));
    EXPECT_EQ(nullptr, ird.FindFirstFileA(nullptr, "*.*", 1));
    EXPECT_EQ("<none>", ReadEntry(ird, "a.txt"));
}

TEST_F(KoCIRDTest, NoEntryOpensInEditMode)
{
    m_archive.Write(Base());
    KoCIRD ird;
    // The second argument is 0 here, which selects edit mode; the other tests pass 1 to read
    // entries.
    ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 0));
    DebugCapture log;
    EXPECT_EQ(nullptr, ird.OpenFile("a.txt"));
    EXPECT_NE(std::string::npos,
              log.Text().find("KoCIRDResource::OpenFile(a.txt) : cannot open file when m_bEditMode is TRUE(Avatar)"));
    // The refusal also holds for opening by node number; 1 is a.txt.
    EXPECT_EQ(nullptr, ird.m_pIRDResource->OpenFile(1));
}

TEST_F(KoCIRDTest, BackEndRefusesToCloseWhileEntriesAreOpen)
{
    m_archive.Write(Base());
    // Uses the back end directly, without a KoCIRD in front of it. Its CloseIRD refuses while an
    // entry is open and lists the names of those entries, and the archive stays usable.
    KoCIRDResource resource;
    ASSERT_EQ(1, resource.OpenIRD(Base().c_str(), 1));
    KoCIRDFile *entry = resource.OpenFile("a.txt");
    ASSERT_NE(nullptr, entry);
    DebugCapture log;
    EXPECT_EQ(0, resource.CloseIRD());
    EXPECT_NE(std::string::npos, log.Text().find("KoCIRDResource::CloseIRD() : some files which is opened by "
                                                 "KoCIRDResource::OpenFile() are still not closed yet(Avatar)\n"));
    EXPECT_NE(std::string::npos, log.Text().find("\t(a.txt) is not closed\n"));
    EXPECT_EQ(1, resource.IsReady());
    EXPECT_EQ("alpha", ReadEntryText(entry));
    resource.CloseFile(entry);
    EXPECT_EQ(1, resource.CloseIRD());
    EXPECT_EQ(0, resource.IsReady());
}

TEST_F(KoCIRDTest, EntriesOutliveTheHandleThatOpenedThem)
{
    m_archive.Write(Base());
    KoCIRDFile *first = nullptr;
    KoCIRDFile *second = nullptr;
    {
        KoCIRD ird;
        ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
        first = ird.OpenFile("a.txt");
        second = ird.OpenFile("sub\\b.txt");
        ASSERT_TRUE(first && second);
        // The handle lets go of its back end and reports success although two entries are open.
        // This differs from calling CloseIRD on the back end itself, which would refuse.
        EXPECT_EQ(1, ird.CloseIRD());
        EXPECT_EQ(0, ird.IsReady());
        // Reopening gives a fresh back end; the old entries still read their own archive.
        ASSERT_EQ(1, ird.OpenIRD(Base().c_str(), 1));
        // The old back end is still alive because of its entries, so the new one cannot have the
        // same address.
        EXPECT_NE(first->GetResource(), ird.m_pIRDResource);
        EXPECT_EQ("alpha", ReadEntryText(first));
        ird.CloseFile(first);
    }
    // The handle is gone; the last entry closes its archive through any handle.
    EXPECT_EQ("bravo", ReadEntryText(second));
    // This handle never opened an archive. CloseFile works all the same, because the entry knows
    // the back end it belongs to.
    KoCIRD other;
    other.CloseFile(second);
}

#if defined(__x86_64__) || defined(__i386__)
namespace
{
// The table slot of a virtual member function: in this ABI a pointer to one holds 1 plus the
// slot's byte offset.
template <class F> size_t SlotOf(F member)
{
    // A member function pointer is two words in this ABI: the function or slot value, then an
    // adjustment of the object address. Only the first word is used.
    static_assert(sizeof(F) == 2 * sizeof(uintptr_t));
    uintptr_t words[2];
    memcpy(words, &member, sizeof(words));
    // With 8-byte pointers a first word of 17 gives (17 - 1) / 8, slot 2.
    return (words[0] - 1) / sizeof(void *);
}
} // namespace

TEST(KoIRDInterfaces, OperationsKeepTheirSlotOrder)
{
    // An entry's nine operations come first, in their order.
    EXPECT_EQ(0u, SlotOf(&KoCIRDFile::GetFileInfo));
    EXPECT_EQ(1u, SlotOf(&KoCIRDFile::GetResource));
    EXPECT_EQ(2u, SlotOf(&KoCIRDFile::fRead));
    EXPECT_EQ(3u, SlotOf(&KoCIRDFile::fGetC));
    EXPECT_EQ(4u, SlotOf(&KoCIRDFile::fSeek));
    EXPECT_EQ(5u, SlotOf(&KoCIRDFile::fTell));
    EXPECT_EQ(6u, SlotOf(&KoCIRDFile::fError));
    EXPECT_EQ(7u, SlotOf(&KoCIRDFile::fEOF));
#ifdef KOPATCH
    EXPECT_EQ(8u, SlotOf(&KoCIRDFile::GetFIlePointer));
#else
    EXPECT_EQ(8u, SlotOf(&KoCIRDFile::GetFilePointer));
#endif
    // A back end's destructor comes first (two slots in this ABI), then the operations in order.
    const size_t slots[] = {
        SlotOf(&KoIResource::Clear),          SlotOf(&KoIResource::IsReady),
        SlotOf(&KoIResource::OpenIRD),        SlotOf(&KoIResource::CloseIRD),
        SlotOf(&KoIResource::SetCurFolder),   SlotOf(&KoIResource::OpenFile),
        SlotOf(&KoIResource::CloseFile),      SlotOf(&KoIResource::FindFirstFile),
        SlotOf(&KoIResource::FindNextFile),   SlotOf(&KoIResource::FindClose),
        SlotOf(&KoIResource::Separate),       SlotOf(&KoIResource::GetIRDFileName),
        SlotOf(&KoIResource::GetIRDPathName), SlotOf(&KoIResource::GetTotalFileNum),
        SlotOf(&KoIResource::GetLock),
    };
    // Slots 0 and 1 belong to the destructor, so Clear is expected at 2 and GetLock, the 15th
    // operation, at 16.
    for (size_t i = 0; i < sizeof(slots) / sizeof(slots[0]); ++i)
        EXPECT_EQ(2 + i, slots[i]) << i;
}
#endif
