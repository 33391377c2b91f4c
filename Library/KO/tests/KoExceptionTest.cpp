/*
 * Starts this same test program again as a child that crashes on purpose, then judges from the
 * parent what the crash handler left behind. RunCrashChild runs while static objects are being set
 * up and takes over the process when KO_CRASH_CHILD is set. RunChild prepares that environment,
 * spawns the program and waits for it. The tests then read the exit status, the dump, the log, the
 * captured stderr and the note of the reporter process. One test installs the handler in the
 * parent itself, so it has to put the shared static state and the exception filter back before it
 * ends.
 */
#include "KoCallStackViewer.h"
#include "KoCrashTestUtil.h"
#include "KoException.h"
#include "KoLogger3.h"

#include "Platform/Base/SystemInfo.h"

#include "TestSupport/ScopedEnv.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. RunChild walks the array to build the child's
// environment.
extern char **environ;

// ---- the crashing child ------------------------------------------------------------------------------
//
// The tests below start this test program again with KO_CRASH_CHILD naming a way to crash. Such
// a child installs the crash handler and crashes while the program is still starting, before any
// test runs.

namespace
{
// Compared with a recursion depth that starts at 0 and counts up, so the stack runs out long
// before the two could meet. Being volatile, it keeps the compiler from proving that the recursion
// has no end.
volatile int g_never = -1;
// Volatile hides the zero from the compiler, which could otherwise treat the division as undefined
// and drop or change it.
volatile int g_zero = 0;
volatile int g_quotient = 0;

// noinline gives the function a frame of its own, because the test looks for its name in the
// dump's call stack. Without no_sanitize, an undefined behaviour check could report the null
// access before the real fault is raised.
__attribute__((noinline, no_sanitize("undefined"))) void CrashChildNullWrite()
{
    volatile int *volatile p = nullptr; // opaque, so the access is made as written
    *p = 1;
}

__attribute__((noinline, no_sanitize("undefined"))) int CrashChildNullRead()
{
    volatile int *volatile p = nullptr; // opaque, so the access is made as written
    return *p;
}

__attribute__((noinline, no_sanitize("undefined"))) int CrashChildDivide()
{
    // The quotient goes to memory the compiler must write, so the division is made even when the
    // caller drops the result.
    volatile int n = 7;
    g_quotient = n / g_zero;
    return g_quotient;
}

// Overflows the stack by recursing with a volatile buffer of 128 bytes in the frame, so a level
// costs at least that much stack.
__attribute__((noinline)) int CrashChildRecurse(int depth)
{
    volatile char pad[128];
    pad[0] = static_cast<char>(depth);
    if (depth == g_never)
        return 0;
    // pad[0] is read after the inner call returns, so the frame must stay alive and the compiler
    // cannot turn the recursion into a loop that uses no stack.
    return CrashChildRecurse(depth + 1) + pad[0];
}

__attribute__((noinline)) void CrashChildThrow()
{
    throw std::runtime_error("nobody catches this");
}

// Returns 0 at once in an ordinary test run. With KO_CRASH_CHILD set it does not return: the
// process ends in the chosen crash or at the _exit below.
int RunCrashChild()
{
    const char *how = std::getenv("KO_CRASH_CHILD");
    if (!how)
        return 0;
    // Zero for both the soft and the hard limit, so the deliberate crashes leave no core files.
    rlimit noCore = {};
    setrlimit(RLIMIT_CORE, &noCore);
    if (const char *log = std::getenv("KO_CRASH_LOG"))
        g_Log.Open(log, 1);
    // An unset KO_CRASH_MESSAGE makes getenv return null, and the handler then reports its default
    // text. Static storage keeps the handler alive whatever happens to this stack frame.
    static KoException handler;
    handler.Init(nullptr, nullptr, std::getenv("KO_CRASH_MESSAGE"));

    // Another thread, busy, to be stopped while the crash is reported.
    static std::atomic<bool> started{false};
    std::thread([] {
        started = true;
        for (;;)
            usleep(1000);
    }).detach();
    // The crash must not come before the other thread runs, or there would be no thread to suspend
    // and the log check for "Suspending Thread : " would fail.
    while (!started)
        usleep(1000);

    std::string way = how;
    if (way == "null-write")
        CrashChildNullWrite();
    else if (way == "null-read")
        CrashChildNullRead();
    else if (way == "divide")
        CrashChildDivide();
    else if (way == "overflow")
        CrashChildRecurse(0);
    else if (way == "throw")
        CrashChildThrow();
    else if (way == "race")
    {
        // A second thread, which cannot be stopped, crashes while the first crash is reported.
        std::thread([] {
            // Signal masks belong to a thread. With the park signal blocked, this thread keeps
            // running while the first crash is being reported.
            sigset_t park;
            sigemptyset(&park);
            sigaddset(&park, PlatformParkSignal());
            pthread_sigmask(SIG_BLOCK, &park, nullptr);
            // The flag drops once the first crash is being handled, so waiting for that makes this
            // crash the second one.
            while (KoException::s_bFirstRun)
                usleep(100);
            // A read here and a write on the main thread give the crashes different exception
            // names, so the dump shows which one was reported.
            CrashChildNullRead();
        }).detach();
        CrashChildNullWrite();
    }
    else if (way == "report-crash")
    {
        // The report itself crashes: its message cannot be read.
        KoException::s_ExceptionErrorMsg = reinterpret_cast<char *>(16);
        // The division raises SIGFPE while reading address 16 raises SIGSEGV, so the exit status
        // shows which of the two faults ended the process. The bad pointer has to be set after
        // Init, which stores its own message.
        CrashChildDivide();
    }
    else if (way == "thread-null-write")
        std::thread(CrashChildNullWrite).join();
    else if (way == "thread-overflow")
        std::thread([] {
            // An alternate signal stack belongs to one thread, and a handler cannot run on a stack
            // that is used up. The call therefore has to come before the recursion, on this very
            // thread.
            PlatformSetThreadSignalStack();
            CrashChildRecurse(0);
        }).join();
    // Reached when the name is unknown or the crash did not happen. Status 0 matches neither the
    // 255 nor the signal that the tests expect, and _exit keeps the child from going on to main.
    _exit(0);
}

// A dynamic initialiser, so the call is made before main. In the parent the variable is normally
// unset and the constant is just 0.
const int g_crashChild = RunCrashChild();

// ---- the parent's side --------------------------------------------------------------------------------

struct ChildResult
{
    // Raw status from waitpid, to be read with the W macros. If the spawn fails it stays -1, which
    // on Linux satisfies neither WIFEXITED nor WIFSIGNALED, so the tests stop at their first
    // check.
    int status = -1;
    std::string dataFolder;
    std::string logPath;
    std::string stderrText;
};

// Runs one child to its end and collects its traces under the scratch folder. A null message
// leaves KO_CRASH_MESSAGE unset, which differs from passing an empty text.
ChildResult RunChild(const ScratchDir &scratch, const std::string &how, bool withLog, const char *message)
{
    ChildResult result;
    result.logPath = scratch.File("client.log");
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
    {
        std::string entry = *e;
        // Inherited copies go first, since with two entries of one name it is unclear which one
        // getenv finds. rfind with position 0 can match just at the start, so this is a prefix
        // test. The KO_CRASH_ prefix also removes a log or message setting that this run does not
        // ask for.
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0 || entry.rfind("XDG_DATA_HOME=", 0) == 0 ||
            entry.rfind("KO_CRASH_", 0) == 0)
            continue;
        env.push_back(entry);
    }
    // The child's own handler must see the faults, on its own alternate stack.
    env.push_back("ASAN_OPTIONS=handle_segv=0:handle_sigfpe=0:handle_sigbus=0:use_sigaltstack=0:"
                  "detect_stack_use_after_return=0:detect_leaks=0");
    // Moves the child's data folder into the scratch folder, so the dumps counted later come from
    // this child alone.
    env.push_back("XDG_DATA_HOME=" + scratch.File("data"));
    env.push_back("KO_CRASH_CHILD=" + how);
    if (withLog)
        env.push_back("KO_CRASH_LOG=" + result.logPath);
    if (message)
        env.push_back(std::string("KO_CRASH_MESSAGE=") + message);
    std::vector<char *> envp;
    // Taken after env is complete: another push_back could move the strings and leave these
    // pointers dangling.
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    char program[4096];
    GetModuleFileNameA(nullptr, program, sizeof(program));
    // The pattern after the minus sign excludes all tests. If the child did get as far as main, it
    // would run none and could not spawn children of its own.
    std::string filter = "--gtest_filter=-*";
    char *argv[] = {program, filter.data(), nullptr};
    std::string errPath = scratch.File("child.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno. On failure the result keeps
    // status -1 and an empty data folder.
    int error = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return result;
    // This waits for the crashed child and not for the reporter it started, which is why the tests
    // wait for the reporter's note separately.
    waitpid(pid, &result.status, 0);
    result.dataFolder = scratch.File("data") + "/Sorbeting";
    result.stderrText = ReadWholeFile(errPath);
    return result;
}

// Gives the machine name that the dump's file name must contain. The extra element in the buffer
// is for the terminator.
std::string Computer()
{
    char name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = sizeof(name);
    return GetComputerNameA(name, &size) ? name : "";
}

// The error_code overload turns a missing folder into an empty list instead of an exception, which
// the test expecting no dump relies on.
std::vector<std::string> DumpsIn(const std::string &folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".dmp")
            names.push_back(entry.path().filename().string());
    return names;
}

// Plays the filter installed before the handler. Its answer differs from
// EXCEPTION_CONTINUE_SEARCH, the answer without a predecessor, so the test can tell whether it was
// called.
LONG PreviousFilter(EXCEPTION_POINTERS *)
{
    return EXCEPTION_CONTINUE_EXECUTION;
}
} // namespace

TEST(KoException, ExceptionNames)
{
    const struct
    {
        DWORD code;
        // Copied to ExceptionInformation[0]. For an access violation 0 gives the READ name, while
        // 1 and 8 both give the WRITE name.
        ULONG_PTR kind;
        const char *name;
    } cases[] = {{EXCEPTION_DATATYPE_MISALIGNMENT, 0, "DATATYPE_MISALIGNMENT"},
                 {EXCEPTION_BREAKPOINT, 0, "BREAKPOINT"},
                 {EXCEPTION_SINGLE_STEP, 0, "SINGLE_STEP"},
                 {EXCEPTION_ACCESS_VIOLATION, 1, "WRITE_ACCESS_VIOLATION"},
                 {EXCEPTION_ACCESS_VIOLATION, 8, "WRITE_ACCESS_VIOLATION"},
                 {EXCEPTION_ACCESS_VIOLATION, 0, "READ_ACCESS_VIOLATION"},
                 {EXCEPTION_IN_PAGE_ERROR, 0, "IN_PAGE_ERROR"},
                 {EXCEPTION_ILLEGAL_INSTRUCTION, 0, "ILLEGAL_INSTRUCTION"},
                 {EXCEPTION_NONCONTINUABLE_EXCEPTION, 0, "NONCONTINUABLE_EXCEPTION"},
                 {EXCEPTION_INVALID_DISPOSITION, 0, "INVALID_DISPOSITION"},
                 {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, 0, "ARRAY_BOUNDS_EXCEEDED"},
                 {EXCEPTION_FLT_DENORMAL_OPERAND, 0, "FLOAT_DENORMAL_OPERAND"},
                 {EXCEPTION_FLT_DIVIDE_BY_ZERO, 0, "FLOAT_DIVIDE_BY_ZERO"},
                 {EXCEPTION_FLT_INEXACT_RESULT, 0, "FLOAT_INEXACT_RESULT"},
                 {EXCEPTION_FLT_INVALID_OPERATION, 0, "FLOAT_INVALID_OPERATION"},
                 {EXCEPTION_FLT_OVERFLOW, 0, "FLOAT_OVERFLOW"},
                 {EXCEPTION_FLT_STACK_CHECK, 0, "FLOAT_STACK_CHECK"},
                 {EXCEPTION_FLT_UNDERFLOW, 0, "FLOAT_UNDERFLOW"},
                 {EXCEPTION_INT_DIVIDE_BY_ZERO, 0, "INT_DIVIDE_BY_ZERO"},
                 {EXCEPTION_INT_OVERFLOW, 0, "INT_OVERFLOW"},
                 {EXCEPTION_PRIV_INSTRUCTION, 0, "PRIV_INSTRUCTION"},
                 {EXCEPTION_STACK_OVERFLOW, 0, "STACK_OVERFLOW"},
                 {EXCEPTION_SIGNAL_BASE + SIGABRT, 0, "EXCEPTION_UNKNOWN"},
                 {0xC0000001u, 0, "EXCEPTION_UNKNOWN"}};
    for (const auto &c : cases)
    {
        EXCEPTION_RECORD record{};
        record.ExceptionCode = c.code;
        record.NumberParameters = 2;
        record.ExceptionInformation[0] = c.kind;
        EXPECT_STREQ(c.name, KoException::GetExceptionName(&record)) << std::hex << c.code;
    }
}

TEST(KoException, InitChainsAndFinishRestoresTheFilter)
{
    // Init finds the dump folder: keep it in a scratch folder.
    ScratchDir scratch;
    ScopedEnv data("XDG_DATA_HOME", scratch.File("data"));
    // The call returns the filter it replaces. It is kept so that the process gets it back after
    // the handler is gone.
    LPTOP_LEVEL_EXCEPTION_FILTER before = SetUnhandledExceptionFilter(PreviousFilter);
    {
        KoException handler;
        char debugPath[] = "C:\\symbols";
        handler.Init(nullptr, debugPath, "custom message");
        // Changing the caller's buffer after Init shows that the handler holds its own copy of the
        // path: the stored text still begins with C.
        debugPath[0] = 'X';
        EXPECT_STREQ("C:\\symbols", KoException::s_pExceptionDbgPath);
        EXPECT_STREQ("custom message", KoException::s_ExceptionErrorMsg);
        EXPECT_EQ(PreviousFilter, KoException::s_pPrevExceptionHandler);
        // Installing again keeps the real predecessor.
        handler.Init(nullptr, nullptr, nullptr);
        // A null message in the second Init clears the first one instead of leaving it in place.
        EXPECT_EQ(nullptr, KoException::s_ExceptionErrorMsg);

        // After the first run a crash goes to the filter from before, whose answer counts.
        CONTEXT context{};
        EXCEPTION_RECORD record{};
        EXCEPTION_POINTERS pointers{&record, &context};
        // Set by hand to stand for a crash already handled, so calling the filter directly follows
        // the chaining path. The flag is static and goes back to 1 at the end for whatever runs
        // later in this process.
        KoException::s_bFirstRun = 0;
        EXPECT_EQ(EXCEPTION_CONTINUE_EXECUTION, KoException::ExceptionFilter(&pointers));
        KoException::s_pPrevExceptionHandler = nullptr;
        EXPECT_EQ(EXCEPTION_CONTINUE_SEARCH, KoException::ExceptionFilter(&pointers));
        // Put back before Finish, which is expected to reinstall this very filter.
        KoException::s_pPrevExceptionHandler = PreviousFilter;

        handler.SetMessage("again");
        EXPECT_STREQ("again", KoException::s_ExceptionErrorMsg);
        handler.Finish();
        EXPECT_EQ(nullptr, KoException::s_ExceptionErrorMsg);
        // The return value is the filter in force after Finish. Passing the same filter again
        // reads it without changing it.
        EXPECT_EQ(PreviousFilter, SetUnhandledExceptionFilter(PreviousFilter));
        KoException::s_bFirstRun = 1;
    }
    SetUnhandledExceptionFilter(before);
}

// One row ties a value of KO_CRASH_CHILD to the texts that the dump and the log must then contain.
struct CrashCase
{
    const char *how;
    const char *exception;
    const char *code;
    const char *signal;
    const char *function; // expected in the dump's call stack, or null
};

class KoExceptionCrash : public ::testing::TestWithParam<CrashCase>
{
};

TEST_P(KoExceptionCrash, ChildWritesDumpAndStartsTheReporter)
{
    const CrashCase &c = GetParam();
    ScratchDir scratch;
    ChildResult child = RunChild(scratch, c.how, true, nullptr);
    ASSERT_TRUE(WIFEXITED(child.status)) << child.stderrText;
    // 255 comes from the handler's way of ending the process. A child that failed to crash would
    // have left 0.
    EXPECT_EQ(255, WEXITSTATUS(child.status)) << child.stderrText;

    // The reporter was started and found the dump complete.
    std::string notePath = child.dataFolder + "/FaultNote.txt";
    // The reporter is a process of its own and may still be working after the child has been
    // reaped, so the note has to be awaited before it is read.
    ASSERT_TRUE(WaitForFile(notePath, 60)) << child.stderrText;
    std::vector<std::string> dumps = DumpsIn(child.dataFolder);
    ASSERT_EQ(1u, dumps.size());
    std::smatch name;
    // Group 1, the hexadecimal number in front, is the faulting address and is compared with the
    // dump's Address line below.
    ASSERT_TRUE(
        std::regex_match(dumps[0], name, std::regex("([0-9a-f]{8,16})_" + Computer() + "_([0-9]{8})_([0-9]{6})\\.dmp")))
        << dumps[0];
    std::string dumpPath = child.dataFolder + "/" + dumps[0];
    EXPECT_EQ(0600u, FileMode(dumpPath));
    std::string dump = ReadWholeFile(dumpPath);

    char program[4096];
    GetModuleFileNameA(nullptr, program, sizeof(program));
    std::string folder(program);
    // Cuts the path at its last slash, so /a/b/tests gives /a/b: the reporter is expected beside
    // the test program.
    folder = folder.substr(0, folder.rfind('/'));
    std::string note = ReadWholeFile(notePath);
    EXPECT_EQ(0u, note.find("FaultNote\nargv[0]=" + folder + "/FaultNote\nargv[1]=" + dumpPath + "\nargv[2]=" +
                            child.logPath + "\nargv[3]=verinfo.pkg\ndump: " + std::to_string(dump.size()) + " bytes\n"))
        << note;

    // The dump: the signal, the exception, the faulting instruction named by the file name,
    // registers and the call stack with names; the report text as its comment.
    EXPECT_NE(std::string::npos, dump.find(std::string("Signal     : ") + c.signal)) << dump;
    EXPECT_NE(std::string::npos, dump.find(std::string("Code       : ") + c.code + "\n")) << dump;
    std::smatch address;
    ASSERT_TRUE(std::regex_search(dump, address, std::regex("Address    : ([0-9a-f]{16})\n")));
    // Compared as numbers because the widths may differ: 00401136 in the file name and
    // 0000000000401136 in the dump are the same address.
    EXPECT_EQ(std::stoull(name[1].str(), nullptr, 16), std::stoull(address[1].str(), nullptr, 16));
    EXPECT_NE(std::string::npos, dump.find("\nRegisters\n"));
    if (c.function)
    {
        EXPECT_NE(std::string::npos, dump.find(c.function)) << dump;
    }
    EXPECT_NE(std::string::npos, dump.find(std::string("\r\n\r\nException : ") + c.exception + "\r\n")) << dump;

    // The log: the report, the other thread stopped, the footer of the close before the
    // reporter started.
    std::string log = ReadWholeFile(child.logPath);
    // Most later searches start at this position, so a similar line logged before the report
    // cannot satisfy them. The search for the suspended thread covers the whole log and accepts
    // either side of the heading.
    size_t head = log.find("\n\n\n!!! EXCEPTION ERROR OCCURED !!!\n\n");
    ASSERT_NE(std::string::npos, head) << log;
    EXPECT_NE(std::string::npos, log.find("Suspending Thread : "));
    // No message was passed, so the default Korean text must appear. The log holds it in code page
    // 949, hence the conversion of the literal.
    EXPECT_NE(std::string::npos, log.find(Cp949("비정상적인 에러가 발생하여 게임을 종료합니다.") + "\n", head));
    EXPECT_NE(std::string::npos, log.find(std::string("\r\nCode       : ") + c.code + "\r\n", head));
    EXPECT_NE(std::string::npos, log.find("Address    : ", head));
    EXPECT_NE(std::string::npos, log.find("Logging Finished.", head));
    // After the close the outcome reached the debugger output only.
    EXPECT_EQ(std::string::npos, log.find("Saved dump file"));
    EXPECT_NE(std::string::npos, child.stderrText.find("Saved dump file to '" + dumpPath + "'"));
}

// A null access and a stack overflow both arrive as signal 11. The rows therefore check that the
// handler tells them apart, as C0000005 and C00000FD.
INSTANTIATE_TEST_SUITE_P(
    Faults, KoExceptionCrash,
    ::testing::Values(
        CrashCase{"null-read", "READ_ACCESS_VIOLATION", "C0000005", "11 SIGSEGV", "CrashChildNullRead"},
        CrashCase{"null-write", "WRITE_ACCESS_VIOLATION", "C0000005", "11 SIGSEGV", "CrashChildNullWrite"},
        CrashCase{"divide", "INT_DIVIDE_BY_ZERO", "C0000094", "8 SIGFPE", "CrashChildDivide"},
        CrashCase{"overflow", "STACK_OVERFLOW", "C00000FD", "11 SIGSEGV", "CrashChildRecurse"},
        // On a thread other than the one that installed the handler.
        CrashCase{"thread-null-write", "WRITE_ACCESS_VIOLATION", "C0000005", "11 SIGSEGV", "CrashChildNullWrite"},
        CrashCase{"thread-overflow", "STACK_OVERFLOW", "C00000FD", "11 SIGSEGV", "CrashChildRecurse"},
        // An uncaught C++ exception ends in abort().
        CrashCase{"throw", "EXCEPTION_UNKNOWN", "E0000006", "6 SIGABRT", nullptr}),
    [](const ::testing::TestParamInfo<CrashCase> &info) {
        std::string name = info.param.how;
        // GoogleTest does not accept dashes in parameter names, so "thread-null-write" becomes
        // "threadnullwrite".
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

TEST(KoException, CrashWithoutLogAndWithOwnMessage)
{
    ScratchDir scratch;
    ChildResult child = RunChild(scratch, "divide", false, "custom crash text");
    ASSERT_TRUE(WIFEXITED(child.status)) << child.stderrText;
    EXPECT_EQ(255, WEXITSTATUS(child.status));
    ASSERT_TRUE(WaitForFile(child.dataFolder + "/FaultNote.txt", 60)) << child.stderrText;
    std::string note = ReadWholeFile(child.dataFolder + "/FaultNote.txt");
    // No log was opened: the reporter is told so with an empty argument.
    EXPECT_NE(std::string::npos, note.find("\nargv[2]=\nargv[3]=verinfo.pkg\n")) << note;
    EXPECT_NE(std::string::npos, note.find("\nlog: none\n"));
    // The log lines still reach the debugger output, with the program's own message.
    EXPECT_NE(std::string::npos, child.stderrText.find("!!! EXCEPTION ERROR OCCURED !!!"));
    EXPECT_NE(std::string::npos, child.stderrText.find("custom crash text\n"));
    std::vector<std::string> dumps = DumpsIn(child.dataFolder);
    ASSERT_EQ(1u, dumps.size());
    // The same message ends in \n on stderr but in \r\n inside the dump, where it comes directly
    // before the exception line.
    EXPECT_NE(std::string::npos,
              ReadWholeFile(child.dataFolder + "/" + dumps[0]).find("custom crash text\r\n\r\nException : "));
}

TEST(KoException, SecondCrashDuringTheReport)
{
    {
        // On another thread: it waits, and the first crash is reported to the end.
        ScratchDir scratch;
        ChildResult child = RunChild(scratch, "race", true, nullptr);
        ASSERT_TRUE(WIFEXITED(child.status)) << child.status << child.stderrText;
        EXPECT_EQ(255, WEXITSTATUS(child.status));
        ASSERT_TRUE(WaitForFile(child.dataFolder + "/FaultNote.txt", 60)) << child.stderrText;
        std::vector<std::string> dumps = DumpsIn(child.dataFolder);
        // A single dump means that the second crash wrote none, and the WRITE name below
        // identifies it as the first crash's.
        ASSERT_EQ(1u, dumps.size());
        EXPECT_NE(
            std::string::npos,
            ReadWholeFile(child.dataFolder + "/" + dumps[0]).find("\r\n\r\nException : WRITE_ACCESS_VIOLATION\r\n"));
    }
    {
        // On the reporting thread itself: the process ends by that fault at once, unreported.
        ScratchDir scratch;
        ChildResult child = RunChild(scratch, "report-crash", true, nullptr);
        // Here the child must die by a signal, unlike the other cases, where the handler ends it
        // with an exit status.
        ASSERT_TRUE(WIFSIGNALED(child.status)) << child.status << child.stderrText;
        EXPECT_EQ(SIGSEGV, WTERMSIG(child.status));
        EXPECT_TRUE(DumpsIn(child.dataFolder).empty());
        // The heading is in the log although no dump exists, so the fault struck after the report
        // had begun and before a dump was written.
        EXPECT_NE(std::string::npos, ReadWholeFile(child.logPath).find("!!! EXCEPTION ERROR OCCURED !!!"));
    }
}
