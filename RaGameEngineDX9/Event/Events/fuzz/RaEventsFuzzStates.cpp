// The state, item and weapon frame events' feed: two bytes choose one of their wire ids, one
// byte who hands the message over (the server object, or another sender that lends it), the rest
// is the body as the network client reads it. A body that reads is delivered to the event manager
// of a small world (my avatar, another player's avatar, a monster, the id tables, a chat motion
// command) and the frame's walk runs twice; every message and event must be back in its pool.
#include "RaFuzzFeedRegistration.h"

#include "RaCAvatarInfoMgr.h"
#include "RaCEventMgr.h"
#include "RaCServer.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaRelayEventRows.h"
#include "RaSvrEventClasses.h"
#include "RaSvrEventTable.h"
#include "TestSupport/RaTestGameEngine.h"

#include "CStorageList.h"
#include "DecryptManager.h"
#include "QxCObject.h"
#include "SbTableWriter.h"
#include "WQBodyStream.h"

#include "Platform/Base/WinBaseTesting.h"

#include <iterator>
#include <memory>
#include <string>

namespace
{
struct RaFUZZID
{
    unsigned short wID;
    int nCode;
};

// clang-format off
const RaFUZZID FUZZ_IDS[] = {
    {21003, 159}, {21004, 159}, {21005, 159}, {21006, 159}, {31004, 159}, {31208, 159},
    {21007, 186}, {31135, 186}, {31214, 186}, {31224, 186}, {31226, 186},
    {20005, 189},
    {31117, 190}, {31118, 190}, {31119, 190}, {31193, 190},
    {31133, 191}, {31134, 191}, {31190, 191}, {31191, 191}, {31206, 191}, {31229, 191}, {31230, 191}, {31231, 191},
    {31137, 192}, {31139, 192}, {31141, 192}, {31142, 192}, {31143, 192},
    {21014, 200}, {21015, 200}, {21016, 200},
    {31187, 204},
    {21068, 160}, {21094, 160}, {21096, 160}, {21097, 160}, {21098, 160}, {21113, 160}, {31017, 160}, {31045, 160},
    {31047, 160}, {31177, 160}, {31213, 160},
    {21001, 185}, {21002, 185}, {31102, 185},
    {31145, 198}, {31147, 198}, {31149, 198}, {31151, 198}, {31153, 198}, {31198, 198}, {31200, 198}, {31216, 198},
    {31218, 198}, {31220, 198}, {31222, 198},
    {21044, 330}, {21046, 330}, {21051, 330}, {21053, 330}, {21055, 330}, {21057, 330}, {21058, 330}, {21060, 330},
    {21061, 330}, {21063, 330}, {21064, 330}, {21066, 330}, {21072, 330}, {21074, 330}, {21076, 330}, {21078, 330},
    {21080, 330}, {21082, 330},
    {21070, 331}, {21084, 331}, {21085, 331}, {21087, 331}, {21089, 331}, {21090, 331},
    {40002, 339}, {40004, 339}, {40006, 339}, {40009, 339}, {40011, 339}, {40013, 339}, {40017, 339}, {40019, 339},
    {21100, 340}, {41001, 340}, {41002, 340}, {41004, 340}, {41005, 340}, {41006, 340}, {41008, 340}, {41010, 340},
    {21107, 205},
};
const RaEVENTCLASS FUZZ_CLASSES[] = {
    RA_RELAY_EVENT_ROWS,
    {-1, nullptr, nullptr, nullptr},
};
// clang-format on

void DiscardLog(const char *, void *)
{
}

class RaTypedObject : public QxCObject
{
  public:
    explicit RaTypedObject(int type) : m_nType(type)
    {
    }
    int GetClassType() override
    {
        return m_nType;
    }

  private:
    int m_nType;
};

// The world, made at the first input and kept: making it is far slower than an input. Other feeds
// may make engines of their own or destroy the pools; each input makes this engine the current
// one, and the world is made again when the pools have gone.
struct RaStatesWorld
{
    RaStatesWorld()
    {
        if (!RaCSvrEvent_MSG_GAME_SET_HP_NTF::s_pStorage)
            CreateSvrEventStorages();
        me = engine.Add(new RaTypedObject(30));
        other = engine.Add(new RaTypedObject(31));
        monster = engine.Add(new RaTypedObject(33));
        auto *info = new RaCAvatarInfoMgr;
        engine.Add(info);
        SbTableWriter w;
        w.AddInt(1).AddWordString(u"dance").AddInt(2).EndRow();
        const std::string plain = w.GetPlain();
        DecryptManager table;
        if (table.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())))
            info->LoadRows(RaCAvatarInfoMgr::TABLE_MOTION, table, "CLI_COMMAND_MOTION.clt");
        server.RegisterId(RaCServer::MAP_CHARACTER, 1, me);
        server.RegisterId(RaCServer::MAP_CHARACTER, 2, other);
        server.RegisterId(RaCServer::MAP_MONSTER, 3, monster);
        RaSetEventClasses(FUZZ_CLASSES);
        events = std::make_unique<RaCEventMgr>();
        events->Init();
        RaSetEventClasses(nullptr);
    }
    ~RaStatesWorld()
    {
        events->Finish();
    }
    RaTestGameEngine engine;
    RaCServer server;
    std::unique_ptr<RaCEventMgr> events;
    int me = 0, other = 0, monster = 0;
};

void FeedStates(const uint8_t *data, size_t size)
{
    if (size < 3)
        return;
    PlatformSetDebugSink(&DiscardLog, nullptr);
    const RaFUZZID &pick = FUZZ_IDS[(data[0] | data[1] << 8) % std::size(FUZZ_IDS)];
    const int sender = data[2] & 1 ? -8 : -4;

    static RaStatesWorld *s_pWorld = nullptr;
    if (!s_pWorld || !RaCSvrEvent_MSG_GAME_SET_HP_NTF::s_pStorage || !RaCUpdateGaugeInfo::s_pStorage)
    {
        delete s_pWorld;
        s_pWorld = new RaStatesWorld;
    }
    RaStatesWorld &world = *s_pWorld;
    RaCGameEngine::m_pThis = &world.engine;
    // The other feeds make and delete managers of their own: the engine's messages reach this
    // world's for the input, and the one before is given back after it.
    RaCEventMgr *const othersEvents = RaCEventMgr::ms_Singleton;
    RaCEventMgr::ms_Singleton = world.events.get();
    const RaGameDetails savedDetails = g_GameDetails;
    SetGameDetail(0, world.me);
    // Another feed's world may hold messages of its own between inputs.
    const int inUse = GetStorageUseSize();

    const RaSvrEventBinding *binding = FindSvrEventBinding(pick.wID);
    RaCSvrEventBase *msg = binding ? binding->pfnAllocate() : nullptr;
    if (msg)
    {
        WQBodyStream body(data + 3, static_cast<unsigned int>(size - 3));
        if (msg->Read(&body))
        {
            SendMsg(sender, -4, pick.nCode, 0, reinterpret_cast<DWORD_PTR>(msg), DWORD_PTR(0));
            // Every event ends in its first walk (there is no skill manager to wait for).
            world.events->Update();
            world.events->Update();
            // A lent message stays its sender's.
            if (sender != -8 && pick.nCode == 185)
                msg->Free();
        }
        else
            msg->Free();
    }
    g_GameDetails = savedDetails;
    RaCEventMgr::ms_Singleton = othersEvents;
    // A pooled message or event still in use is one that the events lost or kept.
    if (GetStorageUseSize() != inUse)
        __builtin_trap();
}

const RaFuzzFeedRegistration g_Registration(&FeedStates);
} // namespace
