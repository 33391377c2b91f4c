// Events, mutexes and threads as kernel objects, with the waits on them.
//
// Handles of events and threads are numbers in one process-wide table; an object lives while a
// handle names it (a thread also while it runs). Waits take real time (never the test clock).
// MsgWaitForMultipleObjects also wakes for the calling thread's message queue when the window
// layer has hooked itself in (PlatformSetMessageQueueProbe); without it only the objects count.
#pragma once

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinError.h"

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);

#define WAIT_ABANDONED 0x00000080L
#define ERROR_NOT_OWNER 288L
#define MAXIMUM_WAIT_OBJECTS 64
#define CREATE_SUSPENDED 0x00000004
#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_HOTKEY 0x0080
#define QS_ALLPOSTMESSAGE 0x0100
#define QS_RAWINPUT 0x0400
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY | QS_RAWINPUT)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE)

// An event, auto-reset unless manualReset. A named event is one object for this process while a
// handle names it: creating the name again gives another handle of it (its state and kind kept)
// with the last error ERROR_ALREADY_EXISTS. Names are not shared with other processes.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// A mutex. A named one is one object for every process of the user: each handle holds a shared
// lock (flock) on the name's lock file in the user's runtime folder ($XDG_RUNTIME_DIR, else
// /tmp/Sorbeting-<uid>), and the last error is ERROR_ALREADY_EXISTS when another handle of the name
// was open, in this process or another (the handle is still returned, not owned). Ownership is
// kept within the process: an owned mutex is taken by waits of its owner only, until it releases
// it as often as it took it; it is never abandoned. Null, with the last error set, when the lock
// file cannot be made or locked.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);
// Runs start(parameter) on a new thread at once (CREATE_SUSPENDED is refused); the stack size and
// security are ignored. The thread's id is the one GetCurrentThreadId reports on it.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId);
// The value the thread's routine returned, STILL_ACTIVE while it runs.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Waits until one of the objects is signalled (WAIT_OBJECT_0 + its index; an auto-reset event is
// reset by the wait) or, when wakeMask is not 0, the calling thread's queue holds a message
// (WAIT_OBJECT_0 + count); WAIT_TIMEOUT, or WAIT_FAILED for a bad handle, waitAll, or more than
// MAXIMUM_WAIT_OBJECTS - 1 handles.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask);
// WaitForSingleObject on the same handles. Nothing here queues calls to a waiting thread, so an
// alertable wait is woken only by its object or the time (never WAIT_IO_COMPLETION).
DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable);

// ---- the window layer's hook ----------------------------------------------------------------------

// Whether that thread's message queue holds a message; called without any lock of this layer held.
typedef bool (*PlatformMessageQueueProbe)(DWORD threadId);
void PlatformSetMessageQueueProbe(PlatformMessageQueueProbe probe);
// Wakes the waits so they look at the queues again: called after a message was queued.
void PlatformWakeMessageWaits();
// How long, in milliseconds, a wait of the calling thread for its queue may sleep before it asks
// the probe again (0: until woken). The desktop layer's thread takes its events from a display
// connection that cannot wake these waits, so it looks at them in short steps.
typedef DWORD (*PlatformMessageWaitSlice)();
void PlatformSetMessageWaitSlice(PlatformMessageWaitSlice slice);
