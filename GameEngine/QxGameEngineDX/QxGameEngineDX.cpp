// The library's plug-in entry: its entry point keeps the library's module handle, and its class
// table offers the Windows layer.
#include "QxCGameEngineDX.h"

#include "Platform/Base/WinModule.h"

#include <new>

namespace
{
BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        QxCGameEngineDX::ms_hDllInstance = module;
    return TRUE;
}

crICore *CreateGameEngineDX(crICore *core)
{
    return new (std::nothrow) QxCGameEngineDX(core);
}

const crCLASSTABLE s_ClassTable[] = {
    {"QxCGameEngineDX", "GameEngine for DirectX", 0, &CreateGameEngineDX},
    {nullptr, nullptr, 0, nullptr},
};
} // namespace

PLATFORM_DLL_ENTRY(DllMain)

extern "C" const crCLASSTABLE *QxGameEngineDX_GetClassTable()
{
    return s_ClassTable;
}
