// The auction's answers: the lists to the data holder with the wait ended, the refreshes after a
// change, the leave, the receive answer's notices and every row of the result table.
#include "RaCAuctionEventProcess.h"
#include "RaCommerceHarness.h"

#include "RaCUIMarker.h"
#include "TestSupport/SbNamedTexts.h"

#include "KoStr.h"

#include <gtest/gtest.h>

#include <functional>
#include <cstdint>
#include <string>

namespace
{
// What the auction data holder answers, for its query rows (which note nothing).
struct AuctionState
{
    // Raw bytes of the selected product, or null when nothing is selected. It only borrows them,
    // so the test that sets it must keep the buffer alive while answers are delivered.
    static const uint8_t *selected;
    // The amount that the money notices subtract from the money in the answer, so with 0 the money
    // shows unchanged.
    static int64_t amount;
};
const uint8_t *AuctionState::selected = nullptr;
int64_t AuctionState::amount = 0;

// Builds the recorded chat call for one game text: its number, column 1, then a colon and the
// comma-joined arguments if there are any. Notice(5036, "500") expects the line "T5036/1:500" in
// colour 0xFFFF0000.
std::string Notice(int text, const std::string &args = "")
{
    return "RaCChatMgr::AddChatMsgToAllLogs(\"T" + std::to_string(text) + "/1" + (args.empty() ? "" : ":" + args) +
           "\", 0xFFFF0000)";
}

// The 3 and 4 are what the list position answer in the fixture's constructor writes, so this line
// shows that the process asks again for the position the player was at.
const char PAGE[] = "RaCAuctionMgr::RequestPage(3, 4)";

// The list arrives as an untyped pointer, so T must be the element type the process really passed;
// the cast cannot check it, and a wrong T is undefined behaviour.
template <class T> std::string Count(const void *list)
{
    const auto *l = static_cast<const WQMsgList<T, std::list<T>> *>(list);
    return std::to_string(l->size());
}

class RaCAuctionEventProcessTest : public ::testing::Test
{
  public:
    // The second number of each pair matches how many arguments the notice carries: 5032 and 5034
    // take a name and an amount, 5036 and 5038 one sum of money, the others none.
    RaCAuctionEventProcessTest()
        : m_Texts({{5006, 0}, {5009, 0}, {5010, 0}, {5011, 0}, {5012, 0}, {5020, 0}, {5021, 0},
                   {5022, 0}, {5023, 0}, {5024, 0}, {5032, 2}, {5033, 0}, {5034, 2}, {5035, 0},
                   {5036, 1}, {5037, 0}, {5038, 1}, {5039, 0}, {5040, 0}, {5041, 0}, {5042, 0}})
    {
        // The answers are static and outlive a test, so each new fixture clears them. Without this
        // a test could read a product pointer into an earlier test's dead stack buffer.
        AuctionState::selected = nullptr;
        AuctionState::amount = 0;
        RaUICALLS &c = g_RaUICalls;
        c.pfnRaCAuctionMgrGetSelectedProduct = []() { return AuctionState::selected; };
        c.pfnRaCAuctionMgrGetSelectedAmount = []() { return AuctionState::amount; };
        c.pfnRaCAuctionMgrGetListPosition = [](int32_t *first, int32_t *second) {
            *first = 3;
            *second = 4;
        };
        // Names the item from the low 24 bits of the reference's first field, so the bits above
        // them do not show in the expected notices.
        c.pfnRaCItemDescTextGetItemNameAndDesc = [](const void *ref, KoStr *name, KoStr *desc) {
            *name = ("Item" + std::to_string(FirstField(ref) & 0xFFFFFF)).c_str();
            *desc = "about it";
        };
        // Records the number of elements instead of the pointer, so that an expected line is
        // stable and still tells which list was handed over.
        c.pfnRaCAuctionMgrSetProductList = [](const void *l) {
            SbUICallRecord("RaCAuctionMgr::SetProductList", Count<SBMSG::AUCTION_PRODUCT_INFO>(l));
        };
        c.pfnRaCAuctionMgrSetProductListWithBids = [](const void *bids, const void *products) {
            SbUICallRecord("RaCAuctionMgr::SetProductListWithBids",
                           Count<SBMSG::AUCTION_BID_INFO>(bids) + ", " + Count<SBMSG::AUCTION_PRODUCT_INFO>(products));
        };
    }

    template <class T> Lines Deliver(const std::function<void(T &)> &fill)
    {
        return m_Harness.Deliver<T>(m_Process, fill);
    }
    // Calls the result table directly, with no message around it. The records noted so far are
    // taken first, so the returned lines come from this call alone.
    Lines Result(int result, int actionType, int64_t money)
    {
        m_Harness.Take();
        m_Process.ShowAuctionResult(result, actionType, money);
        return m_Harness.TakeAll();
    }

    // Members are built in this order and destroyed in reverse, so the harness and the texts exist
    // before the process and outlast it.
    RaCommerceHarness m_Harness;
    SbNamedTexts m_Texts;
    RaCUIMarker m_Marker;
    RaCAuctionEventProcess m_Process;
};

TEST_F(RaCAuctionEventProcessTest, ListsSearchesAndChanges)
{
    typedef RaCAuctionEventProcessTest T;
    const int FAIL = SBMSG::RC_AUCTION_SEARCH_FAIL;
    // Each list answer carries three products and two bids whatever its type, so the counts tell
    // the lists apart: type 2 must give (2, 3), and the other types must leave the bids out.
    const auto list = [](int result, int type) {
        return [result, type](T &t) {
            return t.Deliver<RaCSvrEvent_MSG_AUCTION_PRODUCT_LIST_ANS>([result, type](auto &m) {
                m.result = static_cast<SBMSG::_TypeResultCode>(result);
                m.listType = type;
                m.lstProducts.resize(3);
                m.lstBids.resize(2);
            });
        };
    };
    // Page 6 and five products are filled in even for a failed search, which proves that a failure
    // passes neither of them on.
    const auto search = [](int result) {
        return [result](T &t) {
            return t.Deliver<RaCSvrEvent_MSG_AUCTION_SEARCH_PRODUCT_ANS>([result](auto &m) {
                m.result = static_cast<SBMSG::_TypeResultCode>(result);
                m.page = 6;
                m.lstProducts.resize(5);
            });
        };
    };
    // One setter serves five message types because each has a result field. The id only picks the
    // type to deliver; 40019, the leave, falls to the default.
    const auto change = [](unsigned short id, int result) {
        return [id, result](T &t) {
            const auto set = [result](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(result); };
            switch (id)
            {
            case 40006:
                return t.Deliver<RaCSvrEvent_MSG_AUCTION_BID_ANS>(set);
            case 40009:
                return t.Deliver<RaCSvrEvent_MSG_AUCTION_INSTANT_BUY_ANS>(set);
            case 40011:
                return t.Deliver<RaCSvrEvent_MSG_AUCTION_REGIST_PRODUCT_ANS>(set);
            case 40013:
                return t.Deliver<RaCSvrEvent_MSG_AUCTION_UNREGIST_PRODUCT_ANS>(set);
            default:
                return t.Deliver<RaCSvrEvent_MSG_AUCTION_LEAVE_ANS>(set);
            }
        };
    };
    struct Row
    {
        const char *what;
        std::function<Lines(T &)> deliver;
        Lines expected;
    };
    // Both list and search answers must end the wait last, on failure too. A failed list may add a
    // notice before that, but a failed search stays silent. Successful changes ask for a refresh
    // and failed ones give only their notice.
    const std::vector<Row> rows = {
        {"list with bids", list(1, 2), {"RaCAuctionMgr::SetProductListWithBids(2, 3)", "RaCAuctionMgr::EndWait()"}},
        {"list", list(1, 1), {"RaCAuctionMgr::SetProductList(3)", "RaCAuctionMgr::EndWait()"}},
        {"list of another type", list(1, 0), {"RaCAuctionMgr::SetProductList(3)", "RaCAuctionMgr::EndWait()"}},
        {"list failed", list(FAIL, 2), {Notice(5009), "RaCAuctionMgr::EndWait()"}},
        {"list failed without a notice", list(10300, 1), {"RaCAuctionMgr::EndWait()"}},
        {"search",
         search(1),
         {"RaCAuctionMgr::SetPage(6)", "RaCAuctionMgr::SetProductList(5)", "RaCAuctionMgr::EndWait()"}},
        {"search failed", search(FAIL), {"RaCAuctionMgr::EndWait()"}},
        {"search failed, fail", search(0), {"RaCAuctionMgr::EndWait()"}},
        {"bid", change(40006, 1), {"RaCAuctionMgr::RequestRefresh(1)"}},
        {"bid failed", change(40006, SBMSG::RC_AUCTION_INVALID_BID_PRICE), {Notice(5021)}},
        {"instant buy", change(40009, 1), {"RaCAuctionMgr::RequestRefresh(1)"}},
        {"instant buy failed", change(40009, SBMSG::RC_AUCTION_NOT_INSTANT_SELL), {Notice(5020)}},
        {"registered", change(40011, 1), {"RaCAuctionMgr::RequestRefresh(1)"}},
        {"register failed", change(40011, SBMSG::RC_AUCTION_UNREGISTABLE_ITEM), {Notice(5006)}},
        {"withdrawn", change(40013, 1), {"RaCAuctionMgr::RequestRefresh(1)"}},
        {"withdraw failed", change(40013, 0), {Notice(5024)}},
        {"left", change(40019, 1), {"Post(-7, -7, 338, 0, 0, 0)"}},
        {"leave failed", change(40019, SBMSG::RC_AUCTION_ALREADY_PROCESSING), {Notice(5042)}},
        {"another group's message under the process",
         [](T &t) { return t.Deliver<RaCSvrEvent_MSG_GAME_GRADE_UP_NTF>([](auto &) {}); },
         {}},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, row.deliver(*this));
    }
}

TEST_F(RaCAuctionEventProcessTest, ReceiveAnswers)
{
    const auto receive = [this](int result, int action, int64_t money) {
        return Deliver<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS>([=](auto &m) {
            m.result = static_cast<SBMSG::_TypeResultCode>(result);
            m.actionType = action;
            m.resultMoney = money;
        });
    };
    const std::string enable = "RaCAuctionMgr::SetSelectionEnabled(1)";
    // Enabling the selection comes first in every receive answer, failed or not. A plain success
    // then requests the page without a notice.
    EXPECT_EQ((Lines{enable, PAGE}), receive(1, 2, 0));
    EXPECT_EQ((Lines{enable, Notice(5041)}), receive(SBMSG::RC_AUCTION_ALREADY_RECEIVED, 2, 0));
    // Action type 7 has no text for an already received product, so only the enabling is left.
    EXPECT_EQ((Lines{enable}), receive(SBMSG::RC_AUCTION_ALREADY_RECEIVED, 7, 0));
    AuctionState::amount = 1000;
    // The notice shows the money less the selected amount: 1500 - 1000 = 500. The next case gives
    // 1,235,000 - 1,000 = 1,234,000.
    EXPECT_EQ((Lines{enable, Notice(5036, "500"), PAGE}), receive(SBMSG::RC_AUCTION_SUCC_SUCC_MONEY, 1, 1500));
    EXPECT_EQ((Lines{enable, Notice(5038, "1,234,000"), PAGE}), receive(SBMSG::RC_AUCTION_SUCC_FAIL_MONEY, 1, 1235000));
    // When this result comes, the notice has no sum and the page is not requested again.
    EXPECT_EQ((Lines{enable, Notice(5039)}), receive(SBMSG::RC_AUCTION_FAIL_FAIL_MONEY, 1, 1500));
    // The server's amounts at the ends of 64 bits: the shortfall stops there instead of wrapping.
    AuctionState::amount = 1;
    // INT64_MIN - 1 lies below the 64-bit range, so the lowest value is expected.
    EXPECT_EQ((Lines{enable, Notice(5036, "-9,223,372,036,854,775,808"), PAGE}),
              receive(SBMSG::RC_AUCTION_SUCC_SUCC_MONEY, 1, INT64_MIN));
    AuctionState::amount = -2;
    // INT64_MAX - 1 - (-2) would be one above the highest value, so the highest is expected.
    EXPECT_EQ((Lines{enable, Notice(5038, "9,223,372,036,854,775,807"), PAGE}),
              receive(SBMSG::RC_AUCTION_SUCC_FAIL_MONEY, 1, INT64_MAX - 1));
}

TEST_F(RaCAuctionEventProcessTest, EveryRowOfTheResultTable)
{
    struct Row
    {
        int result;
        Lines expected;
    };
    // The selected amount is 0 here, so the 1000 passed in shows as "1,000". The results 10166 and
    // 10186, just outside the table, and 1 and -1 must give nothing.
    const std::vector<Row> rows = {
        {0, {Notice(5024)}},
        {10167, {Notice(5009)}},
        {10168, {Notice(5010)}},
        {10169, {Notice(5011)}},
        {10170, {Notice(5012)}},
        {10171, {Notice(5023)}},
        {10172, {Notice(5022)}},
        {10173, {Notice(5021)}},
        {10174, {Notice(5020)}},
        {10175, {Notice(5006)}},
        {10176, {Notice(5032, ",0"), PAGE}}, // nothing selected: no name, amount 0
        {10177, {Notice(5033)}},
        {10178, {Notice(5034, ",0"), PAGE}},
        {10179, {Notice(5035)}},
        {10180, {Notice(5036, "1,000"), PAGE}},
        {10181, {Notice(5037)}},
        {10182, {Notice(5038, "1,000"), PAGE}},
        {10183, {Notice(5039)}},
        {10185, {Notice(5042)}},
        {1, {}},
        {10166, {}},
        {10186, {}},
        {-1, {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.expected, Result(row.result, -1, 1000)) << row.result;
    // For an already received product the action type chooses the text: 0 and 3 give 5040, 1 and 2
    // give 5041, and values outside 0 to 3 give none.
    const std::pair<int, Lines> received[] = {
        {0, {Notice(5040)}}, {3, {Notice(5040)}}, {1, {Notice(5041)}}, {2, {Notice(5041)}}, {-1, {}}, {4, {}}, {7, {}},
    };
    for (const auto &action : received)
        EXPECT_EQ(action.second, Result(SBMSG::RC_AUCTION_ALREADY_RECEIVED, action.first, 0)) << action.first;
}

// The item notices name the selected product's item and amount (the holder keeps the item reference
// with the 64-bit amount after it).
TEST_F(RaCAuctionEventProcessTest, ItemNoticesNameTheSelectedProduct)
{
    // The values are copied in bytewise, since a byte array promises no alignment for a 64-bit
    // amount behind the reference.
    uint8_t product[sizeof(SBMSG::ITEM_REF_EX) + sizeof(int64_t)] = {};
    // The shift binds before the or, so this is 2 in the top byte and 1234 below it; the name
    // answer masks the top byte off and gives "Item1234".
    const int32_t head = 2 << 24 | 1234;
    // Too large for 32 bits: a cut to 32 bits would show 705032704 in the notice. Unlike the money
    // sums, this amount is printed without thousands separators.
    const int64_t amount = 5000000000LL;
    std::memcpy(product, &head, sizeof(head));
    std::memcpy(product + sizeof(SBMSG::ITEM_REF_EX), &amount, sizeof(amount));
    AuctionState::selected = product;
    // The money argument is 0, so the amount in the notice can only come from the product's bytes.
    EXPECT_EQ((Lines{Notice(5032, "Item1234,5000000000"), PAGE}), Result(SBMSG::RC_AUCTION_SUCC_SUCC_PRODUCT, 1, 0));
    EXPECT_EQ((Lines{Notice(5034, "Item1234,5000000000"), PAGE}), Result(SBMSG::RC_AUCTION_SUCC_FAIL_PRODUCT, 1, 0));
}
} // namespace
