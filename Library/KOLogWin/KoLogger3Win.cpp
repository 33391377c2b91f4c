/*
 * Creates a frame window with a subclassed rich-edit child, appends text to that child and answers
 * the frame's menu commands. Create registers the window class and hands the object to DllProc
 * through the creation parameter; DllProc runs OnCreate, and later messages find the object in the
 * frame's user data, which RichEditProc reads through the control's parent. SetText appends
 * directly on the thread that called Create and otherwise fills m_pending, which m_pendingLock
 * guards and Flush empties. Destroy releases everything in an order that matters and ends with
 * Clear, so that running it again finds nothing to release.
 */
#include "KoLogger3Win.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Desktop/CommDlg.h"
#include "Platform/Desktop/RichEdit.h"
#include "Platform/Desktop/WinClipboard.h"
#include "Platform/Desktop/WinMenu.h"
#include "Platform/Files/FileApi.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The library's own module, whose resources hold the menus.
HINSTANCE OwnModule()
{
    HMODULE self = nullptr;
    // Looks the module up by the address of this function, so the result is the module that holds
    // this code even when that is a DLL and not the program. The reference count stays unchanged,
    // so the handle needs no FreeLibrary.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&OwnModule), &self);
    return self;
}
} // namespace

KoLogger3Win::KoLogger3Win()
{
    Clear();
}

KoLogger3Win::~KoLogger3Win()
{
    Destroy();
}

KoLogWinSink *KoLogger3Win::Factory()
{
    return new KoLogger3Win;
}

// Only forgets the handles and releases nothing: calling it while a window exists would lose the
// means to destroy it. The constructor needs it because these members have no initializers in the
// class, and Destroy calls it last.
void KoLogger3Win::Clear()
{
    m_hInstance = nullptr;
    m_pszClassName = nullptr;
    m_hMenu = nullptr;
    m_hContextMenu = nullptr;
    m_hRichEditLib = nullptr;
    m_hWnd = nullptr;
    m_hRichEdit = nullptr;
    m_nRtfFormat = 0;
}

int KoLogger3Win::Create(HINSTANCE hInstance, LPCSTR className, LPCSTR title, WNDPROC wndProc)
{
    if (!className || !title)
    {
        OutputDebugStringA("KoLogger3Win::Create: no class name or title\n");
        return 0;
    }
    std::free(m_pszClassName);
    m_pszClassName = strdup(className);
    // The menus are loaded from this module, so a null argument has to become the module that
    // carries the resources.
    m_hInstance = hInstance ? hInstance : OwnModule();
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    // With a caller's own procedure, OnCreate runs only if that procedure calls it. Otherwise
    // m_hRichEdit stays null and SetText returns 0.
    windowClass.lpfnWndProc = wndProc ? wndProc : DllProc;
    windowClass.hInstance = m_hInstance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour used as a class brush must be given as its index plus one. COLOR_SCROLLBAR
    // is 0, so without the addition the brush would be null and the background would not be
    // erased.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_SCROLLBAR + 1));
    windowClass.lpszMenuName = MAKEINTRESOURCEA(IDM_MAINMENU);
    windowClass.lpszClassName = m_pszClassName;
    if (!RegisterClassA(&windowClass))
    {
        OutputDebugStringA("KoLogger3Win::Create: the window class cannot be registered\n");
        return 0;
    }
    // The window belongs to the thread that creates it, so SetText compares later callers with
    // this one.
    m_dwThread = GetCurrentThreadId();
    // The last argument reaches DllProc in the CREATESTRUCTA of WM_CREATE, at a time when the user
    // data is still zero. The style has no WS_VISIBLE, so the frame stays hidden until ShowWindow.
    HWND hWnd = CreateWindowExA(0, m_pszClassName, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480,
                                nullptr, nullptr, m_hInstance, this);
    if (!hWnd)
    {
        OutputDebugStringA("KoLogger3Win::Create: the window cannot be created\n");
        // Without this, the next Create with the same name would fail at RegisterClassA.
        UnregisterClassA(m_pszClassName, m_hInstance);
        return 0;
    }
    m_hWnd = hWnd;
    // From here on DllProc and RichEditProc find the object through this slot; a zero there means
    // that they fall back to DefWindowProcA.
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return 1;
}

void KoLogger3Win::Destroy()
{
    // This also destroys m_hContextMenu, which is a submenu of m_hMenu and must not be destroyed
    // separately.
    if (m_hMenu)
        DestroyMenu(m_hMenu);
    // The control goes while the user data is still set, so RichEditProc can pass its last
    // messages to the control's own procedure. It also has to go before FreeLibrary, because that
    // procedure belongs to the library.
    if (m_hRichEdit)
        DestroyWindow(m_hRichEdit);
    m_hRichEdit = nullptr;
    if (m_hRichEditLib)
        FreeLibrary(m_hRichEditLib);
    if (m_hWnd)
    {
        // The procedure must not reach this object while the frame goes.
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        // As the user data is zero by now, DllProc leaves WM_DESTROY to DefWindowProcA and no quit
        // message is posted, unlike when the user chooses ID_FILE_EXIT.
        DestroyWindow(m_hWnd);
    }
    // A class can be unregistered only when no window of it is left, so this follows
    // DestroyWindow. It still needs the name and m_hInstance, which are freed and reset below.
    if (m_pszClassName)
        UnregisterClassA(m_pszClassName, m_hInstance);
    std::free(m_pszClassName);
    {
        std::lock_guard<std::mutex> guard(m_pendingLock);
        m_pending.clear();
    }
    Clear();
}

// Returns 0 without a control or text, otherwise 1, which for another thread means queued and not
// yet shown.
int KoLogger3Win::SetText(LPCSTR text)
{
    if (!m_hRichEdit || !text)
        return 0;
    if (GetCurrentThreadId() != m_dwThread)
    {
        // Never wait for the window's thread: queue the text and wake that thread once.
        bool wake = false;
        {
            std::lock_guard<std::mutex> guard(m_pendingLock);
            // Only the text that finds the queue empty posts a message. If three lines arrive
            // before the window's thread gets to Flush, the first one posts and the single Flush
            // appends all three.
            wake = m_pending.empty();
            m_pending += text;
        }
        if (wake)
            PostMessageA(m_hRichEdit, WM_KOLOGWIN_FLUSH, 0, 0);
        return 1;
    }
    // Text queued earlier by other threads goes in first, which keeps the order. The wake message
    // still waiting then finds an empty queue, and Append returns at once.
    Flush();
    Append(text);
    return 1;
}

// Appends at the end and gives the user's selection back.
void KoLogger3Win::Append(const std::string &text)
{
    if (text.empty())
        return;
    DWORD start = 0, end = 0;
    SendMessageA(m_hRichEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const LRESULT length = SendMessageA(m_hRichEdit, WM_GETTEXTLENGTH, 0, 0);
    // A caret at the very end is left to follow the new text. With "alpha beta\n" (11 characters)
    // and a selection from 6 to 10, the end differs from 11, so 6 to 10 is selected again after
    // the append.
    const bool atEnd = start == end && static_cast<LRESULT>(end) == length;
    SendMessageA(m_hRichEdit, EM_SETSEL, static_cast<WPARAM>(length), length);
    // FALSE keeps the insertion out of the undo history, so that ID_EDIT_UNDO takes back the
    // user's edits and not logged lines.
    SendMessageA(m_hRichEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    if (!atEnd)
        SendMessageA(m_hRichEdit, EM_SETSEL, start, static_cast<LPARAM>(end));
}

void KoLogger3Win::Flush()
{
    std::string text;
    {
        std::lock_guard<std::mutex> guard(m_pendingLock);
        // Swapping keeps the lock short: the slow append runs after it is released, and logging
        // threads are not held up by the control.
        text.swap(m_pending);
    }
    Append(text);
}

// Replaces the control's window procedure to catch WM_KOLOGWIN_FLUSH, which is posted to the
// control and not to the frame. Everything else goes on to the procedure saved in OnCreate.
LRESULT KoLogger3Win::RichEditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND frame = GetParent(hWnd);
    auto *self = reinterpret_cast<KoLogger3Win *>(frame ? GetWindowLongPtrA(frame, GWLP_USERDATA) : 0);
    if (!self)
        return DefWindowProcA(hWnd, message, wParam, lParam);
    if (message == WM_KOLOGWIN_FLUSH)
    {
        self->Flush();
        return 0;
    }
    return CallWindowProcA(self->m_pfnRichEditProc, hWnd, message, wParam, lParam);
}

void KoLogger3Win::SetTextColor(BYTE red, BYTE green, BYTE blue)
{
    if (!m_hRichEdit)
        return;
    CHARFORMATA format{};
    format.cbSize = sizeof(format);
    SendMessageA(m_hRichEdit, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    format.dwMask |= CFM_COLOR;
    // While CFE_AUTOCOLOR is set, the control uses the system's text colour and ignores
    // crTextColor.
    format.dwEffects &= ~static_cast<DWORD>(CFE_AUTOCOLOR);
    format.crTextColor = RGB(red, green, blue);
    SendMessageA(m_hRichEdit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
}

void KoLogger3Win::ShowWindow(int showCommand)
{
    if (!m_hWnd)
        return;
    ::ShowWindow(m_hWnd, showCommand);
    UpdateWindow(m_hWnd);
}

// Runs inside CreateWindowExA, before Create has stored m_hWnd, so it has to use hWnd. Returning
// -1 makes the window creation fail, and with it Create.
int KoLogger3Win::OnCreate(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    // Loading the library registers the RICHEDIT_CLASSA window class, so it must come before the
    // control is created.
    m_hRichEditLib = LoadLibraryA("RICHED32.DLL");
    if (!m_hRichEditLib)
    {
        OutputDebugStringA("KoLogger3Win::OnCreate: RICHED32.DLL cannot be loaded\n");
        return -1;
    }
    // The control starts without a size; the WM_SIZE case of DllProc fits it to the frame's client
    // area.
    m_hRichEdit = CreateWindowExA(
        0, RICHEDIT_CLASSA, "",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_READONLY | ES_NOHIDESEL | ES_AUTOVSCROLL | ES_MULTILINE, 0, 0, 0, 0,
        hWnd, reinterpret_cast<HMENU>(static_cast<uintptr_t>(ID_RICHEDIT)), m_hInstance, nullptr);
    if (!m_hRichEdit)
    {
        OutputDebugStringA("KoLogger3Win::OnCreate: the rich-edit control cannot be created\n");
        return -1;
    }
    m_pfnRichEditProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_hRichEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RichEditProc)));
    m_hMenu = LoadMenuA(m_hInstance, MAKEINTRESOURCEA(IDM_CONTEXTMENU));
    // TrackPopupMenu needs a popup menu, while the loaded resource is a bar, so its first submenu
    // is used. If it is missing, the window still opens and WM_CONTEXTMENU shows nothing.
    m_hContextMenu = m_hMenu ? GetSubMenu(m_hMenu, 0) : nullptr;
    if (!m_hContextMenu)
        OutputDebugStringA("KoLogger3Win::OnCreate: the context menu cannot be loaded\n");
    SendMessageA(m_hRichEdit, EM_LIMITTEXT, TEXT_LIMIT, 0);
    SendMessageA(m_hRichEdit, EM_SETEVENTMASK, 0, ENM_KEYEVENTS);
    m_nRtfFormat = RegisterClipboardFormatA("Rich Text Format");
    if (!m_nRtfFormat)
    {
        OutputDebugStringA("KoLogger3Win::OnCreate: the clipboard format cannot be registered\n");
        return -1;
    }
    return static_cast<int>(DefWindowProcA(hWnd, WM_CREATE, wParam, lParam));
}

void KoLogger3Win::SaveText(HWND hWnd, bool selectionOnly)
{
    char path[256] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hWnd;
    ofn.lpstrFilter = "Log file (*.log)\0*.log\0\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof(path);
    ofn.lpstrDefExt = "log";
    ofn.Flags = OFN_OVERWRITEPROMPT;
    if (!GetSaveFileNameA(&ofn))
        return;
    // CREATE_ALWAYS empties an existing file at once, so saving an empty selection leaves an empty
    // file.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        OutputDebugStringA("KoLogger3Win: the log cannot be saved: the file cannot be created\n");
        return;
    }
    std::vector<char> text;
    if (selectionOnly)
    {
        DWORD start = 0, end = 0;
        SendMessageA(m_hRichEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // The extra byte takes the terminating NUL, which the returned count leaves out. A
        // selection from 0 to 4 gets five bytes, and the second resize leaves the four to be
        // written.
        text.resize(end - start + 1);
        text.resize(
            static_cast<size_t>(SendMessageA(m_hRichEdit, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()))));
    }
    else
    {
        const LRESULT length = SendMessageA(m_hRichEdit, WM_GETTEXTLENGTH, 0, 0);
        text.resize(static_cast<size_t>(length) + 1);
        text.resize(static_cast<size_t>(
            SendMessageA(m_hRichEdit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    }
    DWORD written = 0;
    if (!text.empty() &&
        (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written != text.size()))
        OutputDebugStringA("KoLogger3Win: the log cannot be saved: writing failed\n");
    CloseHandle(file);
}

LRESULT KoLogger3Win::OnCommand(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    // Stays 0 for commands that are complete within the switch; the ones that change the text set
    // it and are carried out below.
    UINT message = 0;
    switch (LOWORD(wParam))
    {
    case ID_FILE_SAVEAS:
        SaveText(hWnd, false);
        break;
    case ID_EDIT_SELECTSAVE:
        SaveText(hWnd, true);
        break;
    case ID_FILE_EXIT:
        DestroyWindow(hWnd);
        break;
    case ID_EDIT_CUT:
        message = WM_CUT;
        break;
    case ID_EDIT_PASTE:
        message = WM_PASTE;
        break;
    case ID_EDIT_UNDO:
        message = EM_UNDO;
        break;
    case ID_EDIT_CLEAR:
        message = WM_CLEAR;
        break;
    case ID_EDIT_COPY:
        SendMessageA(m_hRichEdit, WM_COPY, 0, 0);
        break;
    case ID_EDIT_SELECTALL:
        SendMessageA(m_hRichEdit, EM_SETSEL, 0, -1);
        break;
    default:
        break;
    }
    if (message && m_hRichEdit)
    {
        // A read-only control refuses to be edited, so it is made writable for just this one
        // message.
        SendMessageA(m_hRichEdit, EM_SETREADONLY, FALSE, 0);
        SendMessageA(m_hRichEdit, message, 0, 0);
        SendMessageA(m_hRichEdit, EM_SETREADONLY, TRUE, 0);
    }
    return DefWindowProcA(hWnd, WM_COMMAND, wParam, lParam);
}

LRESULT KoLogger3Win::OnInitMenu(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    HMENU menu = reinterpret_cast<HMENU>(wParam);
    const BOOL canUndo = static_cast<BOOL>(SendMessageA(m_hRichEdit, EM_CANUNDO, 0, 0));
    EnableMenuItem(menu, ID_EDIT_UNDO, MF_BYCOMMAND | (canUndo ? MF_ENABLED : MF_GRAYED));
    DWORD start = 0, end = 0;
    SendMessageA(m_hRichEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Cut, copy and clear share one state since each needs a selection. Saving the selection is
    // not greyed, and an empty selection then gives an empty file.
    const UINT selection = start == end ? MF_GRAYED : MF_ENABLED;
    EnableMenuItem(menu, ID_EDIT_CUT, MF_BYCOMMAND | selection);
    EnableMenuItem(menu, ID_EDIT_COPY, MF_BYCOMMAND | selection);
    EnableMenuItem(menu, ID_EDIT_CLEAR, MF_BYCOMMAND | selection);
    EnableMenuItem(menu, ID_EDIT_PASTE, MF_BYCOMMAND | (IsClipboardFormatAvailable(CF_TEXT) ? MF_ENABLED : MF_GRAYED));
    return DefWindowProcA(hWnd, WM_INITMENU, wParam, lParam);
}

LRESULT KoLogger3Win::DllProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    KoLogger3Win *self = nullptr;
    if (message == WM_CREATE)
        self = static_cast<KoLogger3Win *>(reinterpret_cast<CREATESTRUCTA *>(lParam)->lpCreateParams);
    else
        self = reinterpret_cast<KoLogger3Win *>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(hWnd, message, wParam, lParam);
    switch (message)
    {
    case WM_CREATE:
        if (self->OnCreate(hWnd, wParam, lParam) == -1)
            return -1;
        return 0;
    case WM_DESTROY:
        // Closing the log window ends the message loop of its thread.
        PostQuitMessage(0);
        break;
    case WM_SIZE:
        if (self->m_hRichEdit)
            MoveWindow(self->m_hRichEdit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_SETFOCUS:
        if (self->m_hRichEdit)
            SetFocus(self->m_hRichEdit);
        break;
    case WM_CONTEXTMENU:
        // The coordinates are signed: on a monitor to the left of the primary one, x can be -10,
        // which arrives as 65526 and needs the cast to short.
        if (self->m_hContextMenu)
            TrackPopupMenu(self->m_hContextMenu, TPM_LEFTALIGN | TPM_LEFTBUTTON, static_cast<short>(LOWORD(lParam)),
                           static_cast<short>(HIWORD(lParam)), 0, hWnd, nullptr);
        break;
    case WM_COMMAND:
        return self->OnCommand(hWnd, wParam, lParam);
    case WM_INITMENU:
        return self->OnInitMenu(hWnd, wParam, lParam);
    default:
        break;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}
