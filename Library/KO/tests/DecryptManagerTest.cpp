/*
 * Checks enciphered table files from both ends: KoCltCipher makes the container, and
 * DecryptManager deciphers it and hands out its values one after the other. Most tests build a
 * container in memory, write it to a scratch file and read it back through ReadFileTable; one
 * reads it out of an archive, and the last two feed plain bytes straight to the reader. A
 * container is a 25-byte header followed by ciphertext in 16-byte blocks. The reader keeps a
 * position that each read moves on, so the getters must be called in the order in which the values
 * were stored. The cipher's password is shared by the process, so a test that changes it has to
 * put it back.
 */
#include "DecryptManager.h"
#include "KoCIRD.h"
#include "KoCltCipher.h"
#include "KoMD5.h"

#include "Platform/Base/CrtRandom.h"

#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Gives the container as a string, which may hold zero bytes, so that tests can cut it, append to
// it and overwrite single header bytes.
std::string Container(const std::string &plain)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(KoCltCipher::Encipher(plain.data(), plain.size(), bytes));
    return std::string(bytes.begin(), bytes.end());
}

std::string Pattern(size_t length)
{
    std::string text(length, '\0');
    // With i * 131 alone the bytes would repeat every 256. The i / 251 term shifts them, so byte 0
    // is 0 but byte 256 is 1, and a block put in the wrong place is noticed.
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    return text;
}

// Deciphers a whole file; the deciphered table bytes, or "<failed>".
std::string ReadFileTable(const std::string &path, DecryptManager &manager)
{
    FILE *fp = fopen(path.c_str(), "rb");
    if (!fp)
        return "<no file>";
    const int ok = manager.ReadCltFile(fp, nullptr);
    fclose(fp);
    // GetSize counts one byte more than was deciphered, hence the - 1. The string still includes
    // the padding: a table of 1000 bytes comes back as 1008.
    return ok ? std::string(manager.GetData(), manager.GetData() + manager.GetSize() - 1) : "<failed>";
}

class DecryptManagerTest : public ::testing::Test
{
  protected:
    std::string Path(const char *name) const
    {
        return m_dir.File(name);
    }
    ScratchDir m_dir;
};
} // namespace

TEST_F(DecryptManagerTest, ContainerHeaderHoldsTimePaddingAndMarker)
{
    FixedLocalTime time; // 2006-03-05 15:04:05
    const std::string container = Container("0123456789");
    // Ten bytes are padded by 6 to one 16-byte block after the 25-byte header.
    ASSERT_EQ(25u + 16u, container.size());
    // Header bytes 0 to 18, with the date and time from byte 5 on. They are stored as the numbers
    // 0 to 9, not as the characters.
    const std::string digits = "0110020060305150405";
    for (size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(digits[i] - '0', container[i]) << i;
    EXPECT_EQ(0, container[19]); // 6 bytes of padding
    EXPECT_EQ(6, container[20]);
    EXPECT_EQ(std::string("\x02\x08\x06\x05", 4), container.substr(21, 4));
    // A table of whole blocks still gets a block of padding; one that fills its chunks gets none.
    EXPECT_EQ(25u + 32u, Container(std::string(16, 'x')).size());
    const std::string full = Container(std::string(KOCLT_CHUNK_SIZE, 'x'));
    EXPECT_EQ(25u + KOCLT_CHUNK_SIZE, full.size());
    // The header says 16 here although no padding was added. A table 16 bytes shorter gives the
    // same digits and the same size, so the padding count alone does not tell how long a table
    // was.
    EXPECT_EQ(1, full[19]);
    EXPECT_EQ(6, full[20]);
}

TEST_F(DecryptManagerTest, TablesRoundTripThroughTheCipher)
{
    struct Case
    {
        const char *what;
        size_t length;
    };
    const Case cases[] = {
        {"empty", 0},
        {"one chunk", 1000},
        {"whole blocks", 4096},
        {"several chunks", 2 * KOCLT_CHUNK_SIZE + 777},
        {"exact multiple of the chunk", 2 * KOCLT_CHUNK_SIZE},
    };
    for (const Case &c : cases)
    {
        const std::string plain = Pattern(c.length);
        WriteWholeFile(Path("t.clt"), Container(plain));
        DecryptManager manager;
        const std::string table = ReadFileTable(Path("t.clt"), manager);
        // The size is the file without its header plus the one extra byte, so it follows the
        // padded length and not the table's own.
        EXPECT_EQ(static_cast<int32_t>(ReadWholeFile(Path("t.clt")).size()) - 25 + 1, manager.GetSize()) << c.what;
        // Must stop the test when the result is too short, because substr below throws if its
        // start lies past the end.
        ASSERT_GE(table.size(), plain.size()) << c.what;
        EXPECT_TRUE(table.compare(0, plain.size(), plain) == 0) << c.what;
        // Past the table's bytes the buffer holds nothing but what the size counts over.
        EXPECT_EQ(std::string(table.size() - plain.size(), '\0'), table.substr(plain.size())) << c.what;
    }
}

TEST_F(DecryptManagerTest, ReadsAnArchiveEntryAtItsOffset)
{
    const std::string plain = Pattern(5000);
    const std::string container = Container(plain);
    KoCIRD ird;
    ASSERT_EQ(1, ird.NewIRD(Path("CLT").c_str()));
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    // Room for 32 hex digits and the terminator.
    char digest[33];
    const std::string before = "not a table";
    koMD5Hex(digest, before.data(), static_cast<int>(before.size()));
    ASSERT_EQ(1, ird.PatchFile("\\first.txt", before.data(), static_cast<unsigned>(before.size()), digest, attributes));
    koMD5Hex(digest, container.data(), static_cast<int>(container.size()));
    ird.SetCurFolder("");
    ASSERT_EQ(1,
              ird.PatchFile("\\T.clt", container.data(), static_cast<unsigned>(container.size()), digest, attributes));
    // Closing and opening the archive again makes the lookup below work on what was stored.
    ird.CloseIRD();
    ASSERT_EQ(1, ird.OpenIRD(Path("CLT").c_str(), 1));
    KoCIRDFile *entry = ird.OpenFile("T.clt");
    ASSERT_NE(nullptr, entry);
    KoIRDFILEINFO info;
    ASSERT_EQ(1, entry->GetFileInfo(&info));
    FILE *fp = entry->GetFilePointer();
    DecryptManager manager;
    ASSERT_EQ(1, manager.ReadCltFile(fp, &info));
    // Only the table's own 5000 bytes are compared; the deciphered data goes on to 5008 because of
    // the padding.
    EXPECT_EQ(0, memcmp(plain.data(), manager.GetData(), plain.size()));
    ird.CloseFile(entry);

    entry = ird.OpenFile("first.txt");
    ASSERT_NE(nullptr, entry);
    entry->GetFileInfo(&info);
    fp = entry->GetFilePointer();
    // The manager still holds the table read above. A failed read has to drop it, so that no
    // values of the earlier file are handed out as if they came from this one.
    EXPECT_EQ(0, manager.ReadCltFile(fp, &info)); // plain text
    EXPECT_EQ(nullptr, manager.GetData());
    ird.CloseFile(entry);
}

TEST_F(DecryptManagerTest, RefusesWhatIsNotAnEncipheredTable)
{
    const std::string good = Container(Pattern(100));
    struct Case
    {
        const char *what;
        std::string bytes;
    };
    std::string wrongMarker = good;
    // Byte 24 is the last of the four marker bytes.
    wrongMarker[24] = 6;
    std::string bigDigit = good;
    bigDigit[7] = 10;
    std::string badPadding = good;
    // The 100 bytes need 12 of padding, stored as the digits 1 and 2. Changing the first to 2
    // makes it 22, more than a block can need.
    badPadding[19] = 2;
    std::string letter = good;
    letter[22] = 'A';
    // Makes 113 bytes of ciphertext, one more than seven blocks.
    std::string partBlock = good + "x";
    const Case cases[] = {
        {"plain text", "count,name\n1,sword\n2,shield\n"},
        {"wrong marker", wrongMarker},
        {"digit of 10", bigDigit},
        {"padding above 16", badPadding},
        {"letter in the header", letter},
        {"shorter than its header", good.substr(0, 20)},
        {"ciphertext not whole blocks", partBlock},
    };
    for (const Case &c : cases)
    {
        WriteWholeFile(Path("bad.clt"), c.bytes);
        DecryptManager manager;
        EXPECT_EQ("<failed>", ReadFileTable(Path("bad.clt"), manager)) << c.what;
        EXPECT_EQ(0, manager.GetInt()) << c.what;
        // Without a table the allocating getters return null. With a table that has run out they
        // return an empty string that the caller still has to delete, as the test of value order
        // shows.
        EXPECT_EQ(nullptr, manager.GetCharString()) << c.what;
        EXPECT_EQ(nullptr, manager.GetWordString()) << c.what;
        char out[4] = "xyz";
        EXPECT_EQ(0, manager.GetCharString(out, sizeof(out)));
        EXPECT_STREQ("xyz", out); // untouched
    }
    FILE *none = nullptr;
    DecryptManager manager;
    EXPECT_EQ(0, manager.ReadCltFile(none, nullptr));
}

TEST_F(DecryptManagerTest, ValuesAreReadInOrderAndNeverPastTheTable)
{
    std::string table;
    // Appends the four bytes of the value as they lie in memory, which is how the getters are
    // expected to read them.
    auto putInt = [&table](int32_t v) { table.append(reinterpret_cast<const char *>(&v), 4); };
    putInt(1);
    putInt(2);
    const float f = 1.5f;
    table.append(reinterpret_cast<const char *>(&f), 4);
    putInt(3);
    table += "abc";
    putInt(0);
    // The length of a wide string counts characters, so 2 stands before 4 bytes.
    putInt(2);
    const char16_t wide[] = u"\xac00\xb098";
    table.append(reinterpret_cast<const char *>(wide), 4);
    // No length is stored before these bytes; the reader has to know it and passes 3 itself.
    table += "raw";
    putInt(10);
    table += "long text!";
    putInt(4);
    const char16_t wide4[] = u"wxyz";
    table.append(reinterpret_cast<const char *>(wide4), 8);
    putInt(1000); // a length past the end
    table += "tail";
    WriteWholeFile(Path("v.clt"), Container(table));

    DecryptManager manager;
    ASSERT_NE("<failed>", ReadFileTable(Path("v.clt"), manager));
    EXPECT_EQ(1, manager.GetInt());
    EXPECT_EQ(2, manager.GetInt());
    EXPECT_EQ(1.5f, manager.GetFloat());
    // The getters that return a pointer allocate the string with new[], and the caller owns it.
    char *text = manager.GetCharString();
    EXPECT_STREQ("abc", text);
    delete[] text;
    text = manager.GetCharString();
    EXPECT_STREQ("", text); // a length of 0 takes 4 bytes and gives an empty string
    delete[] text;
    char16_t *word = manager.GetWordString();
    EXPECT_EQ(std::u16string(u"\xac00\xb098"), std::u16string(word));
    delete[] word;
    text = manager.GetCharString(3);
    EXPECT_STREQ("raw", text);
    delete[] text;
    char small[5];
    // Five bytes hold four characters and the terminator. All ten stored characters are skipped
    // all the same, otherwise the wide string after them would be read from the wrong place.
    EXPECT_EQ(4, manager.GetCharString(small, sizeof(small))); // cut to fit, whole string consumed
    EXPECT_STREQ("long", small);
    char16_t smallWide[3];
    // The size is given in characters, not bytes: room for three means two and the terminator.
    EXPECT_EQ(2, manager.GetWordString(smallWide, 3));
    EXPECT_EQ(std::u16string(u"wx"), std::u16string(smallWide));
    text = manager.GetCharString(); // 1000 bytes are not there
    EXPECT_STREQ("", text);
    delete[] text;
    // The failed read used up the rest of the table, so this gives 0 and not the four bytes of
    // "tail".
    EXPECT_EQ(0, manager.GetInt());
    EXPECT_EQ(0.0f, manager.GetFloat());
    word = manager.GetWordString(5);
    EXPECT_EQ(std::u16string(), std::u16string(word));
    delete[] word;
}

TEST_F(DecryptManagerTest, KeyComesFromThePasswordWithoutTouchingTheGameRandomSequence)
{
    // The key as the table tools make it: digest digits, case by the parity of a generator
    // seeded with the shared seed (here the process-wide one, as they use it).
    uint8_t digest[16];
    koMD5(digest, "MoorKLB", 7);
    CrtSrand(KOCLT_KEY_SEED);
    std::string expected;
    // One number is drawn per digest byte, in order, so both digits of a pair share their case.
    // The 16 bytes give the 32 characters that serve as the key.
    for (uint8_t b : digest)
    {
        char pair[3];
        snprintf(pair, sizeof(pair), (CrtRand() & 1) ? "%02x" : "%02X", b);
        expected += pair;
    }
    uint8_t key[32];
    KoCltCipher::MakeKey(key);
    EXPECT_EQ(expected, std::string(key, key + 32));

    // The first number after seeding is noted and the seed set again. If enciphering or
    // deciphering drew a single number from the process-wide generator, the draw after them would
    // give a later one.
    CrtSrand(4321);
    const int first = CrtRand();
    CrtSrand(4321);
    WriteWholeFile(Path("k.clt"), Container("abc"));
    DecryptManager manager;
    ASSERT_NE("<failed>", ReadFileTable(Path("k.clt"), manager));
    EXPECT_EQ(first, CrtRand());

    // Replaces the password for the whole process. The null further down brings the default back,
    // which the tests that follow depend on.
    KoCltCipher::SetPassword("Another");
    uint8_t other[32];
    KoCltCipher::MakeKey(other);
    EXPECT_NE(0, memcmp(key, other, 32));
    EXPECT_NE("abc", ReadFileTable(Path("k.clt"), manager).substr(0, 3));
    KoCltCipher::SetPassword(nullptr);
    KoCltCipher::MakeKey(other);
    EXPECT_EQ(0, memcmp(key, other, 32));
}

TEST_F(DecryptManagerTest, FilesAreEncipheredAndDecipheredInPlace)
{
    const std::string plain = Pattern(KOCLT_CHUNK_SIZE + 123);
    WriteWholeFile(Path("p.clt"), plain);
    ASSERT_TRUE(KoCltCipher::EncipherFile(Path("p.clt").c_str()));
    // No file with the added ".enc" may be left beside the table once it has been replaced.
    EXPECT_FALSE(std::filesystem::exists(Path("p.clt.enc")));
    EXPECT_NE(plain, ReadWholeFile(Path("p.clt")));
    DecryptManager manager;
    EXPECT_EQ(plain, ReadFileTable(Path("p.clt"), manager).substr(0, plain.size()));
    ASSERT_TRUE(KoCltCipher::DecipherFile(Path("p.clt").c_str()));
    // Deciphering the file restores its exact length, whereas the manager's data above had to be
    // cut to leave out the padding.
    EXPECT_EQ(plain, ReadWholeFile(Path("p.clt")));
    EXPECT_FALSE(KoCltCipher::DecipherFile(Path("p.clt").c_str())); // plain now
    EXPECT_EQ(plain, ReadWholeFile(Path("p.clt")));
}

namespace
{
TEST(DecryptManagerPlainTest, PlainBytesAreReadLikeDecipheredOnesAndCountDown)
{
    // An int, a counted string of two characters and one spare byte: the count of bytes left goes
    // 11, 7, 1, and the read of an int from the last byte takes it to 0.
    const char bytes[] = {5, 0, 0, 0, 2, 0, 0, 0, 'h', 'i', 7};
    DecryptManager manager;
    ASSERT_EQ(1, manager.ReadPlainData(bytes, sizeof(bytes)));
    EXPECT_EQ(11u, manager.GetBytesLeft());
    EXPECT_EQ(5, manager.GetInt());
    EXPECT_EQ(7u, manager.GetBytesLeft());
    char text[8];
    EXPECT_EQ(2, manager.GetCharString(text, sizeof(text)));
    EXPECT_STREQ("hi", text);
    EXPECT_EQ(1u, manager.GetBytesLeft());
    EXPECT_EQ(0, manager.GetInt()); // past the end
    EXPECT_EQ(0u, manager.GetBytesLeft());
    // Null with a size is refused, while null with a size of 0 is accepted as an empty table.
    EXPECT_EQ(0, manager.ReadPlainData(nullptr, 4));
    EXPECT_EQ(0u, manager.GetBytesLeft());
    EXPECT_EQ(1, manager.ReadPlainData(nullptr, 0));
    EXPECT_EQ(0u, manager.GetBytesLeft());
}

// Every read that does not fit marks the table until the next one is read; reads that fit do not.
TEST(DecryptManagerPlainTest, AReadThatDoesNotFitMarksTheTableUntilTheNextFile)
{
    const struct
    {
        const char *what;
        std::vector<char> bytes;
        // What the function returns is ignored; it is there to make one read, after which the mark
        // is checked.
        int (*read)(DecryptManager &);
        int pastEnd;
    } cases[] = {
        {"whole int", {1, 0, 0, 0}, [](DecryptManager &m) { return m.GetInt(); }, 0},
        {"short int", {1, 0, 0}, [](DecryptManager &m) { return m.GetInt(); }, 1},
        {"short float", {1}, [](DecryptManager &m) { return static_cast<int>(m.GetFloat()); }, 1},
        {"empty string",
         {0, 0, 0, 0},
         [](DecryptManager &m) {
             char t[4];
             return m.GetCharString(t, 4);
         },
         0},
        {"short string",
         {3, 0, 0, 0, 'a', 'b'},
         [](DecryptManager &m) {
             char t[4];
             return m.GetCharString(t, 4);
         },
         1},
        {"negative length",
         {-1, -1, -1, -1, 'a'},
         [](DecryptManager &m) {
             char t[4];
             return m.GetCharString(t, 4);
         },
         1},
        {"short wide string",
         {2, 0, 0, 0, 'a', 0, 'b'},
         [](DecryptManager &m) {
             // Two wide characters need 4 bytes and just 3 follow the length.
             char16_t t[4];
             return m.GetWordString(t, 4);
         },
         1},
        {"new short string",
         {5, 0, 0, 0, 'a'},
         [](DecryptManager &m) {
             delete[] m.GetCharString();
             return 0;
         },
         1},
        {"negative count",
         {'a'},
         [](DecryptManager &m) {
             delete[] m.GetCharString(-1);
             return 0;
         },
         1},
    };
    for (const auto &c : cases)
    {
        DecryptManager manager;
        ASSERT_EQ(1, manager.ReadPlainData(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
        EXPECT_EQ(0, manager.IsPastEnd()) << c.what;
        c.read(manager);
        EXPECT_EQ(c.pastEnd, manager.IsPastEnd()) << c.what;
        // In the cases whose first read fitted, nothing is left for this one, so it sets the mark
        // itself. That is why 1 is expected for all of them.
        manager.GetInt(); // the mark stays whatever follows
        EXPECT_EQ(1, manager.IsPastEnd()) << c.what;
        // Even an empty table counts as the next one and clears the mark.
        ASSERT_EQ(1, manager.ReadPlainData(c.bytes.data(), 0));
        EXPECT_EQ(0, manager.IsPastEnd()) << c.what;
    }
}
} // namespace
