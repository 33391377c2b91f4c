/*
 * Checks the binary, text and HTML streams through real files in a scratch folder. A typical test
 * writes with one stream, lets it close at the end of a block, compares the raw bytes of the file,
 * then opens a second stream and reads the values back in the order they were written. That order
 * matters, because the formats store no type information. Failed reads are checked in two ways:
 * the stream is marked as failed, and the target keeps the value it had before.
 */
#include "KoBinaryStream.h"
#include "KoHtmlStream.h"
#include "KoStr.h"
#include "KoStreamTestUtil.h"
#include "KoTextStream.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>

namespace
{
bool Exists(const std::string &path)
{
    return std::filesystem::exists(path);
}
} // namespace

TEST(KoStream, OpenFlags)
{
    ScratchDir dir;
    const std::string missing = dir.File("missing.bin");
    const std::string existing = dir.File("existing.bin");
    WriteWholeFile(existing, "ab");

    struct Case
    {
        const char *what;
        std::string path;
        int flags;
        int opened;
        bool existsAfter;
        std::string contentAfter; // after writing "z" when opened for writing
    };
    // Flags of 0 mean writing from an empty file. KOSTREAM_READ alone still creates a missing
    // file, which is why the first row expects one to exist afterwards.
    const Case cases[] = {
        {"read creates a missing file empty", missing, KOSTREAM_READ, 1, true, ""},
        {"read of an existing file", existing, KOSTREAM_READ, 1, true, "ab"},
        {"write truncates", existing, 0, 1, true, "z"},
        {"append keeps the content", existing, KOSTREAM_APPEND, 1, true, "abz"},
        {"append to an existing file that must exist", existing, KOSTREAM_APPEND | KOSTREAM_MUSTEXIST, 1, true, "abz"},
    };
    for (const Case &c : cases)
    {
        // Both files are put back to their starting state, because an earlier row may have created
        // the one and changed the other.
        std::filesystem::remove(missing);
        WriteWholeFile(existing, "ab");
        KoBinaryStream stream;
        EXPECT_EQ(c.opened, stream.Open(c.path.c_str(), c.flags)) << c.what;
        EXPECT_EQ(1, stream.IsOpen()) << c.what;
        if (!(c.flags & KOSTREAM_READ))
            stream << 'z';
        // Closing before the file is read back makes sure that buffered output has reached it.
        stream.Close();
        EXPECT_EQ(0, stream.IsOpen()) << c.what;
        EXPECT_EQ(c.existsAfter, Exists(c.path)) << c.what;
        EXPECT_EQ(c.contentAfter, ReadWholeFile(c.path)) << c.what;
    }

    // A file that must exist is never created, for reading or for writing.
    std::filesystem::remove(missing);
    // KOSTREAM_MUSTEXIST has the last word over the flags it is combined with: without it,
    // reading, writing and appending would each create the file.
    for (int flags : {KOSTREAM_READ | KOSTREAM_MUSTEXIST, KOSTREAM_MUSTEXIST, KOSTREAM_MUSTEXIST | KOSTREAM_APPEND})
    {
        KoTextStream stream;
        EXPECT_EQ(0, stream.Open(missing.c_str(), flags)) << flags;
        EXPECT_EQ(0, stream.IsOpen());
        EXPECT_FALSE(Exists(missing)) << flags;
    }

    // A second open of an open stream is refused and keeps the first file.
    KoBinaryStream stream(existing.c_str(), KOSTREAM_READ);
    ASSERT_EQ(1, stream.IsOpen());
    EXPECT_EQ(0, stream.Open(missing.c_str(), KOSTREAM_READ));
    char c = 0;
    // The last row of the table left "abz" in this file, so an 'a' proves that the refused open
    // neither closed nor replaced the first file.
    stream >> c;
    EXPECT_EQ('a', c);
}

TEST(KoStream, PathsWithBackslashesOpen)
{
    ScratchDir dir;
    std::filesystem::create_directory(dir.File("Sub"));
    WriteWholeFile(dir.File("Sub/Data.bin"), "q");
    const std::string windowsPath = dir.Path() + "\\sub\\DATA.bin";
    // The path differs from the real one in its separators and in the case of both names.
    // KOSTREAM_MUSTEXIST matters here: without it a failed match could create a new empty file and
    // still count as opened.
    KoBinaryStream stream(windowsPath.c_str(), KOSTREAM_READ | KOSTREAM_MUSTEXIST);
    ASSERT_EQ(1, stream.IsOpen());
    char c = 0;
    stream >> c;
    EXPECT_EQ('q', c);
}

TEST(KoBinaryStream, ValuesHaveExactWidthsLittleEndian)
{
    ScratchDir dir;
    const std::string path = dir.File("values.bin");
    {
        KoBinaryStream out(path.c_str(), 0);
        // The casts choose the overload, and the overload decides how many bytes are stored. A
        // changed type here shifts everything behind it in the file, so the expected bytes and the
        // reads below must change with it.
        out << 'A' << static_cast<unsigned char>(0xFE) << static_cast<short>(-2) << static_cast<unsigned short>(0x1234)
            << static_cast<int>(-3) << 0x01020304u << static_cast<long>(-2) << static_cast<unsigned long>(0x89ABCDEFu)
            << 1.5f << 1.5 << KoStr("abc") << "xy" << reinterpret_cast<const unsigned char *>("") << KoStr();
        // Write stores the bytes alone, with no length in front, so the reader has to know that
        // there are three.
        out.Write("RAW", 3);
        EXPECT_EQ(0, out.IsFailed());
    }
    // Numbers are stored with the lowest byte first: 0x1234 becomes 34 12, and -2 as a short
    // becomes FE FF. Strings carry a four-byte length and no terminator, so an empty one is just
    // four zero bytes.
    const std::string expected = Bytes({
        0x41, 0xFE,                                     // char, unsigned char
        0xFE, 0xFF, 0x34, 0x12,                         // short, unsigned short
        0xFD, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, // int, unsigned int
        0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, // long, unsigned long: 4 bytes each
        0x00, 0x00, 0xC0, 0x3F,                         // float 1.5
        0,    0,    0,    0,    0,    0,    0xF8, 0x3F, // double 1.5
        3,    0,    0,    0,    'a',  'b',  'c',        // KoStr "abc"
        2,    0,    0,    0,    'x',  'y',              // C string "xy"
        0,    0,    0,    0,    0,    0,    0,    0,    // two empty strings
        'R',  'A',  'W',
    });
    EXPECT_EQ(expected, ReadWholeFile(path));

    KoBinaryStream in(path.c_str(), KOSTREAM_READ);
    char c = 0;
    unsigned char uc = 0;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    long l = 0;
    unsigned long ul = 0;
    float f = 0;
    double d = 0;
    KoStr str;
    char cstr[KoIStream::CSTR_READ_MAX];
    unsigned char ucstr[KoIStream::CSTR_READ_MAX];
    // Starts with text so that reading a stored length of 0 has to clear it.
    KoStr empty("was");
    // Read adds no terminator. The fourth byte stays zero and ends "RAW" for the string
    // comparison.
    char raw[4] = {};
    in >> c >> uc >> s >> us >> i >> ui >> l >> ul >> f >> d >> str >> cstr >> ucstr >> empty;
    in.Read(raw, 3);
    EXPECT_EQ(0, in.IsFailed());
    EXPECT_EQ('A', c);
    EXPECT_EQ(0xFE, uc);
    EXPECT_EQ(-2, s);
    EXPECT_EQ(0x1234, us);
    EXPECT_EQ(-3, i);
    EXPECT_EQ(0x01020304u, ui);
    // Only four bytes were stored, so where long is wider the sign must be extended: FE FF FF FF
    // has to come back as -2, not as 4294967294.
    EXPECT_EQ(-2L, l);
    // The top bit of the stored value is set, yet it must not be taken for a sign when unsigned
    // long is wider than four bytes.
    EXPECT_EQ(0x89ABCDEFul, ul);
    EXPECT_EQ(1.5f, f);
    EXPECT_EQ(1.5, d);
    EXPECT_STREQ("abc", str.CStr());
    EXPECT_STREQ("xy", cstr);
    EXPECT_STREQ("", reinterpret_cast<char *>(ucstr));
    EXPECT_STREQ("", empty.CStr());
    EXPECT_STREQ("RAW", raw);

    // At the end of the file a read leaves its target as it was and marks the stream.
    int after = 77;
    in >> after;
    EXPECT_EQ(77, after);
    EXPECT_EQ(1, in.IsFailed());
}

TEST(KoStream, StoredStringLengthsAreCheckedBeforeUse)
{
    ScratchDir dir;
    const std::string path = dir.File("bad");
    struct Case
    {
        const char *what;
        bool html;
        std::string bytes;
        bool logged; // a stored length that does not fit the file is reported
    };
    // The binary rows start with a four-byte length: 10 00 00 00 claims 16 bytes where two follow,
    // and FE FF FF FF is -2. Rows that log nothing fail earlier, while the length itself is read:
    // it is cut short, is no number or does not fit 32 bits. So there is no length to compare with
    // the file.
    const Case cases[] = {
        {"length beyond the file", false, Bytes({0x10, 0, 0, 0, 'a', 'b'}), true},
        {"huge length", false, Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a'}), true},
        {"negative length", false, Bytes({0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b'}), true},
        {"length cut short", false, Bytes({3, 0}), false},
        {"length beyond the page", true, "<!--999-->abc", true},
        {"negative length in a page", true, "<!---1-->abc", true},
        {"no number", true, "<!--x-->abc", false},
        {"number beyond 32 bits", true, "<!--99999999999-->abc", false},
    };
    for (const Case &c : cases)
    {
        WriteWholeFile(path, c.bytes);
        DebugCapture debug;
        // Reading through the base class runs the same statement on both formats.
        std::unique_ptr<KoIStream> in;
        if (c.html)
            in.reset(new KoHtmlStream(path.c_str(), KOSTREAM_READ));
        else
            in.reset(new KoBinaryStream(path.c_str(), KOSTREAM_READ));
        KoStr text("kept");
        *in >> text;
        EXPECT_EQ(1, in->IsFailed()) << c.what;
        EXPECT_STREQ("kept", text.CStr()) << c.what;
        EXPECT_EQ(c.logged, debug.Text().find("ERROR:") != std::string::npos) << c.what;
    }
}

TEST(KoBinaryStream, CStringReadsKeepToTheirBuffers)
{
    ScratchDir dir;
    const std::string path = dir.File("bad.bin");
    // A C-string read fills at most CSTR_READ_MAX bytes: a longer stored string is refused.
    {
        KoBinaryStream out(path.c_str(), 0);
        // CSTR_READ_MAX characters need one byte more for the terminator, which makes this the
        // shortest string that has to be refused.
        out << std::string(KoIStream::CSTR_READ_MAX, 'w').c_str() << "ok";
    }
    {
        DebugCapture debug;
        KoBinaryStream in(path.c_str(), KOSTREAM_READ);
        // The block is exactly as large as the read may assume, so even one byte too many would
        // fall outside it.
        std::unique_ptr<char[]> buffer(new char[KoIStream::CSTR_READ_MAX]);
        std::strcpy(buffer.get(), "kept");
        in >> buffer.get();
        EXPECT_EQ(1, in.IsFailed());
        EXPECT_STREQ("kept", buffer.get());
        EXPECT_NE(std::string::npos, debug.Text().find("ERROR:"));
    }
    // ReadCString keeps to the buffer it is given.
    {
        KoBinaryStream out(path.c_str(), 0);
        out << "abcd";
    }
    // "abcd" takes five bytes with its terminator. Size 5 just fits; size 4 must return 0 and
    // leave "zzzz" alone rather than store a shortened text.
    for (int size : {4, 5})
    {
        KoBinaryStream in(path.c_str(), KOSTREAM_READ);
        char buffer[5] = "zzzz";
        EXPECT_EQ(size == 5 ? 1 : 0, in.ReadCString(buffer, size));
        EXPECT_STREQ(size == 5 ? "abcd" : "zzzz", buffer);
    }
}

TEST(KoStream, SeekAndTell)
{
    ScratchDir dir;
    const std::string path = dir.File("seek.bin");
    WriteWholeFile(path, "0123456789");
    KoBinaryStream in(path.c_str(), KOSTREAM_READ);
    char c = 0;
    // The file has ten bytes, so three back from the end is position 7.
    in.Seek(-3, static_cast<KoIStream::SEEK_DIR>(3)); // any other direction seeks from the end
    EXPECT_EQ(7, in.Tell());
    in >> c;
    EXPECT_EQ('7', c);
    in.Seek(2);
    // Without a direction Seek counts from the start, so the position is 2 whatever was read
    // before, and three further on is 5.
    in.Seek(3, KoIStream::CURRENT);
    EXPECT_EQ(5, in.Tell());
    in >> c;
    EXPECT_EQ('5', c);
    in.Seek(-1, KoIStream::END);
    in >> c;
    EXPECT_EQ('9', c);

    KoBinaryStream closed;
    EXPECT_EQ(-1, closed.Tell());
    closed << 5; // writing to a closed stream only marks it
    EXPECT_EQ(1, closed.IsFailed());
}

TEST(KoTextStream, WritesWithPrintfConversions)
{
    ScratchDir dir;
    const std::string path = dir.File("text.txt");
    {
        KoTextStream out(path.c_str(), 0);
        // Floating-point values come out with six decimals, as printf's %f writes them. The null
        // pointer at the end adds nothing to the output.
        out << 1.5f << ' ' << 2.25 << ' ' << static_cast<short>(-7) << ' ' << static_cast<unsigned short>(65535) << ' '
            << -8 << ' ' << 4000000000u << ' ' << static_cast<long>(-9) << ' ' << static_cast<unsigned long>(10) << ' '
            << static_cast<unsigned char>('u') << KoStr("kostr") << ' ' << "cstr" << static_cast<const char *>(nullptr);
        // incidt and decidt change the indent level, and idt writes one tab for each level. The
        // level does not fall below zero: after "y" it goes from 1 to 0 and stays there for the
        // second decidt, so the next incidt gives one tab before "z". A level of -1 would have
        // given none.
        out << incidt << incidt << idt << "x" << decidt << idt << "y" << decidt << decidt << incidt << idt << "z"
            << endl
            << "e" << ends;
    }
    // The NUL written by ends is added as a separate character, because a NUL inside the literal
    // would end the expected string there.
    EXPECT_EQ(std::string("1.500000 2.250000 -7 65535 -8 4000000000 -9 10 ukostr cstr\t\tx\ty\tz\ne") + '\0',
              ReadWholeFile(path));
}

TEST(KoTextStream, ReadsNumbersWordsAndCharacters)
{
    ScratchDir dir;
    const std::string path = dir.File("read.txt");
    // Number and word reads skip leading white space, but single characters do not: after 10 the
    // first char read takes the blank itself and the second takes 'Q'.
    WriteWholeFile(path, " 1.5 -2.25\t-7 65535\n-8 4000000000 -9 10 Qword1 word2 longword3");
    KoTextStream in(path.c_str(), KOSTREAM_READ);
    float f = 0;
    double d = 0;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    long l = 0;
    unsigned long ul = 0;
    char blank = 0, q = 0;
    KoStr word;
    char cstr[KoIStream::CSTR_READ_MAX];
    // Room for four characters and the terminator: "longword3" is split into "long" and "word3",
    // and the next read picks up the second part.
    char tail[5];
    in >> f >> d >> s >> us >> i >> ui >> l >> ul >> blank >> q >> word >> cstr;
    EXPECT_EQ(1, in.ReadWord(tail, sizeof(tail)));
    EXPECT_EQ(0, in.IsFailed());
    EXPECT_EQ(1.5f, f);
    EXPECT_EQ(-2.25, d);
    EXPECT_EQ(-7, s);
    EXPECT_EQ(65535, us);
    EXPECT_EQ(-8, i);
    EXPECT_EQ(4000000000u, ui);
    EXPECT_EQ(-9L, l);
    EXPECT_EQ(10UL, ul);
    EXPECT_EQ(' ', blank);
    EXPECT_EQ('Q', q);
    EXPECT_STREQ("word1", word.CStr());
    EXPECT_STREQ("word2", cstr);
    EXPECT_STREQ("long", tail); // the width keeps the read inside the buffer
    in >> word;
    EXPECT_STREQ("word3", word.CStr());
}

TEST(KoTextStream, NumbersOutOfRangeFailAndLeaveTheTarget)
{
    ScratchDir dir;
    const std::string path = dir.File("range.txt");
    struct Case
    {
        const char *text;
        int which; // 0 short, 1 unsigned short, 2 int, 3 unsigned int, 4 long
    };
    // The values lie just outside each range where possible, such as -32769 for short and 65536
    // for unsigned short. Negative text for an unsigned target must fail instead of wrapping
    // round, and long is held to 32 bits even where the type is wider. The last three rows contain
    // no number at all.
    const Case cases[] = {
        {"70000", 0}, {"-32769", 0},     {"-1", 1},
        {"65536", 1}, {"2147483648", 2}, {"99999999999999999999999", 2},
        {"-1", 3},    {"4294967296", 3}, {"2147483648", 4},
        {"abc", 2},   {"", 2},           {"-", 2},
    };
    for (const Case &c : cases)
    {
        WriteWholeFile(path, c.text);
        KoTextStream in(path.c_str(), KOSTREAM_READ);
        short s = 5;
        unsigned short us = 5;
        int i = 5;
        unsigned int ui = 5;
        long l = 5;
        switch (c.which)
        {
        case 0:
            in >> s;
            break;
        case 1:
            in >> us;
            break;
        case 2:
            in >> i;
            break;
        case 3:
            in >> ui;
            break;
        case 4:
            in >> l;
            break;
        }
        EXPECT_EQ(1, in.IsFailed()) << c.text;
        // All five variables are compared, though only one is read in each row; the others simply
        // still hold their 5.
        EXPECT_TRUE(s == 5 && us == 5 && i == 5 && ui == 5 && l == 5) << c.text;
    }
}

TEST(KoTextStream, WordReadsStayInsideTheirBuffers)
{
    ScratchDir dir;
    const std::string path = dir.File("long.txt");
    const std::string longWord(300, 'k');
    // The first word is read as 255 + 45 = 300 characters. The blank then ends it, so the C-string
    // read starts on the second word.
    WriteWholeFile(path, longWord + " " + longWord);
    KoTextStream in(path.c_str(), KOSTREAM_READ);
    // A KoStr takes at most 255 characters of a word, a C string as many; the rest stays for the
    // next read. The buffer is exactly CSTR_READ_MAX bytes, so an overrun would be caught.
    KoStr word;
    in >> word;
    EXPECT_EQ(255, word.Length());
    in >> word;
    EXPECT_EQ(45, word.Length());
    std::unique_ptr<char[]> buffer(new char[KoIStream::CSTR_READ_MAX]);
    in >> buffer.get();
    EXPECT_EQ(static_cast<size_t>(KoIStream::CSTR_READ_MAX - 1), std::strlen(buffer.get()));
    EXPECT_EQ(0, in.IsFailed());
}

TEST(KoTextStream, SkippingCountsCharactersWithoutComparing)
{
    ScratchDir dir;
    const std::string path = dir.File("skip.txt");
    // dummy skips white space, then as many characters as its argument has, then white space
    // again. "WXYZ" therefore passes over "abcd" and the blanks on both sides, and the char read,
    // which skips nothing itself, finds 'x'.
    WriteWholeFile(path, "  abcd  x\r\n\t y");
    KoTextStream in(path.c_str(), KOSTREAM_READ);
    in >> dummy("WXYZ");
    char c = 0;
    in >> c;
    EXPECT_EQ('x', c);
    // A carriage return before the line feed is white space too (Windows text files).
    in >> ws >> c;
    EXPECT_EQ('y', c);
    EXPECT_EQ(0, in.IsFailed());
    // Skipping past the end marks the stream.
    in >> dummy("more");
    EXPECT_EQ(1, in.IsFailed());
}

TEST(KoTextStream, ManipulatorObjects)
{
    ScratchDir dir;
    const std::string path = dir.File("manip.txt");
    {
        KoTextStream out(path.c_str(), 0);
        // None of the arguments contains the blanks that separate the items in the file; the
        // manipulators add them.
        out << dummy_out("plain") << tag_out("<tag>") << remark_out(42) << tag_fout("<a name=\"%s\">", "n")
            << dummy_fout("[%d]", 7);
    }
    EXPECT_EQ("plain <tag> <!--42--> <a name=\"n\"> [7]", ReadWholeFile(path));

    KoTextStream in(path.c_str(), KOSTREAM_READ);
    // The reads must follow the order of the writes. "<xyz>" gets past "<tag>" because both have
    // five characters, while remark takes the number out of its comment and stores it in value.
    int value = 0;
    in >> dummy("plain") >> dummyf("<%s>", "xyz") >> remark(value) >> dummyf("<a name=\"%s\">", "n");
    EXPECT_EQ(42, value);
    KoStr rest;
    in >> rest;
    EXPECT_STREQ("[7]", rest.CStr());
    EXPECT_EQ(0, in.IsFailed());
}

TEST(KoBinaryStream, TextManipulatorsDoNothing)
{
    ScratchDir dir;
    const std::string path = dir.File("manip.bin");
    {
        KoBinaryStream out(path.c_str(), 0);
        // Only the final 1 reaches the file, as a four-byte int. The same output code can thus
        // serve text and binary streams.
        out << incidt << idt << endl << ends << 1;
    }
    EXPECT_EQ(Bytes({1, 0, 0, 0}), ReadWholeFile(path));
    KoBinaryStream in(path.c_str(), KOSTREAM_READ);
    // If ws or dummy consumed even one byte here, too few would be left for the int.
    int value = 0;
    in >> ws >> dummy("xyz") >> value;
    EXPECT_EQ(1, value);
}

TEST(KoHtmlStream, StringsCarryTheirLengthInARemark)
{
    ScratchDir dir;
    const std::string path = dir.File("s.htm");
    {
        KoHtmlStream out(path.c_str(), 0);
        EXPECT_EQ(KoIStream::HTML, out.GetType());
        // The blanks between the strings are written by the test; the reads pass over them to
        // reach the next remark.
        out << KoStr("abc") << ' ' << KoStr("") << ' ' << KoStr("next");
    }
    EXPECT_EQ("<!--3-->abc <!--0--> <!--4-->next", ReadWholeFile(path));
    KoHtmlStream in(path.c_str(), KOSTREAM_READ);
    KoStr a, empty("x"), next;
    in >> a >> empty >> next;
    EXPECT_EQ(0, in.IsFailed());
    EXPECT_STREQ("abc", a.CStr());
    EXPECT_STREQ("", empty.CStr()); // an empty string does not take the next word
    EXPECT_STREQ("next", next.CStr());
}

TEST(KoHtmlStream, StoredLengthBoundsTheWord)
{
    ScratchDir dir;
    const std::string path = dir.File("long.htm");
    // The remark says 2, so the read stops after "ab" although the word goes on, and "cdef" is
    // left for the next read.
    WriteWholeFile(path, "<!--2-->abcdef");
    KoHtmlStream in(path.c_str(), KOSTREAM_READ);
    KoStr word;
    in >> word;
    EXPECT_STREQ("ab", word.CStr());
    char rest[8];
    EXPECT_EQ(1, in.ReadWord(rest, sizeof(rest)));
    EXPECT_STREQ("cdef", rest);
}
