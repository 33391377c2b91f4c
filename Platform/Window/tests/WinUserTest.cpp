/*
 * Checks the headless back end's windows, message queues, waits and message hooks without a
 * display. Most tests use a fixture that creates one window whose procedure records each message
 * in globals before passing it on; a test clears the record, acts, and compares the sequence. Sent
 * messages reach that procedure at once, while posted ones wait in the thread's queue until they
 * are retrieved and dispatched. The record, the class names and the queue outlive a single test,
 * so the fixture resets or empties them around each one.
 */
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinSync.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct Seen
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The messages in the order in which the procedure was entered, for every window of the
// "Recording" class and not only the fixture's.
std::vector<Seen> g_seen;
LPVOID g_createParam = nullptr;
// What the procedure answers to WM_CREATE; -1 refuses the window. SetUp puts it back to 0 because
// one test leaves it at -1.
LRESULT g_createResult = 0;
// A copy, as are the entries of g_places: the structure behind lParam is only good during the
// call.
MINMAXINFO g_limits{};
std::vector<WINDOWPOS> g_places;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before anything is passed on, so messages sent from within the default procedure
    // follow their cause.
    g_seen.push_back({window, message, wParam, lParam});
    // Copied before the default procedure runs, so this holds what the back end offered.
    if (message == WM_GETMINMAXINFO)
        g_limits = *reinterpret_cast<MINMAXINFO *>(lParam);
    if (message == WM_WINDOWPOSCHANGED)
        g_places.push_back(*reinterpret_cast<WINDOWPOS *>(lParam));
    // Not passed to the default procedure, so that the test decides whether the creation succeeds.
    if (message == WM_CREATE)
    {
        g_createParam = reinterpret_cast<CREATESTRUCTA *>(lParam)->lpCreateParams;
        return g_createResult;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class WinUserHeadless : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = "Recording";
        ASSERT_NE(0, RegisterClassA(&wc));
        // Cleared before the window is created and not after, so a test begins with the creation
        // messages still on record.
        g_seen.clear();
        g_createResult = 0;
        // The lower-case name finds the class "Recording", since class names ignore case. The
        // address of m_window serves as a creation parameter that a test can recognise.
        m_window = CreateWindowExA(0, "recording", "title", WS_OVERLAPPED, 0, 0, 100, 80, nullptr, nullptr, nullptr,
                                   &m_window);
        ASSERT_NE(nullptr, m_window);
    }
    void TearDown() override
    {
        if (IsWindow(m_window))
            DestroyWindow(m_window);
        MSG msg;
        // Thread messages and a pending quit belong to the thread and not to the window, so
        // destroying the window does not remove them. Left here, they would turn up in the next
        // test.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        // Succeeds only if no window of the class is left, so it also catches a test that forgot
        // to destroy one.
        EXPECT_TRUE(UnregisterClassA("Recording", nullptr));
    }
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> messages;
        for (const Seen &s : g_seen)
            messages.push_back(s.message);
        return messages;
    }
    HWND m_window = nullptr;
};
} // namespace

TEST_F(WinUserHeadless, CreationSendsItsMessagesAndKeepsUserData)
{
    EXPECT_EQ((std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE}), Messages());
    EXPECT_EQ(&m_window, g_createParam);
    EXPECT_FALSE(IsWindowVisible(m_window));
    // The result is whether the window was visible before the call, not whether the call worked:
    // false for this first show, true for the minimise below.
    EXPECT_FALSE(ShowWindow(m_window, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(m_window));
    // Minimised until shown otherwise; hiding keeps it minimised.
    EXPECT_FALSE(IsIconic(m_window));
    EXPECT_TRUE(ShowWindow(m_window, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(m_window));
    // Minimised and visible are separate states: a minimised window still counts as visible.
    EXPECT_TRUE(IsWindowVisible(m_window));
    ShowWindow(m_window, SW_HIDE);
    EXPECT_TRUE(IsIconic(m_window));
    ShowWindow(m_window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(m_window));
    EXPECT_FALSE(IsIconic(nullptr));

    // Returns the previous value, which is 0 for a new window. A failure returns 0 too, so the
    // last error is needed to tell them apart.
    EXPECT_EQ(0, SetWindowLongPtrA(m_window, GWLP_USERDATA, 1234));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    EXPECT_EQ(1234, GetWindowLongPtrA(m_window, GWLP_USERDATA));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&RecordingProc), GetWindowLongPtrA(m_window, GWLP_WNDPROC));
    // Here the same 0 does mean failure, as the last error shows.
    EXPECT_EQ(0, GetWindowLongPtrA(m_window, 12345));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_INDEX), GetLastError());
}

TEST_F(WinUserHeadless, WindowStandInsOfTheGameWindow)
{
    // The first message offered the size limits: the window's size, and no real limit.
    EXPECT_EQ(100, g_limits.ptMaxSize.x);
    EXPECT_EQ(80, g_limits.ptMaxSize.y);
    EXPECT_EQ(0, g_limits.ptMinTrackSize.x);
    EXPECT_EQ(PLATFORM_MAX_TRACK_SIZE, g_limits.ptMaxTrackSize.y);
    // Headless windows have no frame, so the rectangle for a 1024 by 768 client area stays that
    // size even with a caption style.
    RECT rect{0, 0, 1024, 768};
    EXPECT_TRUE(AdjustWindowRect(&rect, WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, FALSE));
    EXPECT_EQ(1024, rect.right - rect.left);
    EXPECT_EQ(768, rect.bottom - rect.top);
    EXPECT_FALSE(AdjustWindowRect(nullptr, WS_POPUP, FALSE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());

    EXPECT_EQ(nullptr, LoadIconA(nullptr, MAKEINTRESOURCEA(101)));
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_NE(nullptr, arrow);
    // The cursor is shared: loading it again gives the same handle, not a new one.
    EXPECT_EQ(arrow, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(nullptr, LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND), GetLastError());

    EXPECT_TRUE(UpdateWindow(m_window));
    DestroyWindow(m_window);
    // The handle is stale from here on. TearDown asks IsWindow first and so does not destroy it
    // twice.
    EXPECT_FALSE(UpdateWindow(m_window));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
}

TEST_F(WinUserHeadless, MovingAWindowTellsItWhatChanged)
{
    HWND child = CreateWindowExA(0, "Recording", "", WS_CHILD, 10, 20, 30, 40, m_window, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, child);
    struct Case
    {
        int x, y, width, height;
        std::vector<UINT> messages;
        UINT kept;   // SWP_NOMOVE and SWP_NOSIZE in the place's flags
        LPARAM move; // WM_MOVE's lParam when sent
    };
    // Each row starts from where the row before left the child, so their order matters. From (10,
    // 20) at 30 by 40, the first only moves it, the second only resizes it and the third does
    // both. The fourth repeats the third, and a move that changes nothing sends nothing.
    const Case cases[] = {
        {15, 25, 30, 40, {WM_WINDOWPOSCHANGED, WM_MOVE}, SWP_NOSIZE, MAKELPARAM(15, 25)},
        {15, 25, 50, 60, {WM_WINDOWPOSCHANGED, WM_SIZE}, SWP_NOMOVE, 0},
        {-5, 7, 10, 11, {WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}, 0, MAKELPARAM(-5, 7)},
        {-5, 7, 10, 11, {}, 0, 0},
    };
    for (const Case &c : cases)
    {
        // Labels a failure with its row: 15 * 1000 + 30 gives 15030 for the first. The last two
        // rows share -4990.
        SCOPED_TRACE(c.x * 1000 + c.width);
        g_seen.clear();
        g_places.clear();
        EXPECT_TRUE(MoveWindow(child, c.x, c.y, c.width, c.height, TRUE));
        EXPECT_EQ(c.messages, Messages());
        // With no message there is no recorded place, so the checks below would have nothing to
        // read.
        if (c.messages.empty())
            continue;
        ASSERT_EQ(1u, g_places.size());
        const WINDOWPOS &place = g_places[0];
        EXPECT_EQ(child, place.hwnd);
        EXPECT_EQ(c.x, place.x);
        EXPECT_EQ(c.y, place.y);
        EXPECT_EQ(c.width, place.cx);
        EXPECT_EQ(c.height, place.cy);
        // Only these two flags are compared; the place may carry others.
        EXPECT_EQ(c.kept, place.flags & (SWP_NOMOVE | SWP_NOSIZE));
        for (const Seen &seen : g_seen)
        {
            // The parent uses the same procedure, so this also shows that it hears nothing of the
            // child's move.
            EXPECT_EQ(child, seen.window);
            if (seen.message == WM_MOVE)
            {
                // Each coordinate keeps its low 16 bits: (-5, 7) is expected as 0x0007FFFB, and a
                // reader must take the low word as signed to get -5 back.
                EXPECT_EQ(c.move, seen.lParam);
            }
            if (seen.message == WM_SIZE)
            {
                EXPECT_EQ(MAKELPARAM(c.width, c.height), seen.lParam);
            }
        }
    }
    // SetWindowPos moves through the same path: only the place changes here.
    g_seen.clear();
    // The zero width and height are ignored because of SWP_NOSIZE, so the client area read below
    // is still 10 by 11.
    EXPECT_TRUE(SetWindowPos(child, HWND_TOP, 1, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ((std::vector<UINT>{WM_WINDOWPOSCHANGED, WM_MOVE}), Messages());
    RECT rect{};
    EXPECT_TRUE(GetClientRect(child, &rect));
    EXPECT_EQ(10, rect.right);
    EXPECT_EQ(11, rect.bottom);
    DestroyWindow(child);
}

TEST_F(WinUserHeadless, ClassAndCreationErrors)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = &RecordingProc;
    // Differs from the fixture's class only in case, and therefore counts as the same class.
    wc.lpszClassName = "RECORDING";
    EXPECT_EQ(0, RegisterClassA(&wc));
    EXPECT_EQ(static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS), GetLastError());
    // The fixture's window still uses the class, and that blocks its removal.
    EXPECT_FALSE(UnregisterClassA("Recording", nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS), GetLastError());
    EXPECT_EQ(nullptr, CreateWindowExA(0, "Nobody", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS), GetLastError());
    EXPECT_FALSE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL)); // not while windows exist

    // WM_CREATE answering -1 fails the creation and destroys the window again.
    g_seen.clear();
    g_createResult = -1;
    EXPECT_EQ(nullptr, CreateWindowExA(0, "Recording", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    // The refusal comes after the window already exists, so it goes through the normal destruction
    // messages before the null handle is returned.
    EXPECT_EQ((std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}), Messages());
}

TEST_F(WinUserHeadless, PostedMessagesArriveInOrderAndQuitComesLast)
{
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // Posted first but delivered last: the quit is held back while another message fits the
    // caller's filter.
    PostQuitMessage(7);
    EXPECT_TRUE(PostMessageA(m_window, WM_USER + 1, 1, 2));
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER + 2, 3, 4)); // a thread message
    EXPECT_TRUE(PostMessageA(m_window, WM_USER + 3, 5, 6));

    // Looking does not take; filters pick by window and by number.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_USER + 1), msg.message);
    // A window handle of -1 picks only messages posted without a window, so the earlier message
    // for m_window is passed over.
    ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_USER + 2), msg.message);
    // The number filter takes the third message ahead of the first two, which keep their places in
    // the queue.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m_window, msg.hwnd);
    EXPECT_EQ(5u, msg.wParam);

    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_USER + 1), msg.message);
    g_seen.clear();
    // The result is the window procedure's own, and this call is what makes the posted message
    // reach it.
    EXPECT_EQ(0, DispatchMessageA(&msg));
    ASSERT_EQ(1u, g_seen.size());
    EXPECT_EQ(2, g_seen[0].lParam);

    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(nullptr, msg.hwnd);
    EXPECT_EQ(0, DispatchMessageA(&msg)); // thread messages have no procedure

    // Zero stands for WM_QUIT alone. The message is still filled in, with the exit code in wParam.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(7u, msg.wParam);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)); // handed out once

    // A handle that names no window gives -1, which is neither a message nor a quit. A loop that
    // only tests for nonzero would take it for a message.
    EXPECT_EQ(-1, GetMessageA(&msg, reinterpret_cast<HWND>(0x1234), 0, 0));
}

TEST_F(WinUserHeadless, AnotherThreadsPostWakesAWaitingGetMessage)
{
    std::thread poster([this] {
        // Gives the main thread time to block in GetMessageA first. The result is the same if it
        // has not, only without a wake-up.
        Sleep(20);
        PostMessageA(m_window, WM_USER, 9, 0);
    });
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_USER), msg.message);
    EXPECT_EQ(9u, msg.wParam);
    poster.join();

    // A thread message to this thread from elsewhere, as a host's signal watcher sends WM_QUIT.
    const DWORD self = GetCurrentThreadId();
    std::thread quitter([self] { PostThreadMessageA(self, WM_QUIT, 3, 0); });
    // A WM_QUIT posted as a message ends the loop just as PostQuitMessage does, with wParam as the
    // exit code.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(3u, msg.wParam);
    quitter.join();
}

TEST_F(WinUserHeadless, OnlyTheOwningThreadDestroysAWindow)
{
    // Starts as the opposite of the expected result, so a thread that never got to the call could
    // not pass.
    BOOL destroyed = TRUE;
    DWORD error = 0;
    std::thread other([&] {
        destroyed = DestroyWindow(m_window);
        // The last error is kept per thread, so it has to be read in the thread that made the
        // failing call.
        error = GetLastError();
    });
    other.join();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), error);
    EXPECT_TRUE(IsWindow(m_window));
}

TEST_F(WinUserHeadless, CloseDestroysThroughTheDefaultProcedureAndDropsQueuedMessages)
{
    // Still waiting when the window is destroyed; the peek after the destruction shows that it
    // went with the window.
    PostMessageA(m_window, WM_USER, 0, 0);
    g_seen.clear();
    // The close box: the system command becomes WM_CLOSE, which destroys the window.
    SendMessageA(m_window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ((std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}), Messages());
    EXPECT_FALSE(IsWindow(m_window));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageA(m_window, WM_USER, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
    // Sending to a destroyed window gives 0 and does not reach the procedure.
    EXPECT_EQ(0, SendMessageA(m_window, WM_USER, 0, 0));
}

TEST_F(WinUserHeadless, TranslateMessageTypesTheControlCharactersOnly)
{
    struct Case
    {
        WPARAM key;
        WPARAM character; // 0: none
    } cases[] = {{VK_RETURN, 13}, {VK_BACK, 8}, {VK_TAB, 9}, {VK_ESCAPE, 27}, {'A', 0}, {VK_SHIFT, 0}};
    for (const Case &c : cases)
    {
        PostMessageA(m_window, WM_KEYDOWN, c.key, 0x001C0001);
        // A marker behind the key. If the character were queued at the end, the marker would come
        // out before it.
        PostMessageA(m_window, WM_USER, 0, 0);
        MSG msg;
        ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
        // Translating adds the character to the queue and reports that it did. The key message
        // itself is left for the caller to dispatch.
        EXPECT_EQ(c.character != 0, TranslateMessage(&msg) != 0) << c.key;
        // Either the character or, for a key that types nothing, the marker already.
        ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
        if (c.character)
        {
            // The character comes right behind its key, with the key's data.
            EXPECT_EQ(static_cast<UINT>(WM_CHAR), msg.message);
            EXPECT_EQ(c.character, msg.wParam);
            EXPECT_EQ(0x001C0001, msg.lParam);
            ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
        }
        EXPECT_EQ(static_cast<UINT>(WM_USER), msg.message) << c.key;
    }
    MSG keyUp{m_window, WM_KEYUP, VK_RETURN, 0, 0, {}};
    // Only presses type characters: Return gave 13 above but gives nothing when released.
    EXPECT_FALSE(TranslateMessage(&keyUp));
    EXPECT_EQ(0, TranslateAcceleratorA(m_window, nullptr, &keyUp));
}

TEST_F(WinUserHeadless, DefaultProcedureAnswersAndCanBeObserved)
{
    std::vector<UINT> observed;
    // A plain function pointer cannot carry a capture, so the vector travels through the context
    // argument.
    PlatformSetDefWindowProcHook([](HWND, UINT message, WPARAM, LPARAM,
                                    void *context) { static_cast<std::vector<UINT> *>(context)->push_back(message); },
                                 &observed);
    EXPECT_EQ(HTCLIENT, SendMessageA(m_window, WM_NCHITTEST, 0, 0));
    EXPECT_EQ(0, SendMessageA(m_window, WM_SYSCOMMAND, SC_MOVE, 0));
    EXPECT_TRUE(IsWindow(m_window));
    // The hook must be gone before observed goes out of scope, because TearDown destroys the
    // window and its messages would still be reported through that pointer.
    PlatformSetDefWindowProcHook(nullptr, nullptr);
    SendMessageA(m_window, WM_USER, 0, 0);
    // WM_USER is missing because it was sent after the hook was removed.
    EXPECT_EQ((std::vector<UINT>{WM_NCHITTEST, WM_SYSCOMMAND}), observed);
}

TEST_F(WinUserHeadless, TheQuitMessagePassesEveryNumberFilter)
{
    PostQuitMessage(5);
    PostMessageA(m_window, WM_USER, 0, 0);
    MSG msg;
    // A key filter does not take the waiting WM_USER, but it does take the quit.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    // Takes the quit while WM_USER is still queued: what counts is that no waiting message fits
    // the filter, not that the queue is empty.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYUP));
    EXPECT_EQ(5u, msg.wParam);
    // Taken once; a window's own filter never sees the thread's quit.
    PostQuitMessage(6);
    // The quit belongs to the thread, so a filter naming a window finds nothing here.
    EXPECT_FALSE(PeekMessageA(&msg, m_window, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_USER), msg.message);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
}

namespace
{
// The streaming threads' wait: an event, or any message posted to the waiting thread.
TEST(WinUserMessageWait, WakesForTheEventOrAMessageOfItsOwnQueue)
{
    // An auto-reset event: one SetEvent satisfies a single wait, which is why exactly one event
    // result is expected below.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    std::atomic<DWORD> waiterId{0};
    std::vector<DWORD> results;
    HANDLE go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread waiter([&] {
        waiterId = GetCurrentThreadId();
        // Signalled only after the id is stored, so the main thread cannot post to an id of 0.
        SetEvent(go);
        for (;;)
        {
            // The result is the index of what woke the wait: 0 for the single handle, and 1, the
            // number of handles, for a message.
            DWORD result = MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT);
            results.push_back(result);
            if (result != WAIT_OBJECT_0 + 1)
                continue;
            MSG msg;
            bool quit = false;
            // Takes everything at once, since both posts may have arrived before this wake-up. The
            // quit is remembered and not acted on at once, so the queue is always emptied first.
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                quit = quit || msg.message == WM_QUIT;
            if (quit)
                return;
        }
    });
    ASSERT_EQ(WaitForSingleObject(go, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    SetEvent(event);
    // A message to another thread does not wake this one's wait.
    PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
    PostThreadMessageA(waiterId, WM_USER, 1, 0);
    PostThreadMessageA(waiterId, WM_QUIT, 0, 0);
    waiter.join();
    // The two posts may cause one wake-up or two, depending on timing, so with the event there are
    // two or three results. Only the last one is certain to be a message.
    ASSERT_GE(results.size(), 2u);
    EXPECT_EQ(std::count(results.begin(), results.end(), static_cast<DWORD>(WAIT_OBJECT_0)), 1);
    EXPECT_EQ(results.back(), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    MSG own;
    // The message this thread posted to itself is still here, which shows the waiter did not take
    // it. Removing it also leaves the queue empty for the checks below.
    EXPECT_TRUE(PeekMessageA(&own, nullptr, 0, 0, PM_REMOVE));
    CloseHandle(event);
    CloseHandle(go);

    // Without handles and with a message already waiting the wait returns at once.
    PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
    // With no handles the message's index is 0, so it shows as WAIT_OBJECT_0 and not one above it.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(PeekMessageA(&own, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
}
} // namespace

namespace
{
// One call of a hook procedure. The message number is read at the moment of the call, so it shows
// what a newer hook had already changed.
struct HookCall
{
    char hook;
    UINT message;
    WPARAM remove;
};
std::vector<HookCall> g_hookCalls;
// Kept in globals because each hook procedure needs its own handle to pass the call on, and its
// arguments do not include it.
HHOOK g_firstHook = nullptr;
HHOOK g_secondHook = nullptr;

LRESULT CALLBACK FirstHook(int code, WPARAM wParam, LPARAM lParam)
{
    g_hookCalls.push_back({'1', reinterpret_cast<MSG *>(lParam)->message, wParam});
    // Passing the call on is each hook's own job; a hook that left this out would cut off the
    // older ones.
    return CallNextHookEx(g_firstHook, code, wParam, lParam);
}

// Swallows key-downs of Tab: the message handed out is emptied, as a keyboard hook does that gave
// the key to someone else.
LRESULT CALLBACK SecondHook(int code, WPARAM wParam, LPARAM lParam)
{
    MSG *msg = reinterpret_cast<MSG *>(lParam);
    g_hookCalls.push_back({'2', msg->message, wParam});
    if (code >= 0 && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB)
        *msg = MSG{};
    // Hands on the same pointer, so the older hook sees the message already emptied.
    return CallNextHookEx(g_secondHook, code, wParam, lParam);
}
} // namespace

TEST_F(WinUserHeadless, MessageHooksSeeEveryRetrievedMessageNewestFirstAndMayChangeIt)
{
    // Only WH_GETMESSAGE is used below; this other kind of hook is refused.
    EXPECT_EQ(SetWindowsHookExA(2, &FirstHook, nullptr, GetCurrentThreadId()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    g_hookCalls.clear();
    g_firstHook = SetWindowsHookExA(WH_GETMESSAGE, &FirstHook, nullptr, GetCurrentThreadId());
    g_secondHook = SetWindowsHookExA(WH_GETMESSAGE, &SecondHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_firstHook, nullptr);
    ASSERT_NE(g_secondHook, nullptr);

    PostMessageA(m_window, WM_KEYDOWN, VK_TAB, 0);
    PostMessageA(m_window, WM_KEYDOWN, 'A', 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, 0u); // the hook emptied the copy handed out; the queue keeps the key
    // The key is retrieved a second time and emptied again, now leaving the queue. The call's
    // answer is only checked against -1, the error value.
    ASSERT_NE(GetMessageA(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(msg.message, 0u);
    EXPECT_EQ(msg.hwnd, nullptr);
    ASSERT_NE(GetMessageA(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    // Three retrievals, one peek and two gets, each running both hooks. Tab accounts for four of
    // the calls and 'A' for two.
    ASSERT_EQ(g_hookCalls.size(), 6u);
    const char order[] = {'2', '1', '2', '1', '2', '1'};
    const WPARAM removes[] = {PM_NOREMOVE, PM_NOREMOVE, PM_REMOVE, PM_REMOVE, PM_REMOVE, PM_REMOVE};
    for (size_t i = 0; i < g_hookCalls.size(); ++i)
    {
        EXPECT_EQ(g_hookCalls[i].hook, order[i]) << i;
        EXPECT_EQ(g_hookCalls[i].remove, removes[i]) << i;
    }
    // Entry 1 is the first hook's call during the peek, made right after the second hook had
    // cleared the message.
    EXPECT_EQ(g_hookCalls[1].message, 0u); // the older hook sees the emptied message

    // Without the second hook the key comes through; an unknown or removed hook is refused.
    EXPECT_TRUE(UnhookWindowsHookEx(g_secondHook));
    EXPECT_FALSE(UnhookWindowsHookEx(g_secondHook));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));
    g_hookCalls.clear();
    PostMessageA(m_window, WM_KEYDOWN, VK_TAB, 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // The same peek that gave an empty message before now gives the key, since the remaining hook
    // changes nothing.
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_TAB));
    ASSERT_EQ(g_hookCalls.size(), 1u);
    EXPECT_EQ(g_hookCalls[0].hook, '1');
    // Another thread's retrievals never reach this thread's hooks.
    std::thread([] {
        // The thread posts to itself, so the retrieval certainly has a message that a hook could
        // have seen.
        PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
        MSG other{};
        PeekMessageA(&other, nullptr, 0, 0, PM_REMOVE);
    }).join();
    EXPECT_EQ(g_hookCalls.size(), 1u);
    // The last hook is removed too, so the retrieval below, and those of later tests on this
    // thread, run without any.
    EXPECT_TRUE(UnhookWindowsHookEx(g_firstHook));
    g_hookCalls.clear();
    PostMessageA(m_window, WM_USER, 0, 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(g_hookCalls.empty());
}
