/*
 * Runs the patch client's window: it checks the registry, starts the patch worker and turns the
 * worker's posted messages into labels, progress bars and message boxes. OnInitDialog lays out the
 * controls and starts the worker last, after both registry checks have passed. From then on
 * WindowProc receives progress and code messages; progress is read from a locked snapshot, while
 * codes are held or shown depending on their kind. The done phase sets m_bPatchComplete, which
 * opens the way to OnStart and to the archive check. The archive check runs in the window's own
 * thread and reports through g_pPatchClientDlg. OnDestroy stops the worker and drops the shared
 * pointers.
 */
#include "CPatchClientDlg.h"
#include "CPatchClientDlgTesting.h"

#include "CPatchClientApp.h"
#include "LauncherMessages.h"
#include "PatchLaunch.h"
#include "PatchProcedure.h"
#include "PatchWorkerState.h"

#include "KoCIRD.h"
#include "KoLogger3.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/CommandLine.h"
#include "Platform/Base/SystemInfo.h"
#include "Platform/Base/WinSync.h"
#include "Platform/Files/FileApi.h"
#include "Platform/Files/ProfileApi.h"
#include "Platform/Files/WinReg.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#ifndef SB_NOTICE_PAGE_URL
#define SB_NOTICE_PAGE_URL ""
#endif
#ifndef SB_VERSION_URL
// Used when no verurl.ini lies beside the program; ReadVersionUrl makes the choice.
#define SB_VERSION_URL "http://127.0.0.1/sg/version.ini"
#endif
#ifndef SB_LAUNCHER_START_TOKEN
#define SB_LAUNCHER_START_TOKEN "00000000-0000-0000-0000-000000000000"
#endif
#ifndef SB_UPDATER_START_TOKEN
// Becomes the first word after the program name on the updater's command line, before the
// cabinet's name.
#define SB_UPDATER_START_TOKEN "00000000-0000-0000-0000-000000000000"
#endif
#ifndef SB_OUTSIDE_COMPONENT_CLSID
#define SB_OUTSIDE_COMPONENT_CLSID "{00000000-0000-0000-0000-000000000000}"
#endif

// Set at the start of OnInitDialog and cleared in OnDestroy. OnCheckProgress gets no object
// pointer from the archive code, so it finds the window through this.
CPatchClientDlg *g_pPatchClientDlg = nullptr;
// Goes to the worker through StartWorker and is also shown in the window: 12 gives 1.0 + 12 /
// 100.0, the text "Ver 1.12".
uint32_t g_patchClientVersion = 12;

namespace
{
const char kPatcherCaption[] = "SorbetingPatcher";
// Under HKEY_CURRENT_USER; its string value InstallPath names the installed folder.
const char kInstallKey[] = "Software\\Quarnetz\\Sorbeting";
// Under HKEY_CURRENT_USER; the key may be absent, but if it exists it must hold a Version value.
const char kPatcherKey[] = "Software\\Quarnetz\\Sorbeting\\Patcher";
// Shows the notice page after the window's start.
const UINT WM_SHOW_NOTICE = WM_USER + 1;
// The worker ended failed; posted when its last snapshot is read, so it comes after every code the
// worker posted.
const UINT WM_PATCH_FAILED = WM_USER + 2;
const COLORREF kFileBarColour = RGB(255, 184, 74);
const COLORREF kTotalBarColour = RGB(202, 45, 255);

// Kept from the game's start until the process ends; never signalled or waited on here.
HANDLE g_hPresenceEvent = nullptr;

// current * 1000 / total, rounded to nearest with a 64-bit intermediate; 0 for a total of 0 and
// 1000 at most.
int Thousandths(uint32_t current, uint32_t total)
{
    // Must come before the division; a total that is not known yet then shows as an empty bar.
    if (total == 0)
        return 0;
    // Adding half the total before dividing rounds to nearest: 2 of 3 gives (2000 + 1) / 3 = 667.
    // In 32 bits the product would overflow once current passes about 4.29 million.
    const uint64_t ratio = (static_cast<uint64_t>(current) * 1000 + total / 2) / total;
    // Holds the result inside the bars' range when current runs past total: 5 of 4 gives 1250 and
    // is cut to 1000.
    return ratio > 1000 ? 1000 : static_cast<int>(ratio);
}

// Declared apart from its body because the attribute, which lets the compiler check the arguments
// against the format, belongs on a declaration.
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...)
{
    // Enough for the short counters and percentages made here; vsnprintf cuts longer text to 63
    // characters and still terminates it.
    char text[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Upper case in the system code page: the second byte of a double-byte character is left alone;
// "/" and "\" are one separator.
std::string PathKey(const std::string &path)
{
    // Both sides of a comparison must go through this function: "c:/Games/sb" and "C:\games\SB"
    // both become "C:\GAMES\SB".
    std::string key = path;
    for (size_t i = 0; i < key.size(); ++i)
    {
        // Taken as unsigned, because a negative char is outside the range that toupper accepts.
        const BYTE c = static_cast<BYTE>(key[i]);
        if (c >= 0x80 && IsDBCSLeadByte(c))
        {
            // Steps over the second byte, which can have the same value as an ASCII letter or a
            // backslash; changing it would turn the character into another one.
            ++i;
            continue;
        }
        if (c == '/')
            key[i] = '\\';
        else
            key[i] = static_cast<char>(std::toupper(c));
    }
    return key;
}

// A folder of that name counts as missing, and so does a path whose attributes cannot be read.
bool FileExists(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) &&
           !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Starts a program by its path with the command line; the process handle (null on failure, with
// the last error set).
HANDLE StartProgram(const std::string &path, const std::string &commandLine, const char *folder)
{
    // CreateProcessA takes a writable, terminated buffer, so the text is copied out of the
    // constant string.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The path names the program outright, so the first word of the command line does not decide
    // what runs. No handles are inherited, and a null folder gives the child this process's
    // current directory.
    if (!CreateProcessA(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &process))
        return nullptr;
    // The caller owns this handle and closes it; closing it does not end the program.
    return process.hProcess;
}
} // namespace

// Closes the event and resets the pointer, so that a later OnStart creates the event anew instead
// of reusing a closed handle.
void PatchClientForgetPresenceEvent()
{
    if (g_hPresenceEvent)
        CloseHandle(g_hPresenceEvent);
    g_hPresenceEvent = nullptr;
}

CPatchClientDlg::CPatchClientDlg(CWnd *parent) : CDialog(IDD_PATCHCLIENT, parent)
{
}

CPatchClientDlg::~CPatchClientDlg()
{
    // Compared first so that the pointer is left alone if it has come to name another window.
    if (g_pPatchClientDlg == this)
        g_pPatchClientDlg = nullptr;
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

// Called from CDialog::OnInitDialog; it ties the members to the template's controls. Until then
// they have no window, so nothing may move or fill them earlier.
void CPatchClientDlg::DoDataExchange(CDataExchange *dx)
{
    DDX_Control(dx, IDC_FILEBAR, m_fileBar);
    DDX_Control(dx, IDC_TOTALBAR, m_totalBar);
    DDX_Control(dx, IDC_STATUSTEXT, m_statusText);
    DDX_Control(dx, IDC_STATUSRIGHT, m_statusRight);
    DDX_Control(dx, IDC_ITEMNAME, m_itemName);
    DDX_Control(dx, IDC_FILEPERCENT, m_filePercent);
    DDX_Control(dx, IDC_COUNTER, m_counter);
    DDX_Control(dx, IDC_TOTALPERCENT, m_totalPercent);
    DDX_Control(dx, IDC_VERSIONTEXT, m_versionText);
}

const char *CPatchClientDlg::Text(int32_t id, const char *defaultText) const
{
    return m_catalog.Lookup(id, defaultText);
}

std::string CPatchClientDlg::GetProgramPath() const
{
    // One byte more than the call is given, and zeroed, so the text stays terminated even when the
    // path fills the 1024 bytes.
    char path[1025] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, 1024);
    // A failed call gives length 0 and thus an empty string. A path that is too long gives 1024,
    // and its first 1024 characters are kept.
    return length ? std::string(path, length < 1024 ? length : 1024) : std::string();
}

void CPatchClientDlg::ShowNoticePage(const RECT &place)
{
    if (!*SB_NOTICE_PAGE_URL)
    {
        g_Log.Print("CPatchClientDlg: this build names no notice page\n");
        return;
    }
    m_notice.Show(m_hWnd, place, SB_NOTICE_PAGE_URL);
}

// Gives the worker this window and the two message numbers that WindowProc answers, together with
// the client's own version.
HANDLE CPatchClientDlg::StartWorker(const char *versionUrl, const char *installPath)
{
    return StartPatchThread(m_hWnd, WM_PATCH_PROGRESS, WM_PATCH_CODE, versionUrl, installPath, g_patchClientVersion);
}

void CPatchClientDlg::PlaceControl(int id, int x, int y, int width, int height)
{
    // A control that the dialog template lacks has no handle and is passed over.
    if (HWND control = GetDlgItemHandle(id))
        ::MoveWindow(control, x, y, width, height, TRUE);
}

BOOL CPatchClientDlg::OnInitDialog()
{
    g_pPatchClientDlg = this;
    // Loaded ahead of the registry checks further down, whose messages are looked up in this
    // catalogue.
    m_catalog.Load("Sorbeting.clt");
    // Runs DoDataExchange; the bars and labels used below have windows only after this call.
    CDialog::OnInitDialog();

    const CWinApp *app = AfxGetApp();
    m_hIcon = LoadIconA(app ? app->m_hInstance : nullptr, MAKEINTRESOURCEA(IDI_PATCHCLIENT));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SetWindowLongPtrA(m_hWnd, GWL_STYLE, GetStyle() | WS_SYSMENU | WS_MINIMIZEBOX);
    SetWindowText("Sorbeting");
    // The coordinates below are client positions laid out for this window of 700 by 550.
    MoveWindow(0, 0, 700, 550);
    // A missing picture is only logged; OnPaint then copies an area of size zero.
    if (!m_background.LoadBitmap(IDB_PATCHBACKGROUND))
        g_Log.Print("CPatchClientDlg: the background picture %d is missing\n", IDB_PATCHBACKGROUND);

    // The bars.
    m_fileBar.MoveWindow(332, 338, 332, 19);
    m_totalBar.MoveWindow(332, 380, 332, 19);
    // The same scale as the results of Thousandths: 1000 is a full bar, so one step is a tenth of
    // a percent.
    m_fileBar.SetRange(0, 1000);
    m_totalBar.SetRange(0, 1000);
    m_fileBar.SetPos(0);
    m_totalBar.SetPos(0);
    m_fileBar.SetBarColor(kFileBarColour);
    m_totalBar.SetBarColor(kTotalBarColour);

    // The page is placed once the window shows.
    PostMessage(WM_SHOW_NOTICE);

    // The labels over the background picture.
    struct Place
    {
        CTransparentLabel *label;
        int x, y, width, height;
    };
    const Place labels[] = {
        {&m_statusText, 340, 320, 250, 16},  {&m_statusRight, 605, 320, 50, 16}, {&m_itemName, 340, 363, 280, 16},
        {&m_filePercent, 505, 363, 150, 16}, {&m_counter, 340, 405, 150, 16},    {&m_totalPercent, 505, 405, 150, 16},
    };
    for (const Place &place : labels)
    {
        place.label->SetText("");
        place.label->MoveWindow(place.x, place.y, place.width, place.height);
    }
    m_versionText.SetText(Format("Ver %.2f", 1.0 + g_patchClientVersion / 100.0).c_str());
    m_versionText.MoveWindow(13, 525, 200, 16);
    SetDlgItemTextA(m_hWnd, IDC_UNUSEDTEXT, "");
    PlaceControl(IDC_UNUSEDTEXT, 0, 0, 0, 0);
    PlaceControl(IDC_AUTOSTART, 337, 454, 15, 15);
    ::CheckDlgButton(m_hWnd, IDC_AUTOSTART, BST_UNCHECKED);
    for (CTransparentLabel *label :
         {&m_statusText, &m_statusRight, &m_itemName, &m_filePercent, &m_counter, &m_totalPercent, &m_versionText})
        label->SetBackground(&m_background);

    // The picture buttons, by their captions.
    struct Button
    {
        CBitmapButton *button;
        int id, x, y, width, height;
    };
    const Button buttons[] = {
        {&m_startButton, IDC_START, 332, 485, 102, 48},
        {&m_configButton, IDC_CONFIG, 447, 485, 102, 48},
        {&m_cancelButton, IDC_CANCELPATCH, 562, 485, 102, 48},
        {&m_checkButton, IDC_CHECK, 540, 446, 124, 30},
    };
    for (const Button &b : buttons)
    {
        // AutoLoad sizes the button to its picture, so PlaceControl has to follow it for the
        // layout's size to hold.
        if (!b.button->AutoLoad(b.id, this))
            g_Log.Print("CPatchClientDlg: the pictures of button %d are missing\n", b.id);
        PlaceControl(b.id, b.x, b.y, b.width, b.height);
    }
    ::EnableWindow(GetDlgItemHandle(IDC_START), FALSE);
    ::EnableWindow(GetDlgItemHandle(IDC_CHECK), FALSE);
    EnableWindow(TRUE);

    // A check that fails has already shown its message and posted the quit message. Returning here
    // keeps the worker from starting while the window closes.
    if (!CheckPatcherRegistry())
        return TRUE;
    if (!CheckInstallPath())
        return TRUE;
    m_versionUrl = ReadVersionUrl();

    // The hook is in place before the worker can extract anything.
    SetPatchArchiveTarget(m_archiveTarget);
    SetApplyHook(&ApplyPatchFile);
    if (!StartWorker(m_versionUrl.c_str(), m_installPath.c_str()))
        g_Log.Print("CPatchClientDlg: the patch worker cannot be started\n");
    return TRUE;
}

// Passes when the key does not exist at all. A key that exists without a readable Version value
// ends the program with a message.
BOOL CPatchClientDlg::CheckPatcherRegistry()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kPatcherKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return TRUE;
    // Only the presence of the value matters, as its bytes are not used afterwards. A value longer
    // than four bytes makes the query fail and counts as unreadable.
    BYTE version[4];
    DWORD size = sizeof version;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExA(key, "Version", nullptr, &type, version, &size);
    RegCloseKey(key);
    if (status == ERROR_SUCCESS)
        return TRUE;
    g_Log.Print("CPatchClientDlg: the patcher's registry key has no version (%d)\n", static_cast<int>(status));
    MessageBoxA(nullptr, Text(SORBETING_REGISTRY_CORRUPTED, SORBETING_REGISTRY_CORRUPTED_TEXT), kPatcherCaption, MB_OK);
    PostQuitMessage(0);
    return FALSE;
}

// Returns an empty string when the key or value is missing, when the value is not a plain string,
// or when it does not fit the buffer.
std::string CPatchClientDlg::ReadInstallPath()
{
    std::string installPath;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kInstallKey, 0, KEY_READ, &key) == ERROR_SUCCESS)
    {
        char path[1024] = {};
        // Registry strings may be stored without a terminator. The last byte is kept back and
        // stays zero, so the path ends inside the buffer in either case.
        DWORD size = sizeof path - 1;
        DWORD type = 0;
        if (RegQueryValueExA(key, "InstallPath", nullptr, &type, reinterpret_cast<BYTE *>(path), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            installPath.assign(path, strnlen(path, sizeof path - 1));
        RegCloseKey(key);
    }
    return installPath;
}

// Fills m_installPath, which the worker receives later, so it has to run before StartWorker. With
// no path recorded the check passes.
BOOL CPatchClientDlg::CheckInstallPath()
{
    m_installPath = ReadInstallPath();
    if (m_installPath.empty())
        return TRUE;
    // The program's full path has to contain the recorded folder, compared without regard to case
    // or kind of slash: "C:/Games/Sb" is found in "c:\games\sb\client.exe".
    if (PathKey(GetProgramPath()).find(PathKey(m_installPath)) != std::string::npos)
        return TRUE;
    g_Log.Print("CPatchClientDlg: the program is not in the installed folder \"%s\"\n", m_installPath.c_str());
    MessageBoxA(nullptr, Text(SORBETING_PATH_DIFFERS, SORBETING_PATH_DIFFERS_TEXT), kPatcherCaption, MB_OK);
    PostQuitMessage(0);
    return FALSE;
}

std::string CPatchClientDlg::ReadVersionUrl() const
{
    const std::string file = ProgramFileBeside(GetProgramPath(), "verurl.ini");
    // The file's presence decides: with no file the built-in address is used, while a file that
    // lacks the entry yields an empty address, not the built-in one.
    if (!FileExists(file))
        return SB_VERSION_URL;
    char address[260] = {};
    GetPrivateProfileStringA("URL", "versionurl", "", address, 260, file.c_str());
    return std::string(address, strnlen(address, 259));
}

// Changes a label and paints it at once. Pass invalidateBelow to have the window redraw the
// background under it as well.
void CPatchClientDlg::SetLabel(CTransparentLabel &label, const char *text, bool invalidateBelow)
{
    // A label that is not yet tied to a control, or whose window is gone, is left untouched.
    if (!label.m_hWnd)
        return;
    if (invalidateBelow)
    {
        CRect place;
        // This rectangle is in screen coordinates and must be converted before it can mark a part
        // of this window as stale.
        label.GetWindowRect(place);
        ScreenToClient(place);
        InvalidateRect(place, TRUE);
    }
    label.SetText(text);
    label.Invalidate(TRUE);
    // Paints now instead of waiting for the message loop; the archive check calls this from a long
    // walk during which the loop does not get its turn.
    label.UpdateWindow();
}

// Redraws the window from the worker's status in three steps: the phase text, the details while
// patching, and the finished state. The snapshot stays locked from the first line to the last, so
// a return added in between would leave it locked.
void CPatchClientDlg::OnPatchProgress()
{
    const PatchStatus *status = LockStatusSnapshot();
    // 1. The status text of the phase.
    const char *text = "";
    bool details = false;
    switch (status->phase)
    {
    case kPatchPhaseStarted:
    case kPatchPhaseVersionFile:
        text = Text(SORBETING_INITIALIZING, SORBETING_INITIALIZING_TEXT);
        break;
    case kPatchPhasePatchList:
        text = Text(SORBETING_RETRIEVING, SORBETING_RETRIEVING_TEXT);
        break;
    case kPatchPhasePatching:
        // One phase covers both downloading and extracting; the flag tells them apart.
        text = status->downloading ? Text(SORBETING_DOWNLOADING, SORBETING_DOWNLOADING_TEXT)
                                   : Text(SORBETING_EXTRACTING, SORBETING_EXTRACTING_TEXT);
        details = true;
        break;
    case kPatchPhaseDone:
        text = Text(SORBETING_PATCH_DONE, SORBETING_PATCH_DONE_TEXT);
        // Nothing in this class sets it back, so step 3 below tests this member, not the phase,
        // and runs again on a later progress message.
        m_bPatchComplete = 1;
        m_heldDownloadCode = 0;
        break;
    case kPatchPhaseCancelled:
        // A cancelled patch drops the held download code, so it is not reported as a failure
        // afterwards.
        m_heldDownloadCode = 0;
        break;
    case kPatchPhaseFailed:
        PostMessage(WM_PATCH_FAILED);
        break;
    default:
        break;
    }
    SetLabel(m_statusText, text, true);

    // 2. The current item and both bars.
    if (details)
    {
        // The length is bounded by the array, so a name that fills it without a terminator is
        // still read correctly.
        const size_t length = strnlen(status->itemName, sizeof status->itemName);
        const std::string name(status->itemName, length);
        const size_t slash = name.find_last_of("\\/");
        // The text starts at the last separator and includes it: "Models\a.ird" shows as "\a.ird".
        // A name without a separator is shown whole.
        SetLabel(m_itemName, slash == std::string::npos ? name.c_str() : name.c_str() + slash, true);
        SetLabel(m_counter,
                 Format("%d  / %d ", static_cast<int>(status->patches.current), static_cast<int>(status->patches.total))
                     .c_str(),
                 true);
        if (status->download.total == kNoAnnouncedLength)
        {
            // Nothing to measure the file against: an empty bar and no percentage.
            m_fileBar.SetPos(0);
            SetLabel(m_filePercent, "", true);
        }
        else
        {
            // A value from 0 to 1000; times 0.1 it is the percentage, so 1 of 4 gives 250 and the
            // label " 25%".
            const int file = Thousandths(status->download.current, status->download.total);
            m_fileBar.SetPos(file);
            SetLabel(m_filePercent, Format("%3.0f%%", file * 0.1).c_str(), true);
        }
        // While extracting, the total bar stays where the download left it.
        if (status->downloading)
        {
            // Adds the running download to bytes.current, in 64 bits. A download of unannounced
            // length adds nothing.
            const uint64_t done = static_cast<uint64_t>(status->bytes.current) +
                                  (status->download.total == kNoAnnouncedLength ? 0 : status->download.current);
            // Capped before narrowing to 32 bits: 4294967000 + 1000 would otherwise wrap to 704
            // and throw the bar back to the start.
            m_totalBar.SetPos(
                Thousandths(static_cast<uint32_t>(done > 0xFFFFFFFFu ? 0xFFFFFFFFu : done), status->bytes.total));
        }
        // Read back from the bar, so the label agrees with it even when this message did not move
        // it.
        SetLabel(m_totalPercent, Format("%3.0f%%", m_totalBar.GetPos() * 0.1).c_str(), true);
    }

    // 3. Complete.
    if (m_bPatchComplete)
    {
        for (CTransparentLabel *label : {&m_itemName, &m_filePercent, &m_counter, &m_totalPercent})
            SetLabel(*label, "", false);
        m_fileBar.SetPos(1000);
        m_totalBar.SetPos(1000);
        SetLabel(m_filePercent, "100%", false);
        SetLabel(m_totalPercent, "100%", false);
        // The total stands on both sides, so the counter ends as, say, "7  / 7 " whatever the
        // current number holds.
        const int patches = static_cast<int>(status->patches.total);
        SetLabel(m_counter, Format("%d  / %d ", patches, patches).c_str(), false);
        ::EnableWindow(GetDlgItemHandle(IDC_START), TRUE);
        ::EnableWindow(GetDlgItemHandle(IDC_CHECK), TRUE);
        // The box is read at this moment, so ticking it during the patch is enough to start the
        // game at the end.
        if (::IsDlgButtonChecked(m_hWnd, IDC_AUTOSTART) == BST_CHECKED)
            OnStart();
    }
    UnlockStatusSnapshot();
}

void CPatchClientDlg::ShowPatchMessage(int32_t id, const char *defaultText)
{
    AfxMessageBox(Text(id, defaultText), MB_OK | MB_ICONEXCLAMATION);
}

// Sorts the worker's codes: a start code clears the held code, download errors are held back, the
// self-update code begins the hand-over, and the rest are shown at once as failures.
void CPatchClientDlg::OnPatchCode(int32_t code)
{
    switch (code)
    {
    case kPatchCodeStarted:
        // An extraction begins: the download before it came whole.
        m_heldDownloadCode = 0;
        return;
    case kPatchCodeWinInetFileRead:
    case kPatchCodeWinInetMemory:
    case kPatchCodeRawFileRead:
    case kPatchCodeRawMemory:
        // A later try may still succeed, so no box appears yet. A newer code replaces this one,
        // and OnPatchFailed shows whichever is left when the patch ends failed.
        m_heldDownloadCode = code;
        return;
    case kPatchCodeSelfUpdateReady:
        m_failureShown = true; // the procedure's end is the hand-over, not a failure
        // The flag has to be set before this call: its message boxes dispatch messages, and a
        // WM_PATCH_FAILED arriving meanwhile must not add a failure box.
        StartSelfUpdate();
        return;
    default:
        // The failure's own message stands for the downloads' tries before it.
        m_heldDownloadCode = 0;
        m_failureShown = true;
        ShowCodeMessage(code);
        return;
    }
}

// Decides what to show when the patch ends failed: the held download code first, otherwise a
// general message unless a failure or the hand-over has been noted already.
void CPatchClientDlg::OnPatchFailed()
{
    if (m_heldDownloadCode)
        ShowCodeMessage(m_heldDownloadCode);
    else if (!m_failureShown)
    {
        // A failure without a code of its own (a patch list that is empty or no whole records, an
        // address too long, a cabinet the server does not have): the window does not stay blank.
        g_Log.Print("CPatchClientDlg: the patch failed without a code\n");
        ShowCodeMessage(-1);
    }
    // From here on a repeated WM_PATCH_FAILED shows nothing, unless a new download code has been
    // held in between.
    m_heldDownloadCode = 0;
    m_failureShown = true;
}

// Shows one box at a time. A message box runs its own message loop, so another code can arrive and
// enter this method while the first box is open.
void CPatchClientDlg::ShowCodeMessage(int32_t code)
{
    if (m_showingBox)
    {
        // The nested call only queues its code; the outer call below shows it once the open box is
        // closed.
        m_waitingCodes.push_back(code);
        return;
    }
    m_showingBox = true;
    for (;;)
    {
        switch (code)
        {
        case kPatchCodeOffline:
            ShowPatchMessage(SORBETING_VERSION_INI_FAILED, SORBETING_VERSION_INI_FAILED_TEXT);
            break;
        case kPatchCodeNoDecompressor:
            ShowPatchMessage(SORBETING_READ_FAILED, SORBETING_READ_FAILED_TEXT);
            break;
        case kPatchCodeExtractFailed:
            ShowPatchMessage(SORBETING_CRC_FAILED, SORBETING_CRC_FAILED_TEXT);
            break;
        case kPatchCodeWinInetFileRead:
            ShowPatchMessage(SORBETING_WININET_FAILED, SORBETING_WININET_FAILED_TEXT);
            break;
        case kPatchCodeWinInetMemory:
            ShowPatchMessage(SORBETING_MEMORY_WININET_FAILED, SORBETING_MEMORY_WININET_FAILED_TEXT);
            break;
        case kPatchCodeRawFileRead:
            ShowPatchMessage(SORBETING_SOCKET_FAILED, SORBETING_SOCKET_FAILED_TEXT);
            break;
        case kPatchCodeRawMemory:
            ShowPatchMessage(SORBETING_MEMORY_SOCKET_FAILED, SORBETING_MEMORY_SOCKET_FAILED_TEXT);
            break;
        case kPatchCodeNoServerPath:
            ShowPatchMessage(SORBETING_REGISTRY_READ_FAILED, SORBETING_REGISTRY_READ_FAILED_TEXT);
            break;
        case kPatchCodeNoInstallFolder:
            ShowPatchMessage(SORBETING_INSTALL_PATH_FAILED, SORBETING_INSTALL_PATH_FAILED_TEXT);
            break;
        case kPatchCodeSelfUpdateFailed:
            ShowPatchMessage(SORBETING_CAB_MISSING, SORBETING_CAB_MISSING_TEXT);
            break;
        case kPatchCodeArchiveFailed:
            MessageBoxA(nullptr, Text(SORBETING_IRD_FAILED, SORBETING_IRD_FAILED_TEXT), kPatcherCaption, MB_OK);
            break;
        default:
            ShowPatchMessage(SORBETING_UNKNOWN_ERROR, SORBETING_UNKNOWN_ERROR_TEXT);
            break;
        }
        if (m_waitingCodes.empty())
            break;
        // Taken from the front, so waiting codes appear in the order they arrived.
        code = m_waitingCodes.front();
        m_waitingCodes.erase(m_waitingCodes.begin());
    }
    // Cleared only once the queue is empty; clearing it between two boxes would let a nested call
    // open a second one on top.
    m_showingBox = false;
}

// Before the patch is complete the Enter key does nothing, while OnStart itself would answer with
// a message.
void CPatchClientDlg::OnEnterKey()
{
    if (m_bPatchComplete)
        OnStart();
}

// The body needs the leading "::" to reach the free function of the same name; without it the
// lookup would stop at this member.
void CPatchClientDlg::SplitLoginTokens(std::string &id, std::string &timestamp, std::string &fingerprint) const
{
    ::SplitLoginTokens(GetCommandLineA(), GetProgramPath(), id, timestamp, fingerprint);
}

std::string CPatchClientDlg::ReadLauncherArgs() const
{
    return ::ReadLauncherArgs(GetProgramPath());
}

// Starts the game launcher, waits until it ends and then closes the dialog. Start button, Enter
// key and the automatic start all come here, so the test for completion stands in this method
// itself.
void CPatchClientDlg::OnStart()
{
    if (!m_bPatchComplete)
    {
        MessageBoxA(nullptr, Text(SORBETING_RUN_PATCH_FIRST, SORBETING_RUN_PATCH_FIRST_TEXT), kPatcherCaption, MB_OK);
        return;
    }
    ReleaseInstanceMutex();
    const std::string program = GetProgramPath();
    HKEY component = nullptr;
    const std::string componentKey = std::string("CLSID\\") + SB_OUTSIDE_COMPONENT_CLSID;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, componentKey.c_str(), 0, KEY_ALL_ACCESS, &component) == ERROR_SUCCESS)
    {
        // Created once and then kept, so a second start in the same process reuses the handle.
        if (!g_hPresenceEvent)
            g_hPresenceEvent = CreateEventA(nullptr, FALSE, FALSE, PresenceEventName(program).c_str());
    }
    else
        component = nullptr;

    // Taken from this program's own command line and passed on in the launcher's.
    std::string id, timestamp, fingerprint;
    SplitLoginTokens(id, timestamp, fingerprint);
    const std::string args = ReadLauncherArgs();
    const std::string launcher = ProgramFileBeside(program, "_L.exe");
    // The command line carries the login tokens: it is never logged.
    HANDLE process =
        StartProgram(launcher, LauncherCommandLine(SB_LAUNCHER_START_TOKEN, id, timestamp, fingerprint, args), nullptr);
    if (!process)
        g_Log.Print("CPatchClientDlg: the game launcher \"%s\" cannot be started (error %u)\n", launcher.c_str(),
                    static_cast<unsigned>(GetLastError()));
    ShowWindow(SW_MINIMIZE);
    if (process)
    {
        // Blocks the window's thread until the launcher ends, so the window handles no messages in
        // the meantime; it was minimised just before.
        WaitForSingleObject(process, INFINITE);
        CloseHandle(process);
    }
    OnOK();
    // Held open over the whole wait and closed only after the launcher has ended.
    if (component)
        RegCloseKey(component);
}

// Hands over to the updater and quits. The result is 1 whatever happened; problems are told to the
// user here, not to the caller.
int CPatchClientDlg::StartSelfUpdate()
{
    // Released before the updater starts, because the updater restarts the patch client while this
    // process may still be closing.
    ReleaseInstanceMutex();
    const std::string program = GetProgramPath();
    // If this is empty, the updater is given no folder and takes over this process's current
    // directory.
    const std::string folder = ProgramFolderOf(program);
    const std::string cabinet = ProgramFileBeside(program, "Sorbeting.cab");
    bool found = false;
    // Looks for the cabinet up to 11 times and sleeps after each miss, so the longest wait is 11
    // times SelfUpdateWaitMs(). The window does not respond during it.
    for (int look = 0; look < 11 && !found; ++look)
    {
        found = FileExists(cabinet);
        if (!found)
            Sleep(SelfUpdateWaitMs());
    }
    if (!found)
    {
        g_Log.Print("CPatchClientDlg: the self-update cabinet \"%s\" is missing\n", cabinet.c_str());
        MessageBoxA(nullptr, Text(SORBETING_CAB_NOT_FOUND, SORBETING_CAB_NOT_FOUND_TEXT), kPatcherCaption, MB_OK);
    }
    else
    {
        const std::string updater = ProgramFileBeside(program, "DZUpdater.exe");
        // The updater restarts the patch client with its word 3 after the program: the login tokens,
        // without this program's own word in front.
        const std::string line = std::string("DZUpdater.exe ") + SB_UPDATER_START_TOKEN + " Sorbeting.cab " +
                                 CommandLineAfterProgram(GetCommandLineA(), program);
        // The updater runs in the folder that holds the cabinet and the program it replaces.
        HANDLE process = StartProgram(updater, line, folder.empty() ? nullptr : folder.c_str());
        if (process)
            CloseHandle(process);
        else
        {
            g_Log.Print("CPatchClientDlg: the updater \"%s\" cannot be started (error %u)\n", updater.c_str(),
                        static_cast<unsigned>(GetLastError()));
            MessageBoxA(nullptr, Text(SORBETING_UPDATER_NOT_FOUND, SORBETING_UPDATER_NOT_FOUND_TEXT), kPatcherCaption,
                        MB_OK);
        }
    }
    // Reached on success and on failure alike: the patch client does not go on after a self-update
    // was announced.
    PostQuitMessage(0);
    return 1;
}

// Starts the settings program without waiting for it, so the patch goes on beside it.
void CPatchClientDlg::OnConfig()
{
    const std::string setup = ProgramFileBeside(GetProgramPath(), "SbSetup.exe");
    HANDLE process = StartProgram(setup, "SbSetup.exe", nullptr);
    if (process)
    {
        CloseHandle(process);
        return;
    }
    // Read straight away, because the logging and string work below may change the thread's last
    // error; the number is appended to the message.
    const DWORD error = GetLastError();
    g_Log.Print("CPatchClientDlg: the settings program \"%s\" cannot be started (error %u)\n", setup.c_str(),
                static_cast<unsigned>(error));
    const std::string text =
        std::string(Text(SORBETING_SETUP_NOT_FOUND, SORBETING_SETUP_NOT_FOUND_TEXT)) + std::to_string(error);
    MessageBoxA(nullptr, text.c_str(), kPatcherCaption, MB_OK);
}

void CPatchClientDlg::OnCheck()
{
    if (!m_bPatchComplete)
        return;
    // The check runs in this thread, so the button is disabled and repainted by hand before it and
    // enabled again after it.
    HWND button = GetDlgItemHandle(IDC_CHECK);
    ::EnableWindow(button, FALSE);
    ::UpdateWindow(button);
    CheckInstalledArchives();
    ::EnableWindow(button, TRUE);
    ::UpdateWindow(button);
}

// Checks the archives under the Models folder and ends with one box for the whole run. The return
// value is 1 whatever was found; the findings are in m_checkReport.
int CPatchClientDlg::CheckInstalledArchives()
{
    // Emptied first, since CheckArchiveFolder appends to it and an earlier run's lines would be
    // reported again.
    m_checkReport.clear();
    const std::string folder = ReadInstallPath() + "\\Models";
    // Counted in a walk of its own before the check, because the progress shown for the first
    // archive already needs the total.
    m_checkTotal = CountInstalledArchives();
    m_checkCurrent = 0;
    SetLabel(m_statusText, Text(SORBETING_CHECKING_FILES, SORBETING_CHECKING_FILES_TEXT), false);
    ShowCheckedArchive(nullptr);
    CheckArchiveFolder(folder.c_str());
    ShowCheckedArchive(nullptr);
    SetLabel(m_statusText, Text(SORBETING_CHECKING_DONE, SORBETING_CHECKING_DONE_TEXT), false);
    // Text in the report means that at least one archive failed; the closing sentence is added
    // after those lines. An empty report is replaced by the good news.
    if (!m_checkReport.empty())
        m_checkReport += Text(SORBETING_FILE_CORRUPTED, SORBETING_FILE_CORRUPTED_TEXT);
    else
        m_checkReport = Text(SORBETING_ALL_FILES_OK, SORBETING_ALL_FILES_OK_TEXT);
    MessageBoxA(nullptr, m_checkReport.c_str(), kPatcherCaption, MB_OK);
    return 1;
}

namespace
{
// An archive's data file: the extension "IRD" in any case.
bool IsArchiveName(const char *name)
{
    const char *dot = std::strrchr(name, '.');
    // The comparisons stop at the first mismatch, so a short extension such as ".i" is not read
    // past its terminator. "a.IrD" passes, "a.ird.bak" does not.
    return dot && std::toupper(static_cast<unsigned char>(dot[1])) == 'I' &&
           std::toupper(static_cast<unsigned char>(dot[2])) == 'R' &&
           std::toupper(static_cast<unsigned char>(dot[3])) == 'D' && dot[4] == '\0';
}

// Calls visit (path, is folder) for every entry of the folder not beginning with ".", in the order
// the system lists them. Paths that do not fit 259 characters are logged and passed over.
template <typename Visit> void WalkFolder(const std::string &folder, Visit visit)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    // A folder that is missing or cannot be listed counts as empty: visit is not called and no
    // error is raised.
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const size_t length = strnlen(data.cFileName, sizeof data.cFileName);
        // This also drops the entries "." and "..", without which the recursive visitors would
        // enter the same folders again and again.
        if (length == 0 || data.cFileName[0] == '.')
            continue;
        const std::string path = folder + "\\" + std::string(data.cFileName, length);
        // MAX_PATH is 260 characters including the terminator, which leaves 259 for the path
        // itself.
        if (path.size() > 259)
        {
            g_Log.Print("CPatchClientDlg: passed over a path of %zu characters in \"%s\"\n", path.size(),
                        folder.c_str());
            continue;
        }
        // A visitor may walk a subfolder from here; this folder's search stays open meanwhile, one
        // handle per level.
        visit(path, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileA(find, &data));
    FindClose(find);
}
} // namespace

// Checks the folder and its subfolders and returns 1 if no archive was found damaged, otherwise 0.
// It adds to m_checkCurrent and m_checkReport, which CheckInstalledArchives resets beforehand.
int CPatchClientDlg::CheckArchiveFolder(const char *folder)
{
    int sound = 1;
    WalkFolder(folder, [&](const std::string &path, bool isFolder) {
        if (isFolder)
        {
            // A 0 from a subfolder sticks, and the walk still carries on with the remaining
            // entries.
            sound &= CheckArchiveFolder(path.c_str());
            return;
        }
        if (!IsArchiveName(path.c_str()))
            return;
        // Counted before opening, so an archive that cannot be opened still moves the counter
        // towards the total from CountArchives.
        ++m_checkCurrent;
        KoCIRD archive;
        // Stays false when the archive cannot be opened, which therefore lands in the report like
        // a failed check.
        bool good = false;
        if (archive.OpenIRD(path.c_str(), 1))
        {
            ShowCheckedArchive(archive.GetIRDFileName());
            archive.SetMakeIRDHandler(&CPatchClientDlg::OnCheckProgress, 0);
            // The files are checked only if the list has passed; the handler moves the file bar
            // when it is called.
            good = archive.CheckListIntegrity() && archive.CheckFileIntegrity();
            archive.SetMakeIRDHandler(nullptr, 0);
            archive.CloseIRD();
        }
        if (!good)
        {
            // A damaged archive is a line of the report; the walk goes on to the next one.
            g_Log.Print("CPatchClientDlg: the archive \"%s\" is damaged\n", path.c_str());
            m_checkReport +=
                FillTextArgument(Text(SORBETING_ARCHIVE_CORRUPTED, SORBETING_ARCHIVE_CORRUPTED_TEXT), path.c_str());
            sound = 0;
        }
    });
    return sound;
}

// Uses the same walk and name test as CheckArchiveFolder. The two have to stay alike, or the
// counter would not end at its total.
int CPatchClientDlg::CountArchives(const char *folder)
{
    int count = 0;
    WalkFolder(folder, [&](const std::string &path, bool isFolder) {
        if (isFolder)
            count += CountArchives(path.c_str());
        else if (IsArchiveName(path.c_str()))
            ++count;
    });
    return count;
}

int CPatchClientDlg::CountInstalledArchives()
{
    return CountArchives((ReadInstallPath() + "\\Models").c_str());
}

// Shows the archive now being checked and its place in the run. A null name means none: the labels
// are blanked and the total bar is filled, which happens both before and after the walk.
void CPatchClientDlg::ShowCheckedArchive(const char *name)
{
    if (!name)
    {
        for (CTransparentLabel *label : {&m_itemName, &m_counter, &m_totalPercent})
            SetLabel(*label, "", false);
        m_totalBar.SetPos(1000);
        return;
    }
    SetLabel(m_itemName, name, false);
    SetLabel(m_counter, Format("%d  / %d ", m_checkCurrent, m_checkTotal).c_str(), false);
    // The signs are tested before the casts, as a negative count would turn into a huge unsigned
    // number. 1 of 4 gives 250, shown as " 25%".
    const int total = m_checkTotal > 0 && m_checkCurrent >= 0
                          ? Thousandths(static_cast<uint32_t>(m_checkCurrent), static_cast<uint32_t>(m_checkTotal))
                          : 0;
    m_totalBar.SetPos(total);
    SetLabel(m_totalPercent, Format("%3.0f%%", total * 0.1).c_str(), false);
}

// Called by the archive code during a check. It leaves the name and the last argument unused and
// reaches the window through the global pointer.
void CPatchClientDlg::OnCheckProgress(const char *, int done, int total, uintptr_t)
{
    CPatchClientDlg *window = g_pPatchClientDlg;
    // Without a registered window there is nothing to update.
    if (!window)
        return;
    const int file =
        total > 0 && done >= 0 ? Thousandths(static_cast<uint32_t>(done), static_cast<uint32_t>(total)) : 0;
    window->m_fileBar.SetPos(file);
    window->SetLabel(window->m_filePercent, Format("%3.0f%%", file * 0.1).c_str(), false);
}

void CPatchClientDlg::OnOK()
{
    EndDialog(IDOK);
}

void CPatchClientDlg::OnCancel()
{
    LockStatusSnapshot();
    if (!m_bPatchComplete)
        MessageBoxA(nullptr, Text(SORBETING_PATCH_STOPPED, SORBETING_PATCH_STOPPED_TEXT), kPatcherCaption, MB_OK);
    UnlockStatusSnapshot();
    // Stops the worker before the dialog ends. OnDestroy calls it again for windows closed in
    // another way, so on this path it runs twice.
    StopPatchThread();
    EndDialog(IDCANCEL);
}

BOOL CPatchClientDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The high word holds the notification and the low word the control's id. Clicks on the four
    // picture buttons end here; other commands go on to the base class.
    if (HIWORD(wParam) == BN_CLICKED)
        switch (LOWORD(wParam))
        {
        case IDC_START:
            OnStart();
            return TRUE;
        case IDC_CONFIG:
            OnConfig();
            return TRUE;
        case IDC_CANCELPATCH:
            OnCancel();
            return TRUE;
        case IDC_CHECK:
            OnCheck();
            return TRUE;
        default:
            break;
        }
    return CDialog::OnCommand(wParam, lParam);
}

// Answers the worker's messages, the window's own posted ones and the background drag, and leaves
// the rest to the base class.
LRESULT CPatchClientDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PATCH_PROGRESS:
        OnPatchProgress();
        return 0;
    case WM_PATCH_CODE:
        // The code travels in lParam; wParam is not looked at.
        OnPatchCode(static_cast<int32_t>(lParam));
        return 0;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(m_hIcon);
    case WM_PATCH_FAILED:
        OnPatchFailed();
        return 0;
    case WM_SHOW_NOTICE:
        // The page takes the area from 332, 86 to 664, 306, which is 332 wide and 220 high, in
        // line with the bars below it.
        ShowNoticePage(CRect(332, 86, 332 + 332, 86 + 220));
        return 0;
    case WM_LBUTTONDOWN:
        // A press on the background drags the window as its caption would.
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        return 0;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CPatchClientDlg::OnPaint()
{
    CPaintDC dc(this);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    HGDIOBJ old = memory.SelectObject(&m_background);
    // Zeroed so that without a loaded picture the width and height are 0 and the copy below draws
    // nothing.
    BITMAP info{};
    if (m_background.GetSafeHandle())
        m_background.GetBitmap(&info);
    dc.BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // The old bitmap goes back in before the memory context is destroyed, so m_background does not
    // stay selected in it.
    memory.SelectObject(old);
}

// Gives the controls white text and no background of their own, so the picture shows through. The
// brush is a stock object and must not be deleted.
HBRUSH CPatchClientDlg::OnCtlColor(CDC *dc, CWnd *, UINT)
{
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CPatchClientDlg::OnDestroy()
{
    // A worker still running (a quit message ended the window) is stopped before its hook goes.
    StopPatchThread();
    // A worker left running keeps the target it took for the file in hand.
    SetPatchArchiveTarget(nullptr);
    m_notice.Close();
    // Removes the version.ini beside the program when the window goes, so this copy is not there
    // at the next start.
    DeleteFileA(ProgramFileBeside(GetProgramPath(), "version.ini").c_str());
    // From here OnCheckProgress finds no window and returns without touching the controls.
    if (g_pPatchClientDlg == this)
        g_pPatchClientDlg = nullptr;
    CDialog::OnDestroy();
}
