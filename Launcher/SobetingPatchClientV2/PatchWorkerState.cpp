/*
 * Hands the worker's progress and codes to the window through one global record guarded by one
 * critical section. Progress is coalesced: of three publications before the window looks, one
 * message is posted and the snapshot holds the third. Codes are not coalesced, but lastCode keeps
 * just the newest.
 */
#include "PatchWorkerState.h"

#include "PatchCabinet.h"

#include <cstring>

PatchWorkerState g_PatchWorker;

PatchWorkerState::PatchWorkerState() : cancel(false)
{
    InitializeCriticalSection(&lock);
    std::memset(&live, 0, sizeof(live));
    std::memset(&snapshot, 0, sizeof(snapshot));
    std::memset(installPath, 0, sizeof(installPath));
    std::memset(versionUrl, 0, sizeof(versionUrl));
    applyHook = &ReplaceFile;
}

PatchWorkerState::~PatchWorkerState()
{
    DeleteCriticalSection(&lock);
}

void PublishStatus()
{
    PatchWorkerState &w = g_PatchWorker;
    EnterCriticalSection(&w.lock);
    w.snapshot = w.live;
    // A failed post leaves nothing waiting, so the next publication tries again.
    if (!w.messagePending && PostMessageA(w.window, w.progressMessage, 0, 0))
        w.messagePending = true;
    LeaveCriticalSection(&w.lock);
}

void PostPatchCode(int32_t code)
{
    PatchWorkerState &w = g_PatchWorker;
    EnterCriticalSection(&w.lock);
    w.lastCode = code;
    PostMessageA(w.window, w.codeMessage, 0, code);
    LeaveCriticalSection(&w.lock);
}

// Returns with the lock still held, so PublishStatus and PostPatchCode block until
// UnlockStatusSnapshot. Clearing messagePending here is what lets the next publication post again.
const PatchStatus *LockStatusSnapshot()
{
    PatchWorkerState &w = g_PatchWorker;
    EnterCriticalSection(&w.lock);
    w.messagePending = false;
    return &w.snapshot;
}

void UnlockStatusSnapshot()
{
    LeaveCriticalSection(&g_PatchWorker.lock);
}

int32_t LastPatchCode()
{
    EnterCriticalSection(&g_PatchWorker.lock);
    int32_t code = g_PatchWorker.lastCode;
    LeaveCriticalSection(&g_PatchWorker.lock);
    return code;
}

void SetApplyHook(PatchApplyHook hook)
{
    // Null restores ReplaceFile, so applyHook is not left null.
    g_PatchWorker.applyHook = hook ? hook : &ReplaceFile;
}
