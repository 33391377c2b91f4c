// The records of the item database's 21 tables, one per table file row as the database stores it.
// Plain data owned by the database's tables; lookups hand out pointers to them that stay valid
// until the tables are emptied. Text is kept in fixed arrays whose sizes include the terminating
// 0: narrow text in bytes of the system code page, wide text in UTF-16.
#pragma once

#include "RaPOS.h"

#include <cstdint>
#include <utility>
#include <vector>

enum
{
    RA_CODE_NAME_SIZE = 33,
    RA_ITEM_NAME_SIZE = 33,
    RA_ITEM_DESC_SIZE = 1025,
    RA_ENCHANT_DESC_SIZE = 101,
    RA_EFFECT_TEXT_SIZE = 21,
    RA_TITLE_SIZE = 11,
    RA_SKILL_LEVEL_TEXT_SIZE = 67,
    RA_STONE_SLOTS = 5
};

// "BEITEM_TYPE.clt": equipment.
struct RaBelonging
{
    int32_t nItemType;
    char szCodeName[RA_CODE_NAME_SIZE]; // its name key selects the weapon effect
    char16_t szName[RA_ITEM_NAME_SIZE];
    char16_t szDesc[RA_ITEM_DESC_SIZE];
    int32_t nReserved;
    int32_t nRestrict;   // 1 no hand-over to players, 2 no NPC-cart hand-over, 4 allowed in a hot key
    int32_t nPartMask;   // RAEQUIPMENT_PART bits; 0 cannot be worn
    int32_t nPartOption; // given to the render side with the part mask
    int32_t nWeaponType; // RAWEAPON_TYPE; 0 not a weapon
    int32_t nMinGrade;
    int32_t nGender; // 1 or 2; 0 any
    int32_t nSchool; // 0 any
    int32_t nAttackSet;
    int32_t nWeaponSkill; // 0 none
    int32_t nMinLevel;
    int32_t nSlotNum;  // reinforce-stone slots, at most 5
    int32_t nSlotType; // key of "BEITEM_SLOT.clt"
};

// "COITEM_TYPE.clt": consumables, reinforce stones among them.
struct RaConsumable
{
    int32_t nItemType;
    char szCodeName[RA_CODE_NAME_SIZE];
    char16_t szName[RA_ITEM_NAME_SIZE];
    char16_t szDesc[RA_ITEM_DESC_SIZE];
    char16_t szEffect[RA_EFFECT_TEXT_SIZE]; // shown with the effect value
    int32_t nEffectValue;
    int32_t nRestrict;
    int32_t nUseKind;     // 0 none, 1 potion, 2 not in battle zones, 3 dance, 4 details first, 5 stone
    int32_t nPotionClass; // 0 a general potion
};

// "QUEST_ITEM_TYPE.clt".
struct RaQuestItem
{
    int32_t nItemType;
    char szCodeName[RA_CODE_NAME_SIZE];
    char16_t szName[RA_ITEM_NAME_SIZE];
    char16_t szDesc[RA_ITEM_DESC_SIZE];
};

// "ENITEM_TYPE.clt".
struct RaEnchantItem
{
    int32_t nItemType;
    char szCodeName[RA_CODE_NAME_SIZE];
    char16_t szName[RA_ITEM_NAME_SIZE];
    char16_t szDesc[RA_ENCHANT_DESC_SIZE];
    char16_t szEffect[RA_EFFECT_TEXT_SIZE];
    int32_t nEnchantKind; // 1 raises a stat; 2 left out of the pick-list
    int32_t nStatOrStep;
    int32_t nEnchantValue;
};

// "ENCHANT_TITLE.clt".
struct RaEnchantTitle
{
    int32_t nTitleID;
    char16_t szTitle[RA_TITLE_SIZE];
};

// "ITEM_GLINT_TYPE.clt": premium items. The effect text is not in the file and stays empty.
struct RaGlintItem
{
    int32_t nItemType;
    char szCodeName[RA_CODE_NAME_SIZE];
    char16_t szName[RA_ITEM_NAME_SIZE];
    char16_t szDesc[RA_ITEM_DESC_SIZE];
    char16_t szEffect[RA_EFFECT_TEXT_SIZE];
    int32_t nRestrict;
    int32_t nPeriodUnit;
    int32_t nPeriod1; // a limited period when either is above 0
    int32_t nPeriod2;
    int32_t nParamBeItem; // key of "ITEM_GLINT_BETYPE.clt" for worn premium items
    int32_t nMinGrade;
    int32_t nGender;
    int32_t nSchool;
    int32_t nGlintEffect; // key of "ITEM_GLINT_EFFECT.clt"; 10001 marks a worn premium item
    int32_t nOverlayIcon; // icon kind 107; 0 none
    int32_t nMinLevel;
};

// "ITEM_GLINT_BETYPE.clt": a worn premium item as equipment, in the order of the belonging's fields
// (the file gives the attack set before the weapon type).
struct RaGlintParamBeItem
{
    int32_t nParamID;
    char szCodeName[RA_CODE_NAME_SIZE];
    int32_t nPartMask;
    int32_t nPartOption;
    int32_t nWeaponType;
    int32_t nAttackSet;
    int32_t nWeaponSkill;
    int32_t nSlotNum;
    int32_t nSlotType;
};

// "MATCHING_DANCE_MOTION.clt".
struct RaDanceItem
{
    int32_t nItemType;
    int32_t nMotion;
};

// "MATCHING_WEAPON_EFFECT.clt": stored under the name key of the row's code name.
struct RaWeaponEffect
{
    int32_t nNameKey;
    int32_t nEffectID;
};

// "SKL_AREA.clt": the cells a skill covers, by facing; several rows make one area.
struct RaAreaInfo
{
    std::vector<RaPOS> straight;
    std::vector<RaPOS> diagonal;
};

// "ATK_WEAPON.clt": a skill as an attack.
struct RaATK
{
    int32_t nSkillID;
    int32_t nReach;  // cells; below 0 no target cell
    int32_t nAreaID; // key of "SKL_AREA.clt"
    int32_t nUnused;
    int32_t nTargetFlags;
    int32_t bFlag;       // 1 when the file's value is above 0
    int32_t bSkillParam; // 1 when "SKL_desc2.clt" has a row of this skill
};

// "SKL_desc.clt": what all levels of a skill share.
struct RaSklCommon
{
    int32_t nDescID;
    char szCodeName[RA_CODE_NAME_SIZE];
    char16_t szName[RA_ITEM_NAME_SIZE];
    char16_t szDesc[RA_ITEM_DESC_SIZE];
    int32_t nAnimSkill;
    int32_t nWeaponCategory; // 1 to 4; other values: none
};

// "SKL_desc2.clt": one level of a skill, linked to its description (null when there is none).
struct RaSkillParam
{
    int32_t nSkillID;
    int32_t nDescID;
    int32_t nSubSkill1;
    int32_t nSubSkill2;
    int32_t nMinGrade;
    int32_t nLevel;
    int32_t nNextSkill;
    int32_t nMinDex;
    int32_t nUnused;
    float fCoolTime; // seconds
    char16_t szLevelText[RA_SKILL_LEVEL_TEXT_SIZE];
    int32_t nSlotKind; // 2 not placed in the skill slots
    const RaSklCommon *pCommon;
};

// "STATE_CHANGE.clt".
struct RaSTAT
{
    int32_t nStateID;
    char szCodeName[RA_CODE_NAME_SIZE];
    char16_t szName[RA_ITEM_NAME_SIZE];
};

// "SPECIAL_REWARD.clt".
struct RaSpecialReward
{
    int32_t nRewardID;
    int32_t nType; // 2 adds the value to attack, 3 to defence
    int32_t nValue;
    int32_t nMinutes;
    char16_t szDesc[RA_ITEM_DESC_SIZE];
};

// "ITEM_GLINT_EFFECT.clt".
struct RaGlintEffect
{
    int32_t nEffectID;
    char16_t szName[RA_ITEM_NAME_SIZE];
};

// "ITEM_GLINT_PARAM_ENCHANT.clt": rows of one id and one parameter value make one record.
struct RaGlintParamEnchant
{
    int32_t nParamID;
    int32_t nValue;
    std::vector<std::pair<int32_t, int32_t>> pairs;
};

// "REINFORCE_STONE.clt": 33 values, in the file's order.
struct RaReinforceStoneInfo
{
    int32_t nItemType;
    int32_t nSchool;
    int32_t nGender;
    int32_t nMinGrade;
    int32_t nMinLevel;
    int32_t nMinDex[4];    // weapon categories 1 to 4
    int32_t nBaseStat[4];  // pow, spd, skl, luck
    int32_t nUnused14[2];  // values 14 and 15
    int32_t nBonus[8];     // atk, def, evasion, atk_spd, mov_spd, cool_time, hit, crit
    int32_t nUnused24[5];  // values 24 to 28
    int32_t nStoneClass;   // fits a slot that accepts this class
    int32_t nStoneKind;    // 0 to 3
    int32_t nDescCategory; // tooltip text
    int32_t nDescDetail;
    int32_t nRSEffect; // key of "MATCHING_RS_EFFECT.clt"; 0 or below none
};

// "BEITEM_SLOT.clt".
struct RaReinforceStoneSlotTypeInfo
{
    int32_t nSlotType;
    int32_t nStoneClass[RA_STONE_SLOTS];
    int32_t nSlotKind[RA_STONE_SLOTS];
    int32_t nLast;
};

// "MATCHING_RS_EFFECT.clt".
struct RaRSEffect
{
    int32_t nEffectID;
    int32_t nRank; // the highest rank among an item's stones is shown
    int32_t nDecoSkill1;
    int32_t nDecoSkill2;
};

// "MATCHING_NPCTRADE_MSG.clt": stored under the row's position.
struct RaNPCTradeAlramMsgInfo
{
    int32_t nNpcID;
    int32_t nCutIn;
    int32_t nDialogGroup;
    int32_t nSituation;
    int32_t nTextID;
};

static_assert(sizeof(RaReinforceStoneInfo) == 33 * 4);
static_assert(sizeof(RaReinforceStoneSlotTypeInfo) == 12 * 4);
