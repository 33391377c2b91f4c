// The headless game of the death, revival, warp and trigger-action tests: the effect events' world
// with these classes, my avatar (a recording RaCMyAvatar), a monster whose sort the test sets,
// the continue movie, the episode-info manager, the request sender of the server object, a field
// loader whose terrain answers its load (76) with code 78, the automatic travel route in UI object
// slot 14, and recorders of the trigger manager's Act operations, the chat logs, the alarm list
// and the UI's views.
#pragma once

#include "RaCDestroyObject.h"
#include "RaCDie.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCMyAvatar.h"
#include "RaCMyContinueMovie.h"
#include "RaCPicking.h"
#include "RaCPlayedRTMovie.h"
#include "RaCRevival.h"
#include "RaCSvrRequestSender.h"
#include "RaCTriggerActionNTF.h"
#include "RaCWarpANS.h"
#include "RaCWarpResultNTF.h"
#include "RaEffectEventsWorld.h"
#include "RaMYINTERACTION.h"

#include <map>
#include <string>
#include <vector>

// My avatar: every message noted, placed where the test puts it.
class RaWorldTestAvatar : public RaCMyAvatar
{
  public:
    using RaCMyAvatar::m_nTakeObjectID;
    using RaCMyAvatar::m_nTakeObjectState;
    DWORD_PTR MessageProc(int, int msg, int param, DWORD_PTR, DWORD_PTR) override
    {
        m_Messages.push_back({msg, param});
        return 0;
    }
    void Place(float x, float z)
    {
        m_matXform.SetIdentity();
        m_matXform.SetW(VaVector3(x, 0.0f, z));
        m_vPosition = VaVector3(x, 0.0f, z);
    }
    std::vector<std::pair<int, int>> m_Messages;
};

// A monster of the sort the test gives it; its messages noted.
class RaWorldTestMonster : public RaCMonster
{
  public:
    int GetSort() override
    {
        return m_nSort;
    }
    DWORD_PTR MessageProc(int, int msg, int param, DWORD_PTR, DWORD_PTR) override
    {
        m_Messages.push_back({msg, param});
        return 0;
    }
    int m_nSort = 0;
    std::vector<std::pair<int, int>> m_Messages;
};

struct RaActRecord
{
    int op;
    std::vector<double> args;
    std::vector<std::string> texts;
};

class RaWorldEventsTestWorld : public RaEffectEventsWorld
{
  public:
    enum
    {
        TERRAIN_ID_DETAIL = 3
    };

    RaWorldEventsTestWorld() : m_Acts(WithActRecorder())
    {
        s_pWorld = this;
        // The manager again, now with this family's classes in the table.
        m_pMgr->Finish();
        m_pMgr.reset();
        static const RaEVENTCLASS rows[] = {
            RaCDie::Row(),           RaCRevival::Row(),          RaCWarpANS::Row(),
            RaCWarpResultNTF::Row(), RaCTriggerActionNTF::Row(), RaCDestroyObject::Row(),
            RaCPlayedRTMovie::Row(), RaCUpdatePosition::Row(),   {-1, nullptr, nullptr, nullptr}};
        RaSetEventClasses(rows);
        m_pMgr = std::make_unique<RaCEventMgr>();
        m_pMgr->Init();

        m_Saved = g_RaGameCalls;
        g_RaGameCalls.pfnGetCurFieldID = [] { return s_pWorld->m_nField; };
        g_RaGameCalls.pfnSetCurFieldID = [](int id) { s_pWorld->m_nField = id; };
        g_RaGameCalls.pfnGetUIObjectSlotValue = [](int slot) -> const void * {
            return slot == 14 ? &s_pWorld->m_Interaction : nullptr;
        };
        g_RaGameCalls.pfnAddChatMsgToAllLogs = [](const char *text, DWORD color) {
            s_pWorld->m_Chat.push_back({text, color});
        };
        g_RaGameCalls.pfnIsAlmMsgActive = [](int id) { return s_pWorld->m_Alarms.count(id) > 0; };
        g_RaGameCalls.pfnFindAlmMsg = [](int id) -> const char * {
            auto found = s_pWorld->m_Alarms.find(id);
            return found == s_pWorld->m_Alarms.end() ? nullptr : found->second.c_str();
        };
        g_RaGameCalls.pfnMarkAlmMsgDone = [](int id, const char *text) { s_pWorld->m_AlarmsDone[id] = text; };
        g_RaGameCalls.pfnSendToView = [](int index, int value) { s_pWorld->m_Views.push_back({index, value}); };

        m_pAvatar = new RaWorldTestAvatar;
        m_nAvatar = m_Engine.Add(m_pAvatar);
        m_pAvatar->Place(10.5f, 20.5f);
        SetGameDetail(0, m_nAvatar);
        SetGameDetail(1, MY_SERVER_ID);
        // The terrain: a recording object that the game calls below stand for.
        m_nTerrain = m_Engine.Add(new RaTestCharacter);
        SetGameDetail(TERRAIN_ID_DETAIL, m_nTerrain);
        m_pMovie = new RaCMyContinueMovie;
        m_Engine.Add(m_pMovie);
        GetPickingState() = RaPICKINGSTATE{};
        m_Engine.Take();
    }
    ~RaWorldEventsTestWorld()
    {
        g_RaGameCalls = m_Saved;
        GetPickingState() = RaPICKINGSTATE{};
        SetZone(0, 0);
        s_pWorld = nullptr;
    }

    // A received message of the class from its pool, its body all zero (a pooled message keeps
    // what its last use left).
    template <class TMsg> TMsg *Blank()
    {
        TMsg *msg = New<TMsg>();
        *static_cast<typename TMsg::Traits::Body *>(msg) = {};
        return msg;
    }
    // A monster of the sort.
    RaWorldTestMonster *AddMonster(int sort)
    {
        auto *monster = new RaWorldTestMonster;
        m_Engine.Add(monster);
        monster->m_nSort = sort;
        return monster;
    }
    RaCSvrRequestSender &Sender()
    {
        return m_pServer->GetRequestSender();
    }
    // The field loader's load requests answered as the terrain answers them: code 78 to the event
    // that asked (also the loader's own answer for the current field, posted to the manager).
    void AnswerFieldLoads()
    {
        std::vector<RaSentMsg> sent = m_Engine.m_Sent;
        for (const RaSentMsg &msg : sent)
            if (msg.posted && msg.target == -4 && msg.msg == 256 && msg.value1 == 78)
                Code(static_cast<uint32_t>(msg.param), 78);
            else if (msg.posted && msg.msg == 76 && msg.value2 != 0)
                Code(static_cast<uint32_t>(msg.value2), 78);
    }
    // The messages of the engine to the target of the number, in order.
    std::vector<RaSentMsg> Sent(int target, int number) const
    {
        std::vector<RaSentMsg> found;
        for (const RaSentMsg &msg : m_Engine.m_Sent)
            if (msg.target == target && msg.msg == number)
                found.push_back(msg);
        return found;
    }
    int CountWire(int wireId) const
    {
        int count = 0;
        for (const RaSentMsg &msg : m_Engine.m_Sent)
            count += msg.wireId == wireId ? 1 : 0;
        return count;
    }

    static constexpr int MY_SERVER_ID = 7001;
    static inline RaWorldEventsTestWorld *s_pWorld = nullptr;

    RaEventTriggerCalls m_Acts;
    std::vector<RaActRecord> m_ActLog;
    RaGAMECALLS m_Saved;
    int m_nField = -1;
    RaMYINTERACTION m_Interaction;
    std::vector<std::pair<std::string, DWORD>> m_Chat;
    std::map<int, std::string> m_Alarms;
    std::map<int, std::string> m_AlarmsDone;
    std::vector<std::pair<int, int>> m_Views;
    RaWorldTestAvatar *m_pAvatar = nullptr;
    int m_nAvatar = 0;
    int m_nTerrain = 0;
    RaCMyContinueMovie *m_pMovie = nullptr;
    RaCEpisodeInfoMgr m_Episode;

  private:
    static RaEVENTTRIGGERCALLS WithActRecorder()
    {
        RaEVENTTRIGGERCALLS calls = RaEventTriggerCalls::Get();
        calls.pfnAct = [](const RaTRIGGERACT &act) {
            RaActRecord record{act.op, std::vector<double>(act.arg, act.arg + act.count), {}};
            for (const char *text : act.text)
                if (text)
                    record.texts.push_back(text);
            s_pWorld->m_ActLog.push_back(record);
        };
        return calls;
    }
};
