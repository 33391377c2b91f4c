// The quest window on a page of the tests with its list, texts, icons, marks and buttons: quest,
// NPC and special-reward tables written with the table writer, the records of slots 1, 6 and 7 set
// by the test, the counting icon table whose ledger shows every reference given back, the confirm
// box and the tooltip frames as frames of the tests whose rows are recorded.
#include "RaAVATARINFO.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameQuestInfoFrame.h"
#include "RaCItemDB.h"
#include "RaCItemInventory.h"
#include "RaCQuestDB.h"
#include "RaCRenderEnvIcon.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameText.h"
#include "RaTextArgs.h"
#include "RaUIClassRegistry.h"
#include "SbTableWriter.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MStatic.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using Quest = RaCGameQuestInfoFrame;

// Copies the text into a std::string before the local MString goes, so the result can be kept in a
// map and compared by content.
std::string TextOf(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// In the order the tests expect them: name, giver, taker, first text, second text, money reward
// and money condition. Box 9099 is expected to stay empty even with a quest shown.
constexpr int32_t BOX_IDS[] = {9026, 9027, 9028, 9029, 9030, 9031, 9032, 9099};
// Position matters: reward entry i is checked against icon i, so the order must follow the
// window's own.
constexpr int32_t REWARD_ICONS[] = {0x2331, 0x2332, 0x2333, 0x2334, 0x2335};
// The ids jump from 0x2339 to 0x2340, so they are listed rather than counted up from the first.
constexpr int32_t CONDITION_ICONS[] = {0x2336, 0x2337, 0x2338, 0x2339, 0x2340};
constexpr int32_t QUEST_ICONS[] = {0x2350, 0x2351, 0x2352, 0x2353, 0x2354};
// The first five belong to the condition icons at the same positions; the last, 0x2360, is the
// mark of the money condition.
constexpr int32_t MARKS[] = {0x2355, 0x2356, 0x2357, 0x2358, 0x2359, 0x2360};

// The window in a frame root of the harness with every control of its page, set up; the tables,
// records and marker it reads.
class RaCGameQuestInfoFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The window takes its place from this width: 1024 - 300 puts its left edge at 724. It has
        // to be set before InitFrame.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        // Installed before any quest is shown, so that the ledger sees each icon reference from
        // the first one on.
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        LoadTables();
        // The name is the one the marks' image info carries below. The tests read frames 0, 1 and
        // 2 of this picture.
        m_Resources->Add(new MTestResource2D("Marks", 3));

        m_Window = RaTestAddChild(static_cast<MIBase2D *>(m_UI.m_Page.GetRoot()), new Quest, 0, 300, 500);
        MIBase2D *window = m_Window;
        for (int32_t id : BOX_IDS)
            m_Boxes[id] = RaTestAddChild(window, new MEditBox, id, 100, 16);
        for (int32_t id : REWARD_ICONS)
            m_Icon[id] = RaTestAddChild(window, new RaCRenderStatic, id, 32, 32);
        for (int32_t id : CONDITION_ICONS)
            m_Icon[id] = RaTestAddChild(window, new RaCRenderStatic, id, 32, 32);
        // Kept in a map of their own because this control type carries kind, index and size
        // itself, while the reward and condition icons carry them in an m_IconHolder.
        for (int32_t id : QUEST_ICONS)
            m_QuestIcon[id] = RaTestAddChild(window, new RaCRenderEnvIcon, id, 16, 16);
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Marks";
        for (int32_t id : MARKS)
        {
            m_Mark[id] = RaTestAddChild(window, new MStatic, id, 16, 16);
            m_Mark[id]->SetImageInfo(&image);
        }
        m_GiveUp = RaTestAddChild(window, new MButton, Quest::ID_GIVE_UP, 40, 16);
        m_Close = RaTestAddChild(window, new MButton, Quest::ID_CLOSE, 16, 16);
        m_List = RaTestAddChild(window, new RaCQuestList, 0, 200, 100);
        // The window is bound once its controls are added and the marks have their image info, and
        // initialised after that. A control added later would miss both steps.
        window->Bind(m_Resources->GetResources());
        m_Window->InitFrame();
        // The records come after InitFrame, and nothing here resets the window, so each test
        // starts with an empty list and calls ResetFrame itself.
        Publish();
        // Drops the calls recorded during the set-up, so a test sees just its own.
        m_UI.Take();
    }
    // The two databases are globals and would carry these rows into other tests. The icon table is
    // a member declared after m_UI and so is destroyed before it; clearing the pointer keeps the
    // engine from holding a dead one while the page is taken down.
    void TearDown() override
    {
        g_RaCQuestDB.Reload();
        g_RaCItemDB.Reload();
        m_UI.m_Engine.SetIIconTexDB(nullptr);
    }
    // Writes one row in the column order the quest table is read in, so the chain of calls must
    // not be reordered. The 7 and 8 are the ids of the NPC rows Giver and Taker.
    static void AddQuest(SbTableWriter &w, int32_t id, const std::u16string &name, int32_t level,
                         const std::u16string &text2)
    {
        w.AddInt(id).AddCharString("q").AddWordString(name).AddInt(level).AddWordString(u"First text");
        w.AddWordString(text2).AddWordString(u"guide").AddInt(7).AddInt(8).AddInt(0).EndRow();
    }
    // List 4 holds rewards and list 3 conditions. Kind 1 is money, with the amount in the count;
    // the tests also use kind 3 for items, 4 for quest items and 6 for special rewards.
    static void AddItem(SbTableWriter &w, int32_t quest, int32_t list, int32_t kind, int32_t id, int32_t count)
    {
        w.AddInt(quest).AddInt(list).AddInt(kind).AddInt(id).AddInt(count).EndRow();
    }
    // The rows refer to each other by id: a quest to its entries by the quest id, to its NPCs by 7
    // and 8, and the reward entry of kind 6 to the special reward 7. Changing an id here means
    // changing it in each table that names it.
    void LoadTables()
    {
        // Another test may have left its rows: the tables hold only these.
        g_RaCQuestDB.Reload();
        g_RaCItemDB.Reload();
        SbTableWriter quests;
        AddQuest(quests, 42, u"Lost Cat", 5, u"Line<br>two");
        AddQuest(quests, 43, u"Six Gifts", 9, u"plain");
        Load(quests, [](DecryptManager &bytes) {
            return g_RaCQuestDB.LoadRows(RaCQuestDB::TABLE_QUESTS, bytes, "QUEST_EX.clt");
        });
        SbTableWriter items;
        // Quest 42: money, an item and a special reward; a money condition and two items.
        AddItem(items, 42, 4, 1, 1, 1234567);
        AddItem(items, 42, 4, 3, 101, 2);
        AddItem(items, 42, 4, 6, 7, 1);
        AddItem(items, 42, 3, 1, 1, 500);
        AddItem(items, 42, 3, 4, 201, 3);
        AddItem(items, 42, 3, 4, 202, 3);
        // Quest 43: a money reward of 0, six item rewards and a money condition of 0.
        AddItem(items, 43, 4, 1, 1, 0);
        // Ids 301 to 306, one more than there are reward icons. Icon i can then be checked against
        // 301 + i, and the sixth entry finds no icon left.
        for (int32_t i = 0; i < 6; ++i)
            AddItem(items, 43, 4, 3, 301 + i, 1);
        AddItem(items, 43, 3, 1, 1, 0);
        Load(items, [](DecryptManager &bytes) {
            return g_RaCQuestDB.LoadRows(RaCQuestDB::TABLE_REF_ITEMS, bytes, "QUEST_REF_ITEM.clt");
        });
        SbTableWriter npcs;
        npcs.AddInt(7).AddWordString(u"Giver").AddWordString(u"").AddInt(0).EndRow();
        npcs.AddInt(8).AddWordString(u"Taker").AddWordString(u"").AddInt(0).EndRow();
        Load(npcs, [](DecryptManager &bytes) {
            return g_RaCQuestDB.LoadRows(RaCQuestDB::TABLE_NPCS, bytes, "QUEST_NPC.clt");
        });
        SbTableWriter questItems;
        // Just the items that quest 42 asks for as conditions get a row; the reward items 101 and
        // 301 to 306 have none here.
        for (int32_t id : {201, 202})
            questItems.AddInt(id).AddCharString("qi").AddWordString(u"item").AddWordString(u"").EndRow();
        Load(questItems, [](DecryptManager &bytes) {
            return g_RaCItemDB.LoadRows(RaCItemDB::TABLE_QUEST_ITEMS, bytes,
                                        RaCItemDB::GetFileName(RaCItemDB::TABLE_QUEST_ITEMS));
        });
        SbTableWriter rewards;
        // The first number is the id named by the reward entry; the 42 after it is the icon number
        // and no link to quest 42.
        rewards.AddInt(7).AddInt(42).AddInt(5).AddInt(30).AddWordString(u"Faster").EndRow();
        Load(rewards, [](DecryptManager &bytes) {
            return g_RaCItemDB.LoadRows(RaCItemDB::TABLE_SPECIAL_REWARDS, bytes,
                                        RaCItemDB::GetFileName(RaCItemDB::TABLE_SPECIAL_REWARDS));
        });
    }
    // Passes the written rows through a DecryptManager as plain data and hands that to the given
    // loader. It returns void because ASSERT_EQ needs that. A failed assertion leaves just this
    // function, so the set-up goes on with the test marked as failed.
    template <typename F> void Load(SbTableWriter &writer, F load)
    {
        // Held in a local because the reader is given a pointer into it.
        const std::string plain = writer.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, load(bytes));
    }
    // The character's records in their slots: level 7, quests 42, 43 and the unknown 44.
    void Publish()
    {
        // Quest 42 at level 5 lies below this level and quest 43 at level 9 above it, so the list
        // is checked on both sides.
        m_Display.nLevel = 7;
        m_Mine.idQuests[0] = 42;
        m_Mine.idQuests[1] = 43;
        m_Mine.idQuests[2] = 44;
        // One short of the 500 that quest 42 asks for, so the money mark starts as not held.
        m_Inventory.SetMoney(499);
        // Quest 42 asks for three of each item: 201 is held in full, 202 is one short.
        m_Inventory.AppendItem(4, 201, 3, -1, -1, nullptr);
        m_Inventory.AppendItem(4, 202, 2, -1, -1, nullptr);
        // The slots are given the address of the members, so a test can change the inventory later
        // without publishing it again.
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        m_Manager.SetUIObjectSlot(6, 5, &m_Display);
        m_Manager.SetUIObjectSlot(7, 5, &m_Mine);
    }
    // The frame is the state of the condition: 0 for none, 1 for not held in the count, 2 for
    // held.
    int32_t MarkOf(int32_t id)
    {
        return m_Mark[id]->GetImage()->GetFrame();
    }
    // Sends the notification straight to the window, so a button that is disabled can be tried
    // too. Earlier calls are dropped first, and the result holds those of this click alone.
    std::vector<std::string> Click(MIBase2D *control)
    {
        m_UI.Take();
        m_Window->OnNotify(control, 0x10000);
        return m_UI.Take();
    }
    // Reads all the boxes at once, so a text that lands in the wrong box shows up as well.
    std::map<int32_t, std::string> Texts()
    {
        std::map<int32_t, std::string> texts;
        for (auto &[id, box] : m_Boxes)
            texts[id] = TextOf(box);
        return texts;
    }

    // The pictures' context outlives the page that binds to it.
    MTestResourceContext *m_Resources = new MTestResourceContext;
    // Members are destroyed in reverse order. Standing before m_UI, this one runs its destructor
    // after the page is gone; moving it below m_UI would close the context while the page still
    // uses it.
    struct ResourcesGone
    {
        MTestResourceContext *&resources;
        ~ResourcesGone()
        {
            resources->CloseContext();
            static_cast<MIPageContext *>(resources)->Release();
        }
    } m_ResourcesGone{m_Resources};
    SbUIProcessHarness m_UI;
    RaCGameConfigMgr m_Options;
    RaCUIMgr m_Manager;
    RaCountingIconDB m_Icons;
    RaCUIMarker m_Marker;

    RaAVATARINFO m_Display = {};
    RaMYAVATARINFO m_Mine;
    RaCItemInventory m_Inventory;

    // The fixture never deletes the window or the controls below; they live in the page. A test
    // that destroys the frame group must not use them afterwards.
    Quest *m_Window = nullptr;
    std::map<int32_t, MEditBox *> m_Boxes;
    std::map<int32_t, RaCRenderStatic *> m_Icon;
    std::map<int32_t, RaCRenderEnvIcon *> m_QuestIcon;
    std::map<int32_t, MStatic *> m_Mark;
    MButton *m_GiveUp = nullptr;
    MButton *m_Close = nullptr;
    RaCQuestList *m_List = nullptr;
};

TEST_F(RaCGameQuestInfoFrameTest, TheResetListsTheAcceptedQuestsColouredByLevel)
{
    POINT at = {};
    static_cast<MIBase2D *>(m_Window)->GetPosition(&at);
    EXPECT_EQ(1024 - 300, at.x) << "right-aligned at the top";
    EXPECT_EQ(0, at.y);
    EXPECT_EQ(0, m_List->GetQuestCount()) << "filled by the reset";

    // Enabled by hand first, so that finding it disabled after the reset proves the reset did it.
    m_GiveUp->Enable(true);
    m_Window->ResetFrame();
    ASSERT_EQ(3, m_List->GetQuestCount());
    EXPECT_EQ(3, m_List->GetRowCount());
    // The colours come from the same function with the player's level first and the quest's
    // second, so the test fixes the arguments and not the palette. Quest 44 has no table row and
    // gets opaque black and an empty name.
    const struct
    {
        int32_t quest;
        uint32_t colour;
        const char *name;
    } rows[] = {{42, GetLevelColor(7, 5), "Lost Cat"}, {43, GetLevelColor(7, 9), "Six Gifts"}, {44, 0xFF000000, ""}};
    for (int32_t row = 0; row < 3; ++row)
    {
        EXPECT_EQ(rows[row].quest, m_List->GetQuestAt(row)) << row;
        EXPECT_EQ(rows[row].colour, m_List->GetColourAt(row)) << row;
        // Starts with other text, so the empty name of quest 44 must really be written and not
        // just left alone.
        MString text("old");
        uint32_t colour = 0;
        m_List->GetCellText(row, 0, &text, &colour);
        EXPECT_STREQ(rows[row].name, static_cast<const char *>(text)) << row;
        EXPECT_EQ(rows[row].colour, colour) << row;
    }
    // Cells outside the rows and other columns keep what the kit passed in.
    for (auto [row, column] : {std::pair{3, 0}, std::pair{-1, 0}, std::pair{0, 1}})
    {
        MString text("kept");
        uint32_t colour = 5;
        m_List->GetCellText(row, column, &text, &colour);
        EXPECT_STREQ("kept", static_cast<const char *>(text)) << row << "," << column;
        EXPECT_EQ(5u, colour);
    }
    EXPECT_FALSE(static_cast<MIBase2D *>(m_GiveUp)->IsEnabled());

    // The unknown quest, rows outside the list: nothing selected, nothing shown.
    for (int32_t row : {2, 3, -1, 1000})
    {
        m_List->SelectRow(row);
        EXPECT_EQ(0, m_List->GetSelectedQuest()) << row;
        EXPECT_EQ(-1, m_List->GetCurSel()) << row;
        EXPECT_EQ(0, m_Window->GetSelectedQuest()) << row;
        EXPECT_EQ("", TextOf(m_Boxes[9026])) << row;
    }
    // A selection in the list travels on to the window, which takes over the quest id, fills the
    // boxes and enables the give-up button.
    m_List->SelectRow(1);
    EXPECT_EQ(43, m_List->GetSelectedQuest());
    EXPECT_EQ(1, m_List->GetCurSel());
    EXPECT_EQ(43, m_Window->GetSelectedQuest());
    EXPECT_EQ("Six Gifts", TextOf(m_Boxes[9026]));
    EXPECT_TRUE(static_cast<MIBase2D *>(m_GiveUp)->IsEnabled());

    // Without the player's record the list stays empty.
    m_Manager.SetUIObjectSlot(7, 5, nullptr);
    // Quest 43 is still selected at this point, so the reset has to drop the selection along with
    // the rows.
    m_Window->ResetFrame();
    EXPECT_EQ(0, m_List->GetQuestCount());
    EXPECT_EQ(0, m_Window->GetSelectedQuest());
}

TEST_F(RaCGameQuestInfoFrameTest, TheSelectedQuestShowsItsTextsRewardsConditionsAndMarks)
{
    m_Window->ResetFrame();
    m_List->SelectRow(0);
    const std::map<int32_t, std::string> texts = {
        {9026, "Lost Cat"},
        {9027, "Giver"},
        {9028, "Taker"},
        {9029, "First text"},
        {9030, ApplyTextArgs("Line<br>two", nullptr, 1)},
        {9031, "1,234,567 VELL"},
        {9032, "500 VELL"},
        {9099, ""},
    };
    EXPECT_EQ(texts, Texts());
    // The expected text above comes from ApplyTextArgs itself, so the comparison alone would pass
    // if that function left the tag in.
    EXPECT_EQ(std::string::npos, TextOf(m_Boxes[9030]).find("<br>")) << "the line break is converted";

    // The money entries are not icons: one item and the special reward, two condition items.
    ASSERT_EQ(2u, m_Window->GetRewards().size());
    ASSERT_EQ(2u, m_Window->GetConditions().size());
    // Quest 42 has three reward rows. The money goes to box 9031, which leaves item 101 at index 0
    // and the special reward at index 1.
    EXPECT_EQ(42, m_Window->GetRewards()[1].icon) << "the special reward's icon number";
    const RaCIconHolder &item = m_Icon[0x2331]->m_IconHolder;
    EXPECT_EQ(3, item.m_nKind);
    EXPECT_EQ(101, item.m_nIndex);
    EXPECT_EQ(2, item.m_nCount);
    const RaCIconHolder &special = m_Icon[0x2332]->m_IconHolder;
    EXPECT_EQ(6, special.m_nKind);
    EXPECT_EQ(42, special.m_nIndex) << "the reward's icon number, not its id 7";
    // Two rewards and two conditions fill two icons each; the remaining three of each row must be
    // without a picture.
    for (int32_t id : {0x2333, 0x2334, 0x2335, 0x2338, 0x2339, 0x2340})
        EXPECT_EQ(nullptr, m_Icon[id]->m_IconHolder.GetIconTexture()) << id;
    // The condition icons show what the inventory holds of the item.
    EXPECT_EQ(4, m_Icon[0x2336]->m_IconHolder.m_nKind);
    EXPECT_EQ(201, m_Icon[0x2336]->m_IconHolder.m_nIndex);
    EXPECT_EQ(3, m_Icon[0x2336]->m_IconHolder.m_nCount);
    // Shows the 2 held, not the 3 asked for.
    EXPECT_EQ(2, m_Icon[0x2337]->m_IconHolder.m_nCount);
    // Held in exactly the count: 2; one short: 1; no condition: 0; the money one by the money.
    EXPECT_EQ(2, MarkOf(0x2355));
    EXPECT_EQ(1, MarkOf(0x2356));
    for (int32_t id : {0x2357, 0x2358, 0x2359})
        EXPECT_EQ(0, MarkOf(id)) << id;
    EXPECT_EQ(1, MarkOf(0x2360)) << "499 of 500";
    m_Inventory.SetMoney(500);
    // Bringing the window to the front compares the conditions with the inventory again: 500 of
    // 500 now gives frame 2.
    m_Window->BringToFront();
    EXPECT_EQ(2, MarkOf(0x2360));
    // One more makes 2 + 1 = 3, the count asked for.
    m_Inventory.AppendItem(4, 202, 1, -1, -1, nullptr);
    m_Window->BringToFront();
    EXPECT_EQ(2, MarkOf(0x2356)) << "now held in the count";
    // A condition item the inventory lacks shows its own kind and id without a count.
    m_Manager.SetUIObjectSlot(1, 5, nullptr);
    m_Window->BringToFront();
    EXPECT_EQ(202, m_Icon[0x2337]->m_IconHolder.m_nIndex);
    EXPECT_EQ(0, m_Icon[0x2337]->m_IconHolder.m_nCount);
    // Without an inventory nothing counts as held, so the mark of item 201 falls from 2 back to 1.
    EXPECT_EQ(1, MarkOf(0x2355));

    // The accepted-quest icons of the five slots.
    for (int i = 0; i < 5; ++i)
    {
        // These icons follow the player's quest slots and not the selected quest, so the unknown
        // quest 44 is expected in the third one too.
        const RaCRenderEnvIcon *icon = m_QuestIcon[QUEST_ICONS[i]];
        EXPECT_EQ(8, icon->m_nKind) << i;
        EXPECT_EQ(m_Mine.idQuests[i], icon->m_nIndex) << i;
        EXPECT_EQ(16, icon->m_nWidth) << i;
        EXPECT_EQ(16, icon->m_nHeight) << i;
    }
}

TEST_F(RaCGameQuestInfoFrameTest, MoneyOfZeroShowsNoTextAndOnlyFiveOfSixRewardsShow)
{
    m_Window->ResetFrame();
    m_List->SelectRow(1);
    EXPECT_EQ("", TextOf(m_Boxes[9031])) << "a money reward of 0";
    EXPECT_EQ("", TextOf(m_Boxes[9032])) << "a money condition below 1";
    // The entries are not cut to the number of icons; the sixth is kept and merely has no icon to
    // show it.
    EXPECT_EQ(6u, m_Window->GetRewards().size());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(301 + i, m_Icon[REWARD_ICONS[i]]->m_IconHolder.m_nIndex) << i;
    EXPECT_EQ(2, MarkOf(0x2360)) << "a money condition of 0 is always held";

    // A quest the table lacks shows empty texts and no entries.
    m_Window->ShowQuest(99);
    for (auto &[id, text] : Texts())
        EXPECT_EQ("", text) << id;
    EXPECT_TRUE(m_Window->GetRewards().empty());
    EXPECT_TRUE(m_Window->GetConditions().empty());
}

TEST_F(RaCGameQuestInfoFrameTest, GivingUpRemovesTheRowClearsTheTextsAndDisablesTheButton)
{
    m_Window->ResetFrame();
    m_List->SelectRow(0);
    ASSERT_TRUE(static_cast<MIBase2D *>(m_GiveUp)->IsEnabled());
    // The row of quest 42 goes and the others move up, so row 0 is now quest 43. No other row is
    // selected in its place.
    m_Window->RemoveSelectedQuest();
    EXPECT_EQ(2, m_List->GetQuestCount());
    EXPECT_EQ(43, m_List->GetQuestAt(0));
    EXPECT_EQ(44, m_List->GetQuestAt(1));
    EXPECT_EQ(2, m_List->GetRowCount());
    EXPECT_EQ(0, m_List->GetSelectedQuest());
    EXPECT_EQ(-1, m_List->GetCurSel());
    EXPECT_EQ(0, m_Window->GetSelectedQuest());
    for (auto &[id, text] : Texts())
        EXPECT_EQ("", text) << id;
    EXPECT_FALSE(static_cast<MIBase2D *>(m_GiveUp)->IsEnabled());
    // Stricter than hiding the window: here the icon slots have to give up their references as
    // well as the entries.
    EXPECT_EQ(0, m_Icons.Held()) << "no quest shown, no icon held";
}

TEST_F(RaCGameQuestInfoFrameTest, TheGiveUpButtonAsksTheConfirmBoxOnlyWithSelectionAndBox)
{
    m_Window->ResetFrame();
    // The sound comes before the selection is looked at, so it is recorded even when nothing else
    // happens.
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)"}), Click(m_GiveUp)) << "no selection, no box";
    m_List->SelectRow(0);
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)"}), Click(m_GiveUp)) << "no box";
    // Adds the box as a frame of the page; the same click now reaches it.
    m_UI.m_Page.AddFrame("RaCGameError2Frame");
    m_List->SelectRow(1);
    // The quest id is handed over before the box is opened, and it is that of the current
    // selection, 43, not of the earlier row.
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)", "RaCGameError2Frame::SetIntArg(RaCGameError2Frame, 43)",
                                        "RaCGameError2Frame::ShowError(RaCGameError2Frame, 8)"}),
              Click(m_GiveUp));
    m_Window->RemoveSelectedQuest();
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)"}), Click(m_GiveUp)) << "the selection went with the row";

    EXPECT_EQ((std::vector<std::string>{"PlayUISound(3)", "RaCGameMainMenuFrame::SelectMenu(0, 1)"}), Click(m_Close));
}

TEST_F(RaCGameQuestInfoFrameTest, EveryIconReferenceGoesBackByTheUnload)
{
    // Goes through the ways an icon is replaced or dropped: another selection, bringing to the
    // front, removal and hiding. A reference lost on one of them would leave the ledger uneven at
    // the end.
    m_Window->ResetFrame();
    m_List->SelectRow(0);
    EXPECT_GT(m_Icons.Held(), 0);
    m_List->SelectRow(1);
    EXPECT_GT(m_Icons.Held(), 0);
    m_Window->BringToFront();
    m_List->SelectRow(0);
    m_Window->RemoveSelectedQuest();
    // Row 0 is now quest 43, so icons are held again when the window is hidden and destroyed.
    m_List->SelectRow(0);
    EXPECT_GT(m_Icons.Held(), 0);
    // Hiding gives the entries' references back; the icon slots hold theirs until the page goes.
    m_Window->Show(false);
    EXPECT_TRUE(m_Window->GetRewards().empty());
    m_UI.m_Page.GetRoot()->DestroyFrameGroup(Quest::GROUP);
    // The window went with its group; the pointer is cleared so that nothing uses it.
    m_Window = nullptr;
    EXPECT_EQ(0, m_Icons.Held());
    // Equal totals back up the zero above: each reference taken was given back once.
    EXPECT_EQ(m_Icons.acquires.size(), m_Icons.releases.size());
}

TEST_F(RaCGameQuestInfoFrameTest, TheIconTooltipsUseTheLayoutKindsPositionAndFrame)
{
    // Static because the tooltip frames keep a pointer to their record and are destroyed with the
    // page, after the test body has ended.
    static MClassRecord status("RaCGameItemCommonStatusDescFrame", &RaCCustomToolTip::s_Class, nullptr,
                               RaFindUIClassID("RaCGameItemCommonStatusDescFrame"), MClassRecord::REGISTER_LATER);
    static MClassRecord itemDesc("RaCGameItemDescFrame", &RaCCustomToolTip::s_Class, nullptr,
                                 RaFindUIClassID("RaCGameItemDescFrame"), MClassRecord::REGISTER_LATER);
    MIBase2D *root = m_UI.m_Page.GetRoot();
    auto *statusTip = RaTestAddChild(root, new RaTestToolTip(&status), 0, 100, 100);
    auto *itemTip = RaTestAddChild(root, new RaTestToolTip(&itemDesc), 0, 100, 100);
    m_Window->ResetFrame();
    m_List->SelectRow(0);
    m_UI.Take();

    // Kinds share positions in groups, and the layout equals the kind except for 9, which uses
    // layout 10. Kind 12 alone goes to the item tooltip, at a place of its own.
    const struct
    {
        int kind;
        int layout; // the status tooltip's; 0 for the item tooltip
        POINT at;
    } kinds[] = {{1, 1, {575, 130}}, {3, 3, {575, 130}}, {9, 10, {575, 130}}, {2, 2, {575, 173}}, {4, 4, {575, 173}},
                 {5, 5, {575, 85}},  {7, 7, {575, 85}},  {6, 6, {575, 123}},  {8, 8, {575, 123}}, {12, 0, {566, 340}}};
    for (const auto &k : kinds)
    {
        // Sets the kind the recorded call will return, so one icon can stand for each kind in
        // turn.
        m_UI.m_Calls.Answer("RaCItemDescData::GetItemDescKind", k.kind);
        RaSToolTipRequest request;
        m_Window->PrepareToolTip(m_Icon[0x2331], &request);
        EXPECT_TRUE(request.bShow) << k.kind;
        EXPECT_EQ(255, request.nPlacement) << k.kind;
        EXPECT_EQ(0, request.nDelayMs) << k.kind;
        EXPECT_EQ(k.at.x, request.ptOffset.x) << k.kind;
        EXPECT_EQ(k.at.y, request.ptOffset.y) << k.kind;
        const std::string kind = std::to_string(k.kind);
        if (k.layout)
        {
            EXPECT_EQ(statusTip, request.pToolTip) << k.kind;
            // The order counts: the kind is asked, the data set with it, and then the status shown
            // at the same point that the request carries.
            EXPECT_EQ((std::vector<std::string>{"RaCItemDescData::GetItemDescKind(ptr)",
                                                "RaCItemDescData::SetItemDescData(ptr, " + kind + ", 14, 16)",
                                                "RaCGameItemCommonStatusDescFrame::ShowStatus("
                                                "RaCGameItemCommonStatusDescFrame, " +
                                                    std::to_string(k.layout) + ", " + std::to_string(k.at.x) + ", " +
                                                    std::to_string(k.at.y) + ")"}),
                      m_UI.Take());
        }
        else
        {
            EXPECT_EQ(itemTip, request.pToolTip);
            EXPECT_EQ((std::vector<std::string>{"RaCItemDescData::GetItemDescKind(ptr)",
                                                "RaCGameItemDescFrame::ShowItemDesc(RaCGameItemDescFrame, ptr, 0, 0)"}),
                      m_UI.Take());
        }
    }
    // Kinds without a tooltip: after the question about the kind no further call may follow. The
    // second condition icon is used here, so that row is covered too.
    for (int kind : {0, 10, 11, 13, -1})
    {
        m_UI.m_Calls.Answer("RaCItemDescData::GetItemDescKind", kind);
        RaSToolTipRequest request;
        m_Window->PrepareToolTip(m_Icon[0x2337], &request);
        EXPECT_FALSE(request.bShow) << kind;
        EXPECT_EQ((std::vector<std::string>{"RaCItemDescData::GetItemDescKind(ptr)"}), m_UI.Take()) << kind;
    }
    // Icons at or beyond their entry count, and other controls, ask nothing.
    m_UI.m_Calls.Answer("RaCItemDescData::GetItemDescKind", 3);
    // Quest 42 has two rewards and two conditions, so the third icon of each row is the first one
    // past the end. The answer 3 would bring up a tooltip if the window asked.
    for (MIBase2D *control : {static_cast<MIBase2D *>(m_Icon[0x2333]), static_cast<MIBase2D *>(m_Icon[0x2338]),
                              static_cast<MIBase2D *>(m_GiveUp)})
    {
        RaSToolTipRequest request;
        m_Window->PrepareToolTip(control, &request);
        EXPECT_FALSE(request.bShow);
        EXPECT_TRUE(m_UI.Take().empty());
    }
}

TEST_F(RaCGameQuestInfoFrameTest, ShowingAsksItsHelpPageAndHidingGivesTheIconsBack)
{
    // Returns the parameters of the matching messages and clears the record, so each call reports
    // just what came since the one before.
    auto helpPages = [this] {
        std::vector<int> pages;
        for (const RaMsgCall &m : m_UI.m_Engine.m_Messages)
            if (m.receiver == -17 && m.msg == 284)
                pages.push_back(m.param);
        m_UI.m_Engine.m_Messages.clear();
        return pages;
    };
    m_Window->ResetFrame();
    m_List->SelectRow(0);
    helpPages();
    m_Window->Show(true);
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Window)->IsVisible());
    EXPECT_EQ(std::vector<int>{214}, helpPages());
    EXPECT_EQ(2u, m_Window->GetRewards().size()) << "showing keeps the shown quest";
    // Two rewards and two conditions hold one reference each. Hiding must give back exactly these
    // four and leave the icon slots' own untouched.
    const int slots = m_Icons.Held() - 4; // the entries hold four, the icon slots the rest
    m_Window->Show(false);
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Window)->IsVisible());
    EXPECT_TRUE(helpPages().empty());
    EXPECT_TRUE(m_Window->GetRewards().empty());
    EXPECT_TRUE(m_Window->GetConditions().empty());
    EXPECT_EQ(slots, m_Icons.Held());
}
} // namespace
