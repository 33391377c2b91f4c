// Helpers of the camera tests: an engine with its message and node pools that gives objects their
// ids and records what reaches the twins and the engine itself, scene objects placed by a transform
// (my avatar, the terrain, the water), and the world's doubles behind the table of calls: the ground
// and water heights, the fog marks, the UI's object slots and the map's visibility.
#pragma once

#include "RaCObject.h"
#include "TestSupport/RaTestGameEngine.h"

#include "VaVector3.h"

#include <functional>
#include <vector>

struct RaCameraRdr
{
    DWORD_PTR renderer;
    int msg;
    int param;
    DWORD_PTR value1;
    DWORD_PTR value2;
};

// An engine message sent to the engine (the fog switches of the water).
struct RaCameraSent
{
    int receiver;
    int msg;
    int param;
    DWORD_PTR value1;
};

class RaCameraTestEngine : public RaTestGameEngine
{
  public:
    int Add(QxIObject *object, DWORD_PTR renderer = 0)
    {
        object->SetRenderer(renderer);
        return RaTestGameEngine::Add(object);
    }
    void Remove(int id)
    {
        auto it = m_ObjectMap.find(id);
        if (it == m_ObjectMap.end())
            return;
        delete it->second;
        m_ObjectMap.erase(it);
    }
    // Out of the map without deleting: its owner deletes it.
    void Forget(int id)
    {
        m_ObjectMap.erase(id);
    }
    DWORD_PTR SendMsgToRdr(DWORD_PTR renderer, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        m_Rdr.push_back({renderer, msg, param, value1, value2});
        return 0;
    }
    DWORD_PTR SendMsg(int, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR) override
    {
        m_Sent.push_back({receiver, msg, param, value1});
        return 0;
    }
    // The render messages' numbers since the last call.
    std::vector<int> TakeRdr()
    {
        std::vector<int> numbers;
        for (const RaCameraRdr &call : m_Rdr)
            numbers.push_back(call.msg);
        m_Rdr.clear();
        return numbers;
    }

    mutable std::vector<RaCameraRdr> m_Rdr;
    std::vector<RaCameraSent> m_Sent;
};

// A scene object of a class type at a transform.
class RaPlacedObject : public RaCObject
{
  public:
    RaPlacedObject(int classType, const VaVector3 &position, const VaVector3 &facing = VaVector3(0.0f, 0.0f, 1.0f))
        : m_nClassType(classType)
    {
        Place(position, facing);
    }
    int GetClassType() override
    {
        return m_nClassType;
    }
    // Facing becomes row N, with U across it and V up.
    void Place(const VaVector3 &position, const VaVector3 &facing)
    {
        m_matXform.SetIdentity();
        VaVector3 n = facing;
        n.Normalize();
        m_matXform.m[0][0] = n.z;
        m_matXform.m[0][2] = -n.x;
        m_matXform.m[2][0] = n.x;
        m_matXform.m[2][1] = n.y;
        m_matXform.m[2][2] = n.z;
        m_matXform.SetPos(position);
    }
    int m_nClassType;
};

// The world behind the table of calls; one for the process, reset by each fixture.
struct RaCameraWorld
{
    std::function<float(const VaVector3 &)> height = [](const VaVector3 &) { return 0.0f; };
    // 1 and the surface where a cell has water.
    std::function<int(int, int, float &)> water = [](int, int, float &) { return 0; };
    int terrainInWater = -1; // the last mark the terrain got
    int waterInWater = -1;
    int fogRestores = 0;
    int uiSlot = -1, uiKind = -1;
    const void *uiPointer = nullptr;
    int uiClears = 0;
    std::vector<QxIObject *> visibilityUpdates;
};
extern RaCameraWorld g_CameraWorld;

// Fills the table of calls with the world's doubles and resets it.
void RaUseCameraWorld();

// A tuning file's bytes: the count, then each name with its type (0 integer, 1 float) and value.
struct RaTuneEntry
{
    const char *name;
    int type;
    float value;
};
std::vector<unsigned char> RaTuneFileBytes(const std::vector<RaTuneEntry> &entries);
// Loads the entries as the process's tuning values.
void RaLoadTunes(const std::vector<RaTuneEntry> &entries);
