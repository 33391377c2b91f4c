/*
 * Holds one named mutex for as long as the dialog runs. InitInstance does all the work and returns
 * FALSE on each path, so the framework's message loop isn't entered.
 */
#include "CSobetingConfigApp.h"

#include "CSobetingConfigDlg.h"

#include "KoLogger3.h"

#include "Platform/Base/WinSync.h"

CSobetingConfigApp::CSobetingConfigApp() : CWinApp("SobetingConfig")
{
}

BOOL CSobetingConfigApp::InitInstance()
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "SorbetingConfig");
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS)
    {
        // Another copy runs.
        CloseHandle(mutex);
        return FALSE;
    }
    // A failed creation is only logged: the dialog still opens, without the single-copy check.
    if (!mutex)
        g_Log.Print("CSobetingConfigApp: cannot create the mutex \"SorbetingConfig\" (error %u)\n",
                    static_cast<unsigned>(GetLastError()));
    RunDialog();
    if (mutex)
        CloseHandle(mutex);
    return FALSE;
}

void CSobetingConfigApp::RunDialog()
{
    CSobetingConfigDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
}
