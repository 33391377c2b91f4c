#include "RaItemTest.h"

#include "RaCItemInventory.h"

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
} // namespace
