/*
 * Checks the Direct3D 9 layer against fakes of the device, the 3D library, the system manager and
 * DirectInput. Window messages are given straight to the engine, and the tests compare the engine
 * messages that result, the calls the library recorded and the state of the cursor, the capture
 * and the mouse. Many tables are sequences rather than independent cases, since modifiers, the
 * last mouse position and the size-move flag carry over from one row to the next. The fixture
 * brings up just the bare engine; a test that needs the 3D library or the input device adds it.
 */
#include "QxDX9TestUtil.h"

#include "CDIMouse.h"
#include "QxIConHandler.h"
#include "QxCObject.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/FakeDirectInput.h"
#include "TestSupport/QxTestCore.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Owns one window and one engine per test. The fakes are members, so they are still alive when
// TearDown makes the engine let go of them.
class QxCGameEngineDX9Test : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        WNDCLASSA wc{};
        // The window has the plain default procedure and no link to the engine, so nothing reaches
        // the engine except what a test hands to it.
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "QxDX9Test";
        ASSERT_NE(0, RegisterClassA(&wc));
        m_hWnd = CreateWindowExA(0, "QxDX9Test", "", WS_OVERLAPPED, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        m_pEngine = new QxTestEngineDX9;
        // Set before Init because no code here creates a window for the engine; the input device
        // later binds to this handle.
        m_pEngine->m_hWnd = m_hWnd;
        ASSERT_EQ(1, m_pEngine->Init());
    }
    void TearDown() override
    {
        // The Finish methods accept that nothing was made, so they run for each test, whichever
        // parts it brought up.
        m_pEngine->FinishInputDevice();
        m_pEngine->FinishRdrEngine();
        m_pEngine->Finish();
        // The last reference must go here; another result means that a test or the engine kept one
        // too many.
        EXPECT_EQ(0, m_pEngine->Release());
        // A button-down message may have left the mouse captured by this window.
        ReleaseCapture();
        DestroyWindow(m_hWnd);
        UnregisterClassA("QxDX9Test", nullptr);
    }

    // The engine with the recording 3D library obtained and its device objects made.
    void HoldLibrary()
    {
        m_Manager.m_pPlugIn = &m_Library;
        // The device has to be in place before InitDeviceObjects, which reads its cursor
        // capability. A test that wants a colour cursor therefore sets the capability before it
        // calls this helper.
        m_Library.m_pDevice = &m_Device;
        m_pEngine->Initialize(&m_Manager);
        VaINITINFO info = {m_hWnd, 64, 48, 32, 0, 0, 0, 1, nullptr};
        ASSERT_EQ(1, m_pEngine->InitRdrEngine(&info));
        // InitRdrEngine makes the library's objects directly; the engine's own InitDeviceObjects
        // is needed as well because it sets the colour-cursor flag.
        ASSERT_EQ(1, m_pEngine->InitDeviceObjects());
        // Empties the record, so a test sees only the calls that it causes itself.
        m_Library.TakeCalls();
    }

    // Passes one window message to the engine, checks the direct answer, and returns the engine
    // messages that were waiting afterwards. An empty result means that nothing was posted.
    std::vector<QxDispatched> Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT expected)
    {
        EXPECT_EQ(expected, m_pEngine->Window(message, wParam, lParam)) << "message " << message;
        return m_pEngine->Deliver();
    }

    HWND m_hWnd = nullptr;
    QxTestEngineDX9 *m_pEngine = nullptr;
    FakeD3DDevice m_Device;
    RecordingVane3D3 m_Library;
    FakeSystemManager m_Manager;
};

TEST_F(QxCGameEngineDX9Test, IsTheDirect3D9LayerOfClassTypeFive)
{
    EXPECT_EQ(5, m_pEngine->GetClassType());
    EXPECT_STREQ("QxCGameEngineDX9", m_pEngine->GetRTClass()->m_lpszClassName);
    void *answer = m_pEngine->QueryInterface("QxIGameEngine", 1);
    EXPECT_EQ(static_cast<QxIGameEngine *>(m_pEngine), answer);
    // Gives back the reference that the successful query took; the engine's first one remains for
    // TearDown.
    EXPECT_EQ(1, m_pEngine->Release());
    // The right name with another version is refused, and a refused query takes no reference.
    EXPECT_EQ(nullptr, m_pEngine->QueryInterface("QxIGameEngine", 0x02000001));

    // The core is held once for the engine's life, whatever the layers, and a layer above sees
    // that one core.
    struct CoreView : QxCGameEngineDX9
    {
        using QxCGameEngineDX9::QxCGameEngineDX9;
        // m_pCore is protected, so only a derived class can show what the layers above would see.
        crICore *Core()
        {
            return m_pCore;
        }
    };
    QxTestCore core;
    CoreView *engine = new CoreView(&core);
    // Three constructors pass the core along, yet just one reference is taken.
    EXPECT_EQ(1, core.m_nRefs);
    EXPECT_EQ(&core, engine->Core());
    EXPECT_EQ(2, engine->AddRef());
    EXPECT_EQ(1, engine->Release());
    EXPECT_EQ(0, engine->Release());
    // The core's reference is given back when the engine's last one goes.
    EXPECT_EQ(0, core.m_nRefs);
}

TEST_F(QxCGameEngineDX9Test, KeysBecomeKeyMessagesWithTheModifierBits)
{
    const int SCAN_CTRL = 0x1D, SCAN_A = 0x1E, SCAN_ALT = 0x38, SCAN_SHIFT = 0x2A;
    const int B = QXRECV_BROADCAST;
    // The expected entries list the receiver, the message number, the key, the modifier bits and
    // the repeat flag. Message 13 is a key going down and 14 one coming up.
    struct Step
    {
        UINT message;
        WPARAM key;
        LPARAM data;
        std::vector<QxDispatched> expected;
    };
    // The rows build on each other. After both Controls are up the bits are 0; Alt down gives 2 +
    // 8 = 10, Shift down adds 4 for 14, and Alt up takes away 2 and 8, leaving Shift's 4.
    const Step steps[] = {
        // Left Control, then A: both carry Control and a main-block key (1 + 8).
        {WM_KEYDOWN, VK_CONTROL, KeyData(SCAN_CTRL, false, false, false), {{B, 13, VK_CONTROL, 9, 0}}},
        {WM_KEYDOWN, 'A', KeyData(SCAN_A, false, false, false), {{B, 13, 'A', 9, 0}}},
        {WM_KEYDOWN, 'A', KeyData(SCAN_A, false, true, false), {{B, 13, 'A', 9, 1}}}, // auto-repeat
        {WM_KEYUP, 'A', KeyData(SCAN_A, false, true, true), {{B, 14, 'A', 1, 0}}},
        {WM_KEYUP, VK_CONTROL, KeyData(SCAN_CTRL, false, true, true), {{B, 14, VK_CONTROL, 0, 0}}},
        // Right Control is an extended key: no main-block bit.
        {WM_KEYDOWN, VK_CONTROL, KeyData(SCAN_CTRL, true, false, false), {{B, 13, VK_CONTROL, 1, 0}}},
        {WM_KEYUP, VK_CONTROL, KeyData(SCAN_CTRL, true, true, true), {{B, 14, VK_CONTROL, 0, 0}}},
        // Alt comes as a system key, Shift as a plain one.
        {WM_SYSKEYDOWN, VK_MENU, KeyData(SCAN_ALT, false, false, false), {{B, 13, VK_MENU, 10, 0}}},
        {WM_KEYDOWN, VK_SHIFT, KeyData(SCAN_SHIFT, false, false, false), {{B, 13, VK_SHIFT, 14, 0}}},
        {WM_SYSKEYUP, VK_MENU, KeyData(SCAN_ALT, false, true, true), {{B, 14, VK_MENU, 4, 0}}},
        {WM_SYSCHAR, 'x', KeyData(0x2D, false, false, false), {}},
    };
    // All these messages are answered with 0, WM_SYSCHAR included, although that one posts
    // nothing.
    for (const Step &step : steps)
        EXPECT_EQ(step.expected, Send(step.message, step.key, step.data, 0)) << "key " << step.key;

    // A character carries the key data; activation forgets the modifiers.
    const LPARAM data = KeyData(SCAN_A, false, false, false);
    // For message 15 the first value is the raw key data, where key messages have the modifier
    // bits.
    EXPECT_EQ((std::vector<QxDispatched>{{B, 15, 'a', DWORD_PTR(data), 0}}), Send(WM_CHAR, 'a', data, 0));
    Send(WM_ACTIVATEAPP, TRUE, 0, 0);
    EXPECT_EQ(1, m_pEngine->m_bActive);
    EXPECT_EQ((std::vector<QxDispatched>{{B, 14, VK_SHIFT, 0, 0}}),
              Send(WM_KEYUP, VK_SHIFT, KeyData(SCAN_SHIFT, true, true, true), 0));
    Send(WM_ACTIVATEAPP, FALSE, 0, 0);
    EXPECT_EQ(0, m_pEngine->m_bActive);
}

// Supplies an owner for the console's handler; the other overrides are empty because no command is
// run here.
class OwnerHandler : public QxIConHandler
{
  public:
    void OnAttach() override
    {
    }
    QxIObject *GetOwner() override
    {
        return m_pOwner;
    }
    int ProcessTokens(char **, int) override
    {
        return 0;
    }
    void ProcessLine(char *) override
    {
    }
    QxIObject *m_pOwner = nullptr;
};

TEST_F(QxCGameEngineDX9Test, KeysGoToTheConsoleOwnerOnlyWhileTheConsoleIsOpenWithAHandler)
{
    QxCConsole console;
    console.Init();
    // The console lives on this test's stack while the engine lives until TearDown, so the pointer
    // is taken back at the end.
    m_pEngine->m_pConsole = &console;
    QxCObject owner;
    // This id is what the key messages must carry as their receiver in the last case.
    owner.SetID(7);
    OwnerHandler handler;
    handler.m_pOwner = &owner;

    struct Case
    {
        bool activated;
        bool withHandler;
        int receiver;
    };
    // The two cases with a handler come last because the loop sets the handler but never takes it
    // away again.
    const Case cases[] = {{false, false, QXRECV_BROADCAST},
                          {true, false, QXRECV_BROADCAST},
                          {false, true, QXRECV_BROADCAST},
                          {true, true, 7}};
    for (const Case &c : cases)
    {
        if (c.withHandler)
            console.SetHandler(&handler);
        console.SetActivate(c.activated ? 1 : 0);
        // Press and release are both checked, since each works out the receiver for itself.
        const LPARAM down = KeyData(0x1E, false, false, false), up = KeyData(0x1E, false, true, true);
        const auto pressed = Send(WM_KEYDOWN, 'A', down, 0);
        const auto released = Send(WM_KEYUP, 'A', up, 0);
        const auto typed = Send(WM_CHAR, 'a', down, 0);
        // Stops the test before the element is read if nothing was posted.
        ASSERT_EQ(1u, pressed.size());
        ASSERT_EQ(1u, released.size());
        EXPECT_EQ(c.receiver, pressed[0].receiver);
        EXPECT_EQ(c.receiver, released[0].receiver);
        // Holds even in the last case, where the key messages go to the owner.
        EXPECT_EQ(QXRECV_BROADCAST, typed.at(0).receiver); // characters go to everyone
    }
    m_pEngine->m_pConsole = nullptr;
    console.Finish();
}

TEST_F(QxCGameEngineDX9Test, ButtonsAndTheWheelCarryPositionAndModifiers)
{
    const int B = QXRECV_BROADCAST;
    // Shift stays down for the whole table, so each row's message should carry 4 + 8 = 12.
    Send(WM_KEYDOWN, VK_SHIFT, KeyData(0x2A, false, false, false), 0);
    const DWORD_PTR mods = 12; // Shift and a main-block key
    struct Step
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        QxDispatched expected;
        HWND capture; // who has the mouse afterwards
    };
    // Order matters, as a double click repeats the position of the row before it: (99, 99) in its
    // own lParam is ignored and (11, 21) is reported. The wheel rows report a signed delta and no
    // position, even with (300, 300) in lParam.
    const Step steps[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), {B, 4, 10, 20, mods}, m_hWnd},
        {WM_LBUTTONUP, 0, MAKELPARAM(11, 21), {B, 5, 11, 21, mods}, nullptr},
        {WM_LBUTTONDBLCLK, 0, MAKELPARAM(99, 99), {B, 6, 11, 21, mods}, nullptr},    // the last position
        {WM_RBUTTONDOWN, 0, MAKELPARAM(0xFFFF, 3), {B, 7, 0xFFFF, 3, mods}, m_hWnd}, // not sign-extended
        {WM_RBUTTONUP, 0, MAKELPARAM(1, 2), {B, 8, 1, 2, mods}, nullptr},
        {WM_RBUTTONDBLCLK, 0, 0, {B, 9, 1, 2, mods}, nullptr},
        {WM_MBUTTONDOWN, 0, MAKELPARAM(5, 6), {B, 10, 5, 6, mods}, m_hWnd},
        {WM_MBUTTONUP, 0, MAKELPARAM(7, 8), {B, 11, 7, 8, mods}, nullptr},
        {WM_MBUTTONDBLCLK, 0, 0, {B, 12, 7, 8, mods}, nullptr},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(300, 300), {B, 3, -120, 0, mods}, nullptr},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0, {B, 3, 240, 0, mods}, nullptr},
    };
    for (const Step &step : steps)
    {
        EXPECT_EQ((std::vector<QxDispatched>{step.expected}), Send(step.message, step.wParam, step.lParam, 0))
            << "message " << step.message;
        // A press takes the capture and a release gives it up; double clicks and the wheel leave
        // it free.
        EXPECT_EQ(step.capture, GetCapture()) << "message " << step.message;
    }
}

TEST_F(QxCGameEngineDX9Test, MouseMovesArePostedOncePerPositionWhileActiveWithADevice)
{
    const LPARAM at10 = MAKELPARAM(10, 20);
    // Inactive, then active without a 3D library: nothing, but the move is taken.
    EXPECT_TRUE(Send(WM_MOUSEMOVE, 0, at10, 1).empty());
    // Being active is not enough: without the library there is no device to ask for.
    Send(WM_ACTIVATEAPP, TRUE, 0, 0);
    EXPECT_TRUE(Send(WM_MOUSEMOVE, 0, at10, 1).empty());
    HoldLibrary();

    const int B = QXRECV_BROADCAST;
    // The previous position starts at (-1, -1) and is shared by the whole process, so this holds
    // only if no earlier test in the run has posted a move.
    EXPECT_TRUE(Send(WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1), 1).empty()); // where the last move "was"
    EXPECT_EQ((std::vector<QxDispatched>{{B, 2, 10, 20, 0}}), Send(WM_MOUSEMOVE, 0, at10, 1));
    // The same position a second time posts nothing but is still answered with 1.
    EXPECT_TRUE(Send(WM_MOUSEMOVE, 0, at10, 1).empty());
    // The x travels as a plain int and the y as a sign-extended value, so both stay negative,
    // unlike in the button messages.
    EXPECT_EQ((std::vector<QxDispatched>{{B, 2, -5, IntValue(-7), 0}}), Send(WM_MOUSEMOVE, 0, MAKELPARAM(-5, -7), 1));
    // Without a colour cursor of its own the device's cursor follows, in screen coordinates
    // (a headless window's client area starts at the screen's origin).
    EXPECT_EQ((std::vector<FakeD3DDevice::Move>{{10, 20, 0}, {-5, -7, 0}}), m_Device.m_CursorMoves);

    // Without a device nothing is posted.
    m_Library.m_pDevice = nullptr;
    // The position is new, so it is the missing device alone that keeps the move from being
    // posted.
    EXPECT_TRUE(Send(WM_MOUSEMOVE, 0, MAKELPARAM(30, 30), 1).empty());
}

TEST_F(QxCGameEngineDX9Test, ADeviceWithAColourCursorMovesItByItself)
{
    // Must come before HoldLibrary, during which the engine reads the capability once and keeps
    // the answer.
    m_Device.m_dwCursorCaps = D3DCURSORCAPS_COLOR;
    HoldLibrary();
    Send(WM_ACTIVATEAPP, TRUE, 0, 0);
    // The engine message is still posted; just the cursor placement is left to the device.
    EXPECT_EQ(1u, Send(WM_MOUSEMOVE, 0, MAKELPARAM(3, 4), 1).size());
    EXPECT_TRUE(m_Device.m_CursorMoves.empty());

    // Over the window the device's cursor is shown; the system's stays as it is.
    const HCURSOR arrow = reinterpret_cast<HCURSOR>(&m_Device);
    const HCURSOR before = SetCursor(arrow);
    EXPECT_EQ(1, m_pEngine->Window(WM_SETCURSOR, 0, 0));
    // SetCursor returns the cursor it replaces, so one call reads the current cursor and puts the
    // old one back.
    EXPECT_EQ(arrow, SetCursor(before));
    EXPECT_EQ(std::vector<BOOL>{TRUE}, m_Device.m_Shows);
}

TEST_F(QxCGameEngineDX9Test, WithoutAColourCursorTheSystemCursorIsHidden)
{
    HoldLibrary();
    const HCURSOR arrow = reinterpret_cast<HCURSOR>(&m_Device);
    const HCURSOR before = SetCursor(arrow);
    EXPECT_EQ(0, m_pEngine->Window(WM_SETCURSOR, 0, 0)); // inactive: the window's default
    // While inactive, the engine must not show the device's cursor over another application's.
    EXPECT_TRUE(m_Device.m_Shows.empty());
    Send(WM_ACTIVATEAPP, TRUE, 0, 0);
    EXPECT_EQ(1, m_pEngine->Window(WM_SETCURSOR, 0, 0));
    // A null cursor means that the engine hid the system's, leaving the device's as the only one
    // drawn.
    EXPECT_EQ(nullptr, SetCursor(before));
    EXPECT_EQ(std::vector<BOOL>{TRUE}, m_Device.m_Shows);
}

TEST_F(QxCGameEngineDX9Test, MinimisingAndMovingPauseTheLibraryAndTheMouse)
{
    HoldLibrary();
    ASSERT_EQ(1, m_pEngine->InitInputDevice()); // the SDL DirectInput stand-in
    CDIMouse *mouse = m_pEngine->m_pMouse;
    ASSERT_NE(nullptr, mouse);
    using Calls = std::vector<std::string>;
    struct Step
    {
        UINT message;
        WPARAM wParam;
        Calls calls;
        int acquired; // -1: unchanged
    };
    // A sequence that follows the size-move flag: entering sets it, and either the exit or a
    // capture change clears it. The message that arrives second then finds it clear and makes no
    // calls, so the mouse and the library are resumed once.
    const Step steps[] = {
        {WM_SIZE, SIZE_MINIMIZED, {"SetActive(0)"}, -1},
        {WM_SIZE, SIZE_RESTORED, {"SetActive(1)"}, -1},
        {WM_SIZE, SIZE_MAXHIDE, {"SetActive(0)"}, -1},
        {WM_SIZE, SIZE_MAXIMIZED, {"SetActive(1)"}, -1},
        {WM_ENTERMENULOOP, 0, {"SetActive(0)"}, 0},
        {WM_EXITMENULOOP, 0, {"SetActive(1)"}, 1},
        {WM_ENTERSIZEMOVE, 0, {"SetActive(0)"}, 0},
        {WM_EXITSIZEMOVE, 0, {"SetActive(1)"}, 1},
        {WM_EXITSIZEMOVE, 0, {}, -1}, // no size or move under way
        {WM_CAPTURECHANGED, 0, {}, -1},
        {WM_ENTERSIZEMOVE, 0, {"SetActive(0)"}, 0},
        {WM_CAPTURECHANGED, 0, {"SetActive(1)"}, 1}, // a move that ended without its exit
        {WM_EXITSIZEMOVE, 0, {}, -1},
    };
    for (const Step &step : steps)
    {
        // WM_SIZE and the loop messages have no engine message of their own, so the queue is not
        // looked at.
        m_pEngine->Window(step.message, step.wParam, 0);
        EXPECT_EQ(step.calls, m_Library.TakeCalls()) << "message " << step.message << " " << step.wParam;
        // Minimising pauses the library but does not touch the mouse, so those rows have no
        // expectation for it.
        if (step.acquired >= 0)
        {
            EXPECT_EQ(step.acquired, mouse->IsAcquired()) << "message " << step.message;
        }
    }
}

TEST_F(QxCGameEngineDX9Test, ALostDeviceIsResetWithTheDisplaysParametersAndRestored)
{
    HoldLibrary();
    EXPECT_EQ(1, m_pEngine->Resize3DDeviceObjects()); // not lost: nothing to do
    EXPECT_TRUE(m_Library.TakeCalls().empty());

    // The fake now reports a lost device that is ready to be reset.
    m_Device.m_hrCooperative = D3DERR_DEVICENOTRESET;
    m_pEngine->m_bRender = 0;
    // The answer is 1 although the device is still lost, and no object has been invalidated.
    EXPECT_EQ(1, m_pEngine->Resize3DDeviceObjects()); // not rendering: left alone
    EXPECT_TRUE(m_Library.TakeCalls().empty());

    m_pEngine->m_bRender = 1;
    EXPECT_EQ(1, m_pEngine->Resize3DDeviceObjects());
    // The objects are dropped before the reset and made again after it, in that order.
    EXPECT_EQ((std::vector<std::string>{"InvalidateDeviceObjects", "RestoreDeviceObjects"}), m_Library.TakeCalls());
    ASSERT_EQ(1u, m_Device.m_Resets.size());
    // Compares addresses: the device must get the display's own parameter block, not a copy of it.
    EXPECT_EQ(m_Library.m_Display.GetPresentParameters(), m_Device.m_Resets[0]);
    EXPECT_EQ(D3D_OK, m_Device.TestCooperativeLevel());
}

TEST_F(QxCGameEngineDX9Test, AResetThatFailsIsLoggedByName)
{
    HoldLibrary();
    m_Device.m_hrCooperative = D3DERR_DEVICELOST;
    // The reset itself fails too, as it does while the device cannot yet be recovered.
    m_Device.m_hrReset = D3DERR_DEVICELOST;
    // Created after HoldLibrary, so the log of a normal start is not searched.
    DebugCapture log;
    EXPECT_EQ(0, m_pEngine->Resize3DDeviceObjects());
    // No RestoreDeviceObjects follows a failed reset; the objects stay invalidated.
    EXPECT_EQ(std::vector<std::string>{"InvalidateDeviceObjects"}, m_Library.TakeCalls());
    // The error tag names the source file, and the message gives the result code as text rather
    // than as a number.
    EXPECT_NE(std::string::npos, log.Text().find("QxCGameEngineDX9.cpp")) << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find("D3DERR_DEVICELOST\n")) << log.Text();
}

TEST_F(QxCGameEngineDX9Test, InitRdrEngineLogsEachWayItFails)
{
    struct Case
    {
        const char *what;
        bool manager;
        bool plugIn;
        int initResult;
        int objectsResult;
        const char *message;
        std::vector<std::string> calls;
    };
    // Each row fails one step later than the row before, and the recorded calls show that nothing
    // after the failing step was tried.
    const Case cases[] = {
        {"no system manager", false, false, 1, 1, "Querying 3D Engine plug-in failed!\n", {}},
        {"no plug-in", true, false, 1, 1, "Querying 3D Engine plug-in failed!\n", {}},
        {"Init fails", true, true, 0, 1, "Initializing Vane3D3 failed!\n", {"Init"}},
        {"objects fail", true, true, 1, 0, "Initializing Vane3D3 failed!\n", {"Init", "InitDeviceObjects"}},
    };
    for (const Case &c : cases)
    {
        // The library and the manager are declared before the engine is made and outlive it, since
        // the engine is released at the end of each pass.
        RecordingVane3D3 library;
        library.m_nInitResult = c.initResult;
        library.m_nInitObjectsResult = c.objectsResult;
        FakeSystemManager manager;
        manager.m_pPlugIn = c.plugIn ? &library : nullptr;
        // Each case has an engine of its own, so a library left held by one failure cannot affect
        // the next.
        QxTestEngineDX9 *engine = new QxTestEngineDX9;
        // Without this call the engine has no system manager to ask.
        if (c.manager)
            engine->Initialize(&manager);
        DebugCapture log;
        VaINITINFO info = {m_hWnd, 64, 48, 32, 0, 0, 0, 1, nullptr};
        EXPECT_EQ(0, engine->InitRdrEngine(&info)) << c.what;
        EXPECT_NE(std::string::npos, log.Text().find("Querying 3D Engine...\n")) << c.what;
        EXPECT_NE(std::string::npos, log.Text().find(c.message)) << c.what << ": " << log.Text();
        EXPECT_NE(std::string::npos, log.Text().find("QxCGameEngineDX9.cpp")) << c.what;
        EXPECT_EQ(c.calls, library.TakeCalls()) << c.what;
        if (c.manager)
        {
            // The fake writes each request as category, name and version.
            EXPECT_EQ(std::vector<std::string>{"3DDRIVER/VaIVane3D3/1"}, manager.m_Asked) << c.what;
        }
        if (c.plugIn)
        {
            // The library stays held until FinishRdrEngine lets it go.
            EXPECT_EQ(&info, library.m_pInfo);
            // One reference is the fake's own and the other is the engine's, still held after the
            // failure.
            EXPECT_EQ(2, library.m_nRef);
            // Finishing works on a library whose Init failed, and the full order of calls is the
            // same as after a success.
            EXPECT_EQ(1, engine->FinishRdrEngine());
            EXPECT_EQ((std::vector<std::string>{"DeleteDeviceObjects", "Finish", "Release"}), library.TakeCalls());
            EXPECT_EQ(1, library.m_nRef);
        }
        EXPECT_EQ(0, engine->Release());
    }
}

TEST_F(QxCGameEngineDX9Test, InitRdrEngineBringsTheLibraryUp)
{
    m_Manager.m_pPlugIn = &m_Library;
    m_Library.m_pDevice = &m_Device;
    m_pEngine->Initialize(&m_Manager);
    DebugCapture log;
    VaINITINFO info = {m_hWnd, 64, 48, 32, 0, 0, 0, 1, nullptr};
    ASSERT_EQ(1, m_pEngine->InitRdrEngine(&info));
    EXPECT_EQ(&m_Library, static_cast<RecordingVane3D3 *>(m_pEngine->GetVane3D3()));
    // The recorded pair comes from InitRdrEngine alone; the engine's own InitDeviceObjects has not
    // been called.
    EXPECT_EQ((std::vector<std::string>{"Init", "InitDeviceObjects"}), m_Library.TakeCalls());
    const std::string text = log.Text();
    const size_t query = text.find("Querying 3D Engine...\n");
    const size_t init = text.find("Initialize 3D Engine...\n");
    ASSERT_NE(std::string::npos, query);
    ASSERT_NE(std::string::npos, init);
    // The query must be logged before the initialisation, so the last line of a broken start shows
    // which of the two was under way.
    EXPECT_LT(query, init);
    EXPECT_EQ(std::string::npos, text.find("failed"));
}

TEST_F(QxCGameEngineDX9Test, RenderPhasesDoNothingWhileTheRenderFlagIsZero)
{
    // No library is held yet, and the phase still answers 1.
    EXPECT_EQ(1, m_pEngine->FrameMove()); // without a library
    HoldLibrary();
    m_pEngine->m_bRender = 0;
    EXPECT_EQ(1, m_pEngine->FrameMove());
    EXPECT_EQ(1, m_pEngine->Rendering());
    EXPECT_EQ(1, m_pEngine->PostRendering());
    EXPECT_TRUE(m_Library.TakeCalls().empty());
    m_pEngine->m_bRender = 1;
    m_pEngine->FrameMove();
    m_pEngine->Rendering();
    m_pEngine->PostRendering();
    EXPECT_EQ((std::vector<std::string>{"FrameMove", "Render", "PostRender"}), m_Library.TakeCalls());
    // The device-object events pass through whatever the flag.
    m_pEngine->m_bRender = 0;
    // With the flag at 0 the library must still hear about device objects, or it would keep
    // resources that a reset or shutdown needs released.
    m_pEngine->InvalidateDeviceObjects();
    m_pEngine->RestoreDeviceObjects();
    m_pEngine->DeleteDeviceObjects();
    EXPECT_EQ((std::vector<std::string>{"InvalidateDeviceObjects", "RestoreDeviceObjects", "DeleteDeviceObjects"}),
              m_Library.TakeCalls());
}

TEST_F(QxCGameEngineDX9Test, TheFrameStepAsksForInputOnlyWhileActive)
{
    EXPECT_EQ(1, m_pEngine->MainProcess());
    // The engine starts inactive, so the step ran without asking for input and still answered 1.
    EXPECT_EQ(0, m_pEngine->m_nProcessInput);
    Send(WM_ACTIVATEAPP, TRUE, 0, 0);
    EXPECT_EQ(1, m_pEngine->MainProcess());
    // One active step asks exactly once.
    EXPECT_EQ(1, m_pEngine->m_nProcessInput);
}

TEST_F(QxCGameEngineDX9Test, TheMouseIsMadeOnTheWindowWithTheGamesRange)
{
    FakeDirectInput fake;
    FakeDevice mouseDevice; // DirectInput's
    fake.Add(GUID_SysMouse, &mouseDevice);
    // While the scope lives, the engine's DirectInput is the fake; declared last, it ends before
    // the fake and the device do.
    FakeDirectInputScope scope(&fake);
    ASSERT_EQ(1, m_pEngine->InitInputDevice());
    EXPECT_EQ(m_hWnd, mouseDevice.m_hWindow);
    CDIMouse *mouse = m_pEngine->m_pMouse;
    // Far beyond the range on each axis, so the limits themselves come back: 800, 600 and 1000.
    DIMOUSESTATE far = {5000, 5000, 5000, {}};
    // The fake hands out raw bytes, so the state is copied from its first byte to one past its
    // last.
    mouseDevice.m_State.assign(reinterpret_cast<unsigned char *>(&far), reinterpret_cast<unsigned char *>(&far + 1));
    ASSERT_EQ(DI_OK, mouse->Update());
    EXPECT_EQ(800, mouse->GetX());
    EXPECT_EQ(600, mouse->GetY());
    EXPECT_EQ(1000, mouse->GetZ());
    // Making the mouse does not acquire it; LeaveModalLoop does that once a menu or a move ends.
    EXPECT_EQ(0, mouseDevice.m_nAcquires); // acquired with the window's state, not here

    EXPECT_EQ(1, m_pEngine->FinishInputDevice());
    EXPECT_EQ(nullptr, m_pEngine->m_pMouse);
    // The engine's mouse held the only reference on the device, while the fake DirectInput keeps
    // one of its own.
    EXPECT_EQ(0u, mouseDevice.m_nRef);
    EXPECT_EQ(1u, fake.m_nRef);
    EXPECT_EQ(1, m_pEngine->FinishInputDevice()); // nothing left
}

TEST_F(QxCGameEngineDX9Test, InputDeviceFailuresAreLogged)
{
    {
        // With no object and an error code, creating DirectInput itself fails.
        FakeDirectInputScope scope(nullptr, DIERR_GENERIC);
        DebugCapture log;
        EXPECT_EQ(0, m_pEngine->InitInputDevice());
        EXPECT_NE(std::string::npos, log.Text().find("Create DirectInput failed!\n")) << log.Text();
        // Removes what the failed attempt left behind, before the next InitInputDevice overwrites
        // the pointers.
        EXPECT_EQ(1, m_pEngine->FinishInputDevice());
    }
    {
        FakeDirectInput fake; // without a mouse
        FakeDirectInputScope scope(&fake);
        DebugCapture log;
        EXPECT_EQ(0, m_pEngine->InitInputDevice());
        EXPECT_NE(std::string::npos, log.Text().find("Create DIMouse failed!\n")) << log.Text();
        EXPECT_EQ(1, m_pEngine->FinishInputDevice());
        // DirectInput was made before the mouse failed, so finishing has to give that reference
        // back.
        EXPECT_EQ(1u, fake.m_nRef);
    }
}

TEST_F(QxCGameEngineDX9Test, TheSoundManagerLivesFromInitSoundDeviceToFinishSoundDevice)
{
    // Selects OpenAL Soft's null output, so the test needs no sound hardware; the last argument
    // replaces a value that is already set.
    setenv("ALSOFT_DRIVERS", "null", 1);
    EXPECT_EQ(nullptr, m_pEngine->GetSoundMgr());
    DebugCapture log;
    EXPECT_EQ(1, m_pEngine->InitSoundDevice(nullptr));
    ASSERT_NE(nullptr, m_pEngine->GetSoundMgr());
    // InitSoundDevice answers 1 even when the device fails, so the log is the place where a
    // failure would show.
    EXPECT_EQ(std::string::npos, log.Text().find("Cannot init sound device.\n")) << log.Text();
    EXPECT_EQ(1, m_pEngine->FinishSoundDevice());
    EXPECT_EQ(nullptr, m_pEngine->GetSoundMgr());
    // With no manager left, a second call does nothing and still succeeds.
    EXPECT_EQ(1, m_pEngine->FinishSoundDevice());
}

TEST_F(QxCGameEngineDX9Test, IMEWindowsOfTheInputMethodAreNotShown)
{
    LPARAM seen = 0;
    // The lambda captures nothing, so it can serve as a plain function pointer and reaches the
    // local through the context argument.
    PlatformSetDefWindowProcHook(
        [](HWND, UINT message, WPARAM, LPARAM lParam, void *context) {
            // The default procedure may see other messages too, and those must not overwrite the
            // value.
            if (message == WM_IME_SETCONTEXT)
                *static_cast<LPARAM *>(context) = lParam;
        },
        &seen);
    // All the show bits are set. The mask removes bit 31 and the low four, and bit 30 remains,
    // which gives 0x40000000.
    m_pEngine->Window(WM_IME_SETCONTEXT, 1, static_cast<LPARAM>(0xC000000F));
    // Unhooked before the local variable goes, as TearDown still destroys the window through the
    // default procedure.
    PlatformSetDefWindowProcHook(nullptr, nullptr);
    EXPECT_EQ(static_cast<LPARAM>(0x40000000), seen);
}
} // namespace
