// Test hook of ShellApi.h, implemented beside it: while a hook is set, ShellExecuteA hands its
// arguments to it after its own checks and answers what it answers, instead of starting xdg-open.
// Only tests include this.
#pragma once

#include "Platform/Base/ShellApi.h"

typedef HINSTANCE (*PlatformShellExecuteHook)(LPCSTR operation, LPCSTR file);
// Null restores the real start.
void PlatformSetShellExecuteHook(PlatformShellExecuteHook hook);
