// Helpers of the skill manager's tests: an engine that records every message sent or posted
// (a node's bytes copied before it goes back to the pool), counts the objects looked up, keeps a
// Skill archive packed from skill files the tests write, and can hold the loading thread inside a
// load until the test lets it go.
#pragma once

#include "RaCGameEngine.h"
#include "TestSupport/RaTestGameEngine.h"

#include "KoCIRD.h"
#include "QxCParamNode.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RaSkillSent
{
    bool posted;
    int sender;
    int receiver;
    int msg;
    int param;
    DWORD_PTR value1;
    DWORD_PTR value2;
    bool node;
    std::vector<int32_t> nodeInts; // a buffer node's data as 32-bit values
};

class RaSkillTestEngine : public RaTestGameEngine
{
  public:
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        Record({true, sender, receiver, msg, param, value1, value2, false, {}});
    }
    void PostMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override
    {
        Record(WithNode({true, sender, receiver, msg, param, 0, value2, true, {}}, node));
    }
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        Record({false, sender, receiver, msg, param, value1, value2, false, {}});
        return 0;
    }
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override
    {
        Record(WithNode({false, sender, receiver, msg, param, 0, value2, true, {}}, node));
        return 0;
    }
    QxIObject *GetObjectInstance(int id) override
    {
        m_Lookups.push_back(id);
        return RaTestGameEngine::GetObjectInstance(id);
    }
    KoCIRD *GetIRD(int index) override
    {
        if (index != RAIRD_SKILL)
            return nullptr;
        if (m_bHoldLoads && std::this_thread::get_id() != m_MainThread)
        {
            std::unique_lock<std::mutex> lock(m_HoldLock);
            m_bHeld = true;
            m_HoldChanged.notify_all();
            m_HoldChanged.wait(lock, [this] { return !m_bHoldLoads; });
        }
        return &m_Skill;
    }

    // The loading thread stops in its next load until Release.
    void HoldLoads()
    {
        std::lock_guard<std::mutex> lock(m_HoldLock);
        m_bHoldLoads = true;
        m_bHeld = false;
    }
    bool WaitHeld()
    {
        std::unique_lock<std::mutex> lock(m_HoldLock);
        return m_HoldChanged.wait_for(lock, std::chrono::seconds(10), [this] { return m_bHeld; });
    }
    void ReleaseLoads()
    {
        std::lock_guard<std::mutex> lock(m_HoldLock);
        m_bHoldLoads = false;
        m_HoldChanged.notify_all();
    }

    std::vector<RaSkillSent> Take()
    {
        std::lock_guard<std::mutex> lock(m_SentLock);
        std::vector<RaSkillSent> sent;
        sent.swap(m_Sent);
        return sent;
    }
    // What the record saw when a message was sent (the bridge's order of removal and forgetting).
    std::function<void(const RaSkillSent &)> m_OnSent;

    KoCIRD m_Skill;
    std::vector<int> m_Lookups;

  private:
    RaSkillSent WithNode(RaSkillSent sent, QxCParamNode *node)
    {
        if (node && node->nType == QxCParamNode::TYPE_BUFFER && node->pBuffer)
        {
            sent.nodeInts.resize(static_cast<size_t>(node->dwValue2) / sizeof(int32_t));
            std::memcpy(sent.nodeInts.data(), node->pBuffer, sent.nodeInts.size() * sizeof(int32_t));
        }
        DeleteParam(node);
        return sent;
    }
    void Record(const RaSkillSent &sent)
    {
        if (m_OnSent)
            m_OnSent(sent);
        std::lock_guard<std::mutex> lock(m_SentLock);
        m_Sent.push_back(sent);
    }

    std::mutex m_SentLock;
    std::vector<RaSkillSent> m_Sent;
    std::thread::id m_MainThread = std::this_thread::get_id();
    std::mutex m_HoldLock;
    std::condition_variable m_HoldChanged;
    bool m_bHoldLoads = false;
    bool m_bHeld = false;
};
