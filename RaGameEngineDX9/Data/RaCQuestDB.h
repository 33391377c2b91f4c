// RaCQuestDB: the read-only catalogue of quests (texts, level, the NPCs that give and take them,
// their rewards and other items) and of the quest NPCs' names. Read once at start-up from three
// table files of the table archive (24); the item rows are merged into their quests. The one
// instance is the exported global g_RaCQuestDB, also reached through VaCSingleton<RaCQuestDB>.
// Main thread only.
#pragma once

#include "RaCTableSet.h"
#include "RaItemRecords.h"
#include "VaCSingleton.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class DecryptManager;
class KoCIRD;
class RaCTableReader;

// An item that belongs to a quest: the kind of RaITEMINFO (6: a special reward), the id, the count.
struct RaQuestRefItem
{
    int32_t nKind;
    int32_t nID;
    int32_t nCount;
};
static_assert(sizeof(RaQuestRefItem) == 12);

// "QUEST_EX.clt"; the rewards start with the row's special reward, then the reward rows of
// "QUEST_REF_ITEM.clt" (list 4); the other items are its list-3 rows.
struct RaQuest
{
    int32_t nQuestID = 0;
    char szCodeName[RA_CODE_NAME_SIZE] = {};
    char16_t szName[25] = {};
    int32_t nLevel = 0;
    char16_t szDesc[RA_ITEM_DESC_SIZE] = {};
    char16_t szText2[257] = {};
    char16_t szGuideText[513] = {};
    int32_t nGiverNpc = 0;
    int32_t nTakerNpc = 0;
    std::vector<RaQuestRefItem> rewards;
    std::vector<RaQuestRefItem> others;
};

// "QUEST_NPC.clt".
struct RaQuestNpc
{
    int32_t nNpcID;
    char16_t szName[RA_ITEM_NAME_SIZE];
    char16_t szText2[65];
    int32_t nUnused;
};

class RaCQuestDB : public VaCSingleton<RaCQuestDB>
{
  public:
    enum TABLE
    {
        TABLE_QUESTS,
        TABLE_REF_ITEMS,
        TABLE_NPCS,
        TABLE_COUNT
    };

    RaCQuestDB();
    ~RaCQuestDB() override;
    RaCQuestDB(const RaCQuestDB &) = delete;
    RaCQuestDB &operator=(const RaCQuestDB &) = delete;

    // The quests with their items, then the NPCs; 1, or 0 with a log line at the first failure.
    int Init();
    int Reload();
    static const char *GetFileName(int table);
    int LoadRows(int table, DecryptManager &data, const char *name);
    // The quests, then their item rows; a failure of the item file keeps the quests read.
    int LoadQuestProps(KoCIRD *archive, const char *questFile, const char *itemFile);
    int LoadQuestNpcs(KoCIRD *archive, const char *name);

    const RaQuest *FindQuestProps(int questID) const;
    const RaQuestNpc *FindQuestNpcInfo(int npcID) const;
    // Positions in the table's own order: null or -1 outside 0 to count - 1.
    const RaQuest *GetQuest(int index) const;
    int GetQuestNum() const;
    int GetQuestTypeID(int index) const;

  private:
    RaCTableSet m_Tables;
    void ReadRow(int table, RaCTableReader &t);

    std::unordered_map<int32_t, RaQuest> m_Quests;
    std::unordered_map<int32_t, RaQuestNpc> m_Npcs;
};

extern RaCQuestDB g_RaCQuestDB;
