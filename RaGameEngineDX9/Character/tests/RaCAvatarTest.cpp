// The avatar in an engine that records what it sends (engine messages, and render messages with the
// item model descriptors and detach blocks they point at), with the item and title tables written
// by the tests, its real inventory and the skill manager playing skill files of the tests: the
// dressing of the model (PutOnOff, EquipAllItems, LoadAllModels), the message table, the
// decoration effects and the set-up.
#include "RaCAvatar.h"
#include "RaCBaseAttackInfo.h"
#include "RaAvatarItemRows.h"
#include "RaCAvatarInfoMgr.h"
#include "RaCItemDB.h"
#include "RaCSceneGrid.h"
#include "RaCSkillMgr.h"
#include "RaCSkillMgrTesting.h"
#include "RaSkillTestUtil.h"
#include "RaSvrEventClasses.h"

#include "DecryptManager.h"
#include "KoFSMachine.h"
#include "SbTableWriter.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/RsSkillFileWriter.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The copied fields are taken while the message is being sent, because value 1 and value 2 may be
// addresses of data that belongs to the sender. Tests read the copies and treat the two values as
// plain numbers.
struct Sent
{
    int msg;
    int param;
    DWORD_PTR value1;
    DWORD_PTR value2;
    RaSItemModelInfo model;      // render 43 with value 1 0
    std::vector<int> blockTypes; // render 43 with value 1 1: the listed slots' item types
    float factor;                // render 46: the float value 2 points at
    int blockOption, blockMask;  // render 43 with value 1 1
};

// Stands in for the engine under the avatar. Render messages are kept in m_Rdr in the order they
// arrive, while the engine messages are fetched through Take() of the base class, so a test that
// checks both has to empty both.
class AvatarEngine : public RaSkillTestEngine
{
  public:
    // The override is const, so the record it appends to has to be mutable. It answers 0 to every
    // message, which means code under test cannot depend on a render result here.
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        Sent sent{msg, param, value1, value2, {}, {}, 0.0f, 0, 0};
        // Value 1 tells what value 2 points at: 0 a model descriptor, 1 a detach block. Reading it
        // as the wrong type would copy garbage, so both are tested before the cast, and a null
        // value 2 leaves the empty defaults.
        if (msg == 43 && value1 == 0 && value2)
            sent.model = *reinterpret_cast<const RaSItemModelInfo *>(value2);
        if (msg == 43 && value1 == 1 && value2)
        {
            const auto *block = reinterpret_cast<const RaSItemPartInfo *>(value2);
            sent.blockOption = block->nPartOption;
            sent.blockMask = block->nPartMask;
            // m_nLast is the index of the last entry, not a count, hence the <=. Empty entries are
            // skipped, so blockTypes can be shorter than the list.
            for (int i = 0; i <= block->pItems->m_nLast; ++i)
                if (const RaEQUIPITEMINFO *slot = block->pItems->GetAt(i))
                    sent.blockTypes.push_back(slot->pItemInfo->itemType);
        }
        // Value 2 is the address of a float here and not the float itself.
        if (msg == 46 && value2)
            sent.factor = *reinterpret_cast<const float *>(value2);
        m_Rdr.push_back(sent);
        return 0;
    }
    // "msg/param" of each render message, in order, of the numbers asked for (all when empty).
    std::vector<std::string> Trace(std::vector<int> only = {}) const
    {
        std::vector<std::string> out;
        // The suffix "b" separates the two uses of message 43 that share a parameter: "43/0b" is a
        // detach block (value 1 is 1), "43/0" a single item's descriptor (value 1 is 0).
        for (const Sent &s : m_Rdr)
            if (only.empty() || std::find(only.begin(), only.end(), s.msg) != only.end())
                out.push_back(std::to_string(s.msg) + "/" + std::to_string(s.param) +
                              (s.msg == 43 && s.value1 == 1 ? "b" : ""));
        return out;
    }

    mutable std::vector<Sent> m_Rdr;
};

// Opens protected state of the avatar, so a test can put it in a given condition directly instead
// of playing the messages that lead there. The setters only write the member, so nothing is sent
// to the engine or the twin.
class TestAvatar : public RaCAvatar
{
  public:
    // Replaces the avatar's own reaction and does not call it, so a test sees how often a weapon
    // change was reported and nothing that would follow from it.
    void ChangeWeaponType() override
    {
        ++m_nWeaponTypeChanges;
    }
    void SetLoaded(int loaded)
    {
        m_bModelLoaded = loaded;
    }
    void SetScope(int scope)
    {
        m_nSpaceScope = scope;
    }
    // Only the position member changes. The grid does not learn of it here, which is why the
    // fixture places the avatar before the Init that takes a server message.
    void Place(const VaVector3 &at)
    {
        m_vPosition = at;
    }
    void SetSort(int sort)
    {
        m_nSort = sort;
    }
    // Goes through the state machine, so it needs an avatar that already has one.
    void SetState(int state)
    {
        m_pStateMachine->SetCurrentState(state);
    }
    void SetTakeState(int state)
    {
        m_nTakeObjectState = state;
    }
    void SetHair(int hair)
    {
        m_AvatarInfo.nHairType = hair;
    }
    void SetGuildName(const char *name)
    {
        // snprintf cuts a long name to the field and still terminates it.
        std::snprintf(m_AvatarInfo.szGuildName, sizeof(m_AvatarInfo.szGuildName), "%s", name);
    }
    int IsAlwaysInView() const
    {
        return m_bAlwaysInView;
    }
    using RaCAvatar::EquipAllItems;
    using RaCAvatar::LoadAllModels;
    using RaCAvatar::SetSpRewardType;

    // Counts up over the avatar's whole life; a test that runs several cases sets it back to 0
    // before each.
    int m_nWeaponTypeChanges = 0;
};

// Ignores the time asked for and sleeps one millisecond, so that waits in the skill loading do not
// slow the tests down.
void ShortSleep(DWORD)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Belongings: 100 part 0x1, 101 parts 0x3, 110 a sword (category 2, weapon type 21) at 0x4, 111 a
// sword of type 23 at 0x4, 112 another sword of type 21 at 0x4, 120 a bow (category 3, type 31) at
// 0x8, 130 a cloak over 0x4 and 0x10. Premium item 1050 (parameter 90) at 0x20, 1052 a premium sword
// (category 2, type 21) at 0x4. Weapon effects: 110 skill 900, 1052 skill 901; stone effect 5 shows
// skills 902 and 903.
class RaCAvatarTest : public ::testing::Test
{
  protected:
    // The order matters: the skill manager and the tables come first, then the grid, and the
    // avatar last, since its set-up uses them. The final lines throw away what the set-up itself
    // sent, so each test starts with empty records.
    void SetUp() override
    {
        // No basic-attack table read, whatever the tests before read: the weapon indexes are the types' last digits.
        std::memset(g_BasicSkillCategoryOffset, 0, sizeof g_BasicSkillCategoryOffset);
        // Set before the skill manager exists, so no loading can run with the normal sleep.
        RaSetSkillLoadingSleep(&ShortSleep);
        m_Skills = new RaCSkillMgr;
        // The fixture keeps only a plain pointer after this and never deletes the manager itself;
        // TearDown just calls Finish.
        m_Engine.Add(m_Skills);
        m_Skills->InitDiskPlayer();
        // Bit n of the part mask stands for equipment slot n. The cloak's 0x14 is 0x10 + 0x4, bits
        // 4 and 2, so the tests expect 130 in slots 2 and 4; the suit's 0x3 fills slots 0 and 1.
        Belonging(100, "hat", 0x1);
        Belonging(101, "suit", 0x3);
        Belonging(110, "sword", 0x4, 2, 21);
        Belonging(111, "blade", 0x4, 2, 23);
        Belonging(112, "saber", 0x4, 2, 21);
        Belonging(120, "bow", 0x8, 3, 31);
        Belonging(130, "cloak", 0x14);
        Glint(1050, 90, "wing", 0x20);
        Glint(1052, 92, "gsword", 0x4, 2, 21);
        // Weapon effects are found by the item's code name and not by its number: "sword" leads
        // from item 110 to skill 900. The blade and the saber have no row and so no effect.
        m_Tables[RaCItemDB::TABLE_WEAPON_EFFECT].AddCharString("sword").AddInt(900).EndRow();
        m_Tables[RaCItemDB::TABLE_WEAPON_EFFECT].AddCharString("gsword").AddInt(901).EndRow();
        // The first number is the stone effect that LoadedItem is given; the last two are the
        // skills it shows, in this order.
        m_Tables[RaCItemDB::TABLE_RS_EFFECT].AddInt(5).AddInt(1).AddInt(902).AddInt(903).EndRow();
        // The 1 near the end of this row is the use kind that makes message 160 play an item
        // motion; the next row has a 3 there, which makes it a dance.
        m_Tables[RaCItemDB::TABLE_CONSUMABLES]
            .AddInt(300)
            .AddCharString("potion")
            .AddWordString(u"potion")
            .AddWordString(u"")
            .AddWordString(u"")
            .AddInt(0)
            .AddInt(0)
            .AddInt(1)
            .AddInt(0)
            .EndRow();
        m_Tables[RaCItemDB::TABLE_CONSUMABLES]
            .AddInt(301)
            .AddCharString("dance")
            .AddWordString(u"dance")
            .AddWordString(u"")
            .AddWordString(u"")
            .AddInt(0)
            .AddInt(0)
            .AddInt(3)
            .AddInt(0)
            .EndRow();
        // The dance itself comes from this second table, keyed by the consumable's number: using
        // 301 is expected to queue motion 4000.
        m_Tables[RaCItemDB::TABLE_DANCE_ITEMS].AddInt(301).AddInt(4000).EndRow();
        // Has to follow the last row written: the helper empties the item table and loads what the
        // writers hold at this moment. Rows added later would not be seen.
        RaLoadItemRows(m_Tables);
        // A failed ASSERT leaves only the function it stands in, here the helper, so SetUp has to
        // look for it and stop by itself. Otherwise it would go on with half-filled tables.
        if (HasFatalFailure())
            return;
        // Titles: 7 "Hero" with a sit pose, a strike effect and a character effect; 8 unknown but
        // with a strike effect.
        SbTableWriter titles, effects;
        titles.AddInt(7).AddWordString(u"Hero").AddWordString(u"").AddWordString(u"").AddInt(1).EndRow();
        // A row is the title, the kind of effect and its value: kind 1 is the sit pose (3), kind 2
        // the strike effect (44), kind 3 the skill of the character effect (910).
        effects.AddInt(7).AddInt(1).AddInt(3).EndRow();
        effects.AddInt(7).AddInt(2).AddInt(44).EndRow();
        effects.AddInt(7).AddInt(3).AddInt(910).EndRow();
        // Title 8 gets no row in the title table on purpose, so a test can see that effects apply
        // without a name.
        effects.AddInt(8).AddInt(2).AddInt(45).EndRow();
        RaLoadInfoRows(m_Info, RaCAvatarInfoMgr::TABLE_TITLE, titles);
        RaLoadInfoRows(m_Info, RaCAvatarInfoMgr::TABLE_TITLE_EFFECT, effects);
        if (HasFatalFailure())
            return;
        // The grid must be running before the avatar is set up, because that set-up decides
        // whether the avatar is in view. At 10.5, 10.5 it lies inside the cells seen from 10, 10.
        RaCSceneGrid &grid = m_Engine.GetSceneGrid();
        grid.SetViewRadius(3);
        grid.SetCharacterRange(4);
        grid.SetEnable(1);
        grid.SetupGrid(10, 10, 40, 40); // view: cells 8 to 13
        // Set up in view on the grid, in state 1, its model not loaded yet.
        m_pAvatar = new TestAvatar;
        m_Engine.Add(m_pAvatar);
        m_pAvatar->Init();
        // Gender and position have to be set before the second Init. With gender 0 that call
        // reports wrong information instead of setting the avatar up, as the last test shows.
        m_pAvatar->SetSort(1);
        m_pAvatar->Place(VaVector3(10.5f, 0.0f, 10.5f));
        m_pAvatar->Init(&m_Made);
        // Many tests rely on being in view, so a wrong start stops here and not as a puzzling
        // failure further on.
        ASSERT_EQ(RASPACESCOPE_IN, m_pAvatar->GetSpaceScope());
        // Gives all tests the same start. A test that needs item messages sets the flag to 1
        // itself, because with an unloaded model they are held back.
        m_pAvatar->SetLoaded(0);
        m_Engine.m_Rdr.clear();
        m_Engine.Take();
    }
    // The item table, the basic-attack offsets and the loading sleep are global and outlive the
    // fixture. The skill manager is finished first, while the short sleep is still in place, and
    // only then are the sleep and the item table put back.
    void TearDown() override
    {
        m_Skills->Finish();
        RaSetSkillLoadingSleep(nullptr);
        g_RaCItemDB.Reload(); // no archive: only empties
    }
    void Belonging(int id, const char *code, int partMask, int category = 0, int weaponType = 0)
    {
        RaAddBelongingRow(m_Tables, id, code, partMask, category, weaponType);
    }
    void Glint(int id, int param, const char *code, int partMask, int category = 0, int weaponType = 0)
    {
        RaAddGlintRows(m_Tables, id, param, code, partMask, category, weaponType);
    }
    // Writes one skill file per id, packs them into an archive, opens it and loads each skill from
    // it. The order is fixed: LoadSkill reads from the archive that was just opened. A failed
    // ASSERT ends only this function, not the calling test.
    void LoadSkills(const std::vector<int32_t> &ids)
    {
        const std::string src = m_Dir.File("src");
        std::filesystem::create_directories(src + "/Skill");
        for (int32_t id : ids)
        {
            RsSkillFileWriter w;
            w.nSkillID = id;
            // The 100 frames keep an effect running long enough to be counted, since the tests
            // hardly let any playing time pass.
            w.nLastFrame = 100;
            w.nNotifyingFrame = 100;
            char name[32];
            // The number is padded to six digits: 900 becomes sk000900.skl, while 100010 already
            // fills them.
            std::snprintf(name, sizeof(name), "sk%06d.skl", id);
            WriteWholeFile(src + "/Skill/" + name, w.Bytes());
        }
        const char *folders[] = {"Skill"};
        const std::string base = m_Dir.File("Skill");
        ASSERT_EQ(1, m_Engine.m_Skill.MakeIRD(base.c_str(), src.c_str(), folders, 1));
        ASSERT_EQ(1, m_Engine.m_Skill.OpenIRD(base.c_str(), 1));
        for (int32_t id : ids)
            ASSERT_EQ(1, m_Skills->LoadSkill(id));
    }
    // The avatar's kind-2 requests that run, by skill id, with their count.
    std::map<int32_t, int> Effects() const
    {
        // An entry counts only if the avatar is both its owner and its actor. The same skill can
        // be active more than once, so the count shows an effect that was started twice by
        // mistake, which a plain set of ids would hide.
        std::map<int32_t, int> ids;
        for (const auto &[id, entry] : m_Skills->GetActiveSkills())
            if (entry->data.nKind == RaCSkillData::KIND_CHARACTER && entry->data.nOwner == m_pAvatar->GetID() &&
                entry->data.actor.nObjectID == m_pAvatar->GetID())
                ++ids[id];
        return ids;
    }
    // Lets the loading thread load what was unloaded and the manager start what waited for it.
    bool WaitEffects(const std::map<int32_t, int> &expected)
    {
        // Polls for at least four seconds (2000 times 2 ms) before giving up. If the effects
        // already match, it returns at once without stepping the manager.
        for (int i = 0; i < 2000 && Effects() != expected; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // The step is 0 seconds: the manager gets its turn to start what has been loaded,
            // without asking the effects to advance.
            m_Skills->Action(0.0f);
        }
        return Effects() == expected;
    }
    // The item types of the nine slots (0 for an empty one).
    std::vector<int> Slots()
    {
        return RaWornTypes(m_pAvatar->GetInventory());
    }
    // The entry the motion state manager would hand the twin first; the queue is emptied after.
    std::string Queued()
    {
        RaCMotionStateMgr *manager = m_pAvatar->GetMotionStateMgr();
        // Update comes before the read, so that the manager has settled what is first in its
        // queue.
        manager->Update();
        const RaMOTIONSTATEDATA *entry = manager->GetMotionStateData(0);
        std::string out = "none";
        // The kind decides the type behind data, so it is tested before the cast. A message entry
        // reads "motion/param", the other kind "typed type/id", and an empty queue "none".
        if (entry && entry->kind == RAMOTIONSTATE_MSG)
        {
            const auto *m = static_cast<const RaMOTIONSTATEMSG *>(entry->data);
            out = std::to_string(m->motion) + "/" + std::to_string(m->param);
        }
        else if (entry)
        {
            const auto *m = static_cast<const RaMOTIONSTATEID *>(entry->data);
            out = "typed " + std::to_string(m->type) + "/" + std::to_string(m->id);
        }
        // The text is complete by now, so the entry may go. The lock is released too; without
        // that, a motion that locks the manager would affect the next check in the same test.
        manager->DeleteAllMotionState();
        manager->Lock(0, 0);
        return out;
    }
    DWORD_PTR Msg(int msg, int param, DWORD_PTR value1 = 0, DWORD_PTR value2 = 0)
    {
        // Calls the message table directly, so the effect is there when it returns. The -4 is also
        // the receiver to which the avatar sends its motion events in the death test.
        return m_pAvatar->MessageProc(-4, msg, param, value1, value2);
    }
    template <class T> DWORD_PTR Server(int msg, const T &message, int param = 0)
    {
        // Passes the address of the caller's message as value 1. That is enough because the call
        // is direct and the message outlives it.
        return Msg(msg, param, reinterpret_cast<DWORD_PTR>(&message));
    }

    // Declared before the engine, so it is destroyed after it: the engine with its opened archive
    // goes first, the folder holding the files last.
    ScratchDir m_Dir;
    RaCSvrEvent_MSG_GAME_CHANGE_HAIR_ANS m_Made; // the server message an avatar is made from
    AvatarEngine m_Engine;
    RaCSkillMgr *m_Skills = nullptr;
    RaCAvatarInfoMgr m_Info;
    // Filled by Belonging, Glint and SetUp, and loaded in the order of the table numbers, because
    // the map is sorted by them.
    std::map<int, SbTableWriter> m_Tables;
    TestAvatar *m_pAvatar = nullptr;
};

// ---- dressing ------------------------------------------------------------------------------------

TEST_F(RaCAvatarTest, PutOnOffSendsTheItemAndWeaponMessagesInOrder)
{
    // One PutOnOff call on a fresh inventory. In the traces 43 with 0 takes an item off and with 1
    // puts it on, while 28 and 29 carry the last digit of the weapon type: 23 gives 3, 31 gives 1,
    // no weapon gives 0.
    struct Case
    {
        const char *name;
        std::vector<int> worn; // belongings equipped before
        int premium, itemType, putOn;
        std::vector<std::string> trace; // render messages 43, 28 and 29
        // The type handed back, full and not just its last digit. It is 0 when the weapon type did
        // not change, and also when the item has no record.
        int weaponTypeOut;
        // Expected calls of ChangeWeaponType: one when a worn weapon gives way to another category
        // or to none, but none for a new type within the category or for a first weapon.
        int weaponTypeChanges;
        std::vector<int> slots;
    };
    // When a new item needs occupied parts, the block "43/0b" clears them first, then the weapon
    // messages follow, then the item goes on. The bow shares no part with the sword, so the sword
    // is taken off as a single item, "43/0". When a weapon is only taken off, the weapon messages
    // come before the item's.
    const Case cases[] = {
        {"same category and type", {110}, 0, 112, 1, {"43/0b", "43/1"}, 0, 0, {0, 0, 112, 0, 0, 0, 0, 0, 0}},
        {"same category, other type",
         {110},
         0,
         111,
         1,
         {"43/0b", "28/3", "29/3", "43/1"},
         23,
         0,
         {0, 0, 111, 0, 0, 0, 0, 0, 0}},
        {"a weapon on other parts",
         {110},
         0,
         120,
         1,
         {"43/0", "28/1", "29/1", "43/1"},
         31,
         1,
         {0, 0, 0, 120, 0, 0, 0, 0, 0}},
        {"a non-weapon over the weapon",
         {110},
         0,
         130,
         1,
         {"43/0b", "28/0", "29/0", "43/1"},
         0,
         1,
         {0, 0, 130, 0, 130, 0, 0, 0, 0}},
        {"the weapon taken off", {110}, 0, 110, 0, {"28/0", "29/0", "43/0"}, 0, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a weapon with none worn", {100}, 0, 110, 1, {"28/1", "29/1", "43/1"}, 21, 0, {100, 0, 110, 0, 0, 0, 0, 0, 0}},
        {"the same item again", {101}, 0, 101, 1, {"43/16", "43/17"}, 0, 0, {101, 101, 0, 0, 0, 0, 0, 0, 0}},
        {"over two worn items", {100}, 0, 101, 1, {"43/0b", "43/1"}, 0, 0, {101, 101, 0, 0, 0, 0, 0, 0, 0}},
        {"a non-weapon off", {100}, 0, 100, 0, {"43/0"}, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a belonging without record", {110}, 0, 999, 1, {}, 0, 0, {0, 0, 110, 0, 0, 0, 0, 0, 0}},
        {"a premium item without record", {110}, 1, 9999, 1, {}, 0, 0, {0, 0, 110, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        RaCItemInventory &inventory = m_pAvatar->GetInventory();
        // The avatar is shared by all cases, so each one rebuilds the inventory, the loaded flag,
        // the counter and the record before its call.
        inventory.Clear();
        int serial = 1;
        // The seven belongings get the serials 1 to 7. None has stones, hence the null.
        for (int type : {100, 101, 110, 111, 112, 120, 130})
            ASSERT_EQ(1, inventory.AppendBelonging(type, serial++, 0, nullptr));
        // Equips in the inventory alone, so the worn items are in place without any message to the
        // twin.
        for (int type : c.worn)
            inventory.EquipItem2(0, type, nullptr);
        m_pAvatar->SetLoaded(1);
        m_pAvatar->m_nWeaponTypeChanges = 0;
        m_Engine.m_Rdr.clear();
        // PutOnOff is expected to write this in every case, even when it finds no record; the -1
        // would show that it did not.
        int weaponTypeOut = -1;
        DebugCapture log;
        // The item is named by its type here; the two -1 stand where the next test gives a serial.
        m_pAvatar->PutOnOff(c.premium, c.itemType, -1, -1, c.putOn, 0, weaponTypeOut, nullptr, 0);
        EXPECT_EQ(c.trace, m_Engine.Trace({43, 28, 29}));
        EXPECT_EQ(c.weaponTypeOut, weaponTypeOut);
        EXPECT_EQ(c.weaponTypeChanges, m_pAvatar->m_nWeaponTypeChanges);
        EXPECT_EQ(c.slots, Slots());
        // Only the missing belonging is logged. A missing premium item is passed over silently, so
        // its log has to be empty like that of the successful cases.
        if (c.itemType == 999)
        {
            // Gender 1 is the sort set by the fixture.
            EXPECT_NE(std::string::npos, log.Text().find("[RaCAvatar::PutOnOff] : Gender 1, ItemType 999, PutOn\n"));
            // "RaBelonging 정보를 찾을 수 없습니다."
            EXPECT_NE(std::string::npos,
                      log.Text().find("[RaCAvatar::PutOnOff] RaBelonging \xC1\xA4\xBA\xB8\xB8\xA6 \xC3\xA3\xC0\xBB "
                                      "\xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9."));
        }
        else
            EXPECT_EQ("", log.Text());
    }
}

TEST_F(RaCAvatarTest, TheMessagesOfPutOnOffCarryTheModelsAndTheDetachedSlots)
{
    RaCItemInventory &inventory = m_pAvatar->GetInventory();
    // Stones that are all 0 mean no stone effect, the same as passing none.
    const int stones[5] = {0, 0, 0, 0, 0};
    ASSERT_EQ(1, inventory.AppendBelonging(100, 1, 0, stones));
    ASSERT_EQ(1, inventory.AppendBelonging(101, 2, 0, stones));
    ASSERT_EQ(1, inventory.AppendBelonging(110, 3, 0, stones));
    inventory.EquipItem2(0, 100, nullptr);
    inventory.EquipItem2(0, 110, nullptr);
    m_pAvatar->SetLoaded(1);
    int weaponTypeOut = 0;
    // No item type this time: the suit is found by its serial 2, and the model descriptor must
    // still carry its type 101.
    m_pAvatar->PutOnOff(0, -1, 2, 0, 1, 1, weaponTypeOut, nullptr, 0);
    ASSERT_EQ((std::vector<std::string>{"43/0b", "43/1"}), m_Engine.Trace({43}));
    EXPECT_EQ(std::vector<int>{100}, m_Engine.m_Rdr[0].blockTypes) << "the hat gives way, once";
    // The 7 is the number the row helper writes right after the part mask, so the block takes both
    // its option and its mask from the item being put on. The mask is therefore the suit's 0x3 and
    // not the hat's 0x1.
    EXPECT_EQ(7, m_Engine.m_Rdr[0].blockOption);
    EXPECT_EQ(0x3, m_Engine.m_Rdr[0].blockMask);
    // The trace checked above proves that such a message exists, so the search cannot end at
    // end(). The result refers into m_Rdr and must not be used after the clear below.
    const RaSItemModelInfo &model = std::find_if(m_Engine.m_Rdr.begin(), m_Engine.m_Rdr.end(), [](const Sent &s) {
                                        return s.msg == 43 && s.param == 1;
                                    })->model;
    EXPECT_EQ(0, model.bGlint);
    EXPECT_EQ(101, model.nItemType) << "the serial's item type";
    EXPECT_EQ((std::vector<int>{101, 101, 110, 0, 0, 0, 0, 0, 0}), Slots());

    // A premium item the inventory does not hold (an answer's equipment): no stones, effect 0.
    m_Engine.m_Rdr.clear();
    // The premium item goes to slot 5, bit 0x20, which is free. That is why no detach block comes
    // first.
    m_pAvatar->PutOnOff(1, 1050, -1, -1, 1, 0, weaponTypeOut, nullptr, 0);
    ASSERT_EQ((std::vector<std::string>{"43/1"}), m_Engine.Trace({43}));
    EXPECT_EQ(1, m_Engine.m_Rdr.back().model.bGlint);
    EXPECT_EQ(1050, m_Engine.m_Rdr.back().model.nItemType);
    EXPECT_EQ(0, m_Engine.m_Rdr.back().model.nStoneEffect);

    // Without a loaded model the inventory changes and the twin hears nothing of the items.
    m_pAvatar->SetLoaded(0);
    m_Engine.m_Rdr.clear();
    m_pAvatar->PutOnOff(0, 110, -1, -1, 0, 0, weaponTypeOut, nullptr, 0);
    // The weapon messages do not depend on the loaded model, only the item messages do.
    EXPECT_EQ((std::vector<std::string>{"28/0", "29/0"}), m_Engine.Trace({43, 28, 29}));
    EXPECT_EQ((std::vector<int>{101, 101, 0, 0, 0, 1050, 0, 0, 0}), Slots());
}

TEST_F(RaCAvatarTest, EquipAllItemsPutsEachPairOnOnce)
{
    m_pAvatar->SetLoaded(1);
    // A pair is an item number and its premium flag. The second 101 repeats a pair and is skipped,
    // as are 0 and -5. The third 101 is premium and so a new pair, but has no record. That leaves
    // 101, 1050 and 110, the last with its weapon messages.
    const int types[9] = {101, 101, 0, -5, 1050, 101, 110, 0, 0};
    const int premium[9] = {0, 0, 0, 0, 1, 1, 0, 0, 0};
    m_pAvatar->EquipAllItems(types, premium);
    // 101 as a premium item has no record: nothing.
    EXPECT_EQ((std::vector<std::string>{"43/1", "43/1", "28/1", "29/1", "43/1"}), m_Engine.Trace({43, 28, 29}));
    // Without a list of types nothing is put on, so the count stays at the five messages from
    // before.
    m_pAvatar->EquipAllItems(nullptr, premium);
    EXPECT_EQ(5u, m_Engine.Trace({43, 28, 29}).size());
}

TEST_F(RaCAvatarTest, LoadAllModelsLoadsLooksAndEquipment)
{
    Msg(130, 1, 3); // a hair while the model is not loaded: only remembered
    EXPECT_EQ(3, m_pAvatar->GetAvatarDispInfo().nHairType);
    m_Engine.m_Rdr.clear();
    // The same non-zero gender as before: no 19.
    m_pAvatar->LoadAllModels(1, nullptr, nullptr, 5, 6);
    EXPECT_EQ((std::vector<std::string>{"14/0", "52/1", "53/0", "44/1"}), m_Engine.Trace({14, 19, 51, 52, 53, 44}));
    // A loaded model ends the call before the new gender is looked at.
    m_pAvatar->LoadAllModels(2, nullptr, nullptr, 5, 6);
    EXPECT_EQ(4u, m_Engine.Trace({14, 19, 51, 52, 53, 44}).size()) << "loaded already";
    // LoadAllModels works only on an unloaded model, so each further part of the test unloads it
    // first.
    m_pAvatar->UnloadModel(0);
    // State 5 adds "51/20" to the looks, which state 1 above did not.
    m_pAvatar->SetState(5);
    m_Engine.m_Rdr.clear();
    const int types[9] = {100, 0, 0, 0, 0, 0, 0, 0, 0};
    m_pAvatar->LoadAllModels(2, types, nullptr, 5, 6);
    EXPECT_EQ((std::vector<std::string>{"14/0", "19/5", "52/1", "51/20", "53/0", "44/1", "43/1"}),
              m_Engine.Trace({14, 19, 51, 52, 53, 44, 43}));
    // The second message is the 19 sent for the new gender: the 5 travels as its parameter, the 6
    // as its value 1.
    EXPECT_EQ(6u, m_Engine.m_Rdr[1].value1);
    EXPECT_EQ(2, m_pAvatar->GetSort());

    // By batch: the worn items each once, between 18 with 1 and 18 with 0.
    m_pAvatar->UnloadModel(0);
    m_pAvatar->SetState(1);
    m_pAvatar->GetInventory().Clear();
    ASSERT_EQ(1, m_pAvatar->GetInventory().AppendBelonging(101, 1, 0, nullptr));
    m_pAvatar->GetInventory().EquipItem2(0, 101, nullptr);
    m_Engine.m_Rdr.clear();
    // This form is given no lists and takes looks and equipment from the avatar itself. The suit
    // fills slots 0 and 1 but shows up as a single "43/1".
    m_pAvatar->LoadAllModels(1);
    EXPECT_EQ((std::vector<std::string>{"18/1", "14/0", "52/1", "53/0", "44/1", "43/1", "18/0"}),
              m_Engine.Trace({18, 14, 19, 52, 53, 44, 43}));
}

// ---- the message table ---------------------------------------------------------------------------

TEST_F(RaCAvatarTest, LooksGenderAndViewMessages)
{
    m_pAvatar->SetLoaded(1);
    // 80: the same gender with a loaded model does nothing; another reloads plain looks.
    Msg(132, 4);
    // The face values are moved away from their defaults first, so that "52/1" and "53/0" below
    // prove that message 80 resets them.
    Msg(133, 2);
    m_Engine.m_Rdr.clear();
    EXPECT_EQ(0u, Msg(80, 1));
    EXPECT_TRUE(m_Engine.m_Rdr.empty());
    ASSERT_EQ(1, m_pAvatar->GetInventory().AppendBelonging(100, 1, 0, nullptr));
    m_pAvatar->GetInventory().EquipItem2(0, 100, nullptr);
    // The parameter is the new gender, and value 1 comes out as the parameter of 19. The old model
    // goes first (16), then the new one is loaded; there is no 43 because the equipment was
    // dropped.
    Msg(80, 2, 8, 9);
    EXPECT_EQ((std::vector<std::string>{"16/0", "14/0", "19/8", "52/1", "53/0"}),
              m_Engine.Trace({14, 16, 19, 52, 53, 44, 43}));
    EXPECT_EQ(0, Slots()[0]) << "the equipment is cleared";
    EXPECT_EQ(1, m_pAvatar->GetAvatarDispInfo().nFaceType);
    // 87, 97, 131 to 133, 141, 142, 235: straight to the twin.
    m_Engine.m_Rdr.clear();
    Msg(87, 0);
    Msg(87, 1);
    Msg(97, 5);
    Msg(131, 7, 1, 2);
    // The reset above left face 1, so asking for 1 again is answered with 0 and sends nothing.
    // Only the 3 that follows reaches the twin.
    EXPECT_EQ(0u, Msg(132, 1)) << "the same face";
    Msg(132, 3, 1, 2);
    Msg(133, 6);
    Msg(141, 9, 1, 2);
    Msg(142, 10);
    Msg(235, 11, 3, 4);
    m_pAvatar->SetState(4);
    Msg(131, 8); // no expression while dying
    EXPECT_EQ((std::vector<std::string>{"93/2", "42/0", "51/7", "52/3", "53/6", "21/9", "23/10", "67/11"}),
              m_Engine.Trace({93, 42, 51, 52, 53, 21, 23, 67}));
    // Back to a normal state, or the state of dying would reach into the checks that follow.
    m_pAvatar->SetState(1);

    // 94: the avatar's own view handling, nothing at all when always in view.
    m_pAvatar->UnloadModel(1);
    m_Engine.m_Rdr.clear();
    // Parameter 1 means leaving the view and 0 coming back. The grid entry has to follow the
    // avatar's own scope, or the two would disagree about what was reported last.
    Msg(94, 1);
    EXPECT_EQ(RASPACESCOPE_OUT, m_pAvatar->GetSpaceScope());
    EXPECT_EQ(RASPACESCOPE_OUT, m_pAvatar->GetGridEntry().GetNotified());
    // The model was unloaded before, so coming into view loads it again by batch, which is why 14
    // stands between 18 with 1 and 18 with 0.
    Msg(94, 0);
    EXPECT_EQ(RASPACESCOPE_IN, m_pAvatar->GetSpaceScope());
    EXPECT_EQ((std::vector<std::string>{"18/1", "14/0", "18/0", "25/0"}), m_Engine.Trace({14, 18, 25}));
    // A result screen keeps the avatar in view from here on, so the next 94 must change neither
    // the scope nor the twin.
    Msg(173, 2);
    m_Engine.m_Rdr.clear();
    Msg(94, 1);
    EXPECT_TRUE(m_Engine.m_Rdr.empty());
    EXPECT_EQ(RASPACESCOPE_IN, m_pAvatar->GetSpaceScope());
}

TEST_F(RaCAvatarTest, HairRequests)
{
    // Message 130 with parameter 1 puts hair value 1 on; parameter 0, or value 1 of 0, takes the
    // current hair off. With an unloaded model the new hair is only stored.
    struct Case
    {
        int hair, loaded, param, value1;
        std::vector<std::string> trace;
        int hairAfter;
    };
    const Case cases[] = {
        {3, 1, 1, 3, {}, 3},                // the same hair on: nothing
        {3, 1, 1, 4, {"44/16", "44/1"}, 4}, // the old hair goes first
        {0, 1, 1, 4, {"44/1"}, 4},
        {3, 1, 1, 0, {"44/0"}, 0}, // value 0: the current hair off
        {3, 1, 0, 3, {"44/0"}, 0},
        {3, 0, 1, 4, {}, 4},
    };
    for (const Case &c : cases)
    {
        m_pAvatar->SetHair(c.hair);
        m_pAvatar->SetLoaded(c.loaded);
        m_Engine.m_Rdr.clear();
        Msg(130, c.param, c.value1);
        EXPECT_EQ(c.trace, m_Engine.Trace({44})) << c.hair << " " << c.param << " " << c.value1;
        EXPECT_EQ(c.hairAfter, m_pAvatar->GetAvatarDispInfo().nHairType);
        // Picks the cases where the first message concerns the old hair. For a request with value
        // 0 this matters most: the twin must be told 3, the hair to remove, and not the 0 from the
        // request.
        if (c.trace.size() == 2 || (c.value1 == 0 && !c.trace.empty()))
        {
            EXPECT_EQ(3u, m_Engine.m_Rdr[0].value1) << "the old hair, the hair concerned";
        }
    }
    // 355: the answer becomes 130 to itself.
    RaCSvrEvent_MSG_GAME_CHANGE_HAIR_ANS answer;
    answer.idHair = 12;
    // Empties the record, so that the single message expected below can only come from the answer.
    m_Engine.Take();
    EXPECT_EQ(1u, Server(355, answer));
    const auto sent = m_Engine.Take();
    // The answer does not change the hair directly. It sends the avatar message 130, which this
    // engine only records, with the new hair 12 as value 1.
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(m_pAvatar->GetID(), sent[0].receiver);
    EXPECT_EQ(130, sent[0].msg);
    EXPECT_EQ(1, sent[0].param);
    EXPECT_EQ(12u, sent[0].value1);
}

TEST_F(RaCAvatarTest, MotionMessagesAreQueued)
{
    EXPECT_EQ("none", Queued());
    Msg(113, 2);
    // Read before Queued(), which releases the lock.
    EXPECT_EQ(1, m_pAvatar->IsLock());
    EXPECT_EQ("113/2", Queued());
    Msg(114, 0);
    EXPECT_EQ("114/-1", Queued()) << "no title: no sit pose";
    // Title 7 brings sit pose 3, which then replaces the -1 as parameter of the queued 114.
    m_pAvatar->EquipTitle(7, 0);
    Msg(114, 0);
    EXPECT_EQ("114/3", Queued());
    // Queued() has released the lock, so it is set again by hand to show that 115 opens it.
    m_pAvatar->GetMotionStateMgr()->Lock(1, 0);
    Msg(115, 0);
    EXPECT_EQ(0, m_pAvatar->IsLock());
    EXPECT_EQ("115/0", Queued());
    for (int msg : {116, 119, 120})
    {
        Msg(msg, 1);
        EXPECT_EQ(std::to_string(msg) + "/1", Queued());
    }
    // Message 139 is not passed on under its own number: it queues motion 104 with 5, unless the
    // avatar is lifting an object.
    Msg(139, 0);
    EXPECT_EQ("104/5", Queued());
    m_pAvatar->SetTakeState(RATAKEOBJ_LIFTING);
    Msg(139, 0);
    EXPECT_EQ("none", Queued());
    // 329: a chat motion only when free and idle.
    EXPECT_EQ(0u, Msg(329, 1, 0, 77));
    m_pAvatar->SetTakeState(RATAKEOBJ_NONE);
    // Parameter 0 is refused although the avatar is free. With parameter 1 the first motion is
    // taken and the second turned away, so the queue still holds 77 and not 78.
    EXPECT_EQ(0u, Msg(329, 0, 0, 77));
    EXPECT_EQ(1u, Msg(329, 1, 0, 77));
    EXPECT_EQ(0u, Msg(329, 1, 0, 78)) << "a motion waits already";
    EXPECT_EQ("typed 0/77", Queued());
    // 335: the motion change sets the enable-action flag.
    EXPECT_EQ(1u, Msg(335, 1));
    EXPECT_EQ(0, m_pAvatar->IsEnableAction());
    EXPECT_EQ("335/1", Queued());
    Msg(335, 2);
    EXPECT_EQ(1, m_pAvatar->IsEnableAction());
    // Called only to empty the queue; a waiting motion would make the next request fail.
    Queued();

    // 160: an item motion (use kind 1) when idle and enabled, a dance (use kind 3).
    RaCSvrEvent_MSG_GAME_USE_COITEM_ANS use;
    use.typeCoItem = 300;
    Server(160, use);
    EXPECT_EQ("108/0", Queued());
    m_pAvatar->MessageProc(-4, 335, 1, 0, 0);
    Queued();
    Server(160, use);
    EXPECT_EQ("none", Queued()) << "actions are off";
    // Allows actions again; the dance below would otherwise be turned away like the potion above.
    Msg(335, 0);
    Queued();
    use.typeCoItem = 301;
    Server(160, use);
    EXPECT_EQ("typed 9/4000", Queued());
    // No row exists for 302, so the use is answered with 0 and nothing is queued.
    use.typeCoItem = 302;
    EXPECT_EQ(0u, Server(160, use));
    EXPECT_EQ("none", Queued());
    // A server message of another class under the same number must not be read as an item use.
    RaCSvrEvent_MSG_GAME_CHANGE_HAIR_ANS other;
    EXPECT_EQ(0u, Server(160, other));
    EXPECT_EQ("none", Queued());
}

TEST_F(RaCAvatarTest, DeathReviveResultsAndEventHandle)
{
    // 258: only the other players' skill event sets the handle.
    EXPECT_EQ(0u, Msg(258, 55, 1));
    EXPECT_EQ(0, m_pAvatar->GetEventHandle());
    EXPECT_EQ(0u, Msg(258, 55, 3));
    EXPECT_EQ(55, m_pAvatar->GetEventHandle());
    m_Engine.Take();
    // With a handle set, a motion change is reported as event 256 for handle 55, with the motion
    // 103 as value 1. The 106 then closes the event with 257.
    m_pAvatar->ChangeMotionState(103, 0);
    Msg(106, 0);
    auto sent = m_Engine.Take();
    // (The move of the grid registration tells the avatar of its view; only the events count here.)
    sent.erase(std::remove_if(sent.begin(), sent.end(), [](const RaSkillSent &s) { return s.receiver != -4; }),
               sent.end());
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(-4, sent[0].receiver);
    EXPECT_EQ(256, sent[0].msg);
    EXPECT_EQ(55, sent[0].param);
    EXPECT_EQ(103u, sent[0].value1);
    EXPECT_EQ(257u, sent[1].value1) << "the event ends at once";
    EXPECT_EQ("106/0", Queued());
    m_Engine.m_Rdr.clear();
    Msg(112, 0);
    EXPECT_EQ("112/0", Queued());
    // A handle of 0 switches the reports off again, so the same motion change now sends nothing.
    Msg(258, 0, 3);
    m_Engine.Take();
    m_pAvatar->ChangeMotionState(103, 0);
    EXPECT_TRUE(m_Engine.Take().empty());

    // 172 and 173: the result screens.
    struct Case
    {
        int msg, param;
        DWORD_PTR value2;
        std::vector<std::string> trace;
    };
    // For 172 the parameter picks the pose, and the second kind sends the same number through both
    // 21 and 23. Message 173 gives the same trace as that kind.
    const Case cases[] = {
        {172, 1, 1, {"51/0", "20/1", "21/117"}},
        {172, 2, 0, {"51/0", "20/1", "21/121", "23/121"}},
        {172, 3, 0, {"51/0", "20/1", "21/105"}},
        {173, 5, 0, {"51/0", "20/1", "21/121", "23/121"}},
    };
    for (const Case &c : cases)
    {
        m_Engine.m_Rdr.clear();
        // The cases run one after another on the same avatar. The model is not loaded before the
        // first, so the message itself has to load it.
        Msg(c.msg, c.param, 0, c.value2);
        EXPECT_EQ(c.trace, m_Engine.Trace({20, 21, 23, 51})) << c.msg << " " << c.param;
        EXPECT_EQ(1, m_pAvatar->IsAlwaysInView());
        EXPECT_EQ(1, m_pAvatar->IsModelLoaded());
    }
}

TEST_F(RaCAvatarTest, SpeedsTitlesGuildAndPremiumDisplay)
{
    // 186 and 214: speeds.
    RaCSvrEvent_MSG_GAME_ATK_MOV_CHANGE_NTF speed;
    speed.attackSpeed = 1.25f;
    speed.moveSpeed = 0.75f;
    // The two speeds part ways: the attack speed stays in the avatar, while the move speed goes to
    // the twin as the float of message 46.
    EXPECT_EQ(0u, Server(186, speed));
    EXPECT_EQ(1.25f, m_pAvatar->GetAttackVelocity());
    ASSERT_EQ(46, m_Engine.m_Rdr.back().msg);
    EXPECT_EQ(1, m_Engine.m_Rdr.back().param);
    EXPECT_EQ(2u, m_Engine.m_Rdr.back().value1);
    EXPECT_EQ(0.75f, m_Engine.m_Rdr.back().factor);
    // Entry 1 chooses the speed, 27 for attack and 28 for movement, and entry 5 is a percentage:
    // 150 becomes 1.5 and 50 becomes 0.5.
    int32_t trigger[8] = {0, 27, 0, 0, 0, 150, 0, 0};
    Msg(214, 0, reinterpret_cast<DWORD_PTR>(trigger));
    EXPECT_EQ(1.5f, m_pAvatar->GetAttackVelocity());
    trigger[1] = 28;
    trigger[5] = 50;
    m_Engine.m_Rdr.clear();
    Msg(214, 0, reinterpret_cast<DWORD_PTR>(trigger));
    ASSERT_EQ(1u, m_Engine.m_Rdr.size());
    EXPECT_EQ(0.5f, m_Engine.m_Rdr[0].factor);
    m_Engine.m_Rdr.clear();
    DebugCapture log;
    // Negative percentages are refused with a log line for each speed. The unknown kind 29 and the
    // null trigger are passed over. The old attack speed of 1.5 has to survive all four calls.
    trigger[5] = -1;
    Msg(214, 0, reinterpret_cast<DWORD_PTR>(trigger));
    trigger[1] = 27;
    Msg(214, 0, reinterpret_cast<DWORD_PTR>(trigger));
    trigger[1] = 29;
    Msg(214, 0, reinterpret_cast<DWORD_PTR>(trigger));
    Msg(214, 0, 0);
    EXPECT_TRUE(m_Engine.m_Rdr.empty());
    EXPECT_EQ(1.5f, m_pAvatar->GetAttackVelocity());
    // "PC의 이동 속도 변경은 0 이상의 값으로 설정하세요!", then the attack speed's line.
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("PC\xC0\xC7 \xC0\xCC\xB5\xBF \xBC\xD3\xB5\xB5"));
    EXPECT_NE(std::string::npos, text.find("PC\xC0\xC7 \xB0\xF8\xB0\xDD \xBC\xD3\xB5\xB5"));
    EXPECT_NE(std::string::npos, text.find("ERROR:"));

    // 192: titles by the server's answers; a refusal changes nothing.
    LoadSkills({910});
    RaCSvrEvent_MSG_GAME_EQUIP_TITLE_ANS equip;
    equip.result = SBMSG::RC_SUCCEED;
    equip.idTitle = 7;
    Server(192, equip);
    EXPECT_STREQ("Hero", m_pAvatar->GetTitle());
    EXPECT_EQ(3, m_pAvatar->GetSitPose());
    EXPECT_EQ(44, m_pAvatar->GetStrikeEffectID());
    EXPECT_EQ(910, m_pAvatar->GetCharacterEffect());
    EXPECT_EQ(1, Effects()[910]);
    RaCSvrEvent_MSG_GAME_STRIP_TITLE_ANS strip;
    // A result other than success leaves the title on.
    strip.result = static_cast<decltype(strip.result)>(0);
    Server(192, strip);
    EXPECT_STREQ("Hero", m_pAvatar->GetTitle());
    strip.result = SBMSG::RC_SUCCEED;
    m_Engine.m_Rdr.clear();
    Server(192, strip);
    EXPECT_STREQ("", m_pAvatar->GetTitle());
    EXPECT_EQ(-1, m_pAvatar->GetSitPose());
    EXPECT_EQ(0, m_pAvatar->GetCharacterEffect());
    EXPECT_EQ(0u, Effects().count(910));
    // Taking the title off refreshes the tag above the avatar once, and with it the pose, the
    // strike effect and the character effect are gone.
    EXPECT_EQ((std::vector<std::string>{"89/0"}), m_Engine.Trace({89}));
    // An unknown title leaves the text empty; its effects still apply.
    m_pAvatar->EquipTitle(8, 1);
    EXPECT_STREQ("", m_pAvatar->GetTitle());
    EXPECT_EQ(45, m_pAvatar->GetStrikeEffectID());

    // 203: the guild name, within its 25 bytes even from a full wire field without terminator.
    RaCSvrEvent_MSG_GAME_GUILD_CHANGE_NAME_NTF guild;
    for (char16_t &c : guild.guildName)
        c = u'\xAC00'; // "가", two bytes each
    m_Engine.m_Rdr.clear();
    Server(203, guild);
    // Twelve characters of two bytes make 24, and the terminator takes the 25th byte. A thirteenth
    // character would not fit and must not be cut in half.
    EXPECT_EQ(24u, std::strlen(m_pAvatar->GetAvatarDispInfo().szGuildName));
    EXPECT_TRUE(m_Engine.Trace({89}).empty()) << "no ID tag shown";

    // 331: the premium display.
    RaCSvrEvent_MSG_GAME_IDTAG_EQUIP_NTF tag;
    Server(331, tag);
    EXPECT_EQ(1, m_pAvatar->GetGlintItemEffectInfo().bIDTagShow);
    EXPECT_EQ(1u, m_Engine.Trace({89}).size()) << "the guild name shows with the tag";
    RaCSvrEvent_MSG_GAME_IDTAG_BACKGROUND_CHANGE_NTF bg;
    bg.bgType = static_cast<decltype(bg.bgType)>(3);
    Server(331, bg);
    EXPECT_EQ(3, m_pAvatar->GetGlintItemEffectInfo().nIDTagBGType);
    // A second equip message finds the tag shown and must not put its background back to the
    // default.
    Server(331, tag);
    EXPECT_EQ(3, m_pAvatar->GetGlintItemEffectInfo().nIDTagBGType) << "shown already";
    RaCSvrEvent_MSG_GAME_PICKET_STATUS_CHANGE_ANS status;
    // With an error in the answer, the wish to show the picket is ignored.
    status.err = static_cast<decltype(status.err)>(1);
    status.bShow = 1;
    Server(331, status);
    EXPECT_EQ(0, m_pAvatar->GetGlintItemEffectInfo().bPicketShow);
    status.err = static_cast<decltype(status.err)>(0);
    Server(331, status);
    EXPECT_EQ(1, m_pAvatar->GetGlintItemEffectInfo().bPicketShow);
    RaCSvrEvent_MSG_GAME_PICKET_CONTENTS_CHANGE_ANS contents;
    contents.err = static_cast<decltype(contents.err)>(0);
    for (char16_t &c : contents.contents)
        c = u'\xAC00';
    Server(331, contents);
    // That is 36 characters of two bytes, again cut on a whole character.
    EXPECT_EQ(72u, std::strlen(m_pAvatar->GetGlintItemEffectInfo().szPicket));
    RaCSvrEvent_MSG_GAME_GLINT_ITEM_EFFECT_STOP_NTF stop;
    // The effect type decides which display ends: 4200 hides only the picket and leaves the tag,
    // 4100 then hides the tag and refreshes it with one 89.
    stop.effectType = 4200;
    Server(331, stop);
    EXPECT_EQ(0, m_pAvatar->GetGlintItemEffectInfo().bPicketShow);
    EXPECT_EQ(1, m_pAvatar->GetGlintItemEffectInfo().bIDTagShow);
    stop.effectType = 4100;
    m_Engine.m_Rdr.clear();
    Server(331, stop);
    EXPECT_EQ(0, m_pAvatar->GetGlintItemEffectInfo().bIDTagShow);
    EXPECT_EQ(1u, m_Engine.Trace({89}).size());

    // 83: the information cleared, the title stripped.
    m_pAvatar->EquipTitle(7, 0);
    // Switches the actions off first, so that the last check proves that 83 switches them on
    // again.
    Msg(335, 1);
    Msg(83, 0);
    EXPECT_STREQ("", m_pAvatar->GetTitle());
    EXPECT_EQ(1, m_pAvatar->IsEnableAction());
}

// ---- decorations ---------------------------------------------------------------------------------

TEST_F(RaCAvatarTest, DecorationsFollowTheLoadedItemModels)
{
    // Loaded directly and before the thread starts, so the first effects run at once and can be
    // checked without waiting.
    LoadSkills({900, 901, 902, 903, 100010});
    ASSERT_EQ(1, m_Skills->Init()); // the loading thread
    m_pAvatar->SetLoaded(1);
    // A sword with stones of effect 5: three decorations, in order.
    m_pAvatar->LoadedItem(1, 110, 5, 0);
    EXPECT_EQ((std::vector<int32_t>{900, 902, 903}), m_pAvatar->GetDecorateEffects());
    EXPECT_EQ((std::map<int32_t, int>{{900, 1}, {902, 1}, {903, 1}}), Effects());
    // A premium sword without stones; a hat has no decoration at all.
    m_pAvatar->LoadedItem(1, 1052, 0, 1);
    m_pAvatar->LoadedItem(1, 100, 0, 0);
    EXPECT_EQ((std::vector<int32_t>{900, 902, 903, 901}), m_pAvatar->GetDecorateEffects());
    // Another avatar counts the same decoration skill. Unloading an id the list no longer holds
    // takes back nothing, so the other avatar's count stays.
    m_Skills->LoadDecorateSkill(901);
    m_pAvatar->LoadedItem(0, 1052, 0, 1);
    // The second unload finds 901 gone from the list. If it still lowered the count, the other
    // avatar's share would be lost and the first check of UnloadDecorateSkill below would get 0.
    m_pAvatar->LoadedItem(0, 1052, 0, 1);
    EXPECT_EQ((std::vector<int32_t>{900, 902, 903}), m_pAvatar->GetDecorateEffects());
    EXPECT_EQ(0u, Effects().count(901));
    EXPECT_EQ(1, m_Skills->UnloadDecorateSkill(901)) << "the other avatar's count is still there";
    EXPECT_EQ(0, m_Skills->UnloadDecorateSkill(901));

    // The reward effect: on once for 4 twice, off from 4 to 2.
    m_pAvatar->SetSpRewardType(4);
    // Setting the same type again must not start a second effect, hence the count of exactly 1.
    m_pAvatar->SetSpRewardType(4);
    EXPECT_EQ(1, Effects()[100010]);
    RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_START_NTF start;
    start.typeQuestReward = static_cast<decltype(start.typeQuestReward)>(2);
    Server(181, start);
    EXPECT_EQ(2, m_pAvatar->GetSpRewardType());
    EXPECT_EQ(0u, Effects().count(100010));
    start.typeQuestReward = static_cast<decltype(start.typeQuestReward)>(4);
    Server(181, start);
    EXPECT_EQ(1, Effects()[100010]);

    // Out of view everything stops and the list stays; back in view it all plays again.
    Msg(94, 1);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(3u, m_pAvatar->GetDecorateEffects().size());
    // The skills were unloaded on leaving the view, so they come back through the loading thread
    // and have to be waited for. The reward effect returns too, although it is not in the
    // decoration list.
    Msg(94, 0);
    EXPECT_TRUE(WaitEffects({{900, 1}, {902, 1}, {903, 1}, {100010, 1}})) << "loaded again by the thread";
    RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_STOP_NTF end;
    // Start and stop share the number 181, so the class of the message decides what happens.
    Server(181, end);
    EXPECT_EQ(0u, Effects().count(100010));
    // Out of view a reported model only lists its decorations.
    Msg(94, 1);
    // The list grows from three to four without anything playing, so that the sword's effect can
    // start with the others on the next return into view.
    m_pAvatar->LoadedItem(1, 1052, 0, 1);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(4u, m_pAvatar->GetDecorateEffects().size());
    // The list belongs to the loaded model and is emptied with it, unlike on leaving the view.
    m_pAvatar->UnloadModel(0);
    EXPECT_TRUE(m_pAvatar->GetDecorateEffects().empty());
}

// ---- set-up --------------------------------------------------------------------------------------

TEST_F(RaCAvatarTest, SetUpAndAWrongGender)
{
    m_Engine.m_Rdr.clear();
    // A repeated Init brings the looks back to their defaults and clears both displays on the
    // twin, 88 and 89.
    m_pAvatar->Init();
    EXPECT_EQ((std::vector<std::string>{"88/0", "89/0"}), m_Engine.Trace({88, 89}));
    EXPECT_EQ(1, m_pAvatar->GetAvatarDispInfo().nFaceType);
    EXPECT_EQ(-1, m_pAvatar->GetSitPose());
    EXPECT_EQ(4, m_pAvatar->GetCategory());
    EXPECT_EQ(29, m_pAvatar->GetClassType());
    EXPECT_STREQ("RaCAvatar", m_pAvatar->GetRTClass()->m_lpszClassName);

    RaCSvrEvent_MSG_GAME_CHANGE_HAIR_ANS made;
    // Gender 2 is as valid as the fixture's 1, so this set-up sends only the looks and no message
    // to the engine.
    m_pAvatar->SetSort(2);
    m_pAvatar->SetHair(6);
    m_pAvatar->Place(VaVector3(10.5f, 0.0f, 10.5f));
    m_Engine.m_Rdr.clear();
    m_Engine.Take();
    m_pAvatar->Init(&made);
    EXPECT_EQ((std::vector<std::string>{"52/1", "53/0", "44/1"}), m_Engine.Trace({52, 53, 44}));
    EXPECT_TRUE(m_Engine.Take().empty());

    // Gender 0 is not valid. The avatar logs the server message it was made from and gives up on
    // the set-up.
    m_pAvatar->SetSort(0);
    DebugCapture log;
    m_pAvatar->Init(&made);
    EXPECT_NE(std::string::npos, log.Text().find("[RaCAvatar::Init] Server Event : 21105, MSG_GAME_CHANGE_HAIR_ANS\n"))
        << log.Text();
    // "[RaCAvatar::Init]에 잘못된 정보가 있습니다."
    EXPECT_NE(std::string::npos, log.Text().find("[RaCAvatar::Init]\xBF\xA1 \xC0\xDF\xB8\xF8"));
    const auto sent = m_Engine.Take();
    ASSERT_EQ(1u, sent.size());
    // The message has to be posted and not sent directly, as it names the avatar that is still
    // inside its own Init; the parameter carries that avatar's id.
    EXPECT_TRUE(sent[0].posted);
    EXPECT_EQ(-1, sent[0].receiver);
    EXPECT_EQ(17, sent[0].msg);
    EXPECT_EQ(m_pAvatar->GetID(), sent[0].param);
}
} // namespace
