/*
 * Checks typed values, records and keyed tables, in memory and when stored through a binary or an
 * HTML stream. Values form records, and a table keeps its records sorted by one key column and
 * refuses a second record with the same key. The helpers write an item to a scratch file and
 * return its bytes, or put given bytes into a file and read an item from them, so the tests can
 * compare exact layouts, round trips and damaged input. A failed read shows in the stream's state,
 * not in a return value of the operator.
 */
#include "KoBinaryStream.h"
#include "KoDBTable.h"
#include "KoHtmlStream.h"
#include "KoStreamTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The flags choose the direction: the helpers below pass 0 to write and KOSTREAM_READ to read.
// Callers see only the common stream interface.
std::unique_ptr<KoIStream> MakeStream(const std::string &path, int flags, bool html)
{
    if (html)
        return std::unique_ptr<KoIStream>(new KoHtmlStream(path.c_str(), flags));
    return std::unique_ptr<KoIStream>(new KoBinaryStream(path.c_str(), flags));
}

// Stores item and returns the resulting bytes. The stream lives in an inner block so that it is
// destroyed, and its file finished, before the file is read back.
template <class T> std::string WriteItem(const ScratchDir &dir, const T &item, bool html)
{
    const std::string path = dir.File("item");
    {
        std::unique_ptr<KoIStream> out = MakeStream(path, 0, html);
        *out << item;
        EXPECT_EQ(0, out->IsFailed());
    }
    return ReadWholeFile(path);
}

template <class T> std::string WriteBinary(const ScratchDir &dir, const T &item)
{
    return WriteItem(dir, item, false);
}

template <class T> std::string WriteHtml(const ScratchDir &dir, const T &item)
{
    return WriteItem(dir, item, true);
}

// Reads item from a file holding bytes; returns whether the stream stayed sound.
template <class T> bool ReadFrom(const ScratchDir &dir, const std::string &bytes, T &item, bool html)
{
    const std::string path = dir.File("in");
    WriteWholeFile(path, bytes);
    std::unique_ptr<KoIStream> in = MakeStream(path, KOSTREAM_READ, html);
    *in >> item;
    return !in->IsFailed();
}

// Every record of the table in key order.
std::vector<KoUniValRecord> Records(KoDBTable &table)
{
    // Walking uses a position kept inside the table, so this moves it. The records are copied,
    // which keeps the result independent of later changes to the table.
    std::vector<KoUniValRecord> records;
    for (KoUniValRecord *r = table.GetFirstRecord(); r; r = table.GetNextRecord())
        records.push_back(*r);
    return records;
}

void ExpectSameTable(KoDBTable &expected, KoDBTable &actual)
{
    EXPECT_STREQ(expected.GetName(), actual.GetName());
    // Stops here when the counts differ, because the loop below indexes both column arrays with
    // one count.
    ASSERT_EQ(expected.GetNumProperties(), actual.GetNumProperties());
    int count = 0;
    const KODBPROP *a = expected.GetProperties(count);
    const KODBPROP *b = actual.GetProperties(count);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(a[i].m_eType, b[i].m_eType) << i;
        EXPECT_STREQ(a[i].m_strName.CStr(), b[i].m_strName.CStr()) << i;
    }
    EXPECT_EQ(expected.GetKeyIndex(), actual.GetKeyIndex());
    std::vector<KoUniValRecord> x = Records(expected), y = Records(actual);
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_TRUE(x[i] == y[i]) << "record " << i;
}

// A table of every value type, keyed by its int column, whose texts have no white space.
void FillSampleTable(KoDBTable &table)
{
    // The number of columns is followed by the index of the key column and then a name and a type
    // for each column.
    table.Create("Items", 5, 0, "id", KODB_INT, "code", KODB_UINT, "rate", KODB_FLOAT, "name", KODB_STRING, "link",
                 KODB_TABLE);
    // The ids are added out of order, so the table has to sort them to -3, 7, 100. The code
    // 4000000000 is beyond the range of a signed int, and the empty and the non-ASCII name cover
    // the edges of the string form.
    const struct
    {
        int id;
        unsigned int code;
        float rate;
        const char *name;
    } rows[] = {{7, 4000000000u, 1.5f, "sword"}, {-3, 0u, -0.25f, ""}, {100, 12u, 3.0f, "\xC4\xAE"}};
    for (const auto &row : rows)
    {
        std::unique_ptr<KoUniValRecord> record(table.NewRecord());
        record->Set(0, row.id);
        record->Set(1, row.code);
        record->Set(2, row.rate);
        record->Set(3, row.name);
        KoUniValue nested;
        // A value of the table type holds another value as its key; here that is an int of twice
        // the id, such as 14 for 7.
        nested.SetType(KODB_TABLE);
        nested.GetKey()->Set(row.id * 2);
        record->Set(4, nested);
        // The record is passed by reference and is still deleted by the unique_ptr afterwards, so
        // the table has to keep its own copy.
        ASSERT_EQ(1, table.AddRecord(*record));
    }
}
} // namespace

TEST(KoUniValue, BinaryFormsAreExact)
{
    ScratchDir dir;
    KoUniValue nested;
    nested.SetType(KODB_TABLE);
    nested.GetKey()->Set(7u);
    struct Case
    {
        KoUniValue value;
        std::string bytes;
    };
    // A value is its type in four bytes, low byte first, and then its content. The float 1.5 has
    // the bits 3FC00000 and is stored as 00 00 C0 3F. The nested value is type 4 followed by a
    // complete value of its own: type 1 and the number 7.
    const Case cases[] = {
        {KoUniValue(-1), Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {KoUniValue(0x80000001u), Bytes({1, 0, 0, 0, 1, 0, 0, 0x80})},
        {KoUniValue(1.5f), Bytes({2, 0, 0, 0, 0, 0, 0xC0, 0x3F})},
        // The length of a string is stored twice: the value's and the string's own.
        {KoUniValue("ab"), Bytes({3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'})},
        {KoUniValue(""), Bytes({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {nested, Bytes({4, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0})},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(c.bytes, WriteBinary(dir, c.value)) << c.value.GetType();
        // Starting from a string makes sure that reading replaces both the old type and the old
        // content.
        KoUniValue back("previous");
        EXPECT_TRUE(ReadFrom(dir, c.bytes, back, false)) << c.value.GetType();
        EXPECT_TRUE(back == c.value) << c.value.GetType();
    }

    // The record example: one string value "ab".
    KoUniValRecord record(1);
    record.Set(0, "ab");
    // A record puts its number of values in front: four bytes for the 1, then the fourteen bytes
    // of the value "ab".
    EXPECT_EQ(Bytes({1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}), WriteBinary(dir, record));
}

TEST(KoUniValue, CopiesAreDeepAndEqualityFollowsType)
{
    KoUniValue a("text");
    KoUniValue b(a);
    b.Set("other");
    EXPECT_STREQ("text", a.GetCString());

    KoUniValue nested;
    nested.SetType(KODB_TABLE);
    // Two levels of nesting, so that a copy sharing the inner levels would show the later change
    // to "changed".
    nested.GetKey()->SetType(KODB_TABLE);
    nested.GetKey()->GetKey()->Set("deep");
    KoUniValue copy;
    copy = nested;
    nested.GetKey()->GetKey()->Set("changed");
    EXPECT_STREQ("deep", copy.GetKey()->GetKey()->GetCString());
    EXPECT_FALSE(copy == nested);
    copy = copy; // self-assignment keeps the value
    EXPECT_STREQ("deep", copy.GetKey()->GetKey()->GetCString());
    // The source lies inside the target. The assignment has to take its copy before it frees the
    // old content, or it would read freed memory. One level disappears: the outer table value
    // becomes the inner one.
    copy = *copy.GetKey(); // from a value it owns
    ASSERT_EQ(KODB_TABLE, copy.GetType());
    EXPECT_STREQ("deep", copy.GetKey()->GetCString());

    EXPECT_TRUE(KoUniValue(5) == KoUniValue(5));
    EXPECT_FALSE(KoUniValue(5) == KoUniValue(5u)); // same number, other type
    EXPECT_TRUE(KoUniValue(KoStr("s")) == KoUniValue("s"));
    // Float values compare as floats do, so a NaN is not equal even to another NaN.
    EXPECT_FALSE(KoUniValue(std::nanf("")) == KoUniValue(std::nanf("")));

    KoUniValue s("x");
    s.Clear();
    EXPECT_EQ(KODB_INT, s.GetType());
    EXPECT_EQ(0, s.GetInt());
    EXPECT_STREQ("", s.GetCString()); // not a string: empty, never a bad pointer
    EXPECT_EQ(nullptr, s.GetKey());
    s.SetType(KODB_STRING);
    EXPECT_STREQ("", s.GetCString());
}

TEST(KoUniValRecord, ReserveKeepsLeadingValues)
{
    KoUniValRecord record(3);
    record.Set(0, 1);
    record.Set(1, "two");
    record.Set(2, 3.0f);
    // Shrinking drops the third value; growing to four later keeps the first two and adds fresh
    // int values at the end.
    record.Reserve(2);
    ASSERT_EQ(2, record.GetRecordSize());
    EXPECT_EQ(1, record.GetInt(0));
    EXPECT_STREQ("two", record.GetCString(1));
    record.Reserve(0); // ignored
    EXPECT_EQ(2, record.GetRecordSize());
    record.Reserve(4);
    ASSERT_EQ(4, record.GetRecordSize());
    EXPECT_STREQ("two", record.GetCString(1));
    EXPECT_EQ(KODB_INT, record.GetValue(3).GetType());

    KoUniValRecord copy(record);
    EXPECT_TRUE(copy == record);
    copy.Set(1, "changed");
    EXPECT_FALSE(copy == record);
    KoUniValRecord shorter(1);
    // The first value matches, so it is the difference in length that makes the two unequal.
    shorter.Set(0, 1);
    EXPECT_FALSE(shorter == record);
}

TEST(KoDBTable, KeysOrderRecordsAndAreUnique)
{
    KoDBTable table("T", nullptr, 0, -1);
    table.Create("Names", 2, 0, "key", KODB_STRING, "n", KODB_INT);
    EXPECT_EQ(KODB_STRING, table.GetKeyType());
    for (const char *key : {"a", "B", "ab", ""})
    {
        std::unique_ptr<KoUniValRecord> record(table.NewRecord());
        record->Set(0, key);
        // The pointer form hands the record itself to the table, so the unique_ptr has to give it
        // up afterwards; otherwise it would be deleted twice.
        EXPECT_EQ(1, table.AddRecord(record.get()));
        record.release();
    }
    KoUniValRecord duplicate(2);
    duplicate.Set(0, "B");
    duplicate.Set(1, 9);
    // The key "B" is taken already: the add is refused and the count stays at four.
    EXPECT_EQ(0, table.AddRecord(duplicate));
    EXPECT_EQ(4, table.GetNumRecords());

    std::vector<std::string> order;
    for (KoUniValRecord *r = table.GetFirstRecord(); r; r = table.GetNextRecord())
        order.push_back(r->GetCString(0));
    EXPECT_EQ((std::vector<std::string>{"", "B", "a", "ab"}), order); // byte order: "B" before "a"
    // Asking again after the end keeps giving null and does not start over.
    EXPECT_EQ(nullptr, table.GetNextRecord());
    EXPECT_EQ(nullptr, table.GetNextRecord());

    // SetRecord replaces the stored values; RemoveRecord needs a present key.
    EXPECT_EQ(1, table.SetRecord(duplicate));
    // The lookup goes by key value, and the 9 shows that the stored record took over the new
    // content.
    EXPECT_EQ(9, table.GetRecord(KoUniValue("B"))->GetInt(1));
    KoUniValRecord missing(2);
    missing.Set(0, "zz");
    EXPECT_EQ(0, table.SetRecord(missing));
    EXPECT_EQ(1, table.RemoveRecord(KoUniValue("a")));
    EXPECT_EQ(0, table.RemoveRecord(KoUniValue("a")));
    EXPECT_EQ(nullptr, table.GetRecord(KoUniValue("a")));
    EXPECT_EQ(3, table.GetNumRecords());

    // A record too short to have the key column is refused.
    KoUniValRecord empty;
    EXPECT_EQ(0, table.AddRecord(empty));
    EXPECT_EQ(0, table.SetRecord(empty));
}

TEST(KoDBTable, NumericKeysCompareByTheirType)
{
    struct Case
    {
        KoUniValue::TYPE type;
        std::vector<KoUniValue> keys;     // added in this order
        std::vector<KoUniValue> expected; // key order
    };
    // With a plain less-than, a NaN would count as equivalent to every number, and the table would
    // refuse the other keys as duplicates. It needs a place of its own in the order, after all the
    // numbers.
    const float nan = std::nanf("");
    const Case cases[] = {
        {KODB_INT, {KoUniValue(5), KoUniValue(-1), KoUniValue(0)}, {KoUniValue(-1), KoUniValue(0), KoUniValue(5)}},
        {KODB_UINT,
         {KoUniValue(5u), KoUniValue(0xFFFFFFFFu), KoUniValue(0u)},
         {KoUniValue(0u), KoUniValue(5u), KoUniValue(0xFFFFFFFFu)}},
        // A float that is not a number comes after every number.
        {KODB_FLOAT,
         {KoUniValue(nan), KoUniValue(2.5f), KoUniValue(-1.0f)},
         {KoUniValue(-1.0f), KoUniValue(2.5f), KoUniValue(nan)}},
    };
    for (const Case &c : cases)
    {
        KoDBTable table;
        table.Create("N", 1, 0, "k", c.type);
        for (const KoUniValue &key : c.keys)
        {
            KoUniValRecord record(1);
            record.Set(0, key);
            EXPECT_EQ(1, table.AddRecord(record)) << c.type;
        }
        std::vector<KoUniValue> order;
        for (KoUniValRecord *r = table.GetFirstRecord(); r; r = table.GetNextRecord())
            order.push_back(r->GetValue(0));
        ASSERT_EQ(c.expected.size(), order.size());
        // Comparing the values themselves would fail for the NaN row even in the right order,
        // since a NaN is not equal to itself.
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(c.expected[i].GetUInt(), order[i].GetUInt()) << c.type << " at " << i;
    }

    // Nested keys are all equivalent: one record at most.
    KoDBTable table;
    table.Create("K", 1, 0, "k", KODB_TABLE);
    KoUniValRecord record(1);
    record.GetValue(0).SetType(KODB_TABLE);
    EXPECT_EQ(1, table.AddRecord(record));
    // The inner value is different now, yet the record is still refused as a duplicate.
    record.GetValue(0).GetKey()->Set(3);
    EXPECT_EQ(0, table.AddRecord(record));
}

TEST(KoDBTable, FormsAreExact)
{
    ScratchDir dir;
    KoDBTable table;
    // The key is the second column, so a stored key index of 1 can be told from a default of 0.
    table.Create("T", 2, 1, "a", KODB_INT, "k", KODB_STRING);
    KoUniValRecord record(2);
    record.Set(0, 5);
    record.Set(1, "z");
    table.AddRecord(record);
    // Every number takes four bytes with the low byte first, and a name is its length followed by
    // its characters. The text "z" has its length twice, as string values do.
    const std::string binary = Bytes({
        1, 0, 0, 0, 'T',               // name
        2, 0, 0, 0,                    // columns
        0, 0, 0, 0, 1,   0, 0, 0, 'a', // int "a"
        3, 0, 0, 0, 1,   0, 0, 0, 'k', // string "k"
        1, 0, 0, 0,                    // key index
        1, 0, 0, 0,                    // records
        2, 0, 0, 0,                    // values
        0, 0, 0, 0, 5,   0, 0, 0,      // 5
        3, 0, 0, 0, 1,   0, 0, 0, 1,   0, 0, 0, 'z',
    });
    EXPECT_EQ(binary, WriteBinary(dir, table));
    // The HTML page shows names and values as text and hides the rest in HTML comments: the column
    // count after the table tag, a type in each cell, the length before a cell's text, and the key
    // index and record count between the heading row and the first record. Blanks and newlines are
    // part of the expected form.
    const std::string html = " <h3> T </h3> \n"
                             " <a name=\"T\"> </a> \n"
                             " <table border=1> \n<!--2-->\n"
                             "\n <tr> \n"
                             " <td align=center valign=middle> <!--0--><!--1-->a </td> \n"
                             " <td align=center valign=middle> <!--3--><!--1-->k </td> \n"
                             " </tr> \n"
                             "\n<!--1-->\n<!--1-->\n"
                             "\n <tr> \n<!--2-->\n"
                             " <td align=center valign=middle> <!--0-->5 </td> \n"
                             " <td align=center valign=middle> <!--3--><!--1-->z </td> \n"
                             " </tr> \n"
                             " </table> <br><br> \n";
    EXPECT_EQ(html, WriteHtml(dir, table));
}

TEST(KoDBTable, RoundTripsThroughBothForms)
{
    ScratchDir dir;
    KoDBTable table;
    FillSampleTable(table);
    for (bool html : {false, true})
    {
        const std::string bytes = html ? WriteHtml(dir, table) : WriteBinary(dir, table);
        KoDBTable back;
        // The target already has another name and column, which reading must replace entirely.
        back.Create("old", 1, 0, "x", KODB_INT);
        ASSERT_TRUE(ReadFrom(dir, bytes, back, html)) << html;
        ExpectSameTable(table, back);
    }
}

TEST(KoDBTable, TextsWithBlanksSurviveOnlyTheBinaryForm)
{
    ScratchDir dir;
    KoDBTable table;
    table.Create("T", 2, 0, "id", KODB_INT, "text", KODB_STRING);
    KoUniValRecord record(2);
    record.Set(0, 1);
    record.Set(1, "two words");
    table.AddRecord(record);

    KoDBTable back;
    ASSERT_TRUE(ReadFrom(dir, WriteBinary(dir, table), back, false));
    ExpectSameTable(table, back);

    // The HTML form reads a text only up to its first blank; what follows throws the reader off.
    KoDBTable html;
    // The result is not checked, because the read may fail or may yield a wrong text; what matters
    // is that the original text does not come back.
    ReadFrom(dir, WriteHtml(dir, table), html, true);
    KoUniValRecord *first = html.GetFirstRecord();
    EXPECT_TRUE(!first || std::string(first->GetCString(1)) != "two words");
}

TEST(KoDBTable, CutFilesFailAtEveryLength)
{
    ScratchDir dir;
    KoDBTable table;
    FillSampleTable(table);
    for (bool html : {false, true})
    {
        // Both forms are cut at every length from the empty file up to one byte short of what is
        // needed.
        const std::string whole = html ? WriteHtml(dir, table) : WriteBinary(dir, table);
        // The HTML page ends in white space, which may go without loss.
        const size_t needed = html ? whole.find_last_not_of(" \n") + 1 : whole.size();
        for (size_t length = 0; length < needed; ++length)
        {
            // A fresh table for each length keeps the remains of one failed read from affecting
            // the next.
            KoDBTable back;
            EXPECT_FALSE(ReadFrom(dir, whole.substr(0, length), back, html)) << html << " cut at " << length;
        }
    }
}

TEST(KoDBTable, StoredCountsAndTypesAreChecked)
{
    ScratchDir dir;
    // The cases share this start, a table named "T", and mostly go on with one int column named
    // "a", so that each differs from a sound file in the part its label names.
    const std::string head = Bytes({1, 0, 0, 0, 'T'});
    const std::string column = Bytes({0, 0, 0, 0, 1, 0, 0, 0, 'a'});
    struct Case
    {
        const char *what;
        std::string bytes;
    };
    // The counts are far larger than the few bytes that follow, or negative. In the missing key
    // column case the index is 1 although one column allows only 0. The unknown types 9 and 7 lie
    // outside the stored types 0 to 4. The last case gives a string the lengths 1 and 2, which
    // ought to be the same.
    const Case cases[] = {
        {"huge column count", head + Bytes({0xFF, 0xFF, 0xFF, 0x7F}) + column},
        {"negative column count", head + Bytes({0xFF, 0xFF, 0xFF, 0xFF}) + column},
        {"unknown column type", head + Bytes({1, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0, 0, 0, 0, 0})},
        {"huge record count", head + Bytes({1, 0, 0, 0}) + column + Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"key column missing",
         head + Bytes({1, 0, 0, 0}) + column + Bytes({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0})},
        {"huge value count", head + Bytes({1, 0, 0, 0}) + column + Bytes({0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0})},
        {"unknown value type",
         head + Bytes({1, 0, 0, 0}) + column + Bytes({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 5, 0, 0, 0})},
        {"record shorter than the columns", head + Bytes({2, 0, 0, 0}) + column + column +
                                                Bytes({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0})},
        {"string lengths that disagree",
         head + Bytes({1, 0, 0, 0}) + column +
             Bytes({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'})},
    };
    for (const Case &c : cases)
    {
        // A new capture for each case, so that an error logged by an earlier one cannot satisfy
        // the check.
        DebugCapture debug;
        KoDBTable back;
        EXPECT_FALSE(ReadFrom(dir, c.bytes, back, false)) << c.what;
        EXPECT_NE(std::string::npos, debug.Text().find("ERROR:")) << c.what;
    }
}

TEST(KoDBTable, DeepNestingIsRefusedWithoutRecursingAway)
{
    ScratchDir dir;
    // One record whose only value is nested a hundred thousand times.
    std::string bytes =
        Bytes({1, 0, 0, 0, 'T', 1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 'k', 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    // Each type 4 opens another value inside the last, adding four bytes and one level. A reader
    // that followed all the levels by recursion could run out of stack, so it has to stop at its
    // limit and report the nesting.
    for (int i = 0; i < 100000; ++i)
        bytes += Bytes({4, 0, 0, 0});
    // The innermost value is the int 1, so the data is complete and depth is the only reason to
    // refuse it.
    bytes += Bytes({0, 0, 0, 0, 1, 0, 0, 0});
    DebugCapture debug;
    KoDBTable back;
    EXPECT_FALSE(ReadFrom(dir, bytes, back, false));
    EXPECT_NE(std::string::npos, debug.Text().find("nested"));

    // Nesting within the limit reads back.
    KoUniValue value(1);
    // Builds from the inside out: each round puts the value so far into a new table value, which
    // ends at exactly the deepest nesting that is accepted.
    for (int i = 0; i < KoUniValue::MAX_NESTING; ++i)
    {
        KoUniValue outer;
        outer.SetType(KODB_TABLE);
        *outer.GetKey() = value;
        value = outer;
    }
    KoUniValue read;
    EXPECT_TRUE(ReadFrom(dir, WriteBinary(dir, value), read, false));
    EXPECT_TRUE(read == value);
}

TEST(KoDBTable, DuplicateKeysInAFileAreLeftOut)
{
    ScratchDir dir;
    // One int key column and two records that both hold the key 5.
    const std::string bytes = Bytes({1, 0, 0, 0, 'T', 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'k', 0, 0, 0, 0, 2, 0, 0,
                                     0, 1, 0, 0, 0,   0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0,   0, 0, 0, 5, 0, 0, 0});
    DebugCapture debug;
    KoDBTable back;
    // A repeated key is not a failure of the stream: the read succeeds with one record in the
    // table and a note in the debugger output.
    EXPECT_TRUE(ReadFrom(dir, bytes, back, false));
    EXPECT_EQ(1, back.GetNumRecords());
    EXPECT_NE(std::string::npos, debug.Text().find("duplicate key"));
}
