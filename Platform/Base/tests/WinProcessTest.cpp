/*
 * Starts real child processes with CreateProcessA and checks argument splitting, folder,
 * environment, waits, exit codes and failures, then the memory figures and the opening of web
 * addresses. Start hands the child the path of out.txt in the fixture's temporary folder; the
 * child reports its arguments, folder and environment variable there, and Output reads the report.
 * Output is complete only once the child has ended, so the tests wait on the process handle first.
 * PATH and PLATFORM_TEST_CHILD are changed for the whole process, so the tests that set them undo
 * that at their end.
 */
#include "Platform/Base/ShellApiTesting.h"
#include "Platform/Base/SystemInfo.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace
{
// The test child beside the test program.
std::string ChildPath()
{
    char self[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(nullptr, self, sizeof(self));
    std::string path(self, length);
    // The slash is kept: /a/b/tests gives /a/b/PlatformTestChild. Without a slash, npos + 1 wraps
    // to 0 and the bare name is left.
    return path.substr(0, path.rfind('/') + 1) + "PlatformTestChild";
}

class WinProcessTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/winprocess_test_XXXXXX";
        m_dir = mkdtemp(pattern);
        m_out = m_dir + "/out.txt";
    }
    void TearDown() override
    {
        // With the error code overload a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string Output() const
    {
        // A file that does not exist yet reads as an empty string, which the polling loop in the
        // ShellExecuteA test relies on.
        std::ifstream in(m_out);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Starts the child with the given tail of its command line; returns its process handle.
    HANDLE Start(const std::string &code, const std::string &tail, LPCSTR folder = nullptr, LPVOID env = nullptr)
    {
        // The word child only fills the program's own argument, as the path to run is passed
        // separately. The code is the exit code the child shall return, or "wait". The tail is
        // appended without quoting, so a test controls every character of it.
        std::string line = "child \"" + m_out + "\" " + code + " " + tail;
        PROCESS_INFORMATION info{};
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        EXPECT_TRUE(
            CreateProcessA(ChildPath().c_str(), line.data(), nullptr, nullptr, FALSE, 0, env, folder, &startup, &info))
            << GetLastError();
        // No thread handle is given out, so the process handle is the only one the caller has to
        // close.
        EXPECT_EQ(nullptr, info.hThread);
        return info.hProcess;
    }
    std::string m_dir, m_out;
};
} // namespace

TEST_F(WinProcessTest, CommandLinesSplitAsTheWindowsRunTimeSplitsThem)
{
    // The raw command line tail, and the child's report of it with each argument in brackets on a
    // line of its own.
    struct Case
    {
        const char *tail;
        const char *args;
    };
    // In the third row the child is given a\\b and then \\\"q: the two slashes before b stay two,
    // while the three before the quote become one slash and a literal quote, so the second
    // argument is \"q.
    const Case cases[] = {
        {"a b\tc", "[a]\n[b]\n[c]\n"},
        {"\"two words\" x", "[two words]\n[x]\n"},
        {"a\\\\b \\\\\\\"q", "[a\\\\b]\n[\\\"q]\n"}, // slashes not before a quote stay as they are
        {"\"end\\\\\" next", "[end\\]\n[next]\n"},   // 2n slashes before a quote: n slashes, quote closes
        {"\"say \"\"hi\"\"\"", "[say \"hi\"]\n"},    // a doubled quote inside a group
        {"\"\" ; $(rm -rf x) | `id`", "[]\n[;]\n[$(rm]\n[-rf]\n[x)]\n[|]\n[`id`]\n"}, // no shell
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.tail);
        HANDLE process = Start("7", c.tail);
        ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(process, INFINITE));
        DWORD code = 0;
        ASSERT_TRUE(GetExitCodeProcess(process, &code));
        EXPECT_EQ(7u, code);
        EXPECT_TRUE(CloseHandle(process));
        std::string out = Output();
        // The report goes on with lines that depend on where the test runs, so it is cut before
        // the folder line.
        EXPECT_EQ(c.args, out.substr(0, out.find("folder=")));
    }
}

TEST_F(WinProcessTest, FolderEnvironmentAndInheritedVariables)
{
    // Start passes a null environment here, so the child inherits this process's variables,
    // including this one.
    setenv("PLATFORM_TEST_CHILD", "inherited", 1);
    HANDLE process = Start("0", "", nullptr);
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    EXPECT_NE(std::string::npos, Output().find("env=inherited\n"));

    // The block ends with an empty string: the written \0 ends OTHER=1, and the literal's own null
    // supplies the second one. The child must report "given" although this process still holds
    // "inherited".
    char env[] = "PLATFORM_TEST_CHILD=given\0OTHER=1\0";
    process = Start("0", "", m_dir.c_str(), env);
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    std::string out = Output();
    EXPECT_NE(std::string::npos, out.find("env=given\n"));
    // The temporary path may lead through a link, so it is resolved before it is compared with the
    // folder the child reports.
    EXPECT_NE(std::string::npos, out.find("folder=" + std::filesystem::canonical(m_dir).string() + "\n"));
    unsetenv("PLATFORM_TEST_CHILD");
}

TEST_F(WinProcessTest, WaitsWithTimeOutsAndTerminates)
{
    // With "wait" in place of a number the child keeps running until it is terminated, so both
    // time-outs below are certain.
    HANDLE process = Start("wait", "");
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(process, 0));
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(process, 20));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);
    ASSERT_TRUE(TerminateProcess(process, 1));
    // The wait is bounded to ten seconds, so a child that survives makes the test fail instead of
    // hang.
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(process, 10000));
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    // The 1 given to TerminateProcess is not what comes back: a death by signal reads as 128 plus
    // the signal number, here 137.
    EXPECT_EQ(128u + 9u, code); // ended by SIGKILL
    // The status stays readable until the handle closes.
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(process, 0));
    EXPECT_TRUE(CloseHandle(process));

    ASSERT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
    EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);
}

TEST_F(WinProcessTest, FailuresAndHandlesThatAreNoProcess)
{
    PROCESS_INFORMATION info{};
    char line[] = "nothing here";
    EXPECT_FALSE(CreateProcessA((m_dir + "/missing").c_str(), line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                nullptr, &info));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    char blank[] = "   ";
    // With neither an application name nor a word in the line there is no program to look for, so
    // the error differs from that of the missing file above.
    EXPECT_FALSE(CreateProcessA(nullptr, blank, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());

    // Without an application name the first argument is the program, taken as a path.
    std::string command = "\"" + ChildPath() + "\" \"" + m_out + "\" 3 arg";
    // The child sees the same layout as from Start: its own name, the output path, the exit code 3
    // and one argument.
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    EXPECT_EQ(3u, code);
    CloseHandle(info.hProcess);

    // A null handle is refused by every call here, with WAIT_FAILED from the wait and FALSE from
    // the others.
    EXPECT_EQ(static_cast<DWORD>(WAIT_FAILED), WaitForSingleObject(nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
    EXPECT_FALSE(TerminateProcess(nullptr, 0));
    EXPECT_FALSE(CloseHandle(nullptr));
}

TEST(SystemInfo, MemoryStatusIsConsistent)
{
    MEMORYSTATUSEX status{};
    EXPECT_FALSE(GlobalMemoryStatusEx(&status)); // the length is not set
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    status.dwLength = sizeof(status);
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    // The amounts differ between machines, so only their relations are checked.
    EXPECT_GT(status.ullTotalPhys, 0u);
    EXPECT_GT(status.ullAvailPhys, 0u);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    EXPECT_LE(status.ullAvailPageFile, status.ullTotalPageFile);
}

// Kept outside the test because the hook lambda captures nothing and could not reach a local
// vector.
std::vector<std::string> g_ShellCalls;

TEST_F(WinProcessTest, ShellExecuteOpensOnlyAPlainWebAddressWithXdgOpen)
{
    g_ShellCalls.clear();
    // A stand-in xdg-open, alone on PATH, that writes the arguments it got.
    const std::string script = m_dir + "/xdg-open";
    {
        std::ofstream out(script);
        // printf repeats its format for each argument, giving the count and then every argument,
        // each followed by a bar. The text goes to a .tmp file that is then renamed, so Output
        // never sees half of it. mv needs its full path because PATH holds only the test folder.
        out << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << m_out << ".tmp\"\n/bin/mv \"" << m_out << ".tmp\" \""
            << m_out << "\"\n";
    }
    ASSERT_EQ(0, chmod(script.c_str(), 0700));
    const char *oldPath = std::getenv("PATH");
    // Copied, because the pointer from getenv may no longer be good after the setenv below.
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", m_dir.c_str(), 1);
    // ShellExecuteA reports success as a value above 32; anything up to 32 is a failure.
    const auto opened = [](HINSTANCE answer) { return reinterpret_cast<uintptr_t>(answer) > 32; };

    // Another verb, another scheme, or an address that could split or quote: refused, nothing started.
    for (const char *bad : {"ftp://example.org/", "file:///etc/passwd", "https://example.org/a b",
                            "https://example.org/\"x", "https://example.org/\\x", "-help", ""})
        EXPECT_FALSE(opened(ShellExecuteA(nullptr, "open", bad, nullptr, nullptr, 0))) << bad;
    EXPECT_FALSE(opened(ShellExecuteA(nullptr, "print", "https://example.org/", nullptr, nullptr, 0)));
    // A null verb is refused too, not taken as "open".
    EXPECT_FALSE(opened(ShellExecuteA(nullptr, nullptr, "https://example.org/", nullptr, nullptr, 0)));
    EXPECT_FALSE(opened(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, 0)));

    // The hook gets what passed the checks.
    PlatformSetShellExecuteHook([](LPCSTR operation, LPCSTR file) {
        // Records the call in place of a real start; 33 is the smallest answer that counts as
        // success.
        g_ShellCalls.push_back(std::string(operation) + " " + file);
        return reinterpret_cast<HINSTANCE>(uintptr_t(33));
    });
    EXPECT_TRUE(opened(ShellExecuteA(nullptr, "open", "http://example.org/?a=1&b=2", nullptr, nullptr, 0)));
    EXPECT_FALSE(opened(ShellExecuteA(nullptr, "open", "ftp://example.org/", nullptr, nullptr, 0)));
    PlatformSetShellExecuteHook(nullptr);
    // The ftp address was refused before it reached the hook, so just one call is recorded.
    EXPECT_EQ(std::vector<std::string>{"open http://example.org/?a=1&b=2"}, g_ShellCalls);

    // The real start: one argument, the address as given.
    EXPECT_TRUE(opened(ShellExecuteA(nullptr, "open", "https://example.org/a;b$(c)", nullptr, nullptr, 0)));
    // ShellExecuteA gives no process handle to wait on, so the output is polled for up to 500
    // times 10 ms, five seconds, and the loop ends as soon as the renamed file appears.
    for (int i = 0; i < 500 && Output().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A count of one and the unchanged semicolon and $(c) show that no shell split or expanded the
    // address.
    EXPECT_EQ("1|https://example.org/a;b$(c)|", Output());

    // Without xdg-open on PATH: a failure.
    std::filesystem::remove(script);
    EXPECT_FALSE(opened(ShellExecuteA(nullptr, "open", "https://example.org/", nullptr, nullptr, 0)));
    setenv("PATH", savedPath.c_str(), 1);
}
