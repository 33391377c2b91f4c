// Helpers of the NPC windows' tests: the NPC, cut-in, NPC trade message, quest and special-reward
// tables written with the table writer, game texts of the test's choosing, a UI archive holding
// "CutIn\test.gif" (two frames), a 3D library of the tests that loads GIFs only from that archive
// and counts the ones alive, the counting icon table and the request sender whose requests reach a
// recording server object (-8).
#pragma once

#include "RaCGameConfigMgr.h"
#include "RaCItemDB.h"
#include "RaCLocaleString.h"
#include "RaCNpcDB.h"
#include "RaCQuestDB.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "SbTableWriter.h"
#include "VaCAnimatedGIF.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIElementTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "DecryptManager.h"
#include "KoCIRD.h"
#include "Platform/Base/WinModuleTesting.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNullSoundMgr.h"
#include "TestSupport/SbNullVane3D3.h"
#include "TestSupport/SbUIProcessHarness.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestPictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The engine hands requests sent to -8 to the recording server object.
class RaNpcServerEngine : public RaTestEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        return receiver == -8 && m_pServer ? m_pServer->MessageProc(sender, msg, param, value1, value2) : 0;
    }
    QxIObject *m_pServer = nullptr;
};

// GIFs come only from the archive given, as the library reads them; each asked path is noted.
class RaNpcLibrary : public SbNullVane3D3
{
  public:
    class Gif : public VaCAnimatedGIF
    {
      public:
        void Animate(int) override
        {
        }
        VaCTexture *GetTexture() override
        {
            return &frame;
        }
        VaCTexture frame{nullptr, 64, 96};
    };
    VaCAnimatedGIF *LoadAnimatedGIF(KoCIRD *archive, const char *path) override
    {
        asked.push_back(path);
        KoCIRDFile *file = archive ? archive->OpenFile(path) : nullptr;
        if (!file)
            return nullptr;
        archive->CloseFile(file);
        ++alive;
        return new Gif;
    }
    void ReleaseAnimatedGIF(VaCAnimatedGIF *gif) override
    {
        --alive;
        delete gif;
    }
    std::vector<std::string> asked;
    int alive = 0;
};

// Game texts of the test (second column), in the system code page; the table read before comes
// back when it goes.
class RaNpcTexts
{
  public:
    explicit RaNpcTexts(const std::vector<std::pair<int, std::u16string>> &texts) : m_pOld(RaCLocaleString::ms_pCurrent)
    {
        std::string plain;
        auto put = [&plain](int32_t v) { plain.append(reinterpret_cast<const char *>(&v), 4); };
        auto text = [&](const std::u16string &t) {
            put(static_cast<int32_t>(t.size()));
            plain.append(reinterpret_cast<const char *>(t.data()), t.size() * 2);
        };
        put(static_cast<int32_t>(texts.size()));
        for (const auto &[id, t] : texts)
        {
            put(id);
            text(u"");
            text(u"");
            text(t);
        }
        m_pTable = std::make_unique<RaCLocaleString>();
        DecryptManager rows;
        if (rows.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())))
            m_pTable->LoadTable(rows, 0, "npc texts");
    }
    ~RaNpcTexts()
    {
        m_pTable.reset();
        RaCLocaleString::ms_pCurrent = m_pOld;
    }

  private:
    std::unique_ptr<RaCLocaleString> m_pTable;
    RaCLocaleString *m_pOld;
};

enum
{
    RA_NPC_MERCHANT = 7,   // with a record and a cut-in
    RA_NPC_NO_CUT_IN = 8,  // with a record, its group has no cut-in
    RA_NPC_UNKNOWN = 9,    // no record
    RA_NPC_GROUP = 3,      // the merchant's cut-in group
    RA_QUEST_MONEY = 50,   // a money reward of 5000 and an item
    RA_QUEST_REWARDS = 51, // rewards of kinds 2 to 6 and a second special reward
    RA_QUEST_MISSING = 52, // not in the table
    RA_SPECIAL = 70,       // special reward with icon 44
};

// What both windows' tests start from.
class RaNpcTest : public ::testing::Test
{
  protected:
    RaNpcTest()
    {
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_Engine.SetIIconTexDB(&m_Icons);
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        const TestGifFrame first{0, 0, 2, 2, {0, 1, 1, 0}};
        const TestGifFrame second{0, 0, 2, 2, {1, 0, 0, 1}};
        EXPECT_TRUE(RaMakeUIArchive(
            m_Folder.Path(), {{"CutIn\\test.gif", TestGif(2, 2, {0xFF0000, 0x00FF00}, {first, second})}}, m_Archive));
        for (KoCIRD *&archive : m_Archives)
            archive = nullptr;
        m_Archives[20] = &m_Archive;
        m_Engine.SetArchives(m_Archives, 25);
        m_UI.m_Engine.SetArchives(m_Archives, 25);
        PlatformSetModuleFolder(m_Modules.Path().c_str());
        {
            // No plug-ins: the manager keeps the 3D library all the same.
            DebugCapture quiet;
            m_Manager.InitPlugins(&m_Library, &m_Sounds, 0);
        }
        PlatformSetModuleFolder(nullptr);
        LoadTables();
    }
    ~RaNpcTest() override
    {
        m_Manager.Finish();
        g_RaCNpcDB.Reload();
        g_RaCItemDB.Reload();
        g_RaCQuestDB.Reload();
        m_Engine.SetIIconTexDB(nullptr);
        m_UI.m_Engine.SetIIconTexDB(nullptr);
        m_Engine.SetArchives(nullptr, 0);
        m_UI.m_Engine.SetArchives(nullptr, 0);
    }
    template <typename F> static void Load(SbTableWriter &writer, F load)
    {
        const std::string plain = writer.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, load(bytes));
    }
    static void AddQuest(SbTableWriter &w, int32_t id)
    {
        w.AddInt(id).AddCharString("q").AddWordString(u"quest").AddInt(1).AddWordString(u"text");
        w.AddWordString(u"text2").AddWordString(u"guide").AddInt(0).AddInt(0).AddInt(0).EndRow();
    }
    static void AddReward(SbTableWriter &w, int32_t quest, int32_t kind, int32_t id, int32_t count)
    {
        w.AddInt(quest).AddInt(4).AddInt(kind).AddInt(id).AddInt(count).EndRow();
    }
    // The trade lines: merchant 6100/1001 twice (texts 900 and 901, cut-ins 1 and 2), 6200/1001 the
    // long text 902; the NPC without a cut-in 6100/1001 text 903; the unknown NPC 6100/1001 904.
    void LoadTables()
    {
        g_RaCNpcDB.Reload();
        g_RaCItemDB.Reload();
        g_RaCQuestDB.Reload();
        SbTableWriter npcs;
        npcs.AddInt(RA_NPC_MERCHANT).AddWordString(u"Merchant").AddInt(RA_NPC_GROUP).AddFloat(0).EndRow();
        npcs.AddInt(RA_NPC_NO_CUT_IN).AddWordString(u"Guard").AddInt(4).AddFloat(0).EndRow();
        Load(npcs, [](DecryptManager &b) { return g_RaCNpcDB.LoadRows(RaCNpcDB::TABLE_ZONE_PROPS, b, "NPC_EX.clt"); });
        SbTableWriter cutIns;
        cutIns.AddInt(RA_NPC_GROUP).AddInt(2).AddCharString("test").EndRow();
        cutIns.AddInt(RA_NPC_GROUP).AddInt(5).AddCharString("absent").EndRow();
        Load(cutIns, [](DecryptManager &b) {
            return g_RaCNpcDB.LoadRows(RaCNpcDB::TABLE_CUT_INS, b, "MATCHING_NPC_CUT_IN.clt");
        });
        SbTableWriter lines;
        lines.AddInt(RA_NPC_MERCHANT).AddInt(1).AddInt(6100).AddInt(1001).AddInt(900).EndRow();
        lines.AddInt(RA_NPC_MERCHANT).AddInt(2).AddInt(6100).AddInt(1001).AddInt(901).EndRow();
        lines.AddInt(RA_NPC_MERCHANT).AddInt(2).AddInt(6200).AddInt(1001).AddInt(902).EndRow();
        lines.AddInt(RA_NPC_NO_CUT_IN).AddInt(2).AddInt(6100).AddInt(1001).AddInt(903).EndRow();
        lines.AddInt(RA_NPC_UNKNOWN).AddInt(2).AddInt(6100).AddInt(1001).AddInt(904).EndRow();
        Load(lines, [](DecryptManager &b) {
            return g_RaCItemDB.LoadRows(RaCItemDB::TABLE_NPC_TRADE_ALRAM_MSG, b,
                                        RaCItemDB::GetFileName(RaCItemDB::TABLE_NPC_TRADE_ALRAM_MSG));
        });
        SbTableWriter quests;
        AddQuest(quests, RA_QUEST_MONEY);
        AddQuest(quests, RA_QUEST_REWARDS);
        Load(quests,
             [](DecryptManager &b) { return g_RaCQuestDB.LoadRows(RaCQuestDB::TABLE_QUESTS, b, "QUEST_EX.clt"); });
        SbTableWriter rewards;
        AddReward(rewards, RA_QUEST_MONEY, 1, 1, 5000);
        AddReward(rewards, RA_QUEST_MONEY, 3, 301, 4);
        AddReward(rewards, RA_QUEST_REWARDS, 2, 201, 1);
        AddReward(rewards, RA_QUEST_REWARDS, 3, 301, 2);
        AddReward(rewards, RA_QUEST_REWARDS, 4, 401, 3);
        AddReward(rewards, RA_QUEST_REWARDS, 5, 501, 5);
        AddReward(rewards, RA_QUEST_REWARDS, 6, RA_SPECIAL, 1);
        AddReward(rewards, RA_QUEST_REWARDS, 6, 71, 1); // no record: the fallback texture
        Load(rewards, [](DecryptManager &b) {
            return g_RaCQuestDB.LoadRows(RaCQuestDB::TABLE_REF_ITEMS, b, "QUEST_REF_ITEM.clt");
        });
        SbTableWriter specials;
        specials.AddInt(RA_SPECIAL).AddInt(44).AddInt(5).AddInt(30).AddWordString(u"Faster").EndRow();
        Load(specials, [](DecryptManager &b) {
            return g_RaCItemDB.LoadRows(RaCItemDB::TABLE_SPECIAL_REWARDS, b,
                                        RaCItemDB::GetFileName(RaCItemDB::TABLE_SPECIAL_REWARDS));
        });
    }
    // The request bytes sent since the last call.
    std::vector<RecordedRequest> Sent()
    {
        std::vector<RecordedRequest> sent = m_Server.m_Requests;
        m_Server.m_Requests.clear();
        return sent;
    }

    MTestResourceContext *m_Resources = new MTestResourceContext;
    struct ResourcesGone
    {
        MTestResourceContext *&resources;
        ~ResourcesGone()
        {
            resources->CloseContext();
            static_cast<MIPageContext *>(resources)->Release();
        }
    } m_ResourcesGone{m_Resources};
    ScratchDir m_Folder;
    ScratchDir m_Modules;
    KoCIRD m_Archive;
    KoCIRD *m_Archives[25];
    RaNpcLibrary m_Library;
    SbNullSoundMgr m_Sounds;
    SbUIProcessHarness m_UI;
    RaNpcServerEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaCUIMgr m_Manager;
    RaCountingIconDB m_Icons;
    RaCUIMarker m_Marker;
};
