/*
 * Tests the table of localised texts and the argument lists that fill its placeholders. Tables are
 * assembled as plain bytes, then either enciphered to disk and read by file name or handed
 * directly to the table loader. One source is "_L.clt" in the current folder and the other an
 * entry in the engine's table archive, and both feed the one global g_LocaleString. Since that
 * table and the current folder belong to the whole process, the fixture puts both back around a
 * test. Lookups then check columns, argument substitution, line breaks and the logging of absent
 * ids.
 */
#include "RaCLocaleString.h"
#include "RaCoreTestUtil.h"

#include "DecryptManager.h"
#include "KoCIRD.h"
#include "KoCltCipher.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// One row as it is written to a table. The lookups return text for column 0 and text2 for column
// 1.
struct TextRow
{
    int32_t id;
    std::u16string name, text, text2;
};

void PutInt(std::string &bytes, int32_t value)
{
    bytes.append(reinterpret_cast<const char *>(&value), 4);
}

// The length counts 16-bit units and not bytes, and no terminator is written: "one" becomes the
// number 3 and six bytes.
void PutText(std::string &bytes, const std::u16string &text)
{
    PutInt(bytes, static_cast<int32_t>(text.size()));
    bytes.append(reinterpret_cast<const char *>(text.data()), text.size() * 2);
}

// The deciphered bytes of a table: the row count, then each row.
std::string TableBytes(const std::vector<TextRow> &rows)
{
    // An empty list still gives the four bytes of a zero count, which is a valid table.
    std::string bytes;
    PutInt(bytes, static_cast<int32_t>(rows.size()));
    for (const TextRow &row : rows)
    {
        PutInt(bytes, row.id);
        PutText(bytes, row.name);
        PutText(bytes, row.text);
        PutText(bytes, row.text2);
    }
    return bytes;
}

// Stores the enciphered form, as Load() and the archive path expect a container and not the plain
// bytes.
void WriteTable(const std::string &path, const std::string &plain)
{
    std::vector<uint8_t> container;
    ASSERT_TRUE(KoCltCipher::Encipher(plain.data(), plain.size(), container));
    WriteWholeFile(path, std::string(container.begin(), container.end()));
}

// A working folder holding "_L.clt" and an engine whose table archive holds
// "MATCHING_SYS_MSG.clt"; the global table is emptied before and after.
class RaCLocaleStringTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        // Load() takes no path and reads from the current folder, so the process has to stand in
        // the scratch folder.
        std::filesystem::current_path(m_Scratch.Path());
        g_LocaleString.Clear();
    }
    void TearDown() override
    {
        g_LocaleString.Clear();
        std::filesystem::current_path(m_OldFolder);
        for (KoCIRD *archive : m_Archives)
            delete archive;
    }

    void WriteLocale(const std::vector<TextRow> &rows)
    {
        WriteTable(m_Scratch.File("_L.clt"), TableBytes(rows));
    }
    // The CLT archive (index 24) of the engine, made with the archive writer.
    void MakeSysMsgArchive(const std::string &plain)
    {
        const std::string folder = m_Scratch.File("clt");
        std::filesystem::create_directory(folder);
        WriteTable(folder + "/MATCHING_SYS_MSG.clt", plain);
        KoCIRD writer;
        const char *names[] = {"MATCHING_SYS_MSG.clt"};
        ASSERT_EQ(1, writer.MakeIRD(m_Scratch.File("CLT.IRD").c_str(), folder.c_str(), names, 1));
        // The table archive is expected at index 24, so 25 slots are filled and only the last one
        // is opened.
        m_Archives.assign(25, nullptr);
        for (int i = 0; i < 25; ++i)
            m_Archives[i] = new KoCIRD;
        ASSERT_EQ(1, m_Archives[24]->OpenIRD(m_Scratch.File("CLT.IRD").c_str(), 1));
        m_Engine.SetArchives(m_Archives.data(), 25);
    }

    ScratchDir m_Scratch;
    std::filesystem::path m_OldFolder;
    RaTestEngine m_Engine;
    std::vector<KoCIRD *> m_Archives;
};

// Each row of the table isolates one rule. In "$$$1" the first two signs give a single dollar and
// "$1" the argument, so 30 yields "$30". "$10" is read as argument ten, not as argument one
// followed by a zero. A placeholder beyond the list, or with no list, stays as written.
TEST_F(RaCLocaleStringTest, SubstitutesArgumentsDollarsAndLineBreaks)
{
    WriteLocale({{1, u"", u"Level $1 of $2", u""},
                 {2, u"", u"Cost: $$$1", u""},
                 {3, u"", u"A<br>B", u""},
                 {4, u"", u"A<BR>B", u""},
                 {5, u"", u"$10", u""},
                 {6, u"", u"$1$3", u""}});
    ASSERT_EQ(1, g_LocaleString.Load());
    RaTextArgList two, one, thirty, ten;
    // The appender returns the list it was given, which allows nesting: 5 becomes argument 1 and
    // 10 argument 2.
    AddTextArgInt(AddTextArgInt(two, 5), 10);
    AddTextArgInt(one, 5);
    AddTextArgInt(thirty, 30);
    for (int i = 1; i <= 10; ++i)
        AddTextArgFormat(ten, "x%d", i);
    // The line break flag 0x100 leaves the tag alone: its low byte is zero, and it acts as off.
    // With the flag at 1, the tag is replaced in either case of its letters.
    const struct
    {
        int id;
        const RaTextArgList *args;
        int lineBreak;
        const char *expected;
    } cases[] = {
        {1, &two, 1, "Level 5 of 10"}, {1, &one, 1, "Level 5 of $2"}, {1, nullptr, 1, "Level $1 of $2"},
        {2, &thirty, 0, "Cost: $30"},  {3, nullptr, 1, "A\r\nB"},     {3, nullptr, 0, "A<br>B"},
        {4, nullptr, 0x100, "A<BR>B"}, {4, nullptr, 1, "A\r\nB"},     {5, &ten, 0, "x10"},
        {6, &two, 0, "5$3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, GetLocaleString(c.id, c.args, c.lineBreak)) << "text " << c.id;
}

// The first row for an id wins, both within a file and across files in load order.
TEST_F(RaCLocaleStringTest, ColumnsBothFilesAndMissingIds)
{
    WriteLocale({{7, u"n7", u"local", u"local long"}, {7, u"", u"second row", u""}});
    MakeSysMsgArchive(TableBytes({{7, u"", u"system", u"system long"}, {8, u"", u"only system", u"eight"}}));
    ASSERT_EQ(1, g_LocaleString.Load());
    ASSERT_EQ(1, g_LocaleString.LoadSysMsg());
    // Four rows were read but only ids 7 and 8 are distinct.
    EXPECT_EQ(2, g_LocaleString.GetCount());
    EXPECT_EQ("local", GetLocaleStringEx(7, nullptr, 1, 0));
    EXPECT_EQ("local long", GetLocaleStringEx(7, nullptr, 1, 1));
    EXPECT_EQ("only system", GetLocaleString(8, nullptr, 1));
    EXPECT_EQ("eight", GetLocaleStringEx(8, nullptr, 1, 1));
    // Columns other than 0 and 1 give an empty text, even for an id that is held.
    EXPECT_EQ("", GetLocaleStringEx(7, nullptr, 1, 2));
    EXPECT_EQ("", GetLocaleStringEx(7, nullptr, 1, -1));
    EXPECT_EQ("", GetLocaleString(9, nullptr, 1));

    // Reload empties and reads both again.
    WriteLocale({{9, u"", u"nine", u""}});
    EXPECT_EQ(1, g_LocaleString.Reload());
    EXPECT_EQ("nine", GetLocaleString(9, nullptr, 1));
    // The new local file has no row 7, so the system table's text is no longer hidden.
    EXPECT_EQ("system", GetLocaleString(7, nullptr, 1));
}

// A text asked for and not held is logged once per id, whichever column is asked; a held one,
// an unknown column or a text emptied and loaded again is not logged twice.
TEST_F(RaCLocaleStringTest, AMissingTextIsLoggedOncePerId)
{
    WriteLocale({{7, u"", u"seven", u""}});
    ASSERT_EQ(1, g_LocaleString.Load());
    // The searched line ends in a newline where an exact id matters, so that one number cannot
    // match the beginning of a longer one.
    auto count = [](const std::string &log, const std::string &line) {
        size_t n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
        return n;
    };
    {
        DebugCapture log;
        EXPECT_EQ("", GetLocaleString(9, nullptr, 0));
        EXPECT_EQ("", GetLocaleStringEx(9, nullptr, 0, 1));
        EXPECT_EQ("", GetLocaleString(9, nullptr, 0));
        EXPECT_EQ("", GetLocaleStringEx(10, nullptr, 0, 1));
        EXPECT_EQ("seven", GetLocaleString(7, nullptr, 0));
        EXPECT_EQ("", GetLocaleStringEx(7, nullptr, 0, 2));
        const std::string text = log.Text();
        EXPECT_EQ(1u, count(text, "missing text 9\n")) << text;
        EXPECT_EQ(1u, count(text, "missing text 10\n")) << text;
        // Two ids were absent, so two lines in total; the unknown column of id 7 added none.
        EXPECT_EQ(2u, count(text, "missing text")) << text;
    }
    // A table emptied and loaded again tells of its own gaps.
    g_LocaleString.Clear();
    ASSERT_EQ(1, g_LocaleString.Load());
    DebugCapture log;
    EXPECT_EQ("", GetLocaleString(9, nullptr, 0));
    EXPECT_EQ("", GetLocaleString(9, nullptr, 0));
    EXPECT_EQ(1u, count(log.Text(), "missing text 9\n")) << log.Text();
}

// The two loaders treat an empty table differently: the local one succeeds with no rows, the
// system one fails and logs.
TEST_F(RaCLocaleStringTest, EmptyAndMissingTables)
{
    WriteLocale({});
    EXPECT_EQ(1, g_LocaleString.Load());
    EXPECT_EQ(0, g_LocaleString.GetCount());
    {
        DebugCapture log;
        MakeSysMsgArchive(TableBytes({}));
        EXPECT_EQ(0, g_LocaleString.LoadSysMsg());
        EXPECT_NE(std::string::npos, log.Text().find("holds no rows")) << log.Text();
    }
    std::filesystem::remove(m_Scratch.File("_L.clt"));
    // With the file gone, the load reports failure by its return value.
    EXPECT_EQ(0, g_LocaleString.Load());
    // A read-only file is read.
    WriteLocale({{1, u"", u"read only", u""}});
    std::filesystem::permissions(m_Scratch.File("_L.clt"), std::filesystem::perms::owner_read);
    EXPECT_EQ(1, g_LocaleString.Load());
    EXPECT_EQ("read only", GetLocaleString(1, nullptr, 0));
    // Without archives the system table cannot be had.
    m_Engine.SetArchives(nullptr, 0);
    // The capture starts after the archives are taken away, so the logged file name must come from
    // this attempt.
    DebugCapture log;
    EXPECT_EQ(0, g_LocaleString.LoadSysMsg());
    EXPECT_NE(std::string::npos, log.Text().find("MATCHING_SYS_MSG.clt")) << log.Text();
}

// Damaged counts have to be refused before rows are read, while texts that are merely too long are
// shortened and the rest of the table is still used.
TEST_F(RaCLocaleStringTest, RowCountsTheBytesCannotHoldAreRefusedAndLongTextsCut)
{
    std::string bytes = TableBytes({{1, u"", u"one", u""}});
    std::memcpy(bytes.data(), "\x02\0\0\0", 4); // two rows announced, one there
    // The explicit lengths are needed because these strings contain zero bytes, at which a plain
    // literal would end. The huge count is 0x10000000 in little-endian order.
    const struct
    {
        std::string plain;
        const char *what;
    } bad[] = {{bytes, "two rows in the bytes of one"},
               {std::string("\xFF\xFF\xFF\xFF", 4), "negative count"},
               {std::string("\x00\x00\x00\x10", 4), "huge count"},
               {std::string("\x01\x00", 2), "no whole count"}};
    for (const auto &b : bad)
    {
        DecryptManager table;
        // Takes the bytes as they are, with no cipher step, so the damage reaches the row reader
        // unchanged.
        ASSERT_EQ(1, table.ReadPlainData(b.plain.data(), static_cast<uint32_t>(b.plain.size())));
        DebugCapture log;
        EXPECT_EQ(0, g_LocaleString.LoadTable(table, 0, "_L.clt")) << b.what;
        EXPECT_NE(std::string::npos, log.Text().find("ERROR:")) << b.what;
    }

    // 200 units are cut to 128 and 1500 to 1024. The short row after them proves that reading
    // moves on by the length in the file and not by the length kept.
    const std::u16string longName(40, u'n'), longText(200, u't'), longText2(1500, u'u');
    const std::string plain = TableBytes({{3, longName, longText, longText2}, {4, u"", u"after", u""}});
    DecryptManager table;
    ASSERT_EQ(1, table.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, g_LocaleString.LoadTable(table, 0, "_L.clt"));
    EXPECT_EQ(std::u16string(128, u't'), std::u16string(g_LocaleString.GetText(3)));
    EXPECT_EQ(std::u16string(1024, u'u'), std::u16string(g_LocaleString.GetText2(3)));
    EXPECT_EQ("after", GetLocaleString(4, nullptr, 0));
}

// Runs the appenders into one list, so the order of the calls fixes the indexes checked below.
TEST(RaTextArgsTest, Appenders)
{
    RaTextArgList list;
    AddTextArg(list, "plain");
    AddTextArg(list, std::string("copy"));
    AddTextArgW(list, u"abcdefghijklmnopqrstuvwxyz0123456789");
    AddTextArgInt64(list, -1234567890123ll);
    AddTextArgInt(list, -7);
    AddTextArgFloat(list, 1.5f);
    // 700 characters go in and 599 are kept.
    AddTextArgFormat(list, "%s", std::string(700, 'f').c_str());
    // A null text still takes a place as an empty argument, so the numbering of later ones would
    // not shift.
    AddTextArg(list, static_cast<const char *>(nullptr));
    ASSERT_EQ(8u, list.size());
    EXPECT_EQ("plain", list[0]);
    EXPECT_EQ("copy", list[1]);
    EXPECT_EQ("abcdefghijklmnopqrstuvwxyz012345", list[2]); // 32 bytes
    EXPECT_EQ("-1234567890123", list[3]);
    EXPECT_EQ("-7", list[4]);
    EXPECT_EQ("1.500000", list[5]);
    EXPECT_EQ(std::string(599, 'f'), list[6]);
    EXPECT_EQ("", list[7]);
    // Placeholders count from one, so "$5" is list[4].
    EXPECT_EQ("plain and -7", ApplyTextArgs("$1 and $5", &list, 0));
    EXPECT_EQ("", ApplyTextArgs(nullptr, &list, 0));
}
} // namespace
