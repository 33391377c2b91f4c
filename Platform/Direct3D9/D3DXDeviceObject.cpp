#include "Platform/Direct3D9/D3DXDeviceObject.h"
#include "Platform/Direct3D9/D3DX9Testing.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
std::mutex g_objectsLock;
std::vector<const D3DXLostState *> g_objects;
} // namespace

D3DXLostState::D3DXLostState(IDirect3DDevice9 *device) : m_pOwner(device)
{
    std::lock_guard<std::mutex> guard(g_objectsLock);
    g_objects.push_back(this);
}

D3DXLostState::~D3DXLostState()
{
    std::lock_guard<std::mutex> guard(g_objectsLock);
    g_objects.erase(std::remove(g_objects.begin(), g_objects.end(), this), g_objects.end());
}

bool PlatformD3DXIsLost(IUnknown *object)
{
    const D3DXLostState *state = dynamic_cast<const D3DXLostState *>(object);
    return state && state->IsLost();
}

int PlatformD3DXCountLost(IDirect3DDevice9 *device)
{
    std::lock_guard<std::mutex> guard(g_objectsLock);
    return static_cast<int>(std::count_if(g_objects.begin(), g_objects.end(), [device](const D3DXLostState *state) {
        return state->Device() == device && state->IsLost();
    }));
}

int PlatformD3DXCountObjects(IDirect3DDevice9 *device)
{
    std::lock_guard<std::mutex> guard(g_objectsLock);
    return static_cast<int>(std::count_if(g_objects.begin(), g_objects.end(),
                                          [device](const D3DXLostState *state) { return state->Device() == device; }));
}
