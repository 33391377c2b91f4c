/*
 * Carries out the whole update while the dialog is being initialised. RunUpdate splits the command
 * line, waits, looks for a running patch client, and otherwise checks the cabinet name, applies
 * the cabinet and deletes it. It then normally starts Sorbeting.exe with the client's own command
 * line and closes the dialog. Paths are built on the current folder, which CurrentFolder returns
 * with a trailing separator.
 */
#include "CDZUpdaterDlg.h"

#include "CDZUpdaterApp.h"
#include "LauncherMessages.h"
#include "PatchFile.h"
#include "UpdaterCabinet.h"
#include "UpdaterWords.h"

#include "KoLogger3.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Files/ProcessEnv.h"

#include <vector>

namespace
{
const char kPatcherClass[] = "SorbetingPatcher";
const UINT_PTR kHideTimer = 1;
} // namespace

CDZUpdaterDlg::CDZUpdaterDlg(CWnd *parent) : CDialog(IDD_DZUPDATER, parent)
{
}

CDZUpdaterDlg::~CDZUpdaterDlg()
{
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

const char *CDZUpdaterDlg::Text(int32_t id, const char *defaultText) const
{
    return m_catalog.Lookup(id, defaultText);
}

std::string CDZUpdaterDlg::CurrentFolder() const
{
    char folder[1025] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof folder - 1, folder);
    // A result of 0 means failure, and one beyond the buffer is the size that would be needed.
    // Both fall back to ".", which becomes ".\" below.
    std::string text = length && length < sizeof folder - 1 ? std::string(folder, length) : std::string(".");
    if (text.back() != '\\' && text.back() != '/')
        text += '\\';
    return text;
}

BOOL CDZUpdaterDlg::DeleteCabinet(const char *path)
{
    return DeleteFileA(path);
}

BOOL CDZUpdaterDlg::OnInitDialog()
{
    // Loaded first, because RunUpdate takes its message texts from this catalogue.
    m_catalog.Load("DZUpdater.clt");
    CDialog::OnInitDialog();
    const CWinApp *app = AfxGetApp();
    m_hIcon = LoadIconA(app ? app->m_hInstance : nullptr, MAKEINTRESOURCEA(IDI_DZUPDATER));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    // OnTimer hides the window once more and then stops the timer, so it acts a single time.
    SetTimer(kHideTimer, 1, nullptr);
    MoveWindow(0, 0, 0, 0);
    ShowWindow(SW_HIDE);
    RunUpdate();
    // RunUpdate has usually released the mutex before the restart; this call covers the path that
    // starts no client.
    ReleaseUpdaterMutex();
    return TRUE;
}

void CDZUpdaterDlg::OnTimer(UINT_PTR id)
{
    if (id != kHideTimer)
        return CDialog::OnTimer(id);
    ShowWindow(SW_HIDE);
    KillTimer(kHideTimer);
}

void CDZUpdaterDlg::RunUpdate()
{
    const UpdaterWords words = SplitUpdaterWords(GetCommandLineA());
    // The wait comes before the window search, so a patch client that is just closing has time to
    // go.
    Sleep(WaitBeforeUpdateMs());
    const std::string folder = CurrentFolder();
    bool restart = true;
    if (HWND patcher = FindWindowA(kPatcherClass, nullptr))
    {
        // A patch client still running: it is told to go, and starts again unchanged.
        g_Log.Print("CDZUpdaterDlg: a window of \"%s\" is still there\n", kPatcherClass);
        ::SendMessageA(patcher, WM_DESTROY, 0, 0);
    }
    else if (!IsPlainCabinetFileName(words.cabinet, folder.size()))
    {
        // The cabinet lies in this folder: a name that leads elsewhere (with either separator) is
        // not opened or deleted.
        g_Log.Print("CDZUpdaterDlg: refused the cabinet name \"%s\"\n", words.cabinet.c_str());
        const std::string text = FillTextArgument(Text(DZUPDATER_CABINET_NOT_OPENED, DZUPDATER_CABINET_NOT_OPENED_TEXT),
                                                  words.cabinet.c_str());
        MessageBoxA(nullptr, text.c_str(), "FileOpen Fail", MB_OK);
    }
    else
    {
        const std::string cabinet = folder + words.cabinet;
        // The && order matters: deletion is tried only after a successful update.
        UpdaterCabinet update(folder, m_catalog);
        // On failure the old patch client and the cabinet stay, and the old one starts again.
        if (update.Update(cabinet) && !DeleteCabinet(cabinet.c_str()))
        {
            g_Log.Print("CDZUpdaterDlg: cannot delete \"%s\" (error %u)\n", cabinet.c_str(),
                        static_cast<unsigned>(GetLastError()));
            MessageBoxA(nullptr, Text(DZUPDATER_CAB_NOT_DELETED, DZUPDATER_CAB_NOT_DELETED_TEXT), "Sorbeting",
                        MB_OK | MB_ICONSTOP);
            // The only outcome that leaves the patch client unstarted; a refused name or a failed
            // update still restarts it.
            restart = false;
        }
    }
    if (restart)
    {
        // Must come before CreateProcessA, or the new client could find the mutex still held.
        ReleaseUpdaterMutex();
        const std::string program = folder + "Sorbeting.exe";
        const std::string restart = RestartCommandLine(program, words.clientCommandLine);
        // CreateProcessA takes a non-const command line, so it gets a writable copy with its own
        // terminator.
        std::vector<char> line(restart.begin(), restart.end());
        line.push_back('\0');
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        // The command line carries the login tokens: it is never logged.
        if (CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &process))
            CloseHandle(process.hProcess);
        else
        {
            g_Log.Print("CDZUpdaterDlg: cannot start \"%s\" (error %u)\n", program.c_str(),
                        static_cast<unsigned>(GetLastError()));
            MessageBoxA(nullptr, Text(DZUPDATER_RESTART_FAILED, DZUPDATER_RESTART_FAILED_TEXT), "Sorbeting", MB_OK);
        }
    }
    // Reached on every path, so the hidden dialog cannot stay open with no way for the user to
    // close it.
    EndDialog(IDOK);
}
