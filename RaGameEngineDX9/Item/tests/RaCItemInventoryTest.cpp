#include "RaItemTest.h"

#include "RaCItemInventory.h"

#include "TestSupport/DebugCapture.h"

#include <cstdint>
#include <limits>

namespace
{
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

int SerialLo(const RaITEMINFO *item)
{
    return static_cast<int32_t>(item->itemSN & 0xFFFFFFFF);
}

// The inventory as the tests look into it.
class Inventory : public RaCItemInventory
{
  public:
    int GlintPartCount() const
    {
        return m_nGlintPartCount;
    }
    const ItemList &Belongings() const
    {
        return m_BelongingList;
    }
    const ItemList &Glints() const
    {
        return m_GlintItemList;
    }
};

class RaCItemInventoryTest : public RaItemTest
{
  protected:
    void SetUp() override
    {
        Belonging(100, 0x1);
        Belonging(101, 0x2);
        Consumable(300);
        Consumable(301);
        QuestItem(400);
        EnchantItem(500);
        GlintItem(1050, 90);           // no period
        GlintItem(1051, 90, 1, 0, 7);  // period in a unit below 2
        GlintItem(1052, 91, 2, 30, 0); // period in unit 2
        GlintItem(1053, 90, 0, 0, 0);  // same wearable parameter as 1050
        GlintParam(90, 0x4);
        GlintParam(91, 0x8);
        LoadTables();
        m_Inv.SetCreateTexture(1);
    }

    Inventory m_Inv;
};

TEST_F(RaCItemInventoryTest, StacksSumIntoOneEntryWithOneIconAndDropByCount)
{
    EXPECT_EQ(1, m_Inv.AppendConsumable(300, 4));
    EXPECT_EQ(1, m_Inv.AppendConsumable(300, 6));
    ASSERT_EQ(1, m_Inv.GetItemNum(3));
    const RaITEMINFO *entry = m_Inv.GetItemInfo(3, 0);
    EXPECT_EQ(10, entry->count);
    EXPECT_EQ(~uint64_t{0}, entry->itemSN);
    EXPECT_EQ(3, entry->itemCate);
    EXPECT_EQ(1, m_Icons.Refs(3, 300));
    EXPECT_EQ(1, m_Icons.m_nCreated);

    // Refused: type 0, counts of 0 and below; nothing is added.
    EXPECT_EQ(0, m_Inv.AppendConsumable(300, 0));
    EXPECT_EQ(0, m_Inv.AppendConsumable(300, -2));
    EXPECT_EQ(10, m_Inv.GetItemInfo(3, 0)->count);

    // Part of the stack, a type not held, then exactly what is left.
    EXPECT_EQ(1, m_Inv.DropConsumable(300, 3));
    EXPECT_EQ(7, m_Inv.GetItemInfo(3, 0)->count);
    EXPECT_EQ(0, m_Inv.DropConsumable(301, 1));
    EXPECT_EQ(1, m_Inv.DropConsumable(300, 7));
    EXPECT_EQ(0, m_Inv.GetItemNum(3));
    EXPECT_EQ(0, m_Icons.Refs(3, 300));

    // More than held removes the entry too and is no error.
    ASSERT_EQ(1, m_Inv.AppendQuestItem(400, 2));
    EXPECT_EQ(1, m_Inv.DropQuestItem(400, 50));
    EXPECT_EQ(0, m_Inv.GetItemNum(4));
    EXPECT_EQ(0, m_Icons.Refs(4, 400));
}

// Server counts that add up past the 64-bit limit stop at it instead of wrapping to a negative count.
TEST_F(RaCItemInventoryTest, StackCountsAndMoneySaturateInsteadOfWrapping)
{
    ASSERT_EQ(1, m_Inv.AppendEnchantItem(500, kMax - 1));
    EXPECT_EQ(1, m_Inv.AppendEnchantItem(500, 5));
    EXPECT_EQ(kMax, m_Inv.GetItemInfo(5, 0)->count);
    // A negative drop adds; it stops at the limit as well.
    EXPECT_EQ(1, m_Inv.DropEnchantItem(500, std::numeric_limits<int64_t>::min()));
    EXPECT_EQ(kMax, m_Inv.GetItemInfo(5, 0)->count);

    m_Inv.SetMoney(kMax - 10);
    m_Inv.AppendMoney(100);
    EXPECT_EQ(kMax, m_Inv.GetMoney());
    EXPECT_EQ(kMax, m_Inv.GetItemInfo(1, 0)->count);
    m_Inv.SetMoney(5);
    m_Inv.DropMoney(std::numeric_limits<int64_t>::min()); // 5 - min overflows
    EXPECT_EQ(kMax, m_Inv.GetMoney());
    m_Inv.AppendMoney(std::numeric_limits<int64_t>::min());
    EXPECT_EQ(0, m_Inv.GetMoney()); // never below 0
}

TEST_F(RaCItemInventoryTest, MoneyNeverGoesBelowZeroAndHasOneEntryThatIsNotCounted)
{
    EXPECT_EQ(1, m_Inv.SetMoney(-5));
    EXPECT_EQ(0, m_Inv.GetMoney());
    EXPECT_EQ(1, m_Inv.AppendMoney(250));
    EXPECT_EQ(1, m_Inv.AppendMoney(50));
    EXPECT_EQ(1, m_Inv.DropMoney(100));
    EXPECT_EQ(200, m_Inv.GetMoney());
    const RaITEMINFO *money = m_Inv.GetItemInfo(1, 0);
    ASSERT_NE(nullptr, money);
    EXPECT_EQ(1, money->itemCate);
    EXPECT_EQ(1, money->itemType);
    EXPECT_EQ(200, money->count);
    EXPECT_EQ(0u, money->itemSN);
    EXPECT_EQ(nullptr, m_Inv.GetItemInfo(1, 1));
    EXPECT_EQ(0, m_Inv.GetItemNum(1));
    EXPECT_EQ(1, m_Icons.Refs(1, 1));
    EXPECT_EQ(1, m_Icons.m_nCreated);

    EXPECT_EQ(1, m_Inv.DropMoney(1000));
    EXPECT_EQ(0, m_Inv.GetMoney());
    EXPECT_EQ(0, m_Inv.GetItemInfo(1, 0)->count);

    // Through the record: kind 1 is money.
    RaITEMINFO record;
    record.itemCate = 1;
    record.count = 70;
    EXPECT_EQ(1, m_Inv.AppendItem(&record));
    EXPECT_EQ(70, m_Inv.GetMoney());
    EXPECT_EQ(1, m_Inv.DropItem(m_Inv.GetItemInfo(1, 0))); // drops its own count
    EXPECT_EQ(0, m_Inv.GetMoney());
}

TEST_F(RaCItemInventoryTest, QueriesByKindAndPosition)
{
    const int slots[5] = {7, 0, 0, 0, 9};
    ASSERT_EQ(1, m_Inv.AppendBelonging(100, 11, 1, slots));
    ASSERT_EQ(1, m_Inv.AppendBelonging(100, 12, 1, nullptr));
    ASSERT_EQ(1, m_Inv.AppendGlintItem(1050, 21, 2, 3, 0, nullptr));
    ASSERT_EQ(1, m_Inv.AppendConsumable(300, 1));

    // The serial as its two halves.
    const RaITEMINFO *first = m_Inv.GetItemInfo(2, 0);
    EXPECT_EQ(uint64_t{1} << 32 | 11, first->itemSN);
    EXPECT_EQ(1, first->count);
    EXPECT_EQ(9, first->stoneSlot[4]);
    EXPECT_EQ(first, m_Inv.FindItem(2, 11, 1));
    EXPECT_EQ(nullptr, m_Inv.FindItem(2, 11, 2));
    EXPECT_EQ(m_Inv.GetItemInfo(105, 0), m_Inv.FindItem(105, 21, 2));
    EXPECT_EQ(nullptr, m_Inv.FindItem(3, -1, -1));

    // By type: with stone slots for belongings, ignoring them for stackables.
    EXPECT_EQ(m_Inv.GetItemInfo(2, 1), m_Inv.FindItem2(2, 100, m_Inv.GetItemInfo(2, 1)->stoneSlot));
    EXPECT_EQ(first, m_Inv.FindItem2(2, 100, slots));
    EXPECT_EQ(first, m_Inv.FindItem2(2, 100, nullptr));
    const int other[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(nullptr, m_Inv.FindItem2(2, 100, other));
    EXPECT_EQ(m_Inv.GetItemInfo(3, 0), m_Inv.FindItem2(3, 300, other));
    EXPECT_EQ(nullptr, m_Inv.FindItem2(7, 300, nullptr));

    // Positions outside the list, unknown kinds.
    EXPECT_EQ(nullptr, m_Inv.GetItemInfo(2, -1));
    EXPECT_EQ(nullptr, m_Inv.GetItemInfo(2, 2));
    EXPECT_EQ(nullptr, m_Inv.GetItemInfo(7, 0));
    EXPECT_EQ(2, m_Inv.GetItemNum(2));
    EXPECT_EQ(1, m_Inv.GetItemNum(105));
    EXPECT_EQ(0, m_Inv.GetItemNum(7));

    // Removal keeps the order of the others.
    ASSERT_EQ(1, m_Inv.AppendBelonging(101, 13, 1, nullptr));
    EXPECT_EQ(1, m_Inv.DropBelonging(100, 11, 1));
    EXPECT_EQ(0, m_Inv.DropBelonging(100, 11, 1));
    EXPECT_EQ(12, SerialLo(m_Inv.GetItemInfo(2, 0)));
    EXPECT_EQ(13, SerialLo(m_Inv.GetItemInfo(2, 1)));

    // New reinforcement stones for a held item; an unknown serial changes nothing.
    const int stones[5] = {5, 4, 3, 2, 1};
    m_Inv.ChangeReinforceInfo(2, 13, 1, stones);
    EXPECT_EQ(5, m_Inv.GetItemInfo(2, 1)->stoneSlot[0]);
    m_Inv.ChangeReinforceInfo(2, 99, 1, other);
    EXPECT_EQ(5, m_Inv.GetItemInfo(2, 1)->stoneSlot[0]);
}

TEST_F(RaCItemInventoryTest, AppendAndDropByRecordDispatchOnTheKind)
{
    RaITEMINFO record;
    record.itemCate = 105;
    record.itemType = 1050;
    record.itemSN = uint64_t{3} << 32 | 8;
    record.count = (int64_t{1} << 32) + 5; // only the low 32 bits count
    record.stoneSlot[2] = 6;
    record.bUse = 1;
    ASSERT_EQ(1, m_Inv.AppendItem(&record));
    const RaITEMINFO *premium = m_Inv.GetItemInfo(105, 0);
    EXPECT_EQ(5, premium->count);
    EXPECT_EQ(0, premium->bUse); // never set by an append
    EXPECT_EQ(6, premium->stoneSlot[2]);
    EXPECT_EQ(1, m_Inv.DropItem(105, 0, 2, 8, 3));
    EXPECT_EQ(3, m_Inv.GetItemInfo(105, 0)->count);
    EXPECT_EQ(1, m_Inv.DropItem(m_Inv.GetItemInfo(105, 0))); // its whole count
    EXPECT_EQ(0, m_Inv.GetItemNum(105));

    record = {};
    record.itemCate = 2;
    record.itemType = 101;
    record.itemSN = 77;
    ASSERT_EQ(1, m_Inv.AppendItem(&record));
    record.itemCate = 4;
    record.itemType = 400;
    record.count = 2;
    ASSERT_EQ(1, m_Inv.AppendItem(&record));
    EXPECT_EQ(1, m_Inv.GetItemNum(2));
    EXPECT_EQ(1, m_Inv.GetItemNum(4));
    record.itemCate = 6;
    EXPECT_EQ(0, m_Inv.AppendItem(&record));
    EXPECT_EQ(0, m_Inv.DropItem(&record));
    EXPECT_EQ(0, m_Inv.AppendItem(nullptr));
    EXPECT_EQ(0, m_Inv.AppendItem(7, 1, 1, -1, -1, nullptr));
    EXPECT_EQ(1, m_Inv.DropItem(m_Inv.GetItemInfo(2, 0)));
    EXPECT_EQ(1, m_Inv.DropItem(4, 400, 2, -1, -1));
    EXPECT_EQ(0, m_Inv.GetItemNum(2) + m_Inv.GetItemNum(4));
}

// The server's removals go through DropItem: a count below zero would add to the stack or the money,
// so it is refused with a line and nothing changes.
TEST_F(RaCItemInventoryTest, ARemovalCountBelowZeroIsRefusedAndLogged)
{
    ASSERT_EQ(1, m_Inv.AppendConsumable(300, 5));
    ASSERT_EQ(1, m_Inv.AppendQuestItem(400, 5));
    ASSERT_EQ(1, m_Inv.AppendEnchantItem(500, 5));
    m_Inv.SetMoney(50);
    const struct
    {
        int kind, type;
    } cases[] = {{1, 0}, {3, 300}, {4, 400}, {5, 500}};
    for (const auto &c : cases)
        for (int64_t count : {int64_t{-1}, std::numeric_limits<int64_t>::min()})
        {
            DebugCapture log;
            EXPECT_EQ(0, m_Inv.DropItem(c.kind, c.type, count, -1, -1)) << c.kind;
            EXPECT_NE(std::string::npos, log.Text().find("refused the removal count")) << log.Text();
        }
    EXPECT_EQ(5, m_Inv.GetItemInfo(3, 0)->count);
    EXPECT_EQ(5, m_Inv.GetItemInfo(4, 0)->count);
    EXPECT_EQ(5, m_Inv.GetItemInfo(5, 0)->count);
    EXPECT_EQ(50, m_Inv.GetMoney());
    // A count of zero or more still removes.
    EXPECT_EQ(1, m_Inv.DropItem(3, 300, 2, -1, -1));
    EXPECT_EQ(3, m_Inv.GetItemInfo(3, 0)->count);
}

// The log texts carry Korean words; the log writes them in the system code page.
TEST_F(RaCItemInventoryTest, UnknownTypesAreLoggedInTheSystemCodePageAndRefused)
{
    DebugCapture log;
    EXPECT_EQ(0, m_Inv.AppendBelonging(0, 1, 0, nullptr)); // no line for type 0
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(0, m_Inv.AppendBelonging(9, 1, 0, nullptr));
    EXPECT_EQ(0, m_Inv.AppendConsumable(9, 1));
    EXPECT_EQ(0, m_Inv.AppendQuestItem(9, 1));
    EXPECT_EQ(0, m_Inv.AppendEnchantItem(9, 1));
    EXPECT_EQ(0, m_Inv.AppendGlintItem(9, 1, 0, 1, 0, nullptr));
    const std::string text = log.Text();
    for (const std::u16string &line :
         {std::u16string(u"AppendBelonging : iItemType = 9이 아이템 테이블에 없다.\n"),
          std::u16string(u"Consumable Appended : iItemType = 9 아이템이 테이블에 없다.\n"),
          std::u16string(u"QuestItem Appended : iItemType = 9 아이템이 테이블에 없다.\n"),
          std::u16string(u"EnchantItem Appended : iItemType = 9 아이템이 테이블에 없다.\n"),
          std::u16string(u"GlintItem Appended : iItemType = 9 아이템이 테이블에 없다.\n")})
        EXPECT_NE(std::string::npos, text.find(Cp949(line))) << text;
    EXPECT_EQ(0, m_Inv.GetItemNum(2) + m_Inv.GetItemNum(3) + m_Inv.GetItemNum(4) + m_Inv.GetItemNum(5) +
                     m_Inv.GetItemNum(105));
    EXPECT_EQ(0, m_Icons.m_nCreated);
}

TEST_F(RaCItemInventoryTest, PeriodKindComesFromThePremiumRecord)
{
    const struct
    {
        int type;
        int periodKind;
    } cases[] = {{1050, 1}, {1051, 2}, {1052, 3}};
    for (const auto &c : cases)
    {
        ASSERT_EQ(1, m_Inv.AppendGlintItem(c.type, c.type, 0, 1, 1, nullptr));
        const RaITEMINFO *item = m_Inv.FindItem(105, c.type, 0);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(c.periodKind, item->periodKind) << c.type;
        EXPECT_EQ(1, item->bUse);
    }
}

TEST_F(RaCItemInventoryTest, IconsStayOffAfterClearUntilSwitchedOnAndFinishGivesEveryOneBack)
{
    m_Inv.AppendConsumable(300, 1);
    m_Inv.Clear();
    EXPECT_EQ(0, m_Inv.GetItemNum(3));
    const int created = m_Icons.m_nCreated;
    m_Inv.AppendConsumable(300, 1);
    m_Inv.SetMoney(4);
    EXPECT_EQ(created, m_Icons.m_nCreated);
    m_Inv.DropConsumable(300, 1);
    EXPECT_EQ(0, m_Icons.m_nReleased);
    m_Inv.Clear();
    m_Icons.m_Refs.clear();

    m_Inv.SetCreateTexture(1);
    m_Inv.SetMoney(9);
    m_Inv.AppendBelonging(100, 1, 0, nullptr);
    m_Inv.AppendBelonging(100, 2, 0, nullptr);
    m_Inv.AppendConsumable(300, 2);
    m_Inv.AppendQuestItem(400, 2);
    m_Inv.AppendEnchantItem(500, 2);
    m_Inv.AppendGlintItem(1050, 5, 0, 1, 0, nullptr);
    EXPECT_EQ(2, m_Icons.Refs(2, 100));
    EXPECT_EQ(1, m_Icons.Refs(105, 1050));
    EXPECT_EQ(1, m_Inv.Finish());
    EXPECT_TRUE(m_Icons.AllReturned());
    EXPECT_EQ(0, m_Inv.GetMoney());
    EXPECT_EQ(nullptr, m_Inv.GetItemInfo(1, 0));
    EXPECT_EQ(0, m_Inv.GetItemNum(2));
    // Finish cleared the switch as well.
    m_Inv.AppendConsumable(300, 1);
    EXPECT_EQ(0, m_Icons.Refs(3, 300));
}

// Without the 3D library's table the inventory says so once and keeps its items all the same.
TEST_F(RaCItemInventoryTest, WithoutAnIconTableTheItemsAreKeptAndThatIsLoggedOnce)
{
    m_Engine.SetIIconTexDB(nullptr);
    DebugCapture log;
    EXPECT_EQ(1, m_Inv.AppendConsumable(300, 1));
    EXPECT_EQ(1, m_Inv.AppendConsumable(301, 1));
    EXPECT_EQ(1, m_Inv.DropConsumable(300, 1));
    EXPECT_EQ(1, m_Inv.GetItemNum(3));
    const std::string text = log.Text();
    const std::string line = "no icon texture DB";
    ASSERT_NE(std::string::npos, text.find(line)) << text;
    EXPECT_EQ(std::string::npos, text.find(line, text.find(line) + 1)) << text;
}

TEST_F(RaCItemInventoryTest, GlintEqualUseValueCopiesOtherPremiumItemsInUseOfTheSameParameter)
{
    m_Inv.AppendGlintItem(1050, 1, 0, 1, 1, nullptr); // the item asked about
    m_Inv.AppendGlintItem(1053, 2, 0, 1, 1, nullptr); // same parameter, in use: copied
    m_Inv.AppendGlintItem(1053, 3, 0, 1, 0, nullptr); // same parameter, not in use
    m_Inv.AppendGlintItem(1052, 4, 0, 1, 1, nullptr); // other parameter
    m_Inv.AppendGlintItem(1051, 5, 0, 1, 1, nullptr); // same parameter, in use: copied
    RaCItemInventory::ItemList *list = m_Inv.GetGlintEqualUseValueList();

    EXPECT_EQ(1, m_Inv.AppendGlintEqualUseValue(m_Inv.FindItem(105, 1, 0)));
    ASSERT_EQ(2u, list->size());
    EXPECT_EQ(2u, (*list)[0].itemSN);
    EXPECT_EQ(5u, (*list)[1].itemSN);
    EXPECT_NE(m_Inv.FindItem(105, 2, 0), &(*list)[0]); // copies, not the entries
    EXPECT_EQ(5, m_Inv.GetItemNum(105));

    // A copy of the list asked about again: the list is emptied first, the item read before.
    EXPECT_EQ(1, m_Inv.AppendGlintEqualUseValue(&(*list)[0]));
    ASSERT_EQ(2u, list->size());
    EXPECT_EQ(1u, (*list)[0].itemSN);
    EXPECT_EQ(5u, (*list)[1].itemSN);

    // Failures empty the list all the same.
    RaITEMINFO belonging;
    belonging.itemCate = 2;
    belonging.itemType = 100;
    EXPECT_EQ(0, m_Inv.AppendGlintEqualUseValue(&belonging));
    EXPECT_TRUE(list->empty());
    m_Inv.AppendGlintEqualUseValue(m_Inv.FindItem(105, 1, 0));
    EXPECT_EQ(0, m_Inv.AppendGlintEqualUseValue(nullptr));
    EXPECT_TRUE(list->empty());
    // Clear keeps this list; it holds copies only.
    m_Inv.AppendGlintEqualUseValue(m_Inv.FindItem(105, 1, 0));
    m_Inv.Clear();
    EXPECT_EQ(2u, list->size());
}
} // namespace
