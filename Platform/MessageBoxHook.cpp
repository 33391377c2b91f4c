/*
 * Holds one process-wide message-box procedure and passes each box to it.
 */
#include "MessageBoxHook.h"

#include <atomic>

namespace
{
std::atomic<PlatformMessageBoxProc> g_messageBoxProc{nullptr};
}

void PlatformSetMessageBoxProc(PlatformMessageBoxProc proc)
{
    g_messageBoxProc.store(proc);
}

int PlatformShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // One load, so a reset on another thread cannot bring null in between test and call.
    PlatformMessageBoxProc proc = g_messageBoxProc.load();
    return proc ? proc(owner, text, caption, type) : 0;
}
