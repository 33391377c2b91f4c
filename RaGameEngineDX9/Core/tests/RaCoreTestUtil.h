// Helpers of the game core's tests: the recording engine of the test support library, a scene
// object that records its creation data, a manager, and the factory kinds the tests give the
// factory.
#pragma once

#include "RaCBaseMgr.h"
#include "RaCObject.h"
#include "TestSupport/RaTestEngine.h"

#include <vector>

// A scene object that records its creation data and whether the engine object's handler ran.
class RaTestSceneObject : public RaCObject
{
  public:
    int GetClassType() override
    {
        return 65;
    }
    void Init(void *data) override
    {
        m_pData = data;
        ++m_nDataCalls;
    }
    using RaCObject::Init;

    void *m_pData = nullptr;
    int m_nDataCalls = 0;
};

class RaTestMgr : public RaCBaseMgr<RaTestMgr>
{
  public:
    int GetClassType() override
    {
        return 13;
    }
    int m_nValue = 7;
};
