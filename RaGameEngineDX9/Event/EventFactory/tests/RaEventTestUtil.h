// Helpers of the event tests: an engine with its message and node pools (so that SendMsg reaches
// the manager at -4 and parameter nodes can be copied), event classes of every type id whose
// behaviour the test scripts, a journal of what happened to them, and the tables of event classes
// the tests hand the factory.
#pragma once

#include "RaCEventFactoryRegistry.h"
#include "RaCEventMgr.h"
#include "TestSupport/RaTestGameEngine.h"
#include "RaCPooledEvent.h"
#include "RaEventClasses.h"
#include "RaGameAPI.h"

#include "CStorageList.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class RaEventTestEngine : public RaTestGameEngine
{
  public:
    // Every node given back to the pool is noted.
    void DeleteParam(QxCParamNode *node) override
    {
        m_Returned.push_back(node);
        RaCGameEngine::DeleteParam(node);
    }
    std::vector<QxCParamNode *> m_Returned;
};

// What the test events do; an empty function takes the default in brackets.
struct RaEventScript
{
    std::function<int(RaCEvent &)> update;                    // [EVENT_DONE]
    std::function<void(RaCEvent &)> start;                    // [nothing]
    std::function<int(RaCEvent &)> targetID;                  // [0]
    std::function<int(RaCEvent &, RaCEvent &)> isBlocking;    // [0]
    std::function<void(RaCEvent &, int, intptr_t)> onMessage; // before the base's [nothing]
    std::function<void(RaCEvent &)> abandon;                  // before the base's [nothing]
};

inline RaEventScript g_EventScript;
// "<what> <id>" for Start, Update, Finish, Cancel, OnLinked, Abandon, OnMessage (with the code) and
// Free (the destructor, which runs when the pool takes the event back).
inline std::vector<std::string> g_EventJournal;

inline void RaJournal(const char *what, const RaCEvent &event)
{
    g_EventJournal.push_back(std::string(what) + " " + std::to_string(event.GetID()));
}

template <int KIND> class RaTestEvent : public RaCPooledEvent<RaTestEvent<KIND>, KIND>
{
  public:
    ~RaTestEvent() override
    {
        if (this->GetID() != 0)
            RaJournal("Free", *this);
    }
    void Start() override
    {
        RaJournal("Start", *this);
        if (g_EventScript.start)
            g_EventScript.start(*this);
    }
    void Finish() override
    {
        RaJournal("Finish", *this);
        RaCEvent::Finish();
    }
    int Update() override
    {
        RaJournal("Update", *this);
        return g_EventScript.update ? g_EventScript.update(*this) : EVENT_DONE;
    }
    void OnMessage(int code, intptr_t value) override
    {
        g_EventJournal.push_back("OnMessage " + std::to_string(this->GetID()) + " " + std::to_string(code));
        if (g_EventScript.onMessage)
            g_EventScript.onMessage(*this, code, value);
        RaCEvent::OnMessage(code, value);
    }
    int GetTargetID() override
    {
        return g_EventScript.targetID ? g_EventScript.targetID(*this) : 0;
    }
    int IsBlocking(RaCEvent *event) override
    {
        return g_EventScript.isBlocking ? g_EventScript.isBlocking(*this, *event) : 0;
    }
    void OnLinked() override
    {
        RaJournal("OnLinked", *this);
    }
    void Cancel() override
    {
        RaJournal("Cancel", *this);
    }
    void Abandon() override
    {
        RaJournal("Abandon", *this);
        if (g_EventScript.abandon)
            g_EventScript.abandon(*this);
        RaCEvent::Abandon();
    }
};

template <int KIND> using RaTestEventOf = RaTestEvent<KIND>;

// The test class of the event class of that name.
#define RA_TEST_EVENT(name) RaTestEvent<RaEventTypeID(name)>

// Rows for the 70 registered classes, in the registrations' order, ended by kind -1.
template <size_t... I>
constexpr std::array<RaEVENTCLASS, RA_EVENT_REG_COUNT + 1> RaAllEventRows(std::index_sequence<I...>)
{
    return {RaTestEvent<RA_EVENT_REGISTRATIONS[I].nKind>::Row()..., RaEVENTCLASS{-1, nullptr, nullptr, nullptr}};
}
inline constexpr std::array<RaEVENTCLASS, RA_EVENT_REG_COUNT + 1> RA_ALL_EVENT_ROWS =
    RaAllEventRows(std::make_index_sequence<RA_EVENT_REG_COUNT>());

// A test of the manager: an engine, the table of all classes, an empty pool registry and journal
// before, and every pool deleted after.
class RaEventMgrTestBase
{
  public:
    RaEventMgrTestBase()
    {
        DestroyStorageList();
        g_EventScript = {};
        g_EventJournal.clear();
        RaSetEventClasses(RA_ALL_EVENT_ROWS.data());
    }
    ~RaEventMgrTestBase()
    {
        g_EventScript = {};
        RaSetEventClasses(nullptr);
        DestroyStorageList();
    }

    RaEventTestEngine m_Engine;
};
