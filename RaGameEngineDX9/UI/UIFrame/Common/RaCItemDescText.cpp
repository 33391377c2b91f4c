/*
 * Turns an item's kind and type id into display texts. RecordTexts picks the table by kind and
 * hands back pointers into the record, which the callers convert to the ANSI code page or copy
 * raw; money and special rewards take numbered game texts instead and are handled before the table
 * lookup. A null name pointer is the sign for "no record", and the callers then leave the output
 * buffers untouched.
 */
#include "RaCItemDescText.h"

#include "RaCItemDB.h"
#include "RaCLocaleString.h"
#include "RaGameText.h"
#include "RaITEMINFO.h"
#include "RaWindowCodes.h"

#include <cstring>
#include <string>

using namespace RaWindowCodes;

namespace
{
enum
{
    TEXT_MONEY = 901,
    TEXT_SP_REWARD = 1711,
};

// A table record's two texts: the name field and the description field with its size.
struct RECORDTEXTS
{
    const char16_t *name;
    const char16_t *desc;
    size_t descUnits;
};

template <class T> RECORDTEXTS TextsOf(const T *record, size_t descUnits)
{
    // The null record becomes an all-null RECORDTEXTS, the same answer RecordTexts gives for a
    // kind without a table.
    return record ? RECORDTEXTS{record->szName, record->szDesc, descUnits} : RECORDTEXTS{};
}

// The name and description fields of the table record of a kind that has one.
RECORDTEXTS RecordTexts(int kind, int itemType)
{
    switch (kind)
    {
    case RA_KIND_BELONGING:
        return TextsOf(g_RaCItemDB.FindBelongingsItem(itemType), RA_ITEM_DESC_SIZE);
    case RA_KIND_CONSUMABLE:
        return TextsOf(g_RaCItemDB.FindConsumablesItem(itemType), RA_ITEM_DESC_SIZE);
    case RA_KIND_QUEST:
        return TextsOf(g_RaCItemDB.FindQuestItem(itemType), RA_ITEM_DESC_SIZE);
    case RA_KIND_ENCHANT:
        return TextsOf(g_RaCItemDB.FindEnchantItem(itemType), RA_ENCHANT_DESC_SIZE);
    case RA_KIND_PREMIUM:
        return TextsOf(g_RaCItemDB.FindGlintItem(itemType), RA_ITEM_DESC_SIZE);
    default:
        return {};
    }
}
} // namespace

void RaFieldToMulti(const char16_t *field, size_t units, char *out, int size)
{
    if (!out || size <= 0)
        return;
    // The conversion reads up to a terminator: the field is copied to one that has it.
    size_t length = 0;
    // The unit count is tested before the field is read, so a field filled to its last unit is not
    // read past its end.
    while (field && length < units && field[length])
        ++length;
    const std::u16string text(field ? field : u"", length);
    WideToMulti(text.c_str(), out, size);
}

void RaCopyCut(const char *text, char *out, int size)
{
    if (!out || size <= 0)
        return;
    const size_t length = text ? std::strlen(text) : 0;
    // One byte is held back for the terminator: a size of 65 keeps at most 64 bytes.
    const size_t kept = FitBytes(text ? text : "", length, static_cast<size_t>(size) - 1);
    // The text may be the buffer's own.
    if (kept)
        std::memmove(out, text, kept);
    out[kept] = '\0';
}

void GetItemNameAndDesc(const RaITEMINFO *item, char *name, char *desc)
{
    if (item)
        GetItemNameAndDescByKind(item->itemCate, item->itemType, name, desc);
}

void GetItemNameAndDescByKind(int kind, int itemType, char *name, char *desc)
{
    if (kind == RA_KIND_MONEY)
    {
        RaCopyCut(GetLocaleStringEx(TEXT_MONEY, nullptr, LINE_BREAKS, 0).c_str(), name, RA_ITEM_NAME_BYTES);
        RaCopyCut(GetLocaleStringEx(TEXT_MONEY, nullptr, LINE_BREAKS, 1).c_str(), desc, RA_ITEM_DESC_BYTES);
        return;
    }
    if (kind == RA_KIND_SP_REWARD)
    {
        // Looked up before the name is written, so a missing reward leaves both buffers alone
        // rather than just the description.
        const RaSpecialReward *reward = g_RaCItemDB.FindSpecialReward(itemType);
        if (!reward)
            return;
        RaCopyCut(GetLocaleStringEx(TEXT_SP_REWARD, nullptr, LINE_BREAKS, 1).c_str(), name, RA_ITEM_NAME_BYTES);
        RaFieldToMulti(reward->szDesc, RA_ITEM_DESC_SIZE, desc, RA_ITEM_DESC_BYTES);
        return;
    }
    const RECORDTEXTS texts = RecordTexts(kind, itemType);
    if (!texts.name)
        return;
    RaFieldToMulti(texts.name, RA_ITEM_NAME_SIZE, name, RA_ITEM_NAME_BYTES);
    // The size travels with the pointer because enchant records have a description field of
    // another size than the other kinds.
    RaFieldToMulti(texts.desc, texts.descUnits, desc, RA_ITEM_DESC_BYTES);
}

void GetItemWideName(const RaITEMINFO *item, char16_t *name)
{
    if (!item || !name)
        return;
    const RECORDTEXTS texts = RecordTexts(item->itemCate, item->itemType);
    // All 33 units (66 bytes) are copied, whatever follows a terminator included, so the buffer
    // must hold that many; no terminator is added.
    if (texts.name)
        std::memcpy(name, texts.name, RA_ITEM_WIDE_NAME_UNITS * sizeof(char16_t));
}
