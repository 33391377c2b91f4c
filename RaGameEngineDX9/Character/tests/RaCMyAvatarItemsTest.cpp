// The player's own avatar following the server's item, money, equipment, quest, title and premium
// answers: the real inventory, locker and hot keys, item, title and text tables written by the
// tests, received messages made with the protocol's classes, the icon texture table as a ledger of
// live references, and recorders for the episode information, the balance log and the UI manager.
#include "RaCMyAvatar.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCItemDB.h"
#include "RaCLocaleString.h"
#include "RaGameCalls.h"
#include "RaGameText.h"
#include "RaIGameBalanceMgr.h"
#include "RaIIconTextureDB.h"
#include "RaSkillTestUtil.h"
#include "RaSvrEventClasses.h"

#include "DecryptManager.h"
#include "Platform/Window/MessageBoxTesting.h"
#include "SbTableWriter.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Live references per (kind, index).
class IconLedger : public RaIIconTextureDB
{
  public:
    // No texture is needed, so null is returned, but the request is still counted. A create
    // without its release leaves a count above zero.
    VaCTexture *CreateIconTexture(int kind, int index, int, int) override
    {
        ++m_Refs[{kind, index}];
        return nullptr;
    }
    void ReleaseIconTexture(int kind, int index, int, int) override
    {
        // Nothing holds the count at zero, so a release without a create shows up as a negative
        // number.
        --m_Refs[{kind, index}];
    }
    // An entry never asked for reads as 0, the same as one fully released.
    int Refs(int kind, int index) const
    {
        auto it = m_Refs.find({kind, index});
        return it == m_Refs.end() ? 0 : it->second;
    }
    std::map<std::pair<int, int>, int> m_Refs;
};

// Keeps the counted items in the order of the calls, repeats included. The other calls do nothing,
// as these tests look only at which item uses reach the balance log.
class ItemBalanceRecorder : public RaIGameBalanceMgr
{
  public:
    void BeginEntry(int32_t, int32_t) override
    {
    }
    void EndPeriod() override
    {
    }
    void StartTimer() override
    {
    }
    void StopTimer() override
    {
    }
    void CountItem(int32_t item) override
    {
        m_Items.push_back(item);
    }
    void AddDamage(int32_t) override
    {
    }
    void AddCount() override
    {
    }
    void Reset() override
    {
    }
    void WriteLog() override
    {
    }
    std::vector<int32_t> m_Items;
};

// Opens the message handlers and some inner state to the tests. Calling a handler directly shows
// its own return value, which MessageProc turns into 0 for the caller.
class ItemsAvatar : public RaCMyAvatar
{
  public:
    using RaCMyAvatar::HandleItemMessage;
    using RaCMyAvatar::HandlePremiumMessage;
    using RaCMyAvatar::m_BaseAttackInfo;
    using RaCMyAvatar::m_EquippedSerials;
    using RaCMyAvatar::m_MotionStateMgr;
    using RaCMyAvatar::m_TitleEffect5;
    using RaCMyAvatar::m_UsingGlintEffects;
    using RaCMyAvatar::m_UsingGlintParts;
    // Points into the live avatar data, so later changes show through it. A slot holding 0 is
    // empty.
    const int32_t *Quests() const
    {
        return m_AvatarInfo.idQuests;
    }
    RaMYTITLEINFO &Titles()
    {
        return m_TitleInfo;
    }
    // Handed out by reference, so that a test can set a starting balance as well as read it.
    int32_t &GlintHand()
    {
        return m_AvatarInfo.glintHand;
    }
};

// Assigns an empty body to the body part of the message only. What the constructor set in the
// event's other parts, outside the body, stays as it was.
template <class T> void Zero(T &message)
{
    static_cast<typename T::Traits::Body &>(message) = typename T::Traits::Body{};
}

// Tests fill in only the fields they care about; the rest of the body is zero. A result left at 0
// therefore does not count as success, while an error code left at 0 does.
template <class T> std::shared_ptr<T> Make()
{
    auto message = std::make_shared<T>();
    Zero(*message);
    return message;
}

// The meaning of value depends on the kind: an amount of money for kind 1, a serial number for
// belongings (2), and a count for consumables (3), quest items (4) and enchant items (5).
SBMSG::ITEM_REF Ref(int kind, int type, int64_t value)
{
    return {static_cast<int32_t>(RaPackItemRef(static_cast<uint32_t>(kind), static_cast<uint32_t>(type))), value};
}

// Uses the same packed head as Ref, so both forms name an item alike; the further fields stay
// zero.
SBMSG::ITEM_REF_EX RefEx(int kind, int type, int64_t value)
{
    SBMSG::ITEM_REF_EX ref{};
    ref.head = Ref(kind, type, value).head;
    ref.value = value;
    return ref;
}

// Lets the tests write result codes as plain numbers. 1 is success, and some answers treat further
// codes as success too.
SBMSG::_TypeResultCode Rc(int code)
{
    return static_cast<SBMSG::_TypeResultCode>(code);
}

// Error codes run the other way round from results: here 0 is success and the other values used
// are refusals.
SBMSG::_TypeErrorCode Ec(int code)
{
    return static_cast<SBMSG::_TypeErrorCode>(code);
}

// The chat call is a plain function pointer, so its lambda cannot capture the fixture and reaches
// the running test's chat lines through this pointer instead.
std::vector<std::string> *g_Chat = nullptr;

// Feeds a table written by the test to the item database as plain bytes. A failed ASSERT leaves
// only this function, so the set-up goes on and later checks may fail as a consequence.
void LoadItemTable(int table, SbTableWriter &w)
{
    const std::string plain = w.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
}

// Belongings 100 (a hat) and 110 (a sword of attack set 21 with weapon blow 601); consumables 300 (a potion)
// and 301 (not a battle item); quest item 400; enchant items 500 and 501; premium items 1050 (runs
// for a time) and 1060 (no period); special reward 6 (attack +3 for 10 minutes); titles 7 and 11
// (active while equipped, 7 with an episode rate of 150 % and effect 5 of 4) and 9; the basic
// attack row of attack set 21.
class RaCMyAvatarItemsTest : public ::testing::Test
{
  protected:
    // Prepares the tables first, then the managers and last the avatar, so that the data is in
    // place by the time the avatar is initialised and answers messages.
    void SetUp() override
    {
        g_Chat = &m_Chat;
        g_RaGameCalls.pfnAddChatMsgToAllLogs = [](const char *text, DWORD color) {
            // Marks red lines in the stored text, so that a test can check wording and colour with
            // one comparison.
            g_Chat->push_back(std::string(text) + (color == 0xFF0000 ? " (red)" : ""));
        };
        // Set before the avatar exists, so that its icon requests are counted from the start.
        m_Engine.SetIIconTexDB(&m_Icons);

        // The item database is global, so it is renewed here and again in TearDown to keep the
        // rows of one test out of the next.
        g_RaCItemDB.Reload();
        SbTableWriter belongings, consumables, quests, enchants, glints, rewards;
        for (auto [id, mask, category, set, blow] : {std::tuple{100, 0x1, 0, 0, 0}, {110, 0x4, 2, 21, 601}})
        {
            belongings.AddInt(id).AddCharString("item").AddWordString(u"item").AddWordString(u"");
            // The reader goes by position: of these thirteen numbers the mask is the third, the
            // category the fifth, the attack set the ninth and the weapon blow the tenth.
            for (int value : {0, 0, mask, 7, category, 0, 0, 0, set, blow, 0, 5, 0})
                belongings.AddInt(value);
            belongings.EndRow();
        }
        // The two consumables differ only in their use kind, which is what makes 300 count as a
        // battle item and 301 not.
        for (auto [id, useKind, potionClass] : {std::tuple{300, 1, 0}, {301, 2, 0}})
        {
            consumables.AddInt(id).AddCharString("c").AddWordString(u"c").AddWordString(u"").AddWordString(u"");
            consumables.AddInt(0).AddInt(0).AddInt(useKind).AddInt(potionClass).EndRow();
        }
        quests.AddInt(400).AddCharString("q").AddWordString(u"q").AddWordString(u"").EndRow();
        for (int id : {500, 501})
        {
            enchants.AddInt(id).AddCharString("e").AddWordString(u"e").AddWordString(u"").AddWordString(u"");
            enchants.AddInt(0).AddInt(0).AddInt(0).EndRow();
        }
        for (auto [id, period] : {std::pair{1050, 30}, {1060, 0}})
        {
            // The period is the third of these eleven numbers. It only decides whether an item
            // runs for a time; how long it runs comes from the server's answer.
            glints.AddInt(id).AddCharString("g").AddWordString(u"g").AddWordString(u"");
            for (int value : {0, 1, period, 0, 0, 0, 0, 0, 0, 0, 0})
                glints.AddInt(value);
            glints.EndRow();
        }
        // The columns are the reward's ID, type 2, value 3 and 10 minutes. The tests see them
        // again as type 2, attack +3 and 600 seconds.
        rewards.AddInt(6).AddInt(2).AddInt(3).AddInt(10).AddWordString(u"r").EndRow();
        LoadItemTable(RaCItemDB::TABLE_BELONGINGS, belongings);
        LoadItemTable(RaCItemDB::TABLE_CONSUMABLES, consumables);
        LoadItemTable(RaCItemDB::TABLE_QUEST_ITEMS, quests);
        LoadItemTable(RaCItemDB::TABLE_ENCHANT_ITEMS, enchants);
        LoadItemTable(RaCItemDB::TABLE_GLINT_ITEMS, glints);
        LoadItemTable(RaCItemDB::TABLE_SPECIAL_REWARDS, rewards);

        SbTableWriter titles, effects;
        for (auto [id, active] : {std::pair{7, 1}, {9, 0}, {11, 1}})
            titles.AddInt(id).AddWordString(u"T").AddWordString(u"").AddWordString(u"").AddInt(active).EndRow();
        // An effect row names the title, the effect type and the value. Type 7 is the episode rate
        // in percent, so 150 becomes the factor 1.5. Title 11 gets no rows, so wearing it brings
        // both effects back to their defaults.
        effects.AddInt(7).AddInt(7).AddInt(150).EndRow();
        effects.AddInt(7).AddInt(5).AddInt(4).EndRow();
        LoadInfoTable(RaCAvatarInfoMgr::TABLE_TITLE, titles);
        LoadInfoTable(RaCAvatarInfoMgr::TABLE_TITLE_EFFECT, effects);

        SbTableWriter texts;
        // The one text needed: the line shown when an extraction is refused.
        texts.AddInt(8009).AddWordString(u"").AddWordString(u"").AddWordString(u"cannot extract").EndRow();
        const std::string textPlain = texts.GetPlain();
        DecryptManager textBytes;
        ASSERT_EQ(1, textBytes.ReadPlainData(textPlain.data(), static_cast<uint32_t>(textPlain.size())));
        g_LocaleString.Clear();
        ASSERT_EQ(1, g_LocaleString.LoadTable(textBytes, 0, "_L.clt"));

        // The managers and the avatar are handed to the engine with Add; the fixture keeps plain
        // pointers and does not delete them.
        m_Episode = new RaCEpisodeInfoMgr;
        m_Engine.Add(m_Episode);
        m_Balance = new ItemBalanceRecorder;
        m_Engine.Add(m_Balance);
        m_pAvatar = new ItemsAvatar;
        m_Engine.Add(m_pAvatar);
        m_pAvatar->Init();

        SbTableWriter attacks;
        attacks.AddInt(21).AddInt(3);
        // Six skills, 7001 to 7006, follow the set number 21. Wearing the sword must bring up 7001
        // as the first basic attack.
        for (int i = 0; i < 6; ++i)
            attacks.AddInt(7001 + i);
        attacks.EndRow();
        const std::string attackPlain = attacks.GetPlain();
        DecryptManager attackBytes;
        ASSERT_EQ(1, attackBytes.ReadPlainData(attackPlain.data(), static_cast<uint32_t>(attackPlain.size())));
        ASSERT_EQ(1, m_pAvatar->m_BaseAttackInfo.ReadSkillIDInfo(attackBytes));
        // Drops the messages sent during the set-up.
        m_Engine.Take();
    }
    // The game calls, the chat pointer, the tables and the zone are global and outlive the
    // fixture. Left as they are, a later test would write into a destroyed chat list or start in a
    // battle zone.
    void TearDown() override
    {
        g_RaGameCalls.pfnAddChatMsgToAllLogs = nullptr;
        g_RaGameCalls.pfnGetAuctionPendingItem = nullptr;
        g_Chat = nullptr;
        g_LocaleString.Clear();
        g_RaCItemDB.Reload();
        SetZone(0, 0);
    }
    // Works like LoadItemTable, but fills the fixture's own info manager instead of the global
    // database.
    void LoadInfoTable(int table, SbTableWriter &w)
    {
        const std::string plain = w.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, m_Info.LoadRows(table, bytes, RaCAvatarInfoMgr::GetFileName(table)));
    }
    RaCItemInventory &Inv()
    {
        return m_pAvatar->GetInventory();
    }
    // Money 1000, five potions, the hat of serial 1, two enchant items 500 and quests 4 and 8.
    void Stock()
    {
        Inv().SetMoney(1000);
        Inv().AppendConsumable(300, 5);
        const int noStones[5] = {};
        Inv().AppendBelonging(100, 1, 0, noStones);
        Inv().AppendEnchantItem(500, 2);
        // The slot number is given by the caller, so Stock expects the first two quest slots to be
        // empty.
        m_pAvatar->AppendQuest(0, 4);
        m_pAvatar->AppendQuest(1, 8);
    }
    // The inventory (a worn belonging marked *) and the quest slots in one line.
    std::string Snapshot()
    {
        std::string out = "money " + std::to_string(Inv().GetMoney());
        // Belongings and premium items appear with # and their serial, the other kinds with x and
        // their count. A kind ends where GetItemInfo returns null. The stock reads as money 1000
        // b100#1 c300x5 e500x2 quests 4 8 0 0 0.
        for (auto [kind, tag] : {std::pair{2, " b"}, {3, " c"}, {4, " q"}, {5, " e"}, {105, " g"}})
            for (int i = 0; const RaITEMINFO *item = Inv().GetItemInfo(kind, i); ++i)
                out += tag + std::to_string(item->itemType) +
                       (kind == 2 || kind == 105 ? "#" + std::to_string(item->itemSN)
                                                 : "x" + std::to_string(item->count)) +
                       (kind == 2 && item->bEquip ? "*" : "");
        out += " quests";
        for (int slot = 0; slot < RaMYAVATARINFO::QUESTS; ++slot)
            out += " " + std::to_string(m_pAvatar->Quests()[slot]);
        return out;
    }
    // The parameters of the UI manager's message 334, in order.
    std::vector<int> PicketNotes()
    {
        std::vector<int> notes;
        // Taking the messages empties the engine's record, so messages for other receivers are
        // lost here and the next call shows only what was sent since.
        for (const RaSkillSent &sent : m_Engine.Take())
            if (sent.receiver == -7 && sent.msg == 334)
                notes.push_back(sent.param);
        return notes;
    }
    template <class T> int Items(int msg, const T &message, int param = 0)
    {
        // The message travels as an integer, and the handler reads it back as a pointer to the
        // event base. The cast to that base must come first, because the base part need not start
        // at the address of the derived object. The return value is 1 when the message ends at the
        // avatar and 0 when it goes on.
        return m_pAvatar->HandleItemMessage(
            msg, param, reinterpret_cast<DWORD_PTR>(static_cast<const RaCSvrEventBase *>(&message)));
    }
    template <class T> int Premium(int msg, const T &message, int param = 0)
    {
        // Takes the same route as Items, but into the handler for premium and title messages.
        return m_pAvatar->HandlePremiumMessage(
            msg, param, reinterpret_cast<DWORD_PTR>(static_cast<const RaCSvrEventBase *>(&message)));
    }
    template <class T> DWORD_PTR Server(int msg, const T &message, int param = 0)
    {
        // Goes through the avatar's whole message entry, which answers 0 also when a handler has
        // ended the message.
        return m_pAvatar->MessageProc(-4, msg, param,
                                      reinterpret_cast<DWORD_PTR>(static_cast<const RaCSvrEventBase *>(&message)), 0);
    }
    float EffectTime(int type)
    {
        for (int i = 0; i < m_pAvatar->m_UsingGlintEffects.m_nCount; ++i)
            if (const RAUSINGBIEFFECTINFO *e = m_pAvatar->m_UsingGlintEffects.GetAt(i); e && e->effectType == type)
                return e->remainTime;
        // -1 means that there is no entry, which is different from an entry that has run down to 0
        // and still exists.
        return -1.0f;
    }
    // Adds one premium item with the upper half of its serial at 0. Without stones given, all five
    // stone slots are empty.
    void AddGlint(int type, int serial, const int *stones = nullptr)
    {
        const int none[5] = {};
        ASSERT_EQ(1, Inv().AppendGlintItem(type, serial, 0, 1, 0, stones ? stones : none));
    }

    RaSkillTestEngine m_Engine;
    IconLedger m_Icons;
    RaCAvatarInfoMgr m_Info;
    RaCEpisodeInfoMgr *m_Episode = nullptr;
    ItemBalanceRecorder *m_Balance = nullptr;
    ItemsAvatar *m_pAvatar = nullptr;
    std::vector<std::string> m_Chat;
};

// ---- item conversions, equipment and quests ------------------------------------------------------

TEST_F(RaCMyAvatarItemsTest, AnEmptyReferenceEndsAnArrayButDropsSkipOnlyWhatDoesNotConvert)
{
    // The fourth reference stays zero and so marks the end for AppendItems.
    SBMSG::ITEM_REF refs[20] = {};
    refs[0] = Ref(3, 300, 2);
    refs[1] = Ref(5, 500, 1);
    refs[2] = Ref(2, 100, 1);
    refs[4] = Ref(3, 300, 9); // behind the empty fourth: never appended
    m_pAvatar->AppendItems(refs, 20);
    EXPECT_EQ("money 0 b100#1 c300x2 e500x1 quests 0 0 0 0 0", Snapshot());

    Inv().AppendConsumable(300, 10);
    m_pAvatar->DropItems(refs, 20); // 2 and 9 potions, the enchant item and the hat
    // 2 potions and 10 more make 12. Dropping goes past the empty fourth reference and takes 2 and
    // 9, which leaves 1.
    EXPECT_EQ("money 0 c300x1 quests 0 0 0 0 0", Snapshot());

    // The list forms skip a reference that does not convert and go on.
    m_pAvatar->AppendItems(std::vector<SBMSG::ITEM_REF>{Ref(99, 1, 1), Ref(3, 300, 4), Ref(0, 0, 0), Ref(5, 501, 2)});
    // 1 and 4 potions make 5. Neither the unknown kind 99 nor the empty reference keeps the later
    // ones from being added.
    EXPECT_EQ("money 0 c300x5 e501x2 quests 0 0 0 0 0", Snapshot());
    // The empty second reference separates the two ways again: appending stops there and adds one
    // potion, 5 to 6, while dropping passes it and takes two, 6 to 4.
    SBMSG::ITEM_REF_EX ex[5] = {RefEx(3, 300, 1), {}, RefEx(3, 300, 1)};
    m_pAvatar->AppendItems(ex, 5);
    EXPECT_EQ("money 0 c300x6 e501x2 quests 0 0 0 0 0", Snapshot());
    m_pAvatar->DropItems(ex, 5);
    EXPECT_EQ("money 0 c300x4 e501x2 quests 0 0 0 0 0", Snapshot());
}

TEST_F(RaCMyAvatarItemsTest, EquipAllItemsWearsASerialOnceAndSelectsItsBasicAttackRow)
{
    const int noStones[5] = {};
    Inv().AppendBelonging(110, 5, 0, noStones);
    Inv().AppendBelonging(100, 6, 0, noStones);
    // Indexed by equipment slot; a serial of zero leaves the slot empty. The sword's serial 5
    // stands in two slots on purpose.
    _ID_64 serials[RA_EQUIP_SLOT_COUNT] = {};
    serials[0] = {6, 0};
    serials[2] = {5, 0};
    serials[5] = {5, 0};
    m_pAvatar->EquipAllItems(serials, nullptr);
    // Three slots are filled, but the sword counts once, so two serials are kept.
    EXPECT_EQ(2, m_pAvatar->m_EquippedSerials.m_nCount);
    // The worn sword belongs to attack set 21, whose row begins with 7001.
    EXPECT_EQ(7001, m_pAvatar->m_MotionStateMgr.GetBaseAttackSkillID(0));
    int worn = 0;
    for (int i = 0; const RaITEMINFO *item = Inv().GetItemInfo(2, i); ++i)
        worn += item->bEquip;
    EXPECT_EQ(2, worn);

    // The worn sword's blow is loaded for battle on request, in a battle zone only.
    static std::vector<int> loaded;
    // The list is static because the lambda below must work as a plain function pointer and cannot
    // capture, so it is emptied before use.
    loaded.clear();
    const auto loadBattleSkill = g_RaGameCalls.pfnLoadBattleSkill;
    g_RaGameCalls.pfnLoadBattleSkill = [](int skill) { loaded.push_back(skill); };
    // Called once before the battle zone is set and once after. The single 601 below shows that
    // the first call loaded nothing.
    m_pAvatar->LoadCurrentWeaponBlow();
    SetZone(4, 1);
    m_pAvatar->LoadCurrentWeaponBlow();
    // The game call is global, so its former entry goes back.
    g_RaGameCalls.pfnLoadBattleSkill = loadBattleSkill;
    EXPECT_EQ(std::vector<int>{601}, loaded);
}

TEST_F(RaCMyAvatarItemsTest, QuestSlotsCloseUpAndARefusedSlotChangesNothing)
{
    // Copies the five slots, so that a comparison shows the whole order.
    auto quests = [&] { return std::vector<int32_t>(m_pAvatar->Quests(), m_pAvatar->Quests() + 5); };
    // Starts again with all five slots taken; slot counts up along with the quest IDs.
    auto fill = [&] {
        m_pAvatar->ClearInfo(); // drops every quest
        for (int slot = 0; int id : {4, 8, 15, 16, 23})
            m_pAvatar->AppendQuest(slot++, id);
    };
    fill();
    EXPECT_EQ(0, m_pAvatar->FindQuestIndex(4));
    // Searching for 0 finds the first empty slot, so -1 here means that all slots are taken. After
    // the drop below the same search gives 4.
    EXPECT_EQ(-1, m_pAvatar->FindQuestIndex(0));
    // The quests behind the dropped slot move up by one, so 15, 16 and 23 land in slots 1 to 3 and
    // the last slot becomes empty.
    m_pAvatar->DropQuest(1, 8);
    EXPECT_EQ((std::vector<int32_t>{4, 15, 16, 23, 0}), quests());
    EXPECT_EQ(4, m_pAvatar->FindQuestIndex(0));
    EXPECT_EQ(0, m_Icons.Refs(8, 8));
    fill();
    // The last slot has nothing behind it to move up and is simply emptied.
    m_pAvatar->DropQuest(4, 23);
    EXPECT_EQ((std::vector<int32_t>{4, 8, 15, 16, 0}), quests());
    EXPECT_EQ(0, m_Icons.Refs(8, 23));
    fill();
    m_pAvatar->DropQuest(3, 16); // stops at the emptied slot behind it
    m_pAvatar->DropQuest(0, 4);
    EXPECT_EQ((std::vector<int32_t>{8, 15, 23, 0, 0}), quests());

    // A give-up of a quest no slot holds is server data: logged and ignored, no assertion box
    // (without a display its answer would be Abort).
    PlatformScriptedMessageBoxes boxes{IDABORT};
    DebugCapture log;
    auto giveUp = Make<RaCSvrEvent_MSG_GAME_GIVE_UP_QUEST_ANS>();
    giveUp->result = Rc(1);
    // No slot holds 99, so the search gives -1, and DropQuest must refuse that number instead of
    // using it as an index.
    giveUp->idQuest = 99;
    EXPECT_EQ(1, Items(181, *giveUp));
    EXPECT_EQ((std::vector<int32_t>{8, 15, 23, 0, 0}), quests());
    EXPECT_NE(std::string::npos, log.Text().find("DropQuest: no slot -1 for quest 99")) << log.Text();
    EXPECT_TRUE(boxes.Boxes().empty());
    // The slots run from 0 to 4, so 5 is just past the end and must be refused too.
    m_pAvatar->DropQuest(5, 1);
    EXPECT_EQ((std::vector<int32_t>{8, 15, 23, 0, 0}), quests());

    // Quest 8 was added by each fill and moved to another slot, yet one reference is left:
    // clearing gave back the earlier ones and the moves kept the count.
    EXPECT_EQ(1, m_Icons.Refs(8, 8));
    EXPECT_EQ(0, m_Icons.Refs(8, 4));
    m_pAvatar->ClearInfo();
    // Once the quests are cleared, no quest icon may keep a reference, nor may one have been given
    // back too often.
    for (const auto &[key, refs] : m_Icons.m_Refs)
    {
        if (key.first == 8)
        {
            EXPECT_EQ(0, refs) << "quest " << key.second;
        }
    }
}

TEST_F(RaCMyAvatarItemsTest, AQuestGainedWithFiveSlotsTakenStillMovesItsItems)
{
    Stock();
    // The stock holds slots 0 and 1; these three take the rest.
    for (int slot = 2; int id : {15, 16, 23})
        m_pAvatar->AppendQuest(slot++, id);
    auto get = Make<RaCSvrEvent_MSG_GAME_GET_QUEST_NTF>();
    get->result = Rc(1);
    get->idQuest = 42;
    get->vecUseItem.push_back(Ref(3, 300, 2));
    get->vecAcqItem.push_back(Ref(4, 400, 1));
    EXPECT_EQ(0u, Server(181, *get));
    // The items move although quest 42 finds no slot: 5 potions less 2 leave 3, and quest item 400
    // arrives.
    EXPECT_EQ("money 1000 b100#1 c300x3 q400x1 e500x2 quests 4 8 15 16 23", Snapshot());
    // No icon reference may stay behind for a quest that is in no slot.
    EXPECT_EQ(0, m_Icons.Refs(8, 42));

    // Its result later names a quest no slot holds: logged, the slots kept, no assertion box.
    PlatformScriptedMessageBoxes boxes{IDABORT};
    DebugCapture log;
    auto done = Make<RaCSvrEvent_MSG_GAME_QUEST_RESULT_NTF>();
    done->idQuest = 42;
    EXPECT_EQ(1, Items(181, *done));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_NE(std::string::npos, log.Text().find("DropQuest: no slot -1 for quest 42")) << log.Text();
    EXPECT_EQ("money 1000 b100#1 c300x3 q400x1 e500x2 quests 4 8 15 16 23", Snapshot());
}

// Special reward 6: attack +3 for 10 minutes.
TEST_F(RaCMyAvatarItemsTest, AQuestsSpecialRewardStartsWithItsResultAndStopsOnNotice)
{
    m_pAvatar->AppendQuest(0, 4);
    const RaMYAVATARINFO &info = m_pAvatar->GetAvatarInfo();
    // The attack without the reward, to which it must return exactly after the stop.
    const int attack = info.atk;
    auto done = Make<RaCSvrEvent_MSG_GAME_QUEST_RESULT_NTF>();
    done->idQuest = 4;
    done->spReward_sn = 5; // no such reward: the quest still ends
    EXPECT_EQ(1, Items(181, *done));
    EXPECT_EQ(-1, m_pAvatar->FindQuestIndex(4));
    EXPECT_EQ(0, info.spRewardId);
    EXPECT_EQ(attack, info.atk);

    // The first result has already removed the quest, so it is added again for the second.
    m_pAvatar->AppendQuest(0, 4);
    done->spReward_sn = 6;
    EXPECT_EQ(1, Items(181, *done));
    EXPECT_EQ(6, info.spRewardId);
    // The table gives 10 minutes and the avatar counts in seconds: 10 times 60 is 600.
    EXPECT_FLOAT_EQ(600.0f, info.spRewardRemain);
    EXPECT_EQ(3, info.spRewardValue);
    EXPECT_EQ(attack + 3, info.atk);
    EXPECT_EQ(2, m_pAvatar->GetSpRewardType());

    auto stop = Make<RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_STOP_NTF>();
    EXPECT_EQ(1, Items(181, *stop));
    EXPECT_EQ(0, info.spRewardId);
    EXPECT_EQ(attack, info.atk);
    EXPECT_EQ(0, m_pAvatar->GetSpRewardType());
    // A second stop finds no reward and takes nothing away again.
    EXPECT_EQ(1, Items(181, *stop));
    EXPECT_EQ(attack, info.atk);
}

TEST_F(RaCMyAvatarItemsTest, AUsedConsumableFollowsTheServersCountAndCountsInBattle)
{
    Inv().AppendConsumable(300, 7);
    auto use = Make<RaCSvrEvent_MSG_GAME_USE_COITEM_ANS>();
    use->result = Rc(1);
    use->typeCoItem = 300;
    // num is the count that is left, not the count used: 7 potions become 3.
    use->num = 3;
    EXPECT_EQ(0, Items(160, *use));
    EXPECT_EQ("money 0 c300x3 quests 0 0 0 0 0", Snapshot());
    EXPECT_EQ(0, m_Episode->GetMilkUsed()); // not in a battle zone
    EXPECT_TRUE(m_Balance->m_Items.empty());

    use->num = 5; // more than the client knew of
    // An episode zone, which is also a battle zone, so the use counts both for the episode and in
    // the balance log. The client's 3 potions become the server's 5.
    SetZone(2, 1);
    EXPECT_EQ(0, Items(160, *use));
    EXPECT_EQ("money 0 c300x5 quests 0 0 0 0 0", Snapshot());
    EXPECT_EQ(1, m_Episode->GetMilkUsed());
    EXPECT_EQ(std::vector<int32_t>{300}, m_Balance->m_Items);

    SetZone(4, 1); // a battle zone, not an episode
    // With nothing left the potion disappears from the inventory. The use still reaches the
    // balance log, but the episode's count stays at 1.
    use->num = 0;
    EXPECT_EQ(0, Items(160, *use));
    EXPECT_EQ("money 0 quests 0 0 0 0 0", Snapshot());
    EXPECT_EQ(1, m_Episode->GetMilkUsed());
    EXPECT_EQ((std::vector<int32_t>{300, 300}), m_Balance->m_Items);

    use->typeCoItem = 301; // not a counted battle item, and not held
    EXPECT_EQ(0, Items(160, *use));
    EXPECT_EQ(2u, m_Balance->m_Items.size());
    // A refused use ends at the avatar, while an accepted one is passed on with 0.
    use->result = Rc(0);
    EXPECT_EQ(1, Items(160, *use));
}

// Every row starts from Stock(): money 1000, five potions, the hat, two enchant items, quests 4
// and 8. handled: the message ends at the avatar (MessageProc answers 0 without the base).
TEST_F(RaCMyAvatarItemsTest, ItemAnswersChangeTheInventoryAsTheServerSays)
{
    struct Row
    {
        const char *name;
        int msg;
        int param;
        // Builds the message only when its row runs. The pointer is already converted to the event
        // base, which is the address the handler expects.
        std::function<std::shared_ptr<RaCSvrEventBase>()> make;
        int handled;
        // Null means that the inventory must be just as before.
        const char *after;
    };
    const std::string before = "money 1000 b100#1 c300x5 e500x2 quests 4 8 0 0 0";
    const Row rows[] = {
        {"random box", 160, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_RANDOMBOX_RESULT_NTF>();
             // A plain gain: 5 potions and 2 more make 7.
             m->item = Ref(3, 300, 2);
             return m;
         },
         1, "money 1000 b100#1 c300x7 e500x2 quests 4 8 0 0 0"},
        {"coupon", 160, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_COUPON_RESULT_NTF>();
             m->result = Rc(1);
             m->item = Ref(5, 500, 1);
             return m;
         },
         1, "money 1000 b100#1 c300x5 e500x3 quests 4 8 0 0 0"},
        {"coupon refused", 160, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_COUPON_RESULT_NTF>();
             m->result = Rc(2);
             // The refused answer still names an item, so taking it without looking at the result
             // would show in the snapshot.
             m->item = Ref(5, 500, 1);
             return m;
         },
         1, nullptr},
        {"present box", 160, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_PRESENTBOX_RESULT_NTF>();
             m->result = Rc(1);
             // The unknown kind 99 in the middle is skipped, and the sword behind it still
             // arrives.
             m->vecItems.assign({Ref(3, 300, 1), Ref(99, 1, 1), Ref(2, 110, 5)});
             return m;
         },
         1, "money 1000 b100#1 b110#5 c300x6 e500x2 quests 4 8 0 0 0"},
        {"equip refused", 160, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>();
             m->result = Rc(2);
             return m;
         },
         1, nullptr},
        {"equip", 160, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>();
             m->result = Rc(1);
             // The serial and the type name the hat of the stock; being worn shows as the * in the
             // snapshot.
             m->idBeItem = 1;
             m->typeBeItem = 100;
             return m;
         },
         0, "money 1000 b100#1* c300x5 e500x2 quests 4 8 0 0 0"},
        {"a trigger puts the hat on", 160, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_TRIGGER_ACTION_NTF>();
             m->param[1] = 1;
             m->param[2] = 100;
             m->param[4] = 1;
             return m;
         },
         0, "money 1000 b100#1* c300x5 e500x2 quests 4 8 0 0 0"},
        {"present box refused", 160, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_PRESENTBOX_RESULT_NTF>();
             m->result = Rc(2);
             m->vecItems.assign({Ref(3, 300, 1)});
             return m;
         },
         1, nullptr},
        {"buy from NPC", 161, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_BUY_FROM_NPC_ANS>();
             m->result = Rc(1);
             m->itemList[0] = Ref(3, 300, 2);
             m->itemList[1] = Ref(2, 110, 6);
             m->itemList[3] = Ref(3, 300, 50); // after the empty end
             // The total price is taken off once for the whole list: 1000 less 300 leaves 700.
             m->totalPrice = 300;
             return m;
         },
         0, "money 700 b100#1 b110#6 c300x7 e500x2 quests 4 8 0 0 0"},
        {"buy refused", 161, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_BUY_FROM_NPC_ANS>();
             // The result stays at 0, which is no success, so neither the items nor the price may
             // count. Unlike a refused coupon, this answer is still passed on.
             m->itemList[0] = Ref(3, 300, 2);
             m->totalPrice = 300;
             return m;
         },
         0, nullptr},
        {"sell to NPC", 161, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_SELL_TO_NPC_ANS>();
             // A belonging is named by its serial, so this removes the hat with serial 1.
             m->vecSoldItems.assign({Ref(2, 100, 1)});
             m->price = 50;
             return m;
         },
         0, "money 1050 c300x5 e500x2 quests 4 8 0 0 0"},
        {"NPC exchange, counts beyond the three references", 161, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_NPC_ITEM_EXCHANGE_NTF>();
             // Both enchant items of the stock go, so their entry vanishes instead of staying with
             // a count of 0.
             m->itemOut[0] = Ref(5, 500, 2);
             m->cntItemOut = 1;
             m->itemIn[0] = Ref(3, 300, 1);
             m->itemIn[1] = Ref(2, 110, 7);
             m->itemIn[2] = Ref(4, 400, 1);
             // The message has room for three references, so a count of 255 must be cut down to
             // that, or the loop would read past the array.
             m->cntItemIn = 255;
             return m;
         },
         0, "money 1000 b100#1 b110#7 c300x6 q400x1 quests 4 8 0 0 0"},
        {"trade", 179, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_TRADE_COMPLETE_NTF>();
             m->itemOut[0] = RefEx(2, 100, 1);
             m->itemIn[0] = RefEx(3, 300, 1);
             // Both amounts count: 1000 less 100 plus 400 makes 1300.
             m->moneyOut = 100;
             m->moneyIn = 400;
             return m;
         },
         0, "money 1300 c300x6 e500x2 quests 4 8 0 0 0"},
        {"quest gained", 181, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_GET_QUEST_NTF>();
             m->result = Rc(1);
             m->idQuest = 15;
             // The used items leave and the acquired ones arrive in one message: potions 5 to 4,
             // enchant items 2 to 3.
             m->vecUseItem.assign({Ref(3, 300, 1)});
             m->vecAcqItem.assign({Ref(5, 500, 1)});
             return m;
         },
         1, "money 1000 b100#1 c300x4 e500x3 quests 4 8 15 0 0"},
        {"quest refused", 181, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_GET_QUEST_NTF>();
             m->idQuest = 15;
             m->vecUseItem.assign({Ref(3, 300, 1)});
             return m;
         },
         1, nullptr},
        {"quest given up", 181, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_GIVE_UP_QUEST_ANS>();
             m->result = Rc(1);
             // Quest 4 leaves the first slot, so quest 8 moves up into it.
             m->idQuest = 4;
             m->vecUseItem.assign({Ref(5, 500, 2)});
             return m;
         },
         1, "money 1000 b100#1 c300x5 quests 8 0 0 0 0"},
        {"quest done", 181, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_QUEST_RESULT_NTF>();
             m->idQuest = 8;
             // Kind 1 is money, so the 500 goes into the purse, not into an item list.
             m->vecAcqItem.assign({Ref(1, 0, 500)});
             return m;
         },
         1, "money 1500 b100#1 c300x5 e500x2 quests 4 0 0 0 0"},
        {"special reward start goes to the base", 181, 0,
         [] { return Make<RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_START_NTF>(); }, 0, nullptr},
        {"items updated", 185, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_UPDATE_ITEM_NTF>();
             // The first reference adds to an entry that is there; the second makes a new one for
             // item 301.
             m->items.assign({Ref(3, 300, 1), Ref(3, 301, 2)});
             return m;
         },
         0, "money 1000 b100#1 c300x6 c301x2 e500x2 quests 4 8 0 0 0"},
        {"items removed", 185, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_REMOVE_ITEM_NTF>();
             // The value is a count for the potions but the serial for the hat.
             m->items.assign({Ref(3, 300, 2), Ref(2, 100, 1)});
             return m;
         },
         0, "money 1000 c300x3 e500x2 quests 4 8 0 0 0"},
        {"a slot machine's prize", 185, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_VMACHINE_BUY_ANS>();
             m->result = Rc(1);
             m->product.item = Ref(3, 300, 3);
             m->price = 100;
             m->resultMoney = 900;
             return m;
         },
         0, "money 900 b100#1 c300x8 e500x2 quests 4 8 0 0 0"},
        {"a slot machine's play refused", 185, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_VMACHINE_BUY_ANS>();
             m->result = Rc(10190);
             // The answer names both a prize and a price; with this result neither is taken over.
             m->product.item = Ref(3, 300, 3);
             m->price = 100;
             return m;
         },
         0, "money 1000 b100#1 c300x5 e500x2 quests 4 8 0 0 0"},
        {"a slot machine's price below zero", 185, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_VMACHINE_BUY_ANS>();
             m->result = Rc(1);
             m->product.item = Ref(5, 500, 1);
             // The balance in this answer is 0 and the price is negative, yet the purse stays at
             // 1000: it must neither grow by a negative price nor fall to 0. The prize still
             // arrives.
             m->price = -5000;
             return m;
         },
         0, "money 1000 b100#1 c300x5 e500x3 quests 4 8 0 0 0"},
        {"money lost", 185, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_UPDATE_HAND_MONEY_NTF>();
             // The field is a signed change, not a new balance: 1000 less 200 leaves 800.
             m->money = -200;
             return m;
         },
         0, "money 800 b100#1 c300x5 e500x2 quests 4 8 0 0 0"},
        {"money gained", 185, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_UPDATE_HAND_MONEY_NTF>();
             m->money = 200;
             return m;
         },
         0, "money 1200 b100#1 c300x5 e500x2 quests 4 8 0 0 0"},
        {"money lost beyond any purse", 185, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_UPDATE_HAND_MONEY_NTF>();
             // The smallest 64-bit number has no positive counterpart, so it cannot simply be
             // negated and compared with the purse. The money must stop at 0.
             m->money = std::numeric_limits<int64_t>::min();
             return m;
         },
         0, "money 0 b100#1 c300x5 e500x2 quests 4 8 0 0 0"},
        {"trade of money beyond the wire's range", 179, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_TRADE_COMPLETE_NTF>();
             // Taking away the smallest 64-bit number would add more than the type can hold, so
             // the purse must stop at the largest value instead of wrapping round.
             m->moneyOut = std::numeric_limits<int64_t>::min();
             return m;
         },
         0, "money 9223372036854775807 b100#1 c300x5 e500x2 quests 4 8 0 0 0"},
        {"money unchanged", 185, 0, [] { return Make<RaCSvrEvent_MSG_GAME_UPDATE_HAND_MONEY_NTF>(); }, 0, nullptr},
        {"money paid by parameter", 195, 300, [] { return std::shared_ptr<RaCSvrEventBase>(); }, 0,
         "money 700 b100#1 c300x5 e500x2 quests 4 8 0 0 0"},
        {"crystallized", 198, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTALLIZE_ANS>();
             m->result = Rc(1);
             m->vecGoneItems.assign({Ref(2, 100, 1)});
             // The hat is used up and the crystal joins the stock: 2 and 3 make 5.
             m->crystal = Ref(5, 500, 3);
             return m;
         },
         0, "money 1000 c300x5 e500x5 quests 4 8 0 0 0"},
        {"crystallize refused", 198, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTALLIZE_ANS>();
             // The result stays 0, so the hat listed as gone must stay, and the answer ends at the
             // avatar.
             m->vecGoneItems.assign({Ref(2, 100, 1)});
             return m;
         },
         1, nullptr},
        {"crystal upgraded", 198, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_UPGRADE_ANS>();
             m->result = Rc(1);
             m->goneCrystal = Ref(5, 500, 2);
             // Both crystals of type 500 go and one of type 501 takes their place.
             m->newCrystal = Ref(5, 501, 1);
             return m;
         },
         0, "money 1000 b100#1 c300x5 e501x1 quests 4 8 0 0 0"},
        {"crystal upgrade refused", 198, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_UPGRADE_ANS>();
             m->goneCrystal = Ref(5, 500, 2);
             return m;
         },
         1, nullptr},
        {"upgrade failed still uses up", 198, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_ENCHANT_BEITEM_UPGRADE_ANS>();
             m->result = Rc(2);
             // The items used up are dropped whatever the result, but the upgraded sword named
             // below arrives only on success.
             m->vecGoneItems.assign({Ref(3, 300, 1)});
             m->beitem = RefEx(2, 110, 9);
             return m;
         },
         0, "money 1000 b100#1 c300x4 e500x2 quests 4 8 0 0 0"},
        {"upgraded", 198, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_ENCHANT_BEITEM_UPGRADE_ANS>();
             m->result = Rc(1);
             // The item before the upgrade is among those gone, and the upgraded one comes as a
             // belonging with its own serial.
             m->vecGoneItems.assign({Ref(2, 100, 1)});
             m->beitem = RefEx(2, 110, 9);
             return m;
         },
         0, "money 1000 b110#9 c300x5 e500x2 quests 4 8 0 0 0"},
        {"stone detached", 198, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_DETACH_STONE_ANS>();
             m->result = Rc(1);
             // The hat in the answer has the serial of the one held and must take its place, not
             // stand beside it as a second entry.
             m->beitem = RefEx(2, 100, 1);
             m->stone = Ref(3, 301, 1);
             return m;
         },
         0, "money 1000 b100#1 c300x5 c301x1 e500x2 quests 4 8 0 0 0"},
        {"stone attach failed still uses up", 198, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_ANS>();
             m->result = Rc(2);
             m->vecGoneItems.assign({Ref(3, 300, 1)});
             // The hat is named with its known serial, so it must still be there exactly once
             // after the failure.
             m->beitem = RefEx(2, 100, 1);
             return m;
         },
         0, "money 1000 b100#1 c300x4 e500x2 quests 4 8 0 0 0"},
        {"stone broken", 198, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_BREAK_STONE_ANS>();
             m->result = Rc(1);
             m->vecGoneItems.assign({Ref(3, 300, 1)});
             m->beitem = RefEx(2, 100, 1);
             return m;
         },
         0, "money 1000 b100#1 c300x4 e500x2 quests 4 8 0 0 0"},
        {"stones extracted", 198, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_EXTRACT_GLINT_BEITEM_ANS>();
             m->result = Rc(1);
             m->idBeItem = 77; // not held: nothing to drop
             m->vecStoneItem.assign({Ref(3, 301, 2)});
             return m;
         },
         0, "money 1000 b100#1 c300x5 c301x2 e500x2 quests 4 8 0 0 0"},
        {"premium upgrade failed still uses up", 198, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_GLINT_ENCHANT_BEITEM_UPGRADE_ANS>();
             m->result = Rc(2);
             // As with the ordinary upgrade, a failure costs the used items and brings no sword.
             m->vecGoneItems.assign({Ref(5, 500, 1)});
             m->beitem = RefEx(2, 110, 9);
             return m;
         },
         0, "money 1000 b100#1 c300x5 e500x1 quests 4 8 0 0 0"},
        {"premium upgrade with a kept item", 198, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_GLINT_ENCHANT_BEITEM_UPGRADE_ANS>();
             // This code counts as success as well: the sword arrives, unlike with result 2 above.
             m->result = Rc(10093);
             m->vecGoneItems.assign({Ref(5, 500, 1)});
             m->beitem = RefEx(2, 110, 9);
             m->glintItemSN = 77; // not held: nothing to drop
             return m;
         },
         0, "money 1000 b100#1 b110#9 c300x5 e500x1 quests 4 8 0 0 0"},
        {"character deleted", 180, 0, [] { return Make<RaCSvrEvent_MSG_LOGIN_DELETE_CHAR_ANS>(); }, 0,
         "money 0 quests 0 0 0 0 0"},
        {"bid", 339, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_AUCTION_BID_ANS>();
             m->result = Rc(1);
             // An absolute balance, not a price: the purse is set to 77 instead of losing 77.
             m->resultMoney = 77;
             return m;
         },
         0, "money 77 b100#1 c300x5 e500x2 quests 4 8 0 0 0"},
        {"bid refused", 339, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_AUCTION_BID_ANS>();
             m->result = Rc(2);
             // The refused bid carries a balance too, which must not be taken over.
             m->resultMoney = 77;
             return m;
         },
         0, nullptr},
        {"instant buy", 339, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_AUCTION_INSTANT_BUY_ANS>();
             m->result = Rc(1);
             m->resultMoney = 60;
             return m;
         },
         0, "money 60 b100#1 c300x5 e500x2 quests 4 8 0 0 0"},
        {"instant buy refused", 339, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_AUCTION_INSTANT_BUY_ANS>();
             m->result = Rc(2);
             m->resultMoney = 60;
             return m;
         },
         0, nullptr},
        {"registration refused", 339, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_AUCTION_REGIST_PRODUCT_ANS>();
             m->result = Rc(2);
             // A refused registration leaves both the money and the hat with the player.
             m->resultMoney = 900;
             m->product = RefEx(2, 100, 1);
             return m;
         },
         0, nullptr},
        {"product registered", 339, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_AUCTION_REGIST_PRODUCT_ANS>();
             m->result = Rc(1);
             // The new balance is taken over, and the registered product leaves the inventory.
             m->resultMoney = 900;
             m->product = RefEx(2, 100, 1);
             return m;
         },
         0, "money 900 c300x5 e500x2 quests 4 8 0 0 0"},
        {"sale money received", 339, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS>();
             m->result = Rc(10180);
             // With this action only money is handed over, so the balance is set and no pending
             // item is needed.
             m->actionType = 2;
             m->resultMoney = 5000;
             return m;
         },
         0, "money 5000 b100#1 c300x5 e500x2 quests 4 8 0 0 0"},
        {"hair paid", 355, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_CHANGE_HAIR_ANS>();
             // An amount to take off, unlike the balances in the auction answers: 1000 less 100
             // leaves 900.
             m->reduceVell = 100;
             return m;
         },
         0, "money 900 b100#1 c300x5 e500x2 quests 4 8 0 0 0"},
        {"loot", 364, 0,
         [] {
             auto m = Make<RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF>();
             // Loot mixes money and items in one list: 25 goes to the purse and one potion to the
             // consumables.
             m->vecItem.assign({Ref(1, 0, 25), Ref(3, 300, 1)});
             return m;
         },
         0, "money 1025 b100#1 c300x6 e500x2 quests 4 8 0 0 0"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Clears what the row before left, quests included, so that Stock finds its two slots
        // empty and its counts do not add up from row to row.
        m_pAvatar->ClearInfo();
        Stock();
        // Holding the pointer here keeps the message alive while the handler reads it through a
        // bare address.
        const std::shared_ptr<RaCSvrEventBase> message = row.make();
        EXPECT_EQ(row.handled,
                  m_pAvatar->HandleItemMessage(row.msg, row.param, reinterpret_cast<DWORD_PTR>(message.get())));
        EXPECT_EQ(row.after ? row.after : before, Snapshot());
    }
}

TEST_F(RaCMyAvatarItemsTest, AnExtractionRefusedIsSaidInRedAndAReceivedProductNeedsThePendingItem)
{
    Stock();
    auto extract = Make<RaCSvrEvent_MSG_GAME_EXTRACT_GLINT_BEITEM_ANS>();
    // Of the extraction results used in these tests, this is the one that brings up the text
    // loaded in the set-up.
    extract->result = Rc(10209);
    EXPECT_EQ(0, Items(198, *extract));
    EXPECT_EQ(std::vector<std::string>{"cannot extract (red)"}, m_Chat);
    // Without the chat logs the red line is skipped, and that is logged once.
    {
        const auto chat = g_RaGameCalls.pfnAddChatMsgToAllLogs;
        g_RaGameCalls.pfnAddChatMsgToAllLogs = nullptr;
        // Game calls without an entry are logged once only. Forgetting the earlier ones makes sure
        // that the line can appear within this test.
        RaForgetEmptyGameCalls();
        DebugCapture log;
        EXPECT_EQ(0, Items(198, *extract));
        EXPECT_EQ(0, Items(198, *extract));
        const std::string text = log.Text();
        const std::string line = "Game call pfnAddChatMsgToAllLogs has no entry\n";
        const size_t first = text.find(line);
        EXPECT_NE(std::string::npos, first) << text;
        // A second search behind the first hit shows that the second refusal added no further
        // line.
        EXPECT_EQ(std::string::npos, text.find(line, first + 1)) << text;
        g_RaGameCalls.pfnAddChatMsgToAllLogs = chat;
    }

    auto receive = Make<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS>();
    // This result hands over the product, but no pending item can be asked for yet, so the answer
    // is logged and the stock stays as it is.
    receive->result = Rc(10176);
    {
        DebugCapture log;
        EXPECT_EQ(0, Items(339, *receive));
        EXPECT_NE(std::string::npos, log.Text().find("no pending item")) << log.Text();
    }
    // Static, because the lambda below cannot capture and returns a pointer that must stay valid
    // after the call.
    static RaITEMINFO pending;
    pending.itemCate = 3;
    pending.itemType = 300;
    pending.count = 2;
    g_RaGameCalls.pfnGetAuctionPendingItem = [] { return static_cast<const RaITEMINFO *>(&pending); };
    receive->actionType = 3;
    EXPECT_EQ(0, Items(339, *receive));
    receive->result = Rc(10177); // not a result that hands over the product
    EXPECT_EQ(0, Items(339, *receive));
    // 5 potions and the 2 pending ones make 7. The second answer would have made it 9.
    EXPECT_EQ("money 1000 b100#1 c300x7 e500x2 quests 4 8 0 0 0", Snapshot());
}

TEST_F(RaCMyAvatarItemsTest, TheStripAnswerEndsAPendingWeaponStripOfItsKind)
{
    const int noStones[5] = {};
    // The sword that both strip answers name by its serial 5 and type 110.
    Inv().AppendBelonging(110, 5, 0, noStones);
    auto strip = Make<RaCSvrEvent_MSG_GAME_STRIP_BEITEM_ANS>();
    strip->result = Rc(1);
    strip->idBeItem = 5;
    strip->typeBeItem = 110;
    auto glintStrip = Make<RaCSvrEvent_MSG_GAME_STRIP_GLINT_BEITEM_ANS>();
    glintStrip->idBeItem = 5;
    glintStrip->typeBeItem = 110;

    m_pAvatar->SetSendStripWeaponReq(1, 110); // a premium weapon: the belonging's answer does not end it
    EXPECT_EQ(0, Items(160, *strip));
    EXPECT_EQ(110, m_pAvatar->GetStripWeaponType());
    EXPECT_EQ(0, Premium(160, *glintStrip));
    EXPECT_EQ(0, m_pAvatar->GetStripWeaponType());

    // The kind fits this time but the type does not, so the request stays pending.
    m_pAvatar->SetSendStripWeaponReq(0, 111); // another weapon
    EXPECT_EQ(0, Items(160, *strip));
    EXPECT_EQ(111, m_pAvatar->GetStripWeaponType());
    m_pAvatar->SetSendStripWeaponReq(0, 110);
    // The request now fits in kind and type, so only the refusal keeps it pending. The same answer
    // with result 1 then ends it.
    strip->result = Rc(2);
    EXPECT_EQ(1, Items(160, *strip));
    EXPECT_EQ(110, m_pAvatar->GetStripWeaponType());
    strip->result = Rc(1);
    EXPECT_EQ(0, Items(160, *strip));
    EXPECT_EQ(0, m_pAvatar->GetStripWeaponType());
}

// ---- titles --------------------------------------------------------------------------------------

TEST_F(RaCMyAvatarItemsTest, TitlesKeepTheActiveSetAndTheEpisodeRate)
{
    RaMYTITLEINFO &titles = m_pAvatar->Titles();
    m_pAvatar->EquipTitle(7, 0);
    EXPECT_EQ(7, titles.equipped);
    EXPECT_EQ(1, titles.activated);
    EXPECT_EQ(1, IsTitleBitSet(titles.active, 7));
    // The table's 150 percent, turned into a factor.
    EXPECT_FLOAT_EQ(1.5f, m_Episode->GetTitleFactor());
    EXPECT_EQ(4, m_pAvatar->m_TitleEffect5);

    // Equipping it again neither strips it (the rate would go to 1.0) nor applies it again.
    m_Episode->SetTitleFactor(0, 2.0f);
    m_pAvatar->EquipTitle(7, 1);
    // The 2.0 was put in by the test: stripping would have set 1.0 and equipping anew 1.5, so its
    // survival shows that neither happened.
    EXPECT_FLOAT_EQ(2.0f, m_Episode->GetTitleFactor());
    EXPECT_EQ(1, IsTitleBitSet(titles.active, 7));

    // 11 over 7: 7's bit goes before 11's is set.
    m_pAvatar->EquipTitle(11, 0);
    EXPECT_EQ(0, IsTitleBitSet(titles.active, 7));
    EXPECT_EQ(1, IsTitleBitSet(titles.active, 11));
    // Title 11 has no effect rows, so the values that title 7 brought go back to their defaults of
    // 1.
    EXPECT_FLOAT_EQ(1.0f, m_Episode->GetTitleFactor());
    EXPECT_EQ(1, m_pAvatar->m_TitleEffect5);

    // 9 is not active while equipped: its bit, set by the server, stays when 7 replaces it.
    SetTitleBit(titles.active, 9, 1);
    // Title 9 is worn but activates nothing. Since activated is then 0, the next change has no bit
    // to take back and leaves 9's alone.
    m_pAvatar->EquipTitle(9, 0);
    EXPECT_EQ(0, titles.activated);
    EXPECT_EQ(0, IsTitleBitSet(titles.active, 11));
    m_pAvatar->EquipTitle(7, 0);
    EXPECT_EQ(1, IsTitleBitSet(titles.active, 9));

    m_pAvatar->StripTitle();
    EXPECT_EQ(0, titles.equipped);
    EXPECT_EQ(0, IsTitleBitSet(titles.active, 7));
    EXPECT_FLOAT_EQ(1.0f, m_Episode->GetTitleFactor());
    EXPECT_EQ(4, m_pAvatar->m_TitleEffect5); // stripping keeps it
}

TEST_F(RaCMyAvatarItemsTest, TheTitleMessagesEndAtTheAvatarAndIdsOutsideTheSetsAreRefused)
{
    RaMYTITLEINFO &titles = m_pAvatar->Titles();
    auto get = Make<RaCSvrEvent_MSG_GAME_GET_TITLE_NTF>();
    auto equip = Make<RaCSvrEvent_MSG_GAME_EQUIP_TITLE_ANS>();
    auto strip = Make<RaCSvrEvent_MSG_GAME_STRIP_TITLE_ANS>();
    auto off = Make<RaCSvrEvent_MSG_GAME_DEACTIVATE_TITLE_NTF>();
    auto on = Make<RaCSvrEvent_MSG_GAME_ACTIVATE_TITLE_NTF>();
    // The highest ID the sets can hold. The sets are words of 32 bits: 255 is 7 times 32 plus 31,
    // so it is the top bit of word 7.
    get->idTitle = 255;
    EXPECT_EQ(1, Premium(192, *get));
    EXPECT_EQ(0x80000000u, titles.owned[7]);
    // 33 is 32 plus 1, so it is bit 1 of word 1, which has the value 2.
    on->idTitle = 33;
    EXPECT_EQ(1, Premium(192, *on));
    EXPECT_EQ(2u, titles.active[1]);
    off->idTitle = 33;
    EXPECT_EQ(1, Premium(192, *off));
    EXPECT_EQ(0u, titles.active[1]);

    equip->idTitle = 9;
    equip->result = Rc(2);
    EXPECT_EQ(1, Premium(192, *equip));
    EXPECT_EQ(0, titles.equipped);
    equip->result = Rc(1);
    // Sent through the whole message entry, the answer is 0 and the title is equipped all the
    // same.
    EXPECT_EQ(0u, Server(192, *equip));
    EXPECT_EQ(9, titles.equipped);
    strip->result = Rc(2);
    EXPECT_EQ(1, Premium(192, *strip));
    EXPECT_EQ(9, titles.equipped);
    strip->result = Rc(1);
    EXPECT_EQ(1, Premium(192, *strip));
    EXPECT_EQ(0, titles.equipped);

    // A copy of the whole title data, so that a write anywhere in it by one of the IDs below would
    // be seen.
    const RaMYTITLEINFO kept = titles;
    DebugCapture log;
    // The sets hold the IDs 0 to 255. 256 is the first one past the end, -1 lies below the start,
    // and the last is far outside.
    for (int id : {256, -1, 1 << 30})
    {
        get->idTitle = on->idTitle = off->idTitle = id;
        Premium(192, *get);
        Premium(192, *on);
        Premium(192, *off);
    }
    EXPECT_EQ(0, std::memcmp(&kept, &titles, sizeof(kept)));
    EXPECT_NE(std::string::npos, log.Text().find("title id 256 is outside the title sets")) << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find("title id -1 is outside the title sets")) << log.Text();
}

// ---- premium effects and parts -------------------------------------------------------------------

TEST_F(RaCMyAvatarItemsTest, TwoUsesOfAnEffectItemSumIntoOneEntry)
{
    AddGlint(1050, 11);
    AddGlint(1050, 12);
    AddGlint(1060, 13); // no period: dropped, but starts no timer
    auto use = Make<RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS>();
    use->glintItemSN = 11;
    use->effectType = 77;
    // The value is in minutes: 2 give 120 seconds, and the 20 seconds that pass next leave 100.
    use->resultValue = 2;
    EXPECT_EQ(1, Premium(160, *use));
    m_pAvatar->CalcGlintItemEffect(20.0f);
    EXPECT_FLOAT_EQ(100.0f, EffectTime(77));
    use->glintItemSN = 12;
    use->resultValue = 3;
    EXPECT_EQ(1, Premium(160, *use));
    // The second use adds to what is left instead of starting over: 100 and 3 times 60 make 280.
    EXPECT_FLOAT_EQ(280.0f, EffectTime(77));
    EXPECT_EQ(1, m_pAvatar->m_UsingGlintEffects.m_nCount);
    use->glintItemSN = 13;
    use->effectType = 78;
    EXPECT_EQ(1, Premium(160, *use));
    EXPECT_FLOAT_EQ(-1.0f, EffectTime(78));
    // All three items are used up, also the one that started no timer.
    EXPECT_EQ(0, Inv().GetItemNum(105));

    // A refused use still ends at the avatar but leaves the list of running effects alone.
    use->err = Ec(1);
    use->glintItemSN = 99;
    EXPECT_EQ(1, Premium(160, *use));
    EXPECT_EQ(1, m_pAvatar->m_UsingGlintEffects.m_nCount);
}

TEST_F(RaCMyAvatarItemsTest, ThePicketEffectTellsTheUserInterface)
{
    AddGlint(1050, 11);
    auto use = Make<RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS>();
    use->glintItemSN = 11;
    // The effect type the user interface hears about; other types start without a note.
    use->effectType = 4200;
    use->resultValue = 1;
    EXPECT_EQ(0u, Server(160, *use));
    EXPECT_EQ(std::vector<int>{1}, PicketNotes());

    // Message 327 with parameter 1 asks for the current state, and with 0 it sends nothing. Two
    // calls therefore leave a single note, and it is 1 while the effect runs.
    EXPECT_EQ(0u, m_pAvatar->MessageProc(-4, 327, 1, 0, 0));
    EXPECT_EQ(0u, m_pAvatar->MessageProc(-4, 327, 0, 0, 0));
    EXPECT_EQ(std::vector<int>{1}, PicketNotes());

    auto stop = Make<RaCSvrEvent_MSG_GAME_GLINT_ITEM_EFFECT_STOP_NTF>();
    stop->effectType = 4200;
    EXPECT_EQ(0, Premium(331, *stop));
    EXPECT_EQ(std::vector<int>{0}, PicketNotes());
    EXPECT_EQ(0, m_pAvatar->m_UsingGlintEffects.m_nCount);
    // The same request after the stop now answers 0, because the effect's entry is gone.
    m_pAvatar->MessageProc(-4, 327, 1, 0, 0);
    EXPECT_EQ(std::vector<int>{0}, PicketNotes());
}

TEST_F(RaCMyAvatarItemsTest, ALockerItemMakesOrExtendsTheEntryOfItsLocker)
{
    AddGlint(1050, 11);
    AddGlint(1050, 12);
    AddGlint(1050, 13);
    auto locker = Make<RaCSvrEvent_MSG_GAME_GLINT_LOCKER_ITEM_USE_ANS>();
    locker->idItem = 11;
    locker->idLocker = 3;
    locker->addedTimeInMinute = 10;
    EXPECT_EQ(1, Premium(160, *locker));
    // The entry's type is 6200 plus the locker number, so locker 3 gives 6203. The 10 minutes
    // become 600 seconds.
    EXPECT_FLOAT_EQ(600.0f, EffectTime(6203));
    locker->idItem = 12;
    EXPECT_EQ(1, Premium(160, *locker));
    // The second item names the same locker, so its time is added to the running entry: 600 and
    // 600 make 1200.
    EXPECT_FLOAT_EQ(1200.0f, EffectTime(6203));
    locker->idItem = 13;
    locker->idLocker = 9; // outside 1 to 5: its own entry all the same
    EXPECT_EQ(1, Premium(160, *locker));
    // Locker 9 gives 6209 by the same sum, beside the entry of locker 3.
    EXPECT_FLOAT_EQ(600.0f, EffectTime(6209));
    EXPECT_EQ(0, Inv().GetItemNum(105));
}

TEST_F(RaCMyAvatarItemsTest, APartEndingWithAStoneKeepsTheItemOutOfTime)
{
    // A single stone in the last slot is enough, so the check must look at all five.
    const int stone[5] = {0, 0, 0, 0, 31};
    AddGlint(1050, 21, stone);
    AddGlint(1050, 22);
    auto start = Make<RaCSvrEvent_MSG_GAME_USE_GLINT_BEITEM_START_NTF>();
    for (int serial : {21, 22})
    {
        start->idBeItem = serial;
        // The start notice counts in minutes, so 2 becomes the 120 seconds read below.
        start->remainTimeInMinute = 2;
        EXPECT_EQ(0, Premium(160, *start));
    }
    EXPECT_FLOAT_EQ(120.0f, m_pAvatar->GetUsingGlintPartRemainTime(21, 0));
    // A serial without an entry also reads as 0, so the time alone does not tell an ended part
    // from an unknown one; the counts below do.
    EXPECT_FLOAT_EQ(0.0f, m_pAvatar->GetUsingGlintPartRemainTime(23, 0));

    auto end = Make<RaCSvrEvent_MSG_GAME_USE_GLINT_BEITEM_END_NTF>();
    end->idBeItem = 21;
    EXPECT_EQ(0, Premium(160, *end));
    // The part with the stone stays in the list with no time left, and its item stays in the
    // inventory. The part without stones loses both.
    EXPECT_EQ(2, m_pAvatar->m_UsingGlintParts.m_nCount);
    EXPECT_FLOAT_EQ(0.0f, m_pAvatar->GetUsingGlintPartRemainTime(21, 0));
    EXPECT_NE(nullptr, Inv().FindItem(105, 21, 0));
    end->idBeItem = 22;
    EXPECT_EQ(0, Premium(160, *end));
    EXPECT_EQ(1, m_pAvatar->m_UsingGlintParts.m_nCount);
    EXPECT_EQ(nullptr, Inv().FindItem(105, 22, 0));

    // A renewal sets the time of the renewed part and uses up the renewal item.
    AddGlint(1060, 30);
    auto renew = Make<RaCSvrEvent_MSG_GAME_RENEW_GLINT_BEITEM_ANS>();
    renew->idBeItemRenew = 21;
    renew->idBeItemUse = 30;
    // The renewal is in seconds, unlike the start notice, and is taken over as it is.
    renew->remainTimeInSecond = 500;
    EXPECT_EQ(0, Premium(160, *renew));
    EXPECT_FLOAT_EQ(500.0f, m_pAvatar->GetUsingGlintPartRemainTime(21, 0));
    EXPECT_EQ(nullptr, Inv().FindItem(105, 30, 0));
}

TEST_F(RaCMyAvatarItemsTest, RemovingFromTheMiddleKeepsLaterEntriesCountingAndTimesStopAtZero)
{
    // Three effects of one minute each, so that the middle one can be removed with a neighbour on
    // both sides.
    for (auto [serial, type] : {std::pair{41, 81}, {42, 82}, {43, 83}})
    {
        AddGlint(1050, serial);
        auto use = Make<RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS>();
        use->glintItemSN = serial;
        use->effectType = type;
        use->resultValue = 1;
        Premium(160, *use);
    }
    auto start = Make<RaCSvrEvent_MSG_GAME_USE_GLINT_BEITEM_START_NTF>();
    // The parts are started without items in the inventory; the timers do not need them.
    for (int serial : {51, 52, 53})
    {
        start->idBeItem = serial;
        start->remainTimeInMinute = 1;
        Premium(160, *start);
    }
    auto stop = Make<RaCSvrEvent_MSG_GAME_GLINT_ITEM_EFFECT_STOP_NTF>();
    stop->effectType = 82;
    Premium(331, *stop);
    // The part's item has no stone, so the end notice removes the part completely instead of
    // keeping it at zero.
    AddGlint(1050, 52);
    auto end = Make<RaCSvrEvent_MSG_GAME_USE_GLINT_BEITEM_END_NTF>();
    end->idBeItem = 52;
    Premium(160, *end);

    // Action hands its time to the effect and part timers: 60 less 15 leaves 45. The entries
    // behind the removed ones must go on counting too.
    m_pAvatar->Action(15.0f);
    EXPECT_FLOAT_EQ(45.0f, EffectTime(81));
    EXPECT_FLOAT_EQ(-1.0f, EffectTime(82));
    EXPECT_FLOAT_EQ(45.0f, EffectTime(83));
    EXPECT_FLOAT_EQ(45.0f, m_pAvatar->GetUsingGlintPartRemainTime(53, 0));
    // More than the 45 seconds left, so the times must stop at 0 and not turn negative.
    m_pAvatar->CalcGlintItemEffect(100.0f);
    EXPECT_FLOAT_EQ(0.0f, EffectTime(81));
    EXPECT_FLOAT_EQ(0.0f, EffectTime(83));
    EXPECT_FLOAT_EQ(0.0f, m_pAvatar->GetUsingGlintPartRemainTime(51, 0));
    EXPECT_EQ(2, m_pAvatar->m_UsingGlintEffects.m_nCount); // only the server's notices remove them
    EXPECT_EQ(2, m_pAvatar->m_UsingGlintParts.m_nCount);
}

// The premium shop lends the avatar the answers of a charge and of a product present (engine message
// 185): a successful one leaves the balance it names, a refused one changes nothing.
TEST_F(RaCMyAvatarItemsTest, TheGlintBalanceFollowsAChargeAndAProductPresent)
{
    m_pAvatar->GlintHand() = 50;
    // Neither a charge nor a present may touch the ordinary money, which is compared again at the
    // end.
    const int64_t money = Inv().GetMoney();
    auto charge = Make<RaCSvrEvent_MSG_GAME_GLINT_CHARGE_ANS>();
    auto present = Make<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS>();
    // The rows share two message objects and build on each other: the balance after a refused row
    // is the one left by the row before, so their order matters. The last row shows that 0 is a
    // real balance and is taken over.
    const struct
    {
        const char *what;
        RaCSvrEventBase *message;
        int err;
        int32_t glint;
        int32_t balance; // after the answer
    } answers[] = {
        {"charge", charge.get(), 0, 5000, 5000},      {"charge refused", charge.get(), 3, 7000, 5000},
        {"present", present.get(), 0, 4200, 4200},    {"present refused", present.get(), 1, 10, 4200},
        {"charge to nothing", charge.get(), 0, 0, 0},
    };
    for (const auto &a : answers)
    {
        // The error and the balance are fields of the two message classes and cannot be set
        // through the common base pointer, so the row's message is told apart by its address.
        if (a.message == charge.get())
        {
            charge->err = Ec(a.err);
            charge->glint = a.glint;
        }
        else
        {
            present->err = Ec(a.err);
            present->glint = a.glint;
        }
        m_pAvatar->MessageProc(-4, 185, 0, reinterpret_cast<DWORD_PTR>(a.message), 0);
        EXPECT_EQ(a.balance, m_pAvatar->GlintHand()) << a.what;
    }
    EXPECT_EQ(money, Inv().GetMoney()) << "the money stays";
}

TEST_F(RaCMyAvatarItemsTest, TheGlintBalanceFollowsTheShopAnswers)
{
    Inv().SetMoney(1000);
    m_pAvatar->GlintHand() = 50;
    auto buy = Make<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_ANS>();
    SBMSG::_GLINT_ITEM element{};
    // The kind 105 goes in the top byte and the type 1050 below it.
    element.head = (105u << 24) | 1050u;
    // The 64-bit serial is held as two halves: the lower is 7 and the upper 5, which is how
    // FindItem is asked below.
    element.serial = 0x500000007LL;
    element.count = 1;
    element.reinforceslot[2] = 31;
    buy->vecGlintItem.push_back(element);
    buy->glint = 20;
    EXPECT_EQ(0, Premium(330, *buy));
    // Without a price type set the purchase is paid from the premium balance, and the answer names
    // what is left of it.
    EXPECT_EQ(20, m_pAvatar->GlintHand());
    const RaITEMINFO *bought = Inv().FindItem(105, 7, 5);
    ASSERT_NE(nullptr, bought);
    EXPECT_EQ(1050, bought->itemType);
    EXPECT_EQ(31, bought->stoneSlot[2]);
    EXPECT_EQ(0, bought->bUse);

    buy->priceType = 1; // paid in money
    buy->productPrice = 300;
    buy->vecGlintItem[0].serial = 8;
    EXPECT_EQ(0, Premium(330, *buy));
    EXPECT_EQ(20, m_pAvatar->GlintHand());
    // The price is taken from the money, 1000 less 300, while the premium balance stays at 20.
    EXPECT_EQ(700, Inv().GetMoney());
    // The message still holds an item, so the unchanged count of 2 shows that the refusal kept it
    // out.
    buy->err = Ec(1);
    EXPECT_EQ(1, Premium(330, *buy));
    EXPECT_EQ(2, Inv().GetItemNum(105));

    auto present = Make<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_ANS>();
    // What is left after giving, so it replaces the balance.
    present->glintRemain = 5;
    EXPECT_EQ(0, Premium(330, *present));
    EXPECT_EQ(5, m_pAvatar->GlintHand());
    present->err = Ec(3);
    present->glintRemain = 1;
    EXPECT_EQ(1, Premium(330, *present));
    EXPECT_EQ(5, m_pAvatar->GlintHand());
    auto gift = Make<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_NTF>();
    // What was received, so it is added to the balance: 5 and 40 make 45.
    gift->glintPresent = 40;
    EXPECT_EQ(0, Premium(330, *gift));
    EXPECT_EQ(45, m_pAvatar->GlintHand());
    auto open = Make<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_OPEN_ANS>();
    element.serial = 9;
    open->vecGlintItem.push_back(element);
    // A refused opening adds nothing either, but unlike the refused purchase it is passed on with
    // 0.
    open->err = Ec(1);
    EXPECT_EQ(0, Premium(330, *open));
    EXPECT_EQ(2, Inv().GetItemNum(105));
    open->err = Ec(0);
    EXPECT_EQ(0, Premium(330, *open));
    EXPECT_NE(nullptr, Inv().FindItem(105, 9, 0));
}
} // namespace
