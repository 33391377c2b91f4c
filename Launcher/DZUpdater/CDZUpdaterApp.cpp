/*
 * Runs the updater's start checks in a fixed order: load the messages, take the mutex, check the
 * start token, then run the dialog. The global handle is set only once this process owns the
 * mutex, and the exits after that point give it back. InitInstance returns FALSE on each path,
 * since the work is over when the modal dialog closes.
 */
#include "CDZUpdaterApp.h"

#include "CDZUpdaterDlg.h"
#include "LauncherMessages.h"
#include "UpdaterWords.h"

#include "KoLogger3.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinSync.h"

#ifndef SB_UPDATER_START_TOKEN
#define SB_UPDATER_START_TOKEN "00000000-0000-0000-0000-000000000000"
#endif

HANDLE g_hUpdaterMutex = nullptr;

void ReleaseUpdaterMutex()
{
    // The dialog, InitInstance and the destructor may all call this; after the first release the
    // null handle makes the others do nothing.
    if (!g_hUpdaterMutex)
        return;
    ReleaseMutex(g_hUpdaterMutex);
    CloseHandle(g_hUpdaterMutex);
    g_hUpdaterMutex = nullptr;
}

CDZUpdaterApp::CDZUpdaterApp() : CWinApp("DZUpdater")
{
}

CDZUpdaterApp::~CDZUpdaterApp()
{
    ReleaseUpdaterMutex();
}

BOOL CDZUpdaterApp::InitInstance()
{
    m_startCatalog.Load("DZUpdater.clt");
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "SorbetingDaebak");
    // CreateMutexA also returns a handle when the mutex already exists, and only the last error
    // tells. That handle is closed without being stored, so ReleaseUpdaterMutex never releases a
    // mutex owned elsewhere.
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS)
    {
        CloseHandle(mutex);
        MessageBoxA(nullptr, m_startCatalog.Lookup(DZUPDATER_GAME_IS_RUNNING, DZUPDATER_GAME_IS_RUNNING_TEXT),
                    "Sorbeting", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!mutex)
    {
        g_Log.Print("CDZUpdaterApp: cannot create the mutex \"SorbetingDaebak\" (error %u)\n",
                    static_cast<unsigned>(GetLastError()));
        MessageBoxA(nullptr, m_startCatalog.Lookup(DZUPDATER_MUTEX_FAILED, DZUPDATER_MUTEX_FAILED_TEXT), "Sorbeting",
                    MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    g_hUpdaterMutex = mutex;
    if (!HasStartToken(GetCommandLineA(), SB_UPDATER_START_TOKEN))
    {
        g_Log.Print("CDZUpdaterApp: started without the start token\n");
        MessageBoxA(nullptr, m_startCatalog.Lookup(DZUPDATER_CANNOT_RUN_ISOLATED, DZUPDATER_CANNOT_RUN_ISOLATED_TEXT),
                    "Sorbeting", MB_OK | MB_ICONEXCLAMATION);
        ReleaseUpdaterMutex();
        return FALSE;
    }
    RunDialog();
    ReleaseUpdaterMutex();
    return FALSE;
}

void CDZUpdaterApp::RunDialog()
{
    CDZUpdaterDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
}
