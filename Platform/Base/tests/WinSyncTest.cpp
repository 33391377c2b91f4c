#include "Platform/Base/WinSync.h"
#include "Platform/Base/WinError.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
TEST(WinSyncTest, AutoResetEventWakesOneWaitAndResets)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    // The wait took the signal.
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(event));
}

TEST(WinSyncTest, ManualResetEventStaysSetUntilReset)
{
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 10), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(CloseHandle(event));
}

TEST(WinSyncTest, NamedEventsAreRefused)
{
    EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, "shared"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

struct Handshake
{
    HANDLE go;
    HANDLE done;
    std::atomic<DWORD> seenId{0};
};

DWORD Worker(LPVOID parameter)
{
    auto *shake = static_cast<Handshake *>(parameter);
    shake->seenId = GetCurrentThreadId();
    WaitForSingleObject(shake->go, INFINITE);
    SetEvent(shake->done);
    return 42;
}

TEST(WinSyncTest, ThreadRunsWaitsForEventsAndIsWaitedFor)
{
    Handshake shake;
    shake.go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    shake.done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &Worker, &shake, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    HANDLE both[] = {shake.done, thread};
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 0, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(shake.go);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, both, FALSE, INFINITE, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    // An ended thread stays signalled.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, INFINITE, 0), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(shake.seenId.load(), id);
    EXPECT_FALSE(SetEvent(thread));
    EXPECT_TRUE(CloseHandle(thread));
    CloseHandle(shake.go);
    CloseHandle(shake.done);
}

// The alertable form waits as the plain one: the event's signal, the time-out, a bad handle.
TEST(WinSyncTest, AlertableWaitWaitsAsThePlainOne)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObjectEx(event, 0, TRUE), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObjectEx(event, INFINITE, TRUE), static_cast<DWORD>(WAIT_OBJECT_0));
    // Auto-reset: the wait took the signal.
    EXPECT_EQ(WaitForSingleObjectEx(event, 10, FALSE), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(event);
    HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7fff0003));
    EXPECT_EQ(WaitForSingleObjectEx(bogus, 0, TRUE), static_cast<DWORD>(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(WinSyncTest, BadWaitsFail)
{
    HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7fff0003));
    HANDLE pair[] = {event, bogus};
    EXPECT_EQ(MsgWaitForMultipleObjects(2, pair, FALSE, 0, 0), static_cast<DWORD>(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, pair, TRUE, 0, 0), static_cast<DWORD>(WAIT_FAILED));
    EXPECT_EQ(CreateThread(nullptr, 0, &Worker, nullptr, CREATE_SUSPENDED, nullptr), nullptr);
    // The failed waits left the event's signal alone.
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(event);
}
} // namespace
