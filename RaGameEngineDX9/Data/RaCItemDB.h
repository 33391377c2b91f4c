// RaCItemDB: the read-only catalogue of items, skills and rewards: 21 tables read once at start-up
// from the table archive (24), each a hash table from a 32-bit id to its record that keeps the
// first record of an id and never moves one, so a lookup's pointer stays valid until the tables
// are emptied (destruction or Reload). The one instance is a global of the library; the game
// reaches it through VaCSingleton<RaCItemDB>. Main thread only.
#pragma once

#include "RaItemRecords.h"
#include "VaCSingleton.h"

#include <cstdint>
#include <unordered_map>

class DecryptManager;
class KoCIRD;
class RaCTableReader;

class RaCItemDB : public VaCSingleton<RaCItemDB>
{
  public:
    // The tables in the order Init loads them.
    enum TABLE
    {
        TABLE_BELONGINGS,
        TABLE_CONSUMABLES,
        TABLE_QUEST_ITEMS,
        TABLE_ENCHANT_ITEMS,
        TABLE_DANCE_ITEMS,
        TABLE_WEAPON_EFFECT,
        TABLE_RS_EFFECT,
        TABLE_ENCHANT_TITLES,
        TABLE_AREA_INFO,
        TABLE_ATKS,
        TABLE_SKL_COMMONS,
        TABLE_SKILL_PARAMS,
        TABLE_STAT,
        TABLE_SPECIAL_REWARDS,
        TABLE_GLINT_ITEMS,
        TABLE_GLINT_EFFECT,
        TABLE_GLINT_PARAM_ENCHANT,
        TABLE_GLINT_PARAM_BE_ITEM,
        TABLE_REINFORCE_STONE,
        TABLE_REINFORCE_STONE_SLOT_TYPE,
        TABLE_NPC_TRADE_ALRAM_MSG,
        TABLE_COUNT
    };

    RaCItemDB();
    ~RaCItemDB() override;
    RaCItemDB(const RaCItemDB &) = delete;
    RaCItemDB &operator=(const RaCItemDB &) = delete;

    // All 21 tables from the table archive; 1, or 0 with a log line at the first that fails.
    int Init();
    // Empties every table, then Init.
    int Reload();
    // Both only clear the loaded flag; the records stay.
    void Finish();
    void Clear();
    // 1 after a complete Init.
    int IsLoaded() const;
    // A table's entry name in the archive and the text its failure logs.
    static const char *GetFileName(int table);
    static const char *GetFailText(int table);
    // The rows of one table from deciphered bytes, as its loader reads them from its file.
    int LoadRows(int table, DecryptManager &data, const char *name);

    int LoadBelongings(KoCIRD *archive, const char *name);
    int LoadConsumables(KoCIRD *archive, const char *name);
    int LoadQuestItems(KoCIRD *archive, const char *name);
    int LoadEnchantItems(KoCIRD *archive, const char *name);
    int LoadDanceItems(KoCIRD *archive, const char *name);
    int LoadWeaponEffect(KoCIRD *archive, const char *name);
    int LoadRSEffect(KoCIRD *archive, const char *name);
    int LoadEnchantTitles(KoCIRD *archive, const char *name);
    int LoadAreaInfo(KoCIRD *archive, const char *name);
    int LoadATKs(KoCIRD *archive, const char *name);
    int LoadSklCommons(KoCIRD *archive, const char *name);
    int LoadSkillParams(KoCIRD *archive, const char *name);
    int LoadStat(KoCIRD *archive, const char *name);
    int LoadSpecialRewards(KoCIRD *archive, const char *name);
    int LoadGlintItems(KoCIRD *archive, const char *name);
    int LoadGlintEffect(KoCIRD *archive, const char *name);
    int LoadGlintParamEnchant(KoCIRD *archive, const char *name);
    int LoadGlintParamBeItem(KoCIRD *archive, const char *name);
    int LoadReinforceStone(KoCIRD *archive, const char *name);
    int LoadReinforceStoneSlotType(KoCIRD *archive, const char *name);
    int LoadNPCTradeAlramMsg(KoCIRD *archive, const char *name);

    const RaBelonging *FindBelongingsItem(int itemType) const;
    const RaConsumable *FindConsumablesItem(int itemType) const;
    const RaQuestItem *FindQuestItem(int itemType) const;
    const RaEnchantItem *FindEnchantItem(int itemType) const;
    const RaEnchantTitle *FindEnchantTitle(int titleID) const;
    const RaDanceItem *FindDanceItem(int itemType) const;
    // The effect of a belonging (or, with the premium flag, a premium item) that is a weapon.
    const RaWeaponEffect *FindWeaponEffect(int premium, int itemType) const;
    const RaGlintItem *FindGlintItem(int itemType) const;
    const RaGlintParamBeItem *FindGlintParamBeItem(int paramID) const;
    const RaGlintParamBeItem *FindGlintParamBeItemByGlintItemType(int itemType) const;
    const RaRSEffect *FindRSEffect(int effectID) const;
    const RaAreaInfo *FindAreaInfo(int areaID) const;
    const RaATK *FindATK(int skillID) const;
    const RaSklCommon *FindSklCommon(int descID) const;
    const RaSkillParam *FindSkillParam(int skillID) const;
    const RaSTAT *FindStat(int stateID) const;
    const RaSpecialReward *FindSpecialReward(int rewardID) const;
    const RaGlintEffect *FindGlintEffect(int effectID) const;
    const RaGlintParamEnchant *FindGlintParamEnchant(int paramID) const;
    const RaReinforceStoneInfo *FindReinforceStone(int itemType) const;
    const RaReinforceStoneSlotTypeInfo *FindReinforceStoneSlotType(int slotType) const;

    // The record at a position of the table's own order; null outside 0 to count - 1.
    const RaBelonging *GetBelongingsItem(int index) const;
    const RaConsumable *GetConsumablesItem(int index) const;
    const RaQuestItem *GetQuestItems(int index) const;
    const RaEnchantItem *GetEnchantItems(int index) const;
    const RaDanceItem *GetDanceItem(int index) const;
    const RaSklCommon *GetSklCommon(int index) const;
    const RaSTAT *GetStat(int index) const;
    const RaNPCTradeAlramMsgInfo *GetNPCTradeAlramMsg(int index) const;
    int GetBelongingsItemNum() const;
    int GetConsumablesItemNum() const;
    int GetQuestItemsNum() const;
    int GetEnchantItemsNum() const;
    int GetDanceItemNum() const;
    int GetSklCommonNum() const;
    int GetStatNum() const;
    int GetGlintItemNum() const;
    int GetNPCTradeMsgNum() const;
    // By item kind: 2, 3, 4, 5, 7, 12 and 105; 0 for any other.
    int GetItemNum(int kind) const;
    int GetItemTypeID(int kind, int index) const;

  private:
    template <class T> using Table = std::unordered_map<int32_t, T>;
    using LoadProc = int (RaCItemDB::*)(KoCIRD *, const char *);
    using RowProc = void (RaCItemDB::*)(RaCTableReader &, int32_t);
    struct TableFile
    {
        LoadProc load;
        RowProc row;
        const char *file;
        const char *fail;
    };
    static const TableFile ms_Tables[TABLE_COUNT];

    int Load(KoCIRD *archive, const char *name, RowProc row);
    void Empty();
    void ReadBelonging(RaCTableReader &table, int32_t row);
    void ReadConsumable(RaCTableReader &table, int32_t row);
    void ReadQuestItem(RaCTableReader &table, int32_t row);
    void ReadEnchantItem(RaCTableReader &table, int32_t row);
    void ReadDanceItem(RaCTableReader &table, int32_t row);
    void ReadWeaponEffect(RaCTableReader &table, int32_t row);
    void ReadRSEffect(RaCTableReader &table, int32_t row);
    void ReadEnchantTitle(RaCTableReader &table, int32_t row);
    void ReadAreaInfo(RaCTableReader &table, int32_t row);
    void ReadATK(RaCTableReader &table, int32_t row);
    void ReadSklCommon(RaCTableReader &table, int32_t row);
    void ReadSkillParam(RaCTableReader &table, int32_t row);
    void ReadStat(RaCTableReader &table, int32_t row);
    void ReadSpecialReward(RaCTableReader &table, int32_t row);
    void ReadGlintItem(RaCTableReader &table, int32_t row);
    void ReadGlintEffect(RaCTableReader &table, int32_t row);
    void ReadGlintParamEnchant(RaCTableReader &table, int32_t row);
    void ReadGlintParamBeItem(RaCTableReader &table, int32_t row);
    void ReadReinforceStone(RaCTableReader &table, int32_t row);
    void ReadReinforceStoneSlotType(RaCTableReader &table, int32_t row);
    void ReadNPCTradeAlramMsg(RaCTableReader &table, int32_t row);

    int32_t m_bLoaded;
    Table<RaBelonging> m_Belongings;
    Table<RaConsumable> m_Consumables;
    Table<RaQuestItem> m_QuestItems;
    Table<RaEnchantItem> m_EnchantItems;
    Table<RaEnchantTitle> m_EnchantTitles;
    Table<RaDanceItem> m_DanceItems;
    Table<RaWeaponEffect> m_WeaponEffects;
    Table<RaRSEffect> m_RSEffects;
    Table<RaAreaInfo> m_AreaInfos;
    Table<RaATK> m_ATKs;
    Table<RaSklCommon> m_SklCommons;
    Table<RaSkillParam> m_SkillParams;
    Table<RaSTAT> m_Stats;
    Table<RaSpecialReward> m_SpecialRewards;
    Table<RaGlintItem> m_GlintItems;
    Table<RaGlintEffect> m_GlintEffects;
    Table<RaGlintParamEnchant> m_GlintParamEnchants;
    Table<RaGlintParamBeItem> m_GlintParamBeItems;
    Table<RaReinforceStoneInfo> m_ReinforceStones;
    Table<RaReinforceStoneSlotTypeInfo> m_ReinforceStoneSlotTypes;
    Table<RaNPCTradeAlramMsgInfo> m_NPCTradeAlramMsgs;
};

extern RaCItemDB g_RaCItemDB;
