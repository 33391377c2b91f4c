// KoLogger3Win: the logger's log window, a frame with a read-only rich-edit control that shows every
// logged line, a context menu (copy, select all, save the selection...) and "Save As" of the whole
// text to a ".log" file. It implements KoLogger3's window sink: register KoLogger3Win::Factory with
// KoLogger3::SetLogWinFactory, and Open makes one, CreateLogWin creates its window and ShowLogWin
// shows it. The logger owns the object; deleting it destroys the window.
//
// The window belongs to the thread that created it. Text logged on another thread is queued and
// appended by the window's thread in order, so the logger never waits for the window. New text is
// appended at the end and the user's selection stays.
#pragma once

#include "KoLogger3.h"
#include "Platform/Window/WinUser.h"

#include <mutex>
#include <string>

class KoLogger3Win : public KoLogWinSink
{
  public:
    enum
    {
        IDM_MAINMENU = 101,
        IDM_CONTEXTMENU = 102,
        ID_FILE_SAVEAS = 4001,
        ID_FILE_EXIT = 4003,
        ID_HELP_ABOUT = 4004,
        ID_EDIT_CUT = 4005,
        ID_EDIT_COPY = 4006,
        ID_EDIT_PASTE = 4007,
        ID_EDIT_UNDO = 4008,
        ID_EDIT_CLEAR = 4009,
        ID_EDIT_SELECTALL = 4010,
        ID_EDIT_SELECTSAVE = 4011,
        ID_RICHEDIT = 1,
        TEXT_LIMIT = 100000000,
        // Posted to the control when text logged on another thread waits.
        WM_KOLOGWIN_FLUSH = WM_APP + 0x102,
    };

    KoLogger3Win();
    ~KoLogger3Win() override;
    KoLogger3Win(const KoLogger3Win &) = delete;
    KoLogger3Win &operator=(const KoLogger3Win &) = delete;

    static KoLogWinSink *Factory();

    int Create(HINSTANCE hInstance, LPCSTR className, LPCSTR title, WNDPROC wndProc) override;
    void Destroy();
    int SetText(LPCSTR text) override;
    void SetTextColor(BYTE red, BYTE green, BYTE blue);
    void ShowWindow(int showCommand) override;
    void Clear();

    HWND GetHWnd() const
    {
        return m_hWnd;
    }
    HWND GetRichEdit() const
    {
        return m_hRichEdit;
    }
    HMENU GetContextMenu() const
    {
        return m_hContextMenu;
    }

    int OnCreate(HWND hWnd, WPARAM wParam, LPARAM lParam);
    LRESULT OnCommand(HWND hWnd, WPARAM wParam, LPARAM lParam);
    LRESULT OnInitMenu(HWND hWnd, WPARAM wParam, LPARAM lParam);
    static LRESULT DllProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    static LRESULT RichEditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Append(const std::string &text);
    void Flush();
    void SaveText(HWND hWnd, bool selectionOnly);

    HINSTANCE m_hInstance;
    char *m_pszClassName;
    HMENU m_hMenu;
    HMENU m_hContextMenu;
    HMODULE m_hRichEditLib;
    HWND m_hWnd;
    HWND m_hRichEdit;
    UINT m_nRtfFormat;

    WNDPROC m_pfnRichEditProc = nullptr;
    DWORD m_dwThread = 0;
    std::mutex m_pendingLock;
    std::string m_pending;
};
