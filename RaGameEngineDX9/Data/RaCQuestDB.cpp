/*
 * Fills two hash maps, quests and NPCs, from three table files and answers lookups by id or by
 * position. Init gets the archive and runs the loaders; each goes through m_Tables, whose callback
 * lands in ReadRow with the table's index. Quests have to be read before their item rows, because
 * an item row looks up its quest in m_Quests and is dropped when there is none. The lookups hand
 * out pointers into the maps, so Reload invalidates them.
 */
#include "RaCQuestDB.h"
#include "RaCTableReader.h"
#include "RaTableLookup.h"

#include "KoLogger3.h"
#include "RaGameAPI.h"

RaCQuestDB g_RaCQuestDB;

namespace
{
constexpr int CLT_ARCHIVE = 24;
const char *const FILES[RaCQuestDB::TABLE_COUNT] = {"QUEST_EX.clt", "QUEST_REF_ITEM.clt", "QUEST_NPC.clt"};
} // namespace

// The callback captures this, which stays valid because the class cannot be copied or moved. It
// runs only during a load, when both maps already exist.
RaCQuestDB::RaCQuestDB()
    : m_Tables(FILES, TABLE_COUNT, [this](int table, RaCTableReader &t, int32_t) { ReadRow(table, t); })
{
}

RaCQuestDB::~RaCQuestDB() = default;

int RaCQuestDB::Init()
{
    KoCIRD *archive = GetIRD(CLT_ARCHIVE);
    if (!archive)
        return 0;
    if (!LoadQuestProps(archive, FILES[TABLE_QUESTS], FILES[TABLE_REF_ITEMS]))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("LoadQuestProps failed! - %s, %s\n", FILES[TABLE_QUESTS], FILES[TABLE_REF_ITEMS]);
        return 0;
    }
    if (!LoadQuestNpcs(archive, FILES[TABLE_NPCS]))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("LoadQuestNpcs failed! - %s\n", FILES[TABLE_NPCS]);
        return 0;
    }
    return 1;
}

int RaCQuestDB::Reload()
{
    // Old records have to go first: ReadRow inserts with try_emplace, which would keep them over
    // the newly read rows. When Init then fails, the maps stay empty or partly filled.
    m_Npcs.clear();
    m_Quests.clear();
    return Init();
}

const char *RaCQuestDB::GetFileName(int table)
{
    return table >= 0 && table < TABLE_COUNT ? FILES[table] : nullptr;
}

int RaCQuestDB::LoadRows(int table, DecryptManager &data, const char *name)
{
    return m_Tables.LoadRows(table, data, name);
}

int RaCQuestDB::LoadQuestProps(KoCIRD *archive, const char *questFile, const char *itemFile)
{
    return m_Tables.Load(TABLE_QUESTS, archive, questFile) && m_Tables.Load(TABLE_REF_ITEMS, archive, itemFile);
}

int RaCQuestDB::LoadQuestNpcs(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_NPCS, archive, name);
}

void RaCQuestDB::ReadRow(int table, RaCTableReader &t)
{
    switch (table)
    {
    case TABLE_QUESTS: {
        RaQuest r;
        r.nQuestID = t.Int();
        t.Text(r.szCodeName);
        t.Text(r.szName);
        r.nLevel = t.Int();
        t.Text(r.szDesc);
        t.Text(r.szText2);
        t.Text(r.szGuideText);
        r.nGiverNpc = t.Int();
        r.nTakerNpc = t.Int();
        const int32_t reward = t.Int();
        if (!t.IsGood())
            break;
        // A duplicate row's special reward still goes to the kept record.
        RaQuest &kept = m_Quests.try_emplace(r.nQuestID, std::move(r)).first->second;
        // A value of 500 becomes the reward {6, 500, 1}; 0 or less adds nothing.
        if (reward > 0)
            kept.rewards.push_back({6, reward, 1});
        break;
    }
    case TABLE_REF_ITEMS: {
        const int32_t quest = t.Int();
        const int32_t list = t.Int();
        RaQuestRefItem item;
        item.nKind = t.Int();
        item.nID = t.Int();
        item.nCount = t.Int();
        auto it = m_Quests.find(quest);
        if (!t.IsGood() || it == m_Quests.end())
            break;
        // Rows of lists other than 3 and 4 are read but not kept.
        if (list == 4)
            it->second.rewards.push_back(item);
        else if (list == 3)
            it->second.others.push_back(item);
        break;
    }
    case TABLE_NPCS: {
        RaQuestNpc r{};
        r.nNpcID = t.Int();
        t.Text(r.szName);
        t.Text(r.szText2);
        r.nUnused = t.Int();
        // The first row of an NPC id wins; later duplicates are ignored.
        if (t.IsGood())
            m_Npcs.try_emplace(r.nNpcID, r);
        break;
    }
    default:
        break;
    }
}

const RaQuest *RaCQuestDB::FindQuestProps(int questID) const
{
    return RaFindIn(m_Quests, questID);
}

const RaQuestNpc *RaCQuestDB::FindQuestNpcInfo(int npcID) const
{
    return RaFindIn(m_Npcs, npcID);
}

const RaQuest *RaCQuestDB::GetQuest(int index) const
{
    return RaTableAt(m_Quests, index);
}

int RaCQuestDB::GetQuestNum() const
{
    return RaTableCount(m_Quests);
}

int RaCQuestDB::GetQuestTypeID(int index) const
{
    // Each call walks the map from its first record, so visiting every position takes quadratic
    // time.
    const RaQuest *quest = GetQuest(index);
    return quest ? quest->nQuestID : -1;
}
