/*
 * Checks the text KoLogger3 sends to its three outputs: the debugger stream, a log file and a
 * window object. Tests that compare a banner or footer create a FixedLocalTime first, because the
 * expected strings below contain one fixed date and time. DebugCapture collects the debugger
 * output, and its Reset limits the next comparison to new text. A logging cycle starts with a
 * banner before the first line, gets one footer at Close and ends at Release, after which a banner
 * is due again.
 */
#include "KoLogger3.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include <sstream>
#include <thread>
#include <vector>

namespace
{
// The Korean long date and time of FixedLocalTime, in code page 949.
const std::string kDate = "2006\xb3\xe2 3\xbf\xf9 5\xc0\xcf \xc0\xcf\xbf\xe4\xc0\xcf";
const std::string kTime = "\xbf\xc0\xc8\xc4 3:04:05";
// The maker's line names the maker and the year 2006.
const std::string kMakerLine = "KO utility library 3.0 (2006)\n";
// Strings in one source file are initialized in the order they are written, so this and the footer
// must stay below the pieces they join.
const std::string kBanner =
    "\n" + kMakerLine + "KoLogger3 started on logging process.\n\n" + kDate + "\n" + kTime + "\n\n";
// A text given to SetFooter goes between the two leading newlines and the time.
const std::string kFooter = "\n\n" + kTime + "\nLogging Finished.\n\n\n";

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // getline drops the newline and adds no empty entry for a final one: "a\n\nb\n" gives "a", ""
    // and "b".
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}
} // namespace

TEST(KoLogger3, FirstLineWithoutFileGoesToTheDebuggerAfterTheBanner)
{
    FixedLocalTime time;
    DebugCapture debug;
    KoLogger3 log;
    log.Print("first %d\n", 1);
    log.Print("second\n");
    EXPECT_EQ(kBanner + "first 1\nsecond\n", debug.Text());
}

TEST(KoLogger3, HeaderTextSitsBetweenBannerAndDate)
{
    FixedLocalTime time;
    DebugCapture debug;
    KoLogger3 log;
    log.SetHeader("Build 7\n");
    log.SetFooter("bye\n"); // must leave the header in place
    log.PrintS("x\n");
    EXPECT_EQ("\n" + kMakerLine + "KoLogger3 started on logging process.\n\nBuild 7\n" + kDate + "\n" + kTime +
                  "\n\nx\n",
              debug.Text());
    // Without this the footer would have to be compared together with the banner above.
    debug.Reset();
    // No file was opened, yet Close still sends the footer to the debugger.
    log.Close();
    EXPECT_EQ("\n\nbye\n" + kTime + "\nLogging Finished.\n\n\n", debug.Text());
}

TEST(KoLogger3, StepsIndentTheLinesBetweenThem)
{
    FixedLocalTime time;
    DebugCapture debug;
    KoLogger3 log;
    log.PrintE("closing at level 0 stays at 0\n");
    // PrintS prints at the current level and then goes one deeper, while PrintE goes back first
    // and then prints. So "deepest" stands at level 2 with four spaces, the first "Ok." at level 1
    // with two, and the second at level 0.
    log.PrintS("Initialize GameEngine...\n");
    log.Print("inner\n");
    log.PrintS("deeper\n");
    log.Print("deepest\n");
    log.PrintE("Ok.\n");
    log.PrintE("Ok.\n");
    // The level is already 0 here and End must not take it below that.
    log.End();
    log.Print("level 0\n");
    EXPECT_EQ(kBanner + "closing at level 0 stays at 0\nInitialize GameEngine...\n  inner\n  deeper\n    deepest\n  "
                        "Ok.\nOk.\nlevel 0\n",
              debug.Text());

    debug.Reset();
    log.SetIndentTab("--");
    log.Begin();
    log.Begin();
    log.Print("x\n");
    // Switching indentation off hides it but keeps the level: "z" below is again at level 2.
    log.EnableIndent(0);
    log.Print("y\n");
    log.EnableIndent(1);
    // A null tab brings back the default of two spaces, hence four before "z".
    log.SetIndentTab(nullptr);
    log.Print("z\n");
    EXPECT_EQ("----x\ny\n    z\n", debug.Text());
}

TEST(KoLogger3, ErrorTagPrecedesTheIndentedMessage)
{
    FixedLocalTime time;
    DebugCapture debug;
    KoLogger3 log;
    log.Print("start\n");
    debug.Reset();
    // The tag ends without a newline, so the next Print completes the line. Its indentation falls
    // between tag and message: at level 1 two more spaces follow "ERROR: ".
    log.PrintErrTag("KoFci.cpp", 42);
    log.Print("File access error! '%s'\n", "a.txt");
    log.Begin();
    log.PrintErrTag("x.cpp", -7);
    log.Print("inner\n");
    // PrintPos itself is not indented, although the level is still 1.
    log.PrintPos("WARN", "y.cpp", 3);
    EXPECT_EQ("KoFci.cpp(42): ERROR: File access error! 'a.txt'\nx.cpp(-7): ERROR:   inner\ny.cpp(3): WARN ",
              debug.Text());
}

TEST(KoLogger3, FileGetsOnlyWhatIsWrittenWhileItIsOpen)
{
    FixedLocalTime time;
    ScratchDir dir;
    DebugCapture debug;
    std::string path = dir.File("game.log");
    WriteWholeFile(path, "old content\n");
    KoLogger3 log;

    log.Print("before\n"); // banner and line reach the debugger only
    // The second argument 1 empties the file, so "old content" is gone. The banner has already
    // been given in this cycle and does not reach the file.
    ASSERT_EQ(1, log.Open(path.c_str(), 1));
    log.PrintS("during\n");
    log.Print("inner\n");
    EXPECT_EQ("during\n  inner\n", ReadWholeFile(path)) << "each line is flushed at once";
    // PrintS left the level at 1; Close writes the footer to the file before closing it and sets
    // the level back to 0.
    log.Close();
    log.Close(); // the footer comes once per cycle
    log.Print("after close\n");
    EXPECT_EQ("during\n  inner\n" + kFooter, ReadWholeFile(path));
    EXPECT_EQ(kBanner + "before\nduring\n  inner\n" + kFooter + "after close\n", debug.Text())
        << "after the footer there is no indentation";

    // A new Open in the same cycle appends with neither banner nor footer.
    ASSERT_EQ(1, log.Open(path.c_str(), 0));
    log.Print("again\n");
    log.Close();
    EXPECT_EQ("during\n  inner\n" + kFooter + "again\n", ReadWholeFile(path));

    // Release starts a new cycle: the next Open with truncation and line get the banner.
    log.Release();
    ASSERT_EQ(1, log.Open(path.c_str(), 1));
    log.Print("new cycle\n");
    log.Close();
    EXPECT_EQ(kBanner + "new cycle\n" + kFooter, ReadWholeFile(path));
}

TEST(KoLogger3, OpenFailuresKeepTheOtherOutputs)
{
    FixedLocalTime time;
    ScratchDir dir;
    DebugCapture debug;
    KoLogger3 log;
    std::string missing = dir.File("no/such/folder.log");
    EXPECT_EQ(0, log.Open(missing.c_str(), 1));
    std::string tooLong = dir.Path() + "/" + std::string(300, 'a');
    EXPECT_EQ(0, log.Open(tooLong.c_str(), 1));
    char path[MAX_PATH] = "unchanged";
    // The result counts the terminator, so 1 means an empty path.
    EXPECT_EQ(1, log.GetLogFilePath(path, sizeof(path)));
    EXPECT_STREQ("", path) << "a failed Open keeps no path";
    log.Print("still here\n");
    EXPECT_EQ(kBanner + "still here\n", debug.Text());
}

TEST(KoLogger3, OpenTakesTheWindowsPathAndClearsReadOnly)
{
    ScratchDir dir;
    DebugCapture debug;
    std::filesystem::create_directory(dir.File("Logs"));
    std::string onDisk = dir.File("Logs/Game.log");
    WriteWholeFile(onDisk, "kept\n");
    chmod(onDisk.c_str(), 0444);
    // Folder and file name differ from those on disk in case and separator, yet Open must find the
    // existing file instead of making a new one.
    std::string windowsPath = dir.Path() + "\\logs\\GAME.LOG";
    KoLogger3 log;
    ASSERT_EQ(1, log.Open(windowsPath.c_str(), 0));
    struct stat st;
    ASSERT_EQ(0, stat(onDisk.c_str(), &st));
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    log.EnableIndent(0);
    log.Puts("appended\n");
    log.Close();
    // "kept\n" has 5 characters and "appended\n" has 9. Only these 14 are compared because the
    // footer after them carries the real time.
    EXPECT_EQ("kept\nappended\n", ReadWholeFile(onDisk).substr(0, 14));
    char path[MAX_PATH];
    EXPECT_EQ(static_cast<int>(windowsPath.size()) + 1, log.GetLogFilePath(path, sizeof(path)));
    EXPECT_EQ(windowsPath, path) << "the path is kept as given";
}

TEST(KoLogger3, GetLogFilePathAlwaysTerminates)
{
    ScratchDir dir;
    DebugCapture debug;
    std::string path = dir.File("abcdefghij");
    KoLogger3 log;
    ASSERT_EQ(1, log.Open(path.c_str(), 1));
    struct Case
    {
        int size;
        int expected;
        std::string text;
    };
    const int full = static_cast<int>(path.size());
    // A size of 4 holds three characters and the terminator. A size of full loses just the last
    // character, full + 1 is the first to hold the whole path, and 500 still returns full + 1.
    const Case cases[] = {
        {4, 4, path.substr(0, 3)},
        {full, full, path.substr(0, full - 1)},
        {full + 1, full + 1, path},
        {500, full + 1, path},
        {1, 1, ""},
    };
    for (const Case &c : cases)
    {
        // Eight spare bytes after the given size show a write past it.
        std::vector<char> buffer(static_cast<size_t>(c.size) + 8, 'Z');
        EXPECT_EQ(c.expected, log.GetLogFilePath(buffer.data(), c.size)) << c.size;
        EXPECT_EQ(c.text, buffer.data()) << c.size;
        EXPECT_EQ('Z', buffer[static_cast<size_t>(c.size)]) << "nothing past the given size";
    }
    EXPECT_EQ(0, log.GetLogFilePath(nullptr, 10));
    char one = 'Z';
    EXPECT_EQ(0, log.GetLogFilePath(&one, 0));
    EXPECT_EQ('Z', one);
}

TEST(KoLogger3, LongTextsAreCutToTheirBuffers)
{
    FixedLocalTime time;
    DebugCapture debug;
    KoLogger3 log;
    log.Print("start\n");
    const std::string longText(3000, 'x');
    struct Case
    {
        void (KoLogger3::*print)(const char *, ...);
        size_t limit;
    };
    // The order matters: PrintS raises the level and PrintE lowers it again before printing. A
    // Print placed between them would begin with two spaces and miss the expected text.
    const Case cases[] = {{&KoLogger3::Print, 1024}, {&KoLogger3::PrintS, 512}, {&KoLogger3::PrintE, 512}};
    for (const Case &c : cases)
    {
        debug.Reset();
        (log.*c.print)("%s\n", longText.c_str());
        // The newline of the format lies beyond the limit and is cut off too.
        EXPECT_EQ(std::string(c.limit, 'x'), debug.Text());
    }
    debug.Reset();
    // The file name alone fills the 255 characters, leaving no room for number or tag.
    log.PrintPos("t", std::string(400, 'f').c_str(), 12);
    EXPECT_EQ(std::string(255, 'f'), debug.Text());
}

namespace
{
// The logger creates and deletes the object through the factory, so the records are static: they
// outlive each instance and can be read after Close.
struct FakeWindow : KoLogWinSink
{
    static inline int s_created = 0;
    static inline int s_destroyed = 0;
    static inline std::string s_text;
    static inline std::string s_className;
    static inline int s_shown = -1;
    FakeWindow()
    {
        ++s_created;
    }
    ~FakeWindow() override
    {
        ++s_destroyed;
    }
    int Create(HINSTANCE, LPCSTR className, LPCSTR title, WNDPROC) override
    {
        s_className = className ? className : "";
        return title ? 1 : 0;
    }
    int SetText(LPCSTR text) override
    {
        // Appends, so the text of successive window objects adds up until Forget.
        s_text += text;
        return 1;
    }
    void ShowWindow(int showCommand) override
    {
        s_shown = showCommand;
    }
    static KoLogWinSink *Make()
    {
        // Ownership passes to the logger, which the destroyed count confirms.
        return new FakeWindow;
    }
    // What a test finds before its first window.
    static void Forget()
    {
        s_created = s_destroyed = 0;
        s_text.clear();
        s_className.clear();
        // ShowLogWin passes on 0 or 1, so -1 means it was never called.
        s_shown = -1;
    }
};
} // namespace

TEST(KoLogger3, WindowObjectLivesFromOpenToCloseAndGetsEveryLine)
{
    FixedLocalTime time;
    DebugCapture debug;
    FakeWindow::Forget();
    // The factory is shared by all loggers and has to be reset at the end, or later tests would
    // get fake windows as well.
    KoLogger3::SetLogWinFactory(&FakeWindow::Make);
    {
        KoLogger3 log;
        EXPECT_EQ(0, log.CreateLogWin(nullptr, "KoLog", "Log", nullptr)) << "no window object before Open";
        log.ShowLogWin(1);
        EXPECT_EQ(-1, FakeWindow::s_shown);
        log.Print("before\n");
        EXPECT_EQ("", FakeWindow::s_text);

        // A null path opens no file but still creates the window object and succeeds.
        ASSERT_EQ(1, log.Open(nullptr, 0));
        EXPECT_EQ(1, FakeWindow::s_created);
        EXPECT_EQ(1, log.CreateLogWin(nullptr, "KoLog", "Log", nullptr));
        EXPECT_EQ("KoLog", FakeWindow::s_className);
        // The fake refuses a null title, and its 0 comes back through CreateLogWin.
        EXPECT_EQ(0, log.CreateLogWin(nullptr, "KoLog", nullptr, nullptr));
        // A nonzero value reaches the window as 1.
        log.ShowLogWin(5);
        EXPECT_EQ(1, FakeWindow::s_shown);
        log.ShowLogWin(0);
        EXPECT_EQ(0, FakeWindow::s_shown);
        log.PrintS("to the window\n");
        log.Print("inner\n");
        EXPECT_EQ("to the window\n  inner\n", FakeWindow::s_text);

        ASSERT_EQ(1, log.Open(nullptr, 0)); // a second Open replaces the object
        EXPECT_EQ(2, FakeWindow::s_created);
        EXPECT_EQ(1, FakeWindow::s_destroyed);
        log.Close();
        EXPECT_EQ(2, FakeWindow::s_destroyed);
        EXPECT_EQ("to the window\n  inner\n" + kFooter, FakeWindow::s_text);
        log.Print("gone\n");
        EXPECT_EQ(std::string::npos, FakeWindow::s_text.find("gone"));
    }
    KoLogger3::SetLogWinFactory(nullptr);
    // The logger's destructor has run by now and must not delete the window a second time.
    EXPECT_EQ(2, FakeWindow::s_destroyed);
}

TEST(KoLogger3, LinesStayWholeUnderTwoThreads)
{
    FixedLocalTime time;
    ScratchDir dir;
    DebugCapture debug;
    std::string path = dir.File("threads.log");
    KoLogger3 log;
    ASSERT_EQ(1, log.Open(path.c_str(), 1));
    log.SetIndentTab("..");
    // The level is raised before the threads start, so each of their lines begins with "..".
    log.Begin();
    const int perThread = 400;
    auto worker = [&](char name) {
        for (int i = 0; i < perThread; ++i)
            log.Print("thread %c line %d\n", name, i);
    };
    std::thread a(worker, 'A'), b(worker, 'B');
    a.join();
    b.join();
    log.Close();

    for (const std::string &text : {ReadWholeFile(path), debug.Text()})
    {
        // Each thread's lines come whole and in order, whatever the interleaving.
        int next[2] = {0, 0};
        int lines = 0;
        for (const std::string &line : SplitLines(text))
        {
            char name = 0;
            int number = -1;
            int consumed = 0;
            // %n stores the characters read but is not counted in the result, so a full match
            // gives 2. Banner and footer lines do not match and are skipped.
            if (std::sscanf(line.c_str(), "..thread %c line %d%n", &name, &number, &consumed) != 2)
                continue;
            // Catches text of the other thread stuck to the end of a line.
            ASSERT_EQ(line.size(), static_cast<size_t>(consumed)) << line;
            // Must come before name is used as an index into next.
            ASSERT_TRUE(name == 'A' || name == 'B') << line;
            EXPECT_EQ(next[name - 'A'], number) << line;
            next[name - 'A'] = number + 1;
            ++lines;
        }
        // A line broken at its start does not match above and shows up here as a count below 800.
        EXPECT_EQ(2 * perThread, lines);
    }
}

TEST(KoLogger3, GlobalLoggerIsShared)
{
    FixedLocalTime time;
    g_Log.Release(); // other tests of this program may have used the global logger already
    DebugCapture debug;
    g_Log.Print("through the global logger\n");
    EXPECT_EQ(kBanner + "through the global logger\n", debug.Text());
    g_Log.Release();
}
