// The world of the relay event tests: an engine that notes every message the events send or post
// to anybody but the event manager (in order, with the objects named), my avatar, another
// player's avatar, a monster of boss kind 2 and other objects of set class types, the server
// object's id tables, the event manager with the classes of these families, the received
// messages' pools and the user interface's calls noted in the same journal.
#pragma once

#include "RaCEventMgr.h"
#include "RaCEventFactoryRegistry.h"
#include "RaCMonster.h"
#include "RaCMyAvatar.h"
#include "RaCServer.h"
#include "RaCSvrRequestSender.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"
#include "RaSvrEventTable.h"
#include "TestSupport/RaTestGameEngine.h"

#include "CStorageList.h"
#include "KoCIRD.h"
#include "QxCObject.h"
#include "QxCParamNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// An object of a class type, with a boss value for monsters.
class RaTypedObject : public QxCObject
{
  public:
    RaTypedObject(int type, int boss = 0) : m_nType(type), m_nBoss(boss)
    {
    }
    int GetClassType() override
    {
        return m_nType;
    }
    int m_nType;
    int m_nBoss;
};

// A monster that notes its hit points.
class RaHPMonster : public RaCMonster
{
  public:
    void SetHPInfo(int current, int maximum) override
    {
        m_nCurrent = current;
        m_nMax = maximum;
    }
    int m_nCurrent = -1;
    int m_nMax = -1;
};

inline std::vector<std::string> *g_pRelayJournal = nullptr;

inline void RaRelayNote(const std::string &line)
{
    if (g_pRelayJournal)
        g_pRelayJournal->push_back(line);
}

class RaRelayTestEngine : public RaTestGameEngine
{
  public:
    struct SENT
    {
        int target;
        int msg;
        int param;
        DWORD_PTR value1;
        DWORD_PTR value2;
    };

    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (receiver == -4)
            return RaTestGameEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        Note("", receiver, msg, param, value1, value2);
        if (m_OnSend)
            m_OnSend(SENT{receiver, msg, param, value1, value2});
        return m_Answer ? m_Answer(SENT{receiver, msg, param, value1, value2}) : 0;
    }
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override
    {
        if (receiver == -4)
            return RaTestGameEngine::SendMsg(sender, receiver, msg, param, node, value2);
        char point[96];
        std::snprintf(point, sizeof(point), " [%g,%g,%g]", node->fX, node->fY, node->fZ);
        RaRelayNote(Name(receiver) + " " + std::to_string(msg) + (node->nType == 3 ? point : " node?"));
        if (m_Reached.count(receiver))
            return RaTestGameEngine::SendMsg(sender, receiver, msg, param, node, value2);
        DeleteParam(node);
        return 0;
    }
    void PostMsg(int, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        Note("post ", receiver, msg, param, value1, value2);
    }
    void PostMsg(int, int receiver, int msg, int, QxCParamNode *node, DWORD_PTR) override
    {
        RaRelayNote("post " + Name(receiver) + " " + std::to_string(msg) + " node");
        DeleteParam(node);
    }

    // The Skill archive the tests pack; no other archive.
    KoCIRD *GetIRD(int index) override
    {
        return index == RAIRD_SKILL ? &m_Skill : nullptr;
    }
    void SetElapsed(float seconds)
    {
        m_fElapsedTime = seconds;
    }

    std::string Name(int id) const
    {
        auto it = m_Names.find(id);
        return it != m_Names.end() ? it->second : std::to_string(id);
    }

    std::map<int, std::string> m_Names = {{-7, "ui"}, {-8, "server"}, {-1, "none"}};
    DWORD_PTR m_Msg = 0; // the case's received message, noted as "msg"
    std::function<void(const SENT &)> m_OnSend;
    std::function<DWORD_PTR(const SENT &)> m_Answer; // what a sent message answers; 0 without
    std::set<int> m_Reached;                         // objects that receive the messages with a node sent to them
    KoCIRD m_Skill;

  private:
    void Note(const char *how, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
    {
        std::string line = how + Name(receiver) + " " + std::to_string(msg);
        if (param)
            line += " p" + std::to_string(param);
        if (value1)
            line += value1 == m_Msg ? std::string(" msg") : " " + std::to_string(static_cast<intptr_t>(value1));
        if (value2)
            line += " " + std::to_string(static_cast<intptr_t>(value2));
        RaRelayNote(line);
    }
};

// Server ids of the world: my character, another player's, a monster; one the tables do not know.
enum
{
    SV_ME = 500,
    SV_OTHER = 501,
    SV_MONSTER = 700,
    SV_UNKNOWN = 999
};

class RaRelayTestWorld : public ::testing::Test
{
  protected:
    RaRelayTestWorld()
    {
        DestroyStorageList();
        m_SavedCalls = g_RaGameCalls;
        m_SavedDetails = g_GameDetails;
        g_pRelayJournal = &m_Journal;
        g_RaGameCalls.pfnGetBossValue = [](QxIObject *monster) {
            auto *typed = dynamic_cast<RaTypedObject *>(monster);
            return typed ? typed->m_nBoss : 0;
        };
        CreateSvrEventStorages();

        m_nMe = Add(m_pMe = new RaCMyAvatar, "me");
        m_nOther = Add(new RaTypedObject(31), "other");
        m_nNpc = Add(new RaTypedObject(34), "npc");
        m_nBoss1 = Add(new RaTypedObject(33, 1), "boss1");
        m_nBoss2 = Add(new RaTypedObject(33, 2), "boss2");
        m_nMonster = Add(m_pMonster = new RaHPMonster, "monster");
        m_nThing = Add(new RaTypedObject(5), "thing");
        m_nTerrain = Add(new RaTypedObject(40), "terrain");
        m_nMovie = Add(new RaTypedObject(41), "movie");
        SetGameDetail(0, m_nMe);
        SetGameDetail(3, m_nTerrain);
        SetGameDetail(5, m_nMovie);
        SetGameDetail(9, 0);
        m_Server.RegisterId(RaCServer::MAP_CHARACTER, SV_ME, m_nMe);
        m_Server.RegisterId(RaCServer::MAP_CHARACTER, SV_OTHER, m_nOther);
        m_Server.RegisterId(RaCServer::MAP_MONSTER, SV_MONSTER, m_nMonster);
    }
    ~RaRelayTestWorld() override
    {
        if (m_pMgr)
        {
            m_pMgr->Finish();
            delete m_pMgr;
        }
        g_RaGameCalls = m_SavedCalls;
        g_GameDetails = m_SavedDetails;
        g_pRelayJournal = nullptr;
        RaSetEventClasses(nullptr);
        DestroyStorageList();
    }

    // The manager, with the table of event classes the test gives.
    void StartEvents(const RaEVENTCLASS *classes)
    {
        RaSetEventClasses(classes);
        m_pMgr = new RaCEventMgr;
        m_pMgr->Init();
    }

    int Add(QxIObject *object, const char *name)
    {
        const int id = m_Engine.Add(object);
        m_Engine.m_Names[id] = name;
        return id;
    }

  public:
    // A received message of class T from its pool, its body cleared, then filled.
    template <class T> static RaCSvrEventBase *Make(const std::function<void(typename T::Traits::Body &)> &fill = {})
    {
        auto *msg = static_cast<T *>(T::Allocate());
        if (!msg)
            return nullptr;
        RaCSvrRequestSender::ZeroBody(*msg);
        if (fill)
            fill(*msg);
        return msg;
    }

  protected:
    // The handler's engine code from the server object with the message, then the frame's walk;
    // what was noted on the way.
    std::vector<std::string> Deliver(int code, RaCSvrEventBase *msg, int sender = -8)
    {
        m_Journal.clear();
        m_Engine.m_Msg = reinterpret_cast<DWORD_PTR>(msg);
        SendMsg(sender, -4, code, 0, reinterpret_cast<DWORD_PTR>(msg), DWORD_PTR(0));
        m_pMgr->Update();
        return m_Journal;
    }

    RaRelayTestEngine m_Engine;
    RaCServer m_Server;
    RaCEventMgr *m_pMgr = nullptr;
    std::vector<std::string> m_Journal;
    RaGAMECALLS m_SavedCalls;
    RaGameDetails m_SavedDetails;
    RaCMyAvatar *m_pMe = nullptr;
    RaHPMonster *m_pMonster = nullptr;
    int m_nMe = 0, m_nOther = 0, m_nNpc = 0, m_nBoss1 = 0, m_nBoss2 = 0, m_nMonster = 0, m_nThing = 0;
    int m_nTerrain = 0, m_nMovie = 0;
};
