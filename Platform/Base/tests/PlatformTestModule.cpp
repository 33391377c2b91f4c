// A library for the module loader's tests: an exported function and variable, and an entry point
// that records what the loader told it.
#include "Platform/Base/WinModule.h"

typedef void (*DetachProbe)(HINSTANCE module);

namespace
{
HINSTANCE g_attachedAs = nullptr;
DetachProbe g_detachProbe = nullptr;

BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_attachedAs = module;
    else if (reason == DLL_PROCESS_DETACH && g_detachProbe)
        g_detachProbe(module);
    return TRUE;
}
} // namespace

PLATFORM_DLL_ENTRY(DllMain)

extern "C" int PlatformTestModule_Answer()
{
    return 42;
}

extern "C" HINSTANCE PlatformTestModule_AttachedAs()
{
    return g_attachedAs;
}

extern "C" void PlatformTestModule_SetDetachProbe(DetachProbe probe)
{
    g_detachProbe = probe;
}
