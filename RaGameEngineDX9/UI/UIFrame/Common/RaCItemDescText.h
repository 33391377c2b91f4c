// An item's display name and description for every window that names an item, from the item
// tables or, for money and special rewards, from numbered game texts; and the raw wide name of a
// table record for windows that shorten long names themselves. Free operations without state.
#pragma once

#include <cstddef>
#include <cstdint>

struct RaITEMINFO;

// The item kinds (RaITEMINFO::itemCate) that have names and descriptions.
enum : int32_t
{
    RA_KIND_MONEY = 1,
    RA_KIND_BELONGING = 2,
    RA_KIND_CONSUMABLE = 3,
    RA_KIND_QUEST = 4,
    RA_KIND_ENCHANT = 5,
    RA_KIND_SP_REWARD = 6,
    RA_KIND_PREMIUM = 105,
};

enum : int32_t
{
    RA_ITEM_NAME_BYTES = 65,   // 64 bytes and the terminator
    RA_ITEM_DESC_BYTES = 2049, // 2048 bytes and the terminator
    RA_ITEM_WIDE_NAME_UNITS = 33,
};

// The item's kind and type id to GetItemNameAndDescByKind; a null item writes nothing.
void GetItemNameAndDesc(const RaITEMINFO *item, char *name, char *desc);
// name holds RA_ITEM_NAME_BYTES, desc RA_ITEM_DESC_BYTES; either may be null (skipped). Kinds 1
// money, 2 belonging, 3 consumable, 4 quest item, 5 enchant item, 6 special reward and 105 premium
// item; another kind or a type id without its record leaves both buffers as they were.
void GetItemNameAndDescByKind(int kind, int itemType, char *name, char *desc);
// The whole wide name field (RA_ITEM_WIDE_NAME_UNITS units) of a record of kind 2, 3, 4, 5 or 105;
// a null item, another kind or a missing record leaves the buffer as it was.
void GetItemWideName(const RaITEMINFO *item, char16_t *name);

// A record's UTF-16 field of units units (not necessarily terminated within them) in the ANSI code
// page into out[size], trailing blanks removed.
void RaFieldToMulti(const char16_t *field, size_t units, char *out, int size);
// text into out[size], cut on a character boundary at size - 1 bytes.
void RaCopyCut(const char *text, char *out, int size);
