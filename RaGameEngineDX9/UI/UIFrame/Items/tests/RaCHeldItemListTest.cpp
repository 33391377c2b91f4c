// The held-items list on an engine with the UI manager, whose UI object slot 1 holds an inventory
// of consumables and belongings (their records written with the table writer): counts taken and
// given back, whole items held and released, the list's activity, the restore of everything, and
// entries that find their live records again after the inventory moved or dropped them.
#include "RaCHeldItemList.h"
#include "RaCItemDB.h"
#include "RaCItemInventory.h"
#include "RaCUIMgr.h"
#include "RaItemMath.h"
#include "RaUITestUtil.h"
#include "SbTableWriter.h"

#include "DecryptManager.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
enum
{
    CONSUMABLE = 3,
    BELONGING = 2,
    POTION = 30001,
    SWORD = 100,
};

class RaCHeldItemListTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SbTableWriter consumables;
        for (int id = POTION; id < POTION + 20; ++id)
            consumables.AddInt(id)
                .AddCharString("co")
                .AddWordString(u"consumable")
                .AddWordString(u"")
                .AddWordString(u"")
                .AddInt(0)
                .AddInt(0)
                .AddInt(0)
                .AddInt(0)
                .EndRow();
        SbTableWriter belongings;
        belongings.AddInt(SWORD).AddCharString("be").AddWordString(u"belonging").AddWordString(u"");
        for (int value : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0})
            belongings.AddInt(value);
        belongings.EndRow();
        g_RaCItemDB.Reload();
        Load(RaCItemDB::TABLE_CONSUMABLES, consumables);
        Load(RaCItemDB::TABLE_BELONGINGS, belongings);
        m_pUI = new RaCUIMgr;
        m_Engine.Add(m_pUI);
        m_pUI->SetUIObjectSlot(SLOT_INVENTORY, 5, &m_Inventory);
        ASSERT_EQ(1, m_Inventory.AppendItem(CONSUMABLE, POTION, 10, 0, 0, nullptr));
        m_List.Reset();
    }
    void TearDown() override
    {
        m_pUI->ClearUIObjectSlot(SLOT_INVENTORY);
        g_RaCItemDB.Reload();
    }
    void Load(int table, SbTableWriter &writer)
    {
        const std::string plain = writer.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
    }
    RaITEMINFO *Potion()
    {
        return m_Inventory.FindItem2(CONSUMABLE, POTION, nullptr);
    }
    RaITEMINFO *Sword(int serial)
    {
        return m_Inventory.FindItem(BELONGING, serial, 0);
    }
    // Count, hold count and in-use flag of a live record.
    static std::string State(const RaITEMINFO *item)
    {
        if (!item)
            return "gone";
        return std::to_string(item->count) + "/" + std::to_string(item->bLock) + "/" + std::to_string(item->bWear);
    }

    static constexpr int SLOT_INVENTORY = 1;
    RaUITestEngine m_Engine;
    RaCUIMgr *m_pUI = nullptr; // the engine's
    RaCItemInventory m_Inventory;
    RaCHeldItemList m_List;
};

TEST_F(RaCHeldItemListTest, AStackIsTakenAndGivenBackPieceByPiece)
{
    EXPECT_EQ(&m_List, RaCHeldItemList::GetInstance());
    // Each step: the count given (negative: back), then the potion's count/hold count/in use and
    // the list's length.
    const struct
    {
        int64_t count;
        const char *state;
        size_t entries;
    } steps[] = {
        {3, "7/0/0", 1},
        {7, "0/1/1", 1},   // all of it: held whole
        {-2, "2/0/0", 1},  // some back
        {-8, "10/0/0", 0}, // all back: the entry goes
    };
    for (const auto &step : steps)
    {
        // The list is handed copies as well as the live record.
        const RaITEMINFO copy = *Potion();
        m_List.HoldItem(step.count < 0 ? &copy : Potion(), step.count);
        EXPECT_EQ(step.state, State(Potion())) << step.count;
        EXPECT_EQ(step.entries, m_List.GetCount()) << step.count;
    }
}

TEST_F(RaCHeldItemListTest, WholeItemsAreHeldAndTheFirstHeldOfTheSameKindIsReleased)
{
    const int stones[5] = {0, 30005, 0, 0, 0};
    ASSERT_EQ(1, m_Inventory.AppendItem(BELONGING, SWORD, 1, 11, 0, stones));
    ASSERT_EQ(1, m_Inventory.AppendItem(BELONGING, SWORD, 1, 12, 0, stones));
    ASSERT_EQ(1, m_Inventory.AppendItem(BELONGING, SWORD, 1, 13, 0, nullptr));
    // A sword not held changes nothing when given back.
    m_List.HoldItem(Sword(13), -1);
    EXPECT_EQ("1/0/0", State(Sword(13)));
    m_List.HoldItem(Sword(11), 1);
    m_List.HoldItem(Sword(12), 1);
    EXPECT_EQ("1/1/1", State(Sword(11)));
    EXPECT_EQ("1/1/1", State(Sword(12)));
    EXPECT_EQ(2u, m_List.GetCount());
    // Given back, the second sword releases the first held of the same type and stones.
    m_List.HoldItem(Sword(12), -1);
    EXPECT_EQ("1/0/0", State(Sword(11)));
    EXPECT_EQ("1/1/1", State(Sword(12)));
    EXPECT_EQ(1u, m_List.GetCount());
    // Another sword's stones differ: nothing is released.
    m_List.HoldItem(Sword(13), -1);
    EXPECT_EQ(1u, m_List.GetCount());
    m_List.HoldItem(Sword(12), -1);
    EXPECT_EQ("1/0/0", State(Sword(12)));
    EXPECT_EQ(0u, m_List.GetCount());
}

TEST_F(RaCHeldItemListTest, WhatIsUniqueIsHeldWhole)
{
    const struct
    {
        int kind;
        int useKind;
        bool unique;
    } cases[] = {{1, 0, false}, {2, 0, true},   {3, 0, false},   {4, 0, false},  {5, 0, false},
                 {7, 0, true},  {105, 2, true}, {105, 1, false}, {105, 3, false}};
    for (const auto &c : cases)
    {
        RaITEMINFO item;
        item.itemCate = c.kind;
        item.periodKind = c.useKind;
        EXPECT_EQ(c.unique, RaCHeldItemList::IsUnique(item)) << c.kind << " " << c.useKind;
    }
}

TEST_F(RaCHeldItemListTest, RestoreAllGivesEverythingBackOnlyWhileActiveAndWithAnInventory)
{
    ASSERT_EQ(1, m_Inventory.AppendItem(BELONGING, SWORD, 1, 11, 0, nullptr));
    m_List.HoldItem(Potion(), 4);
    m_List.HoldItem(Sword(11), 1);
    // Without the inventory the lists stay as they are.
    m_pUI->ClearUIObjectSlot(SLOT_INVENTORY);
    m_List.RestoreAll();
    EXPECT_EQ(2u, m_List.GetCount());
    m_pUI->SetUIObjectSlot(SLOT_INVENTORY, 5, &m_Inventory);
    // Inactive, nothing changes: no hold, no restore.
    m_List.Deactivate();
    m_List.HoldItem(Potion(), 1);
    m_List.RestoreAll();
    EXPECT_EQ("6/0/0", State(Potion()));
    EXPECT_EQ(2u, m_List.GetCount());
    EXPECT_EQ(0, m_List.IsActive());
    m_List.Reset();
    EXPECT_EQ(0u, m_List.GetCount());
    EXPECT_EQ("1/1/1", State(Sword(11))) << "a reset gives nothing back";
    EXPECT_EQ("6/0/0", State(Potion()));
    m_List.HoldItem(Potion(), 6);
    m_List.RestoreAll();
    EXPECT_EQ("6/0/0", State(Potion()));
    EXPECT_EQ(0u, m_List.GetCount());
    EXPECT_EQ(1, m_List.IsActive());
    // Nothing held: nothing changes.
    m_List.RestoreAll();
    EXPECT_EQ("6/0/0", State(Potion()));
}

// The inventory's lists move their records as they grow, and the server removes items while a
// window holds them: the list keeps identities, not addresses.
TEST_F(RaCHeldItemListTest, HeldItemsAreFoundAgainAfterTheInventoryMovedOrDroppedThem)
{
    ASSERT_EQ(1, m_Inventory.AppendItem(BELONGING, SWORD, 1, 11, 0, nullptr));
    m_List.HoldItem(Potion(), 3);
    m_List.HoldItem(Sword(11), 1);
    const RaITEMINFO *before = Potion();
    for (int id = POTION + 1; id <= POTION + 10; ++id)
        ASSERT_EQ(1, m_Inventory.AppendItem(CONSUMABLE, id, 1, 0, 0, nullptr));
    ASSERT_NE(before, Potion()) << "the list's records moved";
    ASSERT_EQ(1, m_Inventory.DropBelonging(SWORD, 11, 0));
    DebugCapture log;
    m_List.RestoreAll();
    EXPECT_EQ("10/0/0", State(Potion()));
    EXPECT_NE(std::string::npos, log.Text().find("left the inventory; dropped")) << log.Text();
    EXPECT_EQ(0u, m_List.GetCount());
    // A stack given back after the move finds its entry too.
    m_List.HoldItem(Potion(), 10);
    for (int id = POTION + 11; id <= POTION + 15; ++id)
        ASSERT_EQ(1, m_Inventory.AppendItem(CONSUMABLE, id, 1, 0, 0, nullptr));
    m_List.HoldItem(Potion(), -10);
    EXPECT_EQ("10/0/0", State(Potion()));
    EXPECT_EQ(0u, m_List.GetCount());
}
} // namespace
