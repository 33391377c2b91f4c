/*
 * Implements locks, private heaps, clocks, the last error and debugger output on pthreads and the
 * C library. Heap calls that fail mostly leave a code in the last error, which is kept per thread.
 * The clock functions share one time source, which can be switched to a fake one. Debugger text
 * goes to a sink if one is set, otherwise through a character set converter to standard error,
 * with one mutex guarding the sink, the echo switch and the converter.
 */
#include "Platform/Base/WinBase.h"
#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBaseTesting.h"

#include <atomic>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <cerrno>
#include <csignal>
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
    // The owner of a critical section may enter it again, which would deadlock on a normal mutex.
    // Each successful enter needs its own leave before another thread gets in.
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
// The heap handle is a pointer to this record. The memory itself comes from malloc or calloc; what
// makes a block part of the heap is its entry in the map, which HeapFree and HeapSize look up and
// HeapDestroy walks.
struct PrivateHeap
{
    // Recursive, so that a thread holding the heap through HeapLock can still allocate and free in
    // it.
    std::recursive_mutex lock;
    std::unordered_map<void *, SIZE_T> blocks;
    // The sum of the sizes in the map, as requested and without the allocator's overhead. It must
    // change together with the map, or the limit drifts.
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
    // No lock is taken here and the lock goes away with the heap, so no other thread may still be
    // using it.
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
    // The flag counts whether it was given to HeapCreate or to this call; zeroing is taken from
    // this call's flags only.
    bool raise = ((flags | heap->options) & HEAP_GENERATE_EXCEPTIONS) != 0;
    void *mem = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(heap->lock);
        // With a maximum of 100 and 60 in use, a request for 40 fits and one for 41 fails. A
        // maximum of 0 means no limit.
        if (heap->maximum == 0 || heap->used + bytes <= heap->maximum)
        {
            // A request for 0 bytes takes one real byte, so that it gets an address of its own; it
            // is recorded as 0, which is what HeapSize then answers.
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
    // Looking the block up first means that a pointer this heap does not hold, such as one already
    // freed, is an error return and never reaches free.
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

// Failure is the largest SIZE_T, since 0 is a valid size; the last error is not set.
SIZE_T HeapSize(HANDLE h, DWORD /*flags*/, LPCVOID mem)
{
    if (!h)
        return static_cast<SIZE_T>(-1);
    PrivateHeap *heap = AsHeap(h);
    std::lock_guard<std::recursive_mutex> guard(heap->lock);
    auto it = heap->blocks.find(const_cast<void *>(mem));
    return it == heap->blocks.end() ? static_cast<SIZE_T>(-1) : it->second;
}

// The lock stays held after the return, so the same thread must call HeapUnlock once for each
// HeapLock.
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
// Starts at one second, so the fake tick count reads 1000 before any advance.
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

// The cast drops the high bits, which makes the wrap. Unsigned differences stay right across it: 5
// - 0xFFFFFFFB is 10.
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

// Waits in real time even while the fake clock is on. When a signal interrupts it, nanosleep
// stores the time left in ts, so the loop sleeps only the remainder.
void Sleep(DWORD milliseconds)
{
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1'000'000L};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR)
    {
    }
}

// Switching back to the real clock keeps the fake reading; it goes on from there when switched on
// again.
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
bool g_debugEcho = true;

// The echo's converter from the system code page to the locale's character set, made again when
// the locale's variables or the code page change. Used under g_debugLock only.
struct EchoConverter
{
    std::string key; // the variables and the code page it was made for
    iconv_t cd = reinterpret_cast<iconv_t>(-1);

    // Returns the converter, or -1 when the text is to go out unconverted. The key is stored
    // before the converter is made, so a failure is remembered too and not tried again until the
    // variables or the code page change.
    iconv_t Get()
    {
        std::string now;
        for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"})
        {
            const char *value = std::getenv(name);
            now += value ? value : "";
            // The separator keeps a value in one variable from giving the same key as that value
            // in the next.
            now += '\n';
        }
        const UINT codePage = GetACP();
        now += std::to_string(codePage);
        if (now == key)
            return cd;
        key = now;
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
        cd = reinterpret_cast<iconv_t>(-1);
        // A locale made for the purpose: setlocale would change the process's own, which stays "C".
        locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
        if (!locale)
            return cd;
        // Copied, because the text belongs to the locale freed on the next line.
        const std::string charset = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
        const std::string source = codePage == 65001 ? "UTF-8" : "CP" + std::to_string(codePage);
        // A plain ASCII terminal (the C locale) gets the bytes as they are, as before.
        if (charset.empty() || charset == "ANSI_X3.4-1968" || charset == source)
            return cd;
        cd = iconv_open(charset.c_str(), source.c_str());
        return cd;
    }
};
EchoConverter g_echoConverter;

void Echo(const char *text)
{
    iconv_t cd = g_echoConverter.Get();
    bool ascii = true;
    for (const char *p = text; *p && ascii; ++p)
        ascii = static_cast<unsigned char>(*p) < 0x80;
    if (ascii || cd == reinterpret_cast<iconv_t>(-1))
    {
        std::fputs(text, stderr);
        return;
    }
    // Puts the converter back in its initial state, as an earlier text may have left it in the
    // middle of a shift sequence.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *in = const_cast<char *>(text);
    size_t inLeft = std::strlen(text);
    char buffer[1024];
    while (inLeft > 0)
    {
        char *out = buffer;
        size_t outLeft = sizeof(buffer);
        const size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
        std::fwrite(buffer, 1, sizeof(buffer) - outLeft, stderr);
        // E2BIG only means that the buffer is full: the loop goes on where iconv stopped. After
        // any other error, in points at the byte that failed.
        if (done == static_cast<size_t>(-1) && errno != E2BIG)
        {
            // A byte that does not convert (or a character cut at the end) goes out as it is.
            std::fputc(*in, stderr);
            ++in;
            --inLeft;
        }
    }
}
} // namespace

// The sink runs with g_debugLock held, and that mutex is not recursive, so a sink must not call
// this function or the sink and echo setters. A sink gets the text even when the echo is off.
void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    std::lock_guard<std::mutex> guard(g_debugLock);
    if (g_debugSink)
        g_debugSink(text, g_debugContext);
    else if (g_debugEcho)
    {
        Echo(text);
        std::fflush(stderr);
    }
}

void PlatformSetDebugOutputEcho(BOOL on)
{
    std::lock_guard<std::mutex> guard(g_debugLock);
    g_debugEcho = on != FALSE;
}

// Both are read under one lock, so the context belongs to the sink returned with it.
void PlatformGetDebugSink(PlatformDebugSink *sink, void **context)
{
    std::lock_guard<std::mutex> guard(g_debugLock);
    *sink = g_debugSink;
    *context = g_debugContext;
}

void PlatformSetDebugSink(PlatformDebugSink sink, void *context)
{
    std::lock_guard<std::mutex> guard(g_debugLock);
    g_debugSink = sink;
    g_debugContext = context;
}

void DebugBreak()
{
    std::raise(SIGTRAP);
}
