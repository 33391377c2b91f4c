#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <unordered_map>

#include <sys/syscall.h>
#include <unistd.h>

// ---- critical sections ---------------------------------------------------------------------------

void InitializeCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&cs->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutex_destroy(&cs->mutex);
}

void EnterCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutex_lock(&cs->mutex);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs)
{
    return pthread_mutex_trylock(&cs->mutex) == 0 ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutex_unlock(&cs->mutex);
}

// ---- private heaps -------------------------------------------------------------------------------

namespace
{
struct PrivateHeap
{
    std::recursive_mutex lock;
    std::unordered_map<void *, SIZE_T> blocks;
    SIZE_T used = 0;
    SIZE_T maximum = 0;
    DWORD options = 0;
};

PrivateHeap *AsHeap(HANDLE h)
{
    return static_cast<PrivateHeap *>(h);
}
} // namespace

HANDLE HeapCreate(DWORD options, SIZE_T /*initialSize*/, SIZE_T maximumSize)
{
    auto *heap = new (std::nothrow) PrivateHeap;
    if (!heap)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    heap->maximum = maximumSize;
    heap->options = options;
    return heap;
}

BOOL HeapDestroy(HANDLE h)
{
    if (!h)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    PrivateHeap *heap = AsHeap(h);
    for (auto &block : heap->blocks)
        std::free(block.first);
    delete heap;
    return TRUE;
}

LPVOID HeapAlloc(HANDLE h, DWORD flags, SIZE_T bytes)
{
    if (!h)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    PrivateHeap *heap = AsHeap(h);
    bool raise = ((flags | heap->options) & HEAP_GENERATE_EXCEPTIONS) != 0;
    void *mem = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(heap->lock);
        if (heap->maximum == 0 || heap->used + bytes <= heap->maximum)
        {
            mem = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
            if (mem)
            {
                heap->blocks.emplace(mem, bytes);
                heap->used += bytes;
            }
        }
    }
    if (!mem)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        if (raise)
            throw std::bad_alloc();
    }
    return mem;
}

BOOL HeapFree(HANDLE h, DWORD /*flags*/, LPVOID mem)
{
    if (!h)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!mem)
        return TRUE;
    PrivateHeap *heap = AsHeap(h);
    std::lock_guard<std::recursive_mutex> guard(heap->lock);
    auto it = heap->blocks.find(mem);
    if (it == heap->blocks.end())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    heap->used -= it->second;
    heap->blocks.erase(it);
    std::free(mem);
    return TRUE;
}

SIZE_T HeapSize(HANDLE h, DWORD /*flags*/, LPCVOID mem)
{
    if (!h)
        return static_cast<SIZE_T>(-1);
    PrivateHeap *heap = AsHeap(h);
    std::lock_guard<std::recursive_mutex> guard(heap->lock);
    auto it = heap->blocks.find(const_cast<void *>(mem));
    return it == heap->blocks.end() ? static_cast<SIZE_T>(-1) : it->second;
}

BOOL HeapLock(HANDLE h)
{
    if (!h)
        return FALSE;
    AsHeap(h)->lock.lock();
    return TRUE;
}

BOOL HeapUnlock(HANDLE h)
{
    if (!h)
        return FALSE;
    AsHeap(h)->lock.unlock();
    return TRUE;
}

// ---- time ----------------------------------------------------------------------------------------

namespace
{
std::atomic<bool> g_fakeClock{false};
std::atomic<uint64_t> g_fakeNanoseconds{1'000'000'000ull};

uint64_t NowNanoseconds()
{
    if (g_fakeClock.load())
        return g_fakeNanoseconds.load();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000ull + static_cast<uint64_t>(ts.tv_nsec);
}
} // namespace

DWORD GetTickCount()
{
    return static_cast<DWORD>(NowNanoseconds() / 1'000'000ull);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER *count)
{
    if (!count)
        return FALSE;
    count->QuadPart = static_cast<LONGLONG>(NowNanoseconds());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER *frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 1'000'000'000;
    return TRUE;
}

void Sleep(DWORD milliseconds)
{
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1'000'000L};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR)
    {
    }
}

void PlatformUseFakeClock(bool on)
{
    g_fakeClock.store(on);
}

void PlatformAdvanceFakeClock(uint64_t nanoseconds)
{
    g_fakeNanoseconds.fetch_add(nanoseconds);
}

// ---- threads and processes -----------------------------------------------------------------------

DWORD GetCurrentThreadId()
{
    return static_cast<DWORD>(syscall(SYS_gettid));
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

// ---- last error ----------------------------------------------------------------------------------

namespace
{
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

// ---- debugger output -----------------------------------------------------------------------------

namespace
{
std::mutex g_debugLock;
PlatformDebugSink g_debugSink = nullptr;
void *g_debugContext = nullptr;
} // namespace

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    std::lock_guard<std::mutex> guard(g_debugLock);
    if (g_debugSink)
        g_debugSink(text, g_debugContext);
    else
    {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}

void PlatformSetDebugSink(PlatformDebugSink sink, void *context)
{
    std::lock_guard<std::mutex> guard(g_debugLock);
    g_debugSink = sink;
    g_debugContext = context;
}
