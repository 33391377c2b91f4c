/*
 * Tests the helpers that turn the last system error into text and show it, and those that report
 * failed assertions. PlatformScriptedMessageBoxes answers message boxes with the listed buttons in
 * order and records what was shown, and DebugCapture collects the debug output, so both have to
 * exist before the call under test. The answers that end or stop the process are checked with
 * EXPECT_EXIT, which runs its block in a child process.
 */
#include "KoCrashTestUtil.h"
#include "KoDebug.h"

#include "Platform/Base/SystemInfo.h"
#include "Platform/Base/WinError.h"
#include "Platform/Debug/DebugHelp.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/MessageBoxTesting.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>

TEST(KoDebug, LastErrorText)
{
    SetLastError(ERROR_SUCCESS);
    // No error is reported as a null pointer, not as an empty text, so callers have to check
    // before using it.
    EXPECT_EQ(nullptr, koGetLastError());

    const struct
    {
        DWORD code;
        const char *text;
    } cases[] = {{ERROR_FILE_NOT_FOUND, "The file cannot be found.\r\n"},
                 {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
                 // A code without a system text still gives a text, naming the number.
                 {12345, "Unknown error 12345.\r\n"}};
    for (const auto &c : cases)
    {
        SetLastError(c.code);
        char *text = koGetLastError();
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ(c.text, text);
        // The text is a new array that belongs to the caller and has to be released with delete[].
        delete[] text;
        // Asking for the text leaves the error in place.
        EXPECT_EQ(c.code, GetLastError());
    }
}

TEST(KoDebug, ProcessLastErrorShowsAndLogs)
{
    DebugCapture debug;
    PlatformScriptedMessageBoxes boxes;

    SetLastError(ERROR_SUCCESS);
    koProcessLastError();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(std::string::npos, debug.Text().find("ERROR:"));

    SetLastError(ERROR_PATH_NOT_FOUND);
    koProcessLastError();
    auto shown = boxes.Boxes();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("The path cannot be found.\r\n", shown[0].text);
    EXPECT_EQ("Error", shown[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONINFORMATION), shown[0].type);
    // Logged under the error tag: "file(line): ERROR: " then the text.
    std::string log = debug.Text();
    // The search for each part starts where the one before was found, which proves their order and
    // not just their presence. The line number between the brackets is left open, so edits to
    // KoDebug.cpp do not break the test.
    size_t tag = log.find("KoDebug.cpp(");
    ASSERT_NE(std::string::npos, tag);
    size_t error = log.find("): ERROR: ", tag);
    ASSERT_NE(std::string::npos, error);
    EXPECT_NE(std::string::npos, log.find("The path cannot be found.\r\n", error));
}

TEST(KoDebug, AssertionReportAnswers)
{
    DebugCapture debug;
    // One answer for each report below, used in this order: Ignore returns 0, Retry returns 1 and
    // Cancel returns 0.
    PlatformScriptedMessageBoxes boxes{IDIGNORE, IDRETRY, IDCANCEL};
    // The expression contains a percent sign, so it is passed as an argument to "%s" and must come
    // out unchanged.
    EXPECT_EQ(0, _koDbgReport("src/Game.cpp", 42, "%s", "a % b == 0"));
    EXPECT_EQ(1, _koDbgReport("src/Game.cpp", 43, "count %d", 7));
    // Anything but Retry goes on.
    EXPECT_EQ(0, _koDbgReport("src/Game.cpp", 44, "x"));

    EXPECT_EQ("src/Game.cpp(42): KOASSERT: a % b == 0\nsrc/Game.cpp(43): KOASSERT: count 7\n"
              "src/Game.cpp(44): KOASSERT: x\n",
              debug.Text());
    auto shown = boxes.Boxes();
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ("KoAssert", shown[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ABORTRETRYIGNORE | MB_TOPMOST), shown[0].type);
    // The box shows the message, then file and line, then a fixed Korean help text in the Korean
    // code page, separated by "\r\n". The log line above ends in a plain "\n".
    std::string expected = "\r\na % b == 0\r\n\r\nsrc/Game.cpp(42)\r\n\r\n" +
                           Cp949("본 메세지는 에러가 아닙니다.\r\n디버깅을 위한 정보이며 프로그램팀에 문의 "
                                 "바랍니다.\r\n\r\n중단버튼을 누르면 프로그램이 종료되며 다시시도를 누르면\r\n"
                                 "디버깅 모드, 무시를 누르면 계속 진행 됩니다.");
    EXPECT_EQ(expected, shown[0].text);
    EXPECT_EQ(0u, shown[1].text.find("\r\ncount 7\r\n\r\nsrc/Game.cpp(43)\r\n"));
}

TEST(KoDebug, AssertionTextIsBounded)
{
    DebugCapture debug;
    PlatformScriptedMessageBoxes boxes{IDIGNORE};
    std::string huge(5000, 'q');
    EXPECT_EQ(0, _koDbgReport("f.cpp", 1, "%s", huge.c_str()));
    auto shown = boxes.Boxes();
    ASSERT_EQ(1u, shown.size());
    // Of the 5000 characters 1023 are kept. The line end straight after them shows that the cut is
    // exact and that the rest of the box text is still added. The limit covers the message alone,
    // as the log line has its prefix in addition.
    EXPECT_EQ(0u, shown[0].text.find("\r\n" + std::string(1023, 'q') + "\r\n"));
    EXPECT_EQ("f.cpp(1): KOASSERT: " + std::string(1023, 'q') + "\n", debug.Text());
}

TEST(KoDebug, AssertMacro)
{
    PlatformScriptedMessageBoxes boxes{IDIGNORE};
    int calls = 0;
    // In a debug build this raises calls to 1 and passes without a box.
    KOASSERT(++calls == 1);
    EXPECT_TRUE(boxes.Boxes().empty());
#ifdef NDEBUG
    // Release builds compile assertions out: the expression is not even evaluated.
    KOASSERT(++calls == 5);
    EXPECT_EQ(0, calls);
    EXPECT_TRUE(boxes.Boxes().empty());
#else
    // calls is 1 here and 1 % 2 is 1, so the assertion fails and shows the single box that the
    // script answers with Ignore.
    KOASSERT(calls % 2 == 0);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(0u, boxes.Boxes()[0].text.find("\r\ncalls % 2 == 0\r\n"));
#endif
}

TEST(KoDebugDeathTest, AbortEndsTheProgramWithAFailureCode)
{
    // If the report returned after Abort, the block would go on to _exit(0), and the expected exit
    // code 3 would not be met.
    EXPECT_EXIT(
        {
            PlatformScriptedMessageBoxes boxes{IDABORT};
            _koDbgReport("f.cpp", 1, "boom");
            _exit(0);
        },
        testing::ExitedWithCode(3), "");
}

TEST(KoDebugDeathTest, RetryBreaksIntoTheDebugger)
{
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out of release builds";
#endif
    // The core size limit is set to zero so that the intended SIGTRAP leaves no core file behind.
    // The report only returns 1 for Retry, and it is KOASSERT that then raises the trap, so the
    // macro is used here and not _koDbgReport.
    EXPECT_EXIT(
        {
            rlimit noCore = {};
            setrlimit(RLIMIT_CORE, &noCore);
            PlatformScriptedMessageBoxes boxes{IDRETRY};
            KOASSERT(1 == 2);
            _exit(0);
        },
        testing::KilledBySignal(SIGTRAP), "");
}

TEST(KoDebug, ModuleHandleIsTheLibrarysBase)
{
    HINSTANCE handle = koGetKoDllInstance();
    ASSERT_NE(nullptr, handle);
    PlatformModule module;
    // Looks up the module that contains a function of the library. Its base address has to equal
    // the handle, since a module handle is the address where the module is loaded.
    ASSERT_TRUE(PlatformModuleFromAddress(reinterpret_cast<DWORD64>(&koGetLastError), &module));
    EXPECT_EQ(module.base, reinterpret_cast<DWORD64>(handle));
    char path[4096];
    ASSERT_NE(0u, GetModuleFileNameA(handle, path, sizeof(path)));
    // The path has to name the shared library, because the handle of the test program would be a
    // valid module too.
    EXPECT_NE(std::string::npos, std::string(path).find("libKO.so"));
}
