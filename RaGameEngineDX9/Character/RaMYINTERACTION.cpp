/*
 * Builds the player's own avatar records (stats, base data, looks, titles and learned skills) from
 * what the server sends and keeps them current as further messages arrive. A build function fills
 * the records afresh; ApplyAvatarInfoMessage and the stat functions then change them in place, so
 * a build has to come first. Some messages carry new totals that overwrite a field, others carry
 * amounts to add or subtract. Learned skills are kept in one list per weapon category, and both
 * filing and finding a skill go through its parameter record in g_RaCItemDB, which must therefore
 * be loaded before the build.
 */
#include "RaMYINTERACTION.h"

#include "RaCAvatar.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCItemDB.h"
#include "RaGameCalls.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include <algorithm>
#include <cstring>

namespace
{
enum
{
    KIND_SKILL = 7,
    REWARD_ATTACK = 2,
    REWARD_DEFENCE = 3
};

// The weapon category (1 to 4) of a skill, from its parameter record's description; 0 for none.
int SkillCategory(int skillId)
{
    const RaSkillParam *param = g_RaCItemDB.FindSkillParam(skillId);
    if (!param || !param->pCommon)
        return 0;
    const int category = param->pCommon->nWeaponCategory;
    // A category outside the range becomes 0, so callers can use any other result, less one, as an
    // index.
    return category >= 1 && category <= RaMYAVATARINFO::CATEGORIES ? category : 0;
}

// A learned skill's count: the level of its parameter record.
void SetSkillLevel(RaITEMINFO &skill, const RaSkillParam *param)
{
    // Without a record the count stays as it was.
    if (param)
        skill.count = static_cast<int64_t>(param->nLevel);
}

// Categories count from 1 and the array from 0, so category 1 is dexInfo[0]. A category out of
// range, such as 0 in a server message, gives null and the callers then change nothing.
RaDEXINFO *Dexterity(RaMYAVATARINFO &info, int category)
{
    return category >= 1 && category <= RaMYAVATARINFO::CATEGORIES ? &info.dexInfo[category - 1] : nullptr;
}

// The weapon experience an attack or a skill earned, held to the category's maximum.
void AddDexExp(RaMYAVATARINFO &info, int category, int gain)
{
    RaDEXINFO *dex = Dexterity(info, category);
    if (!dex || gain <= 0)
        return;
    // Summed in 64 bits, so a large gain cannot overflow before it is capped: 950 plus 100 with a
    // maximum of 1000 gives 1000. The level is left alone; it changes with the dexterity level-up
    // message.
    const int64_t sum = static_cast<int64_t>(dex->dexExp) + gain;
    dex->dexExp = static_cast<int32_t>(std::min<int64_t>(sum, dex->dexExpMax));
}

void CheckStatConditions()
{
    // The hook is optional; while none is set the check is skipped.
    if (g_RaGameCalls.pfnCheckStatConditions)
        g_RaGameCalls.pfnCheckStatConditions();
}

// Each stat answers to two types that lie 128 apart: 4 and 132 both give atk, 11 and 139 both give
// crit. Other types give null.
int32_t *StatOf(int statusType, RaMYAVATARINFO &info)
{
    switch (statusType)
    {
    case 4:
    case 132:
        return &info.atk;
    case 5:
    case 133:
        return &info.def;
    case 6:
    case 134:
        return &info.evasion;
    case 7:
    case 135:
        return &info.atk_spd;
    case 8:
    case 136:
        return &info.mov_spd;
    case 9:
    case 137:
        return &info.cool_time;
    case 10:
    case 138:
        return &info.hit;
    case 11:
    case 139:
        return &info.crit;
    default:
        return nullptr;
    }
}

// Sums of stat values wrap as the 32-bit fields do.
void AddTo(int32_t &field, int value, int add)
{
    // Unsigned arithmetic makes the wrap well defined, where signed overflow would not be.
    // Negative values work too: adding -5 to 20 gives 15.
    const uint32_t delta = static_cast<uint32_t>(value);
    field = static_cast<int32_t>(add ? static_cast<uint32_t>(field) + delta : static_cast<uint32_t>(field) - delta);
}
} // namespace

void RaSAutoRoute::Reset()
{
    goActive = 0;
    goId = -1;
    goStep = -1;
    goFields.clear();
    goAlarmId = -1;
    // The pointer is only let go; nothing is freed here.
    goDetails = nullptr;
}

// Title ids index a bit array of 32-bit words: title 37 is bit 5 of word 1. Ids outside the array
// are ignored, which also keeps negative ones away from the shift and the index.
void SetTitleBit(uint32_t (&bits)[RaMYTITLEINFO::WORDS], int titleId, int on)
{
    if (titleId < 0 || titleId >= RaMYTITLEINFO::WORDS * 32)
        return;
    const uint32_t mask = 1u << (titleId % 32);
    if (on)
        bits[titleId / 32] |= mask;
    else
        bits[titleId / 32] &= ~mask;
}

// Reads the layout SetTitleBit writes; an id outside the array counts as not set.
int IsTitleBitSet(const uint32_t (&bits)[RaMYTITLEINFO::WORDS], int titleId)
{
    if (titleId < 0 || titleId >= RaMYTITLEINFO::WORDS * 32)
        return 0;
    return (bits[titleId / 32] >> (titleId % 32)) & 1u ? 1 : 0;
}

void BuildMyAvatarInfo(const SBMSG::CHAR_PLAY_INFO &play, RaMYAVATARINFO &info, RaAVATARBASEINFO &base,
                       RaAVATARINFO &disp, RaMYTITLEINFO &titles)
{
    // The reset also empties the skill lists. AddLearnedSkills appends, so without it a second
    // build would list each skill twice.
    info = RaMYAVATARINFO();
    info.phone = play.phone;
    info.pow = play.pow;
    info.spd = play.spd;
    info.skl = play.skl;
    info.luck = play.luck;
    info.atk = play.atk;
    info.def = play.def;
    info.hit = play.hit;
    info.evasion = play.evasion;
    info.crit = play.crit;
    info.atk_spd = play.atk_spd;
    info.mov_spd = play.mov_spd;
    info.cool_time = play.cool_time;
    info.uguuMax = play.uguuMax;
    info.uguuCurrent = play.uguuCurrent;
    info.exp = play.exp;
    info.expMax = play.expMax;
    info.groove = play.groove;
    info.fCurCalorie = play.fCurCalorie;
    info.fPcConsumeRate = play.fPcConsumeRate;
    info.skillPoint = play.skillPoint;
    info.chargePoint = play.chargePoint;
    info.glintHand = play.glintHand;
    for (int i = 0; i < RaMYAVATARINFO::CATEGORIES; ++i)
        info.dexInfo[i] = {play.dexInfo[i].dexLevel, play.dexInfo[i].dexExp, play.dexInfo[i].dexExpMax};
    AddLearnedSkills(info, play.vecSkillList);

    base = RaAVATARBASEINFO();
    base.gender = play.gender;
    base.hpCur = play.hpCur;
    base.hpMax = play.hpMax;
    base.moneyHand = play.moneyHand;
    // Strictly smaller, so the copy cannot fill base.name and its last byte stays as the reset
    // left it.
    static_assert(sizeof(play.name) < sizeof(base.name));
    std::memcpy(base.name, play.name, sizeof(play.name));

    disp = RaAVATARINFO();
    disp.nFaceType = play.typeFace;
    disp.nHairType = play.typeHair;
    disp.nSkinType = play.typeSkin;
    disp.nSchoolID = play.idSchool;
    disp.nGrade = play.grade;
    disp.nLevel = play.level;
    WireTextToMulti(play.guildName, disp.szGuildName, RaAVATARINFO::GUILD_SIZE);

    titles.activated = 0;
    static_assert(sizeof(play.titleGetVec) == sizeof(titles.owned));
    std::memcpy(titles.owned, play.titleGetVec, sizeof(titles.owned));
    std::memcpy(titles.active, play.titleActiveVec, sizeof(titles.active));
    // A title that is active while equipped becomes active again only when it is equipped.
    if (const RaCAvatarInfoMgr *manager = RaCAvatarInfoMgr::GetSingletonPtr())
        for (int i = 0, n = manager->GetTitleNum(); i < n; ++i)
            if (const RaTitle *title = manager->GetTitle(i); title && title->nStatFlag != 0)
                SetTitleBit(titles.active, title->nTitleID, 0);
}

// The display record supplies only part of the data: the stats, experience, skills and hit points
// keep the values the reset gives them.
void BuildMyAvatarInfoFromDisp(const SBMSG::CHAR_DISP_INFO &character, RaMYAVATARINFO &info, RaAVATARBASEINFO &base,
                               RaAVATARINFO &disp)
{
    info = RaMYAVATARINFO();
    info.phone = character.phone;
    base = RaAVATARBASEINFO();
    base.gender = character.gender;
    base.moneyHand = character.moneyHand;
    static_assert(sizeof(character.name) < sizeof(base.name));
    std::memcpy(base.name, character.name, sizeof(character.name));
    BuildAvatarInfo(character, disp);
}

void BuildAvatarInfo(const SBMSG::CHAR_DISP_INFO &character, RaAVATARINFO &disp)
{
    disp = RaAVATARINFO();
    disp.nFaceType = character.typeFace;
    disp.nHairType = character.typeHair;
    disp.nSkinType = character.typeSkin;
    disp.nSchoolID = character.idSchool;
    disp.nGrade = character.grade;
    disp.nLevel = character.level;
    WireTextToMulti(character.guildName, disp.szGuildName, RaAVATARINFO::GUILD_SIZE);
}

// The message id decides which body type the message is read as, so each case must pair an id with
// its own class. A null message or an id not listed changes nothing.
void ApplyAvatarInfoMessage(const RaCSvrEventBase *message, RaMYAVATARINFO &info, RaAVATARINFO &disp)
{
    if (!message)
        return;
    switch (message->GetID())
    {
    case RaCSvrEvent_MSG_GAME_SET_STATE_NTF::MSG_ID: {
        const auto *state = BodyOf<RaCSvrEvent_MSG_GAME_SET_STATE_NTF>(message);
        disp.nGrade = state->grade;
        disp.nLevel = state->level;
        info.pow = state->pow;
        info.spd = state->spd;
        info.skl = state->skl;
        info.luck = state->luck;
        info.atk = state->atk;
        info.def = state->def;
        info.hit = state->hit;
        info.atk_spd = state->atk_spd;
        info.mov_spd = state->mov_spd;
        info.cool_time = state->cool_time;
        info.crit = state->crit;
        // The message calls this stat flee; it is the same field that the play record fills as
        // evasion.
        info.evasion = state->flee;
        // Called after the last field is stored, so the hook, which gets no arguments, finds the
        // new stats in place.
        CheckStatConditions();
        break;
    }
    case RaCSvrEvent_MSG_GAME_HUNT_CHAR_LV_UP_NTF::MSG_ID: {
        const auto *up = BodyOf<RaCSvrEvent_MSG_GAME_HUNT_CHAR_LV_UP_NTF>(message);
        info.exp = up->exp;
        info.expMax = up->expMax;
        disp.nLevel = up->level;
        // Unlike the experience and the level, the skill points come as a gain: 3 held and 2 in
        // the message make 5.
        AddTo(info.skillPoint, up->skillPoint, 1);
        break;
    }
    case RaCSvrEvent_MSG_GAME_HUNT_CHAR_EXP_UP_NTF::MSG_ID:
        info.exp = BodyOf<RaCSvrEvent_MSG_GAME_HUNT_CHAR_EXP_UP_NTF>(message)->exp;
        break;
    case RaCSvrEvent_MSG_GAME_CHAR_EXP_NTF::MSG_ID:
        info.exp = BodyOf<RaCSvrEvent_MSG_GAME_CHAR_EXP_NTF>(message)->exp;
        break;
    case RaCSvrEvent_MSG_GAME_CHAR_LV_UP_NTF::MSG_ID: {
        const auto *up = BodyOf<RaCSvrEvent_MSG_GAME_CHAR_LV_UP_NTF>(message);
        info.exp = up->exp;
        info.expMax = up->expMax;
        break;
    }
    case RaCSvrEvent_MSG_GAME_GRADE_UP_NTF::MSG_ID:
        disp.nGrade = BodyOf<RaCSvrEvent_MSG_GAME_GRADE_UP_NTF>(message)->grade;
        break;
    case RaCSvrEvent_MSG_GAME_ATTACK_ANS::MSG_ID: {
        const auto *attack = BodyOf<RaCSvrEvent_MSG_GAME_ATTACK_ANS>(message);
        AddDexExp(info, attack->cateWeapon, attack->addDexExp);
        break;
    }
    case RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS::MSG_ID: {
        const auto *skill = BodyOf<RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS>(message);
        AddDexExp(info, skill->cateWeapon, skill->addDexExp);
        break;
    }
    case RaCSvrEvent_MSG_GAME_CHAR_DEX_LV_UP_NTF::MSG_ID: {
        const auto *up = BodyOf<RaCSvrEvent_MSG_GAME_CHAR_DEX_LV_UP_NTF>(message);
        // The whole record is replaced, level, experience and maximum together, so the experience
        // may drop here; the cap of AddDexExp plays no part.
        if (RaDEXINFO *dex = Dexterity(info, up->cateWeapon))
            *dex = {up->dexInfo.dexLevel, up->dexInfo.dexExp, up->dexInfo.dexExpMax};
        break;
    }
    case RaCSvrEvent_MSG_GAME_SKILL_ACQUIRE_ANS::MSG_ID:
        AddLearnedSkills(info, BodyOf<RaCSvrEvent_MSG_GAME_SKILL_ACQUIRE_ANS>(message)->vecIdAtk);
        break;
    case RaCSvrEvent_MSG_GAME_SKILL_LEVELUP_ANS::MSG_ID: {
        const auto *up = BodyOf<RaCSvrEvent_MSG_GAME_SKILL_LEVELUP_ANS>(message);
        // Here the message carries the points spent: 5 held and 2 in the message leave 3. They are
        // taken off even when the skill is not found below.
        AddTo(info.skillPoint, up->skillPoint, 0);
        // Looked up by the old id and changed in place, so the skill keeps its position in the
        // list and no second entry appears.
        if (RaITEMINFO *skill = FindLearnedSkill(info, up->idPrevAtk))
        {
            skill->itemType = up->idAtk;
            SetSkillLevel(*skill, g_RaCItemDB.FindSkillParam(up->idAtk));
        }
        break;
    }
    default:
        break;
    }
}

// Handles the attack and defence rewards; other types change nothing.
void ApplySpecialRewardStat(int rewardType, int value, int add, RaMYAVATARINFO &info)
{
    if (rewardType == REWARD_ATTACK)
        AddTo(info.atk, value, add);
    else if (rewardType == REWARD_DEFENCE)
        AddTo(info.def, value, add);
}

// To take a bonus back, pass the same type and value with add 0; the wrapping sums then restore
// the field exactly.
void ApplyStat(int statusType, int value, int add, RaMYAVATARINFO &info)
{
    if (int32_t *field = StatOf(statusType, info))
        AddTo(*field, value, add);
}

void CopyGlintItemEffectInfo(const SBMSG::_CHAR_GLINTITEM_EFFECT_INFO &wire, RAGLINTITEMEFFECTINFO &glint)
{
    glint.bIDTagShow = wire.bShowIdTag;
    int32_t background = 0;
    // Copied as bytes, so the wire field needs neither the type nor the alignment of an int32_t.
    std::memcpy(&background, wire.bgTypeIdTag, sizeof(background));
    glint.nIDTagBGType = background;
    glint.bPicketShow = wire.bShowPicket;
    // An aligned copy of the text, as long as the wire field, for the conversion to read from.
    char16_t contents[sizeof(wire.contents) / sizeof(char16_t)];
    std::memcpy(contents, wire.contents, sizeof(contents));
    WireTextToMulti(contents, glint.szPicket, RAGLINTITEMEFFECTINFO::PICKET_SIZE);
}

// A skill without a valid category is left out, as there is no list for it. Ids are not compared
// with those already listed, so one passed twice is entered twice.
void AddLearnedSkills(RaMYAVATARINFO &info, const std::vector<int32_t> &skillIds)
{
    for (int32_t id : skillIds)
    {
        const int category = SkillCategory(id);
        if (category == 0)
            continue;
        RaITEMINFO skill;
        skill.itemCate = KIND_SKILL;
        skill.itemType = id;
        SetSkillLevel(skill, g_RaCItemDB.FindSkillParam(id));
        // Category 3 goes to skillLists[2].
        info.skillLists[category - 1].push_back(skill);
    }
}

// Searches only the list of the skill's category. The result points into that vector, so it must
// not be kept across a call to AddLearnedSkills or a new build, which can move or drop the
// entries.
RaITEMINFO *FindLearnedSkill(RaMYAVATARINFO &info, int skillId)
{
    const int category = SkillCategory(skillId);
    if (category == 0)
        return nullptr;
    std::vector<RaITEMINFO> &list = info.skillLists[category - 1];
    auto found = std::find_if(list.begin(), list.end(),
                              [skillId](const RaITEMINFO &skill) { return skill.itemType == skillId; });
    return found == list.end() ? nullptr : &*found;
}
