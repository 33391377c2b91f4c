// The auction main window on a page of the tests: its category, tab and filter radios, paging and
// register buttons, name row, tab picture, 11 row icons and the goods list, with a test frame under
// the action window's class id; the auction state made by the test; item tables written with the
// table writer; received product and bid records built byte by byte; the server's clock at a fixed
// time in UTC; the request sender with the recording server object at -8; the action window's rows
// and the chat recorded.
#include "RaCAuctionEventProcess.h"
#include "RaCAuctionMgr.h"
#include "RaCFrameRoot.h"
#include "RaCGameAuctionGoodsList.h"
#include "RaCGameAuctionMainFrame.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCItemDescData.h"
#include "RaCToolTipMgr.h"
#include "RaCItemDB.h"
#include "RaCItemDescText.h"
#include "RaCItemInventory.h"
#include "RaAuctionTestUtil.h"
#include "RaCRenderStatic.h"
#include "RaCServerTime.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaItemRef.h"
#include "RaUICalls.h"
#include "SbTableWriter.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "KoStr.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MListBox.h"
#include "MRadioButton.h"
#include "MStatic.h"
#include "MString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{
using Main = RaCGameAuctionMainFrame;
using Goods = RaCGameAuctionGoodsList;

// Sits between the code under test and the server. A message goes first to RaTestEngine, so its
// recording still happens, and then, if it is for -8 and a server object is set, to that object,
// whose result goes back to the caller. Other receivers get 0.
class ServerEngine : public RaTestEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        return receiver == -8 && m_pServer ? m_pServer->MessageProc(sender, msg, param, value1, value2) : 0;
    }
    QxIObject *m_pServer = nullptr;
};

// SWORD to RUNE are the row ids that LoadTables writes, so the two must change together. ME is
// stored as the player's serial in SetUp, which makes goods sold by ME the player's own. The ID_
// values are the request ids compared with what Sent returns.
enum
{
    SWORD = 100,   // belonging, grade 3, part 0x1, "Long Sword"
    BOW = 101,     // belonging, grade 5, part 0x40, "Short Bow"
    CRYSTAL = 200, // consumable of crystal kind 8 (code 2), "Red Crystal"
    POTION = 201,  // consumable of kind 3, "Red Potion"
    RUNE = 400,    // enchant item of class 2, "Rune"
    ME = 77,
    OTHER = 88,
    ID_SEARCH = 40003,
    ID_LIST = 40001,
    ID_RECEIVE = 40016,
    ID_LEAVE = 40018,
};

// The seconds may be negative: EndIn(-10) makes goods that the list shows as ended, with text
// 5026.
uint64_t EndIn(int64_t seconds)
{
    return RaAuctionEndIn(seconds);
}

// The defaults describe an open sale of one sword by another player with an hour left, so a test
// sets just the fields it is about. The field types matter: Product copies most fields at their
// own width, and a wider type would run over the next field of the record.
struct ProductSpec
{
    uint64_t key = 1;
    int32_t seller = OTHER;
    std::u16string sellerName = u"Seller";
    int kind = 2;
    int type = SWORD;
    int64_t count = 1;
    int64_t price = 1000;
    int64_t instant = 0;
    uint8_t status = 1;
    uint8_t hidden = 0;
    uint64_t end = EndIn(3600);
    uint8_t period = 6;
    int32_t bidder = 0;
    std::u16string bidderName;
};

// Copies exactly sizeof(T) bytes, so the argument's type decides how much is written. memcpy is
// needed because some fields lie at offsets that are not aligned for them, such as the 64-bit
// price at 76. The caller keeps the offset plus the size inside the record.
template <class T> void Put(uint8_t *bytes, size_t at, T value)
{
    std::memcpy(bytes + at, &value, sizeof(value));
}

// Lays the record out by byte offset, which ties it to the wire format rather than to member
// names. The seller's name takes at most 16 units of 2 bytes from 12, so it ends at 44, where the
// item reference begins; the price follows at 76. A longer name is cut, and one of 16 units has no
// terminator.
SBMSG::AUCTION_PRODUCT_INFO Product(const ProductSpec &s)
{
    SBMSG::AUCTION_PRODUCT_INFO p;
    auto *b = reinterpret_cast<uint8_t *>(&p);
    // The bytes that no Put reaches, such as 94 and 95 or the tail after a short name, must be
    // zero: that ends the names and makes records repeatable.
    std::memset(b, 0, sizeof(p));
    Put(b, 0, s.key);
    Put(b, 8, s.seller);
    std::memcpy(b + 12, s.sellerName.data(), std::min<size_t>(s.sellerName.size(), 16) * 2);
    RaITEMINFO item;
    item.itemCate = s.kind;
    item.itemType = s.type;
    if (s.kind == 2)
        item.itemSN = 0x1234;
    item.count = s.count;
    // Zeroed first, because the conversion can refuse a kind, as it does kind 9 in the tooltip
    // test, and the reference is copied into the record without asking for the result.
    SBMSG::ITEM_REF_EX ref{};
    ItemInfoToItemRefEx(item, ref, -1);
    std::memcpy(b + 44, &ref, sizeof(ref));
    Put(b, 76, s.price);
    Put(b, 84, s.instant);
    b[92] = s.status;
    b[93] = s.hidden;
    Put(b, 96, s.end);
    b[104] = s.period;
    Put(b, 108, s.bidder);
    std::memcpy(b + 112, s.bidderName.data(), std::min<size_t>(s.bidderName.size(), 14) * 2);
    return p;
}

// Sets just the two fields the tests use: the key at 0, by which a bid finds its product, and the
// result at 48, which decides between the states of a finished sale. The rest stays zero.
SBMSG::AUCTION_BID_INFO Bid(uint64_t key, uint8_t result)
{
    SBMSG::AUCTION_BID_INFO bid;
    auto *b = reinterpret_cast<uint8_t *>(&bid);
    std::memset(b, 0, sizeof(bid));
    Put(b, 0, key);
    b[48] = result;
    return bid;
}

// Member order matters here: members are built from top to bottom and destroyed in reverse, and
// m_Server takes its argument from m_Engine. When SetUp is done the window has sent its first
// search and is disabled, so most tests begin with Answer() to get a window that accepts clicks.
class RaCGameAuctionMainFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The clock is set before any end time is made or shown, so that remaining times come out
        // the same on each run.
        RaAuctionSetClock(m_Clock);
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        m_Engine.SetIIconTexDB(&m_Icons);
        SetGameDetail(RaCAuctionMgr::DETAIL_MY_CHAR_SERIAL, ME);
        LoadTables();
        // This 5000 is the amount the row click test expects back from GetMoneyBefore when a
        // collect request notes the money held.
        ASSERT_EQ(1, m_Inventory.AppendMoney(5000));
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);

        RaCFrameRoot *root = m_UI.m_Page.GetRoot();
        // Hidden, but present on the page, so that a row click which opens the action window has a
        // frame to open. The tests look for the recorded Open line, not for the frame's own
        // behaviour.
        m_UI.m_Page.AddFrame("RaCGameAuctionActionFrame")->Show(false);
        m_Window = RaTestAddChild(static_cast<MIBase2D *>(root), new Main, 0, 700, 600, 40, 40);
        MIBase2D *window = m_Window;
        // One unbroken run of ids, from the first category to the third tab, becomes radio
        // buttons. The vertical place is 20 times the distance from the first id, so no two of
        // them overlap.
        for (int32_t id = Main::ID_CATEGORY_0; id <= Main::ID_TAB_0 + 2; ++id)
            RaTestAddChild(window, new MRadioButton, id, 60, 20, 27, 20 * (id - Main::ID_CATEGORY_0));
        for (int32_t id = Main::ID_FILTER_A; id < Main::ID_FILTER_A + 18; ++id)
            RaTestAddChild(window, new MRadioButton, id, 40, 20, 100, 20 * (id - Main::ID_FILTER_A));
        for (int32_t id :
             std::initializer_list<int32_t>{Main::ID_PREV, Main::ID_NEXT, Main::ID_REGISTER, Main::ID_NAME_FILTER,
                                            Main::ID_KEYWORD_BUTTON, int32_t{Main::ID_CLOSE}})
            RaTestAddChild(window, new MButton, id, 30, 20, 600, 500);
        RaTestAddChild(window, new MEditBox, Main::ID_UNUSED_EDIT, 100, 20, 200, 560);
        m_Name = RaTestAddChild(window, new MEditBox, Main::ID_NAME_EDIT, 100, 20, 320, 560);
        RaTestAddChild(window, new MStatic, Main::ID_TAB_PICTURE, 100, 20, 200, 0);
        // Row r has its icon at 40 + 36 * r, so row 10 starts at 400. The pointers are kept
        // because the tests read the icon holders directly.
        for (int r = 0; r < Main::ROWS; ++r)
            m_RowIcons[r] =
                RaTestAddChild(window, new RaCRenderStatic, Main::ID_FIRST_ICON + r, 32, 32, 160, 40 + 36 * r);
        m_List = RaTestAddChild(window, new Goods, Main::ID_GOODS, 500, 400, 200, 40);
        root->SetControl(m_UI.m_Page.GetControl());
        // Comes after the children are added, so that whatever the window looks up while
        // initialising is there.
        m_Window->InitFrame();
        // The qualified call runs MFrame's own Show, even if the window's class overrides it.
        m_Window->MFrame::Show(true);
    }
    // Runs while the members still exist. The player's serial and the item tables are global and
    // would leak into the next test, and both engines must let go of m_Icons before it is
    // destroyed.
    void TearDown() override
    {
        SetGameDetail(RaCAuctionMgr::DETAIL_MY_CHAR_SERIAL, 0);
        g_RaCItemDB.Reload();
        m_UI.m_Engine.SetIIconTexDB(nullptr);
        m_Engine.SetIIconTexDB(nullptr);
    }
    static void LoadTables()
    {
        g_RaCItemDB.Reload();
        SbTableWriter belongings, enchants;
        for (auto [id, name, grade, mask] :
             {std::tuple{SWORD, u"Long Sword", 3, 0x1}, std::tuple{BOW, u"Short Bow", 5, 0x40}})
        {
            belongings.AddInt(id).AddCharString("be").AddWordString(name).AddWordString(u"");
            // Of these 13 numbers the third is the part mask and the sixth the grade, the two
            // values that FilterByPart and FilterByGrade compare. The bow thus gets 0x40 and 5.
            // Moving an entry shifts the columns after it.
            for (int value : {0, 0, mask, 0, 0, grade, 0, 0, 0, 0, 0, 0, 0})
                belongings.AddInt(value);
            belongings.EndRow();
        }
        SbTableWriter co;
        // The first number after the three wide strings is the kind. Kind 8 is the one the
        // consumable filter finds under code 2; kind 3 is found just by the code for any.
        for (auto [id, name, effect] : {std::tuple{CRYSTAL, u"Red Crystal", 8}, std::tuple{POTION, u"Red Potion", 3}})
            co.AddInt(id)
                .AddCharString("co")
                .AddWordString(name)
                .AddWordString(u"")
                .AddWordString(u"")
                .AddInt(effect)
                .AddInt(0)
                .AddInt(0)
                .AddInt(0)
                .EndRow();
        // The 2 is the class of the enchant item. It equals the filter code of the crystal, so a
        // filter by code 2 has to return both.
        enchants.AddInt(RUNE)
            .AddCharString("en")
            .AddWordString(u"Rune")
            .AddWordString(u"")
            .AddWordString(u"")
            .AddInt(2)
            .AddInt(0)
            .AddInt(0)
            .EndRow();
        ASSERT_NO_FATAL_FAILURE(RaAuctionLoadTable(RaCItemDB::TABLE_BELONGINGS, belongings));
        ASSERT_NO_FATAL_FAILURE(RaAuctionLoadTable(RaCItemDB::TABLE_CONSUMABLES, co));
        ASSERT_NO_FATAL_FAILURE(RaAuctionLoadTable(RaCItemDB::TABLE_ENCHANT_ITEMS, enchants));
    }
    // The requests since the last call, as (id, first int32 of the body, int32 at 72 or 8).
    struct Request
    {
        int id;
        int32_t first;
        int32_t second;
        // Memberwise equality lets a test compare whole vectors of requests, so a surplus request
        // or a wrong order fails as well as a wrong value.
        bool operator==(const Request &) const = default;
    };
    // Hands over the recorded requests and empties the record, so a test also calls it just to
    // drop what came before. The meaning of the numbers depends on the id: a search gives category
    // code and page, a list gives the tab, a collect gives the low half of the product key and the
    // action. A body too short for a field leaves 0, as for the leave request.
    std::vector<Request> Sent()
    {
        std::vector<Request> sent;
        for (const RecordedRequest &r : m_Server.m_Requests)
        {
            Request q{r.id, 0, 0};
            if (r.body.size() >= 4)
                std::memcpy(&q.first, r.body.data(), 4);
            if (r.id == ID_SEARCH && r.body.size() >= 76)
                std::memcpy(&q.second, r.body.data() + 72, 4);
            if (r.id == ID_RECEIVE && r.body.size() >= 12)
                std::memcpy(&q.second, r.body.data() + 8, 4);
            sent.push_back(q);
        }
        m_Server.m_Requests.clear();
        return sent;
    }
    // Calls the window's handler directly, with no mouse event and no change to the button's own
    // state. A click that is ignored is therefore refused by the window's logic, not by a disabled
    // control.
    void Click(int32_t id)
    {
        m_Window->OnNotify(m_Window->FindChildById(id), 0x10000);
    }
    // Stands for the server's answer with no data in it. A request leaves the window busy, and
    // until this call it ignores clicks on its categories.
    void Answer()
    {
        m_Auction.OnAnswer();
    }
    std::string Cell(int row, int column, uint32_t *colour = nullptr)
    {
        MString text;
        // A start value that differs from the colours under test, so a cell that sets no colour
        // cannot pass for RED.
        uint32_t c = 0x12345678;
        m_List->GetCellText(row, column, &text, &c);
        if (colour)
            *colour = c;
        // The text can be a null pointer when the cell was not filled, and a std::string must not
        // be built from null.
        return static_cast<const char *>(text) ? static_cast<const char *>(text) : "";
    }
    static bool Has(const std::vector<std::string> &lines, const std::string &line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    SbUIProcessHarness m_UI;
    ServerEngine m_Engine;
    // Needs m_Engine above it, since its argument is that object's server pointer.
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Manager;
    RaCItemInventory m_Inventory;
    RaCountingIconDB m_Icons;
    RaCUIMarker m_Marker;
    RaCServerTime m_Clock;
    RaCAuctionMgr m_Auction;
    // Pairs of text id and number of arguments. A text comes out as its id followed by its
    // arguments, so 5001 with 3, 5 and 7 reads "T5001/1:3,5,7", and the tests can check the choice
    // of text and the numbers without real wording.
    SbNamedTexts m_Texts{{5001, 3}, {5002, 2}, {5003, 1}, {5013, 0}, {5015, 0}, {5016, 0}, {5017, 0},
                         {5018, 0}, {5019, 0}, {5025, 0}, {5026, 0}, {5032, 2}, {5034, 2}};
    Main *m_Window = nullptr;
    Goods *m_List = nullptr;
    MEditBox *m_Name = nullptr;
    RaCRenderStatic *m_RowIcons[Main::ROWS] = {};
};

TEST_F(RaCGameAuctionMainFrameTest, OpeningSearchesCategoryZeroAndWaitsForTheAnswer)
{
    EXPECT_EQ(m_Window, m_Auction.GetMainFrame());
    EXPECT_EQ(0, m_Window->GetTab());
    EXPECT_EQ(0, m_Window->GetCategory());
    EXPECT_EQ(1, m_Window->GetPage());
    // Exactly one request came out of SetUp: a search with code 0 for page 1. A second one, from
    // initialising and showing both asking, would fail here.
    EXPECT_EQ((std::vector<Request>{{ID_SEARCH, 0, 1}}), Sent());
    EXPECT_FALSE(m_Window->IsEnabled()) << "disabled until the answer";
    for (int32_t id = Main::ID_SUB_CATEGORY_1; id < Main::ID_SUB_CATEGORY_1 + 4; ++id)
        EXPECT_TRUE(m_Window->FindChildById(id)->IsVisible());
    Answer();
    EXPECT_TRUE(m_Window->IsEnabled());

    // Busy: only the close button acts; it hides the window and asks to leave.
    m_Window->RequestPage(1);
    // Both records are emptied, so what follows holds only the effects of the two clicks.
    Sent();
    m_UI.Take();
    Click(Main::ID_CATEGORY_5);
    EXPECT_TRUE(Sent().empty());
    Click(Main::ID_CLOSE);
    EXPECT_TRUE(Has(m_UI.Take(), "PlayUISound(3)"));
    EXPECT_FALSE(m_Window->IsVisible());
    EXPECT_EQ((std::vector<Request>{{ID_LEAVE, 0, 0}}), Sent());
    EXPECT_EQ(m_Window, m_Auction.GetMainFrame()) << "the page goes only with the leave answer";
}

TEST_F(RaCGameAuctionMainFrameTest, EveryRowIconIsDrawnAtItsControlsSize)
{
    // A row's icon is drawn at its holder's size: a holder left at none draws no goods' item.
    for (RaCRenderStatic *icon : m_RowIcons)
    {
        // The expected size is taken from the control itself, so the check still holds if the
        // fixture's 32 by 32 changes.
        RECT rect = {};
        icon->GetRect(&rect);
        EXPECT_EQ(rect.right - rect.left, icon->m_IconHolder.m_nDrawWidth) << icon->GetControlID();
        EXPECT_EQ(rect.bottom - rect.top, icon->m_IconHolder.m_nDrawHeight) << icon->GetControlID();
    }
}

// The code is the category times 1000 plus a part for the filter: sub-category 3 with the second
// filter gives 3002, and category 5 gives 5064 with radio 104212 but 5512 with none. In category 6
// the parts do not follow the order of the ids: 104215 gives 6, 104220 gives 5.
TEST_F(RaCGameAuctionMainFrameTest, CategoryCodesComeFromTheCategoryAndItsFilter)
{
    struct Case
    {
        const char *what;
        std::vector<int32_t> clicks;
        int32_t code;
    } cases[] = {
        {"sub-category 3, filter A 2", {Main::ID_SUB_CATEGORY_1 + 2, Main::ID_FILTER_A + 1}, 3002},
        {"category 5, radio 104212", {Main::ID_CATEGORY_5, 104212}, 5064},
        {"category 5 without a filter", {Main::ID_CATEGORY_5}, 5512},
        {"category 6, radio 104215", {Main::ID_CATEGORY_6, 104215}, 6006},
        {"category 6, radio 104220", {Main::ID_CATEGORY_6, 104220}, 6005},
    };
    for (const Case &c : cases)
    {
        // Back to category 0 first.
        Answer();
        // Clears the choice of the case before. Otherwise the third case would click category 5
        // while it is still selected, which sends nothing, and the check for a request would fail.
        Click(Main::ID_CATEGORY_0);
        Answer();
        Sent();
        for (int32_t id : c.clicks)
        {
            Click(id);
            Answer();
        }
        const std::vector<Request> sent = Sent();
        ASSERT_FALSE(sent.empty()) << c.what;
        // A case of two clicks sends a search for each, the first still without the filter, so
        // only the last one counts.
        EXPECT_EQ((Request{ID_SEARCH, c.code, 1}), sent.back()) << c.what;
        EXPECT_EQ(c.code, m_Window->CategoryCode()) << c.what;
        // The selected one again sends nothing.
        Click(c.clicks.back());
        EXPECT_TRUE(Sent().empty()) << c.what;
    }
    Answer();
    Click(Main::ID_TAB_0);
    EXPECT_TRUE(Sent().empty()) << "the tab shown";
    // Both other tabs ask for a list by tab number instead of searching, and categories have no
    // meaning there: the seven radios are disabled and the selection becomes none.
    for (int tab : {1, 2})
    {
        Click(Main::ID_TAB_0 + tab);
        EXPECT_EQ((std::vector<Request>{{ID_LIST, tab, 0}}), Sent());
        Answer();
        for (int32_t id = Main::ID_CATEGORY_0; id < Main::ID_CATEGORY_0 + 7; ++id)
            EXPECT_FALSE(m_Window->FindChildById(id)->IsEnabled()) << "tab " << tab << " radio " << id;
        EXPECT_EQ(Main::CATEGORY_NONE, m_Window->GetCategory());
    }
}

TEST_F(RaCGameAuctionMainFrameTest, PagingAsksTheServerInSearchAndPagesLocallyElsewhere)
{
    Answer();
    Sent();
    Click(Main::ID_PREV);
    EXPECT_TRUE(Sent().empty()) << "page 1 has no previous";
    Click(Main::ID_NEXT);
    EXPECT_EQ((std::vector<Request>{{ID_SEARCH, 0, 2}}), Sent());
    EXPECT_EQ(1, m_Window->GetPage()) << "the page changes with the answer";
    // Plays the part of the server's answer: the page number is stored first, then the answer
    // releases the window. Only after that is there a previous page to go back to.
    m_Auction.SetPage(2);
    m_Auction.OnAnswer();
    Click(Main::ID_PREV);
    EXPECT_EQ((std::vector<Request>{{ID_SEARCH, 0, 1}}), Sent());
    Answer();

    Click(Main::ID_TAB_0 + 1);
    Answer();
    EXPECT_EQ((std::vector<Request>{{ID_LIST, 1, 0}}), Sent());
    std::vector<SBMSG::AUCTION_PRODUCT_INFO> products;
    // 23 goods fill two pages of 11 and leave one for the third. The last is a bow, so the icon in
    // row 0 shows whether page 3 really starts at goods 22.
    for (int i = 0; i < 23; ++i)
    {
        ProductSpec s;
        s.key = 100 + i;
        s.type = i == 22 ? BOW : SWORD;
        products.push_back(Product(s));
    }
    m_Auction.OnProductList(products);
    EXPECT_EQ(23, m_List->GetGoodsCount());
    EXPECT_EQ(SWORD, m_RowIcons[10]->m_IconHolder.m_nIndex);
    Click(Main::ID_NEXT);
    Click(Main::ID_NEXT);
    EXPECT_EQ(3, m_Window->GetPage());
    EXPECT_EQ(BOW, m_RowIcons[0]->m_IconHolder.m_nIndex);
    EXPECT_EQ(nullptr, m_RowIcons[1]->m_IconHolder.GetIconTexture()) << "one goods row on the last page";
    // At the last page another click changes nothing. The empty record after it covers all three
    // clicks: in this tab paging is local.
    Click(Main::ID_NEXT);
    EXPECT_EQ(3, m_Window->GetPage());
    EXPECT_TRUE(Sent().empty());
    // Must return each icon the rows took, which the counting icon database shows as 0 held, and
    // take the window out of the auction state.
    m_Window->FinishFrame();
    EXPECT_EQ(0, m_Icons.Held()) << "every icon given back";
    EXPECT_EQ(nullptr, m_Auction.GetMainFrame());
}

TEST_F(RaCGameAuctionMainFrameTest, ProductsShowTheirStatusTextsByTab)
{
    Answer();
    // In the tab of own sales an open sale shows its bidder, or nothing without one. Statuses 2, 3
    // and 6 share text 5017, 4 and 5 have their own, and a status with no rule, such as 9, leaves
    // the item's name.
    struct Case
    {
        uint8_t status;
        std::u16string bidder;
        std::string text;
    } cases[] = {{1, u"Bidder", "Bidder"}, {1, u"", ""},        {4, u"", "T5025/1"}, {5, u"", "T5018/1"},
                 {2, u"", "T5017/1"},      {3, u"", "T5017/1"}, {6, u"", "T5017/1"}, {9, u"", "Long Sword"}};
    Click(Main::ID_TAB_0 + 1);
    Answer();
    std::vector<SBMSG::AUCTION_PRODUCT_INFO> products;
    for (const Case &c : cases)
    {
        ProductSpec s;
        s.status = c.status;
        s.bidderName = c.bidder;
        products.push_back(Product(s));
    }
    ProductSpec hidden;
    hidden.hidden = 1;
    // Put at index 1 rather than at the end, so that if it were kept, the goods after it would
    // move and their texts no longer match.
    products.insert(products.begin() + 1, Product(hidden));
    m_Auction.OnProductList(products);
    ASSERT_EQ(8, m_List->GetGoodsCount()) << "the hidden product is left out";
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(cases[i].text, m_List->GetGoods(i)->statusText) << i;
    EXPECT_EQ("Long Sword", m_List->GetGoods(0)->itemName);

    std::vector<SBMSG::AUCTION_PRODUCT_INFO> periods;
    // 12 hours map to index 1, 24 to 2, and 6 as well as the unknown 200 to 0.
    for (uint8_t hours : {12, 24, 6, 200})
    {
        ProductSpec s;
        s.period = hours;
        periods.push_back(Product(s));
    }
    m_Auction.OnProductList(periods);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::vector<int>({1, 2, 0, 0})[size_t(i)], m_List->GetGoods(i)->periodIndex) << i;

    Click(Main::ID_TAB_0 + 2);
    Answer();
    m_Auction.OnProductList(periods);
    EXPECT_EQ("Seller", m_List->GetGoods(0)->statusText) << "the seller's name in my bids";
    // The first product has 12 hours, index 1 in the other tab, so 0 here shows that bids do not
    // take the period over.
    EXPECT_EQ(0, m_List->GetGoods(0)->periodIndex);
}

TEST_F(RaCGameAuctionMainFrameTest, BidsTakeTheirStateFromTheirProduct)
{
    Answer();
    Click(Main::ID_TAB_0 + 2);
    Answer();
    // An open sale (status 1) is state 4 if the top bidder is the player and 0 if not. For
    // statuses 2 and 3 the bid's own result decides: 12 and 13 give state 1, while 7 gives 2.
    // Statuses 4 and 5 give 5 and 3 whatever the result, and 7 gives -1 with no text.
    struct Case
    {
        uint8_t status;
        int32_t bidder;
        uint8_t result;
        int state;
        std::string text;
    } cases[] = {
        {1, ME, 0, 4, "T5019/1"}, {1, OTHER, 0, 0, "T5016/1"}, {2, 0, 12, 1, "T5017/1"}, {3, 0, 13, 1, "T5017/1"},
        {3, 0, 7, 2, "T5016/1"},  {4, 0, 0, 5, "T5025/1"},     {5, 0, 0, 3, "T5018/1"},  {7, 0, 0, -1, ""}};
    std::vector<SBMSG::AUCTION_BID_INFO> bids;
    std::vector<SBMSG::AUCTION_PRODUCT_INFO> products;
    uint64_t key = 500;
    for (const Case &c : cases)
    {
        ProductSpec s;
        s.key = key;
        s.status = c.status;
        s.bidder = c.bidder;
        s.hidden = 1; // not tested for bids
        products.push_back(Product(s));
        // The key goes up only after the product has taken it, so bid and product of a case share
        // one key.
        bids.push_back(Bid(key++, c.result));
    }
    // This bid matches no product and has to be dropped. It sits in the middle so that keeping it
    // would shift the goods behind it.
    bids.insert(bids.begin() + 2, Bid(9999, 12)); // no product
    m_Auction.OnBidList(bids, products);
    ASSERT_EQ(8, m_List->GetGoodsCount());
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(cases[i].state, m_List->GetGoods(i)->bidState) << i;
        EXPECT_EQ(cases[i].text, m_List->GetGoods(i)->statusText) << i;
    }
}

// Works without the window, so it builds the harness, texts and clock that the formulas need by
// itself.
TEST(RaCAuctionMgrFormulas, RemainingTimesFeesAndPeriods)
{
    SbUIProcessHarness ui;
    SbNamedTexts texts{{5001, 3}, {5002, 2}, {5003, 1}, {5026, 0}};
    RaCServerTime clock;
    RaAuctionSetClock(clock);
    // The largest unit that is not zero picks the text: 90000 seconds are one day and one hour,
    // giving text 5001 with 1,1,0. Seconds are cut off, so 59 shows 0 minutes, and a time already
    // past gives text 5026.
    struct Case
    {
        int64_t seconds;
        const char *text;
    } cases[] = {{59, "T5003/1:0"},
                 {3600, "T5002/1:1,0"},
                 {90000, "T5001/1:1,1,0"},
                 {3 * 86400 + 5 * 3600 + 7 * 60, "T5001/1:3,5,7"},
                 {-1, "T5026/1"}};
    for (const Case &c : cases)
        EXPECT_EQ(c.text, RaCAuctionMgr::FormatRemainTime(EndIn(c.seconds))) << c.seconds;
    // The rows fit a rate by price, multiplied by 1.75 for period 1 and 2.5 for period 2: 4% below
    // 100000, 3% from there up to 1000000 inclusive, 2% above. So 99999 for period 2 costs 10%,
    // 9999.9 cut to 9999, and 2000000 for period 1 costs 3.5%, 70000. A negative price gives a
    // negative fee.
    struct Fee
    {
        int64_t price;
        int period;
        int64_t fee;
    } fees[] = {{100000, 0, 3000},   {99999, 2, 9999}, {2000000, 1, 70000}, {1000000, 0, 30000},
                {1000001, 0, 20000}, {-1000, 0, -40},  {100, 1, 7}};
    for (const Fee &f : fees)
        EXPECT_EQ(f.fee, RaCAuctionMgr::CalcRegistFee(f.price, f.period)) << f.price << " " << f.period;
    // Indexes outside the known periods, 3 and -1, fall back to 6 hours.
    EXPECT_EQ(6, RaCAuctionMgr::GetPeriodHours(3));
    EXPECT_EQ(12, RaCAuctionMgr::GetPeriodHours(1));
    EXPECT_EQ(24, RaCAuctionMgr::GetPeriodHours(2));
    EXPECT_EQ(6, RaCAuctionMgr::GetPeriodHours(-1));
}

TEST_F(RaCGameAuctionMainFrameTest, TheGoodsListPagesAndDrawsItsCells)
{
    Answer();
    uint32_t colour = 0;
    EXPECT_FALSE(m_List->NextLocalPage()) << "no goods";
    EXPECT_EQ("", Cell(0, 0));
    for (int i = 0; i < 23; ++i)
    {
        AuctionGoods g;
        g.productKey = 1000 + i;
        m_List->AddGoods(g);
    }
    // Spreads the added goods over the pages: keys 1000 to 1010 on the first, 1011 to 1021 on the
    // second and 1022 alone on the third.
    m_List->Deal();
    EXPECT_EQ(3, m_List->GetPageCount());
    EXPECT_EQ(1000u, m_List->GetVisibleGoods(0)->productKey);
    EXPECT_EQ(1010u, m_List->GetVisibleGoods(10)->productKey);
    // Rows run from 0 to 10, so 11 is outside the page even though more goods follow.
    EXPECT_EQ(nullptr, m_List->GetVisibleGoods(11));
    EXPECT_TRUE(m_List->NextLocalPage());
    EXPECT_EQ(1011u, m_List->GetVisibleGoods(0)->productKey);
    EXPECT_TRUE(m_List->NextLocalPage());
    EXPECT_EQ(1022u, m_List->GetVisibleGoods(0)->productKey);
    EXPECT_EQ(nullptr, m_List->GetVisibleGoods(1));
    EXPECT_FALSE(m_List->NextLocalPage());
    EXPECT_FALSE(m_List->RemoveGoodsByKey(5));
    EXPECT_EQ(23, m_List->GetGoodsCount());
    EXPECT_TRUE(m_List->RemoveGoodsByKey(1005));
    EXPECT_EQ(22, m_List->GetGoodsCount());

    // Cells: tab 1 closes statuses 2 to 6, tab 2 bid states 1, 2, 3 and 5.
    struct Case
    {
        int tab;
        int status;
        int bidState;
        bool red;
    } cases[] = {{1, 1, -1, false}, {1, 2, -1, true}, {1, 6, -1, true}, {2, 1, 0, false}, {2, 1, 1, true},
                 {2, 1, 3, true},   {2, 1, 4, false}, {2, 1, 5, true},  {0, 4, -1, false}};
    for (const Case &c : cases)
    {
        m_List->ClearList();
        AuctionGoods g;
        g.itemName = "Long Sword";
        g.status = c.status;
        g.bidState = c.bidState;
        g.statusText = "status";
        g.price = 1234567;
        g.endTime = EndIn(60);
        m_List->AddGoods(g);
        m_List->Deal();
        // The tab is read when a cell is drawn, not when goods are dealt, so it may be set after
        // Deal. Status 4 is red in tab 1 but not in tab 0.
        m_Auction.SetTab(c.tab);
        EXPECT_EQ("Long Sword", Cell(0, 0, &colour));
        EXPECT_EQ(c.red, colour == Goods::RED) << c.tab << " " << c.status << " " << c.bidState;
        EXPECT_EQ("1,234,567", Cell(0, 1));
        EXPECT_EQ("-", Cell(0, 2));
        EXPECT_EQ("status", Cell(0, 3));
    }
    m_List->ClearList();
    AuctionGoods ended;
    ended.status = 1;
    // In the search tab an end already past overrides the status text: column 3 shows text 5026 in
    // red instead of the seller.
    ended.endTime = EndIn(-10);
    ended.statusText = "Seller";
    m_List->AddGoods(ended);
    m_List->Deal();
    m_Auction.SetTab(0);
    EXPECT_EQ("T5026/1", Cell(0, 3, &colour));
    EXPECT_EQ(Goods::RED, colour);
}

TEST_F(RaCGameAuctionMainFrameTest, RowClicksActByTabAndState)
{
    Answer();
    // The tab selects which value decides: status in tabs 0 and 1, bid state in tab 2. Collect
    // requests carry action 0 for an item back, 1 for sale money, 2 for bid money back and 3 for a
    // won item. Only 0 and 3 keep a pending item, and a won item notes no money.
    struct Case
    {
        const char *what;
        int tab;
        int status;
        int bidState;
        int32_t seller;
        std::vector<std::string> lines;
        int action; // -1 no collect request
        bool item;
        int64_t money;
    } cases[] = {
        {"own goods", 0, 1, -1, ME, {"RaCChatMgr::AddChatMsgToAllLogs(\"T5013/1\", 0xFF0000)"}, -1, false, 0},
        {"a closed sale", 0, 5, -1, OTHER, {"RaCChatMgr::AddChatMsgToAllLogs(\"T5015/1\", 0xFF0000)"}, -1, false, 0},
        {"a bid", 0, 1, -1, OTHER, {"RaCGameAuctionActionFrame::Open(RaCGameAuctionActionFrame, 1)"}, -1, false, 0},
        {"item back", 1, 4, -1, ME, {}, 0, true, 5000},
        {"money in", 1, 3, -1, ME, {}, 1, false, 5000},
        {"my sale", 1, 1, -1, ME, {"RaCGameAuctionActionFrame::Open(RaCGameAuctionActionFrame, 2)"}, -1, false, 0},
        {"a closed sale of mine", 1, 6, -1, ME, {}, -1, false, 0},
        {"my own bid goods", 2, 1, 4, ME, {"RaCChatMgr::AddChatMsgToAllLogs(\"T5013/1\", 0xFF0000)"}, -1, false, 0},
        {"an open bid",
         2,
         1,
         0,
         OTHER,
         {"RaCGameAuctionActionFrame::Open(RaCGameAuctionActionFrame, 1)"},
         -1,
         false,
         0},
        {"won", 2, 2, 1, OTHER, {}, 3, true, 0},
        {"money back", 2, 2, 2, OTHER, {}, 2, false, 5000},
        {"returned", 2, 5, 3, OTHER, {}, -1, false, 0},
    };
    for (const Case &c : cases)
    {
        // A collect leaves the state not ready, so without this the cases after the first one
        // would ignore their click. The state is otherwise shared, so "money back" right after
        // "won" also shows that an old pending item is dropped.
        m_Auction.SetReady(1);
        m_List->ClearList();
        AuctionGoods g;
        // The halves differ on purpose: Sent reads only the low one, 7, while the pending key is
        // compared in full and would lose the 5 if it were cut to 32 bits.
        g.productKey = 0x0000000500000007ull;
        g.sellerSerial = c.seller;
        g.status = c.status;
        g.bidState = c.bidState;
        g.item.itemCate = 2;
        g.item.itemType = SWORD;
        g.item.itemSN = 0x99;
        m_List->AddGoods(g);
        m_List->Deal();
        m_Auction.SetTab(c.tab);
        Sent();
        m_UI.Take();
        m_List->OnRowClick(0);
        std::vector<std::string> lines;
        // Keeps only chat and open lines, in their order, so sounds and other recorded calls do
        // not affect the comparison.
        for (const std::string &line : m_UI.Take())
            if (line.find("AddChatMsgToAllLogs") != std::string::npos ||
                line.find("ActionFrame::Open") != std::string::npos)
                lines.push_back(line);
        EXPECT_EQ(c.lines, lines) << c.what;
        const std::vector<Request> sent = Sent();
        if (c.action < 0)
        {
            // A click that collects nothing must also leave the state ready, or the player could
            // not click again.
            EXPECT_TRUE(sent.empty()) << c.what;
            EXPECT_EQ(1, m_Auction.IsReady()) << c.what;
            continue;
        }
        EXPECT_EQ((std::vector<Request>{{ID_RECEIVE, 7, c.action}}), sent) << c.what;
        EXPECT_EQ(0, m_Auction.IsReady()) << c.what;
        EXPECT_EQ(g.productKey, m_Auction.GetPendingProductKey()) << c.what;
        EXPECT_EQ(c.money, m_Auction.GetMoneyBefore()) << c.what;
        EXPECT_EQ(c.item, m_Auction.GetPendingItem() != nullptr) << c.what;
        // Not ready: another click does nothing.
        m_List->OnRowClick(0);
        EXPECT_TRUE(Sent().empty()) << c.what;
    }
    m_Auction.SetReady(1);
    m_Window->Enable(false);
    m_List->OnRowClick(0);
    EXPECT_TRUE(Sent().empty()) << "the window disabled";
}

TEST_F(RaCGameAuctionMainFrameTest, ThePendingItemOutlivesTheGoods)
{
    Answer();
    Click(Main::ID_TAB_0 + 1);
    Answer();
    ProductSpec s;
    s.key = 42;
    s.status = 4;
    s.seller = ME;
    m_Auction.OnProductList({Product(s)});
    m_List->OnRowClick(0);
    ASSERT_NE(nullptr, m_Auction.GetPendingItem());
    // A tab change clears the goods while the answer is awaited.
    Click(Main::ID_TAB_0 + 2);
    EXPECT_EQ(0, m_List->GetGoodsCount());
    // Fetched again after the goods are gone: the state has to hold its own copy, since a pointer
    // into the list would now refer to removed goods.
    const RaITEMINFO *pending = m_Auction.GetPendingItem();
    ASSERT_NE(nullptr, pending);
    EXPECT_EQ(SWORD, pending->itemType);
    EXPECT_EQ(2, pending->itemCate);
    // The bytes are an item reference with a 64-bit count directly behind it. They are copied out
    // with memcpy because a byte pointer promises no alignment.
    const uint8_t *selected = m_Auction.GetSelectedProduct();
    ASSERT_NE(nullptr, selected);
    SBMSG::ITEM_REF_EX ref;
    std::memcpy(&ref, selected, sizeof(ref));
    RaITEMINFO back;
    ASSERT_EQ(1, ItemRefExToItemInfo(ref, back));
    EXPECT_EQ(SWORD, back.itemType);
    int64_t count = 0;
    std::memcpy(&count, selected + sizeof(ref), sizeof(count));
    EXPECT_EQ(1, count);
    // Dropping the pending item drops the selected product with it, so no old item can be named by
    // a later answer.
    m_Auction.SetPendingItem(nullptr);
    EXPECT_EQ(nullptr, m_Auction.GetSelectedProduct());
}

// The collect answer comes after a tab change cleared the goods: the auction process still names
// the collected item and its count from the state's copy, through the rows as the game fills them.
TEST_F(RaCGameAuctionMainFrameTest, TheCollectAnswerNamesTheItemAfterTheGoodsWent)
{
    RaUICALLS &c = g_RaUICalls;
    // The call table is global, so a copy is kept and put back at the end of the test. The two
    // entries replaced below are plain function pointers, so their lambdas capture nothing and
    // look the auction state up when called.
    const RaUICALLS saved = c;
    c.pfnRaCAuctionMgrGetSelectedProduct = []() -> const uint8_t * {
        RaCAuctionMgr *auction = RaCAuctionMgr::GetSingletonPtr();
        return auction ? auction->GetSelectedProduct() : nullptr;
    };
    c.pfnRaCItemDescTextGetItemNameAndDesc = [](const void *ref, KoStr *name, KoStr *desc) {
        // Zeroed buffers mean that a reference the conversion refuses gives an empty name and
        // description.
        char nameText[RA_ITEM_NAME_BYTES] = {};
        char descText[RA_ITEM_DESC_BYTES] = {};
        SBMSG::ITEM_REF_EX wire;
        std::memcpy(&wire, ref, sizeof(wire));
        RaITEMINFO item;
        if (ItemRefExToItemInfo(wire, item))
            GetItemNameAndDesc(&item, nameText, descText);
        *name = nameText;
        *desc = descText;
    };
    RaCAuctionEventProcess process;
    const struct
    {
        int result;
        const char *notice;
    } answers[] = {{SBMSG::RC_AUCTION_SUCC_SUCC_PRODUCT, "T5032/1:Red Potion,4"},
                   {SBMSG::RC_AUCTION_SUCC_FAIL_PRODUCT, "T5034/1:Red Potion,4"}};
    for (const auto &a : answers)
    {
        Answer(); // the opening's, or the last tab change's
        Click(Main::ID_TAB_0 + 1);
        Answer();
        ASSERT_EQ(1, m_Auction.GetTab()) << a.notice;
        ProductSpec s;
        s.key = 43;
        s.status = 4;
        s.seller = ME;
        // A stack of 4 potions, so the notice shows both name and count: "Red Potion,4".
        s.kind = 3;
        s.type = POTION;
        s.count = 4;
        m_Auction.OnProductList({Product(s)});
        // The collect click of the first round made the state not ready, and a row click needs it
        // ready again.
        m_Auction.SetReady(1);
        m_List->OnRowClick(0);
        ASSERT_NE(nullptr, m_Auction.GetPendingItem()) << a.notice;
        Click(Main::ID_TAB_0 + 2);
        ASSERT_EQ(0, m_List->GetGoodsCount()) << a.notice;
        m_UI.Take();
        SbReceived<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS> answer;
        answer->result = static_cast<SBMSG::_TypeResultCode>(a.result);
        process.ProcessMessage(answer.Get());
        const std::vector<std::string> lines = m_UI.Take();
        // The match ends at the closing quote of the text, so the notice must be complete, while
        // its colour is not looked at.
        const bool named = std::any_of(lines.begin(), lines.end(), [&](const std::string &line) {
            return line.find("AddChatMsgToAllLogs(\"" + std::string(a.notice) + "\"") != std::string::npos;
        });
        EXPECT_TRUE(named) << a.notice << "\n" << ::testing::PrintToString(lines);
    }
    c = saved;
}

TEST_F(RaCGameAuctionMainFrameTest, NameFiltersDealTheMatchingGoods)
{
    Answer();
    auto add = [this](int kind, int type) {
        AuctionGoods g;
        g.item.itemCate = kind;
        g.item.itemType = type;
        return m_List->AddGoods(g);
    };
    // Item types 999 and 998 have no table row, so no filter may show them, not even one for any
    // grade or any kind.
    m_List->ClearList();
    add(2, SWORD);   // 0 grade 3 part 0x1
    add(2, BOW);     // 1 grade 5 part 0x40
    add(2, 999);     // 2 missing
    add(3, CRYSTAL); // 3 crystal kind 8
    add(3, POTION);  // 4 kind 3
    add(5, RUNE);    // 5 class 2
    add(3, 998);     // 6 missing
    auto shown = [this] {
        std::vector<int> kinds;
        for (int r = 0; r < Goods::ROWS; ++r)
            if (const AuctionGoods *g = m_List->GetVisibleGoods(r))
                kinds.push_back(g->item.itemType);
        return kinds;
    };
    // Code 0 means any for grade and part, but for consumables any is 255 and 0 matches nothing.
    // The text must occur somewhere in the name with the same case: "Sword" finds "Long Sword",
    // "long" does not. An empty text matches all names.
    struct Case
    {
        const char *what;
        int filter; // 0 grade, 1 part, 2 consumable kind
        int code;
        const char *text;
        std::vector<int> types;
    } cases[] = {
        {"any grade", 0, 0, "", {SWORD, BOW}},
        {"grade 5", 0, 5, "", {BOW}},
        {"grade 3 named Long", 0, 3, "Long", {SWORD}},
        {"case-sensitive", 0, 0, "long", {}},
        {"part 0x40", 1, 0x40, "", {BOW}},
        {"any part, Sword", 1, 0, "Sword", {SWORD}},
        {"any consumable", 2, 255, "", {CRYSTAL, POTION, RUNE}},
        {"crystal code 2", 2, 2, "", {CRYSTAL, RUNE}},
        {"code 2 named Red", 2, 2, "Red", {CRYSTAL}},
        {"code 0", 2, 0, "", {}},
    };
    for (const Case &c : cases)
    {
        if (c.filter == 0)
            m_List->FilterByGrade(c.code, c.text);
        else if (c.filter == 1)
            m_List->FilterByPart(c.code, c.text);
        else
            m_List->FilterByConsumableKind(c.code, c.text);
        EXPECT_EQ(c.types, shown()) << c.what;
        EXPECT_EQ(0, m_List->GetLocalPage()) << c.what;
    }
    // The k-th match sits in slot k mod 11.
    m_List->ClearList();
    // The bows are at 1, 3, 5, 7, 9 and 11. Placed by their own index, the last would fall on a
    // second page; placed by match number, the six take slots 0 to 5 of one page.
    for (int i = 0; i < 13; ++i)
        add(2, i % 2 ? BOW : SWORD);
    m_List->FilterByGrade(5, "");
    EXPECT_EQ(6, int(shown().size()));
    EXPECT_EQ(1, m_List->GetPageCount());
}

TEST_F(RaCGameAuctionMainFrameTest, RowIconTooltipsDescribeTheGoodsOfTheirRow)
{
    RaCItemDescData desc;
    RaCFrameRoot *root = m_UI.m_Page.GetRoot();
    auto *status = RaTestAddChild(static_cast<MIBase2D *>(root), new RaCGameItemCommonStatusDescFrame, 0, 200, 300);
    auto *itemTip = RaTestAddChild(static_cast<MIBase2D *>(root), new RaCGameItemDescFrame, 0, 200, 300);
    Answer();
    Click(Main::ID_TAB_0 + 1);
    Answer();
    // 25 goods: a sword on sale at 22, a potion returned at 23, a refused item at 24.
    std::vector<SBMSG::AUCTION_PRODUCT_INFO> products;
    // 25 goods are 11 + 11 + 3, so on page 3 rows 0 to 2 hold goods 22 to 24 and row 3 is empty.
    for (int i = 0; i < 25; ++i)
    {
        ProductSpec s;
        s.key = 10 + i;
        if (i == 23)
        {
            s.kind = 3;
            s.type = POTION;
            s.count = 4;
            s.status = 4;
        }
        if (i == 24)
            s.kind = 9; // refused by the wire conversion
        products.push_back(Product(s));
    }
    m_Auction.OnProductList(products);
    Click(Main::ID_NEXT);
    Click(Main::ID_NEXT);
    ASSERT_EQ(3, m_Window->GetPage());
    // A belonging uses the status frame and fills the shared description data, including the hour
    // left as "T5002/1:1,0". A consumable uses the item frame; its context of -1 tells the loop to
    // skip those checks.
    struct Case
    {
        const char *what;
        int row;
        bool shown;
        RaCCustomToolTip *tip;
        int context;
        std::string auctionText;
    } cases[] = {
        {"a belonging on sale", 0, true, status, RaCItemDescData::CONTEXT_AUCTION, "T5002/1:1,0"},
        {"a consumable", 1, true, itemTip, -1, ""},
        {"a refused item", 2, false, nullptr, -1, ""},
        {"no goods", 3, false, nullptr, -1, ""},
    };
    for (const Case &c : cases)
    {
        // A fresh request for each row, so a tooltip shown for one row cannot count for the next.
        RaSToolTipRequest request;
        m_Window->PrepareToolTip(m_RowIcons[c.row], &request);
        EXPECT_EQ(c.shown, request.bShow) << c.what;
        EXPECT_EQ(c.tip, request.pToolTip) << c.what;
        if (!c.shown)
            continue;
        EXPECT_EQ(Main::TOOLTIP_X, request.ptOffset.x) << c.what;
        EXPECT_EQ(Main::TOOLTIP_Y, request.ptOffset.y) << c.what;
        EXPECT_EQ(Main::TOOLTIP_PLACEMENT, request.nPlacement) << c.what;
        if (c.context >= 0)
        {
            EXPECT_EQ(c.context, desc.m_nContext) << c.what;
            EXPECT_EQ(c.auctionText, desc.GetAuctionText()) << c.what;
            EXPECT_EQ(RaCItemDescData::SIDE_LEFT, desc.m_nSide) << c.what;
        }
    }
    // Disabled: nothing.
    m_Window->Lock();
    RaSToolTipRequest request;
    // Row 0 is used because it did show a tooltip above, so it is the lock that stops it now.
    m_Window->PrepareToolTip(m_RowIcons[0], &request);
    EXPECT_FALSE(request.bShow);
}
} // namespace
