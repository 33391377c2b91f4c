/*
 * Checks the conversion between RaITEMINFO and the packed item references, in both directions and
 * for the 12-byte and 32-byte forms. A reference's head holds the kind in its top byte and a
 * signed type in the low 24 bits; what its 64-bit value means depends on the kind. RefEx builds
 * references from raw words, so the tables of cases state the packed layout independently of the
 * code under test. Targets are filled with 0x5A before most conversions, so a field that is left
 * unwritten shows up.
 */
#include "RaItemRef.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
SBMSG::ITEM_REF_EX RefEx(uint32_t head, uint32_t low, uint32_t high, int32_t slot = 0)
{
    SBMSG::ITEM_REF_EX ref;
    ref.head = static_cast<int32_t>(head);
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // 0x12345678 and 0x9ABCDEF0 give 0x123456789ABCDEF0.
    ref.value = static_cast<int64_t>(static_cast<uint64_t>(high) << 32 | low);
    for (int i = 0; i < 5; ++i)
        ref.reinforceslot[i] = slot ? slot + i : 0;
    return ref;
}

bool AllZero(const void *bytes, size_t size)
{
    const auto *p = static_cast<const unsigned char *>(bytes);
    for (size_t i = 0; i < size; ++i)
        if (p[i])
            return false;
    return true;
}

// Reading: both forms by the same table of heads and values; the 12-byte form is the first 12
// bytes of the 32-byte one.
TEST(RaItemRefTest, ReferencesReadIntoItems)
{
    // Kind 1 reads the whole value as its count, so low 5 and high 1 give 4294967301. Kinds 3 to 5
    // take only the low word, as a signed number: 0xFFFFFFFF is -1 whatever the high word holds.
    // Kinds 2 and 105 read the value as the serial and get count 1. The type is sign-extended from
    // 24 bits, so 0xFFFFFF becomes -1. The other kinds listed are refused, among them 104 and 106
    // on either side of 105.
    const struct
    {
        uint32_t head, low, high;
        int result;
        int32_t kind, type;
        int64_t count;
        uint64_t serial;
        bool slots; // the 32-byte form copies its slots
    } cases[] = {
        {0x01000000, 5, 1, 1, 1, 0, (int64_t{1} << 32) + 5, 0, false},
        {0x03000010, 0xFFFFFFFF, 0x12345678, 1, 3, 16, -1, 0, false},
        {0x04000001, 7, 9, 1, 4, 1, 7, 0, false},
        {0x05000002, 0x80000000, 0, 1, 5, 2, INT32_MIN, 0, false},
        {0x02000020, 0x9ABCDEF0, 0x12345678, 1, 2, 32, 1, 0x123456789ABCDEF0, true},
        {0x69000010, 1, 2, 1, 105, 16, 1, 0x200000001, true},
        {0x02800000, 1, 0, 1, 2, -0x800000, 1, 1, true},
        {0x03FFFFFF, 2, 0, 1, 3, -1, 2, 0, false},
        {0x80000001, 1, 0, 0, 0, 0, 0, 0, false},
        {0xFF000001, 1, 0, 0, 0, 0, 0, 0, false},
        {0x06000001, 1, 0, 0, 0, 0, 0, 0, false},
        {0x00000001, 1, 0, 0, 0, 0, 0, 0, false},
        {0x07000001, 1, 0, 0, 0, 0, 0, 0, false},
        {0x68000001, 1, 0, 0, 0, 0, 0, 0, false},
        {0x6A000001, 1, 0, 0, 0, 0, 0, 0, false},
    };
    for (const auto &c : cases)
    {
        // The slots are filled for each case, even where they must not be copied, so a wrong copy
        // can't pass as zeros.
        const SBMSG::ITEM_REF_EX ex = RefEx(c.head, c.low, c.high, 31000);
        SBMSG::ITEM_REF ref;
        memcpy(&ref, &ex, sizeof(ref));
        for (int form = 0; form < 2; ++form)
        {
            RaITEMINFO item;
            memset(static_cast<void *>(&item), 0x5A, sizeof(item)); // every field is written
            const int result = form ? ItemRefExToItemInfo(ex, item) : ItemRefToItemInfo(ref, item);
            SCOPED_TRACE(testing::Message() << std::hex << c.head << " form " << form);
            EXPECT_EQ(c.result, result);
            EXPECT_EQ(c.kind, item.itemCate);
            EXPECT_EQ(c.type, item.itemType);
            EXPECT_EQ(c.count, item.count);
            EXPECT_EQ(c.serial, item.itemSN);
            EXPECT_EQ(0, item.bEquip | item.bWear | item.bLock | item.periodKind | item.bUse);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(form && c.slots ? 31000 + i : 0, item.stoneSlot[i]);
            if (!c.result)
            {
                EXPECT_TRUE(AllZero(&item, sizeof(item)));
            }
        }
    }
}

// Writing: the count override for kinds 3 to 5, the low 32 bits of a large count, refused kinds
// leaving every byte 0, and slots only for kinds 2 and 105.
TEST(RaItemRefTest, ItemsWriteIntoReferences)
{
    // An override of -1 keeps the item's own count. Kind 1 ignores an override of 3 and writes its
    // full count, while kind 2 ignores its override and writes the serial. Types are cut to 24
    // bits: 0x1234567 with kind 2 gives the head 0x02234567. For kinds 3 to 5 the high word is 0
    // even when the count is -1.
    const struct
    {
        int32_t kind, type;
        int64_t count;
        uint64_t serial;
        int override;
        int result;
        uint32_t head, low, high;
        bool slots;
    } cases[] = {
        {4, 9, 7, 0, -1, 1, 0x04000009, 7, 0, false},
        {4, 9, 7, 0, 1, 1, 0x04000009, 1, 0, false},
        {3, 16, 0x500000003, 0, -1, 1, 0x03000010, 3, 0, false},
        {5, 1, -1, 0, -1, 1, 0x05000001, 0xFFFFFFFF, 0, false},
        {1, 0, 0x100000005, 0, 3, 1, 0x01000000, 5, 1, false},
        {2, 32, 4, 0x123456789ABCDEF0, 2, 1, 0x02000020, 0x9ABCDEF0, 0x12345678, true},
        {105, 16, 1, 0x200000001, -1, 1, 0x69000010, 1, 2, true},
        {3, -1, 2, 0, -1, 1, 0x03FFFFFF, 2, 0, false},
        {2, 0x1234567, 1, 5, -1, 1, 0x02234567, 5, 0, true},
        {7, 100, 3, 0, -1, 0, 0, 0, 0, false},
        {6, 1, 1, 0, -1, 0, 0, 0, 0, false},
        {0, 0, 0, 0, -1, 0, 0, 0, 0, false},
        {12, 1, 1, 0, -1, 0, 0, 0, 0, false},
    };
    for (const auto &c : cases)
    {
        RaITEMINFO item;
        item.itemCate = c.kind;
        item.itemType = c.type;
        item.count = c.count;
        item.itemSN = c.serial;
        for (int i = 0; i < 5; ++i)
            item.stoneSlot[i] = 31000 + i;
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " count " << c.count << " override " << c.override);
        SBMSG::ITEM_REF ref;
        memset(&ref, 0x5A, sizeof(ref));
        EXPECT_EQ(c.result, ItemInfoToItemRef(item, ref, c.override));
        SBMSG::ITEM_REF_EX ex;
        memset(static_cast<void *>(&ex), 0x5A, sizeof(ex));
        EXPECT_EQ(c.result, ItemInfoToItemRefEx(item, ex, c.override));
        const SBMSG::ITEM_REF_EX expected = RefEx(c.head, c.low, c.high, c.slots ? 31000 : 0);
        // Only the size of the short form is compared, so the slots in expected play no part here.
        EXPECT_EQ(0, memcmp(&expected, &ref, sizeof(ref)));
        EXPECT_EQ(0, memcmp(&expected, &ex, sizeof(ex)));
        if (!c.result)
        {
            EXPECT_TRUE(AllZero(&ex, sizeof(ex)));
        }
    }
}

// What is written reads back as the same item.
TEST(RaItemRefTest, WrittenReferencesReadBack)
{
    RaITEMINFO item;
    item.itemCate = 105;
    item.itemType = -5;
    // A reference of kind 105 doesn't carry the count, and reading sets it to 1, so another count
    // here would not survive the round trip.
    item.count = 1;
    item.itemSN = 0xFEDCBA9876543210;
    item.stoneSlot[4] = 7;
    SBMSG::ITEM_REF_EX ex;
    ASSERT_EQ(1, ItemInfoToItemRefEx(item, ex, -1));
    RaITEMINFO back;
    ASSERT_EQ(1, ItemRefExToItemInfo(ex, back));
    EXPECT_EQ(0, memcmp(&item, &back, sizeof(item)));
}
} // namespace
