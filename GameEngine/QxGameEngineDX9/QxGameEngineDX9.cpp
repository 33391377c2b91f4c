// The library's plug-in entry: its class table offers the Direct3D 9 layer.
#include "QxCGameEngineDX9.h"

#include <new>

namespace
{
crICore *CreateGameEngineDX9(crICore *core)
{
    return new (std::nothrow) QxCGameEngineDX9(core);
}

const crCLASSTABLE s_ClassTable[] = {
    {"QxCGameEngineDX9", "GameEngine for DirectX9", 0, &CreateGameEngineDX9},
    {nullptr, nullptr, 0, nullptr},
};
} // namespace

extern "C" const crCLASSTABLE *QxGameEngineDX9_GetClassTable()
{
    return s_ClassTable;
}
