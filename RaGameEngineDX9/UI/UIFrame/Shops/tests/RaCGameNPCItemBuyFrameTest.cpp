// The NPC buy and sell windows and the skill tooltip on a page of the tests: item, skill parameter
// and common skill tables written with the table writer, received sale lists built through their
// generated classes, texts that name their number and arguments, the cart's rows recorded with the
// screen calls, requests as bytes through the recording server object (-8), the own avatar's
// records in slots 6 and 7 and the counting icon table.
#include "RaCGameNPCItemBuyFrame.h"
#include "RaCGameNPCItemSellFrame.h"
#include "RaCGameSkillItemDescFrame.h"

#include "RaAVATARINFO.h"
#include "RaCGameCoItemCountFrame.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCItemDB.h"
#include "RaCItemDescData.h"
#include "RaCItemDragMgr.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameDetails.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MScrollBar.h"
#include "MStatic.h"
#include "SbTableWriter.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Buy = RaCGameNPCItemBuyFrame;
using Sell = RaCGameNPCItemSellFrame;
using SkillTip = RaCGameSkillItemDescFrame;

// Joins two jobs on one engine: the base class goes on recording each message, and messages for
// receiver -8 also reach the recording server object. That lets one test check both the posted
// window messages and the request bytes.
class ServerEngine : public RaTestEngine
{
  public:
    // Records first, so a request shows up in m_Messages as well as at the server. The result
    // comes from the server object alone. Any other receiver, or a null m_pServer, gives 0, and
    // the base class's own result is dropped.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        return receiver == -8 && m_pServer ? m_pServer->MessageProc(sender, msg, param, value1, value2) : 0;
    }
    // Stays null until m_Server is constructed, since that object receives this pointer in its
    // initialiser. Until then a message to -8 is recorded and answered with 0.
    QxIObject *m_pServer = nullptr;
};

// Ids are unique only within a kind. The tests reuse SWORD under kinds 3, 4 and 5 on purpose, to
// show that lookups compare kind and type together. The fixed underlying type lets the values go
// straight into the int32_t fields and vectors.
enum : int32_t
{
    NPC = 31,
    SWORD = 100,      // belonging
    LONG_NAME = 101,  // belonging with a 21-byte name
    EXACT_NAME = 102, // belonging with a 20-byte name
    POTION = 200,     // consumable
    SKILL_A = 1001,   // learnable skills of common skill 500, levels 1 and 9
    SKILL_B = 1002,
    SKILL_C = 1003,
    SKILL_D = 1004,
    SKILL_9 = 1009,  // level 9, next level 1010 needs grade 5 and stat kind 2 at 30
    SKILL_10 = 1010, // level 10
    COMMON = 500,    // stat kind 2
    COMMON_LONG = 501,
    SKILL_LONG_LINE = 1020, // a level text of 67 bytes
    KIND_COMMON = 510,      // 511 to 514: stat kinds 1 to 4
    KIND_SKILL = 1100,      // 1101 to 1104, level 1
    KIND_NEXT = 1200,       // their next levels, needing 20 of the kind
};

// 21 bytes: one single-byte character and ten double-byte ones; 20 bytes: ten double-byte ones.
const std::u16string NAME_21 = u"a" + std::u16string(10, u'\uAC00');
// The two names sit on either side of the 20-byte limit of a row's name box: this one must stay
// whole, while NAME_21 must be cut.
const std::u16string NAME_20 = std::u16string(10, u'\uAC00');

// Passes plain rows through the same LoadRows call for each table. ASSERT_EQ needs a void function
// and leaves only this helper, so after a failed load LoadTables still goes on with the next table
// and the test itself still runs.
template <class DB> void Load(DB &db, int table, const SbTableWriter &rows)
{
    const std::string plain = rows.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, db.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
}

// The order of the writer calls is the column order of the skill parameter table, so a new column
// has to be added at its exact place. The grade and stat minimum are what a character needs to
// reach this row's level. They are read when the level below is shown, which points here through
// its next id.
void Param(SbTableWriter &w, int id, int desc, int minGrade, int level, int next, int minDex,
           const std::u16string &levelText = u"Lv")
{
    // desc is the id of the common skill row, which supplies the name, description, icon and stat
    // kind. Several levels of one skill share it.
    w.AddInt(id).AddInt(desc);
    for (int value : {0, 0, minGrade, level, next, minDex, 0})
        w.AddInt(value);
    w.AddFloat(1.0f).AddWordString(levelText).AddInt(0).EndRow();
}

// Fills the global item tables from scratch for each test. All rows are collected first and loaded
// at the end, because the loop over stat kinds still adds to both the common skill and the
// parameter writer.
void LoadTables()
{
    g_RaCItemDB.Reload();
    SbTableWriter belongings, consumables, commons, params;
    // The int{} around the enumerators gives the three pairs one type. Without it the first
    // elements would have the enum's type, and any plain int added beside them would stop the list
    // from being deduced.
    for (auto [id, name] : {std::pair{int{SWORD}, std::u16string(u"Sword")}, std::pair{int{LONG_NAME}, NAME_21},
                            std::pair{int{EXACT_NAME}, NAME_20}})
    {
        belongings.AddInt(id).AddCharString("be").AddWordString(name).AddWordString(u"desc");
        for (int v : {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0})
            belongings.AddInt(v);
        belongings.EndRow();
    }
    consumables.AddInt(POTION).AddCharString("co").AddWordString(u"Potion").AddWordString(u"heals");
    consumables.AddWordString(u"").AddInt(3).AddInt(0).AddInt(0).AddInt(0).EndRow();
    commons.AddInt(COMMON).AddCharString("sk").AddWordString(u"Slash").AddWordString(u"cuts<br>deep").AddInt(0);
    // The last integer is the stat kind that a next level's minimum is compared with. COMMON uses
    // 2. COMMON_LONG has 9, outside the kinds 1 to 4, which does not matter here because its one
    // skill has no next level.
    commons.AddInt(2).EndRow();
    commons.AddInt(COMMON_LONG).AddCharString("sk").AddWordString(NAME_21).AddWordString(u"").AddInt(0).AddInt(9);
    commons.EndRow();
    Param(params, SKILL_A, COMMON, 0, 1, 0, 0);
    Param(params, SKILL_B, COMMON, 0, 2, 0, 0);
    Param(params, SKILL_C, COMMON_LONG, 0, 3, 0, 0);
    Param(params, SKILL_D, COMMON, 0, 4, 0, 0);
    // This row names SKILL_10 as its next level, and the requirement texts for level 9 come from
    // that row: grade 5 and 30 of stat kind 2. SKILL_10 has next level 0, which makes it the top
    // level.
    Param(params, SKILL_9, COMMON, 0, 9, SKILL_10, 0, u"Level 9 of 10");
    Param(params, SKILL_10, COMMON, 5, 10, 0, 30);
    // One single-byte and 33 double-byte characters make 1 + 33 * 2 = 67 bytes, one more than the
    // level line takes.
    Param(params, SKILL_LONG_LINE, COMMON, 0, 3, 0, 0, u"a" + std::u16string(33, u'\uAC00'));
    // Skills whose next level needs 20 of stat kind 1 to 4.
    for (int kind = 1; kind <= 4; ++kind)
    {
        // Each kind gets its own chain of three rows. For kind 3 that is common skill 513, skill
        // 1103 at level 1 and its next level 1203, which needs grade 0 and 20 of the stat. With
        // grade 0 the stat alone can decide the colour.
        commons.AddInt(KIND_COMMON + kind).AddCharString("sk").AddWordString(u"Kind").AddWordString(u"").AddInt(0);
        commons.AddInt(kind).EndRow();
        Param(params, KIND_SKILL + kind, KIND_COMMON + kind, 0, 1, KIND_NEXT + kind, 0);
        Param(params, KIND_NEXT + kind, KIND_COMMON + kind, 0, 2, 0, 20);
    }
    Load(g_RaCItemDB, RaCItemDB::TABLE_BELONGINGS, belongings);
    Load(g_RaCItemDB, RaCItemDB::TABLE_CONSUMABLES, consumables);
    Load(g_RaCItemDB, RaCItemDB::TABLE_SKL_COMMONS, commons);
    Load(g_RaCItemDB, RaCItemDB::TABLE_SKILL_PARAMS, params);
}

// Compares whole recorded lines, arguments included. To show that a call did not happen with any
// arguments, search for part of the line instead, as the skill list test does.
bool Has(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Builds both trade windows, the skill tooltip and the count popups on one test page, then lets
// each test drive them directly. Results are read from four places: m_UI.Take() for recorded
// screen calls, Posted() for window messages, Sent() for requests and m_Icons for icon references.
class RaNpcShopTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Both engines share one counting table, so a reference taken through one and given back
        // through the other still balances.
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        m_Engine.SetIIconTexDB(&m_Icons);
        LoadTables();
        RaCFrameRoot *root = m_UI.m_Page.GetRoot();
        MIBase2D *rootNode = static_cast<MIBase2D *>(root);
        // The cart is added by name instead of as its real class. Calls on it come out of
        // m_UI.Take() as text lines, which the tests compare.
        m_UI.m_Page.AddFrame("RaCGameTradeCartFrame")->Show(false);
        m_Popup = RaTestAddChild(rootNode, new RaCGameCoItemCountFrame, 0, 200, 110);
        m_Pad = RaTestAddChild(rootNode, new RaCGameCoitemCountPopupFrame, 0, 120, 150);
        m_Tip = RaTestAddChild(rootNode, new SkillTip, 0, 300, 200);
        MIBase2D *tip = m_Tip;
        m_TipIcon = RaTestAddChild(tip, new RaCRenderStatic, 0, 32, 32, 4, 4);
        // The push order fixes the indices the tests use: 0 is the name, 1 the level, 2 the
        // description and 3 the level line. Changing this list changes what m_TipBoxes[n] means
        // everywhere.
        for (int32_t id : {SkillTip::ID_NAME, SkillTip::ID_LEVEL, SkillTip::ID_DESC, SkillTip::ID_LEVEL_LINE})
            m_TipBoxes.push_back(RaTestAddChild(tip, new MEditBox, id, 200, 20, 40, 4));
        m_Require = RaTestAddChild(tip, new RaCGameSkillDescRequireNextLvFrame, 0, 300, 40, 0, 160);
        RaTestAddChild(static_cast<MIBase2D *>(m_Require), new MEditBox, 1, 280, 20);
        m_RequireText = RaTestAddChild(static_cast<MIBase2D *>(m_Require), new MEditBox, 2, 280, 20);

        m_Window = RaTestAddChild(rootNode, new Buy, 0, 400, 480, 30, 30);
        MIBase2D *window = m_Window;
        // Gives every visible row an icon, a name box and a price box, 50 pixels below the row
        // before. The ids come from AddToHexId because a plain sum would be wrong once a column
        // passes digit 9: name row 4 is 0x15310, not 0x1530A.
        for (int r = 0; r < Buy::ROWS; ++r)
        {
            m_RowIcons[r] = RaTestAddChild(window, new RaCRenderStatic,
                                           RaCFrameCommon::AddToHexId(Buy::ID_FIRST_ICON, r), 40, 40, 20, 90 + 50 * r);
            m_Names[r] = RaTestAddChild(window, new MEditBox, RaCFrameCommon::AddToHexId(Buy::ID_FIRST_NAME, r), 150,
                                        20, 70, 90 + 50 * r);
            m_Prices[r] = RaTestAddChild(window, new MEditBox, RaCFrameCommon::AddToHexId(Buy::ID_FIRST_PRICE, r), 80,
                                         20, 230, 90 + 50 * r);
        }
        m_Scroll = RaTestAddChild(window, new MScrollBar, Buy::ID_SCROLL, 16, 300, 320, 90);
        m_ModePicture = RaTestAddChild(window, new MStatic, Buy::ID_MODE_PICTURE, 100, 30, 10, 10);
        RaTestAddChild(window, new MButton, Buy::ID_CLOSE, 24, 20, 370, 4);

        m_Seller = RaTestAddChild(rootNode, new Sell, 0, 300, 200, 50, 60);
        MIBase2D *seller = m_Seller;
        m_SellButton = RaTestAddChild(seller, new MButton, Sell::ID_CLOSE, 24, 20, 270, 5);
        RaTestAddChild(seller, new MButton, 7, 60, 30, 10, 150);
        RaTestAddChild(seller, new MEditBox, 8, 60, 30, 100, 150);

        // Runs once the whole tree is attached, and the InitFrame calls follow. A control added
        // below this point would miss both steps, which is why the item tooltip test calls
        // InitFrame itself on the frames it adds later.
        m_UI.m_Page.GetRoot()->SetControl(m_UI.m_Page.GetControl());
        m_Tip->InitFrame();
        m_Window->InitFrame();
        m_Seller->InitFrame();
        // The slots are given the addresses of the fixture's own records. Tests can therefore
        // change m_Display and m_Stats in place and see the effect at the next SetSkill, without
        // setting the slots again.
        m_Manager.SetUIObjectSlot(6, 5, &m_Display);
        m_Manager.SetUIObjectSlot(7, 5, &m_Stats);
        // Throws away what building and initialising the page recorded, so that a test's first
        // Take() or Posted() holds only its own effects.
        m_UI.Take();
        m_Engine.m_Messages.clear();
    }
    // Game details and the item tables are global and would leak into the next test. The details
    // listed are the ones the tests set: 0 for the tooltip, and 7, 8 and 14 for the purchase. A
    // test that sets another one has to add it here.
    void TearDown() override
    {
        for (int detail : {0, 7, 8, 14})
            SetGameDetail(detail, 0);
        g_RaCItemDB.Reload();
        // Members are destroyed in reverse order, so m_Icons goes before m_Engine and m_UI. Both
        // engines must let go of it here, or controls destroyed later with the page could reach a
        // table that is already gone.
        m_UI.m_Engine.SetIIconTexDB(nullptr);
        m_Engine.SetIIconTexDB(nullptr);
    }

    // Opens the buy window with pairs of packed item reference and price, in the order given. The
    // offers pass through the received message class, so the window gets the same element type as
    // from a real sale list.
    void ShowItems(const std::vector<std::pair<uint32_t, int64_t>> &offers)
    {
        SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_LIST_NTF> wire;
        wire->idNpc = NPC;
        for (auto [code, price] : offers)
            wire->vecItem.push_back({static_cast<int32_t>(code), price});
        m_Window->ShowSaleList(NPC, wire->vecItem);
    }
    // Takes pairs of skill id and learnable flag. Prices count up from 10 in the order received,
    // so they mark each offer's original place: the second offer costs 11 wherever the window
    // sorts it to.
    void ShowSkills(const std::vector<std::pair<int32_t, int32_t>> &offers)
    {
        SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_SKILL_LIST_NTF> wire;
        wire->idNpc = NPC;
        int64_t price = 10;
        for (auto [skill, learnable] : offers)
            wire->vecSkill.push_back({skill, price++, learnable});
        m_Window->ShowSkillSaleList(NPC, wire->vecSkill);
    }
    // Gives a point well inside a control, from its position plus half its size. The tests use it
    // as the mouse point and also build the expected cart call from the same coordinates.
    static POINT Centre(MIBase2D *control)
    {
        POINT at = {};
        control->GetPosition(&at);
        RECT rect = {};
        control->GetRect(&rect);
        return {at.x + (rect.right - rect.left) / 2, at.y + (rect.bottom - rect.top) / 2};
    }
    // Returns the numbers of the posted messages in order, but clears the whole record, sent
    // messages included. A bare call therefore serves to discard everything up to that point
    // before the step under test.
    std::vector<int> Posted()
    {
        std::vector<int> msgs;
        for (const RaMsgCall &call : m_Engine.m_Messages)
            if (call.how == 'P')
                msgs.push_back(call.msg);
        m_Engine.m_Messages.clear();
        return msgs;
    }
    // Copies the recorded requests before clearing them, so each call returns what was sent since
    // the last one. An unread request would be counted in the next check.
    std::vector<RecordedRequest> Sent()
    {
        std::vector<RecordedRequest> sent = m_Server.m_Requests;
        m_Server.m_Requests.clear();
        return sent;
    }
    // The references the icon table gave for the key, the rows' holders' included.
    int Refs(int kind, int index)
    {
        // A key that was never used and one whose references are all returned both read as 0. Only
        // entries whose last two key fields are 0 are looked at; Held() covers the whole table.
        const auto found = m_Icons.refs.find({kind, index, 0, 0});
        return found == m_Icons.refs.end() ? 0 : found->second;
    }

    SbUIProcessHarness m_UI;
    ServerEngine m_Engine;
    // Must be declared after m_Engine, because its initialiser uses that engine's m_pServer.
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Manager;
    RaCItemDragMgr m_Drag;
    RaCountingIconDB m_Icons;
    RaCUIMarker m_Marker;
    RaCNPCTradeMsgState m_State;
    // Each pair is a text number and how many arguments it takes. The result spells both out: text
    // 602 with argument 9 reads "T602/1:9", and one without arguments reads "T1255/1".
    SbNamedTexts m_Texts{{602, 1},  {1214, 0}, {1255, 0}, {1303, 0}, {1918, 0},
                         {7140, 0}, {7141, 0}, {7142, 0}, {7143, 0}, {7150, 4}};
    RaAVATARINFO m_Display = {};
    RaMYAVATARINFO m_Stats;

    Buy *m_Window = nullptr;
    Sell *m_Seller = nullptr;
    SkillTip *m_Tip = nullptr;
    RaCRenderStatic *m_TipIcon = nullptr;
    std::vector<MEditBox *> m_TipBoxes;
    RaCGameSkillDescRequireNextLvFrame *m_Require = nullptr;
    MEditBox *m_RequireText = nullptr;
    RaCGameCoItemCountFrame *m_Popup = nullptr;
    RaCGameCoitemCountPopupFrame *m_Pad = nullptr;
    RaCRenderStatic *m_RowIcons[Buy::ROWS] = {};
    MEditBox *m_Names[Buy::ROWS] = {};
    MEditBox *m_Prices[Buy::ROWS] = {};
    MScrollBar *m_Scroll = nullptr;
    MStatic *m_ModePicture = nullptr;
    MButton *m_SellButton = nullptr;
};

// The hex digits of an id are read as a decimal number before the column's first id is taken off.
// 0x15310 reads as 15310, and 15310 - 15306 gives name row 4. An id with a digit from A to F, such
// as 0x1530A, belongs to no column.
TEST_F(RaNpcShopTest, RowIdsReadTheirHexDigitsAsDecimal)
{
    struct Case
    {
        int32_t id;
        Buy::Column column;
        int row;
    } cases[] = {{0x15300, Buy::COLUMN_ICON, 0},  {0x15305, Buy::COLUMN_ICON, 5},  {0x15306, Buy::COLUMN_NAME, 0},
                 {0x15310, Buy::COLUMN_NAME, 4},  {0x15311, Buy::COLUMN_NAME, 5},  {0x1530A, Buy::COLUMN_NONE, -1},
                 {0x15312, Buy::COLUMN_PRICE, 0}, {0x15317, Buy::COLUMN_PRICE, 5}, {0x15318, Buy::COLUMN_NONE, -1},
                 {0x152FF, Buy::COLUMN_NONE, -1}};
    for (const Case &c : cases)
    {
        // Starts at -1, the value expected for ids outside the columns, so an id that matches
        // nothing must not leave a row number behind.
        int row = -1;
        EXPECT_EQ(c.column, Buy::RowOf(c.id, &row)) << std::hex << c.id;
        EXPECT_EQ(c.row, row) << std::hex << c.id;
    }
}

TEST_F(RaNpcShopTest, AnItemListFillsTheRowsAndTellsTheNpcLine)
{
    std::vector<std::pair<uint32_t, int64_t>> offers;
    for (int k = 0; k < 7; ++k)
        offers.push_back({RaPackItemRef(2, SWORD), 1000 + k});
    ShowItems(offers);
    // The scroll bar counts start positions, not offers: seven offers in six rows can start at
    // offer 0 or 1, so 7 - 6 + 1 = 2. Lists that fit still have one position.
    EXPECT_EQ(2, m_Scroll->GetPositionCount()) << "seven offers";
    EXPECT_EQ(7, m_Window->GetOfferCount());
    EXPECT_EQ((std::vector<int>{226}), Posted());
    EXPECT_EQ(NPC, m_State.GetNpc());
    EXPECT_EQ(6100, m_State.GetPage());
    EXPECT_EQ(1001, m_State.GetSituation());
    // A picture without an image counts as frame 0, the frame expected for the item list.
    EXPECT_EQ(0, m_ModePicture->GetImage() ? m_ModePicture->GetImage()->GetFrame() : 0);

    // One reference per offer taken by the window, one per row by the row's holder.
    EXPECT_EQ(7 + 6, Refs(2, SWORD));
    EXPECT_EQ("Sword", RaTestText(m_Names[0]));
    EXPECT_EQ("1,000", RaTestText(m_Prices[0]));
    EXPECT_TRUE(m_Prices[0]->TestStyle(MEditBox::STYLE_RIGHT));
    // Moving the scroll bar does not redraw the rows by itself here, so RefreshList follows. From
    // position 1 the last row shows offer 1 + 5 = 6, priced 1000 + 6.
    m_Scroll->SetPos(1);
    m_Window->RefreshList();
    EXPECT_EQ("1,006", RaTestText(m_Prices[5]));

    // Six offers or fewer: range 1; the previous icons given back.
    ShowItems({{RaPackItemRef(3, POTION), 5}, {RaPackItemRef(2, LONG_NAME), 7}});
    EXPECT_EQ(1, m_Scroll->GetPositionCount());
    // Opening a second list without closing the first must return all 13 sword references. The
    // potion then holds two, one for its offer and one for its row.
    EXPECT_EQ(0, Refs(2, SWORD));
    EXPECT_EQ(2, Refs(3, POTION));
    EXPECT_EQ("", RaTestText(m_Names[2])) << "a row past the offers is empty";
    EXPECT_EQ(nullptr, m_RowIcons[2]->m_IconHolder.GetIconTexture());

    // An empty list: six empty rows, range 1.
    ShowItems({});
    EXPECT_EQ(1, m_Scroll->GetPositionCount());
    EXPECT_EQ(0, m_Icons.Held());
}

TEST_F(RaNpcShopTest, LongNamesAreCutAndGetTheirWholeNameAsTooltip)
{
    // Kind and type only select records: an unknown one shows an empty name.
    ShowItems({{RaPackItemRef(2, EXACT_NAME), 1}, {RaPackItemRef(2, LONG_NAME), 2}, {RaPackItemRef(9, 77), 3}});
    // Exactly 20 bytes still fit, so this name is shown whole and without dots.
    const std::string twenty = RaTestText(m_Names[0]);
    EXPECT_EQ(20u, twenty.size());
    const std::string cut = RaTestText(m_Names[1]);
    // The cut keeps double-byte characters whole: the single-byte character and eight double-byte
    // ones make 1 + 8 * 2 = 17 bytes, and the dots bring it to 20.
    ASSERT_EQ(20u, cut.size()) << "17 bytes of whole characters and three dots";
    EXPECT_EQ("...", cut.substr(17));
    EXPECT_EQ("", RaTestText(m_Names[2]));
    for (int row : {0, 1})
    {
        RaSToolTipRequest request;
        // The request carries the full name, 20 or 21 bytes, whatever the box shows. A name that
        // was not cut gets a tooltip too.
        m_Window->PrepareToolTip(m_Names[row], &request);
        EXPECT_TRUE(request.bShow) << row;
        EXPECT_EQ(row == 0 ? 20u : 21u, request.strText.size()) << row;
        EXPECT_EQ(static_cast<MIBase2D *>(m_Names[row]), request.pAnchor);
        EXPECT_EQ(96, request.nPlacement);
    }
}

TEST_F(RaNpcShopTest, ASkillListShowsTheLearnableFirstAndGreysTheOthers)
{
    // The learnable flags 0, 1, 0, 1 make the window move B and D to the front. Within each group
    // the received order stays, so the result is B, D, A, C.
    ShowSkills({{SKILL_A, 0}, {SKILL_B, 1}, {SKILL_C, 0}, {SKILL_D, 1}});
    EXPECT_EQ(Buy::MODE_SKILLS, m_Window->GetMode());
    EXPECT_EQ(7100, m_State.GetPage());
    std::vector<int32_t> order;
    for (const RaITEMINFO &offer : m_Window->GetOffers())
        order.push_back(offer.itemType);
    EXPECT_EQ((std::vector<int32_t>{SKILL_B, SKILL_D, SKILL_A, SKILL_C}), order);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 0, 0}), m_Window->GetLearnable());
    // Offers, flags and prices are parallel lists and must be reordered together. B and D came
    // second and fourth, so their prices 11 and 13 lead, followed by 10 and 12. If one list kept
    // its old order, a skill would be sold at another's price.
    EXPECT_EQ((std::vector<int64_t>{11, 13, 10, 12}), m_Window->GetPrices());
    // A skill's count is its parameter record's level; its icon is its common skill's.
    EXPECT_EQ(2, m_Window->GetOffers()[0].count);
    EXPECT_EQ(7, m_RowIcons[0]->m_IconHolder.m_nKind);
    EXPECT_EQ(COMMON, m_RowIcons[0]->m_IconHolder.m_nIndex);
    EXPECT_EQ(0, m_RowIcons[0]->m_IconHolder.m_bGrey);
    EXPECT_EQ(1, m_RowIcons[2]->m_IconHolder.m_bGrey);
    EXPECT_EQ(0xFFFFFFFFu, m_Names[1]->GetTextColor());
    EXPECT_EQ(0xFFA0A0A0u, m_Names[2]->GetTextColor());
    EXPECT_EQ(0xFFA0A0A0u, m_Prices[3]->GetTextColor());
    EXPECT_EQ("Slash", RaTestText(m_Names[0]));
    EXPECT_EQ(20u, RaTestText(m_Names[3]).size()) << "a 21-byte skill name is cut too";

    // Greyed rows cannot be dragged or right-clicked into the cart.
    POINT at = Centre(m_RowIcons[2]);
    m_Window->OnLButtonDown(&at);
    EXPECT_EQ(nullptr, m_Drag.GetDragItem());
    // Empties the record so that the search below sees just what the right click caused.
    m_UI.Take();
    m_Window->OnRButtonUp(&at);
    const std::vector<std::string> lines = m_UI.Take();
    // Looks for the bare method name, since a cart call with any pointer or coordinates would be
    // wrong for a greyed row.
    EXPECT_FALSE(
        std::any_of(lines.begin(), lines.end(), [](const std::string &l) { return l.find("AddBuyItem") != l.npos; }));
    // A learnable one can.
    at = Centre(m_RowIcons[1]);
    m_Window->OnLButtonDown(&at);
    ASSERT_NE(nullptr, m_Drag.GetDragItem());
    EXPECT_EQ(SKILL_D, m_Drag.GetDragItem()->itemType);
    EXPECT_EQ(IDM_STATE_NPC_BUY, m_Drag.GetState());
    m_Drag.SetDragItem(nullptr);

    // The skill offer's tooltip is the skill tooltip.
    RaSToolTipRequest request;
    m_Window->PrepareToolTip(m_RowIcons[0], &request);
    EXPECT_TRUE(request.bShow);
    EXPECT_EQ(static_cast<RaCCustomToolTip *>(m_Tip), request.pToolTip);
    // Row 0 holds SKILL_B after the sorting, and its parameter row has level 2.
    EXPECT_EQ(2, m_Tip->GetLevel());
}

TEST_F(RaNpcShopTest, TheCartGetsOffersAndGivesEntriesBackInsideItsDropArea)
{
    ShowItems({{RaPackItemRef(2, SWORD), 100}});
    POINT at = Centre(m_RowIcons[0]);
    m_UI.Take();
    m_Window->OnRButtonUp(&at);
    EXPECT_TRUE(Has(m_UI.Take(), "RaCGameTradeCartFrame::AddBuyItem(RaCGameTradeCartFrame, ptr, " +
                                     std::to_string(at.x) + ", " + std::to_string(at.y) + ")"));

    RaITEMINFO entry;
    entry.itemCate = 2;
    entry.itemType = SWORD;
    // The points probe the edges of the drop area: x 20 and y 400 are still inside, while x 19 and
    // y 401 are outside. The last case repeats an accepted point with an item dragged from the
    // inventory, which must not touch the cart.
    struct Case
    {
        POINT at;
        IDM_STATE state;
        bool removed;
    } cases[] = {{{20, 80}, IDM_STATE_TRADE_CART, true},
                 {{19, 80}, IDM_STATE_TRADE_CART, false},
                 {{20, 401}, IDM_STATE_TRADE_CART, false},
                 {{300, 400}, IDM_STATE_TRADE_CART, true},
                 {{20, 80}, IDM_STATE_INVENTORY, false}};
    for (const Case &c : cases)
    {
        m_Drag.SetDragItem(&entry);
        m_Drag.SetState(c.state);
        // Clears the messages and screen calls of the previous case, so each drop is judged alone.
        Posted();
        m_UI.Take();
        m_Window->OnLButtonUp(&c.at);
        const std::vector<std::string> lines = m_UI.Take();
        EXPECT_EQ(c.removed, Has(lines, "RaCGameTradeCartFrame::RemoveFromCart(RaCGameTradeCartFrame, ptr, " +
                                            std::to_string(c.at.x) + ", " + std::to_string(c.at.y) + ")"))
            << c.at.x << "," << c.at.y;
        // The drag ends and message 216 is posted on every release, whether or not an entry left
        // the cart. Otherwise a refused drop would leave the item stuck to the mouse.
        EXPECT_EQ(nullptr, m_Drag.GetDragItem());
        EXPECT_EQ((std::vector<int>{216}), Posted());
    }
}

TEST_F(RaNpcShopTest, TotalsPriceEachEntryAndHoldAtTheLimits)
{
    // The sword is offered twice, at 250 and at 1, to show that the first match sets the price.
    // The potion costs half the largest 64-bit value, so three of them are already too many for
    // the sum.
    ShowItems(
        {{RaPackItemRef(2, SWORD), 250}, {RaPackItemRef(3, POTION), INT64_MAX / 2}, {RaPackItemRef(2, SWORD), 1}});
    RaITEMINFO sword, potion, other;
    sword.itemCate = 2, sword.itemType = SWORD, sword.count = 3;
    potion.itemCate = 3, potion.itemType = POTION, potion.count = 3;
    other.itemCate = 5, other.itemType = SWORD, other.count = 4;
    EXPECT_EQ(250, m_Window->GetUnitPrice(&sword)) << "the first offer's price";
    EXPECT_EQ(0, m_Window->GetUnitPrice(&other));
    // Three swords at 250 make 750. The four of kind 5 match no offer, so they are priced 0 and
    // add nothing.
    EXPECT_EQ(750, m_Window->GetTotalPrice({&sword, &other}));
    // Once the potions have brought the total to the limit, adding the swords' 750 must leave it
    // there.
    EXPECT_EQ(INT64_MAX, m_Window->GetTotalPrice({&potion, &sword})) << "no wrap into a negative total";

    ShowItems({{RaPackItemRef(2, SWORD), -(INT64_MAX / 2)}});
    // The lower end holds in the same way: a negative price of half the range, times 3 and for two
    // entries, stops at INT64_MIN.
    EXPECT_EQ(INT64_MIN, m_Window->GetTotalPrice({&sword, &sword}));
    // One below the maximum plus 1 * 2 would pass it by one, the smallest overflow, and is held at
    // INT64_MAX.
    EXPECT_EQ(INT64_MAX, RaAddPriceTimes(INT64_MAX - 1, 1, 2));
    EXPECT_EQ(-6, RaAddPriceTimes(0, -2, 3));
}

TEST_F(RaNpcShopTest, BuyingSendsTheRequestAndClosesWithoutEndingTheAction)
{
    ShowItems({{RaPackItemRef(2, SWORD), 100}, {RaPackItemRef(3, POTION), 5}});
    // These details are set and both popups shown beforehand, because the checks that the purchase
    // resets and hides them would otherwise pass without it doing anything.
    for (int detail : {7, 8, 14})
        SetGameDetail(detail, 1);
    m_Popup->Show(true);
    m_Pad->Show(true);
    static_cast<MIBase2D *>(m_Window)->Show(true);
    Posted();
    m_UI.Take();
    RaITEMINFO potion;
    potion.itemCate = 3, potion.itemType = POTION, potion.count = 4;
    m_Window->Buy({&potion});
    const std::vector<RecordedRequest> sent = Sent();
    // The count matters as much as the id: a second request would be the action end, 31040, which
    // belongs to leaving without a purchase.
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(31029, sent[0].id) << "MSG_GAME_BUY_FROM_NPC_REQ only";
    ASSERT_EQ(244u, sent[0].body.size());
    int32_t npc = 0;
    uint32_t code = 0;
    // The body starts with the NPC id in four bytes, followed by the packed reference of the first
    // item. The size stays 244 bytes although one item is bought.
    std::memcpy(&npc, sent[0].body.data(), 4);
    std::memcpy(&code, sent[0].body.data() + 4, 4);
    EXPECT_EQ(NPC, npc);
    EXPECT_EQ(RaPackItemRef(3, POTION), code);
    for (int detail : {7, 8, 14})
        EXPECT_EQ(0, GetGameDetail(detail)) << detail;
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Window)->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Popup)->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Pad)->IsVisible());
    // Message 223 alone marks a purchase. Leaving without one posts 238 after it.
    EXPECT_EQ((std::vector<int>{223}), Posted());
    EXPECT_TRUE(Has(m_UI.Take(), "PlayUISound(2)"));
    EXPECT_EQ(0, m_Window->GetNpc());
    EXPECT_EQ(0, m_Icons.Held()) << "the offers' and rows' icons given back";

    // Skills send the acquire request with the skill ids.
    ShowSkills({{SKILL_A, 1}});
    // A copy, not a pointer into GetOffers(), because Buy closes the window while it still has the
    // cart entries in hand, and closing gives the offers back.
    RaITEMINFO skill = m_Window->GetOffers()[0];
    // The purchase leaves UI mode 1: the switcher gives the chat window its size back.
    SbPublishedUIModeSwitcher switcher(m_UI.m_Page.GetRoot());
    m_UI.Take();
    m_Window->Buy({&skill});
    switcher.Withdraw();
    EXPECT_TRUE(Has(m_UI.Take(), "RaCChatWindow::LockChatWindowSize(0)"));
    const std::vector<RecordedRequest> skills = Sent();
    ASSERT_EQ(1u, skills.size());
    EXPECT_EQ(31223, skills[0].id);
}

// Both ways of leaving without a purchase send the action end request and post 223 and then 238.
// They differ in the chat line: text 1255 for an empty cart and 1214 for the close button.
TEST_F(RaNpcShopTest, AnEmptyCartAndTheCloseButtonEndTheAction)
{
    ShowItems({{RaPackItemRef(2, SWORD), 100}});
    Posted();
    m_UI.Take();
    m_Window->Buy({});
    std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(31040, sent[0].id) << "MSG_GAME_NPC_ACTION_END_NTF";
    EXPECT_EQ((std::vector<int>{223, 238}), Posted());
    EXPECT_TRUE(Has(m_UI.Take(), "RaCChatMgr::AddChatMsgToAllLogs(\"T1255/1\", 0xFF0000)"));

    // The empty purchase closed the window, so it has to be opened again before the close button
    // can be tried.
    ShowItems({{RaPackItemRef(2, SWORD), 100}});
    Posted();
    MIBase2D *close = m_Window->FindChildById(Buy::ID_CLOSE);
    m_Window->OnNotify(close, 0x10000);
    sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(31040, sent[0].id);
    const std::vector<std::string> lines = m_UI.Take();
    EXPECT_TRUE(Has(lines, "PlayUISound(3)"));
    EXPECT_TRUE(Has(lines, "RaCChatMgr::AddChatMsgToAllLogs(\"T1214/1\", 0xFF0000)"));
    EXPECT_EQ((std::vector<int>{223, 238}), Posted());
}

TEST_F(RaNpcShopTest, ItemOffersShowTheStatusOrTheItemTooltip)
{
    // The window passes the hovered item and its side on through this object, so it must exist
    // before PrepareToolTip is called, and the checks below read it back.
    RaCItemDescData data;
    ShowItems({{RaPackItemRef(2, SWORD), 100}, {RaPackItemRef(3, POTION), 5}});
    // Without the status tooltip nothing is shown for a belonging.
    RaSToolTipRequest request;
    m_Window->PrepareToolTip(m_RowIcons[0], &request);
    // The request stays unshown as long as the page has no status tooltip frame. Adding the frame
    // below makes the same call succeed.
    EXPECT_FALSE(request.bShow);
    auto *status = RaTestAddChild(static_cast<MIBase2D *>(m_UI.m_Page.GetRoot()), new RaCGameItemCommonStatusDescFrame,
                                  0, 240, 132);
    status->InitFrame();
    m_Window->PrepareToolTip(m_RowIcons[0], &request);
    EXPECT_TRUE(request.bShow);
    EXPECT_EQ(static_cast<RaCCustomToolTip *>(status), request.pToolTip);
    EXPECT_EQ(SWORD, data.m_Item.itemType);
    EXPECT_EQ(13, data.m_nSide);
    EXPECT_EQ(566, request.ptOffset.x);
    EXPECT_EQ(84, request.ptOffset.y);
    POINT at = {};
    static_cast<MIBase2D *>(status)->GetPosition(&at);
    EXPECT_EQ(566, at.x) << "the status tooltip stands where the window asked";
    EXPECT_EQ(84, at.y);
    auto *desc = RaTestAddChild(static_cast<MIBase2D *>(m_UI.m_Page.GetRoot()), new RaCGameItemDescFrame, 0, 200, 100);
    desc->InitFrame();
    RaSToolTipRequest item;
    // A consumable uses the plain item tooltip, anchored at the window itself with placement 255
    // and the same offset as the status tooltip of a belonging.
    m_Window->PrepareToolTip(m_RowIcons[1], &item);
    EXPECT_TRUE(item.bShow);
    EXPECT_EQ(static_cast<RaCCustomToolTip *>(desc), item.pToolTip);
    EXPECT_EQ(static_cast<MIBase2D *>(m_Window), item.pAnchor);
    EXPECT_EQ(255, item.nPlacement);
    EXPECT_EQ(566, item.ptOffset.x);
    EXPECT_EQ(84, item.ptOffset.y);
    // A row without an offer asks for nothing.
    RaSToolTipRequest none;
    // Two offers fill rows 0 and 1, so row 4 has an icon control but no offer behind it.
    m_Window->PrepareToolTip(m_RowIcons[4], &none);
    EXPECT_FALSE(none.bShow);
}

// ---- the sell window ------------------------------------------------------------------------------

TEST_F(RaNpcShopTest, TheSellWindowCachesPricesByKindAndTotalsTheCart)
{
    // This price arrives before an NPC is set, and SetNpc must drop it, or one NPC's prices would
    // be used for the next.
    m_Seller->OnSellPrice(2, SWORD, 1);
    m_Seller->SetNpc(NPC);
    EXPECT_EQ(0, m_Seller->GetSellPrice(2, SWORD)) << "a new NPC empties the caches";
    EXPECT_EQ(6200, m_State.GetPage());
    EXPECT_EQ(NPC, m_State.GetNpc());
    EXPECT_EQ((std::vector<int>{226}), Posted());
    m_UI.Take();
    for (int kind : {2, 3, 4, 5})
        m_Seller->OnSellPrice(kind, SWORD, 50);
    const std::vector<std::string> lines = m_UI.Take();
    // Four answers arrive but the cart total is updated three times, because kind 4 has no cache
    // and its answer is ignored.
    EXPECT_EQ(3,
              std::count(lines.begin(), lines.end(), "RaCGameTradeCartFrame::UpdateSellTotal(RaCGameTradeCartFrame)"));
    EXPECT_EQ(nullptr, m_Seller->GetCache(4));
    RaITEMINFO three, quest;
    three.itemCate = 2, three.itemType = SWORD, three.count = 3;
    quest.itemCate = 4, quest.itemType = SWORD, quest.count = 3;
    EXPECT_EQ(150, m_Seller->GetTotalSellPrice({&three}));
    // The kind 4 entry has no price, so it counts as 0 and the total stays at 3 * 50 = 150.
    EXPECT_EQ(150, m_Seller->GetTotalSellPrice({&three, &quest}));
    m_Seller->OnSellPrice(2, SWORD, 70);
    EXPECT_EQ(70, m_Seller->GetSellPrice(2, SWORD)) << "a later answer replaces the cached price";
    m_Seller->OnSellPrice(2, SWORD, INT64_MAX);
    // A price at the 64-bit maximum, times 3 and for two entries, is held at the limit like the
    // buy total.
    EXPECT_EQ(INT64_MAX, m_Seller->GetTotalSellPrice({&three, &three}));
    // An answer that comes after a new NPC's open fills the new caches.
    m_Seller->SetNpc(NPC + 1);
    EXPECT_EQ(0, m_Seller->GetSellPrice(2, SWORD));
    m_Seller->OnSellPrice(5, POTION, 8);
    EXPECT_EQ(8, m_Seller->GetSellPrice(5, POTION));
    EXPECT_EQ(NPC + 1, m_Seller->GetNpc());

    m_Seller->RequestSellPrice(three);
    const std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(31031, sent[0].id);
    // The request is eight bytes long, with the packed item reference in the second four.
    ASSERT_EQ(8u, sent[0].body.size());
    uint32_t code = 0;
    std::memcpy(&code, sent[0].body.data() + 4, 4);
    EXPECT_EQ(RaPackItemRef(2, SWORD), code);
}

// A sale posts 223 without 238 and keeps the NPC, whereas a purchase clears the buy window's NPC.
// The empty cart and the close button end the action as in the buy window, with texts 1303 and
// 1214.
TEST_F(RaNpcShopTest, SellingSendsTheRequestAndAnEmptyCartEndsTheAction)
{
    m_Seller->SetNpc(NPC);
    Posted();
    RaITEMINFO three;
    three.itemCate = 3, three.itemType = POTION, three.count = 3;
    m_Seller->Sell({&three});
    std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(31033, sent[0].id);
    EXPECT_EQ((std::vector<int>{223}), Posted());
    EXPECT_EQ(NPC, m_Seller->GetNpc());

    m_UI.Take();
    m_Seller->Sell({});
    sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(31040, sent[0].id);
    EXPECT_EQ((std::vector<int>{223, 238}), Posted());
    EXPECT_TRUE(Has(m_UI.Take(), "RaCChatMgr::AddChatMsgToAllLogs(\"T1303/1\", 0xFF0000)"));

    m_Seller->OnNotify(m_SellButton, 0x10000);
    // at(0) throws if nothing was sent, so a missing request fails the test instead of reading
    // past an empty list.
    EXPECT_EQ(31040, Sent().at(0).id);
    EXPECT_TRUE(Has(m_UI.Take(), "RaCChatMgr::AddChatMsgToAllLogs(\"T1214/1\", 0xFF0000)"));

    // Its area is its buttons' rectangles on the screen; the set-up placed it at (0, 0).
    POINT at = {};
    static_cast<MIBase2D *>(m_Seller)->GetPosition(&at);
    EXPECT_EQ(0, at.x);
    EXPECT_EQ(0, at.y);
    // Moves the window away from the origin, because at (0, 0) screen coordinates and positions
    // within the window would be equal and a forgotten offset would go unnoticed.
    const POINT moved = {50, 60};
    static_cast<MIBase2D *>(m_Seller)->SetPosition(&moved);
    std::vector<RECT> rects;
    // Two rectangles for three children: the edit box is not part of the area. They follow the
    // order in which the buttons were added, the close button first.
    ASSERT_EQ(2, m_Seller->GetRectList(&rects));
    EXPECT_EQ(50 + 270, rects[0].left);
    EXPECT_EQ(60 + 5, rects[0].top);
    EXPECT_EQ(50 + 10, rects[1].left);
    EXPECT_EQ(60 + 150 + 30, rects[1].bottom);
}

// ---- the skill tooltip ----------------------------------------------------------------------------

TEST_F(RaNpcShopTest, TheSkillTooltipShowsTheNextLevelsRequirementsBelowTopLevel)
{
    m_Display.nGrade = 9;
    m_Stats.skillPoint = 1;
    // Stat values are stored from index 0 while kinds count from 1, so index 1 is stat kind 2, the
    // one COMMON uses.
    m_Stats.dexInfo[1].dexLevel = 40;
    SetGameDetail(0, 1);
    m_Tip->SetSkill(SKILL_9);
    EXPECT_EQ("Slash", RaTestText(m_TipBoxes[0]));
    EXPECT_EQ("T602/1:9", RaTestText(m_TipBoxes[1]));
    // The "<br>" of the table text becomes a carriage return and line feed for the edit box.
    EXPECT_EQ("cuts\r\ndeep", RaTestText(m_TipBoxes[2]));
    EXPECT_EQ("Level 9 of 10", RaTestText(m_TipBoxes[3]));
    EXPECT_EQ(7, m_TipIcon->m_IconHolder.m_nKind);
    EXPECT_EQ(COMMON, m_TipIcon->m_IconHolder.m_nIndex);
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Require)->IsVisible());
    // The arguments after the leading 1 come from the next level's row: grade 5, the name of stat
    // kind 2 as text 7140 + 2 - 1 = 7141, and the minimum of 30.
    EXPECT_EQ("T7150/1:1,5,T7141/1,30", RaTestText(m_RequireText));
    EXPECT_EQ(0xFFFFFF80u, m_RequireText->GetTextColor());

    // Red when the grade is below, even with the stat met; red when the stat or the skill points
    // are short.
    struct Case
    {
        int grade, dex, points;
        uint32_t colour;
    } cases[] = {{4, 40, 1, 0xFFFF0000}, {5, 30, 1, 0xFFFFFF80}, {5, 29, 1, 0xFFFF0000}, {5, 40, 0, 0xFFFF0000}};
    // Each red case falls short in a single condition: grade 4 below 5, stat 29 below 30, or no
    // skill point. Grade 5 with stat 30 shows that meeting the minimum exactly is enough.
    for (const Case &c : cases)
    {
        m_Display.nGrade = c.grade;
        m_Stats.dexInfo[1].dexLevel = c.dex;
        m_Stats.skillPoint = c.points;
        m_Tip->SetSkill(SKILL_9);
        EXPECT_EQ(c.colour, m_RequireText->GetTextColor()) << c.grade << " " << c.dex << " " << c.points;
    }

    // The top level hides the part.
    m_Tip->SetSkill(SKILL_10);
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Require)->IsVisible());
    EXPECT_EQ("T602/1:10", RaTestText(m_TipBoxes[1]));

    // A level text above 66 bytes leaves the line empty.
    m_Tip->SetSkill(SKILL_LONG_LINE);
    EXPECT_EQ("", RaTestText(m_TipBoxes[3]));

    // An unknown skill refreshes what was shown.
    m_Tip->SetSkill(4242);
    EXPECT_EQ("Slash", RaTestText(m_TipBoxes[0]));
    // Level 3 and the name are still those of SKILL_LONG_LINE, so the unknown id 4242 replaced
    // nothing.
    EXPECT_EQ(3, m_Tip->GetLevel());

    // A common skill: no level, no requirement part.
    m_Tip->SetSkill(SKILL_9);
    // The skill shown just before has a requirement part, so finding it hidden afterwards proves
    // that the common skill hides it.
    m_Tip->SetCommonSkill(COMMON);
    EXPECT_EQ("", RaTestText(m_TipBoxes[1]));
    EXPECT_EQ("T1918/1", RaTestText(m_TipBoxes[3]));
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Require)->IsVisible());
    EXPECT_EQ(0, m_TipIcon->m_IconHolder.m_nCount);

    // Hiding gives the icon back.
    m_Tip->Show(false);
    EXPECT_EQ(0, Refs(7, COMMON));
}

// Tries all 16 pairs of required kind and short stat. One stat stands at 19 and the others at 20,
// so the text turns red only where the short one is the one compared, and a mixed-up index would
// show at once.
TEST_F(RaNpcShopTest, EachStatKindIsComparedWithItsOwnValue)
{
    m_Stats.skillPoint = 3;
    SetGameDetail(0, 1);
    for (int kind = 1; kind <= 4; ++kind)
        for (int shortOf = 1; shortOf <= 4; ++shortOf)
        {
            for (int k = 0; k < 4; ++k)
                m_Stats.dexInfo[k].dexLevel = k + 1 == shortOf ? 19 : 20;
            m_Tip->SetSkill(KIND_SKILL + kind);
            EXPECT_EQ(kind == shortOf ? 0xFFFF0000u : 0xFFFFFF80u, m_RequireText->GetTextColor())
                << kind << " " << shortOf;
            // The grade argument is 0 because these next levels ask for none, and kind 3, for
            // example, names text 7142.
            EXPECT_EQ("T7150/1:1,0,T714" + std::to_string(kind - 1) + "/1,20", RaTestText(m_RequireText));
        }
}

TEST_F(RaNpcShopTest, WithoutTheOwnAvatarOnlyTheGradeCounts)
{
    m_Display.nGrade = 9;
    m_Stats.skillPoint = 0;
    // With detail 0 at 0, the missing skill points and the stat of 0 are ignored, although level
    // 10 asks for 30. Grade 9 meets the required 5, so the text keeps its normal colour.
    SetGameDetail(0, 0);
    m_Tip->SetSkill(SKILL_9);
    EXPECT_EQ(0xFFFFFF80u, m_RequireText->GetTextColor());
    // Now detail 0 is set but both records are gone, so the tooltip must cope with empty slots
    // instead of reading through them.
    m_Manager.ClearUIObjectSlot(6);
    m_Manager.ClearUIObjectSlot(7);
    SetGameDetail(0, 1);
    m_Tip->SetSkill(SKILL_9);
    EXPECT_EQ(0xFFFFFF80u, m_RequireText->GetTextColor()) << "no records: nothing to fall short of";
}
} // namespace
