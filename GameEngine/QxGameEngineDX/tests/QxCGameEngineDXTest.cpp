/*
 * Drives the Windows layer's message loop, window procedure and lifetime on a headless window,
 * with no real desktop. The fixture ties an engine to the window through the window's user data,
 * so posted and sent window messages reach the engine's handler, and a hook records those that
 * fall through to the default procedure. The derived engine counts frame steps and logs engine
 * messages before handing both to the base, so a test can post from inside a step and see what the
 * step delivered. Two further tests use a counting core to check reference counts and the class
 * table.
 */
#include "QxCGameEngineDX.h"

#include "Platform/Base/CrtRandom.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Base/WinModule.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/QxTestCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Declared by hand, so the name and the C linkage must match the definition in the plug-in entry.
extern "C" const crCLASSTABLE *QxGameEngineDX_GetClassTable();

namespace
{
// A Windows layer whose frame steps a test counts and acts in, as the game's engine would.
class QxTestEngineDX : public QxCGameEngineDX
{
  public:
    explicit QxTestEngineDX(crICore *core = nullptr) : QxCGameEngineDX(core)
    {
    }
    ~QxTestEngineDX() override
    {
        // Tells a test that the engine really went, which it could not read from the deleted
        // object itself.
        if (m_pDestroyed)
            *m_pDestroyed = true;
    }
    int MainProcess() override
    {
        // The count goes up and the callback runs before the base step, so an engine message
        // posted in the callback is delivered within the same step.
        ++m_nFrames;
        if (m_OnFrame)
            m_OnFrame(m_nFrames);
        return QxCGameEngineDX::MainProcess();
    }
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // Logged before the base acts on it, so the message that ends the loop is in the list too.
        m_Messages.push_back(msg);
        return QxCGameEngineDX::MessageProc(sender, msg, param, value1, value2);
    }
    using QxCGameEngineDX::MainLoop;
    using QxCGameEngineDX::OnWndProc;
    void SetWindow(HWND window)
    {
        m_hWnd = window;
    }
    void SetWindowed(int windowed)
    {
        m_bWindowed = windowed;
    }

    int m_nFrames = 0;
    std::function<void(int)> m_OnFrame;
    std::vector<int> m_Messages; // engine messages that reached the engine's own handler
    bool *m_pDestroyed = nullptr;
};

class QxCGameEngineDXTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &QxCGameEngineDX::WndProc;
        wc.lpszClassName = "QxTestWindow";
        ASSERT_NE(0, RegisterClassA(&wc));
        m_window =
            CreateWindowExA(0, "QxTestWindow", "", WS_OVERLAPPED, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_window);
        // As the game's engine binds itself to its main window.
        m_engine.SetWindow(m_window);
        // The cast to the base comes first because an integer carries no type: the stored address
        // has to be that of the QxCGameEngineDX part, whose static WndProc serves this window.
        SetWindowLongPtrA(m_window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(static_cast<QxCGameEngineDX *>(&m_engine)));
        PlatformSetDefWindowProcHook(&RecordDefault, &m_defaults);
    }
    void TearDown() override
    {
        // Unhooked before the window goes, so the messages of its destruction are not recorded.
        PlatformSetDefWindowProcHook(nullptr, nullptr);
        // A test may have had the window destroyed already. The class can be unregistered only
        // once its windows are gone.
        if (IsWindow(m_window))
            DestroyWindow(m_window);
        UnregisterClassA("QxTestWindow", nullptr);
        MSG msg;
        // The queue belongs to the thread and outlives the fixture; a WM_QUIT left in it would end
        // the next test's loop at once.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
    }
    static void RecordDefault(HWND, UINT message, WPARAM wParam, LPARAM, void *context)
    {
        static_cast<std::vector<std::pair<UINT, WPARAM>> *>(context)->push_back({message, wParam});
    }
    DebugCapture m_log;
    QxTestEngineDX m_engine;
    HWND m_window = nullptr;
    std::vector<std::pair<UINT, WPARAM>> m_defaults; // messages that reached the default procedure
};
} // namespace

TEST_F(QxCGameEngineDXTest, CloseEndsTheLoopThroughEngineMessageOne)
{
    ASSERT_EQ(1, m_engine.Init());
    ASSERT_TRUE(PostMessageA(m_window, WM_CLOSE, 0, 0));
    EXPECT_EQ(1, m_engine.MainLoop());
    // The close was handled before the first step, which processed the quit and ended the loop
    // without waiting for another window message.
    EXPECT_EQ(1, m_engine.m_nFrames);
    EXPECT_EQ(std::vector<int>{1}, m_engine.m_Messages);
    EXPECT_TRUE(IsWindow(m_window)); // closing does not destroy the window
    // WM_CLOSE stopped at the engine. Had it reached the default procedure, the window would have
    // been destroyed.
    EXPECT_TRUE(m_defaults.empty());
    EXPECT_EQ(1, m_engine.Finish());
}

TEST_F(QxCGameEngineDXTest, TheWindowsQuitEndsTheLoopWithEngineMessagesStillQueued)
{
    ASSERT_EQ(1, m_engine.Init());
    // Message 77 is there to be recorded; unlike message 1 it does not end the loop.
    m_engine.PostMsg(-1, -1, 77, 0, DWORD_PTR{0}, DWORD_PTR{0});
    PostQuitMessage(0);
    EXPECT_EQ(1, m_engine.MainLoop());
    // The quit was already in the window queue, so the loop ended before its first step and
    // message 77 was not taken.
    EXPECT_EQ(0, m_engine.m_nFrames);
    EXPECT_TRUE(m_engine.m_Messages.empty());
    // The engine message waits for the next frame step.
    m_engine.PostMsg(-1, -1, 1, 0, DWORD_PTR{0}, DWORD_PTR{0});
    EXPECT_EQ(1, m_engine.MainLoop());
    EXPECT_EQ(1, m_engine.m_nFrames);
    // One step delivers both messages in the order they were posted, although a whole loop ended
    // between the two posts.
    EXPECT_EQ((std::vector<int>{77, 1}), m_engine.m_Messages);
    m_engine.Finish();
}

TEST_F(QxCGameEngineDXTest, FrameStepsRunWheneverTheQueueIsEmpty)
{
    ASSERT_EQ(1, m_engine.Init());
    // Window messages arriving between steps are handled in order, the steps go on around them.
    m_engine.m_OnFrame = [this](int frame) {
        // Posted at step 10, the window message has until step 50 to be handled, which shows that
        // it neither ends nor stalls the steps.
        if (frame == 10)
            PostMessageA(m_window, WM_USER, 0, 0);
        if (frame == 50)
            m_engine.PostMsg(-1, -1, 1, 0, DWORD_PTR{0}, DWORD_PTR{0});
    };
    EXPECT_EQ(1, m_engine.MainLoop());
    EXPECT_EQ(50, m_engine.m_nFrames); // the quit was posted before step 50 took its messages
    ASSERT_EQ(1u, m_defaults.size());
    EXPECT_EQ(static_cast<UINT>(WM_USER), m_defaults[0].first);
    m_engine.Finish();
}

TEST_F(QxCGameEngineDXTest, FullScreenSwallowsTheSystemCommandsThatWouldMoveOrSizeIt)
{
    // One row serves both modes. For SC_MOVE the engine answers 1 in full screen and leaves the
    // command to the default procedure when windowed; for PBT_APMQUERYSUSPEND it answers 1 in
    // both.
    struct Case
    {
        UINT message;
        WPARAM wParam;
        LRESULT fullScreen; // the answer in full screen; -1: the default procedure answers
        bool defaultWhenWindowed;
    } cases[] = {
        {WM_SYSCOMMAND, SC_SIZE, 1, true},
        {WM_SYSCOMMAND, SC_MOVE, 1, true},
        {WM_SYSCOMMAND, SC_MAXIMIZE, 1, true},
        {WM_SYSCOMMAND, SC_KEYMENU, 1, true},
        {WM_SYSCOMMAND, SC_MONITORPOWER, 1, true},
        {WM_SYSCOMMAND, SC_MOVE | 2, -1, true}, // compared with the whole wParam
        {WM_NCHITTEST, 0, HTCLIENT, true},
        {WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 1, false},
        {WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 1, false},
        {WM_POWERBROADCAST, 4, -1, true},
    };
    for (int windowed : {0, 1})
    {
        m_engine.SetWindowed(windowed);
        for (const Case &c : cases)
        {
            // SendMessageA returns after the message is handled, so with the list cleared here
            // whatever it holds afterwards came from this case.
            m_defaults.clear();
            LRESULT result = SendMessageA(m_window, c.message, c.wParam, 0);
            bool reachedDefault = !m_defaults.empty();
            // Windowed, the flag decides; in full screen, the -1 marker does. SC_MOVE | 2 has -1
            // and so is expected at the default procedure in both modes.
            bool expectDefault = windowed ? c.defaultWhenWindowed : c.fullScreen == -1;
            EXPECT_EQ(expectDefault, reachedDefault) << windowed << " " << c.message << " " << c.wParam;
            // The result is compared only where the engine itself answers; what the default
            // procedure returns is not checked.
            if (!expectDefault)
            {
                EXPECT_EQ(c.fullScreen, result) << windowed << " " << c.message << " " << c.wParam;
            }
        }
    }
    // The close command is never swallowed: through the default procedure it becomes WM_CLOSE.
    m_engine.SetWindowed(0);
    ASSERT_EQ(1, m_engine.Init());
    SendMessageA(m_window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(1, m_engine.MainLoop());
    EXPECT_EQ(std::vector<int>{1}, m_engine.m_Messages);
    m_engine.Finish();
}

TEST_F(QxCGameEngineDXTest, AWindowWithoutAnEngineGetsTheDefaultProcedure)
{
    // Without an engine pointer in the user data, the window procedure has nobody to hand the
    // message to.
    SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
    m_defaults.clear();
    EXPECT_EQ(0, SendMessageA(m_window, WM_CLOSE, 0, 0));
    // Closing brings WM_CLOSE, WM_DESTROY and one more message, which is counted but not
    // identified.
    ASSERT_EQ(3u, m_defaults.size());
    EXPECT_EQ(static_cast<UINT>(WM_CLOSE), m_defaults[0].first);
    EXPECT_EQ(static_cast<UINT>(WM_DESTROY), m_defaults[1].first);
    EXPECT_FALSE(IsWindow(m_window)); // the default procedure destroys a closed window
}

TEST_F(QxCGameEngineDXTest, InitTakesTheLibrarysHandleAndSeedsTheRandomGenerator)
{
    // With the fake clock, the tick read here and the one Init reads for its seed are the same;
    // with the real clock they could differ.
    PlatformUseFakeClock(true);
    const DWORD tick = GetTickCount();
    EXPECT_EQ(1, m_engine.Init());
    const int drawn = CrtRand();
    PlatformUseFakeClock(false);
    // A fresh generator seeded with that tick must give the same first number, which proves both
    // the seed and that Init drew nothing after seeding.
    EXPECT_EQ(CrtRandom(tick).Next(), drawn);

    HMODULE library = nullptr;
    // Finds the module that contains WndProc's code. The unchanged-refcount flag means no
    // FreeLibrary is owed for the handle.
    ASSERT_TRUE(
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&QxCGameEngineDX::WndProc), &library));
    EXPECT_EQ(library, m_engine.GetInstance());
    EXPECT_EQ(m_window, m_engine.GetHWnd());
    const std::string log = m_log.Text();
    EXPECT_NE(std::string::npos, log.find("Initialize GameEngine...\n"));
    EXPECT_NE(std::string::npos, log.find("Ok.\n"));

    EXPECT_EQ(1, m_engine.Finish());
    EXPECT_EQ(nullptr, m_engine.GetInstance());
    EXPECT_EQ(4, m_engine.GetClassType());
    EXPECT_STREQ("QxCGameEngineDX", m_engine.GetRTClass()->m_lpszClassName);
}

TEST(QxCGameEngineDX, HoldsItsCoreOnceAndGivesItBack)
{
    QxTestCore core;
    bool destroyed = false;
    // Made with new because the last Release deletes the engine.
    auto *engine = new QxTestEngineDX(&core);
    engine->m_pDestroyed = &destroyed;
    EXPECT_EQ(1, core.m_nRefs);

    EXPECT_EQ(static_cast<QxIGameEngine *>(engine), engine->QueryInterface("QxIGameEngine", 1));
    // A successful query adds a reference to the engine and one to the core, and the matching
    // Release gives both back.
    EXPECT_EQ(2, core.m_nRefs);
    // A name the engine does not know is passed on to the core, which records it and here answers
    // null.
    EXPECT_EQ(nullptr, engine->QueryInterface("VaIVane3D3", 1)); // the core's to answer
    EXPECT_EQ("VaIVane3D3", core.m_LastName);

    EXPECT_EQ(1, engine->Release());
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(0, engine->Release());
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(0, core.m_nRefs); // every reference on the core was given back
}

TEST(QxCGameEngineDX, TheClassTableOffersTheWindowsLayer)
{
    const crCLASSTABLE *table = QxGameEngineDX_GetClassTable();
    ASSERT_NE(nullptr, table);
    EXPECT_STREQ("QxCGameEngineDX", table[0].pszClassName);
    EXPECT_STREQ("GameEngine for DirectX", table[0].pszDescription);
    EXPECT_EQ(0u, table[0].dwReserved);
    ASSERT_NE(nullptr, table[0].pfnCreateObject);
    EXPECT_EQ(nullptr, table[1].pszClassName); // the one row, then the end
    EXPECT_EQ(nullptr, table[1].pszDescription);
    EXPECT_EQ(0u, table[1].dwReserved);
    EXPECT_EQ(nullptr, table[1].pfnCreateObject);

    QxTestCore core;
    // The new object starts with one reference, owned by the caller.
    crICore *object = table[0].pfnCreateObject(&core);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(1, core.m_nRefs); // the object holds its core
    // QueryInterface returns an untyped pointer, so the cast must name exactly the interface that
    // was asked for.
    auto *engine = static_cast<QxIGameEngine *>(object->QueryInterface("QxIGameEngine", 1));
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(4, engine->GetClassType());
    // Gives back the query's reference; the Release after it gives back the creation's and ends
    // the object.
    engine->Release();
    EXPECT_EQ(0, object->Release());
}
