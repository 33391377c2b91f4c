/*
 * Checks the wire form of WQMsgString through a byte queue: a 16-bit length in bytes, then UTF-16
 * units ending in a zero unit. Some tests write a text, compare the queue's bytes and read them
 * back; others feed hand-made bytes to Read. The result, the text and the number of bytes left in
 * the queue are checked together, because a refused read must also leave the text alone.
 */
#include "WQMsgString.h"

#include "TestSupport/DumpCapture.h"
#include "TestSupport/SameBytes.h"

#include <gtest/gtest.h>

TEST(WQMsgString, WritesByteLengthThenUtf16WithTerminator)
{
    struct Case
    {
        const char *text;
        Bytes expected;
    };
    // The length counts bytes and includes the terminator: "abc" is four units, so 8, and the
    // empty text is still one unit, so 2.
    const Case cases[] = {
        {"", B({0x02, 0x00, 0x00, 0x00})},
        {"abc", B({0x08, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00, 0x00})},
        // Korean text in the system code page (949) goes out as UTF-16: U+AC00 U+D55C.
        {"\xB0\xA1\xC7\xD1", B({0x06, 0x00, 0x00, 0xAC, 0x5C, 0xD5, 0x00, 0x00})},
    };
    for (const Case &c : cases)
    {
        WQMsgString s;
        s = c.text;
        WQByteQueue q;
        ASSERT_EQ(1, s.Write(&q)) << c.text;
        EXPECT_PRED_FORMAT2(SameBytes, c.expected, q.GetBytes()) << c.text;

        // GetBytes leaves the queue's content in place, so the same queue serves for the read
        // back.
        WQMsgString back;
        ASSERT_EQ(1, back.Read(&q));
        EXPECT_EQ(c.text, static_cast<const std::string &>(back));
        EXPECT_EQ(0u, q.GetSize());
    }
}

TEST(WQMsgString, TextEndsAtItsFirstNulByte)
{
    WQMsgString s;
    // The explicit length 5 puts the NUL and "cd" into the string. Only a, b and the terminator go
    // out: three units, length 6.
    s.assign("ab\0cd", 5);
    WQByteQueue q;
    ASSERT_EQ(1, s.Write(&q));
    EXPECT_PRED_FORMAT2(SameBytes, B({0x06, 0x00, 0x61, 0x00, 0x62, 0x00, 0x00, 0x00}), q.GetBytes());
}

TEST(WQMsgString, ReadTakesUnitsUpToTheFirstZeroAndStripsTrailingBlanks)
{
    struct Case
    {
        const char *what;
        Bytes wire;
        const char *expected;
        unsigned int left; // bytes of the stream the read must not touch
    };
    // In the odd length case 7 bytes are taken: three whole units and half of the fourth, which is
    // dropped. The stream held 8 bytes after the length word, so 1 stays.
    const Case cases[] = {
        {"trailing blanks", B({0x0A, 0, 'a', 0, 'b', 0, ' ', 0, ' ', 0, 0, 0}), "ab", 0},
        {"blanks only", B({0x08, 0, ' ', 0, ' ', 0, ' ', 0, 0, 0}), "", 0},
        {"leading blanks and inner tab", B({0x0A, 0, ' ', 0, 'a', 0, '\t', 0, 'b', 0, 0, 0}), " a\tb", 0},
        {"tab at the end stays", B({0x06, 0, 'a', 0, '\t', 0, 0, 0}), "a\t", 0},
        {"length 0", B({0x00, 0x00}), "", 0},
        {"odd length", B({0x07, 0, 'x', 0, 'y', 0, 'z', 0, 'w', 0}), "xyz", 1},
        {"text after the zero unit", B({0x08, 0, 'a', 0, 0, 0, 'b', 0, 0, 0}), "a", 0},
        {"no zero unit", B({0x04, 0, 'h', 0, 'i', 0, 'j', 0}), "hi", 2},
        {"no narrow form", B({0x06, 0, 'a', 0, 0x01, 0x0E, 0, 0}), "a?", 0}, // U+0E01 has no form in 949
    };
    for (const Case &c : cases)
    {
        WQByteQueue q = QueueOf(c.wire);
        WQMsgString s;
        // The old text must be gone after a successful read, even when the new one is empty.
        s = "old";
        ASSERT_EQ(1, s.Read(&q)) << c.what;
        EXPECT_EQ(c.expected, static_cast<const std::string &>(s)) << c.what;
        EXPECT_EQ(c.left, q.GetSize()) << c.what;
    }
}

TEST(WQMsgString, FailedReadKeepsTheText)
{
    struct Case
    {
        const char *what;
        Bytes wire;
        unsigned int left;
    };
    const Case cases[] = {
        {"empty stream", Bytes(), 0},
        {"half a length word", B({0x08}), 1},
        // The length is checked against what the stream holds: only the length word is taken.
        {"text shorter than its length", B({0x08, 0, 'a', 0, 'b', 0}), 4},
        {"largest length, no text", B({0xFF, 0xFF}), 0},
    };
    for (const Case &c : cases)
    {
        WQByteQueue q = QueueOf(c.wire);
        WQMsgString s;
        s = "kept";
        EXPECT_EQ(0, s.Read(&q)) << c.what;
        EXPECT_EQ("kept", static_cast<const std::string &>(s)) << c.what;
        // Half a length word is not consumed either, so its single byte is still there.
        EXPECT_EQ(c.left, q.GetSize()) << c.what;
    }
}

TEST(WQMsgString, LongestTextFitsTheLengthWordAndLongerIsRefused)
{
    WQMsgString s;
    s.assign(WQMsgString::MAX_UNITS, 'x');
    WQByteQueue q;
    ASSERT_EQ(1, s.Write(&q));
    // 65534 bytes are 32767 units, one of them the terminator, so MAX_UNITS counts the text alone.
    // The length word is 0xFFFE, low byte first. One more character would need 65536 bytes, which
    // 16 bits cannot hold.
    EXPECT_EQ(2u + 65534u, q.GetSize());
    Bytes head = q.GetBytes();
    EXPECT_EQ(0xFE, head[0]);
    EXPECT_EQ(0xFF, head[1]);
    WQMsgString back;
    ASSERT_EQ(1, back.Read(&q));
    EXPECT_EQ(s.size(), back.size());

    // One unit more would not fit: nothing is written rather than a wrong length.
    s.push_back('x');
    WQByteQueue q2;
    EXPECT_EQ(0, s.Write(&q2));
    EXPECT_EQ(0u, q2.GetSize());
}

TEST(WQMsgString, CopiesAndDumpsItsText)
{
    WQMsgString a;
    a = "50% off";
    WQMsgString b(a);
    // Changing the source after the copy shows that b holds its own text.
    a = "changed";
    EXPECT_EQ("50% off", static_cast<const std::string &>(b));

    DumpCapture capture;
    b.Dump();
    WQMsgString().Dump();
    // The per cent sign must come out as it is, not be taken as a format, and an empty text still
    // prints its two quotes.
    EXPECT_EQ("\"50% off\"\"\"", capture.Text());
}
