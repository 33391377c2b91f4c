// The records of the player's avatar that the user interface reads directly through the UI object
// slots, by position: the display record RaAVATARINFO (slot 6; every avatar has one), the own
// avatar's stat record RaMYAVATARINFO (slot 7; its 32-bit fields ahead of the learned skills) with
// its dexterities, the title record RaMYTITLEINFO (slot 8) and the special reward's running state
// RaSPREWARDINFO (slot 13). The character library builds and
// owns them; the windows only read them.
#pragma once

#include "RaITEMINFO.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The display record of an avatar.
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
static_assert(offsetof(RaAVATARINFO, nSchoolID) == 12);
static_assert(offsetof(RaAVATARINFO, nGrade) == 16);
static_assert(offsetof(RaAVATARINFO, nLevel) == 20);
static_assert(offsetof(RaAVATARINFO, szTitle) == 24);
static_assert(offsetof(RaAVATARINFO, szGuildName) == 45);
static_assert(sizeof(RaAVATARINFO) == 72);

// The special reward the own avatar runs (slot 13): its id (0 or less none), the seconds it has run
// and its value. The avatar's stat record holds the three in this order.
struct RaSPREWARDINFO
{
    int32_t spRewardId;
    float spRewardRemain; // seconds
    int32_t spRewardValue;
};
static_assert(sizeof(RaSPREWARDINFO) == 12);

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
        CATEGORIES = 4, // weapon categories 1 to 4, at index category - 1
        STATS = 12      // pow to cool_time, in the stat breakdown's row order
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

    // Stat 0 to 11 in row order; the windows walk them by index.
    int32_t Stat(int index) const
    {
        const int32_t stats[STATS] = {pow, spd, skl, luck, atk, atk_spd, hit, def, mov_spd, evasion, crit, cool_time};
        return index >= 0 && index < STATS ? stats[index] : 0;
    }
};
// The item checks read the stat record by position.
static_assert(offsetof(RaMYAVATARINFO, atk) == 16);
static_assert(offsetof(RaMYAVATARINFO, cool_time) == 44);
static_assert(offsetof(RaMYAVATARINFO, phone) == 48);
static_assert(offsetof(RaMYAVATARINFO, chargePoint) == 68);
static_assert(offsetof(RaMYAVATARINFO, idQuests) == 72);
static_assert(offsetof(RaMYAVATARINFO, groove) == 92);
static_assert(offsetof(RaMYAVATARINFO, spRewardId) == 104);
// The UI reads the special reward's three values from the reward id on as RaSPREWARDINFO.
static_assert(offsetof(RaMYAVATARINFO, spRewardRemain) - offsetof(RaMYAVATARINFO, spRewardId) ==
              offsetof(RaSPREWARDINFO, spRewardRemain));
static_assert(offsetof(RaMYAVATARINFO, spRewardValue) - offsetof(RaMYAVATARINFO, spRewardId) ==
              offsetof(RaSPREWARDINFO, spRewardValue));
static_assert(offsetof(RaMYAVATARINFO, glintHand) == 116);
static_assert(offsetof(RaMYAVATARINFO, skillPoint) == 120);
static_assert(offsetof(RaMYAVATARINFO, dexInfo) == 124);
static_assert(offsetof(RaMYAVATARINFO, skillLists) == 176);

// Owned and active titles (title n is bit n % 32 of word n / 32), the equipped title and whether it
// counts as active while equipped.
struct RaMYTITLEINFO
{
    enum
    {
        WORDS = 8
    };
    uint32_t owned[WORDS];
    uint32_t active[WORDS];
    int32_t equipped; // 0 none
    int32_t activated;
};
static_assert(offsetof(RaMYTITLEINFO, active) == 32);
static_assert(offsetof(RaMYTITLEINFO, equipped) == 64);
