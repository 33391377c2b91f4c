// The rows of the held-item list, the item descriptions and status tooltip, the inventory and the
// item notices (Wiring/RaUICallsHeldItems.cpp, RaUICallsItemDesc.cpp, RaUICallsItemStatus.cpp,
// RaUICallsInventory.cpp, RaUICallsItemNotices.cpp).
#include "RaGameEngineDX9TestUtil.h"

#include "DecryptManager.h"
#include "KoStr.h"
#include "RaCGameBeitemReinStoneDescFrame.h"
#include "RaCGameCrystalMenuFrame.h"
#include "RaCGameError2Frame.h"
#include "RaCGameGlintUseReqFrame.h"
#include "RaCGameInvenFrame.h"
#include "RaCGameInvenMenuFrame.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCGameItemDropCateFrame.h"
#include "RaCGameOptionFrame.h"
#include "RaCGameOtherItemDescFrame.h"
#include "RaCGameRandomBoxFrame.h"
#include "RaCHeldItemList.h"
#include "RaCItemDB.h"
#include "RaCItemDescData.h"
#include "RaCItemInventory.h"
#include "RaCObtainedItemQueue.h"
#include "RaCRenderItemDesc.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaITEMINFO.h"
#include "RaUICalls.h"
#include "RaUIClassRecords.h"
#include "RaUIClassRegistry.h"
#include "SbTableWriter.h"
#include "WQMsgList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The in-game control holding the description record its creation entry made, as after its start.
class ItemStatusControl : public PagedGameControl
{
  public:
    ItemStatusControl()
    {
        m_pSingletons[SGL_ITEMDESCDATA] = g_RaUICalls.pfnRaCItemDescDataCreate();
    }
};
} // namespace

// The in-game control makes the held-item list through its entry (active and empty), makes it
// inactive at its finish and deletes it.
TEST(RaGameEngineDX9UICalls, TheHeldItemListIsMadeClearedAndDeletedThroughItsRows)
{
    ASSERT_NE(nullptr, g_RaUICalls.pfnRaCHeldItemListCreate);
    ASSERT_NE(nullptr, g_RaUICalls.pfnRaCHeldItemListClear);
    ASSERT_NE(nullptr, g_RaUICalls.pfnRaCHeldItemListDelete);
    void *made = g_RaUICalls.pfnRaCHeldItemListCreate();
    auto *list = static_cast<RaCHeldItemList *>(made);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(list, RaCHeldItemList::GetInstance());
    EXPECT_EQ(1, list->IsActive());
    EXPECT_EQ(0u, list->GetCount());
    g_RaUICalls.pfnRaCHeldItemListClear();
    EXPECT_EQ(0, list->IsActive());
    g_RaUICalls.pfnRaCHeldItemListDelete(made);
    EXPECT_EQ(nullptr, RaCHeldItemList::GetInstance());
    g_RaUICalls.pfnRaCHeldItemListClear(); // without a list: nothing
}

// The item description rows: the record made, cleared and deleted through its entries, its stone
// question, and an item's name and description by its wire reference; the six classes bound to
// their records, the status tooltip's remaining-time part as a tooltip frame.
TEST(RaGameEngineDX9UICalls, TheItemDescriptionRowsReachTheirOperations)
{
    ASSERT_EQ(nullptr, g_pItemDescData);
    void *made = g_RaUICalls.pfnRaCItemDescDataCreate();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, g_pItemDescData);
    EXPECT_EQ(0, UICallRaCItemDescDataHasStone());
    RaITEMINFO item;
    item.itemCate = 2;
    item.itemType = 20;
    item.stoneSlot[4] = 9;
    g_pItemDescData->SetItemDescData(&item, 2, 14, 17);
    g_pItemDescData->SetAuctionText("soon");
    EXPECT_EQ(1, UICallRaCItemDescDataHasStone()) << "the described item's slots";
    UICallRaCItemDescDataClear();
    EXPECT_EQ(0, UICallRaCItemDescDataHasStone());
    EXPECT_EQ(16, g_pItemDescData->m_nContext);
    EXPECT_EQ("", g_pItemDescData->GetAuctionText());
    g_RaUICalls.pfnRaCItemDescDataDelete(made);
    EXPECT_EQ(nullptr, g_pItemDescData);
    EXPECT_EQ(0, UICallRaCItemDescDataHasStone()) << "no record: no stone";
    UICallRaCItemDescDataClear();

    SbTableWriter belongings;
    belongings.AddInt(20).AddCharString("code").AddWordString(u"Sword ").AddWordString(u"Sharp");
    for (int i = 0; i < 13; ++i)
        belongings.AddInt(0);
    belongings.EndRow();
    LoadItemRows(RaCItemDB::TABLE_BELONGINGS, belongings);
    SBMSG::ITEM_REF_EX ref{};
    ref.head = RaPackItemRef(2, 20);
    ref.value = 77;
    KoStr name("old");
    KoStr desc("old");
    UICallRaCItemDescTextGetItemNameAndDesc(&ref, &name, &desc);
    EXPECT_STREQ("Sword", name.CStr());
    EXPECT_STREQ("Sharp", desc.CStr());
    // A kind the wire reference does not carry: both texts empty.
    ref.head = RaPackItemRef(7, 20);
    UICallRaCItemDescTextGetItemNameAndDesc(&ref, &name, &desc);
    EXPECT_STREQ("", name.CStr());
    EXPECT_STREQ("", desc.CStr());
    UICallRaCItemDescTextGetItemNameAndDesc(nullptr, &name, nullptr);
    g_RaCItemDB.Reload();

    // Each class's base is the one the core's list names.
    const struct
    {
        const char *name;
        const MClassRecord *record;
        const char *baseName;
        const MClassRecord *base;
    } bound[] = {
        {"RaCGameItemDescFrame", &RaCGameItemDescFrame::s_Class, "RaCCustomToolTip", &RaCCustomToolTip::s_Class},
        {"RaCGameBeItemDescFrame", &RaCGameBeItemDescFrame::s_Class, "RaCFrameCommon", &RaCFrameCommon::s_Class},
        {"RaCGameOtherItemDescFrame", &RaCGameOtherItemDescFrame::s_Class, "RaCFrameCommon", &RaCFrameCommon::s_Class},
        {"RaCGameSpRewardItemDescFrame", &RaCGameSpRewardItemDescFrame::s_Class, "RaCFrameCommon",
         &RaCFrameCommon::s_Class},
        {"RaCGameRemainTimeFrame", &RaCGameRemainTimeFrame::s_Class, "RaCFrameCommon", &RaCFrameCommon::s_Class},
        {"RaCGameItemRemainTimeDescFrame", &RaCGameItemRemainTimeDescFrame::s_Class, "RaCCustomToolTip",
         &RaCCustomToolTip::s_Class}};
    for (const auto &b : bound)
    {
        const MClassRecord *record = nullptr;
        for (const RaUICLASSBINDING *row = g_RaUIClassBindings; row->szClassName; ++row)
            if (std::strcmp(row->szClassName, b.name) == 0)
                record = row->pRecord;
        EXPECT_EQ(b.record, record) << b.name;
        EXPECT_EQ(b.base, b.record->base) << b.name;
        int listedTimes = 0;
        for (const RaUICLASSRECORD &listed : g_RaUIClassRecords)
            if (std::strcmp(listed.pszClassName, b.name) == 0)
            {
                EXPECT_EQ(listed.dwClassID, b.record->classId) << b.name;
                EXPECT_STREQ(b.baseName, listed.pszBaseName) << b.name;
                ++listedTimes;
            }
        EXPECT_EQ(1, listedTimes) << b.name;
    }
}

// The item status tooltip's rows: ShowStatus shows the tooltip for the described item; the Ctrl key
// pins it only for an item with stones, and pinned closes it through EndHold. The classes are bound
// to the records of the class table, under the tooltip base.
TEST(RaGameEngineDX9UICalls, TheItemStatusRowsShowPinAndCloseTheTooltip)
{
    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {
        {"RaCGameItemCommonStatusDescFrame", &RaCGameItemCommonStatusDescFrame::s_Class},
        {"RaCGameItem1stStatusDescFrame", &RaCGameItem1stStatusDescFrame::s_Class},
        {"RaCGameItem2ndStatusDescFrame", &RaCGameItem2ndStatusDescFrame::s_Class},
        {"RaCGameItemEffectDescFrame", &RaCGameItemEffectDescFrame::s_Class},
        {"RaCGameItemRageDescFrame", &RaCGameItemRageDescFrame::s_Class},
        {"RaCGameItemReinstoneDescFrame", &RaCGameItemReinstoneDescFrame::s_Class},
        {"RaCGameBeitemReinStoneDescFrame", &RaCGameBeitemReinStoneDescFrame::s_Class},
    };
    for (const auto &b : bound)
    {
        ExpectBoundOnce(b.name, b.record);
        EXPECT_EQ(&RaCCustomToolTip::s_Class, b.record->base) << b.name;
    }

    ItemStatusControl control;
    ASSERT_NE(nullptr, g_pItemDescData);
    auto *root = static_cast<MIBase2D *>(control.GetFrameRoot());
    auto *tip = AddUINode(root, new RaCGameItemCommonStatusDescFrame);
    auto *stat = AddUINode(static_cast<MIBase2D *>(tip), new RaCGameItem1stStatusDescFrame);
    const RECT header = {0, 0, 200, 100};
    const RECT part = {0, 0, 200, 30};
    static_cast<MIBase2D *>(tip)->SetRect(&header);
    static_cast<MIBase2D *>(stat)->SetRect(&part);
    tip->InitFrame();
    tip->Hide();
    RaITEMINFO item;
    item.itemCate = 2;
    item.itemType = 20;
    g_pItemDescData->SetItemDescData(&item, 2, 14, 16);
    RaUICALLS &c = g_RaUICalls;
    c.pfnRaCGameItemCommonStatusDescFrameShowStatus(tip, 2, 575, 130);
    POINT at = {};
    static_cast<MIBase2D *>(tip)->GetPosition(&at);
    EXPECT_EQ(575, at.x);
    EXPECT_EQ(130, at.y);
    EXPECT_TRUE(static_cast<MIBase2D *>(tip)->IsVisible());
    EXPECT_TRUE(static_cast<MIBase2D *>(stat)->IsVisible());
    c.pfnRaCGameItemCommonStatusDescFrameShowStatus(stat, 2, 1, 1); // another class: nothing
    static_cast<MIBase2D *>(tip)->GetPosition(&at);
    EXPECT_EQ(575, at.x);

    // The tooltip manager shows the frame for the caller's request.
    RaCToolTipMgr *tips = GetToolTipMgr();
    RaSToolTipRequest request;
    request.bShow = true;
    request.pToolTip = tip;
    request.nDelayMs = 0;
    tips->ShowToolTip(request);
    control.OnKeyDown(17, 0, 0);
    EXPECT_FALSE(tips->IsDisabled()) << "an item without stones is not pinned";
    item.stoneSlot[2] = 301;
    g_pItemDescData->SetItemDescData(&item, 6, 14, 16);
    control.OnKeyDown(17, 0, 0);
    EXPECT_TRUE(tips->IsDisabled()) << "pinned";
    EXPECT_TRUE(static_cast<MIBase2D *>(stat)->IsVisible());
    control.OnKeyDown(17, 0, 0);
    EXPECT_FALSE(tips->IsDisabled()) << "EndHold cleared the pin";
    EXPECT_FALSE(static_cast<MIBase2D *>(stat)->IsVisible()) << "and closed the parts";
    EXPECT_TRUE(static_cast<MIBase2D *>(tip)->IsVisible());
    c.pfnRaCGameItemCommonStatusDescFrameEndHold(stat); // another class: nothing
    tips->ToolTipSetDisabled(false);
    tips->ForgetToolTip(tips->GetCurrent());
}

TEST(RaGameEngineDX9UICalls, TheInventoryRowsReachTheWindowAndTheOwnInventory)
{
    ExpectBoundOnce("RaCGameInvenFrame", &RaCGameInvenFrame::s_Class);
    ExpectBoundOnce("RaCGameInvenMenuFrame", &RaCGameInvenMenuFrame::s_Class);
    ExpectBoundOnce("RaCGameCrystalMenuFrame", &RaCGameCrystalMenuFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    // Two worn premium items of one parameter record, one of them running.
    g_RaCItemDB.Reload();
    SbTableWriter premiums;
    for (int type : {7, 8})
    {
        premiums.AddInt(type).AddCharString("gl").AddWordString(u"p").AddWordString(u"");
        for (int value : {0, 0, 0, 0, 9, 0, 0, 0, 10001, 0, 0})
            premiums.AddInt(value);
        premiums.EndRow();
    }
    {
        const std::string plain = premiums.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(RaCItemDB::TABLE_GLINT_ITEMS, bytes,
                                          RaCItemDB::GetFileName(RaCItemDB::TABLE_GLINT_ITEMS)));
    }
    RaITEMINFO worn;
    worn.itemCate = 105;
    worn.itemType = 7;
    worn.itemSN = 0x56;
    // Without the UI manager and its window: nothing, and an empty equal-use list.
    EXPECT_EQ(0, c.pfnRaCGameInvenFrameAddEqualUseItem(&worn));
    c.pfnRaCGameInvenFrameSelectTab(1);

    RaCUIMgr manager;
    RaCItemInventory inventory;
    ASSERT_EQ(1, inventory.AppendGlintItem(8, 0x55, 0, 1, 1, nullptr));
    ASSERT_EQ(1, inventory.AppendGlintItem(7, 0x56, 0, 1, 0, nullptr));
    manager.SetUIObjectSlot(1, 5, &inventory);
    auto *root = new RaCGameFrameRoot;
    auto *window = AddUINode(root, new RaCGameInvenFrame);
    window->InitFrame();
    RaMainMenuTestControl control;
    root->SetControl(&control);
    control.SetRoot(root);
    RaPublishedModeSwitcher switcher = RaPublishModeSwitcher(root);

    c.pfnRaCGameInvenFrameSelectTab(1);
    EXPECT_EQ(1, window->GetCurTab());
    c.pfnRaCGameInvenFrameSelectTab(0);
    c.pfnRaCGameInvenFrameSetView(5);
    EXPECT_EQ(5, window->GetNormalList());
    c.pfnRaCGameInvenFrameSetShopFlag(1);
    EXPECT_EQ(1, window->IsPremiumOnly());
    // The use step's equal-use list answers its size: the running item of the same record.
    EXPECT_EQ(1, c.pfnRaCGameInvenFrameAddEqualUseItem(&worn));
    ASSERT_EQ(1u, inventory.GetGlintEqualUseValueList()->size());
    EXPECT_EQ(0x55u, inventory.GetGlintEqualUseValueList()->at(0).itemSN);
    EXPECT_EQ(0, c.pfnRaCGameInvenFrameAddEqualUseItem(nullptr));
    // The dispatcher's 224 hands the frame it found: kind, type, count, serial.
    c.pfnRaCGameInvenFrameDropItem(nullptr, 105, 7, 1, 0x56, 0);
    EXPECT_EQ(2, inventory.GetItemNum(105)) << "no frame";
    c.pfnRaCGameInvenFrameDropItem(window, 105, 7, 1, 0x56, 0);
    EXPECT_EQ(1, inventory.GetItemNum(105));
    // The confirm box's answers: the use-request mode, and a discard of an item that has left the
    // inventory in the meantime, which sends nothing and keeps the rest.
    c.pfnRaCGameInvenFrameSetUseRequestMode(nullptr, 1);
    EXPECT_EQ(0, window->GetEqualUseHighlight());
    c.pfnRaCGameInvenFrameSetUseRequestMode(window, 1);
    EXPECT_EQ(1, window->GetEqualUseHighlight());
    c.pfnRaCGameInvenFrameDumpItem(window, &worn, 1);
    EXPECT_EQ(1, inventory.GetItemNum(105));
    // The window asks the box its discard question; on another class nothing.
    auto *box = AddUINode(root, new RaCGameError2Frame);
    box->InitFrame();
    c.pfnRaCGameError2FrameAskDumpItem(window, &worn, 3);
    EXPECT_FALSE(RaOpaqueNode(box)->IsVisible());
    c.pfnRaCGameError2FrameAskDumpItem(box, &worn, (int64_t{2} << 32) | 5);
    EXPECT_EQ(RaCGameError2Frame::KIND_DUMP_ITEM, box->GetKind());
    EXPECT_TRUE(RaOpaqueNode(box)->IsVisible());
    // Without the premium shop's state other windows may show.
    EXPECT_EQ(1, c.pfnRaCGlintItemShopMgrCanUseOtherWindows());
    // The question closed, as the box's cancel closes it: game detail 7 no longer holds the keys
    // for the tests after this one.
    RaOpaqueNode(box)->Show(false);
    EXPECT_EQ(0, GetGameDetail(7));
    switcher.reset();

    root->SetControl(nullptr);
    control.SetRoot(nullptr);
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    g_RaCItemDB.Reload();
}

// The renewal window's, the random box's, the notice queue's and the drop counter's rows at the
// plug-in level: each reaches its operation; the frames' rows do nothing on a frame of another class.
TEST(RaGameEngineDX9UICalls, TheItemNoticeRowsReachTheirWindowsAndTheQueue)
{
    ExpectBoundOnce("RaCGameGlintUseReqFrame", &RaCGameGlintUseReqFrame::s_Class);
    ExpectBoundOnce("RaCGameRandomBoxFrame", &RaCGameRandomBoxFrame::s_Class);
    ExpectBoundOnce("RaCGameItemDropCateFrame", &RaCGameItemDropCateFrame::s_Class);
    DebugCapture log;
    RaUICALLS &c = g_RaUICalls;
    auto *root = new RaCGameFrameRoot;
    auto *renewal = AddUINode(root, new RaCGameGlintUseReqFrame);
    auto *box = AddUINode(root, new RaCGameRandomBoxFrame);
    AddUINode(box, new RaCRenderItemDesc);
    auto *drops = AddUINode(root, new RaCGameItemDropCateFrame);
    auto *other = AddUINode(root, new RaCGameOptionFrame);
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{renewal, box, drops})
    {
        frame->InitFrame();
        RaOpaqueNode(frame)->Show(false);
    }

    RaITEMINFO robe;
    robe.itemCate = 105;
    robe.itemType = 500;
    robe.itemSN = 0x55;
    c.pfnRaCGameGlintUseReqFrameSetItem(other, &robe);
    EXPECT_EQ(nullptr, renewal->GetItemToRenew());
    c.pfnRaCGameGlintUseReqFrameSetItem(renewal, &robe);
    ASSERT_NE(nullptr, renewal->GetItemToRenew());
    EXPECT_EQ(0x55u, renewal->GetItemToRenew()->itemSN);
    EXPECT_TRUE(RaOpaqueNode(renewal)->IsVisible());
    c.pfnRaCGameGlintUseReqFrameOffer(renewal, &robe); // the item itself: refused
    EXPECT_EQ(nullptr, renewal->GetChosenItem());
    c.pfnRaCGameWindowsClose(renewal);
    EXPECT_FALSE(RaOpaqueNode(renewal)->IsVisible());

    SBMSG::ITEM_REF money = {};
    money.head = static_cast<int32_t>(RaPackItemRef(1, 0));
    money.value = 1234567;
    c.pfnRaCGameRandomBoxFrameShowItem(other, &money);
    EXPECT_FALSE(RaOpaqueNode(box)->IsVisible());
    c.pfnRaCGameRandomBoxFrameShowItem(box, &money);
    EXPECT_TRUE(RaOpaqueNode(box)->IsVisible());
    EXPECT_EQ(1234567, box->GetResultItem().count);

    c.pfnRaCGameItemDropCateFrameSetCategoryValue(drops, 3);
    c.pfnRaCGameItemDropCateFrameAddItem(drops, 3, 5, 2);
    c.pfnRaCGameItemDropCateFrameAddItem(other, 3, 5, 2);
    EXPECT_EQ(2, drops->GetCount(5));
    c.pfnRaCGameItemDropCateFrameStartTimer(drops);
    EXPECT_TRUE(drops->IsFlashing());
    c.pfnRaCGameItemDropCateFrameClear(drops);
    EXPECT_EQ(0, drops->GetCount(5));
    EXPECT_EQ(3, drops->GetBootyBox());

    c.pfnRaCObtainedItemQueuePush(nullptr);
    c.pfnRaCObtainedItemQueueUpdate(1.0f); // no queue yet: nothing
    void *made = c.pfnRaCObtainedItemQueueCreate();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, static_cast<void *>(RaCObtainedItemQueue::GetInstance()));
    WQMsgList<SBMSG::ITEM_REF> items;
    items.push_back(money);
    items.push_back(money);
    c.pfnRaCObtainedItemQueuePush(&items);
    EXPECT_EQ(2u, RaCObtainedItemQueue::GetInstance()->GetQueued());
    c.pfnRaCObtainedItemQueueUpdate(1.0f);
    EXPECT_EQ(1u, RaCObtainedItemQueue::GetInstance()->GetQueued());
    c.pfnRaCObtainedItemQueueDelete(made);
    EXPECT_EQ(nullptr, RaCObtainedItemQueue::GetInstance());

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}
