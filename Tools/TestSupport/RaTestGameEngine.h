// A game engine for the tests of the game library's folders: it has the engine's message and
// parameter pools, and objects added by hand get their ids and the engine; it owns them and
// deletes them when it goes. Header only: for test programs that link the game core.
#pragma once

#include "RaCGameEngine.h"

class RaTestGameEngine : public RaCGameEngine
{
  public:
    RaTestGameEngine() : RaCGameEngine(nullptr)
    {
        QxCGameEngine::Init(); // the message and parameter pools
    }
    ~RaTestGameEngine() override
    {
        for (auto &entry : m_ObjectMap)
            delete entry.second;
        m_ObjectMap.clear();
        QxCGameEngine::Finish();
    }
    int Add(QxIObject *object)
    {
        const int id = MakeNewID();
        object->SetID(id);
        object->SetGameEngine(this);
        m_ObjectMap[id] = object;
        return id;
    }
    // Parameter nodes handed out and not given back.
    int NodesOut() const
    {
        return m_ParamPool.GetAllocated() - m_ParamPool.GetFreed();
    }
};
