/*
 * Checks MString through its visible text and through its header, where the reference count and
 * capacity show whether strings share a block. Copies share until one of them is written to, and
 * empty strings point at one static block that is not counted. The tables that follow fix what
 * editing, searching and parsing do with positions and counts out of range. The last two tests
 * cover the path and byte helpers, using MString for the paths they build.
 */
#include "MHelpers.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Takes the length from GetLength and not from the terminator, so a length that is wrong shows up
// in the comparison.
std::string Text(const MString &s)
{
    return std::string(static_cast<const char *>(s), static_cast<size_t>(s.GetLength()));
}

// Needs a string that has a header; after Release there is none to read.
int32_t References(const MString &s)
{
    return s.GetHeader()->references;
}
} // namespace

TEST(MString, CopyOnWrite)
{
    MString a("abc");
    MString b(a);
    EXPECT_EQ(a.GetHeader(), b.GetHeader());
    EXPECT_EQ(2, References(a));
    // The first write gives b a block of its own and takes its reference off the old one, so both
    // counts end at 1.
    b.SetAt(1, 'x');
    EXPECT_EQ("abc", Text(a));
    EXPECT_EQ("axc", Text(b));
    EXPECT_NE(a.GetHeader(), b.GetHeader());
    EXPECT_EQ(1, References(a));
    EXPECT_EQ(1, References(b));

    // Every writer copies a shared block first.
    MString c(a);
    c.Insert(0, '>');
    MString d(a);
    d.Delete(0, 1);
    MString e(a);
    e.TrimRight('c');
    MString f(a);
    // Eight characters are asked for and strcpy writes nine bytes, so GetBuffer has to leave room
    // for the terminator.
    std::strcpy(f.GetBuffer(8), "12345678");
    f.ReleaseBuffer();
    EXPECT_EQ("abc", Text(a));
    EXPECT_EQ(">abc", Text(c));
    EXPECT_EQ("bc", Text(d));
    EXPECT_EQ("ab", Text(e));
    EXPECT_EQ("12345678", Text(f));
    // The four copies are still alive, so a count of 1 proves that each has left the shared block.
    EXPECT_EQ(1, References(a));
}

TEST(MString, StaticEmptyBlockIsNeverCountedOrFreed)
{
    MString a;
    const MString::Header *empty = a.GetHeader();
    ASSERT_NE(nullptr, empty);
    // The capacity of -1 tells the static block from the others. Its count stays 0 however many
    // strings point at it.
    EXPECT_EQ(-1, empty->capacity);
    {
        MString b(a);
        MString c;
        c = b;
        MString d("x");
        // Empty gives up the string's own block and goes back to the static one.
        d.Empty();
        EXPECT_EQ(empty, b.GetHeader());
        EXPECT_EQ(empty, c.GetHeader());
        EXPECT_EQ(empty, d.GetHeader());
        EXPECT_EQ(0, empty->references);
    }
    // Three strings that pointed at the block have just been destroyed, and none of them lowered
    // the count.
    EXPECT_EQ(0, empty->references);
    EXPECT_EQ(0, empty->length);

    // A released string reads as empty and can be written again.
    a.Release();
    // Unlike Empty, Release leaves no header at all, so every reader has to cope with null.
    EXPECT_EQ(nullptr, a.GetHeader());
    EXPECT_EQ(0, a.GetLength());
    EXPECT_STREQ("", a);
    EXPECT_EQ(0, a.GetAt(0));
    MString copy(a);
    // A copy of a released string gets the static block, not the null header.
    EXPECT_EQ(empty, copy.GetHeader());
    a.Insert(0, "ok");
    EXPECT_EQ("ok", Text(a));

    // Writing into the empty string never writes into the static block.
    MString w;
    w.GetBuffer(0)[0] = 0;
    w.ReleaseBuffer();
    MString v;
    // Index 0 is already past the end of an empty string. The test looks only at the static block,
    // which must not change.
    v.SetAt(0, 'x');
    EXPECT_EQ(0, empty->references);
    EXPECT_EQ(0, empty->length);
}

TEST(MString, GrowthFromTheStaticEmptyBlock)
{
    // The four capacities fit one rule: the length, plus an eighth of it held between 4 and 1024,
    // plus 1. So 10 gives 10 + 4 + 1 = 15, 8000 gives 8000 + 1000 + 1 = 9001, and 20000 gives
    // 20000 + 1024 + 1 = 21025.
    struct Case
    {
        int32_t length;
        int32_t capacity;
    } cases[] = {{10, 15}, {8000, 9001}, {20000, 21025}, {1, 6}};
    for (const Case &c : cases)
    {
        MString s;
        // MakeRoom already counts the gap in the length but leaves filling it to the caller.
        char *gap = s.MakeRoom(0, c.length);
        std::memset(gap, 'q', static_cast<size_t>(c.length));
        EXPECT_EQ(c.length, s.GetLength()) << c.length;
        EXPECT_EQ(c.capacity, s.GetHeader()->capacity) << c.length;
        // The terminator after the gap is MakeRoom's work, as memset stops just before it.
        EXPECT_EQ(0, s[c.length]);
    }

    // Room inside the capacity is made in place, keeping the bytes on both sides of the gap.
    MString s;
    std::memcpy(s.MakeRoom(0, 4), "abef", 4);
    const MString::Header *block = s.GetHeader();
    // By the rule above the block has a capacity of 4 + 4 + 1 = 9, so six bytes and a terminator
    // fit. "ef" moves two places on and the header stays the same.
    std::memcpy(s.MakeRoom(2, 2), "cd", 2);
    EXPECT_EQ(block, s.GetHeader());
    EXPECT_EQ("abcdef", Text(s));
    std::memcpy(s.MakeRoom(100, 3), "xyz", 3); // past the end: appended
    EXPECT_EQ("abcdefxyz", Text(s));
}

TEST(MString, EditingEdgeCases)
{
    // Each row edits a fresh string in a lambda without captures, which can be kept as a plain
    // function pointer. Positions out of range are clamped: 100 appends and -5 puts in front.
    // Insert, Delete and the trims return the new length.
    struct Case
    {
        const char *name;
        MString (*edit)();
        const char *expected;
    } cases[] = {
        {"Insert(100, 'x')",
         [] {
             MString s("abc");
             EXPECT_EQ(4, s.Insert(100, 'x'));
             return s;
         },
         "abcx"},
        {"Insert(-5, 'x')",
         [] {
             MString s("abc");
             s.Insert(-5, 'x');
             return s;
         },
         "xabc"},
        {"Insert text",
         [] {
             MString s("ad");
             EXPECT_EQ(4, s.Insert(1, "bc"));
             return s;
         },
         "abcd"},
        {"Insert at most 1",
         [] {
             MString s("ad");
             // The third argument limits the bytes taken, so 'z' is left out.
             s.Insert(1, "bcz", 2);
             return s;
         },
         "abcd"},
        {"Insert 0 bytes",
         [] {
             MString s("ad");
             EXPECT_EQ(2, s.Insert(1, "bc", 0));
             return s;
         },
         "ad"},
        {"Insert itself",
         [] {
             MString s("abc");
             // The text to insert lies in the block being changed, and making the gap moves it or
             // its block. The result must still be "a" + "abc" + "bc".
             s.Insert(1, static_cast<const char *>(s));
             return s;
         },
         "aabcbc"},
        {"Delete(1, 100)",
         [] {
             MString s("abc");
             // A count past the end is cut to what is left, here 2.
             EXPECT_EQ(1, s.Delete(1, 100));
             return s;
         },
         "a"},
        {"Delete(3, 1)",
         [] {
             MString s("abc");
             EXPECT_EQ(3, s.Delete(3, 1));
             return s;
         },
         "abc"},
        {"Delete(0, 0)",
         [] {
             MString s("abc");
             s.Delete(0, 0);
             return s;
         },
         "abc"},
        {"Delete(1, 1)",
         [] {
             MString s("abc");
             s.Delete(1, 1);
             return s;
         },
         "ac"},
        {"TrimLeft",
         [] {
             MString s("  a b  ");
             // Seven bytes lose the two leading spaces; the inner and trailing ones stay.
             EXPECT_EQ(5, s.TrimLeft(' '));
             return s;
         },
         "a b  "},
        {"TrimRight",
         [] {
             MString s("  a b  ");
             EXPECT_EQ(5, s.TrimRight(' '));
             return s;
         },
         "  a b"},
        {"TrimRight all",
         [] {
             MString s("xxx");
             EXPECT_EQ(0, s.TrimRight('x'));
             return s;
         },
         ""},
        {"TrimLeft none",
         [] {
             MString s("abc");
             s.TrimLeft('x');
             return s;
         },
         "abc"},
        {"+= itself",
         [] {
             MString s("ab");
             // The source ends where the new text begins, so reading it up to a terminator while
             // writing would overrun the old end.
             s += static_cast<const char *>(s);
             return s;
         },
         "abab"},
        {"= own tail",
         [] {
             MString s("abc");
             // Source and target overlap in one block, so the tail has to be moved without being
             // overwritten first.
             s = static_cast<const char *>(s) + 1;
             return s;
         },
         "bc"},
        {"char + string", [] { return 'x' + MString("ab"); }, "xab"},
        {"string + char", [] { return MString("ab") + 'x'; }, "abx"},
        {"string + text", [] { return MString("ab") + "cd"; }, "abcd"},
        {"n copies", [] { return MString('z', 3); }, "zzz"},
        {"no copies", [] { return MString('z', -1); }, ""},
        {"= char",
         [] {
             MString s("abc");
             s = 'q';
             return s;
         },
         "q"},
    };
    for (const Case &c : cases)
    {
        MString s = c.edit();
        EXPECT_EQ(c.expected, Text(s)) << c.name;
        EXPECT_EQ(static_cast<int32_t>(std::strlen(c.expected)), s.GetLength()) << c.name;
    }
}

TEST(MString, PiecesAndSearches)
{
    const MString abc("abc");
    // A negative start becomes 0 without shortening the count, so Mid(-1, 2) is "ab" and not "a".
    // Negative counts give nothing, and counts that are too large stop at the end.
    struct Piece
    {
        MString piece;
        const char *expected;
    } pieces[] = {
        {abc.Mid(1, 100), "bc"},
        {abc.Mid(5, 2), ""},
        {abc.Mid(-1, 2), "ab"},
        {abc.Mid(1, -2), ""},
        {abc.Left(2), "ab"},
        {abc.Left(-1), ""},
        {abc.Right(2), "bc"},
        {abc.Right(10), "abc"},
        {abc.Mid(3, 1), ""},
        {MString("a,b;c").SpanExcluding(";,"), "a"},
        {abc.SpanExcluding("x"), "abc"},
    };
    for (const Piece &p : pieces)
        EXPECT_EQ(p.expected, Text(p.piece));
    // The whole text comes back shared.
    EXPECT_EQ(abc.GetHeader(), abc.Mid(0, 3).GetHeader());
    EXPECT_EQ(abc.GetHeader(), abc.Right(3).GetHeader());

    // An empty text is found at any start up to and including the length, so 3 matches and 4 does
    // not.
    EXPECT_EQ(3, abc.Find("", 3));
    EXPECT_EQ(-1, abc.Find("", 4));
    EXPECT_EQ(-1, abc.Find('a', 3));
    // A negative start searches from the beginning.
    EXPECT_EQ(1, abc.Find('b', -5));
    EXPECT_EQ(2, abc.Find("c"));
    EXPECT_EQ(-1, abc.Find("ca"));
    // The result counts from the start of the text, not from where the search began.
    EXPECT_EQ(3, MString("abcabc").Find("abc", 1));
    EXPECT_EQ(4, MString("abcabc").ReverseFind('b'));
    EXPECT_EQ(-1, abc.ReverseFind('z'));
    // A trail byte that reads as a letter is not found by the text search.
    EXPECT_EQ(2, MString("\x81\x41"
                         "A")
                     .Find("A"));
}

TEST(MString, CountsCharactersAndCompares)
{
    // Two double-byte characters and one letter make 3 characters in 5 bytes. The literal is split
    // because 'a' would otherwise be read as one more digit of the escape before it.
    EXPECT_EQ(3, MString("\xB0\xA1\xB3\xAA"
                         "a")
                     .GetCharCount());
    EXPECT_EQ(5, MString("\xB0\xA1\xB3\xAA"
                         "a")
                     .GetLength());
    EXPECT_EQ(2, MString("a\xB0").GetCharCount()); // a lead byte at the end is one character
    EXPECT_EQ(0, MString().GetCharCount());

    EXPECT_EQ(0, MString("MFrame").CompareNoCase("mframe"));
    EXPECT_LT(MString("MFrame").Compare("Mframe"), 0);
    // Bytes compare as unsigned: 0xB0 is 176 and above 'z' at 122, while as a signed char it would
    // be negative.
    EXPECT_GT(MString("\xB0\xA1").Compare("z"), 0);
    // The trail bytes 0x41 and 0x61 look like 'A' and 'a', but inside a double-byte character they
    // must not be folded together.
    EXPECT_NE(0, MString("\x81\x41").CompareNoCase("\x81\x61"));
    EXPECT_LT(MString("abc").Collate("abd"), 0);
    // A null argument compares like an empty string.
    EXPECT_EQ(0, MString().Compare(nullptr));
}

TEST(MString, Numbers)
{
    // Leading blanks are skipped and parsing stops at the first character that is no hex digit, so
    // "0x10" gives the 0 before the 'x'. Eight F digits fill all 32 bits and read as -1.
    struct Hex
    {
        const char *text;
        int32_t value;
    } hex[] = {{" 1aF", 0x1af}, {"\t ff zz", 0xff}, {"g1", 0}, {"", 0}, {"FFFFFFFF", -1}, {"0x10", 0}};
    for (const Hex &h : hex)
        EXPECT_EQ(h.value, MString(h.text).ParseHex()) << h.text;

    // At most count leading characters are used: "12345" with 3 gives 123. A count longer than the
    // text takes what there is.
    struct Digits
    {
        const char *text;
        int32_t count;
        int32_t value;
    } digits[] = {{"12345", 3, 123}, {"12", 5, 12}, {"", 3, 0}, {"2024", 4, 2024}, {"99", 0, 0}};
    for (const Digits &d : digits)
        EXPECT_EQ(d.value, MString(d.text).ParseDigits(d.count)) << d.text;

    EXPECT_EQ(-42, MString(" -42x").ToInt());
    // A number too large for 32 bits is held at the limit and does not wrap.
    EXPECT_EQ(INT32_MAX, MString("99999999999").ToInt());
    EXPECT_DOUBLE_EQ(2.5, MString("2.5").ToDouble());
}

TEST(MString, BufferAccess)
{
    MString s("abc");
    // The second reference forces GetBuffer to move s to a block of its own; without that, strcpy
    // would change shared as well.
    MString shared(s);
    char *buffer = s.GetBuffer(10);
    EXPECT_EQ(10, s.GetLength()); // until ReleaseBuffer
    EXPECT_STREQ("abc", buffer);
    std::strcpy(buffer, "hello");
    // Without an argument the length is found from the terminator, so whoever fills the buffer has
    // to write one.
    s.ReleaseBuffer();
    EXPECT_EQ("hello", Text(s));
    EXPECT_EQ("abc", Text(shared));

    // A buffer that is large enough and not shared is handed out in place.
    EXPECT_EQ(buffer, s.GetBuffer(3));
    s.ReleaseBuffer(2);
    EXPECT_EQ("he", Text(s));
    s.ReleaseBuffer(1000); // clamped to the capacity
    // The capacity includes the terminator's byte, so the longest text is one shorter.
    EXPECT_EQ(s.GetHeader()->capacity - 1, s.GetLength());
}

TEST(MHelpers, Paths)
{
    struct Combine
    {
        const char *base;
        const char *relative;
        const char *expected;
    } combine[] = {
        {"C:\\game\\ui\\", "..\\../data/x.mpd", "C:\\data/x.mpd"},
        {"C:\\game", "", "C:\\game"},
        {"C:\\game/", "/ui\\a.mpd", "C:\\game\\ui\\a.mpd"},
        {"C:\\a\\b", "../c", "C:\\a\\c"},
        {"C:\\a\\b", "..", "C:\\a\\"},
        {"C:\\a", "..foo", "C:\\a\\..foo"},
        {"game", "..\\x", "x"},
        {"", "x", "x"},
    };
    for (const Combine &c : combine)
        EXPECT_EQ(c.expected, Text(CombinePath(c.base, c.relative))) << c.base << " + " << c.relative;

    EXPECT_STREQ("mpd", FindExtension("ui\\login.mpd"));
    EXPECT_STREQ("gz", FindExtension("a.tar.gz"));
    EXPECT_EQ(nullptr, FindExtension(".ini")); // the first byte is never looked at
    EXPECT_EQ(nullptr, FindExtension("readme"));
    EXPECT_STREQ("login.mpd", FindFileName("C:\\ui\\login.mpd"));
    // A separator in the first byte is not counted here either.
    EXPECT_EQ(nullptr, FindFileName("\\root"));
    EXPECT_EQ(nullptr, FindFileName(nullptr));
    EXPECT_EQ("C:\\ui", Text(GetDirectory("C:\\ui\\login.mpd")));
    EXPECT_EQ("", Text(GetDirectory("login.mpd")));
}

TEST(MHelpers, NumbersAndBytes)
{
    for (int i = 0; i < 1000; ++i)
    {
        float r = MRandom();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
    }
    unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
    // Copying upwards one byte at a time would spread the first byte and give 1, 1, 1, 1, 1, 6.
    MMoveMemory(bytes + 1, bytes, 4); // overlapping
    const unsigned char moved[6] = {1, 1, 2, 3, 4, 6};
    EXPECT_EQ(0, MCompareMemory(bytes, moved, 6));
    MFillMemory(bytes, 0xff, 2);
    // 0xff counts as 255, above 1. The results are exactly 1 and -1, where memcmp promises only
    // the sign.
    EXPECT_EQ(1, MCompareMemory(bytes, moved, 6));
    EXPECT_EQ(-1, MCompareMemory(moved, bytes, 6));
}
