// The NPC, quest, grade, object and facility events' feed: two bytes choose one of their wire ids,
// the rest is the body as the network client reads it. A body that reads is delivered to the event
// manager of a small world (my avatar, another player's avatar, real NPC objects made by the
// factory and a 3D library of null twins); the frames run with their posted messages, the hair
// change's effect is ended as the skill manager would, and every message and event must be back in
// its pool. The NPCs an input made are destroyed before the next.
#include "RaFuzzFeedRegistration.h"
#include "RaFuzzSingletonsScope.h"
#include "RaFuzzTypedObject.h"

#include "RaCEventMgr.h"
#include "RaCEffectEvent.h"
#include "RaCNPC.h"
#include "RaCObjectEvent.h"
#include "RaCServer.h"
#include "../tests/RaEventsTestKindScope.h"
#include "../tests/RaNpcTestEngine.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaNpcEvents.h"
#include "RaSvrEventClasses.h"
#include "RaSvrEventTable.h"

#include "CStorageList.h"
#include "QxCObject.h"
#include "QxMESSAGE.h"
#include "WQBodyStream.h"

#include "Platform/Base/WinBaseTesting.h"

#include <iterator>
#include <memory>
#include <vector>

namespace
{
struct RaFUZZID
{
    unsigned short wID;
    int nCode;
};

// clang-format off
const RaFUZZID FUZZ_IDS[] = {
    {31042, 163}, {31043, 163},
    {31030, 161}, {31032, 161}, {31034, 161}, {31041, 161},
    {21033, 162}, {21034, 162}, {21035, 162}, {21037, 162}, {31036, 162}, {31038, 162}, {31039, 162}, {31040, 162},
    {31169, 162}, {31227, 162},
    {31209, 351}, {31210, 351}, {31212, 351},
    {21041, 181}, {21042, 181}, {31095, 181}, {31096, 181}, {31098, 181},
    {31100, 182}, {31154, 182}, {31156, 182},
    {21019, 201}, {21020, 201}, {21021, 201}, {21022, 201}, {21024, 201}, {21025, 201}, {21026, 201}, {21028, 201},
    {21029, 201}, {21030, 201}, {21031, 201}, {21101, 201}, {21103, 201}, {21105, 201}, {21106, 201}, {42001, 201},
    {42002, 201}, {42004, 201}, {42006, 201},
};
const RaEVENTCLASS FUZZ_CLASSES[] = {
    RaCNPCInfoEvent::Row(), RaCTradeWithNPC::Row(), RaCNPCDialogEvent::Row(), RaCNPCEventCoupon::Row(),
    RaCQuestEvent::Row(),   RaCGradeUpEvent::Row(), RaCObjectEvent::Row(),    {-1, nullptr, nullptr, nullptr},
};
// clang-format on

void DiscardLog(const char *, void *)
{
}

// The world, made at the first input and kept; made again when another feed took the pools down.
struct RaNpcWorld
{
    RaNpcWorld()
    {
        CreateStorageList();
        if (!RaCSvrEvent_MSG_GAME_NPC_CREATE_NTF::s_pStorage)
            CreateSvrEventStorages();
        kinds.Set(34, [] { return static_cast<QxIObject *>(new RaCNPC); });
        me = engine.Add(new RaFuzzTypedObject(30));
        other = engine.Add(new RaFuzzTypedObject(31));
        RaSetEventClasses(FUZZ_CLASSES);
        events = std::make_unique<RaCEventMgr>();
        events->Init();
        RaSetEventClasses(nullptr);
        Register();
    }
    ~RaNpcWorld()
    {
        events->Finish();
    }
    // A message to this world's event manager. Other feeds make and delete managers of their own,
    // so the one that receives -4 is not always this one.
    DWORD_PTR Deliver(int sender, int type, int param, DWORD_PTR value1)
    {
        QxMESSAGE msg{};
        msg.nType = type;
        msg.nSender = sender;
        msg.nReceiver = -4;
        msg.nParam = param;
        msg.dwValue1 = value1;
        return events->OnEngineMessage(&msg);
    }
    void Register()
    {
        server.ClearIdMaps();
        server.RegisterId(RaCServer::MAP_CHARACTER, 1, me);
        server.RegisterId(RaCServer::MAP_CHARACTER, 2, other);
    }
    RaNpcTestEngine engine;
    RaEventsTestKindScope kinds;
    RaCServer server;
    std::unique_ptr<RaCEventMgr> events;
    int me = 0, other = 0;
};

void FeedNpc(const uint8_t *data, size_t size)
{
    if (size < 2)
        return;
    PlatformSetDebugSink(&DiscardLog, nullptr);
    const RaFUZZID &pick = FUZZ_IDS[(data[0] | data[1] << 8) % std::size(FUZZ_IDS)];

    RaFuzzSingletonsScope singletons;
    static RaNpcWorld *s_pWorld = nullptr;
    if (!s_pWorld || !RaCSvrEvent_MSG_GAME_NPC_CREATE_NTF::s_pStorage || !RaCObjectEvent::s_pStorage)
    {
        delete s_pWorld;
        s_pWorld = new RaNpcWorld;
    }
    RaNpcWorld &world = *s_pWorld;
    singletons.Use(world.events.get(), &world.server);
    RaCGameEngine::m_pThis = &world.engine;
    const RaGameDetails savedDetails = g_GameDetails;
    SetGameDetail(0, world.me);
    SetGameDetail(1, 1);

    // Other feeds' worlds may keep messages and events of their own in the shared pools.
    const int inUse = GetStorageUseSize();
    const RaSvrEventBinding *binding = FindSvrEventBinding(pick.wID);
    RaCSvrEventBase *msg = binding ? binding->pfnAllocate() : nullptr;
    if (msg)
    {
        WQBodyStream body(data + 2, static_cast<unsigned int>(size - 2));
        if (msg->Read(&body))
        {
            const auto id = static_cast<int>(world.Deliver(-8, pick.nCode, 0, reinterpret_cast<DWORD_PTR>(msg)));
            for (int frame = 0; frame < 3; ++frame)
            {
                world.engine.Posted();
                world.events->Update();
                // The hair change's effect ends (there is no skill manager).
                world.Deliver(-1, 256, id, static_cast<DWORD_PTR>(RaCEffectEvent::CODE_SKILL_END));
            }
            world.engine.Posted();
        }
        else
            msg->Free();
    }
    world.engine.DestroyNpcs();
    world.Register();
    g_GameDetails = savedDetails;
    // A pooled message or event this input left in use is one that the events lost or kept.
    if (GetStorageUseSize() != inUse)
        __builtin_trap();
}

const RaFuzzFeedRegistration g_Registration(&FeedNpc);
} // namespace
