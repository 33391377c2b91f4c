/*
 * Shares one double-click time across the process through an atomic, so callers need no mutex.
 */
#include "WinUserInput.h"

#include <atomic>

namespace
{
const UINT DEFAULT_DOUBLE_CLICK_TIME = 500;
std::atomic<UINT> g_doubleClickTime{DEFAULT_DOUBLE_CLICK_TIME};
} // namespace

UINT GetDoubleClickTime()
{
    return g_doubleClickTime.load();
}

BOOL SetDoubleClickTime(UINT milliseconds)
{
    // Zero is never stored, so the getter never returns it.
    g_doubleClickTime.store(milliseconds ? milliseconds : DEFAULT_DOUBLE_CLICK_TIME);
    return TRUE;
}
