// The game's own table readers on the sample install: every table the start-up loads is there and
// loads, and each table source names the columns its reader reads, in its order.
#include "SbSampleInstall.h"
#include "SbTableWriter.h"

#include "DecryptManager.h"
#include "KoCIRD.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCBaseAttackInfo.h"
#include "RaCEnvDB.h"
#include "RaCGameEngine.h"
#include "RaCGlintProductDB.h"
#include "RaCItemDB.h"
#include "RaCMonsterDB.h"
#include "RaCNpcDB.h"
#include "RaCQuestDB.h"
#include "RaCTriggerMgr.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const int CLT_ARCHIVE = 24;

// An engine that holds the archives a test opens and renders nothing.
class SbTablesTestEngine : public RaCGameEngine
{
  public:
    SbTablesTestEngine() : RaCGameEngine(nullptr)
    {
    }
    ~SbTablesTestEngine() override
    {
        SetArchives(nullptr, 0);
    }
    void SetArchives(KoCIRD **archives, int count)
    {
        m_ppIRD = archives;
        m_nIRDCount = count;
    }
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int, int, DWORD_PTR, DWORD_PTR) const override
    {
        return 0;
    }
};

// One reader: its table files by index, and its rows read from deciphered bytes.
struct Reader
{
    const char *name;
    int tableCount;
    const char *(*fileName)(int table);
    std::function<int(int table, DecryptManager &data, const char *name)> loadRows;
};

class SbSampleInstallTablesTest : public ::testing::Test
{
  protected:
    SbSampleInstallTablesTest()
    {
        m_AvatarInfo.SetGameEngine(&m_Engine);
        m_Readers = {
            {"RaCItemDB", RaCItemDB::TABLE_COUNT, &RaCItemDB::GetFileName,
             [](int t, DecryptManager &d, const char *n) { return g_RaCItemDB.LoadRows(t, d, n); }},
            {"RaCMonsterDB", RaCMonsterDB::TABLE_COUNT, &RaCMonsterDB::GetFileName,
             [](int t, DecryptManager &d, const char *n) { return g_RaCMonsterDB.LoadRows(t, d, n); }},
            {"RaCNpcDB", RaCNpcDB::TABLE_COUNT, &RaCNpcDB::GetFileName,
             [](int t, DecryptManager &d, const char *n) { return g_RaCNpcDB.LoadRows(t, d, n); }},
            {"RaCEnvDB", RaCEnvDB::TABLE_COUNT, &RaCEnvDB::GetFileName,
             [](int t, DecryptManager &d, const char *n) { return g_RaCEnvDB.LoadRows(t, d, n); }},
            {"RaCQuestDB", RaCQuestDB::TABLE_COUNT, &RaCQuestDB::GetFileName,
             [](int t, DecryptManager &d, const char *n) { return g_RaCQuestDB.LoadRows(t, d, n); }},
            {"RaCGlintProductDB", RaCGlintProductDB::TABLE_COUNT, &RaCGlintProductDB::GetFileName,
             [](int t, DecryptManager &d, const char *n) { return g_RaCGlintProductDB.LoadRows(t, d, n); }},
            {"RaCAvatarInfoMgr", RaCAvatarInfoMgr::TABLE_COUNT, &RaCAvatarInfoMgr::GetFileName,
             [this](int t, DecryptManager &d, const char *n) { return m_AvatarInfo.LoadRows(t, d, n); }},
            {"RaCBaseAttackInfo", 1, [](int) { return RaCBaseAttackInfo::FILE_NAME; },
             [this](int, DecryptManager &d, const char *) { return m_BaseAttackInfo.ReadSkillIDInfo(d); }},
            {"RaCTriggerMgr", 2, &RaCTriggerMgr::GetFileName,
             [this](int t, DecryptManager &d, const char *) { return m_Triggers.LoadRows(t, d); }},
        };
    }
    ~SbSampleInstallTablesTest() override
    {
        m_Engine.SetArchives(nullptr, 0);
    }
    static std::string Source(const std::string &table)
    {
        return std::string(SB_SAMPLE_SOURCES) + "/archives/CLT/" + fs::path(table).stem().string() + ".tsv";
    }

    ScratchDir m_Dir;
    SbTablesTestEngine m_Engine;
    RaCAvatarInfoMgr m_AvatarInfo;
    RaCBaseAttackInfo m_BaseAttackInfo;
    RaCTriggerMgr m_Triggers;
    std::vector<Reader> m_Readers;
};

// Two rows of the source's kinds: Int 1, Float 2.5, CharString "abc", WordString "abcde". Texts of
// other byte lengths than the numbers make a wrong kind or count shift every later value, and the
// ones make the rows that need an id, a gender or a list stored.
std::string RowsOfKinds(const std::string &source, std::string &error)
{
    const std::string header = ReadWholeFile(source);
    const std::string kinds = header.substr(0, header.find('\n'));
    std::string row;
    size_t start = 0;
    for (;;)
    {
        const size_t tab = kinds.find('\t', start);
        const std::string kind = kinds.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        row += kind == "Int" ? "1" : kind == "Float" ? "2.5" : kind == "CharString" ? "abc" : "abcde";
        if (tab == std::string::npos)
            break;
        row += '\t';
        start = tab + 1;
    }
    SbTableWriter writer;
    if (!writer.ParseSource(kinds + "\n" + row + "\n" + row + "\n", error))
        return {};
    return writer.GetPlain();
}
} // namespace

TEST_F(SbSampleInstallTablesTest, EachSourceNamesTheColumnsItsReaderReads)
{
    // The system messages, read by the locale texts, and the notice band's tips, read by the UI core
    // (the offline run's test reads them from the install); the phone book's special numbers, read by
    // the UI core too (its tests read the source).
    // The context help's table is the UI core's too (its tests read the source).
    std::set<std::string> read{"MATCHING_SYS_MSG.tsv", "NOTIFY_MSG.tsv", "SPECIAL_PHONE.tsv", "MATCHING_HELP.tsv"};
    for (const Reader &reader : m_Readers)
        for (int table = 0; table < reader.tableCount; ++table)
        {
            const char *name = reader.fileName(table);
            const std::string source = Source(name);
            read.insert(fs::path(source).filename().string());
            ASSERT_TRUE(fs::exists(source)) << reader.name << " reads " << name;
            std::string error;
            const std::string plain = RowsOfKinds(source, error);
            ASSERT_FALSE(plain.empty()) << source << ": " << error;
            DecryptManager data;
            ASSERT_EQ(1, data.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
            EXPECT_EQ(1, reader.loadRows(table, data, name)) << reader.name << " " << name;
            EXPECT_EQ(0, data.IsPastEnd()) << reader.name << " " << name;
            EXPECT_EQ(0u, data.GetBytesLeft()) << reader.name << " " << name;
        }

    // A Float read where the source gives an Int (or the other way round) keeps the bytes' count:
    // the values of the tables with Float columns show it.
    ASSERT_NE(nullptr, g_RaCItemDB.FindSkillParam(1));
    EXPECT_EQ(2.5f, g_RaCItemDB.FindSkillParam(1)->fCoolTime);
    EXPECT_EQ(1, g_RaCItemDB.FindSkillParam(1)->nSlotKind);
    ASSERT_NE(nullptr, g_RaCNpcDB.FindNpcZoneProp(1));
    EXPECT_EQ(2.5f, g_RaCNpcDB.FindNpcZoneProp(1)->fUnused);
    EXPECT_EQ(1, g_RaCNpcDB.FindNpcZoneProp(1)->nCutInGroup);
    for (const RaCAvatarInfoMgr::FaceTable *faces :
         {&m_AvatarInfo.GetBaseFaceInfos(0), &m_AvatarInfo.GetEmotionInfos(0)})
    {
        ASSERT_EQ(1u, faces->count(1));
        EXPECT_EQ(2.5f, faces->at(1).fValue);
        EXPECT_STREQ("abc", faces->at(1).szCodeName);
    }

    // No table source that no reader reads.
    for (const auto &entry : fs::directory_iterator(std::string(SB_SAMPLE_SOURCES) + "/archives/CLT"))
        EXPECT_EQ(1u, read.count(entry.path().filename().string())) << entry.path();
}

TEST_F(SbSampleInstallTablesTest, TheStartUpTablesLoadFromTheBuiltInstall)
{
    const std::string install = m_Dir.File("install");
    std::string error;
    ASSERT_TRUE(SbSampleInstall::Build(SB_SAMPLE_SOURCES, install, error)) << error;
    std::vector<KoCIRD> archives(CLT_ARCHIVE + 1);
    ASSERT_EQ(1, archives[CLT_ARCHIVE].OpenIRD((install + "/Models/CLT/CLT.IRD").c_str(), 1));
    std::vector<KoCIRD *> pointers;
    for (KoCIRD &archive : archives)
        pointers.push_back(&archive);
    m_Engine.SetArchives(pointers.data(), static_cast<int>(pointers.size()));

    // Each reader empties what it held and loads the install's tables: the rows a played session
    // needs (its weapons, its monster, its episodes with their details, its quest), and nothing for
    // a table without rows.
    EXPECT_EQ(1, g_RaCItemDB.Reload());
    EXPECT_EQ(3, g_RaCItemDB.GetBelongingsItemNum());
    for (int weapon : {101, 102, 103})
        EXPECT_NE(nullptr, g_RaCItemDB.FindBelongingsItem(weapon)) << weapon;
    EXPECT_EQ(1, g_RaCItemDB.FindBelongingsItem(103)->nSlotNum);
    EXPECT_NE(nullptr, g_RaCItemDB.FindReinforceStoneSlotType(1));
    EXPECT_NE(nullptr, g_RaCItemDB.FindReinforceStone(203));
    EXPECT_EQ(1, g_RaCMonsterDB.Reload());
    EXPECT_EQ(nullptr, g_RaCMonsterDB.FindMonClassInfo(0));
    EXPECT_NE(nullptr, g_RaCMonsterDB.FindMonClassInfo(401));
    EXPECT_EQ(1, g_RaCNpcDB.Reload());
    EXPECT_EQ(nullptr, g_RaCNpcDB.FindNpcZoneProp(0));
    EXPECT_EQ(1, g_RaCEnvDB.Reload());
    EXPECT_EQ(4, g_RaCEnvDB.GetEpisodeNum());
    const RaEpisode *trail = g_RaCEnvDB.FindEpisode(10), *race = g_RaCEnvDB.FindEpisode(11);
    ASSERT_NE(nullptr, trail);
    ASSERT_NE(nullptr, race);
    EXPECT_EQ(std::u16string(u"Tutor Trail"), std::u16string(trail->szName));
    EXPECT_EQ(3, trail->nLevel);
    EXPECT_EQ(1, trail->byMinTeams);
    EXPECT_EQ(2, race->byMinTeams);
    EXPECT_EQ(2, race->byMaxTeams);
    // The rooms road's episodes (the relay of two teams, the walk of one), lobby and go target.
    const RaEpisode *relay = g_RaCEnvDB.FindEpisode(20);
    ASSERT_NE(nullptr, relay);
    EXPECT_EQ(2, relay->byMinTeams);
    EXPECT_EQ(2, relay->byRoomCount);
    ASSERT_NE(nullptr, g_RaCEnvDB.FindEpisode(21));
    EXPECT_EQ(1, g_RaCEnvDB.FindEpisode(21)->byMaxTeams);
    EXPECT_EQ(nullptr, g_RaCEnvDB.FindEpisode(0));
    EXPECT_NE(nullptr, g_RaCEnvDB.FindLobby(5));
    ASSERT_NE(nullptr, g_RaCEnvDB.FindGoTarget(5));
    EXPECT_EQ(2, g_RaCEnvDB.FindGoTarget(5)->nFieldID);
    EXPECT_EQ(1, g_RaCQuestDB.Reload());
    ASSERT_NE(nullptr, g_RaCQuestDB.FindQuestProps(4001));
    EXPECT_NE(nullptr, g_RaCQuestDB.FindQuestNpcInfo(g_RaCQuestDB.FindQuestProps(4001)->nGiverNpc));
    EXPECT_EQ(1, g_RaCGlintProductDB.Reload());
    // The premium shop's: the Glint present's product 1 and the two products of its road.
    EXPECT_EQ(3, g_RaCGlintProductDB.GetProductNum());
    for (int product : {1, 1001, 1002})
        EXPECT_NE(nullptr, g_RaCGlintProductDB.FindGlintProduct(product)) << product;
    ASSERT_NE(nullptr, g_RaCGlintProductDB.FindGlintProduct(1001));
    EXPECT_EQ(std::vector<int32_t>{6}, g_RaCGlintProductDB.FindGlintProduct(1001)->categories);
    EXPECT_EQ(1, m_AvatarInfo.Init());
    EXPECT_EQ(0, m_AvatarInfo.GetTitleNum());
    EXPECT_EQ(1, m_BaseAttackInfo.LoadSkillIDInfo());
    EXPECT_EQ(0, m_BaseAttackInfo.GetRowCount());
    RaCTriggerMgr triggers;
    EXPECT_EQ(1, triggers.Init());
    EXPECT_EQ(nullptr, triggers.FindSoundName(1, 0));
    triggers.Finish();

    // Without one of them a reader fails: the test above reads the install's own tables.
    const std::string sources = m_Dir.File("sources");
    fs::copy(SB_SAMPLE_SOURCES, sources, fs::copy_options::recursive);
    fs::remove(sources + "/archives/CLT/QUEST_NPC.tsv");
    m_Engine.SetArchives(nullptr, 0);
    archives[CLT_ARCHIVE].CloseIRD();
    ASSERT_TRUE(SbSampleInstall::Build(sources, install, error)) << error;
    ASSERT_EQ(1, archives[CLT_ARCHIVE].OpenIRD((install + "/Models/CLT/CLT.IRD").c_str(), 1));
    m_Engine.SetArchives(pointers.data(), static_cast<int>(pointers.size()));
    EXPECT_EQ(0, g_RaCQuestDB.Reload());
    EXPECT_EQ(1, g_RaCNpcDB.Reload());
}
