/*
 * Checks how item and skill hot keys are placed, moved, used, replaced and cleared, and what the
 * server is told of it. The manager calls out through g_RaGameCalls; the request sender turns its
 * notices into requests, whose bytes the Recorder at -8 keeps, while UI messages end in the one at
 * -7. The tests compare the slots left locally, those bytes, and the messages or recorded uses.
 * TakeSent empties the log of requests, so a test calls it after its preparations to keep their
 * notices out of the comparison.
 */
#include "RaItemTest.h"

#include "RaCHotKeyMgr.h"
#include "RaCItemInventory.h"
#include "RaCSvrEventBase.h"
#include "RaCSvrRequestSender.h"
#include "WQByteQueue.h"

#include "QxCObject.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/TestBytes.h"

#include <cstring>
#include <string>
#include <vector>

// Indexed by the negated receiver id, so nine entries serve the ids 0 to -8.
extern QxIObject *g_ItemTestReceivers[9];

namespace
{
// Four bytes, low byte first: 200 becomes C8 00 00 00. Going through an unsigned value keeps the
// shifts of negative numbers well defined.
Bytes I32(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    return B({int(u & 0xFF), int(u >> 8 & 0xFF), int(u >> 16 & 0xFF), int(u >> 24)});
}

// Low half first, so the serial 0x2200000011 becomes 11 00 00 00 22 00 00 00.
Bytes I64(int64_t v)
{
    return Concat({I32(static_cast<int32_t>(v)), I32(static_cast<int32_t>(static_cast<uint64_t>(v) >> 32))});
}

// The two notices' bodies: 31050 slot, kind, serial or item type; 31228 page, index, skill.
Bytes ItemNotice(int slot, int kind, int64_t ref)
{
    // Sixteen bytes: the slot, three zero bytes that bring the kind to offset 4, the kind, and the
    // 64-bit reference at offset 8.
    return Concat({B({slot}), B({0, 0, 0}), I32(kind), I64(ref)});
}

Bytes SkillNotice(int page, int index, int skill)
{
    // Eight bytes, with two zeros that bring the skill to offset 4. The index counts from 0 at the
    // page's slot 1, so slot 2 is sent as 1 and slot 9 as 8.
    return Concat({B({page, index}), B({0, 0}), I32(skill)});
}

struct Sent
{
    unsigned short id;
    Bytes body;
    bool operator==(const Sent &) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison as id and hex
// bytes.
void PrintTo(const Sent &sent, std::ostream *out)
{
    *out << sent.id << ":" << HexDump(sent.body);
}

// Stands at -8 (the server object) and at -7 (the UI manager): the requests handed to the server
// as written for the wire, every other message as it came.
class Recorder : public QxCObject
{
  public:
    // Only the first value is kept; for message 324 it is the address of the item record, which
    // the tests compare.
    struct Msg
    {
        int msg;
        DWORD_PTR value1;
    };
    explicit Recorder(int id) : m_nID(id)
    {
        // Registers itself under its id, -8 at entry 8. The destructor clears the entry, so no
        // message can reach a recorder that is gone.
        g_ItemTestReceivers[-id] = this;
    }
    ~Recorder() override
    {
        g_ItemTestReceivers[-m_nID] = nullptr;
    }
    DWORD_PTR MessageProc(int, int msg, int, DWORD_PTR value1, DWORD_PTR) override
    {
        if (msg == 212)
        {
            // Message 212 carries a request by pointer. It is written out at once, so the record
            // does not depend on how long the request lives.
            auto *request = reinterpret_cast<RaCSvrEventBase *>(value1);
            WQByteQueue queue;
            EXPECT_EQ(1, request->Write(&queue));
            m_Sent.push_back({request->GetID(), queue.GetBytes()});
        }
        else
        {
            m_Msgs.push_back({msg, value1});
        }
        return 1;
    }

    int m_nID;
    std::vector<Sent> m_Sent;
    std::vector<Msg> m_Msgs;
};

// The slots as they are, for what the operations leave locally.
class HotKeys : public RaCHotKeyMgr
{
  public:
    // Slots 0 to 9 are the item hot keys and each skill page follows with ten more, so slot s of
    // page p is at 10 * p + s: page 1, slot 2 is 12.
    RaITEMINFO &Slot(int index)
    {
        return m_HotKey[index];
    }
    int CurPage() const
    {
        return m_nCurPage;
    }
};

// Tables: belongings 100 (a plain one) and 110 (a weapon of category 2 with skill 700), consumables
// 200 and 201, quest item 400, premium item 1050. Skills: descriptions 10 (category 1) and 20
// (category 2); 1001 to 1003 levels 1 to 3 of description 10, 2001 level 1 of description 20,
// 3001 a level whose description is missing. The real inventory, request sender and hot key
// manager; the inventory's weapon skill and the hot keys' notices reach them through the table of
// calls, the use of a belonging is recorded.
class RaCHotKeyMgrTest : public RaItemTest
{
  protected:
    RaCHotKeyMgrTest() : m_Server(-8), m_UI(-7)
    {
        // The entries of the call table are plain function pointers, so the lambdas below cannot
        // capture; they find the running test through this pointer.
        s_pTest = this;
        m_HotKeys.SetGameEngine(&m_Engine);
        g_RaGameCalls.pfnSendHotKeySetNtf = [](int slot, int kind, const RaITEMINFO *item) {
            RaCSvrRequestSender::GetSingleton().SendHotKeySetNtf(slot, kind, item);
            return 1;
        };
        // The sender takes the index before the page, whereas the body of the notice has the page
        // first.
        g_RaGameCalls.pfnSendSkillHotKeySetNtf = [](int index, int page, int skill) {
            RaCSvrRequestSender::GetSingleton().SendSkillHotKeySetNtf(index, page, skill);
            return 1;
        };
        // Records the use without carrying it out, so a belonging stays unworn until a test equips
        // it itself.
        g_RaGameCalls.pfnRequestUseItem = [](RaITEMINFO *item, int flag) {
            s_pTest->m_Uses.push_back({item, flag});
            return 1;
        };
        g_RaGameCalls.pfnSetWeaponBlowSkill = [](int weaponType, int skill) {
            s_pTest->m_HotKeys.SetWeaponBlowSkill(static_cast<RAWEAPON_TYPE>(weaponType), skill);
        };
    }
    ~RaCHotKeyMgrTest() override
    {
        g_RaGameCalls.pfnSendHotKeySetNtf = nullptr;
        g_RaGameCalls.pfnSendSkillHotKeySetNtf = nullptr;
        g_RaGameCalls.pfnRequestUseItem = nullptr;
        s_pTest = nullptr;
    }
    void SetUp() override
    {
        Belonging(100, 0x1);
        Belonging(110, 0x4, 2, 700);
        Consumable(200);
        Consumable(201);
        QuestItem(400);
        GlintItem(1050, 90);
        GlintParam(90, 0x20);
        SklCommon(10, 1);
        SklCommon(20, 2);
        SkillParam(1001, 10, 1);
        SkillParam(1002, 10, 2);
        SkillParam(1003, 10, 3);
        SkillParam(2001, 20, 1);
        SkillParam(3001, 99, 1);
        LoadTables();
        // The halves 0x11 and 0x22 make the serial 0x2200000011 that the notices are expected to
        // carry.
        ASSERT_EQ(1, m_Inv.AppendBelonging(100, 0x11, 0x22, nullptr));
        ASSERT_EQ(1, m_Inv.AppendBelonging(110, 0x33, 0, nullptr));
        // Five of type 200 are held and none of 201, which makes 201 a type the tables know but
        // the player lacks.
        ASSERT_EQ(1, m_Inv.AppendConsumable(200, 5));
        ASSERT_EQ(1, m_Inv.AppendQuestItem(400, 1));
        ASSERT_EQ(1, m_Inv.AppendGlintItem(1050, 0x55, 0x66, 1, 0, nullptr));
        m_HotKeys.SetInventory(&m_Inv);
    }
    void SklCommon(int id, int category)
    {
        m_Tables[RaCItemDB::TABLE_SKL_COMMONS]
            .AddInt(id)
            .AddCharString("sk")
            .AddWordString(u"skill")
            .AddWordString(u"")
            .AddInt(0)
            .AddInt(category)
            .EndRow();
    }
    void SkillParam(int id, int desc, int level)
    {
        SbTableWriter &w = m_Tables[RaCItemDB::TABLE_SKILL_PARAMS];
        w.AddInt(id).AddInt(desc);
        // The level is the fourth of these values; the tests expect it as the count of a skill
        // slot filled from the server's list.
        for (int value : {0, 0, 0, level, 0, 0, 0})
            w.AddInt(value);
        w.AddFloat(1.0f).AddWordString(u"").AddInt(0).EndRow();
    }
    // Looked up afresh at each call, because a pointer into the inventory's lists is good only
    // until the list changes.
    RaITEMINFO *Belonging100()
    {
        return m_Inv.FindItem(2, 0x11, 0x22);
    }
    RaITEMINFO *Potion()
    {
        return m_Inv.FindItem2(3, 200, nullptr);
    }
    RaITEMINFO *Premium()
    {
        return m_Inv.FindItem(105, 0x55, 0x66);
    }
    // Sets only the kind, 7, and the skill id; the other fields keep their defaults.
    static RaITEMINFO Skill(int id)
    {
        RaITEMINFO skill;
        skill.itemCate = 7;
        skill.itemType = id;
        return skill;
    }
    std::vector<Sent> TakeSent()
    {
        std::vector<Sent> sent;
        // The swap hands over the requests and leaves the log empty, so the next call returns only
        // what was sent in between.
        sent.swap(m_Server.m_Sent);
        return sent;
    }

    static inline RaCHotKeyMgrTest *s_pTest = nullptr;
    RaCItemInventory m_Inv;
    RaCSvrRequestSender m_Sender;
    Recorder m_Server;
    Recorder m_UI;
    HotKeys m_HotKeys;
    std::vector<std::pair<RaITEMINFO *, int>> m_Uses;
};

// ---- the edge cases -------------------------------------------------------------------------------

TEST_F(RaCHotKeyMgrTest, AnItemPlacedAgainLeavesItsOldHotKeyAndOnlyTheNewOneIsNotified)
{
    m_HotKeys.SetItemHotKey(3, 3, Potion());
    EXPECT_EQ(std::vector<Sent>({{31050, ItemNotice(3, 3, 200)}}), TakeSent());
    EXPECT_EQ(Potion(), m_HotKeys.GetItemHotKeyItem(3));

    m_HotKeys.SetItemHotKey(5, 3, Potion());
    // Slot 3 is emptied locally but gets no notice of its own; the one for slot 5 is the only
    // request.
    EXPECT_EQ(std::vector<Sent>({{31050, ItemNotice(5, 3, 200)}}), TakeSent());
    EXPECT_EQ(0, m_HotKeys.Slot(3).itemCate);
    EXPECT_EQ(nullptr, m_HotKeys.GetItemHotKeyItem(3));
    EXPECT_EQ(Potion(), m_HotKeys.GetItemHotKeyItem(5));
    EXPECT_EQ(5, m_HotKeys.Slot(5).count); // a copy of the inventory's record
}

TEST_F(RaCHotKeyMgrTest, SwappingAFilledHotKeyWithAnEmptyOneSendsTwoNoticesOneEmpty)
{
    m_HotKeys.SetItemHotKey(2, 2, Belonging100());
    TakeSent();
    m_HotKeys.SwapItemHotKeys(2, 7);
    // One notice for each side, in the order of the arguments. Slot 2 now holds nothing and is
    // sent with kind 0 and reference 0.
    EXPECT_EQ(std::vector<Sent>({{31050, ItemNotice(2, 0, 0)}, {31050, ItemNotice(7, 2, 0x2200000011ll)}}), TakeSent());
    EXPECT_EQ(nullptr, m_HotKeys.GetItemHotKeyItem(2));
    EXPECT_EQ(Belonging100(), m_HotKeys.GetItemHotKeyItem(7));

    // Two filled ones exchange their items.
    m_HotKeys.SetItemHotKey(4, 105, Premium());
    TakeSent();
    m_HotKeys.SwapItemHotKeys(4, 7);
    EXPECT_EQ(
        std::vector<Sent>({{31050, ItemNotice(4, 2, 0x2200000011ll)}, {31050, ItemNotice(7, 105, 0x6600000055ll)}}),
        TakeSent());
    EXPECT_EQ(Belonging100(), m_HotKeys.GetItemHotKeyItem(4));
    EXPECT_EQ(Premium(), m_HotKeys.GetItemHotKeyItem(7));
}

TEST_F(RaCHotKeyMgrTest, ASkillPlacedAgainOnItsPageLeavesItsOldSlotAndOnlyTheNewOneIsNotified)
{
    const RaITEMINFO skill = Skill(1001);
    m_HotKeys.SetSkillHotKey(1, 2, &skill);
    EXPECT_EQ(std::vector<Sent>({{31228, SkillNotice(1, 1, 1001)}}), TakeSent());
    m_HotKeys.SetSkillHotKey(1, 6, &skill);
    EXPECT_EQ(std::vector<Sent>({{31228, SkillNotice(1, 5, 1001)}}), TakeSent());
    // Page 1, slot 2 is entry 12 of the slots; its kind 0 marks it as empty.
    EXPECT_EQ(0, m_HotKeys.Slot(12).itemCate);
    EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(1, 2));
    ASSERT_NE(nullptr, m_HotKeys.GetSkillHotKey(1, 6));
    EXPECT_EQ(1001, m_HotKeys.GetSkillHotKey(1, 6)->itemType);
}

TEST_F(RaCHotKeyMgrTest, AConsumableHotKeyWhoseCopiedCountIsZeroIsNotUsed)
{
    RaITEMINFO used = *Potion();
    used.count = 0; // the count when it was placed
    // The inventory still holds five, so the refusal below can only come from the count copied
    // into the hot key.
    m_HotKeys.SetItemHotKey(0, 3, &used);
    m_HotKeys.UseItemHotKey(0);
    EXPECT_TRUE(m_UI.m_Msgs.empty());
    EXPECT_TRUE(m_Uses.empty());

    // Placing the item again replaces the copy, now with count 5, and the same key works.
    m_HotKeys.SetItemHotKey(0, 3, Potion());
    m_HotKeys.UseItemHotKey(0);
    ASSERT_EQ(1u, m_UI.m_Msgs.size());
    EXPECT_EQ(324, m_UI.m_Msgs[0].msg);
    // The hot key's own record, not the inventory's.
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&m_HotKeys.Slot(0)), m_UI.m_Msgs[0].value1);
}

TEST_F(RaCHotKeyMgrTest, StrippingTheWeaponLeavesNoCurrentPageSoNoSkillIsSelected)
{
    // Equipping reaches SetWeaponBlowSkill through the call table, which puts skill 700 into slot
    // 0 of page 2 and makes that page current.
    m_Inv.EquipItem(0, 0x33, 0); // category 2, skill 700
    EXPECT_EQ(2, m_HotKeys.CurPage());
    m_HotKeys.SelectSkillSlot(0);
    ASSERT_NE(nullptr, m_HotKeys.GetSelectedSkillSlot());
    EXPECT_EQ(700, m_HotKeys.GetSelectedSkillSlot()->itemType);
    // Skill 700 has no parameter record and is placed all the same.
    EXPECT_EQ(700, m_HotKeys.GetSkillHotKey(2, 0)->itemType);

    m_Inv.StripItem(0, 0x33, 0);
    EXPECT_EQ(0, m_HotKeys.CurPage());
    EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(2, 0));
    // Without a current page the selection is refused, so the index stays at the 0 chosen before.
    m_HotKeys.SelectSkillSlot(4);
    EXPECT_EQ(0, m_HotKeys.GetSelectedSkillIndex());
    EXPECT_EQ(nullptr, m_HotKeys.GetSelectedSkillSlot());
    EXPECT_TRUE(TakeSent().empty()); // the weapon's skill is never told
}

TEST_F(RaCHotKeyMgrTest, ALevelUpOfASkillNotOnItsPageChangesAndSendsNothing)
{
    // 1001's page is 1; it sits on page 2 only.
    const RaITEMINFO skill = Skill(1001);
    m_HotKeys.SetSkillHotKey(2, 3, &skill);
    TakeSent();
    // The page follows from the old skill: 1001 has description 10, whose category is 1, so only
    // page 1 is searched and the copy on page 2 stays.
    m_HotKeys.ReplaceSkillHotKey(1001, 1002);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(1001, m_HotKeys.GetSkillHotKey(2, 3)->itemType);
    // No parameter record, or none of its description: nothing either.
    m_HotKeys.ReplaceSkillHotKey(4711, 1002);
    // The record of 3001 names description 99, which has no row, so no page can be derived from
    // it.
    m_HotKeys.ReplaceSkillHotKey(3001, 1002);
    EXPECT_TRUE(TakeSent().empty());
}

// ---- entering the game ----------------------------------------------------------------------------

TEST_F(RaCHotKeyMgrTest, EnteringTheGameFillsTheItemHotKeysThatAreHeldWithoutNotices)
{
    m_HotKeys.SetItemHotKey(9, 3, Potion()); // from before: overwritten
    TakeSent();
    const int32_t kinds[10] = {2, 105, 3, 3, 0, 2, 4, 3, 105, 3};
    const int64_t refs[10] = {0x2200000011ll,       // the belonging by serial
                              0x6600000055ll,       // the premium item by serial
                              0x7700000000ll + 200, // a consumable by the low half only
                              201,                  // not held
                              200,                  // kind 0: empty
                              0x11,                 // a serial not held
                              400,                  // a quest item
                              0,
                              0,
                              0};
    m_HotKeys.SetItemHotKeys(10, kinds, refs);
    // The list comes from the server itself, so filling from it sends nothing back.
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(Belonging100(), m_HotKeys.GetItemHotKeyItem(0));
    EXPECT_EQ(Premium(), m_HotKeys.GetItemHotKeyItem(1));
    EXPECT_EQ(Potion(), m_HotKeys.GetItemHotKeyItem(2));
    EXPECT_EQ(m_Inv.FindItem2(4, 400, nullptr), m_HotKeys.GetItemHotKeyItem(6));
    // These are the entries with kind 0, with an item that is not held or with reference 0; slot 9
    // shows that such an entry also clears what was placed before.
    for (int slot : {3, 4, 5, 7, 8, 9})
    {
        EXPECT_EQ(nullptr, m_HotKeys.GetItemHotKeyItem(slot)) << slot;
        EXPECT_EQ(0, m_HotKeys.Slot(slot).itemCate) << slot;
    }
    EXPECT_EQ(0x2200000011u, m_HotKeys.Slot(0).itemSN);
    EXPECT_EQ(5, m_HotKeys.Slot(2).count);

    // A shorter list leaves the later hot keys.
    const int32_t one[1] = {0};
    // Only as many hot keys as the count says are touched: slot 0 is emptied and slot 1 keeps the
    // premium item.
    m_HotKeys.SetItemHotKeys(1, one, refs);
    EXPECT_EQ(nullptr, m_HotKeys.GetItemHotKeyItem(0));
    EXPECT_EQ(Premium(), m_HotKeys.GetItemHotKeyItem(1));
}

TEST_F(RaCHotKeyMgrTest, WithoutAnInventoryTheItemHotKeysStayAsTheyAre)
{
    m_HotKeys.SetItemHotKey(0, 3, Potion());
    TakeSent();
    m_HotKeys.SetInventory(nullptr);
    const int32_t kinds[10] = {};
    const int64_t refs[10] = {};
    m_HotKeys.SetItemHotKeys(10, kinds, refs);
    // The slot keeps its copy of the record, but GetItemHotKeyItem returns the inventory's record
    // and so gives null while none is set.
    EXPECT_EQ(3, m_HotKeys.Slot(0).itemCate);
    EXPECT_EQ(nullptr, m_HotKeys.GetItemHotKeyItem(0));
    m_HotKeys.UseItemHotKey(0);
    // Potion() still finds its record in the fixture's inventory; only the manager has lost its
    // pointer, and that alone stops placing and clearing.
    m_HotKeys.SetItemHotKey(1, 3, Potion());
    m_HotKeys.ClearItemHotKey(0, 3, Potion());
    EXPECT_EQ(0, m_HotKeys.Slot(1).itemCate);
    EXPECT_EQ(3, m_HotKeys.Slot(0).itemCate);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(m_UI.m_Msgs.empty());
}

TEST_F(RaCHotKeyMgrTest, EnteringTheGameFillsTheSkillPagesWithTheirLevelsWithOrWithoutAnInventory)
{
    for (bool withInventory : {true, false})
    {
        m_HotKeys.SetInventory(withInventory ? &m_Inv : nullptr);
        const int32_t blade[9] = {1001, 0, 1003, 0, 0, 0, 0, 0, 4711};
        const int32_t glorb[9] = {2001, 0, 0, 0, 0, 0, 0, 0, 0};
        const int32_t none[9] = {};
        const RaITEMINFO old = Skill(1002);
        // Left on page 4 so that the list of zeros further down has something to empty.
        m_HotKeys.SetSkillHotKey(4, 5, &old); // from before: emptied
        TakeSent();
        // The arguments are page, count and first slot: nine skills from slot 1 on, so blade[2]
        // lands in slot 3 and slot 0 is left to the weapon.
        m_HotKeys.SetSkillHotKeys(1, 9, 1, blade);
        m_HotKeys.SetSkillHotKeys(2, 9, 1, glorb);
        m_HotKeys.SetSkillHotKeys(3, 9, 1, none);
        m_HotKeys.SetSkillHotKeys(4, 9, 1, none);
        EXPECT_TRUE(TakeSent().empty());
        ASSERT_NE(nullptr, m_HotKeys.GetSkillHotKey(1, 1));
        EXPECT_EQ(1001, m_HotKeys.GetSkillHotKey(1, 1)->itemType);
        // The count of a filled skill slot is the level from its parameter record, 1 for skill
        // 1001 and 3 for 1003.
        EXPECT_EQ(1, m_HotKeys.GetSkillHotKey(1, 1)->count);
        EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(1, 2));
        EXPECT_EQ(3, m_HotKeys.GetSkillHotKey(1, 3)->count);
        ASSERT_NE(nullptr, m_HotKeys.GetSkillHotKey(1, 9)); // no parameter record: level 0
        EXPECT_EQ(4711, m_HotKeys.GetSkillHotKey(1, 9)->itemType);
        EXPECT_EQ(0, m_HotKeys.GetSkillHotKey(1, 9)->count);
        EXPECT_EQ(2001, m_HotKeys.GetSkillHotKey(2, 1)->itemType);
        EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(4, 5));
    }
    // A page outside 1 to 4 does nothing.
    const int32_t ids[9] = {1001, 1001, 1001, 1001, 1001, 1001, 1001, 1001, 1001};
    m_HotKeys.SetSkillHotKeys(0, 9, 1, ids);
    m_HotKeys.SetSkillHotKeys(5, 9, 1, ids);
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(page, 0)) << page;
    EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(3, 1));
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(0, m_HotKeys.Slot(slot).itemCate) << slot; // page 0 would be the item hot keys
    // Filling the pages does not make any of them current; that is left to the weapon's skill.
    EXPECT_EQ(0, m_HotKeys.CurPage());
}

// ---- use --------------------------------------------------------------------------------------------

TEST_F(RaCHotKeyMgrTest, UsingAHotKeyByItsKind)
{
    m_HotKeys.SetItemHotKey(0, 2, Belonging100());
    m_HotKeys.SetItemHotKey(1, 3, Potion());
    m_HotKeys.SetItemHotKey(2, 105, Premium());
    m_HotKeys.SetItemHotKey(3, 4, m_Inv.FindItem2(4, 400, nullptr));

    // A belonging: equipped when not worn, stripped when worn.
    m_HotKeys.UseItemHotKey(0);
    // The first use was only recorded, so the test equips the belonging itself. The second use
    // then finds it worn and asks with flag 0.
    m_Inv.EquipItem(0, 0x11, 0x22);
    m_HotKeys.UseItemHotKey(0);
    EXPECT_EQ((std::vector<std::pair<RaITEMINFO *, int>>{{Belonging100(), 1}, {Belonging100(), 0}}), m_Uses);
    EXPECT_TRUE(m_UI.m_Msgs.empty());

    m_HotKeys.UseItemHotKey(1);
    m_HotKeys.UseItemHotKey(2);
    ASSERT_EQ(2u, m_UI.m_Msgs.size());
    EXPECT_EQ(324, m_UI.m_Msgs[0].msg);
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&m_HotKeys.Slot(1)), m_UI.m_Msgs[0].value1);
    EXPECT_EQ(324, m_UI.m_Msgs[1].msg);
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(Premium()), m_UI.m_Msgs[1].value1); // the inventory's record

    // An unknown kind, an empty hot key.
    m_HotKeys.UseItemHotKey(3);
    m_HotKeys.UseItemHotKey(4);
    EXPECT_EQ(2u, m_Uses.size());
    EXPECT_EQ(2u, m_UI.m_Msgs.size());

    // Busy items are left alone.
    for (RaITEMINFO *item : {Belonging100(), Potion(), Premium()})
        item->bLock = 1;
    // The locks were set on the inventory's records after the hot keys had copied them, so the
    // manager has to look at the live record to refuse these uses.
    for (int slot : {0, 1, 2})
        m_HotKeys.UseItemHotKey(slot);
    EXPECT_EQ(2u, m_Uses.size());
    EXPECT_EQ(2u, m_UI.m_Msgs.size());

    // Items no longer held.
    for (RaITEMINFO *item : {Belonging100(), Potion(), Premium()})
        item->bLock = 0;
    // Dropping all five leaves no such item in the inventory. The hot key's copy still says 5, yet
    // the use does nothing.
    m_Inv.DropConsumable(200, 5);
    m_HotKeys.UseItemHotKey(1);
    EXPECT_EQ(2u, m_UI.m_Msgs.size());
}

TEST_F(RaCHotKeyMgrTest, UsingABelongingWithoutTheItemUseRequestIsLogged)
{
    g_RaGameCalls.pfnRequestUseItem = nullptr;
    m_HotKeys.SetItemHotKey(0, 2, Belonging100());
    DebugCapture log;
    m_HotKeys.UseItemHotKey(0);
    EXPECT_NE(std::string::npos, log.Text().find("no request sender to use item 100 of hot key 0")) << log.Text();
}

// ---- the skill pages --------------------------------------------------------------------------------

TEST_F(RaCHotKeyMgrTest, ALevelUpReplacesTheFirstMatchOnItsPageAndNotifiesIt)
{
    // The entries go to slots 1 to 9, so skill 1001 sits in slots 2 and 5, which the notices call
    // 1 and 4.
    const int32_t blade[9] = {0, 1001, 0, 0, 1001, 0, 0, 0, 0};
    m_HotKeys.SetSkillHotKeys(1, 9, 1, blade); // twice, as a server might give it
    m_HotKeys.ReplaceSkillHotKey(1001, 1002);
    EXPECT_EQ(std::vector<Sent>({{31228, SkillNotice(1, 1, 1002)}}), TakeSent());
    EXPECT_EQ(1002, m_HotKeys.GetSkillHotKey(1, 2)->itemType);
    EXPECT_EQ(2, m_HotKeys.GetSkillHotKey(1, 2)->count);
    EXPECT_EQ(1001, m_HotKeys.GetSkillHotKey(1, 5)->itemType);

    // A new level without a parameter record keeps the count.
    m_HotKeys.ReplaceSkillHotKey(1001, 4711);
    // Slot 2 now holds 1002, so the next match is slot 5. Its count stays 1, the level of 1001,
    // because 4711 has no record to take a level from.
    EXPECT_EQ(std::vector<Sent>({{31228, SkillNotice(1, 4, 4711)}}), TakeSent());
    EXPECT_EQ(1, m_HotKeys.GetSkillHotKey(1, 5)->count);
}

TEST_F(RaCHotKeyMgrTest, TheWeaponSkillSetsSlotZeroAndTheCurrentPage)
{
    m_HotKeys.SetWeaponBlowSkill(RAWEAPON_BLADE, 1001);
    m_HotKeys.SetWeaponBlowSkill(RAWEAPON_GLORB, 2001);
    // The page of the last call is the current one, although page 1 keeps its own weapon skill in
    // slot 0.
    EXPECT_EQ(2, m_HotKeys.CurPage());
    m_HotKeys.SelectSkillSlot(0);
    EXPECT_EQ(2001, m_HotKeys.GetSelectedSkillSlot()->itemType);
    m_HotKeys.SelectSkillSlot(7);
    EXPECT_EQ(nullptr, m_HotKeys.GetSelectedSkillSlot()); // an empty slot
    EXPECT_EQ(1001, m_HotKeys.GetSkillHotKey(1, 0)->itemType);

    // Skill 0 empties the page's slot 0 and leaves no current page; the selection stays.
    m_HotKeys.SetWeaponBlowSkill(RAWEAPON_BLADE, 0);
    EXPECT_EQ(0, m_HotKeys.CurPage());
    EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(1, 0));
    EXPECT_EQ(2001, m_HotKeys.GetSkillHotKey(2, 0)->itemType);
    EXPECT_EQ(7, m_HotKeys.GetSelectedSkillIndex());

    // Another category does nothing.
    m_HotKeys.SetWeaponBlowSkill(static_cast<RAWEAPON_TYPE>(5), 1001);
    EXPECT_EQ(0, m_HotKeys.CurPage());
    EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(1, 0));

    // No weapon: slot 0 of every page is emptied.
    m_HotKeys.SetWeaponBlowSkill(RAWEAPON_SPIRIT, 1003);
    EXPECT_EQ(4, m_HotKeys.CurPage());
    // With RAWEAPON_NONE the skill passed is ignored: 1001 appears on no page afterwards.
    m_HotKeys.SetWeaponBlowSkill(RAWEAPON_NONE, 1001);
    EXPECT_EQ(0, m_HotKeys.CurPage());
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(page, 0)) << page;
    EXPECT_EQ(7, m_HotKeys.GetSelectedSkillIndex());
    // None of the weapon skill changes above was sent; slot 0 of a page is kept by the client
    // alone.
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(RaCHotKeyMgrTest, SwappingSkillSlotsAndEmptyingOne)
{
    const RaITEMINFO a = Skill(1001), b = Skill(1003);
    m_HotKeys.SetSkillHotKey(1, 1, &a);
    m_HotKeys.SetSkillHotKey(1, 2, &b);
    TakeSent();
    m_HotKeys.SwapSkillHotKeys(1, 1, 2);
    EXPECT_EQ(std::vector<Sent>({{31228, SkillNotice(1, 0, 1003)}, {31228, SkillNotice(1, 1, 1001)}}), TakeSent());
    EXPECT_EQ(1003, m_HotKeys.GetSkillHotKey(1, 1)->itemType);
    EXPECT_EQ(1001, m_HotKeys.GetSkillHotKey(1, 2)->itemType);

    // The skill list takes one away: its id stays in the emptied slot, which moves as empty.
    m_HotKeys.RemoveSkillFromPage(1, 1003);
    EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(1, 1));
    m_HotKeys.SwapSkillHotKeys(1, 2, 1);
    // RemoveSkillFromPage sent nothing itself, so these two come from the swap. The emptied slot
    // is sent as 0 and not as the 1003 still stored in it.
    EXPECT_EQ(std::vector<Sent>({{31228, SkillNotice(1, 1, 0)}, {31228, SkillNotice(1, 0, 1001)}}), TakeSent());
    EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(1, 2));
    EXPECT_EQ(1001, m_HotKeys.GetSkillHotKey(1, 1)->itemType);

    m_HotKeys.SetSkillHotKey(1, 1, nullptr);
    EXPECT_EQ(std::vector<Sent>({{31228, SkillNotice(1, 0, 0)}}), TakeSent());
    EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(1, 1));
}

// ---- notices and clearing ---------------------------------------------------------------------------

TEST_F(RaCHotKeyMgrTest, TheNoticesCarrySerialsOrItemTypesAndEmptiedSlotsAreZero)
{
    m_HotKeys.SetItemHotKey(0, 2, Belonging100());
    m_HotKeys.SetItemHotKey(9, 105, Premium());
    RaITEMINFO potion = *Potion();
    potion.itemSN = 0xFFFFFFFF00000000ull; // a consumable's serial is never sent
    m_HotKeys.SetItemHotKey(1, 3, &potion);
    m_HotKeys.ClearItemHotKey(1, 3, Potion());
    const RaITEMINFO skill = Skill(2001);
    m_HotKeys.SetSkillHotKey(2, 9, &skill);
    // A null skill empties the slot; slot 9 is the last of the page and goes out as index 8.
    m_HotKeys.SetSkillHotKey(2, 9, nullptr);
    EXPECT_EQ(std::vector<Sent>({
                  {31050, ItemNotice(0, 2, 0x2200000011ll)},
                  {31050, ItemNotice(9, 105, 0x6600000055ll)},
                  {31050, ItemNotice(1, 3, 200)},
                  {31050, ItemNotice(1, 0, 0)},
                  {31228, SkillNotice(2, 8, 2001)},
                  {31228, SkillNotice(2, 8, 0)},
              }),
              TakeSent());
    EXPECT_EQ(nullptr, m_HotKeys.GetItemHotKeyItem(1));
}

TEST_F(RaCHotKeyMgrTest, ClearingEmptiesEveryHotKeyOfTheItemAndTellsTheGivenOne)
{
    m_HotKeys.SetItemHotKey(4, 2, Belonging100());
    TakeSent();
    m_HotKeys.ClearItemHotKey(4, 2, Belonging100());
    EXPECT_EQ(std::vector<Sent>({{31050, ItemNotice(4, 0, 0)}}), TakeSent());
    EXPECT_EQ(nullptr, m_HotKeys.GetItemHotKeyItem(4));

    // Without an item the hot key itself is emptied, as the server is told.
    m_HotKeys.SetItemHotKey(6, 3, Potion());
    TakeSent();
    // With a null item there is nothing to search for, so the given slot is emptied whatever kind
    // is passed.
    m_HotKeys.ClearItemHotKey(6, 0, nullptr);
    EXPECT_EQ(std::vector<Sent>({{31050, ItemNotice(6, 0, 0)}}), TakeSent());
    EXPECT_EQ(nullptr, m_HotKeys.GetItemHotKeyItem(6));
}

TEST_F(RaCHotKeyMgrTest, WithoutARequestSenderTheChangeStaysAndTheNoticeIsLogged)
{
    g_RaGameCalls.pfnSendHotKeySetNtf = nullptr;
    // The two failures differ: the item notice has no function to call at all, while this one is
    // called and reports 0. Both have to end in the log.
    g_RaGameCalls.pfnSendSkillHotKeySetNtf = [](int, int, int) { return 0; };
    DebugCapture log;
    m_HotKeys.SetItemHotKey(2, 3, Potion());
    const RaITEMINFO skill = Skill(1001);
    m_HotKeys.SetSkillHotKey(1, 3, &skill);
    // The local change is not taken back when the notice fails.
    EXPECT_EQ(Potion(), m_HotKeys.GetItemHotKeyItem(2));
    EXPECT_EQ(1001, m_HotKeys.GetSkillHotKey(1, 3)->itemType);
    EXPECT_NE(std::string::npos, log.Text().find("hot key 2 (kind 3) not sent")) << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find("skill hot key 3 of page 1 (skill 1001) not sent")) << log.Text();
}

// ---- indexes from keys, screens and the server -----------------------------------------------------

// Every slot index is checked: nothing outside the item hot keys or the page is read or written.
TEST_F(RaCHotKeyMgrTest, SlotIndexesOutOfRangeDoNothing)
{
    // Slot 0 of page 1 and slot 9 of page 4 border on the item hot keys and the end.
    m_HotKeys.SetWeaponBlowSkill(RAWEAPON_BLADE, 1001);
    const RaITEMINFO skill = Skill(2001);
    m_HotKeys.SetSkillHotKey(4, 9, &skill);
    m_HotKeys.SetItemHotKey(9, 3, Potion());
    TakeSent();
    // A copy of the slots before the refused calls; the comparison at the end covers the
    // neighbours of the bad indexes too.
    std::vector<RaITEMINFO> saved(&m_HotKeys.Slot(0), &m_HotKeys.Slot(0) + RaCHotKeyMgr::SLOTS);

    // Skill 1003 is in none of the slots, so a single stray write from this list would show in the
    // comparison.
    const int32_t ids[10] = {1003, 1003, 1003, 1003, 1003, 1003, 1003, 1003, 1003, 1003};
    const int32_t kinds[11] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    const int64_t refs[11] = {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200};
    DebugCapture log;
    m_HotKeys.SetItemHotKey(10, 3, Potion());
    m_HotKeys.SetItemHotKey(-1, 3, Potion());
    m_HotKeys.SetItemHotKeys(11, kinds, refs);
    m_HotKeys.SetItemHotKeys(-1, kinds, refs);
    m_HotKeys.ClearItemHotKey(10, 3, Potion());
    // One index is valid and the other is not. Both are checked before anything moves, so slot 9
    // keeps its item.
    m_HotKeys.SwapItemHotKeys(9, 10);
    m_HotKeys.SwapItemHotKeys(-1, 9);
    m_HotKeys.UseItemHotKey(10);
    m_HotKeys.UseItemHotKey(-1);
    m_HotKeys.SetSkillHotKey(4, 10, &skill);
    m_HotKeys.SetSkillHotKey(1, 0, &skill); // slot 0 is the weapon's
    m_HotKeys.SetSkillHotKey(2, -1, nullptr);
    m_HotKeys.SwapSkillHotKeys(4, 9, 10);
    m_HotKeys.SwapSkillHotKeys(1, 0, 3);
    m_HotKeys.SetSkillHotKeys(4, 9, 2, ids);  // slots 2 to 10
    // Ten entries would fit the page, but the range starts at slot 0, which only
    // SetWeaponBlowSkill may fill, so the whole list is refused.
    m_HotKeys.SetSkillHotKeys(1, 10, 0, ids); // slots 0 to 9
    m_HotKeys.SetSkillHotKeys(1, -1, 1, ids);
    // A single skill, but for slot 10, one past the last slot of a page.
    m_HotKeys.SetSkillHotKeys(1, 1, 10, ids);
    m_HotKeys.SelectSkillSlot(10);
    m_HotKeys.SelectSkillSlot(-1);
    EXPECT_EQ(nullptr, m_HotKeys.GetItemHotKeyItem(10));
    EXPECT_EQ(nullptr, m_HotKeys.GetItemHotKeyItem(-1));
    EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(1, -1)); // slot 9 of the items
    EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(4, 10)); // past the end
    EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(0, 10)); // page 1's slot 0
    EXPECT_EQ(nullptr, m_HotKeys.GetSkillHotKey(5, 0));

    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(m_UI.m_Msgs.empty());
    EXPECT_EQ(0, m_HotKeys.GetSelectedSkillIndex());
    for (int i = 0; i < RaCHotKeyMgr::SLOTS; ++i)
        EXPECT_EQ(0, std::memcmp(&saved[i], &m_HotKeys.Slot(i), sizeof(RaITEMINFO))) << i;
    EXPECT_NE(std::string::npos, log.Text().find("RaCHotKeyMgr::SetItemHotKey: slot 10 out of range")) << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find("RaCHotKeyMgr::SetSkillHotKeys: 9 skills from slot 2 of page 4"))
        << log.Text();
}

TEST_F(RaCHotKeyMgrTest, TheManagerIsTheEngineObjectOfKind46AndAnswersNoMessage)
{
    EXPECT_EQ(&m_HotKeys, RaCHotKeyMgr::GetSingletonPtr());
    EXPECT_EQ(46, m_HotKeys.GetClassType());
    EXPECT_STREQ("RaCHotKeyMgr", m_HotKeys.GetRTClass()->m_lpszClassName);
    EXPECT_EQ(46, m_HotKeys.GetRTClass()->m_nClassType);
    // Messages 212 and 324, which the server and UI objects take, are not handled here either; the
    // answer is 0.
    for (int msg : {0, 212, 324})
        EXPECT_EQ(0u, m_HotKeys.MessageProc(-4, msg, 1, 2, 3));
    // A new one is all empty.
    const RaITEMINFO zero{};
    for (int i = 0; i < RaCHotKeyMgr::SLOTS; ++i)
        EXPECT_EQ(0, std::memcmp(&zero, &m_HotKeys.Slot(i), sizeof(zero))) << i;
    EXPECT_EQ(0, m_HotKeys.CurPage());
    EXPECT_EQ(0, m_HotKeys.GetSelectedSkillIndex());
    EXPECT_EQ(nullptr, m_HotKeys.GetSelectedSkillSlot());
}
} // namespace

TEST_F(RaCHotKeyMgrTest, WhileSwitchedOffTheKeysUseAndSelectNothing)
{
    m_HotKeys.SetItemHotKey(1, 3, Potion());
    m_HotKeys.SetWeaponBlowSkill(RAWEAPON_GLORB, 2001);
    EXPECT_EQ(1, m_HotKeys.IsEnabled());
    // Slot 7 is empty, so a selection still at 7 gives null below. Had the disabled
    // SelectSkillSlot(0) worked, skill 2001 would come back instead.
    m_HotKeys.SelectSkillSlot(7);
    m_HotKeys.SetEnabled(0);
    m_HotKeys.UseItemHotKey(1);
    m_HotKeys.SelectSkillSlot(0);
    EXPECT_TRUE(m_UI.m_Msgs.empty());
    EXPECT_EQ(nullptr, m_HotKeys.GetSelectedSkillSlot()); // slot 7 is still selected
    // The same two calls now take effect, which shows that only the switch held them back and that
    // the slots were kept meanwhile.
    m_HotKeys.SetEnabled(1);
    m_HotKeys.UseItemHotKey(1);
    m_HotKeys.SelectSkillSlot(0);
    ASSERT_EQ(1u, m_UI.m_Msgs.size());
    EXPECT_EQ(324, m_UI.m_Msgs[0].msg);
    EXPECT_EQ(2001, m_HotKeys.GetSelectedSkillSlot()->itemType);
}
