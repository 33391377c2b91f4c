// The main menu on a page of the tests: its eight check buttons, twenty slots, four weapon-type
// buttons and ten markers; test frames under the windows' class ids (the status window the real
// one); an inventory in UI object slot 1 and a blocking record in slot 14 set by the test; the
// consumable, belonging, premium and skill tables written with the table writer; the hot-key
// manager with that inventory, its notices to the server through the recording object at -8; the
// drag manager, the cool-time element and the notice band; the zone type and the field set by
// the test; the texts named by number.
#include "RaAVATARINFO.h"
#include "RaCEnvDB.h"
#include "RaCFrameRoot.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameAvatarStatusSkillFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameMainMenuFrame.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCItemUseStatus.h"
#include "RaCNotifyMsgFrame.h"
#include "RaCRenderStatic.h"
#include "RaCSkillCoolTimeFrame.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameText.h"
#include "RaSvrEventClasses.h"
#include "RaGameDetails.h"
#include "SbTableWriter.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MCheckButton.h"
#include "MIPlayer.h"
#include "MStatic.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using Menu = RaCGameMainMenuFrame;

// The engine hands requests sent to -8 to the recording server object.
class ServerEngine : public RaTestEngine
{
  public:
    // The base class notes the message first, so requests to -8 also appear in m_Messages. Other
    // receivers, or a missing server object, get the answer 0.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        return receiver == -8 && m_pServer ? m_pServer->MessageProc(sender, msg, param, value1, value2) : 0;
    }
    // Null until a server object is put here; m_Server is constructed with this pointer, which is
    // why the engine is declared before it.
    QxIObject *m_pServer = nullptr;
};

enum
{
    POTION = 200,         // consumable that may sit in a quick slot
    PLAIN_POTION = 201,   // consumable without the flag
    CLOAK = 100,          // belonging with the flag
    PREMIUM = 1050,       // premium item with the flag
    SKILL = 1001,         // skill of icon 10, level 3
    LOW_SKILL = 1002,     // skill of icon 11, level 12
    PASSIVE_SKILL = 1003, // skill of slot kind 2
    // Has no row in the parameter table, so a slot that holds it has no icon to show.
    NO_PARAM_SKILL = 1999,
    // The single field listed in the no-option table; being in it switches the option button off.
    NO_OPTION_FIELD = 77,
};

// The level travels in the count member, where the bar's icons and the hot keys show it again.
RaITEMINFO Skill(int id, int64_t level = 0)
{
    RaITEMINFO skill;
    skill.itemCate = 7;
    skill.itemType = id;
    skill.count = level;
    return skill;
}

// The menu with its stored tooltip texts readable.
class TestMenu : public Menu
{
  public:
    // A control without a stored text gives "(none)", so a missing entry cannot pass for an empty
    // text.
    std::string ToolTipText(MIBase2D *control) const
    {
        const auto found = m_ToolTipTexts.find(control);
        return found == m_ToolTipTexts.end() ? "(none)" : found->second;
    }
};

class RaCGameMainMenuFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        // There are two engines, the harness's own and the one declared here, which takes the
        // requests and the posts. Both get the icon table, and both lose it in TearDown before it
        // is destroyed.
        m_Engine.SetIIconTexDB(&m_Icons);
        LoadTables();
        // Both notices take the real way through the request sender, so they reach m_Server as
        // messages to -8 and a test can count them with Sent.
        g_RaGameCalls.pfnSendHotKeySetNtf = [](int slot, int kind, const RaITEMINFO *item) {
            RaCSvrRequestSender::GetSingleton().SendHotKeySetNtf(slot, kind, item);
            return 1;
        };
        g_RaGameCalls.pfnSendSkillHotKeySetNtf = [](int index, int page, int skill) {
            RaCSvrRequestSender::GetSingleton().SendSkillHotKeySetNtf(index, page, skill);
            return 1;
        };
        // The tests find the two consumables by their item id, but the belonging and the premium
        // item by the keys given here, 0x11 and 0x55.
        ASSERT_EQ(1, m_Inventory.AppendConsumable(POTION, 5));
        ASSERT_EQ(1, m_Inventory.AppendConsumable(PLAIN_POTION, 2));
        ASSERT_EQ(1, m_Inventory.AppendBelonging(CLOAK, 0x11, 0, nullptr));
        ASSERT_EQ(1, m_Inventory.AppendGlintItem(PREMIUM, 0x55, 0, 3, 0, nullptr));
        // The hot-key manager and the menu must see one inventory: this call gives it to the
        // manager, and UI object slot 1 gives it to the frames.
        m_Keys.SetInventory(&m_Inventory);
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        SetZoneType(Menu::ZONE_FIELD);
        s_Field = 1;

        m_Resources->Add(new MTestResource2D("Marks", 2));
        MIBase2D *root = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());
        m_Status = RaTestAddChild(root, new RaCGameAvatarStatusFrame, 0, 300, 400);
        m_SkillList = RaTestAddChild(static_cast<MIBase2D *>(m_Status), new RaCGameAvatarStatusSkillFrame, 0, 300, 400);
        // Only the first icon of the skill grid exists. It lies at (0, 150), which is where the
        // drag test presses, at (5, 155).
        m_SkillIcon = RaTestAddChild(static_cast<MIBase2D *>(m_SkillList), new RaCRenderStatic,
                                     RaCGameAvatarStatusSkillFrame::ID_FIRST_ICON, 32, 32, 0, 150);
        // The own avatar's skills, where a drop from the skill list finds its skill again.
        m_Stat.skillLists[0] = {Skill(SKILL, 3), Skill(PASSIVE_SKILL, 1)};
        m_Manager.SetUIObjectSlot(7, 5, &m_Stat);
        m_UI.m_Page.GetRoot()->SetControl(m_UI.m_Page.GetControl());
        // Reads a static member because a lambda that captures cannot become the plain function
        // pointer of the call table.
        g_RaGameCalls.pfnGetCurFieldID = [] { return s_Field; };
        // These frames exist so that the menu can show and hide them by class id. They start
        // hidden, so one found shown was shown during the test.
        for (const char *name :
             {"RaCGameQuestInfoFrame", "RaCGameInvenFrame", "RaCGameClubFrame", "RaCGamePhoneFrame",
              "RaCGameOptionFrame", "RaCGameMinimapFrame", "RaCGameClubBBSFrame", "RaCGameClubBBSWriteFrame",
              "RaCGameClubBBSReadFrame", "RaCGameWeaponFrame", "RaCGameAvatarItemTradeFrame", "RaCGameCrystalFrame",
              "RaCGameNPCItemBuyFrame", "RaCGameItemDropCateFrame"})
            m_UI.m_Page.AddFrame(name)->Show(false);
        // Starts at (5, 7), away from its final place, so the placement test proves that InitFrame
        // moves it.
        m_Menu = RaTestAddChild(root, new TestMenu, 0, 400, 120, 5, 7);
        MIBase2D *menu = m_Menu;
        // The ids 21505 to 21512 are 0x5401 to 0x5408, in one run without a jump. Button k stands
        // for menu entry k + 1, except the eighth, which goes with the quick bar.
        for (int k = 0; k < 8; ++k)
            m_Buttons[k] = RaTestAddChild(menu, new MCheckButton, 21505 + k, 30, 20, 32 * k, 0);
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Marks";
        // The three rows share their columns, 36 apart. The ids are counted in decimal digits, so
        // the item slot after 0x5419 is 0x5420.
        for (int k = 0; k < Menu::SLOTS; ++k)
        {
            m_ItemSlots[k] = RaTestAddChild(menu, new RaCRenderStatic, Menu::AddToHexId(Menu::ID_FIRST_ITEM_SLOT, k),
                                            32, 32, 36 * k, 30);
            m_SkillSlots[k] = RaTestAddChild(menu, new RaCRenderStatic, Menu::AddToHexId(Menu::ID_FIRST_SKILL_SLOT, k),
                                             32, 32, 36 * k, 70);
            m_Markers[k] =
                RaTestAddChild(menu, new MStatic, Menu::AddToHexId(Menu::ID_FIRST_MARKER, k), 8, 8, 36 * k, 104);
            m_Markers[k]->SetImageInfo(&image);
        }
        // In hexadecimal these are 0x5439 to 0x5442, counted in decimal digits, hence the jump of
        // 7 after the first. The four buttons share one place because one of them shows at a time.
        const int32_t weapons[4] = {21561, 21568, 21569, 21570};
        for (int t = 0; t < 4; ++t)
            m_Weapons[t] = RaTestAddChild(menu, new MButton, weapons[t], 20, 20, 370, 70);
        menu->Bind(m_Resources->GetResources());
        m_UI.m_Page.AddElement(&m_CoolTime);
        m_UI.m_Page.AddElement(&m_Band);
        // The status window is set up before the menu and hidden, so the tests begin with no
        // window open.
        m_Status->InitFrame();
        m_Status->Show(false);
        m_Menu->InitFrame();
        // -1 stands for no trade proposal waiting; the shop test answers with a real id instead.
        m_UI.m_Calls.Answer("RaCGlintItemShopMgr::GetPendingTradeAlarmId", -1);
        // Keeps the half-second rule from holding back the first selection of a test.
        Later();
        m_UI.Take();
    }
    // Undoes what lies outside the fixture: the call table, the zone type, the game detail, the
    // two table stores and the engines' icon pointers. The next test would otherwise begin with
    // them.
    void TearDown() override
    {
        g_RaGameCalls.pfnSendHotKeySetNtf = nullptr;
        g_RaGameCalls.pfnSendSkillHotKeySetNtf = nullptr;
        SetZoneType(0);
        g_RaGameCalls.pfnGetCurFieldID = nullptr;
        SetGameDetail(7, 0);
        g_RaCItemDB.Reload();
        g_RaCEnvDB.Reload();
        m_UI.m_Engine.SetIIconTexDB(nullptr);
        m_Engine.SetIIconTexDB(nullptr);
    }
    template <class DB> static void Load(DB &db, int table, const SbTableWriter &rows, const char *name)
    {
        // The bytes are kept in a local because the reader is given a pointer into them.
        const std::string plain = rows.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, db.LoadRows(table, bytes, name));
    }
    void LoadTables()
    {
        g_RaCItemDB.Reload();
        g_RaCEnvDB.Reload();
        SbTableWriter consumables, belongings, premiums, params, noOption;
        // The two consumables differ in their restriction value alone apart from the id: 4 lets
        // the potion into a quick slot, 1 does not. The belonging and the premium rows below carry
        // the same 4 in their own column.
        for (auto [id, restrict] : {std::pair{POTION, 4}, std::pair{PLAIN_POTION, 1}})
            consumables.AddInt(id)
                .AddCharString("co")
                .AddWordString(u"c")
                .AddWordString(u"")
                .AddWordString(u"")
                .AddInt(0)
                .AddInt(restrict)
                .AddInt(0)
                .AddInt(0)
                .EndRow();
        belongings.AddInt(CLOAK).AddCharString("be").AddWordString(u"b").AddWordString(u"");
        for (int value : {0, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0})
            belongings.AddInt(value);
        belongings.EndRow();
        premiums.AddInt(PREMIUM).AddCharString("gl").AddWordString(u"p").AddWordString(u"").AddWordString(u"");
        for (int value : {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
            premiums.AddInt(value);
        premiums.EndRow();
        // Skill id, icon (description), level, slot kind.
        for (auto [id, icon, level, kind] :
             {std::tuple{SKILL, 10, 3, 0}, std::tuple{LOW_SKILL, 11, 12, 0}, std::tuple{PASSIVE_SKILL, 12, 1, 2}})
        {
            // The level is the fourth of the seven numbers and the slot kind comes last. LOW_SKILL
            // is at level 12 and so past the limit of 10 that moves the skill tooltip; SKILL at
            // level 3 is below it.
            params.AddInt(id).AddInt(icon);
            for (int value : {0, 0, 0, level, 0, 0, 0})
                params.AddInt(value);
            params.AddFloat(1.0f).AddWordString(u"").AddInt(kind).EndRow();
        }
        noOption.AddInt(NO_OPTION_FIELD).EndRow();
        // A failed ASSERT inside Load leaves Load alone. The wrapper passes the failure on, so
        // this function stops instead of loading the next table.
        for (auto [table, rows] : {std::pair{int{RaCItemDB::TABLE_CONSUMABLES}, &consumables},
                                   std::pair{int{RaCItemDB::TABLE_BELONGINGS}, &belongings},
                                   std::pair{int{RaCItemDB::TABLE_GLINT_ITEMS}, &premiums},
                                   std::pair{int{RaCItemDB::TABLE_SKILL_PARAMS}, &params}})
            ASSERT_NO_FATAL_FAILURE(Load(g_RaCItemDB, table, *rows, RaCItemDB::GetFileName(table)));
        ASSERT_NO_FATAL_FAILURE(Load(g_RaCEnvDB, RaCEnvDB::TABLE_NO_OPTION_FIELD, noOption,
                                     RaCEnvDB::GetFileName(RaCEnvDB::TABLE_NO_OPTION_FIELD)));
    }
    // Past the half second that keeps a second selection out.
    static void Later()
    {
        // The clock counts nanoseconds: 600 million are 0.6 seconds. The clock is a fake one, so
        // the tests do not wait.
        PlatformAdvanceFakeClock(600'000'000ull);
    }
    bool Shown(const char *name)
    {
        return m_UI.m_Page.GetRoot()->IsFrameShownById(RaFindUIClassID(name));
    }
    void ShowWindow(const char *name)
    {
        m_UI.m_Page.GetRoot()->ShowFrameById(RaFindUIClassID(name));
    }
    // Covers the seven entry buttons. The eighth shows whether the quick bar is open and would
    // change for other reasons.
    std::vector<bool> Checks()
    {
        std::vector<bool> checks;
        for (int k = 0; k < 7; ++k)
            checks.push_back(m_Buttons[k]->GetCheck());
        return checks;
    }
    // Returns the ids of the requests since the last call and empties the record. A bare call is
    // used to throw away requests a test is not about.
    std::vector<int> Sent()
    {
        std::vector<int> ids;
        for (const RecordedRequest &request : m_Server.m_Requests)
            ids.push_back(static_cast<int>(request.id));
        m_Server.m_Requests.clear();
        return ids;
    }
    // Looks through all messages since the fixture was built and keeps them. A test that wants a
    // fresh count empties m_Messages first.
    std::vector<int> Posted(int msg)
    {
        std::vector<int> receivers;
        for (const RaMsgCall &call : m_Engine.m_Messages)
            if (call.how == 'P' && call.msg == msg)
                receivers.push_back(call.receiver);
        return receivers;
    }
    // A press and release of the slot with the drag state; the lines recorded.
    std::vector<std::string> Drop(MIBase2D *slot, const RaITEMINFO *item, IDM_STATE state, int source)
    {
        // Emptied before the drop, so the returned lines come from this drop alone.
        m_UI.Take();
        m_Drag.SetDragItem(item);
        m_Drag.SetState(state);
        m_Drag.SetIndex(source);
        POINT at = {};
        // The slot's place inside the menu plus 4 gives a point well within its 32 pixels, in the
        // menu's own coordinates.
        slot->GetPosition(&at);
        at.x += 4;
        at.y += 4;
        m_Menu->OnLButtonUp(&at);
        // Checked for each drop, the refused ones too: the release ends the drag whatever becomes
        // of the slot.
        EXPECT_EQ(nullptr, m_Drag.GetDragItem());
        return m_UI.Take();
    }
    // Looks the record up anew on each call, by category 3 and item id, and gives the inventory's
    // own record, not a copy.
    RaITEMINFO *Potion()
    {
        return m_Inventory.FindItem2(3, POTION, nullptr);
    }

    MTestResourceContext *m_Resources = new MTestResourceContext;
    // Declared before the harness and so destroyed after it: the page that binds to the context is
    // gone when the context closes.
    struct ResourcesGone
    {
        MTestResourceContext *&resources;
        ~ResourcesGone()
        {
            resources->CloseContext();
            static_cast<MIPageContext *>(resources)->Release();
        }
    } m_ResourcesGone{m_Resources};
    RaCSkillCoolTimeFrame m_CoolTime; // outlive the page's holder that borrows them
    RaCNotifyMsgFrame m_Band;
    SbUIProcessHarness m_UI;
    // Declared after m_UI, so it is constructed after the harness's own engine, and destroyed
    // before it.
    ServerEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Manager;
    RaCItemInventory m_Inventory;
    RaMYAVATARINFO m_Stat;
    RaCHotKeyMgr m_Keys;
    RaCItemDragMgr m_Drag;
    RaCItemUseStatus m_Use;
    RaCountingIconDB m_Icons;
    // The zeros say that these texts take no argument, so they appear as the number and column
    // alone, such as "T1171/1".
    SbNamedTexts m_Texts{{2724, 0}, {1801, 0}, {1802, 0}, {1803, 0}, {1804, 0}, {1805, 0},
                         {1806, 0}, {1807, 0}, {1171, 0}, {1172, 0}, {1173, 0}, {2720, 0}};
    // The record for UI object slot 14. It is a member because the manager is given its address,
    // which has to stay good for as long as the slot is set.
    int32_t m_Blocking = 0;
    static inline int s_Field = 1;

    RaCGameAvatarStatusFrame *m_Status = nullptr;
    RaCGameAvatarStatusSkillFrame *m_SkillList = nullptr;
    RaCRenderStatic *m_SkillIcon = nullptr; // the skill list's first grid icon
    TestMenu *m_Menu = nullptr;
    MCheckButton *m_Buttons[8] = {};
    RaCRenderStatic *m_ItemSlots[Menu::SLOTS] = {};
    RaCRenderStatic *m_SkillSlots[Menu::SLOTS] = {};
    MStatic *m_Markers[Menu::SLOTS] = {};
    MButton *m_Weapons[4] = {};
};

// The last two digits are read as a decimal number: 0x5450 is 50 - 43 = 7 in the skill row, which
// starts at 0x5443. 0x5429 would be index 10 and 0x5418 index -1, both outside the ten slots.
TEST(MainMenuSlots, IndexesComeFromTheIdsDecimalDigits)
{
    EXPECT_EQ(0, Menu::SlotIndex(0x5419, Menu::ID_FIRST_ITEM_SLOT));
    EXPECT_EQ(1, Menu::SlotIndex(0x5420, Menu::ID_FIRST_ITEM_SLOT));
    EXPECT_EQ(9, Menu::SlotIndex(0x5428, Menu::ID_FIRST_ITEM_SLOT));
    EXPECT_EQ(-1, Menu::SlotIndex(0x541A, Menu::ID_FIRST_ITEM_SLOT)) << "letter digits";
    EXPECT_EQ(-1, Menu::SlotIndex(0x5429, Menu::ID_FIRST_ITEM_SLOT));
    EXPECT_EQ(-1, Menu::SlotIndex(0x5418, Menu::ID_FIRST_ITEM_SLOT));
    EXPECT_EQ(7, Menu::SlotIndex(0x5450, Menu::ID_FIRST_SKILL_SLOT));
    EXPECT_EQ(9, Menu::SlotIndex(0x5452, Menu::ID_FIRST_SKILL_SLOT));
    EXPECT_EQ(9, Menu::SlotIndex(0x5469, Menu::ID_FIRST_MARKER));
}

// A skill answer during a drag from the skill list rebuilds the lists: the drop finds the skill again
// by its id, and sets no slot when it is gone.
TEST_F(RaCGameMainMenuFrameTest, ASkillDraggedFromTheListIsFoundAgainAtTheDrop)
{
    // The skill list, the drag and the drop all have to mean the same weapon, so the menu's page
    // and the list's tab are both set to 1.
    m_Menu->SetSkillWeaponType(1);
    m_SkillList->SelectWeaponTab(1);
    // An ASSERT in here leaves just the lambda, which is why its callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    const auto dragAndAnswer = [&](std::vector<RaITEMINFO> answer) {
        POINT press = {5, 155};
        ASSERT_TRUE(m_SkillList->OnLButtonDown(&press));
        ASSERT_NE(nullptr, m_Drag.GetDragItem());
        ASSERT_EQ(SKILL, m_Drag.GetDragItem()->itemType);
        // The answer's lists take the place of the old ones, whose records are gone.
        m_Stat.skillLists[0] = std::move(answer);
        m_Stat.skillLists[0].shrink_to_fit();
        POINT at = {};
        static_cast<MIBase2D *>(m_SkillSlots[2])->GetPosition(&at);
        at.x += 4;
        at.y += 4;
        // Drops the lines of the press, so that the sound of the drop is all the test sees.
        m_UI.Take();
        m_Menu->OnLButtonUp(&at);
        EXPECT_EQ(nullptr, m_Drag.GetDragItem());
    };
    // Still there, now at level 4: the slot takes the live record.
    ASSERT_NO_FATAL_FAILURE(dragAndAnswer({Skill(LOW_SKILL, 12), Skill(SKILL, 4)}));
    ASSERT_NE(nullptr, m_Keys.GetSkillHotKey(1, 2));
    EXPECT_EQ(SKILL, m_Keys.GetSkillHotKey(1, 2)->itemType);
    // The drag began with level 3 and the new list has level 4, so a 4 here proves that the slot
    // was filled from the list and not from the dragged copy.
    EXPECT_EQ(4, m_Keys.GetSkillHotKey(1, 2)->count);
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(5)"}), m_UI.Take());

    // Gone by the drop: no slot set, one logged line.
    m_Keys.SetSkillHotKey(1, 2, nullptr);
    // SKILL has to stand first again, because the press picks the skill at position 0, and the
    // earlier answer had put LOW_SKILL there.
    m_Stat.skillLists[0] = {Skill(SKILL, 4)};
    // Clearing the slot above may have told the server; that notice must not count against the
    // drop.
    Sent();
    DebugCapture log;
    ASSERT_NO_FATAL_FAILURE(dragAndAnswer({Skill(LOW_SKILL, 12)}));
    EXPECT_EQ(nullptr, m_Keys.GetSkillHotKey(1, 2));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(m_UI.Take().empty());
    // The debug output is the one place where the lost skill shows, since neither a request nor a
    // chat line or sound follows.
    EXPECT_NE(std::string::npos, log.Text().find("skill 1001 left the skill list during its drag; no slot set"));
}

TEST_F(RaCGameMainMenuFrameTest, TheSetUpPlacesTheMenuAtTheBottomRightWithItsTexts)
{
    EXPECT_EQ(90, m_Menu->GetOrder());
    // Default values that stay in force when the configuration holds no size. For 1024 by 768 the
    // menu of 400 by 120 ends up at (624, 648).
    unsigned long width = 1024, height = 768; // without options the screen's default
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    POINT at = {};
    m_Menu->GetPosition(&at);
    EXPECT_EQ(static_cast<int32_t>(width) - 400, at.x);
    EXPECT_EQ(static_cast<int32_t>(height) - 120, at.y);
    EXPECT_EQ(RaCFrameCommon::HIT_CHILDREN_ONLY, m_Menu->GetHitMode());
    EXPECT_EQ(1, m_Menu->IsMenuEnabled());
    EXPECT_EQ(1, m_Menu->IsQuickBarShown());
    EXPECT_EQ(0, m_Menu->GetOpenMenu());
    EXPECT_EQ(-1, m_Menu->GetMarkedSkillSlot());

    // The tooltip texts by control: 2724 for the shop, 1801 to 1807 (quest last) for the others.
    const std::pair<int, std::string> texts[] = {{0, "T2724/1"}, {1, "T1801/1"}, {2, "T1807/1"}, {3, "T1802/1"},
                                                 {4, "T1803/1"}, {5, "T1804/1"}, {6, "T1805/1"}, {7, "T1806/1"}};
    for (auto [button, text] : texts)
    {
        EXPECT_EQ(text, m_Menu->ToolTipText(m_Buttons[button])) << "column 1, no line-break conversion";
        RaSToolTipRequest request;
        m_Menu->PrepareToolTip(m_Buttons[button], &request);
        EXPECT_EQ(144, request.nPlacement) << button;
    }
}

TEST_F(RaCGameMainMenuFrameTest, ASecondPressWithinHalfASecondIsIgnoredAndALaterOneCloses)
{
    // Button 3 stands for entry 4. The notification goes the same way as SelectMenu, but through
    // the button's click.
    m_Menu->OnNotify(m_Buttons[3], 0x10000);
    EXPECT_EQ(4, m_Menu->GetOpenMenu());
    EXPECT_TRUE(Shown("RaCGameInvenFrame"));
    EXPECT_FALSE(Shown("RaCGameMinimapFrame")) << "the head-up frames hide while a window is open";
    EXPECT_EQ((std::vector<bool>{0, 0, 0, 1, 0, 0, 0}), Checks());
    const std::vector<std::string> lines = m_UI.Take();
    // Searched for rather than compared as a whole, because opening a window may record other
    // lines as well.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PlayUISound(2)"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RaCGameInvenFrame::SelectTab(0)"), lines.end());
    EXPECT_EQ((std::vector<int>{-17}), Posted(284)) << "help page 221";

    // 0.4 seconds after the opening, the same entry would close its window were it not for the
    // half-second rule.
    PlatformAdvanceFakeClock(400'000'000ull);
    m_Menu->SelectMenu(4, 1);
    EXPECT_EQ(4, m_Menu->GetOpenMenu()) << "within 0.5 s";
    EXPECT_TRUE(Shown("RaCGameInvenFrame"));

    Later();
    // Choosing the entry that is open closes it, and the head-up frames hidden by the window come
    // back.
    m_Menu->SelectMenu(4, 1);
    EXPECT_EQ(0, m_Menu->GetOpenMenu());
    EXPECT_FALSE(Shown("RaCGameInvenFrame"));
    EXPECT_TRUE(Shown("RaCGameMinimapFrame"));
    EXPECT_EQ((std::vector<bool>{0, 0, 0, 0, 0, 0, 0}), Checks());
}

// A field load closes the open window and opens it again when the field shows, however soon: the
// half second between a player's two choices does not hold the control's own back, and an entry
// already open stays open.
TEST_F(RaCGameMainMenuFrameTest, AFieldLoadClosesAndReopensTheWindowWithinHalfASecond)
{
    m_Menu->SelectMenu(4, 1);
    ASSERT_EQ(4, m_Menu->GetOpenMenu());
    PlatformAdvanceFakeClock(100'000'000ull);
    // ReselectMenu comes 0.1 seconds after the player's choice and still closes. SelectMenu would
    // be held back here.
    m_Menu->ReselectMenu(0);
    EXPECT_EQ(0, m_Menu->GetOpenMenu()) << "closed as the load begins";
    EXPECT_FALSE(Shown("RaCGameInvenFrame"));
    PlatformAdvanceFakeClock(100'000'000ull);
    m_Menu->ReselectMenu(4);
    EXPECT_EQ(4, m_Menu->GetOpenMenu()) << "open again once the field shows";
    EXPECT_TRUE(Shown("RaCGameInvenFrame"));
    EXPECT_FALSE(Shown("RaCGameMinimapFrame"));
    // Unlike SelectMenu, which closes an entry chosen twice, ReselectMenu leaves the entry open.
    m_Menu->ReselectMenu(4);
    EXPECT_EQ(4, m_Menu->GetOpenMenu()) << "an open entry stays open";
    EXPECT_TRUE(Shown("RaCGameInvenFrame"));
    // The player's own second choice within the half second is still held back.
    m_Menu->SelectMenu(4, 1);
    EXPECT_EQ(4, m_Menu->GetOpenMenu());
}

TEST_F(RaCGameMainMenuFrameTest, SelectionsChangeNothingWhileDisabledLockedPendingOrOutOfRange)
{
    // Each row breaks one condition. The last one is the control: the same blocking record leaves
    // entry 4 free to open, and its button is checked beside the three that were checked before.
    struct Case
    {
        const char *name;
        int lock, pending, blocking, entry;
        std::vector<bool> checks;
    } cases[] = {
        {"locked", 1, 0, 0, 4, {0, 0, 0, 0, 0, 0, 0}},
        {"shop request pending", 0, 1, 0, 4, {0, 0, 0, 0, 0, 0, 0}},
        {"entry out of range", 0, 0, 0, 9, {0, 0, 0, 0, 0, 0, 0}},
        {"entry far out of range", 0, 0, 0, -1000000, {0, 0, 0, 0, 0, 0, 0}},
        {"blocked shop", 0, 0, 1, 1, {0, 0, 0, 0, 0, 0, 0}},
        {"blocked club", 0, 0, 1, 5, {0, 0, 0, 0, 0, 0, 0}},
        {"blocked phone", 0, 0, 1, 6, {0, 0, 0, 0, 0, 0, 0}},
        {"the record blocks only 1, 5 and 6", 0, 0, 1, 4, {1, 0, 0, 1, 1, 1, 0}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.lock)
            m_Menu->SetMenuLock(1);
        m_UI.m_Calls.Answer("RaCGlintItemShopMgr::IsRequestPending", c.pending);
        m_Blocking = 1;
        if (c.blocking)
            m_Manager.SetUIObjectSlot(14, 5, &m_Blocking);
        // Buttons 0, 4 and 5 belong to entries 1, 5 and 6. They are checked beforehand, as a click
        // would leave them, so a refused entry has to clear them again to match its row.
        for (int k : {0, 4, 5})
            m_Buttons[k]->SetCheck(c.blocking != 0);
        Later();
        m_Menu->SelectMenu(c.entry, 1);
        // Entry 4 opens when neither the lock nor a pending request stands in the way, which is
        // true of the last row alone.
        EXPECT_EQ(c.entry == 4 && !c.lock && !c.pending ? 4 : 0, m_Menu->GetOpenMenu());
        if (c.blocking)
        {
            EXPECT_EQ(c.checks, Checks());
        }
        EXPECT_TRUE(Sent().empty());
        // Back to the start.
        m_Manager.ClearUIObjectSlot(14);
        m_UI.m_Calls.Answer("RaCGlintItemShopMgr::IsRequestPending", 0);
        // The lock, the pending request and the record are all lifted before the close below,
        // since they could hold the menu in its state and spoil the next row.
        m_Menu->SetMenuLock(0);
        Later();
        m_Menu->SelectMenu(0, 0);
        for (MCheckButton *button : m_Buttons)
            button->SetCheck(false);
    }

    // Before the set-up the menu is not enabled.
    Menu fresh;
    // This menu has not been through InitFrame and has no controls; the selection has to return
    // before it needs any.
    fresh.SelectMenu(4, 1);
    EXPECT_EQ(0, fresh.GetOpenMenu());
}

TEST_F(RaCGameMainMenuFrameTest, ClosingTheEntriesTakesTheirOwnSteps)
{
    // Disabled on purpose, so that the check after the close shows the club entry's own step and
    // not a value that was there from the start.
    m_Band.SetDisabled(1);
    // Club: the board windows hide and the notice band is enabled again.
    m_Menu->SelectMenu(5, 0);
    // Choosing the club marks the entry as open and posts 305 to the screen at -7. The window is
    // shown through ShowClubFrame, which the test calls in the screen's place.
    EXPECT_EQ((std::vector<int>{-7}), Posted(305));
    EXPECT_EQ(5, m_Menu->GetOpenMenu());
    m_Menu->ShowClubFrame(true);
    for (const char *board : {"RaCGameClubBBSFrame", "RaCGameClubBBSWriteFrame", "RaCGameClubBBSReadFrame"})
        ShowWindow(board);
    Later();
    m_Menu->SelectMenu(0, 0);
    EXPECT_EQ(0, m_Menu->GetOpenMenu());
    for (const char *window :
         {"RaCGameClubFrame", "RaCGameClubBBSFrame", "RaCGameClubBBSWriteFrame", "RaCGameClubBBSReadFrame"})
        EXPECT_FALSE(Shown(window)) << window;
    EXPECT_EQ(0, m_Band.IsDisabled());
    EXPECT_FALSE(m_Buttons[4]->GetCheck());

    // Options: 51 to the engine.
    Later();
    m_Menu->SelectMenu(7, 0);
    EXPECT_TRUE(Shown("RaCGameOptionFrame"));
    EXPECT_TRUE(m_Buttons[6]->GetCheck());
    // Opening posts nothing under 51. The message goes out when the options close, as the next
    // selection shows.
    EXPECT_TRUE(Posted(51).empty());
    Later();
    m_Menu->SelectMenu(7, 0);
    EXPECT_EQ((std::vector<int>{-1}), Posted(51));
    EXPECT_FALSE(Shown("RaCGameOptionFrame"));
    EXPECT_FALSE(m_Buttons[6]->GetCheck());

    // Status: the real window shows, with its help page.
    Later();
    // Posted looks at all messages so far. Without this the help pages of earlier windows would be
    // counted with that of the status window.
    m_Engine.m_Messages.clear();
    m_Menu->SelectMenu(2, 0);
    EXPECT_TRUE(Shown("RaCGameAvatarStatusFrame"));
    EXPECT_TRUE(m_Buttons[1]->GetCheck());
    EXPECT_EQ((std::vector<int>{-17}), Posted(284));
    // The phone from the status window: 241 to the screen, the status window closed.
    Later();
    // Changes from one open entry straight to another: the status window closes by itself, and the
    // selection needs no close in between.
    m_Menu->SelectMenu(6, 0);
    EXPECT_FALSE(Shown("RaCGameAvatarStatusFrame"));
    EXPECT_EQ((std::vector<int>{-7}), Posted(241));
    EXPECT_EQ(6, m_Menu->GetOpenMenu());
}

TEST_F(RaCGameMainMenuFrameTest, ThePhoneAndTheInventoryHideEachOther)
{
    m_Menu->SelectMenu(4, 0);
    Later();
    m_Menu->SelectMenu(6, 0);
    m_Menu->ShowPhoneFrame(true); // as the screen does on 241
    EXPECT_FALSE(Shown("RaCGameInvenFrame"));
    EXPECT_TRUE(Shown("RaCGamePhoneFrame"));
    EXPECT_EQ(6, m_Menu->GetOpenMenu());
    EXPECT_EQ((std::vector<bool>{0, 0, 0, 0, 0, 1, 0}), Checks());

    // The way back: choosing the inventory hides the phone, and the check moves from button 5 to
    // button 3.
    Later();
    m_Menu->SelectMenu(4, 0);
    EXPECT_FALSE(Shown("RaCGamePhoneFrame"));
    EXPECT_TRUE(Shown("RaCGameInvenFrame"));
    EXPECT_EQ(4, m_Menu->GetOpenMenu()) << "the entry names only the new window";
    EXPECT_EQ((std::vector<bool>{0, 0, 0, 1, 0, 0, 0}), Checks());
}

TEST_F(RaCGameMainMenuFrameTest, TheShopOpensThroughTheServerAndIsRefusedOutsideTheField)
{
    // Refused in zone type 2 with the inventory open: the inventory stays.
    SetZoneType(2);
    // An open window makes the refusal visible: the shop must be turned down before the inventory
    // is closed, or the player would lose it for nothing.
    m_Menu->SelectMenu(4, 0);
    Later();
    m_UI.Take();
    m_Menu->SelectMenu(1, 0);
    EXPECT_EQ(4, m_Menu->GetOpenMenu());
    EXPECT_TRUE(Shown("RaCGameInvenFrame"));
    EXPECT_EQ((std::vector<bool>{0, 0, 0, 1, 0, 0, 0}), Checks());
    const std::vector<std::string> refused = m_UI.Take();
    EXPECT_NE(std::find(refused.begin(), refused.end(), "RaCChatMgr::AddChatMsgToAllLogs(\"T2720/1\", 0xFFFF0000)"),
              refused.end());
    EXPECT_TRUE(Sent().empty());

    // In the field with a trade proposal waiting: the proposal is refused first.
    SetZoneType(Menu::ZONE_FIELD);
    // Any id other than -1 means a trade proposal is waiting; 33 has to come back in the alarm's
    // removal below.
    m_UI.m_Calls.Answer("RaCGlintItemShopMgr::GetPendingTradeAlarmId", 33);
    Later();
    m_UI.Take();
    m_Menu->SelectMenu(1, 0);
    EXPECT_EQ(1, m_Menu->GetOpenMenu());
    EXPECT_EQ((std::vector<bool>{1, 0, 0, 0, 0, 0, 0}), Checks());
    // The order is part of the check: the answer to the trade goes out before the request that
    // begins the shop.
    EXPECT_EQ((std::vector<int>{RaCSvrEvent_MSG_GAME_TRADE_RESPONSE_ANS::MSG_ID,
                                RaCSvrEvent_MSG_GAME_GLINT_SHOP_BEGIN_REQ::MSG_ID}),
              Sent());
    const std::vector<std::string> lines = m_UI.Take();
    const std::vector<std::string> expected = {
        "RaCGlintItemShopMgr::GetPendingTradeAlarmId()", "RaCAlmMsgMgr::RemoveAlmMsg(33)",
        "RaCGlintItemShopMgr::SetPendingTradeAlarmId(-1)", "RaCGlintItemShopMgr::SetRequestPending(1)"};
    // The search for each line starts where the last one was found. Other lines may stand between
    // them, but the four have to come in this order.
    auto at = lines.begin();
    for (const std::string &line : expected)
    {
        at = std::find(at, lines.end(), line);
        EXPECT_NE(at, lines.end()) << line;
    }

    // Closing asks the server; -1 closes without a request; OnGlintShopClosed clears entry 1 only.
    Later();
    // Choosing the open shop again closes it, and that sends the end request.
    m_Menu->SelectMenu(1, 0);
    EXPECT_EQ((std::vector<int>{RaCSvrEvent_MSG_GAME_GLINT_SHOP_END_REQ::MSG_ID}), Sent());
    m_UI.m_Calls.Answer("RaCGlintItemShopMgr::GetPendingTradeAlarmId", -1);
    Later();
    m_Menu->SelectMenu(1, 0);
    // Drops the begin request of the opening above, so that the empty record after the close with
    // -1 means something.
    Sent();
    Later();
    m_Menu->SelectMenu(-1, 0);
    EXPECT_EQ(0, m_Menu->GetOpenMenu());
    EXPECT_TRUE(Sent().empty());
    Later();
    m_Menu->SelectMenu(3, 0);
    // The shop's closing arrives while entry 3 is open and must leave it alone. The same call a
    // few lines on, with entry 1 open, clears the entry and its button.
    m_Menu->OnGlintShopClosed();
    EXPECT_EQ(3, m_Menu->GetOpenMenu());
    Later();
    m_Menu->SelectMenu(0, 0);
    Later();
    m_Menu->SelectMenu(1, 0);
    m_Menu->OnGlintShopClosed();
    EXPECT_EQ(0, m_Menu->GetOpenMenu());
    EXPECT_FALSE(m_Buttons[0]->GetCheck());
}

TEST_F(RaCGameMainMenuFrameTest, TheButtonsFollowTheLockTheFieldAndTheZone)
{
    m_Menu->SelectMenu(4, 0);
    m_Menu->SetMenuLock(1);
    // The return value tells whether the menu is locked. While it is, the button of the open entry
    // is the one left enabled and checked.
    EXPECT_EQ(1, m_Menu->UpdateMenuButtons());
    for (int k = 0; k < 7; ++k)
    {
        EXPECT_EQ(k == 3, m_Buttons[k]->IsEnabled()) << k;
        EXPECT_EQ(k == 3, m_Buttons[k]->GetCheck()) << k;
    }
    Later();
    m_Menu->SetMenuLock(0);
    EXPECT_EQ(0, m_Menu->GetOpenMenu()) << "clearing the lock closes the window";

    // The second row differs from the first by the field alone and loses the options. Zone 3 takes
    // away the shop, the club and the phone, which are buttons 0, 4 and 5.
    struct Case
    {
        int zone, field;
        std::vector<bool> enabled;
    } cases[] = {
        {1, 1, {1, 1, 1, 1, 1, 1, 1}},
        {1, NO_OPTION_FIELD, {1, 1, 1, 1, 1, 1, 0}},
        {3, 1, {0, 1, 1, 1, 0, 0, 1}},
    };
    for (const Case &c : cases)
    {
        SetZoneType(c.zone);
        s_Field = c.field;
        EXPECT_EQ(0, m_Menu->UpdateMenuButtons());
        std::vector<bool> enabled;
        for (int k = 0; k < 7; ++k)
            enabled.push_back(m_Buttons[k]->IsEnabled());
        EXPECT_EQ(c.enabled, enabled) << c.zone << " " << c.field;
    }
}

// A mode that locks the menu on entry 8, entered a second time within half a second (the guide board
// enters its mode again at every press on it): the close is taken, the second choice of entry 8 is
// not, and the lock is set again with no entry open. The mode's leave, a close with 0, releases it.
TEST_F(RaCGameMainMenuFrameTest, ClosingWithNoEntryOpenReleasesALockLeftWithoutOne)
{
    Later();
    m_Menu->SelectMenu(8, 0);
    m_Menu->SetMenuLock(1);
    Later();
    m_Menu->SelectMenu(0, 0);
    // No time has passed since the close, so this choice is ignored; the lock that follows is
    // therefore set with no entry open.
    m_Menu->SelectMenu(8, 0);
    m_Menu->SetMenuLock(1);
    // Confirms the state the test is about, a lock without an open entry, before the release is
    // tried.
    ASSERT_EQ(0, m_Menu->GetOpenMenu());
    ASSERT_EQ(1, m_Menu->GetMenuLock());
    Later();
    m_Menu->SelectMenu(0, 0);
    EXPECT_EQ(0, m_Menu->GetMenuLock());
    for (int k = 0; k < 7; ++k)
        EXPECT_TRUE(m_Buttons[k]->IsEnabled()) << k;
    Later();
    m_Menu->OnNotify(m_Buttons[3], 0x10000);
    EXPECT_EQ(4, m_Menu->GetOpenMenu()) << "the inventory opens again";
    // A close with 0 while nothing is locked or open changes nothing.
    Later();
    m_Menu->SelectMenu(4, 0);
    Later();
    m_Menu->SelectMenu(0, 0);
    m_UI.Take();
    // Comes straight after another close without a wait, and the empty record shows that neither a
    // sound nor a redraw follows.
    m_Menu->SelectMenu(0, 0);
    EXPECT_EQ(0, m_Menu->GetMenuLock());
    EXPECT_TRUE(m_UI.Take().empty());
}

TEST_F(RaCGameMainMenuFrameTest, TheBarShowsTheHotKeysOfItsSlots)
{
    RaITEMINFO *premium = m_Inventory.FindItem(105, 0x55, 0);
    ASSERT_NE(nullptr, premium);
    // With this period kind the slot shows no count, so the row for the premium item below expects
    // 0 although the item was added with other numbers.
    premium->periodKind = 2;
    m_Keys.SetItemHotKey(0, 3, Potion());
    m_Keys.SetItemHotKey(9, 105, premium);
    // Fills two slots of page 1 from slot 1 on: SKILL goes to slot 1 and the skill without
    // parameters to slot 2. The temporary vector lives until the call is over.
    m_Keys.SetSkillHotKeys(1, 2, 1, std::vector<int32_t>{SKILL, NO_PARAM_SKILL}.data());
    // The weapon's own skill belongs to slot 0 of the page, which takes no dropped skill.
    m_Keys.SetWeaponBlowSkill(RAWEAPON_BLADE, 500);
    m_Menu->SetMarkedSkillSlot(4);
    m_Menu->SetSkillWeaponType(1);

    // Item slots show the keys 1 to 9 and then 0, so the last slot has key 0; skill slots show 112
    // plus their index. A placed skill shows its icon 10 and its level 3, while the weapon skill
    // shows its own id.
    struct Case
    {
        const char *name;
        RaCRenderStatic *slot;
        int32_t kind, index, count, grey, hotKey;
    } cases[] = {
        {"potion in slot 1", m_ItemSlots[0], 3, POTION, 5, 0, 1},
        {"empty slot 2", m_ItemSlots[1], 0, 0, 0, 0, 2},
        {"premium without count in slot 0", m_ItemSlots[9], 105, PREMIUM, 0, 0, 0},
        {"weapon skill by id", m_SkillSlots[0], 7, 500, 0, 1, 112},
        {"placed skill by icon", m_SkillSlots[1], 7, 10, 3, 1, 113},
        {"empty skill slot", m_SkillSlots[3], 0, 0, 0, 0, 115},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kind, c.slot->m_IconHolder.m_nKind);
        EXPECT_EQ(c.index, c.slot->m_IconHolder.m_nIndex);
        // An empty slot is judged by its missing texture; its count is left out of the check.
        if (c.kind)
        {
            EXPECT_EQ(c.count, c.slot->m_IconHolder.m_nCount);
        }
        else
        {
            EXPECT_EQ(nullptr, c.slot->m_IconHolder.GetIconTexture());
        }
        EXPECT_EQ(c.grey, c.slot->m_IconHolder.m_bGrey) << "no weapon is worn";
        EXPECT_EQ(c.hotKey, c.slot->m_IconHolder.m_nHotKey);
    }
    // A skill without parameters leaves its slot as it was (empty here).
    EXPECT_EQ(nullptr, m_SkillSlots[2]->m_IconHolder.GetIconTexture());
    EXPECT_EQ(1, m_Markers[4]->GetImage()->GetFrame());
    EXPECT_EQ(0, m_Markers[3]->GetImage()->GetFrame());
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(t == 0, m_Weapons[t]->IsVisible()) << t;

    // Hiding the bar has to reach the slots, the markers and the weapon buttons one by one, as
    // these are children of the menu, which itself stays visible.
    m_Menu->ToggleQuickSlots();
    for (RaCRenderStatic *slot : m_ItemSlots)
        EXPECT_FALSE(slot->IsVisible());
    for (MStatic *marker : m_Markers)
        EXPECT_FALSE(marker->IsVisible());
    for (MButton *weapon : m_Weapons)
        EXPECT_FALSE(weapon->IsVisible());
    EXPECT_FALSE(m_Buttons[7]->GetCheck());
}

TEST_F(RaCGameMainMenuFrameTest, DropsFillMoveAndSwapTheSlots)
{
    RaITEMINFO *cloak = m_Inventory.FindItem(2, 0x11, 0);
    RaITEMINFO *plain = m_Inventory.FindItem2(3, PLAIN_POTION, nullptr);
    ASSERT_NE(nullptr, cloak);
    ASSERT_NE(nullptr, plain);
    m_Menu->SetSkillWeaponType(1);
    // Gives 0 for an empty slot, so a test can compare slots without a look at the pointer.
    auto itemAt = [this](int k) {
        const RaITEMINFO *item = m_Keys.GetItemHotKeyItem(k);
        return item ? item->itemType : 0;
    };

    // From the inventory: a consumable with the flag is set, one without prints 1171.
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(5)"}), Drop(m_ItemSlots[3], Potion(), IDM_STATE_INVENTORY, -1));
    EXPECT_EQ(POTION, itemAt(3));
    // One drop from the inventory makes one request. Taking it here also empties the record for
    // the next check.
    EXPECT_EQ(1u, Sent().size()) << "the hot key reaches the server";
    // The plain potion's restriction value is 1 and not 4, so the slot stays empty and the chat
    // says why.
    EXPECT_EQ((std::vector<std::string>{"RaCChatMgr::AddChatMsgToAllLogs(\"T1171/1\", 0xFF0000)"}),
              Drop(m_ItemSlots[4], plain, IDM_STATE_INVENTORY, -1));
    EXPECT_EQ(0, itemAt(4));
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(5)"}), Drop(m_ItemSlots[5], cloak, IDM_STATE_INVENTORY, -1));
    EXPECT_EQ(CLOAK, itemAt(5));
    Sent();

    // From quick slot 3: onto itself nothing; onto an empty 7 it moves; onto a filled slot they swap.
    EXPECT_TRUE(Drop(m_ItemSlots[3], m_Keys.GetItemHotKeyItem(3), IDM_STATE_QUICK_SLOT, 3).empty());
    EXPECT_TRUE(Sent().empty());
    // The drag names its source slot 3, which lets the menu empty that slot after filling slot 7;
    // without the source the potion would stand in both.
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(5)"}),
              Drop(m_ItemSlots[7], m_Keys.GetItemHotKeyItem(3), IDM_STATE_QUICK_SLOT, 3));
    EXPECT_EQ(0, itemAt(3));
    EXPECT_EQ(POTION, itemAt(7));
    EXPECT_FALSE(Sent().empty());
    // Slot 5 holds the cloak, which moves back to the source slot 7 while the potion takes its
    // place.
    Drop(m_ItemSlots[5], m_Keys.GetItemHotKeyItem(7), IDM_STATE_QUICK_SLOT, 7);
    EXPECT_EQ(POTION, itemAt(5));
    EXPECT_EQ(CLOAK, itemAt(7));

    // Skills: slot 0 takes none; a skill of slot kind 2 from the list prints 1171; a list skill is set.
    const RaITEMINFO skill = Skill(SKILL, 3);
    const RaITEMINFO passive = Skill(PASSIVE_SKILL, 1);
    Sent();
    // Slot 0 is kept for the weapon's own skill, so the drop ends without a sound or a chat line.
    // Both skills used here are also in the avatar's list, where the drop looks them up.
    EXPECT_TRUE(Drop(m_SkillSlots[0], &skill, IDM_STATE_SKILL_LIST, -1).empty());
    EXPECT_EQ((std::vector<std::string>{"RaCChatMgr::AddChatMsgToAllLogs(\"T1171/1\", 0xFF0000)"}),
              Drop(m_SkillSlots[2], &passive, IDM_STATE_SKILL_LIST, -1));
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(5)"}), Drop(m_SkillSlots[2], &skill, IDM_STATE_SKILL_LIST, -1));
    ASSERT_NE(nullptr, m_Keys.GetSkillHotKey(1, 2));
    EXPECT_EQ(SKILL, m_Keys.GetSkillHotKey(1, 2)->itemType);
    EXPECT_EQ(1u, Sent().size());
    // A quick-slot skill onto an item slot changes no item slot.
    EXPECT_TRUE(Drop(m_ItemSlots[5], m_Keys.GetSkillHotKey(1, 2), IDM_STATE_QUICK_SLOT, 2).empty());
    EXPECT_EQ(POTION, itemAt(5));

    // The weapon and trade windows keep the slots as they are.
    ShowWindow("RaCGameWeaponFrame");
    EXPECT_EQ((std::vector<std::string>{"RaCChatMgr::AddChatMsgToAllLogs(\"T1172/1\", 0xFF0000)"}),
              Drop(m_ItemSlots[1], Potion(), IDM_STATE_INVENTORY, -1));
    // Has to be hidden before the trade window is tried, or the answer 1172 could come from the
    // weapon window again.
    m_UI.m_Page.GetRoot()->HideFrameById(RaFindUIClassID("RaCGameWeaponFrame"));
    ShowWindow("RaCGameAvatarItemTradeFrame");
    // The trade window's case may record other lines, so the chat line is searched for and not
    // compared as the whole record.
    const std::vector<std::string> trade = Drop(m_ItemSlots[1], Potion(), IDM_STATE_INVENTORY, -1);
    EXPECT_NE(std::find(trade.begin(), trade.end(), "RaCChatMgr::AddChatMsgToAllLogs(\"T1173/1\", 0xFF0000)"),
              trade.end());
    EXPECT_EQ(0, itemAt(1));
}

TEST_F(RaCGameMainMenuFrameTest, APressOnAFilledSlotStartsADragUnlessAnItemRequestWaits)
{
    m_Keys.SetItemHotKey(2, 3, Potion());
    POINT at = {};
    m_ItemSlots[2]->GetPosition(&at);
    at.x += 4;
    at.y += 4;
    // Set while a used item waits for its answer. Until then a press must not pick up the slot,
    // which may change with the answer.
    m_Use.m_bUsing = 1;
    m_Menu->OnLButtonDown(&at);
    EXPECT_EQ(nullptr, m_Drag.GetDragItem()) << "an item request waits";
    m_Use.m_bUsing = 0;
    EXPECT_TRUE(m_Menu->OnLButtonDown(&at));
    // The drag holds the slot's own record here, not a copy, and the index remembers where it came
    // from for a later move or swap.
    EXPECT_EQ(m_Keys.GetItemHotKeyItem(2), m_Drag.GetDragItem());
    EXPECT_EQ(IDM_STATE_QUICK_SLOT, m_Drag.GetState());
    EXPECT_EQ(2, m_Drag.GetIndex());
    m_Drag.SetDragItem(nullptr);
    m_ItemSlots[6]->GetPosition(&at);
    at.x += 4;
    at.y += 4;
    m_Menu->OnLButtonDown(&at);
    EXPECT_EQ(nullptr, m_Drag.GetDragItem()) << "an empty slot";
}

TEST_F(RaCGameMainMenuFrameTest, TheWeaponTypeButtonCyclesTheSkillPage)
{
    m_Menu->SetMarkedSkillSlot(3);
    // Each pair is the button shown and the weapon type that follows it: button 0 belongs to type
    // 1 and leads to 2, and the last one leads from 4 back to 1.
    const std::pair<int, int> cycle[] = {{0, 2}, {1, 3}, {2, 4}, {3, 1}};
    for (auto [button, next] : cycle)
    {
        m_UI.Take();
        // Set again in each round, because the click clears the mark: it belongs to a slot of the
        // page that is being left.
        m_Menu->SetMarkedSkillSlot(3);
        m_Menu->OnNotify(m_Weapons[button], 0x10000);
        EXPECT_EQ(next, m_Menu->GetSkillWeaponType());
        EXPECT_EQ(-1, m_Menu->GetMarkedSkillSlot());
        const std::vector<std::string> lines = m_UI.Take();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "PlayUISound(2)"), lines.end());
        EXPECT_NE(
            std::find(lines.begin(), lines.end(), "RaCGameMainMenuFrame::SetWeaponType(" + std::to_string(next) + ")"),
            lines.end())
            << "the status window's skill tab selects it when it has one";
        // The button shown next is the one of the new type, so the following round clicks the
        // button a player would see.
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(t == next - 1, m_Weapons[t]->IsVisible());
    }
}

TEST_F(RaCGameMainMenuFrameTest, TheCoolTimeElementFollowsTheBarAndGetsTheSlotPositions)
{
    m_CoolTime.SetVisible(true);
    // Disabled first, so the check after the toggle proves that the toggle enables the tooltips.
    GetToolTipMgr()->ToolTipSetDisabled(true);
    m_Menu->ToggleQuickSlots();
    EXPECT_EQ(0, m_Menu->IsQuickBarShown());
    EXPECT_FALSE(m_CoolTime.IsVisible());
    EXPECT_FALSE(GetToolTipMgr()->IsDisabled()) << "tooltips enabled again";
    // Showing the menu does not bring the element back by itself: both the menu and its bar have
    // to be visible.
    m_Menu->Show(true);
    EXPECT_FALSE(m_CoolTime.IsVisible()) << "the bar is hidden";
    m_Menu->ToggleQuickSlots();
    EXPECT_TRUE(m_CoolTime.IsVisible());
    m_Menu->Show(false);
    EXPECT_FALSE(m_CoolTime.IsVisible());
    m_Menu->Show(true);
    EXPECT_TRUE(m_CoolTime.IsVisible());

    POINT origin = {};
    m_Menu->GetPosition(&origin);
    m_Menu->PlaceCoolTimeSlots();
    const std::vector<RaCSkillCoolTimeFrame::SLOTPOSITION> &slots = m_CoolTime.GetSlotPositions();
    // Nine positions for ten slots, as slot 0 is left out: entry k - 1 belongs to slot k. On a
    // screen of 1024 by 768, slot 1 lies at (624 + 36, 648 + 70) = (660, 718).
    ASSERT_EQ(9u, slots.size());
    for (int k = 1; k < 10; ++k)
    {
        EXPECT_EQ(static_cast<float>(origin.x + 36 * k), slots[k - 1].x) << k;
        EXPECT_EQ(static_cast<float>(origin.y + 70), slots[k - 1].y) << k;
    }

    // The avatar's seconds start the element; nothing for 0, negative or NaN.
    for (float seconds : {0.0f, -1.0f, std::nanf("")})
    {
        // A NaN compares false with every number, so a check for zero or less alone would let it
        // through and start the element.
        m_Menu->StartItemCoolTime(seconds);
        EXPECT_EQ(0, m_CoolTime.IsActive()) << seconds;
    }
    m_Menu->StartItemCoolTime(2.5f);
    EXPECT_EQ(1, m_CoolTime.IsActive());
    EXPECT_FLOAT_EQ(2.5f, m_CoolTime.GetTotal());
}

// A tooltip frame of the tests under a game class id.
class ToolTipFrame : public RaCCustomToolTip
{
  public:
    // Keeps the pointer and not a copy of the name; the callers pass string literals, which last
    // for the whole run.
    explicit ToolTipFrame(const char *name) : m_Name(name)
    {
    }
    // Gives the menu's search by class id the name and id of a game frame, so one class serves as
    // three tooltips.
    const MClassRecord *GetRuntimeClass() const override
    {
        return RaTestFrameRecord(m_Name, RaFindUIClassID(m_Name));
    }
    const char *m_Name;
};

TEST_F(RaCGameMainMenuFrameTest, TheSlotsTooltipsShowAtTheirPlaces)
{
    MIBase2D *root = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());
    auto *status = RaTestAddChild(root, new ToolTipFrame("RaCGameItemCommonStatusDescFrame"), 0, 100, 100);
    auto *itemTip = RaTestAddChild(root, new ToolTipFrame("RaCGameItemDescFrame"), 0, 100, 100);
    auto *skillTip = RaTestAddChild(root, new ToolTipFrame("RaCGameSkillItemDescFrame"), 0, 100, 100);
    m_Keys.SetItemHotKey(0, 3, Potion());
    // The kind picks the frame and the height, and kinds in a row mostly share a place: 1 and 3 at
    // 200, 2 and 4 at 250. Kind 9 is shown as status 10, kind 12 goes to the item description, and
    // kind 11 has no frame.
    struct Case
    {
        int kind;
        RaCCustomToolTip *frame;
        POINT at;
        std::string call;
    } cases[] = {
        {1, status, {826, 200}, "ShowStatus(RaCGameItemCommonStatusDescFrame, 1, 826, 200)"},
        {3, status, {826, 200}, "ShowStatus(RaCGameItemCommonStatusDescFrame, 3, 826, 200)"},
        {2, status, {826, 250}, "ShowStatus(RaCGameItemCommonStatusDescFrame, 2, 826, 250)"},
        {4, status, {826, 250}, "ShowStatus(RaCGameItemCommonStatusDescFrame, 4, 826, 250)"},
        {5, status, {826, 85}, "ShowStatus(RaCGameItemCommonStatusDescFrame, 5, 826, 85)"},
        {7, status, {826, 85}, "ShowStatus(RaCGameItemCommonStatusDescFrame, 7, 826, 85)"},
        {6, status, {826, 135}, "ShowStatus(RaCGameItemCommonStatusDescFrame, 6, 826, 135)"},
        {8, status, {826, 135}, "ShowStatus(RaCGameItemCommonStatusDescFrame, 8, 826, 135)"},
        {9, status, {826, 135}, "ShowStatus(RaCGameItemCommonStatusDescFrame, 10, 826, 135)"},
        {12, itemTip, {821, 340}, "ShowItemDesc(RaCGameItemDescFrame, ptr, 0, 0)"},
        {11, nullptr, {0, 0}, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.kind);
        // Scripts the kind, so one potion in one slot can stand for all the rows.
        m_UI.m_Calls.Answer("RaCItemDescData::GetItemDescKind", c.kind);
        m_UI.Take();
        RaSToolTipRequest request;
        m_Menu->PrepareToolTip(m_ItemSlots[0], &request);
        EXPECT_EQ(c.frame != nullptr, request.bShow);
        // The placement and the anchor are filled in even for the kind that shows nothing, which
        // is why these two checks come before the early continue.
        EXPECT_EQ(255, request.nPlacement);
        EXPECT_EQ(static_cast<MIBase2D *>(m_ItemSlots[0]), request.pAnchor);
        if (!c.frame)
            continue;
        EXPECT_EQ(c.frame, request.pToolTip);
        EXPECT_EQ(c.at.x, request.ptOffset.x);
        EXPECT_EQ(c.at.y, request.ptOffset.y);
        const std::vector<std::string> lines = m_UI.Take();
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [&](const std::string &line) { return line.find(c.call) != std::string::npos; }),
                  lines.end());
    }
    RaSToolTipRequest empty;
    m_Menu->PrepareToolTip(m_ItemSlots[1], &empty);
    EXPECT_FALSE(empty.bShow) << "an empty slot";

    // Skills: slot 0 the weapon skill; a skill below level 10 higher up.
    m_Keys.SetWeaponBlowSkill(RAWEAPON_BLADE, 500);
    // LOW_SKILL at level 12 goes to slot 1 and SKILL at level 3 to slot 2.
    m_Keys.SetSkillHotKeys(1, 2, 1, std::vector<int32_t>{LOW_SKILL, SKILL}.data());
    m_Menu->SetSkillWeaponType(1);
    // The weapon skill and the skill of level 12 stand at 355, and the skill of level 3 stands 90
    // higher at 265. The weapon skill also goes through its own call, SetCommonSkill.
    struct SkillCase
    {
        int slot;
        POINT at;
        std::string call;
    } skills[] = {
        {0, {821, 355}, "RaCGameSkillItemDescFrame::SetCommonSkill(RaCGameSkillItemDescFrame, 500)"},
        {1, {821, 355}, "RaCGameSkillItemDescFrame::SetSkill(RaCGameSkillItemDescFrame, 1002)"},
        {2, {821, 265}, "RaCGameSkillItemDescFrame::SetSkill(RaCGameSkillItemDescFrame, 1001)"},
    };
    for (const SkillCase &c : skills)
    {
        m_UI.Take();
        RaSToolTipRequest request;
        m_Menu->PrepareToolTip(m_SkillSlots[c.slot], &request);
        EXPECT_TRUE(request.bShow) << c.slot;
        EXPECT_EQ(skillTip, request.pToolTip);
        EXPECT_EQ(c.at.x, request.ptOffset.x) << c.slot;
        EXPECT_EQ(c.at.y, request.ptOffset.y) << c.slot;
        EXPECT_EQ(std::vector<std::string>{c.call}, m_UI.Take());
    }
}
} // namespace
