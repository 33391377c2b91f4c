// What the game library provides to its core, as the camera tests need it: the world's doubles in
// the table of calls, no factory kinds, and the camera manager at -5.
#include "RaCCameraMgr.h"
#include "RaCObjectFactory.h"
#include "RaCameraTestUtil.h"
#include "RaGameCalls.h"
#include "RaReceivers.h"

// Supplies the globals and helper functions that the camera tests link against. RaUseCameraWorld()
// starts a fresh g_CameraWorld and points entries of the call table at lambdas that read from it
// or record into it, so a test steers the game's answers by changing that one object. A static
// object hands over the receiver table during static initialisation, and the last two functions
// turn tuning entries into file bytes and load them.
RaGAMECALLS g_RaGameCalls = {};
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {-1, nullptr},
};

RaCameraWorld g_CameraWorld;

void RaUseCameraWorld()
{
    // Replaces the heights and records of the test before, so a test sets its own ground or water
    // after this call.
    g_CameraWorld = RaCameraWorld();
    g_RaGameCalls.pfnGetTerrainHeight = [](RaCObject *, const VaVector3 &point, int &, int &, int &) {
        return g_CameraWorld.height(point);
    };
    g_RaGameCalls.pfnGetWaterHeight = [](RaCObject *, int column, int row, float &height) {
        return g_CameraWorld.water(column, row, height);
    };
    g_RaGameCalls.pfnSetTerrainCameraInWater = [](RaCObject *, int inWater) { g_CameraWorld.terrainInWater = inWater; };
    g_RaGameCalls.pfnSetWaterCameraInWater = [](RaCObject *, int inWater) { g_CameraWorld.waterInWater = inWater; };
    g_RaGameCalls.pfnRestoreTerrainFog = [](RaCObject *) { ++g_CameraWorld.fogRestores; };
    g_RaGameCalls.pfnSetUIObjectSlot = [](int slot, int kind, const void *pointer) {
        g_CameraWorld.uiSlot = slot;
        g_CameraWorld.uiKind = kind;
        g_CameraWorld.uiPointer = pointer;
    };
    g_RaGameCalls.pfnClearUIObjectSlot = [](int slot) {
        // Clearing another slot leaves the recorded pointer alone but still counts: with slot 3
        // set, clearing 4 only raises uiClears.
        if (slot == g_CameraWorld.uiSlot)
        {
            g_CameraWorld.uiPointer = nullptr;
            g_CameraWorld.uiKind = 0;
        }
        ++g_CameraWorld.uiClears;
    };
    g_RaGameCalls.pfnUpdateVisibility = [](QxIObject *map) { g_CameraWorld.visibilityUpdates.push_back(map); };
}

namespace
{
QxIObject *CameraMgr()
{
    return RaCCameraMgr::GetSingletonPtr();
}

const RaRECEIVER g_Receivers[] = {
    {-5, &CameraMgr, nullptr},
    {0, nullptr, nullptr},
};

const struct RaReceiversSetUp
{
    RaReceiversSetUp()
    {
        RaSetReceivers(g_Receivers);
    }
} g_SetUp;
} // namespace

#include "RaTuneValue.h"

#include <cstring>

std::vector<unsigned char> RaTuneFileBytes(const std::vector<RaTuneEntry> &entries)
{
    std::vector<unsigned char> bytes;
    // Writes the low byte first whatever the host's order: 258 becomes 02 01 00 00.
    auto int32 = [&bytes](int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    int32(static_cast<int32_t>(entries.size()));
    for (const RaTuneEntry &entry : entries)
    {
        const size_t length = std::strlen(entry.name);
        int32(static_cast<int32_t>(length));
        bytes.insert(bytes.end(), entry.name, entry.name + length);
        int32(entry.type);
        if (entry.type == 0)
        {
            int32(static_cast<int32_t>(entry.value));
        }
        else
        {
            // A float goes out as its bit pattern, so 1.0f is written as 00 00 80 3F.
            int32_t bits;
            std::memcpy(&bits, &entry.value, sizeof bits);
            int32(bits);
        }
    }
    return bytes;
}

void RaLoadTunes(const std::vector<RaTuneEntry> &entries)
{
    const std::vector<unsigned char> bytes = RaTuneFileBytes(entries);
    LoadTuneValueBytes(bytes.data(), bytes.size(), "test");
}
