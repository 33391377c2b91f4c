// CPatchClientDlg: the patch client's one window (template 102): the skinned picture with the
// notice page, the file and total bars, the status labels and the START, CONFIG, CANCEL and CHECK
// picture buttons. Its start checks the install's registry entries, chooses the version address
// and starts the patch worker; it shows the worker's progress (message 1124) and codes (1125),
// starts the game through the game launcher once the patch is complete, starts the settings
// program, and hands over to the updater when the patch client itself must be replaced.
//
// The window owns its controls, pictures, catalogue and the archive target of the apply hook; the
// worker shares only the status snapshot, read under the worker's lock.
#pragma once

#include "CMessageCatalog.h"
#include "CNoticePage.h"
#include "CShadedProgressCtrl.h"
#include "CTransparentLabel.h"
#include "PatchArchiveTarget.h"

#include "Platform/Afx/AfxWin.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum
{
    IDD_PATCHCLIENT = 102,
    IDI_PATCHCLIENT = 131,
    IDB_PATCHBACKGROUND = 133,
    IDC_START = 1000,
    IDC_CONFIG = 1001,
    IDC_CANCELPATCH = 1002,
    IDC_TOTALBAR = 1003,
    IDC_FILEBAR = 1004,
    IDC_AUTOSTART = 1005,
    IDC_STATUSTEXT = 1006,
    IDC_STATUSRIGHT = 1007,
    IDC_ITEMNAME = 1008,
    IDC_FILEPERCENT = 1009,
    IDC_UNUSEDTEXT = 1010,
    IDC_COUNTER = 1011,
    IDC_TOTALPERCENT = 1012,
    IDC_NOTICE = 1013,
    IDC_VERSIONTEXT = 1015,
    IDC_CHECK = 1016,
};

// The window's messages from the patch worker.
const UINT WM_PATCH_PROGRESS = 1124;
const UINT WM_PATCH_CODE = 1125;
// The patch client's own version: 12 is shown as 1.12 and given to the worker as 12. A program built
// as a later patch client (the demo's self-update) sets its own before the window starts.
extern uint32_t g_patchClientVersion;

class CPatchClientDlg : public CDialog
{
  public:
    explicit CPatchClientDlg(CWnd *parent = nullptr);
    ~CPatchClientDlg() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnPatchProgress();
    void OnPatchCode(int32_t code);
    // Enter: the game starts once the patch is complete, else nothing.
    void OnEnterKey();
    void OnStart();
    void OnConfig();
    // CHECK: once the patch is complete, every archive under "Models" checked with its progress on
    // the bars and one report.
    void OnCheck();
    // The whole check and its report; 1.
    int CheckInstalledArchives();
    // Checks every archive of the folder's tree, the walk going on past damaged ones (each a line of
    // the report); 1 when all were sound.
    int CheckArchiveFolder(const char *folder);
    // The archives ("*.IRD" in any case) of the folder's tree.
    int CountArchives(const char *folder);
    int CountInstalledArchives();
    // With a name: the archive reached, the counter and the total bar; null: the labels emptied and
    // the total bar full.
    virtual void ShowCheckedArchive(const char *name);
    // The archive's progress callback: the file bar in thousandths of done / total.
    static void OnCheckProgress(const char *text, int done, int total, uintptr_t user);
    // "InstallPath" of the registry, empty when missing.
    static std::string ReadInstallPath();
    // Hands over to the updater and ends the patch client; 1.
    int StartSelfUpdate();
    // FALSE (after message 5044 and the quit message) when the patcher's key is damaged.
    BOOL CheckPatcherRegistry();
    // FALSE (after message 5046 and the quit message) when the program lies outside the install.
    BOOL CheckInstallPath();
    // The version file's address: "versionurl" of [URL] in "verurl.ini" beside the program, else
    // the built-in address.
    std::string ReadVersionUrl() const;
    void SplitLoginTokens(std::string &id, std::string &timestamp, std::string &fingerprint) const;
    std::string ReadLauncherArgs() const;
    // The catalogue's text of the id, or the default.
    const char *Text(int32_t id, const char *defaultText) const;

    uint32_t m_bPatchComplete = 0;
    std::string m_checkReport;  // the check's damaged archives, one line each
    int32_t m_checkTotal = 0;   // archives found before the check
    int32_t m_checkCurrent = 0; // archives reached so far
    std::string m_installPath;
    std::string m_versionUrl;
    // The remembered archive of the apply hook, shared with a worker still putting a file in place.
    std::shared_ptr<PatchArchiveTarget> m_archiveTarget = std::make_shared<PatchArchiveTarget>();
    CMessageCatalog m_catalog;

    CShadedProgressCtrl m_fileBar;
    CShadedProgressCtrl m_totalBar;
    CTransparentLabel m_statusText;
    CTransparentLabel m_statusRight;
    CTransparentLabel m_itemName;
    CTransparentLabel m_filePercent;
    CTransparentLabel m_counter;
    CTransparentLabel m_totalPercent;
    CTransparentLabel m_versionText;
    CBitmapButton m_startButton;
    CBitmapButton m_configButton;
    CBitmapButton m_cancelButton;
    CBitmapButton m_checkButton;
    CNoticePage m_notice;

  protected:
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC *dc, CWnd *control, UINT kind) override;
    void OnDestroy() override;

    // The program's own full path as the system reports it (a seam for the tests).
    virtual std::string GetProgramPath() const;
    // Shows the notice page in the control's place.
    virtual void ShowNoticePage(const RECT &place);
    // Starts the patch worker for this window (null when it cannot start).
    virtual HANDLE StartWorker(const char *versionUrl, const char *installPath);
    // How long the hand-over waits between looks for the cabinet.
    virtual DWORD SelfUpdateWaitMs() const
    {
        return 300;
    }

  private:
    void SetLabel(CTransparentLabel &label, const char *text, bool invalidateBelow);
    void PlaceControl(int id, int x, int y, int width, int height);
    // Shows the code's message; one that comes while a box is open waits until it is closed.
    void ShowCodeMessage(int32_t code);
    void ShowPatchMessage(int32_t id, const char *defaultText);
    // The worker ended failed: the message of a download that never succeeded, or of a failure
    // that posted no code.
    void OnPatchFailed();

    // A download's failed tries post a code each (6 to 9); the last is shown only when the
    // procedure fails, so one failure shows one message.
    int32_t m_heldDownloadCode = 0;
    bool m_failureShown = false; // a message of the worker's failure was shown
    bool m_showingBox = false;
    std::vector<int32_t> m_waitingCodes;

    CBitmap m_background;
    HICON m_hIcon = nullptr;
    HANDLE m_hPresenceEvent = nullptr;
};

// The main window of the running patch client (null before its start and after it ends).
extern CPatchClientDlg *g_pPatchClientDlg;
