/*
 * Exercises the Kodb calls and the KoDBManager behind them: the list of search folders, the slots
 * that handles index, and loading and saving databases as binary or HTML files. The manager is one
 * object for the whole process, so each test that adds folders has to take them out again, and the
 * path tests count relative to what they find. The fixture does this bookkeeping for tests that go
 * through its Open and AddPath. Most file tests then follow one path: open or create by name, fill
 * a table, save, perhaps alter the file on disk, and open or reload it to compare the result.
 */
#include "KoBinaryStream.h"
#include "KoDB.h"
#include "KoDBManager.h"
#include "KoStreamTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
// Search folders a and b (in this order) under a scratch folder. The manager lives as long as
// the process, so everything a test adds to it is taken away again.
class KodbFolders : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::filesystem::create_directory(m_dir.File("a"));
        std::filesystem::create_directory(m_dir.File("b"));
        // The order of these two calls is the search order: a is looked at first, and it is also
        // where a created file goes.
        AddPath(Folder("a"));
        AddPath(Folder("b"));
    }
    // Handles a test has closed itself are still in m_handles and are closed a second time here,
    // and the same goes for folders already removed. Both calls therefore have to put up with
    // repeats.
    void TearDown() override
    {
        for (KoDBHANDLE handle : m_handles)
            KodbClose(handle);
        for (const std::string &folder : m_folders)
            KodbRemovePath(folder.c_str());
    }

    std::string Folder(const char *name) const
    {
        return m_dir.File(name);
    }
    std::string File(const char *path) const
    {
        return m_dir.File(path);
    }
    // Use this instead of calling KodbAddPath directly in a fixture test. Otherwise TearDown does
    // not know the folder, and NoFolderMeansNoDatabase, which expects an empty list, can fail
    // later in the same process.
    void AddPath(const std::string &folder)
    {
        KodbAddPath(folder.c_str());
        m_folders.push_back(folder);
    }
    // A failed open gives index -1 and is not recorded, so TearDown closes only slots that were
    // really handed out.
    KoDBHANDLE Open(const char *name, int create, KodbFORMAT format)
    {
        KoDBHANDLE handle = KodbOpen(name, create, format);
        if (handle.m_nIndex >= 0)
            m_handles.push_back(handle);
        return handle;
    }
    // Asks the manager afresh on each call, so after KodbClose it gives null instead of a stale
    // pointer.
    static KoDBDatabase *Database(KoDBHANDLE handle)
    {
        return KoDBManager::Get().GetDatabase(handle.m_nIndex);
    }
    // A null file set becomes an empty string, so the caller's path comparison fails instead of
    // dereferencing null.
    static std::string PathOf(KoDBHANDLE handle)
    {
        KoDBFileSet *files = KoDBManager::Get().GetFileSet(handle.m_nIndex);
        return files ? files->GetPath().CStr() : "";
    }

    // Members are destroyed after TearDown has run, so databases are closed and folders
    // unregistered while this object still exists.
    ScratchDir m_dir;
    std::vector<KoDBHANDLE> m_handles;
    std::vector<std::string> m_folders;
};

// A table "Items" keyed by id with one record per given id, the name "item<id>".
KoDBTable *MakeItems(KoDBHANDLE handle, std::initializer_list<int> ids)
{
    // After the table name come the number of columns, the index of the key column and then one
    // name and type pair per column. The count has to match the pairs that follow. The result is
    // null for a bad handle or a name already taken.
    KoDBTable *table = KodbCreateTable(handle, "Items", 2, 0, "id", KODB_INT, "name", KODB_STRING);
    if (!table)
        return nullptr;
    for (int id : ids)
    {
        KoUniValRecord record(2);
        record.Set(0, id);
        record.Set(1, ("item" + std::to_string(id)).c_str());
        table->AddRecord(record);
    }
    return table;
}

// Collects column 1 of each record in the order the table yields them. The table itself keeps the
// position between GetFirstRecord and GetNextRecord, so the loop body must not start another walk
// of the same table. A null table gives an empty list, which lets callers pass the result of
// KodbFindTable unchecked.
std::vector<std::string> Names(KoDBTable *table)
{
    std::vector<std::string> names;
    for (KoUniValRecord *r = table ? table->GetFirstRecord() : nullptr; r; r = table->GetNextRecord())
        names.push_back(r->GetCString(1));
    return names;
}
} // namespace

TEST(KoDBHashName, SumsEverySthCharacter)
{
    struct Case
    {
        const char *name;
        uint32_t hash;
    };
    // The empty name leaves the start value unchanged, and short names count each character. In
    // the 17-character name the letters a to h sit at the even indexes 0 to 14 and are summed,
    // while the final i at index 16 is left out. The byte 0xC5 is 197 unsigned but 197 - 256 = -59
    // as a signed char, hence the subtraction.
    const Case cases[] = {
        {"", 0xDEADBEEFu},
        {"ab", 0xDEADBEEFu + 'a' + 'b'},
        // 17 characters: every second one, from index 0 up to 15.
        {"a0b0c0d0e0f0g0h0i", 0xDEADBEEFu + 'a' + 'b' + 'c' + 'd' + 'e' + 'f' + 'g' + 'h'},
        // Characters count with their sign.
        {"\xC5", 0xDEADBEEFu - 59u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.hash, KoDBHashName(c.name)) << c.name;
}

TEST(KodbPaths, AddedOnceIgnoringCaseAndRemoved)
{
    // Whatever happens, the folders leave the manager's list for the tests after this one.
    struct Cleanup
    {
        // Being a destructor, this also runs when an ASSERT leaves the test early. Removing a
        // folder that is already gone changes nothing, so it does no harm after a full run.
        ~Cleanup()
        {
            KodbRemovePath("kodb_data");
            KodbRemovePath("kodb_other/");
        }
    } cleanup;
    KoDBManager &manager = KoDBManager::Get();
    const int before = manager.GetNumPaths();
    // Four additions make two entries. A name without a separator at its end is stored with a
    // backslash added, so the first three are the same folder, and the first spelling is the one
    // kept. A forward slash at the end counts as a separator and stays as it is.
    KodbAddPath("kodb_data");
    KodbAddPath("kodb_data\\");
    KodbAddPath("KODB_DATA");
    KodbAddPath("kodb_other/");
    ASSERT_EQ(before + 2, manager.GetNumPaths());
    EXPECT_STREQ("kodb_data\\", manager.GetPath(before).CStr());
    EXPECT_STREQ("kodb_other/", manager.GetPath(before + 1).CStr());
    // Matches the stored entry although both the case and the final backslash differ. The entries
    // behind it move up, so kodb_other/ goes from index before + 1 to before.
    KodbRemovePath("KODB_DATA");
    ASSERT_EQ(before + 1, manager.GetNumPaths());
    EXPECT_STREQ("kodb_other/", manager.GetPath(before).CStr());
    KodbRemovePath("kodb_missing");
    KodbRemovePath(nullptr);
    KodbRemovePath("KODB_OTHER/");
    EXPECT_EQ(before, manager.GetNumPaths());
}

TEST(KodbPaths, KoreanNamesCompareByWholeCharacters)
{
    // "갂" and "갵" in the Korean code page: one lead byte, trail bytes that read as 'A' and 'a'.
    // Two folders, however a byte-wise compare without case would see them.
    const char upper[] = "kodb_\x81\x41";
    const char lower[] = "kodb_\x81\x61";
    struct Cleanup
    {
        const char *a, *b;
        // The two arrays are declared before this object and so are destroyed after it, which
        // keeps both pointers valid here.
        ~Cleanup()
        {
            KodbRemovePath(a);
            KodbRemovePath(b);
        }
    } cleanup{upper, lower};
    KoDBManager &manager = KoDBManager::Get();
    const int before = manager.GetNumPaths();
    KodbAddPath(upper);
    KodbAddPath(lower);
    // Only the ASCII letters differ in case from the first folder and the Korean character is the
    // same, so this is a duplicate and the count stays at two.
    KodbAddPath("KODB_\x81\x41");
    ASSERT_EQ(before + 2, manager.GetNumPaths());
    // The entry for upper comes first in the list. A compare that folded the trail byte 0x61 to
    // 0x41 would remove that one instead, which the check of the remaining path would show.
    KodbRemovePath(lower);
    ASSERT_EQ(before + 1, manager.GetNumPaths());
    EXPECT_STREQ("kodb_\x81\x41\\", manager.GetPath(before).CStr());
}

TEST_F(KodbFolders, OpenFindsTheFirstFolderHoldingTheFile)
{
    // The file is only in b, so the search has to go past a. An empty file counts as a valid
    // database without tables.
    WriteWholeFile(File("b/x.udb"), "");
    KoDBHANDLE handle = Open("x", 0, KODB_FORMAT_BINARY);
    ASSERT_GE(handle.m_nIndex, 0);
    EXPECT_EQ(Folder("b") + "\\x.udb", PathOf(handle));
    EXPECT_STREQ("x", Database(handle)->GetName());

    // The HTML format looks for x.htm, which is in no folder.
    EXPECT_EQ(-1, Open("x", 0, KODB_FORMAT_HTML).m_nIndex);
    WriteWholeFile(File("a/x.htm"), "");
    KoDBHANDLE html = Open("x", 0, KODB_FORMAT_HTML);
    EXPECT_EQ(Folder("a") + "\\x.htm", PathOf(html));
    // The same name in the other format is a separate database with a slot of its own.
    EXPECT_NE(handle.m_nIndex, html.m_nIndex);
    EXPECT_FALSE(std::filesystem::exists(File("a/x.udb"))); // looking never creates
}

TEST_F(KodbFolders, FoldersAreWindowsPaths)
{
    std::filesystem::create_directory(File("Data"));
    WriteWholeFile(File("Data/Tables.udb"), "");
    // Neither the separator nor the case agrees with the disk: the folder is given as \DATA and
    // the file as tables, yet Data/Tables.udb has to be found.
    AddPath(m_dir.Path() + "\\DATA");
    KoDBHANDLE handle = Open("tables", 0, KODB_FORMAT_BINARY);
    EXPECT_GE(handle.m_nIndex, 0);
}

TEST_F(KodbFolders, CreateMakesAnEmptyFileInTheFirstFolderAndANewSlot)
{
    KoDBHANDLE first = Open("fresh", 1, KODB_FORMAT_BINARY);
    ASSERT_GE(first.m_nIndex, 0);
    // A created database is appended, so its index is the last slot.
    EXPECT_EQ(first.m_nIndex, KoDBManager::Get().GetNumSlots() - 1);
    EXPECT_TRUE(std::filesystem::exists(File("a/fresh.udb")));
    EXPECT_EQ(0u, std::filesystem::file_size(File("a/fresh.udb")));
    EXPECT_EQ(0, Database(first)->GetNumTables());

    // The file exists now, so a second call opens it; a missing one takes yet another slot.
    KoDBHANDLE again = Open("fresh", 1, KODB_FORMAT_BINARY);
    // Opening a file that is already open does not share its slot; each handle has its own.
    EXPECT_NE(first.m_nIndex, again.m_nIndex);
    KoDBHANDLE other = Open("fresh2", 1, KODB_FORMAT_HTML);
    EXPECT_EQ(KoDBManager::Get().GetNumSlots() - 1, other.m_nIndex);
    EXPECT_TRUE(std::filesystem::exists(File("a/fresh2.htm")));

    EXPECT_EQ(-1, Open("absent", 0, KODB_FORMAT_BINARY).m_nIndex);
    EXPECT_FALSE(std::filesystem::exists(File("a/absent.udb")));
}

TEST_F(KodbFolders, ClosedSlotsAreReusedByOpeningNotByCreating)
{
    WriteWholeFile(File("a/old.udb"), "");
    KoDBHANDLE handle = Open("old", 0, KODB_FORMAT_BINARY);
    ASSERT_GE(handle.m_nIndex, 0);
    KodbClose(handle);
    EXPECT_EQ(nullptr, Database(handle));
    EXPECT_EQ(nullptr, KodbFindTable(handle, "Items"));

    // At this point the slot of the closed database is free, but creating still takes a different
    // one.
    KoDBHANDLE created = Open("brand_new", 1, KODB_FORMAT_BINARY);
    EXPECT_NE(handle.m_nIndex, created.m_nIndex);
    // The first open got the slot that the search for a free one chose. Closing freed it and the
    // creation left it alone, so the same search ends there again.
    KoDBHANDLE reopened = Open("old", 0, KODB_FORMAT_BINARY);
    EXPECT_EQ(handle.m_nIndex, reopened.m_nIndex);
}

TEST_F(KodbFolders, NoFolderMeansNoDatabase)
{
    // These folders stay in m_folders, so TearDown removes them once more.
    for (const std::string &folder : m_folders)
        KodbRemovePath(folder.c_str());
    ASSERT_EQ(0, KoDBManager::Get().GetNumPaths());
    // Even with the create flag set there is no folder to put the file in, so the call fails.
    EXPECT_EQ(-1, Open("anything", 1, KODB_FORMAT_BINARY).m_nIndex);
}

TEST_F(KodbFolders, BadHandlesAreIgnored)
{
    // -1 is what a failed open returns, -5 is another negative index, and 1 << 20 (1048576) lies
    // far beyond the slots in use.
    for (int index : {-1, -5, 1 << 20})
    {
        KoDBHANDLE bad{index};
        KodbClose(bad);
        KodbReload(bad);
        KodbSave(bad, KODB_FORMAT_BINARY);
        EXPECT_EQ(nullptr, KodbCreateTable(bad, "T", 1, 0, "a", KODB_INT));
        EXPECT_EQ(nullptr, KodbFindTable(bad, "T"));
    }
}

TEST_F(KodbFolders, SaveAndOpenAgainInBinary)
{
    KoDBHANDLE handle = Open("shop", 1, KODB_FORMAT_BINARY);
    // The ids go in unsorted as 3, 1, 2 and are expected back in the order of the key column.
    ASSERT_NE(nullptr, MakeItems(handle, {3, 1, 2}));
    EXPECT_EQ(nullptr, KodbCreateTable(handle, "Items", 1, 0, "x", KODB_INT)); // name taken
    // No columns and a key index of -1, meaning no key column. Both have to survive the trip
    // through the file.
    KoDBTable *empty = KodbCreateTable(handle, "Empty", 0, -1);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(empty, KodbFindTable(handle, "Empty"));
    EXPECT_EQ(nullptr, KodbFindTable(handle, "items")); // names are case-sensitive
    KodbSave(handle, KODB_FORMAT_BINARY);
    // Closing first makes sure that what is compared below was read from disk and is not left over
    // in memory.
    KodbClose(handle);

    KoDBHANDLE back = Open("shop", 0, KODB_FORMAT_BINARY);
    ASSERT_GE(back.m_nIndex, 0);
    EXPECT_EQ(2, Database(back)->GetNumTables());
    EXPECT_EQ((std::vector<std::string>{"item1", "item2", "item3"}), Names(KodbFindTable(back, "Items")));
    KoDBTable *table = KodbFindTable(back, "Empty");
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(-1, table->GetKeyIndex());
}

TEST_F(KodbFolders, BinaryDatabaseFileIsExact)
{
    KoDBHANDLE handle = Open("tiny", 1, KODB_FORMAT_BINARY);
    KoDBTable *table = KodbCreateTable(handle, "T", 1, 0, "k", KODB_UINT);
    ASSERT_NE(nullptr, table);
    KoUniValRecord record(1);
    record.Set(0, 9u);
    table->AddRecord(record);
    KodbSave(handle, KODB_FORMAT_BINARY);
    // A round trip would not notice if writer and reader changed together, so the bytes themselves
    // are fixed here. Numbers take four bytes with the low byte first, and a name is its length
    // followed by its characters without a terminator, so T takes five bytes. The rows add up to 4
    // + 9 + 9 + 8 + 12 = 42 bytes.
    const std::string expected = Bytes({
        1, 0, 0, 0,                             // tables
        1, 0, 0, 0, 'T', 1, 0, 0, 0,            // name, columns
        1, 0, 0, 0, 1,   0, 0, 0, 'k',          // uint "k"
        0, 0, 0, 0, 1,   0, 0, 0,               // key index, records
        1, 0, 0, 0, 1,   0, 0, 0, 9,   0, 0, 0, // one value: 9u
    });
    EXPECT_EQ(expected, ReadWholeFile(File("a/tiny.udb")));
}

TEST_F(KodbFolders, HtmlDumpRoundTrip)
{
    KoDBHANDLE handle = Open("dump", 1, KODB_FORMAT_HTML);
    ASSERT_NE(nullptr, MakeItems(handle, {10, -4}));
    // The key is the last column, index 2, and a string, unlike the integer key in column 0 of
    // Items.
    KoDBTable *second = KodbCreateTable(handle, "Rates", 3, 2, "r", KODB_FLOAT, "c", KODB_UINT, "key", KODB_STRING);
    KoUniValRecord record(3);
    record.Set(0, 0.5f);
    // The largest 32-bit unsigned value, which would not fit if the page were read back through a
    // signed integer.
    record.Set(1, 4294967295u);
    record.Set(2, "\xB0\xA1"); // a Korean syllable
    second->AddRecord(record);
    KodbSave(handle, KODB_FORMAT_HTML);

    const std::string page = ReadWholeFile(File("a/dump.htm"));
    EXPECT_EQ(0u, page.find(" <html> \n <head> \n <title>  [ Plan Cell Database ] dump </title> \n"));
    EXPECT_NE(std::string::npos, page.find("\n\xC5\xD7\xC0\xCC\xBA\xED \xBC\xF6: 2 <br> \n")); // "테이블 수: 2"
    EXPECT_NE(std::string::npos, page.find(" <a href= \"#Items\" > Items </a>&nbsp&nbsp \n"));
    EXPECT_NE(std::string::npos, page.find(" <a href= \"#Rates\" > Rates </a>&nbsp&nbsp \n"));
    // The closing text is 20 characters long, 10 for each of its two lines, so this also checks
    // that nothing follows it.
    EXPECT_EQ(page.size() - 20, page.rfind(" </body> \n </html> \n"));

    KodbClose(handle);
    KoDBHANDLE back = Open("dump", 0, KODB_FORMAT_HTML);
    ASSERT_GE(back.m_nIndex, 0);
    EXPECT_EQ((std::vector<std::string>{"item-4", "item10"}), Names(KodbFindTable(back, "Items")));
    KoDBTable *rates = KodbFindTable(back, "Rates");
    ASSERT_NE(nullptr, rates);
    KoUniValRecord *read = rates->GetFirstRecord();
    ASSERT_NE(nullptr, read);
    EXPECT_TRUE(*read == record);
    EXPECT_EQ(2, rates->GetKeyIndex());

    // The name comes from the page's title.
    std::string renamed = page;
    // The first "] " in the page ends the fixed part of the title. Adding 2 skips it, and 4 is the
    // length of the old name, dump.
    renamed.replace(renamed.find("] ") + 2, 4, "Other");
    WriteWholeFile(File("a/dump.htm"), renamed);
    // Reloading keeps the handle but reads the database anew, so tables are looked up by name
    // again afterwards and rates and read are not used any more.
    KodbReload(back);
    EXPECT_STREQ("Other", Database(back)->GetName());
    EXPECT_EQ(2, Database(back)->GetNumTables());

    // A page written with Windows line ends reads the same.
    std::string crlf;
    for (char c : page)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteWholeFile(File("a/dump.htm"), crlf);
    KodbReload(back);
    EXPECT_STREQ("dump", Database(back)->GetName());
    EXPECT_EQ((std::vector<std::string>{"item-4", "item10"}), Names(KodbFindTable(back, "Items")));
}

TEST_F(KodbFolders, SavingInTheOtherFormatWritesBesideAndReloadsFromIt)
{
    WriteWholeFile(File("b/x.udb"), "");
    KoDBHANDLE handle = Open("x", 0, KODB_FORMAT_BINARY);
    ASSERT_NE(nullptr, MakeItems(handle, {1}));
    // The new file goes into b, next to the one that was opened, and not into a, the first search
    // folder. The old x.udb stays empty, and from here on the handle refers to x.htm.
    KodbSave(handle, KODB_FORMAT_HTML);
    EXPECT_TRUE(std::filesystem::exists(File("b/x.htm")));
    EXPECT_EQ(0u, std::filesystem::file_size(File("b/x.udb")));
    EXPECT_EQ(Folder("b") + "\\x.htm", PathOf(handle));

    // Reload reads x.htm: a table made since is gone, the saved one is back.
    ASSERT_NE(nullptr, KodbCreateTable(handle, "Later", 1, 0, "a", KODB_INT));
    KodbReload(handle);
    EXPECT_EQ(nullptr, KodbFindTable(handle, "Later"));
    EXPECT_EQ((std::vector<std::string>{"item1"}), Names(KodbFindTable(handle, "Items")));
}

TEST_F(KodbFolders, ReloadOfAnEmptiedFileKeepsTheTables)
{
    KoDBHANDLE handle = Open("keep", 1, KODB_FORMAT_BINARY);
    MakeItems(handle, {5});
    KodbSave(handle, KODB_FORMAT_BINARY);
    // Opening an empty file gives a database without tables, but reloading one has to leave the
    // tables in memory alone.
    WriteWholeFile(File("a/keep.udb"), "");
    KodbReload(handle);
    EXPECT_EQ((std::vector<std::string>{"item5"}), Names(KodbFindTable(handle, "Items")));
}

TEST_F(KodbFolders, DamagedFilesAreReportedAndChangeNothing)
{
    KoDBHANDLE handle = Open("broken", 1, KODB_FORMAT_BINARY);
    MakeItems(handle, {1, 2});
    KodbSave(handle, KODB_FORMAT_BINARY);
    KodbClose(handle);
    const std::string whole = ReadWholeFile(File("a/broken.udb"));

    struct Case
    {
        const char *what;
        std::string bytes;
    };
    // Each case ends before the data it announces: the last value lacks three bytes, the first
    // four bytes claim 2147483647 tables, one table is promised with nothing after it, or only
    // half of the four-byte count is there.
    const Case cases[] = {
        {"cut short", whole.substr(0, whole.size() - 3)},
        {"huge table count", Bytes({0xFF, 0xFF, 0xFF, 0x7F}) + whole.substr(4)},
        {"count only", Bytes({1, 0, 0, 0})},
        {"short of a count", Bytes({1, 0})},
    };
    for (const Case &c : cases)
    {
        WriteWholeFile(File("a/broken.udb"), c.bytes);
        // A fresh capture for each case, so an ERROR line left by an earlier one cannot satisfy
        // the check.
        DebugCapture debug;
        EXPECT_EQ(-1, Open("broken", 0, KODB_FORMAT_BINARY).m_nIndex) << c.what;
        EXPECT_NE(std::string::npos, debug.Text().find("ERROR:")) << c.what;
        EXPECT_EQ(c.bytes, ReadWholeFile(File("a/broken.udb"))) << c.what; // nothing written over
    }

    // Reloading a damaged file keeps the tables in memory.
    WriteWholeFile(File("a/broken.udb"), whole);
    KoDBHANDLE good = Open("broken", 0, KODB_FORMAT_BINARY);
    ASSERT_GE(good.m_nIndex, 0);
    WriteWholeFile(File("a/broken.udb"), whole.substr(0, whole.size() / 2));
    // Started only after the good open, so the error found below comes from the reload.
    DebugCapture debug;
    KodbReload(good);
    EXPECT_NE(std::string::npos, debug.Text().find("ERROR:"));
    EXPECT_EQ((std::vector<std::string>{"item1", "item2"}), Names(KodbFindTable(good, "Items")));
}
