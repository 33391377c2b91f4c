// The application window object in the headless back end: the window it opens, its window
// procedure (IME object first, then the callback and the input target) and its message loop.
#include "PanewinTestFixture.h"

#include "MWindowInfo.h"

#include "Platform/Window/ImmTesting.h"

#include <algorithm>

namespace
{
class AppWindowTest : public PanewinTest
{
  protected:
    void SetUp() override
    {
        PanewinTest::SetUp();
        m_pWindow = static_cast<MIAppWindow *>(Make(MIID_APP_WINDOW));
        ASSERT_NE(nullptr, m_pWindow);
        m_hApp = m_pWindow->OpenWindow(nullptr, "app", 200, 100, 0, 1, 2, 3, &m_Callback, &m_Input);
        ASSERT_NE(nullptr, m_hApp);
    }
    void TearDown() override
    {
        if (m_pWindow)
        {
            EXPECT_EQ(0, m_pWindow->Release());
        }
        if (IsWindow(m_hApp))
            DestroyWindow(m_hApp);
        EXPECT_TRUE(UnregisterClassA("D3D Window", nullptr));
        PanewinTest::TearDown();
    }
    struct Case
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<std::string> log;
    };
    // Each message sent to the window: the calls it makes, then the default procedure's share.
    void Expect(const std::vector<Case> &cases)
    {
        for (const Case &c : cases)
        {
            SCOPED_TRACE(std::to_string(c.message) + "/" + std::to_string(c.wParam));
            SendMessageA(m_hApp, c.message, c.wParam, c.lParam);
            std::vector<std::string> expected = c.log;
            char line[64];
            snprintf(line, sizeof(line), "Def(%X,%X,%X)", c.message, static_cast<unsigned>(c.wParam),
                     static_cast<unsigned>(c.lParam));
            expected.push_back(line);
            EXPECT_EQ(expected, TakeLog());
        }
    }

    RecordingCallback m_Callback{m_Log};
    RecordingInput m_Input{m_Log};
    MIAppWindow *m_pWindow = nullptr;
    HWND m_hApp = nullptr;
};
} // namespace

TEST_F(AppWindowTest, OpensAVisibleWindowBoundAfterItsCreation)
{
    EXPECT_TRUE(IsWindowVisible(m_hApp)); // style 0 is a visible one
    EXPECT_NE(0, GetWindowLongPtrA(m_hApp, GWLP_USERDATA));
    // The creation's messages found no object: WM_CREATE went to the default procedure alone.
    const std::vector<std::string> created = TakeLog();
    EXPECT_EQ(created.end(), std::find(created.begin(), created.end(), "OnCreate"));
    EXPECT_NE(created.end(), std::find_if(created.begin(), created.end(),
                                          [](const std::string &line) { return line.rfind("Def(1,0,", 0) == 0; }));

    // A second window of the same class: its registration fails and is of no matter.
    auto *second = static_cast<MIAppWindow *>(Make(MIID_APP_WINDOW));
    HWND other = second->OpenWindow(nullptr, "second", 50, 50, WS_POPUP, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(nullptr, other);
    EXPECT_FALSE(IsWindowVisible(other));
    // Without callback or input the messages go to the default procedure only.
    TakeLog();
    SendMessageA(other, WM_SIZE, 0, MAKELPARAM(5, 6));
    SendMessageA(other, WM_KEYDOWN, 'A', 0x001E0001);
    EXPECT_EQ((std::vector<std::string>{"Def(5,0,60005)", "Def(100,41,1E0001)"}), TakeLog());

    // Released, the object lets the window go to the default procedure alone.
    EXPECT_EQ(0, second->Release());
    EXPECT_EQ(0, GetWindowLongPtrA(other, GWLP_USERDATA));
    SendMessageA(other, WM_CLOSE, 0, 0); // the default procedure destroys it
    EXPECT_FALSE(IsWindow(other));
}

TEST_F(AppWindowTest, KeysMouseAndWindowMessagesReachTheirTargets)
{
    TakeLog();
    Expect({
        {WM_KEYDOWN, 'A', 0x001E0001, {"Key(65,1)"}},
        {WM_KEYDOWN, 'A', 0x401E0001, {"Key(65,5)"}}, // auto-repeated
        {WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001), {"Key(65,6)"}},
        {WM_KEYDOWN, VK_SHIFT, 0x002A0001, {"Key(160,1)"}},
        {WM_KEYUP, VK_SHIFT, static_cast<LPARAM>(0xC0360001), {"Key(161,6)"}},
        {WM_KEYDOWN, VK_SHIFT, 0x001D0001, {}}, // no shift key's scan code: not passed on
        {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(10, 20), {"Move(10,20,1)"}},
        {WM_MOUSEMOVE, MK_RBUTTON | MK_SHIFT, MAKELPARAM(10, 20), {"Move(10,20,2)"}},
        {WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(0xFFFF, 3), {"Move(65535,3,0)"}}, // taken unsigned
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 2), {"LDown(1,2)"}},
        {WM_LBUTTONUP, 0, MAKELPARAM(3, 4), {"LUp(3,4)"}},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 6), {"LDbl(5,6)"}},
        {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6), {}},
        {WM_CREATE, 0, 0, {"OnCreate"}},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200), {"OnSize(300,200)"}},
        {WM_SETCURSOR, 0, 0, {"OnSetCursor"}},
    });

    MINMAXINFO limits{};
    SendMessageA(m_hApp, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(100, limits.ptMinTrackSize.x);
    EXPECT_EQ(100, limits.ptMinTrackSize.y);
}

TEST_F(AppWindowTest, TheImeObjectSeesEveryMessageFirst)
{
    const MWindowInfo info = {sizeof(MWindowInfo), 0, 0, m_hApp, 200, 100, 1};
    ASSERT_TRUE(m_pIme->AttachWindow(&info));
    m_pIme->SetListener(&m_Listener);
    m_pWindow->SetIme(m_pIme);
    ASSERT_TRUE(PlatformImmSetComposition(ImmGetContext(m_hApp), "\xA4\xA1", 2, nullptr, 2));
    TakeLog();

    // Consumed: 1, and neither the targets nor the default procedure see it.
    EXPECT_EQ(1, SendMessageA(m_hApp, WM_IME_STARTCOMPOSITION, 0, 0));
    EXPECT_EQ(1, SendMessageA(m_hApp, WM_IME_COMPOSITION, 0, GCS_COMPSTR));
    EXPECT_EQ((std::vector<std::string>{"Start", "Text(2,\"\\xA4\\xA1\",2)"}), TakeLog());
    // Not consumed: the window goes on with it.
    Expect({
        {WM_CHAR, 'q', 1, {"Text(0,\"q\",1)"}},
        {WM_IME_ENDCOMPOSITION, 0, 0, {"End"}},
        {WM_KEYDOWN, 'A', 0x001E0001, {"Key(65,1)"}},
    });
}

TEST_F(AppWindowTest, CloseEndsTheLoopAndTheLoopIdlesUntilItsQuit)
{
    // Messages waiting are dispatched, translated, before the loop idles; the third idle quits.
    m_Callback.m_nQuitAfterIdle = 3;
    const MWindowInfo info = {sizeof(MWindowInfo), 0, 0, m_hApp, 200, 100, 1};
    ASSERT_TRUE(m_pIme->AttachWindow(&info));
    m_pIme->SetListener(&m_Listener);
    m_pWindow->SetIme(m_pIme);
    TakeLog();
    ASSERT_TRUE(PostMessageA(m_hApp, WM_KEYDOWN, VK_RETURN, 0x001C0001));
    EXPECT_EQ(7, m_pWindow->RunMessageLoop());
    EXPECT_EQ(3, m_Callback.m_nIdle);
    const std::vector<std::string> loop = TakeLog();
    ASSERT_EQ(4u, loop.size());
    EXPECT_EQ("Key(13,1)", loop[0]);
    EXPECT_EQ("Text(0,\"\\x0D\",1)", loop[2]); // the Enter key's character, through the IME object

    // Quit posts the quit with 0; a quit already waiting ends the loop at once.
    m_pWindow->Quit();
    EXPECT_EQ(0, m_pWindow->RunMessageLoop());
    EXPECT_EQ(3, m_Callback.m_nIdle);

    // The close box: the callback told, the window destroyed, the quit posted, no default
    // processing.
    TakeLog();
    EXPECT_EQ(0, SendMessageA(m_hApp, WM_CLOSE, 0, 0));
    EXPECT_FALSE(IsWindow(m_hApp));
    const std::vector<std::string> closed = TakeLog();
    ASSERT_FALSE(closed.empty());
    EXPECT_EQ("OnClose", closed[0]);
    for (const std::string &line : closed)
        EXPECT_NE("Def(10,0,0)", line);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(UINT(WM_QUIT), msg.message);
    EXPECT_EQ(0u, msg.wParam);
}
