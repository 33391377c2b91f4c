// The rows of the NPC trade and shop windows, the trade cart and crystal windows and the player
// trade (Wiring/RaUICallsNpcTrade.cpp, RaUICallsNpcShop.cpp, RaUICallsTradeCart.cpp,
// RaUICallsPlayerTrade.cpp).
#include "RaGameEngineDX9TestUtil.h"

#include "DecryptManager.h"
#include "RaCCrystalEventProcess.h"
#include "RaCCustomListBox.h"
#include "RaCGameAvatarItemTradeFrame.h"
#include "RaCGameCoItemCountFrame.h"
#include "RaCGameCrystalFrame.h"
#include "RaCGameError2Frame.h"
#include "RaCGameNPCDialogFrame.h"
#include "RaCGameNPCItemBuyFrame.h"
#include "RaCGameNPCItemSellFrame.h"
#include "RaCGameSkillItemDescFrame.h"
#include "RaCGameTradeCartFrame.h"
#include "RaCGameTradeNPCFrame.h"
#include "RaCHeldItemList.h"
#include "RaCItemDB.h"
#include "RaCItemInventory.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaITEMINFO.h"
#include "RaUICalls.h"
#include "SbMsgGame.h"
#include "SbMsgWorld.h"
#include "SbTableWriter.h"

#include "Platform/Window/WinUser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

TEST(RaGameEngineDX9UICalls, TheNpcTradeRowsReachTheLineStateAndTheDialogFoundByItsClassId)
{
    ExpectBoundOnce("RaCGameTradeNPCFrame", &RaCGameTradeNPCFrame::s_Class);
    ExpectBoundOnce("RaCGameNPCDialogFrame", &RaCGameNPCDialogFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;

    // The line state: made and deleted by the in-game control's rows, set by the trade processes'.
    c.pfnRaCNPCTradeMsgSet(4, 6300, 12); // without a state: nothing
    void *state = c.pfnRaCNpcTradeStateCreate();
    ASSERT_NE(nullptr, state);
    RaCNPCTradeMsgState *line = RaCNPCTradeMsgState::GetInstance();
    ASSERT_EQ(state, static_cast<void *>(line));
    EXPECT_EQ(0, line->GetNpc());
    c.pfnRaCNPCTradeMsgSet(4, 6300, 12);
    EXPECT_EQ(4, line->GetNpc());
    EXPECT_EQ(6300, line->GetPage());
    EXPECT_EQ(12, line->GetSituation());
    c.pfnRaCNpcTradeStateDelete(state);
    EXPECT_EQ(nullptr, RaCNPCTradeMsgState::GetInstance());

    // The dialog's rows: each step's body reaches its operation; Esc closes, Enter answers.
    auto *root = new RaCGameFrameRoot;
    auto *dialog = AddUINode(root, new RaCGameNPCDialogFrame);
    auto *list = AddUINode(dialog, new RaCCustomListBox);
    RaOpaqueNode(list)->SetName("npc_dialog_answer_list");
    dialog->InitFrame();
    auto *other = AddUINode(root, new RaCGameTradeNPCFrame);

    SBMSG::MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF answer;
    answer.idDialog = 5;
    answer.vecSelectionText.resize(2);
    answer.bShowCloseButton = 1;
    c.pfnRaCGameNPCDialogFrameShowAnswer(other, &answer); // another class: nothing
    c.pfnRaCGameNPCDialogFrameShowAnswer(dialog, nullptr);
    EXPECT_EQ(0, dialog->GetDialogId());
    c.pfnRaCGameNPCDialogFrameShowAnswer(dialog, &answer);
    EXPECT_EQ(5, dialog->GetDialogId());
    EXPECT_EQ(2u, dialog->GetAnswers().size());
    EXPECT_TRUE(RaOpaqueNode(dialog)->IsVisible());

    SBMSG::MSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF quests;
    quests.idDialog = 6;
    quests.vecQuestSelection.resize(3);
    c.pfnRaCGameNPCDialogFrameShowQuestList(dialog, &quests);
    EXPECT_EQ(6, dialog->GetDialogId());
    EXPECT_EQ(RaCGameNPCDialogFrame::LAYOUT_QUEST_LIST, dialog->GetLayout());
    EXPECT_EQ(3u, dialog->GetAnswers().size());

    SBMSG::MSG_GAME_NPC_DIALOG_EX_QUEST_INFO_RESPONSE_NTF info;
    info.idDialog = 7;
    info.idQuest = 99;
    info.vecSelectionText.resize(1);
    info.bShowCloseButton = 1;
    c.pfnRaCGameNPCDialogFrameShowQuestInfo(dialog, &info);
    EXPECT_EQ(7, dialog->GetDialogId());
    EXPECT_EQ(99, dialog->GetQuestId());

    // Enter answers (the list waits for the next step), Esc closes.
    EXPECT_TRUE(RaOpaqueNode(list)->IsEnabled());
    c.pfnRaCGameNPCDialogFrameAdvance(dialog);
    EXPECT_FALSE(RaOpaqueNode(list)->IsEnabled());
    c.pfnRaCGameNPCDialogFrameClose(dialog);
    EXPECT_FALSE(RaOpaqueNode(dialog)->IsVisible());

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

TEST(RaGameEngineDX9UICalls, TheNpcShopRowsReachTheBuyAndSellWindowsAndTheSkillTooltip)
{
    ExpectBoundOnce("RaCGameNPCItemBuyFrame", &RaCGameNPCItemBuyFrame::s_Class);
    ExpectBoundOnce("RaCGameNPCItemSellFrame", &RaCGameNPCItemSellFrame::s_Class);
    ExpectBoundOnce("RaCGameSkillItemDescFrame", &RaCGameSkillItemDescFrame::s_Class);
    ExpectBoundOnce("RaCGameSkillDescRequireNextLvFrame", &RaCGameSkillDescRequireNextLvFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    auto *root = new RaCGameFrameRoot;
    auto *buy = AddUINode(root, new RaCGameNPCItemBuyFrame);
    auto *sell = AddUINode(root, new RaCGameNPCItemSellFrame);
    auto *tip = AddUINode(root, new RaCGameSkillItemDescFrame);
    buy->InitFrame();
    sell->InitFrame();
    tip->InitFrame();
    RaPublishedModeSwitcher switcher = RaPublishModeSwitcher(root);

    // The sale lists (the received lists) reach the window; another class takes nothing.
    SBMSG::MSG_GAME_NPC_DIALOG_SALE_LIST_NTF items;
    items.vecItem.push_back({static_cast<int32_t>(RaPackItemRef(3, 200)), 40});
    c.pfnRaCGameNPCItemBuyFrameSetSaleList(sell, 9, &items.vecItem);
    c.pfnRaCGameNPCItemBuyFrameSetSaleList(buy, 9, nullptr);
    EXPECT_EQ(0, buy->GetNpc());
    c.pfnRaCGameNPCItemBuyFrameSetSaleList(buy, 9, &items.vecItem);
    EXPECT_EQ(9, buy->GetNpc());
    ASSERT_EQ(1u, buy->GetOffers().size());
    EXPECT_EQ(200, buy->GetOffers()[0].itemType);
    EXPECT_EQ(0, c.pfnRaCGameNPCItemBuyFrameGetStatusFlag());
    SBMSG::MSG_GAME_NPC_DIALOG_SALE_SKILL_LIST_NTF skills;
    skills.vecSkill.push_back({77, 5, 1});
    c.pfnRaCGameNPCItemBuyFrameSetSaleListEx(buy, 10, &skills.vecSkill);
    EXPECT_EQ(10, buy->GetNpc());
    EXPECT_EQ(1, c.pfnRaCGameNPCItemBuyFrameGetStatusFlag()) << "the skill mode";

    // The episode result's close leaves the NPC as EndBuy does.
    RaOpaqueNode(buy)->Show(true);
    c.pfnRaCGameNPCItemBuyFrameClose(buy);
    EXPECT_EQ(0, buy->GetNpc());
    EXPECT_TRUE(buy->GetOffers().empty());
    EXPECT_FALSE(RaOpaqueNode(buy)->IsVisible());

    // The sell window's open and the dispatcher's price answer (low and high words).
    c.pfnRaCGameNPCItemSellFrameOpen(sell, 12);
    EXPECT_EQ(12, sell->GetNpc());
    c.pfnRaCGameNPCItemSellFrameShowSellPrice(sell, 3, 200, 5, 1);
    EXPECT_EQ((int64_t{1} << 32) + 5, sell->GetSellPrice(3, 200));
    c.pfnRaCGameNPCItemSellFrameShowSellPrice(sell, 3, 201, -1, -1);
    EXPECT_EQ(-1, sell->GetSellPrice(3, 201));

    // Esc: each window's own leave; another class goes to the close filled before.
    c.pfnRaCGameNPCItemBuyFrameSetSaleList(buy, 9, &items.vecItem);
    c.pfnRaCGameWindowsClose(buy);
    EXPECT_EQ(0, buy->GetNpc());
    RaOpaqueNode(sell)->Show(true);
    c.pfnRaCGameWindowsClose(sell);
    EXPECT_FALSE(RaOpaqueNode(sell)->IsVisible());
    c.pfnRaCGameWindowsClose(nullptr);

    // The skill tooltip's rows: an unknown skill refreshes what it showed.
    c.pfnRaCGameSkillItemDescFrameSetSkill(tip, 4242);
    c.pfnRaCGameSkillItemDescFrameSetCommonSkill(tip, 4242);
    EXPECT_EQ(0, tip->GetLevel());
    c.pfnRaCGameSkillItemDescFrameSetSkill(buy, 4242);

    switcher.reset();
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The cart's rows from the buy, sell and inventory windows, the crystal process's rows and Esc on
// the crystal window reach the cart and the crystal window; a failed answer resets the cart.
TEST(RaGameEngineDX9UICalls, TheTradeCartAndCrystalRowsReachTheirWindows)
{
    ExpectBoundOnce("RaCGameTradeCartFrame", &RaCGameTradeCartFrame::s_Class);
    ExpectBoundOnce("RaCGameCrystalFrame", &RaCGameCrystalFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    enum : int32_t
    {
        PIECE = 209, // a crystal piece of kind 9
        CRYSTAL = 502,
        SWORD = 100,
    };
    g_RaCItemDB.Reload();
    {
        SbTableWriter consumables, enchants;
        consumables.AddInt(PIECE).AddCharString("co").AddWordString(u"Piece").AddWordString(u"").AddWordString(u"");
        consumables.AddInt(9).AddInt(0).AddInt(0).AddInt(0).EndRow();
        enchants.AddInt(CRYSTAL).AddCharString("en").AddWordString(u"Crystal").AddWordString(u"").AddWordString(u"");
        enchants.AddInt(1).AddInt(3).AddInt(4).EndRow();
        for (auto [table, rows] : {std::pair{int{RaCItemDB::TABLE_CONSUMABLES}, &consumables},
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
    RaCUIMgr manager;
    RaCItemInventory inventory;
    inventory.SetMoney(100);
    inventory.AppendConsumable(PIECE, 200);
    manager.SetUIObjectSlot(1, 5, &inventory);
    RaCHeldItemList held;
    held.Reset();
    auto *root = new RaCGameFrameRoot;
    auto *cart = AddUINode(root, new RaCGameTradeCartFrame);
    auto *crystal = AddUINode(root, new RaCGameCrystalFrame);
    auto *buy = AddUINode(root, new RaCGameNPCItemBuyFrame);
    auto *sell = AddUINode(root, new RaCGameNPCItemSellFrame);
    auto *popup = AddUINode(root, new RaCGameCoItemCountFrame);
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{cart, crystal, buy, sell, popup})
        frame->InitFrame();
    RaPublishedModeSwitcher switcher = RaPublishModeSwitcher(root);
    const auto count = [&] {
        RaITEMINFO piece;
        piece.itemCate = 3;
        piece.itemType = PIECE;
        return FindInventoryItem(&inventory, &piece)->count;
    };

    // The buy window's attach and offer.
    SBMSG::MSG_GAME_NPC_DIALOG_SALE_LIST_NTF items;
    items.vecItem.push_back({static_cast<int32_t>(RaPackItemRef(2, SWORD)), 40});
    buy->ShowSaleList(9, items.vecItem);
    c.pfnRaCGameTradeCartFrameAttachTo(cart, buy);
    EXPECT_EQ(RaCGameTradeCartFrame::PARENT_BUY, cart->GetParent());
    RaITEMINFO offer = buy->GetOffers()[0];
    c.pfnRaCGameTradeCartFrameAddBuyItem(cart, &offer, 0, 0);
    c.pfnRaCGameTradeCartFrameAddBuyItem(buy, &offer, 0, 0); // another class: nothing
    ASSERT_EQ(1u, cart->GetEntries().size());
    EXPECT_EQ(40, cart->GetTotal());

    // The sell window's price answer has the cart recompute.
    c.pfnRaCGameTradeCartFrameAttachTo(cart, sell);
    EXPECT_EQ(RaCGameTradeCartFrame::PARENT_SELL, cart->GetParent());
    cart->AddToCart(&offer, 1);
    c.pfnRaCGameNPCItemSellFrameShowSellPrice(sell, 2, SWORD, 70, 0);
    EXPECT_EQ(70, cart->GetTotal());

    // The crystal window attaches the cart; the inventory's right click puts pieces in.
    crystal->ResetFrame();
    EXPECT_EQ(RaCGameTradeCartFrame::MODE_CRYSTAL, cart->GetMode());
    EXPECT_EQ(166, c.pfnRaCGameCrystalFrameGetNPCKind(crystal));
    EXPECT_EQ(0, c.pfnRaCGameCrystalFrameGetNPCKind(cart));
    RaITEMINFO piece;
    piece.itemCate = 3;
    piece.itemType = PIECE;
    piece.count = 200;
    c.pfnRaCGameTradeCartFrameDropItem(cart, &piece, 1, 10, 10);
    ASSERT_NE(nullptr, cart->GetPending());
    cart->OnCountEntered(0, 100);
    EXPECT_EQ(100, cart->GetCountSum());
    EXPECT_EQ(100, count());
    c.pfnRaCGameTradeCartFrameRemoveFromCart(cart, &piece, 10, 10);
    EXPECT_EQ(0, cart->IsAdding());
    EXPECT_EQ(100, popup->GetMaximum());

    // The level answer through the crystal process shows the crystal; a failed one resets the cart.
    Control control(root);
    RaCCrystalEventProcess process;
    process.SetGameControl(&control);
    SbReceived<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_LEVEL_ANS> level;
    level->result = SBMSG::RC_SUCCEED;
    level->type = 2;
    level->level = 4;
    process.ProcessMessage(level.Get());
    EXPECT_EQ(CRYSTAL, crystal->GetResultItem().itemType);
    level->result = static_cast<SBMSG::_TypeResultCode>(10081);
    process.ProcessMessage(level.Get());
    EXPECT_TRUE(cart->GetEntries().empty());
    EXPECT_EQ(200, count()) << "the pieces given back";
    EXPECT_EQ(-1, crystal->GetCrystalType());

    // The crystal made: the window and the cart start again.
    c.pfnRaCGameTradeCartFrameDropItem(cart, &piece, 1, 10, 10);
    cart->OnCountEntered(0, 100);
    c.pfnRaCGameCrystalFrameShowCrystalLevel(crystal, 2, 4);
    EXPECT_EQ(4, crystal->GetCrystalLevel());
    SbReceived<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTALLIZE_ANS> made;
    made->result = SBMSG::RC_SUCCEED;
    made->crystal.head = static_cast<int32_t>(RaPackItemRef(5, CRYSTAL));
    process.ProcessMessage(made.Get());
    EXPECT_TRUE(cart->GetEntries().empty());
    EXPECT_EQ(-1, crystal->GetCrystalType());
    c.pfnRaCGameTradeCartFrameDropItem(cart, &piece, 1, 10, 10);
    cart->OnCountEntered(0, 5);
    c.pfnRaCGameTradeCartFrameOnCrystalFailed(cart);
    EXPECT_TRUE(cart->GetEntries().empty());

    // Esc on the crystal window leaves it; the other windows' closes stay.
    RaOpaqueNode(crystal)->Show(true);
    c.pfnRaCGameWindowsClose(crystal);
    EXPECT_FALSE(RaOpaqueNode(crystal)->IsVisible());
    buy->ShowSaleList(9, items.vecItem);
    c.pfnRaCGameWindowsClose(buy);
    EXPECT_EQ(0, buy->GetNpc());

    switcher.reset();
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    g_RaCItemDB.Reload();
}

// The player trade window's rows: the trade process's names, id, arrival, basket, money, OK, open flag
// and release; the waiting item's flag and the shown flag; the dispatcher's check and waiting item;
// the confirm box's answers and question; Esc. Another class, or none, takes nothing.
TEST(RaGameEngineDX9UICalls, ThePlayerTradeRowsReachTheWindow)
{
    ExpectBoundOnce("RaCGameAvatarItemTradeFrame", &RaCGameAvatarItemTradeFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    auto *root = new RaCGameFrameRoot;
    auto *trade = AddUINode(root, new RaCGameAvatarItemTradeFrame);
    auto *box = AddUINode(root, new RaCGameError2Frame);
    trade->InitFrame();
    box->InitFrame();
    RaOpaqueNode(box)->Show(false);
    RaITEMINFO basket[2];
    basket[0].itemCate = 3, basket[0].itemType = 7, basket[0].count = 2;
    basket[1].itemCate = 5, basket[1].itemType = 8, basket[1].count = 1;
    for (RaCFrameCommon *other : {static_cast<RaCFrameCommon *>(box), static_cast<RaCFrameCommon *>(nullptr)})
    {
        c.pfnRaCGameAvatarItemTradeFrameSetOtherName(other, "Bob");
        c.pfnRaCGameAvatarItemTradeFrameSetOtherCharId(other, 5);
        c.pfnRaCGameAvatarItemTradeFrameSetOtherBasket(other, basket, 2);
        EXPECT_EQ(0, c.pfnRaCGameAvatarItemTradeFrameGetShownOnce(other));
        EXPECT_EQ(1, c.pfnRaCGameAvatarItemTradeFrameCheckItem(other, &basket[1])) << "no window: refused";
    }
    EXPECT_EQ("", trade->GetPartnerName());
    EXPECT_EQ(-1, trade->GetPartnerId());
    EXPECT_TRUE(trade->GetPartnerItems().empty());

    c.pfnRaCGameAvatarItemTradeFrameSetOtherName(trade, "Bob");
    c.pfnRaCGameAvatarItemTradeFrameSetMyName(trade, "Ann");
    c.pfnRaCGameAvatarItemTradeFrameSetOtherCharId(trade, 5);
    c.pfnRaCGameAvatarItemTradeFrameSetAccepted(trade, 1);
    EXPECT_EQ("Bob", trade->GetPartnerName());
    EXPECT_EQ("Ann", trade->GetOwnName());
    EXPECT_EQ(5, trade->GetPartnerId());
    EXPECT_EQ(1, trade->IsTradeOpen());
    // The dispatcher's proposal by drop: an enchant item passes and waits; OK waits for the partner.
    EXPECT_EQ(0, c.pfnRaCGameAvatarItemTradeFrameCheckItem(trade, &basket[1]));
    c.pfnRaCGameAvatarItemTradeFrameSetOfferItem(trade, &basket[1]);
    EXPECT_EQ(1, c.pfnRaCGameAvatarItemTradeFrameGetCountDialogFlag(trade));
    EXPECT_FALSE(trade->CanOffer());
    c.pfnRaCGameAvatarItemTradeFrameOnTradeOpened(trade);
    EXPECT_EQ(1, trade->IsPartnerJoined());
    EXPECT_TRUE(trade->CanOffer());
    {
        DebugCapture quiet; // no inventory: the waiting item is not offered
        c.pfnRaCGameAvatarItemTradeFramePlaceCountDialog(trade, box, 10, 10);
        c.pfnRaCGameAvatarItemTradeFrameOfferItem(trade, &basket[0], 1, 0, 0);
    }
    EXPECT_TRUE(trade->GetOwnEntries().empty());
    c.pfnRaCGameAvatarItemTradeFrameSetOtherBasket(trade, basket, 2);
    c.pfnRaCGameAvatarItemTradeFrameSetOtherMoney(trade, int64_t{1} << 40);
    c.pfnRaCGameAvatarItemTradeFrameOnOtherConfirm(trade);
    EXPECT_EQ(2u, trade->GetPartnerItems().size());
    EXPECT_EQ(int64_t{1} << 40, trade->GetPartnerMoney());
    EXPECT_EQ(1, trade->GetPartnerOK());
    RaOpaqueNode(trade)->Show(true);
    EXPECT_EQ(1, c.pfnRaCGameAvatarItemTradeFrameGetShownOnce(trade));

    // The confirm box's question and answers.
    c.pfnRaCGameError2FrameAskEndTrade(box, "Bob");
    EXPECT_TRUE(RaOpaqueNode(box)->IsVisible());
    c.pfnRaCGameError2FrameAskEndTrade(trade, "Bob");
    c.pfnRaCGameAvatarItemTradeFrameFinishTrade(box);
    c.pfnRaCGameAvatarItemTradeFrameFinishTrade(trade);
    EXPECT_TRUE(RaOpaqueNode(trade)->IsVisible()) << "Yes waits for the server's answer";
    EXPECT_EQ(2u, trade->GetPartnerItems().size());
    c.pfnRaCGameAvatarItemTradeFrameReleaseFrame(trade);
    EXPECT_TRUE(trade->GetPartnerItems().empty());
    EXPECT_EQ(0, trade->IsTradeOpen());
    EXPECT_EQ(0, c.pfnRaCGameAvatarItemTradeFrameGetCountDialogFlag(trade));
    // No, and Esc: the close of the trade.
    for (auto close : {c.pfnRaCGameAvatarItemTradeFrameCloseTrade, c.pfnRaCGameWindowsClose})
    {
        c.pfnRaCGameAvatarItemTradeFrameSetOtherBasket(trade, basket, 1);
        close(trade);
        EXPECT_TRUE(trade->GetPartnerItems().empty());
    }
    c.pfnRaCGameWindowsClose(nullptr);

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}
