/*
 * Loads the item, skill, effect and message tables into maps and serves them by id, by position or
 * by item kind. Init walks ms_Tables in order; each entry's loader passes its row reader to Load,
 * which runs it over the file, and the reader stores a row under its key. Most links between
 * tables are ids resolved at lookup, but skill rows link to descriptions and mark attacks while
 * loading, so those two tables come first. Lookups return pointers into the maps, which stay valid
 * until Empty.
 */
#include "RaCItemDB.h"
#include "RaCTableReader.h"
#include "RaTableLookup.h"

#include "DecryptManager.h"
#include "KoLogger3.h"
#include "RaGameAPI.h"
#include "RaGameText.h"

#include <cstring>

RaCItemDB g_RaCItemDB;

namespace
{
// The table archive that holds every ".clt" table.
constexpr int CLT_ARCHIVE = 24;

} // namespace

// One entry per table, indexed by table number, so the order must match the enum in the header. It
// is also the load order: ATK_WEAPON and SKL_desc must stay ahead of SKL_desc2, because
// ReadSkillParam searches the maps they fill. Each entry names its row reader a second time so
// that LoadRows can use it without an archive; loader and reader must belong to the same table.
// The %s in the failure text takes the file name.
const RaCItemDB::TableFile RaCItemDB::ms_Tables[TABLE_COUNT] = {
    {&RaCItemDB::LoadBelongings, &RaCItemDB::ReadBelonging, "BEITEM_TYPE.clt", "LoadBelongings failed! - %s\n"},
    {&RaCItemDB::LoadConsumables, &RaCItemDB::ReadConsumable, "COITEM_TYPE.clt", "LoadConsumables failed! - %s\n"},
    {&RaCItemDB::LoadQuestItems, &RaCItemDB::ReadQuestItem, "QUEST_ITEM_TYPE.clt", "LoadQuestItems failed! - %s\n"},
    {&RaCItemDB::LoadEnchantItems, &RaCItemDB::ReadEnchantItem, "ENITEM_TYPE.clt", "LoadEnchantItems failed! - %s\n"},
    {&RaCItemDB::LoadDanceItems, &RaCItemDB::ReadDanceItem, "MATCHING_DANCE_MOTION.clt",
     "LoadDanceItems failed! - %s\n"},
    {&RaCItemDB::LoadWeaponEffect, &RaCItemDB::ReadWeaponEffect, "MATCHING_WEAPON_EFFECT.clt",
     "LoadWeaponEffect failed! - %s\n"},
    {&RaCItemDB::LoadRSEffect, &RaCItemDB::ReadRSEffect, "MATCHING_RS_EFFECT.clt", "LoadRSEffect failed! - %s\n"},
    {&RaCItemDB::LoadEnchantTitles, &RaCItemDB::ReadEnchantTitle, "ENCHANT_TITLE.clt",
     "LoadEnchantTitles failed! - %s\n"},
    {&RaCItemDB::LoadAreaInfo, &RaCItemDB::ReadAreaInfo, "SKL_AREA.clt", "LoadAreaInfo failed! - %s\n"},
    {&RaCItemDB::LoadATKs, &RaCItemDB::ReadATK, "ATK_WEAPON.clt", "LoadATK failed! - %s\n"},
    {&RaCItemDB::LoadSklCommons, &RaCItemDB::ReadSklCommon, "SKL_desc.clt", "LoadSklCommon failed! - %s\n"},
    {&RaCItemDB::LoadSkillParams, &RaCItemDB::ReadSkillParam, "SKL_desc2.clt", "LoadSkillParam failed! - %s\n"},
    {&RaCItemDB::LoadStat, &RaCItemDB::ReadStat, "STATE_CHANGE.clt", "LoadStat failed! - %s\n"},
    {&RaCItemDB::LoadSpecialRewards, &RaCItemDB::ReadSpecialReward, "SPECIAL_REWARD.clt",
     "LoadSpecialReward failed! - %s\n"},
    {&RaCItemDB::LoadGlintItems, &RaCItemDB::ReadGlintItem, "ITEM_GLINT_TYPE.clt", "LoadGlintItems failed! - %s\n"},
    {&RaCItemDB::LoadGlintEffect, &RaCItemDB::ReadGlintEffect, "ITEM_GLINT_EFFECT.clt",
     "LoadGlintEffects failed! - %s\n"},
    {&RaCItemDB::LoadGlintParamEnchant, &RaCItemDB::ReadGlintParamEnchant, "ITEM_GLINT_PARAM_ENCHANT.clt",
     "LoadGlintParamEnchants failed! - %s\n"},
    {&RaCItemDB::LoadGlintParamBeItem, &RaCItemDB::ReadGlintParamBeItem, "ITEM_GLINT_BETYPE.clt",
     "LoadGlintParamBeItem failed! - %s\n"},
    {&RaCItemDB::LoadReinforceStone, &RaCItemDB::ReadReinforceStone, "REINFORCE_STONE.clt",
     "LoadReinforceStone failed! - %s\n"},
    {&RaCItemDB::LoadReinforceStoneSlotType, &RaCItemDB::ReadReinforceStoneSlotType, "BEITEM_SLOT.clt",
     "LoadReinforceStoneSlotType failed! - %s\n"},
    {&RaCItemDB::LoadNPCTradeAlramMsg, &RaCItemDB::ReadNPCTradeAlramMsg, "MATCHING_NPCTRADE_MSG.clt",
     "LoadNPCTradeAlramMsg failed! - %s\n"},
};

RaCItemDB::RaCItemDB() : m_bLoaded(0)
{
}

RaCItemDB::~RaCItemDB() = default;

// ---- life cycle -----------------------------------------------------------------------------------

int RaCItemDB::Init()
{
    // Without the archive nothing is read and the loaded flag keeps its value.
    KoCIRD *archive = GetIRD(CLT_ARCHIVE);
    if (!archive)
        return 0;
    // The loop stops at the first table that fails. Tables read before it keep their rows, but
    // m_bLoaded is not raised, so IsLoaded tells a full load from a partial one.
    for (const TableFile &table : ms_Tables)
        if (!(this->*table.load)(archive, table.file))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print(table.fail, table.file);
            return 0;
        }
    // Reached only after every entry of ms_Tables has loaded.
    m_bLoaded = 1;
    return 1;
}

int RaCItemDB::Reload()
{
    // Lowered before the maps are emptied, so a failed Init leaves the flag at 0. Emptying first
    // matters because the readers keep the first row of an id: without it, changed rows would be
    // ignored and the area cells and enchant pairs would be appended twice.
    m_bLoaded = 0;
    Empty();
    return Init();
}

// Lowers only the flag; the rows stay in memory, so pointers already handed out remain usable.
void RaCItemDB::Finish()
{
    m_bLoaded = 0;
}

void RaCItemDB::Clear()
{
    m_bLoaded = 0;
}

int RaCItemDB::IsLoaded() const
{
    return m_bLoaded;
}

// Every pointer returned by a Find or Get method dangles after this, so callers must look their
// records up again. The loaded flag is left to the caller. A new table map needs its own line
// here, or Reload would keep its old rows.
void RaCItemDB::Empty()
{
    m_Belongings.clear();
    m_Consumables.clear();
    m_QuestItems.clear();
    m_EnchantItems.clear();
    m_EnchantTitles.clear();
    m_DanceItems.clear();
    m_WeaponEffects.clear();
    m_RSEffects.clear();
    m_AreaInfos.clear();
    m_ATKs.clear();
    m_SkillParams.clear(); // links into the descriptions
    m_SklCommons.clear();
    m_Stats.clear();
    m_SpecialRewards.clear();
    m_GlintItems.clear();
    m_GlintEffects.clear();
    m_GlintParamEnchants.clear();
    m_GlintParamBeItems.clear();
    m_ReinforceStones.clear();
    m_ReinforceStoneSlotTypes.clear();
    m_NPCTradeAlramMsgs.clear();
}

const char *RaCItemDB::GetFileName(int table)
{
    // The range check comes first because the number indexes a fixed array; a number outside 0 to
    // TABLE_COUNT - 1 gives null.
    return table >= 0 && table < TABLE_COUNT ? ms_Tables[table].file : nullptr;
}

const char *RaCItemDB::GetFailText(int table)
{
    return table >= 0 && table < TABLE_COUNT ? ms_Tables[table].fail : nullptr;
}

int RaCItemDB::LoadRows(int table, DecryptManager &data, const char *name)
{
    if (table < 0 || table >= TABLE_COUNT)
        return 0;
    // Reads from bytes that are already deciphered, with the same row reader that Init uses. Rows
    // are added to what the maps hold, so an id that is already present keeps its earlier record.
    RaCTableReader reader(data, name);
    const RowProc row = ms_Tables[table].row;
    // The lambda binds the member pointer to this object and passes on the row position, which
    // only ReadNPCTradeAlramMsg uses.
    return reader.ReadRows([this, row](RaCTableReader &t, int32_t i) { (this->*row)(t, i); });
}

int RaCItemDB::Load(KoCIRD *archive, const char *name, RowProc row)
{
    // The one path from an archive file to the maps, shared by all the loaders below. Its result
    // goes back unchanged to Init, which takes 0 as failure.
    return RaCTableReader::ReadFile(archive, name, [this, row](RaCTableReader &t, int32_t i) { (this->*row)(t, i); });
}

// ---- loaders --------------------------------------------------------------------------------------

int RaCItemDB::LoadBelongings(KoCIRD *archive, const char *name)
{
    // Each loader only pairs a file with its row reader. The name is a parameter, so a table can
    // be read from a file other than the one in ms_Tables.
    return Load(archive, name, &RaCItemDB::ReadBelonging);
}

int RaCItemDB::LoadConsumables(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadConsumable);
}

int RaCItemDB::LoadQuestItems(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadQuestItem);
}

int RaCItemDB::LoadEnchantItems(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadEnchantItem);
}

int RaCItemDB::LoadDanceItems(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadDanceItem);
}

int RaCItemDB::LoadWeaponEffect(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadWeaponEffect);
}

int RaCItemDB::LoadRSEffect(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadRSEffect);
}

int RaCItemDB::LoadEnchantTitles(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadEnchantTitle);
}

int RaCItemDB::LoadAreaInfo(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadAreaInfo);
}

int RaCItemDB::LoadATKs(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadATK);
}

int RaCItemDB::LoadSklCommons(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadSklCommon);
}

int RaCItemDB::LoadSkillParams(KoCIRD *archive, const char *name)
{
    // Call this after LoadATKs and LoadSklCommons. In the other order the skills get null
    // description links and the attacks stay unmarked, and loading those tables later does not
    // repair it.
    return Load(archive, name, &RaCItemDB::ReadSkillParam);
}

int RaCItemDB::LoadStat(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadStat);
}

int RaCItemDB::LoadSpecialRewards(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadSpecialReward);
}

int RaCItemDB::LoadGlintItems(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadGlintItem);
}

int RaCItemDB::LoadGlintEffect(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadGlintEffect);
}

int RaCItemDB::LoadGlintParamEnchant(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadGlintParamEnchant);
}

int RaCItemDB::LoadGlintParamBeItem(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadGlintParamBeItem);
}

int RaCItemDB::LoadReinforceStone(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadReinforceStone);
}

int RaCItemDB::LoadReinforceStoneSlotType(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadReinforceStoneSlotType);
}

int RaCItemDB::LoadNPCTradeAlramMsg(KoCIRD *archive, const char *name)
{
    return Load(archive, name, &RaCItemDB::ReadNPCTradeAlramMsg);
}

// ---- rows: each reads its values in file order, then stores the row if it lay inside the data ----

void RaCItemDB::ReadBelonging(RaCTableReader &t, int32_t)
{
    // The reader hands out values one after another, so these statements are the file format:
    // swapping, adding or removing one shifts every later field of the row. The braces zero the
    // record first.
    RaBelonging r{};
    r.nItemType = t.Int();
    t.Text(r.szCodeName);
    t.Text(r.szName);
    t.Text(r.szDesc);
    r.nReserved = t.Int();
    r.nRestrict = t.Int();
    r.nPartMask = t.Int();
    r.nPartOption = t.Int();
    r.nWeaponType = t.Int();
    r.nMinGrade = t.Int();
    r.nGender = t.Int();
    r.nSchool = t.Int();
    r.nAttackSet = t.Int();
    r.nWeaponSkill = t.Int();
    r.nMinLevel = t.Int();
    r.nSlotNum = t.Int();
    r.nSlotType = t.Int();
    // try_emplace stores nothing when the item type is already present, so the first row of an id
    // wins. The other tables keyed by id follow the same rule.
    if (t.IsGood())
        m_Belongings.try_emplace(r.nItemType, r);
}

void RaCItemDB::ReadConsumable(RaCTableReader &t, int32_t)
{
    RaConsumable r{};
    r.nItemType = t.Int();
    t.Text(r.szCodeName);
    t.Text(r.szName);
    t.Text(r.szDesc);
    t.Text(r.szEffect);
    r.nEffectValue = t.Int();
    r.nRestrict = t.Int();
    r.nUseKind = t.Int();
    r.nPotionClass = t.Int();
    if (t.IsGood())
        m_Consumables.try_emplace(r.nItemType, r);
}

void RaCItemDB::ReadQuestItem(RaCTableReader &t, int32_t)
{
    RaQuestItem r{};
    r.nItemType = t.Int();
    t.Text(r.szCodeName);
    t.Text(r.szName);
    t.Text(r.szDesc);
    if (t.IsGood())
        m_QuestItems.try_emplace(r.nItemType, r);
}

void RaCItemDB::ReadEnchantItem(RaCTableReader &t, int32_t)
{
    RaEnchantItem r{};
    r.nItemType = t.Int();
    t.Text(r.szCodeName);
    t.Text(r.szName);
    t.Text(r.szDesc);
    t.Text(r.szEffect);
    r.nEnchantKind = t.Int();
    r.nStatOrStep = t.Int();
    r.nEnchantValue = t.Int();
    if (t.IsGood())
        m_EnchantItems.try_emplace(r.nItemType, r);
}

void RaCItemDB::ReadDanceItem(RaCTableReader &t, int32_t)
{
    RaDanceItem r{};
    r.nItemType = t.Int();
    r.nMotion = t.Int();
    if (t.IsGood())
        m_DanceItems.try_emplace(r.nItemType, r);
}

void RaCItemDB::ReadWeaponEffect(RaCTableReader &t, int32_t)
{
    // The file names the weapon by its code name; only the key made from it is kept, so the text
    // can live in a local buffer.
    char code[RA_CODE_NAME_SIZE] = {};
    t.Text(code);
    RaWeaponEffect r{};
    r.nEffectID = t.Int();
    // An effect id of 0 or less is dropped, so FindWeaponEffect gives null for that weapon just as
    // for one with no row.
    if (!t.IsGood() || r.nEffectID <= 0)
        return;
    // FindWeaponEffect builds its search key with the same function and the same cast; change both
    // together or no weapon will match.
    r.nNameKey = static_cast<int32_t>(GetNameKey(code));
    m_WeaponEffects.try_emplace(r.nNameKey, r);
}

void RaCItemDB::ReadRSEffect(RaCTableReader &t, int32_t)
{
    RaRSEffect r{};
    r.nEffectID = t.Int();
    r.nRank = t.Int();
    r.nDecoSkill1 = t.Int();
    r.nDecoSkill2 = t.Int();
    if (t.IsGood())
        m_RSEffects.try_emplace(r.nEffectID, r);
}

void RaCItemDB::ReadEnchantTitle(RaCTableReader &t, int32_t)
{
    RaEnchantTitle r{};
    r.nTitleID = t.Int();
    t.Text(r.szTitle);
    if (t.IsGood())
        m_EnchantTitles.try_emplace(r.nTitleID, r);
}

void RaCItemDB::ReadAreaInfo(RaCTableReader &t, int32_t)
{
    // One row carries one cell, so an area is collected from several rows with the same id instead
    // of being stored whole.
    const int32_t id = t.Int();
    const int32_t facing = t.Int();
    RaPOS cell;
    cell.x = t.Int();
    cell.y = t.Int();
    if (!t.IsGood())
        return;
    // A row of another facing still makes the area.
    RaAreaInfo &area = m_AreaInfos.try_emplace(id).first->second;
    // Facing 1 and 2 choose the list, and cells keep their row order. For example, rows (5, 1, 0,
    // 1), (5, 2, 1, 1) and (5, 3, 2, 2) give area 5 the straight cell (0, 1) and the diagonal cell
    // (1, 1); the third adds no cell.
    if (facing == 1)
        area.straight.push_back(cell);
    else if (facing == 2)
        area.diagonal.push_back(cell);
}

void RaCItemDB::ReadATK(RaCTableReader &t, int32_t)
{
    RaATK r{};
    r.nSkillID = t.Int();
    r.nReach = t.Int();
    r.nAreaID = t.Int();
    r.nUnused = t.Int();
    r.nTargetFlags = t.Int();
    // Reduced to 0 or 1: a file value of 7 gives 1, while 0 and -1 give 0.
    r.bFlag = t.Int() > 0 ? 1 : 0;
    // Not a file value: ReadSkillParam sets it later for attacks that also have a skill row.
    r.bSkillParam = 0;
    if (t.IsGood())
        m_ATKs.try_emplace(r.nSkillID, r);
}

void RaCItemDB::ReadSklCommon(RaCTableReader &t, int32_t)
{
    RaSklCommon r{};
    r.nDescID = t.Int();
    t.Text(r.szCodeName);
    t.Text(r.szName);
    t.Text(r.szDesc);
    r.nAnimSkill = t.Int();
    r.nWeaponCategory = t.Int();
    if (t.IsGood())
        m_SklCommons.try_emplace(r.nDescID, r);
}

void RaCItemDB::ReadSkillParam(RaCTableReader &t, int32_t)
{
    RaSkillParam r{};
    r.nSkillID = t.Int();
    r.nDescID = t.Int();
    r.nSubSkill1 = t.Int();
    r.nSubSkill2 = t.Int();
    r.nMinGrade = t.Int();
    r.nLevel = t.Int();
    r.nNextSkill = t.Int();
    r.nMinDex = t.Int();
    r.nUnused = t.Int();
    r.fCoolTime = t.Float();
    t.Text(r.szLevelText);
    r.nSlotKind = t.Int();
    if (!t.IsGood())
        return;
    // A direct pointer into m_SklCommons, null when the description is absent. It survives later
    // insertions because the standard maps do not move their elements, but not a clear, which is
    // why Empty drops the skills first.
    r.pCommon = FindSklCommon(r.nDescID);
    m_SkillParams.try_emplace(r.nSkillID, r);
    // Marked also when this row was a dropped duplicate.
    auto attack = m_ATKs.find(r.nSkillID);
    // A skill without an attack row is normal here and marks nothing.
    if (attack != m_ATKs.end())
        attack->second.bSkillParam = 1;
}

void RaCItemDB::ReadStat(RaCTableReader &t, int32_t)
{
    RaSTAT r{};
    r.nStateID = t.Int();
    t.Text(r.szCodeName);
    t.Text(r.szName);
    if (t.IsGood())
        m_Stats.try_emplace(r.nStateID, r);
}

void RaCItemDB::ReadSpecialReward(RaCTableReader &t, int32_t)
{
    RaSpecialReward r{};
    r.nRewardID = t.Int();
    r.nType = t.Int();
    r.nValue = t.Int();
    r.nMinutes = t.Int();
    t.Text(r.szDesc);
    if (t.IsGood())
        m_SpecialRewards.try_emplace(r.nRewardID, r);
}

void RaCItemDB::ReadGlintItem(RaCTableReader &t, int32_t)
{
    RaGlintItem r{}; // the effect text is not in the file and stays empty
    r.nItemType = t.Int();
    t.Text(r.szCodeName);
    t.Text(r.szName);
    t.Text(r.szDesc);
    r.nRestrict = t.Int();
    r.nPeriodUnit = t.Int();
    r.nPeriod1 = t.Int();
    r.nPeriod2 = t.Int();
    // Kept as a plain id and resolved by FindGlintParamBeItemByGlintItemType, so the parameter
    // table may load after this one.
    r.nParamBeItem = t.Int();
    r.nMinGrade = t.Int();
    r.nGender = t.Int();
    r.nSchool = t.Int();
    r.nGlintEffect = t.Int();
    r.nOverlayIcon = t.Int();
    r.nMinLevel = t.Int();
    if (t.IsGood())
        m_GlintItems.try_emplace(r.nItemType, r);
}

void RaCItemDB::ReadGlintEffect(RaCTableReader &t, int32_t)
{
    RaGlintEffect r{};
    r.nEffectID = t.Int();
    t.Text(r.szName);
    if (t.IsGood())
        m_GlintEffects.try_emplace(r.nEffectID, r);
}

void RaCItemDB::ReadGlintParamEnchant(RaCTableReader &t, int32_t)
{
    const int32_t id = t.Int();
    const int32_t value = t.Int();
    const int32_t first = t.Int();
    const int32_t second = t.Int();
    if (!t.IsGood())
        return;
    // Rows with one id build one record, and the first row fixes its value. For example, (7, 10,
    // 1, 2), (7, 10, 3, 4) and (7, 11, 5, 6) leave record 7 with value 10 and the pairs (1, 2) and
    // (3, 4); the third row is dropped because 11 differs from 10.
    auto [it, added] = m_GlintParamEnchants.try_emplace(id);
    RaGlintParamEnchant &record = it->second;
    if (added)
    {
        record.nParamID = id;
        record.nValue = value;
    }
    else if (record.nValue != value)
        return; // another parameter value under the same id: dropped
    // Pairs stay in row order and are not checked for repeats.
    record.pairs.emplace_back(first, second);
}

void RaCItemDB::ReadGlintParamBeItem(RaCTableReader &t, int32_t)
{
    RaGlintParamBeItem r{};
    r.nParamID = t.Int();
    t.Text(r.szCodeName);
    r.nPartMask = t.Int();
    r.nPartOption = t.Int();
    r.nAttackSet = t.Int(); // the file gives the attack set before the weapon type
    r.nWeaponType = t.Int();
    r.nWeaponSkill = t.Int();
    r.nSlotNum = t.Int();
    r.nSlotType = t.Int();
    if (t.IsGood())
        m_GlintParamBeItems.try_emplace(r.nParamID, r);
}

void RaCItemDB::ReadReinforceStone(RaCTableReader &t, int32_t)
{
    // The whole row is 33 integers, read into an array first so that a single loop covers it.
    int32_t values[33];
    for (int32_t &value : values)
        value = t.Int();
    if (!t.IsGood())
        return;
    RaReinforceStoneInfo r;
    // The copy below fills the record by position, so its fields must stand in file order. This
    // check catches a changed size, 33 times 4 or 132 bytes, but not two fields that have changed
    // places.
    static_assert(sizeof(r) == sizeof(values));
    memcpy(&r, values, sizeof(r));
    m_ReinforceStones.try_emplace(r.nItemType, r);
}

void RaCItemDB::ReadReinforceStoneSlotType(RaCTableReader &t, int32_t)
{
    RaReinforceStoneSlotTypeInfo r{};
    r.nSlotType = t.Int();
    // Each loop runs for the length of its array, so the sizes in the record decide how many
    // values are taken. All stone classes come before the first slot kind; the two are not
    // interleaved.
    for (int32_t &value : r.nStoneClass)
        value = t.Int();
    for (int32_t &value : r.nSlotKind)
        value = t.Int();
    r.nLast = t.Int();
    if (t.IsGood())
        m_ReinforceStoneSlotTypes.try_emplace(r.nSlotType, r);
}

void RaCItemDB::ReadNPCTradeAlramMsg(RaCTableReader &t, int32_t row)
{
    RaNPCTradeAlramMsgInfo r{};
    r.nNpcID = t.Int();
    r.nCutIn = t.Int();
    r.nDialogGroup = t.Int();
    r.nSituation = t.Int();
    r.nTextID = t.Int();
    // The key is the row position, not the NPC id, because one NPC can have several messages and
    // all of them must be kept.
    if (t.IsGood())
        m_NPCTradeAlramMsgs.try_emplace(row, r);
}

// ---- lookups --------------------------------------------------------------------------------------

const RaBelonging *RaCItemDB::FindBelongingsItem(int itemType) const
{
    // The lookups by id return null for an unknown id, and the record stays owned by the map.
    // Callers must test the pointer before using it.
    return RaFindIn(m_Belongings, itemType);
}

const RaConsumable *RaCItemDB::FindConsumablesItem(int itemType) const
{
    return RaFindIn(m_Consumables, itemType);
}

const RaQuestItem *RaCItemDB::FindQuestItem(int itemType) const
{
    return RaFindIn(m_QuestItems, itemType);
}

const RaEnchantItem *RaCItemDB::FindEnchantItem(int itemType) const
{
    return RaFindIn(m_EnchantItems, itemType);
}

const RaEnchantTitle *RaCItemDB::FindEnchantTitle(int titleID) const
{
    return RaFindIn(m_EnchantTitles, titleID);
}

const RaDanceItem *RaCItemDB::FindDanceItem(int itemType) const
{
    return RaFindIn(m_DanceItems, itemType);
}

const RaWeaponEffect *RaCItemDB::FindWeaponEffect(int premium, int itemType) const
{
    const char *code = nullptr;
    // The flag chooses where the code name comes from: a premium item reaches it through its
    // parameter record, an ordinary one has it in its own record. The same item type number can
    // therefore give different results for the two settings.
    if (premium)
    {
        const RaGlintParamBeItem *param = FindGlintParamBeItemByGlintItemType(itemType);
        // A weapon type of 0 counts as no weapon, so the code name is not searched and the result
        // is null.
        if (param && param->nWeaponType)
            code = param->szCodeName;
    }
    else
    {
        const RaBelonging *item = FindBelongingsItem(itemType);
        if (item && item->nWeaponType)
            code = item->szCodeName;
    }
    if (!code)
        return nullptr;
    // The name key upper-cases its text: a copy, never the record's own name.
    char copy[RA_CODE_NAME_SIZE];
    // Copies the full fixed size whatever the length of the name, so the code name fields of both
    // record types must be at least this long.
    memcpy(copy, code, sizeof(copy));
    // Guarantees an end for GetNameKey even when the name fills the whole buffer.
    copy[RA_CODE_NAME_SIZE - 1] = '\0';
    return RaFindIn(m_WeaponEffects, static_cast<int>(GetNameKey(copy)));
}

const RaGlintItem *RaCItemDB::FindGlintItem(int itemType) const
{
    return RaFindIn(m_GlintItems, itemType);
}

const RaGlintParamBeItem *RaCItemDB::FindGlintParamBeItem(int paramID) const
{
    return RaFindIn(m_GlintParamBeItems, paramID);
}

const RaGlintParamBeItem *RaCItemDB::FindGlintParamBeItemByGlintItemType(int itemType) const
{
    const RaGlintItem *item = FindGlintItem(itemType);
    // Two steps: the item type finds the premium item, whose nParamBeItem finds the parameter
    // record. Either step can miss, and both misses give null.
    return item ? FindGlintParamBeItem(item->nParamBeItem) : nullptr;
}

const RaRSEffect *RaCItemDB::FindRSEffect(int effectID) const
{
    return RaFindIn(m_RSEffects, effectID);
}

const RaAreaInfo *RaCItemDB::FindAreaInfo(int areaID) const
{
    return RaFindIn(m_AreaInfos, areaID);
}

const RaATK *RaCItemDB::FindATK(int skillID) const
{
    return RaFindIn(m_ATKs, skillID);
}

const RaSklCommon *RaCItemDB::FindSklCommon(int descID) const
{
    return RaFindIn(m_SklCommons, descID);
}

const RaSkillParam *RaCItemDB::FindSkillParam(int skillID) const
{
    return RaFindIn(m_SkillParams, skillID);
}

const RaSTAT *RaCItemDB::FindStat(int stateID) const
{
    return RaFindIn(m_Stats, stateID);
}

const RaSpecialReward *RaCItemDB::FindSpecialReward(int rewardID) const
{
    return RaFindIn(m_SpecialRewards, rewardID);
}

const RaGlintEffect *RaCItemDB::FindGlintEffect(int effectID) const
{
    return RaFindIn(m_GlintEffects, effectID);
}

const RaGlintParamEnchant *RaCItemDB::FindGlintParamEnchant(int paramID) const
{
    return RaFindIn(m_GlintParamEnchants, paramID);
}

const RaReinforceStoneInfo *RaCItemDB::FindReinforceStone(int itemType) const
{
    return RaFindIn(m_ReinforceStones, itemType);
}

const RaReinforceStoneSlotTypeInfo *RaCItemDB::FindReinforceStoneSlotType(int slotType) const
{
    return RaFindIn(m_ReinforceStoneSlotTypes, slotType);
}

// ---- positions and counts -------------------------------------------------------------------------

const RaBelonging *RaCItemDB::GetBelongingsItem(int index) const
{
    // The index is a position in the map, from 0 to the matching count - 1, and not an item type.
    // Positions suit a walk over the whole table; do not store them, since a reload can change the
    // order.
    return RaTableAt(m_Belongings, index);
}

const RaConsumable *RaCItemDB::GetConsumablesItem(int index) const
{
    return RaTableAt(m_Consumables, index);
}

const RaQuestItem *RaCItemDB::GetQuestItems(int index) const
{
    return RaTableAt(m_QuestItems, index);
}

const RaEnchantItem *RaCItemDB::GetEnchantItems(int index) const
{
    return RaTableAt(m_EnchantItems, index);
}

const RaDanceItem *RaCItemDB::GetDanceItem(int index) const
{
    return RaTableAt(m_DanceItems, index);
}

const RaSklCommon *RaCItemDB::GetSklCommon(int index) const
{
    return RaTableAt(m_SklCommons, index);
}

const RaSTAT *RaCItemDB::GetStat(int index) const
{
    return RaTableAt(m_Stats, index);
}

const RaNPCTradeAlramMsgInfo *RaCItemDB::GetNPCTradeAlramMsg(int index) const
{
    // Rows are stored under their position; the hash map's own order is not the file's.
    return RaFindIn(m_NPCTradeAlramMsgs, index);
}

int RaCItemDB::GetBelongingsItemNum() const
{
    return RaTableCount(m_Belongings);
}

int RaCItemDB::GetConsumablesItemNum() const
{
    return RaTableCount(m_Consumables);
}

int RaCItemDB::GetQuestItemsNum() const
{
    return RaTableCount(m_QuestItems);
}

int RaCItemDB::GetEnchantItemsNum() const
{
    return RaTableCount(m_EnchantItems);
}

int RaCItemDB::GetDanceItemNum() const
{
    return RaTableCount(m_DanceItems);
}

int RaCItemDB::GetSklCommonNum() const
{
    return RaTableCount(m_SklCommons);
}

int RaCItemDB::GetStatNum() const
{
    return RaTableCount(m_Stats);
}

int RaCItemDB::GetGlintItemNum() const
{
    return RaTableCount(m_GlintItems);
}

int RaCItemDB::GetNPCTradeMsgNum() const
{
    // Also the bound for GetNPCTradeAlramMsg, which takes row positions counted from the start of
    // the file.
    return RaTableCount(m_NPCTradeAlramMsgs);
}

int RaCItemDB::GetItemNum(int kind) const
{
    // The kind numbers must stay the same as in GetItemTypeID, as callers can use this count as
    // the limit for its index. A kind that is not listed counts as empty, so such a loop ends at
    // once.
    switch (kind)
    {
    case 2:
        return RaTableCount(m_Belongings);
    case 3:
        return RaTableCount(m_Consumables);
    case 4:
        return RaTableCount(m_QuestItems);
    case 5:
        return RaTableCount(m_EnchantItems);
    case 7:
        return RaTableCount(m_SklCommons);
    case 12:
        return RaTableCount(m_Stats);
    case 105:
        return RaTableCount(m_GlintItems);
    default:
        return 0;
    }
}

int RaCItemDB::GetItemTypeID(int kind, int index) const
{
    // Points at the id field inside the chosen record and stays null for an unlisted kind or an
    // index outside the table. With three belongings, kind 2 and index 2 give the last one's item
    // type, while index 3 leaves it null.
    const int32_t *id = nullptr;
    switch (kind)
    {
    case 2:
        if (const RaBelonging *r = RaTableAt(m_Belongings, index))
            id = &r->nItemType;
        break;
    case 3:
        if (const RaConsumable *r = RaTableAt(m_Consumables, index))
            id = &r->nItemType;
        break;
    case 4:
        if (const RaQuestItem *r = RaTableAt(m_QuestItems, index))
            id = &r->nItemType;
        break;
    case 5:
        if (const RaEnchantItem *r = RaTableAt(m_EnchantItems, index))
            id = &r->nItemType;
        break;
    case 7:
        if (const RaSklCommon *r = RaTableAt(m_SklCommons, index))
            id = &r->nDescID;
        break;
    case 12:
        if (const RaSTAT *r = RaTableAt(m_Stats, index))
            id = &r->nStateID;
        break;
    case 105:
        if (const RaGlintItem *r = RaTableAt(m_GlintItems, index))
            id = &r->nItemType;
        break;
    default:
        break;
    }
    // A miss gives 0 here, unlike the premium product catalogue, whose position lookups give -1.
    return id ? *id : 0;
}
