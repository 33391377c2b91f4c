// Windows and the message loop of the Windows user interface, with the Windows values of the
// messages and their parameters.
//
// Every thread has its own message queue (made on first use); a window belongs to the thread that
// created it and its posted messages go to that thread's queue. Window procedures run on the
// calling thread: SendMessageA and the creation and destruction messages call them directly.
//
// Two back ends stand behind the windows:
// - SDL (the default): each window is an SDL window, and the SDL events of the thread that created
//   the first window become window messages while that thread reads its queue. Input arrives
//   posted (WM_KEYDOWN, WM_CHAR, WM_MOUSEMOVE...), window state is sent at once (WM_SIZE,
//   WM_ACTIVATEAPP, WM_SETFOCUS, the close box's WM_SYSCOMMAND with SC_CLOSE). With SDL's
//   "offscreen" video driver (SDL_VIDEODRIVER=offscreen) it runs without a display.
// - headless: windows without anything on screen; messages come only from PostMessageA and the
//   other calls here, so a test fills the queue itself.
// The environment variable SB_WINDOW_BACKEND=headless selects the headless back end; a test can
// also choose with PlatformSetWindowBackend (WinUserTesting.h).
//
// Window sizes are client sizes: the frame around a window belongs to the desktop.
#pragma once

#include "Platform/Base/WinDef.h"
#include "Platform/Base/WinResource.h"

// ---- messages --------------------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ACTIVATEAPP 0x001C
#define WM_GETMINMAXINFO 0x0024
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_QUERYDRAGICON 0x0037
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define ICON_SMALL 0
#define ICON_BIG 1
#define ICON_SMALL2 2
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_INITMENU 0x0116
#define WM_CONTEXTMENU 0x007B
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_POWERBROADCAST 0x0218
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_GETMINMAXINFO: lParam points to the window's size limits, which the handler may change.
typedef struct tagMINMAXINFO
{
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

// WM_SYSCOMMAND: the command is wParam; the low four bits are the system's own.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_MONITORPOWER 0xF170

// WM_NCHITTEST results
#define HTNOWHERE 0
#define HTCLIENT 1

// WM_POWERBROADCAST events
#define PBT_APMQUERYSUSPEND 0x0000
#define PBT_APMRESUMESUSPEND 0x0007

// WM_SIZE kinds
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// Key and button state in the wParam of mouse messages
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define WHEEL_DELTA 120

// Key messages: the lParam bits
#define KF_EXTENDED 0x0100 // in HIWORD(lParam): bit 24, a key of the extended set (right Ctrl, arrows...)
#define KF_ALTDOWN 0x2000  // bit 29
#define KF_REPEAT 0x4000   // bit 30: the key was already down
#define KF_UP 0x8000       // bit 31: the key is being released

#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define GET_WHEEL_DELTA_WPARAM(w) ((short)HIWORD(w))

// ---- virtual keys ------------------------------------------------------------------------------
// Letters and digits are their upper-case ASCII codes ('A', '0').

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_HANGUL 0x15
#define VK_HANJA 0x19
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2

// ---- windows -----------------------------------------------------------------------------------

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CAPTION 0x00C00000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

// System colours, for class backgrounds (COLOR_WINDOW + 1).
#define COLOR_SCROLLBAR 0
#define COLOR_WINDOW 5

#define CW_USEDEFAULT ((int)0x80000000)

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)

// WM_GETMINMAXINFO's answer when the procedure changes nothing: no limit worth the name.
#define PLATFORM_MAX_TRACK_SIZE 0x7FFF

#define GWLP_WNDPROC (-4)
#define GWL_STYLE (-16)
#define GWLP_ID (-12)
#define GWLP_USERDATA (-21)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_MAXIMIZE 3
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_HOOK_HANDLE 1404L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_INVALID_DATA 13L

typedef WORD ATOM;

typedef struct tagMSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef struct tagWNDCLASSA
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA;

// The lParam of WM_NCCREATE and WM_CREATE.
typedef struct tagCREATESTRUCTA
{
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA;

// Class names are compared without regard to case. Extra bytes, icons, cursors and brushes are
// accepted and not used; the menu (lpszMenuName of hInstance's resources) becomes the menu bar of
// the class's desktop windows (Platform/Desktop).
ATOM RegisterClassA(const WNDCLASSA *windowClass);
// The icon group resource (RT_GROUP_ICON) of the module and its picture nearest 32 pixels
// (RT_ICON); null when there is none (the desktop's default icon stays), or for a group or
// picture whose counts or sizes run past its bytes (logged).
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// The standard arrow (IDC_ARROW, no instance) is the one cursor there is; anything else is null
// with ERROR_RESOURCE_NAME_NOT_FOUND.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// Window sizes are client sizes and the desktop draws the frame outside them, so the rectangle
// stays as it is; FALSE only for a null rectangle.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
// Fails while windows of the class exist.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);

// Sends WM_GETMINMAXINFO (the tracking sizes the procedure sets become the SDL window's minimum
// and maximum size), WM_NCCREATE (creation fails when it answers FALSE) and WM_CREATE (fails on -1, after the
// window was destroyed again). CW_USEDEFAULT sizes are 640 by 480.
// Desktop windows: when the desktop layer (Platform/Desktop) is loaded, a top-level window whose
// class has a menu or whose style holds all of WS_OVERLAPPEDWINDOW, and every WS_CHILD window of
// such a window, belong to it (GTK windows; see Platform/Desktop/Desktop.h). A WS_CHILD window
// needs a parent (the menu parameter is then its id); other back ends give a child no window of
// its own.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Sends WM_DESTROY, destroys the child windows, sends WM_NCDESTROY and discards the window's
// queued messages. Only the window's own thread may destroy it.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
// Whether the program minimised the window (SW_MINIMIZE) and has not shown it otherwise since; a
// restore by the player on the desktop is not seen here.
BOOL IsIconic(HWND window);
// Sends WM_PAINT at once when the window waits to be painted (InvalidateRect).
BOOL UpdateWindow(HWND window);

// GWLP_USERDATA, GWLP_WNDPROC, GWL_STYLE and GWLP_ID. Set returns the previous value.
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
// Calls a window procedure kept by a subclassing procedure.
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND GetParent(HWND window);
// The id of the thread that created the window (0 for no window); the process id is this one's.
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);
// WM_WINDOWPOSCHANGED: lParam points to the window's new place; flags hold SWP_NOMOVE or SWP_NOSIZE
// for what stayed.
typedef struct tagWINDOWPOS
{
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS;

// Places the window (a child in its parent's client area). When its place or size changed it is
// sent WM_WINDOWPOSCHANGED, then WM_MOVE (the new client origin in its parent) when it moved and
// WM_SIZE (the new client size) when it was sized: the move sends them itself, so a procedure that
// keeps WM_WINDOWPOSCHANGED from DefWindowProcA still gets the other two. Repaint is accepted and
// not needed.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// The client area: 0,0 to the window's size.
BOOL GetClientRect(HWND window, LPRECT rect);
// Gives the calling thread's keyboard focus to the window: the window that had it gets
// WM_KILLFOCUS (wParam the new one), the window WM_SETFOCUS (wParam the old one). Returns the old
// one; null for a window that does not exist or belongs to another thread.
HWND SetFocus(HWND window);
HWND GetFocus();

// ---- the message loop --------------------------------------------------------------------------

// A null window posts a thread message to the calling thread.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Makes the thread's queue when it has none yet.
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_QUIT is handed out once the queue holds no other message that the filter takes, whatever the
// number filter.
void PostQuitMessage(int exitCode);

// Filters: a null window takes every message of the thread, (HWND)-1 only thread messages;
// minimum and maximum 0 take every message number.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage);
// Waits for a message: 0 for WM_QUIT, -1 for a window that does not exist, else nonzero.
BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
// Posts the WM_CHAR of a key-down message whose key types a control character (Backspace, Tab,
// Enter, Escape) right behind it. Printable text arrives as WM_CHAR from the back end (SDL text
// input) or from the poster, not from here. TRUE when a character was posted.
BOOL TranslateMessage(const MSG *msg);
// Calls the procedure of the message's window; 0 for thread messages.
LRESULT DispatchMessageA(const MSG *msg);
// No accelerator tables exist, so nothing is translated: always 0.
int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG msg);
// Programs carry no accelerator resources on Linux: always null.
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);

// Message hooks of a thread: WH_GETMESSAGE procedures see every message GetMessageA and
// PeekMessageA hand out on the thread that installed them (wParam PM_REMOVE or PM_NOREMOVE, lParam
// the MSG, which they may change), the last installed first; each passes it on with CallNextHookEx.
// Only WH_GETMESSAGE is offered; other kinds and hooks of other threads give null
// (ERROR_INVALID_PARAMETER).
typedef struct HHOOK__ *HHOOK;
typedef LRESULT(CALLBACK *HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);
#define WH_GETMESSAGE 3
#define HC_ACTION 0
HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE module, DWORD threadId);
// Calls the next hook of the chain the given one belongs to; 0 when it is the last.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL UnhookWindowsHookEx(HHOOK hook);

// WM_CLOSE destroys the window; WM_SYSCOMMAND with SC_CLOSE sends WM_CLOSE; WM_NCCREATE answers
// TRUE; WM_NCHITTEST answers HTCLIENT (the frame is the desktop's); WM_CONTEXTMENU of a child goes
// on to its parent; WM_SETTEXT sets and WM_GETTEXT and WM_GETTEXTLENGTH read the window's title; WM_IME_COMPOSITION
// with GCS_RESULTSTR (Imm.h) puts the result string of the window's input context at the head of the queue as WM_CHAR
// bytes, as Windows' default IME handling does, so that a window that ignores the IME messages still gets the text;
// everything else 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The state of a key as of the last key message (WM_KEYDOWN, WM_KEYUP and their WM_SYS forms)
// the calling thread took from its queue: the high byte and bit 7 (0xFF80, negative) while it is
// down, the low bit toggled by every press. VK_SHIFT, VK_CONTROL and VK_MENU also set their left or right key (by
// the scan code and the extended-key bit) and are down while either is.
SHORT GetKeyState(int virtualKey);

// A window's menu bar: that of a desktop window whose class has a menu, else null. DestroyMenu
// fails without the desktop layer, which makes menus (Platform/Desktop/WinMenu.h).
HMENU GetMenu(HWND window);
BOOL DestroyMenu(HMENU menu);

// ---- dialogs' window services: classes, lookup, places, enabling, timers and painting -----------

#define WM_ENABLE 0x000A
#define WM_PAINT 0x000F
#define WM_ERASEBKGND 0x0014
#define WM_TIMER 0x0113
#define WM_NCLBUTTONDOWN 0x00A1
#define HTCAPTION 2

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define HWND_TOP ((HWND)0)
#define ERROR_CONTROL_ID_NOT_FOUND 1421L

typedef void (*TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD time);

// The class's registration as RegisterClassA got it (the name is the caller's); FALSE with
// ERROR_CLASS_DOES_NOT_EXIST. The instance is not compared.
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA *windowClass);
// The class name of a window; the length copied.
int GetClassNameA(HWND window, LPSTR name, int size);
// The first top-level window of this process whose class (without regard to case) and title
// match; a null class or title matches any. Windows of other processes are not seen.
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
// The window's rectangle in screen coordinates (a child's place in its parent's client area
// offset by the parent's client origin).
BOOL GetWindowRect(HWND window, LPRECT rect);
// Moves and sizes as the flags allow (SWP_NOMOVE, SWP_NOSIZE), shows or hides with
// SWP_SHOWWINDOW and SWP_HIDEWINDOW; the order of windows is the desktop's.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// Sends WM_ENABLE when the state changes; returns whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// A window's child with the id, null when it has none.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
// The children of a window in the order they were made.
int PlatformGetChildWindows(HWND window, HWND *children, int size);

// WM_TIMER (wParam the id, lParam the procedure) is handed out by the window's thread's message
// loop once the milliseconds have passed since it was set or last handed out, when no posted
// message waits. Setting an id again restarts it. A null window makes a timer of the thread
// whose id is returned. DispatchMessageA calls a timer's procedure instead of the window's.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);

// A window marked invalid gets WM_PAINT from its thread's message loop when nothing else waits
// (UpdateWindow sends it at once); BeginPaint or ValidateRect marks it valid again, and so does
// DefWindowProcA's WM_PAINT. The rectangle is the whole client area when null.
BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT *rect);
// Whether the window waits to be painted; the rectangle waiting and whether it asked for erasing.
BOOL PlatformGetInvalid(HWND window, RECT *rect, BOOL *erase);

// ---- back ends ---------------------------------------------------------------------------------

#define PLATFORM_WINDOWS_HEADLESS 0
#define PLATFORM_WINDOWS_SDL 1

// The SDL_Window of a window of the SDL back end, null otherwise.
void *PlatformGetSdlWindow(HWND window);

// ---- mouse capture, cursor and coordinates (WinUserInput.cpp) ----------------------------------

#define WM_SETCURSOR 0x0020
#define WM_SYSCHAR 0x0106
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_CAPTURECHANGED 0x0215
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_IME_SETCONTEXT 0x0281
#define WM_IME_NOTIFY 0x0282

#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4

// Gives the window the mouse, also while the pointer is outside it. The window that had it before
// gets WM_CAPTURECHANGED (lParam the new window). Returns the window that had it.
HWND SetCapture(HWND window);
// The window that lost the mouse gets WM_CAPTURECHANGED with lParam 0.
BOOL ReleaseCapture();
HWND GetCapture();
// Client coordinates to screen coordinates: the SDL window's place on the desktop is added; a
// headless window's client area starts at the screen's origin.
BOOL ClientToScreen(HWND window, LPPOINT point);
// The other way round.
BOOL ScreenToClient(HWND window, LPPOINT point);
// The pointer in screen coordinates: SDL's pointer on the desktop; in the headless back end the
// place a test put it (PlatformSetCursorPos), the screen's origin until then.
BOOL GetCursorPos(LPPOINT point);
// A null cursor hides the pointer over the program's windows, any other shows it. Returns the
// cursor set before.
HCURSOR SetCursor(HCURSOR cursor);
// The longest time in milliseconds between the clicks of a double click; 500 until set, and 0
// sets 500 again.
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT milliseconds);
