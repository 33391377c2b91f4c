/*
 * Connects the engine to Direct3D 9 rendering, DirectInput and sound, and translates window
 * messages into queued engine messages. The 3D library is obtained in InitRdrEngine and held until
 * FinishRdrEngine; the device-object and render calls are forwarded to it and do nothing while it
 * is absent. Each Init method leaves what it made in place when it fails, so the matching Finish
 * method has to run after a failure as well. OnWndProc keeps the modifier bits and the last mouse
 * position that later messages carry, and passes what it does not answer to the base layer.
 */
#include "QxCGameEngineDX9.h"

#include "CDIMouse.h"
#include "CDirectInput8.h"
#include "ISystemManager.h"
#include "QxCConsole.h"
#include "QxCSoundMgrMiles.h"
#include "QxIConHandler.h"
#include "QxIObject.h"
#include "QxMESSAGE.h"
#include "VaIVane3D3.h"

#include "KoLogger3.h"
#include "Platform/Direct3D9/DxErr.h"
#include "Platform/Window/WinUser.h"

namespace
{
// The modifier bits.
enum
{
    // The bits are added together: Shift pressed on the main block gives 4 + 8 = 12. Control is 1
    // and Alt 2 here, the reverse of the Windows hot-key flags with the same names.
    MOD_CONTROL = 1,
    MOD_ALT = 2,
    MOD_SHIFT = 4,
    MOD_KEY = 8,
};

// The mouse's range: the screen the game was laid out for, and the wheel's travel.
const int MOUSE_MAX_X = 800;
const int MOUSE_MAX_Y = 600;
const int MOUSE_MAX_Z = 1000;

// Bit 24 of a key message's lParam marks an extended key, such as the right Control or the arrow
// keys beside the number pad.
const LPARAM KEY_EXTENDED = LPARAM(1) << 24;
// The input method's own candidate and composition windows are not shown: the game draws them.
const LPARAM IME_SHOW_OWN_WINDOWS_MASK = 0x7FFFFFF0;

// Answers 0 for an ordinary key, so setting or clearing the result leaves the modifiers as they
// were. Left and right keys both arrive under the common key code.
int ModifierOf(WPARAM key)
{
    switch (key)
    {
    case VK_SHIFT:
        return MOD_SHIFT;
    case VK_CONTROL:
        return MOD_CONTROL;
    case VK_MENU:
        return MOD_ALT;
    default:
        return 0;
    }
}

// Message values carry an int's meaning in a pointer-sized field.
DWORD_PTR Value(int32_t value)
{
    // Going through the signed pointer-sized type keeps the sign: -7 fills the upper half with
    // ones, and a receiver that narrows the value to int gets -7 back.
    return static_cast<DWORD_PTR>(static_cast<LONG_PTR>(value));
}
} // namespace

const KoCRTClass QxCGameEngineDX9::rtClass = {"QxCGameEngineDX9", 5, static_cast<int32_t>(sizeof(QxCGameEngineDX9)),
                                              nullptr};

// Starting at (-1, -1) makes a first move to exactly that point count as a repeat. Clear leaves
// the pair alone because it belongs to the process, not to one engine.
int32_t QxCGameEngineDX9::ms_nPrevMouseX = -1;
int32_t QxCGameEngineDX9::ms_nPrevMouseY = -1;

QxCGameEngineDX9::QxCGameEngineDX9(crICore *core)
    : QxCGameEngineDX(core), m_pVane3D3(nullptr), m_pDirectInput(nullptr), m_pMouse(nullptr), m_nModifier(0),
      m_bRender(1), m_bHWColorCursor(0), m_nLastMouseX(0), m_nLastMouseY(0), m_bSizeMove(0)
{
    // Virtual calls do not reach a derived class during construction; the qualified name makes it
    // plain that this class's version runs.
    QxCGameEngineDX9::Clear();
}

QxCGameEngineDX9::~QxCGameEngineDX9() = default;

// Forgets the pointers without releasing or deleting anything, so the Finish methods must have run
// before it if something is held.
void QxCGameEngineDX9::Clear()
{
    QxCGameEngineDX::Clear();
    m_pVane3D3 = nullptr;
    m_pDirectInput = nullptr;
    m_pMouse = nullptr;
    m_nModifier = 0;
    m_bRender = 1;
    m_bHWColorCursor = 0;
    m_bSizeMove = 0;
}

// ---- the 3D library ---------------------------------------------------------------------------

VaIVane3D3 *QxCGameEngineDX9::GetVane3D3()
{
    return m_pVane3D3;
}

int QxCGameEngineDX9::InitRdrEngine(VaINITINFO *settings)
{
    g_Log.PrintS("Querying 3D Engine...\n");
    // A missing system manager and a missing plug-in both end as a null pointer and take the same
    // failure path.
    m_pVane3D3 = m_pSystemMgr ? static_cast<VaIVane3D3 *>(
                                    m_pSystemMgr->QueryPlugIn(VANE3D3_CATEGORY, VAIVANE3D3_NAME, VAIVANE3D3_VERSION))
                              : nullptr;
    if (!m_pVane3D3)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Querying 3D Engine plug-in failed!\n");
        return 0;
    }
    g_Log.PrintE("Ok.\n");
    g_Log.PrintS("Initialize 3D Engine...\n");
    // The device objects are asked for only after Init has succeeded.
    if (m_pVane3D3->Init(settings) && m_pVane3D3->InitDeviceObjects())
    {
        g_Log.PrintE("Ok.\n");
        return 1;
    }
    // The library stays held; FinishRdrEngine lets it go.
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("Initializing Vane3D3 failed!\n");
    return 0;
}

int QxCGameEngineDX9::FinishRdrEngine()
{
    if (m_pVane3D3)
    {
        // The device objects go while the library still runs, and the reference goes last.
        // Clearing the pointer makes a second call harmless, and the same steps also clean up
        // after a failed InitRdrEngine.
        m_pVane3D3->DeleteDeviceObjects();
        m_pVane3D3->Finish();
        m_pVane3D3->Release();
        m_pVane3D3 = nullptr;
    }
    return 1;
}

int QxCGameEngineDX9::InitDeviceObjects()
{
    if (!m_pVane3D3)
        return 1;
    m_pVane3D3->InitDeviceObjects();
    // Cleared first, so without a device or its capabilities the engine falls back to moving the
    // device's cursor itself.
    m_bHWColorCursor = 0;
    IDirect3DDevice9 *device = m_pVane3D3->GetDevice();
    D3DCAPS9 caps;
    if (device && SUCCEEDED(device->GetDeviceCaps(&caps)))
        m_bHWColorCursor = (caps.CursorCaps & D3DCURSORCAPS_COLOR) ? 1 : 0;
    return 1;
}

int QxCGameEngineDX9::RestoreDeviceObjects()
{
    if (m_pVane3D3)
        m_pVane3D3->RestoreDeviceObjects();
    return 1;
}

int QxCGameEngineDX9::InvalidateDeviceObjects()
{
    if (m_pVane3D3)
        m_pVane3D3->InvalidateDeviceObjects();
    return 1;
}

int QxCGameEngineDX9::DeleteDeviceObjects()
{
    if (m_pVane3D3)
        m_pVane3D3->DeleteDeviceObjects();
    return 1;
}

int QxCGameEngineDX9::FrameMove()
{
    // Both conditions lead to 1, so a caller cannot tell a skipped phase from one that ran.
    if (m_pVane3D3 && m_bRender)
        m_pVane3D3->FrameMove();
    return 1;
}

int QxCGameEngineDX9::Rendering()
{
    if (m_pVane3D3 && m_bRender)
        m_pVane3D3->Render();
    return 1;
}

int QxCGameEngineDX9::PostRendering()
{
    if (m_pVane3D3 && m_bRender)
        m_pVane3D3->PostRender();
    return 1;
}

int QxCGameEngineDX9::Resize3DDeviceObjects()
{
    IDirect3DDevice9 *device = m_pVane3D3 ? m_pVane3D3->GetDevice() : nullptr;
    // Nothing to do without a device, while the device works, or while rendering is off. The order
    // matters, since the device is asked for its state only once it is known to exist.
    if (!device || SUCCEEDED(device->TestCooperativeLevel()) || !m_bRender)
        return 1;
    // Direct3D 9 refuses a Reset while resources in the default memory pool are still alive, so
    // they are dropped first. This class's own version answers 1; a 0 can come only from an
    // override.
    if (!InvalidateDeviceObjects())
        return 0;
    const HRESULT hr = device->Reset(m_pVane3D3->GetDisplay()->GetPresentParameters());
    // After a failed Reset the device objects stay invalidated. A later call finds the device
    // still lost and goes through the same steps again.
    if (FAILED(hr))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s\n", DXGetErrorString9A(hr));
        return 0;
    }
    return RestoreDeviceObjects() ? 1 : 0;
}

// ---- input and sound --------------------------------------------------------------------------

int QxCGameEngineDX9::InitInputDevice()
{
    // Holds the message of the first step that failed; null means that both objects were made.
    const char *failure = nullptr;
    m_pDirectInput = new CDirectInput8(m_hInstance);
    // The constructor cannot return an error, so success is read from the interface it should have
    // obtained.
    if (!m_pDirectInput->m_pDI)
    {
        failure = "Create DirectInput failed!\n";
    }
    else
    {
        m_nModifier = 0;
        // The mouse is bound to the engine's window, so m_hWnd has to be set before this method is
        // called.
        m_pMouse = new CDIMouse(m_pDirectInput, m_hWnd);
        if (!m_pMouse->IsCreated())
            failure = "Create DIMouse failed!\n";
    }
    if (failure)
    {
        // What was made stays for FinishInputDevice.
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s", failure);
        return 0;
    }
    // Positions are held within these limits: a reading of 5000 on each axis becomes 800, 600 and
    // 1000.
    m_pMouse->SetRange(0, 0, MOUSE_MAX_X, MOUSE_MAX_Y, 0, MOUSE_MAX_Z);
    return 1;
}

int QxCGameEngineDX9::FinishInputDevice()
{
    if (m_pMouse)
    {
        // The mouse was made from the DirectInput object, so it is let go and deleted first.
        // Either pointer may be null after a failed or missing InitInputDevice.
        m_pMouse->Unacquire();
        delete m_pMouse;
        m_pMouse = nullptr;
    }
    delete m_pDirectInput;
    m_pDirectInput = nullptr;
    return 1;
}

int QxCGameEngineDX9::ProcessInput()
{
    return 1;
}

int QxCGameEngineDX9::InitSoundDevice(KoCIRD *archive)
{
    QxCSoundMgrMiles *manager = new QxCSoundMgrMiles;
    // Stored before Init is tried, so a manager whose device failed is still there for callers and
    // for FinishSoundDevice to delete. The method answers 1 either way.
    m_pSoundMgr = manager;
    if (!manager->Init(archive, QXS_CHANNEL_16, QXS_BITS_16, QXS_RATE_22050, QXS_STEREO_STEREO,
                       QXS_3DPROVIDER_MILES_FAST_2D))
        g_Log.Print("Cannot init sound device.\n");
    return 1;
}

int QxCGameEngineDX9::FinishSoundDevice()
{
    if (m_pSoundMgr)
    {
        // This layer made the manager (InitSoundDevice).
        QxCSoundMgrMiles *manager = static_cast<QxCSoundMgrMiles *>(m_pSoundMgr);
        manager->Finish();
        delete manager;
        m_pSoundMgr = nullptr;
    }
    return 1;
}

// ---- the frame step and the window ------------------------------------------------------------

int QxCGameEngineDX9::MainProcess()
{
    // Input is asked for before the base step, which is the one that delivers the queued engine
    // messages.
    if (m_bActive)
        ProcessInput();
    return QxCGameEngineDX::MainProcess();
}

int QxCGameEngineDX9::KeyReceiver()
{
    // Each link may be missing: no console, a closed one, no handler, or a handler without an
    // owner all lead to broadcast. With an owner of id 7, key messages go to 7 alone.
    if (m_pConsole && m_pConsole->IsActivated())
    {
        QxIConHandler *handler = m_pConsole->GetHandler();
        QxIObject *owner = handler ? handler->GetOwner() : nullptr;
        if (owner)
            return owner->GetID();
    }
    return QXRECV_BROADCAST;
}

void QxCGameEngineDX9::PostButton(int msg, LPARAM lParam)
{
    // LOWORD and HIWORD are unsigned, so an x of -1 is posted as 65535, unlike in WM_MOUSEMOVE.
    // The position is kept for a double click that follows.
    m_nLastMouseX = LOWORD(lParam);
    m_nLastMouseY = HIWORD(lParam);
    PostMsg(QXRECV_ENGINE, QXRECV_BROADCAST, msg, m_nLastMouseX, Value(m_nLastMouseY), Value(m_nModifier));
}

void QxCGameEngineDX9::EnterModalLoop()
{
    // While a window is dragged, sized or in a menu, Windows runs its own message loop, so the
    // mouse is given up and the library paused until LeaveModalLoop.
    if (m_pMouse)
        m_pMouse->Unacquire();
    if (m_pVane3D3)
        m_pVane3D3->SetActive(0);
}

void QxCGameEngineDX9::LeaveModalLoop()
{
    if (m_pMouse)
        m_pMouse->Acquire();
    if (m_pVane3D3)
        m_pVane3D3->SetActive(1);
}

LRESULT QxCGameEngineDX9::OnWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A case that breaks goes on to the base layer's handler as well; one that returns ends the
    // message here.
    switch (message)
    {
    case WM_SIZE:
        if (m_pVane3D3)
            m_pVane3D3->SetActive(wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE ? 0 : 1);
        break;

    case WM_ACTIVATEAPP:
        m_bActive = wParam ? 1 : 0;
        // Keys released while another application was in front sent no message here, so the old
        // bits could otherwise stay set.
        if (m_bActive)
            m_nModifier = 0;
        break;

    case WM_SETCURSOR:
        // Answering 1 stops Windows from putting the window class's cursor back. While inactive,
        // the message goes on to the default handling.
        if (m_bActive && m_pVane3D3)
        {
            if (IDirect3DDevice9 *device = m_pVane3D3->GetDevice())
            {
                if (!m_bHWColorCursor)
                    SetCursor(nullptr);
                device->ShowCursor(TRUE);
            }
            return 1;
        }
        break;

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The bits change before posting, so a modifier's own message already carries it: left
        // Control gives 1 + 8 = 9, right Control, an extended key, just 1.
        m_nModifier |= ModifierOf(wParam);
        if (!(lParam & KEY_EXTENDED))
            m_nModifier |= MOD_KEY;
        // Bit 30 of lParam is the key's previous state, so the last value is 0 for a first press
        // and 1 for auto-repeat.
        PostMsg(QXRECV_ENGINE, KeyReceiver(), QXMSG_KEYDOWN, static_cast<int>(wParam), Value(m_nModifier),
                DWORD_PTR((lParam >> 30) & 1));
        // Ending here keeps system keys from the default procedure, which would open the window
        // menu on Alt or turn Alt+F4 into a close command.
        return 0;

    case WM_SYSCHAR:
        // The default procedure would look for a menu entry with this letter and beep when there
        // is none.
        return 0;

    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Cleared before posting, so a modifier's release no longer carries it. The main-block bit
        // goes with any such key's release, even if another is still down.
        m_nModifier &= ~ModifierOf(wParam);
        if (!(lParam & KEY_EXTENDED))
            m_nModifier &= ~MOD_KEY;
        PostMsg(QXRECV_ENGINE, KeyReceiver(), QXMSG_KEYUP, static_cast<int>(wParam), Value(m_nModifier), DWORD_PTR{0});
        return 0;

    case WM_CHAR:
        PostMsg(QXRECV_ENGINE, QXRECV_BROADCAST, QXMSG_CHAR, static_cast<int>(wParam), static_cast<DWORD_PTR>(lParam),
                DWORD_PTR{0});
        break;

    case WM_MOUSEMOVE:
        if (m_bActive && m_pVane3D3)
        {
            if (IDirect3DDevice9 *device = m_pVane3D3->GetDevice())
            {
                // The cast to SHORT keeps coordinates negative to the left of or above the client
                // area, which happens while the mouse is captured.
                const int32_t x = static_cast<SHORT>(LOWORD(lParam));
                const int32_t y = static_cast<SHORT>(HIWORD(lParam));
                m_nLastMouseX = x;
                m_nLastMouseY = y;
                // Windows also sends WM_MOUSEMOVE when the mouse has not moved, so repeats of the
                // last position are dropped.
                if (x != ms_nPrevMouseX || y != ms_nPrevMouseY)
                {
                    if (!m_bHWColorCursor)
                    {
                        POINT point = {x, y};
                        // The message gives client coordinates, but the device's cursor is placed
                        // in screen coordinates.
                        ClientToScreen(window, &point);
                        device->SetCursorPosition(point.x, point.y, 0);
                    }
                    PostMsg(QXRECV_ENGINE, QXRECV_BROADCAST, QXMSG_MOUSEMOVE, x, Value(y), Value(m_nModifier));
                    ms_nPrevMouseX = x;
                    ms_nPrevMouseY = y;
                }
            }
        }
        return 1;

    case WM_LBUTTONDOWN:
        PostButton(QXMSG_LBUTTONDOWN, lParam);
        // With the capture, the release arrives here even if the mouse has left the window by
        // then.
        SetCapture(window);
        break;
    case WM_LBUTTONUP:
        PostButton(QXMSG_LBUTTONUP, lParam);
        ReleaseCapture();
        break;
    case WM_RBUTTONDOWN:
        PostButton(QXMSG_RBUTTONDOWN, lParam);
        SetCapture(window);
        break;
    case WM_RBUTTONUP:
        PostButton(QXMSG_RBUTTONUP, lParam);
        ReleaseCapture();
        break;
    case WM_MBUTTONDOWN:
        PostButton(QXMSG_MBUTTONDOWN, lParam);
        SetCapture(window);
        break;
    case WM_MBUTTONUP:
        PostButton(QXMSG_MBUTTONUP, lParam);
        ReleaseCapture();
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        const int msg = message == WM_LBUTTONDBLCLK   ? QXMSG_LBUTTONDBLCLK
                        : message == WM_RBUTTONDBLCLK ? QXMSG_RBUTTONDBLCLK
                                                      : QXMSG_MBUTTONDBLCLK;
        // Uses the position stored by the last button or move message, not the one in this
        // message's lParam.
        PostMsg(QXRECV_ENGINE, QXRECV_BROADCAST, msg, m_nLastMouseX, Value(m_nLastMouseY), Value(m_nModifier));
        break;
    }

    case WM_MOUSEWHEEL:
        // The wheel delta is signed, 120 for each notch forward and -120 for each back. No
        // position is passed; lParam holds screen coordinates here, unlike in the other mouse
        // messages.
        PostMsg(QXRECV_ENGINE, QXRECV_BROADCAST, QXMSG_MOUSEWHEEL, GET_WHEEL_DELTA_WPARAM(wParam), DWORD_PTR{0},
                Value(m_nModifier));
        break;

    case WM_ENTERSIZEMOVE:
        m_bSizeMove = 1;
        EnterModalLoop();
        break;
    case WM_ENTERMENULOOP:
        EnterModalLoop();
        break;
    case WM_EXITSIZEMOVE:
        // The flag makes the end count once, whether this message or WM_CAPTURECHANGED comes
        // first.
        if (m_bSizeMove)
        {
            m_bSizeMove = 0;
            LeaveModalLoop();
        }
        break;
    case WM_EXITMENULOOP:
        LeaveModalLoop();
        break;
    // This message also follows the ReleaseCapture of an ordinary button release, so without the
    // flag each click would reacquire the mouse and reactivate the library.
    case WM_CAPTURECHANGED:
        // A size or move that ends without its exit message still gives the mouse back.
        if (m_bSizeMove)
        {
            LeaveModalLoop();
            m_bSizeMove = 0;
        }
        break;

    case WM_IME_SETCONTEXT:
        // Clears bit 31 and the low four bits before the default handling sees the value:
        // 0xC000000F becomes 0x40000000.
        lParam &= IME_SHOW_OWN_WINDOWS_MASK;
        break;

    default:
        break;
    }
    return QxCGameEngineDX::OnWndProc(window, message, wParam, lParam);
}

int QxCGameEngineDX9::GetClassType()
{
    return 5;
}

const KoCRTClass *QxCGameEngineDX9::GetRTClass() const
{
    return &rtClass;
}
