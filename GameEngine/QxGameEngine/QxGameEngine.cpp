// The library's plug-in entry: its class table offers the engine base.
#include "QxCGameEngine.h"

#include <new>

namespace
{
crICore *CreateGameEngine(crICore *core)
{
    return new (std::nothrow) QxCGameEngine(core);
}

const crCLASSTABLE s_ClassTable[] = {
    {"QxCGameEngine", "QxCGameEngine", 0, &CreateGameEngine},
    {nullptr, nullptr, 0, nullptr},
};
} // namespace

extern "C" const crCLASSTABLE *QxGameEngine_GetClassTable()
{
    return s_ClassTable;
}
