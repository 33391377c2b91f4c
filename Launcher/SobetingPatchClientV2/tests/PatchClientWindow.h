// The patch client's window, headless, in a scratch program folder that is the working folder,
// with its own registry store: a window whose start a test scripts, whose worker start is recorded
// (or real), and the recording program standing in for the programs it starts.
#pragma once

#include "CPatchClientApp.h"
#include "CPatchClientDlg.h"
#include "CPatchClientDlgTesting.h"
#include "PatchProcedure.h"
#include "PatchWorkerState.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinModuleTesting.h"
#include "Platform/Files/WinReg.h"
#include "Platform/Files/WinRegTesting.h"
#include "Platform/Window/MessageBoxTesting.h"
#include "Platform/Window/WinUserTesting.h"
#include "TestSupport/RecordedRun.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/ScriptedHttpServer.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace PatchClientTest
{
// The snapshot the window reads, as the worker would publish it.
inline void Publish(const PatchStatus &status)
{
    EnterCriticalSection(&g_PatchWorker.lock);
    g_PatchWorker.snapshot = status;
    LeaveCriticalSection(&g_PatchWorker.lock);
}

class TestWindow : public CPatchClientDlg
{
  public:
    std::string m_programPath;
    bool m_realWorker = false;
    DWORD m_waitMs = 300;
    // Called at the end of the window's start, while the window runs.
    std::function<void(TestWindow &)> m_onStart;
    // What the start gave the worker.
    bool m_workerStarted = false;
    std::string m_workerUrl;
    std::string m_workerInstallPath;
    // The non-client presses the window posted itself.
    std::vector<WPARAM> m_captionPresses;

    BOOL OnInitDialog() override
    {
        const BOOL result = CPatchClientDlg::OnInitDialog();
        if (m_onStart)
            m_onStart(*this);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCLBUTTONDOWN)
            m_captionPresses.push_back(wParam);
        return CPatchClientDlg::WindowProc(message, wParam, lParam);
    }
    using CPatchClientDlg::OnCancel;

  protected:
    std::string GetProgramPath() const override
    {
        return m_programPath;
    }
    void ShowNoticePage(const RECT &) override
    {
    }
    HANDLE StartWorker(const char *versionUrl, const char *installPath) override
    {
        m_workerStarted = true;
        m_workerUrl = versionUrl;
        m_workerInstallPath = installPath;
        if (m_realWorker)
            return CPatchClientDlg::StartWorker(versionUrl, installPath);
        return reinterpret_cast<HANDLE>(1);
    }
    DWORD SelfUpdateWaitMs() const override
    {
        return m_waitMs;
    }
};

// The application, its main window run by the test.
class TestApp : public CPatchClientApp
{
  public:
    int m_windowsRun = 0;

  protected:
    void RunMainWindow() override
    {
        ++m_windowsRun;
    }
};

class PatchClientWindow : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        m_program = m_dir.Path() + "/program";
        std::filesystem::create_directories(m_program);
        std::filesystem::create_directories(m_dir.Path() + "/config");
        PlatformSetRegistryFolder((m_dir.Path() + "/config").c_str());
        PlatformSetModuleFolder(m_program.c_str());
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_program);
        PlatformSetCommandLineText((m_program + "/Sorbeting.exe").c_str());
        PatchClientForgetPresenceEvent(); // a game started by a test before kept its program's event
        m_record = m_dir.Path() + "/run.rec";
        m_release = m_dir.Path() + "/release";
        setenv("SB_RECORD_FILE", m_record.c_str(), 1);
        unsetenv("SB_RECORD_WAIT");
        unsetenv("SB_RECORD_EXIT");
    }
    void TearDown() override
    {
        StopPatchThread();
        unsetenv("SB_RECORD_FILE");
        unsetenv("SB_RECORD_WAIT");
        std::filesystem::current_path(m_oldFolder);
        PlatformSetModuleFolder(nullptr);
        PlatformSetRegistryFolder(nullptr);
        PlatformSetCommandLineText(nullptr);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
    }

    // A new window of the program in the scratch folder.
    void Prepare(TestWindow &window) const
    {
        window.m_programPath = m_program + "/Sorbeting.exe";
    }
    // Runs the window as the program's main window; DoModal's result. A quit message the window
    // posted is taken from the queue.
    INT_PTR Run(TestWindow &window)
    {
        m_app.m_pMainWnd = &window;
        const INT_PTR result = window.DoModal();
        m_app.m_pMainWnd = nullptr;
        MSG msg;
        m_quitPosted = false;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            m_quitPosted = m_quitPosted || msg.message == WM_QUIT;
        return result;
    }
    // The recording program beside the program under the name.
    void PlaceRecorder(const char *name) const
    {
        std::filesystem::copy_file(SB_RECORDING_PROGRAM, m_program + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The recorded program waits for the release; the watcher runs while it waits and releases it.
    std::thread WatchWhileRunning(std::function<void(const RecordedRun &)> whileRunning)
    {
        setenv("SB_RECORD_WAIT", m_release.c_str(), 1);
        return std::thread([this, whileRunning] {
            RecordedRun run;
            if (WaitForRecordedRun(m_record, run, 20000))
                whileRunning(run);
            else
                ADD_FAILURE() << "the program never started";
            WriteWholeFile(m_release, "");
        });
    }
    void SetValue(HKEY root, const char *key, const char *name, const std::string &text)
    {
        HKEY handle = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                                                static_cast<DWORD>(text.size() + 1)));
        RegCloseKey(handle);
    }
    void MakeKey(HKEY root, const char *key)
    {
        HKEY handle = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr));
        RegCloseKey(handle);
    }
    TestApp m_app;
    ScratchDir m_dir;
    std::string m_program;
    std::string m_record;
    std::string m_release;
    std::filesystem::path m_oldFolder;
    bool m_quitPosted = false;
};

inline std::string Label(const CTransparentLabel &label)
{
    return label.GetText();
}
} // namespace PatchClientTest
