// The library's plug-in entry: its class table offers the 3D scene library.
#include "VaCVane3D3.h"

#include <new>

namespace
{
crICore *CreateVane3D3(crICore *core)
{
    return static_cast<VaIVane3D3 *>(new (std::nothrow) VaCVane3D3(core));
}

const crCLASSTABLE s_ClassTable[] = {
    {"VaCVane3D3", "Vane3D3 3D scene library", 0, &CreateVane3D3},
    {nullptr, nullptr, 0, nullptr},
};
} // namespace

extern "C" const crCLASSTABLE *Vane3D3_GetClassTable()
{
    return s_ClassTable;
}
