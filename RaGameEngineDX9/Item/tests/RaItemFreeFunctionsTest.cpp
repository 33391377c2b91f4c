#include "RaItemTest.h"

#include "RaCItemInventory.h"
#include "RaItemMath.h"

namespace
{
// Stones 30001 to 30006 (consumables too, 30006 barred from trading; 30007 only a stone) with
// effects of ranks 5, 9, 9, 2; stone 30005 names an effect without a record.
class RaItemFreeFunctionsTest : public RaItemTest
{
  protected:
    void SetUp() override
    {
        RSEffect(71, 5);
        RSEffect(72, 9);
        RSEffect(73, 9);
        RSEffect(74, 2);
        Stone(30001, 71);
        Stone(30002, 72);
        Stone(30003, 73);
        Stone(30004, 74);
        Stone(30005, 99);
        Stone(30006, 0);
        Stone(30007, 71);
        for (int id = 30001; id <= 30005; ++id)
            Consumable(id);
        Consumable(30006, 1);
        Belonging(100, 0x1);
        Belonging(101, 0x1, 0, 0, 1); // barred from trading
        Belonging(102, 0x1, 0, 0, 6); // other restrictions only
        QuestItem(400);
        EnchantItem(500);
        GlintItem(600, 0);
        LoadTables();
    }
};

TEST_F(RaItemFreeFunctionsTest, TheHighestRankedStoneEffectShowsAndTheEarlierSlotWinsATie)
{
    const struct
    {
        int slots[5];
        int effect;
    } cases[] = {
        {{0, 0, 0, 0, 0}, 0},
        {{30001, 0, 0, 0, 0}, 71},
        {{30001, 30002, 30003, 0, 0}, 72}, // ranks 5, 9, 9: the earlier 9
        {{30003, 30002, 0, 0, 0}, 73},
        {{30004, 0, 0, 0, 30002}, 72},
        {{-5, 30005, 30006, 12345, 30004}, 74}, // skipped: negative, no effect record, effect 0, no stone
        {{30005, 30006, 0, 0, 0}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.effect, GetHighRSEffect(c.slots)) << c.slots[0] << " " << c.slots[1];
    EXPECT_EQ(0, GetHighRSEffect(nullptr));
}

TEST_F(RaItemFreeFunctionsTest, ABelongingIsTradableOnlyWhenItsRecordAndEveryStoneAllowIt)
{
    const struct
    {
        int kind;
        int type;
        int slots[5];
        int tradable;
    } cases[] = {
        {2, 100, {0, 0, 0, 0, 0}, 1},         {2, 102, {30001, 0, 30002, 0, 0}, 1},
        {2, 101, {0, 0, 0, 0, 0}, 0},         // the record bars it
        {2, 999, {0, 0, 0, 0, 0}, 0},         // no record
        {2, 100, {0, 30006, 0, 0, 0}, 0},     // a stone that bars trading
        {2, 100, {30001, 0, 0, 0, 30007}, 0}, // a stone without a consumable record
        {2, 100, {-3, 0, 0, 0, 0}, 0},        // a value that names nothing
        {3, 30001, {0, 0, 0, 0, 0}, 0},       // not a belonging
        {105, 100, {0, 0, 0, 0, 0}, 0},
    };
    for (const auto &c : cases)
    {
        RaITEMINFO item;
        item.itemCate = c.kind;
        item.itemType = c.type;
        for (int i = 0; i < 5; ++i)
            item.stoneSlot[i] = c.slots[i];
        EXPECT_EQ(c.tradable, IsBelongingTradable(&item)) << c.kind << " " << c.type << " " << c.slots[1];
    }
    EXPECT_EQ(0, IsBelongingTradable(nullptr));
}

// A kept copy finds its live record by its identity, also after the lists moved their records: money
// the money entry, belongings and premium items by serial, stacks by kind and type; nothing for
// other kinds, a serial the inventory lacks, no item or no inventory.
TEST_F(RaItemFreeFunctionsTest, AKeptCopyFindsItsLiveInventoryRecordByItsIdentity)
{
    RaCItemInventory inventory;
    ASSERT_EQ(1, inventory.AppendMoney(5000));
    ASSERT_EQ(1, inventory.AppendItem(2, 100, 1, 7, 0, nullptr));
    ASSERT_EQ(1, inventory.AppendItem(3, 30001, 4, 0, 0, nullptr));
    ASSERT_EQ(1, inventory.AppendItem(4, 400, 2, 0, 0, nullptr));
    ASSERT_EQ(1, inventory.AppendItem(5, 500, 3, 0, 0, nullptr));
    ASSERT_EQ(1, inventory.AppendItem(105, 600, 1, 9, 0, nullptr));
    const struct
    {
        int kind;
        int type;
        uint64_t serial;
        int64_t liveCount; // -1: none found
    } cases[] = {
        {1, 0, 0, 5000},
        {2, 999, RaSerial(7, 0), 1}, // by serial, whatever the copy's type
        {2, 100, RaSerial(8, 0), -1},
        {3, 30001, 0, 4},
        {4, 400, 0, 2},
        {5, 500, 0, 3},
        {5, 501, 0, -1},
        {105, 600, RaSerial(9, 0), 1},
        {7, 100, 0, -1},
        {6, 100, 0, -1},
    };
    // More consumables move the list's records before the copies look.
    for (int id = 30002; id <= 30005; ++id)
        ASSERT_EQ(1, inventory.AppendItem(3, id, 1, 0, 0, nullptr));
    for (const auto &c : cases)
    {
        RaITEMINFO copy;
        copy.itemCate = c.kind;
        copy.itemType = c.type;
        copy.itemSN = c.serial;
        const RaITEMINFO *live = FindInventoryItem(&inventory, &copy);
        if (c.liveCount < 0)
        {
            EXPECT_EQ(nullptr, live) << c.kind << " " << c.type;
            continue;
        }
        ASSERT_NE(nullptr, live) << c.kind << " " << c.type;
        EXPECT_EQ(c.kind, live->itemCate);
        EXPECT_EQ(c.liveCount, live->count) << c.kind << " " << c.type;
    }
    RaITEMINFO money;
    money.itemCate = 1;
    EXPECT_EQ(nullptr, FindInventoryItem(nullptr, &money));
    EXPECT_EQ(nullptr, FindInventoryItem(&inventory, nullptr));
}
} // namespace
