// The episode, lobby, school, trade, hunting-field, community and chat events' feed: two bytes
// choose one of their wire ids (or the chat input's typed text), one byte who hands the message
// over, the rest is the body as the network client reads it (or the typed bytes, without a zero
// byte). A body that reads is delivered to the event manager of a small world (my avatar, another
// player's avatar, a monster, the id tables, the episode-info manager, a chat motion command and
// the emoticons) and the frame's walk runs twice; every message and event must be back in its pool.
#include "RaFuzzFeedRegistration.h"

#include "RaCAvatarInfoMgr.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCEventMgr.h"
#include "RaCServer.h"
#include "RaCSvrRequestSender.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameEventRows.h"
#include "RaSvrEventClasses.h"
#include "RaSvrEventTable.h"
#include "TestSupport/RaTestGameEngine.h"

#include "CStorageList.h"
#include "DecryptManager.h"
#include "QxCObject.h"
#include "QxCParamNode.h"
#include "SbTableWriter.h"
#include "WQBodyStream.h"

#include "Platform/Base/WinBaseTesting.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace
{
struct RaFUZZID
{
    unsigned short wID; // 0: the chat input's typed text
    int nCode;
};

// clang-format off
const RaFUZZID FUZZ_IDS[] = {
    {31157, 171}, {31158, 171}, {31159, 171},
    {31113, 188}, {31160, 188}, {31176, 188}, {31204, 188}, {31205, 188},
    {31087, 172}, {31088, 172}, {31089, 172}, {31090, 172}, {31093, 172}, {31099, 172}, {31106, 172}, {31107, 172},
    {31161, 172}, {31167, 172},
    {21012, 178}, {21013, 178}, {30420, 178},
    {31203, 349},
    {30301, 174}, {30302, 174}, {30303, 174}, {30305, 174}, {30306, 174}, {30307, 174}, {30309, 174}, {30310, 174},
    {30311, 174}, {30313, 174}, {30315, 174}, {30318, 174}, {30320, 174}, {30323, 174}, {30325, 174}, {30326, 174},
    {30351, 174}, {30352, 174}, {30353, 174},
    {30327, 176}, {30328, 176}, {30329, 176}, {30331, 176}, {30332, 176}, {30333, 176}, {30334, 176}, {30335, 176},
    {30336, 176}, {30337, 176}, {30339, 176}, {30341, 176}, {30342, 176}, {30345, 176}, {30346, 176}, {30348, 176},
    {30349, 176},
    {21010, 183}, {21092, 170},
    {31018, 179}, {31020, 179}, {31022, 179}, {31023, 179}, {31026, 179}, {31028, 179},
    {21109, 364}, {21111, 364}, {31232, 364}, {31233, 364},
    {30212, 193},
    {30505, 194}, {30507, 194}, {30509, 194}, {30511, 194}, {30513, 194}, {30514, 194}, {30515, 194}, {30584, 194},
    {30586, 194}, {31173, 194}, {31174, 194},
    {30529, 195}, {30530, 195}, {30532, 195}, {30533, 195}, {30534, 195}, {30535, 195}, {30537, 195}, {30539, 195},
    {30548, 195}, {30550, 195}, {30552, 195}, {31171, 195},
    {30518, 196}, {30521, 196}, {30523, 196}, {30525, 196},
    {30602, 203}, {30603, 203}, {30605, 203}, {30606, 203}, {30608, 203}, {30609, 203}, {30610, 203}, {30612, 203},
    {30613, 203}, {30614, 203}, {30616, 203}, {30618, 203}, {30619, 203}, {30621, 203}, {30622, 203}, {30623, 203},
    {30625, 203}, {30626, 203}, {30627, 203}, {30629, 203}, {30630, 203}, {30631, 203}, {30632, 203}, {30633, 203},
    {30638, 203}, {30641, 203}, {30643, 203}, {31179, 203}, {31181, 203}, {31185, 203}, {31192, 203},
    {20002, 143}, {20003, 143}, {20004, 143}, {31075, 143}, {31104, 143}, {31105, 143},
    {31195, 343}, {31196, 343},
    {0, 144},
};
const RaEVENTCLASS FUZZ_CLASSES[] = {
    RA_GAME_EVENT_ROWS,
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

void LoadInfo(RaCAvatarInfoMgr &info, int table, const char *file, SbTableWriter &w)
{
    const std::string plain = w.GetPlain();
    DecryptManager data;
    if (data.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())))
        info.LoadRows(table, data, file);
}

// The managers the events reach through their singletons, as one feed's world has them.
struct RaSingletons
{
    static RaSingletons Current()
    {
        return {RaCEventMgr::ms_Singleton, RaCAvatarInfoMgr::GetSingletonPtr(), RaCEpisodeInfoMgr::GetSingletonPtr(),
                RaCSvrRequestSender::ms_Singleton};
    }
    void Use() const
    {
        RaCEventMgr::ms_Singleton = events;
        RaCAvatarInfoMgr::ms_Singleton = info;
        RaCEpisodeInfoMgr::ms_Singleton = episode;
        RaCSvrRequestSender::ms_Singleton = sender;
    }
    RaCEventMgr *events;
    RaCAvatarInfoMgr *info;
    RaCEpisodeInfoMgr *episode;
    RaCSvrRequestSender *sender;
};

// The world, made at the first input and kept (made again when another feed took the pools down).
struct RaGameWorld
{
    RaGameWorld()
    {
        // Another family's feed may have taken the pool list down.
        CreateStorageList();
        if (!RaCSvrEvent_MSG_GAME_CHAT_NTF::s_pStorage)
            CreateSvrEventStorages();
        me = engine.Add(new RaTypedObject(30));
        engine.Add(new RaCEpisodeInfoMgr);
        auto *info = new RaCAvatarInfoMgr;
        engine.Add(info);
        SbTableWriter motions;
        motions.AddInt(1).AddWordString(u"/dance").AddInt(2).EndRow();
        LoadInfo(*info, RaCAvatarInfoMgr::TABLE_MOTION, "CLI_COMMAND_MOTION.clt", motions);
        SbTableWriter emoticons;
        emoticons.AddInt(20).AddWordString(u":)");
        for (int i = 1; i < 10; ++i)
            emoticons.AddWordString(u"");
        emoticons.EndRow();
        LoadInfo(*info, RaCAvatarInfoMgr::TABLE_EMOTICON, "MATCHING_EMOTICON.clt", emoticons);
        server.GetRequestSender();
        RaSetEventClasses(FUZZ_CLASSES);
        events = std::make_unique<RaCEventMgr>();
        events->Init();
        RaSetEventClasses(nullptr);
        mine = RaSingletons::Current();
    }
    ~RaGameWorld()
    {
        events->Finish();
    }
    // The scene's other characters, made again for each input (a lobby entry removes them).
    void Populate()
    {
        for (int *id : {&other, &monster})
        {
            if (*id && engine.GetObjectInstance(*id))
                continue;
            *id = engine.Add(new RaTypedObject(id == &other ? 31 : 33));
        }
        server.RegisterId(RaCServer::MAP_CHARACTER, 1, me);
        server.RegisterId(RaCServer::MAP_CHARACTER, 2, other);
        server.RegisterId(RaCServer::MAP_MONSTER, 3, monster);
    }
    RaTestGameEngine engine;
    RaCServer server;
    std::unique_ptr<RaCEventMgr> events;
    int me = 0, other = 0, monster = 0;
    RaSingletons mine{};
};

void FeedGame(const uint8_t *data, size_t size)
{
    if (size < 3)
        return;
    PlatformSetDebugSink(&DiscardLog, nullptr);
    const RaFUZZID &pick = FUZZ_IDS[(data[0] | data[1] << 8) % std::size(FUZZ_IDS)];
    const int sender = data[2] & 1 ? -8 : -4;

    static RaGameWorld *s_pWorld = nullptr;
    // The other feeds' managers stay theirs: this input uses the world's own, then gives theirs back.
    const RaSingletons others = RaSingletons::Current();
    if (!s_pWorld || !g_pStorageList || !RaCSvrEvent_MSG_GAME_CHAT_NTF::s_pStorage || !RaCLobbyEvent::s_pStorage)
    {
        if (s_pWorld)
            s_pWorld->mine.Use();
        delete s_pWorld;
        s_pWorld = new RaGameWorld;
    }
    RaGameWorld &world = *s_pWorld;
    world.mine.Use();
    RaCGameEngine::m_pThis = &world.engine;
    world.Populate();
    const RaGameDetails savedDetails = g_GameDetails;
    SetGameDetail(0, world.me);
    SetGameDetail(1, 1);
    // Another feed's world may hold messages of its own between inputs.
    const int inUse = GetStorageUseSize();

    if (pick.wID == 0)
    {
        // The typed bytes as the chat input's buffer node, without a zero byte of their own.
        QxCParamNode *node = NewParam();
        if (node)
        {
            node->nType = QxCParamNode::TYPE_BUFFER;
            node->pBuffer = new char[size - 3 + 1];
            std::memcpy(node->pBuffer, data + 3, size - 3);
            node->dwValue2 = size - 3;
            SendMsg(-7, -4, pick.nCode, 0, node, DWORD_PTR(0));
            world.events->Update();
        }
    }
    else
    {
        const RaSvrEventBinding *binding = FindSvrEventBinding(pick.wID);
        RaCSvrEventBase *msg = binding ? binding->pfnAllocate() : nullptr;
        if (msg)
        {
            WQBodyStream body(data + 3, static_cast<unsigned int>(size - 3));
            if (msg->Read(&body))
            {
                SendMsg(sender, -4, pick.nCode, 0, reinterpret_cast<DWORD_PTR>(msg), DWORD_PTR(0));
                world.events->Update();
                world.events->Update();
            }
            else
                msg->Free();
        }
    }
    g_GameDetails = savedDetails;
    others.Use();
    // A pooled message or event still in use is one that the events lost or kept.
    if (GetStorageUseSize() != inUse)
        __builtin_trap();
}

const RaFuzzFeedRegistration g_Registration(&FeedGame);
} // namespace
