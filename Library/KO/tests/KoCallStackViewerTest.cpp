/*
 * Checks symbol lookup, stack walking, stack message boxes and crash dumps against functions whose
 * names and source line are known. A probe goes down through three nested functions, captures the
 * CPU context in the innermost and can run a check there while the frames are still live. The dump
 * tests point the data folder at a scratch folder, create dumps there and read them back. Most of
 * the box and dump tests use the global viewer and the global log, so a test that initialises or
 * opens one of these also finishes or releases it before it ends.
 */
#include "KoCallStackViewer.h"
#include "KoCrashTestUtil.h"
#include "KoDebug.h"
#include "KoLogger3.h"

#include "Platform/Base/SystemInfo.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/MessageBoxTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScopedEnv.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{
// Three frames with known names and a known line where the context is taken; the check runs
// inside them, while the frames still exist.
struct Probe
{
    // Filled by the innermost probe function. The context stays usable as data after the functions
    // return, but a stack walk from it needs their frames, which is why such a walk belongs in
    // check.
    CONTEXT context;
    int line = 0;
    std::function<void(Probe &)> check;
};

// The three probe functions must each keep a stack frame of their own. The noinline attribute
// stops them from being merged into their callers, and the empty asm after each call stops the
// call from becoming a tail call, which would drop the caller's frame from the walk.
__attribute__((noinline)) void ViewerProbeInner(Probe *p)
{
    // A captured context's address is where the capture returns to: the same line here.
    // clang-format off
    p->line = __LINE__; RtlCaptureContext(&p->context); if (p->check) p->check(*p);
    // clang-format on
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void ViewerProbeMiddle(Probe *p)
{
    ViewerProbeInner(p);
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void ViewerProbeOuter(Probe *p)
{
    ViewerProbeMiddle(p);
    asm volatile("" ::: "memory");
}

// The name alone matters here: it is longer than the 233 characters the viewer hands out, so the
// lookup has to cut it.
__attribute__((noinline)) int
ViewerFunctionWithAVeryLongNameThatGoesOnAndOnBeyondTheLengthOfNamesThatTheViewerHandsOutToItsCallersSoThatTheCutCanBeSeenInTheTestsOfTheSymbolLookupAndThatIsWhyThisNameIsLongerThanTwoHundredAndThirtyThreeCharacters(
    int x)
{
    return x + 1;
}

// Dumps go to a folder of this test's own.
class ViewerDumps : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The variable has to be set before PrepareDumping, so that the dump folder comes out
        // below the scratch folder and not in the user's own data.
        m_data.emplace("XDG_DATA_HOME", m_scratch.File("data"));
        KoCallStackViewer::PrepareDumping();
        m_folder = KoCallStackViewer::GetDumpFolder();
    }
    void TearDown() override
    {
        m_data.reset();
    }
    std::vector<std::string> Dumps() const
    {
        std::vector<std::string> names;
        // Filtering by extension keeps other files in the folder, such as the reporter's note, out
        // of the list.
        for (const auto &entry : std::filesystem::directory_iterator(m_folder))
            if (entry.path().extension() == ".dmp")
                names.push_back(entry.path().filename().string());
        return names;
    }
    static std::string Computer()
    {
        char name[MAX_COMPUTERNAME_LENGTH + 1];
        // On input the size counts the terminator too. A failed call gives an empty name.
        DWORD size = sizeof(name);
        return GetComputerNameA(name, &size) ? name : "";
    }

    ScratchDir m_scratch;
    std::optional<ScopedEnv> m_data;
    std::string m_folder;
};

// Returns the whole line that holds position at, without its newline. For "ab\ncd\nef" and
// position 4 the newline before is at 2, so the line starts at 3, the next newline is at 5, and
// the result is "cd". With no newline before, the line starts at 0; with none after, the count is
// huge and substr stops at the end of the text.
std::string Line(const std::string &text, size_t at)
{
    size_t start = text.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return text.substr(start, text.find('\n', at) - start);
}
} // namespace

TEST(KoCallStackViewer, InitAndFinish)
{
    KoCallStackViewer viewer;
    // A null symbol path succeeds but leaves the symbols off, whereas an empty path turns them on.
    // Even a path that does not exist is accepted further down.
    EXPECT_EQ(1, viewer.Init(nullptr, nullptr));
    EXPECT_EQ(0, viewer.IsInitialized());
    char empty[] = "";
    EXPECT_EQ(1, viewer.Init(nullptr, empty));
    EXPECT_EQ(1, viewer.IsInitialized());
    EXPECT_EQ(1, viewer.Finish());
    EXPECT_EQ(0, viewer.IsInitialized());
    char path[] = "/nonexistent/symbols";
    EXPECT_EQ(1, viewer.Init(nullptr, path));
    EXPECT_EQ(1, viewer.IsInitialized());
}

TEST(KoCallStackViewer, SymbolNamesPlainDecoratedAndCut)
{
    KoCallStackViewer viewer;
    viewer.Init(nullptr, nullptr);
    DWORD64 address = reinterpret_cast<DWORD64>(&ViewerProbeOuter);
    char name[256];
    // The 99 is a filler that the lookup must overwrite: the address asked for lies one byte past
    // the function's start, so the displacement has to become 1.
    DWORD64 displacement = 99;
    ASSERT_EQ(1, viewer.symGetSymbol(address + 1, &displacement, name, sizeof(name)));
    EXPECT_STREQ("(anonymous namespace)::ViewerProbeOuter((anonymous namespace)::Probe*)", name);
    EXPECT_EQ(1u, displacement);

    viewer.symSetDecoratedName(1);
    ASSERT_EQ(1, viewer.symGetSymbol(address, nullptr, name, sizeof(name)));
    // These 35 characters are the mangled namespace and function name: 3 for the opening "_ZN", 14
    // for the namespace and 18 for the length-prefixed function name. The parameter types that
    // follow are not compared.
    EXPECT_EQ(0, std::strncmp("_ZN12_GLOBAL__N_116ViewerProbeOuter", name, 35)) << name;
    viewer.symSetDecoratedName(0);

    // At most 233 characters, and never more than the buffer holds.
    DWORD64 longName = reinterpret_cast<DWORD64>(
        &ViewerFunctionWithAVeryLongNameThatGoesOnAndOnBeyondTheLengthOfNamesThatTheViewerHandsOutToItsCallersSoThatTheCutCanBeSeenInTheTestsOfTheSymbolLookupAndThatIsWhyThisNameIsLongerThanTwoHundredAndThirtyThreeCharacters);
    ASSERT_EQ(1, viewer.symGetSymbol(longName, nullptr, name, sizeof(name)));
    EXPECT_EQ(233u, std::strlen(name));
    // Eight bytes hold seven characters and the terminator, so a cut name still counts as a
    // success.
    char small[8];
    ASSERT_EQ(1, viewer.symGetSymbol(address, nullptr, small, sizeof(small)));
    EXPECT_STREQ("(anonym", small);

    // A stack address belongs to no function, so the lookup must fail.
    int local = 0;
    EXPECT_EQ(0, viewer.symGetSymbol(reinterpret_cast<DWORD64>(&local), nullptr, name, sizeof(name)));
}

TEST(KoCallStackViewer, SourceLinesNeedTheSymbols)
{
    Probe probe;
    ViewerProbeOuter(&probe);
    // The captured address is a return address, just past the call. Going back one byte puts it
    // inside the call instruction, so the line found is the line of the call.
    DWORD64 call = PlatformContextPc(&probe.context) - 1;
    KoCallStackViewer viewer;
    char file[MAX_PATH];
    DWORD line = 0;
    viewer.Init(nullptr, nullptr);
    // Function names can be had without the symbols, as the name test shows, but source lines
    // cannot: the same query fails here and succeeds after the second Init.
    EXPECT_EQ(0, viewer.symGetLine(call, nullptr, &line, file, sizeof(file)));
    char empty[] = "";
    ASSERT_EQ(1, viewer.Init(nullptr, empty));
    ASSERT_EQ(1, viewer.symGetLine(call, nullptr, &line, file, sizeof(file)));
    EXPECT_NE(std::string::npos, std::string(file).find("KoCallStackViewerTest.cpp")) << file;
    EXPECT_EQ(static_cast<DWORD>(probe.line), line);
}

TEST(KoCallStackViewer, ModulesByName)
{
    KoCallStackViewer viewer;
    char ko[] = "libKO.so";
    char none[] = "libNothingOfThatName.so";
    EXPECT_EQ(reinterpret_cast<DWORD64>(koGetKoDllInstance()), viewer.symLoadSymbol(ko));
    EXPECT_EQ(0u, viewer.symLoadSymbol(none));

    testing::internal::CaptureStdout();
    viewer.symEnumerateModule();
    std::string listed = testing::internal::GetCapturedStdout();
    // Addresses are padded to at least eight hex digits; a longer one is printed in full.
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%08llX libKO.so\n",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(koGetKoDllInstance())));
    EXPECT_NE(std::string::npos, listed.find(expected)) << listed;
}

TEST(KoCallStackViewer, StackWalkStepByStep)
{
    Probe probe;
    KoCallStackViewer viewer;
    char empty[] = "";
    viewer.Init(nullptr, empty);
    std::vector<KoCallStackViewer::STACKINFO> frames;
    KoCallStackViewer::STACKINFO info;
    // Runs inside ViewerProbeInner. The walk starts from the context copied into the viewer, and
    // each call to symGetStackInfo then moves one frame outwards until it returns 0.
    probe.check = [&](Probe &p) {
        *viewer.symGetContext() = p.context;
        // The limit of 200 keeps a walk that fails to end from looping for ever.
        while (frames.size() < 200 && viewer.symGetStackInfo(&info))
            frames.push_back(info);
        // The walk ended and starts over.
        ASSERT_EQ(1, viewer.symGetStackInfo(&info));
    };
    ViewerProbeOuter(&probe);
    // The three probes and the test body make four frames. The assertion also protects the
    // indexing below.
    ASSERT_GE(frames.size(), 4u);
    EXPECT_NE(nullptr, std::strstr(frames[0].szFunction, "ViewerProbeInner"));
    EXPECT_EQ(static_cast<DWORD>(probe.line), frames[0].dwLineNo);
    EXPECT_NE(nullptr, std::strstr(frames[0].szFileName, "KoCallStackViewerTest.cpp"));
    EXPECT_EQ(PlatformContextPc(&probe.context), frames[0].dwAddress);
    EXPECT_NE(nullptr, std::strstr(frames[1].szFunction, "ViewerProbeMiddle"));
    EXPECT_NE(nullptr, std::strstr(frames[2].szFunction, "ViewerProbeOuter"));
    EXPECT_NE(nullptr, std::strstr(frames[3].szFunction, "StackWalkStepByStep"));
    // The extra call after the end of the walk filled info with the innermost frame again, which
    // proves the restart.
    EXPECT_EQ(frames[0].dwAddress, info.dwAddress);
}

TEST(KoCallStackViewer, ShowStackInABox)
{
    Probe probe;
    PlatformScriptedMessageBoxes boxes;
    char empty[] = "";
    // The empty path turns the symbols on; without them the rows would have no file and line to
    // check.
    g_CallStackViewer.Init(nullptr, empty);
    probe.check = [](Probe &p) { g_CallStackViewer.symShowStack(&p.context); };
    ViewerProbeOuter(&probe);
    g_CallStackViewer.Finish();
    auto shown = boxes.Boxes();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Stack Frame", shown[0].caption);
    const std::string &text = shown[0].text;
    EXPECT_EQ(0u, text.find("Address   Frame    Function      FileName : LineNo\n"));
    size_t inner = text.find("ViewerProbeInner");
    ASSERT_NE(std::string::npos, inner);
    // The box text ends its lines with a carriage return and a newline. Line cuts at the newline,
    // so the row still ends in the carriage return looked for below.
    std::string row = Line(text, inner);
    EXPECT_NE(std::string::npos, row.find("KoCallStackViewerTest.cpp : " + std::to_string(probe.line) + "\r"));
    // Inner frames come before the frames that called them.
    EXPECT_LT(inner, text.find("ViewerProbeMiddle"));
}

TEST(KoCallStackViewer, StackDialogLogsFramesAndShowsRegisters)
{
    Probe probe;
    DebugCapture debug;
    PlatformScriptedMessageBoxes boxes;
    char empty[] = "";
    g_CallStackViewer.Init(nullptr, empty);
    probe.check = [](Probe &p) { g_CallStackViewer.ShowCallStack(&p.context); };
    ViewerProbeOuter(&probe);

    std::string log = debug.Text();
    size_t begin = log.find("\n\n\n*** Callstack Information ***\n\n");
    size_t end = log.find("\n*** End of Callstack Information ***\n\n");
    ASSERT_NE(std::string::npos, begin);
    ASSERT_NE(std::string::npos, end);
    // The search starts at the heading, so a mention of the function earlier in the log cannot
    // match.
    size_t inner = log.find("ViewerProbeInner", begin);
    // This also fails when the name is missing, because npos is larger than any position.
    ASSERT_LT(inner, end);
    // Indented one step, with address, displacement, function, file and line.
    std::string row = Line(log, inner);
    char address[32];
    std::snprintf(address, sizeof(address), "0x%08llX (+",
                  static_cast<unsigned long long>(PlatformContextPc(&probe.context)));
    EXPECT_EQ(0u, row.find(std::string("  ") + address)) << row;
    EXPECT_NE(std::string::npos, row.find("KoCallStackViewerTest.cpp: " + std::to_string(probe.line) + ")"));

    auto shown = boxes.Boxes();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Stack Information", shown[0].caption);
    PlatformRegister regs[64];
    // The count is checked against the array size again in the loop, so a larger result cannot
    // read past the 64 entries.
    int n = PlatformContextRegisters(&probe.context, regs, 64);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n && i < 64; ++i)
    {
        // Builds the row as the dialog prints it: the name left-aligned in nine columns, a blank,
        // then the value in at least eight hex digits.
        char row[64];
        std::snprintf(row, sizeof(row), "%-9s %08llX\r\n", regs[i].name,
                      static_cast<unsigned long long>(regs[i].value));
        EXPECT_NE(std::string::npos, shown[0].text.find(row)) << row;
    }
    EXPECT_NE(std::string::npos, shown[0].text.find("ViewerProbeMiddle"));

    // The calling thread's own stack.
    PlatformScriptedMessageBoxes again;
    // The viewer is still initialised from above. Without a context the walk covers the live
    // stack, so this test's own name has to turn up in the new box.
    g_CallStackViewer.ShowCallStack();
    g_CallStackViewer.Finish();
    ASSERT_EQ(1u, again.Boxes().size());
    EXPECT_NE(std::string::npos, again.Boxes()[0].text.find("StackDialogLogsFramesAndShowsRegisters"));
}

TEST_F(ViewerDumps, NamedByComputerAndTimeOwnerOnly)
{
    FixedLocalTime time;
    DebugCapture debug;
    // Without exception pointers the file name has no address in front, the signal reads "none",
    // and the stack in the dump is that of the caller.
    EXPECT_EQ(1, g_CallStackViewer.Dumping(nullptr));
    std::string name = Computer() + "_20060305_150405.dmp";
    ASSERT_EQ(std::vector<std::string>{name}, Dumps());
    std::string path = m_folder + "/" + name;
    EXPECT_EQ(0600u, FileMode(path));
    EXPECT_NE(std::string::npos, debug.Text().find("Saved dump file to '" + path + "'\n"));
    std::string dump = ReadWholeFile(path);
    EXPECT_EQ(0u, dump.find("Crash dump\n"));
    EXPECT_NE(std::string::npos, dump.find("Signal     : none"));
    EXPECT_NE(std::string::npos, dump.find("NamedByComputerAndTimeOwnerOnly"));
}

TEST_F(ViewerDumps, NamedByExceptionAddress)
{
    FixedLocalTime time;
    Probe probe;
    ViewerProbeOuter(&probe);
    // The address goes into the name as lower-case hex with at least eight digits: 0x42 is padded
    // to 00000042, while the twelve digits of 0x7f0012345678 are all kept.
    const struct
    {
        uintptr_t address;
        const char *prefix;
    } cases[] = {{0x1234abcd, "1234abcd"}, {0x42, "00000042"}, {0x7f0012345678ull, "7f0012345678"}};
    for (const auto &c : cases)
    {
        EXCEPTION_RECORD record{};
        record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
        record.ExceptionAddress = reinterpret_cast<void *>(c.address);
        EXCEPTION_POINTERS pointers{&record, &probe.context};
        EXPECT_EQ(1, g_CallStackViewer.Dumping(&pointers));
        std::string path = m_folder + "/" + c.prefix + "_" + Computer() + "_20060305_150405.dmp";
        EXPECT_EQ(0600u, FileMode(path)) << path;
        // C0000005 is the numeric value of EXCEPTION_ACCESS_VIOLATION.
        EXPECT_NE(std::string::npos, ReadWholeFile(path).find("Code       : C0000005\n"));
    }
    // A dump of the same name is written anew, still owner-only.
    std::string first = m_folder + "/1234abcd_" + Computer() + "_20060305_150405.dmp";
    // The wider mode shows whether the rewrite restores 0600, and the 100000 filler bytes show
    // whether any old content is left behind the new dump.
    chmod(first.c_str(), 0644);
    WriteWholeFile(first, std::string(100000, 'x'));
    EXCEPTION_RECORD record{};
    record.ExceptionAddress = reinterpret_cast<void *>(0x1234abcd);
    EXCEPTION_POINTERS pointers{&record, &probe.context};
    EXPECT_EQ(1, g_CallStackViewer.Dumping(&pointers));
    EXPECT_EQ(0600u, FileMode(first));
    EXPECT_EQ(0u, ReadWholeFile(first).find("Crash dump\n"));
    EXPECT_EQ(std::string::npos, ReadWholeFile(first).find("xxxx"));
}

TEST_F(ViewerDumps, FolderThatCannotBeMade)
{
    // The data folder would lie below a file.
    WriteWholeFile(m_scratch.File("blocker"), "file");
    // A folder cannot be created below a regular file. PrepareDumping has to run again for the
    // viewer to take up the changed variable, and the failure then shows when a dump is attempted.
    setenv("XDG_DATA_HOME", m_scratch.File("blocker").c_str(), 1);
    KoCallStackViewer::PrepareDumping();
    DebugCapture debug;
    EXPECT_EQ(0, g_CallStackViewer.Dumping(nullptr));
    std::string log = debug.Text();
    EXPECT_NE(std::string::npos, log.find("Failed to create dump file '" + m_scratch.File("blocker")));
    // Error 3 is the Win32 code for a path that was not found.
    EXPECT_NE(std::string::npos, log.find("' (error 3)\n"));
}

TEST_F(ViewerDumps, DumpToLogWritesNoFile)
{
    DebugCapture debug;
    std::filesystem::create_directory(m_scratch.File("Logs"));
    std::string logPath = m_scratch.File("Logs/client.log");
    ASSERT_EQ(1, g_Log.Open(logPath.c_str(), 1));
    EXPECT_EQ(1, g_CallStackViewer.DumpingToLog(nullptr));
    EXPECT_TRUE(Dumps().empty());

    // "Ok.", 100 empty lines, the footer of the close, then a separator line, the end-of-text
    // mark and the dump.
    std::string log = ReadWholeFile(logPath);
    // Later searches start from this heading, so what the log held before the export does not
    // matter.
    size_t start = log.find("\nDumping file exporting...\n");
    ASSERT_NE(std::string::npos, start);
    std::smatch size;
    std::string rest = log.substr(start);
    ASSERT_TRUE(std::regex_search(rest, size, std::regex("Dumping size - ([0-9]+)\n")));
    size_t ok = log.find("Ok.\n" + std::string(100, '\n'), start);
    ASSERT_NE(std::string::npos, ok);
    const std::string separator = "\r\n||||||||||||||||||||\r\n\x1A";
    // The dump begins right after the end-of-text mark and runs to the end of the file.
    size_t mark = log.find(separator, ok);
    ASSERT_NE(std::string::npos, mark);
    EXPECT_NE(std::string::npos, log.substr(ok, mark - ok).find("Logging Finished."));
    std::string dump = log.substr(mark + separator.size());
    EXPECT_EQ(0u, dump.find("Crash dump\n"));
    EXPECT_NE(std::string::npos, dump.find("DumpToLogWritesNoFile"));
    // The size announced before the dump must match the bytes that follow the mark exactly.
    EXPECT_EQ(std::stoul(size[1].str()), dump.size());

    // The log was closed: what comes after reaches the debugger output only.
    g_Log.Print("after the dump\n");
    EXPECT_EQ(log, ReadWholeFile(logPath));
    EXPECT_NE(std::string::npos, debug.Text().find("after the dump\n"));
    g_Log.Release();

    // A log that cannot be written to fails.
    std::filesystem::remove_all(m_scratch.File("Logs"));
    // Drops the earlier output, so that the message below can only come from the failing call.
    debug.Reset();
    EXPECT_EQ(0, g_CallStackViewer.DumpingToLog(nullptr));
    EXPECT_NE(std::string::npos, debug.Text().find("Failed to append the dump to the log '" + logPath + "'\n"));
    g_Log.Release();
}

TEST_F(ViewerDumps, SendFileStartsTheReporter)
{
    FixedLocalTime time;
    DebugCapture debug;
    // The logger got a Windows-style path; the reporter gets the file it really opened.
    std::string logFolder = m_scratch.File("Logs");
    std::filesystem::create_directory(logFolder);
    std::string logArgument = logFolder + "\\client.log";
    ASSERT_EQ(1, g_Log.Open(logArgument.c_str(), 1));
    g_Log.Print("before the crash\n");

    Probe probe;
    ViewerProbeOuter(&probe);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_INT_DIVIDE_BY_ZERO;
    // The address 0xabc is padded to eight digits and becomes the 00000abc at the front of the
    // dump's name.
    record.ExceptionAddress = reinterpret_cast<void *>(0xabc);
    EXCEPTION_POINTERS pointers{&record, &probe.context};
    char message[] = "report text\r\n\r\nException : INT_DIVIDE_BY_ZERO";
    ASSERT_EQ(1, g_CallStackViewer.DumpingAndSendFile(&pointers, message));

    std::string dumpPath = m_folder + "/00000abc_" + Computer() + "_20060305_150405.dmp";
    std::string noteFile = m_folder + "/FaultNote.txt";
    // The reporter runs as a process of its own, so its note appears some time after the call
    // above has returned.
    ASSERT_TRUE(WaitForFile(noteFile, 30));
    // Collects child processes that have ended. WNOHANG keeps it from blocking: the loop stops
    // when no child has ended or none is left.
    while (waitpid(-1, nullptr, WNOHANG) > 0)
    {
    }
    std::string note = ReadWholeFile(noteFile);
    std::string dump = ReadWholeFile(dumpPath);
    // The reporter notes its arguments and the sizes of the files it could open. Sizes equal to
    // those read here mean that it saw the dump and the log in their final state. No verinfo.pkg
    // is set up, hence the missing version.
    EXPECT_EQ("FaultNote\n"
              "argv[0]=" +
                  std::string(KoCallStackViewer::GetReporterPath()) +
                  "\n"
                  "argv[1]=" +
                  dumpPath +
                  "\n"
                  "argv[2]=" +
                  PlatformPath(logArgument.c_str()) + "\nargv[3]=verinfo.pkg\n" +
                  "dump: " + std::to_string(dump.size()) + " bytes\nlog: " +
                  std::to_string(ReadWholeFile(logFolder + "/client.log").size()) + " bytes\nversion: missing\n",
              note);
    // The reporter sits beside the program.
    char program[4096];
    GetModuleFileNameA(nullptr, program, sizeof(program));
    std::string folder(program);
    EXPECT_EQ(folder.substr(0, folder.rfind('/')) + "/FaultNote", KoCallStackViewer::GetReporterPath());
    // The message is kept in the dump, not given to the reporter.
    EXPECT_NE(std::string::npos, dump.find("\nComment\nreport text\r\n\r\nException : INT_DIVIDE_BY_ZERO\n"));
    // The log was closed (its footer written) before the reporter started; the outcome went on
    // to the debugger output.
    std::string log = ReadWholeFile(logFolder + "/client.log");
    EXPECT_NE(std::string::npos, log.find("before the crash\n"));
    EXPECT_NE(std::string::npos, log.find("Logging Finished."));
    // The log was already closed when the dump was reported as saved, so that line must not be in
    // it.
    EXPECT_EQ(std::string::npos, log.find("Saved dump file"));
    EXPECT_NE(std::string::npos, debug.Text().find("Saved dump file to '" + dumpPath + "'\n"));
    g_Log.Release();
}
