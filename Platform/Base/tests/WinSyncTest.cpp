/*
 * Checks events, threads, waits and mutexes through their handles. Many waits use a time-out of 0
 * to look at an object without blocking; since a successful wait takes an auto-reset signal or a
 * mutex, the order of the waits is part of what is tested. Worker and the thread test meet through
 * a Handshake. The tests of named mutexes run inside a RuntimeFolder, and LastErrorInChild looks
 * at a name from another process.
 */
#include "Platform/Base/WinSync.h"
#include "Platform/Base/WinError.h"

#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
TEST(WinSyncTest, AutoResetEventWakesOneWaitAndResets)
{
    // The two FALSE arguments ask for auto-reset and for a start without a signal.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    // The wait took the signal.
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(CloseHandle(event));
    // A closed handle is refused at once with an error; it does not block or time out.
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(event));
}

TEST(WinSyncTest, ManualResetEventStaysSetUntilReset)
{
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    // A wait without a time limit can return here only because the wait before it did not take the
    // signal.
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 10), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(CloseHandle(event));
}

TEST(WinSyncTest, NamedEventIsOneObjectWhileAHandleNamesIt)
{
    HANDLE first = CreateEventA(nullptr, TRUE, FALSE, "C:_Games_Play__L.exe");
    ASSERT_NE(first, nullptr);
    // Creating and opening both return a usable handle, so the last error is the only sign of
    // which one happened. It has to be read before another call can change it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    // The second creation keeps the first one's kind (manual reset), not its own arguments.
    HANDLE second = CreateEventA(nullptr, FALSE, TRUE, "C:_Games_Play__L.exe");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Two handles to one event: a signal set through either is seen through both, yet each must be
    // closed on its own.
    EXPECT_NE(first, second);
    // Not signalled, although the second creation asked for TRUE as its initial state.
    EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(SetEvent(first));
    EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    // Passing twice shows manual reset: with the auto-reset asked for by the second creation, the
    // wait before would have taken the signal.
    EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    // Names differ by case; another name is another event.
    HANDLE other = CreateEventA(nullptr, FALSE, FALSE, "c:_games_play__l.exe");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(CloseHandle(other));
    EXPECT_TRUE(CloseHandle(first));
    HANDLE third = CreateEventA(nullptr, FALSE, FALSE, "C:_Games_Play__L.exe");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "the second handle still names it";
    EXPECT_TRUE(CloseHandle(third));
    EXPECT_TRUE(CloseHandle(second));
    // Gone with its last handle: the name makes a new event.
    HANDLE fresh = CreateEventA(nullptr, FALSE, FALSE, "C:_Games_Play__L.exe");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    // The old event was left signalled, so a time-out shows that this is a new object.
    EXPECT_EQ(WaitForSingleObject(fresh, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(CloseHandle(fresh));
}

// Shared by the test and its worker thread. It lives on the test's stack, so the test has to wait
// for the thread's end before it returns. The id is atomic because the two threads both use it.
struct Handshake
{
    HANDLE go;
    HANDLE done;
    std::atomic<DWORD> seenId{0};
};

// Blocks until go is set, so the test can look at a thread that is certainly still running. The
// returned 42 becomes the thread's exit code.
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
    // The worker cannot get past its wait for go yet, so these checks hold whether or not it has
    // been scheduled.
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // The order matters: a wait on both returns WAIT_OBJECT_0 plus the index, 0 for done and 1 for
    // the thread.
    HANDLE both[] = {shake.done, thread};
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 0, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(shake.go);
    // A count of 1 looks at done alone and takes its auto-reset signal. That is why the later wait
    // on both must report index 1, the thread.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, both, FALSE, INFINITE, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    // An ended thread stays signalled.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, INFINITE, 0), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(shake.seenId.load(), id);
    // A thread handle is valid but names no event, so it cannot be set.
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
    // The signal is already there, so the wait without a limit returns at once.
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
    // The event at index 0 is signalled and would satisfy the wait by itself; one bad handle still
    // fails the whole call.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, pair, FALSE, 0, 0), static_cast<DWORD>(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // TRUE asks to wait for all handles, which is refused even for a single valid one.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, pair, TRUE, 0, 0), static_cast<DWORD>(WAIT_FAILED));
    // A suspended start is refused, so Worker never runs with the null parameter it would
    // dereference.
    EXPECT_EQ(CreateThread(nullptr, 0, &Worker, nullptr, CREATE_SUSPENDED, nullptr), nullptr);
    // The failed waits left the event's signal alone.
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(event);
}
} // namespace

namespace
{
// The user's runtime folder is a scratch folder while it lives.
class RuntimeFolder
{
  public:
    RuntimeFolder()
    {
        const char *old = std::getenv("XDG_RUNTIME_DIR");
        // Remembers whether the variable was set at all, since unset and empty are different
        // states and the destructor has to bring back the right one.
        m_had = old != nullptr;
        m_old = old ? old : "";
        setenv("XDG_RUNTIME_DIR", m_folder.Path().c_str(), 1);
    }
    ~RuntimeFolder()
    {
        // This body runs before m_folder is destroyed, so the variable stops naming the scratch
        // folder while that still exists.
        if (m_had)
            setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    // Members are built before the constructor's body runs, so the path is ready when the variable
    // is set to it.
    ScratchDir m_folder;

  private:
    bool m_had;
    std::string m_old;
};

// CreateMutexA's last error in a child process, or -1 when the child failed otherwise.
int LastErrorInChild(const char *name)
{
    const pid_t child = fork();
    if (child == 0)
    {
        HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
        // The result travels as the exit status: 1 for an existing mutex, 0 for a new one, 2 for
        // no handle. _exit skips the exit handlers and buffered output copied from the test
        // program by fork.
        _exit(mutex ? (GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0) : 2);
    }
    int status = 0;
    // A child ended by a signal has no exit status to decode and counts as a failure.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status) == 1 ? static_cast<int>(ERROR_ALREADY_EXISTS) : WEXITSTATUS(status) == 0 ? 0 : -1;
}
} // namespace

TEST(WinSyncTest, NamedMutexIsSeenByEveryHandleOfTheUserUntilTheLastCloses)
{
    RuntimeFolder runtime;
    // The child's handle ends with the child, so the name is free again for the creation below.
    EXPECT_EQ(0, LastErrorInChild("SorbetingConfig"));

    HANDLE first = CreateMutexA(nullptr, FALSE, "SorbetingConfig");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    HANDLE second = CreateMutexA(nullptr, TRUE, "SorbetingConfig");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    // Opened, not taken: the existing mutex is free for a wait.
    EXPECT_FALSE(ReleaseMutex(second));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), GetLastError());
    // Another process of the user sees it; another name is another mutex.
    EXPECT_EQ(static_cast<int>(ERROR_ALREADY_EXISTS), LastErrorInChild("SorbetingConfig"));
    EXPECT_EQ(0, LastErrorInChild("Sorbeting"));

    EXPECT_TRUE(CloseHandle(first));
    // One handle of the two is left, and that is enough to keep the name in use.
    EXPECT_EQ(static_cast<int>(ERROR_ALREADY_EXISTS), LastErrorInChild("SorbetingConfig"));
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_EQ(0, LastErrorInChild("SorbetingConfig"));
    EXPECT_FALSE(CloseHandle(second));
    // After the close the handle itself is invalid, so the error is no longer ERROR_NOT_OWNER.
    EXPECT_FALSE(ReleaseMutex(second));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST(WinSyncTest, OwnedMutexIsTakenByItsOwnerOnlyUntilReleasedAsOftenAsTaken)
{
    // TRUE takes the mutex at creation and the wait below takes it again, so it is held twice. The
    // first release leaves one hold and the other thread still times out; the second frees it, and
    // a third has nothing to release.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(nullptr, mutex);
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(mutex, 0));
    DWORD other = 0;
    auto waitElsewhere = [&] {
        // Ownership belongs to a thread, so each try needs a thread other than the owner. The join
        // makes sure that other is written before it is read.
        std::thread([&] { other = WaitForSingleObject(mutex, 0); }).join();
        return other;
    };
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), waitElsewhere());
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), waitElsewhere());
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    // Free now: another thread takes it (and ends owning it).
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), waitElsewhere());
    // The mutex now belongs to the other thread's wait, so this thread may not release it.
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_FALSE(SetEvent(mutex));
    EXPECT_TRUE(CloseHandle(mutex));
}

TEST(WinSyncTest, MutexNamesStayInTheRuntimeFolder)
{
    RuntimeFolder runtime;
    // The name holds a backslash and two steps up, which would leave the folder if it were used as
    // a path.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "Global\\../../escape");
    ASSERT_NE(nullptr, mutex);
    std::vector<std::string> names;
    // Listed while the handle is open, so the mutex's file is there to be seen.
    for (const auto &entry : std::filesystem::directory_iterator(runtime.m_folder.Path()))
        names.push_back(entry.path().filename().string());
    // The backslash becomes %5C and each slash %2F. The dots stay, but without a separator they
    // are plain characters of one file name.
    EXPECT_EQ(std::vector<std::string>{"Sorbeting-mutex-Global%5C..%2F..%2Fescape.lock"}, names);
    EXPECT_TRUE(CloseHandle(mutex));
}
