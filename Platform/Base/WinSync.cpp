#include "Platform/Base/WinSync.h"

#include "Platform/Base/KernelHandle.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct SyncObject
{
    SyncObject() = default;
    SyncObject(const SyncObject &) = delete;
    SyncObject &operator=(const SyncObject &) = delete;
    ~SyncObject()
    {
        if (lockFile >= 0)
            close(lockFile);
    }

    bool isThread = false;
    bool isMutex = false;
    bool manualReset = false;
    bool signalled = false; // an event set, a thread that has ended, a mutex nobody owns
    DWORD exitCode = STILL_ACTIVE;
    DWORD owner = 0;     // a mutex's owning thread
    DWORD ownership = 0; // how often the owner has taken it
    int lockFile = -1;   // a named mutex's shared lock on its name's file
};

// One lock and one condition for every event and thread: waits are few and short here, and one
// condition lets a wait on several objects (and on the message queues) sleep on one thing.
std::mutex g_lock;
std::condition_variable g_wake;
std::map<uintptr_t, std::shared_ptr<SyncObject>> g_objects;
// Named events of this process: the name leads to the event while a handle names it.
std::map<std::string, std::weak_ptr<SyncObject>> g_namedEvents;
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
    if (object.isMutex)
    {
        const DWORD self = GetCurrentThreadId();
        if (object.owner && object.owner != self)
            return false;
        object.owner = self;
        ++object.ownership;
        object.signalled = false;
        return true;
    }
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
                if (objects[i]->signalled || (objects[i]->isMutex && objects[i]->owner == self))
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
// The folder of the user's lock files: $XDG_RUNTIME_DIR, else a folder of the user's own in /tmp.
std::string MutexFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return runtime;
    const std::string folder = "/tmp/Sorbeting-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info
    {
    };
    // Someone else's folder of that name is not ours to lock in.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return {};
    return folder;
}

// The lock file of a name: every byte but letters, digits, '-', '_' and '.' as %XX, so that no
// name reaches outside the folder.
std::string MutexFile(const std::string &folder, const char *name)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string file = folder + "/Sorbeting-mutex-";
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p)
    {
        const unsigned char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.')
            file += static_cast<char>(c);
        else
            file += {'%', digits[c >> 4], digits[c & 15]};
    }
    return file + ".lock";
}
} // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    auto object = std::make_shared<SyncObject>();
    object->isMutex = true;
    bool exists = false;
    if (name && *name)
    {
        const std::string folder = MutexFolder();
        if (folder.empty())
        {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return nullptr;
        }
        const std::string file = MutexFile(folder, name);
        object->lockFile = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (object->lockFile < 0)
        {
            SetLastError(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
            return nullptr;
        }
        // Every handle of the name, in any process of the user, holds a shared lock on the file:
        // the exclusive lock is free only when no other handle exists.
        if (flock(object->lockFile, LOCK_EX | LOCK_NB) != 0)
        {
            if (errno != EWOULDBLOCK)
            {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            exists = true;
        }
        while (flock(object->lockFile, LOCK_SH) != 0)
            if (errno != EINTR)
            {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
    }
    // An existing mutex is opened without taking it, as Windows does.
    if (initialOwner && !exists)
    {
        object->owner = GetCurrentThreadId();
        object->ownership = 1;
    }
    object->signalled = object->owner == 0;
    std::lock_guard<std::mutex> guard(g_lock);
    HANDLE handle = AddLocked(std::move(object));
    SetLastError(exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE mutex)
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::shared_ptr<SyncObject> object = FindLocked(mutex);
    if (!object || !object->isMutex)
        return Fail(ERROR_INVALID_HANDLE);
    if (object->owner != GetCurrentThreadId() || object->ownership == 0)
        return Fail(ERROR_NOT_OWNER);
    if (--object->ownership == 0)
    {
        object->owner = 0;
        object->signalled = true;
        g_wake.notify_all();
    }
    return TRUE;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (name && *name)
    {
        auto named = g_namedEvents.find(name);
        if (named != g_namedEvents.end())
        {
            if (std::shared_ptr<SyncObject> existing = named->second.lock())
            {
                // Another handle of the same event; its state and kind stay as they were.
                HANDLE handle = AddLocked(std::move(existing));
                SetLastError(ERROR_ALREADY_EXISTS);
                return handle;
            }
            g_namedEvents.erase(named);
        }
    }
    auto object = std::make_shared<SyncObject>();
    object->manualReset = manualReset != FALSE;
    object->signalled = initialState != FALSE;
    if (name && *name)
        g_namedEvents[name] = object;
    SetLastError(ERROR_SUCCESS);
    return AddLocked(std::move(object));
}

BOOL SetEvent(HANDLE event)
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::shared_ptr<SyncObject> object = FindLocked(event);
    if (!object || object->isThread || object->isMutex)
        return Fail(ERROR_INVALID_HANDLE);
    object->signalled = true;
    g_wake.notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::shared_ptr<SyncObject> object = FindLocked(event);
    if (!object || object->isThread || object->isMutex)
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
