// The feed of deaths, revivals, warps and the field's scripted world: two bytes choose one of the
// wire ids these events take, the next byte sets my avatar's mode and the zone, the rest is the
// body, read with the generated class and handed to the event of its number in a headless game
// with my avatar and another character. The game then runs a few frames with the skill manager's
// ends and the field loader's answers.
#include "../tests/RaWorldEventsTestWorld.h"
#include "RaCGameEngine.h"
#include "RaFuzzFeedRegistration.h"
#include "RaSvrEventTable.h"

#include "TestSupport/FuzzInput.h"
#include "CStorageList.h"
#include "WQByteQueue.h"

#include <iterator>

namespace
{
struct Wire
{
    unsigned short id;
    int number;
};

const Wire g_Wires[] = {
    {21110, RaCDie::MSG_NUMBER},
    {31003, RaCDie::MSG_NUMBER},
    {31084, RaCDie::MSG_NUMBER},
    {31052, RaCRevival::MSG_NUMBER},
    {31054, RaCRevival::MSG_NUMBER},
    {31056, RaCRevival::MSG_NUMBER},
    {31078, RaCWarpANS::MSG_NUMBER},
    {31080, RaCWarpResultNTF::MSG_NUMBER},
    {31162, RaCDestroyObject::MSG_NUMBER},
    // The world notices.
    {31060, RaCTriggerActionNTF::MSG_NUMBER},
    {31063, RaCTriggerActionNTF::MSG_NUMBER},
    {31064, RaCTriggerActionNTF::MSG_NUMBER},
    {31065, RaCTriggerActionNTF::MSG_NUMBER},
    {31068, RaCTriggerActionNTF::MSG_NUMBER},
    {31070, RaCTriggerActionNTF::MSG_NUMBER},
    {31072, RaCTriggerActionNTF::MSG_NUMBER},
    {31074, RaCTriggerActionNTF::MSG_NUMBER},
    {31076, RaCTriggerActionNTF::MSG_NUMBER},
    {31109, RaCTriggerActionNTF::MSG_NUMBER},
    {31111, RaCTriggerActionNTF::MSG_NUMBER},
    {31112, RaCTriggerActionNTF::MSG_NUMBER},
    {31120, RaCTriggerActionNTF::MSG_NUMBER},
    {31121, RaCTriggerActionNTF::MSG_NUMBER},
    {31122, RaCTriggerActionNTF::MSG_NUMBER},
    {31123, RaCTriggerActionNTF::MSG_NUMBER},
    {31124, RaCTriggerActionNTF::MSG_NUMBER},
    {31125, RaCTriggerActionNTF::MSG_NUMBER},
    {31127, RaCTriggerActionNTF::MSG_NUMBER},
    {31128, RaCTriggerActionNTF::MSG_NUMBER},
    {31130, RaCTriggerActionNTF::MSG_NUMBER},
    {31132, RaCTriggerActionNTF::MSG_NUMBER},
    {31136, RaCTriggerActionNTF::MSG_NUMBER},
    {31163, RaCTriggerActionNTF::MSG_NUMBER},
    {31164, RaCTriggerActionNTF::MSG_NUMBER},
    {31178, RaCTriggerActionNTF::MSG_NUMBER},
};

// The engine and the managers of this feed's game are the current ones while an input of it runs;
// the other feeds' come back after it, as their own games run on them.
class RaCurrentGame
{
  public:
    RaCurrentGame()
        : m_pEngine(RaCGameEngine::m_pThis), m_pEvents(RaCEventMgr::ms_Singleton), m_pServer(RaCServer::ms_Singleton),
          m_pSender(RaCSvrRequestSender::ms_Singleton), m_pEpisode(RaCEpisodeInfoMgr::ms_Singleton),
          m_pMovie(RaCMyContinueMovie::ms_Singleton)
    {
    }
    void Enter(RaWorldEventsTestWorld &world)
    {
        RaCGameEngine::m_pThis = &world.m_Engine;
        RaCEventMgr::ms_Singleton = world.m_pMgr.get();
        RaCServer::ms_Singleton = world.m_pServer.get();
        RaCSvrRequestSender::ms_Singleton = &world.m_pServer->GetRequestSender();
        RaCEpisodeInfoMgr::ms_Singleton = &world.m_Episode;
        RaCMyContinueMovie::ms_Singleton = world.m_pMovie;
    }
    ~RaCurrentGame()
    {
        RaCGameEngine::m_pThis = m_pEngine;
        RaCEventMgr::ms_Singleton = m_pEvents;
        RaCServer::ms_Singleton = m_pServer;
        RaCSvrRequestSender::ms_Singleton = m_pSender;
        RaCEpisodeInfoMgr::ms_Singleton = m_pEpisode;
        RaCMyContinueMovie::ms_Singleton = m_pMovie;
    }
    RaCurrentGame(const RaCurrentGame &) = delete;
    RaCurrentGame &operator=(const RaCurrentGame &) = delete;

  private:
    RaCGameEngine *m_pEngine;
    RaCEventMgr *m_pEvents;
    RaCServer *m_pServer;
    RaCSvrRequestSender *m_pSender;
    RaCEpisodeInfoMgr *m_pEpisode;
    RaCMyContinueMovie *m_pMovie;
};

void Feed(const uint8_t *data, size_t size)
{
    RaCurrentGame current;
    FuzzInput input(data, size);
    const Wire wire = g_Wires[input.Word16() % std::size(g_Wires)];
    const std::string state = input.Take(1);
    const std::string body = input.Take(size);

    // One game for the process, as in the other feeds; characters made by earlier inputs stay.
    static RaWorldEventsTestWorld *s_pWorld = [] {
        auto *made = new RaWorldEventsTestWorld;
        made->AddCharacter(1, 1);
        return made;
    }();
    RaWorldEventsTestWorld &world = *s_pWorld;
    current.Enter(world);
    // Another feed's world may have taken the pool list, and with it these classes' pools, down.
    CreateStorageList();
    for (const RaEVENTCLASS &row :
         {RaCDie::Row(), RaCRevival::Row(), RaCWarpANS::Row(), RaCWarpResultNTF::Row(), RaCTriggerActionNTF::Row(),
          RaCDestroyObject::Row(), RaCPlayedRTMovie::Row(), RaCUpdatePosition::Row()})
        row.pfnCreatePool();
    world.m_Engine.Take();
    // The other feeds' worlds may still hold messages in their running events; only this input's
    // own must all be back.
    const int inUse = GetStorageUseSize();
    const int bits = state.empty() ? 0 : static_cast<uint8_t>(state[0]);
    SetZone(bits & 7, 1);
    SetGameDetail(7, (bits >> 3) & 7);
    SetGameDetail(12, (bits >> 6) & 1);

    const RaSvrEventBinding *binding = FindSvrEventBinding(wire.id);
    RaCSvrEventBase *msg = binding ? binding->pfnAllocate() : nullptr;
    if (!msg)
        return;
    WQByteQueue stream(reinterpret_cast<const uint8_t *>(body.data()), body.size());
    if (!msg->Read(&stream))
    {
        msg->Free();
        return;
    }
    // The event owns the message from here and gives it back when it ends.
    const uint32_t event = world.Deliver(wire.number, msg);
    world.Frame();
    world.Code(event, RaCEffectEvent::CODE_SKILL_END);
    for (int i = 0; i < 3; ++i)
    {
        world.AnswerFieldLoads();
        world.m_Engine.Take();
        world.Frame();
    }
    // Whatever still runs or waits (a revival whose field never loads, an object moved by a trigger
    // action) is ended, so that no event or message stays out of its pool.
    for (int round = 0; round < 4; ++round)
    {
        for (uint32_t id = event; id < event + 16; ++id)
            if (world.m_pMgr->FindEvent(id))
                world.Code(id, RAEVENT_CODE_END);
        world.Frame();
    }
    world.m_Engine.Take();
    if (GetStorageUseSize() != inUse)
        __builtin_trap();
}

const RaFuzzFeedRegistration g_Registration(&Feed);
} // namespace
