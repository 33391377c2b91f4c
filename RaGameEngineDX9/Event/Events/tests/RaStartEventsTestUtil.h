// The fixture of the start-of-play, login and field tests: an engine that keeps a journal of every
// message it delivers (posted or sent) and makes objects through the tests' factory kinds, the
// event manager with the classes of these families, the game details, the zone and the current
// field cleared, and recording objects that only answer their class type.
#pragma once

#include "RaCEventMgr.h"
#include "RaCMyAvatarCreateEvent.h"
#include "RaCInitEvent.h"
#include "RaEventsTestKindScope.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaCLoadMapEvent.h"
#include "RaCLoginEvent.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/RaTestGameEngine.h"

#include "CStorageList.h"
#include "QxCParamNode.h"
#include "QxCObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct RaStartTestMsg
{
    int sender;
    int receiver;
    int type;
    int param;
    DWORD_PTR value1;
    DWORD_PTR value2;
    // A copy of the parameter node's kind and vector; the node itself goes back after delivery.
    int nodeType;
    float x, y, z;
};

class RaStartTestEngine : public RaTestGameEngine
{
  public:
    RaStartTestEngine()
    {
        CreateObjectFactory();
    }
    DWORD_PTR DispatchMsg(QxMESSAGE *msg) override
    {
        RaStartTestMsg m{msg->nSender, msg->nReceiver, msg->nType, msg->nParam, msg->dwValue1, msg->dwValue2,
                         -1,           0.0f,           0.0f,       0.0f};
        if (msg->bParamNode && msg->dwValue1)
        {
            const auto *node = reinterpret_cast<const QxCParamNode *>(msg->dwValue1);
            m.nodeType = node->nType;
            m.x = node->fX;
            m.y = node->fY;
            m.z = node->fZ;
        }
        m_Msgs.push_back(m);
        if (m_OnDispatch)
            m_OnDispatch(m_Msgs.back());
        // The server object, when a test has one, at its receiver id.
        if (msg->nReceiver == -8 && m_pServerObject)
            return m_pServerObject->MessageProc(msg->nSender, msg->nType, msg->nParam, msg->dwValue1, msg->dwValue2);
        return RaTestGameEngine::DispatchMsg(msg);
    }
    // The posted messages of the frame.
    void Deliver()
    {
        MsgProcess();
    }
    void SetFrame(float fps, float elapsed)
    {
        m_fFPS = fps;
        m_fElapsedTime = elapsed;
    }
    // How many delivered messages match; a param of -999 matches any.
    int Count(int receiver, int type, int param = -999) const
    {
        int n = 0;
        for (const RaStartTestMsg &m : m_Msgs)
            n += m.receiver == receiver && m.type == type && (param == -999 || m.param == param);
        return n;
    }
    // The position of the first match in the journal; -1 when none.
    int Find(int receiver, int type, int param = -999) const
    {
        for (size_t i = 0; i < m_Msgs.size(); ++i)
        {
            const RaStartTestMsg &m = m_Msgs[i];
            if (m.receiver == receiver && m.type == type && (param == -999 || m.param == param))
                return static_cast<int>(i);
        }
        return -1;
    }
    // The class types of the live objects in the order of their ids (their making).
    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const auto &entry : m_ObjectMap)
            types.push_back(entry.second->GetClassType());
        return types;
    }

    std::vector<RaStartTestMsg> m_Msgs;
    std::function<void(const RaStartTestMsg &)> m_OnDispatch;
    QxIObject *m_pServerObject = nullptr;
};

// An object that only has its class type; what it is sent stays in the engine's journal.
class RaStartTestObject : public QxCObject
{
  public:
    explicit RaStartTestObject(int type) : m_nType(type)
    {
    }
    int GetClassType() override
    {
        return m_nType;
    }

  private:
    int m_nType;
};

template <int TYPE> QxIObject *RaNewStartTestObject()
{
    return new RaStartTestObject(TYPE);
}

inline int g_StartTestField = -1;

// The event manager with these families' classes (all of them, or the table given), the game details,
// the zone and the current field cleared, and the calls the tests fill given back afterwards.
class RaStartEventsBench
{
  public:
    static const RaEVENTCLASS *AllRows()
    {
        static const RaEVENTCLASS rows[] = {
            RaCInitEvent::Row(),          RaCMyCharInfoNTF::Row(),
            RaCFieldLoadingStart::Row(),  RaCFieldInfoDone::Row(),
            RaCLoginEvent::Row(),         RaCReturnLogin::Row(),
            RaCServerDisconnected::Row(), {-1, nullptr, nullptr, nullptr},
        };
        return rows;
    }
    void BeginBench(const RaEVENTCLASS *rows = AllRows())
    {
        m_SavedCalls = g_RaGameCalls;
        DestroyStorageList();
        RaSetEventClasses(rows);
        for (int i = 0; i < RaGameDetails::COUNT; ++i)
            SetGameDetail(i, 0);
        SetZone(0, 0);
        g_StartTestField = -1;
        g_RaGameCalls.pfnGetCurFieldID = [] { return g_StartTestField; };
        g_RaGameCalls.pfnSetCurFieldID = [](int id) { g_StartTestField = id; };
        RaCMyAvatarCreateEvent::GetInstance().Reset();
        m_pMgr = new RaCEventMgr;
        DebugCapture quiet; // the registered classes of the other families are missing here
        m_pMgr->Init();
    }
    void EndBench()
    {
        m_pMgr->Finish();
        delete m_pMgr;
        m_pMgr = nullptr;
        RaSetEventClasses(nullptr);
        DestroyStorageList();
        RaCMyAvatarCreateEvent::GetInstance().Reset();
        g_RaGameCalls = m_SavedCalls;
        for (int i = 0; i < RaGameDetails::COUNT; ++i)
            SetGameDetail(i, 0);
        SetZone(0, 0);
    }

    uint32_t Send(int number, DWORD_PTR value1 = 0)
    {
        return static_cast<uint32_t>(SendMsg(-8, -4, number, 0, value1, DWORD_PTR(0)));
    }
    // The manager's frame step after the engine's messages.
    void Frame()
    {
        m_Engine.Deliver();
        m_pMgr->Update();
    }
    // An object of the class type made by hand; its id.
    int Add(int type)
    {
        return m_Engine.Add(new RaStartTestObject(type));
    }
    template <class T> T *Event(uint32_t id)
    {
        return static_cast<T *>(m_pMgr->FindEvent(id));
    }

    RaStartTestEngine m_Engine;
    RaEventsTestKindScope m_Kinds;
    RaCEventMgr *m_pMgr = nullptr;
    RaGAMECALLS m_SavedCalls{};
};

class RaStartEventsTest : public ::testing::Test, public RaStartEventsBench
{
  protected:
    void SetUp() override
    {
        BeginBench();
    }
    void TearDown() override
    {
        EndBench();
    }
};
