// The premium shop state manager: the product lists from a premium product table written with the
// table writer and a product list of the wire; the balances from the own avatar's records and
// inventory that the test publishes in the UI object slots; the histories from wire records built
// by the test; the charge address from a "charge" file in the test's working folder; the dialogs
// and the main menu it reaches through the recorded screen calls, with test frames under the
// windows' class ids; the texts named by number.
#include "RaCGlintItemShopMgr.h"

#include "RAUSINGBIEFFECTINFO.h"
#include "RaAVATARINFO.h"
#include "RaCGlintProductDB.h"
#include "RaCItemInventory.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaUICalls.h"
#include "SbMsgRecords.h"
#include "SbTableWriter.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "DecryptManager.h"
#include "KoArray.h"
#include "MClassRecord.h"
#include "RaCObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// These numbers tie together the table rows, the wire list and the expected lists. CHARGE is never
// on the wire, ABSENT is on the wire without a table row, and UNKNOWN is in both but fits none of
// the four lists.
enum
{
    CHARGE = 1,   // the fixed product of the Glint present
    HOT = 10,     // display option 2, categories 6 and 4
    NEW = 11,     // display option 1, no category
    SET = 12,     // category 5
    TWICE = 13,   // categories 6, 6 and the unknown 9
    ABSENT = 14,  // not in the table
    UNKNOWN = 15, // only unknown categories
};

// Writes the whole field: the text first, then zeros to the end. A text as long as the field or
// longer is cut and leaves no terminator. N is deduced from the array, so a plain pointer does not
// compile here.
template <size_t N> void SetWide(char16_t (&field)[N], const std::u16string &text)
{
    for (size_t i = 0; i < N; ++i)
        field[i] = i < text.size() ? text[i] : u'\0';
}

// The price type is copied in as the bytes of an int32_t because the wire field is not an integer.
// Starting from a zeroed record keeps the fields not set here at 0.
SBMSG::GLINT_PRODUCT Product(int32_t id, int64_t price, int32_t option, int32_t type)
{
    SBMSG::GLINT_PRODUCT p = {};
    p.productID = id;
    p.productPrice = price;
    p.dp_option = option;
    std::memcpy(p.priceType, &type, sizeof(type));
    return p;
}

// The fixed product, date, memo and phone are read back in TheTeasesKeepTheNewestTwenty, so a
// change here must be made there too.
SBMSG::GLINT_TEASE_HISTORY Tease(int32_t id, const std::u16string &name = u"teaser")
{
    SBMSG::GLINT_TEASE_HISTORY t = {};
    t.idTease = id;
    t.idProduct = HOT;
    SetWide(t.nameChar, name);
    t.eventDate = 20060102;
    SetWide(t.memo, u"please");
    t.phone = 4242;
    return t;
}

// The memo "for you" is what later shows that opening a present carries the whole entry into the
// received history, not just its id.
SBMSG::GLINT_PRODUCT_PRESENT_BOX Present(int32_t id, const std::u16string &name = u"giver")
{
    SBMSG::GLINT_PRODUCT_PRESENT_BOX p = {};
    p.idPresent = id;
    p.idProduct = SET;
    SetWide(p.nameChar, name);
    p.eventDate = 20061231;
    SetWide(p.memo, u"for you");
    return p;
}

// Sets no memo; the test of the histories relies on such an entry ending up with an empty one.
SBMSG::GLINT_PRODUCT_HISTORY History(int32_t id)
{
    SBMSG::GLINT_PRODUCT_HISTORY h = {};
    h.idPresent = id;
    h.idProduct = NEW;
    SetWide(h.nameChar, u"other");
    h.eventDate = 20050505;
    return h;
}

// Keeps order and repeats, so comparing with an expected vector checks the position of an entry
// and how often it is listed, not only its presence.
std::vector<int> Ids(const std::vector<RaGlintShopProduct> &list)
{
    std::vector<int> ids;
    for (const RaGlintShopProduct &p : list)
        ids.push_back(p.productID);
    return ids;
}

std::vector<int> Ids(const std::vector<RaGlintShopBoxEntry> &list)
{
    std::vector<int> ids;
    for (const RaGlintShopBoxEntry &e : list)
        ids.push_back(e.entryID);
    return ids;
}

// Gives a test an empty product table and a UI manager that knows the harness page as control 1.
// The shop manager itself is not a member: each test makes its own, so that it can look at the
// start state or use several.
class RaCGlintItemShopMgrTest : public ::testing::Test
{
  protected:
    RaCGlintItemShopMgrTest() : m_Texts({{2703, 1}, {2704, 1}})
    {
        // The product table is a global that outlives a test. It is reloaded here and again in the
        // destructor, so rows loaded by one test do not reach the next.
        g_RaCGlintProductDB.Reload();
        m_UIMgr.RegisterControl(m_UI.m_Page.GetControl(), 1);
    }
    ~RaCGlintItemShopMgrTest() override
    {
        // A destructor's body runs before the members are destroyed, so the manager lets go of the
        // page's control while both still exist.
        m_UIMgr.RegisterControl(nullptr, 1);
        g_RaCGlintProductDB.Reload();
    }

    // The product table: id, names and texts, the three values, and the category rows.
    static void LoadProducts(bool withCharge)
    {
        // Starts from a fresh table, so a second call within one test does not add to the first.
        // The product list test needs this when it loads the table again without product 1.
        g_RaCGlintProductDB.Reload();
        SbTableWriter products, categories;
        // Appends one product row; the column order must match what the table loader reads. The
        // icon is the last of the three values and comes back as secondIconID, which is why only
        // HOT, with 77, can show that the right column was taken.
        const auto add = [&](int id, const std::u16string &name, int icon) {
            // The file gives the description before the summary.
            products.AddInt(id).AddCharString("code").AddWordString(name);
            products.AddWordString(u"desc " + name).AddWordString(u"sum " + name);
            products.AddInt(1).AddInt(2).AddInt(icon).EndRow();
        };
        // Leaving this row out is the only difference between the two forms of the table; the
        // charge product then has no texts to take.
        if (withCharge)
            add(CHARGE, u"Glint", 0);
        add(HOT, u"Hot", 77);
        add(NEW, u"New", 0);
        add(SET, u"Set", 0);
        add(TWICE, u"Twice", 0);
        add(UNKNOWN, u"Odd", 0);
        // NEW gets no row, so only its display option can place it. TWICE has the row for 6 two
        // times, and UNKNOWN has 0 and -6, the latter showing that a negative number is not taken
        // for category 6.
        for (auto [id, category] :
             {std::pair{HOT, 6}, std::pair{HOT, 4}, std::pair{SET, 5}, std::pair{TWICE, 6}, std::pair{TWICE, 6},
              std::pair{TWICE, 9}, std::pair{UNKNOWN, 0}, std::pair{UNKNOWN, -6}})
            categories.AddInt(id).AddInt(category).EndRow();
        // Both tables take the same way in: the writer's plain bytes go to a DecryptManager, and
        // LoadRows reads the rows from there. The int{} conversions give both pairs one type,
        // which the braced list needs.
        for (auto [table, rows] : {std::pair{int{RaCGlintProductDB::TABLE_PRODUCTS}, &products},
                                   std::pair{int{RaCGlintProductDB::TABLE_CATEGORIES}, &categories}})
        {
            const std::string plain = rows->GetPlain();
            DecryptManager bytes;
            // A failed ASSERT leaves only this function, not the test that called it. Callers
            // therefore wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
            ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
            ASSERT_EQ(1, g_RaCGlintProductDB.LoadRows(table, bytes, RaCGlintProductDB::GetFileName(table)));
        }
    }
    // The order matters, since the expected lists follow it. NEW's price needs more than 32 bits,
    // TWICE's option 7 is no display option, and ABSENT has option 1, so only its missing table
    // row keeps it out of list 0.
    static WQMsgList<SBMSG::GLINT_PRODUCT> WireProducts()
    {
        WQMsgList<SBMSG::GLINT_PRODUCT> list;
        list.push_back(Product(HOT, 1500, 2, 0));
        list.push_back(Product(NEW, 5'000'000'000, 1, 1));
        list.push_back(Product(SET, 300, 0, 0));
        list.push_back(Product(TWICE, 400, 7, 1));
        list.push_back(Product(ABSENT, 500, 1, 0));
        list.push_back(Product(UNKNOWN, 600, 0, 0));
        return list;
    }

    // Members are built in this order and destroyed in reverse, so the harness is there before the
    // UI manager and the texts and goes last.
    SbUIProcessHarness m_UI;
    RaCUIMgr m_UIMgr;
    SbNamedTexts m_Texts;
};
} // namespace

// Follows one wire answer through the table into the lists, then checks the lookups, the charge
// product, a second answer and the clearing.
TEST_F(RaCGlintItemShopMgrTest, TheProductListSortsTheProductsIntoTheFourLists)
{
    ASSERT_NO_FATAL_FAILURE(LoadProducts(true));
    RaCGlintItemShopMgr shop;
    EXPECT_EQ(0, shop.IsProductListLoaded());
    // Any value but the start value of -1 would do; without it the check after SetProductList
    // would pass even if nothing were reset.
    shop.SetPendingTradeAlarmId(9);
    shop.SetProductList(WireProducts());
    EXPECT_EQ(1, shop.IsProductListLoaded());
    EXPECT_EQ(-1, shop.GetPendingTradeAlarmId()) << "the product lists' clearing forgets the trade alarm";

    // HOT shows that a product can be in several lists: option 2 puts it in list 0, its row for 6
    // in list 1 and its row for 4 in list 2. TWICE is in list 1 once for each of its two rows for
    // 6, while its row for 9 adds nothing.
    const struct
    {
        int list;
        std::vector<int> ids;
    } lists[] = {
        {0, {HOT, NEW}},          // display options 2 and 1
        {1, {HOT, TWICE, TWICE}}, // category 6, twice for a repeated number
        {2, {HOT}},               // category 4
        {3, {SET}},               // category 5
        {7, {HOT, NEW}},          // another number is list 0
        {-1, {HOT, NEW}},
    };
    for (const auto &l : lists)
        EXPECT_EQ(l.ids, Ids(shop.GetProductList(l.list))) << "list " << l.list;

    // The entry: wire values, the table's texts; the text read last is the summary.
    const RaGlintShopProduct &hot = shop.GetProductList(0)[0];
    // hot and money refer to entries inside the manager's own lists. They must not be used after
    // the next SetProductList, which replaces those entries.
    EXPECT_EQ(1500, hot.price);
    EXPECT_EQ(2, hot.displayOption);
    EXPECT_EQ(0, hot.priceType);
    EXPECT_STREQ("Hot", hot.name);
    EXPECT_STREQ("sum Hot", hot.summary);
    EXPECT_STREQ("desc Hot", hot.description);
    EXPECT_EQ(77, hot.secondIconID);
    const RaGlintShopProduct &money = shop.GetProductList(0)[1];
    EXPECT_EQ(5'000'000'000, money.price);
    EXPECT_EQ(1, money.priceType);
    EXPECT_EQ(0, money.secondIconID);

    // Lists 0 to 3 in order, each from the front; nothing for a product left out.
    EXPECT_EQ(&shop.GetProductList(0)[0], shop.FindProduct(HOT));
    // TWICE stands at positions 1 and 2 of list 1, and the search stops at the first. The
    // addresses are compared, so an equal copy would not pass.
    EXPECT_EQ(&shop.GetProductList(1)[1], shop.FindProduct(TWICE));
    EXPECT_EQ(&shop.GetProductList(3)[0], shop.FindProduct(SET));
    EXPECT_EQ(nullptr, shop.FindProduct(ABSENT)) << "not in the table";
    EXPECT_EQ(nullptr, shop.FindProduct(UNKNOWN)) << "in no list";
    // The record lookup goes by the table, not by the lists: UNKNOWN has a row and is found
    // although no list holds it, while ABSENT was on the wire but has no row.
    EXPECT_NE(nullptr, shop.FindProductRecord(UNKNOWN));
    EXPECT_EQ(nullptr, shop.FindProductRecord(ABSENT));

    // The charge product is table product 1, at price 0 in the premium currency.
    const RaGlintShopProduct &charge = shop.GetChargeProduct();
    // Product 1 was not in the wire list, so this entry does not depend on the server sending it.
    EXPECT_EQ(1, charge.productID);
    EXPECT_EQ(0, charge.price);
    EXPECT_EQ(0, charge.displayOption);
    EXPECT_EQ(0, charge.priceType);
    EXPECT_STREQ("Glint", charge.name);
    EXPECT_STREQ("sum Glint", charge.summary);
    EXPECT_STREQ("desc Glint", charge.description);

    // A second answer replaces the lists; without product 1 the charge product's texts are empty.
    ASSERT_NO_FATAL_FAILURE(LoadProducts(false));
    // An answer with SET alone must empty lists 0 to 2, which were all filled by the first answer.
    WQMsgList<SBMSG::GLINT_PRODUCT> one;
    one.push_back(Product(SET, 1, 0, 0));
    shop.SetProductList(one);
    for (int l = 0; l < 4; ++l)
        EXPECT_EQ(l == 3 ? std::vector<int>{SET} : std::vector<int>{}, Ids(shop.GetProductList(l))) << l;
    // The id stays 1 even without a table row; only the texts become empty.
    EXPECT_EQ(1, shop.GetChargeProduct().productID);
    EXPECT_STREQ("", shop.GetChargeProduct().name);
    EXPECT_STREQ("", shop.GetChargeProduct().summary);
    EXPECT_STREQ("", shop.GetChargeProduct().description);
    shop.ClearProducts();
    EXPECT_EQ(0, shop.IsProductListLoaded());
    EXPECT_EQ(nullptr, shop.FindProduct(SET));
}

// Both functions are static and need no manager. The cases aim at the ends of the integer ranges
// and at numbers that are no real price type or date.
TEST_F(RaCGlintItemShopMgrTest, PricesAndDatesAreFormattedForAnyValue)
{
    // Price type 0 picks text 2703 and type 1 picks text 2704, the two registered in the fixture's
    // constructor. The amount must reach the text with all 64 bits and its sign.
    EXPECT_EQ("T2703/1:1500", RaCGlintItemShopMgr::FormatPrice(0, 1500));
    EXPECT_EQ("T2704/1:5000000000", RaCGlintItemShopMgr::FormatPrice(1, 5'000'000'000));
    EXPECT_EQ("T2703/1:-9223372036854775808", RaCGlintItemShopMgr::FormatPrice(0, INT64_MIN));
    for (int type : {5, -1, 2})
        EXPECT_EQ("??", RaCGlintItemShopMgr::FormatPrice(type, 1500)) << type;

    // A positive value of more than four digits is split before its last two and its last four
    // digits: 20060102 gives 2006, 01 and 02, and 10102 gives 1, 01 and 02. With four digits or
    // fewer no year would be left, so 1231 stays as it is, as do negative values. The parts are
    // not checked against a calendar: INT32_MAX gives a "month" of 36.
    const struct
    {
        int32_t date;
        const char *text;
    } dates[] = {
        {20060102, "2006-01-02"},
        {19991231, "1999-12-31"},
        {991231, "99-12-31"},
        {10102, "1-01-02"},
        {1231, "1231"},
        {123, "123"},
        {12, "12"},
        {5, "5"},
        {0, "0"},
        {-5, "-5"},
        {-123, "-123"},
        {-20060102, "-20060102"},
        {INT32_MAX, "214748-36-47"},
        {INT32_MIN, "-2147483648"},
    };
    for (const auto &d : dates)
        EXPECT_EQ(d.text, RaCGlintItemShopMgr::FormatDate(d.date)) << d.date;
}

// The manager keeps no balance of its own: it reads the published records at each call, so the
// answers change with the slots and with the records behind them.
TEST_F(RaCGlintItemShopMgrTest, BalancesComeFromTheOwnAvatarsRecordsAndInventory)
{
    RaCGlintItemShopMgr shop;
    // Nothing published: every balance is 0.
    EXPECT_EQ(0, shop.GetGlintBalance());
    EXPECT_EQ(0, shop.GetBalance(0));
    EXPECT_EQ(0, shop.GetBalance(1));
    EXPECT_TRUE(shop.CanAfford(0, 0));
    EXPECT_FALSE(shop.CanAfford(1, 1));

    // The slots hold the addresses of these locals, so both slots have to be cleared before the
    // test returns.
    RaMYAVATARINFO info;
    info.glintHand = 300;
    RaCItemInventory inventory;
    // An amount above 32 bits, so that a balance cut to an int somewhere on the way would show.
    inventory.SetMoney(5'000'000'000);
    m_UIMgr.SetUIObjectSlot(RaCGlintItemShopMgr::SLOT_MY_AVATAR_INFO, 5, &info);
    m_UIMgr.SetUIObjectSlot(RaCGlintItemShopMgr::SLOT_INVENTORY, 5, &inventory);
    EXPECT_EQ(300, shop.GetGlintBalance());
    EXPECT_EQ(300, shop.GetBalance(0));
    EXPECT_EQ(5'000'000'000, shop.GetBalance(1)) << "the money above 32 bits";
    EXPECT_EQ(0, shop.GetBalance(2));
    // A price equal to the balance is affordable and one more is not; a negative price always
    // passes with these balances. Type 2 is no known currency and has balance 0, so it affords a
    // price of 0 but not of 1.
    const struct
    {
        int type;
        int64_t price;
        bool affordable;
    } cases[] = {
        {0, 300, true},         {0, 301, false}, {0, -1, true}, {1, 5'000'000'000, true}, {1, 5'000'000'001, false},
        {1, 704'967'296, true}, // the money's low 32 bits would not reach it
        {2, 0, true},           {2, 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.affordable, shop.CanAfford(c.type, c.price)) << c.type << " " << c.price;

    // Changed in place without publishing again: the slot still points at this record, so the next
    // call must see -7.
    info.glintHand = -7;
    EXPECT_EQ(-7, shop.GetBalance(0)) << "sign-extended";
    m_UIMgr.ClearUIObjectSlot(RaCGlintItemShopMgr::SLOT_MY_AVATAR_INFO);
    m_UIMgr.ClearUIObjectSlot(RaCGlintItemShopMgr::SLOT_INVENTORY);
    EXPECT_EQ(0, shop.GetGlintBalance());
    EXPECT_EQ(0, shop.GetBalance(1));
}

// Reads two published slots for gender and school, then replaces one entry of the global game
// calls to follow how the effect list is fetched.
TEST_F(RaCGlintItemShopMgrTest, ThePlayersGenderSchoolAndEffectsComeFromTheOwnAvatar)
{
    RaCGlintItemShopMgr shop;
    EXPECT_EQ(0, shop.GetPlayerGender());
    EXPECT_EQ(0, shop.GetPlayerSchool());
    // The gender slot points straight at an int32_t, whereas the school is a field of the
    // published display record.
    int32_t gender = 2;
    RaAVATARINFO display = {};
    display.nSchoolID = 31;
    m_UIMgr.SetUIObjectSlot(RaCGlintItemShopMgr::SLOT_GENDER, 1, &gender);
    m_UIMgr.SetUIObjectSlot(RaCGlintItemShopMgr::SLOT_DISPLAY_INFO, 5, &display);
    EXPECT_EQ(2, shop.GetPlayerGender());
    EXPECT_EQ(31, shop.GetPlayerSchool());
    m_UIMgr.ClearUIObjectSlot(RaCGlintItemShopMgr::SLOT_GENDER);
    m_UIMgr.ClearUIObjectSlot(RaCGlintItemShopMgr::SLOT_DISPLAY_INFO);
    EXPECT_EQ(nullptr, shop.GetNoticeText()) << "nothing fills the notice";

    // The effects of the object of game detail 0, through the game calls.
    static KoArray<RAUSINGBIEFFECTINFO> s_Effects(4, 1);
    // Both are static so that the lambda below can use them without a capture; only a lambda
    // without captures converts to a plain function pointer. The list is cleared first because
    // statics keep their content if the test runs again in the same process.
    static QxIObject *s_Asked = nullptr;
    s_Effects.Clear();
    s_Effects.Add({3, 90000.0f});
    s_Effects.Add({4, 10.0f});
    // Removing does not move the later effects up: the one of type 4 stays at index 1, and index 0
    // becomes a slot not in use.
    s_Effects.Remove(0);
    // The call table is global, so the whole of it is copied here and put back at the end.
    const RaGAMECALLS saved = g_RaGameCalls;
    // Notes which object it was asked about, so the test can check that the manager passed on the
    // one named by game detail 0.
    g_RaGameCalls.pfnGetUsingGlintEffectList = [](QxIObject *avatar) -> KoArray<RAUSINGBIEFFECTINFO> * {
        s_Asked = avatar;
        return &s_Effects;
    };
    auto *avatar = new RaCObject;
    // The entry is already in place, so the null answer can come only from the missing object.
    SetGameDetail(0, 0);
    EXPECT_EQ(nullptr, shop.GetUsingEffectList()) << "no object of the id";
    // Add returns the id of the object, and game detail 0 carries that id to the manager.
    SetGameDetail(0, m_UI.m_Engine.Add(avatar));
    EXPECT_EQ(&s_Effects, shop.GetUsingEffectList());
    EXPECT_EQ(static_cast<QxIObject *>(avatar), s_Asked);
    EXPECT_EQ(nullptr, shop.GetUsingEffect(0)) << "a slot not in use";
    ASSERT_NE(nullptr, shop.GetUsingEffect(1));
    EXPECT_EQ(4, shop.GetUsingEffect(1)->effectType);
    // Index 2 was never filled and -1 is below the list; both give null like the freed slot 0.
    EXPECT_EQ(nullptr, shop.GetUsingEffect(2));
    EXPECT_EQ(nullptr, shop.GetUsingEffect(-1));
    g_RaGameCalls.pfnGetUsingGlintEffectList = nullptr;
    EXPECT_EQ(nullptr, shop.GetUsingEffectList()) << "without the entry";
    g_RaGameCalls = saved;
    SetGameDetail(0, 0);
}

// The limit of 20 holds both for records that arrive one by one and for a whole list; in both
// cases the oldest go first.
TEST_F(RaCGlintItemShopMgrTest, TheTeasesKeepTheNewestTwenty)
{
    RaCGlintItemShopMgr shop;
    // Ids 1 to 21 make one more than fits, so id 1 drops out and 2 to 21 stay in the order of
    // arrival.
    for (int id = 1; id <= 21; ++id)
        shop.AddTeaseHistory(Tease(id));
    std::vector<int> expected;
    for (int id = 2; id <= 21; ++id)
        expected.push_back(id);
    EXPECT_EQ(expected, Ids(shop.GetTeaseHistory())) << "the 21st pushes out the oldest";
    EXPECT_EQ(0, shop.IsListLoaded(3)) << "a single record loads nothing";

    RaCGlintItemShopMgr fresh;
    WQMsgList<SBMSG::GLINT_TEASE_HISTORY> teases;
    // Five more than fit: ids 1 to 5 drop out and 6 to 25 stay.
    for (int id = 1; id <= 25; ++id)
        teases.push_back(Tease(id));
    fresh.SetTeaseHistory(teases);
    expected.clear();
    for (int id = 6; id <= 25; ++id)
        expected.push_back(id);
    EXPECT_EQ(expected, Ids(fresh.GetTeaseHistory()));
    EXPECT_EQ(20, fresh.GetTeaseHistoryCount());
    EXPECT_EQ(1, fresh.IsListLoaded(3));
    fresh.SetTeaseHistory(teases);
    EXPECT_EQ(expected, Ids(fresh.GetTeaseHistory())) << "a second answer replaces the list";

    // found points into the manager's list, so its fields are all checked before the removals
    // below change that list.
    const RaGlintShopBoxEntry *found = fresh.FindTease(7);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(HOT, found->productID);
    EXPECT_EQ(4242, found->phone);
    EXPECT_STREQ("teaser", found->name);
    EXPECT_EQ(20060102, found->eventDate);
    EXPECT_STREQ("please", found->memo);
    // Id 5 was in the answer but fell to the limit, so it also serves as the unknown id for the
    // removal that follows.
    EXPECT_EQ(nullptr, fresh.FindTease(5));
    fresh.RemoveTease(5);
    EXPECT_EQ(20, fresh.GetTeaseHistoryCount()) << "an unknown id removes nothing";
    fresh.RemoveTease(7);
    EXPECT_EQ(nullptr, fresh.FindTease(7));
    EXPECT_EQ(19, fresh.GetTeaseHistoryCount());
}

// Covers the present box, the two present histories and the Glint history. In the history calls,
// history 0 holds received presents and history 1 given ones.
TEST_F(RaCGlintItemShopMgrTest, PresentsOpenIntoTheReceivedHistoryAndRemovalsFindTheirIds)
{
    RaCGlintItemShopMgr shop;
    WQMsgList<SBMSG::GLINT_PRODUCT_PRESENT_BOX> box;
    for (int id : {5, 6, 7})
        box.push_back(Present(id));
    // Put in first so that SetNewPresents has something to replace; if the answer were appended,
    // 99 would still be in the list.
    shop.AddNewPresent(Present(99));
    shop.SetNewPresents(box);
    EXPECT_EQ((std::vector<int>{5, 6, 7}), Ids(shop.GetNewPresents())) << "the box is replaced";
    // The loaded flags are numbered 0 for the box, 1 for received, 2 for given, 3 for teases and 4
    // for the Glint history. A present history's flag is thus its own number plus one.
    EXPECT_EQ(1, shop.IsListLoaded(0));
    WQMsgList<SBMSG::GLINT_PRODUCT_HISTORY> received;
    received.push_back(History(1));
    shop.SetPresentHistory(received, 0);
    shop.SetPresentHistory(received, 0);
    EXPECT_EQ((std::vector<int>{1}), Ids(shop.GetPresentHistory(0))) << "a second answer replaces the list";
    EXPECT_EQ(1, shop.IsListLoaded(1));
    EXPECT_EQ(0, shop.IsListLoaded(2));

    shop.OpenPresent(8);
    EXPECT_EQ((std::vector<int>{5, 6, 7}), Ids(shop.GetNewPresents())) << "an unknown id changes nothing";
    EXPECT_EQ((std::vector<int>{1}), Ids(shop.GetPresentHistory(0)));
    // Opening moves the entry: 6 leaves the box and goes to the front of the received history,
    // before the older 1. The given history is not touched.
    shop.OpenPresent(6);
    EXPECT_EQ((std::vector<int>{5, 7}), Ids(shop.GetNewPresents()));
    EXPECT_EQ((std::vector<int>{6, 1}), Ids(shop.GetPresentHistory(0))) << "at the front";
    EXPECT_STREQ("for you", shop.GetPresentHistory(0)[0].memo) << "copied whole";
    EXPECT_EQ(0, shop.GetPresentHistoryCount(1));

    // Single records: at the front or at the end of the chosen history.
    shop.AddPresentHistory(History(2), 1, 1);
    // The last argument chooses the end: 1 for the front, 0 for the back. Thus 2 gives {2}, 3 at
    // the back gives {2, 3}, and 4 at the front gives {4, 2, 3}.
    shop.AddPresentHistory(History(3), 1, 0);
    shop.AddPresentHistory(History(4), 1, 1);
    EXPECT_EQ((std::vector<int>{4, 2, 3}), Ids(shop.GetPresentHistory(1)));
    EXPECT_STREQ("", shop.GetPresentHistory(1)[0].memo);
    shop.RemovePresentHistory(2, 1);
    // Record 4 is in history 1, so removing it from history 0 must change neither; a removal looks
    // only in the history it is given.
    shop.RemovePresentHistory(4, 0);
    shop.RemovePresentHistory(77, 1);
    shop.RemoveNewPresent(77);
    EXPECT_EQ((std::vector<int>{4, 3}), Ids(shop.GetPresentHistory(1)));
    EXPECT_EQ((std::vector<int>{6, 1}), Ids(shop.GetPresentHistory(0)));
    shop.RemoveNewPresent(5);
    EXPECT_EQ((std::vector<int>{7}), Ids(shop.GetNewPresents()));
    EXPECT_EQ(nullptr, shop.FindNewPresent(5));
    ASSERT_NE(nullptr, shop.FindNewPresent(7));

    // The Glint history: replaced, and single records at the front or the end.
    WQMsgList<SBMSG::GLINT_HISTORY> glint;
    glint.resize(2);
    // The dates serve as markers here, since the order of these records is read back through them.
    glint[0].eventDate = 1;
    glint[1].eventDate = 2;
    shop.SetGlintHistory(glint);
    SBMSG::GLINT_HISTORY one = {};
    one.eventDate = 3;
    shop.AddGlintHistory(one, 1);
    one.eventDate = 4;
    shop.AddGlintHistory(one, 0);
    std::vector<int> dates;
    for (const RaGlintShopGlintRecord &r : shop.GetGlintHistory())
        dates.push_back(r.eventDate);
    // The answer gave {1, 2}; 3 went to the front and 4 to the back.
    EXPECT_EQ((std::vector<int>{3, 1, 2, 4}), dates);
    EXPECT_EQ(1, shop.IsListLoaded(4));
    shop.SetGlintHistory(glint);
    EXPECT_EQ(2, shop.GetGlintHistoryCount()) << "replaced, not appended";

    // Clears the flags together with the lists, so a history that was dropped no longer counts as
    // loaded.
    shop.ClearHistories();
    for (int list = 0; list < 5; ++list)
        EXPECT_EQ(0, shop.IsListLoaded(list)) << list;
    EXPECT_EQ(0, shop.GetNewPresentCount());
    EXPECT_EQ(0, shop.GetPresentHistoryCount(0));
    EXPECT_EQ(0, shop.GetPresentHistoryCount(1));
    EXPECT_EQ(0, shop.GetGlintHistoryCount());
    // There are five list numbers, 0 to 4; one outside that range answers 0.
    EXPECT_EQ(0, shop.IsListLoaded(5));
    EXPECT_EQ(0, shop.IsListLoaded(-1));
}

// The wire's UTF-16 fields need not end inside themselves: each is converted within its field and cut
// to the entry's size.
TEST_F(RaCGlintItemShopMgrTest, WireTextsAreConvertedWithinTheirFields)
{
    RaCGlintItemShopMgr shop;
    SBMSG::GLINT_TEASE_HISTORY tease = Tease(1);
    // Fills the field to its last unit, so there is no terminator for the conversion to stop at.
    for (char16_t &c : tease.nameChar)
        c = u'N';
    for (char16_t &c : tease.memo)
        c = u'M';
    shop.AddTeaseHistory(tease);
    // One byte a letter: all 13 units of the name fit, while the memo is cut to 99 letters.
    EXPECT_EQ(std::string(13, 'N'), shop.GetTeaseHistory()[0].name);
    EXPECT_EQ(std::string(99, 'M'), shop.GetTeaseHistory()[0].memo);
    // Korean names take two bytes a character: 13 of them are cut at 24 bytes.
    for (char16_t &c : tease.nameChar)
        c = u'\uAC00';
    shop.AddTeaseHistory(tease);
    // 13 characters of two bytes would take 26 bytes. The cut at 24 leaves 12 whole characters and
    // no half of one at the end.
    EXPECT_EQ(24u, std::strlen(shop.GetTeaseHistory()[1].name));

    SBMSG::GLINT_HISTORY line = {};
    const char16_t kind[6] = {u'A', u'B', u'C', u'D', u'E', u'F'};
    // Copies as many letters as the field holds. None of them is zero, so this field has no
    // terminator either.
    std::memcpy(line.kind, kind, sizeof(line.kind));
    for (char16_t &c : line.usage)
        c = u'U';
    line.glint = INT32_MIN;
    shop.AddGlintHistory(line, 1);
    EXPECT_STREQ("ABCD", shop.GetGlintHistory()[0].kind);
    EXPECT_EQ(std::string(99, 'U'), shop.GetGlintHistory()[0].usage);
    EXPECT_EQ(INT32_MIN, shop.GetGlintHistory()[0].amount);
}

TEST_F(RaCGlintItemShopMgrTest, TheEntryFlagsBecomeNoticesAndLoadedFlags)
{
    // The seven values as the own avatar turns them: the two notices, then no Glint history, no box,
    // no received, no given and no teases.
    const struct
    {
        // The first row has no flag set and the next seven set one each, so a flag that lands in
        // the wrong place shows up by itself. The loaded columns use the list numbers, not the
        // order of the flags: flag 2 sets list 4, and flags 3 to 6 set lists 0 to 3.
        int32_t flags[7];
        int purchase;
        int present;
        int loaded[5];
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, 0, 0, {0, 0, 0, 0, 0}}, {{1, 0, 0, 0, 0, 0, 0}, 1, 0, {0, 0, 0, 0, 0}},
        {{0, 1, 0, 0, 0, 0, 0}, 0, 1, {0, 0, 0, 0, 0}}, {{0, 0, 1, 0, 0, 0, 0}, 0, 0, {0, 0, 0, 0, 1}},
        {{0, 0, 0, 1, 0, 0, 0}, 0, 0, {1, 0, 0, 0, 0}}, {{0, 0, 0, 0, 1, 0, 0}, 0, 0, {0, 1, 0, 0, 0}},
        {{0, 0, 0, 0, 0, 1, 0}, 0, 0, {0, 0, 1, 0, 0}}, {{0, 0, 0, 0, 0, 0, 1}, 0, 0, {0, 0, 0, 1, 0}},
        {{1, 1, 1, 1, 1, 1, 1}, 1, 1, {1, 1, 1, 1, 1}},
    };
    for (const auto &c : cases)
    {
        // A new manager for each row, so that flags set by an earlier row cannot make a later one
        // pass.
        RaCGlintItemShopMgr shop;
        shop.SetEntryFlags(c.flags);
        std::vector<int> loaded;
        for (int list = 0; list < 5; ++list)
            loaded.push_back(shop.IsListLoaded(list));
        const std::string trace = ::testing::PrintToString(std::vector<int32_t>(c.flags, c.flags + 7));
        EXPECT_EQ(std::vector<int>(c.loaded, c.loaded + 5), loaded) << trace;
        // Taking a notice also clears it, so the order counts: the first call gives the value and
        // the second must give 0.
        EXPECT_EQ(c.purchase, shop.TakePurchaseNotice()) << trace;
        EXPECT_EQ(c.present, shop.TakePresentNotice()) << trace;
        EXPECT_EQ(0, shop.TakePurchaseNotice()) << "answered once: " << trace;
        EXPECT_EQ(0, shop.TakePresentNotice()) << "answered once: " << trace;
    }
}

// Checks the start values, which other code may rely on: -1 for "no alarm" and "no product", 0 for
// the rest.
TEST_F(RaCGlintItemShopMgrTest, TheMarksStartClearedAndTheOpenMarksFollowTheTwoFlags)
{
    RaCGlintItemShopMgr shop;
    EXPECT_EQ(&shop, RaCGlintItemShopMgr::GetSingletonPtr());
    EXPECT_EQ(0, shop.IsShopOpen());
    EXPECT_EQ(0, shop.IsRequestPending());
    EXPECT_EQ(-1, shop.GetPendingTradeAlarmId());
    EXPECT_EQ(-1, shop.GetSelectedProductId());
    EXPECT_EQ(0, shop.GetLastGlintRemain());
    EXPECT_EQ(nullptr, shop.GetMainFrame());
    shop.SetShopOpen(1);
    // Mark 0 follows the open flag and mark 1 the pending request; another number gives 0.
    // Collecting the marks in a vector checks them together.
    EXPECT_EQ((std::vector<int>{1, 0, 0}),
              (std::vector<int>{shop.IsOpenMark(0), shop.IsOpenMark(1), shop.IsOpenMark(2)}));
    shop.SetShopOpen(0);
    shop.SetRequestPending(1);
    EXPECT_EQ((std::vector<int>{0, 1}), (std::vector<int>{shop.IsOpenMark(0), shop.IsOpenMark(1)}));
    shop.SetShopOpen(1);
    // Both flags are 1 at this point, so the check shows that ClearShopOpen also drops the pending
    // request, unlike SetShopOpen(0).
    shop.ClearShopOpen();
    EXPECT_EQ((std::vector<int>{0, 0}), (std::vector<int>{shop.IsShopOpen(), shop.IsRequestPending()}));
    shop.SetLastGlintRemain(12);
    EXPECT_EQ(12, shop.GetLastGlintRemain());
}

TEST_F(RaCGlintItemShopMgrTest, OtherWindowsAreRefusedOnlyWhileTheShopIsOpenWithADialogShown)
{
    SbTestFrame *frames[3] = {m_UI.m_Page.AddFrame("RaCGlintItemShopInfoBody"),
                              m_UI.m_Page.AddFrame("RaCGlintItemShopSetupLarge"),
                              m_UI.m_Page.AddFrame("RaCGlintItemShopSetupSmall")};
    // The manager finds windows by class id. If a constant and the id made from the class name
    // differed, the loop below would show frames the manager does not look at, hence the ASSERTs
    // first.
    ASSERT_EQ(RaCGlintItemShopMgr::INFO_BODY_CLASS, frames[0]->GetRuntimeClass()->classId);
    ASSERT_EQ(RaCGlintItemShopMgr::SETUP_LARGE_CLASS, frames[1]->GetRuntimeClass()->classId);
    ASSERT_EQ(RaCGlintItemShopMgr::SETUP_SMALL_CLASS, frames[2]->GetRuntimeClass()->classId);
    m_UI.m_Page.AddFrame("RaCGlintItemShopMainFrame")->Show(true); // the main window does not count
    RaCGlintItemShopMgr shop;
    for (int open : {0, 1})
    {
        shop.SetShopOpen(open);
        // Shows no dialog at -1, then exactly one at a time. With the shop open, -1 allows other
        // windows and 0, 1 and 2 refuse them; with the shop closed the answer stays yes.
        for (int shown = -1; shown < 3; ++shown)
        {
            for (int f = 0; f < 3; ++f)
                frames[f]->Show(f == shown);
            EXPECT_EQ(!open || shown < 0, shop.CanUseOtherWindows()) << "open " << open << ", shown " << shown;
        }
        for (SbTestFrame *frame : frames)
            frame->Show(true);
        EXPECT_EQ(!open, shop.CanUseOtherWindows()) << "all shown, open " << open;
    }
}

TEST_F(RaCGlintItemShopMgrTest, AFriendGoesToTheShownDialogThenThePhoneBookMakesWayForTheInventory)
{
    RaCGlintItemShopMgr shop;
    SbTestFrame *large = m_UI.m_Page.AddFrame("RaCGlintItemShopSetupLarge");
    SbTestFrame *small = m_UI.m_Page.AddFrame("RaCGlintItemShopSetupSmall");
    // The two calls expected after each SetFriend, whether or not a dialog took the friend: the
    // phone book is hidden, then the inventory shown.
    const std::string phoneBack[2] = {"RaCGameMainMenuFrame::ShowPhoneFrame(0)",
                                      "RaCGameMainMenuFrame::ShowInvenFrame(1)"};
    // Drops what was recorded while the frames were set up. Each later Take returns the calls made
    // since the one before, so the lists can be compared whole.
    m_UI.Take();

    // With both dialogs shown only the large one gets the friend, so the order in which the
    // manager asks them is fixed.
    large->Show(true);
    small->Show(true);
    shop.SetFriend(u"Friend", 42);
    EXPECT_EQ((Lines{"RaCGlintItemShopSetupLarge::SetRecipient(RaCGlintItemShopSetupLarge, \"Friend\", \"00000042\")",
                     phoneBack[0], phoneBack[1]}),
              m_UI.Take())
        << "the product present dialog first";
    large->Show(false);
    shop.SetFriend(u"Friend", 42);
    EXPECT_EQ((Lines{"RaCGlintItemShopSetupSmall::SetRecipient(RaCGlintItemShopSetupSmall, \"Friend\", \"00000042\")",
                     phoneBack[0], phoneBack[1]}),
              m_UI.Take());
    small->Show(false);
    shop.SetFriend(u"Friend", 123456789);
    EXPECT_EQ((Lines{phoneBack[0], phoneBack[1]}), m_UI.Take()) << "no dialog shown";
    small->Show(true);
    // The number is padded with zeros to eight places with the sign counted in: 42 becomes
    // 00000042 and -5 becomes -0000005. The name goes out in the two-byte Korean encoding, so its
    // two characters take four bytes.
    shop.SetFriend(u"\uAC00\uAC01", -5);
    EXPECT_EQ((Lines{"RaCGlintItemShopSetupSmall::SetRecipient(RaCGlintItemShopSetupSmall, \"\xB0\xA1\xB0\xA2\", "
                     "\"-0000005\")",
                     phoneBack[0], phoneBack[1]}),
              m_UI.Take());

    // The reverse of the way back: the phone book is shown and the inventory hidden.
    shop.OpenPhoneBook();
    EXPECT_EQ((Lines{"RaCGameMainMenuFrame::ShowPhoneFrame(1)", "RaCGameMainMenuFrame::ShowInvenFrame(0)"}),
              m_UI.Take());
}

// The charge address: the first word of "charge" in the working folder, then the user number
// (game detail 17), the account and the session (game detail 16).
TEST_F(RaCGlintItemShopMgrTest, TheChargeAddressIsTheChargeWordFollowedByTheAccount)
{
    // The "charge" file is looked for in the working folder, so the test moves into a folder of
    // its own and keeps the old path for the way back.
    ScratchDir dir;
    char *old = getcwd(nullptr, 0);
    ASSERT_EQ(0, chdir(dir.Path().c_str()));
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    std::unique_ptr<RaCSvrRequestSender> own;
    // Uses the request sender that already exists and makes one only if there is none; own then
    // keeps it alive to the end of the test.
    if (!sender)
    {
        own = std::make_unique<RaCSvrRequestSender>();
        sender = own.get();
    }
    // Called for its first argument: the manager later takes the account in the address from the
    // sender.
    sender->SendAuthByTrustReq("player1", "", "");
    SetGameDetail(17, 1234);
    SetGameDetail(16, 77);
    // Opening with "w" empties the file, so a row never sees the text of the row before. The
    // ASSERT needs a function that returns void, and the caller checks for its failure.
    const auto write = [](const std::string &text) {
        FILE *fp = std::fopen("charge", "w");
        ASSERT_NE(nullptr, fp);
        std::fputs(text.c_str(), fp);
        std::fclose(fp);
    };
    const std::string tail = "gUsn=1234&user_id=player1&idsrl=77";
    // The word ends at the first blank and the tail follows without a separator, so the "?" has to
    // come from the file. The address holds at most 1023 characters: a word of 1000 leaves room
    // for 23 of the tail, up to "playe", and one of 2000 leaves none.
    const struct
    {
        const char *name;
        std::string text;
        std::string address;
    } rows[] = {
        {"a word and more", "http://127.0.0.1/c? second\nthird", "http://127.0.0.1/c?" + tail},
        {"leading blanks", "\n  http://127.0.0.1/c?", "http://127.0.0.1/c?" + tail},
        {"empty", "", tail},
        {"2000 characters", std::string(2000, 'w'), std::string(1023, 'w')},
        {"1000 characters", std::string(1000, 'w'), std::string(1000, 'w') + tail.substr(0, 23)},
    };
    for (const auto &row : rows)
    {
        ASSERT_NO_FATAL_FAILURE(write(row.text));
        RaCGlintItemShopMgr shop;
        EXPECT_EQ(row.address, shop.GetChargeUrl()) << row.name;
        EXPECT_LE(std::strlen(shop.GetChargeUrl()), 1023u) << row.name;
    }
    // Without the file the address is the tail alone, the same as with an empty one.
    std::remove("charge");
    {
        // One manager is enough for these cases, since the address is built again at each call
        // from the current account and game details.
        RaCGlintItemShopMgr shop;
        EXPECT_EQ(tail, shop.GetChargeUrl()) << "no file";
        // The account id is a query value: it cannot add a parameter of its own.
        sender->SendAuthByTrustReq("a&b=c d", "", "");
        // The reserved characters are percent-encoded: & becomes %26, = becomes %3D and the blank
        // %20.
        EXPECT_EQ("gUsn=1234&user_id=a%26b%3Dc%20d&idsrl=77", std::string(shop.GetChargeUrl()));
        SetGameDetail(17, INT32_MIN);
        SetGameDetail(16, -1);
        sender->SendAuthByTrustReq("", "", "");
        // An empty account keeps its parameter with no value, and both numbers are written with
        // their sign.
        EXPECT_EQ("gUsn=-2147483648&user_id=&idsrl=-1", std::string(shop.GetChargeUrl()));
    }
    // The sender may be shared and the game details are global, so they are set back for the tests
    // that follow.
    sender->SendAuthByTrustReq("", "", "");
    SetGameDetail(17, 0);
    SetGameDetail(16, 0);
    // Leaves the scratch folder before dir goes out of scope, so the process does not stay in a
    // folder that belongs to this test.
    ASSERT_EQ(0, chdir(old));
    // getcwd was given no buffer and allocated one itself, which the caller has to free.
    std::free(old);
}
