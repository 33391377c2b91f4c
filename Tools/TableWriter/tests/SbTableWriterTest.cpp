/*
 * Checks the table writer mostly by reading its output back. Tables are parsed from text,
 * enciphered and then read value by value with DecryptManager, once from a loose file and once out
 * of an archive opened with KoCIRD. Bad sources are checked by their exact messages, and the row
 * count by the plain bytes.
 */
#include "SbTableWriter.h"

#include "DecryptManager.h"
#include "KoCIRD.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace
{
// A typed source reads back value by value through the decipherer, narrow text in the system
// code page (949 here) and escapes resolved.
TEST(SbTableWriterTest, SourceRowsReadBackThroughTheDecipherer)
{
    SbTableWriter writer;
    std::string error;
    // Mixes both kinds of line end. The doubled backslash reaches the parser as an escape, while
    // the single ones are real tabs between cells.
    ASSERT_TRUE(writer.ParseSource("Int\tFloat\tCharString\tWordString\r\n"
                                   "-7\t1.5\t\xED\x95\x9C\tA\\tB\xED\x95\x9C\n"
                                   "0x7fffffff\t-2\t\t\n",
                                   error))
        << error;
    EXPECT_EQ(2, writer.GetRowCount());
    ScratchDir scratch;
    ASSERT_TRUE(writer.WriteClt(scratch.File("t.clt")));
    FILE *fp = fopen(scratch.File("t.clt").c_str(), "rb");
    ASSERT_NE(nullptr, fp);
    DecryptManager table;
    ASSERT_EQ(1, table.ReadCltFile(fp, nullptr));
    fclose(fp);
    // The row count comes first and is read like any other Int.
    EXPECT_EQ(2, table.GetInt());
    EXPECT_EQ(-7, table.GetInt());
    EXPECT_EQ(1.5f, table.GetFloat());
    char narrow[8];
    // The three UTF-8 bytes of the character have become two in code page 949.
    EXPECT_EQ(2, table.GetCharString(narrow, 8));
    EXPECT_STREQ("\xC7\xD1", narrow);
    char16_t wide[8];
    // Four units: A, the resolved tab, B and D55C.
    EXPECT_EQ(4, table.GetWordString(wide, 8));
    EXPECT_EQ(std::u16string(u"A\tB\uD55C"), std::u16string(wide));
    EXPECT_EQ(0x7fffffff, table.GetInt());
    EXPECT_EQ(-2.0f, table.GetFloat());
    // The two empty cells of the second row are stored as bare zero lengths.
    EXPECT_EQ(0, table.GetCharString(narrow, 8));
    EXPECT_EQ(0, table.GetWordString(wide, 8));
    EXPECT_EQ(0u, table.GetBytesLeft());
    EXPECT_EQ(0, table.IsPastEnd());
}

TEST(SbTableWriterTest, BadSourcesNameTheirLine)
{
    const struct
    {
        const char *text;
        const char *error;
    } cases[] = {
        {"", "no line of kinds"},
        {"Int\tText\n", "line 1: unknown kind Text"},
        {"Int\tInt\n1\n", "line 2: 1 cells, 2 kinds"},
        {"Int\n1\nx\n", "line 3: not a 32-bit number: x"},
        {"Int\n4294967296\n", "line 2: not a 32-bit number: 4294967296"},
        {"Float\n1.0f\n", "line 2: not a number: 1.0f"},
        {"WordString\n\xFF\n", "line 2: not UTF-8 text: \xFF"},
    };
    for (const auto &c : cases)
    {
        // A new writer for each case, as a failed parse leaves its rows behind.
        SbTableWriter writer;
        std::string error;
        EXPECT_FALSE(writer.ParseSource(c.text, error)) << c.text;
        EXPECT_EQ(c.error, error) << c.text;
    }
}

TEST(SbTableWriterTest, RowCountCanBeSetAndFoldersPackIntoAnArchive)
{
    SbTableWriter writer;
    writer.AddInt(5).EndRow();
    writer.SetRowCount(-3);
    // -3 is FD FF FF FF. The explicit length of 8 is needed because the text contains zero bytes.
    EXPECT_EQ(std::string("\xFD\xFF\xFF\xFF\x05\0\0\0", 8), writer.GetPlain());

    ScratchDir scratch;
    WriteWholeFile(scratch.File("src.tsv"), "Int\n9\n");
    std::string error;
    EXPECT_FALSE(SbTableWriter::ConvertFile(scratch.File("none.tsv"), scratch.File("x.clt"), error));
    std::filesystem::create_directory(scratch.File("clt"));
    ASSERT_TRUE(SbTableWriter::ConvertFile(scratch.File("src.tsv"), scratch.File("clt/A.clt"), error)) << error;
    ASSERT_TRUE(SbTableWriter::PackFolder(scratch.File("CLT.IRD"), scratch.File("clt")));
    KoCIRD ird;
    ASSERT_EQ(1, ird.OpenIRD(scratch.File("CLT.IRD").c_str(), 1));
    KoCIRDFile *entry = ird.OpenFile("A.clt");
    ASSERT_NE(nullptr, entry);
    KoIRDFILEINFO info;
    FILE *fp = entry->GetFilePointer();
    DecryptManager table;
    ASSERT_TRUE(entry->GetFileInfo(&info));
    // Inside an archive the reader is given the entry's info, where the loose file above passes
    // null.
    ASSERT_EQ(1, table.ReadCltFile(fp, &info));
    ird.CloseFile(entry);
    EXPECT_EQ(1, table.GetInt());
    EXPECT_EQ(9, table.GetInt());
    // Nothing here creates this folder, so there is no file to pack.
    EXPECT_FALSE(SbTableWriter::PackFolder(scratch.File("E.IRD"), scratch.File("empty")));
}
} // namespace
