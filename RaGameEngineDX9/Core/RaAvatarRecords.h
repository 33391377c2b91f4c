// The own avatar's records that the user interface reads through the UI object slots, kept here so
// that the screens read them without the character library: the display record RaAVATARINFO (slot
// 6; grade and level) and the stat record RaMYAVATARINFO (slot 7; its 32-bit fields by position,
// ahead of the learned skills). The characters fill them.
#pragma once

#include "RaITEMINFO.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The display record of an avatar; the user interface and the item checks read it by position.
struct RaAVATARINFO
{
    enum
    {
        TITLE_SIZE = 21,
        GUILD_SIZE = 25
    };
    int32_t nFaceType;
    int32_t nHairType; // 0: no hair model
    int32_t nSkinType;
    int32_t nSchoolID;
    int32_t nGrade;
    int32_t nLevel;
    char szTitle[TITLE_SIZE]; // system code page, NUL-terminated
    char szGuildName[GUILD_SIZE];
};
static_assert(offsetof(RaAVATARINFO, nLevel) == 20);
static_assert(offsetof(RaAVATARINFO, szTitle) == 24);
static_assert(offsetof(RaAVATARINFO, szGuildName) == 45);

// One weapon category's dexterity.
struct RaDEXINFO
{
    int32_t dexLevel;
    int32_t dexExp;
    int32_t dexExpMax;
};

struct RaMYAVATARINFO
{
    enum
    {
        QUESTS = 5,
        CATEGORIES = 4 // weapon categories 1 to 4, at index category - 1
    };

    int32_t pow = 0;
    int32_t spd = 0;
    int32_t skl = 0;
    int32_t luck = 0;
    int32_t atk = 0;
    int32_t atk_spd = 0;
    int32_t hit = 0;
    int32_t def = 0;
    int32_t mov_spd = 0;
    int32_t evasion = 0;
    int32_t crit = 0;
    int32_t cool_time = 0;
    int32_t phone = 0;
    int32_t uguuMax = 0;
    int32_t uguuCurrent = 0;
    int32_t expMax = 0;
    int32_t exp = 0;
    int32_t chargePoint = 0;
    int32_t idQuests[QUESTS] = {}; // packed from slot 0; 0 empty
    int32_t groove = 0;
    float fCurCalorie = 0.0f;
    float fPcConsumeRate = 0.0f;
    int32_t spRewardId = 0;
    float spRewardRemain = 0.0f; // seconds
    int32_t spRewardValue = 0;
    int32_t glintHand = 0;
    int32_t skillPoint = 0;
    RaDEXINFO dexInfo[CATEGORIES] = {};
    std::vector<RaITEMINFO> skillLists[CATEGORIES]; // learned skills (kind 7)
};
// The item checks read the stat record by position.
static_assert(offsetof(RaMYAVATARINFO, atk) == 16);
static_assert(offsetof(RaMYAVATARINFO, cool_time) == 44);
static_assert(offsetof(RaMYAVATARINFO, phone) == 48);
static_assert(offsetof(RaMYAVATARINFO, chargePoint) == 68);
static_assert(offsetof(RaMYAVATARINFO, idQuests) == 72);
static_assert(offsetof(RaMYAVATARINFO, groove) == 92);
static_assert(offsetof(RaMYAVATARINFO, spRewardId) == 104);
static_assert(offsetof(RaMYAVATARINFO, glintHand) == 116);
static_assert(offsetof(RaMYAVATARINFO, skillPoint) == 120);
static_assert(offsetof(RaMYAVATARINFO, dexInfo) == 124);
static_assert(offsetof(RaMYAVATARINFO, skillLists) == 176);
