// The headless game of the effect-event and tracker tests: an engine that records every message
// sent or posted (and passes the sent ones on, so that -4 reaches the event manager, -1 makes
// objects and characters get their messages), the event manager with the presence classes, the
// server object with its id maps and request sender, test characters under factory kind 31 and
// monsters under 33, and a recorder in the trigger manager's seam.
#pragma once

#include "RaCCharPresence.h"
#include "RaCCharacter.h"
#include "RaCEffectEvent.h"
#include "RaCEventMgr.h"
#include "RaCMonster.h"
#include "RaCServer.h"
#include "RaEventTriggerCalls.h"
#include "RaEventsTestKindScope.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaSvrEventClasses.h"

#include "CStorageList.h"
#include "QxCParamNode.h"
#include "TestSupport/RaTestGameEngine.h"
#include "WQMsg.h"

#include <memory>
#include <string>
#include <vector>

struct RaSentMsg
{
    bool posted;
    int sender;
    int target;
    int msg;
    int param;
    DWORD_PTR value1;
    DWORD_PTR value2;
    std::vector<float> vector; // a node's x, y, z
    int wireId;                // a request to the server object (-8, 212): its id
};

class RaEffectEventsEngine : public RaTestGameEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int target, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaSentMsg sent{false, sender, target, msg, param, value1, value2, {}, 0};
        if (target == -8 && msg == 212 && value1)
            sent.wireId = reinterpret_cast<const WQMsg *>(value1)->GetID();
        m_Sent.push_back(sent);
        return RaTestGameEngine::SendMsg(sender, target, msg, param, value1, value2);
    }
    DWORD_PTR SendMsg(int sender, int target, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override
    {
        m_Sent.push_back(WithNode({false, sender, target, msg, param, 0, value2, {}, 0}, node));
        return RaTestGameEngine::SendMsg(sender, target, msg, param, node, value2);
    }
    void PostMsg(int sender, int target, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        m_Sent.push_back({true, sender, target, msg, param, value1, value2, {}, 0});
    }
    void PostMsg(int sender, int target, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override
    {
        m_Sent.push_back(WithNode({true, sender, target, msg, param, 0, value2, {}, 0}, node));
        DeleteParam(node);
    }

    // The messages of the number (every number for 0), in order, and forgets all.
    std::vector<RaSentMsg> Take(int msg = 0)
    {
        std::vector<RaSentMsg> taken;
        for (const RaSentMsg &sent : m_Sent)
            if (msg == 0 || sent.msg == msg)
                taken.push_back(sent);
        m_Sent.clear();
        return taken;
    }
    std::vector<RaSentMsg> m_Sent;

  private:
    static RaSentMsg WithNode(RaSentMsg sent, const QxCParamNode *node)
    {
        if (node)
            sent.vector = {node->fX, node->fY, node->fZ};
        return sent;
    }
};

// A character of the tests: its area of interest and lock as the test sets them, every message
// noted.
class RaTestCharacter : public RaCCharacter
{
  public:
    int GetCategory() override
    {
        return 4; // as an avatar
    }
    DWORD_PTR MessageProc(int, int msg, int param, DWORD_PTR, DWORD_PTR) override
    {
        m_Messages.push_back({msg, param});
        return 0;
    }
    void SetInAOL(int in)
    {
        m_nSpaceScope = in ? RASPACESCOPE_IN : 0;
    }
    std::vector<std::pair<int, int>> m_Messages;
};

// A monster whose announcement makes it (message 21) as the real one; nothing else reaches it.
class RaTestMonster : public RaCMonster
{
  public:
    DWORD_PTR MessageProc(int, int msg, int, DWORD_PTR value1, DWORD_PTR) override
    {
        if (msg == 21)
            Init(reinterpret_cast<void *>(value1));
        return 0;
    }
};

struct RaTriggerCall
{
    std::string what; // "insert", "remove", "boss"
    int icon;
    int id;
    int display;
};
inline std::vector<RaTriggerCall> g_TriggerCalls;

class RaEffectEventsWorld
{
  public:
    // The table of event classes: the presence classes unless a test names its own.
    explicit RaEffectEventsWorld(const RaEVENTCLASS *classes = nullptr)
        : m_Triggers({[](int icon, int id, int display, int, float, float, int) {
                          g_TriggerCalls.push_back({"insert", icon, id, display});
                      },
                      [](int icon, int id) {
                          g_TriggerCalls.push_back({"remove", icon, id, 0});
                      },
                      [](int state) {
                          g_TriggerCalls.push_back({"boss", 0, 0, state});
                      },
                      nullptr, nullptr, nullptr, nullptr})
    {
        DestroyStorageList();
        g_TriggerCalls.clear();
        static const RaEVENTCLASS rows[] = {RaCSpawn::Row(),
                                            RaCUpdatePosition::Row(),
                                            RaCCharAppear::Row(),
                                            RaCCharDisappear::Row(),
                                            {-1, nullptr, nullptr, nullptr}};
        RaSetEventClasses(classes ? classes : rows);
        m_Kinds.Set(31, [] { return static_cast<QxIObject *>(new RaTestCharacter); });
        m_Kinds.Set(33, [] { return static_cast<QxIObject *>(new RaTestMonster); });
        m_pServer = std::make_unique<RaCServer>();
        m_pMgr = std::make_unique<RaCEventMgr>();
        m_pMgr->Init();
        for (int detail = 0; detail < RaGameDetails::COUNT; ++detail)
            SetGameDetail(detail, 0);
        SetZoneType(0);
    }
    ~RaEffectEventsWorld()
    {
        m_pMgr->Finish();
        m_pMgr.reset();
        m_pServer.reset();
        RaSetEventClasses(nullptr);
        DestroyStorageList();
        for (int detail = 0; detail < RaGameDetails::COUNT; ++detail)
            SetGameDetail(detail, 0);
        SetZoneType(0);
    }
    RaEffectEventsWorld(const RaEffectEventsWorld &) = delete;
    RaEffectEventsWorld &operator=(const RaEffectEventsWorld &) = delete;

    // A received message of the class from its pool, zeroed body.
    template <class T> T *New()
    {
        auto *msg = static_cast<T *>(T::Allocate());
        return msg;
    }
    // The server's message handed to the event manager as the handlers do; the new event's id.
    uint32_t Deliver(int number, RaCSvrEventBase *msg)
    {
        return static_cast<uint32_t>(
            m_Engine.RaTestGameEngine::SendMsg(-1, -4, number, 0, reinterpret_cast<DWORD_PTR>(msg), 0));
    }
    void Code(uint32_t id, int code)
    {
        m_Engine.RaTestGameEngine::SendMsg(-1, -4, 256, static_cast<int>(id), static_cast<DWORD_PTR>(code), 0);
    }
    void Frame()
    {
        m_pMgr->Update();
    }
    template <class T> T *Event(uint32_t id)
    {
        return dynamic_cast<T *>(m_pMgr->FindEvent(id));
    }
    // A test character known to the server under the id, inside the area of interest or not.
    RaTestCharacter *AddCharacter(int serverId, int inAOL)
    {
        auto *character = new RaTestCharacter;
        m_Engine.Add(character);
        character->SetInAOL(inAOL);
        m_pServer->RegisterId(RaCServer::MAP_CHARACTER, serverId, character->GetID());
        return character;
    }
    RaTestCharacter *Character(int id)
    {
        return dynamic_cast<RaTestCharacter *>(m_Engine.GetObjectInstance(id));
    }

    RaEffectEventsEngine m_Engine;
    RaEventsTestKindScope m_Kinds;
    RaEventTriggerCalls m_Triggers;
    std::unique_ptr<RaCServer> m_pServer;
    std::unique_ptr<RaCEventMgr> m_pMgr;
};
