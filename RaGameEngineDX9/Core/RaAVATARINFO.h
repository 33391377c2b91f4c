// RaAVATARINFO: an avatar's display record (face, hair, skin, school, grade, level, nickname and
// club name). The own avatar publishes it as the base record of UI object slot 6, where the screens
// read it by position; the characters keep it for their looks and item checks.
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
    char szTitle[TITLE_SIZE]; // the nickname; system code page, NUL-terminated
    char szGuildName[GUILD_SIZE];
};
static_assert(offsetof(RaAVATARINFO, nSchoolID) == 12);
static_assert(offsetof(RaAVATARINFO, nGrade) == 16);
static_assert(offsetof(RaAVATARINFO, nLevel) == 20);
static_assert(offsetof(RaAVATARINFO, szTitle) == 24);
static_assert(offsetof(RaAVATARINFO, szGuildName) == 45);
static_assert(sizeof(RaAVATARINFO) == 72);
