// The engine of the NPC events' tests and fuzz feed: objects made through the factory (NPCs get
// twins from a 3D library whose handles stand for nothing), the frame's posted messages run on
// demand, and the facing angles the objects give their twins and the objects destroyed noted.
#pragma once

#include "TestSupport/RaTestGameEngine.h"
#include "TestSupport/SbNullVane3D3.h"

#include <map>
#include <vector>

class RaNpcTestEngine : public RaTestGameEngine
{
  public:
    RaNpcTestEngine()
    {
        CreateObjectFactory();
        m_pVane3D3 = &m_Twins;
    }
    ~RaNpcTestEngine() override
    {
        for (auto &entry : m_ObjectMap)
            delete entry.second;
        m_ObjectMap.clear();
        m_pVane3D3 = nullptr;
    }
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int msg, int, DWORD_PTR value1, DWORD_PTR) const override
    {
        if (msg == 31 && value1)
            m_Angles.push_back(*reinterpret_cast<const float *>(value1));
        return 0;
    }
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (receiver == -1 && msg == 17)
            m_Destroyed.push_back(param);
        RaTestGameEngine::PostMsg(sender, receiver, msg, param, value1, value2);
    }
    // The frame's posted messages.
    void Posted()
    {
        MsgProcess();
    }
    const std::map<int, QxIObject *> &Objects() const
    {
        return m_ObjectMap;
    }
    // Destroys every NPC (class type 34).
    void DestroyNpcs()
    {
        std::vector<int> npcs;
        for (auto &entry : m_ObjectMap)
            if (entry.second->GetClassType() == 34)
                npcs.push_back(entry.first);
        for (int id : npcs)
            DestroyObject(id);
    }

    mutable std::vector<float> m_Angles;
    std::vector<int> m_Destroyed;

  private:
    class Twins : public SbNullVane3D3
    {
      public:
        DWORD_PTR CreateObject(int, QxIObject *) override
        {
            return ++m_nTwins;
        }

      private:
        DWORD_PTR m_nTwins = 0;
    };
    Twins m_Twins;
};
