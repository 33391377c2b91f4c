/*
 * Writes small registry texts to a scratch file, loads them through CFRFile and checks both the
 * entries kept and the messages logged. The fixture's Load empties the captured log first, so log
 * checks concern the latest load alone, while the entries pile up in m_file until Clear. Expected
 * line numbers count the physical lines of the text from 1, comments and braces included. The
 * limits under test are 255 characters for a line and 79 for a name or value.
 */
#include "CFRFile.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class CFRFileTest : public ::testing::Test
{
  protected:
    // Loads the text as a registry file; the log of the load is in m_log.
    int Load(const std::string &text)
    {
        const std::string path = m_dir.File("test.cfr");
        WriteWholeFile(path, text);
        // Reset after the file is written and just before the load, so that the checks for absent
        // messages see nothing older.
        m_log.Reset();
        return m_file.Load(path.c_str());
    }
    // The pointers lead into the list owned by m_file. They stay valid across a further Load,
    // which only appends, but not after m_file.Clear().
    std::vector<const CFRFile::ENTRY *> Entries() const
    {
        std::vector<const CFRFile::ENTRY *> entries;
        for (const CFRFile::ENTRY *e = m_file.GetFirstEntry(); e; e = e->pNext)
            entries.push_back(e);
        return entries;
    }
    ScratchDir m_dir;
    DebugCapture m_log;
    CFRFile m_file;
};
} // namespace

TEST_F(CFRFileTest, ReadsEntriesInFileOrderSkippingCommentsAndBlankLines)
{
    // The tab after LIBNAME shows that any one delimiter may stand between key and quote. The
    // indented comment is recognised because the test for "//" is made on the first token, not on
    // the first column.
    ASSERT_EQ(1, Load("// engine classes\r\n"
                      "\r\n"
                      "   \t\r\n"
                      "GAMEENGINE\r\n"
                      "{\r\n"
                      "\tCLASSID \"QxCGameEngineDX\"\r\n"
                      "\tLIBNAME\t\"QxGameEngineDX\"\r\n"
                      "\tDESCRIB \"GameEngine for DirectX\"\r\n"
                      "\tDEPENDE \"QxGameEngine\"\r\n"
                      "\tVERSION \"1\"\r\n"
                      "\tCOMMENT \"not a key of the registry\"\r\n"
                      "}\r\n"
                      "  // another comment\r\n"
                      "Second\n" // lines may end without the carriage return
                      "{\n"
                      "CLASSID \"B\"\n"
                      "}\n"));
    std::vector<const CFRFile::ENTRY *> entries = Entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(2, m_file.GetEntryCount());
    EXPECT_STREQ("GAMEENGINE", entries[0]->szName);
    EXPECT_STREQ("QxCGameEngineDX", entries[0]->szClassID);
    EXPECT_STREQ("QxGameEngineDX", entries[0]->szLibName);
    EXPECT_STREQ("GameEngine for DirectX", entries[0]->szDescrib);
    EXPECT_STREQ("QxGameEngine", entries[0]->szDepende);
    EXPECT_STREQ("1", entries[0]->szVersion);
    EXPECT_STREQ("Second", entries[1]->szName);
    EXPECT_STREQ("B", entries[1]->szClassID);
    EXPECT_STREQ("", entries[1]->szLibName); // a missing key stays empty
    // The unknown key COMMENT is passed over silently: ReadKey returns before it looks at the
    // value, so it logs nothing.
    EXPECT_EQ(std::string::npos, m_log.Text().find("ERROR")) << m_log.Text();
}

TEST_F(CFRFileTest, AValueWithoutItsClosingQuoteLeavesTheKeyEmpty)
{
    // The search for the closing quote ends with the line, so CLASSID cannot borrow the quote of
    // the LIBNAME line below. After DESCRIB the carriage return is taken as the separator and the
    // line feed stands where the quote should be, which counts as an unclosed value too.
    ASSERT_EQ(1, Load("A\r\n{\r\nCLASSID \"Open\r\nLIBNAME \"Lib\"\r\nDESCRIB\r\n}\r\n"));
    std::vector<const CFRFile::ENTRY *> entries = Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_STREQ("", entries[0]->szClassID);
    EXPECT_STREQ("Lib", entries[0]->szLibName);
    EXPECT_STREQ("", entries[0]->szDescrib);
    EXPECT_NE(std::string::npos, m_log.Text().find("line 3: the value of CLASSID has no closing quote"));
    EXPECT_NE(std::string::npos, m_log.Text().find("line 5: the value of DESCRIB has no closing quote"));
}

TEST_F(CFRFileTest, OverLongTextIsCutWithinItsBuffers)
{
    const std::string value79(79, 'v');
    const std::string name90(90, 'n');
    // A comment of 300 characters whose tail, read as a line of its own, would open an entry.
    const std::string longComment = "//" + std::string(253, 'c') + "Tail" + std::string(41, 't');
    // The comment is 2 + 253 + 4 + 41 = 300 characters, so the 255 that are read end exactly
    // before "Tail". If the rest were not skipped, "Tail..." would become the name of a first
    // entry and the count below would be 2.
    ASSERT_EQ(1, Load(longComment + "\r\n" + name90 + "\r\n{\r\nCLASSID \"" + value79 + "\"\r\nLIBNAME \"" + value79 +
                      "X\"\r\nDESCRIB \"" + std::string(200, 'd') + "\"\r\n}\r\n"));
    std::vector<const CFRFile::ENTRY *> entries = Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(std::string(79, 'n'), entries[0]->szName);
    EXPECT_EQ(value79, entries[0]->szClassID); // 79 characters fit
    EXPECT_EQ(value79, entries[0]->szLibName); // 80 are cut
    EXPECT_EQ(std::string(79, 'd'), entries[0]->szDescrib);
    const std::string log = m_log.Text();
    EXPECT_NE(std::string::npos, log.find("line 1 is longer than 255 characters")) << log;
    EXPECT_NE(std::string::npos, log.find("line 2: the name is cut to 79 characters"));
    // A value of exactly 79 characters is not cut and so must not be logged; LIBNAME, one
    // character longer, must be.
    EXPECT_EQ(std::string::npos, log.find("the value of CLASSID"));
    EXPECT_NE(std::string::npos, log.find("line 5: the value of LIBNAME is cut to 79 characters"));
    EXPECT_NE(std::string::npos, log.find("line 6: the value of DESCRIB is cut to 79 characters"));

    // A key line over the limit: the value's closing quote lies beyond the part that is read.
    ASSERT_EQ(1, Load("B\r\n{\r\nCLASSID \"" + std::string(300, 'x') + "\"\r\n}\r\n"));
    entries = Entries();
    ASSERT_EQ(2u, entries.size()); // appended to the first load's entry
    // The key, blank and quote take 9 characters, leaving 246 of the x's within the 255 that are
    // read. With no closing quote among them the value is dropped whole, not cut to 79.
    EXPECT_STREQ("", entries[1]->szClassID);
}

TEST_F(CFRFileTest, AMissingOpeningBraceIsLoggedAndTheLineStillRead)
{
    // The line after A lacks the brace, so the reader logs it, moves inside the entry and reads
    // that same line as a key line; skipping it would lose CLASSID. The "}" then closes A as usual
    // and B starts cleanly.
    ASSERT_EQ(1, Load("A\r\nCLASSID \"X\"\r\nLIBNAME \"Y\"\r\n}\r\nB\r\n{\r\n}\r\n"));
    std::vector<const CFRFile::ENTRY *> entries = Entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_STREQ("X", entries[0]->szClassID);
    EXPECT_STREQ("Y", entries[0]->szLibName);
    EXPECT_STREQ("B", entries[1]->szName);
    EXPECT_NE(std::string::npos, m_log.Text().find("line 2: '{' expected after 'A'"));
}

TEST_F(CFRFileTest, StopsAtTheEndOfTheFileInsideAnEntry)
{
    struct Case
    {
        const char *text;
        const char *classId;
    } cases[] = {
        {"A\r\n", ""},                    // ends after the name
        {"A\r\n{\r\n", ""},               // after the brace
        {"A\r\n{\r\nCLASSID \"X\"", "X"}, // in the last key line, without a line end
        {"A\r\n{\r\nCLASSID \"X", ""},    // inside a value
    };
    for (const Case &c : cases)
    {
        // Load appends, so without this the second case would already find two entries.
        m_file.Clear();
        ASSERT_EQ(1, Load(c.text)) << c.text;
        std::vector<const CFRFile::ENTRY *> entries = Entries();
        ASSERT_EQ(1u, entries.size()) << c.text;
        EXPECT_STREQ(c.classId, entries[0]->szClassID) << c.text;
        // Holds for the complete third case as well: its last line is still delivered and X is
        // read, but no "}" has brought the reader back between entries.
        EXPECT_NE(std::string::npos, m_log.Text().find("the file ends inside the entry 'A'")) << c.text;
    }
}

TEST_F(CFRFileTest, AFileThatCannotBeOpenedIsLogged)
{
    // This test calls m_file.Load directly, without the fixture's Load, so it empties the log
    // itself.
    m_log.Reset();
    const std::string path = m_dir.File("missing.cfr");
    EXPECT_EQ(0, m_file.Load(path.c_str()));
    EXPECT_NE(std::string::npos, m_log.Text().find("CFRFile.cpp"));
    EXPECT_NE(std::string::npos, m_log.Text().find("CFRFile::Load('" + path + "'): File open failed!\n"));
    EXPECT_EQ(nullptr, m_file.GetFirstEntry());
    // A null path takes the same failure branch without reaching fopen.
    EXPECT_EQ(0, m_file.Load(nullptr));
}

TEST_F(CFRFileTest, ANulByteEndsItsLineButNotTheNextOne)
{
    // The text after the NUL is lost with its line; the next line is read as it stands.
    const char text[] = "A\r\n{\r\nCLASSID \"X\"\0junk\r\nLIBNAME \"Y\"\r\n}\r\n";
    // The length is passed explicitly because a string built from the bare pointer would stop at
    // the NUL inside the text; the 1 taken off is the literal's own terminator.
    ASSERT_EQ(1, Load(std::string(text, sizeof(text) - 1)));
    std::vector<const CFRFile::ENTRY *> entries = Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_STREQ("X", entries[0]->szClassID);
    EXPECT_STREQ("Y", entries[0]->szLibName);
    EXPECT_EQ(std::string::npos, m_log.Text().find("ERROR")) << m_log.Text();
}

TEST_F(CFRFileTest, LinesOfUpTo255CharactersAreReadWhole)
{
    struct Case
    {
        size_t length; // of the comment line before its line end
        // With 254 the buffer takes the carriage return as its 255th character and only the line
        // feed is left. With 255 both are left, but a skipped carriage return is not counted as
        // lost text. With 256 one real character is lost, and that is logged.
        bool cut;
    } cases[] = {{254, false}, {255, false}, {256, true}};
    for (const Case &c : cases)
    {
        m_file.Clear();
        ASSERT_EQ(1, Load("//" + std::string(c.length - 2, 'c') + "\r\nA\r\n{\r\n}\r\n"));
        ASSERT_EQ(1u, Entries().size()) << c.length;
        EXPECT_STREQ("A", Entries()[0]->szName);
        EXPECT_EQ(c.cut, m_log.Text().find("line 1 is longer than 255 characters") != std::string::npos) << c.length;
    }
}
