// The stream items and objects: what the storing mode writes (the library's encoding), the same
// items read back from an archive entry, and what a cut or lying file does to the reading.
#include "ArCArchive.h"
#include "ArCObjectTesting.h"

#include "KoCIRD.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace
{
// A class of this test: a number and a name; its record is registered by the test that needs it.
class Sample : public ArCObject
{
  public:
    static const ArCRuntimeClass classSample;
    // The object is allocated with new and passes through ReadObject to the caller, who deletes
    // it.
    static ArCObject *Create()
    {
        return new Sample;
    }
    const ArCRuntimeClass *GetRuntimeClass() const override
    {
        return &classSample;
    }
    // Both branches must list the items in the same order, since the stream carries no field names
    // or markers to resynchronise on.
    void Serialize(ArCArchive &archive) override
    {
        if (archive.IsStoring())
            archive << number << name;
        else
            archive >> number >> name;
    }
    int number = 0;
    // Holds 7 characters and the terminator; a longer stored name would be cut on reading.
    char name[8] = {};
};
// The base link is what lets a stored Sample be accepted where an ArCObject is asked for.
const ArCRuntimeClass Sample::classSample = {"Sample", int32_t(sizeof(Sample)), 1, &Sample::Create,
                                             &ArCObject::classArCObject};

// Another class, never registered.
class Stranger : public Sample
{
  public:
    static const ArCRuntimeClass classStranger;
    const ArCRuntimeClass *GetRuntimeClass() const override
    {
        return &classStranger;
    }
};
// Derives from Sample, so Sample is its base and not the reverse.
// ReadObjectMakesRegisteredClassesOnly uses this record as a requested class that a stored Sample
// cannot satisfy.
const ArCRuntimeClass Stranger::classStranger = {"Stranger", int32_t(sizeof(Stranger)), 1, nullptr,
                                                 &Sample::classSample};

// The bytes of a file, packed as "Data\f.bin" of an archive made with the archive writer.
class Packed
{
  public:
    // Writes the bytes to a scratch source folder, packs that folder and opens the resulting
    // archive. The checks are EXPECT because gtest's ASSERT macros return from the function and
    // cannot be used in a constructor.
    explicit Packed(const std::string &bytes)
    {
        std::filesystem::create_directories(m_dir.File("src/Data"));
        WriteWholeFile(m_dir.File("src/Data/f.bin"), bytes);
        const char *names[] = {"Data"};
        const std::string base = m_dir.File("Arc");
        EXPECT_EQ(1, m_ird.MakeIRD(base.c_str(), m_dir.File("src").c_str(), names, 1));
        EXPECT_EQ(1, m_ird.OpenIRD(base.c_str(), 1));
    }
    KoCIRD *Get()
    {
        return &m_ird;
    }

  private:
    // Declared before m_ird and so destroyed after it: the scratch folder object outlives the
    // archive object that works on its files.
    ScratchDir m_dir;
    KoCIRD m_ird;
};

// Encodes separately from the archive's own code, so the expected bytes do not depend on what is
// being tested. LE32(10) is 0A 00 00 00.
std::string LE32(uint32_t value)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += char(value >> (8 * i));
    return out;
}

TEST(ArCArchiveItems, StoringWritesTheEncodingAndReadingGivesTheItemsBack)
{
    ScratchDir dir;
    const std::string path = dir.File("items.bin");
    {
        ArCArchive out(path.c_str(), ArCArchive::MODE_STORE_FILE, nullptr);
        ASSERT_TRUE(out.IsOK());
        EXPECT_TRUE(out.IsStoring());
        // The negative int, the unsigned value with its top bit set and the char above 0x7F would
        // each show a sign mistake on the way out or back.
        out << -2 << (unsigned long)0xA1B2C3D4u << 1.5f << char('\xC7') << "name";
        out.Write("raw", 3);
        // The file must be closed before it is read back, or buffered bytes could be missing from
        // it.
        EXPECT_TRUE(out.Close());
    }
    const std::string bytes = ReadWholeFile(path);
    // -2 is 0xFFFFFFFE and 1.5f has the bits 0x3FC00000. The string has a length in front, while
    // the raw bytes follow with none, so their reader must already know the count.
    EXPECT_EQ(LE32(0xFFFFFFFEu) + LE32(0xA1B2C3D4u) + LE32(0x3FC00000u) + "\xC7" + LE32(4) + "name" + "raw", bytes);

    Packed packed(bytes);
    // Declared after packed, so the entry is closed before the KoCIRD that it belongs to goes
    // away.
    ArCArchive in("\\Data\\f.bin", ArCArchive::MODE_READ_IRD, packed.Get());
    ASSERT_TRUE(in.IsOK());
    EXPECT_FALSE(in.IsStoring());
    int i = 0;
    unsigned long u = 0;
    float f = 0;
    char c = 0, text[16];
    char raw[3];
    in >> i >> u >> f >> c >> text;
    EXPECT_EQ(3u, in.Read(raw, 3));
    EXPECT_TRUE(in.IsOK());
    EXPECT_EQ(0u, in.GetLeft());
    EXPECT_EQ(-2, i);
    EXPECT_EQ(0xA1B2C3D4u, u);
    EXPECT_EQ(1.5f, f);
    EXPECT_EQ('\xC7', c);
    EXPECT_STREQ("name", text);
    EXPECT_EQ(0, std::memcmp("raw", raw, 3));
}

TEST(ArCArchiveItems, ALongStringIsCutToItsBufferAndTheReadGoesOn)
{
    // The 5-byte buffer keeps "0123" and the other 6 characters are skipped. Reading 7 afterwards
    // shows that the position landed exactly on the next item.
    const std::string bytes = LE32(10) + "0123456789" + LE32(7);
    ArCArchive in;
    ASSERT_TRUE(in.OpenMemory(bytes.data(), uint32_t(bytes.size()), "mem"));
    char small[5];
    in >> small;
    EXPECT_STREQ("0123", small);
    int next = 0;
    in >> next;
    EXPECT_EQ(7, next);
    EXPECT_TRUE(in.IsOK());
}

// A cut file or a length past the end: not OK, and every later item reads as 0 or empty.
TEST(ArCArchiveItems, AShortReadMakesTheArchiveNotOK)
{
    struct Case
    {
        const char *what;
        std::string bytes;
    };
    // The first case has 2 of the 4 bytes an int needs. The second claims 100 bytes with 3 left.
    // The third has a length of -1, refused before it could be taken as a huge unsigned count.
    const Case cases[] = {
        {"cut int", std::string("\x01\x02", 2)},
        {"string past the end", LE32(100) + "abc"},
        {"negative string length", LE32(0xFFFFFFFFu) + "abc"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        DebugCapture log;
        ArCArchive in;
        ASSERT_TRUE(in.OpenMemory(c.bytes.data(), uint32_t(c.bytes.size()), "mem"));
        // Two bytes cannot even hold a string length, so that case is read as an int and the
        // others as strings. The starting values 5 and "old" must be replaced, which shows that a
        // failed read still writes its target.
        if (c.bytes.size() < 4)
        {
            int value = 5;
            in >> value;
            EXPECT_EQ(0, value);
        }
        else
        {
            char text[8] = "old";
            in >> text;
            EXPECT_STREQ("", text);
        }
        EXPECT_FALSE(in.IsOK());
        int later = 9;
        in >> later;
        EXPECT_EQ(0, later);
        // The name given to OpenMemory takes the place of a path in the log line.
        EXPECT_NE(std::string::npos, log.Text().find("ArCArchive: mem: "));
    }
}

TEST(ArCArchiveItems, CanReadChecksCountsAgainstTheBytesLeft)
{
    const std::string bytes(40, 'x');
    ArCArchive in;
    ASSERT_TRUE(in.OpenMemory(bytes.data(), uint32_t(bytes.size()), "mem"));
    // 10 x 4 is exactly the 40 bytes present, so the limit is inclusive. The check consumes
    // nothing.
    EXPECT_TRUE(in.CanRead(10, 4, "ten"));
    // A count of 0 passes whatever the item size, since no bytes are needed.
    EXPECT_TRUE(in.CanRead(0, 1u << 31, "none"));
    EXPECT_TRUE(in.IsOK());
    DebugCapture log;
    // In 64 bits the product is 4294967300, far above the 40 bytes left.
    EXPECT_FALSE(in.CanRead(0x40000001u, 4, "a count that wraps in 32 bits")); // 4 x count is 4 in 32 bits
    EXPECT_FALSE(in.IsOK());
    EXPECT_NE(std::string::npos, log.Text().find("a count that wraps in 32 bits"));
}

// Only registered classes are made, and only those of the class asked for.
TEST(ArCArchiveItems, ReadObjectMakesRegisteredClassesOnly)
{
    ClassForget(&Sample::classSample); // as the program starts, should the test run again
    ScratchDir dir;
    const std::string path = dir.File("objects.bin");
    {
        ArCArchive out(path.c_str(), ArCArchive::MODE_STORE_FILE, nullptr);
        Sample sample;
        sample.number = 42;
        std::strcpy(sample.name, "seven");
        out.WriteObject(&sample);
        EXPECT_TRUE(out.Close());
    }
    const std::string bytes = ReadWholeFile(path);
    // An object is its class name as a string and then its items, with no overall size and no end
    // mark.
    EXPECT_EQ(LE32(6) + "Sample" + LE32(42) + LE32(5) + "seven", bytes);

    DebugCapture log;
    {
        // Each attempt gets an archive of its own, because a failure sticks and the position does
        // not go back.
        ArCArchive in;
        in.OpenMemory(bytes.data(), uint32_t(bytes.size()), "mem");
        EXPECT_EQ(nullptr, in.ReadObject(&Sample::classSample)); // not registered yet
        EXPECT_FALSE(in.IsOK());
    }
    ClassInit(&Sample::classSample);
    ClassInit(&Sample::classSample);
    EXPECT_EQ(&Sample::classSample, ArCRuntimeClass::FromName("Sample"));
    EXPECT_EQ(nullptr, ArCRuntimeClass::FromName("Stranger"));
    {
        ArCArchive in;
        in.OpenMemory(bytes.data(), uint32_t(bytes.size()), "mem");
        // The requested class is the base of the stored one, and the walk from Sample reaches it
        // in one step.
        ArCObject *object = in.ReadObject(&ArCObject::classArCObject);
        ASSERT_NE(nullptr, object);
        // The cast confirms that the object was made by Sample's own factory, not just accepted by
        // name.
        auto *sample = dynamic_cast<Sample *>(object);
        ASSERT_NE(nullptr, sample);
        EXPECT_EQ(42, sample->number);
        EXPECT_STREQ("seven", sample->name);
        delete object;
    }
    {
        ArCArchive in; // asked for a class the stored one does not derive from
        in.OpenMemory(bytes.data(), uint32_t(bytes.size()), "mem");
        // The walk from Sample passes Sample and ArCObject without meeting Stranger, so the
        // request is refused although Sample itself is registered by now.
        EXPECT_EQ(nullptr, in.ReadObject(&Stranger::classStranger));
        EXPECT_FALSE(in.IsOK());
    }
    {
        // The name's length still says 5 but only "sev" is left, so the failure comes inside
        // Serialize, after the object was made and its number read.
        const std::string cut = bytes.substr(0, bytes.size() - 2);
        ArCArchive in; // its items cut short: nothing is handed out
        in.OpenMemory(cut.data(), uint32_t(cut.size()), "mem");
        EXPECT_EQ(nullptr, in.ReadObject(&Sample::classSample));
        EXPECT_FALSE(in.IsOK());
    }
}

TEST(ArCArchiveItems, AStoringArchiveThatCannotWriteSaysSo)
{
    DebugCapture log;
    ScratchDir dir;
    // Opening for writing does not create missing folders, so this path fails.
    ArCArchive out(dir.File("no/such/folder/f.bin").c_str(), ArCArchive::MODE_STORE_FILE, nullptr);
    EXPECT_FALSE(out.IsOK());
    EXPECT_FALSE(out.IsStoring());
    // With no file open the write is dropped; it must do no harm.
    out << 1;
    EXPECT_NE(std::string::npos, log.Text().find("the file cannot be written"));
}
} // namespace
