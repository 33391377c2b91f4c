// The trade cart and the crystal window on a page of the tests beside the real buy, sell and
// inventory windows and the stack-count popup: belongings, consumables (crystal kinds 7 to 11 and
// sell flags) and enchant items (crystals and books) written with the table writer, the own
// inventory in UI object slot 1 with the held-items list, requests as bytes through the recording
// server object (-8), the NPC line read from its state and the posted messages from the engine.
#include "RaCGameCrystalFrame.h"
#include "RaCGameTradeCartFrame.h"

#include "RaCGameCoItemCountFrame.h"
#include "RaCGameInvenFrame.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameSkillItemDescFrame.h"
#include "RaCItemDescData.h"
#include "RaCToolTipMgr.h"
#include "RaCGameNPCItemBuyFrame.h"
#include "RaCGameNPCItemSellFrame.h"
#include "RaCHeldItemList.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCRenderItemDesc.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameDetails.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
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
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using Cart = RaCGameTradeCartFrame;
using Crystal = RaCGameCrystalFrame;
using Buy = RaCGameNPCItemBuyFrame;
using Sell = RaCGameNPCItemSellFrame;
using Bytes = std::vector<uint8_t>;

// Keeps the base engine's record of a message, then hands a message for -8 on to the recording
// server and returns that server's answer. Messages to other receivers return 0, and so do
// messages to -8 while m_pServer is null.
class ServerEngine : public RaTestEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // The base call comes first and its result is dropped, so a message meant for the server
        // also appears in m_Messages, where Posted() can find it.
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        return receiver == -8 && m_pServer ? m_pServer->MessageProc(sender, msg, param, value1, value2) : 0;
    }
    QxIObject *m_pServer = nullptr;
};

// The numbers carry rules. A crystal piece's id is 200 plus its kind, which the loop in LoadTables
// builds on, and FILLER needs the 30 ids from 300 to 329 free. GEM, BOOK, CRYSTAL and
// OTHER_CRYSTAL share one table, so their ids must differ.
enum : int32_t
{
    NPC = 31,
    SWORD = 100,       // belonging, sellable
    BOUND_SWORD = 101, // belonging with sell flag 2
    POTION = 200,      // consumable, sellable
    BOUND_POTION = 201,
    PIECE_7 = 207, // crystal pieces of kinds 7 to 11
    PIECE_8 = 208,
    PIECE_9 = 209,
    PIECE_10 = 210,
    PIECE_11 = 211,
    PIECE_9B = 219,      // a second piece of kind 9
    PLAIN = 220,         // a consumable of effect value 3
    FILLER = 300,        // consumables 300 and up fill the inventory's kinds
    GEM = 500,           // enchant item
    BOOK = 501,          // book, crystal type field 3, level 4
    CRYSTAL = 502,       // crystal, crystal type field 3 (type 2), level 4
    OTHER_CRYSTAL = 503, // type 2, level 5
    SKILL_A = 1001,
    SKILL_B = 1002,
};

// Writes the rows out as plain bytes and reads them back through the database's own loader, so a
// row with wrong columns fails here instead of in a later test. The function must return void for
// ASSERT_EQ, and a failed assertion leaves this function but not its caller.
template <class DB> void Load(DB &db, int table, const SbTableWriter &rows)
{
    // A named copy declared before the reader, so the buffer whose pointer is passed on stays
    // alive as long as the reader does.
    const std::string plain = rows.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, db.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
}

// Fills the global item database with the few rows the tests use. The order of the Add calls is
// the column order the loader reads, so a value added or left out shifts the columns after it.
void LoadTables()
{
    g_RaCItemDB.Reload();
    SbTableWriter belongings, consumables, enchants, commons, params;
    // The braces turn the enumerators into plain int. Without them the pair would deduce the
    // unnamed enum type, and the elements of the initializer list must share one type.
    for (auto [id, restrict] : {std::pair{int{SWORD}, 0}, std::pair{int{BOUND_SWORD}, 2}})
    {
        belongings.AddInt(id).AddCharString("be").AddWordString(u"Sword").AddWordString(u"desc");
        belongings.AddInt(0).AddInt(restrict);
        for (int k = 0; k < 11; ++k) // part mask 1, then the other columns
            belongings.AddInt(k == 0 ? 1 : 0);
        belongings.EndRow();
    }
    // The effect value is what makes a consumable a crystal piece: 7 to 11 give the crystal kinds,
    // while 0 and 3 give none. A restrict value of 2 makes the item one the cart refuses to sell.
    const auto consumable = [&](int id, int effect, int restrict) {
        consumables.AddInt(id).AddCharString("co").AddWordString(u"Piece").AddWordString(u"desc").AddWordString(u"");
        consumables.AddInt(effect).AddInt(restrict).AddInt(0).AddInt(0).EndRow();
    };
    consumable(POTION, 0, 0);
    consumable(BOUND_POTION, 0, 2);
    for (int kind = 7; kind <= 11; ++kind)
        consumable(200 + kind, kind, 0);
    consumable(PIECE_9B, 9, 0);
    consumable(PLAIN, 3, 0);
    for (int k = 0; k < 30; ++k)
        consumable(FILLER + k, 0, 0);
    // The type field is one above the crystal type used by the window: CRYSTAL with field 3 is
    // found for type 2. The <br> in the description has to come out as a line break in the
    // window's text box.
    const auto enchant = [&](int id, const std::u16string &name, int kind, int type, int level) {
        enchants.AddInt(id).AddCharString("en").AddWordString(name).AddWordString(u"line one<br>line two");
        enchants.AddWordString(u"").AddInt(kind).AddInt(type).AddInt(level).EndRow();
    };
    // GEM has the crystals' kind value but another type and level, and BOOK has CRYSTAL's type and
    // level but another kind value. A search that compares too few of the three columns can
    // therefore end at the wrong row.
    enchant(GEM, u"Gem", 1, 9, 9);
    enchant(BOOK, u"Book", 2, 3, 4);
    enchant(CRYSTAL, u"Crystal", 1, 3, 4);
    enchant(OTHER_CRYSTAL, u"Second", 1, 3, 5);
    // Both skills point to this common row by its number 500. GEM has the same number, which does
    // not clash because it is in a different table.
    commons.AddInt(500).AddCharString("sk").AddWordString(u"Slash").AddWordString(u"").AddInt(0).AddInt(2).EndRow();
    for (int skill : {int{SKILL_A}, int{SKILL_B}})
    {
        params.AddInt(skill).AddInt(500);
        for (int value : {0, 0, 0, 1, 0, 0, 0})
            params.AddInt(value);
        params.AddFloat(1.0f).AddWordString(u"Lv").AddInt(0).EndRow();
    }
    Load(g_RaCItemDB, RaCItemDB::TABLE_BELONGINGS, belongings);
    Load(g_RaCItemDB, RaCItemDB::TABLE_CONSUMABLES, consumables);
    Load(g_RaCItemDB, RaCItemDB::TABLE_ENCHANT_ITEMS, enchants);
    Load(g_RaCItemDB, RaCItemDB::TABLE_SKL_COMMONS, commons);
    Load(g_RaCItemDB, RaCItemDB::TABLE_SKILL_PARAMS, params);
}

// Builds an item that need not exist in the inventory. In these tests kind 2 is a belonging, 3 a
// consumable, 5 an enchant item and 7 a skill; fields not set here keep the defaults of
// RaITEMINFO.
RaITEMINFO Item(int kind, int type, int64_t count = 1, uint64_t serial = 0)
{
    RaITEMINFO item;
    item.itemCate = kind;
    item.itemType = type;
    item.count = count;
    item.itemSN = serial;
    return item;
}

// Appends the lowest byte first whatever the machine's own byte order: 100 becomes 64 00 00 00 in
// hex.
void Put32(Bytes &bytes, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// An item list as the requests write it: the count, then per item its packed reference and count.
Bytes ItemList(const std::vector<std::tuple<int, int, int64_t>> &items)
{
    // The count takes two bytes, low byte first. Each item then adds twelve, four for the
    // reference and eight for the count, so a list of two items is 2 + 24 = 26 bytes long.
    Bytes bytes = {static_cast<uint8_t>(items.size()), static_cast<uint8_t>(items.size() >> 8)};
    for (auto [kind, type, count] : items)
    {
        Put32(bytes, RaPackItemRef(static_cast<uint32_t>(kind), static_cast<uint32_t>(type)));
        Put32(bytes, static_cast<uint32_t>(count));
        // The upper half follows the lower one, so together they form a 64-bit number with its
        // lowest byte first. The cast to unsigned keeps the shift free of sign bits.
        Put32(bytes, static_cast<uint32_t>(static_cast<uint64_t>(count) >> 32));
    }
    return bytes;
}

// Joins the parts in the order given, as a request body is laid out: I32(2) followed by a list of
// two items makes 4 + 26 = 30 bytes.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes I32(int32_t value)
{
    Bytes bytes;
    Put32(bytes, static_cast<uint32_t>(value));
    return bytes;
}

// Compares whole lines, not parts of them, so an expected line must match the harness's record
// including its arguments.
bool Has(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// What the NPC is saying. The page tells which window speaks: 6100 the buy window, 7100 the skill
// shop, 6200 the sell window and 8000 the crystal window, the last with 166 as its NPC instead of
// the test's own. The same situation number can mean different things on different pages, so the
// three are compared together.
struct Line
{
    int32_t npc;
    int32_t page;
    int32_t situation;
    bool operator==(const Line &other) const
    {
        return npc == other.npc && page == other.page && situation == other.situation;
    }
};

// Lets a failed comparison print the three numbers. It stands in the same namespace as Line
// because gtest finds the operator through the type's namespace.
std::ostream &operator<<(std::ostream &out, const Line &line)
{
    return out << "(" << line.npc << ", " << line.page << ", " << line.situation << ")";
}

// Holds the page with the real windows and the managers they talk to. A test opens the cart beside
// one parent with an Open method, which also empties the records, then acts on the cart and reads
// the effects through Said(), Posted(), Sent() and Live(). The order of the data members matters,
// because they are constructed from top to bottom and destroyed from bottom to top.
class RaTradeCartTest : public ::testing::Test
{
  protected:
    // Builds the windows first, then gives the root its control, and calls InitFrame on the frames
    // once their child controls exist. What this setup itself logs and posts is thrown away at the
    // end, so a test starts with empty records.
    void SetUp() override
    {
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        m_Engine.SetIIconTexDB(&m_Icons);
        LoadTables();
        m_Held.Reset();
        RaCFrameRoot *root = m_UI.m_Page.GetRoot();
        MIBase2D *rootNode = static_cast<MIBase2D *>(root);
        m_Popup = RaTestAddChild(rootNode, new RaCGameCoItemCountFrame, 0, 200, 110);
        m_Pad = RaTestAddChild(rootNode, new RaCGameCoitemCountPopupFrame, 0, 120, 150);
        m_Buy = RaTestAddChild(rootNode, new Buy, 0, 400, 480);
        m_Sell = RaTestAddChild(rootNode, new Sell, 0, 300, 200);
        m_Crystal = RaTestAddChild(rootNode, new Crystal, 0, 500, 400);
        MIBase2D *crystal = m_Crystal;
        m_ResultView = RaTestAddChild(crystal, new RaCRenderItemDesc, 1, 64, 64, 10, 10);
        m_NameBox = RaTestAddChild(crystal, new MEditBox, Crystal::ID_NAME, 200, 20, 80, 10);
        m_DescBox = RaTestAddChild(crystal, new MEditBox, Crystal::ID_DESC, 200, 80, 80, 40);
        RaTestAddChild(crystal, new MButton, Crystal::ID_CLOSE, 20, 20, 470, 4);

        m_Cart = RaTestAddChild(rootNode, new Cart, 0, 248, 300, 400, 0);
        MIBase2D *cart = m_Cart;
        // Lays the 20 slots out in four rows of five, 48 pixels apart. Slot 7 lies at x 4 + 48 * 2
        // = 100 and y 4 + 48 * 1 = 52. The ids come from AddToHexId instead of a plain sum because
        // their hex digits are read as a decimal number.
        for (int i = 0; i < Cart::MAX_ENTRIES; ++i)
            m_Slots[i] = RaTestAddChild(cart, new RaCRenderStatic, RaCFrameCommon::AddToHexId(Cart::ID_FIRST_SLOT, i),
                                        40, 40, 4 + 48 * (i % 5), 4 + 48 * (i / 5));
        m_Trade = RaTestAddChild(cart, new MButton, Cart::ID_TRADE, 60, 20, 4, 270);
        m_Close = RaTestAddChild(cart, new MButton, Cart::ID_CLOSE, 60, 20, 80, 270);
        m_Crystallize = RaTestAddChild(cart, new MButton, Cart::ID_CRYSTALLIZE, 60, 20, 160, 270);
        m_Total = RaTestAddChild(cart, new MEditBox, Cart::ID_TOTAL, 100, 20, 4, 240);
        RaTestAddChild(cart, new MStatic, Cart::ID_MODE_PICTURE, 100, 20, 120, 240);
        m_Inven = RaTestAddChild(rootNode, new RaCGameInvenFrame, 0, 300, 600, 700, 0);

        root->SetControl(m_UI.m_Page.GetControl());
        for (RaCFrameCommon *frame : {static_cast<RaCFrameCommon *>(m_Popup), static_cast<RaCFrameCommon *>(m_Pad),
                                      static_cast<RaCFrameCommon *>(m_Buy), static_cast<RaCFrameCommon *>(m_Sell),
                                      static_cast<RaCFrameCommon *>(m_Crystal), static_cast<RaCFrameCommon *>(m_Cart)})
            frame->InitFrame();
        // Starts hidden, so that a visible popup in a test means the cart has opened it.
        m_Popup->Show(false);
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        m_Inventory.SetMoney(1000000);
        m_UI.Take();
        m_Engine.m_Messages.clear();
    }
    // Puts back what outlives the fixture: the game details and the item database are global, and
    // a value left in them would reach the next test.
    void TearDown() override
    {
        for (int detail : {7, 8, 14})
            SetGameDetail(detail, 0);
        g_RaCItemDB.Reload();
        // Both engines hold a pointer to m_Icons, which is declared after them and so is destroyed
        // before them. Clearing the pointers here keeps them from pointing at a destroyed object.
        m_UI.m_Engine.SetIIconTexDB(nullptr);
        m_Engine.SetIIconTexDB(nullptr);
    }

    // The buy window with its offers (item code, price) and the cart beside it.
    void OpenBuy(const std::vector<std::pair<uint32_t, int64_t>> &offers)
    {
        SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_LIST_NTF> wire;
        wire->idNpc = NPC;
        // The code is the packed reference of kind and id made by RaPackItemRef. The order of the
        // pairs is the order in which GetOffers() returns them, which the tests index into.
        for (auto [code, price] : offers)
            wire->vecItem.push_back({static_cast<int32_t>(code), price});
        m_Buy->ShowSaleList(NPC, wire->vecItem);
        m_Buy->Show(true);
        // The cart is attached after the sale list is in place. Attaching also starts it with an
        // empty list, which tests that open a window several times rely on.
        m_Cart->AttachTo(m_Buy);
        Clear();
    }
    // Opens the same buy window with skills instead of items. The cart then speaks on page 7100
    // and its purchase goes out as a skill request.
    void OpenSkills(const std::vector<int32_t> &skills)
    {
        SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_SKILL_LIST_NTF> wire;
        wire->idNpc = NPC;
        for (int32_t skill : skills)
            wire->vecSkill.push_back({skill, 10, 1});
        m_Buy->ShowSkillSaleList(NPC, wire->vecSkill);
        m_Buy->Show(true);
        m_Cart->AttachTo(m_Buy);
        Clear();
    }
    void OpenSell()
    {
        m_Sell->SetNpc(NPC);
        m_Sell->Show(true);
        m_Cart->AttachTo(m_Sell);
        Clear();
    }
    // There is no AttachTo here, unlike in the other Open methods: resetting and showing the
    // crystal window brings the cart to it and switches the cart to crystal mode.
    void OpenCrystal()
    {
        m_Crystal->ResetFrame();
        m_Crystal->Show(true);
        Clear();
    }
    // Empties the three records of calls, messages and requests, but leaves the NPC's line as it
    // is. A test that could mistake an older line for a new one sets the situation to 0, 0, 0
    // itself.
    void Clear()
    {
        m_UI.Take();
        m_Engine.m_Messages.clear();
        m_Server.m_Requests.clear();
    }
    Line Said() const
    {
        return {m_State.GetNpc(), m_State.GetPage(), m_State.GetSituation()};
    }
    // Returns the numbers of the posted messages in order, leaving out those recorded in another
    // way. The whole record is emptied, so a second call returns nothing until something new is
    // posted.
    std::vector<int> Posted()
    {
        std::vector<int> msgs;
        for (const RaMsgCall &call : m_Engine.m_Messages)
            if (call.how == 'P')
                msgs.push_back(call.msg);
        m_Engine.m_Messages.clear();
        return msgs;
    }
    // Hands the requests over and empties the record, so the next call returns just what was sent
    // since this one.
    std::vector<RecordedRequest> Sent()
    {
        std::vector<RecordedRequest> sent = m_Server.m_Requests;
        m_Server.m_Requests.clear();
        return sent;
    }
    // The inventory's live record of a stack or a belonging.
    RaITEMINFO *Live(int kind, int type, uint64_t serial = 0)
    {
        // The probe carries kind, id and serial for the lookup; its count of 1 is a filler. The
        // result points into the inventory, so the tests copy it where they need the state from
        // before a change, and read it anew to see the state after one.
        const RaITEMINFO copy = Item(kind, type, 1, serial);
        return FindInventoryItem(&m_Inventory, &copy);
    }
    void AddPieces(int type, int64_t count)
    {
        m_Inventory.AppendConsumable(type, count);
    }
    // The inventory takes the 64-bit serial as two halves. Serial 7 is passed as 7 and 0. Two
    // swords of one type are told apart by this number alone.
    void AddSword(uint64_t serial, int type = SWORD)
    {
        const int slots[5] = {};
        m_Inventory.AppendBelonging(type, static_cast<int>(serial & 0xFFFFFFFF), static_cast<int>(serial >> 32), slots);
    }
    // A crystal piece put in through the popup: the inventory's right click, then the count.
    void PutPieces(int type, int64_t count)
    {
        // Copied before the drop, because putting pieces in lowers the live record's count. Live()
        // must find the stack, as its result is dereferenced here.
        const RaITEMINFO copy = *Live(3, type);
        m_Cart->DropItem(&copy, IDM_STATE_INVENTORY, 10, 10);
        // The number of entries is the index a new entry would get, so this names the place behind
        // the last one. The cart may take fewer than the count asked for when the crystal sum
        // would pass 100.
        m_Cart->OnCountEntered(static_cast<int32_t>(m_Cart->GetEntries().size()), count);
    }
    // Skips the popup and the checks made on a drop, so a test can fill the cart with ids that no
    // table or inventory has. The item is taken by value so that a temporary can be passed and
    // still have an address. The result is the entry's index, or -1 when refused.
    int32_t AddTo(RaITEMINFO item, int64_t count)
    {
        return m_Cart->AddToCart(&item, count);
    }
    void RemoveFrom(RaITEMINFO item)
    {
        m_Cart->RemoveFromCart(&item, 0, 0);
    }

    SbUIProcessHarness m_UI;
    ServerEngine m_Engine;
    // Its initializer reads m_Engine, which must therefore be declared above it.
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Manager;
    RaCItemDragMgr m_Drag;
    RaCountingIconDB m_Icons;
    RaCUIMarker m_Marker;
    RaCNPCTradeMsgState m_State;
    RaCHeldItemList m_Held;
    RaCItemInventory m_Inventory;
    SbNamedTexts m_Texts{{1191, 0}, {1214, 0}, {1255, 0}, {1303, 0}, {1304, 0}, {1424, 0}};

    // Plain pointers to the windows and controls that SetUp adds to the page. The fixture reads
    // and drives them but deletes none of them.
    RaCGameCoItemCountFrame *m_Popup = nullptr;
    RaCGameCoitemCountPopupFrame *m_Pad = nullptr;
    Buy *m_Buy = nullptr;
    Sell *m_Sell = nullptr;
    Crystal *m_Crystal = nullptr;
    RaCRenderItemDesc *m_ResultView = nullptr;
    MEditBox *m_NameBox = nullptr;
    MEditBox *m_DescBox = nullptr;
    Cart *m_Cart = nullptr;
    RaCRenderStatic *m_Slots[Cart::MAX_ENTRIES] = {};
    MButton *m_Trade = nullptr;
    MButton *m_Close = nullptr;
    MButton *m_Crystallize = nullptr;
    MEditBox *m_Total = nullptr;
    RaCGameInvenFrame *m_Inven = nullptr;
};

// The last two hex digits count as decimal: 0x15210 is slot 10, not 16. 0x1520A has a digit that
// is not decimal, 0x15220 would be slot 20, one past the last, and 0x151FF lies below the first,
// so these give -1.
TEST_F(RaTradeCartTest, SlotIdsReadTheirHexDigitsAsDecimal)
{
    const std::pair<int32_t, int32_t> cases[] = {{0x15200, 0},  {0x15209, 9},  {0x15210, 10}, {0x15219, 19},
                                                 {0x1520A, -1}, {0x15220, -1}, {0x151FF, -1}, {0x15221, -1}};
    for (auto [id, slot] : cases)
        EXPECT_EQ(slot, Cart::SlotOf(id)) << std::hex << id;
}

// The popup's maximum is the smaller of the free room, 999 less the count held, and the money
// divided by the price. With 600 held and 1000 money at price 10 that is min(399, 100) = 100. A
// price of 0 must not reach the division and leaves just the room. Too little money is answered
// with 1302, no room or a negative price with 1304.
TEST_F(RaTradeCartTest, AStackOfferIsLimitedByRoomAndMoney)
{
    struct Case
    {
        const char *what;
        int64_t held;  // potions in the inventory
        int64_t money; // the inventory's money
        int64_t price;
        int64_t maximum; // the popup's maximum, 0 when refused
        Line said;
    } cases[] = {
        {"room below 999", 600, 1000000, 10, 399, {NPC, 6100, 1102}},
        {"money cuts the room", 600, 1000, 10, 100, {NPC, 6100, 1102}},
        {"money for exactly one", 0, 10, 10, 1, {NPC, 6100, 1102}},
        {"money for none", 0, 9, 10, 0, {NPC, 6100, 1302}},
        {"a free item: its room", 100, 0, 0, 899, {NPC, 6100, 1102}},
        {"a price below zero affords nothing", 0, 1000, -5, 0, {NPC, 6100, 1304}},
        {"999 held", 999, 1000000, 10, 0, {NPC, 6100, 1304}},
        {"the most money there is", 0, INT64_MAX, 1, 999, {NPC, 6100, 1102}},
    };
    for (const Case &c : cases)
    {
        // The cases share one fixture, so inventory, money and popup are set anew for each. A
        // popup left open by the case before would otherwise count as opened by this one.
        SCOPED_TRACE(c.what);
        m_Inventory.Clear();
        m_Inventory.SetMoney(c.money);
        if (c.held)
            m_Inventory.AppendConsumable(POTION, c.held);
        m_Popup->Show(false);
        OpenBuy({{RaPackItemRef(3, POTION), c.price}});
        const RaITEMINFO offer = m_Buy->GetOffers()[0];
        m_Cart->AddBuyItem(&offer, 50, 60);
        EXPECT_EQ(c.said, Said());
        EXPECT_EQ(c.maximum > 0, m_Popup->IsVisible());
        if (c.maximum > 0)
        {
            // The popup is preset to 1 while buying, whatever the maximum. The offer waits as the
            // pending item and becomes an entry when the count comes back, which is why the cart
            // is still empty below.
            EXPECT_EQ(c.maximum, m_Popup->GetMaximum());
            EXPECT_EQ("1", m_Popup->GetCountText());
            ASSERT_NE(nullptr, m_Cart->GetPending());
        }
        EXPECT_TRUE(m_Cart->GetEntries().empty());
    }
}

// Money is not spent while the cart fills; the cart compares each price with the money less its
// own total. Here 300 is set against prices of 100 and 201: after one sword 200 are left, so 201
// is refused, while two more swords bring the total to exactly 300 and a fourth finds 0 left.
TEST_F(RaTradeCartTest, UniqueOffersNeedMoneyAndRoom)
{
    // Money less the total equal to the price is enough; one more is not.
    m_Inventory.SetMoney(300);
    OpenBuy({{RaPackItemRef(2, SWORD), 100}, {RaPackItemRef(2, BOUND_SWORD), 201}});
    const RaITEMINFO sword = m_Buy->GetOffers()[0];
    const RaITEMINFO dear = m_Buy->GetOffers()[1];
    m_Cart->AddBuyItem(&sword, 0, 0);
    EXPECT_EQ((Line{NPC, 6100, 1101}), Said());
    EXPECT_TRUE(Has(m_UI.Take(), "PlayUISound(6)"));
    EXPECT_EQ(100, m_Cart->GetTotal());
    EXPECT_EQ("100", RaTestText(m_Total));
    EXPECT_TRUE(m_Trade->IsEnabled());
    // Compared as a whole list, so the order counts and no other message may have been posted
    // since the window was opened.
    EXPECT_EQ((std::vector<int>{226, 216}), Posted());
    m_Cart->AddBuyItem(&dear, 0, 0);
    EXPECT_EQ((Line{NPC, 6100, 1302}), Said()) << "200 left, 201 asked";
    m_Cart->AddBuyItem(&sword, 0, 0);
    m_Cart->AddBuyItem(&sword, 0, 0);
    EXPECT_EQ(3u, m_Cart->GetEntries().size()) << "300 left exactly the third's price";
    m_Cart->AddBuyItem(&sword, 0, 0);
    EXPECT_EQ((Line{NPC, 6100, 1302}), Said());
    EXPECT_EQ(3u, m_Cart->GetEntries().size());

    // 40 belongings, held or in the cart, leave no room for another.
    for (const auto &[inInventory, inCart, refused] :
         {std::tuple{40, 0, true}, std::tuple{38, 2, true}, std::tuple{38, 1, false}})
    {
        SCOPED_TRACE(std::to_string(inInventory) + " held, " + std::to_string(inCart) + " in the cart");
        m_Inventory.Clear();
        m_Inventory.SetMoney(1000000);
        // Distinct serials make these separate belongings.
        for (int k = 0; k < inInventory; ++k)
            AddSword(1000 + k);
        OpenBuy({{RaPackItemRef(2, SWORD), 100}});
        for (int k = 0; k < inCart; ++k)
            m_Cart->AddBuyItem(&sword, 0, 0);
        m_State.SetSituation(0, 0, 0);
        m_Cart->AddBuyItem(&sword, 0, 0);
        EXPECT_EQ(refused ? (Line{NPC, 6100, 1303}) : (Line{NPC, 6100, 1101}), Said());
        EXPECT_EQ(static_cast<size_t>(inCart + (refused ? 0 : 1)), m_Cart->GetEntries().size());
        EXPECT_EQ(0u, m_Held.GetCount()) << "what is bought is not held";
    }

    // A skill already in the cart is refused on the skill page.
    OpenSkills({SKILL_A, SKILL_B});
    // On the skill page 1303 answers a duplicate, while on the item page the same number answers
    // missing room. Belongings may repeat in the cart, as the three swords above show; a skill may
    // not.
    const RaITEMINFO skill = m_Buy->GetOffers()[0];
    m_Cart->AddBuyItem(&skill, 0, 0);
    EXPECT_EQ((Line{NPC, 7100, 1101}), Said());
    m_Cart->AddBuyItem(&skill, 0, 0);
    EXPECT_EQ((Line{NPC, 7100, 1303}), Said());
    EXPECT_EQ(1u, m_Cart->GetEntries().size());
}

// Consumables and enchant items share one count of kinds: 28 fillers and the gem make 29, and at
// 29 a new kind is refused. An offer of a kind already held needs no new place and still opens the
// popup.
TEST_F(RaTradeCartTest, ANewStackKindNeedsAPlaceAmongThirty)
{
    for (int k = 0; k < 28; ++k)
        m_Inventory.AppendConsumable(FILLER + k, 1);
    m_Inventory.AppendEnchantItem(GEM, 1);
    OpenBuy({{RaPackItemRef(3, POTION), 1}, {RaPackItemRef(3, FILLER), 1}, {RaPackItemRef(5, GEM), 1}});
    const RaITEMINFO potion = m_Buy->GetOffers()[0];
    const RaITEMINFO filler = m_Buy->GetOffers()[1];
    const RaITEMINFO gem = m_Buy->GetOffers()[2];
    m_Cart->AddBuyItem(&potion, 0, 0);
    EXPECT_EQ((Line{NPC, 6100, 1303}), Said()) << "29 kinds held";
    EXPECT_FALSE(m_Popup->IsVisible());
    for (const RaITEMINFO *held : {&filler, &gem})
    {
        m_State.SetSituation(0, 0, 0);
        m_Cart->AddBuyItem(held, 0, 0);
        EXPECT_EQ((Line{NPC, 6100, 1102}), Said()) << "a kind the inventory holds";
        // The first pass enters its count for index 0, the second for index 1. Two of each at
        // price 1 make the total of 4 checked below.
        m_Cart->OnCountEntered(static_cast<int32_t>(m_Cart->GetEntries().size()), 2);
        EXPECT_EQ((Line{NPC, 6100, 1103}), Said());
    }
    EXPECT_EQ(2u, m_Cart->GetEntries().size());
    EXPECT_EQ(4, m_Cart->GetTotal());
    EXPECT_EQ(1, Live(3, FILLER)->count) << "nothing held while buying";

    // With 28 kinds one new kind fits; a second does not.
    m_Inventory.Clear();
    m_Inventory.SetMoney(1000);
    for (int k = 0; k < 28; ++k)
        m_Inventory.AppendConsumable(FILLER + k, 1);
    OpenBuy({{RaPackItemRef(3, POTION), 1}, {RaPackItemRef(5, GEM), 1}});
    const RaITEMINFO offeredPotion = m_Buy->GetOffers()[0];
    const RaITEMINFO offeredGem = m_Buy->GetOffers()[1];
    m_Cart->AddBuyItem(&offeredGem, 0, 0);
    m_Cart->OnCountEntered(0, 1);
    ASSERT_EQ(1u, m_Cart->GetEntries().size());
    m_Cart->AddBuyItem(&offeredPotion, 0, 0);
    EXPECT_EQ((Line{NPC, 6100, 1303}), Said()) << "the cart's new gem takes the 29th place";
}

// The time between opening the popup and entering the count is where the offers can change. The
// cart keeps its own copy of the offer, but looks in the current sale list again before it adds
// the entry.
TEST_F(RaTradeCartTest, TheCountComesBackForTheOfferAsItWas)
{
    m_Inventory.AppendConsumable(POTION, 600);
    OpenBuy({{RaPackItemRef(3, POTION), 10}});
    const RaITEMINFO offer = m_Buy->GetOffers()[0];
    m_Cart->AddBuyItem(&offer, 0, 0);
    // A new sale list replaces the offers while the popup is open: the cart's copy stays.
    SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_LIST_NTF> wire;
    wire->vecItem.push_back({static_cast<int32_t>(RaPackItemRef(3, POTION)), 10});
    wire->vecItem.push_back({static_cast<int32_t>(RaPackItemRef(2, SWORD)), 10});
    m_Buy->ShowSaleList(NPC, wire->vecItem);
    m_Cart->OnCountEntered(0, 5);
    ASSERT_EQ(1u, m_Cart->GetEntries().size());
    EXPECT_EQ(POTION, m_Cart->GetEntries()[0].itemType);
    EXPECT_EQ(5, m_Cart->GetEntries()[0].count);
    EXPECT_EQ(50, m_Cart->GetTotal());
    EXPECT_EQ(nullptr, m_Cart->GetPending());
    EXPECT_EQ(600, Live(3, POTION)->count);

    // An offer that left the sale list adds nothing.
    m_Cart->AddBuyItem(&offer, 0, 0);
    // The list is now without the potion while its popup is still waiting. The count that comes
    // back is dropped, so the entry stays at 5 instead of growing to 10.
    wire->vecItem.clear();
    wire->vecItem.push_back({static_cast<int32_t>(RaPackItemRef(2, SWORD)), 10});
    m_Buy->ShowSaleList(NPC, wire->vecItem);
    m_Cart->OnCountEntered(0, 5);
    EXPECT_EQ(5, m_Cart->GetEntries()[0].count);
    // A count of 0 adds nothing either.
    m_Buy->ShowSaleList(NPC, WQMsgList<SBMSG::SALE_ITEM>{});
    // Opening again also empties the cart of the 5 potions from above; the check for an empty cart
    // at the end depends on that.
    OpenBuy({{RaPackItemRef(3, POTION), 10}});
    m_Cart->AddBuyItem(&offer, 0, 0);
    m_Cart->OnCountEntered(0, 0);
    EXPECT_TRUE(m_Cart->GetEntries().empty());
}

// The entries have made-up ids and go in through AddTo, so nothing but the number of slots can
// stop them. Ids from 2000 on are all different, which keeps stacks from merging.
TEST_F(RaTradeCartTest, TheTwentyFirstEntryIsRefusedAsItsParentSays)
{
    struct Case
    {
        const char *what;
        std::function<void()> open;
        int kind;
        Line said;
    } cases[] = {
        {"buy window", [&] { OpenBuy({}); }, 2, {NPC, 6100, 1104}},
        {"skill shop", [&] { OpenSkills({SKILL_A}); }, 7, {NPC, 7100, 1102}},
        {"sell window", [&] { OpenSell(); }, 2, {NPC, 6200, 1104}},
        {"crystal window", [&] { OpenCrystal(); }, 3, {166, 8000, 112}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        c.open();
        // The returned index rises with k, which shows that new entries are appended and none is
        // merged. In the crystal window the 20 pieces of one each sum to just 20, so the refusal
        // there comes from the slots and not from the limit of 100.
        for (int k = 0; k < Cart::MAX_ENTRIES; ++k)
            EXPECT_EQ(k, AddTo(Item(c.kind, 2000 + k), 1));
        m_State.SetSituation(0, 0, 0);
        EXPECT_EQ(-1, AddTo(Item(c.kind, 3000), 1));
        EXPECT_EQ(c.said, Said());
        EXPECT_EQ(20u, m_Cart->GetEntries().size());
    }

    // A stack of a type already in the cart merges without a free slot.
    OpenBuy({});
    for (int k = 0; k < Cart::MAX_ENTRIES; ++k)
        AddTo(Item(3, 2000 + k), 1);
    // Type 2007 was added as the eighth entry and so has index 7; its count goes from 1 to 1 + 4 =
    // 5. The search for an equal stack must come before the check for a free slot, or this add
    // would be refused.
    EXPECT_EQ(7, AddTo(Item(3, 2007), 4));
    EXPECT_EQ(5, m_Cart->GetEntries()[7].count);

    // Crystal mode with 100 pieces: a full cart says so.
    OpenCrystal();
    // Twenty entries of 5 reach 100 pieces and fill the slots at once. The answer is 105 and not
    // the 112 seen above, so the sum is looked at before the slots.
    for (int k = 0; k < Cart::MAX_ENTRIES; ++k)
        AddTo(Item(3, 2000 + k), 5);
    EXPECT_EQ(100, m_Cart->GetCountSum());
    EXPECT_EQ(-1, AddTo(Item(3, 3000), 1));
    EXPECT_EQ((Line{166, 8000, 105}), Said());
}

// Selling reserves things in the inventory: a stack's live count goes down by what the cart holds,
// and a belonging gets its bWear flag. The numbers follow 10 potions: 4 go in and leave 6, 3 come
// back for 9, and the close returns the last one.
TEST_F(RaTradeCartTest, SellAndCrystalEntriesAreHeldAndGivenBack)
{
    m_Inventory.AppendConsumable(POTION, 10);
    m_Inventory.AppendConsumable(PIECE_9, 50);
    AddSword(7);
    OpenSell();
    // A stack opens the popup at its whole count; the count entered is held.
    RaITEMINFO potion = *Live(3, POTION);
    m_Cart->DropItem(&potion, IDM_STATE_INVENTORY, 30, 40);
    EXPECT_EQ((Line{NPC, 6200, 1102}), Said());
    EXPECT_EQ(10, m_Popup->GetMaximum());
    // For a sale the popup is preset to the whole stack, while buying and crystal mode preset it
    // to 1.
    EXPECT_EQ("10", m_Popup->GetCountText());
    m_Cart->OnCountEntered(0, 4);
    EXPECT_EQ((Line{NPC, 6200, 1103}), Said());
    EXPECT_EQ(6, Live(3, POTION)->count);
    EXPECT_EQ(0, Live(3, POTION)->bWear);
    // The sell window was asked the potion's price.
    std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(31031, sent[0].id);

    // A belonging goes in at once, marked in use, and its price is asked.
    RaITEMINFO sword = *Live(2, SWORD, 7);
    m_Cart->DropItem(&sword, IDM_STATE_INVENTORY, 30, 40);
    EXPECT_EQ((Line{NPC, 6200, 1101}), Said());
    EXPECT_EQ(1, Live(2, SWORD, 7)->bWear);
    EXPECT_EQ(1u, Sent().size());
    ASSERT_EQ(2u, m_Cart->GetEntries().size());
    // Once in the cart, the held sword is refused again.
    sword = *Live(2, SWORD, 7);
    m_Cart->DropItem(&sword, IDM_STATE_INVENTORY, 30, 40);
    EXPECT_EQ(2u, m_Cart->GetEntries().size());

    // Prices come: the total follows.
    m_Sell->OnSellPrice(3, POTION, 25);
    m_Sell->OnSellPrice(2, SWORD, 1000);
    // The log shows that the sell window asked for a new total, but the recorded call does not
    // reach the cart. The test makes the call itself on the next line: 4 * 25 + 1000 = 1100.
    EXPECT_TRUE(Has(m_UI.Take(), "RaCGameTradeCartFrame::UpdateSellTotal(RaCGameTradeCartFrame)"));
    m_Cart->UpdateSellTotal();
    EXPECT_EQ(1100, m_Cart->GetTotal());
    EXPECT_EQ("1,100", RaTestText(m_Total));

    // Taking out gives back: part of the stack, then the belonging.
    m_Cart->RemoveFromCart(&potion, 30, 40);
    EXPECT_EQ((Line{NPC, 6200, 1202}), Said());
    EXPECT_EQ(4, m_Popup->GetMaximum());
    m_Cart->OnCountEntered(0, 3);
    EXPECT_EQ((Line{NPC, 6200, 1203}), Said());
    EXPECT_EQ(9, Live(3, POTION)->count);
    EXPECT_EQ(1, m_Cart->GetEntries()[0].count);
    EXPECT_EQ(1025, m_Cart->GetTotal());
    m_Cart->RemoveFromCart(&sword, 30, 40);
    EXPECT_EQ((Line{NPC, 6200, 1201}), Said());
    EXPECT_EQ(0, Live(2, SWORD, 7)->bWear);
    EXPECT_EQ(25, m_Cart->GetTotal());

    // The close gives the rest back.
    m_Cart->FinishFrame();
    EXPECT_EQ(10, Live(3, POTION)->count);
    EXPECT_EQ(0u, m_Held.GetCount());
    EXPECT_TRUE(m_Cart->GetEntries().empty());
    EXPECT_EQ("", RaTestText(m_Total));
}

// Refused are items with sell flag 2, belongings and consumables without a table row, and the
// kinds 1, 4 and 105. An enchant item passes even with the unknown id 9999. Besides its answer, a
// refusal writes a chat line and posts message 254.
TEST_F(RaTradeCartTest, WhatTheNpcWillNotBuyIsRefused)
{
    struct Case
    {
        RaITEMINFO item;
        bool unsellable;
    } cases[] = {
        {Item(2, SWORD), false}, {Item(2, BOUND_SWORD), true}, {Item(3, POTION), false}, {Item(3, BOUND_POTION), true},
        {Item(5, GEM), false},   {Item(5, 9999), false},       {Item(2, 9999), true},    {Item(3, 9999), true},
        {Item(4, 1), true},      {Item(105, 1), true},         {Item(1, 0), true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.item.itemCate) + "/" + std::to_string(c.item.itemType));
        Clear();
        EXPECT_EQ(c.unsellable, m_Cart->IsUnsellable(&c.item));
        EXPECT_EQ(c.unsellable, Has(m_UI.Take(), "RaCChatMgr::AddChatMsgToAllLogs(\"T1304/1\", 0xFF0000)"));
        EXPECT_EQ(c.unsellable ? std::vector<int>{254} : std::vector<int>{}, Posted());
    }

    // Dropped on the cart beside the sell window, an unsellable item stays out.
    AddSword(8, BOUND_SWORD);
    OpenSell();
    const RaITEMINFO bound = *Live(2, BOUND_SWORD, 8);
    m_Cart->DropItem(&bound, IDM_STATE_INVENTORY, 0, 0);
    EXPECT_TRUE(m_Cart->GetEntries().empty());
    EXPECT_EQ(0, Live(2, BOUND_SWORD, 8)->bWear);
}

// The first part sets one flag at a time on a copy, so each of the three must stop the drop by
// itself while the live sword stays free for the later cases.
TEST_F(RaTradeCartTest, EquippedHeldAndMisplacedDropsDoNothing)
{
    AddSword(7);
    OpenSell();
    RaITEMINFO sword = *Live(2, SWORD, 7);
    for (auto flag : {&RaITEMINFO::bEquip, &RaITEMINFO::bWear, &RaITEMINFO::bLock})
    {
        RaITEMINFO item = sword;
        item.*flag = 1;
        m_Cart->DropItem(&item, IDM_STATE_INVENTORY, 0, 0);
        EXPECT_TRUE(m_Cart->GetEntries().empty());
    }
    // Only the inventory's drag state sells; an offer's drag state buys only beside the buy window.
    m_Cart->DropItem(&sword, IDM_STATE_NPC_BUY, 0, 0);
    m_Cart->DropItem(&sword, IDM_STATE_TRADE_CART, 0, 0);
    EXPECT_TRUE(m_Cart->GetEntries().empty());
    // A copy of an item the inventory no longer has adds nothing.
    RaITEMINFO gone = Item(2, SWORD, 1, 99);
    // The type exists but serial 99 does not, so the cart must look the belonging up by its serial
    // and not accept the dropped copy as proof.
    m_Cart->DropItem(&gone, IDM_STATE_INVENTORY, 0, 0);
    EXPECT_TRUE(m_Cart->GetEntries().empty());

    // The release on the cart: the drop area ends at 247 and 261 inclusive.
    struct Case
    {
        POINT at;
        bool dropped;
    } cases[] = {{{0, 0}, true}, {{247, 261}, true}, {{248, 100}, false}, {{100, 262}, false}, {{-1, 5}, false}};
    // The points are relative to the cart, which stands at 20, 83 beside the sell window. Although
    // it is 300 pixels high here, a release below 261 does not count as a drop. The drag ends in
    // both outcomes.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        // Attaching again empties the cart and gives the sword back. Without that, the second case
        // would find it marked in use and refuse it.
        OpenSell();
        RaITEMINFO dragged = *Live(2, SWORD, 7);
        m_Drag.SetDragItem(&dragged);
        m_Drag.SetState(IDM_STATE_INVENTORY);
        m_Cart->OnLButtonUp(&c.at);
        EXPECT_EQ(nullptr, m_Drag.GetDragItem());
        EXPECT_EQ(c.dropped ? 1u : 0u, m_Cart->GetEntries().size());
    }
}

// Follows one cart from the first piece to 100 and back down. The live counts fall and rise with
// the entries, pieces of different ids may mix as long as their kind is the same, and the level is
// asked once, when the sum reaches 100.
TEST_F(RaTradeCartTest, CrystalPiecesGatherToExactlyOneHundred)
{
    AddPieces(PIECE_9, 200);
    AddPieces(PIECE_9B, 200);
    AddPieces(PIECE_8, 200);
    OpenCrystal();
    EXPECT_EQ(Cart::MODE_CRYSTAL, m_Cart->GetMode());
    EXPECT_FALSE(m_Trade->IsVisible());
    EXPECT_TRUE(m_Crystallize->IsVisible());
    EXPECT_FALSE(m_Crystallize->IsEnabled());

    // The first piece opens the popup from 1 to its count.
    RaITEMINFO piece = *Live(3, PIECE_9);
    m_Cart->DropItem(&piece, IDM_STATE_INVENTORY, 10, 10);
    EXPECT_EQ((Line{166, 8000, 102}), Said());
    EXPECT_EQ(200, m_Popup->GetMaximum());
    EXPECT_EQ("1", m_Popup->GetCountText());
    m_Cart->OnCountEntered(0, 30);
    EXPECT_EQ((Line{166, 8000, 103}), Said());
    EXPECT_EQ(30, m_Cart->GetTotal());
    EXPECT_EQ(170, Live(3, PIECE_9)->count);
    EXPECT_TRUE(Sent().empty());

    // Another kind is refused; another piece of the same kind is taken.
    RaITEMINFO other = *Live(3, PIECE_8);
    m_Cart->DropItem(&other, IDM_STATE_INVENTORY, 10, 10);
    EXPECT_EQ((Line{166, 8000, 106}), Said());
    EXPECT_EQ(9, m_Cart->GetCrystalKind());
    // Entering 80 with 30 in adds 70: the sum is 100, said, and the level asked at once.
    Clear();
    // The count asked for is cut to what is missing, 100 - 30 = 70, so 130 of the 200 pieces stay
    // in the inventory.
    PutPieces(PIECE_9B, 80);
    EXPECT_EQ((Line{166, 8000, 104}), Said());
    ASSERT_EQ(2u, m_Cart->GetEntries().size());
    EXPECT_EQ(70, m_Cart->GetEntries()[1].count);
    EXPECT_EQ(130, Live(3, PIECE_9B)->count);
    EXPECT_TRUE(Has(m_UI.Take(), "PlayUISound(7)"));
    std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(31144, sent[0].id);
    // The body begins with crystal type 2, which is kind 9 less 7, followed by both entries in the
    // order they went in.
    EXPECT_EQ(Concat({I32(2), ItemList({{3, PIECE_9, 30}, {3, PIECE_9B, 70}})}), sent[0].body);

    // At 100 nothing more goes in.
    piece = *Live(3, PIECE_9);
    m_Cart->DropItem(&piece, IDM_STATE_INVENTORY, 10, 10);
    EXPECT_EQ((Line{166, 8000, 105}), Said());

    // The answer shows the crystal and enables the button; taking 1 out clears it again.
    m_Crystal->SetCrystalLevel(2, 4);
    EXPECT_TRUE(m_Crystallize->IsEnabled());
    EXPECT_EQ(CRYSTAL, m_Crystal->GetResultItem().itemType);
    // The maximum is the entry's own 30, not the sum of 100. Taking one out makes the sum 99, so
    // the result shown no longer applies and is cleared. 109 is the line for leaving 100, 108 the
    // one for a take-out that started below it.
    m_Cart->RemoveFromCart(&piece, 10, 10);
    EXPECT_EQ((Line{166, 8000, 107}), Said());
    EXPECT_EQ(30, m_Popup->GetMaximum());
    m_Cart->OnCountEntered(0, 1);
    EXPECT_EQ((Line{166, 8000, 109}), Said());
    EXPECT_EQ(99, m_Cart->GetTotal());
    EXPECT_EQ(171, Live(3, PIECE_9)->count);
    EXPECT_FALSE(m_Crystallize->IsEnabled());
    EXPECT_EQ(-1, m_Crystal->GetCrystalType());
    EXPECT_EQ(0, m_Crystal->GetResultItem().itemType);
    EXPECT_EQ("", RaTestText(m_NameBox));
    // Below 100 a second take-out says 108.
    m_Cart->RemoveFromCart(&piece, 10, 10);
    // The entry had 29 left after the first take-out, so this empties it and the other entry, with
    // 70 pieces, remains. The live count returns to 171 + 29 = 200.
    m_Cart->OnCountEntered(0, 29);
    EXPECT_EQ((Line{166, 8000, 108}), Said());
    EXPECT_EQ(1u, m_Cart->GetEntries().size()) << "an entry at 0 goes";
    EXPECT_EQ(200, Live(3, PIECE_9)->count);
}

// AddToCart does not cut the count as the popup path does, so a bad sum can arise. 101 lies above
// the limit; 1 << 32 is positive, but its low 32 bits are 0, so a sum kept in 32 bits reads 0. In
// both cases the whole cart is reset instead of just the last entry being refused.
TEST_F(RaTradeCartTest, ACrystalSumOutOfRangeResetsTheCart)
{
    AddPieces(PIECE_9, 500);
    for (const auto &[what, count] :
         {std::pair{"above 100", int64_t{101}}, std::pair{"zero after a positive add", int64_t{1} << 32}})
    {
        SCOPED_TRACE(what);
        OpenCrystal();
        // Gives the window a result first, so that the -1 expected below shows the reset clearing
        // it and not a value that was there from the start.
        m_Crystal->SetCrystalLevel(2, 4);
        m_Inven->SelectTab(1);
        Clear();
        EXPECT_EQ(-1, m_Cart->AddToCart(Live(3, PIECE_9), count));
        EXPECT_TRUE(m_Cart->GetEntries().empty());
        EXPECT_EQ(500, Live(3, PIECE_9)->count) << "what was held went back";
        EXPECT_TRUE(Has(m_UI.Take(), "RaCChatMgr::AddChatMsgToAllLogs(\"T1191/1\", 0xFF0000)"));
        EXPECT_EQ(-1, m_Crystal->GetCrystalType());
        EXPECT_EQ(1u, m_Inven->GetCrystalList(9).size()) << "the crystal lists rebuilt";
    }
}

// Entries are given back before the request goes out, so the inventory shows its full state until
// the server changes it. The trade and close buttons are disabled with the sale, which keeps it
// from being confirmed twice.
TEST_F(RaTradeCartTest, ConfirmingHandsTheListOver)
{
    // Selling: given back first, then sold, with the NPC's line.
    m_Inventory.AppendConsumable(POTION, 10);
    AddSword(7);
    OpenSell();
    RaITEMINFO potion = *Live(3, POTION);
    m_Cart->DropItem(&potion, IDM_STATE_INVENTORY, 0, 0);
    m_Cart->OnCountEntered(0, 4);
    RaITEMINFO sword = *Live(2, SWORD, 7);
    m_Cart->DropItem(&sword, IDM_STATE_INVENTORY, 0, 0);
    Clear();
    m_Cart->OnNotify(m_Trade, 0x10000);
    EXPECT_EQ(10, Live(3, POTION)->count);
    EXPECT_EQ(0, Live(2, SWORD, 7)->bWear);
    EXPECT_EQ(0u, m_Held.GetCount());
    EXPECT_EQ((Line{NPC, 6200, 1301}), Said());
    EXPECT_TRUE(Has(m_UI.Take(), "PlayUISound(2)"));
    std::vector<RecordedRequest> sent = Sent();
    // Clear() dropped the price requests made while the cart was filled, so the sale is the one
    // request left.
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(31033, sent[0].id) << "MSG_GAME_SELL_TO_NPC_REQ";
    EXPECT_FALSE(m_Trade->IsEnabled());
    EXPECT_FALSE(m_Close->IsEnabled());

    // Buying: the purchase goes out with the line of the page it was made on.
    OpenSkills({SKILL_A});
    const RaITEMINFO skill = m_Buy->GetOffers()[0];
    m_Cart->AddBuyItem(&skill, 0, 0);
    Clear();
    // Called directly this time, not through the button. The same method sends an item sale or a
    // skill purchase, depending on the parent and page the cart is attached to.
    m_Cart->ConfirmTrade();
    EXPECT_EQ((Line{NPC, 7100, 1301}), Said());
    sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(31223, sent[0].id) << "MSG_GAME_SKILL_ACQUIRE_REQ";
}

TEST_F(RaTradeCartTest, CrystallizingNeedsRoomForTheCrystal)
{
    AddPieces(PIECE_9, 100);
    OpenCrystal();
    PutPieces(PIECE_9, 100);
    // Must come before the button is used: the type and level stored here are the first two
    // numbers of the request, ahead of the list.
    m_Crystal->SetCrystalLevel(2, 4);
    Clear();
    m_Cart->OnNotify(m_Crystallize, 0x10000);
    EXPECT_TRUE(Has(m_UI.Take(), "PlayUISound(2)"));
    EXPECT_EQ(100, Live(3, PIECE_9)->count) << "given back before the request";
    EXPECT_FALSE(m_Crystallize->IsEnabled());
    EXPECT_FALSE(m_Close->IsEnabled());
    std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(31146, sent[0].id);
    EXPECT_EQ(Concat({I32(2), I32(4), ItemList({{3, PIECE_9, 100}})}), sent[0].body);

    // Without room (29 kinds and the crystal's) the cart says so and starts again.
    for (int k = 0; k < 28; ++k)
        m_Inventory.AppendConsumable(FILLER + k, 1);
    // With 28 fillers beside the pieces there are 29 kinds, and the new crystal would need one
    // more place. The refusal sends no request, but it still empties the cart and returns the 100
    // pieces.
    OpenCrystal();
    PutPieces(PIECE_9, 100);
    m_Crystal->SetCrystalLevel(2, 4);
    Clear();
    m_Cart->ConfirmCrystal();
    EXPECT_EQ((Line{166, 8000, 113}), Said());
    EXPECT_TRUE(Has(m_UI.Take(), "RaCChatMgr::AddChatMsgToAllLogs(\"T1424/1\", 0xFF0000)"));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(m_Cart->GetEntries().empty());
    EXPECT_EQ(100, Live(3, PIECE_9)->count);

    // Below 100 the button does nothing.
    OpenCrystal();
    PutPieces(PIECE_9, 99);
    Clear();
    m_Cart->ConfirmCrystal();
    EXPECT_TRUE(Sent().empty());
    // Unlike the refusal for missing room, a sum of 99 leaves the entry where it is, so the player
    // can go on adding.
    EXPECT_EQ(1u, m_Cart->GetEntries().size());
}

// The button must undo the same things for the three parents: give held items back, send the one
// end request and hide the parent window. The passes run on one fixture, so each depends on the
// one before having returned the potions to 10.
TEST_F(RaTradeCartTest, TheCloseButtonEndsTheParentsAction)
{
    SbPublishedUIModeSwitcher switcher(m_UI.m_Page.GetRoot());
    m_Inventory.AppendConsumable(POTION, 10);
    for (int parent = 0; parent < 3; ++parent)
    {
        SCOPED_TRACE(parent);
        if (parent == 0)
            OpenSell();
        else if (parent == 1)
            OpenBuy({{RaPackItemRef(2, SWORD), 1}});
        else
            OpenCrystal();
        m_Cart->Show(true);
        // In the buy window nothing is reserved in the inventory, so there the live count has
        // nothing to show. Beside the other two parents, 3 of the 10 potions are held and 7
        // remain.
        if (parent != 1)
        {
            RaITEMINFO potion = *Live(3, POTION);
            m_Cart->AddToCart(&potion, 3);
            EXPECT_EQ(7, Live(3, POTION)->count);
        }
        Clear();
        m_Cart->OnNotify(m_Close, 0x10000);
        EXPECT_TRUE(Has(m_UI.Take(), "PlayUISound(3)"));
        EXPECT_TRUE(m_Cart->GetEntries().empty());
        EXPECT_EQ(10, Live(3, POTION)->count);
        const std::vector<RecordedRequest> sent = Sent();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(31040, sent[0].id) << "MSG_GAME_NPC_ACTION_END_NTF";
        const std::vector<int> posted = Posted();
        EXPECT_NE(posted.end(), std::find(posted.begin(), posted.end(), 238));
        EXPECT_FALSE(m_Buy->IsVisible());
        EXPECT_FALSE(m_Sell->IsVisible());
        EXPECT_FALSE(m_Crystal->IsVisible());
    }
}

// Each case separates opening the window from the step under test. The line is cleared between the
// two, so what is read afterwards was said by the step. The last two cases leave the first part
// empty and open the window as the step, to catch the opening line itself.
TEST_F(RaTradeCartTest, EachStepHasItsNpcLine)
{
    m_Inventory.AppendConsumable(POTION, 10);
    struct Case
    {
        const char *what;
        std::function<void()> open;
        std::function<void()> act;
        Line said;
    } cases[] = {
        {"buy: a stack taken out",
         [&] {
             OpenBuy({{RaPackItemRef(3, POTION), 1}});
         },
         [&] {
             AddTo(Item(3, POTION), 5);
             RemoveFrom(Item(3, POTION));
         },
         {NPC, 6100, 1202}},
        {"buy: its count entered",
         [&] {
             OpenBuy({{RaPackItemRef(3, POTION), 1}});
         },
         [&] {
             AddTo(Item(3, POTION), 5);
             RemoveFrom(Item(3, POTION));
             m_Cart->OnCountEntered(0, 2);
         },
         {NPC, 6100, 1203}},
        {"buy: a belonging taken out",
         [&] {
             OpenBuy({{RaPackItemRef(2, SWORD), 1}});
         },
         [&] {
             AddTo(Item(2, SWORD), 1);
             RemoveFrom(Item(2, SWORD));
         },
         {NPC, 6100, 1201}},
        {"skill shop: a skill taken out",
         [&] { OpenSkills({SKILL_A}); },
         [&] {
             AddTo(Item(7, SKILL_A), 1);
             RemoveFrom(Item(7, SKILL_A));
         },
         {NPC, 7100, 1201}},
        {"sell: a stack taken out",
         [&] { OpenSell(); },
         [&] {
             AddTo(Item(3, POTION), 5);
             RemoveFrom(Item(3, POTION));
         },
         {NPC, 6200, 1202}},
        {"crystal: pieces taken out",
         [&] { OpenCrystal(); },
         [&] {
             AddTo(Item(3, POTION), 5);
             RemoveFrom(Item(3, POTION));
         },
         {166, 8000, 107}},
        {"crystal: opened", [] {}, [&] { OpenCrystal(); }, {166, 8000, 101}},
        {"sell: opened", [] {}, [&] { OpenSell(); }, {NPC, 6200, 1001}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        c.open();
        m_State.SetSituation(0, 0, 0);
        c.act();
        EXPECT_EQ(c.said, Said());
    }
}

// The point 10, 10 lies in the first slot, which starts at 4, 4 and is 40 pixels wide and high.
TEST_F(RaTradeCartTest, EntriesAreDraggedOutAndRightClickedAway)
{
    m_Inventory.AppendConsumable(POTION, 10);
    AddSword(7);
    OpenSell();
    RaITEMINFO sword = *Live(2, SWORD, 7);
    m_Cart->DropItem(&sword, IDM_STATE_INVENTORY, 0, 0);
    ASSERT_EQ(1u, m_Cart->GetEntries().size());
    EXPECT_EQ(SWORD, m_Slots[0]->m_IconHolder.m_nIndex);
    EXPECT_EQ(1, m_Slots[0]->m_IconHolder.m_bHeld);

    // A press on the filled slot drags a copy of the entry out of the cart.
    POINT at = {10, 10};
    m_Cart->OnLButtonDown(&at);
    ASSERT_NE(nullptr, m_Drag.GetDragItem());
    EXPECT_EQ(SWORD, m_Drag.GetDragItem()->itemType);
    EXPECT_EQ(IDM_STATE_TRADE_CART, m_Drag.GetState());
    // Closing must clear the drag manager, whose item is the cart's copy and would otherwise refer
    // to an entry that is gone. It also gives the sword back, which the next part needs to put it
    // in again.
    m_Cart->FinishFrame();
    EXPECT_EQ(nullptr, m_Drag.GetDragItem()) << "the closed cart's copy is forgotten";

    // A right click on the slot takes the belonging out.
    OpenSell();
    sword = *Live(2, SWORD, 7);
    m_Cart->DropItem(&sword, IDM_STATE_INVENTORY, 0, 0);
    Clear();
    m_Cart->OnRButtonUp(&at);
    EXPECT_TRUE(m_Cart->GetEntries().empty());
    EXPECT_EQ(0, Live(2, SWORD, 7)->bWear);
    const std::vector<int> posted = Posted();
    EXPECT_NE(posted.end(), std::find(posted.begin(), posted.end(), 216));
    EXPECT_EQ(0, m_Slots[0]->m_IconHolder.m_bHeld) << "the emptied slot holds no icon";
}

// The sell window comes first and moves the cart from its starting x of 400 to 20. Beginning with
// the buy window would prove nothing, since the expected x there equals the one set in SetUp.
TEST_F(RaTradeCartTest, TheCartPlacesItselfBesideItsParent)
{
    OpenSell();
    POINT at = {};
    m_Cart->GetPosition(&at);
    EXPECT_EQ(20, at.x);
    EXPECT_EQ(83, at.y);
    EXPECT_EQ(Cart::PARENT_SELL, m_Cart->GetParent());
    EXPECT_TRUE(m_Trade->IsVisible());
    EXPECT_FALSE(m_Crystallize->IsVisible());
    OpenBuy({});
    m_Cart->GetPosition(&at);
    EXPECT_EQ(400, at.x);
    OpenCrystal();
    m_Cart->GetPosition(&at);
    EXPECT_EQ(500, at.x);
    EXPECT_EQ(Cart::PARENT_CRYSTAL, m_Cart->GetParent());
}

// The description's place and side depend on the parent, and its window on the kind of entry:
// skills use the skill tooltip, the belonging uses the common one. The two tooltip frames are
// added here because SetUp does not create them.
TEST_F(RaTradeCartTest, EntriesAreDescribedBesideTheirParent)
{
    RaCItemDescData data;
    MIBase2D *rootNode = m_UI.m_Page.GetRoot();
    auto *status = RaTestAddChild(rootNode, new RaCGameItemCommonStatusDescFrame, 0, 240, 132);
    auto *skillTip = RaTestAddChild(rootNode, new RaCGameSkillItemDescFrame, 0, 300, 200);
    status->InitFrame();
    skillTip->InitFrame();
    AddSword(7);
    struct Case
    {
        const char *what;
        std::function<void()> open;
        RaITEMINFO item;
        RaCCustomToolTip *tip;
        int x;
        int side;
    } cases[] = {
        {"buy window", [&] { OpenBuy({}); }, Item(2, SWORD, 1, 7), status, 566, 13},
        {"sell window", [&] { OpenSell(); }, Item(2, SWORD, 1, 7), status, 310, 15},
        {"crystal window", [&] { OpenCrystal(); }, Item(2, SWORD, 1, 7), status, 540, 13},
        {"skill shop", [&] { OpenSkills({SKILL_A}); }, Item(7, SKILL_A), skillTip, 566, -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        c.open();
        RaSToolTipRequest request;
        m_Cart->PrepareToolTip(m_Slots[0], &request);
        EXPECT_FALSE(request.bShow) << "an empty slot";
        AddTo(c.item, c.item.count);
        // Set to a value the item cases must overwrite with 13 or 15. The skill case expects to
        // find it still -1, as its tooltip leaves the side alone.
        data.m_nSide = -1;
        m_Cart->PrepareToolTip(m_Slots[0], &request);
        EXPECT_TRUE(request.bShow);
        EXPECT_EQ(c.tip, request.pToolTip);
        EXPECT_EQ(static_cast<MIBase2D *>(m_Cart), request.pAnchor);
        EXPECT_EQ(255, request.nPlacement);
        EXPECT_EQ(c.x, request.ptOffset.x);
        EXPECT_EQ(84, request.ptOffset.y);
        EXPECT_EQ(c.side, data.m_nSide);
    }
}

// ---- the crystal window ---------------------------------------------------------------------------

TEST_F(RaTradeCartTest, CrystalTypesComeFromTheKinds)
{
    // The type is the kind less 7, so 7 to 11 become 0 to 4. A consumable with another effect
    // value and an id without a row both give 255.
    const std::pair<int, int> cases[] = {{PIECE_7, 0},  {PIECE_8, 1}, {PIECE_9, 2},  {PIECE_10, 3},
                                         {PIECE_11, 4}, {PLAIN, 255}, {POTION, 255}, {9999, 255}};
    for (auto [type, crystal] : cases)
        EXPECT_EQ(crystal, Crystal::CrystalTypeOf(type)) << type;
    // An empty list sends nothing; a piece without a crystal kind asks with 255.
    m_Crystal->RequestCrystalLevel({});
    EXPECT_TRUE(Sent().empty());
    m_Crystal->RequestCrystalLevel({Item(3, PLAIN, 100)});
    const std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(Concat({I32(255), ItemList({{3, PLAIN, 100}})}), sent[0].body);
}

// The answer's type is compared with the table's field one higher, and the kind value keeps the
// book out. The shown item gets a serial with all bits set, since no real item stands behind it
// yet.
TEST_F(RaTradeCartTest, TheLevelAnswerShowsTheCrystalThatMatches)
{
    OpenCrystal();
    // The book of the same type and level is passed over, and so is the crystal of level 5.
    m_Crystal->SetCrystalLevel(2, 4);
    EXPECT_EQ(CRYSTAL, m_Crystal->GetResultItem().itemType);
    EXPECT_EQ(5, m_Crystal->GetResultItem().itemCate);
    EXPECT_EQ(~uint64_t{0}, m_Crystal->GetResultItem().itemSN);
    EXPECT_EQ(CRYSTAL, m_ResultView->m_nIndex);
    EXPECT_EQ("Crystal", RaTestText(m_NameBox));
    EXPECT_EQ("line one\r\nline two", RaTestText(m_DescBox));
    EXPECT_EQ(2, m_Crystal->GetCrystalType());
    EXPECT_EQ(4, m_Crystal->GetCrystalLevel());
    EXPECT_TRUE(m_Crystallize->IsEnabled());

    // No match keeps the result but stores the answer, which the crystallization sends.
    for (auto [type, level] : {std::pair{7, 1}, std::pair{INT32_MAX, 4}, std::pair{-1, INT32_MIN}})
    {
        // Disabled by hand in each pass, so the enabled state checked below comes from this answer
        // and not from an earlier one.
        m_Crystallize->Enable(false);
        m_Crystal->SetCrystalLevel(type, level);
        EXPECT_EQ(CRYSTAL, m_Crystal->GetResultItem().itemType);
        EXPECT_EQ(type, m_Crystal->GetCrystalType());
        EXPECT_EQ(level, m_Crystal->GetCrystalLevel());
        EXPECT_TRUE(m_Crystallize->IsEnabled());
    }
    // After a reset the kept result is zero.
    m_Crystal->ClearCrystalResult();
    m_Crystal->SetCrystalLevel(7, 1);
    EXPECT_EQ(0, m_Crystal->GetResultItem().itemType);
    EXPECT_EQ(0u, m_Crystal->GetResultItem().itemSN);
    EXPECT_EQ(0, m_ResultView->m_bHeld);
    // The cleared result does not hold the request back: it carries the stored 7 and 1 although no
    // crystal matched them.
    m_Crystal->Crystallize({Item(3, PIECE_9, 100)});
    const std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(Concat({I32(7), I32(1), ItemList({{3, PIECE_9, 100}})}), sent[0].body);
}

// Runs a failed and a successful answer through the same steps. Both reset the cart, the result
// and the crystal list; only success makes the NPC say 110.
TEST_F(RaTradeCartTest, TheCrystalMadeResetsTheCartAndTheWindow)
{
    AddPieces(PIECE_9, 100);
    for (const auto &[type, success] : {std::pair{-1, false}, std::pair{int{CRYSTAL}, true}})
    {
        SCOPED_TRACE(type);
        OpenCrystal();
        PutPieces(PIECE_9, 40);
        m_Crystal->SetCrystalLevel(2, 4);
        m_Inven->SelectTab(1);
        m_Held.RestoreAll();                     // as the crystallize button does before its request
        m_Inventory.DropConsumable(PIECE_9, 60); // the server's change: 40 of 100 are left
        m_State.SetSituation(0, 0, 0);
        m_Crystal->OnCrystallized(type);
        EXPECT_TRUE(m_Cart->GetEntries().empty());
        EXPECT_EQ(-1, m_Crystal->GetCrystalType());
        EXPECT_EQ("", RaTestText(m_NameBox));
        ASSERT_EQ(1u, m_Inven->GetCrystalList(9).size());
        // The stack is down to 40 because of the drop above. A list built before that change would
        // still show the older count, so equal counts prove that it was rebuilt.
        EXPECT_EQ(Live(3, PIECE_9)->count, m_Inven->GetCrystalList(9)[0].count);
        EXPECT_EQ(success ? (Line{166, 8000, 110}) : (Line{0, 0, 0}), Said());
        // The second pass needs 100 pieces again, so the stack left over is removed before new
        // ones are added.
        m_Inventory.Clear();
        AddPieces(PIECE_9, 100);
    }
}

TEST_F(RaTradeCartTest, LeavingTheCrystalWindowEndsTheAction)
{
    SbPublishedUIModeSwitcher switcher(m_UI.m_Page.GetRoot());
    OpenCrystal();
    // The mode must be the crystal one before the close button is used, because it is leaving this
    // mode that closes the cart and gives the pieces back.
    switcher->SetUIMode(RaCUIModeSwitcher::MODE_CRYSTAL, true);
    AddPieces(PIECE_9, 100);
    PutPieces(PIECE_9, 10);
    // A value other than 0, so that the 0 read at the end shows the detail was reset by the close.
    SetGameDetail(7, 3);
    Clear();
    m_Crystal->OnNotify(m_Crystal->FindChildById(Crystal::ID_CLOSE), 0x10000);
    switcher.Withdraw();
    EXPECT_TRUE(Has(m_UI.Take(), "PlayUISound(3)"));
    const std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(31040, sent[0].id);
    EXPECT_FALSE(m_Crystal->IsVisible());
    EXPECT_TRUE(m_Cart->GetEntries().empty()) << "leaving mode 3 closed the cart";
    EXPECT_EQ(100, Live(3, PIECE_9)->count);
    EXPECT_EQ(0, GetGameDetail(7));
    const std::vector<int> posted = Posted();
    // The end message has to be the last one posted. The test for an empty list comes first
    // because back() on an empty vector is undefined.
    EXPECT_EQ(238, posted.empty() ? 0 : posted.back());
}
} // namespace
