/*
 * Opens a top-level window and turns its messages into calls on borrowed objects. OpenWindow
 * stores the object's address in the window's user data, where ModuleWindowProc finds it and
 * passes the message to WindowProc. That offers it to the IME object, then to the callback or the
 * input target, and mostly ends in the default procedure. RunMessageLoop pumps the calling
 * thread's queue until a quit message, posted by Quit or on WM_CLOSE. No reference is taken on the
 * borrowed objects.
 */
#include "MAppWindow.h"

#include "MIBase2D.h"
#include "MIIme.h"

#include "Platform/Window/WinGdi.h"
#include "Platform/Window/WinUser.h"

namespace
{
const char *const WINDOW_CLASS = "D3D Window";
const uint32_t DEFAULT_STYLE = WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX;
} // namespace

MAppWindow::MAppWindow() : m_hWnd(nullptr), m_hAccel(nullptr), m_pInput(nullptr), m_pCallback(nullptr), m_pIme(nullptr)
{
}

// The handle may be stale or the window bound to another object by now, so the user data is
// cleared only if it still holds this address.
MAppWindow::~MAppWindow()
{
    // A window that outlives its object must not reach it any more.
    if (m_hWnd && IsWindow(m_hWnd) &&
        GetWindowLongPtrA(m_hWnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(static_cast<MAppWindow *>(this)))
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
}

int32_t MAppWindow::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MAppWindow::Release()
{
    return MUnknown::Release();
}

bool MAppWindow::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_APP_WINDOW)
        return Answer(static_cast<MIAppWindow *>(this), out);
    return false;
}

int32_t MAppWindow::RunMessageLoop()
{
    MSG msg{};
    // Looks without taking: a quit that is already next ends the loop at once, and an empty queue
    // leaves msg zeroed, which is not WM_QUIT.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    while (msg.message != WM_QUIT)
    {
        // This does not wait for a message, so OnIdle is called again and again while the queue is
        // empty.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // A key that matches an accelerator has already been sent on as a command and must not
            // be dispatched as a key as well. TranslateMessage posts the WM_CHAR that the IME
            // object passes on as text.
            if (!TranslateAcceleratorA(m_hWnd, m_hAccel, &msg))
            {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        else if (m_pCallback)
            m_pCallback->OnIdle();
    }
    return static_cast<int32_t>(msg.wParam);
}

void MAppWindow::Quit()
{
    // Reaches the loop only when called on the thread that runs it; the 0 becomes the result of
    // RunMessageLoop.
    PostQuitMessage(0);
}

void MAppWindow::Reserved5()
{
}

HWND MAppWindow::OpenWindow(HINSTANCE instance, const char *title, int32_t width, int32_t height, uint32_t style,
                            uint16_t iconId, uint16_t cursorId, uint32_t acceleratorId, MIAppCallback *callback,
                            MIInput *input)
{
    m_pCallback = callback;
    m_pInput = input;

    // Registered on every call; the class made by an earlier call serves as well.
    WNDCLASSA wc{};
    // Without this style the system sends no WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &MAppWindow::ModuleWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(iconId));
    wc.hCursor = LoadCursorA(instance, MAKEINTRESOURCEA(cursorId));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = WINDOW_CLASS;
    RegisterClassA(&wc);

    if (style == 0)
        style = DEFAULT_STYLE;
    // Grows the client rectangle by the frame, which can make left and top negative, hence the
    // differences below. If a frame adds 8 at the sides and bottom and 31 on top, 640 x 480
    // becomes {-8, -31, 648, 488}, a window of 656 x 519.
    RECT outer = {0, 0, width, height};
    AdjustWindowRect(&outer, style, FALSE);
    m_hWnd = CreateWindowExA(0, WINDOW_CLASS, title, style, CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                             outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
    m_hAccel = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(acceleratorId));
    // Bound only now: the messages of the creation go to the default procedure.
    if (m_hWnd)
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<MAppWindow *>(this)));
    return m_hWnd;
}

void MAppWindow::SetIme(MIIme *ime)
{
    m_pIme = ime;
}

LRESULT CALLBACK MAppWindow::ModuleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Must be read back as the type that was stored, since with two bases a base pointer may
    // differ from the object's address. Zero means not yet bound or already unbound.
    auto *self = reinterpret_cast<MAppWindow *>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(window, message, wParam, lParam);
    return self->WindowProc(window, message, wParam, lParam);
}

LRESULT MAppWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A message the IME object consumes reaches neither the cases below nor the default procedure.
    if (m_pIme && m_pIme->HandleWindowMessage(message, static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam)))
        return 1;
    const POINT point = {static_cast<LONG>(LOWORD(lParam)), static_cast<LONG>(HIWORD(lParam))};
    switch (message)
    {
    case WM_CREATE:
        if (m_pCallback)
            m_pCallback->OnCreate();
        break;
    case WM_SIZE:
        if (m_pCallback)
            m_pCallback->OnSize(LOWORD(lParam), HIWORD(lParam));
        break;
    // The callback runs while the window still exists. Returning here keeps the default procedure
    // from destroying the window a second time.
    case WM_CLOSE:
        if (m_pCallback)
            m_pCallback->OnClose();
        DestroyMenu(GetMenu(window));
        DestroyWindow(window);
        PostQuitMessage(0);
        return 0;
    case WM_SETCURSOR:
        if (m_pCallback)
            m_pCallback->OnSetCursor();
        break;
    case WM_GETMINMAXINFO:
        if (lParam)
            reinterpret_cast<MINMAXINFO *>(lParam)->ptMinTrackSize = {100, 100};
        break;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        // 1 for down, 2 for up, plus 4 if the key was already down: a first press gives 1, an
        // auto-repeat 5, a release 6.
        uint32_t flags = message == WM_KEYDOWN ? 1 : 2;
        if (lParam & (LPARAM(1) << 30))
            flags |= 4; // the key was down before
        int32_t key = static_cast<int32_t>(wParam);
        // The message does not say which shift key it was, but the scan code in bits 16 to 23
        // does: an lParam of 0x00360001 gives 0x36, the right one. Another scan code gives 0,
        // which is not passed on.
        if (key == VK_SHIFT)
        {
            const uint32_t scan = (static_cast<uint32_t>(lParam) >> 16) & 0xFF;
            key = scan == 0x2A ? VK_LSHIFT : scan == 0x36 ? VK_RSHIFT : 0;
        }
        if (m_pInput && key != 0)
            m_pInput->KeyInput(key, flags);
        break;
    }
    case WM_MOUSEMOVE:
        // The left button wins when both are held. The point is a local, so its address holds only
        // during the call.
        if (m_pInput)
            m_pInput->MouseMove(&point, (wParam & MK_LBUTTON) ? 1 : (wParam & MK_RBUTTON) ? 2 : 0);
        break;
    case WM_LBUTTONDOWN:
        if (m_pInput)
            m_pInput->LButtonDown(&point);
        break;
    case WM_LBUTTONUP:
        if (m_pInput)
            m_pInput->LButtonUp(&point);
        break;
    case WM_LBUTTONDBLCLK:
        if (m_pInput)
            m_pInput->LButtonDblClk(&point);
        break;
    default:
        break;
    }
    // Messages handled above with a break still get the system's own treatment.
    return DefWindowProcA(window, message, wParam, lParam);
}
