// RaGlintProductEntry: one product of the premium shop's own product lists, as the shop manager
// (RaCGlintItemShopMgr) builds them from the server's product list answer and the premium product
// table. The manager owns the entries; callers read them only between two of its list changes.
#pragma once

#include <cstdint>

struct RaGlintProductEntry
{
    enum
    {
        NAME_BYTES = 33 // the narrow name, at most 32 bytes and its zero
    };
    int32_t productID = 0;
    int64_t price = 0;
    int32_t priceType = 0; // 0 premium currency, 1 game money
    char name[NAME_BYTES] = {};
};
