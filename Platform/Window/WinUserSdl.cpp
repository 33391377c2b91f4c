#include "Platform/Window/WinUserSdl.h"

#include "Platform/Window/ImmBackend.h"

#include "Platform/Direct3D9/D3D9Device.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char *const HWND_DATA = "hwnd";

// The thread that started SDL's video owns its events; 0 while SDL's video is down.
std::atomic<DWORD> g_eventThread{0};
int g_sdlWindows = 0; // touched only on the event thread
// Whether a shown window activated the program on a video driver without a window manager;
// touched only on the event thread.
bool g_activatedWithoutManager = false;

// A key as Windows reports it: the virtual key, the scan code of the PC keyboard's set 1 and
// whether it is one of the extended keys (bit 24 of the key messages' lParam).
struct KeyCode
{
    UINT vk;
    UINT scan;
    bool extended;
};

bool TranslateKey(SDL_Scancode code, Uint16 mods, KeyCode &key)
{
    static const UINT s_letterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                          0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    {
        int i = code - SDL_SCANCODE_A;
        key = {static_cast<UINT>('A' + i), s_letterScan[i], false};
        return true;
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0)
    {
        int i = code - SDL_SCANCODE_1; // 1..9, then 0
        key = {static_cast<UINT>(i == 9 ? '0' : '1' + i), static_cast<UINT>(0x02 + i), false};
        return true;
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    {
        int i = code - SDL_SCANCODE_F1;
        key = {static_cast<UINT>(VK_F1 + i), static_cast<UINT>(i < 10 ? 0x3B + i : 0x57 + (i - 10)), false};
        return true;
    }
    // The keypad's digits and point are cursor keys while Num Lock is off.
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_PERIOD)
    {
        static const UINT s_padScan[11] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53};
        static const UINT s_padOff[11] = {VK_END,  VK_DOWN, VK_NEXT,  VK_LEFT,   VK_CLEAR, VK_RIGHT,
                                          VK_HOME, VK_UP,   VK_PRIOR, VK_INSERT, VK_DELETE};
        int i = code - SDL_SCANCODE_KP_1;
        UINT on = i == 10 ? VK_DECIMAL : i == 9 ? VK_NUMPAD0 : static_cast<UINT>(VK_NUMPAD0 + 1 + i);
        key = {(mods & KMOD_NUM) ? on : s_padOff[i], s_padScan[i], false};
        return true;
    }
    static const struct
    {
        SDL_Scancode code;
        KeyCode key;
    } s_keys[] = {
        {SDL_SCANCODE_RETURN, {VK_RETURN, 0x1C, false}},
        {SDL_SCANCODE_ESCAPE, {VK_ESCAPE, 0x01, false}},
        {SDL_SCANCODE_BACKSPACE, {VK_BACK, 0x0E, false}},
        {SDL_SCANCODE_TAB, {VK_TAB, 0x0F, false}},
        {SDL_SCANCODE_SPACE, {VK_SPACE, 0x39, false}},
        {SDL_SCANCODE_MINUS, {VK_OEM_MINUS, 0x0C, false}},
        {SDL_SCANCODE_EQUALS, {VK_OEM_PLUS, 0x0D, false}},
        {SDL_SCANCODE_LEFTBRACKET, {VK_OEM_4, 0x1A, false}},
        {SDL_SCANCODE_RIGHTBRACKET, {VK_OEM_6, 0x1B, false}},
        {SDL_SCANCODE_BACKSLASH, {VK_OEM_5, 0x2B, false}},
        {SDL_SCANCODE_SEMICOLON, {VK_OEM_1, 0x27, false}},
        {SDL_SCANCODE_APOSTROPHE, {VK_OEM_7, 0x28, false}},
        {SDL_SCANCODE_GRAVE, {VK_OEM_3, 0x29, false}},
        {SDL_SCANCODE_COMMA, {VK_OEM_COMMA, 0x33, false}},
        {SDL_SCANCODE_PERIOD, {VK_OEM_PERIOD, 0x34, false}},
        {SDL_SCANCODE_SLASH, {VK_OEM_2, 0x35, false}},
        {SDL_SCANCODE_NONUSBACKSLASH, {VK_OEM_102, 0x56, false}},
        {SDL_SCANCODE_CAPSLOCK, {VK_CAPITAL, 0x3A, false}},
        {SDL_SCANCODE_PRINTSCREEN, {VK_SNAPSHOT, 0x37, true}},
        {SDL_SCANCODE_SCROLLLOCK, {VK_SCROLL, 0x46, false}},
        {SDL_SCANCODE_PAUSE, {VK_PAUSE, 0x45, false}},
        {SDL_SCANCODE_INSERT, {VK_INSERT, 0x52, true}},
        {SDL_SCANCODE_HOME, {VK_HOME, 0x47, true}},
        {SDL_SCANCODE_PAGEUP, {VK_PRIOR, 0x49, true}},
        {SDL_SCANCODE_DELETE, {VK_DELETE, 0x53, true}},
        {SDL_SCANCODE_END, {VK_END, 0x4F, true}},
        {SDL_SCANCODE_PAGEDOWN, {VK_NEXT, 0x51, true}},
        {SDL_SCANCODE_RIGHT, {VK_RIGHT, 0x4D, true}},
        {SDL_SCANCODE_LEFT, {VK_LEFT, 0x4B, true}},
        {SDL_SCANCODE_DOWN, {VK_DOWN, 0x50, true}},
        {SDL_SCANCODE_UP, {VK_UP, 0x48, true}},
        {SDL_SCANCODE_NUMLOCKCLEAR, {VK_NUMLOCK, 0x45, true}},
        {SDL_SCANCODE_KP_DIVIDE, {VK_DIVIDE, 0x35, true}},
        {SDL_SCANCODE_KP_MULTIPLY, {VK_MULTIPLY, 0x37, false}},
        {SDL_SCANCODE_KP_MINUS, {VK_SUBTRACT, 0x4A, false}},
        {SDL_SCANCODE_KP_PLUS, {VK_ADD, 0x4E, false}},
        {SDL_SCANCODE_KP_ENTER, {VK_RETURN, 0x1C, true}},
        {SDL_SCANCODE_APPLICATION, {VK_APPS, 0x5D, true}},
        {SDL_SCANCODE_LANG1, {VK_HANGUL, 0x72, true}},
        {SDL_SCANCODE_LANG2, {VK_HANJA, 0x71, true}},
        // Windows names both keys of a pair by one virtual key; the right ones of Ctrl and Alt
        // are extended keys, the right Shift is not.
        {SDL_SCANCODE_LCTRL, {VK_CONTROL, 0x1D, false}},
        {SDL_SCANCODE_RCTRL, {VK_CONTROL, 0x1D, true}},
        {SDL_SCANCODE_LSHIFT, {VK_SHIFT, 0x2A, false}},
        {SDL_SCANCODE_RSHIFT, {VK_SHIFT, 0x36, false}},
        {SDL_SCANCODE_LALT, {VK_MENU, 0x38, false}},
        {SDL_SCANCODE_RALT, {VK_MENU, 0x38, true}},
        {SDL_SCANCODE_LGUI, {VK_LWIN, 0x5B, true}},
        {SDL_SCANCODE_RGUI, {VK_RWIN, 0x5C, true}},
    };
    for (const auto &entry : s_keys)
        if (entry.code == code)
        {
            key = entry.key;
            return true;
        }
    return false;
}

HWND WindowOf(Uint32 windowId)
{
    SDL_Window *sdl = SDL_GetWindowFromID(windowId);
    return sdl ? static_cast<HWND>(SDL_GetWindowData(sdl, HWND_DATA)) : nullptr;
}

void PostKey(const SDL_KeyboardEvent &event)
{
    HWND window = WindowOf(event.windowID);
    KeyCode key;
    if (!window || !TranslateKey(event.keysym.scancode, event.keysym.mod, key))
        return;
    const bool down = event.state == SDL_PRESSED;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
    // Alt with a key (Alt itself included) and F10 are system keys, unless Ctrl is down too.
    const bool system = !ctrl && (alt || key.vk == VK_MENU || key.vk == VK_F10);
    DWORD flags = key.scan | (key.extended ? KF_EXTENDED : 0);
    // The context bit: Alt is held while the key goes down or up (Alt's own release has it clear).
    if (alt)
        flags |= KF_ALTDOWN;
    if (!down || event.repeat)
        flags |= KF_REPEAT;
    if (!down)
        flags |= KF_UP;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    PostMessageA(window, message, key.vk, MAKELPARAM(1, flags));
}

// Typed text reaches a narrow window as WM_CHAR in the system code page: one message per byte,
// the lead byte of a double-byte character first.
void PostText(const SDL_TextInputEvent &event)
{
    HWND window = WindowOf(event.windowID);
    if (!window)
        return;
    int units = MultiByteToWideChar(CP_UTF8, 0, event.text, -1, nullptr, 0);
    if (units <= 1)
        return;
    std::vector<WCHAR> wide(static_cast<size_t>(units));
    MultiByteToWideChar(CP_UTF8, 0, event.text, -1, wide.data(), units);
    for (int i = 0; i + 1 < units; ++i)
    {
        char narrow[4];
        BOOL usedDefault = FALSE;
        int bytes = WideCharToMultiByte(CP_ACP, 0, &wide[i], 1, narrow, sizeof(narrow), nullptr, &usedDefault);
        if (bytes <= 0 || usedDefault)
            continue; // not in the code page: nothing a narrow window could take
        for (int b = 0; b < bytes; ++b)
            PostMessageA(window, WM_CHAR, static_cast<BYTE>(narrow[b]), 1);
    }
}

WPARAM MouseKeys(Uint32 buttons)
{
    SDL_Keymod mods = SDL_GetModState();
    WPARAM keys = 0;
    if (buttons & SDL_BUTTON_LMASK)
        keys |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        keys |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        keys |= MK_MBUTTON;
    if (mods & KMOD_SHIFT)
        keys |= MK_SHIFT;
    if (mods & KMOD_CTRL)
        keys |= MK_CONTROL;
    return keys;
}

void PostButton(const SDL_MouseButtonEvent &event)
{
    HWND window = WindowOf(event.windowID);
    if (!window)
        return;
    UINT down = 0;
    switch (event.button)
    {
    case SDL_BUTTON_LEFT:
        down = WM_LBUTTONDOWN;
        break;
    case SDL_BUTTON_RIGHT:
        down = WM_RBUTTONDOWN;
        break;
    case SDL_BUTTON_MIDDLE:
        down = WM_MBUTTONDOWN;
        break;
    default:
        return;
    }
    // down, up and double click follow each other for every button
    UINT message = down + 1;
    if (event.state == SDL_PRESSED)
    {
        bool doubleClick = event.clicks >= 2 && event.clicks % 2 == 0;
        message = doubleClick && (WinUserSdl::WindowClassStyle(window) & CS_DBLCLKS) ? down + 2 : down;
    }
    // The keys report the buttons as they are after this press or release.
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    if (event.state == SDL_PRESSED)
        buttons |= SDL_BUTTON(event.button);
    else
        buttons &= ~SDL_BUTTON(event.button);
    PostMessageA(window, message, MouseKeys(buttons), MAKELPARAM(event.x, event.y));
}

void PostWheel(const SDL_MouseWheelEvent &event)
{
    HWND window = WindowOf(event.windowID);
    SDL_Window *sdl = SDL_GetWindowFromID(event.windowID);
    if (!window || !sdl || event.y == 0)
        return;
    int delta = event.y * WHEEL_DELTA;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED)
        delta = -delta;
    int x = 0, y = 0, left = 0, top = 0;
    Uint32 buttons = SDL_GetMouseState(&x, &y);
    SDL_GetWindowPosition(sdl, &left, &top);
    // The wheel's position is in screen coordinates.
    PostMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(buttons), delta), MAKELPARAM(left + x, top + y));
}

// Window state is sent at once, as Windows sends it, rather than queued.
void SendWindowEvent(const SDL_WindowEvent &event)
{
    HWND window = WindowOf(event.windowID);
    SDL_Window *sdl = SDL_GetWindowFromID(event.windowID);
    if (!window || !sdl)
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    switch (event.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
        SendMessageA(window, WM_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        SendMessageA(window, WM_KILLFOCUS, 0, 0);
        SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        SendMessageA(window, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        SendMessageA(window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(width, height));
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        SendMessageA(window, WM_SIZE, (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                     MAKELPARAM(width, height));
        break;
    default:
        break;
    }
}

void Translate(const SDL_Event &event)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        PostKey(event.key);
        break;
    case SDL_TEXTINPUT: {
        // During a composition the text is its result; else typed characters.
        HWND window = WindowOf(event.text.windowID);
        if (!window || !ImmBackend::Commit(window, event.text.text))
            PostText(event.text);
        break;
    }
    case SDL_TEXTEDITING:
        if (HWND window = WindowOf(event.edit.windowID))
            ImmBackend::Editing(window, event.edit.text, event.edit.start, event.edit.length);
        break;
    case SDL_TEXTEDITING_EXT:
        // A composition too long for the plain event; its text is ours to free.
        if (HWND window = WindowOf(event.editExt.windowID))
            ImmBackend::Editing(window, event.editExt.text, event.editExt.start, event.editExt.length);
        SDL_free(event.editExt.text);
        break;
    case SDL_MOUSEMOTION: {
        HWND window = WindowOf(event.motion.windowID);
        if (window)
            PostMessageA(window, WM_MOUSEMOVE, MouseKeys(event.motion.state),
                         MAKELPARAM(event.motion.x, event.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        PostButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        PostWheel(event.wheel);
        break;
    case SDL_WINDOWEVENT:
        SendWindowEvent(event.window);
        break;
    default:
        break; // SDL_QUIT among them: the close box and the host's signals end the program
    }
}

std::string Utf8Title(LPCSTR title)
{
    if (!title)
        return std::string();
    int units = MultiByteToWideChar(CP_ACP, 0, title, -1, nullptr, 0);
    if (units <= 0)
        return std::string();
    std::vector<WCHAR> wide(static_cast<size_t>(units));
    MultiByteToWideChar(CP_ACP, 0, title, -1, wide.data(), units);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::string();
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, utf8.data(), bytes, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(bytes - 1));
    return utf8;
}
} // namespace

void *WinUserSdl::CreateSdlWindow(HWND window, LPCSTR title, int width, int height, DWORD style)
{
    DWORD self = GetCurrentThreadId();
    DWORD owner = g_eventThread.load();
    if (owner && owner != self)
    {
        OutputDebugStringA("CreateWindowEx: SDL windows belong to the thread that made the first one\n");
        return nullptr;
    }
    if (!owner)
    {
        // The host handles the process's signals itself.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Compositions of any length, rather than cut at SDL's 32 bytes.
        SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            OutputDebugStringA(("CreateWindowEx: SDL video failed: " + std::string(SDL_GetError()) + "\n").c_str());
            return nullptr;
        }
        g_eventThread = self;
    }
    // Every window may carry a Direct3D device, whose OpenGL planes are fixed at creation.
    Uint32 flags = SDL_WINDOW_HIDDEN | PlatformD3D9PrepareWindow();
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if ((style & WS_POPUP) && !(style & WS_CAPTION))
        flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window *sdl = SDL_CreateWindow(Utf8Title(title).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       width > 0 ? width : 1, height > 0 ? height : 1, flags);
    if (!sdl)
    {
        OutputDebugStringA(("CreateWindowEx: " + std::string(SDL_GetError()) + "\n").c_str());
        if (g_sdlWindows == 0)
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            g_eventThread = 0;
        }
        return nullptr;
    }
    SDL_SetWindowData(sdl, HWND_DATA, window);
    ++g_sdlWindows;
    return sdl;
}

void WinUserSdl::DestroySdlWindow(void *sdlWindow)
{
    SDL_DestroyWindow(static_cast<SDL_Window *>(sdlWindow));
    if (--g_sdlWindows == 0)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_eventThread = 0;
        g_activatedWithoutManager = false;
    }
}

void WinUserSdl::SetSdlWindowLimits(void *sdlWindow, int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    SDL_Window *sdl = static_cast<SDL_Window *>(sdlWindow);
    SDL_SetWindowMinimumSize(sdl, minWidth > 0 ? minWidth : 1, minHeight > 0 ? minHeight : 1);
    SDL_SetWindowMaximumSize(sdl, maxWidth > 0 ? maxWidth : 1, maxHeight > 0 ? maxHeight : 1);
}

void WinUserSdl::ShowSdlWindow(void *sdlWindow, int command)
{
    SDL_Window *sdl = static_cast<SDL_Window *>(sdlWindow);
    switch (command)
    {
    case SW_HIDE:
        SDL_HideWindow(sdl);
        break;
    case SW_MINIMIZE:
        SDL_MinimizeWindow(sdl);
        break;
    case SW_MAXIMIZE:
        SDL_ShowWindow(sdl);
        SDL_MaximizeWindow(sdl);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        SDL_ShowWindow(sdl);
        SDL_RestoreWindow(sdl);
        break;
    default:
        SDL_ShowWindow(sdl);
        break;
    }
    // Windows activates a top-level window that a show command brings up. Where a window manager
    // runs, SDL's focus events tell the window so (SendWindowEvent); SDL's offscreen driver has none
    // and never reports a focus, so the first window shown there activates the program itself.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (command == SW_HIDE || command == SW_MINIMIZE || g_activatedWithoutManager || !driver ||
        std::strcmp(driver, "offscreen") != 0)
        return;
    HWND window = static_cast<HWND>(SDL_GetWindowData(sdl, HWND_DATA));
    if (!window || GetParent(window) || (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD))
        return;
    g_activatedWithoutManager = true;
    SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
    SetFocus(window);
}

bool WinUserSdl::IsEventThread()
{
    DWORD owner = g_eventThread.load();
    return owner && owner == GetCurrentThreadId();
}

void WinUserSdl::PumpEvents()
{
    if (!IsEventThread())
        return;
    SDL_Event event;
    // A window procedure may destroy the last window, and SDL with it, while events wait.
    while (IsEventThread() && SDL_PollEvent(&event))
        Translate(event);
}

void WinUserSdl::WaitForEvents(int milliseconds)
{
    if (IsEventThread())
        SDL_WaitEventTimeout(nullptr, milliseconds);
    else
        Sleep(static_cast<DWORD>(milliseconds));
}

unsigned long WinUserSdl::X11Window(void *sdlWindow)
{
    if (!sdlWindow)
        return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window *>(sdlWindow), &info))
        return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11)
        return static_cast<unsigned long>(info.info.x11.window);
#endif
    return 0;
}
