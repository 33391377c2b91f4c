/*
 * Exercises the basic Windows services of the platform layer: random numbers, locks, atomic
 * counters, private heaps, clocks, debug output and the last error. Several of these keep state
 * for the whole process, such as the fake clock, the debug sink and the echo switch, so a test
 * that changes one puts it back before it ends. Where a rule concerns threads, a second thread is
 * started and joined before its result is read.
 */
#include "Platform/Base/CrtRandom.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/StderrCapture.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>
#include <thread>
#include <vector>

TEST(CrtRandom, MatchesTheWindowsSequence)
{
    // The first numbers of the Windows C run time after srand(1) and after srand(0).
    CrtRandom r(1);
    // The Windows generator computes seed * 214013 + 2531011 and returns bits 16 to 30: seed 1
    // gives 2745024, and 2745024 / 65536 is 41.
    const int seed1[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int expected : seed1)
        EXPECT_EQ(expected, r.Next());
    // Seeding again must drop all state left by the eight numbers already drawn.
    r.Seed(0);
    const int seed0[] = {38, 7719, 21238, 2437, 8855};
    for (int expected : seed0)
        EXPECT_EQ(expected, r.Next());
}

TEST(CrtRandom, ProcessGeneratorFollowsSrand)
{
    // Seeding first makes the result independent of numbers drawn earlier in the process.
    CrtSrand(1);
    EXPECT_EQ(41, CrtRand());
    EXPECT_EQ(18467, CrtRand());
    CrtSrand(1);
    EXPECT_EQ(41, CrtRand());
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // Starts as true, so the check for false passes only if the thread really tried and was
    // refused.
    bool otherGotIt = true;
    // The attempt needs another thread, because the owner could simply enter once more.
    std::thread([&] {
        otherGotIt = TryEnterCriticalSection(&cs);
        if (otherGotIt)
            LeaveCriticalSection(&cs);
    }).join();
    EXPECT_FALSE(otherGotIt);
    // Each of the two enters needs its own leave; only then can another thread get in.
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread([&] {
        otherGotIt = TryEnterCriticalSection(&cs);
        if (otherGotIt)
            LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(otherGotIt);
    DeleteCriticalSection(&cs);
}

TEST(Interlocked, CountsUnderContention)
{
    volatile LONG count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
            {
                // Each round adds 1 in the end, so 4 threads of 10000 rounds make 40000; a single
                // lost update would show in the total.
                InterlockedIncrement(&count);
                InterlockedDecrement(&count);
                InterlockedIncrement(&count);
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(40000, count);
    EXPECT_EQ(40000, InterlockedExchange(&count, 7));
    // Stores 9 only because the current value equals the last argument, 7. The next call also
    // compares with 7, finds 9 and changes nothing; both return the value found.
    EXPECT_EQ(7, InterlockedCompareExchange(&count, 9, 7));
    EXPECT_EQ(9, count);
    EXPECT_EQ(9, InterlockedCompareExchange(&count, 1, 7));
    EXPECT_EQ(9, count);
}

TEST(PrivateHeap, BoundsAndFrees)
{
    // The heap may grow to 100 bytes. Two blocks of 60 would need 120, so the second is refused
    // until the first is freed.
    HANDLE heap = HeapCreate(0, 0, 100);
    ASSERT_NE(nullptr, heap);
    void *a = HeapAlloc(heap, HEAP_ZERO_MEMORY, 60);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(0, static_cast<unsigned char *>(a)[59]);
    EXPECT_EQ(60u, HeapSize(heap, 0, a));
    EXPECT_EQ(nullptr, HeapAlloc(heap, 0, 60)); // over the maximum
    // With this flag a failed allocation arrives as a C++ exception instead of a null result.
    EXPECT_THROW(HeapAlloc(heap, HEAP_GENERATE_EXCEPTIONS, 60), std::bad_alloc);
    EXPECT_TRUE(HeapFree(heap, 0, a));
    EXPECT_FALSE(HeapFree(heap, 0, a)); // not a block of this heap any more
    void *b = HeapAlloc(heap, 0, 60);
    EXPECT_NE(nullptr, b);
    EXPECT_TRUE(HeapLock(heap));
    EXPECT_TRUE(HeapUnlock(heap));
    EXPECT_TRUE(HeapDestroy(heap)); // gives b back
}

TEST(Clock, FakeClockMovesOnlyWhenTold)
{
    PlatformUseFakeClock(true);
    LARGE_INTEGER f, a, b;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(1000000000, f.QuadPart);
    QueryPerformanceCounter(&a);
    DWORD t0 = GetTickCount();
    // At 1000000000 counts a second a count is one nanosecond, so this step is 250 ms on the tick
    // clock as well.
    PlatformAdvanceFakeClock(250'000'000);
    QueryPerformanceCounter(&b);
    EXPECT_EQ(250'000'000, b.QuadPart - a.QuadPart);
    EXPECT_EQ(250u, GetTickCount() - t0);
    // Back to the real clock, where Sleep(2) must take at least 2000000 counts.
    PlatformUseFakeClock(false);
    QueryPerformanceCounter(&a);
    Sleep(2);
    QueryPerformanceCounter(&b);
    EXPECT_GE(b.QuadPart - a.QuadPart, 2'000'000);
}

TEST(DebugOutput, SinkReceivesTheText)
{
    std::string seen;
    // The sink gets the address of a local string, so it must be removed before the test returns.
    PlatformSetDebugSink([](const char *text, void *ctx) { *static_cast<std::string *>(ctx) += text; }, &seen);
    OutputDebugStringA("one ");
    // A null text must add nothing and must not stop later output.
    OutputDebugStringA(nullptr);
    OutputDebugStringA("two\n");
    PlatformSetDebugSink(nullptr, nullptr);
    EXPECT_EQ("one two\n", seen);
}

namespace
{
// What OutputDebugStringA echoes on standard error, with the locale variable LC_ALL set as given.
std::string EchoOf(const char *text, const char *lcAll)
{
    StderrCapture capture(lcAll);
    OutputDebugStringA(text);
    return capture.Text();
}
} // namespace

TEST(DebugOutput, EchoIsInTheLocalesCharacterSet)
{
    // "한글 ok" in the system code page (949).
    const char korean[] = "\xc7\xd1\xb1\xdb ok\n";
    EXPECT_EQ("\xed\x95\x9c\xea\xb8\x80 ok\n", EchoOf(korean, "C.UTF-8"));
    // The C locale's plain ASCII terminal gets the bytes as they are.
    EXPECT_EQ(korean, EchoOf(korean, "C"));
    // A byte that does not convert goes out as it is, and the rest still converts.
    EXPECT_EQ("\xff\xed\x95\x9c\n", EchoOf("\xff\xc7\xd1\n", "C.UTF-8"));
    // The process's own locale is left alone.
    EXPECT_STREQ("C", setlocale(LC_CTYPE, nullptr));

    // With the echo off nothing reaches standard error; it is switched on again for the tests that
    // follow.
    PlatformSetDebugOutputEcho(FALSE);
    EXPECT_EQ("", EchoOf("quiet\n", "C.UTF-8"));
    PlatformSetDebugOutputEcho(TRUE);
    EXPECT_EQ("loud\n", EchoOf("loud\n", "C.UTF-8"));
}

TEST(LastError, IsPerThread)
{
    SetLastError(5);
    // Starts as 1, so the 0 must come from the new thread's own, still unset error.
    DWORD other = 1;
    std::thread([&] { other = GetLastError(); }).join();
    EXPECT_EQ(0u, other);
    EXPECT_EQ(5u, GetLastError());
}
