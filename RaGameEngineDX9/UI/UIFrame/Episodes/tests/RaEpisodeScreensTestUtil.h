// Helpers of the episode result screens' tests: the engine that puts posts, sends to engine
// objects and the server's requests into the journal of screen calls, the request line a dump
// notice writes, wire item references, belonging and consumable tables written with the table
// writer (a kept belonging, a counted one, one that may not be dumped, consumables 700 to 719 and
// one that may not be dumped), and the fixture the screens' tests share: the harness with its fake
// clock, that engine with a recording server object, the request sender, a 1024 x 768 screen, the
// managers, the counting icon table, game text 1603, my character (id 77) with my play data and
// inventory in slots 7 and 1.
#pragma once

#include "RaAVATARINFO.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCGameConfigMgr.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaItemRef.h"
#include "RaSvrEventClasses.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "DecryptManager.h"
#include "SbTableWriter.h"
#include "TestSupport/RaTestEngine.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUICallRecorder.h"
#include "TestSupport/SbUIProcessHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace RaEpisodeScreensTest
{
enum
{
    INDIVIDUAL = 5001, // belonging kept with its serial
    PLAIN = 5002,      // belonging counted
    NO_DUMP = 5003,    // belonging with restriction bit 2
    POTION = 700,      // consumables 700 to 719
    STUCK = 799,       // consumable with restriction bit 2
    ME = 77,
};

inline std::string RequestLine(unsigned id, const std::vector<uint8_t> &bytes)
{
    std::string line = "Request(" + std::to_string(id);
    char hex[4];
    for (uint8_t byte : bytes)
    {
        std::snprintf(hex, sizeof(hex), " %02X", byte);
        line += hex;
    }
    return line + ")";
}

inline std::string DumpRequest(int32_t where, int32_t index, const RaITEMINFO &item)
{
    RaCSvrEvent_MSG_GAME_DUMP_ITEM_NTF msg;
    // The body's padding goes on the wire too: zero, as the sender's.
    typedef RaCSvrEvent_MSG_GAME_DUMP_ITEM_NTF::Traits::Body Body;
    std::memset(static_cast<void *>(static_cast<Body *>(&msg)), 0, sizeof(Body));
    msg.whereItem = where;
    msg.indexBootyItem = static_cast<uint8_t>(index);
    SBMSG::ITEM_REF ref = {};
    ItemInfoToItemRef(item, ref, -1);
    std::memcpy(&msg.item, &ref, sizeof(ref));
    return RequestLine(RaCSvrEvent_MSG_GAME_DUMP_ITEM_NTF::MSG_ID, WrittenRequest(&msg));
}

// Posts, sends to engine objects and the server's requests go into the journal with the calls.
class JournalEngine : public RaTestEngine
{
  public:
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::PostMsg(sender, receiver, msg, param, value1, value2);
        SbUICallNote("Post(" + std::to_string(sender) + ", " + std::to_string(receiver) + ", " + std::to_string(msg) +
                     ")");
    }
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        if (receiver != -8)
        {
            SbUICallNote("Send(" + std::to_string(msg) + ", " + std::to_string(param) + ")");
            return 0;
        }
        if (!m_pServer)
            return 0;
        const DWORD_PTR answer = m_pServer->MessageProc(sender, msg, param, value1, value2);
        auto *server = static_cast<RecordingServerObject *>(m_pServer);
        if (msg == RecordingServerObject::MSG_SEND && !server->m_Requests.empty())
            SbUICallNote(RequestLine(server->m_Requests.back().id, server->m_Requests.back().body));
        return answer;
    }
    QxIObject *m_pServer = nullptr;
};

inline SBMSG::ITEM_REF Wire(int32_t kind, int32_t type, uint32_t value1, uint32_t value2 = 0)
{
    SBMSG::ITEM_REF ref = {};
    ref.head = static_cast<int32_t>(RaPackItemRef(static_cast<uint32_t>(kind), static_cast<uint32_t>(type)));
    ref.value = static_cast<int64_t>(static_cast<uint64_t>(value2) << 32 | value1);
    return ref;
}

inline void LoadTable(int table, SbTableWriter &writer)
{
    const std::string plain = writer.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
}

inline void LoadItemTables()
{
    g_RaCItemDB.Reload();
    SbTableWriter belongings;
    for (auto [id, individual, flags] :
         {std::tuple{INDIVIDUAL, 1, 0}, std::tuple{PLAIN, 0, 0}, std::tuple{NO_DUMP, 0, 2}})
    {
        belongings.AddInt(id).AddCharString("code").AddWordString(u"b").AddWordString(u"");
        for (int v : {individual, flags, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
            belongings.AddInt(v);
        belongings.EndRow();
    }
    LoadTable(RaCItemDB::TABLE_BELONGINGS, belongings);
    SbTableWriter consumables;
    for (int id = POTION; id < POTION + 20; ++id)
        consumables.AddInt(id)
            .AddCharString("c")
            .AddWordString(u"p")
            .AddWordString(u"")
            .AddWordString(u"")
            .AddInt(0)
            .AddInt(0)
            .AddInt(1)
            .AddInt(0)
            .EndRow();
    consumables.AddInt(STUCK)
        .AddCharString("c")
        .AddWordString(u"s")
        .AddWordString(u"")
        .AddWordString(u"")
        .AddInt(0)
        .AddInt(2)
        .AddInt(1)
        .AddInt(0)
        .EndRow();
    LoadTable(RaCItemDB::TABLE_CONSUMABLES, consumables);
}

class ScreensFixture : public ::testing::Test
{
  protected:
    void SetUpScreens()
    {
        m_Engine.InitPools();
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        m_Engine.SetIIconTexDB(&m_Icons);
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        LoadItemTables();
        SetGameDetail(1, ME);
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        m_Manager.SetUIObjectSlot(7, 5, &m_Mine);
        m_Manager.SetGameEngine(&m_Engine); // the views' movies are sent through it
    }
    // The lines the step records.
    template <class Step> std::vector<std::string> Recorded(Step step)
    {
        m_UI.Take();
        step();
        return m_UI.Take();
    }
    void TearDownScreens()
    {
        m_Manager.SetGameEngine(nullptr);
        SetGameDetail(1, 0);
        SetGameDetail(10, 0);
        g_RaCItemDB.Reload();
        m_UI.m_Engine.SetIIconTexDB(nullptr);
        m_Engine.SetIIconTexDB(nullptr);
    }

    SbUIProcessHarness m_UI;
    JournalEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaCUIMgr m_Manager;
    RaCItemDragMgr m_Drag;
    RaCEpisodeInfoMgr m_Episode;
    RaCountingIconDB m_Icons;
    SbNamedTexts m_Texts{{1603, 0}};
    RaMYAVATARINFO m_Mine;
    RaCItemInventory m_Inventory;
};
} // namespace RaEpisodeScreensTest
