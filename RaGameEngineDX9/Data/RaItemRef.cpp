/*
 * Converts item records between their packed message form and RaITEMINFO. Two public functions
 * read and two write; they differ only in the stone slots and share ReadRef and WriteRef, where
 * the kind decides what the 64-bit value means. Outputs are reset before the kind is checked, so a
 * refused item leaves no old data behind.
 */
#include "RaItemRef.h"

#include <cstring>

namespace
{
// The reading both forms share; slots is null for the 12-byte form.
int ReadRef(int32_t head, int64_t value, const int32_t *slots, RaITEMINFO &item)
{
    item = RaITEMINFO();
    const uint32_t bits = static_cast<uint32_t>(head);
    const int32_t kind = static_cast<int8_t>(bits >> 24);
    switch (kind)
    {
    case 1:
        item.count = value;
        break;
    case 2:
    case 105:
        item.itemSN = static_cast<uint64_t>(value);
        // The record carries no count for these kinds, so it is set here.
        item.count = 1;
        if (slots)
            memcpy(item.stoneSlot, slots, sizeof(item.stoneSlot));
        break;
    case 3:
    case 4:
    case 5:
        // The high word is dropped and the low one read as signed: 0xFFFFFFFF gives -1.
        item.count = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
        break;
    default:
        return 0;
    }
    item.itemCate = kind;
    // The low 24 bits, widened with the sign of bit 23.
    item.itemType = static_cast<int32_t>(bits << 8) >> 8;
    return 1;
}

// The writing both forms share; slots is null for the 12-byte form. Head and value stay 0 when
// the kind is refused.
int WriteRef(const RaITEMINFO &item, int countOverride, int32_t &head, int64_t &value, int32_t *slots)
{
    switch (item.itemCate)
    {
    case 1:
        value = item.count;
        break;
    case 2:
    case 105:
        value = static_cast<int64_t>(item.itemSN);
        if (slots)
            memcpy(slots, item.stoneSlot, sizeof(item.stoneSlot));
        break;
    case 3:
    case 4:
    case 5: {
        // An override of 0 is written as 0; only a negative one selects the item's count. The
        // upper word of the value is always 0.
        const uint32_t low = countOverride >= 0 ? static_cast<uint32_t>(countOverride)
                                                : static_cast<uint32_t>(static_cast<uint64_t>(item.count));
        value = static_cast<int64_t>(low);
        break;
    }
    default:
        return 0;
    }
    // Kind 2 with type -2 packs to 0x02FFFFFE. Types outside -8388608 to 8388607 lose their upper
    // bits and read back differently.
    head = static_cast<int32_t>((static_cast<uint32_t>(item.itemCate) & 0xFFu) << 24 |
                                (static_cast<uint32_t>(item.itemType) & 0xFFFFFFu));
    return 1;
}
} // namespace

int ItemRefToItemInfo(const SBMSG::ITEM_REF &ref, RaITEMINFO &item)
{
    return ReadRef(ref.head, ref.value, nullptr, item);
}

int ItemRefExToItemInfo(const SBMSG::ITEM_REF_EX &ref, RaITEMINFO &item)
{
    int32_t slots[5];
    memcpy(slots, ref.reinforceslot, sizeof(slots));
    return ReadRef(ref.head, ref.value, slots, item);
}

int ItemInfoToItemRef(const RaITEMINFO &item, SBMSG::ITEM_REF &ref, int countOverride)
{
    memset(&ref, 0, sizeof(ref));
    int32_t head = 0;
    int64_t value = 0;
    if (!WriteRef(item, countOverride, head, value, nullptr))
        return 0;
    ref.head = head;
    ref.value = value;
    return 1;
}

int ItemInfoToItemRefEx(const RaITEMINFO &item, SBMSG::ITEM_REF_EX &ref, int countOverride)
{
    ref = SBMSG::ITEM_REF_EX{};
    int32_t head = 0;
    int64_t value = 0;
    // Stays zero for the kinds without stones, which therefore send empty slots.
    int32_t slots[5] = {};
    if (!WriteRef(item, countOverride, head, value, slots))
        return 0;
    ref.head = head;
    ref.value = value;
    memcpy(ref.reinforceslot, slots, sizeof(slots));
    return 1;
}
