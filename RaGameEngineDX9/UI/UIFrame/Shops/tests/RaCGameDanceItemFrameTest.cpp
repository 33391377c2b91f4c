// The item slot machine on a page of the tests: vending messages built through their generated
// classes, requests as bytes through the recording server object (-8), engine messages from the
// recording engine, the prize notice through the recorded call row, Platform's fake clock.
#include "RaCGameDanceItemFrame.h"

#include "RaCGameItemDescFrame.h"
#include "RaCItemDB.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaCItemUseStatus.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MString.h"
#include "Platform/Base/WinBaseTesting.h"
#include "SbTableWriter.h"
#include "TestSupport/RecordingServerEngine.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Machine = RaCGameDanceItemFrame;
using Bytes = std::vector<uint8_t>;

enum : int32_t
{
    // The same id is loaded into the consumables table by SetUp, so a product of kind 3 and this
    // type resolves to an item named Potion.
    POTION = 200,
    // Small enough for one byte, which is why the play request's body is expected as 77 followed
    // by three zero bytes.
    SERIAL = 77,
};

SBMSG::VMACHINE_PRODUCT Product(int kind, int type, int32_t count, int32_t hidden = 0)
{
    SBMSG::VMACHINE_PRODUCT product;
    product.value = hidden;
    product.item.head = static_cast<int32_t>(RaPackItemRef(static_cast<uint32_t>(kind), static_cast<uint32_t>(type)));
    product.item.value = count;
    return product;
}

class RaDanceItemFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_RaCItemDB.Reload();
        SbTableWriter consumables;
        for (int id : {int{POTION}, int{Machine::HIDDEN_PRIZE_TYPE}})
        {
            consumables.AddInt(id).AddCharString("co").AddWordString(u"Potion").AddWordString(u"desc");
            consumables.AddWordString(u"").AddInt(0).AddInt(0).AddInt(0).AddInt(0).EndRow();
        }
        const std::string plain = consumables.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(RaCItemDB::TABLE_CONSUMABLES, bytes,
                                          RaCItemDB::GetFileName(RaCItemDB::TABLE_CONSUMABLES)));

        // The premium shop allows the other windows unless a test says otherwise.
        m_UI.m_Calls.Answer("RaCGlintItemShopMgr::CanUseOtherWindows", 1);
        // Both engines get the icon table, and TearDown has to take it from both again: m_Icons is
        // declared after them, so it is destroyed first and would leave them a dangling pointer.
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        m_Engine.SetIIconTexDB(&m_Icons);
        MIBase2D *rootNode = m_UI.m_Page.GetRoot();
        m_Machine = RaTestAddChild(rootNode, new Machine, 0, 400, 300, 30, 30);
        MIBase2D *machine = m_Machine;
        m_Price = RaTestAddChild(machine, new MEditBox, Machine::ID_PRICE, 100, 20, 10, 10);
        m_Gauge = RaTestAddChild(machine, new MEditBox, Machine::ID_GAUGE, 100, 20, 10, 40);
        for (int i = 0; i < Machine::PRIZES; ++i)
            m_Prizes[i] =
                RaTestAddChild(machine, new RaCRenderStatic, Machine::ID_FIRST_PRIZE + i, 30, 30, 10 + 35 * i, 80);
        m_Play = RaTestAddChild(machine, new MButton, Machine::ID_PLAY, 50, 20, 10, 200);
        m_Leave = RaTestAddChild(machine, new MButton, Machine::ID_LEAVE, 50, 20, 70, 200);
        m_Close = RaTestAddChild(machine, new MButton, Machine::ID_CLOSE, 20, 20, 370, 4);
        m_UI.m_Page.GetRoot()->SetControl(m_UI.m_Page.GetControl());
        m_Machine->InitFrame();
        m_Machine->Show(true);
        // Drops what building and showing the frame recorded, so each test sees only the calls,
        // messages and requests it causes itself.
        Clear();
    }
    void TearDown() override
    {
        g_RaCItemDB.Reload();
        m_UI.m_Engine.SetIIconTexDB(nullptr);
        m_Engine.SetIIconTexDB(nullptr);
    }
    // Tests also call this halfway through, for example between a play click and its answer, so it
    // touches only the recorders and the use flag and leaves the machine's own state alone.
    void Clear()
    {
        m_UI.Take();
        m_Engine.m_Messages.clear();
        m_Server.m_Requests.clear();
        m_Use.m_bUsing = 0;
    }
    // Hands the message straight to the machine, as if it had just arrived. The serial is always
    // SERIAL, which a later play request must carry back.
    void Info(int32_t total, const std::vector<SBMSG::VMACHINE_PRODUCT> &products, int64_t price = 1500000)
    {
        SbReceived<RaCSvrEvent_MSG_VMACHINE_PRODUCT_INFO_NTF> wire;
        wire->machineInfo.value = SERIAL;
        wire->machineInfo.price = price;
        for (const SBMSG::VMACHINE_PRODUCT &product : products)
            wire->listProducts.push_back(product);
        wire->totalAmount = total;
        m_Machine->SetProductInfo(wire.operator->());
    }
    // Result 1 stands for a won prize; the play test uses 10190 for a failed one. The cast follows
    // the field's declared type, so the helper does not depend on it.
    void Answer(int32_t result, int64_t total, SBMSG::VMACHINE_PRODUCT prize)
    {
        SbReceived<RaCSvrEvent_MSG_VMACHINE_BUY_ANS> wire;
        wire->result = static_cast<decltype(wire->result)>(result);
        wire->product = prize;
        wire->totalAmount = total;
        m_Machine->OnBuyAns(wire.operator->());
    }
    // The engine messages 344 broadcast since the last look, as (param, value).
    std::vector<std::pair<int, int>> States()
    {
        std::vector<std::pair<int, int>> states;
        for (const RaMsgCall &call : m_Engine.m_Messages)
            if (call.msg == 344 && call.receiver == -2)
                states.push_back({call.param, static_cast<int>(call.value1)});
        // Emptying the list makes each call return only the messages since the previous one, which
        // lets a loop check every pass separately.
        m_Engine.m_Messages.clear();
        return states;
    }
    static std::string Text(MEditBox *box)
    {
        MString text;
        box->GetText(&text);
        return static_cast<const char *>(text);
    }
    // The three buttons must always switch together, so a mismatch is reported here and the play
    // button's state speaks for all. EXPECT is used because ASSERT cannot return from a function
    // with a result.
    bool ButtonsEnabled()
    {
        const bool play = m_Play->IsEnabled();
        EXPECT_EQ(play, m_Leave->IsEnabled());
        EXPECT_EQ(play, m_Close->IsEnabled());
        return play;
    }
    // Goes directly to the frame's handler, past the button itself. A disabled button therefore
    // still delivers its click, and the tests exercise the machine's own guard.
    void Click(MIBase2D *control)
    {
        m_Machine->OnNotify(control, 0x10000);
    }
    std::vector<RecordedRequest> Sent()
    {
        std::vector<RecordedRequest> sent = m_Server.m_Requests;
        m_Server.m_Requests.clear();
        return sent;
    }

    SbUIProcessHarness m_UI;
    RecordingServerEngine m_Engine;
    // Built from m_Engine's server pointer, so it must stay declared after m_Engine.
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Manager;
    RaCItemUseStatus m_Use;
    RaCUIMarker m_Marker;
    RaCountingIconDB m_Icons;
    SbNamedTexts m_Texts{{2901, 2}};

    Machine *m_Machine = nullptr;
    MEditBox *m_Price = nullptr;
    MEditBox *m_Gauge = nullptr;
    RaCRenderStatic *m_Prizes[Machine::PRIZES] = {};
    MButton *m_Play = nullptr;
    MButton *m_Leave = nullptr;
    MButton *m_Close = nullptr;
};

TEST_F(RaDanceItemFrameTest, TheProductInformationFillsTheMachine)
{
    // Two more products than the machine keeps. Each count is its position plus one, so a slot
    // showing the wrong product is noticed even though all share one type.
    std::vector<SBMSG::VMACHINE_PRODUCT> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back(Product(3, POTION, i + 1));
    Info(45, twelve);
    EXPECT_EQ(10u, m_Machine->GetProducts().size());
    for (int i = 0; i < Machine::PRIZES; ++i)
    {
        EXPECT_EQ(POTION, m_Prizes[i]->m_IconHolder.m_nIndex) << i;
        EXPECT_EQ(i + 1, m_Prizes[i]->m_IconHolder.m_nCount) << i;
    }
    EXPECT_EQ("1,500,000 VELL", Text(m_Price));
    EXPECT_EQ("45 %", Text(m_Gauge));
    // Three, one hidden and one that converts to no item: the rest cleared.
    Info(0, {Product(3, POTION, 4), Product(3, 1, 9, 1), Product(9, 1, 1)});
    EXPECT_EQ(POTION, m_Prizes[0]->m_IconHolder.m_nIndex);
    EXPECT_EQ(Machine::HIDDEN_PRIZE_TYPE, m_Prizes[1]->m_IconHolder.m_nIndex);
    EXPECT_EQ(3, m_Prizes[1]->m_IconHolder.m_nKind);
    EXPECT_EQ(0, m_Prizes[1]->m_IconHolder.m_nCount);
    // Every slot held a potion from the first message, so an empty one here proves that old icons
    // are removed: slot 2 because kind 9 gives no item, the later ones because nothing was sent
    // for them.
    for (int i = 2; i < Machine::PRIZES; ++i)
        EXPECT_EQ(0, m_Prizes[i]->m_IconHolder.m_bHeld) << "slot " << Machine::ID_FIRST_PRIZE + i;
}

TEST_F(RaDanceItemFrameTest, TheGaugePicksTheMachineState)
{
    // The totals sit on both sides of each boundary: up to 0 gives 23, 1 to 20 gives 22, 21 to 60
    // gives 21, and anything above gives 20. The state during a play is the same one plus 4.
    struct Case
    {
        int64_t total;
        int32_t onInfo;
        int32_t onPlay;
    } cases[] = {{INT32_MIN, 23, 27}, {0, 23, 27},  {1, 22, 26},  {20, 22, 26},
                 {21, 21, 25},        {60, 21, 25}, {61, 20, 24}, {INT64_MAX, 20, 24}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(c.onInfo, Machine::InfoState(c.total)) << c.total;
        EXPECT_EQ(c.onPlay, Machine::PlayState(c.total)) << c.total;
    }
    // The same choice seen through the broadcasts. A total of 21 must give (1, 21) for the
    // information and then (1, 25) for the answer, in that order.
    for (int32_t total : {0, 20, 21, 61})
    {
        Info(total, {});
        Answer(1, total, Product(3, POTION, 1));
        EXPECT_EQ((std::vector<std::pair<int, int>>{{1, Machine::InfoState(total)}, {1, Machine::PlayState(total)}}),
                  States())
            << total;
    }
}

TEST_F(RaDanceItemFrameTest, APlayWaitsForTheRevealOrAFailure)
{
    // Before the information there is no machine to play.
    Click(m_Play);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(ButtonsEnabled());

    Info(5, {Product(3, POTION, 2)});
    Click(m_Play);
    std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(42003, sent[0].id);
    EXPECT_EQ((Bytes{SERIAL, 0, 0, 0}), sent[0].body);
    EXPECT_FALSE(ButtonsEnabled());
    // Leaving during the play does nothing.
    Click(m_Leave);
    EXPECT_TRUE(m_Machine->IsVisible());
    // A real departure sends request 42005, so an empty list shows that the visit was not ended
    // behind a still visible frame.
    EXPECT_TRUE(Sent().empty());
    // A failed answer gives the buttons back at once.
    Answer(10190, 0, {});
    EXPECT_TRUE(ButtonsEnabled());
    EXPECT_EQ(1, m_Machine->MayLeave());

    // A prize: the buttons wait for more than a second, then the notice.
    Click(m_Play);
    Clear();
    Answer(1, 30, Product(3, POTION, 4));
    m_Machine->OnUpdate();
    // The fake clock counts nanoseconds, so this is exactly 1000 ms and must not yet reveal the
    // prize; the further 1'000'000 below makes it 1001 ms.
    PlatformAdvanceFakeClock(1000'000'000ull);
    m_Machine->OnUpdate();
    EXPECT_FALSE(ButtonsEnabled()) << "exactly 1000 ms";
    EXPECT_TRUE(m_Machine->IsRevealPending());
    EXPECT_EQ(0, m_Machine->MayLeave());
    // Leaves only the calls of the revealing update to be counted, so the single expected line is
    // the notice.
    m_UI.Take();
    PlatformAdvanceFakeClock(1'000'000ull);
    m_Machine->OnUpdate();
    EXPECT_TRUE(ButtonsEnabled());
    EXPECT_FALSE(m_Machine->IsRevealPending());
    EXPECT_EQ(1, m_Machine->MayLeave());
    const std::vector<std::string> lines = m_UI.Take();
    ASSERT_EQ(1u, lines.size());
    // The text carries the item's name and count, followed by kind 3, type 200 and count 4 from
    // the answer.
    EXPECT_EQ("RaCAlmMsgMgr::ShowItemAlmMsg(\"T2901/1:Potion,4\", 3, 200, 4, 1500)", lines[0]);
    m_Machine->OnUpdate();
    EXPECT_TRUE(m_UI.Take().empty()) << "one notice";

    // A prize of another kind shows none.
    Click(m_Play);
    Answer(1, 30, Product(2, 555, 1));
    // No update runs between the answer and this step, so the wait has to be measured from the
    // answer and not from the first update after it.
    PlatformAdvanceFakeClock(1'001'000'000ull);
    m_UI.Take();
    m_Machine->OnUpdate();
    EXPECT_TRUE(ButtonsEnabled());
    EXPECT_TRUE(m_UI.Take().empty());
}

TEST_F(RaDanceItemFrameTest, LeavingEndsTheVisit)
{
    Info(5, {});
    // The information broadcasts a 344 message too; removing it leaves only the messages of the
    // departure.
    Clear();
    Click(m_Close);
    EXPECT_FALSE(m_Machine->IsVisible());
    std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(42005, sent[0].id);
    const std::vector<std::string> lines = m_UI.Take();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "PlayUISound(3)"));
    // Other messages may be recorded as well, so the loop looks for the two expected ones without
    // fixing their number or order.
    bool state = false, posted = false;
    for (const RaMsgCall &call : m_Engine.m_Messages)
    {
        // Leaving broadcasts param 0 with value 0, where the information and the answer use param
        // 1 with a state.
        state |= call.how != 'P' && call.msg == 344 && call.sender == -7 && call.receiver == -2 && call.param == 0 &&
                 call.value1 == 0;
        // The 346 message must be posted rather than sent at once, and it goes from -7 back to -7.
        posted |= call.how == 'P' && call.msg == 346 && call.sender == -7 && call.receiver == -7;
    }
    EXPECT_TRUE(state);
    EXPECT_TRUE(posted);
}

TEST_F(RaDanceItemFrameTest, PrizeTooltips)
{
    MIBase2D *rootNode = m_UI.m_Page.GetRoot();
    auto *desc = RaTestAddChild(rootNode, new RaCGameItemDescFrame, 0, 240, 132);
    desc->InitFrame();
    RaSToolTipRequest none;
    m_Machine->PrepareToolTip(m_Prizes[0], &none);
    EXPECT_FALSE(none.bShow) << "no products";
    Info(0, {Product(3, POTION, 4), Product(3, 1, 1, 1)});
    RaSToolTipRequest request;
    m_Machine->PrepareToolTip(m_Prizes[1], &request);
    EXPECT_TRUE(request.bShow);
    // The cast brings both pointers to the same base class before they are compared.
    EXPECT_EQ(static_cast<RaCCustomToolTip *>(desc), request.pToolTip);
    EXPECT_EQ(255, request.nPlacement);
    EXPECT_EQ(316, request.ptOffset.x);
    EXPECT_EQ(78, request.ptOffset.y);
    EXPECT_EQ(0, request.nDelayMs);
    RaITEMINFO shown;
    // The item is built from the stored product, which still holds type 1; the conversion is what
    // replaces it with the hidden type. ASSERT stops the test before an unfilled item is read.
    ASSERT_TRUE(Machine::ProductItem(m_Machine->GetProducts()[1], shown));
    EXPECT_EQ(3, shown.itemCate);
    EXPECT_EQ(Machine::HIDDEN_PRIZE_TYPE, shown.itemType);
    RaSToolTipRequest past;
    m_Machine->PrepareToolTip(m_Prizes[2], &past);
    EXPECT_FALSE(past.bShow) << "a slot past the list";
    // Replaces the permission given in SetUp. Slot 0 holds a valid potion, so the refusal alone
    // keeps its tooltip from showing.
    m_UI.m_Calls.Answer("RaCGlintItemShopMgr::CanUseOtherWindows", 0);
    RaSToolTipRequest refused;
    m_Machine->PrepareToolTip(m_Prizes[0], &refused);
    EXPECT_FALSE(refused.bShow);
}
} // namespace
