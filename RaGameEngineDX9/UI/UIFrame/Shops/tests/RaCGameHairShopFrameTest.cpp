// The hair shop and its popup on a page of the tests: offer lists built through the received message
// class, the money of an inventory in UI slot 1 and the hair of a character record in slot 6, the
// notice and confirm boxes through the recorded call rows, requests as bytes through the recording
// server object (-8) and the preview avatar's engine messages from the recording engine, which
// makes object 500 for message 16.
#include "RaCGameHairShopFrame.h"

#include "RaAVATARINFO.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameHairShopPopupFrame.h"
#include "RaCItemInventory.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaUIFrameTestUtil.h"

#include "MButton.h"
#include "MEditBox.h"
#include "SbMsgWorld.h"
#include "TestSupport/RecordingServerEngine.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using Shop = RaCGameHairShopFrame;
using Popup = RaCGameHairShopPopupFrame;
using Lines = std::vector<std::string>;

// Ids the checks compare with: the object the engine hands out for the preview, and the ids of the
// change request and of the leave notice as they stand in the recorded requests.
enum : int32_t
{
    PREVIEW = 500,
    CHANGE_HAIR_REQ = 21104,
    LEAVE_HAIRSHOP_NTF = 21106,
};

// Message 16 makes object 500.
class PreviewEngine : public RecordingServerEngine
{
  public:
    using RecordingServerEngine::SendMsg;
    // The id is set before the call goes on to the recording base, so the message is still logged
    // and the creator finds 500 as the last created object. The receiver must be -1 as well, so a
    // message 16 sent to an existing object does not change the id.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (msg == 16 && receiver == -1)
            m_nLastCreatedID = PREVIEW;
        return RecordingServerEngine::SendMsg(sender, receiver, msg, param, value1, value2);
    }
};

// Puts the shop, its popup and its controls on one test page and records everything that leaves
// them. Tests drive the handlers directly and then read three logs: the call rows of m_UI, the
// engine messages and the server requests.
class RaHairShopFrameTest : public ::testing::Test
{
  protected:
    // The order matters. The game detail, the screen size, the money and the hair are in place
    // before the two InitFrame calls at the end, because the shop reads the detail and centres
    // itself there.
    void SetUp() override
    {
        // The game detail lives outside the fixture. An object id left by an earlier test would
        // make the shop reuse that preview, and no message 16 would be sent.
        SetGameDetail(Shop::DETAIL_PREVIEW, 0);
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1025);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 769);
        // The money of 1000 and the hair of 12 are what the tests build on: an offer at 1000 can
        // just be paid, and an offer of hair 12 is the one already worn.
        m_Inventory.SetMoney(1000);
        m_Me.nHairType = 12;
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        m_Manager.SetUIObjectSlot(6, 5, &m_Me);
        m_Page.AddFrame("RaCGameError1Frame", 0, 0, 100, 50, RaTestFrameRecord("RaCGameError1Frame", 0x2089100));
        m_Page.AddFrame("RaCGameError2Frame", 0, 0, 100, 50, RaTestFrameRecord("RaCGameError2Frame", 0x2089200));
        m_pPopup = m_Page.Add(new Popup, 0, 0, 120, 60);
        m_pPopupClose = m_Page.Add(new MButton, 90, 5, 20, 20, m_pPopup);
        m_pPopupClose->SetControlID(Popup::ID_CLOSE);
        m_pShop = m_Page.Add(new Shop, 0, 0, 401, 301);
        // Each button is stored under its control id, so a test names a button by the id the shop
        // itself looks for. The controls have to hang under the shop before InitFrame runs.
        const int32_t buttons[] = {Shop::ID_CLOSE,    Shop::ID_CLOSE_2, Shop::ID_VIEW_ON,    Shop::ID_VIEW_OFF,
                                   Shop::ID_PREVIOUS, Shop::ID_NEXT,    Shop::ID_OPEN_POPUP, Shop::ID_BUY};
        for (int32_t id : buttons)
            m_Buttons[id] = RaTestAddChild(static_cast<MIBase2D *>(m_pShop), new MButton, id, 40, 20, 10, 250);
        m_pPage = RaTestAddChild(static_cast<MIBase2D *>(m_pShop), new MEditBox, Shop::ID_PAGE, 60, 20, 170, 200);
        m_pNotice = RaTestAddChild(static_cast<MIBase2D *>(m_pShop), new MEditBox, Shop::ID_NOTICE, 200, 20, 30, 40);
        m_pPrice = RaTestAddChild(static_cast<MIBase2D *>(m_pShop), new MEditBox, Shop::ID_PRICE, 100, 20, 170, 220);
        m_pPopup->InitFrame();
        m_pShop->InitFrame();
    }
    // The slots hold the addresses of fixture members, so they are emptied before those members
    // are destroyed. The preview id goes back to 0 for the tests that follow.
    void TearDown() override
    {
        SetGameDetail(Shop::DETAIL_PREVIEW, 0);
        m_Manager.ClearUIObjectSlot(1);
        m_Manager.ClearUIObjectSlot(6);
    }
    // Fills the list inside a received message object, as it would come from the server. That
    // object is gone when the helper returns, while the tests go on paging through the offers.
    void Offers(std::initializer_list<SBMSG::HAIR_INFO> offers)
    {
        SbReceived<RaCSvrEvent_MSG_GAME_ENTER_HAIRSHOP_NTF> wire;
        for (const SBMSG::HAIR_INFO &offer : offers)
            wire->vecHairInfo.push_back(offer);
        m_pShop->SetHairList(wire->vecHairInfo);
    }
    // Calls the handler with the click notice and no hit test, so it also reaches a hidden shop.
    // The id must be one SetUp stored: the map's operator[] would otherwise add a null button and
    // pass it on.
    void Click(int32_t id)
    {
        m_pShop->OnNotify(m_Buttons[id], 0x10000);
    }
    // The engine messages to the preview avatar since the last look, as "msg param value".
    Lines Preview()
    {
        // Keeps the messages from sender -7 to object 500. The create message goes to -1 and is
        // therefore left out. Clearing the whole log afterwards means the next call sees newer
        // messages alone.
        Lines lines;
        for (const RaMsgCall &call : m_Engine.m_Messages)
            if (call.receiver == PREVIEW && call.sender == -7)
                lines.push_back(std::to_string(call.msg) + " " + std::to_string(call.param) + " " +
                                std::to_string(call.value1));
        m_Engine.m_Messages.clear();
        return lines;
    }
    // Hands over the recorded requests and empties the log, so two calls in a row never report the
    // same request twice.
    std::vector<RecordedRequest> Sent()
    {
        std::vector<RecordedRequest> sent = m_Server.m_Requests;
        m_Server.m_Requests.clear();
        return sent;
    }
    // Drops what the set-up or an earlier step left in all three logs, so the next check sees the
    // effect of one step.
    void Clear()
    {
        m_UI.Take();
        m_Engine.m_Messages.clear();
        m_Server.m_Requests.clear();
    }

    SbUIProcessHarness m_UI;
    // Must stay above m_Server, which is built from this object's m_pServer; members are
    // constructed in the order they are declared.
    PreviewEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaCUIMgr m_Manager;
    RaCUIMarker m_Marker;
    RaCItemInventory m_Inventory;
    RaAVATARINFO m_Me = {};
    // The expected texts show how these two come out: 1445 stands alone as T1445/1, and 1446
    // carries the price behind a colon, as in T1446/1:500.
    SbNamedTexts m_Texts{{1445, 0}, {1446, 1}};
    RaTestFramePage m_Page;

    Shop *m_pShop = nullptr;
    Popup *m_pPopup = nullptr;
    MButton *m_pPopupClose = nullptr;
    std::map<int32_t, MButton *> m_Buttons;
    MEditBox *m_pPage = nullptr;
    MEditBox *m_pNotice = nullptr;
    MEditBox *m_pPrice = nullptr;
};

TEST_F(RaHairShopFrameTest, TheFirstSetUpMakesThePreviewAndASecondVisitReusesIt)
{
    // (1025 + 0 - 401) / 2 and (769 + 0 - 301) / 2.
    EXPECT_EQ(312, RaTestPositionOf(m_pShop).x);
    EXPECT_EQ(234, RaTestPositionOf(m_pShop).y);
    int creates = 0;
    // Counts the create messages over the whole set-up and compares the complete row, so a second
    // creation or a changed parameter both fail.
    for (const RaMsgCall &call : m_Engine.m_Messages)
        if (call.msg == 16)
        {
            ++creates;
            EXPECT_EQ((RaMsgCall{'S', -7, -1, 16, 32, 0, 0}), call);
        }
    EXPECT_EQ(1, creates);
    EXPECT_EQ(PREVIEW, GetGameDetail(Shop::DETAIL_PREVIEW));
    // Reading the preview also clears the log. The loop further down therefore looks at the
    // messages of the second shop alone.
    EXPECT_EQ(Lines{"356 0 0"}, Preview()) << "the view toggle starts at 0";
    EXPECT_TRUE(m_Buttons[Shop::ID_VIEW_ON]->IsVisible());
    EXPECT_FALSE(m_Buttons[Shop::ID_VIEW_OFF]->IsVisible());

    // This shop is on no page and has no controls, so InitFrame also has to cope without them. It
    // finds 500 in the game detail and sends just the view state.
    Shop second;
    second.InitFrame();
    for (const RaMsgCall &call : m_Engine.m_Messages)
        EXPECT_NE(16, call.msg) << "the preview of game detail 2 is kept";
    EXPECT_EQ(Lines{"356 0 0"}, Preview());
}

TEST_F(RaHairShopFrameTest, PagesWrapAroundAndDressThePreview)
{
    Clear();
    // The first price is far above the 1000 in the inventory, yet the buy button stays enabled
    // below. The button depends on the worn hair; the money is checked at the click.
    Offers({{11, 1234567}, {12, 500}, {13, 20}});
    EXPECT_EQ("1/3", RaTestText(m_pPage));
    EXPECT_EQ("T1445/1", RaTestText(m_pNotice));
    EXPECT_EQ("T1446/1:1,234,567", RaTestText(m_pPrice));
    EXPECT_EQ(Lines{"130 1 11"}, Preview());
    EXPECT_TRUE(m_Buttons[Shop::ID_BUY]->IsEnabled());

    // The index runs from 0 to 2 and the page shows index + 1. Previous on index 0 goes to 2,
    // shown as 3/3, and next on 2 goes back to 0.
    Click(Shop::ID_PREVIOUS);
    EXPECT_EQ("3/3", RaTestText(m_pPage)) << "previous on the first";
    EXPECT_EQ(2, m_pShop->GetIndex());
    EXPECT_EQ(Lines{"130 1 13"}, Preview());
    Click(Shop::ID_NEXT);
    EXPECT_EQ("1/3", RaTestText(m_pPage)) << "next on the last";
    Click(Shop::ID_NEXT);
    EXPECT_EQ("2/3", RaTestText(m_pPage));
    // The log was last read before the two clicks on next, so both steps show here in order: hair
    // 11 after the wrap, then hair 12.
    EXPECT_EQ((Lines{"130 1 11", "130 1 12"}), Preview());
    EXPECT_FALSE(m_Buttons[Shop::ID_BUY]->IsEnabled()) << "the hair the avatar wears";
    EXPECT_EQ("T1446/1:500", RaTestText(m_pPrice));

    // An empty list shows nothing and keeps the texts.
    Offers({});
    EXPECT_EQ("2/3", RaTestText(m_pPage));
    EXPECT_TRUE(Preview().empty());
}

TEST_F(RaHairShopFrameTest, BuyingAsksTheConfirmBoxOnlyWithEnoughMoney)
{
    // The second price is 4294967297, which has 1 in its upper and 1 in its lower 32 bits. Cut to
    // 32 bits it would read 1, so the amount in the box tells whether the upper half was kept.
    Offers({{11, 1000}, {14, 0x100000001LL}});
    Clear();
    Click(Shop::ID_BUY);
    EXPECT_EQ((Lines{"RaCGameError2Frame::SetAmount(RaCGameError2Frame, 1000)",
                     "RaCGameError2Frame::ShowError(RaCGameError2Frame, 40)"}),
              m_UI.Take())
        << "money equal to the price";
    m_Inventory.SetMoney(999);
    Click(Shop::ID_BUY);
    EXPECT_EQ(Lines{"RaCGameError1Frame::ShowError(RaCGameError1Frame, 53)"}, m_UI.Take());
    // Both 32-bit halves of the price reach the box.
    m_Inventory.SetMoney(0x100000001LL);
    Click(Shop::ID_NEXT);
    Click(Shop::ID_BUY);
    EXPECT_EQ((Lines{"RaCGameError2Frame::SetAmount(RaCGameError2Frame, 4294967297)",
                     "RaCGameError2Frame::ShowError(RaCGameError2Frame, 40)"}),
              m_UI.Take());
    // Two questions were asked and neither was answered, so the request log must still be empty.
    EXPECT_TRUE(Sent().empty()) << "nothing before the confirmation";
}

TEST_F(RaHairShopFrameTest, TheConfirmationSendsTheAskedHairAndTheAnswerEndsTheVisit)
{
    // Both offers cost the same, so the hair id in the request is the one thing that tells which
    // offer was asked about.
    Offers({{11, 100}, {13, 100}});
    Click(Shop::ID_NEXT);
    Click(Shop::ID_BUY);
    // A new, shorter list while the box is open: the change still names the offer asked about.
    Offers({{21, 5}});
    // Hides the shop as if the box had taken its place, so the visibility check below proves that
    // the confirmation brings it back.
    m_pShop->Show(false);
    m_pShop->OnConfirmChange(1);
    const auto sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(CHANGE_HAIR_REQ, sent[0].id);
    // The body is the hair id alone, four bytes. It is copied out with memcpy, since the byte
    // buffer is not an int32_t object.
    ASSERT_EQ(4u, sent[0].body.size());
    int32_t hair = 0;
    std::memcpy(&hair, sent[0].body.data(), 4);
    EXPECT_EQ(13, hair);
    EXPECT_FALSE(m_pShop->IsEnabled()) << "until the answer";
    EXPECT_TRUE(m_pShop->IsVisible());

    Clear();
    // A result other than 0 shows notice 55 and enables the shop again without leaving it. The
    // result 0 further down sends the leave notice.
    m_pShop->OnChangeHairAns(3);
    EXPECT_TRUE(m_pShop->IsEnabled());
    EXPECT_EQ(Lines{"RaCGameError1Frame::ShowError(RaCGameError1Frame, 55)"}, m_UI.Take());
    EXPECT_TRUE(Sent().empty());
    m_pShop->OnChangeHairAns(0);
    const auto left = Sent();
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(LEAVE_HAIRSHOP_NTF, left[0].id);
}

TEST_F(RaHairShopFrameTest, CancellingSendsNothingAndGivesTheShopBack)
{
    Offers({{11, 100}});
    Click(Shop::ID_BUY);
    m_pShop->Show(false);
    // Answer 0 also forgets the offer asked about, which is why the later answer 1 has nothing to
    // send.
    m_pShop->OnConfirmChange(0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(m_pShop->IsVisible());
    EXPECT_TRUE(m_pShop->IsEnabled());
    // A confirmation without a question asked sends nothing either.
    m_pShop->OnConfirmChange(1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(m_pShop->IsEnabled());
}

TEST_F(RaHairShopFrameTest, BuyingWithoutOffersDoesNothing)
{
    // Starts hidden so that the click on buy can be seen to show the shop, although there is no
    // offer to ask about.
    m_pShop->Show(false);
    Clear();
    Click(Shop::ID_BUY);
    EXPECT_TRUE(m_UI.Take().empty());
    EXPECT_TRUE(m_pShop->IsVisible());
    m_pShop->OnConfirmChange(1);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RaHairShopFrameTest, ThePreviewFollowsTheShownStateAndTheViewToggle)
{
    // The shop is visible after the set-up. It is hidden and the logs cleared first, so the second
    // Show(false) is a call without a change.
    m_pShop->Show(false);
    Clear();
    m_pShop->Show(false);
    EXPECT_TRUE(Preview().empty()) << "no change";
    m_pShop->Show(true);
    // Message 91 carries the shown state in its parameter, 1 or 0, and is sent when that state
    // changes, not on each call.
    EXPECT_EQ(Lines{"91 1 0"}, Preview());
    m_pShop->Show(true);
    EXPECT_TRUE(Preview().empty());
    m_pShop->Show(false);
    EXPECT_EQ(Lines{"91 0 0"}, Preview());

    // The shop is hidden at this point and the toggle still works. The two view buttons swap
    // places, and message 356 carries the new state.
    Click(Shop::ID_VIEW_ON);
    EXPECT_EQ(1, m_pShop->GetViewState());
    EXPECT_FALSE(m_Buttons[Shop::ID_VIEW_ON]->IsVisible());
    EXPECT_TRUE(m_Buttons[Shop::ID_VIEW_OFF]->IsVisible());
    Click(Shop::ID_VIEW_OFF);
    EXPECT_TRUE(m_Buttons[Shop::ID_VIEW_ON]->IsVisible());
    EXPECT_FALSE(m_Buttons[Shop::ID_VIEW_OFF]->IsVisible());
    EXPECT_EQ((Lines{"356 1 0", "356 0 0"}), Preview());
}

TEST_F(RaHairShopFrameTest, ThePopupOpensUnderTheNoticeAndAnyClickClosesItFirst)
{
    static_cast<MIBase2D *>(m_pPopup)->Show(false);
    Click(Shop::ID_OPEN_POPUP);
    EXPECT_TRUE(m_pShop->IsPopupOpen());
    EXPECT_TRUE(m_pPopup->IsVisible());
    // The notice at (30, 40) in the shop at (312, 234), 4 left and 15 down.
    EXPECT_EQ(312 + 30 - 4, RaTestPositionOf(m_pPopup).x);
    EXPECT_EQ(234 + 40 + 15, RaTestPositionOf(m_pPopup).y);

    // The click on another button closes the popup and still reaches the shop. A plain mouse press
    // inside the shop, further down, closes it as well.
    Click(Shop::ID_VIEW_ON);
    EXPECT_FALSE(m_pShop->IsPopupOpen());
    EXPECT_FALSE(m_pPopup->IsVisible());
    Click(Shop::ID_OPEN_POPUP);
    EXPECT_TRUE(m_pPopup->IsVisible()) << "opened again";
    const POINT pt = {5, 5};
    m_pShop->OnLButtonDown(&pt);
    EXPECT_FALSE(m_pPopup->IsVisible());
    Click(Shop::ID_OPEN_POPUP);
    // Closing through the popup's own button must also reset the shop's open flag, or the two
    // would disagree about the state.
    m_pPopup->OnNotify(m_pPopupClose, 0x10000);
    EXPECT_FALSE(m_pShop->IsPopupOpen());
    EXPECT_FALSE(m_pPopup->IsVisible());
    EXPECT_EQ(Popup::ORDER, m_pPopup->GetOrder());
}

TEST_F(RaHairShopFrameTest, TheCloseButtonsLeaveTheShop)
{
    // Both buttons go through the same checks. The logs are cleared on each round, so every button
    // must play the sound and send the notice by itself.
    for (int32_t id : {int32_t{Shop::ID_CLOSE}, int32_t{Shop::ID_CLOSE_2}})
    {
        Clear();
        Click(id);
        EXPECT_EQ(Lines{"PlayUISound(3)"}, m_UI.Take());
        const auto sent = Sent();
        ASSERT_EQ(1u, sent.size()) << id;
        EXPECT_EQ(LEAVE_HAIRSHOP_NTF, sent[0].id);
    }
}

TEST_F(RaHairShopFrameTest, AClosedNoticeGivesTheShopBack)
{
    // Brings the shop into the state behind a notice, hidden and inactive, before the notice
    // reports that it was closed.
    m_pShop->Show(false);
    m_pShop->Activate(false);
    m_pShop->OnErrorClosed();
    EXPECT_TRUE(m_pShop->IsVisible());
}
} // namespace
