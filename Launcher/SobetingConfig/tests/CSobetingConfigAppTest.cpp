// The program's start (one copy at a time) and the game's reader of what the dialog writes.
#include "CSobetingConfigApp.h"
#include "SettingsDialogTestFixture.h"

#include "RaCGameConfig.h"
#include "RaCGameConfigMgr.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinSync.h"
#include "Platform/Files/ProcessEnvTesting.h"
#include "TestSupport/DebugCapture.h"

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace SettingsTest;

namespace
{
// The program with the dialog of the tests; counts the dialogs it ran.
class TestApp : public CSobetingConfigApp
{
  public:
    std::function<void(TestDialog &)> m_onStart;
    int m_dialogs = 0;

  protected:
    void RunDialog() override
    {
        ++m_dialogs;
        if (!m_onStart)
            return;
        TestDialog dialog;
        dialog.m_onStart = m_onStart;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
};

// The user's runtime folder (where the mutexes' lock files live) is a scratch folder.
class ProgramTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        const char *old = std::getenv("XDG_RUNTIME_DIR");
        m_hadRuntime = old != nullptr;
        m_oldRuntime = old ? old : "";
        setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_install.Path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_oldFolder);
        if (m_hadRuntime)
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    ScratchDir m_runtime;
    ScratchDir m_install;
    std::filesystem::path m_oldFolder;
    bool m_hadRuntime = false;
    std::string m_oldRuntime;
};

// A second copy of the program, started in another process: 0 when it ended at once without a
// dialog or a message box, 1 when it ran its dialog, 2 when it showed a box.
int SecondStart()
{
    const pid_t child = fork();
    if (child == 0)
    {
        PlatformScriptedMessageBoxes boxes;
        TestApp second;
        const BOOL result = second.InitInstance();
        _exit(result ? 3 : !boxes.Boxes().empty() ? 2 : second.m_dialogs ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
} // namespace

TEST_F(ProgramTest, SecondStartWhileTheDialogIsOpenEndsAtOnceAndTheMutexGoesWithTheDialog)
{
    TestApp app;
    int second = -1;
    app.m_onStart = [&second](TestDialog &d) {
        second = SecondStart();
        CloseBox(d.m_hWnd);
    };
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(1, app.m_dialogs);
    EXPECT_EQ(0, second);

    // The mutex was closed with the dialog: the name is free again.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "SorbetingConfig");
    ASSERT_NE(nullptr, mutex);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    // And a start while another holds it runs nothing.
    TestApp blocked;
    EXPECT_FALSE(blocked.InitInstance());
    EXPECT_EQ(0, blocked.m_dialogs);
    CloseHandle(mutex);
}

TEST_F(ProgramTest, TheGameReadsTheOptionsTheDialogWrites)
{
    CWinApp app{"SobetingConfig"};
    TestDialog dialog;
    dialog.m_onStart = [](TestDialog &d) {
        HWND w = d.m_hWnd;
        Click(w, CSobetingConfigDlg::IDC_MUTEBGM);
        Click(w, CSobetingConfigDlg::IDC_SHOWHELP);
        Key(w, CSobetingConfigDlg::IDC_GLOW, VK_RIGHT);
        Click(w, IDOK);
    };
    {
        PlatformScriptedMessageBoxes boxes;
        app.m_pMainWnd = &dialog;
        EXPECT_EQ(IDOK, dialog.DoModal());
        app.m_pMainWnd = nullptr;
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    const Options written = OptionsOf(ReadWholeFile(m_install.File("Sobeting.qcf")));
    EXPECT_EQ(0, written[14]);
    EXPECT_EQ(0, written[20]);
    EXPECT_LT(0, written[10]);
    // The settings program's own default for the automatic camera, kept by the game.
    EXPECT_EQ(1, written[19]);

    const std::string oldLine = GetCommandLineA();
    PlatformSetCommandLineText("game -nocheckregistry");
    {
        PlatformScriptedCurrentDirectory folder(m_install.Path().c_str());
        DebugCapture quiet;
        ASSERT_EQ(1, g_GameConfig.Init());
    }
    RaCGameConfigMgr options;
    {
        DebugCapture quiet;
        EXPECT_EQ(1, options.Init());
    }
    PlatformSetCommandLineText(oldLine.c_str());
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(static_cast<unsigned long>(static_cast<uint32_t>(written[i])), options.GetGameCfg(i)) << i;
    // The game did not replace the file.
    EXPECT_EQ(written, OptionsOf(ReadWholeFile(m_install.File("Sobeting.qcf"))));
}
