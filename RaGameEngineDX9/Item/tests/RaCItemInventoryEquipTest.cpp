#include "RaItemTest.h"

#include "RaCItemInventory.h"

#include "TestSupport/DebugCapture.h"

namespace
{
class Inventory : public RaCItemInventory
{
  public:
    int GlintPartCount() const
    {
        return m_nGlintPartCount;
    }
    void SetWeaponBlowForTest(RAWEAPON_TYPE type, int skill)
    {
        SetWeaponBlow(type, skill);
    }
};

// Belongings: 100 slot 0, 101 slot 1, 102 and 103 slots 0 and 1, 110 a weapon of category 2 (skill 700)
// in slot 2, 111 a weapon of category 3 (skill 0) in slot 3, 112 slot 4 and no weapon. Premium
// items: 1050 slots 5 and 6, 1051 slots 6 and 7, 1052 slot 2 a weapon of category 4 (skill 800).
class RaCItemInventoryEquipTest : public RaItemTest
{
  protected:
    void SetUp() override
    {
        Belonging(100, 0x1);
        Belonging(101, 0x2);
        Belonging(102, 0x3);
        Belonging(103, 0x3);
        Belonging(110, 0x4, 2, 700);
        Belonging(111, 0x8, 3, 0);
        Belonging(112, 0x10);
        GlintItem(1050, 90);
        GlintItem(1051, 91);
        GlintItem(1052, 92);
        GlintParam(90, 0x60);
        GlintParam(91, 0xC0);
        GlintParam(92, 0x4, 4, 800);
        LoadTables();
        m_Inv.SetCreateTexture(1);
    }
    RaITEMINFO *Slot(int i)
    {
        return m_Inv.GetEquipSlotList()[i].pItemInfo;
    }

    Inventory m_Inv;
};

TEST_F(RaCItemInventoryEquipTest, ABelongingOverTwoOccupiedPartsStripsBothAndFillsBoth)
{
    m_Inv.AppendBelonging(100, 1, 0, nullptr);
    m_Inv.AppendBelonging(101, 2, 0, nullptr);
    m_Inv.AppendBelonging(102, 3, 0, nullptr);
    m_Inv.EquipItem(0, 1, 0);
    m_Inv.EquipItem(0, 2, 0);
    EXPECT_EQ(m_Inv.FindItem(2, 1, 0), Slot(0));
    EXPECT_EQ(m_Inv.FindItem(2, 2, 0), Slot(1));
    EXPECT_EQ(m_Inv.FindItem(2, 1, 0), m_Inv.GetEquipItem(static_cast<RAEQUIPMENT_PART>(0x3)));

    m_Inv.EquipItem(0, 3, 0);
    RaITEMINFO *worn = m_Inv.FindItem(2, 3, 0);
    EXPECT_EQ(worn, Slot(0));
    EXPECT_EQ(worn, Slot(1));
    EXPECT_EQ(1, worn->bEquip);
    EXPECT_EQ(1, worn->bWear);
    for (int serial : {1, 2})
    {
        const RaITEMINFO *stripped = m_Inv.FindItem(2, serial, 0);
        ASSERT_NE(nullptr, stripped); // still listed
        EXPECT_EQ(0, stripped->bEquip);
        EXPECT_EQ(0, stripped->bWear);
    }
    EXPECT_EQ(0, m_Inv.GetEquipSlotList()[0].bGlint);
    EXPECT_EQ(nullptr, Slot(2));
    EXPECT_EQ(nullptr, m_Inv.GetEquipItem(static_cast<RAEQUIPMENT_PART>(0x1FC)));

    // The slots follow the list when it moves: an append that grows it, a removal before the item.
    for (int serial = 10; serial < 40; ++serial)
        m_Inv.AppendBelonging(112, serial, 0, nullptr);
    EXPECT_EQ(m_Inv.FindItem(2, 3, 0), Slot(0));
    m_Inv.DropBelonging(100, 1, 0);
    EXPECT_EQ(m_Inv.FindItem(2, 3, 0), Slot(1));

    // Stripping keeps the item, empties its parts.
    m_Inv.StripItem(0, 3, 0);
    EXPECT_EQ(nullptr, Slot(0));
    EXPECT_EQ(nullptr, Slot(1));
    EXPECT_NE(nullptr, m_Inv.FindItem(2, 3, 0));
}

TEST_F(RaCItemInventoryEquipTest, PremiumOverPremiumRaisesAndLowersThePartCount)
{
    m_Inv.AppendBelonging(112, 1, 0, nullptr);
    m_Inv.AppendGlintItem(1050, 11, 0, 1, 0, nullptr);
    m_Inv.AppendGlintItem(1051, 12, 0, 1, 0, nullptr);
    m_Inv.EquipItem(1, 11, 0);
    EXPECT_EQ(2, m_Inv.GlintPartCount());
    RaITEMINFO *first = m_Inv.FindItem(105, 11, 0);
    EXPECT_EQ(1, first->bUse);
    EXPECT_EQ(first, Slot(5));
    EXPECT_EQ(first, Slot(6));
    EXPECT_EQ(1, m_Inv.GetEquipSlotList()[5].bGlint);

    // Two parts more, one premium slot displaced.
    m_Inv.EquipItem(1, 12, 0);
    EXPECT_EQ(3, m_Inv.GlintPartCount());
    first = m_Inv.FindItem(105, 11, 0);
    RaITEMINFO *second = m_Inv.FindItem(105, 12, 0);
    EXPECT_EQ(0, first->bEquip);
    EXPECT_EQ(1, first->bUse); // stripping leaves the use
    EXPECT_EQ(nullptr, Slot(5));
    EXPECT_EQ(second, Slot(6));
    EXPECT_EQ(second, Slot(7));

    // A premium item added while premium parts count moves the list: the slots follow.
    for (int serial = 20; serial < 40; ++serial)
        m_Inv.AppendGlintItem(1050, serial, 0, 1, 0, nullptr);
    EXPECT_EQ(m_Inv.FindItem(105, 12, 0), Slot(6));

    // ClearEquipStatus takes off everything; the premium flags of the slots stay.
    m_Inv.ClearEquipStatus();
    EXPECT_EQ(0, m_Inv.GlintPartCount());
    EXPECT_EQ(0, m_Inv.FindItem(105, 12, 0)->bEquip);
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
        EXPECT_EQ(nullptr, Slot(i));
    EXPECT_EQ(1, m_Inv.GetEquipSlotList()[6].bGlint);
}

TEST_F(RaCItemInventoryEquipTest, UnknownSerialsAreLoggedAndChangeNothing)
{
    m_Inv.AppendBelonging(100, 1, 0, nullptr);
    m_Inv.EquipItem(0, 1, 0);
    DebugCapture log;
    m_Inv.StripItem(1, 5, 6);
    m_Inv.EquipItem(0, 7, 8);
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find(Cp949(u"[Strip] Item server ID(1) : 5, 6 번을 찾지 못하였습니다.\n")))
        << text;
    EXPECT_NE(std::string::npos, text.find(Cp949(u"[Equip] Item server ID(0) : 7, 8 번을 찾지 못하였습니다.\n")))
        << text;
    EXPECT_EQ(m_Inv.FindItem(2, 1, 0), Slot(0));
    EXPECT_EQ(1, m_Inv.FindItem(2, 1, 0)->bEquip);
}

TEST_F(RaCItemInventoryEquipTest, AWeaponSetsItsSkillAndHandsItOnAndStrippingHandsOverNone)
{
    m_Inv.AppendBelonging(110, 1, 0, nullptr);
    m_Inv.AppendBelonging(100, 2, 0, nullptr);
    m_Inv.EquipItem(0, 2, 0);
    EXPECT_TRUE(m_HotKeyCalls.empty()); // not a weapon

    SetZoneType(1); // not a battle zone
    m_Inv.EquipItem(0, 1, 0);
    const RaITEMINFO *blow = m_Inv.GetWeaponBlow();
    ASSERT_NE(nullptr, blow);
    EXPECT_EQ(7, blow->itemCate);
    EXPECT_EQ(700, blow->itemType);
    EXPECT_EQ(0, blow->count);
    EXPECT_EQ(~uint64_t{0}, blow->itemSN);
    EXPECT_EQ(1, m_Icons.Refs(7, 700));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 700}}), m_HotKeyCalls);
    EXPECT_TRUE(m_BattleSkills.empty());
    m_Inv.LoadCurrentWeaponBlow();
    EXPECT_TRUE(m_BattleSkills.empty());

    RaITEMINFO *weapon = nullptr;
    EXPECT_EQ(RAWEAPON_GLORB, m_Inv.GetEquippedWeaponType(weapon));
    EXPECT_EQ(m_Inv.FindItem(2, 1, 0), weapon);

    m_Inv.StripItem(0, 1, 0);
    EXPECT_EQ(nullptr, m_Inv.GetWeaponBlow());
    EXPECT_EQ(0, m_Icons.Refs(7, 700));
    EXPECT_EQ((std::pair<int, int>{2, 0}), m_HotKeyCalls.back());
    EXPECT_EQ(RAWEAPON_NONE, m_Inv.GetEquippedWeaponType(weapon));
    EXPECT_EQ(nullptr, weapon);

    // In a battle zone (types 2 and 4) the skill is loaded as battle skill too.
    for (int zone : {2, 4})
    {
        m_BattleSkills.clear();
        SetZoneType(zone);
        m_Inv.EquipItem(0, 1, 0);
        EXPECT_EQ(std::vector<int>{700}, m_BattleSkills);
        m_Inv.LoadCurrentWeaponBlow();
        m_Inv.LoadWeaponBlow(0); // no skill: nothing
        EXPECT_EQ((std::vector<int>{700, 700}), m_BattleSkills);
        m_Inv.StripItem(0, 1, 0);
    }
}

TEST_F(RaCItemInventoryEquipTest, AWeaponWithoutSkillAndTheFirstWeaponSlotWins)
{
    m_Inv.AppendBelonging(111, 1, 0, nullptr);
    m_Inv.AppendGlintItem(1052, 2, 0, 1, 0, nullptr);
    m_Inv.EquipItem(0, 1, 0);
    // Skill 0: the list is emptied and the hot keys are not told.
    EXPECT_EQ(nullptr, m_Inv.GetWeaponBlow());
    EXPECT_TRUE(m_HotKeyCalls.empty());
    RaITEMINFO *weapon = nullptr;
    EXPECT_EQ(RAWEAPON_MURA, m_Inv.GetEquippedWeaponType(weapon));

    // The premium weapon in slot 2 comes before the belonging in slot 3.
    m_Inv.EquipItem(1, 2, 0);
    EXPECT_EQ(RAWEAPON_SPIRIT, m_Inv.GetEquippedWeaponType(weapon));
    EXPECT_EQ(m_Inv.FindItem(105, 2, 0), weapon);
    EXPECT_EQ(800, m_Inv.GetWeaponBlow()->itemType);
    EXPECT_EQ((std::pair<int, int>{4, 800}), m_HotKeyCalls.back());
}

TEST_F(RaCItemInventoryEquipTest, WithoutHotKeysAndSkillManagerWhatCouldNotBeHandedOverIsLogged)
{
    g_RaGameCalls.pfnSetWeaponBlowSkill = nullptr;
    g_RaGameCalls.pfnLoadBattleSkill = nullptr;
    SetZoneType(2);
    m_Inv.AppendBelonging(110, 1, 0, nullptr);
    DebugCapture log;
    m_Inv.EquipItem(0, 1, 0);
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("SetWeaponBlowSkill : no hot key manager for weapon type 2, skill 700"))
        << text;
    EXPECT_NE(std::string::npos, text.find("LoadBattleSkill : no skill manager for skill 700")) << text;
    EXPECT_EQ(700, m_Inv.GetWeaponBlow()->itemType);
}

TEST_F(RaCItemInventoryEquipTest, EquipItem2AppendsAnItemNotHeldAndWearsIt)
{
    const int slots[5] = {1, 2, 3, 4, 5};
    m_Inv.EquipItem2(0, 100, slots);
    ASSERT_EQ(1, m_Inv.GetItemNum(2));
    const RaITEMINFO *item = m_Inv.GetItemInfo(2, 0);
    EXPECT_EQ(~uint64_t{0}, item->itemSN);
    EXPECT_EQ(1, item->count);
    EXPECT_EQ(1, item->bEquip);
    EXPECT_EQ(1, item->bWear);
    EXPECT_EQ(5, item->stoneSlot[4]);
    EXPECT_EQ(item, Slot(0));

    // A premium item: in use, count 1, its parts counted.
    m_Inv.EquipItem2(1, 1050, nullptr);
    const RaITEMINFO *premium = m_Inv.GetItemInfo(105, 0);
    ASSERT_NE(nullptr, premium);
    EXPECT_EQ(~uint64_t{0}, premium->itemSN);
    EXPECT_EQ(1, premium->count);
    EXPECT_EQ(1, premium->bUse);
    EXPECT_EQ(premium, Slot(5));
    EXPECT_EQ(2, m_Inv.GlintPartCount());

    // Other avatars' weapon skills are loaded in a battle zone, not kept or handed to the hot keys.
    SetZoneType(2);
    m_Inv.EquipItem2(0, 110, nullptr);
    EXPECT_EQ(std::vector<int>{700}, m_BattleSkills);
    EXPECT_EQ(nullptr, m_Inv.GetWeaponBlow());
    EXPECT_TRUE(m_HotKeyCalls.empty());

    // An unknown type stops silently; StripItem2 takes the item out of the inventory.
    DebugCapture log;
    m_Inv.EquipItem2(0, 999, nullptr);
    EXPECT_EQ("", log.Text());
    m_Inv.StripItem2(0, 100, slots);
    EXPECT_EQ(nullptr, m_Inv.FindItem2(2, 100, nullptr));
    EXPECT_EQ(nullptr, Slot(0));
    m_Inv.StripItem2(1, 1050, nullptr);
    EXPECT_EQ(0, m_Inv.GetItemNum(105));
    EXPECT_EQ(nullptr, Slot(5));
}

// Each displaced item leaves and the slots are rebuilt before the next part is looked at: an item
// over two parts leaves once, and an unworn twin of it (same type and stones) stays.
TEST_F(RaCItemInventoryEquipTest, EquipItem2DisplacesPartByPartWithARebuildBetween)
{
    m_Inv.EquipItem2(0, 102, nullptr);         // slots 0 and 1
    m_Inv.AppendBelonging(102, 5, 0, nullptr); // the unworn twin
    m_Inv.EquipItem2(0, 112, nullptr);
    m_Inv.EquipItem2(0, 103, nullptr); // part 0: 102 leaves; part 1 is then empty
    ASSERT_EQ(3, m_Inv.GetItemNum(2));
    EXPECT_EQ(m_Inv.FindItem(2, 5, 0), m_Inv.FindItem2(2, 102, nullptr));
    EXPECT_EQ(0, m_Inv.FindItem(2, 5, 0)->bEquip);
    EXPECT_EQ(m_Inv.FindItem2(2, 103, nullptr), Slot(0));
    EXPECT_EQ(m_Inv.FindItem2(2, 103, nullptr), Slot(1));
    EXPECT_EQ(m_Inv.FindItem2(2, 112, nullptr), Slot(4));

    // Two items in the two parts: the first leaving moves the second, which is found where it is now.
    m_Inv.DropBelonging(102, 5, 0);
    m_Inv.EquipItem2(0, 100, nullptr); // slot 0: 103 leaves
    m_Inv.EquipItem2(0, 101, nullptr); // slot 1
    m_Inv.EquipItem2(0, 102, nullptr);
    ASSERT_EQ(2, m_Inv.GetItemNum(2));
    EXPECT_EQ(nullptr, m_Inv.FindItem2(2, 100, nullptr));
    EXPECT_EQ(nullptr, m_Inv.FindItem2(2, 101, nullptr));
    EXPECT_EQ(nullptr, m_Inv.FindItem2(2, 103, nullptr));
    EXPECT_EQ(m_Inv.FindItem2(2, 102, nullptr), Slot(0));
    EXPECT_EQ(m_Inv.FindItem2(2, 102, nullptr), Slot(1));
    EXPECT_EQ(m_Inv.FindItem2(2, 112, nullptr), Slot(4));

    // Premium items displaced part by part the same way.
    m_Inv.EquipItem2(1, 1050, nullptr); // slots 5 and 6
    m_Inv.EquipItem2(1, 1051, nullptr); // slots 6 and 7: 1050 leaves
    EXPECT_EQ(nullptr, m_Inv.FindItem2(105, 1050, nullptr));
    EXPECT_EQ(nullptr, Slot(5));
    EXPECT_EQ(m_Inv.FindItem2(105, 1051, nullptr), Slot(6));
    EXPECT_EQ(m_Inv.FindItem2(105, 1051, nullptr), Slot(7));
}

// A belonging over the parts of a worn premium item: the premium item leaves and no slot keeps
// pointing into the premium list that its removal moved.
TEST_F(RaCItemInventoryEquipTest, ABelongingDisplacingAPremiumItemTakesItsParts)
{
    Belonging(120, 0x60);
    LoadTables();
    m_Inv.AppendGlintItem(1051, 1, 0, 1, 0, nullptr); // listed first, not worn
    m_Inv.EquipItem2(1, 1050, nullptr);               // slots 5 and 6, count 2
    m_Inv.EquipItem2(0, 120, nullptr);
    EXPECT_EQ(nullptr, m_Inv.FindItem2(105, 1050, nullptr));
    const RaITEMINFO *belonging = m_Inv.FindItem2(2, 120, nullptr);
    EXPECT_EQ(belonging, Slot(5));
    EXPECT_EQ(belonging, Slot(6));
    EXPECT_EQ(0, m_Inv.GetEquipSlotList()[5].bGlint);
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
        EXPECT_NE(m_Inv.FindItem(105, 1, 0), Slot(i));
}

TEST_F(RaCItemInventoryEquipTest, FinishGivesBackEveryIconTheInventoryTook)
{
    m_Inv.SetMoney(3);
    m_Inv.AppendBelonging(110, 1, 0, nullptr);
    m_Inv.EquipItem(0, 1, 0);
    m_Inv.EquipItem2(1, 1052, nullptr);
    m_Inv.SetWeaponBlowForTest(RAWEAPON_BLADE, 900);
    EXPECT_EQ(1, m_Icons.Refs(7, 900));
    EXPECT_EQ(0, m_Icons.Refs(7, 700));
    EXPECT_EQ(1, m_Inv.Finish());
    EXPECT_TRUE(m_Icons.AllReturned());
    EXPECT_GT(m_Icons.m_nReleased, 0);
    EXPECT_EQ(nullptr, m_Inv.GetWeaponBlow());
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
        EXPECT_EQ(nullptr, Slot(i));
}
} // namespace
