// The player trade window on a page of the tests: an inventory in UI object slot 1 with money,
// tradable and untradable belongings, consumables and enchant items over belonging and consumable
// tables written with the table writer; the held-items list; requests as bytes through the
// recording server object (-8); the confirm box's question recorded with the screen calls; the
// counting icon table; and one exchange end to end through the trade process with received
// messages built through their generated classes.
#include "RaCGameAvatarItemTradeFrame.h"

#include "RaCGameCoItemCountFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCHeldItemList.h"
#include "RaCItemDB.h"
#include "RaCItemDescData.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCTradeEventProcess.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaNpcTestUtil.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MStatic.h"
#include "QxCObject.h"
#include "SbTableWriter.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Trade = RaCGameAvatarItemTradeFrame;

// Item ids of the test tables and the request ids expected from the window. LoadTables writes a
// record for each item id here except UNKNOWN.
enum : int32_t
{
    SWORD = 100,     // tradable belonging
    BOUND = 101,     // belonging with the no-trade bit
    POTION = 200,    // tradable consumable
    SEALED = 201,    // consumable with the no-trade bit
    BAD_STONE = 202, // a stone whose consumable record has the no-trade bit
    UNKNOWN = 299,   // no record
    ENCHANT = 300,   // enchant items, tradable whatever their record says
    ENCHANT_B = 301,
    MSG_ITEM_PLUS = 31024,
    MSG_CANCEL = 31025,
    MSG_OK = 31026,
    MSG_END = 31027,
};

// Passes the rows through the loader as plain bytes. An ASSERT leaves only this function, so after
// a failed load the test is marked as failed but LoadTables carries on with the next table.
template <class DB> void Load(DB &db, int table, const SbTableWriter &rows)
{
    const std::string plain = rows.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, db.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
}

// Fills the three global item tables. The values of a row have to be added in the order in which
// the table's loader reads its columns, so a new column must be added here at the same place.
void LoadTables()
{
    g_RaCItemDB.Reload();
    SbTableWriter belongings, consumables;
    // The int{} turns the enumerators into plain ints, so that the pairs in the list have one
    // common type.
    for (auto [id, restrict] : {std::pair{int{SWORD}, 0}, std::pair{int{BOUND}, 1}})
    {
        belongings.AddInt(id).AddCharString("be").AddWordString(u"Blade").AddWordString(u"");
        // The second of these thirteen numbers is the restriction: 1 sets the no-trade bit of
        // BOUND, 0 leaves SWORD tradable.
        for (int v : {0, restrict, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0})
            belongings.AddInt(v);
        belongings.EndRow();
    }
    for (auto [id, restrict] : {std::pair{int{POTION}, 0}, std::pair{int{SEALED}, 1}, std::pair{int{BAD_STONE}, 1}})
    {
        // A consumable has three texts after its name code, one more than a belonging, and its
        // restriction is the second number after them.
        consumables.AddInt(id).AddCharString("co").AddWordString(u"Potion").AddWordString(u"");
        consumables.AddWordString(u"").AddInt(0).AddInt(restrict).AddInt(0).AddInt(0).EndRow();
    }
    SbTableWriter enchants;
    // These rows get no restriction value.
    for (int id : {int{ENCHANT}, int{ENCHANT_B}})
    {
        enchants.AddInt(id).AddCharString("en").AddWordString(u"Gem").AddWordString(u"").AddWordString(u"");
        enchants.AddInt(1).AddInt(2).AddInt(3).EndRow();
    }
    Load(g_RaCItemDB, RaCItemDB::TABLE_ENCHANT_ITEMS, enchants);
    Load(g_RaCItemDB, RaCItemDB::TABLE_BELONGINGS, belongings);
    Load(g_RaCItemDB, RaCItemDB::TABLE_CONSUMABLES, consumables);
}

// Compares whole lines, so a text with another colour or number does not count as found.
bool Has(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The recorded chat call for a game text shown in red: Red(1217) holds T1217/1 and the colour
// 0xFF0000. A test for a silent refusal checks that no line at all was recorded.
std::string Red(int text)
{
    return "RaCChatMgr::AddChatMsgToAllLogs(\"T" + std::to_string(text) + "/1\", 0xFF0000)";
}

// The amount an item reference of a request carries (after its 4-byte head).
int64_t RefValue(const RecordedRequest &request)
{
    int64_t value = 0;
    // The reference needs 12 bytes, 4 of head and 8 of value; a shorter body reads as 0. The value
    // starts at offset 4, which need not be aligned for 8 bytes, so it is copied out.
    if (request.body.size() >= 12)
        std::memcpy(&value, request.body.data() + 4, sizeof value);
    return value;
}

// The packed kind and type at the start of a request, to be compared with RaPackItemRef; 0 when
// the body has fewer than 4 bytes.
uint32_t RefHead(const RecordedRequest &request)
{
    uint32_t head = 0;
    if (request.body.size() >= 4)
        std::memcpy(&head, request.body.data(), sizeof head);
    return head;
}

// Puts the trade window with its controls on a test page and lets it work on a real inventory,
// held-items list and item tables, while messages and requests are recorded. A test acts through
// Offer, OfferCount or Click and reads the outcome through Posted, Sent, Text and Refs. The three
// recorders are emptied by reading them, so a result that is needed twice has to be kept in a
// variable.
class RaTradeWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        // Both engine objects get the same counting icon table, so the references taken through
        // either are counted together.
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        m_Engine.SetIIconTexDB(&m_Icons);
        LoadTables();
        MIBase2D *rootNode = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());
        m_Popup = RaTestAddChild(rootNode, new RaCGameCoItemCountFrame, 0, 200, 110);
        m_Pad = RaTestAddChild(rootNode, new RaCGameCoitemCountPopupFrame, 0, 120, 150);
        m_UI.m_Page.AddFrame("RaCGameError2Frame")->Show(false);
        // The window is 600 by 480 and stands at (40, 20), so a point in its coordinates and the
        // same point on the screen have different numbers.
        m_Window = RaTestAddChild(rootNode, new Trade, 0, 600, 480, 40, 20);
        MIBase2D *window = m_Window;
        for (int i = 0; i < Trade::MAX_ENTRIES; ++i)
        {
            m_PartnerSlots[i] =
                RaTestAddChild(window, new RaCRenderStatic, RaCFrameCommon::AddToHexId(Trade::ID_FIRST_PARTNER_SLOT, i),
                               32, 32, 20, 90 + 40 * i);
            m_OwnSlots[i] =
                RaTestAddChild(window, new RaCRenderStatic, RaCFrameCommon::AddToHexId(Trade::ID_FIRST_OWN_SLOT, i), 32,
                               32, 300, 90 + 40 * i);
            m_PartnerNames[i] =
                RaTestAddChild(window, new MEditBox, RaCFrameCommon::AddToHexId(Trade::ID_FIRST_PARTNER_ITEM_NAME, i),
                               150, 20, 60, 90 + 40 * i);
            // AddToHexId counts the last digits in decimal. The own item names start at 0x15417,
            // so index 3 becomes 0x15420; a plain addition would give 0x1541A, which is no control
            // of the window.
            m_OwnNames[i] =
                RaTestAddChild(window, new MEditBox, RaCFrameCommon::AddToHexId(Trade::ID_FIRST_OWN_ITEM_NAME, i), 150,
                               20, 340, 90 + 40 * i);
        }
        // The four boxes are kept in one list because Text looks them up by control id.
        for (int32_t id : {Trade::ID_PARTNER_NAME, Trade::ID_OWN_NAME, Trade::ID_PARTNER_MONEY, Trade::ID_OWN_MONEY})
            m_Boxes.push_back(RaTestAddChild(window, new MEditBox, id, 100, 20, 10, 10));
        m_PartnerMoneyIcon = RaTestAddChild(window, new RaCRenderStatic, Trade::ID_PARTNER_MONEY_ICON, 32, 32, 20, 300);
        m_OwnMoneyIcon = RaTestAddChild(window, new RaCRenderStatic, Trade::ID_OWN_MONEY_ICON, 32, 32, 300, 300);
        m_PartnerReady = RaTestAddChild(window, new MStatic, Trade::ID_PARTNER_READY, 40, 20, 20, 60);
        m_OwnReady = RaTestAddChild(window, new MStatic, Trade::ID_OWN_READY, 40, 20, 300, 60);
        m_OK = RaTestAddChild(window, new MButton, Trade::ID_OK, 60, 20, 200, 450);
        m_Cancel = RaTestAddChild(window, new MButton, Trade::ID_CANCEL, 60, 20, 300, 450);
        RaTestAddChild(window, new MButton, Trade::ID_CLOSE, 20, 20, 570, 4);
        m_UI.m_Page.GetRoot()->SetControl(m_UI.m_Page.GetControl());
        // InitFrame comes after the last child has been added; a control added later would not be
        // there for it to find.
        m_Popup->InitFrame();
        m_Pad->InitFrame();
        m_Window->InitFrame();
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        m_Held.Reset();
        m_Inventory.AppendMoney(1000);
        // Serials 1 to 6 are free, tradable swords that tests can use up one by one. Serial 10 is
        // the bound belonging, and serial 11 is a tradable sword whose second stone is the
        // untradable BAD_STONE.
        for (int serial = 1; serial <= 6; ++serial)
            m_Inventory.AppendBelonging(SWORD, serial, 0, nullptr);
        m_Inventory.AppendBelonging(BOUND, 10, 0, nullptr);
        const int badStones[5] = {0, BAD_STONE, 0, 0, 0};
        m_Inventory.AppendBelonging(SWORD, 11, 0, badStones);
        m_Inventory.AppendConsumable(POTION, 50);
        m_Inventory.AppendConsumable(SEALED, 5);
        m_Inventory.AppendEnchantItem(ENCHANT, 20);
        m_Inventory.AppendEnchantItem(ENCHANT_B, 4);
        m_Window->ResetFrame();
        static_cast<MIBase2D *>(m_Window)->Show(true);
        // Empties the three recorders, so that a test sees only what it causes itself.
        m_UI.Take();
        Posted();
        Sent();
    }
    // The game details and the item tables are global and outlive the fixture, so they are put
    // back here for the next test.
    void TearDown() override
    {
        m_Held.Reset();
        m_Manager.ClearUIObjectSlot(1);
        for (int detail : {0, 7, 8, 14})
            SetGameDetail(detail, 0);
        g_RaCItemDB.Reload();
        // Fields are destroyed in reverse order, which takes m_Icons away before both engines.
        // Their pointers to it are cleared first so that they do not outlast it.
        m_UI.m_Engine.SetIIconTexDB(nullptr);
        m_Engine.SetIIconTexDB(nullptr);
    }

    RaITEMINFO *Money()
    {
        return m_Inventory.GetItemInfo(1, 0);
    }
    // Looks the sword up again on each call, so bLock read after an offer shows the inventory's
    // present state. The pointer leads into the inventory; a test that changes fields or removes
    // the item works on a copy.
    RaITEMINFO *Sword(int serial)
    {
        return m_Inventory.FindItem(2, serial, 0);
    }
    // Finds a stack by kind and type, since stacks have no serial: kind 3 is a consumable, 5 an
    // enchant item.
    RaITEMINFO *Stack(int kind, int type)
    {
        return m_Inventory.FindItem2(kind, type, nullptr);
    }
    // The item as the inventory's right click hands it on.
    void Offer(const RaITEMINFO *item)
    {
        // The point is the screen point that goes with the offer; (500, 300) stands for the place
        // of the click.
        m_Window->OfferItem(item, IDM_STATE_INVENTORY, 500, 300);
    }
    // A stack or money through the count popup: the count the player typed.
    void OfferCount(const RaITEMINFO *item, int64_t count)
    {
        // The offer opens the count popup and the next call plays its answer. Money is answered
        // under MONEY_INDEX and a stack under index 0, the same index for both kinds of stack.
        Offer(item);
        m_Window->OnCountEntered(item->itemCate == 1 ? Trade::MONEY_INDEX : 0, count);
    }
    // Returns the numbers of the posted messages in their order. The whole list is cleared, so
    // calls recorded in another way are dropped as well.
    std::vector<int> Posted()
    {
        std::vector<int> msgs;
        for (const RaMsgCall &call : m_Engine.m_Messages)
            if (call.how == 'P')
                msgs.push_back(call.msg);
        m_Engine.m_Messages.clear();
        return msgs;
    }
    // Hands out the requests recorded since the last call and clears them. Called without using
    // the result, it discards what the preparation of a test has sent.
    std::vector<RecordedRequest> Sent()
    {
        std::vector<RecordedRequest> sent = m_Server.m_Requests;
        m_Server.m_Requests.clear();
        return sent;
    }
    // Takes the requests through Sent, so their bodies are gone afterwards; use Sent when the
    // amounts matter too.
    std::vector<int> SentIds()
    {
        std::vector<int> ids;
        for (const RecordedRequest &r : Sent())
            ids.push_back(r.id);
        return ids;
    }
    // An unknown id gives "(none)", so a mistyped id cannot pass for a box that is empty.
    std::string Text(int32_t id)
    {
        for (MEditBox *box : m_Boxes)
            if (static_cast<MIBase2D *>(box)->GetControlID() == id)
                return RaTestText(box);
        return "(none)";
    }
    // Calls the window's handler directly and goes past the button, so no mouse input is needed.
    void Click(MIBase2D *control)
    {
        m_Window->OnNotify(control, 0x10000);
    }
    // The references held on one icon. An icon that is not in the table counts as 0, and find,
    // unlike the index operator, adds no entry for it.
    int Refs(int kind, int index)
    {
        const auto found = m_Icons.refs.find({kind, index, 0, 0});
        return found == m_Icons.refs.end() ? 0 : found->second;
    }

    SbUIProcessHarness m_UI;
    RaNpcServerEngine m_Engine;
    RaCGameConfigMgr m_Options;
    // Built from the server pointer of m_Engine, so it has to stay declared below it.
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Manager;
    RaCItemDragMgr m_Drag;
    RaCountingIconDB m_Icons;
    RaCUIMarker m_Marker;
    RaCHeldItemList m_Held;
    RaCItemInventory m_Inventory;
    // Covers the text ids that the tests pass to Red.
    SbNamedTexts m_Texts{{1205, 0}, {1206, 0}, {1207, 0}, {1209, 0}, {1210, 0}, {1211, 0},
                         {1213, 0}, {1214, 0}, {1215, 0}, {1216, 0}, {1217, 0}, {1222, 0}};

    // Set in SetUp and not deleted by the fixture.
    Trade *m_Window = nullptr;
    RaCGameCoItemCountFrame *m_Popup = nullptr;
    RaCGameCoitemCountPopupFrame *m_Pad = nullptr;
    RaCRenderStatic *m_PartnerSlots[Trade::MAX_ENTRIES] = {};
    RaCRenderStatic *m_OwnSlots[Trade::MAX_ENTRIES] = {};
    MEditBox *m_PartnerNames[Trade::MAX_ENTRIES] = {};
    MEditBox *m_OwnNames[Trade::MAX_ENTRIES] = {};
    std::vector<MEditBox *> m_Boxes;
    RaCRenderStatic *m_PartnerMoneyIcon = nullptr;
    RaCRenderStatic *m_OwnMoneyIcon = nullptr;
    MStatic *m_PartnerReady = nullptr;
    MStatic *m_OwnReady = nullptr;
    MButton *m_OK = nullptr;
    MButton *m_Cancel = nullptr;
};

// The last two digits of an id count as decimal: 0x15409 is the fifth own slot, and 0x1540A
// belongs to nothing. The own item names run from 0x15417 to 0x15421, so 0x15420 has the index 20
// - 17 = 3.
TEST_F(RaTradeWindowTest, ControlIdsReadTheirHexDigitsAsDecimal)
{
    const struct
    {
        int32_t id;
        Trade::Part part;
        int index;
    } rows[] = {
        {0x15400, Trade::PART_PARTNER_SLOT, 0},
        {0x15404, Trade::PART_PARTNER_SLOT, 4},
        {0x15405, Trade::PART_OWN_SLOT, 0},
        {0x15409, Trade::PART_OWN_SLOT, 4},
        {0x15412, Trade::PART_PARTNER_ITEM_NAME, 0},
        {0x15419, Trade::PART_OWN_ITEM_NAME, 2},
        {0x15420, Trade::PART_OWN_ITEM_NAME, 3},
        {0x15421, Trade::PART_OWN_ITEM_NAME, 4},
        {0x1540A, Trade::PART_NONE, -1},
        {0x15422, Trade::PART_NONE, -1},
        {0x15434, Trade::PART_NONE, -1},
    };
    for (const auto &row : rows)
    {
        int index = -1;
        EXPECT_EQ(row.part, Trade::PartOf(row.id, &index)) << std::hex << row.id;
        // The index is compared only for known ids; what PartOf leaves there for an unknown one is
        // not fixed by this test.
        if (row.part != Trade::PART_NONE)
        {
            EXPECT_EQ(row.index, index) << std::hex << row.id;
        }
    }
}

// Two offers of 300 and 200 go out as 300 and 200, not as 300 and 500: a request carries the
// addition, while the window and the held money carry the total of 500.
TEST_F(RaTradeWindowTest, MoneyIsOfferedByTheAmountJustAddedAndHeldInTotal)
{
    // Offers are accepted only once the partner has joined; before that an item is answered with
    // 1215.
    m_Window->OnPartnerAttend();
    Sent();
    OfferCount(Money(), 300);
    EXPECT_EQ(1000, m_Popup->GetMaximum()) << "the popup offers all the money";
    OfferCount(Money(), 200);
    EXPECT_EQ(700, m_Popup->GetMaximum()) << "what is held is not offered again";
    const std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(2u, sent.size());
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ(MSG_ITEM_PLUS, sent[i].id);
        EXPECT_EQ(32u, sent[i].body.size()) << "the reference with its stone slots";
        // Only the top byte, which holds the kind, is compared. The lower three bytes of a money
        // reference are left open.
        EXPECT_EQ(RaPackItemRef(1, 0), RefHead(sent[i]) & 0xFF000000u);
    }
    EXPECT_EQ(300, RefValue(sent[0]));
    EXPECT_EQ(200, RefValue(sent[1]));
    EXPECT_EQ(500, m_Window->GetOwnMoney());
    EXPECT_EQ("500", Text(Trade::ID_OWN_MONEY));
    // The inventory shows what is still free: 1000 - 300 - 200 = 500.
    EXPECT_EQ(500, Money()->count) << "500 held";
    EXPECT_EQ(1, m_OwnMoneyIcon->m_IconHolder.m_nKind);
    EXPECT_EQ(0, m_PartnerMoneyIcon->m_IconHolder.m_nKind) << "no partner money, no icon";
    EXPECT_TRUE(Has(m_UI.Take(), "PlayUISound(5)"));
    EXPECT_EQ((std::vector<int>{223, 223, 223, 223}), Posted()) << "each popup opening and each offer";
    // A count of 0 (the popup's empty field) offers nothing; a count above what is left is cut.
    OfferCount(Money(), 0);
    EXPECT_TRUE(Sent().empty());
    OfferCount(Money(), 1'000'000);
    const std::vector<RecordedRequest> cut = Sent();
    ASSERT_EQ(1u, cut.size());
    EXPECT_EQ(500, RefValue(cut[0]));
    // 500 were held already, so the million is cut to the remaining 500 and the whole 1000 is on
    // offer.
    EXPECT_EQ(1000, m_Window->GetOwnMoney());
    // All of it held: the money entry is held whole and refused silently; asked, it has none (1222).
    m_UI.Take();
    Offer(Money());
    EXPECT_TRUE(m_UI.Take().empty());
    EXPECT_EQ(1, m_Window->IsUntradable(Money()));
    EXPECT_TRUE(Has(m_UI.Take(), Red(1222)));
    EXPECT_TRUE(Sent().empty());
}

// The limit of five concerns different entries, not amounts. Potions, gems and three swords fill
// the list; a sixth item is refused, but a stack that is already listed can still be raised.
TEST_F(RaTradeWindowTest, FiveEntriesAtMostButKnownStacksStillGrow)
{
    m_Window->OnPartnerAttend();
    OfferCount(Stack(3, POTION), 10);
    OfferCount(Stack(5, ENCHANT), 3);
    for (int serial = 1; serial <= 3; ++serial)
        Offer(Sword(serial));
    ASSERT_EQ(5u, m_Window->GetOwnEntries().size());
    EXPECT_EQ(5u, Sent().size()) << "each offer sent once";
    m_UI.Take();
    Posted();
    // A sixth different item of each kind: 1216, nothing sent, no 254.
    for (RaITEMINFO *item : {Sword(4), Stack(5, ENCHANT_B), Stack(3, SEALED)})
    {
        Offer(item);
        const std::vector<std::string> lines = m_UI.Take();
        EXPECT_TRUE(Has(lines, Red(1216))) << item->itemType;
        // SEALED has the no-trade bit as well, yet only 1216 is reported: with a full list the
        // limit is answered ahead of the restriction.
        EXPECT_FALSE(Has(lines, Red(1217))) << item->itemType;
    }
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(Sent().empty());
    // More of the potion and the enchant item is taken with five entries.
    OfferCount(Stack(3, POTION), 5);
    OfferCount(Stack(5, ENCHANT), 2);
    const std::vector<RecordedRequest> more = Sent();
    ASSERT_EQ(2u, more.size());
    // The count of a stack is compared in the low 32 bits of the value; the upper half is masked
    // out and not tested.
    EXPECT_EQ(5, RefValue(more[0]) & 0xFFFFFFFF);
    EXPECT_EQ(2, RefValue(more[1]) & 0xFFFFFFFF);
    ASSERT_EQ(5u, m_Window->GetOwnEntries().size());
    // The additions are merged into the entries at their old places: 10 + 5 = 15 potions stay
    // first and 3 + 2 = 5 gems second. Of the 50 potions in the inventory 35 are left free.
    EXPECT_EQ(15, m_Window->GetOwnEntries()[0].count);
    EXPECT_EQ(5, m_Window->GetOwnEntries()[1].count);
    EXPECT_EQ(35, Stack(3, POTION)->count);
    EXPECT_EQ(1, Sword(1)->bLock) << "a belonging is held whole";
    // Slots follow the order of the offers, so the second one shows the gem.
    EXPECT_EQ(ENCHANT, m_OwnSlots[1]->m_IconHolder.m_nIndex);
    EXPECT_EQ(5, m_OwnSlots[1]->m_IconHolder.m_nKind);
}

// There are three ways to be refused: an equipped or held item without a word, money of 0 with
// 1222, and an item that may not be traded with 1217 and message 254. An item with no record
// counts as untradable.
TEST_F(RaTradeWindowTest, UntradableItemsAreRefusedByKind)
{
    RaITEMINFO noMoney;
    noMoney.itemCate = 1;
    // The flags are set on copies, so the inventory's own sword stays free for the row that
    // expects it to be tradable.
    RaITEMINFO equipped = *Sword(1);
    equipped.bEquip = 1;
    RaITEMINFO held = *Sword(1);
    held.bLock = 1;
    // Type 199 has no row in the belonging table.
    RaITEMINFO missing;
    missing.itemCate = 2, missing.itemType = 199;
    RaITEMINFO unknown;
    unknown.itemCate = 3, unknown.itemType = UNKNOWN, unknown.count = 5;
    RaITEMINFO quest;
    quest.itemCate = 4, quest.itemType = 400, quest.count = 1;
    const struct
    {
        const char *what;
        const RaITEMINFO *item;
        int refused;
        int text;  // 0 none
        bool drop; // 254 posted
    } rows[] = {
        {"money of 0", &noMoney, 1, 1222, false},
        {"money", Money(), 0, 0, false},
        {"equipped", &equipped, 1, 0, false},
        {"held", &held, 1, 0, false},
        {"no-trade bit", Sword(10), 1, 1217, true},
        {"untradable stone", Sword(11), 1, 1217, true},
        {"missing belonging", &missing, 1, 1217, true},
        {"tradable belonging", Sword(1), 0, 0, false},
        {"consumable with the bit", Stack(3, SEALED), 1, 1217, true},
        {"consumable without a record", &unknown, 1, 1217, true},
        {"consumable", Stack(3, POTION), 0, 0, false},
        {"enchant item", Stack(5, ENCHANT), 0, 0, false},
        {"quest item", &quest, 1, 1217, true},
    };
    for (const auto &row : rows)
    {
        // Clears the traces of the previous row, so that each row is judged alone.
        m_UI.Take();
        Posted();
        EXPECT_EQ(row.refused, m_Window->IsUntradable(row.item)) << row.what;
        const std::vector<std::string> lines = m_UI.Take();
        if (row.text)
        {
            EXPECT_TRUE(Has(lines, Red(row.text))) << row.what;
        }
        else
        {
            // For accepted items and silent refusals alike, no screen call of any kind may have
            // been recorded.
            EXPECT_TRUE(lines.empty()) << row.what;
        }
        EXPECT_EQ(row.drop ? std::vector<int>{254} : std::vector<int>{}, Posted()) << row.what;
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RaTradeWindowTest, OfferItemNeedsTheDragStateAFreeItemAndTheDropArea)
{
    // Before the partner joins a proposal by drop: 1215, nothing sent.
    m_Window->SetWaitingItem(Sword(1));
    m_Window->BringToFront();
    EXPECT_FALSE(static_cast<MIBase2D *>(m_OK)->IsEnabled()) << "OK waits for the partner";
    Offer(Sword(2));
    EXPECT_TRUE(Has(m_UI.Take(), Red(1215)));
    EXPECT_TRUE(Sent().empty());
    m_Window->OnPartnerAttend();
    // The partner's arrival enables the button by itself; the test makes no further refresh.
    EXPECT_TRUE(static_cast<MIBase2D *>(m_OK)->IsEnabled());

    // Copies of one free sword, each with a single flag set, so a refusal can be traced to that
    // flag.
    RaITEMINFO inUse = *Sword(2), equipped = *Sword(2), held = *Sword(2);
    inUse.bWear = 1, equipped.bEquip = 1, held.bLock = 1;
    for (const RaITEMINFO *item : {&inUse, &equipped, &held})
        Offer(item);
    // The right item in the wrong drag state, and no item at all, are both ignored without a text.
    m_Window->OfferItem(Sword(2), IDM_STATE_INVENTORY2, 500, 300);
    m_Window->OfferItem(nullptr, IDM_STATE_INVENTORY, 500, 300);
    EXPECT_TRUE(m_UI.Take().empty());
    EXPECT_TRUE(Sent().empty());

    // The drop area's edges, in the window's coordinates; the offer's point is the screen's.
    const struct
    {
        // The bounds belong to the area: x from 289 to 558 and y from 83 to 448. The next four
        // points lie one pixel outside on each side, and the last lies inside but comes with the
        // wrong state.
        POINT at;
        IDM_STATE state;
        bool offered;
    } drops[] = {
        {{289, 83}, IDM_STATE_INVENTORY, true},    {{558, 448}, IDM_STATE_INVENTORY, true},
        {{288, 200}, IDM_STATE_INVENTORY, false},  {{559, 200}, IDM_STATE_INVENTORY, false},
        {{400, 82}, IDM_STATE_INVENTORY, false},   {{400, 449}, IDM_STATE_INVENTORY, false},
        {{400, 200}, IDM_STATE_INVENTORY2, false},
    };
    // A sword that was offered is held and would be refused the next time, so the serial moves on
    // only after a successful drop. Swords 2 and 3 are used up, and the refused drops share sword
    // 4.
    int serial = 2;
    for (const auto &drop : drops)
    {
        // The drag manager keeps a pointer to the item, so the copy has to live until the drop is
        // over.
        RaITEMINFO dragged = *Sword(serial);
        m_Drag.SetDragItem(&dragged);
        m_Drag.SetState(drop.state);
        m_Window->OnLButtonUp(&drop.at);
        EXPECT_EQ(nullptr, m_Drag.GetDragItem()) << "the drop clears the dragged item";
        // A drop inside sends exactly one request; reading it here also clears it for the next
        // point.
        EXPECT_EQ(drop.offered ? 1u : 0u, Sent().size()) << drop.at.x << "," << drop.at.y;
        if (drop.offered)
            ++serial;
    }
    // A stack dropped opens the popup at the screen point.
    RaITEMINFO potion = *Stack(3, POTION);
    m_Drag.SetDragItem(&potion);
    m_Drag.SetState(IDM_STATE_INVENTORY);
    const POINT inside = {300, 100};
    m_Window->OnLButtonUp(&inside);
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Popup)->IsVisible());
    EXPECT_EQ(50, m_Popup->GetMaximum());
}

// Time passes between choosing an item and offering it, and the server can remove the item
// meanwhile. Both ways are tried: a count typed into the popup, and an item waiting for the
// partner.
TEST_F(RaTradeWindowTest, AnOfferedStackThatLeftTheInventoryIsNotOffered)
{
    m_Window->OnPartnerAttend();
    Offer(Stack(3, POTION));
    // The server takes the potions away while the popup is open.
    m_Inventory.DropConsumable(POTION, 50);
    {
        DebugCapture quiet;
        // The count of 5 was allowed when the popup opened with 50 potions, but the answer must be
        // judged by the inventory as it is now.
        m_Window->OnCountEntered(0, 5);
    }
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(m_Window->GetOwnEntries().empty());
    // A waiting item gone by the partner's arrival is not offered either.
    m_Window->ResetFrame();
    // A copy, because the inventory's own sword is removed two lines below.
    const RaITEMINFO sword = *Sword(6);
    m_Window->SetWaitingItem(&sword);
    m_Inventory.DropBelonging(SWORD, 6, 0);
    m_Window->OnPartnerAttend();
    {
        DebugCapture quiet;
        m_Window->OfferWaitingItem(10, 10);
    }
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(m_Window->GetOwnEntries().empty());
}

// An OK applies to the goods as they stand, so a change on either side takes both OKs back and
// both players have to confirm again.
TEST_F(RaTradeWindowTest, OffersAndBasketsClearBothReadyMarksAndOKIsSentOnce)
{
    m_Window->OnPartnerAttend();
    m_Window->SetPartnerName("Bob");
    Click(m_OK);
    Click(m_OK);
    EXPECT_EQ((std::vector<int>{MSG_OK}), SentIds()) << "OK twice sends one";
    EXPECT_TRUE(static_cast<MIBase2D *>(m_OwnReady)->IsVisible());
    // With both OKs given the window asks for the final confirmation, naming the partner. This
    // happens on the second OK, whichever side it comes from.
    m_Window->OnPartnerOK();
    EXPECT_TRUE(static_cast<MIBase2D *>(m_PartnerReady)->IsVisible());
    EXPECT_TRUE(Has(m_UI.Take(), "RaCGameError2Frame::AskEndTrade(RaCGameError2Frame, \"Bob\")"));
    EXPECT_TRUE(Sent().empty()) << "the partner's OK sends nothing more";

    // A change on the own side: both flags and both marks must go, not just the player's own.
    Offer(Sword(1));
    EXPECT_EQ(0, m_Window->GetOwnOK());
    EXPECT_EQ(0, m_Window->GetPartnerOK());
    EXPECT_FALSE(static_cast<MIBase2D *>(m_OwnReady)->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(m_PartnerReady)->IsVisible());
    Sent();

    // The same two OKs in the opposite order.
    m_Window->OnPartnerOK();
    Click(m_OK);
    EXPECT_TRUE(Has(m_UI.Take(), "RaCGameError2Frame::AskEndTrade(RaCGameError2Frame, \"Bob\")"))
        << "asked when the own OK comes second too";
    RaITEMINFO basket[1];
    // A change on the partner's side, which has to clear the flags in the same way.
    basket[0].itemCate = 3, basket[0].itemType = POTION, basket[0].count = 2;
    m_Window->SetPartnerItems(basket, 1);
    EXPECT_EQ(0, m_Window->GetOwnOK());
    EXPECT_EQ(0, m_Window->GetPartnerOK());

    // Hiding clears the own OK flag, unpins the tooltip and lets the popup go.
    Click(m_OK);
    EXPECT_EQ(1, m_Window->GetOwnOK());
    RaCToolTipMgr *tips = GetToolTipMgr();
    ASSERT_NE(nullptr, tips);
    // Set by hand, so that the enabled tooltips found after hiding are the window's doing.
    tips->ToolTipSetDisabled(true);
    // Money opens the popup and is left unanswered, so the window is hidden with a question still
    // open.
    Offer(Money());
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Popup)->IsVisible());
    static_cast<MIBase2D *>(m_Window)->Show(false);
    EXPECT_EQ(0, m_Window->GetOwnOK());
    EXPECT_FALSE(tips->IsDisabled());
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Popup)->IsVisible()) << "detached: the popup hides";
}

// The partner's items need icon references of their own, and these have to be given back when the
// basket shrinks or the window closes.
TEST_F(RaTradeWindowTest, ThePartnersBasketShowsAtMostFiveWithIconsTakenAndGivenBack)
{
    RaITEMINFO basket[7];
    // Types alternate between SWORD at even and BOUND at odd places, with serials from 50 to 56.
    for (int i = 0; i < 7; ++i)
        basket[i].itemCate = 2, basket[i].itemType = SWORD + (i % 2), basket[i].itemSN = 50 + i;
    m_Window->SetPartnerItems(basket, 7);
    EXPECT_EQ(5u, m_Window->GetPartnerItems().size());
    const int swordRefs = Refs(2, SWORD);
    // Of the five items shown, those at 0, 2 and 4 are swords, so three references are the least
    // there can be.
    EXPECT_GE(swordRefs, 3) << "the window's and the slots' references";
    m_Window->SetPartnerMoney(1234567);
    EXPECT_EQ("1,234,567", Text(Trade::ID_PARTNER_MONEY));
    EXPECT_EQ(1, m_PartnerMoneyIcon->m_IconHolder.m_nKind);
    EXPECT_EQ(SWORD + 1, m_PartnerSlots[1]->m_IconHolder.m_nIndex);
    // A shorter basket gives back what it no longer shows; a count below 0 or no items is empty.
    m_Window->SetPartnerItems(basket, 1);
    // Only the sword at place 0 is left, so the references on BOUND, which places 1 and 3 had
    // needed, must fall to 0.
    EXPECT_EQ(1u, m_Window->GetPartnerItems().size());
    EXPECT_EQ(0, Refs(2, SWORD + 1)) << "neither the window nor an empty slot keeps one";
    m_Window->SetPartnerItems(basket, -3);
    EXPECT_TRUE(m_Window->GetPartnerItems().empty());
    // A null list is treated as empty even though the count says 4.
    m_Window->SetPartnerItems(nullptr, 4);
    EXPECT_TRUE(m_Window->GetPartnerItems().empty());
    m_Window->SetPartnerItems(basket, 5);
    m_Window->FinishFrame();
    // Counts over all icons, so a single reference left behind by any slot or money icon is
    // noticed.
    EXPECT_EQ(0, m_Icons.Held()) << "the close gives every icon back";
}

// Checks the icon holders straight after SetUp, before any item is shown: the size has to come
// from preparing the window, not from the first icon placed.
TEST_F(RaTradeWindowTest, EverySlotAndMoneyIconIsDrawnAtItsControlsSize)
{
    // An icon is drawn at its holder's size: a holder left at none draws no item in the window.
    std::vector<RaCRenderStatic *> icons(std::begin(m_PartnerSlots), std::end(m_PartnerSlots));
    icons.insert(icons.end(), std::begin(m_OwnSlots), std::end(m_OwnSlots));
    icons.push_back(m_PartnerMoneyIcon);
    icons.push_back(m_OwnMoneyIcon);
    for (RaCRenderStatic *icon : icons)
    {
        // The expected size is read from the control itself, so the test still holds when the
        // layout of the fixture changes.
        RECT rect = {};
        icon->GetRect(&rect);
        EXPECT_EQ(rect.right - rect.left, icon->m_IconHolder.m_nDrawWidth) << icon->GetControlID();
        EXPECT_EQ(rect.bottom - rect.top, icon->m_IconHolder.m_nDrawHeight) << icon->GetControlID();
    }
}

// FinishTrade is the yes and CloseTrade the no. The yes sends the end request and gives the held
// items back but leaves the window open; only the close posts the messages that unload the page.
TEST_F(RaTradeWindowTest, BothOKThenYesEndsAndNoCancels)
{
    // The trade has to be marked as open, because a close sends the cancel request and text 1214
    // only then.
    m_Window->SetTradeOpen(1);
    m_Window->OnPartnerAttend();
    Offer(Sword(1));
    OfferCount(Money(), 100);
    Sent();
    m_Window->FinishTrade();
    EXPECT_EQ((std::vector<int>{MSG_END}), SentIds());
    EXPECT_FALSE(static_cast<MIBase2D *>(m_OK)->IsEnabled());
    // Held items are released as soon as the end is requested, without waiting for the answer.
    EXPECT_EQ(0, Sword(1)->bLock) << "everything held given back";
    EXPECT_EQ(1000, Money()->count);
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Window)->IsVisible()) << "the window stays until the server's answer";

    // No: the trade is cancelled with 1214, the page unloaded.
    m_UI.Take();
    Posted();
    // Called on the same window after the yes: the trade still counts as open, so the cancel goes
    // out.
    m_Window->CloseTrade();
    EXPECT_EQ((std::vector<int>{MSG_CANCEL}), SentIds());
    EXPECT_TRUE(Has(m_UI.Take(), Red(1214)));
    EXPECT_EQ((std::vector<int>{223, 238}), Posted());
}

// Closes a window that holds a sword, 20 potions and an open money question, and checks that
// nothing of it remains. With the trade not open the server is told nothing and the player sees no
// cancel text.
TEST_F(RaTradeWindowTest, TheCloseGivesEverythingBackAndBeforeTheOpenCancelsNothing)
{
    // Values other than 0, so that the zeros expected below can come only from the close.
    for (int detail : {7, 8, 14})
        SetGameDetail(detail, 3);
    m_Window->OnPartnerAttend();
    // Set after the partner has joined: offers are accepted, but the trade does not count as open.
    m_Window->SetTradeOpen(0);
    Offer(Sword(1));
    OfferCount(Stack(3, POTION), 20);
    // Left without an answer, so the count popup is still open when Cancel is clicked.
    Offer(Money());
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Popup)->IsVisible());
    m_Pad->MoveTo(0, 0);
    Sent();
    m_UI.Take();
    Posted();
    Click(m_Cancel);
    EXPECT_TRUE(Sent().empty()) << "not open: no cancel";
    const std::vector<std::string> lines = m_UI.Take();
    EXPECT_TRUE(Has(lines, "PlayUISound(3)"));
    EXPECT_FALSE(Has(lines, Red(1214)));
    EXPECT_EQ((std::vector<int>{223, 238}), Posted());
    for (int detail : {7, 8, 14})
        EXPECT_EQ(0, GetGameDetail(detail)) << detail;
    EXPECT_EQ(0, Sword(1)->bLock);
    // The 20 potions held are free again, 30 + 20 = 50.
    EXPECT_EQ(50, Stack(3, POTION)->count);
    EXPECT_EQ(0u, m_Held.GetCount());
    EXPECT_TRUE(m_Window->GetOwnEntries().empty());
    EXPECT_EQ(0, m_Window->GetOwnMoney());
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Popup)->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(m_Pad)->IsVisible());
    // The popup no longer answers the closed window.
    m_Window->OnCountEntered(Trade::MONEY_INDEX, 10);
    EXPECT_TRUE(Sent().empty());
}

// Own and partner slots ask for their tooltips in the same way. The sword gets the status tooltip
// and the potion the plain description, both anchored to the window rather than to the slot.
TEST_F(RaTradeWindowTest, TooltipsForBothSidesSlotsStandAtTheWindowsPoint)
{
    // Not handed to the window, though the window's answer is read from it below; it has to exist
    // before the tooltip is requested.
    RaCItemDescData data;
    MIBase2D *root = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());
    auto *status = RaTestAddChild(root, new RaCGameItemCommonStatusDescFrame, 0, 240, 132);
    status->InitFrame();
    auto *desc = RaTestAddChild(root, new RaCGameItemDescFrame, 0, 200, 100);
    desc->InitFrame();
    m_Window->OnPartnerAttend();
    Offer(Sword(1));
    RaITEMINFO basket[1];
    basket[0].itemCate = 3, basket[0].itemType = POTION, basket[0].count = 2;
    m_Window->SetPartnerItems(basket, 1);
    // The casts to the common tooltip class give both tuples the same type, which the list needs.
    for (auto [slot, tip, type] : {std::tuple{m_OwnSlots[0], static_cast<RaCCustomToolTip *>(status), int{SWORD}},
                                   std::tuple{m_PartnerSlots[0], static_cast<RaCCustomToolTip *>(desc), int{POTION}}})
    {
        // A new request for each slot, so an answer left over from the first cannot satisfy the
        // second.
        RaSToolTipRequest request;
        m_Window->PrepareToolTip(slot, &request);
        EXPECT_TRUE(request.bShow) << type;
        EXPECT_EQ(tip, request.pToolTip) << type;
        EXPECT_EQ(static_cast<MIBase2D *>(m_Window), request.pAnchor);
        EXPECT_EQ(255, request.nPlacement);
        EXPECT_EQ(566, request.ptOffset.x);
        EXPECT_EQ(84, request.ptOffset.y);
    }
    // The potion was asked for last, but this data still describes the sword: the request for the
    // plain tooltip does not replace it.
    EXPECT_EQ(SWORD, data.m_Item.itemType);
    EXPECT_EQ(15, data.m_nSide);
    RaSToolTipRequest none;
    // Only the first own slot is filled, so index 3 has nothing to describe.
    m_Window->PrepareToolTip(m_OwnSlots[3], &none);
    EXPECT_FALSE(none.bShow) << "an empty slot asks for nothing";
}

// ---- one exchange through the trade process -------------------------------------------------------

class RaTradeExchangeTest : public RaTradeWindowTest
{
  protected:
    void SetUp() override
    {
        // The base part builds the page and the window that the process is connected to here, so
        // it has to run first.
        RaTradeWindowTest::SetUp();
        m_Process.SetGameControl(m_UI.m_Page.GetControl());
        // The plug-in level's fills, for the rows the process calls into the window.
        RaUICALLS &c = g_RaUICalls;
        // The fills capture nothing, which lets them become plain function pointers. They reach
        // the window only through the frame they are given.
        c.pfnRaCGameAvatarItemTradeFrameSetOtherName = [](RaCFrameCommon *f, const char *n) {
            W(f)->SetPartnerName(n);
        };
        c.pfnRaCGameAvatarItemTradeFrameSetMyName = [](RaCFrameCommon *f, const char *n) { W(f)->SetOwnName(n); };
        c.pfnRaCGameAvatarItemTradeFrameSetOtherCharId = [](RaCFrameCommon *f, int id) { W(f)->SetPartnerId(id); };
        c.pfnRaCGameAvatarItemTradeFrameOnTradeOpened = [](RaCFrameCommon *f) { W(f)->OnPartnerAttend(); };
        c.pfnRaCGameAvatarItemTradeFrameSetOtherBasket = [](RaCFrameCommon *f, const RaITEMINFO *items, int n) {
            W(f)->SetPartnerItems(items, n);
        };
        c.pfnRaCGameAvatarItemTradeFrameSetOtherMoney = [](RaCFrameCommon *f, int64_t m) { W(f)->SetPartnerMoney(m); };
        c.pfnRaCGameAvatarItemTradeFrameOnOtherConfirm = [](RaCFrameCommon *f) { W(f)->OnPartnerOK(); };
        c.pfnRaCGameAvatarItemTradeFrameReleaseFrame = [](RaCFrameCommon *f) { W(f)->FinishFrame(); };
        // Tells the process whether the window still keeps an item from a proposal by drop.
        c.pfnRaCGameAvatarItemTradeFrameGetCountDialogFlag = [](RaCFrameCommon *f) {
            return W(f)->GetWaitingItemFlag();
        };
        // Answered with the present visibility, as 1 or 0.
        c.pfnRaCGameAvatarItemTradeFrameGetShownOnce = [](RaCFrameCommon *f) {
            return static_cast<MIBase2D *>(W(f))->IsVisible() ? 1 : 0;
        };
        // The second frame is not used; the two distances go on to the window, which opens the
        // popup for its waiting item.
        c.pfnRaCGameAvatarItemTradeFramePlaceCountDialog = [](RaCFrameCommon *f, RaCFrameCommon *, int dx, int dy) {
            W(f)->OfferWaitingItem(dx, dy);
        };
    }
    // Gives null for a frame of another class. The fills use the result directly, so they have to
    // be called with the trade window.
    static Trade *W(RaCFrameCommon *frame)
    {
        return dynamic_cast<Trade *>(frame);
    }
    // Builds a received message of type T, lets fill set its fields and hands it to the process,
    // which has to answer 0. Fields that fill does not touch stay as SbReceived made them.
    template <class T, class F> void Deliver(F fill)
    {
        SbReceived<T> msg;
        fill(*msg.operator->());
        EXPECT_EQ(0, m_Process.ProcessMessage(msg.Get()));
    }
    // For messages whose fields do not matter; T has to be named, since there is no argument to
    // derive it from.
    template <class T> void Deliver()
    {
        Deliver<T>([](T &) {});
    }

    RaCTradeEventProcess m_Process;
};

// Follows one trade through all its stages: a dropped stack waits for the partner, the partner
// joins, both sides offer and confirm, and the server reports the completion. Each stage depends
// on the state the one before has left.
TEST_F(RaTradeExchangeTest, AProposalByDropRunsToTheServersCompletion)
{
    // The proposal by drop: the window reset, the dragged consumable kept by the window.
    m_Window->ResetFrame();
    // A copy with the full count of 50, which the popup later offers as its maximum.
    RaITEMINFO dragged = *Stack(3, POTION);
    ASSERT_EQ(0, m_Window->IsUntradable(&dragged));
    m_Window->SetWaitingItem(&dragged);
    m_Window->BringToFront();
    EXPECT_FALSE(static_cast<MIBase2D *>(m_OK)->IsEnabled());
    Sent();
    Posted();

    // The partner joins: the window is not reset, the popup for the waiting stack opens centred.
    const POINT corner = {30, 40};
    // Moved away from the place SetUp gave it, so the popup has to be centred on the present
    // position.
    static_cast<MIBase2D *>(m_Window)->SetPosition(&corner);
    const int partner = m_Engine.Add(new QxCObject);
    SetGameDetail(0, m_Engine.Add(new QxCObject));
    Deliver<RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_ATTEND_NTF>([&](auto &m) { m.idCharOther = partner; });
    EXPECT_EQ(partner, m_Window->GetPartnerId());
    // The test has not opened the trade itself; the message about the partner does it.
    EXPECT_EQ(1, m_Window->IsTradeOpen());
    EXPECT_TRUE(static_cast<MIBase2D *>(m_OK)->IsEnabled());
    EXPECT_EQ(1, GetGameDetail(8));
    EXPECT_TRUE(static_cast<MIBase2D *>(m_Popup)->IsVisible());
    EXPECT_EQ(50, m_Popup->GetMaximum());
    // The popup measures 200 by 110 and the window 600 by 480, so it must stand at (30 + 200, 40 +
    // 185) = (230, 225).
    POINT at = {};
    static_cast<MIBase2D *>(m_Popup)->GetPosition(&at);
    EXPECT_EQ(30 + (600 - 200) / 2, at.x) << "centred on the window";
    EXPECT_EQ(40 + (480 - 110) / 2, at.y);
    // The popup is already open for the waiting stack, so the count is answered without another
    // offer.
    m_Window->OnCountEntered(0, 7);
    Offer(Sword(1));
    OfferCount(Money(), 250);
    const std::vector<RecordedRequest> offers = Sent();
    // The requests keep the order of the offers: potions, sword, money.
    ASSERT_EQ(3u, offers.size());
    EXPECT_EQ(RaPackItemRef(3, POTION), RefHead(offers[0]));
    EXPECT_EQ(7, RefValue(offers[0]) & 0xFFFFFFFF);
    EXPECT_EQ(RaPackItemRef(2, SWORD), RefHead(offers[1]));
    // For a belonging the value of the reference is its serial, where a stack has its count and
    // money its amount.
    EXPECT_EQ(1, RefValue(offers[1])) << "the sword's serial";
    EXPECT_EQ(250, RefValue(offers[2]));

    // The partner's basket: two references, one that does not convert.
    Deliver<RaCSvrEvent_MSG_GAME_TRADE_OTHER_SIDE_BASKET_INFO_NTF>([](auto &m) {
        // Entry 1 is left out between two filled ones, so the conversion must pass over a gap and
        // not stop there.
        m.item[0].head = static_cast<int32_t>(RaPackItemRef(3, POTION));
        m.item[0].value = 4;
        m.item[2].head = static_cast<int32_t>(RaPackItemRef(2, SWORD));
        m.item[2].value = 77;
        m.money = 900;
    });
    // The gap is closed up: two items in a row, not three with an empty one.
    EXPECT_EQ(2u, m_Window->GetPartnerItems().size());
    EXPECT_EQ(900, m_Window->GetPartnerMoney());
    EXPECT_EQ("900", Text(Trade::ID_PARTNER_MONEY));

    // Both OK, then Yes.
    m_UI.Take();
    Click(m_OK);
    Deliver<RaCSvrEvent_MSG_GAME_TRADE_OK_NTF>();
    EXPECT_TRUE(Has(m_UI.Take(), "RaCGameError2Frame::AskEndTrade(RaCGameError2Frame, \"\")"));
    m_Window->FinishTrade();
    EXPECT_EQ((std::vector<int>{MSG_OK, MSG_END}), SentIds());

    // The server's completion closes the window and unloads the page.
    Posted();
    Deliver<RaCSvrEvent_MSG_GAME_TRADE_COMPLETE_NTF>();
    EXPECT_TRUE(Has(m_UI.Take(), Red(1213)));
    const std::vector<int> posted = Posted();
    // Looks for 238 among the posted messages and leaves open what else is posted with it.
    EXPECT_NE(posted.end(), std::find(posted.begin(), posted.end(), 238));
    EXPECT_TRUE(m_Window->GetPartnerItems().empty());
    EXPECT_EQ(0, m_Icons.Held());
    EXPECT_EQ(0, GetGameDetail(8));
    // The completion takes nothing from the inventory by itself: the 7 potions held are given
    // back, 43 + 7 = 50.
    EXPECT_EQ(50, Stack(3, POTION)->count);
}

// Whatever the reason, a failure leaves the same state behind as a close; only the text differs,
// and its number does not follow the order of the reasons.
TEST_F(RaTradeExchangeTest, EachFailureClosesTheWindowWithItsText)
{
    const struct
    {
        int reason;
        int text;
    } rows[] = {{1, 1206}, {2, 1207}, {3, 1205}, {4, 1210}, {5, 1211}, {6, 1209}};
    for (const auto &row : rows)
    {
        // The failure before has closed the window, so each round opens it afresh and lets the
        // partner join again.
        m_Window->ResetFrame();
        m_Window->OnPartnerAttend();
        // The same sword serves in each round, which works only because every failure gives it
        // back.
        Offer(Sword(2));
        // Set to 1 so that the 0 checked below is the work of the close.
        SetGameDetail(14, 1);
        m_UI.Take();
        Posted();
        Deliver<RaCSvrEvent_MSG_GAME_TRADE_FAILED_NTF>([&](auto &m) { m.reason = row.reason; });
        EXPECT_TRUE(Has(m_UI.Take(), Red(row.text))) << row.reason;
        const std::vector<int> posted = Posted();
        EXPECT_NE(posted.end(), std::find(posted.begin(), posted.end(), 238)) << row.reason;
        EXPECT_EQ(0, Sword(2)->bLock) << row.reason;
        EXPECT_TRUE(m_Window->GetOwnEntries().empty()) << row.reason;
        EXPECT_EQ(0, GetGameDetail(14)) << row.reason;
    }
}
} // namespace
