/*
 * Checks the KoFci file wrapper on scratch files: byte order, end of file, whole reads, error
 * reports and reopening. A failing call passes its error code and path to a handler, which
 * ReportHook directs into g_reports; without a handler the default report goes to the debug output
 * caught by DebugCapture. The handler, the log and the last error code outlive a single call, so
 * the tests reset them around the steps that depend on them.
 */
#include "KoFci.h"
#include "KoLogger3.h"

#include "Platform/Base/WinError.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/MessageBoxTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <vector>

namespace
{
struct Report
{
    int code;
    std::string path;
};
// Global because the handler is a plain function pointer and has no argument through which a test
// could pass its own list.
std::vector<Report> g_reports;

void RecordReport(int code, const char *path)
{
    // A std::string must not be built from a null pointer, so a missing path is recorded as a
    // visible text.
    g_reports.push_back({code, path ? path : "(null)"});
}

// Routes reports with a nonzero code to RecordReport while it lives.
class ReportHook
{
  public:
    ReportHook()
    {
        g_reports.clear();
        koFciSetErrorHandler(&RecordReport);
    }
    // A null handler brings the default report back, so a test that ends early through an ASSERT
    // does not leave its hook installed.
    ~ReportHook()
    {
        koFciSetErrorHandler(nullptr);
    }
};

// Takes int values because a braced list of char would reject constants such as 0xAB as narrowing
// where char is signed. Appending one char at a time also keeps zero bytes.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}
} // namespace

TEST(KoFci, WritesAndReadsLittleEndian)
{
    ScratchDir dir;
    std::string path = dir.File("values.bin");
    {
        // The inner block destroys the writer, which closes the file, before the content is read
        // back.
        KoFci out(path.c_str(), "wb");
        ASSERT_TRUE(out.IsOK());
        EXPECT_EQ(1, out.PutByte(static_cast<char>(0xAB)));
        EXPECT_EQ(1, out.PutWord(0x1234));
        EXPECT_EQ(1, out.PutDWord(0x11223344));
        EXPECT_EQ(1, out.PutWord(-2));
        EXPECT_EQ(1, out.Write("xyz", 3));
    }
    // The low byte comes first: 0x1234 is stored as 34 12, and -2, which is 0xFFFE in 16 bits, as
    // FE FF.
    EXPECT_EQ(Bytes({0xAB, 0x34, 0x12, 0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 'x', 'y', 'z'}), ReadWholeFile(path));

    KoFci in(path.c_str());
    // GetByte gives an unsigned value, 0xAB and not a negative number, while GetWord further down
    // extends the sign and turns FE FF back into -2.
    EXPECT_EQ(0xAB, in.GetByte());
    EXPECT_EQ(0x1234, in.GetWord());
    EXPECT_EQ(0x11223344, in.GetDWord());
    EXPECT_EQ(-2, in.GetWord());
    char text[8] = "";
    // Eight bytes are asked for and three are left. The zero-filled buffer supplies the terminator
    // for the comparison below.
    EXPECT_EQ(3u, in.Read(text, sizeof(text)));
    EXPECT_STREQ("xyz", text);
    EXPECT_EQ(1, in.IsEOF());
}

TEST(KoFci, DoubleWordsKeepEveryValue)
{
    ScratchDir dir;
    std::string path = dir.File("dwords.bin");
    // Several values have a half equal to 0xFFFF, which reads as -1 when taken as a word, the same
    // value GetWord returns on failure. Such a half must not be mistaken for the end of the file.
    const int32_t values[] = {0x0000FFFF, 0x1234FFFF, static_cast<int32_t>(0xFFFF0000), 0x7FFFFFFF, INT32_MIN, 0, -1};
    {
        KoFci out(path.c_str(), "wb");
        for (int32_t v : values)
            ASSERT_EQ(1, out.PutDWord(v));
    }
    KoFci in(path.c_str());
    for (int32_t v : values)
    {
        // A stored -1 looks just like a failed read, so the end has to be asked for before the
        // value is fetched.
        EXPECT_EQ(0, in.IsEOF());
        EXPECT_EQ(v, in.GetDWord()) << std::hex << v;
    }
    EXPECT_EQ(1, in.IsEOF());
}

TEST(KoFci, EndOfFile)
{
    ScratchDir dir;
    DebugCapture debug;
    std::string path = dir.File("end.bin");
    WriteWholeFile(path, Bytes({0xFF, 0x01, 0x02, 0x03}));
    ReportHook hook;
    KoFci f(path.c_str());
    g_Log.Print("start\n"); // the banner goes out before the first error tag
    debug.Reset();

    // The report's text depends on the last error, so a code left over from earlier calls would
    // change it.
    SetLastError(0);
    EXPECT_EQ(0xFF, f.GetByte()) << "a data byte 0xFF is not the end";
    EXPECT_EQ(-1, f.GetDWord()) << "three bytes left";
    EXPECT_EQ("", debug.Text()) << "word reads do not report";
    // Sets a known position after the failed read, so the next check does not depend on how many
    // bytes that read consumed.
    ASSERT_EQ(1, f.Seek(3));
    EXPECT_EQ(-1, f.GetWord()) << "one byte left";
    ASSERT_EQ(1, f.Seek(3));
    EXPECT_EQ(0x03, f.GetByte());
    EXPECT_EQ(-1, f.GetByte());
    // The last error is 0 at the end of a file, so the report is a plain access error.
    EXPECT_TRUE(std::regex_search(debug.Text(),
                                  std::regex("KoFci\\.cpp\\(\\d+\\): ERROR: File access error! '" + path + "'\n$")))
        << debug.Text();
    EXPECT_TRUE(g_reports.empty()) << "code 0 never reaches the handler";
    g_Log.Release();
}

TEST(KoFci, WholeReadsAndTheLengthAtOpening)
{
    ScratchDir dir;
    DebugCapture debug;
    std::string path = dir.File("whole.bin");
    WriteWholeFile(path, "hello");
    {
        KoFci f(path.c_str());
        char *all = f.Read();
        ASSERT_NE(nullptr, all);
        // The length is given explicitly because the buffer is not relied on to end in a zero. The
        // caller owns it and frees it with delete[].
        EXPECT_EQ("hello", std::string(all, 5));
        delete[] all;
        SetLastError(0);
        ASSERT_EQ(1, f.Seek(1));
        // Read without arguments wants the full length of 5, but only 4 bytes follow position 1.
        EXPECT_EQ(nullptr, f.Read()) << "fewer bytes than the length are left";
        EXPECT_NE(std::string::npos, debug.Text().find("File access error!"));
        ASSERT_EQ(1, f.Seek(1));
        char *part = f.Read(4u);
        ASSERT_NE(nullptr, part);
        EXPECT_EQ("ello", std::string(part, 4));
        delete[] part;
    }
    {
        KoFci f(path.c_str(), "r+b");
        ASSERT_EQ(1, f.Seek(0, SEEK_END));
        EXPECT_EQ(1, f.IsEOF());
        EXPECT_EQ(1, f.Write("abc", 3));
        EXPECT_EQ(8, f.Tell());
        // The position is 8 and the length taken at opening is 5. That is also why position 5
        // counts as the end below, although three more bytes now follow it.
        EXPECT_EQ(1, f.IsEOF()) << "the length is the one measured at opening";
        ASSERT_EQ(1, f.Seek(4));
        EXPECT_EQ(0, f.IsEOF());
        ASSERT_EQ(1, f.Seek(5));
        EXPECT_EQ(1, f.IsEOF());
        EXPECT_EQ(1, f.Flush());
    }
    EXPECT_EQ("helloabc", ReadWholeFile(path));
    g_Log.Release();
}

TEST(KoFci, ErrorHandlerGetsTheCodeAndThePath)
{
    ScratchDir dir;
    DebugCapture debug;
    std::string path = dir.File("Data.bin");
    WriteWholeFile(path, "abc");
    // Differs from the real name in its separator and in upper case, yet the file must open, and
    // the reports must repeat this spelling.
    std::string windowsPath = dir.Path() + "\\DATA.BIN";
    g_Log.Print("start\n"); // the banner goes out before the first error tag
    debug.Reset();
    {
        ReportHook hook;
        KoFci f(windowsPath.c_str()); // read only
        ASSERT_TRUE(f.IsOK());
        EXPECT_EQ(0, f.PutByte('x'));
        EXPECT_EQ(0, f.PutWord(1));
        EXPECT_EQ(0, f.PutDWord(1)) << "stops after the failing low word";
        EXPECT_EQ(0, f.Write("x", 1));
        EXPECT_EQ(0, f.Seek(-5));
        std::vector<int> codes;
        for (const Report &r : g_reports)
        {
            EXPECT_EQ(windowsPath, r.path) << "the path as the caller gave it";
            codes.push_back(r.code);
        }
        // Five failing calls give five codes. PutDWord adds a single one, because it does not go
        // on to the high word after the low word fails.
        EXPECT_EQ((std::vector<int>{ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE,
                                    ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER}),
                  codes);
        EXPECT_EQ('a', f.GetByte()) << "the wrapper still reads after failures";
        EXPECT_EQ("", debug.Text()) << "a handler replaces the default report";

        // A closed wrapper reports instead of touching a null stream.
        f.Close();
        // Cleared so that the count of 4 covers just the failing calls made after Close.
        g_reports.clear();
        EXPECT_EQ(-1, f.GetByte());
        EXPECT_EQ(0u, f.Read(nullptr, 0));
        EXPECT_EQ(nullptr, f.Read());
        EXPECT_EQ(0, f.Seek(0));
        EXPECT_EQ(4u, g_reports.size());
        EXPECT_EQ(1, f.IsEOF());
    }

    // The default report shows the system's text in a box and logs it.
    PlatformScriptedMessageBoxes boxes;
    // Called directly after the hook's block has ended, so no handler is set and the default
    // report runs.
    _FCI_ErrorHandler(ERROR_ACCESS_DENIED, "a\\b.txt");
    auto shown = boxes.Boxes();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Error|Access is denied.\r\n|64",
              shown[0].caption + "|" + shown[0].text + "|" + std::to_string(shown[0].type));
    EXPECT_TRUE(std::regex_search(debug.Text(), std::regex("KoFci\\.cpp\\(\\d+\\): ERROR: Access is denied\\.\r\n, "
                                                           "File : 'a\\\\b\\.txt'\n$")))
        << debug.Text();
    g_Log.Release();
}

TEST(KoFci, OpenClosesFirstAndBoundsTheMode)
{
    ScratchDir dir;
    DebugCapture debug;
    std::string first = dir.File("first.bin");
    std::string second = dir.File("second.bin");
    KoFci f(first.c_str(), "wb");
    ASSERT_EQ(1, f.PutByte('1')); // still in the stream's buffer
    ASSERT_EQ(1, f.Open(second.c_str(), "wb"));
    EXPECT_EQ("1", ReadWholeFile(first)) << "the first file was closed";

    ASSERT_EQ(1, f.PutByte('2'));
    // The mode is checked before the open file is closed. The wrapper therefore stays on the
    // second file, and '3' lands behind '2'.
    EXPECT_EQ(0, f.Open(first.c_str(), "rb+xyz"));
    EXPECT_NE(std::string::npos, debug.Text().find("File open mode 'rb+xyz' is not valid."));
    EXPECT_TRUE(f.IsOK()) << "a refused mode changes nothing";
    EXPECT_EQ(1, f.PutByte('3'));
    f.Close();
    EXPECT_EQ("23", ReadWholeFile(second));

    // Reopening goes back to the start with the same mode; a closed wrapper cannot reopen.
    KoFci r(first.c_str(), "rb");
    EXPECT_EQ('1', r.GetByte());
    // Without arguments, Open uses the stored path and mode again, so the same first byte is read
    // twice.
    EXPECT_EQ(1, r.Open());
    EXPECT_EQ('1', r.GetByte());
    r.Close();
    EXPECT_EQ(0, r.Open());

    SetLastError(0);
    std::string before = debug.Text();
    EXPECT_EQ(0, r.Open(dir.File("missing.bin").c_str()));
    // Since opening reports nothing, the return value and the last error are how a caller learns
    // of the failure.
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_EQ(before, debug.Text()) << "opening reports nothing";
    g_Log.Release();
}
