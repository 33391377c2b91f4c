/*
 * Checks a container that holds one money amount, single items told apart by serial, and counted
 * stacks, under kinds 1, 2, 3 and 5. Each test drives the locker through its calls, then compares
 * what the getters report with the icon references counted in m_Icons. The fixture fills the
 * global item tables first, because an append refuses a type without a row there. Expected numbers
 * depend on the calls made earlier in the same test, so the order of lines matters.
 */
#include "RaItemTest.h"

#include "RaCItemLocker.h"

#include "TestSupport/DebugCapture.h"

#include <cstdint>
#include <limits>

namespace
{
class RaCItemLockerTest : public RaItemTest
{
  protected:
    void SetUp() override
    {
        Belonging(100, 0x1);
        Consumable(300);
        Consumable(301);
        EnchantItem(500);
        // The locker refuses kinds 4 and 105, yet their types get rows, so a refusal in these
        // tests comes from the kind and not from an unknown type.
        QuestItem(400);
        GlintItem(1050, 0);
        // Must come after the rows above, since it loads only what has been written so far.
        LoadTables();
    }

    // Destroyed before the engine and the icon ledger, which are members of the base class.
    RaCItemLocker m_Locker;
};

TEST_F(RaCItemLockerTest, MoneyStaysWithinZeroAndTheLimitsOfItsWidth)
{
    EXPECT_EQ(1, m_Locker.SetMoney(-1));
    EXPECT_EQ(0, m_Locker.GetMoney());
    ASSERT_NE(nullptr, m_Locker.GetItemInfo(1, 0)); // the money entry once money was set
    EXPECT_EQ(1, m_Locker.GetItemInfo(1, 0)->itemCate);
    EXPECT_EQ(1, m_Locker.GetItemInfo(1, 0)->itemType);
    EXPECT_EQ(nullptr, m_Locker.GetItemInfo(1, 1));
    EXPECT_EQ(0, m_Locker.GetItemNum(1));

    m_Locker.AppendMoney(500);
    m_Locker.DropMoney(200);
    EXPECT_EQ(300, m_Locker.GetMoney());
    EXPECT_EQ(300, m_Locker.GetItemInfo(1, 0)->count);
    // 300 - 301 would be -1, so the amount is held at 0 and the call takes what is there.
    m_Locker.DropMoney(301);
    EXPECT_EQ(0, m_Locker.GetMoney());

    // m_nMoney + amount past the 32-bit limit stops there.
    const int32_t max = std::numeric_limits<int32_t>::max();
    m_Locker.SetMoney(max - 1);
    m_Locker.AppendMoney(10);
    EXPECT_EQ(max, m_Locker.GetMoney());
    EXPECT_EQ(max, m_Locker.GetItemInfo(1, 0)->count);
    // Dropping a negative amount adds: the sum lies far above the limit, so the money stays at it.
    m_Locker.DropMoney(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(max, m_Locker.GetMoney());
    // 2147483647 - 2147483648 is -1, which becomes 0.
    m_Locker.AppendMoney(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(0, m_Locker.GetMoney());
    EXPECT_EQ(1, m_Icons.Refs(1, 1)); // one entry, one icon
}

TEST_F(RaCItemLockerTest, StacksAndBelongingsFollowTheInventorysRules)
{
    EXPECT_EQ(0, m_Locker.AppendConsumable(300, 0)); // a count of 0 is refused
    EXPECT_EQ(0, m_Locker.GetItemNum(3));
    EXPECT_EQ(1, m_Locker.AppendConsumable(300, 5));
    EXPECT_EQ(1, m_Locker.AppendConsumable(300, 5));
    ASSERT_EQ(1, m_Locker.GetItemNum(3));
    EXPECT_EQ(10, m_Locker.GetItemInfo(3, 0)->count);
    EXPECT_EQ(1, m_Icons.Refs(3, 300));

    EXPECT_EQ(1, m_Locker.DropConsumable(300, 4));
    EXPECT_EQ(6, m_Locker.FindItem2(3, 300)->count);
    EXPECT_EQ(0, m_Locker.DropConsumable(301, 1));
    EXPECT_EQ(1, m_Locker.DropConsumable(300, 60)); // more than held: gone, no error
    EXPECT_EQ(0, m_Locker.GetItemNum(3));
    EXPECT_EQ(0, m_Icons.Refs(3, 300));

    // Counts add in 64 bits and stop at the limit.
    ASSERT_EQ(1, m_Locker.AppendEnchantItem(500, 1));
    RaITEMINFO *enchant = m_Locker.FindItem2(5, 500);
    // FindItem2 returns the live entry, so writing through it puts the stack one below the limit.
    // Adding 7 would pass the limit by 6.
    enchant->count = std::numeric_limits<int64_t>::max() - 1;
    EXPECT_EQ(1, m_Locker.AppendEnchantItem(500, 7));
    EXPECT_EQ(std::numeric_limits<int64_t>::max(), m_Locker.FindItem2(5, 500)->count);

    const int slots[5] = {0, 0, 8, 0, 0};
    EXPECT_EQ(0, m_Locker.AppendBelonging(0, 1, 0, slots));
    ASSERT_EQ(1, m_Locker.AppendBelonging(100, 1, 2, slots));
    ASSERT_EQ(1, m_Locker.AppendBelonging(100, 3, 2, nullptr));
    const RaITEMINFO *first = m_Locker.FindItem(2, 1, 2);
    ASSERT_NE(nullptr, first);
    // The two serial arguments are the low and the high half: 1 and 2 give 4294967297.
    EXPECT_EQ(uint64_t{2} << 32 | 1, first->itemSN);
    EXPECT_EQ(8, first->stoneSlot[2]);
    EXPECT_EQ(nullptr, m_Locker.FindItem(3, 1, 2));
    // The low half matches but the high half is 3, not 2, so nothing is removed.
    EXPECT_EQ(0, m_Locker.DropBelonging(100, 1, 3));
    EXPECT_EQ(1, m_Locker.DropBelonging(100, 1, 2));
    EXPECT_EQ(3u, m_Locker.GetItemInfo(2, 0)->itemSN & 0xFFFFFFFF);
    // Two belongings of one type took two references, and the drop gave one back.
    EXPECT_EQ(1, m_Icons.Refs(2, 100));
}

TEST_F(RaCItemLockerTest, KindsOutsideTheLockerAreNotCountedOrFound)
{
    m_Locker.AppendConsumable(300, 1);
    // Type 300 is held under kind 3, so a lookup that ignored the kind would find it here.
    for (int kind : {1, 4, 7, 105})
    {
        EXPECT_EQ(0, m_Locker.GetItemNum(kind)) << kind;
        EXPECT_EQ(nullptr, m_Locker.FindItem2(kind, 300)) << kind;
    }
    EXPECT_EQ(nullptr, m_Locker.GetItemInfo(4, 0));
    EXPECT_EQ(nullptr, m_Locker.GetItemInfo(3, -1));
    EXPECT_EQ(nullptr, m_Locker.GetItemInfo(3, 1));

    // Records of kinds the locker does not keep are refused.
    RaITEMINFO record;
    for (int kind : {4, 105, 6})
    {
        record.itemCate = kind;
        record.itemType = kind == 4 ? 400 : 1050;
        record.count = 1;
        EXPECT_EQ(0, m_Locker.AppendItem(&record)) << kind;
        EXPECT_EQ(0, m_Locker.DropItem(&record)) << kind;
    }
}

TEST_F(RaCItemLockerTest, RecordsMoveInAndOutByKindWithTheLow32BitsOfTheirCount)
{
    RaITEMINFO record;
    record.itemCate = 1;
    // 4294967336 in full; its low 32 bits are 40.
    record.count = (int64_t{1} << 32) + 40;
    EXPECT_EQ(1, m_Locker.AppendItem(&record));
    EXPECT_EQ(40, m_Locker.GetMoney());
    record.itemCate = 3;
    record.itemType = 300;
    record.count = (int64_t{1} << 32) + 9;
    EXPECT_EQ(1, m_Locker.AppendItem(&record));
    EXPECT_EQ(9, m_Locker.FindItem2(3, 300)->count);
    record.itemCate = 2;
    record.itemType = 100;
    // The record is reused, so it still carries the consumable's count; a belonging is identified
    // by its serial, here low half 55 and high half 0.
    record.itemSN = 55;
    EXPECT_EQ(1, m_Locker.AppendItem(&record));
    record.itemCate = 5;
    record.itemType = 500;
    record.count = 2;
    EXPECT_EQ(1, m_Locker.AppendItem(&record));

    // Taken out with the locker's own records.
    EXPECT_EQ(1, m_Locker.DropItem(m_Locker.GetItemInfo(2, 0)));
    // An entry passed as the record names its whole count, 9 here, so the stack ends at zero and
    // is removed.
    EXPECT_EQ(1, m_Locker.DropItem(m_Locker.GetItemInfo(3, 0)));
    EXPECT_EQ(1, m_Locker.DropItem(m_Locker.GetItemInfo(5, 0)));
    EXPECT_EQ(1, m_Locker.DropItem(m_Locker.GetItemInfo(1, 0)));
    EXPECT_EQ(0, m_Locker.GetItemNum(2) + m_Locker.GetItemNum(3) + m_Locker.GetItemNum(5));
    EXPECT_EQ(0, m_Locker.GetMoney());
    EXPECT_EQ(0, m_Locker.DropItem(nullptr));
}

TEST_F(RaCItemLockerTest, UnknownTypesAreLoggedAndRefused)
{
    // Has to exist before the appends whose lines it collects.
    DebugCapture log;
    EXPECT_EQ(0, m_Locker.AppendBelonging(9, 1, 0, nullptr));
    EXPECT_EQ(0, m_Locker.AppendConsumable(9, 1));
    EXPECT_EQ(0, m_Locker.AppendEnchantItem(9, 1));
    const std::string text = log.Text();
    for (const std::u16string &line :
         {std::u16string(u"AppendBelonging : iItemType = 9이 아이템 테이블에 없다.\n"),
          std::u16string(u"Consumable Appended : iItemType = 9 아이템이 테이블에 없다.\n"),
          std::u16string(u"EnchantItem Appended : iItemType = 9 아이템이 테이블에 없다.\n")})
        EXPECT_NE(std::string::npos, text.find(Cp949(line))) << text;
    EXPECT_EQ(0, m_Locker.GetItemNum(2) + m_Locker.GetItemNum(3) + m_Locker.GetItemNum(5));
    // A refused append must not take an icon reference, or nothing would give it back.
    EXPECT_EQ(0, m_Icons.m_nCreated);
}

TEST_F(RaCItemLockerTest, FinishReleasesEveryIconAndLeavesAnEmptyLockerWithIdZero)
{
    m_Locker.SetID(42);
    EXPECT_EQ(42, m_Locker.GetID());
    m_Locker.SetMoney(10);
    m_Locker.AppendBelonging(100, 1, 0, nullptr);
    m_Locker.AppendBelonging(100, 2, 0, nullptr);
    m_Locker.AppendConsumable(300, 3);
    m_Locker.AppendEnchantItem(500, 3);
    EXPECT_EQ(2, m_Icons.Refs(2, 100));
    EXPECT_EQ(1, m_Locker.Finish());
    EXPECT_TRUE(m_Icons.AllReturned());
    // Money, two belongings and two stacks make five; a stack of 3 holds one reference, not three.
    EXPECT_EQ(5, m_Icons.m_nReleased);
    EXPECT_EQ(0, m_Locker.GetID());
    EXPECT_EQ(0, m_Locker.GetMoney());
    EXPECT_EQ(nullptr, m_Locker.GetItemInfo(1, 0));
    EXPECT_EQ(0, m_Locker.GetItemNum(2) + m_Locker.GetItemNum(3) + m_Locker.GetItemNum(5));
    // Clear forgets without giving icons back.
    m_Locker.AppendConsumable(300, 1);
    m_Locker.Clear();
    // Finish had brought this to 0. The append after it took a new reference with no switch to
    // turn on, unlike the inventory, and Clear leaves it outstanding.
    EXPECT_EQ(1, m_Icons.Refs(3, 300));
}
} // namespace
