// The rows of the locker, the weapon reinforcement, the coupons and hair shop and the auction
// (Wiring/RaUICallsLocker.cpp, RaUICallsWeapon.cpp, RaUICallsHairShopCoupon.cpp,
// RaUICallsAuction.cpp).
#include "RaGameEngineDX9TestUtil.h"

#include "DecryptManager.h"
#include "ListCoupon.h"
#include "RaCAuctionMgr.h"
#include "RaCCrystalEventProcess.h"
#include "RaCGameAuctionActionFrame.h"
#include "RaCGameAuctionBid.h"
#include "RaCGameAuctionGoodsList.h"
#include "RaCGameAuctionMainFrame.h"
#include "RaCGameAuctionSale.h"
#include "RaCGameCoItemCountFrame.h"
#include "RaCGameDanceItemFrame.h"
#include "RaCGameError2Frame.h"
#include "RaCGameHairShopFrame.h"
#include "RaCGameHairShopPopupFrame.h"
#include "RaCGameLockerFrame.h"
#include "RaCGameNPCCouponFrame.h"
#include "RaCGameWeaponFrame.h"
#include "RaCHeldItemList.h"
#include "RaCItemDB.h"
#include "RaCItemInventory.h"
#include "RaCItemLocker.h"
#include "RaCMyAvatar.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameCalls.h"
#include "RaITEMINFO.h"
#include "RaUICalls.h"
#include "SbTableWriter.h"
#include "WQMsgList.h"

#include "TestSupport/RaTestEngine.h"

#include "SbMsgAuction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>

// The auction rows: the in-game control's creation and deletion, the dispatcher's and the process's
// rows reach the one state and its bound window, the own avatar's pending item is the state's copy,
// and Esc closes the window; without a state every row does nothing. Both classes are bound once.
TEST(RaGameEngineDX9UICalls, TheAuctionRowsReachTheStateAndItsWindow)
{
    ExpectBoundOnce("RaCGameAuctionMainFrame", &RaCGameAuctionMainFrame::s_Class);
    ExpectBoundOnce("RaCGameAuctionGoodsList", &RaCGameAuctionGoodsList::s_Class);
    RaUICALLS &c = g_RaUICalls;
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetAuctionPendingItem);
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetAuctionPendingItem());
    EXPECT_EQ(nullptr, c.pfnRaCAuctionMgrGetSelectedProduct());
    EXPECT_EQ(0, c.pfnRaCAuctionMgrGetTab());
    c.pfnRaCAuctionMgrEndWait(); // nothing
    c.pfnRaCAuctionDataSetOpenedFromNpc(1);

    void *made = c.pfnRaCAuctionDataCreate();
    RaCAuctionMgr *auction = RaCAuctionMgr::GetSingletonPtr();
    ASSERT_EQ(made, auction);
    c.pfnRaCAuctionMgrSetSelectionEnabled(0);
    EXPECT_EQ(0, auction->IsReady());
    c.pfnRaCAuctionDataSetOpenedFromNpc(1);
    EXPECT_EQ(1, auction->IsReady());

    RaITEMINFO item;
    item.itemCate = 3;
    item.itemType = 201;
    item.count = 4;
    auction->SetPendingItem(&item);
    auction->SetPendingProductKey(0x0000000900000005ull);
    auction->SetMoneyBefore(1234);
    item.itemType = 0; // the state keeps its own copy
    const RaITEMINFO *pending = g_RaGameCalls.pfnGetAuctionPendingItem();
    ASSERT_NE(nullptr, pending);
    EXPECT_EQ(201, pending->itemType);
    const uint8_t *selected = c.pfnRaCAuctionMgrGetSelectedProduct();
    ASSERT_NE(nullptr, selected);
    int64_t count = 0;
    std::memcpy(&count, selected + sizeof(SBMSG::ITEM_REF_EX), sizeof(count));
    EXPECT_EQ(4, count);
    EXPECT_EQ(1234, c.pfnRaCAuctionMgrGetSelectedAmount());
    int32_t low = 0, high = 0;
    c.pfnRaCAuctionMgrGetListPosition(&low, &high);
    EXPECT_EQ(5, low);
    EXPECT_EQ(9, high);

    // A bound window: the answers unlock it, the page follows, Esc closes it.
    auto *window = new RaCGameAuctionMainFrame;
    auction->SetMainFrame(window);
    window->Lock();
    EXPECT_TRUE(window->IsBusy());
    c.pfnRaCAuctionMgrEndWait();
    EXPECT_FALSE(window->IsBusy());
    c.pfnRaCAuctionMgrSetPage(4);
    EXPECT_EQ(4, window->GetPage());
    c.pfnRaCAuctionMgrRequestRefresh(1);
    EXPECT_TRUE(window->IsBusy()) << "a list request is out";
    c.pfnRaCAuctionMgrRequestPage(5, 9);
    EXPECT_EQ(1, window->GetPage()) << "the received goods went and the pages were dealt again";
    // The lists as the auction process hands them: the received bodies' own fields.
    SBMSG::MSG_AUCTION_PRODUCT_LIST_ANS answer;
    answer.lstProducts.resize(2);
    answer.lstBids.resize(1);
    c.pfnRaCAuctionMgrSetProductList(&answer.lstProducts);
    c.pfnRaCAuctionMgrSetProductListWithBids(nullptr, &answer.lstProducts);
    c.pfnRaCAuctionMgrSetProductListWithBids(&answer.lstBids, &answer.lstProducts);
    MIBase2D *node = RaOpaqueNode(window);
    node->Show(true);
    c.pfnRaCGameWindowsClose(window);
    EXPECT_FALSE(node->IsVisible());
    auction->SetTab(2);
    EXPECT_EQ(2, c.pfnRaCAuctionMgrGetTab());

    c.pfnRaCAuctionDataDelete(made);
    EXPECT_EQ(nullptr, RaCAuctionMgr::GetSingletonPtr());
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetAuctionPendingItem());
    node->Destroy();
    node->Release();
}

// The action window's rows: the state's steps open it with a goods row, the inventory's sale item,
// the confirm box's answers close it, and its questions reach the confirm box; another class takes
// nothing. The five classes are bound once.
TEST(RaGameEngineDX9UICalls, TheAuctionActionRowsReachTheWindowAndTheConfirmBox)
{
    ExpectBoundOnce("RaCGameAuctionActionFrame", &RaCGameAuctionActionFrame::s_Class);
    ExpectBoundOnce("RaCGameAuctionBid", &RaCGameAuctionBid::s_Class);
    ExpectBoundOnce("RaCGameAuctionSale", &RaCGameAuctionSale::s_Class);
    ExpectBoundOnce("RaCGameAuctionPeriodPopup", &RaCGameAuctionPeriodPopup::s_Class);
    ExpectBoundOnce("RaCGameAuctionPriceEditBox", &RaCGameAuctionPriceEditBox::s_Class);
    DebugCapture log; // the main window without its controls
    RaUICALLS &c = g_RaUICalls;
    auto *root = new RaCGameFrameRoot;
    auto *main = AddUINode(root, new RaCGameAuctionMainFrame);
    auto *action = AddUINode(root, new RaCGameAuctionActionFrame);
    auto *sale = AddUINode(action, new RaCGameAuctionSale);
    auto *bid = AddUINode(action, new RaCGameAuctionBid);
    auto *box = AddUINode(root, new RaCGameError2Frame);
    action->InitFrame();
    ASSERT_EQ(sale, action->GetSalePanel());
    ASSERT_EQ(bid, action->GetBidPanel());
    void *made = c.pfnRaCAuctionDataCreate();
    RaCAuctionMgr *auction = RaCAuctionMgr::GetSingletonPtr();
    ASSERT_NE(nullptr, auction);
    auction->SetMainFrame(main);
    auction->SetTab(RaCAuctionMgr::TAB_MY_SALES);

    AuctionGoods row;
    row.productKey = 0x0000000200000009ull;
    row.price = 500;
    row.instantPrice = 900;
    row.periodIndex = 2;
    row.item.itemCate = 2;
    row.item.itemType = 100;
    row.item.itemSN = 0x31;
    row.item.count = 0x0000000400000006ll;
    auction->OpenActionWindow(RaCAuctionMgr::MODE_MY_SALE, &row);
    EXPECT_TRUE(RaOpaqueNode(action)->IsVisible());
    EXPECT_FALSE(RaOpaqueNode(main)->IsEnabled());
    EXPECT_EQ(RaCAuctionMgr::MODE_MY_SALE, action->GetMode());
    EXPECT_EQ(2, sale->GetPeriod());
    EXPECT_EQ(900, bid->GetInstantPrice());
    EXPECT_EQ(6, action->GetAmount());
    ASSERT_NE(nullptr, action->GetItem());
    EXPECT_EQ(0x31u, action->GetItem()->itemSN);
    EXPECT_EQ(row.productKey, action->GetProductKey());
    EXPECT_EQ(row.endTime, action->GetEndTime());

    // The confirm box's questions and answers.
    c.pfnRaCGameError2FrameAskAuctionUnregister(box, "Sword");
    EXPECT_EQ(RaCGameError2Frame::KIND_AUCTION_UNREGISTER, box->GetKind());
    c.pfnRaCGameError2FrameAskAuctionBuy(box, "Sword", 900);
    EXPECT_EQ(RaCGameError2Frame::KIND_AUCTION_BUY, box->GetKind());
    c.pfnRaCGameError2FrameAskAuctionBuy(action, "Sword", 900); // another class
    c.pfnRaCGameAuctionActionFrameConfirmUnregist(main);
    EXPECT_TRUE(RaOpaqueNode(action)->IsVisible());
    c.pfnRaCGameAuctionActionFrameConfirmUnregist(action);
    EXPECT_FALSE(RaOpaqueNode(action)->IsVisible());
    EXPECT_TRUE(RaOpaqueNode(main)->IsEnabled());
    auction->OpenActionWindow(RaCAuctionMgr::MODE_BID, &row);
    c.pfnRaCGameAuctionActionFrameConfirmInstantBuy(action);
    EXPECT_FALSE(RaOpaqueNode(action)->IsVisible());

    // The inventory's sale: the register mode, then the item.
    c.pfnRaCAuctionMgrOpenActionWindow(RaCAuctionMgr::MODE_REGISTER);
    EXPECT_EQ(RaCAuctionMgr::MODE_REGISTER, action->GetMode());
    EXPECT_EQ(nullptr, action->GetItem());
    RaITEMINFO sword = row.item;
    sword.count = 1;
    c.pfnRaCGameAuctionActionFrameSetSaleItem(main, &sword, 10, 20);
    EXPECT_EQ(nullptr, action->GetItem());
    c.pfnRaCGameAuctionActionFrameSetSaleItem(action, &sword, 10, 20);
    ASSERT_NE(nullptr, action->GetItem());
    EXPECT_EQ(1, action->GetAmount());

    c.pfnRaCAuctionDataDelete(made);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The reinforce window's rows: the in-game control's mode, the inventory's placing and take-back,
// the confirm box's question and yes, the crystal process's answers and Esc reach the window; a
// failed and a successful answer both reset it.
TEST(RaGameEngineDX9UICalls, TheReinforceWindowRowsReachTheWindow)
{
    ExpectBoundOnce("RaCGameWeaponFrame", &RaCGameWeaponFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    enum : int32_t
    {
        SLOT_TYPE = 10,
        ARMOUR = 100, // two slots of the slot type, grade 3
        STONE = 600,  // kind 1 at position 2, grade 2
        CRYSTAL = 700,
        BOOK = 710,
    };
    g_RaCItemDB.Reload();
    {
        SbTableWriter belongings, slots, stones, consumables, enchants;
        belongings.AddInt(ARMOUR).AddCharString("be").AddWordString(u"Armour").AddWordString(u"");
        for (int v : {0, 0, 1, 0, 1, 3, 0, 0, 0, 0, 0, 2, int{SLOT_TYPE}})
            belongings.AddInt(v);
        belongings.EndRow();
        slots.AddInt(SLOT_TYPE);
        for (int v : {1, 2, 3, 4, 5, 0, 1, 2, 3, 0, 0})
            slots.AddInt(v);
        slots.EndRow();
        for (int k = 0; k < 33; ++k)
            stones.AddInt(k == 0 ? int{STONE} : k == 3 ? 2 : k == 28 ? 2 : k == 29 || k == 30 || k == 31 ? 1 : 0);
        stones.EndRow();
        consumables.AddInt(STONE).AddCharString("co").AddWordString(u"Stone").AddWordString(u"").AddWordString(u"");
        consumables.AddInt(0).AddInt(0).AddInt(5).AddInt(0).EndRow();
        for (auto [id, kind] : {std::pair{int{CRYSTAL}, 1}, std::pair{int{BOOK}, 2}})
        {
            enchants.AddInt(id).AddCharString("en").AddWordString(u"Enchant").AddWordString(u"").AddWordString(u"");
            enchants.AddInt(kind).AddInt(0).AddInt(9).EndRow();
        }
        for (auto [table, rows] : {std::pair{int{RaCItemDB::TABLE_BELONGINGS}, &belongings},
                                   std::pair{int{RaCItemDB::TABLE_REINFORCE_STONE_SLOT_TYPE}, &slots},
                                   std::pair{int{RaCItemDB::TABLE_REINFORCE_STONE}, &stones},
                                   std::pair{int{RaCItemDB::TABLE_CONSUMABLES}, &consumables},
                                   std::pair{int{RaCItemDB::TABLE_ENCHANT_ITEMS}, &enchants}})
        {
            const std::string plain = rows->GetPlain();
            DecryptManager bytes;
            ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
            ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
        }
    }
    struct Control : RaCControl
    {
        explicit Control(RaCFrameRoot *root)
        {
            m_pFrameRoot = root;
        }
        ~Control() override
        {
            m_pFrameRoot = nullptr; // the test's to destroy
        }
    };
    DebugCapture log;
    RaCSvrRequestSender sender;
    RaCUIMgr manager;
    RaCItemInventory inventory;
    const int stones[5] = {0, STONE, 0, 0, 0};
    inventory.AppendBelonging(ARMOUR, 5, 0, stones);
    inventory.AppendEnchantItem(CRYSTAL, 2);
    inventory.AppendEnchantItem(BOOK, 2);
    manager.SetUIObjectSlot(1, 5, &inventory);
    RaCHeldItemList held;
    held.Reset();
    RaCNPCTradeMsgState state;
    auto *root = new RaCGameFrameRoot;
    auto *weapon = AddUINode(root, new RaCGameWeaponFrame);
    auto *box = AddUINode(root, new RaCGameError2Frame);
    weapon->InitFrame();
    box->InitFrame();
    RaPublishedModeSwitcher switcher = RaPublishModeSwitcher(root);
    const auto item = [&](int kind, int type, uint64_t serial) {
        RaITEMINFO copy;
        copy.itemCate = kind;
        copy.itemType = type;
        copy.itemSN = serial;
        return *FindInventoryItem(&inventory, &copy);
    };
    const auto ready = [&] {
        weapon->ResetFrame();
        c.pfnRaCGameWeaponFrameSetPage(weapon, 1);
        for (const RaITEMINFO &placed : {item(2, ARMOUR, 5), item(5, CRYSTAL, 0), item(5, BOOK, 0)})
            c.pfnRaCGameWeaponFramePlaceItem(weapon, &placed, -1);
        weapon->SelectSlot(1);
    };

    // The mode, the placing and a take-back; another class's frame is left alone.
    ready();
    EXPECT_EQ(RaCGameWeaponFrame::MODE_DETACH, weapon->GetMode());
    EXPECT_EQ(1, weapon->GetSelectedSlot());
    EXPECT_EQ((std::tuple{166, 8200, 2502}), (std::tuple{state.GetNpc(), state.GetPage(), state.GetSituation()}));
    c.pfnRaCGameWeaponFrameRemoveFromReinforce(box, 2);
    EXPECT_NE(nullptr, weapon->GetBook());
    c.pfnRaCGameWeaponFrameRemoveFromReinforce(weapon, 2);
    EXPECT_EQ(nullptr, weapon->GetBook());
    EXPECT_EQ(2, item(5, BOOK, 0).count);

    // The confirm box's attach question.
    box->m_IntArg = STONE;
    c.pfnRaCGameError2FrameAskReinforce(box, SLOT_TYPE, STONE, 1);
    EXPECT_EQ(RaCGameError2Frame::KIND_REINFORCE, box->GetKind());
    box->Show(false);

    // The yes sends; a failed answer through the crystal process greets again and resets.
    Control control(root);
    RaCCrystalEventProcess process;
    process.SetGameControl(&control);
    ready();
    c.pfnRaCGameWeaponFrameSendReinforce(weapon);
    EXPECT_TRUE(weapon->IsBusy());
    EXPECT_EQ(0, item(2, ARMOUR, 5).bLock) << "given back at the send";
    SbReceived<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_DETACH_STONE_ANS> detached;
    detached->result = static_cast<SBMSG::_TypeResultCode>(10202);
    process.ProcessMessage(detached.Get());
    EXPECT_FALSE(weapon->IsBusy());
    EXPECT_EQ(nullptr, weapon->GetEquipment());
    EXPECT_EQ(2001, state.GetSituation());

    // A successful answer resets it too.
    ready();
    c.pfnRaCGameWeaponFrameSendReinforce(weapon);
    state.SetSituation(0, 0, 0);
    detached->result = SBMSG::RC_SUCCEED;
    process.ProcessMessage(detached.Get());
    EXPECT_FALSE(weapon->IsBusy());
    EXPECT_EQ(nullptr, weapon->GetEquipment());
    EXPECT_EQ(2001, state.GetSituation());
    state.SetSituation(0, 0, 0);
    c.pfnRaCGameWeaponFrameOnReinforceDone(weapon, 0);
    EXPECT_EQ(2001, state.GetSituation()) << "the row reaches the answer";

    // Esc leaves the window.
    ready();
    RaOpaqueNode(weapon)->Show(true);
    c.pfnRaCGameWindowsClose(weapon);
    EXPECT_FALSE(RaOpaqueNode(weapon)->IsVisible());
    EXPECT_EQ(nullptr, weapon->GetEquipment());
    EXPECT_EQ(0, item(2, ARMOUR, 5).bLock);

    switcher.reset();
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    g_RaCItemDB.Reload();
}

TEST(RaGameEngineDX9UICalls, TheLockerAndSlotMachineRowsReachTheirWindows)
{
    ExpectBoundOnce("RaCGameLockerFrame", &RaCGameLockerFrame::s_Class);
    ExpectBoundOnce("RaCGameLockerSelectFrame", &RaCGameLockerSelectFrame::s_Class);
    ExpectBoundOnce("RaCGameDanceItemFrame", &RaCGameDanceItemFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    RaCUIMgr manager;
    RaCItemLocker lockerItems;
    RaCItemInventory inventory;
    manager.SetUIObjectSlot(1, 5, &inventory);
    manager.SetUIObjectSlot(2, 5, &lockerItems);
    auto *root = new RaCGameFrameRoot;
    auto *locker = AddUINode(root, new RaCGameLockerFrame);
    auto *select = AddUINode(root, new RaCGameLockerSelectFrame);
    auto *machine = AddUINode(root, new RaCGameDanceItemFrame);
    auto *popup = AddUINode(root, new RaCGameCoItemCountFrame);
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{locker, select, machine, popup})
        frame->InitFrame();

    // The locker lists as the locker process hands them: the received message's field.
    SbReceived<RaCSvrEvent_MSG_LOCKER_ENTER_NTF> enter;
    enter->vecLocker.push_back({2, {}});
    enter->vecLocker.push_back({4, {}});
    c.pfnRaCGameLockerFrameSetLockerList(locker, &enter->vecLocker);
    EXPECT_EQ(2u, locker->GetLockerList().size());
    c.pfnRaCGameLockerFrameSetLockerList(select, &enter->vecLocker); // another class: nothing
    c.pfnRaCGameLockerSelectFrameSetLockerList(select, &enter->vecLocker);
    EXPECT_TRUE(RaOpaqueNode(select)->IsVisible());
    RaITEMINFO premium;
    premium.itemCate = 105;
    premium.itemSN = 99;
    c.pfnRaCGameLockerSelectFrameSetUseItem(select, &premium);
    premium.itemSN = 5;
    ASSERT_NE(nullptr, select->GetItem());
    EXPECT_EQ(99u, select->GetItem()->itemSN) << "a copy";

    // The inventory's move of a stack opens the count popup; a refused opening closes the window.
    RaITEMINFO potion;
    potion.itemCate = 3;
    potion.itemType = 200;
    potion.count = 30;
    c.pfnRaCGameLockerFrameMoveItem(locker, &potion, 2, 10, 10);
    ASSERT_NE(nullptr, locker->GetPending());
    EXPECT_EQ(30, popup->GetMaximum());
    RaOpaqueNode(locker)->Show(true);
    c.pfnRaCGameLockerFrameOnOpenFailed(locker);
    EXPECT_FALSE(RaOpaqueNode(locker)->IsVisible());
    EXPECT_EQ(nullptr, locker->GetPending());

    // The machine's product information and a failed play.
    SbReceived<RaCSvrEvent_MSG_VMACHINE_PRODUCT_INFO_NTF> info;
    info->machineInfo.value = 12;
    info->totalAmount = 33;
    // The dispatcher hands over the decoded body.
    c.pfnRaCGameDanceItemFrameSetProductList(
        machine, static_cast<const SBMSG::MSG_VMACHINE_PRODUCT_INFO_NTF *>(info.operator->()));
    EXPECT_EQ(12, machine->GetMachineSerial());
    EXPECT_EQ(33, machine->GetTotalAmount());
    SbReceived<RaCSvrEvent_MSG_VMACHINE_BUY_ANS> answer;
    answer->result = SBMSG::RC_SUCCEED;
    c.pfnRaCGameDanceItemFrameOnBuyAnswer(machine,
                                          static_cast<const SBMSG::MSG_VMACHINE_BUY_ANS *>(answer.operator->()));
    EXPECT_TRUE(machine->IsRevealPending());

    // Esc closes the locker and leaves the machine, not while a play runs.
    RaOpaqueNode(locker)->Show(true);
    c.pfnRaCGameWindowsClose(locker);
    EXPECT_FALSE(RaOpaqueNode(locker)->IsVisible());
    RaOpaqueNode(machine)->Show(true);
    c.pfnRaCGameWindowsClose(machine);
    EXPECT_FALSE(RaOpaqueNode(machine)->IsVisible());

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The coupon window's and the hair shop's rows reach their operations on the frame found, nothing on
// another class; the own avatar's coupon flag is written and read through the game's entries, and
// engine message 354 writes it through the in-game control.
TEST(RaGameEngineDX9UICalls, TheCouponAndHairShopRowsReachTheirWindows)
{
    ExpectBoundOnce("RaCGameNPCCouponFrame", &RaCGameNPCCouponFrame::s_Class);
    ExpectBoundOnce("ListCoupon", &ListCoupon::s_Class);
    ExpectBoundOnce("RaCGameHairShopFrame", &RaCGameHairShopFrame::s_Class);
    ExpectBoundOnce("RaCGameHairShopPopupFrame", &RaCGameHairShopPopupFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    RaTestEngine engine;
    auto *root = new RaCGameFrameRoot;
    auto *coupon = AddUINode(root, new RaCGameNPCCouponFrame);
    auto *shop = AddUINode(root, new RaCGameHairShopFrame);
    {
        DebugCapture quiet; // the windows without most of their controls
        coupon->InitFrame();
        shop->InitFrame();
    }

    // The entry notice's events as the dispatcher hands them: the received message's field.
    SbReceived<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_ENTER_NTF> enter;
    enter->vecEvent.push_back({});
    enter->vecEvent.push_back({});
    {
        DebugCapture quiet; // no pictures
        c.pfnRaCGameNPCCouponFrameSetEventList(coupon, &enter->vecEvent);
        c.pfnRaCGameNPCCouponFrameSetEventList(shop, &enter->vecEvent); // another class: nothing
    }
    EXPECT_EQ(2u, coupon->GetEvents().size());
    EXPECT_TRUE(RaOpaqueNode(coupon)->IsVisible());
    EXPECT_EQ(1, c.pfnRaCGameNPCCouponFrameCheckResult(coupon, 1, 0));
    EXPECT_EQ(0, c.pfnRaCGameNPCCouponFrameCheckResult(coupon, 10186, 0)) << "no notice box here";
    EXPECT_EQ(0, c.pfnRaCGameNPCCouponFrameCheckResult(shop, 1, 0));
    c.pfnRaCGameNPCCouponFrameClearNumbers(coupon);
    c.pfnRaCGameNPCCouponFrameUpdate(coupon, 0.1f);
    c.pfnRaCGameNPCCouponFrameMoveFocus(coupon, 1);
    c.pfnRaCGameWindowsConfirm(coupon); // nothing chosen: nothing sent
    c.pfnRaCGameWindowsClose(coupon);
    EXPECT_FALSE(RaOpaqueNode(coupon)->IsVisible());

    // The offer lists, the change answer and the boxes' answers.
    SbReceived<RaCSvrEvent_MSG_GAME_ENTER_HAIRSHOP_NTF> offers;
    offers->vecHairInfo.push_back({11, 100});
    offers->vecHairInfo.push_back({12, 200});
    c.pfnRaCGameHairShopFrameSetHairList(shop, &offers->vecHairInfo);
    c.pfnRaCGameHairShopFrameSetHairList(coupon, &offers->vecHairInfo); // another class: nothing
    EXPECT_EQ(2u, shop->GetOffers().size());
    RaOpaqueNode(shop)->Enable(false);
    c.pfnRaCGameHairShopFrameSetChangeResult(shop, 3);
    EXPECT_TRUE(RaOpaqueNode(shop)->IsEnabled());
    RaOpaqueNode(shop)->Show(false);
    c.pfnRaCGameHairShopFrameOnErrorClosed(shop);
    EXPECT_TRUE(RaOpaqueNode(shop)->IsVisible());
    RaOpaqueNode(shop)->Show(false);
    c.pfnRaCGameHairShopFrameOnConfirmChange(shop, 0);
    EXPECT_TRUE(RaOpaqueNode(shop)->IsVisible());

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();

    // Engine message 354's entry writes the own avatar's flag, and the reader gives it back; another
    // object, like no avatar, reads as allowed.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetEventCouponFlag);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetEventCouponFlag);
    RaCMyAvatar avatar;
    g_RaGameCalls.pfnSetEventCouponFlag(&avatar, 0);
    EXPECT_EQ(0, avatar.GetEventCouponStats());
    EXPECT_EQ(0, g_RaGameCalls.pfnGetEventCouponFlag(&avatar));
    g_RaGameCalls.pfnSetEventCouponFlag(&avatar, 1);
    EXPECT_EQ(1, g_RaGameCalls.pfnGetEventCouponFlag(&avatar));
    QxCObject notAnAvatar;
    g_RaGameCalls.pfnSetEventCouponFlag(&notAnAvatar, 0); // nothing
    EXPECT_EQ(1, g_RaGameCalls.pfnGetEventCouponFlag(&notAnAvatar));

    // Engine message 354 to the in-game control sets the flag of the own avatar (game detail 0).
    auto *own = new RaCMyAvatar;
    SetGameDetail(0, engine.Add(own));
    {
        PagedGameControl control;
        control.SetGameEngine(&engine);
        control.MessageProc(-7, 354, 0, 0, 0);
        EXPECT_EQ(0, own->GetEventCouponStats());
        EXPECT_EQ(0, g_RaGameCalls.pfnGetEventCouponFlag(own));
        control.MessageProc(-7, 354, 1, 0, 0);
        EXPECT_EQ(1, g_RaGameCalls.pfnGetEventCouponFlag(own));
        control.SetGameEngine(nullptr);
    }
    SetGameDetail(0, 0);
}
