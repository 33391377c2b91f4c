// RaGlintProductEntry: one product of the premium shop's own product lists, as the shop manager
// (RaCGlintItemShopMgr) builds them from the server's product list answer and the premium product
// table. The manager owns the entries; callers read them only between two of its list changes.
#pragma once

#include <cstdint>

struct RaGlintProductEntry
{
    enum
    {
        NAME_BYTES = 33,  // the narrow name, at most 32 bytes and its zero
        TEXT_BYTES = 1025 // the summary and the description
    };
    int32_t productID = 0;
    int64_t price = 0;
    int32_t displayOption = 0; // 1 and 2 the two highlight marks, other values none
    int32_t priceType = 0;     // 0 premium currency, 1 game money
    char name[NAME_BYTES] = {};
    char summary[TEXT_BYTES] = {};
    char description[TEXT_BYTES] = {}; // may hold the game texts' line-break and argument tokens
    int32_t secondIconID = 0;          // 0 none
};
