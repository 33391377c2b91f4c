// The rows of the premium shop: its manager, main window, dialogs and info body
// (Wiring/RaUICallsGlintShop.cpp, RaUICallsGlintShopMain.cpp, RaUICallsGlintShopDialogs.cpp,
// RaUICallsGlintShopInfo.cpp).
#include "RaGameEngineDX9TestUtil.h"

#include "DecryptManager.h"
#include "RaCCustomEditBox.h"
#include "RaCGlintItemShopErrorFrame.h"
#include "RaCGlintItemShopGlintHandleList.h"
#include "RaCGlintItemShopInfoBody.h"
#include "RaCGlintItemShopInfoListBody.h"
#include "RaCGlintItemShopInfoPanel.h"
#include "RaCGlintItemShopItemDesc.h"
#include "RaCGlintItemShopMainFrame.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCGlintItemShopPurchaseList.h"
#include "RaCGlintItemShopSetupLarge.h"
#include "RaCGlintItemShopSetupSmall.h"
#include "RaCGlintItemShopSetupSmallPanel.h"
#include "RaCGlintItemShopTakePresentList.h"
#include "RaCGlintItemShopUsingItemList.h"
#include "RaCGlintProductDB.h"
#include "RaCMyAvatar.h"
#include "RaCRenderStatic.h"
#include "RaCUIEventProcess.h"
#include "RaGameCalls.h"
#include "RaUICalls.h"
#include "RaUIClassRecords.h"
#include "SbTableWriter.h"
#include "WQMsgList.h"

#include "TestSupport/RaTestEngine.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{
// The in-game control on the recording engine, without a page.
class RaShopResetControl : public RaCGameControl
{
};
} // namespace

// The premium shop manager's rows: the creation entry makes the one manager and the deletion entry
// removes it; each landed row reaches its operation; without a manager the rows answer as for an
// empty one (no trade alarm: -1). The shop's four lists are bound to their records.
TEST(RaGameEngineDX9UICalls, TheGlintShopRowsReachTheManager)
{
    RaUICALLS &c = g_RaUICalls;
    // These checks run before the creation row and need no manager left over from another test,
    // because the manager is one process-wide object. The two calls that write are made here as
    // well, to show that they return without one.
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrIsShopOpen());
    EXPECT_EQ(-1, c.pfnRaCGlintItemShopMgrGetPendingTradeAlarmId());
    EXPECT_EQ(nullptr, c.pfnRaCGlintItemShopMgrFindProduct(1));
    c.pfnRaCGlintItemShopMgrSetShopOpen(1); // nothing
    c.pfnRaCGlintItemShopMgrAddTease(nullptr);

    // The row hands the manager out as an untyped pointer. It is kept to the end of the test,
    // because the deletion row takes the same pointer back.
    void *made = c.pfnRaCGlintItemShopMgrCreate();
    ASSERT_NE(nullptr, made);
    RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
    ASSERT_EQ(made, shop);
    // Reduces a list to its entry ids in list order, so one comparison checks content, order and
    // length together. Presents and teases both keep their id in entryID, whatever field the
    // message carried it in.
    const auto ids = [](const std::vector<RaGlintShopBoxEntry> &list) {
        std::vector<int> out;
        for (const RaGlintShopBoxEntry &e : list)
            out.push_back(e.entryID);
        return out;
    };

    // The marks and values.
    c.pfnRaCGlintItemShopMgrSetShopOpen(1);
    EXPECT_EQ(1, shop->IsShopOpen());
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsShopOpen());
    // Mark 0 is the open shop and mark 1 the pending request. They are independent: with only the
    // shop set open they read 1 and 0, and mark 1 follows once the request is set pending.
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsOpenMark(0));
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrIsOpenMark(1));
    c.pfnRaCGlintItemShopMgrSetRequestPending(1);
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsRequestPending());
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsOpenMark(1));
    // Clears both marks, not just the one in its name, so the request set pending above must read
    // 0 as well.
    c.pfnRaCGlintItemShopMgrClearShopOpen();
    EXPECT_EQ(0, shop->IsShopOpen());
    EXPECT_EQ(0, shop->IsRequestPending());
    c.pfnRaCGlintItemShopMgrSetLastGlintRemain(33);
    EXPECT_EQ(33, c.pfnRaCGlintItemShopMgrGetLastGlintRemain());
    c.pfnRaCGlintItemShopMgrSetPendingTradeAlarmId(8);
    EXPECT_EQ(8, c.pfnRaCGlintItemShopMgrGetPendingTradeAlarmId());
    auto *main = new RaCFrameCommon;
    // The frame belongs to the test and is on no page. The manager's pointer is set back to null
    // before the frame is destroyed, so the manager never holds a frame that is gone.
    shop->SetMainFrame(main);
    EXPECT_EQ(main, c.pfnRaCGlintItemShopMgrGetMainFrame());
    shop->SetMainFrame(nullptr);
    MIBase2D *node = RaOpaqueNode(main);
    node->Destroy();
    node->Release();

    // The lists of the received messages, and single records at the front.
    WQMsgList<SBMSG::GLINT_PRODUCT_PRESENT_BOX> box;
    // The list numbers used with IsListLoaded can be read off the calls below: 0 is the new
    // presents, 2 the present history with the given flag 1, 3 the teases and 4 the Glint history.
    box.resize(2);
    box[0].idPresent = 5;
    box[1].idPresent = 6;
    c.pfnRaCGlintItemShopMgrSetPresentBox(&box);
    EXPECT_EQ((std::vector<int>{5, 6}), ids(shop->GetNewPresents()));
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsListLoaded(0));
    // The box now holds two records with id 5, since the add does not refuse a duplicate. The
    // remove then takes out one of them and not both: of the ids 5, 6 and 5 there remain 6 and,
    // after it, 5.
    c.pfnRaCGlintItemShopMgrAddPresentBox(&box[0]);
    c.pfnRaCGlintItemShopMgrRemovePresentBox(5);
    EXPECT_EQ((std::vector<int>{6, 5}), ids(shop->GetNewPresents()));
    // An opened present is entered in history 0, which is separate from the given presents in
    // history 1.
    c.pfnRaCGlintItemShopMgrOpenPresent(6);
    EXPECT_EQ((std::vector<int>{6}), ids(shop->GetPresentHistory(0)));
    WQMsgList<SBMSG::GLINT_PRODUCT_HISTORY> given;
    given.resize(1);
    given[0].idPresent = 11;
    // The same record is reused with a new id after each call. The result 12, 11 is possible only
    // because the manager copied the record; had it kept a pointer to this list, the 11 would have
    // turned into 12.
    c.pfnRaCGlintItemShopMgrSetPresentHistory(&given, 1);
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsListLoaded(2));
    given[0].idPresent = 12;
    // The given flag is the last argument here but the first one in the remove row, and both are
    // plain numbers, so the compiler would not notice a swap.
    c.pfnRaCGlintItemShopMgrAddPresentHistory(&given[0], 1);
    EXPECT_EQ((std::vector<int>{12, 11}), ids(shop->GetPresentHistory(1)));
    c.pfnRaCGlintItemShopMgrRemovePresentHistory(1, 11); // the given flag, then the id
    EXPECT_EQ((std::vector<int>{12}), ids(shop->GetPresentHistory(1)));
    WQMsgList<SBMSG::GLINT_TEASE_HISTORY> teases;
    teases.resize(1);
    teases[0].idTease = 21;
    c.pfnRaCGlintItemShopMgrSetTeaseHistory(&teases);
    // From 21 the list grows to two records with 22 added, and removing 21 leaves 22 alone. As
    // above, changing the test's record does not change the stored one.
    teases[0].idTease = 22;
    c.pfnRaCGlintItemShopMgrAddTease(&teases[0]);
    c.pfnRaCGlintItemShopMgrRemoveTease(21);
    EXPECT_EQ((std::vector<int>{22}), ids(shop->GetTeaseHistory()));
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsListLoaded(3));
    WQMsgList<SBMSG::GLINT_HISTORY> glint;
    glint.resize(1);
    glint[0].eventDate = 1;
    c.pfnRaCGlintItemShopMgrSetGlintHistory(&glint);
    glint[0].eventDate = 2;
    c.pfnRaCGlintItemShopMgrAddGlintHistory(&glint[0]);
    // Glint history records are told apart here by their date: 1 came with the list and 2 was
    // added later, so a 2 at index 0 shows that the new record went in before the old one.
    ASSERT_EQ(2, shop->GetGlintHistoryCount());
    EXPECT_EQ(2, shop->GetGlintHistory()[0].eventDate) << "at the front";
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrIsListLoaded(4));
    c.pfnRaCGlintItemShopMgrSetPresentBox(nullptr); // nothing
    // The reset takes back the loaded marks as well as the records. A list that is merely empty
    // could still count as loaded, so the two are checked separately.
    c.pfnRaCGlintItemShopMgrReset();
    for (int list = 0; list < 5; ++list)
        EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrIsListLoaded(list)) << list;
    EXPECT_EQ(0, shop->GetNewPresentCount());

    // Products: none of these is in the (empty) product table; the lists are rebuilt all the same.
    WQMsgList<SBMSG::GLINT_PRODUCT> products;
    products.resize(1);
    // The server's record alone does not make a product. Id 3 has no row in the product table, so
    // the list counts as loaded while the lookup still finds nothing.
    products[0].productID = 3;
    c.pfnRaCGlintItemShopMgrSetProductList(&products);
    EXPECT_EQ(1, shop->IsProductListLoaded());
    // The alarm id was set to 8 near the top. After the reset and the new product list it is back
    // at -1, the value for no alarm.
    EXPECT_EQ(-1, c.pfnRaCGlintItemShopMgrGetPendingTradeAlarmId());
    EXPECT_EQ(nullptr, c.pfnRaCGlintItemShopMgrFindProduct(3));
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrGetGlintBalance());
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrGetBalance(1));

    // The character information's flags through the game calls: notices answered once.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetGlintShopFlags);
    // The values alternate, so a row that took its neighbour's flag by mistake would give the
    // opposite answer.
    const int32_t flags[7] = {1, 0, 1, 0, 1, 0, 1};
    g_RaGameCalls.pfnSetGlintShopFlags(flags);
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrTakePurchaseNotice());
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrTakePurchaseNotice());
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrTakePresentNotice());
    // The loaded marks are not the flags copied in order. On the manager reset above, the flags 1,
    // 0, 1, 0, 1, 0, 1 give 0, 1, 0, 1, 1 for lists 0 to 4, so anyone changing the flags must work
    // these values out again.
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1, 1}),
              (std::vector<int>{shop->IsListLoaded(0), shop->IsListLoaded(1), shop->IsListLoaded(2),
                                shop->IsListLoaded(3), shop->IsListLoaded(4)}));

    c.pfnRaCGlintItemShopMgrDelete(made);
    EXPECT_EQ(nullptr, RaCGlintItemShopMgr::GetSingletonPtr());
    // With a manager these same flags set the purchase notice and marked list 1 as loaded. Both
    // read 0 below, so nothing was stored for a later manager to pick up.
    g_RaGameCalls.pfnSetGlintShopFlags(flags); // no manager: nothing
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrTakePurchaseNotice());
    EXPECT_EQ(0, c.pfnRaCGlintItemShopMgrIsListLoaded(1));

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGlintItemShopGlintHandleList", &RaCGlintItemShopGlintHandleList::s_Class},
                 {"RaCGlintItemShopPurchaseList", &RaCGlintItemShopPurchaseList::s_Class},
                 {"RaCGlintItemShopUsingItemList", &RaCGlintItemShopUsingItemList::s_Class},
                 {"RaCGlintItemShopTakePresentList", &RaCGlintItemShopTakePresentList::s_Class}};
    for (const auto &b : bound)
    {
        ExpectBoundOnce(b.name, b.record);
        // The names in the two tables are separate strings and may have different addresses, so
        // they are compared by content. The base name is checked at each entry that carries the
        // class name.
        for (const RaUICLASSRECORD &listed : g_RaUIClassRecords)
            if (std::strcmp(listed.pszClassName, b.name) == 0)
            {
                EXPECT_STREQ("MListBox", listed.pszBaseName) << b.name;
            }
    }
}

// The own avatar's premium effects in use through the game calls: its list, null for another object.
TEST(RaGameEngineDX9UICalls, TheEffectsInUseAreTheOwnAvatars)
{
    // Asserted rather than expected, because the next lines call through this pointer and a null
    // one would crash the whole test program.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetUsingGlintEffectList);
    RaCMyAvatar avatar;
    EXPECT_EQ(avatar.GetUsingGlintEffectList(), g_RaGameCalls.pfnGetUsingGlintEffectList(&avatar));
    // The comparison above would also hold if both sides were null, so the list itself must be
    // shown to exist.
    EXPECT_NE(nullptr, g_RaGameCalls.pfnGetUsingGlintEffectList(&avatar));
    // A plain object has no such list. The row has to tell the two apart by the object it is
    // given, because both calls pass just a pointer.
    RaCObject other;
    EXPECT_EQ(nullptr, g_RaGameCalls.pfnGetUsingGlintEffectList(&other));
}

// The in-game control's session reset through the filled rows: the histories go, and while either
// shop mark is set the UI manager hears 246 once and both marks are cleared.
TEST(RaGameEngineDX9UICalls, TheSessionResetClosesAnOpenShopOnce)
{
    DebugCapture quiet; // the pages the reset unloads are not there
    RaUICALLS &c = g_RaUICalls;
    // -1 sets neither mark, 0 the open shop and 1 the pending request, so the expected number of
    // closing messages is 0, 1 and 1. Each turn makes its own manager and deletes it, so no mark
    // carries over to the next.
    for (int mark : {-1, 0, 1})
    {
        void *made = c.pfnRaCGlintItemShopMgrCreate();
        RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
        ASSERT_EQ(made, shop);
        // One record makes list 4 loaded with a count of 1, so the two zeros checked after the
        // reset show a real change.
        WQMsgList<SBMSG::GLINT_HISTORY> glint;
        glint.resize(1);
        shop->SetGlintHistory(glint);
        shop->SetShopOpen(mark == 0);
        shop->SetRequestPending(mark == 1);
        RaTestEngine engine;
        {
            // The control lives in an inner block and is taken off the engine before it is
            // destroyed. The engine is declared outside, so it outlives the control and its
            // recorded messages can still be read afterwards.
            RaShopResetControl control;
            control.SetID(77);
            control.SetGameEngine(&engine);
            control.ResetSessionUI();
            control.SetGameEngine(nullptr);
        }
        int closed = 0;
        // Counts just message 246 to receiver -7, the UI manager. Other messages recorded during
        // the reset do not affect the result.
        for (const RaMsgCall &m : engine.m_Messages)
            if (m.receiver == -7 && m.msg == 246)
                ++closed;
        EXPECT_EQ(mark >= 0 ? 1 : 0, closed) << "mark " << mark;
        EXPECT_EQ(0, shop->IsOpenMark(0)) << mark;
        EXPECT_EQ(0, shop->IsOpenMark(1)) << mark;
        EXPECT_EQ(0, shop->IsListLoaded(4)) << mark;
        EXPECT_EQ(0, shop->GetGlintHistoryCount()) << mark;
        c.pfnRaCGlintItemShopMgrDelete(made);
    }
}

// The main window's rows for the balances, the list tab and a shortage. They are first handed
// frames they must ignore, then the window itself, and the effect is read from which frames are
// visible and whether the window is enabled.
TEST(RaGameEngineDX9UICalls, ThePremiumShopMainWindowRowsReachTheWindow)
{
    ExpectBoundOnce("RaCGlintItemShopMainFrame", &RaCGlintItemShopMainFrame::s_Class);
    ExpectBoundOnce("RaCGlintItemShopErrorFrame", &RaCGlintItemShopErrorFrame::s_Class);
    ExpectBoundOnce("RaCGlintItemShopItemDesc", &RaCGlintItemShopItemDesc::s_Class);
    RaUICALLS &c = g_RaUICalls;
    // The window and both error frames share one root. The shortage row is handed the window
    // alone, so it has to reach the frame it shows through the page they stand on.
    auto *root = new RaCGameFrameRoot;
    auto *window = AddUINode(root, new RaCGlintItemShopMainFrame);
    auto *error = AddUINode(root, new RaCGlintItemShopErrorFrame);
    auto *box = AddUINode(root, new RaCGameError1Frame);
    {
        DebugCapture quiet; // the frames without their controls are logged
        window->InitFrame();
        error->InitFrame();
        box->InitFrame();
    }
    // Both frames are hidden after their setup, so that one becoming visible later can come only
    // from a shortage row.
    RaOpaqueNode(error)->Show(false);
    RaOpaqueNode(box)->Show(false);
    // Another window's frame, or none: nothing.
    for (RaCFrameCommon *other : {static_cast<RaCFrameCommon *>(error), static_cast<RaCFrameCommon *>(nullptr)})
    {
        // The error frame is a real frame of the wrong class, so a row that checked merely for
        // null would treat it as the main window.
        c.pfnRaCGlintItemShopMainFrameShowMoneyBalance(other, 5);
        c.pfnRaCGlintItemShopMainFrameShowGlintBalance(other, 5);
        c.pfnRaCGlintItemShopMainFrameShowListTab(other, 4);
        c.pfnRaCGlintItemShopMainFrameShowShortage(other, 0);
        c.pfnRaCGlintItemShopMainFrameShowShortage(other, 1);
    }
    // Each of these would have changed if a row had got through: tab 4 disables the window,
    // shortage 0 shows the shop's error frame and shortage 1 the common error box.
    EXPECT_TRUE(RaOpaqueNode(window)->IsEnabled());
    EXPECT_FALSE(RaOpaqueNode(error)->IsVisible());
    EXPECT_FALSE(RaOpaqueNode(box)->IsVisible());
    // The window's: Glint short shows the shop's own error frame, money short the first error box.
    c.pfnRaCGlintItemShopMainFrameShowShortage(window, 0);
    // Shortage 0 is tried first, while the other box is still hidden. Nothing hides the frames
    // again, so in the reverse order the second line could not hold.
    EXPECT_TRUE(RaOpaqueNode(error)->IsVisible());
    EXPECT_FALSE(RaOpaqueNode(box)->IsVisible());
    {
        DebugCapture quiet;
        c.pfnRaCGlintItemShopMainFrameShowShortage(window, 1);
    }
    EXPECT_TRUE(RaOpaqueNode(box)->IsVisible());
    c.pfnRaCGlintItemShopMainFrameShowListTab(window, 4);
    EXPECT_FALSE(RaOpaqueNode(window)->IsEnabled()) << "disabled while the info body shows";

    // The window is finished while it and the frames around it still exist. The frames were handed
    // to the tree, so afterwards the test destroys and releases the root alone.
    window->FinishFrame();
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}

// The premium shop dialogs' rows: the process's, the manager's, the main window's and the confirm
// box's reach the dialog they are handed (another frame or none: nothing); the process's answer to
// a product present shows the result in the small dialog with its own copy of the product.
TEST(RaGameEngineDX9UICalls, ThePremiumShopDialogRowsReachTheDialogs)
{
    for (const auto &[name, record] : std::initializer_list<std::pair<const char *, const MClassRecord *>>{
             {"RaCGlintItemShopSetupSmall", &RaCGlintItemShopSetupSmall::s_Class},
             {"RaCGlintItemShopSetupSmallMessage", &RaCGlintItemShopSetupSmallMessage::s_Class},
             {"RaCGlintItemShopSetupSmallRequest", &RaCGlintItemShopSetupSmallRequest::s_Class},
             {"RaCGlintItemShopSetupSmallConfirm", &RaCGlintItemShopSetupSmallConfirm::s_Class},
             {"RaCGlintItemShopSetupSmallRadio", &RaCGlintItemShopSetupSmallRadio::s_Class},
             {"RaCGlintItemShopSetupLarge", &RaCGlintItemShopSetupLarge::s_Class},
             {"RaCGlintItemShopSetupLargeRadio", &RaCGlintItemShopSetupLargeRadio::s_Class}})
        ExpectBoundOnce(name, record);
    RaUICALLS &c = g_RaUICalls;
    DebugCapture log; // the dialogs without their pictures and buttons, the process without its windows
    // Product 7 of the premium table, on sale marked (list 0).
    g_RaCGlintProductDB.Reload();
    {
        // One row of the product table: the id 7, a code, the name "Crown", two more texts and
        // three numbers. The name is what the dialog must still show at the end of the test. This
        // writer is a different object from the message list of the same name below.
        SbTableWriter products;
        products.AddInt(7).AddCharString("code").AddWordString(u"Crown").AddWordString(u"s");
        products.AddWordString(u"d").AddInt(0).AddInt(0).AddInt(0).EndRow();
        const std::string plain = products.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCGlintProductDB.LoadRows(RaCGlintProductDB::TABLE_PRODUCTS, bytes,
                                                  RaCGlintProductDB::GetFileName(RaCGlintProductDB::TABLE_PRODUCTS)));
    }
    void *made = c.pfnRaCGlintItemShopMgrCreate();
    RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
    ASSERT_NE(nullptr, shop);
    WQMsgList<SBMSG::GLINT_PRODUCT> products;
    // The server's record gives the price of 300 and the table row the name, both joined by id 7.
    // Without the row loaded above, the lookup asserted below would find nothing.
    products.resize(1);
    products[0].productID = 7;
    products[0].productPrice = 300;
    products[0].dp_option = 1;
    shop->SetProductList(products);
    ASSERT_NE(nullptr, shop->FindProduct(7));

    auto *root = new RaCGameFrameRoot;
    // Gives the control its id before putting it into the tree. The dialogs know their boxes by
    // these ids.
    const auto add = [](MIBase2D *parent, auto *object, int32_t id) {
        RaOpaqueNode(object)->SetControlID(id);
        return AddUINode(parent, object);
    };
    auto *small = AddUINode(root, new RaCGlintItemShopSetupSmall);
    auto *request = AddUINode(small, new RaCGlintItemShopSetupSmallRequest);
    auto *name = add(request, new RaCCustomEditBox, RaCGlintItemShopSetupSmallRequest::ID_NAME);
    auto *phone = add(request, new RaCCustomEditBox, RaCGlintItemShopSetupSmallRequest::ID_PHONE);
    auto *confirm = AddUINode(small, new RaCGlintItemShopSetupSmallConfirm);
    auto *before = add(confirm, new RaCCustomEditBox, RaCGlintItemShopSetupSmallConfirm::ID_BEFORE);
    auto *after = add(confirm, new RaCCustomEditBox, RaCGlintItemShopSetupSmallConfirm::ID_AFTER);
    auto *text = add(confirm, new RaCCustomEditBox, RaCGlintItemShopSetupSmallConfirm::ID_TEXT);
    auto *large = AddUINode(root, new RaCGlintItemShopSetupLarge);
    auto *recipient = add(large, new RaCCustomEditBox, RaCGlintItemShopSetupLarge::ID_RECIPIENT);
    auto *number = add(large, new RaCCustomEditBox, RaCGlintItemShopSetupLarge::ID_PHONE);
    MIBase2D *book = add(large, new RaCRenderStatic, RaCGlintItemShopSetupLarge::ID_PHONE_BOOK);
    // The setup runs after all panels and boxes are in place, since the dialogs can find only what
    // is already in the tree.
    small->InitFrame();
    large->InitFrame();

    // Id 9 is neither in the product table nor in the manager's list, so a dialog that answers 9
    // can have it from this entry alone.
    RaGlintProductEntry entry;
    entry.productID = 9;
    entry.priceType = 1;
    // Each dialog's rows are tried on the other dialog. The two are the likeliest to be mixed up,
    // since both take a product and a recipient.
    for (RaCFrameCommon *other : {static_cast<RaCFrameCommon *>(large), static_cast<RaCFrameCommon *>(nullptr)})
    {
        c.pfnRaCGlintItemShopSetupSmallSetPage(other, 6);
        c.pfnRaCGlintItemShopSetupSmallSetProduct(other, &entry, 3);
        c.pfnRaCGlintItemShopSetupSmallSetMessage(other, "abc");
        c.pfnRaCGlintItemShopSetupSmallSetRecipient(other, "Bob", "00000001");
        c.pfnRaCGlintItemShopSetupSmallConfirmBuy(other);
    }
    for (RaCFrameCommon *other : {static_cast<RaCFrameCommon *>(small), static_cast<RaCFrameCommon *>(nullptr)})
    {
        c.pfnRaCGlintItemShopSetupLargeSetMode(other, 1);
        c.pfnRaCGlintItemShopSetupLargeSetProduct(other, &entry, 3);
        c.pfnRaCGlintItemShopSetupLargeSetRecipient(other, "Bob", "00000001");
        c.pfnRaCGlintItemShopSetupLargeSetRecipientReadOnly(other, 1);
        c.pfnRaCGlintItemShopSetupLargeEnablePhoneBook(other, 0);
    }
    // These are the dialogs' starting values: mode 0, product -1, empty boxes and the phone book
    // enabled. One row writing to the wrong dialog would change at least one of them.
    EXPECT_EQ(0, small->GetMode());
    EXPECT_EQ(-1, small->GetProductId());
    EXPECT_EQ(0, large->GetMode());
    EXPECT_EQ(-1, large->GetProductId());
    EXPECT_EQ(0, text->GetWideLength());
    EXPECT_EQ(0, recipient->GetWideLength());
    EXPECT_TRUE(book->IsEnabled());
    EXPECT_FALSE(RaOpaqueNode(recipient)->TestStyle(0x20000));
    EXPECT_EQ(std::string::npos, log.Text().find("nothing bought")) << "no dialog's purchase reached";

    // The small dialog's rows; the confirm box's purchase before a product is shown buys nothing.
    c.pfnRaCGlintItemShopSetupSmallSetPage(small, 6);
    EXPECT_EQ(6, small->GetMode());
    // No product has been set yet, so the purchase stops and says so in the log. The log line is
    // the evidence in both directions: present here, absent once a product is shown.
    c.pfnRaCGlintItemShopSetupSmallConfirmBuy(small);
    EXPECT_NE(std::string::npos, log.Text().find("nothing bought"));
    // The log must be emptied here, or the search after the next purchase would find this old
    // line.
    log.Reset();
    c.pfnRaCGlintItemShopSetupSmallSetProduct(small, &entry, 3);
    EXPECT_EQ(9, small->GetProductId());
    EXPECT_EQ(3, small->GetEntryId());
    ASSERT_NE(nullptr, small->GetShownProduct());
    EXPECT_NE(&entry, small->GetShownProduct()) << "a copy";
    // The boxes are checked by their length. The "abc" handed to the wrong frames above would have
    // left 3 characters, while "abcd" gives 4.
    c.pfnRaCGlintItemShopSetupSmallSetMessage(small, "abcd");
    EXPECT_EQ(4, text->GetWideLength());
    c.pfnRaCGlintItemShopSetupSmallSetBalanceChange(small, 123456, -7);
    EXPECT_EQ(6, before->GetWideLength()) << "123456: no marker lives here to group it";
    // The new balance "-7" counts 2 characters, since the minus sign is one of them.
    EXPECT_EQ(2, after->GetWideLength());
    c.pfnRaCGlintItemShopSetupSmallSetRecipient(small, "Bob", "00000001");
    EXPECT_EQ("Bob", small->GetRecipientName());
    EXPECT_EQ("00000001", small->GetRecipientPhone());
    EXPECT_EQ(3, name->GetWideLength());
    EXPECT_EQ(8, phone->GetWideLength());
    c.pfnRaCGlintItemShopSetupSmallConfirmBuy(small);
    EXPECT_EQ(std::string::npos, log.Text().find("nothing bought")) << "a product is shown";

    // The large dialog's rows.
    c.pfnRaCGlintItemShopSetupLargeSetMode(large, 1);
    EXPECT_EQ(1, large->GetMode());
    c.pfnRaCGlintItemShopSetupLargeSetProduct(large, &entry, 3);
    EXPECT_EQ(9, large->GetProductId());
    // The last argument means different things in the two dialogs: the small one keeps the 3 as
    // its entry id, the large one as its tease id.
    EXPECT_EQ(3, large->GetTeaseId());
    c.pfnRaCGlintItemShopSetupLargeSetRecipient(large, "Bobby", "12345678");
    EXPECT_EQ(5, recipient->GetWideLength());
    EXPECT_EQ(8, number->GetWideLength());
    // The row sets style bit 0x20000 on both boxes, the name and the number. The name box was
    // checked above to start without it.
    c.pfnRaCGlintItemShopSetupLargeSetRecipientReadOnly(large, 1);
    EXPECT_TRUE(RaOpaqueNode(recipient)->TestStyle(0x20000));
    EXPECT_TRUE(RaOpaqueNode(number)->TestStyle(0x20000));
    c.pfnRaCGlintItemShopSetupLargeEnablePhoneBook(large, 0);
    EXPECT_FALSE(book->IsEnabled());

    // The process's product present answer: the large dialog hidden, the small one in mode 9 with a
    // copy of the manager's product, which outlives the next product list.
    {
        // Gives the message process a control whose page is the test's root, so that it can find
        // both dialogs there. The derived destructor runs before the base one, so the base class
        // already finds the pointer null and leaves the root alone.
        struct Control : RaCControl
        {
            explicit Control(RaCFrameRoot *frameRoot)
            {
                m_pFrameRoot = frameRoot;
            }
            ~Control() override
            {
                m_pFrameRoot = nullptr; // the test's to destroy
            }
        } control(root);
        // The test owns the process the row creates. It is declared after the control and is
        // therefore destroyed first, while the control it points to still exists.
        std::unique_ptr<RaCUIEventProcess> process(c.pfnRaCGlintItemShopEventProcessCreate());
        process->SetGameControl(&control);
        // The large dialog is shown on purpose, so that finding it hidden afterwards proves the
        // answer closed it.
        RaOpaqueNode(large)->Show(true);
        // The answer carries the id 7 and the Glint, not the product itself, so the process has to
        // look the product up in the manager. That is why the manager had to be filled first.
        SbReceived<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS> answer;
        answer->productID = 7;
        answer->glint = 50;
        process->ProcessMessage(answer.Get());
    }
    EXPECT_FALSE(RaOpaqueNode(large)->IsVisible());
    EXPECT_TRUE(RaOpaqueNode(small)->IsVisible());
    EXPECT_EQ(9, small->GetMode());
    EXPECT_EQ(7, small->GetProductId());
    const RaGlintProductEntry *shown = small->GetShownProduct();
    ASSERT_NE(nullptr, shown);
    EXPECT_NE(shop->FindProduct(7), shown);
    // The new list has only product 8, so the manager drops the record of product 7. A dialog that
    // had kept the manager's pointer would now read a record that is gone; its own copy still has
    // the name from the table and the price of 300 from the message.
    products[0].productID = 8;
    shop->SetProductList(products);
    EXPECT_EQ(nullptr, shop->FindProduct(7));
    EXPECT_EQ(std::string("Crown"), shown->name);
    EXPECT_EQ(300, shown->price);

    small->FinishFrame();
    large->FinishFrame();
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    c.pfnRaCGlintItemShopMgrDelete(made);
    // Product 7 was loaded into a global table, so the table is reloaded before another test uses
    // it.
    g_RaCGlintProductDB.Reload();
}

// The info body's rows: the process's charge result and list refresh, the game control's dropping of
// the charge page and its opening of the charge result, and the windows' tab, each on the body it is
// handed (another frame or none: nothing).
TEST(RaGameEngineDX9UICalls, ThePremiumInfoBodyRowsReachTheBody)
{
    for (const auto &[name, record] : std::initializer_list<std::pair<const char *, const MClassRecord *>>{
             {"RaCGlintItemShopInfoBody", &RaCGlintItemShopInfoBody::s_Class},
             {"RaCGlintItemShopInfoAccount", &RaCGlintItemShopInfoAccount::s_Class},
             {"RaCGlintItemShopInfoGlint", &RaCGlintItemShopInfoGlint::s_Class},
             {"RaCGlintItemShopInfoChargeNotice", &RaCGlintItemShopInfoChargeNotice::s_Class},
             {"RaCGlintItemShopInfoChargeTabBody", &RaCGlintItemShopInfoChargeTabBody::s_Class},
             {"RaCGlintItemShopInfoListBody", &RaCGlintItemShopInfoListBody::s_Class},
             {"RaCGlintItemShopInfoPurchaseResult", &RaCGlintItemShopInfoPurchaseResult::s_Class},
             {"RaCGlintItemShopInfoPresentTabBody", &RaCGlintItemShopInfoPresentTabBody::s_Class}})
        ExpectBoundOnce(name, record);
    using Browser = RaCountedBrowser;
    // The factory is shared by all info bodies, so it is replaced before the first page opens and
    // set back at the end. The counting browser takes the place of a real one.
    RaCGlintItemShopInfoBody::SetBrowserFactory(&RaCountedBrowser::Make);
    RaUICALLS &c = g_RaUICalls;
    DebugCapture log;
    // The charge page opens only on the web base of the install's "charge" file, which the manager
    // reads from the working folder when it is made.
    ScratchDir dir;
    // With a null buffer getcwd allocates the path itself, which is why it is freed with std::free
    // below. The path is needed to get back, because the working folder belongs to the whole
    // process.
    char *folder = getcwd(nullptr, 0);
    ASSERT_EQ(0, chdir(dir.Path().c_str()));
    if (FILE *fp = std::fopen("charge", "w"))
    {
        std::fputs("http://127.0.0.1/charge?", fp);
        std::fclose(fp);
    }
    // The manager has to be made between the two folder changes: after the file is written, and
    // before the test returns to its old folder.
    void *made = c.pfnRaCGlintItemShopMgrCreate();
    EXPECT_EQ(0, chdir(folder));
    std::free(folder);
    ASSERT_NE(nullptr, RaCGlintItemShopMgr::GetSingletonPtr());

    auto *root = new RaCGameFrameRoot;
    auto *body = AddUINode(root, new RaCGlintItemShopInfoBody);
    auto *other = AddUINode(root, new RaCGlintItemShopSetupLarge);
    auto *area = AddUINode(body, new RaCRenderStatic);
    RaOpaqueNode(area)->SetControlID(RaCGlintItemShopInfoBody::ID_BROWSER_AREA);
    // The result panel hangs under the browser area and the list directly under the body. The two
    // assertions after the setup show that the body finds its panels at either depth.
    auto *result = AddUINode(area, new RaCGlintItemShopInfoPurchaseResult);
    auto *added = AddUINode(result, new RaCCustomEditBox);
    RaOpaqueNode(added)->SetControlID(RaCGlintItemShopInfoPurchaseResult::ID_ADDED);
    auto *list = AddUINode(body, new RaCGlintItemShopInfoListBody);
    body->InitFrame();
    ASSERT_EQ(result, body->GetPanel(RaCGlintItemShopInfoBody::PANEL_CHARGE_RESULT));
    ASSERT_EQ(list, body->GetPanel(RaCGlintItemShopInfoBody::PANEL_LIST));

    for (RaCFrameCommon *wrong : {static_cast<RaCFrameCommon *>(other), static_cast<RaCFrameCommon *>(nullptr)})
    {
        c.pfnRaCGlintItemShopInfoBodySetView(wrong, 2);
        c.pfnRaCGlintItemShopInfoBodyShowChargeResult(wrong, 50);
        c.pfnRaCGlintItemShopInfoBodyRefreshList(wrong, 3);
        c.pfnRaCGlintItemShopInfoBodyDropWebPage(wrong);
    }
    // Neither a tab nor a browser may have come from the wrong frames. View 2 would have left its
    // mark on both, as the next calls show.
    EXPECT_EQ(RaCGlintItemShopInfoBody::NO_TAB, body->GetCurrentTab());
    EXPECT_EQ(0, Browser::Made());

    // The charge page, then the game control's order when the page closed itself.
    c.pfnRaCGlintItemShopInfoBodySetView(body, 2);
    EXPECT_EQ(2, body->GetCurrentTab());
    // The count goes up to 1 with the page and back to 0 when it is dropped, so it tells the
    // browsers alive and not all those ever made. The 1 also depends on the "charge" file having
    // been read.
    EXPECT_EQ(1, Browser::Made());
    c.pfnRaCGlintItemShopInfoBodyDropWebPage(body);
    EXPECT_EQ(0, Browser::Made());
    // The body must forget the browser as well as destroy it, or the next change of tab would work
    // on one that is gone.
    EXPECT_EQ(nullptr, body->GetBrowser());
    c.pfnRaCGlintItemShopInfoBodySetView(body, 3);
    EXPECT_EQ(3, body->GetCurrentTab());
    EXPECT_EQ(0, Browser::Made());
    // The Glint added, "123456", from a balance of 0 without the avatar's record.
    c.pfnRaCGlintItemShopInfoBodyShowChargeResult(body, 123456);
    EXPECT_EQ(6, added->GetWideLength());
    // The number picks the kind of list: 3 gives the box and 0 the Glint history. Two different
    // numbers are used so that the second call has to change what the first one set.
    c.pfnRaCGlintItemShopInfoBodyRefreshList(body, 3);
    EXPECT_EQ(RaCGlintItemShopInfoListBody::TYPE_BOX, list->GetListType());
    c.pfnRaCGlintItemShopInfoBodyRefreshList(body, 0);
    EXPECT_EQ(RaCGlintItemShopInfoListBody::TYPE_GLINT, list->GetListType());

    // The page goes first, while the manager and the browser factory it worked with are still in
    // place.
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    c.pfnRaCGlintItemShopMgrDelete(made);
    RaCGlintItemShopInfoBody::SetBrowserFactory(nullptr);
}
