/*
 * Checks the loading of tuning files and the lookup and conversion of their values. Qiv puts
 * together the bytes of a file, the fixture writes them into a scratch directory and loads them,
 * and the tests then ask for values by name. A file is a count followed by entries, each with a
 * name, a type and the bytes that type needs. The loaded table is shared by the whole program, so
 * each test clears it when it ends.
 */
#include "RaTuneValue.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Set only in builds with the address sanitizer, where the leak check called in the last test is
// available.
#define SB_LEAK_CHECK 1
#endif

namespace
{
// Builds a tuning file.
struct Qiv
{
    std::string bytes;
    Qiv &Int(int32_t v)
    {
        bytes.append(reinterpret_cast<const char *>(&v), 4);
        return *this;
    }
    Qiv &Name(const std::string &name)
    {
        // The length comes first and no terminating zero follows, so a reader has to add its own.
        Int(static_cast<int32_t>(name.size()));
        bytes += name;
        return *this;
    }
    Qiv &IntEntry(const std::string &name, int32_t v)
    {
        return Name(name).Int(0).Int(v);
    }
    Qiv &FloatEntry(const std::string &name, float f)
    {
        int32_t bits;
        // Copies the bit pattern; assigning the float to the integer would convert 0.75 to 0.
        std::memcpy(&bits, &f, 4);
        return Name(name).Int(1).Int(bits);
    }
    Qiv &TextEntry(const std::string &name, const std::string &text)
    {
        // A text has the same layout as a name, length and then bytes, so Name writes both.
        return Name(name).Int(2).Name(text);
    }
};

class RaTuneValueTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        // The table outlives the fixture, and values left in it would be found by the next test.
        ClearTuneValues();
    }
    int Load(const std::string &bytes)
    {
        return LoadTuneValues(m_Dir.Write("Sobeting.qiv", bytes).c_str());
    }
    ScratchDir m_Dir;
};

TEST_F(RaTuneValueTest, LoadsEveryKindOfValue)
{
    const std::string file = Qiv()
                                 .Int(7)
                                 .IntEntry("NumCameras", 3)
                                 .FloatEntry("CamFovU", 0.75f)
                                 .TextEntry("Title", "hello")
                                 .TextEntry("Empty", "")
                                 .Name("Odd")
                                 .Int(3) // another type: no value bytes
                                 .IntEntry("NumCameras", 9)
                                 .IntEntry("Last", -5)
                                 .bytes;
    EXPECT_EQ(1, Load(file));
    EXPECT_EQ(3, GetTuneValueInt(FindTuneValue("NumCameras"))); // the first of two
    EXPECT_FLOAT_EQ(0.75f, GetTuneValueFloat(FindTuneValue("CamFovU")));
    // Reading a value as the other number type converts it: 0.75 is cut to 0, and the integer 3
    // below reads as 3.0.
    EXPECT_EQ(0, GetTuneValueInt(FindTuneValue("CamFovU")));
    EXPECT_FLOAT_EQ(3.0f, GetTuneValueFloat(FindTuneValue("NumCameras")));
    ASSERT_NE(nullptr, FindTuneValue("Title"));
    EXPECT_STREQ("hello", FindTuneValue("Title")->GetText());
    EXPECT_EQ(5, FindTuneValue("Title")->GetLength());
    ASSERT_NE(nullptr, FindTuneValue("Empty"));
    EXPECT_EQ(RaTuneValue::TYPE_TEXT, FindTuneValue("Empty")->GetType());
    EXPECT_STREQ("", FindTuneValue("Empty")->GetText());
    ASSERT_NE(nullptr, FindTuneValue("Odd"));
    EXPECT_EQ(0, GetTuneValueInt(FindTuneValue("Odd")));
    EXPECT_EQ(0.0f, GetTuneValueFloat(FindTuneValue("Odd")));
    // Finding -5 here shows that the reader stayed in step after "Odd", an entry whose type brings
    // no value bytes.
    EXPECT_EQ(-5, GetTuneValueInt(FindTuneValue("Last")));
    EXPECT_EQ(nullptr, FindTuneValue("numcameras")); // names keep their case
    EXPECT_EQ(nullptr, FindTuneValue(nullptr));
    EXPECT_EQ(0, GetTuneValueInt(nullptr));
}

TEST_F(RaTuneValueTest, ACountOfZeroLoadsAnEmptyTable)
{
    // The count is put in front by hand: 1 as four bytes, lowest first. The length 4 is given
    // because the string would otherwise end at the first zero byte.
    ASSERT_EQ(1, Load(Qiv().IntEntry("Old", 1).bytes.insert(0, std::string("\x01\0\0\0", 4))));
    ASSERT_NE(nullptr, FindTuneValue("Old"));
    // Zero entries count as success, and the load still replaces the table that was there.
    EXPECT_EQ(1, Load(Qiv().Int(0).bytes));
    EXPECT_EQ(nullptr, FindTuneValue("Old"));
    EXPECT_EQ(nullptr, FindTuneValue(""));
}

TEST_F(RaTuneValueTest, AFileThatCannotBeReadLoadsNothing)
{
    // One byte more than the longest name accepted, which is 255.
    const std::string longName(256, 'n');
    const struct
    {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short count", std::string("\x01\0", 2)},
        {"negative count", Qiv().Int(-1).IntEntry("A", 1).bytes},
        {"count beyond the file", Qiv().Int(3).IntEntry("A", 1).IntEntry("B", 2).bytes},
        {"huge count", Qiv().Int(0x7FFFFFFF).IntEntry("A", 1).bytes},
        {"name of 256", Qiv().Int(1).Name(longName).Int(0).Int(1).bytes},
        {"name beyond the file", Qiv().Int(1).Int(200).Int(0).Int(1).bytes},
        {"negative name", Qiv().Int(1).Int(-4).Int(0).Int(1).bytes},
        {"short value", Qiv().Int(1).Name("A").Int(0).bytes.append("\x01\x02", 2)},
        {"no type", Qiv().Int(1).Name("ABCD").bytes.append("\x01", 1)},
        {"text of 256", Qiv().Int(1).Name("T").Int(2).Name(std::string(256, 't')).bytes},
        {"negative text", Qiv().Int(1).Name("T").Int(2).Int(-1).bytes},
        {"text beyond the file", Qiv().Int(1).Name("T").Int(2).Int(100).bytes.append("abc")},
        {"second entry cut", Qiv().Int(2).IntEntry("A", 1).Name("B").Int(1).bytes},
    };
    for (const auto &c : cases)
    {
        // Each case starts with a filled table, so the checks below can tell a failed load that
        // empties it from one that keeps the old values.
        ASSERT_EQ(1, Load(Qiv().Int(1).IntEntry("Old", 1).bytes));
        DebugCapture log;
        EXPECT_EQ(0, Load(c.bytes)) << c.what;
        EXPECT_EQ(nullptr, FindTuneValue("Old")) << c.what;
        // Nothing of a broken file stays: with a count of 3 and two entries, "A" is complete in
        // the file but must not be found.
        EXPECT_EQ(nullptr, FindTuneValue("A")) << c.what;
        EXPECT_NE(std::string::npos, log.Text().find("LoadTuneValues")) << c.what;
        EXPECT_NE(std::string::npos, log.Text().find("ERROR")) << c.what;
    }
    // Names and texts of 255 bytes are fine, and trailing bytes are left alone.
    EXPECT_EQ(1, Load(Qiv().Int(1).TextEntry(std::string(255, 'n'), std::string(255, 't')).bytes + "tail"));
    ASSERT_NE(nullptr, FindTuneValue(std::string(255, 'n').c_str()));
    EXPECT_EQ(255, FindTuneValue(std::string(255, 'n').c_str())->GetLength());
}

TEST_F(RaTuneValueTest, AMissingFileFailsAndTheInstallPathResolves)
{
    EXPECT_EQ(0, LoadTuneValues(m_Dir.File("missing.qiv").c_str()));
    EXPECT_EQ(0, LoadTuneValues(nullptr));
    // The directory and the file differ in case from the path asked for, which also uses
    // backslashes; the loader has to find them all the same.
    ASSERT_EQ(0, mkdir(m_Dir.File("models").c_str(), 0700));
    m_Dir.Write("models/SOBETING.QIV", Qiv().Int(1).IntEntry("CamMoveTime", 2).bytes);
    EXPECT_EQ(1, LoadTuneValues((m_Dir.Path() + "\\Models\\Sobeting.qiv").c_str()));
    EXPECT_EQ(2, GetTuneValueInt(FindTuneValue("CamMoveTime")));
}

TEST_F(RaTuneValueTest, SettersAndClearFreeEveryText)
{
    RaTuneValue value;
    EXPECT_EQ(RaTuneValue::TYPE_INT, value.GetType());
    EXPECT_EQ(0, value.GetInt());
    value.SetValue("abc", 3);
    value.SetValue("defg", 4); // frees "abc"
    EXPECT_STREQ("defg", value.GetText());
    // Changing to a number gives up the text, so the pointer becomes null and the length 0.
    value.SetValue(2.5f);
    EXPECT_EQ(nullptr, value.GetText());
    EXPECT_EQ(0, value.GetLength());
    EXPECT_EQ(2, GetTuneValueInt(&value));
    // Too large for an int32_t, so reading it as an integer gives the upper limit.
    value.SetValue(1e20f);
    EXPECT_EQ(INT32_MAX, GetTuneValueInt(&value));
    value.SetValue("kept", 4); // freed by the destructor

    Qiv file;
    file.Int(50);
    for (int i = 0; i < 50; ++i)
        file.TextEntry("T" + std::to_string(i), std::string(static_cast<size_t>(i), 'x'));
    // The texts are 0 to 49 bytes long, so entry "T49" shows that the last one arrived whole.
    ASSERT_EQ(1, Load(file.bytes));
    EXPECT_EQ(49, FindTuneValue("T49")->GetLength());
    ClearTuneValues();
    EXPECT_EQ(nullptr, FindTuneValue("T0"));
#ifdef SB_LEAK_CHECK
    // Returns nonzero if it finds lost memory. The text "kept" is still reachable through value,
    // so it does not count as a leak.
    EXPECT_EQ(0, __lsan_do_recoverable_leak_check());
#endif
}
} // namespace
