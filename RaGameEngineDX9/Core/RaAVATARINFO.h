// The display record of an avatar (face, hair, skin, school, grade, level, title, club name). The
// user interface and the item checks read it by position; the own avatar publishes its own in UI
// object slot 6, where the screens find the player's grade and level.
#pragma once

#include <cstddef>
#include <cstdint>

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
