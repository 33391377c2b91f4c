// The premium shop's answers and notices: every row of the dispatch table with and without its
// windows, every code of the error table, the balance display, the names from the wire within
// their fields and the product present answer that brings the game side and the lists up to date
// without the small dialog.
#include "RaCGlintItemShopEventProcess.h"
#include "RaCommerceHarness.h"

#include "RaCGlintProductDB.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaGlintProductEntry.h"
#include "SbTableWriter.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbNamedTexts.h"

#include "DecryptManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace
{
// The main frame's name in both places that need it: the frame lists of the tests and the
// comparison in AddFrames that hands the frame to ShopState. If the two differed, the stubbed
// manager would go on answering that there is no shop window.
const char MAIN[] = "RaCGlintItemShopMainFrame";

// What the shop manager answers, for the queries' rows (which note nothing).
struct ShopState
{
    // Bit n answers for list kind n: 0x1F marks kinds 0 to 4 as fetched, 0 marks none.
    static int loaded; // a bit per list kind
    // Null stands for a shop without its window. This is kept apart from the page's frames, so a
    // test can clear it while the frame itself stays on the page.
    static RaCFrameCommon *main;
    // The stub gives this entry for any product id, so a test decides by the pointer, not by the
    // id in the message, whether the shop's lists hold the product. Null means they do not.
    static const RaGlintProductEntry *product;
    static int glint;
    // The balance for type 1; GetBalance answers the premium balance for other types.
    static int64_t money;
};
// The stubs below are lambdas without captures, so what they answer has to live in statics. These
// outlive each test object, which is why the fixture's constructor sets all five again.
int ShopState::loaded = 0;
RaCFrameCommon *ShopState::main = nullptr;
const RaGlintProductEntry *ShopState::product = nullptr;
int ShopState::glint = 0;
int64_t ShopState::money = 0;

// The list arrives as a bare pointer, so T must be the element type that the process really
// passed. A wrong T still compiles, but reading the list through it is undefined behaviour.
template <class T> std::string Count(const void *list)
{
    return std::to_string(static_cast<const WQMsgList<T> *>(list)->size());
}

// Builds the line that a red chat notice leaves in the record: Notice(2720) expects the text
// "T2720/1". It serves the texts without arguments.
std::string Notice(int text)
{
    return "RaCChatMgr::AddChatMsgToAllLogs(\"T" + std::to_string(text) + "/1\", 0xFFFF0000)";
}

// The frame's name is the first recorded argument and the kind of box the second, so Box(26) ends
// in "(RaCGameError1Frame, 26)".
std::string Box(int kind)
{
    return "RaCGameError1Frame::ShowError(RaCGameError1Frame, " + std::to_string(kind) + ")";
}

// Just the text varies between the alarms here. It arrives with its arguments already joined on,
// as in "T2737/1:Joon,15", and every other argument is pinned as a constant.
std::string Alarm(const std::string &text)
{
    return "RaCAlmMsgMgr::AddAlmMsg(2, 0, \"\", \"" + text + "\", \"\", 1600, 0, null, null, 0)";
}

// Each test puts the wanted windows on the harness page, sets what the shop manager answers
// through ShopState, and delivers a message to the process. The calls that follow come back as
// lines of text, compared whole and in order, so an extra call or a swapped step fails as surely
// as a missing one.
class RaCGlintItemShopEventProcessTest : public ::testing::Test
{
  public:
    // Each text id is paired with its number of arguments. The chat notices have none; the dialog
    // messages and alarms from 2736 to 2741 have two, which appear after the colon in the expected
    // lines.
    RaCGlintItemShopEventProcessTest()
        : m_Texts({{2720, 0},
                   {2748, 0},
                   {2751, 0},
                   {2752, 0},
                   {2757, 0},
                   {2736, 2},
                   {2737, 2},
                   {2738, 2},
                   {2739, 2},
                   {2740, 2},
                   {2741, 2}})
    {
        // A test that leaves a product, a window or loaded lists behind would change the next
        // one's result. The balances 70 and 9000 are the figures that return in the expected lines
        // wherever the process asks the manager instead of reading the message.
        ShopState::loaded = 0;
        ShopState::main = nullptr;
        ShopState::product = nullptr;
        ShopState::glint = 70;
        ShopState::money = 9000;
        // The members are built before this body runs, so these stubs replace whatever entries the
        // harness may have set for the same calls.
        RaUICALLS &c = g_RaUICalls;
        // Moves the bit of the list down to the lowest place: with 0x1F, list 4 gives 1; with 0,
        // every list gives 0.
        c.pfnRaCGlintItemShopMgrIsListLoaded = [](int list) { return (ShopState::loaded >> list) & 1; };
        c.pfnRaCGlintItemShopMgrGetMainFrame = []() { return ShopState::main; };
        c.pfnRaCGlintItemShopMgrFindProduct = [](int) { return ShopState::product; };
        c.pfnRaCGlintItemShopMgrGetGlintBalance = []() { return ShopState::glint; };
        c.pfnRaCGlintItemShopMgrGetBalance = [](int type) -> int64_t {
            return type == 1 ? ShopState::money : ShopState::glint;
        };
        // A history record is noted by its first field alone. The tests put a different number
        // there in each row, such as 31 or 32, to show that the record handed on is the one from
        // that message.
        c.pfnRaCGlintItemShopMgrAddGlintHistory = [](const void *r) {
            SbUICallRecord("RaCGlintItemShopMgr::AddGlintHistory", std::to_string(FirstField(r)));
        };
        // The second argument tells the two present histories apart: 1 for presents given, 0 for
        // presents received.
        c.pfnRaCGlintItemShopMgrAddPresentHistory = [](const void *r, int given) {
            SbUICallRecord("RaCGlintItemShopMgr::AddPresentHistory", SbUICallArgs(FirstField(r), given));
        };
        c.pfnRaCGlintItemShopMgrAddPresentBox = [](const void *r) {
            SbUICallRecord("RaCGlintItemShopMgr::AddPresentBox", std::to_string(FirstField(r)));
        };
        c.pfnRaCGlintItemShopMgrAddTease = [](const void *r) {
            SbUICallRecord("RaCGlintItemShopMgr::AddTease", std::to_string(FirstField(r)));
        };
        // Whole lists are noted by their length, so the tests size them differently and leave the
        // entries at their defaults.
        c.pfnRaCGlintItemShopMgrSetProductList = [](const void *l) {
            SbUICallRecord("RaCGlintItemShopMgr::SetProductList", Count<SBMSG::GLINT_PRODUCT>(l));
        };
        c.pfnRaCGlintItemShopMgrSetGlintHistory = [](const void *l) {
            SbUICallRecord("RaCGlintItemShopMgr::SetGlintHistory", Count<SBMSG::GLINT_HISTORY>(l));
        };
        c.pfnRaCGlintItemShopMgrSetPresentBox = [](const void *l) {
            SbUICallRecord("RaCGlintItemShopMgr::SetPresentBox", Count<SBMSG::GLINT_PRODUCT_PRESENT_BOX>(l));
        };
        c.pfnRaCGlintItemShopMgrSetPresentHistory = [](const void *l, int given) {
            SbUICallRecord("RaCGlintItemShopMgr::SetPresentHistory",
                           Count<SBMSG::GLINT_PRODUCT_HISTORY>(l) + ", " + std::to_string(given));
        };
        c.pfnRaCGlintItemShopMgrSetTeaseHistory = [](const void *l) {
            SbUICallRecord("RaCGlintItemShopMgr::SetTeaseHistory", Count<SBMSG::GLINT_TEASE_HISTORY>(l));
        };
        // The 77 comes back as the second argument of the Send that follows a successful begin
        // answer. A process that did not read this detail would show another number there.
        SetGameDetail(0, 77);
        // The page has no frames yet at this point. The tests add them later and still see them
        // used, so the process must look its windows up when an event arrives, not here.
        m_Process.SetGameControl(m_Harness.m_Page.GetControl());
    }
    // Game details and the product table are globals, so a product loaded by one test could
    // otherwise give a name to an alarm in the next.
    ~RaCGlintItemShopEventProcessTest() override
    {
        SetGameDetail(0, 0);
        g_RaCGlintProductDB.Reload();
    }

    // The frames of the names; the main frame is also the one the shop manager keeps.
    void AddFrames(std::initializer_list<const char *> names)
    {
        // Without MAIN among the names, ShopState::main stays as it was, which is null at the
        // start of a test.
        for (const char *name : names)
        {
            RaCFrameCommon *frame = m_Harness.m_Page.AddFrame(name);
            // The comparison goes through std::string because == on two char pointers would
            // compare addresses, not letters.
            if (std::string(name) == MAIN)
                ShopState::main = frame;
        }
    }
    void AddAllFrames()
    {
        AddFrames({MAIN, "RaCGlintItemShopInfoBody", "RaCGlintItemShopSetupSmall", "RaCGlintItemShopSetupLarge",
                   "RaCGameMainMenuFrame", "RaCGameError1Frame"});
    }
    // Products of the premium product table.
    static void AddProducts(std::initializer_list<std::pair<int32_t, std::u16string>> products)
    {
        // Starts from a fresh table, so that a second call replaces the products instead of adding
        // to them.
        g_RaCGlintProductDB.Reload();
        SbTableWriter w;
        for (const auto &product : products)
        {
            // The id comes first and the name third; the code, the two short texts and the numbers
            // just fill the remaining columns. The columns must keep this order, as the row
            // carries no column names.
            w.AddInt(product.first).AddCharString("code").AddWordString(product.second).AddWordString(u"b");
            w.AddWordString(u"a").AddInt(1).AddInt(2).AddInt(3).EndRow();
        }
        // The bytes stay in a local until the rows are loaded, since ReadPlainData is given a bare
        // pointer and a size.
        const std::string plain = w.GetPlain();
        DecryptManager rows;
        // A failed ASSERT leaves this helper but not the test that called it. The test then runs
        // on without its products and fails again at the first expected name.
        ASSERT_EQ(1, rows.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCGlintProductDB.LoadRows(RaCGlintProductDB::TABLE_PRODUCTS, rows, "ITEM_CHARGED_TYPE.clt"));
    }
    // The fill function sets the message's fields before delivery, and the result is the lines
    // recorded for it. T must be named at the call, because it cannot be deduced from a lambda.
    // Deliveries within a test go to the same process object, so they also show whether one
    // message disturbs the next.
    template <class T> Lines Deliver(const std::function<void(T &)> &fill)
    {
        return m_Harness.Deliver<T>(m_Process, fill);
    }

    // Members are built in this order and destroyed in reverse, so the harness with its page is
    // there before the process and outlives it.
    RaCommerceHarness m_Harness;
    SbNamedTexts m_Texts;
    RaCGlintItemShopEventProcess m_Process;
};

// Fills the whole field the way the wire does: a short name is padded with zeros, while a name as
// long as the field or longer leaves no terminator. In a field of 13 units "Mina" leaves nine
// zeros, and a name of 20 letters leaves none.
template <size_t N> void SetName(char16_t (&field)[N], const std::u16string &name)
{
    for (size_t i = 0; i < N; ++i)
        field[i] = i < name.size() ? name[i] : u'\0';
}

// Each code is shown twice, first with the manager reporting no shop window and then with one. The
// table holds the full reaction, and the shorter one is worked out from it.
TEST_F(RaCGlintItemShopEventProcessTest, EveryErrorCodeToItsReaction)
{
    struct Row
    {
        std::vector<int> codes;
        Lines expected;
    };
    // Codes with the same reaction share a row. 10041 is known and silent on purpose, so it must
    // not fall through to the general box. The last row gathers the codes that do get box 34: -1,
    // gaps between the listed codes, the neighbours 10000 and 10066, and values far outside.
    const std::vector<Row> rows = {
        {{10001}, {"RaCGlintItemShopMgr::SetShopOpen(0)", Notice(2720), "Send(-7, -7, 246, 0, 0, 0)"}},
        {{10002}, {Notice(2748)}},
        {{10013}, {Notice(2752)}},
        {{10019}, {Notice(2751)}},
        {{10005, 10023, 10029}, {"RaCGlintItemShopMainFrame::ShowShortage(RaCGlintItemShopMainFrame, 0)"}},
        {{10006, 10030}, {"RaCGlintItemShopMainFrame::ShowShortage(RaCGlintItemShopMainFrame, 1)"}},
        {{10041}, {}},
        {{10059, 10060, 10061}, {Box(26)}},
        {{10026, 10038, 10047}, {Box(27)}},
        {{10011, 10035, 10039, 10044, 10048}, {Box(30)}},
        {{10010, 10034, 10043}, {Box(31)}},
        {{10009, 10033, 10042, 10052}, {Box(32)}},
        {{10063, 10064, 10065}, {Box(33)}},
        {{10024, 10036, 10045}, {Box(36)}},
        {{10025, 10037, 10046}, {Box(37)}},
        {{10053}, {Box(38)}},
        {{10027}, {Box(39)}},
        {{10057}, {Box(41)}},
        {{10058}, {Box(42)}},
        {{-1, 10012, 10021, 10028, 10040, 10049, 10054, 10056, 10000, 10003, 10066, 1, 99999}, {Box(34)}},
    };
    // The error box has to be on the page even for codes that answer with a chat notice; without
    // it ShowShopError does nothing.
    AddFrames({"RaCGameError1Frame", MAIN});
    // Kept aside because the loop clears ShopState::main for the first half of each round and
    // needs it back for the second.
    RaCFrameCommon *main = ShopState::main;
    for (const Row &row : rows)
        for (int code : row.codes)
        {
            SCOPED_TRACE("code " + std::to_string(code));
            // Without the shop window the shortage dialog is skipped.
            ShopState::main = nullptr;
            // The frame is still on the page here and just the manager's answer is null, so the
            // shortage dialog must be reached through the manager.
            m_Process.ShowShopError(code);
            Lines expected;
            // Drops the shortage lines and keeps the others: 10005 expects nothing without the
            // window, while 10002 still expects its notice.
            for (const std::string &line : row.expected)
                if (line.find("ShowShortage") == std::string::npos)
                    expected.push_back(line);
            // TakeAll must also empty the record; otherwise the second half of the round would see
            // the lines of the first again.
            EXPECT_EQ(expected, m_Harness.TakeAll());
            ShopState::main = main;
            m_Process.ShowShopError(code);
            EXPECT_EQ(row.expected, m_Harness.TakeAll());
        }
}

// The error box acts as a gate in front of the whole table. Even 10001, which otherwise marks the
// shop closed and sends 246, has no effect without it.
TEST_F(RaCGlintItemShopEventProcessTest, WithoutTheErrorBoxNoCodeShowsAnything)
{
    // The other windows are there, so the silence can come from nothing but the missing error box.
    AddFrames({MAIN, "RaCGameMainMenuFrame"});
    for (int code : {10001, 10002, 10005, 10006, 10027, -1, 12345})
    {
        m_Process.ShowShopError(code);
        EXPECT_EQ(Lines{}, m_Harness.TakeAll()) << code;
    }
}

// Every row of the dispatch table, success and failure, with every window there and loaded lists.
TEST_F(RaCGlintItemShopEventProcessTest, EveryRowWithItsWindows)
{
    AddAllFrames();
    // The alarms take the product's name from this table, while the small dialog takes it from the
    // entry that the shop manager finds. Both say "Cap" here, so that either path gives the same
    // name.
    AddProducts({{501, u"Cap"}});
    // Static because ShopState keeps a pointer to it. Its price of 300 in premium currency is what
    // turns a remaining 40 into a previous balance of 340 further down.
    static const RaGlintProductEntry cap = {.productID = 501, .price = 300, .priceType = 0, .name = "Cap"};
    ShopState::product = &cap;
    ShopState::loaded = 0x1F;
    const std::string small = "RaCGlintItemShopSetupSmall";
    const std::string smallArg = "(" + small + ", ";
    // The rows take the fixture as an argument instead of capturing it, and this alias keeps their
    // signatures short. Each generic lambda inside turns into the std::function for its message
    // type.
    typedef RaCGlintItemShopEventProcessTest T;
    struct Row
    {
        const char *what;
        std::function<Lines(T &)> deliver;
        Lines expected;
    };
    // The rows run in order on one process and one set of windows. The stubbed manager does not
    // take over balances from the messages, so 70 and 9000 hold for every row, whatever an earlier
    // row displayed.
    const std::vector<Row> rows = {
        {"begin",
         [](T &t) { return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_SHOP_BEGIN_ANS>([](auto &) {}); },
         {"RaCGlintItemShopMgr::SetShopOpen(1)", "RaCGlintItemShopMgr::SetRequestPending(0)",
          "Post(-7, -7, 245, 0, 0, 0)", "Send(-4, 77, 298, 0, 0, 0)"}},
        {"begin refused",
         [](T &t) {
             // A plain EC_FAIL on begin has its own notice, 2757, and does not reach box 34 of the
             // error table. The menu is still told that the shop closed, and the pending request
             // is cleared.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_SHOP_BEGIN_ANS>([](auto &m) { m.err = SBMSG::EC_FAIL; });
         },
         {Notice(2757), "RaCGameMainMenuFrame::OnGlintShopClosed()", "RaCGlintItemShopMgr::SetRequestPending(0)"}},
        {"begin failed",
         [](T &t) {
             // Any specific code goes through the error table instead, here to box 38, and is
             // followed by the same two closing steps.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_SHOP_BEGIN_ANS>(
                 [](auto &m) { m.err = static_cast<SBMSG::_TypeErrorCode>(10053); });
         },
         {Box(38), "RaCGameMainMenuFrame::OnGlintShopClosed()", "RaCGlintItemShopMgr::SetRequestPending(0)"}},
        {"end",
         [](T &t) { return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_SHOP_END_ANS>([](auto &) {}); },
         {"RaCGlintItemShopMgr::SetShopOpen(0)", "RaCGlintItemShopMainFrame::Hide()",
          "RaCGlintItemShopMgr::SetRequestPending(0)", "Send(-7, -7, 246, 0, 0, 0)"}},
        {"end failed",
         [](T &t) {
             // A refused end leaves the shop open: no SetShopOpen(0), no hidden window and no 246.
             // The pending mark is still cleared, as it is on success.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_SHOP_END_ANS>(
                 [](auto &m) { m.err = static_cast<SBMSG::_TypeErrorCode>(10009); });
         },
         {Box(32), "RaCGlintItemShopMgr::SetRequestPending(0)"}},
        {"charge, balance reached",
         [](T &t) { return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_CHARGE_ANS>([](auto &m) { m.glint = 70; }); },
         {"RaCGlintItemShopInfoBody::ShowChargeResult(RaCGlintItemShopInfoBody, 70)",
          "RaCGlintItemShopInfoBody::Hide()",
          "RaCGlintItemShopMainFrame::ShowGlintBalance(RaCGlintItemShopMainFrame, 70)",
          "Send(-4, -4, 185, 0, msg, 0)"}},
        {"charge, balance not yet",
         [](T &t) { return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_CHARGE_ANS>([](auto &m) { m.glint = 90; }); },
         {"RaCGlintItemShopInfoBody::ShowChargeResult(RaCGlintItemShopInfoBody, 90)",
          "RaCGlintItemShopMainFrame::ShowGlintBalance(RaCGlintItemShopMainFrame, 90)",
          "Send(-4, -4, 185, 0, msg, 0)"}},
        {"charge failed",
         [](T &t) {
             // A failed charge stops at its box, with no balance and no 185. In the two rows
             // before, the info body hides when the manager's 70 matches the answer's 70, but
             // stays when the answer says 90 and the manager still has 70.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_CHARGE_ANS>(
                 [](auto &m) { m.err = static_cast<SBMSG::_TypeErrorCode>(10057); });
         },
         {Box(41)}},
        {"product list",
         [](T &t) {
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_LIST_ANS>(
                 [](auto &m) { m.vecGlintProduct.resize(3); });
         },
         {"RaCGlintItemShopMgr::SetProductList(3)", "RaCGlintItemShopMainFrame::BringToFront()"}},
        {"product list failed",
         [](T &t) {
             // The message carries three products in spite of the error, to show that a failed
             // answer's list is ignored and the window is not brought forward.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_LIST_ANS>([](auto &m) {
                 m.err = SBMSG::EC_FAIL;
                 m.vecGlintProduct.resize(3);
             });
         },
         {Box(34)}},
        {"bought with game money",
         [](T &t) {
             // With price type 1 the premium balance of 55 in the answer is not shown; the display
             // takes 9000 from the manager. The next row leaves the type at 0 and shows the 55
             // itself.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_ANS>([](auto &m) {
                 m.glint = 55;
                 m.priceType = 1;
                 m.history.eventDate = 31;
             });
         },
         {"RaCGlintItemShopMainFrame::ShowMoneyBalance(RaCGlintItemShopMainFrame, 9000)",
          "RaCGlintItemShopSetupSmall::SetPage(RaCGlintItemShopSetupSmall, 7)",
          "RaCGlintItemShopMgr::AddGlintHistory(31)"}},
        {"bought with premium currency",
         [](T &t) { return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_ANS>([](auto &m) { m.glint = 55; }); },
         {"RaCGlintItemShopMainFrame::ShowGlintBalance(RaCGlintItemShopMainFrame, 55)",
          "RaCGlintItemShopSetupSmall::SetPage(RaCGlintItemShopSetupSmall, 7)",
          "RaCGlintItemShopMgr::AddGlintHistory(0)"}},
        {"buy failed",
         [](T &t) {
             // The purchase failure ends in the shortage dialog alone; the small dialog keeps its
             // page and no history is added.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_ANS>(
                 [](auto &m) { m.err = static_cast<SBMSG::_TypeErrorCode>(10005); });
         },
         {"RaCGlintItemShopMainFrame::ShowShortage(RaCGlintItemShopMainFrame, 0)"}},
        {"currency present",
         [](T &t) {
             // The text takes the amount first and the name second. The figures agree with each
             // other: 50 remaining plus 20 given is the 70 held before.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_ANS>([](auto &m) {
                 SetName(m.nameDestChar, u"Mina");
                 m.glintPresent = 20;
                 m.glintRemain = 50;
                 m.history.eventDate = 32;
             });
         },
         {"RaCGlintItemShopSetupSmall::SetPage(RaCGlintItemShopSetupSmall, 2)",
          "RaCGlintItemShopSetupSmall::SetMessage(RaCGlintItemShopSetupSmall, \"T2736/1:20,Mina\")",
          "RaCGlintItemShopSetupSmall::SetCurrency(RaCGlintItemShopSetupSmall, 0, 1)",
          "RaCGlintItemShopSetupSmall::SetBalanceChange(RaCGlintItemShopSetupSmall, 70, 50)",
          "RaCGlintItemShopMainFrame::ShowGlintBalance(RaCGlintItemShopMainFrame, 50)",
          "RaCGlintItemShopMgr::AddGlintHistory(32)"}},
        {"currency present beyond the balance",
         [](T &t) {
             // For 10027 the remaining amount goes to the manager before box 39 is shown. The
             // small dialog then hides, and the inventory and phone frames are switched to 1 and
             // 0.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_ANS>([](auto &m) {
                 m.err = static_cast<SBMSG::_TypeErrorCode>(10027);
                 m.glintRemain = 12;
             });
         },
         {"RaCGlintItemShopMgr::SetLastGlintRemain(12)", Box(39), "RaCGlintItemShopSetupSmall::Hide()",
          "RaCGameMainMenuFrame::ShowInvenFrame(1)", "RaCGameMainMenuFrame::ShowPhoneFrame(0)"}},
        {"currency present failed otherwise",
         [](T &t) {
             // The same 12 is in the message, but another code does not pass it on. Everything
             // after the box is the same as for 10027.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_ANS>([](auto &m) {
                 m.err = static_cast<SBMSG::_TypeErrorCode>(10026);
                 m.glintRemain = 12;
             });
         },
         {Box(27), "RaCGlintItemShopSetupSmall::Hide()", "RaCGameMainMenuFrame::ShowInvenFrame(1)",
          "RaCGameMainMenuFrame::ShowPhoneFrame(0)"}},
        {"currency present received",
         [](T &t) {
             // Here the name comes before the amount, the reverse of text 2736. The balance
             // displayed is the manager's 70; the 15 appears just in the alarm.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_NTF>([](auto &m) {
                 SetName(m.nameChar, u"Joon");
                 m.glintPresent = 15;
                 m.history.eventDate = 33;
             });
         },
         {Alarm("T2737/1:Joon,15"), "RaCGlintItemShopMainFrame::ShowGlintBalance(RaCGlintItemShopMainFrame, 70)",
          "RaCGlintItemShopMgr::AddGlintHistory(33)"}},
        {"product present",
         [](T &t) {
             // The balance before is the remaining 40 plus the price of 300, giving 340. The marks
             // 34, 35 and 9 show which part of the message reaches the present history, the
             // currency history and the tease list. The product is set before the page, and the
             // message, currency and balance change follow the page.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS>([](auto &m) {
                 SetName(m.nameDestChar, u"Mina");
                 m.productID = 501;
                 m.glint = 40;
                 m.history.idPresent = 34;
                 m.historyGlint.eventDate = 35;
                 m.idTease = 9;
             });
         },
         {"RaCGlintItemShopSetupLarge::Hide()", "RaCGlintItemShopSetupSmall::BringToFront()",
          "RaCGlintItemShopSetupSmall::SetProduct(RaCGlintItemShopSetupSmall, ptr, -1)",
          "RaCGlintItemShopSetupSmall::SetPage(RaCGlintItemShopSetupSmall, 9)",
          "RaCGlintItemShopSetupSmall::SetMessage(RaCGlintItemShopSetupSmall, \"T2738/1:Cap,Mina\")",
          "RaCGlintItemShopSetupSmall::SetCurrency(RaCGlintItemShopSetupSmall, 0, 1)",
          "RaCGlintItemShopSetupSmall::SetBalanceChange(RaCGlintItemShopSetupSmall, 340, 40)",
          "RaCGlintItemShopMainFrame::ShowGlintBalance(RaCGlintItemShopMainFrame, 40)",
          "RaCGlintItemShopMgr::AddPresentHistory(34, 1)", "RaCGlintItemShopMgr::RemoveTease(9)",
          "RaCGlintItemShopMgr::AddGlintHistory(35)", "Send(-4, -4, 185, 0, msg, 0)"}},
        {"product present failed",
         [](T &t) {
             // The large dialog hides even on failure, ahead of the box. The tease stays in its
             // list despite the 9 in the message, and no 185 is sent.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS>([](auto &m) {
                 m.err = static_cast<SBMSG::_TypeErrorCode>(10063);
                 m.idTease = 9;
             });
         },
         {"RaCGlintItemShopSetupLarge::Hide()", Box(33)}},
        {"product present received",
         [](T &t) {
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_NTF>([](auto &m) {
                 SetName(m.nameChar, u"Joon");
                 m.productID = 501;
                 m.history.idPresent = 36;
             });
         },
         {Alarm("T2739/1:Joon,Cap"), "RaCGlintItemShopMgr::AddPresentBox(36)"}},
        {"product present received, product not in the table",
         [](T &t) {
             // Product 502 is not in the table, so there is no alarm, although the manager stub
             // would still answer with "Cap". The present itself must not be lost, so it goes into
             // the box all the same.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_NTF>([](auto &m) {
                 m.productID = 502;
                 m.history.idPresent = 37;
             });
         },
         {"RaCGlintItemShopMgr::AddPresentBox(37)"}},
        {"tease",
         [](T &t) {
             // A tease costs nothing, so the balance change runs from 70 to 70. The last currency
             // argument is 2, where a present has 1.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_TEASE_ANS>([](auto &m) {
                 SetName(m.nameDestChar, u"Mina");
                 m.productID = 501;
             });
         },
         {"RaCGlintItemShopSetupSmall::SetPage(RaCGlintItemShopSetupSmall, 5)",
          "RaCGlintItemShopSetupSmall::SetMessage(RaCGlintItemShopSetupSmall, \"T2740/1:Cap,Mina\")",
          "RaCGlintItemShopSetupSmall::SetCurrency(RaCGlintItemShopSetupSmall, 0, 2)",
          "RaCGlintItemShopSetupSmall::SetBalanceChange(RaCGlintItemShopSetupSmall, 70, 70)"}},
        {"tease failed",
         [](T &t) {
             // On failure the small dialog hides first and the box comes after it.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_TEASE_ANS>(
                 [](auto &m) { m.err = static_cast<SBMSG::_TypeErrorCode>(10058); });
         },
         {"RaCGlintItemShopSetupSmall::Hide()", Box(42)}},
        {"tease received",
         [](T &t) {
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_TEASE_NTF>([](auto &m) {
                 SetName(m.nameChar, u"Joon");
                 m.productID = 501;
                 m.history.idTease = 38;
             });
         },
         {Alarm("T2741/1:Joon,Cap"), "RaCGlintItemShopMgr::AddTease(38)"}},
        {"present opened",
         [](T &t) {
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_OPEN_ANS>([](auto &m) { m.idPresent = 39; });
         },
         {"RaCGlintItemShopSetupSmall::Hide()", "RaCGlintItemShopMgr::OpenPresent(39)"}},
        {"present open failed",
         [](T &t) {
             // The dialog hides for a refusal too, but present 39 is not opened. 10002 is one of
             // the codes that answer in the chat and not with a box.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_OPEN_ANS>([](auto &m) {
                 m.err = static_cast<SBMSG::_TypeErrorCode>(10002);
                 m.idPresent = 39;
             });
         },
         {"RaCGlintItemShopSetupSmall::Hide()", Notice(2748)}},
        {"item used", [](T &t) { return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS>([](auto &) {}); }, {}},
        {"item use failed",
         [](T &t) {
             // A successful use, in the row before, has no reaction at all; a failed one goes
             // through the error table like the rest.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS>(
                 [](auto &m) { m.err = static_cast<SBMSG::_TypeErrorCode>(10019); });
         },
         {Notice(2751)}},
        {"present box",
         [](T &t) {
             // This and the next four answers follow one pattern: the list is stored first, then
             // its tab is shown, so that the tab finds the new entries. The present box is tab 5.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_NEW_ANS>(
                 [](auto &m) { m.vecGlintProductPresentBox.resize(2); });
         },
         {"RaCGlintItemShopMgr::SetPresentBox(2)",
          "RaCGlintItemShopMainFrame::ShowListTab(RaCGlintItemShopMainFrame, 5)"}},
        {"received presents",
         [](T &t) {
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_HISTORY_ANS>(
                 [](auto &m) { m.vecGlintProductHistory.resize(4); });
         },
         {"RaCGlintItemShopMgr::SetPresentHistory(4, 0)",
          "RaCGlintItemShopMainFrame::ShowListTab(RaCGlintItemShopMainFrame, 6)"}},
        {"given presents",
         [](T &t) {
             // Received and given presents use the same kind of list and differ by the flag, 0 or
             // 1, and by the tab, 6 or 7.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_GIVEN_PRODUCT_PRESENT_HISTORY_ANS>(
                 [](auto &m) { m.vecGlintProductHistory.resize(1); });
         },
         {"RaCGlintItemShopMgr::SetPresentHistory(1, 1)",
          "RaCGlintItemShopMainFrame::ShowListTab(RaCGlintItemShopMainFrame, 7)"}},
        {"teases",
         [](T &t) {
             // The teases travel in a field named like the present histories, but the manager gets
             // them as tease records and on tab 8.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_TEASE_HISTORY_ANS>(
                 [](auto &m) { m.vecGlintProductHistory.resize(20); });
         },
         {"RaCGlintItemShopMgr::SetTeaseHistory(20)",
          "RaCGlintItemShopMainFrame::ShowListTab(RaCGlintItemShopMainFrame, 8)"}},
        {"currency history",
         [](T &t) {
             // An empty list is a valid answer. It must still be stored and its tab shown, or the
             // entries of an earlier list would stay.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_GLINT_HISTORY_ANS>(
                 [](auto &m) { m.vecGlintHistory.resize(0); });
         },
         {"RaCGlintItemShopMgr::SetGlintHistory(0)",
          "RaCGlintItemShopMainFrame::ShowListTab(RaCGlintItemShopMainFrame, 4)"}},
        {"currency history failed",
         [](T &t) {
             // 10041 is the code without a reaction, so there is no box either, and the three
             // entries are dropped.
             return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_GLINT_HISTORY_ANS>([](auto &m) {
                 m.err = static_cast<SBMSG::_TypeErrorCode>(10041);
                 m.vecGlintHistory.resize(3);
             });
         },
         {}},
        {"unlisted id",
         [](T &t) { return t.Deliver<RaCSvrEvent_MSG_GAME_GLINT_ITEM_EFFECT_STOP_NTF>([](auto &) {}); },
         {}},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, row.deliver(*this));
    }
    // Each failed list answer is a box; none changes a list.
    for (int id : {21072, 21074, 21076, 21078})
    {
        Lines got;
        // Generic, because the four messages are different types that share the err field.
        const auto fail = [](auto &m) { m.err = static_cast<SBMSG::_TypeErrorCode>(10024); };
        if (id == 21072)
            got = Deliver<RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_NEW_ANS>(fail);
        else if (id == 21074)
            got = Deliver<RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_HISTORY_ANS>(fail);
        else if (id == 21076)
            got = Deliver<RaCSvrEvent_MSG_GAME_GLINT_GIVEN_PRODUCT_PRESENT_HISTORY_ANS>(fail);
        else
            got = Deliver<RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_TEASE_HISTORY_ANS>(fail);
        EXPECT_EQ(Lines{Box(36)}, got) << id;
    }
}

// Without the windows the frame steps are skipped; the manager, the game side and the lists still
// hear of a product present, and a tease named by the answer goes even from a list never fetched.
TEST_F(RaCGlintItemShopEventProcessTest, AProductPresentWithoutTheSmallDialogStillUpdatesTheGame)
{
    // No window has been added yet, so the price of 300 goes unused and no expected line carries a
    // balance change.
    static const RaGlintProductEntry cap = {.productID = 501, .price = 300, .priceType = 0, .name = "Cap"};
    ShopState::product = &cap;
    // Makes a fill function for a given tease id, so the three deliveries differ in that id, the
    // loaded lists and the windows, and in nothing else.
    const auto present = [](int32_t tease) {
        return [tease](RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS &m) {
            m.productID = 501;
            m.glint = 40;
            m.history.idPresent = 34;
            m.historyGlint.eventDate = 35;
            m.idTease = tease;
        };
    };
    // With no list loaded neither history gets its record, yet tease 9 is removed and 185 is sent.
    EXPECT_EQ((Lines{"RaCGlintItemShopMgr::RemoveTease(9)", "Send(-4, -4, 185, 0, msg, 0)"}),
              Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS>(present(9)));
    // A tease id of 0 means that the present did not answer a tease, so nothing is removed.
    EXPECT_EQ(Lines{"Send(-4, -4, 185, 0, msg, 0)"},
              Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS>(present(0)));
    // The shift binds tighter than the bitwise or, so this sets exactly two bits. Together with
    // the main frame it brings back the balance of 40 and both history records, while the steps of
    // the small dialog stay away.
    ShopState::loaded =
        1 << RaCGlintItemShopEventProcess::LIST_GIVEN_PRESENTS | 1 << RaCGlintItemShopEventProcess::LIST_GLINT_HISTORY;
    AddFrames({MAIN});
    EXPECT_EQ((Lines{"RaCGlintItemShopMainFrame::ShowGlintBalance(RaCGlintItemShopMainFrame, 40)",
                     "RaCGlintItemShopMgr::AddPresentHistory(34, 1)", "RaCGlintItemShopMgr::AddGlintHistory(35)",
                     "Send(-4, -4, 185, 0, msg, 0)"}),
              Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS>(present(0)));
}

// A product the shop's lists do not hold: the message names no product and the steps that need its
// price are skipped; a game-money product's balance change is the inventory's money.
TEST_F(RaCGlintItemShopEventProcessTest, AProductNotInTheListsGivesAnEmptyName)
{
    // With the small dialog alone, neither the large dialog's Hide nor a balance on the main frame
    // may appear in the lines.
    AddFrames({"RaCGlintItemShopSetupSmall"});
    const auto present = [](RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS &m) {
        SetName(m.nameDestChar, u"Mina");
        m.productID = 777;
        m.glint = 40;
        m.priceType = 1;
    };
    // The manager finds no product, so the text's first argument is empty and its comma remains:
    // ":,Mina". The steps for product, currency and balance change drop out, but the page still
    // turns and 185 is still sent.
    EXPECT_EQ((Lines{"RaCGlintItemShopSetupSmall::BringToFront()",
                     "RaCGlintItemShopSetupSmall::SetPage(RaCGlintItemShopSetupSmall, 9)",
                     "RaCGlintItemShopSetupSmall::SetMessage(RaCGlintItemShopSetupSmall, \"T2738/1:,Mina\")",
                     "Send(-4, -4, 185, 0, msg, 0)"}),
              Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS>(present));
    EXPECT_EQ((Lines{"RaCGlintItemShopSetupSmall::SetPage(RaCGlintItemShopSetupSmall, 5)",
                     "RaCGlintItemShopSetupSmall::SetMessage(RaCGlintItemShopSetupSmall, \"T2740/1:,Mina\")"}),
              Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_TEASE_ANS>([](auto &m) {
                  SetName(m.nameDestChar, u"Mina");
                  m.productID = 777;
              }));
    // The same id is now found, with a price of 250 in game money, so the same messages can be
    // compared with and without an entry.
    static const RaGlintProductEntry ball = {.productID = 777, .price = 250, .priceType = 1, .name = "Ball"};
    ShopState::product = &ball;
    // The money after the present is the manager's 9000 and not the answer's 40; adding the price
    // of 250 gives 9250 before it.
    EXPECT_EQ((Lines{"RaCGlintItemShopSetupSmall::BringToFront()",
                     "RaCGlintItemShopSetupSmall::SetProduct(RaCGlintItemShopSetupSmall, ptr, -1)",
                     "RaCGlintItemShopSetupSmall::SetPage(RaCGlintItemShopSetupSmall, 9)",
                     "RaCGlintItemShopSetupSmall::SetMessage(RaCGlintItemShopSetupSmall, \"T2738/1:Ball,Mina\")",
                     "RaCGlintItemShopSetupSmall::SetCurrency(RaCGlintItemShopSetupSmall, 1, 1)",
                     "RaCGlintItemShopSetupSmall::SetBalanceChange(RaCGlintItemShopSetupSmall, 9250, 9000)",
                     "Send(-4, -4, 185, 0, msg, 0)"}),
              Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS>(present));
    // A tease with game money shows 9000 on both sides, and the currency type 1 comes from the
    // product.
    EXPECT_EQ((Lines{"RaCGlintItemShopSetupSmall::SetPage(RaCGlintItemShopSetupSmall, 5)",
                     "RaCGlintItemShopSetupSmall::SetMessage(RaCGlintItemShopSetupSmall, \"T2740/1:Ball,Mina\")",
                     "RaCGlintItemShopSetupSmall::SetCurrency(RaCGlintItemShopSetupSmall, 1, 2)",
                     "RaCGlintItemShopSetupSmall::SetBalanceChange(RaCGlintItemShopSetupSmall, 9000, 9000)"}),
              Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_TEASE_ANS>([](auto &m) {
                  SetName(m.nameDestChar, u"Mina");
                  m.productID = 777;
              }));
}

// A product's price is the server's: the balance before the present stops at the limit of 64 bits.
TEST_F(RaCGlintItemShopEventProcessTest, APriceAtTheLimitDoesNotWrapTheBalanceBefore)
{
    AddFrames({"RaCGlintItemShopSetupSmall"});
    // The price plus the balance of 9000 would pass the largest int64_t by 8995. Signed overflow
    // is undefined in C++, so the sum has to be limited before it is made.
    static const RaGlintProductEntry dear = {.productID = 778, .price = INT64_MAX - 5, .priceType = 1, .name = "Crown"};
    ShopState::product = &dear;
    const Lines lines = Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS>([](auto &m) {
        SetName(m.nameDestChar, u"Mina");
        m.productID = 778;
        m.glint = 40;
        m.priceType = 1;
    });
    // Looks for this one step among the others, as the rest of the sequence is pinned by the tests
    // above. The first figure is INT64_MAX itself, the second the untouched 9000.
    EXPECT_TRUE(InOrder(lines, {"RaCGlintItemShopSetupSmall::SetBalanceChange(RaCGlintItemShopSetupSmall, "
                                "9223372036854775807, 9000)"}));
}

// Notices of lists never fetched are shown but not stored; the list comes whole when opened.
TEST_F(RaCGlintItemShopEventProcessTest, NoticesForListsNeverFetchedAreNotStored)
{
    AddProducts({{501, u"Cap"}});
    AddFrames({MAIN});
    // The alarm and the balance appear, but AddGlintHistory is missing because no bit is set in
    // ShopState::loaded. Storing a single record in a list never fetched would make it look
    // complete.
    EXPECT_EQ(
        (Lines{Alarm("T2737/1:Joon,15"), "RaCGlintItemShopMainFrame::ShowGlintBalance(RaCGlintItemShopMainFrame, 70)"}),
        Deliver<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_NTF>([](auto &m) {
            SetName(m.nameChar, u"Joon");
            m.glintPresent = 15;
        }));
    EXPECT_EQ(Lines{Alarm("T2739/1:Joon,Cap")}, Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_NTF>([](auto &m) {
                  SetName(m.nameChar, u"Joon");
                  m.productID = 501;
              }));
    // Neither condition is met here: product 502 has no name for an alarm and the tease list is
    // not loaded, so the message leaves no trace.
    EXPECT_EQ(Lines{}, Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_TEASE_NTF>([](auto &m) { m.productID = 502; }));
    // Once the list is loaded the tease is stored, although the unknown product still gives no
    // alarm. The two decisions do not depend on each other.
    ShopState::loaded = 1 << RaCGlintItemShopEventProcess::LIST_TEASES;
    EXPECT_EQ(Lines{"RaCGlintItemShopMgr::AddTease(4)"},
              Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_TEASE_NTF>([](auto &m) {
                  m.productID = 502;
                  m.history.idTease = 4;
              }));
}

// Type 1 removes from the present box, 3 and 4 from the received and given histories, and 5 from
// the teases. Each refreshes its own list in the info body: 3, 4, 5 and 2. Types 0, 2 and 6 belong
// to no list and must do nothing.
TEST_F(RaCGlintItemShopEventProcessTest, DeletedHistoryItemsByType)
{
    const struct
    {
        int32_t type;
        bool info;
        Lines expected;
    } rows[] = {
        {5, false, {"RaCGlintItemShopMgr::RemoveTease(8)"}}, // before the body is loaded
        {1,
         true,
         {"RaCGlintItemShopMgr::RemovePresentBox(8)",
          "RaCGlintItemShopInfoBody::RefreshList(RaCGlintItemShopInfoBody, 3)"}},
        {3,
         true,
         {"RaCGlintItemShopMgr::RemovePresentHistory(0, 8)",
          "RaCGlintItemShopInfoBody::RefreshList(RaCGlintItemShopInfoBody, 4)"}},
        {4,
         true,
         {"RaCGlintItemShopMgr::RemovePresentHistory(1, 8)",
          "RaCGlintItemShopInfoBody::RefreshList(RaCGlintItemShopInfoBody, 5)"}},
        {5,
         true,
         {"RaCGlintItemShopMgr::RemoveTease(8)", "RaCGlintItemShopInfoBody::RefreshList(RaCGlintItemShopInfoBody, 2)"}},
        {2, true, {}},
        {0, true, {}},
        {6, true, {}},
    };
    // Null until a row asks for the info body. A frame once added stays on the page, so rows
    // without the body have to stand before those with it.
    RaCFrameCommon *info = nullptr;
    for (const auto &row : rows)
    {
        SCOPED_TRACE("type " + std::to_string(row.type) + (row.info ? " with" : " without") + " the info body");
        if (row.info && !info)
            info = m_Harness.m_Page.AddFrame("RaCGlintItemShopInfoBody");
        // Captures the row by reference, which is fine because the message is delivered within the
        // same round of the loop.
        std::function<void(RaCSvrEvent_MSG_GAME_GLINT_DEL_HISTORY_ITEM_ANS &)> fill = [&](auto &m) {
            m.type = row.type;
            m.idHistoryItem = 8;
        };
        EXPECT_EQ(row.expected, Deliver<RaCSvrEvent_MSG_GAME_GLINT_DEL_HISTORY_ITEM_ANS>(fill));
    }
}

TEST_F(RaCGlintItemShopEventProcessTest, AFailedEndAnswerIsLoggedAndABeginWithoutTheMenuClosesNothing)
{
    AddFrames({"RaCGameError1Frame"});
    {
        // The capture lives in its own block, so it takes in the debug output of the end answer
        // and not that of the begin answer after it.
        DebugCapture log;
        EXPECT_EQ((Lines{Box(34), "RaCGlintItemShopMgr::SetRequestPending(0)"}),
                  Deliver<RaCSvrEvent_MSG_GAME_GLINT_SHOP_END_ANS>([](auto &m) { m.err = SBMSG::EC_FAIL; }));
        // The log line holds the message's name and the error as a number; EC_FAIL prints as -1.
        EXPECT_NE(std::string::npos, log.Text().find("MSG_GAME_GLINT_SHOP_END_ANS - -1\n")) << log.Text();
    }
    // The error box is on the page, yet begin shows notice 2757 and not box 34. Without the menu
    // frame the closing call is skipped, but the pending request is still cleared.
    EXPECT_EQ((Lines{Notice(2757), "RaCGlintItemShopMgr::SetRequestPending(0)"}),
              Deliver<RaCSvrEvent_MSG_GAME_GLINT_SHOP_BEGIN_ANS>([](auto &m) { m.err = SBMSG::EC_FAIL; }));
}

// Names from the wire fill their fields without an end; they are cut within 24 bytes, product
// names of the table within 32, never in the middle of a character.
TEST_F(RaCGlintItemShopEventProcessTest, NamesAreConvertedWithinTheirFields)
{
    // Twenty syllables are too long for both limits: more than the 13 units of the name field, and
    // at two bytes each 40 bytes against the 32 for a product name.
    const std::u16string longName(20, u'\uAC00');
    AddProducts({{501, longName}});
    // Uses the same kind of conversion to build the expected names, so the comparison is made on
    // the bytes of the active code page.
    const auto narrow = [](const std::u16string &text) {
        char out[128] = {};
        WideToMulti(text.c_str(), out, sizeof(out));
        return std::string(out);
    };
    const std::string sender = narrow(std::u16string(12, u'\uAC00'));
    const std::string product = narrow(std::u16string(16, u'\uAC00'));
    // These two checks confirm that a syllable takes two bytes here. The 13 units in the field
    // would need 26 bytes, so 12 syllables fit into 24, and 16 fit into 32.
    ASSERT_EQ(24u, sender.size());
    ASSERT_EQ(32u, product.size());
    EXPECT_EQ(Lines{Alarm("T2739/1:" + sender + "," + product)},
              Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_NTF>([&](auto &m) {
                  SetName(m.nameChar, longName); // all 13 units, no end
                  m.productID = 501;
              }));
    // Thirteen plain letters take 13 bytes and stay under the limit of 24, so the name is bounded
    // by its field. The N, O and P of the longer text below never reach the message, and with no
    // terminator the reader has to stop at the 13th unit by itself.
    const std::string ascii = narrow(u"ABCDEFGHIJKLM");
    EXPECT_EQ(Lines{Alarm("T2741/1:" + ascii + "," + product)},
              Deliver<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_TEASE_NTF>([&](auto &m) {
                  SetName(m.nameChar, u"ABCDEFGHIJKLMNOP");
                  m.productID = 501;
              }));
}
} // namespace
