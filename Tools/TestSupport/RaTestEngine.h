// RaTestEngine: a game engine of the tests that records, in order, every engine message posted or
// sent through it (with its values or parameter node) and what reaches the 3D library's twins, and
// takes objects the way the game's CreateObject and DestroyObject do. Nothing is delivered: a send
// answers a fixed value. Header only: for test programs that link the game core.
#pragma once

#include "RaCGameEngine.h"
#include "VaMatrix4.h"
#include "VaVector3.h"

#include <vector>

// One render message as the twin saw it; a matrix or vector it pointed to is copied out.
struct RaRdrCall
{
    DWORD_PTR renderer;
    int msg;
    int param;
    DWORD_PTR value1;
    DWORD_PTR value2;
    std::vector<float> pointed; // the floats value 1 pointed to (messages 2 and 30)
};

// One engine message as the engine got it: 'P'/'p' posted with values or a node, 'S'/'s' sent.
struct RaMsgCall
{
    char how;
    int sender;
    int receiver;
    int msg;
    int param;
    DWORD_PTR value1;
    DWORD_PTR value2;
    bool operator==(const RaMsgCall &) const = default;
};

class RaTestEngine : public RaCGameEngine
{
  public:
    RaTestEngine() : RaCGameEngine(nullptr)
    {
    }
    ~RaTestEngine() override
    {
        for (auto &entry : m_ObjectMap)
            delete entry.second;
    }

    int Add(QxIObject *object)
    {
        const int id = MakeNewID();
        object->SetID(id);
        object->SetGameEngine(this);
        m_ObjectMap[id] = object;
        object->Init();
        return id;
    }
    void Destroy(int id)
    {
        auto it = m_ObjectMap.find(id);
        if (it == m_ObjectMap.end())
            return;
        QxIObject *object = it->second;
        m_ObjectMap.erase(it);
        object->Finish();
        delete object;
    }
    // The message and parameter pools of the base engine.
    int InitPools()
    {
        return QxCGameEngine::Init();
    }
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        m_Messages.push_back({'P', sender, receiver, msg, param, value1, value2});
    }
    void PostMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override
    {
        m_Messages.push_back({'p', sender, receiver, msg, param, reinterpret_cast<DWORD_PTR>(node), value2});
    }
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        m_Messages.push_back({'S', sender, receiver, msg, param, value1, value2});
        return 0x5E5E;
    }
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override
    {
        m_Messages.push_back({'s', sender, receiver, msg, param, reinterpret_cast<DWORD_PTR>(node), value2});
        return 0x5E5F;
    }
    void SetArchives(KoCIRD **archives, int count)
    {
        m_ppIRD = archives;
        m_nIRDCount = count;
    }
    DWORD_PTR SendMsgToRdr(DWORD_PTR renderer, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        RaRdrCall call{renderer, msg, param, value1, value2, {}};
        if (msg == 2 && value1)
        {
            const auto *m = reinterpret_cast<const VaMatrix4 *>(value1);
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 4; ++col)
                    call.pointed.push_back(m->m[row][col]);
        }
        if (msg == 30 && value1)
        {
            const auto *v = reinterpret_cast<const VaVector3 *>(value1);
            call.pointed = {v->x, v->y, v->z};
        }
        m_RdrCalls.push_back(call);
        return 0;
    }

    mutable std::vector<RaRdrCall> m_RdrCalls;
    std::vector<RaMsgCall> m_Messages;
};
