#include "Platform/Base/WinSync.h"

#include "Platform/Base/KernelHandle.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
struct SyncObject
{
    bool isThread = false;
    bool manualReset = false;
    bool signalled = false; // an event set, or a thread that has ended
    DWORD exitCode = STILL_ACTIVE;
};

// One lock and one condition for every event and thread: waits are few and short here, and one
// condition lets a wait on several objects (and on the message queues) sleep on one thing.
std::mutex g_lock;
std::condition_variable g_wake;
std::map<uintptr_t, std::shared_ptr<SyncObject>> g_objects;
uintptr_t g_lastNumber = 0;
uint64_t g_queueGeneration = 0; // moves whenever a message is queued anywhere
std::atomic<PlatformMessageQueueProbe> g_probe{nullptr};
std::atomic<PlatformMessageWaitSlice> g_slice{nullptr};

HANDLE AddLocked(std::shared_ptr<SyncObject> object)
{
    uintptr_t number = ++g_lastNumber;
    g_objects.emplace(number, std::move(object));
    return PlatformHandle::Make(PlatformHandle::kSync, static_cast<intptr_t>(number));
}

std::shared_ptr<SyncObject> FindLocked(HANDLE handle)
{
    auto it = g_objects.find(PlatformHandle::SyncNumber(handle));
    return it == g_objects.end() ? nullptr : it->second;
}

// Takes the object's signal when it has one; an auto-reset event is reset by the taking.
bool TakeLocked(SyncObject &object)
{
    if (!object.signalled)
        return false;
    if (!object.isThread && !object.manualReset)
        object.signalled = false;
    return true;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

DWORD WaitFor(const HANDLE *handles, DWORD count, DWORD milliseconds, bool withQueue)
{
    const DWORD self = GetCurrentThreadId();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lock(g_lock);
    std::shared_ptr<SyncObject> objects[MAXIMUM_WAIT_OBJECTS];
    for (DWORD i = 0; i < count; ++i)
    {
        objects[i] = FindLocked(handles[i]);
        if (!objects[i])
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    for (;;)
    {
        for (DWORD i = 0; i < count; ++i)
            if (TakeLocked(*objects[i]))
                return WAIT_OBJECT_0 + i;
        const uint64_t generation = g_queueGeneration;
        PlatformMessageQueueProbe probe = withQueue ? g_probe.load() : nullptr;
        if (probe)
        {
            // The window layer's lock is taken while it queues and wakes us: never under ours.
            lock.unlock();
            const bool waiting = probe(self);
            lock.lock();
            if (waiting)
                return WAIT_OBJECT_0 + count;
        }
        if (milliseconds == 0)
            return WAIT_TIMEOUT;
        auto ready = [&] {
            if (generation != g_queueGeneration)
                return true;
            for (DWORD i = 0; i < count; ++i)
                if (objects[i]->signalled)
                    return true;
            return false;
        };
        PlatformMessageWaitSlice slice = probe ? g_slice.load() : nullptr;
        const DWORD step = slice ? slice() : 0;
        if (step)
        {
            auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(step);
            if (milliseconds != INFINITE && until < next)
                next = until;
            if (!g_wake.wait_until(lock, next, ready) && milliseconds != INFINITE &&
                std::chrono::steady_clock::now() >= until)
                return WAIT_TIMEOUT;
        }
        else if (milliseconds == INFINITE)
            g_wake.wait(lock, ready);
        else if (!g_wake.wait_until(lock, until, ready))
            return WAIT_TIMEOUT;
    }
}
} // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    if (name && *name)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<SyncObject>();
    object->manualReset = manualReset != FALSE;
    object->signalled = initialState != FALSE;
    std::lock_guard<std::mutex> guard(g_lock);
    return AddLocked(std::move(object));
}

BOOL SetEvent(HANDLE event)
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::shared_ptr<SyncObject> object = FindLocked(event);
    if (!object || object->isThread)
        return Fail(ERROR_INVALID_HANDLE);
    object->signalled = true;
    g_wake.notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::shared_ptr<SyncObject> object = FindLocked(event);
    if (!object || object->isThread)
        return Fail(ERROR_INVALID_HANDLE);
    object->signalled = false;
    return TRUE;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD creationFlags,
                    LPDWORD threadId)
{
    if (!start || (creationFlags & CREATE_SUSPENDED))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<SyncObject>();
    object->isThread = true;
    // The new thread reports its id before CreateThread returns, as the caller may post to it at once.
    auto id = std::make_shared<std::atomic<DWORD>>(0);
    try
    {
        std::thread([object, id, start, parameter] {
            id->store(GetCurrentThreadId());
            id->notify_all();
            DWORD code = start(parameter);
            std::lock_guard<std::mutex> guard(g_lock);
            object->exitCode = code;
            object->signalled = true;
            g_wake.notify_all();
        }).detach();
    }
    catch (const std::system_error &)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    id->wait(0);
    if (threadId)
        *threadId = id->load();
    std::lock_guard<std::mutex> guard(g_lock);
    return AddLocked(std::move(object));
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    if (!exitCode)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> guard(g_lock);
    std::shared_ptr<SyncObject> object = FindLocked(thread);
    if (!object || !object->isThread)
        return Fail(ERROR_INVALID_HANDLE);
    *exitCode = object->exitCode;
    return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask)
{
    if (waitAll || count >= MAXIMUM_WAIT_OBJECTS || (count && !handles))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return WaitFor(handles, count, milliseconds, wakeMask != 0);
}

DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL)
{
    return WaitForSingleObject(handle, milliseconds);
}

DWORD PlatformWaitSync(HANDLE handle, DWORD milliseconds)
{
    return WaitFor(&handle, 1, milliseconds, false);
}

BOOL PlatformCloseSync(HANDLE handle)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_objects.erase(PlatformHandle::SyncNumber(handle)) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

void PlatformSetMessageQueueProbe(PlatformMessageQueueProbe probe)
{
    g_probe.store(probe);
}

void PlatformSetMessageWaitSlice(PlatformMessageWaitSlice slice)
{
    g_slice.store(slice);
}

void PlatformWakeMessageWaits()
{
    std::lock_guard<std::mutex> guard(g_lock);
    ++g_queueGeneration;
    g_wake.notify_all();
}
