// Both catalogues on catalogue files the tests write, and the English catalogues of the build.
#include "CMessageCatalog.h"
#include "LauncherMessages.h"

#include "CatalogueBytes.h"

#include "Platform/Base/CodePage.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using CatalogueBytes::Record;

namespace
{
// Gives each test its own scratch folder, in which Write stores the catalogue bytes and returns
// the path to load.
class CMessageCatalogTest : public ::testing::Test
{
  protected:
    std::string Write(const std::string &bytes)
    {
        // The name is fixed, so a second Write in a test replaces the file that an earlier
        // returned path still names.
        return m_Folder.Write("Test.clt", bytes);
    }
    ScratchDir m_Folder;
};

// The system code page for the length of a test.
class CodePageScope
{
  public:
    // The old page is read in the initializer, before the body changes it.
    explicit CodePageScope(UINT codePage) : m_old(GetACP())
    {
        PlatformSetSystemCodePage(codePage);
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
    // the process-wide setting does not leak into later tests.
    ~CodePageScope()
    {
        PlatformSetSystemCodePage(m_old);
    }

  private:
    UINT m_old;
};
} // namespace

// One file goes through both catalogues, so the two expected columns show where they differ: both
// convert and trim trailing blanks, but only CMessageCatalog turns the stored escapes into line
// feeds.
TEST_F(CMessageCatalogTest, TextsAreConvertedTrimmedAndTheEscapesTurnedOnlyInThePatchClientsCatalogue)
{
    struct Case
    {
        // The escapes are stored as two characters, a backslash and a letter; "\\r\\n" collapses
        // to one line feed, while "\\r\\n\\n" gives two.
        std::u16string stored;
        const char *patchClient;
        const char *settings;
    } cases[] = {
        {u"two\\nlines", "two\nlines", "two\\nlines"},
        {u"crlf\\r\\nend", "crlf\nend", "crlf\\r\\nend"},
        {u"a\\r\\n\\nb", "a\n\nb", "a\\r\\n\\nb"},
        {u"trailing   ", "trailing", "trailing"},
        {u"  inner blanks stay", "  inner blanks stay", "  inner blanks stay"},
        {u"\uD55C\uAE00 ", "\xC7\xD1\xB1\xDB", "\xC7\xD1\xB1\xDB"}, // "한글", code page 949
        {u"", "", ""},
    };
    // Ids run from 100 in table order. The checking loop starts again at 100 and steps the same
    // way, which pairs each lookup with its case.
    int32_t id = 100;
    std::vector<Record> records;
    for (const Case &c : cases)
        records.push_back({id++, c.stored});
    const std::string file = Write(CatalogueBytes::File(records));

    CMessageCatalog patchClient;
    ASSERT_TRUE(patchClient.Load(file.c_str()));
    CConfigMessageCatalog settings;
    // The bucket count is set explicitly here and read back; other tests load a
    // CConfigMessageCatalog without this call, so it is optional.
    settings.InitHashTable(257);
    EXPECT_EQ(257u, settings.GetBucketCount());
    ASSERT_TRUE(settings.Load(file.c_str()));
    id = 100;
    for (const Case &c : cases)
    {
        EXPECT_STREQ(c.patchClient, patchClient.Lookup(id, "default")) << id;
        // A preset value proves that a found text is written even when it is empty, as in the last
        // case, where "untouched" must become "".
        std::string text = "untouched";
        EXPECT_TRUE(settings.Lookup(id, text)) << id;
        EXPECT_EQ(c.settings, text) << id;
        ++id;
    }
}

TEST_F(CMessageCatalogTest, LaterRecordOfAnIdWinsAndMissingIdsGiveTheDefault)
{
    // Id 7 is stored twice with another id between, so the replacement cannot depend on the
    // records being neighbours. Three records leave two entries.
    const std::string file = Write(CatalogueBytes::File({{7, u"first"}, {8, u"other"}, {7, u"second"}}));
    CMessageCatalog patchClient;
    ASSERT_TRUE(patchClient.Load(file.c_str()));
    CConfigMessageCatalog settings;
    ASSERT_TRUE(settings.Load(file.c_str()));
    EXPECT_EQ(2u, patchClient.GetCount());
    EXPECT_STREQ("second", patchClient.Lookup(7, "default"));
    EXPECT_EQ("second", settings.Lookup(7, "default"));
    // The default is the caller's own string.
    const char *fallback = "game is running";
    // Both sides are const char pointers, so this compares addresses: the patch client's catalogue
    // hands back the very pointer it was given, not a copy.
    EXPECT_EQ(fallback, patchClient.Lookup(5006, fallback));
    EXPECT_EQ("game is running", settings.Lookup(5006, fallback));
    std::string text = "kept";
    // The two-argument form with a string reports a missing id by its result and leaves the string
    // alone, unlike the form that takes a default.
    EXPECT_FALSE(settings.Lookup(5006, text));
    EXPECT_EQ("kept", text);
}

// Separates two outcomes that look alike to a lookup: a file that cannot be opened makes Load
// return false, while one that opens but offers no records makes it return true with nothing kept.
TEST_F(CMessageCatalogTest, MissingFileAndEmptyCountsGiveTheDefaults)
{
    CMessageCatalog missing;
    EXPECT_FALSE(missing.Load(m_Folder.File("Missing.clt").c_str()));
    EXPECT_STREQ("default", missing.Lookup(1, "default"));
    CConfigMessageCatalog missingSettings;
    EXPECT_FALSE(missingSettings.Load(m_Folder.File("Missing.clt").c_str()));
    EXPECT_EQ("default", missingSettings.Lookup(1, "default"));

    // A real record follows the count each time, so an entry showing up would mean that the count
    // was ignored or read as unsigned; INT32_MIN would then become 2147483648 records.
    for (int32_t count : {0, -1, INT32_MIN})
    {
        const std::string file = Write(CatalogueBytes::File({{1, u"never read"}}, count));
        CMessageCatalog patchClient;
        EXPECT_TRUE(patchClient.Load(file.c_str())) << count;
        EXPECT_EQ(0u, patchClient.GetCount()) << count;
        EXPECT_STREQ("default", patchClient.Lookup(1, "default")) << count;
        CConfigMessageCatalog settings;
        EXPECT_TRUE(settings.Load(file.c_str())) << count;
        EXPECT_EQ("default", settings.Lookup(1, "default")) << count;
    }
    // An empty file holds no count.
    CMessageCatalog empty;
    EXPECT_TRUE(empty.Load(Write("").c_str()));
    EXPECT_EQ(0u, empty.GetCount());
}

TEST_F(CMessageCatalogTest, CatalogueThatHoldsEntriesIsNotReadAgain)
{
    const std::string file = Write(CatalogueBytes::File({{1, u"first file"}}));
    CMessageCatalog patchClient;
    CConfigMessageCatalog settings;
    ASSERT_TRUE(patchClient.Load(file.c_str()));
    ASSERT_TRUE(settings.Load(file.c_str()));
    // This overwrites the file that the path above names. A second read would change the text of
    // id 1 and add id 2, so the lookups below detect either.
    Write(CatalogueBytes::File({{1, u"second file"}, {2, u"more"}}));
    EXPECT_TRUE(patchClient.Load(file.c_str()));
    EXPECT_TRUE(settings.Load(file.c_str()));
    EXPECT_STREQ("first file", patchClient.Lookup(1, ""));
    EXPECT_EQ("first file", settings.Lookup(1, ""));
    EXPECT_STREQ("default", patchClient.Lookup(2, "default"));
    // Even a missing file then counts as read.
    EXPECT_TRUE(patchClient.Load(m_Folder.File("Missing.clt").c_str()));
}

TEST_F(CMessageCatalogTest, LongTextIsCutToWholeCharactersWithin2048Bytes)
{
    // Korean syllables take three bytes in UTF-8, so 1024 units need more than 2048 bytes there.
    CodePageScope utf8(CP_UTF8);
    // With the one or two other units added in the cases, this stays within the 1024 units a long
    // text may have, so the cut comes from the converted size and not from the stored length: 1022
    // syllables alone would take 3066 bytes.
    const std::u16string syllables(1022, u'\uD55C');
    std::string fitting;
    // 682 syllables take 2046 bytes. After "ab" that makes 2048 exactly; after "a" it makes 2047,
    // and the one byte left cannot hold a three-byte syllable. The final "b" of the second case
    // would fit that byte, but the text ends at the cut.
    for (int i = 0; i < 682; ++i)
        fitting += "\xED\x95\x9C"; // the syllable in UTF-8
    struct Case
    {
        std::u16string text;
        std::string converted;
    } cases[] = {
        {u"ab" + syllables, "ab" + fitting},                             // 2 + 682 * 3: exactly full
        {u"a" + syllables + u"b", "a" + fitting},                        // the 683rd would not fit
        {std::u16string(1024, u'x'), std::string(1024, 'x')},            // fits whole
        {std::u16string(1023, u'x') + u" ", std::string(1023, 'x')},     // fits, then trimmed
        {u"a" + std::u16string(1020, u'\uD55C') + u"  ", "a" + fitting}, // cut before the blanks
    };
    int32_t id = 1;
    std::vector<Record> records;
    for (const Case &c : cases)
        records.push_back({id++, c.text});
    const std::string file = Write(CatalogueBytes::File(records));
    CMessageCatalog patchClient;
    ASSERT_TRUE(patchClient.Load(file.c_str()));
    CConfigMessageCatalog settings;
    ASSERT_TRUE(settings.Load(file.c_str()));
    id = 1;
    for (const Case &c : cases)
    {
        // Copied into a string so that its size can be checked against the limit before the text
        // itself is compared.
        const std::string text = patchClient.Lookup(id, "");
        EXPECT_LE(text.size(), 2048u) << id;
        EXPECT_EQ(c.converted, text) << id;
        EXPECT_EQ(c.converted, settings.Lookup(id, "")) << id;
        ++id;
    }
}

// A bad record does not fail the load: Load still returns true, the records before it stay usable,
// and those after it are lost, since without trustworthy lengths the start of the next record is
// unknown.
TEST_F(CMessageCatalogTest, BadRecordEndsTheLoadKeepingTheRecordsBefore)
{
    using namespace CatalogueBytes;
    // A good record 1, then record 2 spoilt in one way, then record 3 that is never reached.
    std::string good = File({{1, u"kept"}});
    // Drops the four-byte count that File puts first, leaving a bare record that can be joined to
    // others under a count written by the test.
    const std::string good1 = good.substr(4);
    std::string third;
    // The order is that of a stored record: id, short text, mid text, long text. The comma
    // operators run left to right, so the bytes are appended in this order.
    Int(third, 3), Text(third, u""), Text(third, u""), Text(third, u"not reached");
    struct Case
    {
        const char *name;
        std::string spoilt;
        // When set, the third record is left out; otherwise its bytes would complete the truncated
        // record and hide the early end.
        bool atEnd = false; // the file ends with the spoilt record
    };
    // Writes the given lengths as they are, but adds matching units only for small positive ones.
    // A short length of 33 thus comes with 33 units, so the limit and not missing data must reject
    // it, while INT32_MAX or a negative length adds no units and needs no huge string.
    auto record = [](int32_t shortLength, int32_t midLength, int32_t longLength) {
        std::string bytes;
        Int(bytes, 2);
        Text(bytes, std::u16string(shortLength > 0 && shortLength <= 40 ? shortLength : 0, u's'), shortLength);
        Text(bytes, std::u16string(midLength > 0 && midLength <= 140 ? midLength : 0, u'm'), midLength);
        Text(bytes, std::u16string(longLength > 0 && longLength <= 1100 ? longLength : 0, u'l'), longLength);
        return bytes;
    };
    // 33, 129 and 1025 are each one above the largest length accepted, as the record of 32, 128
    // and 1024 units at the end of this test shows.
    std::vector<Case> cases = {
        {"negative short length", record(-1, 0, 4)},   {"short length 33", record(33, 0, 4)},
        {"mid length 129", record(0, 129, 4)},         {"long length 1025", record(0, 0, 1025)},
        {"huge long length", record(0, 0, INT32_MAX)}, {"negative long length", record(0, 0, INT32_MIN)},
    };
    // Records that run past the end of the file: cut inside a text, before a length, inside the id.
    const std::string whole = record(32, 128, 1024);
    // Takes one byte, half of the last UTF-16 unit, off an otherwise valid record.
    cases.push_back({"ends inside the long text", whole.substr(0, whole.size() - 1), true});
    // The sum follows the layout: id 4, short length 4, 32 units in 64 bytes, mid length 4, 128
    // units in 256 bytes. The 332 bytes stop just where the long length would begin.
    cases.push_back({"ends before the long length", whole.substr(0, 4 + 4 + 64 + 4 + 256), true});
    cases.push_back({"ends inside the id", whole.substr(0, 2), true});
    for (const Case &c : cases)
    {
        // The count is 3 in every case, also when the file ends with the spoilt record, so the
        // loader is told to expect more than it can read.
        const std::string file = Write([&] {
            std::string bytes;
            Int(bytes, 3);
            return bytes + good1 + c.spoilt + (c.atEnd ? "" : third);
        }());
        // Created before the first load and read after the second, so that it collects the
        // messages of both catalogues.
        DebugCapture log;
        CMessageCatalog patchClient;
        EXPECT_TRUE(patchClient.Load(file.c_str())) << c.name;
        EXPECT_STREQ("kept", patchClient.Lookup(1, "default")) << c.name;
        EXPECT_STREQ("default", patchClient.Lookup(2, "default")) << c.name;
        EXPECT_STREQ("default", patchClient.Lookup(3, "default")) << c.name;
        CConfigMessageCatalog settings;
        EXPECT_TRUE(settings.Load(file.c_str())) << c.name;
        EXPECT_EQ("kept", settings.Lookup(1, "default")) << c.name;
        EXPECT_EQ(1u, settings.GetCount()) << c.name;
        // One line for each load.
        const std::string text = log.Text();
        // Counts each occurrence of the prefix, searching on from one character past the last hit.
        // Two loads must give two, so neither a silent stop nor repeated complaints pass.
        size_t lines = 0;
        for (size_t at = text.find("ReadMessageCatalog:"); at != std::string::npos;
             at = text.find("ReadMessageCatalog:", at + 1))
            ++lines;
        EXPECT_EQ(2u, lines) << c.name << "\n" << text;
    }
    // The lengths at their limits are whole records.
    const std::string file = Write([&] {
        std::string bytes;
        Int(bytes, 2);
        return bytes + good1 + whole;
    }());
    CMessageCatalog limits;
    ASSERT_TRUE(limits.Load(file.c_str()));
    EXPECT_EQ(std::string(1024, 'l'), limits.Lookup(2, "default"));
}

TEST(LauncherCataloguesTest, EnglishCataloguesOfTheBuildHoldEveryDefault)
{
    // The folder comes from the build, so these checks run on the real catalogues and tie them to
    // the default texts compiled into the programs.
    const std::string folder = SB_SAMPLE_INSTALL;
    CMessageCatalog patchClient;
    ASSERT_TRUE(patchClient.Load((folder + "/Sorbeting.clt").c_str()));
    // The count is exact, as are the two below: adding or removing a catalogue entry means
    // changing the number here.
    EXPECT_EQ(33u, patchClient.GetCount());
    // The escape turns into a line feed and the blank at the end goes, as for every text.
    EXPECT_STREQ("cannot find SbSetup.exe\nError Code =", patchClient.Lookup(SORBETING_SETUP_NOT_FOUND, ""));
    EXPECT_STREQ(SORBETING_ALL_FILES_OK_TEXT, patchClient.Lookup(SORBETING_ALL_FILES_OK, ""));
    EXPECT_STREQ(SORBETING_PATH_DIFFERS_TEXT, patchClient.Lookup(SORBETING_PATH_DIFFERS, ""));

    CMessageCatalog updater;
    ASSERT_TRUE(updater.Load((folder + "/DZUpdater.clt").c_str()));
    EXPECT_EQ(11u, updater.GetCount());
    EXPECT_STREQ(DZUPDATER_FILE_IN_USE_TEXT, updater.Lookup(DZUPDATER_FILE_IN_USE, ""));

    CConfigMessageCatalog settings;
    ASSERT_TRUE(settings.Load((folder + "/SbSetup.clt").c_str()));
    EXPECT_EQ(31u, settings.GetCount());
    EXPECT_EQ(SBSETUP_CAPTION_TEXT, settings.Lookup(SBSETUP_CAPTION, ""));
    EXPECT_EQ(SBSETUP_SHOW_NAMES_TEXT, settings.Lookup(SBSETUP_SHOW_NAMES, ""));
    std::vector<int32_t> controls;
    for (const LauncherControlText &text : kSbSetupControlTexts)
        controls.push_back(text.control);
    EXPECT_EQ(27u, controls.size()); // 2505 to 2532 but 2511
    // Only the first and last ids are checked, so reordering the table can break this even when
    // its contents stay the same.
    EXPECT_EQ(1, controls.front());
    EXPECT_EQ(1041, controls.back());
}

// The text is not treated as a full printf format: "%%" becomes "%", the first "%s" is replaced,
// and later "%s", "%d", "%n" or a lone "%" stay as written. The argument goes in unread, so its
// own "%s" and "%n" survive.
TEST(FillTextArgumentTest, OnlyTheFirstPercentSTakesTheArgument)
{
    const struct
    {
        const char *text;
        const char *argument;
        const char *filled;
    } cases[] = {
        {"file(%s) in using", "C:\\Sorbeting.exe", "file(C:\\Sorbeting.exe) in using"},
        {"%s file is corrupted\n", "a%sb%n", "a%sb%n file is corrupted\n"},
        {"%s and %s, %d%n", "x", "x and %s, %d%n"},
        {"100%% of %s%", "it", "100% of it%"},
        {"no argument", "x", "no argument"},
        {"", "x", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.filled, FillTextArgument(c.text, c.argument)) << c.text;
    // A null argument fills in as empty text, and a null text gives an empty result.
    EXPECT_EQ("()", FillTextArgument("(%s)", nullptr));
    EXPECT_EQ("", FillTextArgument(nullptr, "x"));
}
