// The game library's plug-in entry: its entry point keeps the library's module handle, and its
// class table offers the game's engine object.
#include "RaCGameEngine.h"

#include "Platform/Base/WinModule.h"

#include <new>

namespace
{
BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        RaCGameEngine::ms_hGameInstance = module;
    return TRUE;
}

crICore *CreateGameEngine(crICore *core)
{
    return new (std::nothrow) RaCGameEngine(core);
}

const crCLASSTABLE s_ClassTable[] = {
    {"RaCGameEngine", "Sorbeting GameEngine for DirectX9b", 0, &CreateGameEngine},
    {nullptr, nullptr, 0, nullptr},
};
} // namespace

PLATFORM_DLL_ENTRY(DllMain)

extern "C" const crCLASSTABLE *RaGameEngineDX9_GetClassTable()
{
    return s_ClassTable;
}
