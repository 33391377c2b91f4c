/*
 * Implements window classes, windows, message queues, timers, focus and message hooks on top of
 * SDL, a desktop layer or no display at all. Window records and one queue per thread live in maps
 * under g_lock. Functions copy what they need under the lock, release it, and then call window
 * procedures or the back end. Posted messages pass from PostLocked through the owner thread's
 * queue to TakeLocked, which PeekMessageA and GetMessageA call after pumping the back ends;
 * DispatchMessageA then hands them to the procedure. Sent messages skip the queue and run at once
 * on the caller's thread.
 */
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"
#include "Platform/Window/WinGdi.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"
#include "Platform/Base/WinSync.h"
#include "Platform/Window/Imm.h"
#include "Platform/Window/ImmBackend.h"
#include "Platform/Window/WinUserDesktop.h"
#include "Platform/Window/WinUserNative.h"
#include "Platform/Window/WinUserSdl.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// A class's menu as RegisterClassA got it: a resource number or a name.
struct MenuName
{
    bool present = false;
    bool number = false;
    WORD id = 0;
    std::string name;

    // A name is handed out as a pointer into this object, so it holds only while the object lives
    // unchanged. GetClassInfoA passes on the class's own copy, which goes with UnregisterClassA.
    LPCSTR Get() const
    {
        if (!present)
            return nullptr;
        return number ? MAKEINTRESOURCEA(id) : name.c_str();
    }
};

// What RegisterClassA was given, with the strings copied. A new window takes its own copy of the
// procedure and style, so replacing one window's procedure leaves the class and its other windows
// as they were.
struct WindowClass
{
    std::string name;
    UINT style;
    WNDPROC proc;
    HINSTANCE instance;
    MenuName menu;
};

// One window, from CreateWindowExA until DestroyWindow or Discard erases it. Pointers to a record
// hold only while g_lock is held, since the owning thread may erase it afterwards. At most one of
// sdl and desktop is set: children and desktop windows get no SDL window, and a headless window
// has neither.
struct WindowRecord
{
    std::string className;
    WNDPROC proc;
    UINT classStyle;
    DWORD style;
    DWORD thread;
    LONG_PTR userData;
    bool visible;
    bool minimized; // as ShowWindow left it
    // Set as destruction begins, while the record still exists. It stops a nested DestroyWindow
    // and hides the window from FindWindowA, GetDlgItem and PlatformGetChildWindows.
    bool destroying;
    void *sdl;
    // Null for a window without WS_CHILD, even when its creator passed a parent.
    HWND parent = nullptr;
    LONG_PTR id = 0;
    RECT rect{}; // in the parent's client area (children) or on the screen
    std::string title;
    HICON icons[2] = {};     // ICON_SMALL, ICON_BIG (WM_SETICON); not owned
    void *desktop = nullptr; // the desktop layer's part
    bool disabled = false;
    bool invalid = false; // waits for WM_PAINT
    bool erase = false;
    RECT invalidRect{};
    uint64_t order = 0; // creation order, for the lists of children
};

// Identified by window and id together. No tick is stored: TakeLocked makes a WM_TIMER when it
// finds due in the past.
struct Timer
{
    HWND window;
    UINT_PTR id;
    DWORD thread;
    UINT elapse;
    TIMERPROC proc;
    std::chrono::steady_clock::time_point due;
};

// A posted message; a desktop frame's key goes to the thread's focus in the frame as it is taken,
// as Windows routes the keyboard when a message is taken, not when the key was pressed.
struct Posted : MSG
{
    bool toFocus = false;
};

// A thread's input state, made the first time anyone asks for it. The quit is a flag and not an
// entry in posted, so that it comes out after everything else that waits.
struct ThreadQueue
{
    std::deque<Posted> posted;
    bool quit = false;
    int exitCode = 0;
    std::condition_variable wake;
    BYTE keys[256] = {}; // KEY_DOWN and KEY_TOGGLED, as of the last key message taken
    HWND focus = nullptr;
};

const BYTE KEY_DOWN = 0x80;
const BYTE KEY_TOGGLED = 0x01;

// One lock for the classes, the windows and the queues; never held while a window procedure or
// SDL runs.
std::mutex g_lock;
std::map<std::string, WindowClass> g_classes; // by upper-case name
std::map<HWND, WindowRecord> g_windows;
std::map<DWORD, ThreadQueue> g_queues;
std::vector<Timer> g_timers;
UINT_PTR g_lastThreadTimer = 0;
uint64_t g_lastOrder = 0;
// Grows by 2 for each window, so the first handle is 0x10002, and a destroyed window's handle does
// not soon come back for another one.
uintptr_t g_lastHandle = 0x10000;
// -1 until a back end is chosen, by PlatformSetWindowBackend or by the first need for one.
int g_backend = -1;
PlatformDefWindowProcHook g_defHook = nullptr;
void *g_defHookContext = nullptr;
// Installed once by the desktop layer as it loads, before any window of it exists.
std::atomic<const WinUserDesktopHooks *> g_desktop{nullptr};

std::string ClassKey(LPCSTR name)
{
    // Null becomes the empty key, which no class has because RegisterClassA refuses empty names.
    std::string key(name ? name : "");
    for (char &c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

int BackendLocked()
{
    // The environment is read once, and only if nobody chose before. Any value other than exactly
    // "headless" means SDL.
    if (g_backend < 0)
    {
        const char *choice = std::getenv("SB_WINDOW_BACKEND");
        g_backend = choice && std::strcmp(choice, "headless") == 0 ? PLATFORM_WINDOWS_HEADLESS : PLATFORM_WINDOWS_SDL;
    }
    return g_backend;
}

WindowRecord *FindLocked(HWND window)
{
    auto it = g_windows.find(window);
    return it == g_windows.end() ? nullptr : &it->second;
}

ThreadQueue &QueueLocked(DWORD thread)
{
    // Built in place because a condition variable can be neither copied nor moved. The nodes of a
    // std::map stay put, so the reference survives other threads' queues being added.
    return g_queues.try_emplace(thread).first->second;
}

// Adds a message and wakes the three ways its thread may be asleep: on the queue's condition, in a
// message wait, or in the desktop's loop. All of this happens with g_lock held, so a Wake hook
// that called back into a function taking the lock would deadlock.
void PostLocked(DWORD thread, HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool front)
{
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    ThreadQueue &queue = QueueLocked(thread);
    if (front)
        queue.posted.push_front(Posted{msg});
    else
        queue.posted.push_back(Posted{msg});
    queue.wake.notify_all();
    PlatformWakeMessageWaits();
    if (const WinUserDesktopHooks *desktop = g_desktop.load())
        desktop->Wake();
}

// Lets MsgWaitForMultipleObjects see the queues; installed when this layer is linked in.
bool QueueHoldsMessage(DWORD thread)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = g_queues.find(thread);
        if (it != g_queues.end() && (!it->second.posted.empty() || it->second.quit))
            return true;
    }
    // Asked after the lock is released, so Pending is free to call functions that take it.
    const WinUserDesktopHooks *desktop = g_desktop.load();
    return desktop && desktop->Pending(thread);
}

void PumpDesktop()
{
    if (const WinUserDesktopHooks *desktop = g_desktop.load())
        desktop->Pump();
}

// The comma expression makes the call a side effect of initialising a constant, so the probe is in
// place without anyone having to install it.
[[maybe_unused]] const bool g_probeInstalled = (PlatformSetMessageQueueProbe(&QueueHoldsMessage), true);

// Applies the window and number filters. A window of -1 takes only messages without a window, null
// takes those of any window, and both number limits at 0 take every number; otherwise the limits
// are inclusive.
bool Matches(const MSG &msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window == reinterpret_cast<HWND>(-1))
    {
        if (msg.hwnd)
            return false;
    }
    else if (window && msg.hwnd != window)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

void SetKeyLocked(ThreadQueue &queue, UINT key, bool down)
{
    BYTE &state = queue.keys[key & 0xFF];
    // The toggle flips only when the key goes from up to down, so auto-repeat leaves it alone.
    // From 0x00 a press gives 0x81, the release 0x01, the next press 0x80 and its release 0x00.
    if (down && !(state & KEY_DOWN))
        state ^= KEY_TOGGLED;
    state = static_cast<BYTE>(down ? state | KEY_DOWN : state & ~KEY_DOWN);
}

// A key message taken from the queue changes the thread's key state; a key of a left and right
// pair changes its side, and the pair's key is down while either side is.
void TrackKeyLocked(ThreadQueue &queue, const MSG &msg)
{
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    if (!down && msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP)
        return;
    const UINT key = static_cast<UINT>(msg.wParam & 0xFF);
    // Bits 16 to 23 of lParam are the scan code, and the extended flag is bit 24.
    const UINT scan = static_cast<UINT>((msg.lParam >> 16) & 0xFF);
    const bool extended = (msg.lParam & (LPARAM(KF_EXTENDED) << 16)) != 0;
    UINT left = 0, right = 0;
    bool isRight = extended;
    switch (key)
    {
    case VK_SHIFT:
        left = VK_LSHIFT;
        right = VK_RSHIFT;
        // The right Shift is not an extended key, so it is told by its scan code; Control and Alt
        // keep the extended flag as their sign of the right side.
        isRight = scan == 0x36;
        break;
    case VK_CONTROL:
        left = VK_LCONTROL;
        right = VK_RCONTROL;
        break;
    case VK_MENU:
        left = VK_LMENU;
        right = VK_RMENU;
        break;
    default:
        SetKeyLocked(queue, key, down);
        return;
    }
    SetKeyLocked(queue, isRight ? right : left, down);
    // With both Shifts held, releasing the left one clears VK_LSHIFT but leaves VK_SHIFT down,
    // because the right one still is.
    const bool either = ((queue.keys[left] | queue.keys[right]) & KEY_DOWN) != 0;
    SetKeyLocked(queue, key, either);
}

// The first message of the calling thread's queue that the filter takes; WM_QUIT when none is
// left and a quit was posted.
bool TakeLocked(ThreadQueue &queue, LPMSG msg, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it)
    {
        if (it->toFocus)
        {
            // The key is routed once, by the first look that reaches it, even if that look only
            // peeks or filters it out. The walk goes from the focus up through its parents: if it
            // meets the frame, the key goes to the focus, and otherwise, as with no focus at all,
            // it stays with the frame.
            it->toFocus = false;
            for (HWND at = queue.focus; at; at = FindLocked(at) ? FindLocked(at)->parent : nullptr)
                if (at == it->hwnd)
                {
                    it->hwnd = queue.focus;
                    break;
                }
        }
        if (!Matches(*it, window, filterMin, filterMax))
            continue;
        *msg = *it;
        // Key state follows removal, so peeking at a key without taking it does not change what
        // GetKeyState answers.
        if (remove)
        {
            queue.posted.erase(it);
            TrackKeyLocked(queue, *msg);
        }
        return true;
    }
    // Nothing posted waits: a window to paint, then a timer that is due, as Windows makes them.
    const DWORD thread = GetCurrentThreadId();
    for (auto &entry : g_windows)
    {
        if (entry.second.thread != thread || !entry.second.invalid)
            continue;
        // Made from the invalid flag instead of being queued, so several InvalidateRect calls lead
        // to one WM_PAINT.
        MSG paint{};
        paint.hwnd = entry.first;
        paint.message = WM_PAINT;
        paint.time = GetTickCount();
        if (!Matches(paint, window, filterMin, filterMax))
            continue;
        *msg = paint;
        return true; // stays invalid until painted
    }
    const auto now = std::chrono::steady_clock::now();
    for (Timer &timer : g_timers)
    {
        if (timer.thread != thread || timer.due > now)
            continue;
        MSG tick{};
        tick.hwnd = timer.window;
        tick.message = WM_TIMER;
        tick.wParam = timer.id;
        tick.lParam = reinterpret_cast<LPARAM>(timer.proc);
        tick.time = GetTickCount();
        if (!Matches(tick, window, filterMin, filterMax))
            continue;
        *msg = tick;
        // Counted from now and not from the old due time, so a late timer does not catch up. A 50
        // ms timer due at 100 and taken at 230 is next due at 280, after one tick and not three. A
        // peek leaves it due.
        if (remove)
            timer.due = now + std::chrono::milliseconds(timer.elapse);
        return true;
    }
    // The quit is a thread message that every number filter lets through, as Windows documents.
    if (queue.quit && (!window || window == reinterpret_cast<HWND>(-1)))
    {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(queue.exitCode);
        msg->time = GetTickCount();
        // A peek without removal keeps the flag, and the next call then reports the quit again.
        if (remove)
            queue.quit = false;
        return true;
    }
    return false;
}

// Milliseconds until the calling thread's next timer is due (0 when one is), -1 without timers.
int NextTimerLocked(DWORD thread)
{
    int wait = -1;
    const auto now = std::chrono::steady_clock::now();
    for (const Timer &timer : g_timers)
    {
        if (timer.thread != thread)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(timer.due - now).count();
        // The cast cuts fractions off, so 1 is added back: 3.7 ms left becomes 3 and waits 4, by
        // which time the timer is due. With less than 1 ms left the answer is 0 and the caller
        // looks again at once.
        const int ms = left <= 0 ? 0 : static_cast<int>(std::min<long long>(left + 1, 0x7FFFFFFF));
        wait = wait < 0 ? ms : std::min(wait, ms);
    }
    return wait;
}

bool IsFilterWindowValid(HWND window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return !window || window == reinterpret_cast<HWND>(-1) || FindLocked(window);
}

// Copies the procedure out under the lock so that the caller can run it without. Null means that
// there is no such window, which is why SetWindowLongPtrA refuses a null procedure.
WNDPROC ProcOf(HWND window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    return record ? record->proc : nullptr;
}

// Removes a window whose creation failed before any procedure saw it live.
void Discard(HWND window)
{
    void *sdl = nullptr;
    void *part = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        if (!record)
            return;
        sdl = record->sdl;
        part = record->desktop;
        // The record goes first, so the window can no longer be found while its back end part is
        // being destroyed. No WM_DESTROY or WM_NCDESTROY is sent on this path.
        g_windows.erase(window);
    }
    if (sdl)
        WinUserSdl::DestroySdlWindow(sdl);
    if (part)
        g_desktop.load()->Destroy(part);
}
} // namespace

UINT WinUserSdl::WindowClassStyle(HWND window)
{
    // 0 means either that the window is unknown or that its class has no style bits.
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    return record ? record->classStyle : 0;
}

// ---- classes ---------------------------------------------------------------------------------

ATOM RegisterClassA(const WNDCLASSA *windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpszClassName[0] || !windowClass->lpfnWndProc)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    std::string key = ClassKey(windowClass->lpszClassName);
    // Keys are upper case, so "Main" and "MAIN" are the same class and the second registration
    // fails.
    if (g_classes.count(key))
    {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WindowClass &entry = g_classes[key];
    entry = WindowClass{windowClass->lpszClassName, windowClass->style, windowClass->lpfnWndProc,
                        windowClass->hInstance, MenuName{}};
    if (windowClass->lpszMenuName)
    {
        entry.menu.present = true;
        // A number comes in the pointer itself and must not be read as a string. A real name is
        // copied, so the caller's text may go away afterwards.
        entry.menu.number = IS_INTRESOURCE(windowClass->lpszMenuName);
        if (entry.menu.number)
            entry.menu.id = static_cast<WORD>(reinterpret_cast<uintptr_t>(windowClass->lpszMenuName));
        else
            entry.menu.name = windowClass->lpszMenuName;
    }
    // Atoms of registered classes live in 0xC000..0xFFFF.
    static ATOM s_nextAtom = 0xC000;
    ATOM atom = s_nextAtom;
    // After 0xFFFF the atoms start again at 0xC000, so a success is never the 0 that means
    // failure. The atom is not stored with the class, and lookups go by name.
    s_nextAtom = s_nextAtom == 0xFFFF ? 0xC000 : static_cast<ATOM>(s_nextAtom + 1);
    return atom;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    // The group (RT_GROUP_ICON) lists the pictures; the one nearest 32 pixels is taken.
    HRSRC groupResource = name ? FindResourceA(instance, name, MAKEINTRESOURCEA(14)) : nullptr;
    HGLOBAL groupData = groupResource ? LoadResource(instance, groupResource) : nullptr;
    const auto *group = static_cast<const BYTE *>(groupData ? LockResource(groupData) : nullptr);
    const DWORD groupSize = groupResource ? SizeofResource(instance, groupResource) : 0;
    // The group begins with 6 bytes: a reserved word, the type and the count, each of two bytes
    // with the low one first.
    if (!group || groupSize < 6)
    {
        if (group)
            OutputDebugStringA("LoadIcon: the icon group is truncated\n");
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const WORD count = static_cast<WORD>(group[4] | (group[5] << 8));
    // Each picture has an entry of 14 bytes, so a count of 3 needs 6 + 42 = 48 bytes. This check
    // is what keeps the reads in the loop below inside the resource.
    if (group[2] != 1 || group[3] != 0 || count == 0 || 6u + 14u * count > groupSize)
    {
        OutputDebugStringA("LoadIcon: the icon group's count runs past its bytes\n");
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    int best = -1, bestDistance = 0;
    for (int i = 0; i < count; ++i)
    {
        // The width is one byte, in which 0 stands for 256.
        const int size = group[6 + 14 * i] ? group[6 + 14 * i] : 256;
        const int distance = std::abs(size - 32);
        // Of equally near pictures the first wins: with 24 listed before 40, both 8 away from 32,
        // the 24 is kept.
        if (best < 0 || distance < bestDistance)
            best = i, bestDistance = distance;
    }
    const BYTE *entry = group + 6 + 14 * best;
    // The last two bytes of the entry are the number of the picture's own resource, which is
    // looked up as type 3, an icon picture.
    const WORD id = static_cast<WORD>(entry[12] | (entry[13] << 8));
    HRSRC imageResource = FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3));
    HGLOBAL imageData = imageResource ? LoadResource(instance, imageResource) : nullptr;
    if (!imageData)
    {
        OutputDebugStringA("LoadIcon: a picture the icon group names is missing\n");
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return CreateIconFromResource(static_cast<const BYTE *>(LockResource(imageData)),
                                  SizeofResource(instance, imageResource), TRUE, 0x00030000);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (instance || name != IDC_ARROW)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Any cursor that is not null shows the desktop's pointer (SetCursor).
    return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(32512));
}

// Leaves the rectangle as it is, because windows here have no frame of their own: GetClientRect
// likewise answers the full size of the window's rectangle.
BOOL AdjustWindowRect(LPRECT rect, DWORD, BOOL)
{
    if (!rect)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::string key = ClassKey(className);
    if (!className || !g_classes.count(key))
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows keep the name of their class and no pointer to it, so a class in use is found by
    // comparing names. It cannot be removed until its last window is gone.
    for (const auto &entry : g_windows)
        if (ClassKey(entry.second.className.c_str()) == key)
        {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    g_classes.erase(key);
    return TRUE;
}

// ---- windows ---------------------------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    if (width == CW_USEDEFAULT)
        width = 640;
    if (height == CW_USEDEFAULT)
        height = 480;
    HWND window = nullptr;
    bool sdl = false;
    bool desktop = false;
    HINSTANCE classInstance = nullptr;
    MenuName classMenu;
    const bool child = (style & WS_CHILD) != 0;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = g_classes.find(ClassKey(className));
        if (!className || it == g_classes.end())
        {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        WindowRecord *parentRecord = child ? FindLocked(parent) : nullptr;
        // A child must have a live parent, since its place and its back end both come from it.
        if (child && !parentRecord)
        {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        classInstance = it->second.instance;
        classMenu = it->second.menu;
        const WinUserDesktopHooks *hooks = g_desktop.load();
        // A child belongs to the desktop layer exactly when its parent does; a top-level window is
        // offered to Claims. Claims runs with g_lock held, so it must not call functions that take
        // the lock.
        desktop = child ? parentRecord->desktop != nullptr
                        : hooks && hooks->Claims(classInstance, classMenu.Get(), static_cast<DWORD>(style));
        g_lastHandle += 2;
        window = reinterpret_cast<HWND>(g_lastHandle);
        WindowRecord record;
        record.className = it->second.name;
        record.proc = it->second.proc;
        record.classStyle = it->second.style;
        record.style = style;
        // The creating thread owns the window: posted messages and timers go to that thread's
        // queue, and no other thread may destroy the window or give it the focus.
        record.thread = GetCurrentThreadId();
        record.userData = 0;
        record.visible = false;
        record.minimized = false;
        record.destroying = false;
        record.sdl = nullptr;
        record.parent = child ? parent : nullptr;
        // For a child the menu argument carries the control's id, the one GetDlgItem searches for.
        record.id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
        record.rect = {x == CW_USEDEFAULT ? 0 : x, y == CW_USEDEFAULT ? 0 : y, 0, 0};
        record.rect.right = record.rect.left + width;
        record.rect.bottom = record.rect.top + height;
        record.title = windowName ? windowName : "";
        record.order = ++g_lastOrder;
        // Stored before any back end runs, so that messages sent to the window while its back end
        // part is being made find a procedure.
        g_windows[window] = std::move(record);
        sdl = !child && !desktop && BackendLocked() == PLATFORM_WINDOWS_SDL;
    }
    if (desktop)
    {
        CREATESTRUCTA create{};
        create.hInstance = instance;
        create.hMenu = menu;
        create.hwndParent = child ? parent : nullptr;
        create.cx = width;
        create.cy = height;
        create.x = x;
        create.y = y;
        create.style = static_cast<LONG>(style);
        create.lpszName = windowName;
        create.lpszClass = className;
        create.dwExStyle = exStyle;
        // Called without the lock, and the part is stored in the record only afterwards. Until
        // then functions such as ShowWindow see a window with no part and skip the desktop.
        void *part = g_desktop.load()->Create(window, child ? parent : nullptr, create, classInstance, classMenu.Get());
        if (!part)
        {
            Discard(window);
            return nullptr; // the desktop layer set the reason
        }
        std::lock_guard<std::mutex> guard(g_lock);
        FindLocked(window)->desktop = part;
    }
    if (sdl)
    {
        void *sdlWindow = WinUserSdl::CreateSdlWindow(window, windowName, width, height, style);
        if (!sdlWindow)
        {
            Discard(window);
            SetLastError(ERROR_GEN_FAILURE);
            return nullptr;
        }
        std::lock_guard<std::mutex> guard(g_lock);
        FindLocked(window)->sdl = sdlWindow;
    }

    // The procedure may set the limits of the window's size before anything else reaches it.
    MINMAXINFO limits{};
    // These starting values mean no limit. The procedure changes them in place, and SDL is told
    // only if a minimum was set or the maximum differs from what was put in here.
    limits.ptMaxSize = {width, height};
    limits.ptMaxTrackSize = {PLATFORM_MAX_TRACK_SIZE, PLATFORM_MAX_TRACK_SIZE};
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    if (sdl &&
        (limits.ptMinTrackSize.x > 0 || limits.ptMinTrackSize.y > 0 ||
         limits.ptMaxTrackSize.x != PLATFORM_MAX_TRACK_SIZE || limits.ptMaxTrackSize.y != PLATFORM_MAX_TRACK_SIZE))
    {
        void *sdlWindow = nullptr;
        {
            std::lock_guard<std::mutex> guard(g_lock);
            sdlWindow = FindLocked(window)->sdl;
        }
        WinUserSdl::SetSdlWindowLimits(sdlWindow, limits.ptMinTrackSize.x, limits.ptMinTrackSize.y,
                                       limits.ptMaxTrackSize.x, limits.ptMaxTrackSize.y);
    }

    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    // A refusal here drops the window silently, while -1 from WM_CREATE below goes through
    // DestroyWindow, so a procedure that has begun to set itself up gets WM_DESTROY and
    // WM_NCDESTROY to clean up with. In both cases the error is set after the cleanup, which may
    // change it.
    if (!SendMessageA(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)))
    {
        Discard(window);
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    if (SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1)
    {
        DestroyWindow(window);
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    // A desktop window learns its client size at once, as a Windows window does after WM_CREATE.
    if (desktop)
        SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    // Shown last, when the procedure has finished WM_CREATE and a desktop window knows its size.
    if (style & WS_VISIBLE)
        ShowWindow(window, SW_SHOW);
    return window;
}

// Tears a window down from the top: WM_DESTROY to the window, then its children in full, then
// WM_NCDESTROY, then the record, and last the back end's part. The record stays until after
// WM_NCDESTROY because SendMessageA finds the procedure through it.
BOOL DestroyWindow(HWND window)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        if (!record)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (record->thread != GetCurrentThreadId())
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A procedure that calls DestroyWindow again while handling WM_DESTROY ends up here, and
        // the outer call finishes the work.
        if (record->destroying)
            return TRUE;
        record->destroying = true;
    }
    SendMessageA(window, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // The handles are copied out because each nested call erases its window from the map being
        // walked and takes the lock itself. The list is made after WM_DESTROY, so children the
        // procedure destroyed there are no longer in it.
        for (const auto &entry : g_windows)
            if (entry.second.parent == window)
                children.push_back(entry.first);
    }
    for (HWND childWindow : children)
        DestroyWindow(childWindow);
    SendMessageA(window, WM_NCDESTROY, 0, 0);
    void *sdl = nullptr;
    void *part = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        sdl = record->sdl;
        part = record->desktop;
        ThreadQueue &queue = QueueLocked(record->thread);
        std::deque<Posted> &posted = queue.posted;
        // Messages, focus, timers and record go under one hold of the lock, so no thread can find
        // a queued message or a timer for a window that no longer exists. The focus is cleared
        // without a WM_KILLFOCUS.
        posted.erase(std::remove_if(posted.begin(), posted.end(), [window](const MSG &m) { return m.hwnd == window; }),
                     posted.end());
        if (queue.focus == window)
            queue.focus = nullptr;
        g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(),
                                      [window](const Timer &timer) { return timer.window == window; }),
                       g_timers.end());
        g_windows.erase(window);
    }
    ImmBackend::WindowDestroyed(window);
    if (sdl)
        WinUserSdl::DestroySdlWindow(sdl);
    if (part)
        g_desktop.load()->Destroy(part);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return FindLocked(window) ? TRUE : FALSE;
}

// Returns whether the window was visible before, not whether the call succeeded; an unknown window
// also gives FALSE, with the last error set.
BOOL ShowWindow(HWND window, int command)
{
    void *sdl = nullptr;
    void *part = nullptr;
    BOOL wasVisible = FALSE;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        if (!record)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasVisible = record->visible ? TRUE : FALSE;
        // A minimized window still counts as visible. Hiding leaves the minimized flag alone, so
        // IsIconic keeps its answer while the window is hidden.
        record->visible = command != SW_HIDE;
        if (command == SW_MINIMIZE)
            record->minimized = true;
        else if (command != SW_HIDE)
            record->minimized = false;
        sdl = record->sdl;
        part = record->desktop;
    }
    if (sdl)
        WinUserSdl::ShowSdlWindow(sdl, command);
    if (part)
        g_desktop.load()->Show(part, command);
    return wasVisible;
}

BOOL IsWindowVisible(HWND window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    return record && record->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    return record && record->minimized ? TRUE : FALSE;
}

// Sends WM_PAINT straight to the procedure, ahead of the queue, and only if the window is invalid.
// The flag is not cleared here but by ValidateRect, which DefWindowProcA calls for WM_PAINT.
BOOL UpdateWindow(HWND window)
{
    bool paint = false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        if (!record)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        paint = record->invalid;
    }
    if (paint)
        SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    if (!record)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index)
    {
    case GWLP_USERDATA:
        return record->userData;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->proc);
    case GWL_STYLE:
        // Passing through LONG keeps the sign: on a 64-bit build a style of 0x80000000 comes back
        // as 0xFFFFFFFF80000000, as a 32-bit LONG widened would.
        return static_cast<LONG_PTR>(static_cast<LONG>(record->style));
    case GWLP_ID:
        return record->id;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    if (!record)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR previous = 0;
    switch (index)
    {
    case GWLP_USERDATA:
        previous = record->userData;
        record->userData = value;
        break;
    case GWLP_WNDPROC:
        if (!value)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        previous = reinterpret_cast<LONG_PTR>(record->proc);
        record->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_STYLE:
        previous = static_cast<LONG_PTR>(static_cast<LONG>(record->style));
        // Changes the stored bits only; no message is sent and the back end is not told.
        record->style = static_cast<DWORD>(value);
        break;
    case GWLP_ID:
        previous = record->id;
        record->id = value;
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // A previous value of 0 is told from a failure by the cleared last error, as on Windows.
    SetLastError(ERROR_SUCCESS);
    return previous;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Subclassing procedures pass messages on through this, with the procedure that
    // SetWindowLongPtrA returned.
    return proc ? proc(window, message, wParam, lParam) : 0;
}

HWND GetParent(HWND window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    // A top-level window also answers null, but without setting an error, which is how the two
    // cases differ.
    if (!record)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return record ? record->parent : nullptr;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    if (!record)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId)
        *processId = GetCurrentProcessId();
    return record->thread;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL)
{
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
    void *part = nullptr;
    bool resized = false;
    bool moved = false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        if (!record)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // Both comparisons need the old rectangle, so they come before it is replaced.
        resized = record->rect.right - record->rect.left != width || record->rect.bottom - record->rect.top != height;
        moved = record->rect.left != x || record->rect.top != y;
        // Stored before the desktop is told: if the desktop reports the same size back,
        // WinUserDesktopResized sees no change and sends no second WM_SIZE.
        record->rect = {x, y, x + width, y + height};
        part = record->desktop;
    }
    if (part)
        g_desktop.load()->Move(part, x, y, width, height);
    if (moved || resized)
    {
        // The messages go out in the order WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE, and only for
        // what changed. Moving a window without resizing it sets SWP_NOSIZE and leaves WM_SIZE
        // out; moving it to where it already is sends none of them.
        WINDOWPOS place{window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE};
        if (!moved)
            place.flags |= SWP_NOMOVE;
        if (!resized)
            place.flags |= SWP_NOSIZE;
        SendMessageA(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&place));
    }
    if (moved)
        SendMessageA(window, WM_MOVE, 0, MAKELPARAM(x, y));
    if (resized)
        SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    if (!record || !rect)
    {
        SetLastError(record ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = {0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
    return TRUE;
}

// Moves the calling thread's focus and returns the window that had it; null takes the focus away.
// The window must belong to the calling thread.
HWND SetFocus(HWND window)
{
    HWND previous = nullptr;
    void *part = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        ThreadQueue &queue = QueueLocked(GetCurrentThreadId());
        WindowRecord *record = FindLocked(window);
        if (window && (!record || record->thread != GetCurrentThreadId()))
        {
            SetLastError(record ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        previous = queue.focus;
        if (previous == window)
            return previous;
        // Changed before any message goes out, so GetFocus already answers the new window while
        // the old one handles WM_KILLFOCUS. Setting the focus to the window that has it returned
        // above without messages.
        queue.focus = window;
        part = record ? record->desktop : nullptr;
    }
    if (previous)
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (part)
        g_desktop.load()->Focus(part);
    if (window)
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return QueueLocked(GetCurrentThreadId()).focus;
}

// ---- the message loop ------------------------------------------------------------------------

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // Without a window the message goes to the caller's own queue; with one it goes to the thread
    // that created the window, whoever posts it.
    DWORD thread = GetCurrentThreadId();
    if (window)
    {
        WindowRecord *record = FindLocked(window);
        if (!record)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        thread = record->thread;
    }
    PostLocked(thread, window, message, wParam, lParam, false);
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // A thread that has no queue yet gets one here, so the message waits until that thread first
    // looks.
    PostLocked(threadId, nullptr, message, wParam, lParam, false);
    return TRUE;
}

// Runs the procedure at once on the calling thread, even for another thread's window. Neither the
// caller nor this function may hold g_lock here: ProcOf takes it, and the procedure is likely to
// call functions that do.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = ProcOf(window);
    if (!proc)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return proc(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    std::lock_guard<std::mutex> guard(g_lock);
    ThreadQueue &queue = QueueLocked(GetCurrentThreadId());
    // Sets a flag that TakeLocked looks at last, so posted messages, paints and due timers that
    // pass the filter still come first. A second call only replaces the exit code.
    queue.quit = true;
    queue.exitCode = exitCode;
    queue.wake.notify_all();
    PlatformWakeMessageWaits();
}

// ---- message hooks -----------------------------------------------------------------------------

namespace
{
// Hooks see the messages that PeekMessageA and GetMessageA return on the thread that installed
// them.
struct MessageHook
{
    HHOOK handle;
    HOOKPROC proc;
    DWORD thread;
};

// Kept apart from the windows' lock: hook procedures run without any lock held.
std::mutex g_hookLock;
std::vector<MessageHook> g_hooks; // the last installed last
uintptr_t g_lastHook = 0x100;

// The hook of the thread installed before the given one (or the newest with none given).
HOOKPROC NextHook(DWORD thread, HHOOK after, HHOOK *next)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    // Walks from the newest hook to the oldest and returns the first one of the thread after the
    // given hook was passed. With hooks 1, 2 and 3 installed in that order, none gives 3, 3 gives
    // 2, and 1 gives null, as does a hook that is not in the list.
    bool passed = after == nullptr;
    for (auto it = g_hooks.rbegin(); it != g_hooks.rend(); ++it)
    {
        if (it->thread != thread)
            continue;
        if (passed)
        {
            *next = it->handle;
            return it->proc;
        }
        passed = it->handle == after;
    }
    return nullptr;
}

void RunMessageHooks(LPMSG msg, UINT remove)
{
    HHOOK first = nullptr;
    // Only the newest hook is called; older ones run if each hook calls CallNextHookEx. The hook
    // gets the caller's own message, so what it changes is what gets dispatched.
    if (HOOKPROC proc = NextHook(GetCurrentThreadId(), nullptr, &first))
        proc(HC_ACTION, remove, reinterpret_cast<LPARAM>(msg));
}
} // namespace

HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    // Supports one kind of hook, for the calling thread only; a thread id of 0 is taken to mean
    // that thread as well.
    if (kind != WH_GETMESSAGE || !proc || (threadId != 0 && threadId != GetCurrentThreadId()))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(g_hookLock);
    g_lastHook += 2;
    HHOOK handle = reinterpret_cast<HHOOK>(g_lastHook);
    g_hooks.push_back({handle, proc, GetCurrentThreadId()});
    return handle;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    // A hook removed while it runs is no longer in the list; NextHook then finds nothing after it
    // and the chain ends with 0.
    DWORD thread = GetCurrentThreadId();
    {
        std::lock_guard<std::mutex> guard(g_hookLock);
        for (const MessageHook &entry : g_hooks)
            if (entry.handle == hook)
                thread = entry.thread;
    }
    HHOOK next = nullptr;
    HOOKPROC proc = hook ? NextHook(thread, hook, &next) : nullptr;
    return proc ? proc(code, wParam, lParam) : 0;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    auto it =
        std::find_if(g_hooks.begin(), g_hooks.end(), [hook](const MessageHook &entry) { return entry.handle == hook; });
    if (it == g_hooks.end())
    {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    g_hooks.erase(it);
    return TRUE;
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    if (!msg)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The back ends turn waiting input into posted messages, so they are pumped before the queue
    // is looked at, and without the lock because posting takes it.
    WinUserSdl::PumpEvents();
    PumpDesktop();
    bool taken = false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        ThreadQueue &queue = QueueLocked(GetCurrentThreadId());
        taken = TakeLocked(queue, msg, window, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0);
    }
    if (!taken)
        return FALSE;
    // The context's text changes only when a message is really taken. This comes before the hooks,
    // so a hook that reads the composition sees the text belonging to this message.
    if (removeMessage & PM_REMOVE)
        ImmBackend::Retrieved(msg);
    RunMessageHooks(msg, removeMessage & PM_REMOVE);
    return TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (!msg || !IsFilterWindowValid(window))
    {
        SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return -1;
    }
    const DWORD thread = GetCurrentThreadId();
    const WinUserDesktopHooks *desktop = g_desktop.load();
    // Replaced after each failed attempt by the time until the thread's next timer, or -1 without
    // one, so that a wait ends when the timer is due.
    int timerWait = -1;
    for (;;)
    {
        bool taken = false;
        WinUserSdl::PumpEvents();
        PumpDesktop();
        const bool sdlThread = WinUserSdl::IsEventThread();
        const bool desktopThread = desktop && desktop->IsEventThread();
        {
            std::unique_lock<std::mutex> lock(g_lock);
            ThreadQueue &queue = QueueLocked(thread);
            taken = TakeLocked(queue, msg, window, filterMin, filterMax, true);
            if (!taken)
                timerWait = NextTimerLocked(thread);
            // A thread with no event source of its own sleeps on its queue's condition. The queue
            // was checked under the same hold of the lock, and the wait releases it only once
            // asleep, so a message posted in between cannot be missed. After any wake the loop
            // starts over.
            if (!taken && !sdlThread && !desktopThread)
            {
                if (timerWait < 0)
                    queue.wake.wait(lock);
                else
                    queue.wake.wait_for(lock, std::chrono::milliseconds(timerWait));
                continue;
            }
        }
        if (taken)
        {
            ImmBackend::Retrieved(msg);
            RunMessageHooks(msg, PM_REMOVE);
            // FALSE for WM_QUIT is what ends the usual message loop; errors gave -1 above, which a
            // loop testing only for non-zero takes for a message.
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        // SDL's events cannot wake the queue's condition, so its thread polls both; the desktop's
        // thread sleeps in its main context, which a posted message wakes.
        if (sdlThread)
            WinUserSdl::WaitForEvents(10);
        else
            desktop->Wait(timerWait);
    }
}

BOOL TranslateMessage(const MSG *msg)
{
    // Makes characters only for the four keys below. Other text comes from the back end as
    // WM_CHAR, so translating more keys here would type it twice.
    if (!msg || msg->message != WM_KEYDOWN)
        return FALSE;
    WPARAM character = 0;
    switch (msg->wParam)
    {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
        character = msg->wParam; // their characters have the key's code
        break;
    default:
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    DWORD thread = GetCurrentThreadId();
    if (msg->hwnd)
    {
        WindowRecord *record = FindLocked(msg->hwnd);
        if (!record)
            return FALSE;
        thread = record->thread;
    }
    // Posted at the front, so the character is taken before keys that were already waiting behind
    // its WM_KEYDOWN. Return, for example, gives a WM_CHAR of 13.
    PostLocked(thread, msg->hwnd, WM_CHAR, character, msg->lParam, true);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG *msg)
{
    if (!msg)
        return 0;
    // TakeLocked put the timer's procedure in lParam. It is called directly and the window's
    // procedure does not see the tick, which also makes timers without a window work.
    if (msg->message == WM_TIMER && msg->lParam)
    {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    // A thread message has no procedure to go to; the loop has to handle it before dispatching.
    if (!msg->hwnd)
        return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// There are no accelerator tables here: loading one fails, and translating answers 0, so a message
// loop goes on to TranslateMessage and DispatchMessageA.
int TranslateAcceleratorA(HWND, HACCEL, LPMSG)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR)
{
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 0xFF)
        return 0;
    std::lock_guard<std::mutex> guard(g_lock);
    // This is the state as of the last key message the thread took, not the keyboard at this
    // moment, so it agrees with the messages the caller has handled so far.
    const BYTE state = QueueLocked(GetCurrentThreadId()).keys[virtualKey];
    // As on Windows, the state byte widened with its sign: a key that is down answers 0xFF80 or
    // 0xFF81, and callers that mask other high bits than the sign rely on it.
    return static_cast<SHORT>(static_cast<int8_t>(state & (KEY_DOWN | KEY_TOGGLED)));
}

// Clears toggles as well as pressed keys, for the calling thread only. The next press of a lock
// key therefore turns its toggle on.
void PlatformClearKeyState()
{
    std::lock_guard<std::mutex> guard(g_lock);
    ThreadQueue &queue = QueueLocked(GetCurrentThreadId());
    std::fill(std::begin(queue.keys), std::end(queue.keys), BYTE(0));
}

// Only windows of the desktop layer can have a menu here; others answer null without setting an
// error.
HMENU GetMenu(HWND window)
{
    void *part = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        part = record ? record->desktop : nullptr;
    }
    return part ? g_desktop.load()->Menu(part) : nullptr;
}

BOOL DestroyMenu(HMENU menu)
{
    const WinUserDesktopHooks *desktop = g_desktop.load();
    if (!desktop)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return desktop->DestroyMenu(menu);
}

namespace
{
// The result string of the window's input context, typed: its bytes go ahead of everything
// queued, in their order, as the characters of the key that finished the composition would.
void PostResultChars(HWND window)
{
    HIMC context = ImmGetContext(window);
    if (!context)
        return;
    // The first call measures and the second copies. A negative answer is an error code and is
    // treated like an empty result.
    const LONG size = ImmGetCompositionStringA(context, GCS_RESULTSTR, nullptr, 0);
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    const LONG read = text.empty() ? 0 : ImmGetCompositionStringA(context, GCS_RESULTSTR, text.data(), size);
    ImmReleaseContext(window, context);
    if (read <= 0)
        return;
    text.resize(static_cast<size_t>(read));
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    if (!record)
        return;
    // Each byte goes to the front of the queue, so they are pushed last to first: for "AB" first
    // B, then A, which are taken as A, B. The cast to BYTE keeps 0x82 from turning into a negative
    // value.
    for (auto it = text.rbegin(); it != text.rend(); ++it)
        PostLocked(record->thread, window, WM_CHAR, static_cast<BYTE>(*it), 1, true);
}
} // namespace

namespace
{
BOOL SetTitle(HWND window, LPCSTR title)
{
    void *part = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        if (!record)
            return FALSE;
        record->title = title ? title : "";
        part = record->desktop;
    }
    // The desktop is called after the lock is released, with the caller's text and not the
    // record's, which another thread could change by then.
    if (part)
        g_desktop.load()->SetTitle(part, title ? title : "");
    return TRUE;
}

// WM_SETICON: keeps the icon of that kind and answers the one it replaces; the desktop shows the
// big icon, else the small one.
HICON SetIcon(HWND window, WPARAM kind, HICON icon)
{
    // The kind is used as an index into icons, so anything but the two known values has to stop
    // here.
    if (kind != ICON_SMALL && kind != ICON_BIG)
        return nullptr;
    void *part = nullptr;
    HICON previous = nullptr, shown = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        if (!record)
            return nullptr;
        previous = record->icons[kind];
        record->icons[kind] = icon;
        shown = record->icons[ICON_BIG] ? record->icons[ICON_BIG] : record->icons[ICON_SMALL];
        part = record->desktop;
    }
    const WinUserDesktopHooks *hooks = g_desktop.load();
    if (part && hooks && hooks->SetIcon)
        hooks->SetIcon(part, shown);
    return previous;
}

// WM_GETICON: the icon of that kind; ICON_SMALL2 is the small one, else the big one.
HICON GetIcon(HWND window, WPARAM kind)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    if (!record)
        return nullptr;
    if (kind == ICON_SMALL2)
        return record->icons[ICON_SMALL] ? record->icons[ICON_SMALL] : record->icons[ICON_BIG];
    return kind == ICON_SMALL || kind == ICON_BIG ? record->icons[kind] : nullptr;
}
} // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PlatformDefWindowProcHook hook = nullptr;
    void *context = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        hook = g_defHook;
        context = g_defHookContext;
    }
    // The hook sees each message before the default handling and cannot replace it, since its
    // result is not used. Procedure and context were copied under one lock so that they belong
    // together.
    if (hook)
        hook(window, message, wParam, lParam, context);
    switch (message)
    {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are not part of it: 0xF063 still means SC_CLOSE,
        // 0xF060. The WM_CLOSE goes through the window's own procedure, which may refuse to close.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_NCCREATE:
        // Anything but 0 lets CreateWindowExA go on; with the 0 of the default case each window
        // that relies on this function would be discarded.
        return TRUE;
    case WM_PAINT:
        // Clears the invalid flag. Without it TakeLocked would offer the same WM_PAINT again and
        // again, and timers would never get their turn.
        ValidateRect(window, nullptr);
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION)
        {
            void *part = WinUserDesktopPart(window);
            if (part && g_desktop.load()->BeginMove)
                g_desktop.load()->BeginMove(part);
        }
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_IME_COMPOSITION:
        // A result becomes WM_CHAR messages only if the window's procedure passes this message on;
        // one that reads the result itself and returns gets no second copy as characters.
        if (lParam & GCS_RESULTSTR)
            PostResultChars(window);
        return 0;
    case WM_CONTEXTMENU: {
        HWND parent = GetParent(window);
        // Climbs one parent at a time, because each parent that does not handle the message comes
        // back here, until a top-level window answers 0.
        return parent ? SendMessageA(parent, WM_CONTEXTMENU, wParam, lParam) : 0;
    }
    case WM_SETTEXT:
        return SetTitle(window, reinterpret_cast<LPCSTR>(lParam));
    case WM_SETICON:
        return reinterpret_cast<LRESULT>(SetIcon(window, wParam, reinterpret_cast<HICON>(lParam)));
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(GetIcon(window, wParam));
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        std::string title;
        {
            std::lock_guard<std::mutex> guard(g_lock);
            WindowRecord *record = FindLocked(window);
            if (!record)
                return 0;
            title = record->title;
        }
        if (message == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(title.size());
        char *buffer = reinterpret_cast<char *>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // wParam counts the terminating zero. For "Hello" and a buffer of 4, "Hel" and the zero
        // are written and 3 is returned.
        const size_t count = std::min(title.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buffer, title.data(), count);
        buffer[count] = '\0';
        return static_cast<LRESULT>(count);
    }
    default:
        return 0;
    }
}

// ---- back ends -------------------------------------------------------------------------------

BOOL PlatformSetWindowBackend(int backend)
{
    if (backend != PLATFORM_WINDOWS_HEADLESS && backend != PLATFORM_WINDOWS_SDL)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    // Existing windows were made for the current back end and keep its objects, so the choice is
    // fixed until all of them are gone.
    if (!g_windows.empty())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    g_backend = backend;
    return TRUE;
}

int PlatformGetWindowBackend()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return BackendLocked();
}

void *PlatformGetSdlWindow(HWND window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    // Null for children, for desktop windows and for every window of the headless back end, as
    // well as for an unknown handle.
    return record ? record->sdl : nullptr;
}

void PlatformSetDefWindowProcHook(PlatformDefWindowProcHook hook, void *context)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_defHook = hook;
    g_defHookContext = context;
}

void WinUserSetDesktopHooks(const WinUserDesktopHooks *hooks)
{
    g_desktop.store(hooks);
}

void *WinUserDesktopPart(HWND window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    return record ? record->desktop : nullptr;
}

bool WinUserDesktopHeadless()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return BackendLocked() == PLATFORM_WINDOWS_HEADLESS;
}

void WinUserDesktopResized(HWND window, int width, int height)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        if (!record)
            return;
        // Ends the circle between the two layers: a size that MoveWindow has just stored and that
        // the desktop reports back sends nothing.
        if (record->rect.right - record->rect.left == width && record->rect.bottom - record->rect.top == height)
            return;
        record->rect.right = record->rect.left + width;
        record->rect.bottom = record->rect.top + height;
    }
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

BOOL WinUserDesktopPostKey(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(frame);
    if (!record)
        return FALSE;
    ThreadQueue &queue = QueueLocked(record->thread);
    PostLocked(record->thread, frame, message, wParam, lParam, false);
    // The lock has been held since PostLocked pushed the message, so the last entry is still this
    // one. TakeLocked picks the real target when the key is taken, by which time the focus may
    // have moved.
    queue.posted.back().toFocus = true;
    return TRUE;
}

// ---- dialogs' window services --------------------------------------------------------------------

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA *windowClass)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_classes.find(ClassKey(className));
    if (!className || !windowClass || it == g_classes.end())
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *windowClass = WNDCLASSA{};
    windowClass->style = it->second.style;
    windowClass->lpfnWndProc = it->second.proc;
    windowClass->hInstance = it->second.instance;
    // Points into the registered class and not into a copy, so the caller may use a menu name only
    // until the class is unregistered.
    windowClass->lpszMenuName = it->second.menu.Get();
    windowClass->lpszClassName = className;
    return TRUE;
}

int GetClassNameA(HWND window, LPSTR name, int size)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    if (!record || !name || size <= 0)
        return 0;
    // size includes the terminating zero; a longer name is cut, and the count returned leaves the
    // zero out.
    const size_t count = std::min(record->className.size(), static_cast<size_t>(size) - 1);
    std::memcpy(name, record->className.data(), count);
    name[count] = '\0';
    return static_cast<int>(count);
}

// Looks at top-level windows only. A null argument matches anything; class names are compared
// without regard to case, titles exactly. Among several matches the one created first is returned,
// whatever order the map holds them in.
HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const std::string key = className ? ClassKey(className) : std::string();
    HWND found = nullptr;
    uint64_t first = 0;
    for (const auto &entry : g_windows)
    {
        const WindowRecord &record = entry.second;
        if (record.parent || record.destroying)
            continue;
        if (className && ClassKey(record.className.c_str()) != key)
            continue;
        if (windowName && record.title != windowName)
            continue;
        if (!found || record.order < first)
        {
            found = entry.first;
            first = record.order;
        }
    }
    return found;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    HWND parent = nullptr;
    RECT place{};
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        if (!record || !rect)
        {
            SetLastError(record ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        parent = record->parent;
        place = record->rect;
    }
    // A top-level window's position is asked of ClientToScreen, and the stored rectangle gives
    // only its size. The lock has been released because ClientToScreen may need it.
    if (!parent)
    {
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        *rect = {origin.x, origin.y, origin.x + place.right - place.left, origin.y + place.bottom - place.top};
        return TRUE;
    }
    // The stored place is relative to the parent's client area: a child at 10, 20 in a parent
    // whose client area starts at 100, 200 on the screen begins at 110, 220.
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    *rect = {place.left + origin.x, place.top + origin.y, place.right + origin.x, place.bottom + origin.y};
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
    RECT place{};
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        if (!record)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        place = record->rect;
    }
    // With both flags there is nothing to move. With one of them, the half that must stay is
    // filled in from the current rectangle, so MoveWindow finds no change in it and leaves out its
    // message.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
    {
        if (flags & SWP_NOMOVE)
            x = place.left, y = place.top;
        if (flags & SWP_NOSIZE)
            width = place.right - place.left, height = place.bottom - place.top;
        MoveWindow(window, x, y, width, height, TRUE);
    }
    // Comes after the move, so a window that is both moved and shown appears in its new place. If
    // both flags are given, showing wins.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(window, SW_HIDE);
    return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    void *part = nullptr;
    bool wasDisabled = false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        if (!record)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasDisabled = record->disabled;
        // The window is already in the wanted state, so no WM_ENABLE is sent. The return value
        // tells whether it was disabled before, as on Windows.
        if (wasDisabled == !enable)
            return wasDisabled ? TRUE : FALSE;
        record->disabled = !enable;
        part = record->desktop;
    }
    if (part && g_desktop.load()->Enable)
        g_desktop.load()->Enable(part, enable != FALSE);
    SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    return record && !record->disabled ? TRUE : FALSE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    std::lock_guard<std::mutex> guard(g_lock);
    HWND found = nullptr;
    uint64_t first = 0;
    for (const auto &entry : g_windows)
        if (dialog && entry.second.parent == dialog && entry.second.id == id && !entry.second.destroying &&
            (!found || entry.second.order < first))
        {
            found = entry.first;
            first = entry.second.order;
        }
    if (!found)
        SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return found;
}

int GetDlgCtrlID(HWND window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    return record ? static_cast<int>(record->id) : 0;
}

int PlatformGetChildWindows(HWND window, HWND *children, int size)
{
    std::vector<std::pair<uint64_t, HWND>> found;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        for (const auto &entry : g_windows)
            if (window && entry.second.parent == window && !entry.second.destroying)
                found.emplace_back(entry.second.order, entry.first);
    }
    std::sort(found.begin(), found.end());
    // Copies at most size handles but returns how many there are, so a caller can ask with a size
    // of 0 first and then make room. The pairs sort by creation order.
    for (int i = 0; i < size && i < static_cast<int>(found.size()); ++i)
        children[i] = found[static_cast<size_t>(i)].second;
    return static_cast<int>(found.size());
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc)
{
    std::lock_guard<std::mutex> guard(g_lock);
    DWORD thread = GetCurrentThreadId();
    if (window)
    {
        WindowRecord *record = FindLocked(window);
        if (!record)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = record->thread;
    }
    else
    {
        // Thread timers get ids of their own.
        id = ++g_lastThreadTimer;
    }
    // Windows keeps timers at least 10 ms apart.
    const UINT elapse = std::max<UINT>(milliseconds, 10);
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(elapse);
    // Setting a timer that already exists restarts it with the new period and procedure, so a
    // window has at most one timer per id.
    for (Timer &timer : g_timers)
        if (timer.window == window && timer.id == id)
        {
            timer.elapse = elapse;
            timer.proc = proc;
            timer.due = due;
            // A window's timer answers 1 and not its id, so that an id of 0 does not look like a
            // failure. A thread timer answers the id it was given, which the caller needs for
            // KillTimer.
            return window ? 1 : id;
        }
    g_timers.push_back(Timer{window, id, thread, elapse, proc, due});
    ThreadQueue &queue = QueueLocked(thread);
    // A thread asleep in GetMessageA worked out its wait without this timer; waking it makes it
    // work out a new one.
    queue.wake.notify_all();
    if (const WinUserDesktopHooks *desktop = g_desktop.load())
        desktop->Wake();
    return window ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const size_t before = g_timers.size();
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(),
                                  [&](const Timer &timer) { return timer.window == window && timer.id == id; }),
                   g_timers.end());
    return g_timers.size() != before ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase)
{
    void *part = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        if (!record)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        const RECT whole = {0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
        const RECT area = rect ? *rect : whole;
        // A further call while the window is invalid widens the area to the rectangle around both:
        // 0, 0, 10, 10 and 20, 20, 30, 30 become 0, 0, 30, 30. The wish to erase also stays once
        // any call has made it.
        if (!record->invalid)
            record->invalidRect = area;
        else
            record->invalidRect = {
                std::min(record->invalidRect.left, area.left), std::min(record->invalidRect.top, area.top),
                std::max(record->invalidRect.right, area.right), std::max(record->invalidRect.bottom, area.bottom)};
        record->invalid = true;
        record->erase = record->erase || erase;
        part = record->desktop;
        // No message is posted, so the owner is woken to find the flag in TakeLocked.
        QueueLocked(record->thread).wake.notify_all();
    }
    if (const WinUserDesktopHooks *desktop = g_desktop.load())
    {
        if (part && desktop->Invalidate)
            desktop->Invalidate(part);
        desktop->Wake();
    }
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT *)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    if (!record)
        return FALSE;
    // The whole window becomes valid whatever rectangle is passed, and the next InvalidateRect
    // starts a new area.
    record->invalid = false;
    record->erase = false;
    return TRUE;
}

BOOL PlatformGetInvalid(HWND window, RECT *rect, BOOL *erase)
{
    std::lock_guard<std::mutex> guard(g_lock);
    WindowRecord *record = FindLocked(window);
    // Only reads the state; the window stays invalid until ValidateRect. The rectangle left in a
    // valid window's record is stale, which is why it is not handed out.
    if (!record || !record->invalid)
        return FALSE;
    if (rect)
        *rect = record->invalidRect;
    if (erase)
        *erase = record->erase ? TRUE : FALSE;
    return TRUE;
}

unsigned long PlatformSdlWindowX11(HWND window)
{
    void *sdl = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        WindowRecord *record = FindLocked(window);
        sdl = record ? record->sdl : nullptr;
    }
    return WinUserSdl::X11Window(sdl);
}
