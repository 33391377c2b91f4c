// The game library's plug-in entry: its class table offers the game's engine object.
#include "RaCGameEngine.h"

#include <new>

namespace
{
crICore *CreateGameEngine(crICore *core)
{
    return new (std::nothrow) RaCGameEngine(core);
}

const crCLASSTABLE s_ClassTable[] = {
    {"RaCGameEngine", "Sorbeting GameEngine for DirectX9b", 0, &CreateGameEngine},
    {nullptr, nullptr, 0, nullptr},
};
} // namespace

extern "C" const crCLASSTABLE *RaGameEngineDX9_GetClassTable()
{
    return s_ClassTable;
}
