// The own avatar's records that the user interface reads through the UI object slots, here so that
// the UI reads them without the character library: the display record RaAVATARINFO (slot 6; face,
// hair, skin, school, grade, level, nickname and club name, which the characters also keep for their
// looks and item checks) and the special reward's running state (slot 13), the three values of the
// avatar's stat record from its reward id on.
#pragma once

#include <cstddef>
#include <cstdint>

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
    char szTitle[TITLE_SIZE]; // the nickname; system code page, NUL-terminated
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
