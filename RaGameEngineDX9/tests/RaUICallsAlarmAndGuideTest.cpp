// The rows of the alarm messages, the guide board and help browser and the context help
// (Wiring/RaUICallsAlmMsg.cpp, RaUICallsGuideBoard.cpp, RaUICallsContextHelp.cpp).
#include "RaGameEngineDX9TestUtil.h"

#include "DecryptManager.h"
#include "KoStr.h"
#include "RaCAlmMsgBtnFrame.h"
#include "RaCAlmMsgMgr.h"
#include "RaCAlmMsgT1Frame.h"
#include "RaCAlmMsgT2Frame.h"
#include "RaCAlmMsgT3Frame.h"
#include "RaCAlmMsgT4Frame.h"
#include "RaCDynamicHelpFrame.h"
#include "RaCGameAnnaAlarmFrame.h"
#include "RaCGameGuideBoardFrame.h"
#include "RaCGameHelpButton.h"
#include "RaCGameHelperBrowser.h"
#include "RaCGlintItemShopSetupLarge.h"
#include "RaCListRowModel.h"
#include "RaGameCalls.h"
#include "RaUICalls.h"
#include "SbMsgWorld.h"

#include "Platform/Base/WinBaseTesting.h"

#include "TestSupport/RaTestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
std::vector<int> g_AlarmCodes;
bool NoteAlarmCode(int code, KoStr *, void *)
{
    g_AlarmCodes.push_back(code);
    return code == 7 || code == 8;
}
} // namespace

// The alarm page's classes are bound to their records; the alarm rows of the processes, the screen
// holder, the login and the in-game control, and the trigger manager's and the game events' entries
// of g_RaGameCalls reach the one manager; unloading the alarm page makes it forget the frames.
TEST(RaGameEngineDX9UICalls, TheAlarmRowsReachTheManagerAndThePageUnloadUnbindsIt)
{
    ExpectBoundOnce("RaCAlmMsgT1Frame", &RaCAlmMsgT1Frame::s_Class);
    ExpectBoundOnce("RaCAlmMsgT2Frame", &RaCAlmMsgT2Frame::s_Class);
    ExpectBoundOnce("RaCAlmMsgT3Frame", &RaCAlmMsgT3Frame::s_Class);
    ExpectBoundOnce("RaCAlmMsgT4Frame", &RaCAlmMsgT4Frame::s_Class);
    ExpectBoundOnce("RaCAlmMsgBtnFrame", &RaCAlmMsgBtnFrame::s_Class);
    PlatformUseFakeClock(true);
    DebugCapture quiet; // the frames of the test have no controls
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    UICallRaCAlmMsgMgrClear();
    auto *root = new RaCGameFrameRoot;
    auto *t1 = AddUINode(root, new RaCAlmMsgT1Frame);
    auto *t2 = AddUINode(root, new RaCAlmMsgT2Frame);
    auto *list = AddUINode(root, new RaCAlmMsgT3Frame);
    auto *t4 = AddUINode(root, new RaCAlmMsgT4Frame);
    auto *button = AddUINode(root, new RaCAlmMsgBtnFrame);
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{t1, t2, list, t4, button})
    {
        frame->InitFrame();
        frame->Show(false);
    }
    UICallRaCAlmMsgMgrBindFrames(root);
    EXPECT_EQ(list, manager.GetT3());
    EXPECT_EQ(button, manager.GetButton());

    g_AlarmCodes.clear();
    const int id = UICallRaCAlmMsgMgrAddAlmMsg(3, 1, "", "", "Join?", 0, 1, &NoteAlarmCode, nullptr, 0);
    ASSERT_NE(0, id);
    EXPECT_EQ(id, manager.GetQueue().front()->nId);
    EXPECT_TRUE(UICallRaCAlmMsgMgrIsAlmMsgActive(id));
    EXPECT_STREQ("Join?", UICallRaCAlmMsgMgrGetAlmMsgListText(id));
    EXPECT_STREQ("Join?", g_RaGameCalls.pfnFindAlmMsg(id));
    EXPECT_STREQ("", UICallRaCAlmMsgMgrGetAlmMsgListText(id + 100));
    manager.ShowList(true);
    g_AlarmCodes.clear();
    UICallRaCAlmMsgMgrAnswerQuestion(2);
    EXPECT_EQ((std::vector<int>{7, 8, 2}), g_AlarmCodes) << "the key N";
    EXPECT_FALSE(UICallRaCAlmMsgMgrIsAlmMsgActive(id)) << "the answer said so";
    const int other = g_RaGameCalls.pfnAddAlmMsg(3, 0, "", "", "Call?", 0, 1, &NoteAlarmCode, nullptr, 0);
    EXPECT_TRUE(g_RaGameCalls.pfnIsAlmMsgActive(other));
    g_RaGameCalls.pfnMarkAlmMsgDone(other, "Done");
    EXPECT_FALSE(UICallRaCAlmMsgMgrIsAlmMsgActive(other));
    EXPECT_STREQ("Done", UICallRaCAlmMsgMgrGetAlmMsgListText(other));
    g_AlarmCodes.clear();
    UICallRaCAlmMsgMgrRemoveAlmMsg(other);
    EXPECT_EQ(std::vector<int>{9}, g_AlarmCodes);
    EXPECT_EQ(nullptr, manager.FindAlmMsg(other));

    UICallRaCAlmMsgMgrShowAlmMsg(1, 2, "Title", "Text", 1, 3000);
    EXPECT_STREQ("* Title *<br>Text", manager.GetQueue().front()->listText.CStr());
    EXPECT_TRUE(static_cast<MIBase2D *>(t1)->IsVisible());
    ASSERT_NE(nullptr, g_RaGameCalls.pfnShowAlarmMessage);
    g_RaGameCalls.pfnShowAlarmMessage(2, "", "Trigger", 1, 3000);
    EXPECT_STREQ("Trigger", manager.GetQueue().front()->listText.CStr());
    EXPECT_TRUE(static_cast<MIBase2D *>(t2)->IsVisible());
    ASSERT_NE(nullptr, g_RaGameCalls.pfnShowItemAlmMsg);
    g_RaGameCalls.pfnShowItemAlmMsg("Reward", 11, 5, 0, 2300);
    EXPECT_TRUE(static_cast<MIBase2D *>(t4)->IsVisible());
    EXPECT_EQ(1, UICallRaCAlmMsgMgrShowItemAlmMsg("Reward", 11, 5, 0, 2300));
    ASSERT_NE(nullptr, g_RaGameCalls.pfnHideAllAlarmMessage);
    g_RaGameCalls.pfnHideAllAlarmMessage();
    EXPECT_FALSE(static_cast<MIBase2D *>(t1)->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(t2)->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(t4)->IsVisible());
    EXPECT_FALSE(static_cast<MIBase2D *>(list)->IsVisible());

    g_AlarmCodes.clear();
    UICallRaCAlmMsgMgrClear();
    EXPECT_EQ(std::vector<int>{9}, g_AlarmCodes) << "the answered question";
    EXPECT_TRUE(manager.GetQueue().empty());

    // The page goes: the manager forgets its frames first.
    RaCControl control;
    control.UnloadPageFile(RaCControl::PAGE_ALMMSG);
    EXPECT_EQ(nullptr, manager.GetT1());
    EXPECT_EQ(nullptr, manager.GetT3());
    EXPECT_EQ(nullptr, manager.GetButton());
    UICallRaCAlmMsgMgrAddAlmMsg(1, 0, "T", "x", "kept", 1000, 0, nullptr, nullptr, 0);
    EXPECT_FALSE(static_cast<MIBase2D *>(t1)->IsVisible()) << "no frame is reached";
    UICallRaCAlmMsgMgrClear();

    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
    PlatformUseFakeClock(false);
}

// The guide board's rows: the dispatcher's board id, the received guide bodies and the server's leave
// notice, Esc as the exit; the help browser's answer to the error boxes, and the first error box
// hiding an open help through it. Each on the frame it is handed (another frame or none: nothing).
TEST(RaGameEngineDX9UICalls, TheGuideBoardAndHelpBrowserRowsReachTheirFrames)
{
    ExpectBoundOnce("RaCGameGuideBoardFrame", &RaCGameGuideBoardFrame::s_Class);
    ExpectBoundOnce("RaCGameHelpButton", &RaCGameHelpButton::s_Class);
    ExpectBoundOnce("RaCGameHelperBrowser", &RaCGameHelperBrowser::s_Class);
    using Browser = RaCountedBrowser;
    RaCGameHelperBrowser::SetBrowserFactory(&RaCountedBrowser::Make);
    RaUICALLS &c = g_RaUICalls;
    RaTestEngine engine;
    DebugCapture log;
    auto *root = new RaCGameFrameRoot;
    auto *board = AddUINode(root, new RaCGameGuideBoardFrame);
    auto *browser = AddUINode(root, new RaCGameHelperBrowser);
    auto *error = AddUINode(root, new RaCGameError1Frame);
    auto *other = AddUINode(root, new RaCGlintItemShopSetupLarge);
    board->InitFrame();
    browser->InitFrame();
    error->InitFrame();
    SBMSG::MSG_EPISODE_GUIDE_INFO_NTF episodes;
    episodes.grade = 2;
    episodes.vecInfo.resize(9);
    SBMSG::MSG_QUEST_GUIDE_INFO_NTF quests;
    quests.vecInfo.push_back({42});

    for (RaCFrameCommon *wrong : {static_cast<RaCFrameCommon *>(other), static_cast<RaCFrameCommon *>(nullptr)})
    {
        c.pfnRaCGameGuideBoardFrameSetBoardId(wrong, 5);
        c.pfnRaCGameGuideBoardFrameShowEpisodeGuide(wrong, &episodes);
        c.pfnRaCGameGuideBoardFrameClose(wrong, 1);
        EXPECT_EQ(0, c.pfnRaCGameHelperBrowserIsBrowserOpen(wrong));
    }
    c.pfnRaCGameGuideBoardFrameShowEpisodeGuide(board, nullptr);
    EXPECT_EQ(0, board->GetBoardId());
    EXPECT_EQ(0, board->GetPageCount());
    EXPECT_TRUE(engine.m_Messages.empty());

    c.pfnRaCGameGuideBoardFrameSetBoardId(board, 5);
    EXPECT_EQ(5, board->GetBoardId());
    c.pfnRaCGameGuideBoardFrameShowEpisodeGuide(board, &episodes);
    EXPECT_EQ(2, board->GetPageCount());
    EXPECT_EQ(2, board->GetGrade());
    c.pfnRaCGameGuideBoardFrameShowQuestGuide(board, &quests);
    EXPECT_EQ(1, const_cast<RaCListRowModel *>(board->GetQuestRows())->GetRowCount());
    // The leave notice unloads the page (249); Esc is the exit, which hides the window.
    engine.m_Messages.clear();
    c.pfnRaCGameGuideBoardFrameClose(board, 1);
    const RaMsgCall unload{'P', -7, -7, 249, 0, 0, 0};
    ASSERT_EQ(1u, engine.m_Messages.size());
    EXPECT_EQ(unload, engine.m_Messages[0]);
    RaOpaqueNode(board)->Show(true);
    c.pfnRaCGameWindowsClose(board);
    EXPECT_FALSE(RaOpaqueNode(board)->IsVisible());

    // The browser answers 1 only while its window is there; the error box hides an open help.
    EXPECT_EQ(0, c.pfnRaCGameHelperBrowserIsBrowserOpen(browser));
    browser->Show(true);
    EXPECT_EQ(1, Browser::Made());
    EXPECT_EQ(1, c.pfnRaCGameHelperBrowserIsBrowserOpen(browser));
    engine.m_Messages.clear();
    error->ShowError(1);
    EXPECT_FALSE(RaOpaqueNode(browser)->IsVisible());
    EXPECT_FALSE(browser->IsOpen());
    const RaMsgCall closed{'P', -7, -7, 332, 0, 0, 0};
    EXPECT_NE(std::find(engine.m_Messages.begin(), engine.m_Messages.end(), closed), engine.m_Messages.end());

    RaOpaqueNode(root)->Destroy();
    RaOpaqueNode(root)->Release();
    EXPECT_EQ(0, Browser::Made()) << "the browser goes with its frame";
    RaCGameHelperBrowser::SetBrowserFactory(nullptr);
}

// The guide's rows: the holder makes the context help of element 9, whose help of a key message 284
// shows through the dispatcher and which message 332 shows again; the in-game control's frame step
// animates the guide's alarm; the alarm's two classes are bound to their records.
TEST(RaGameEngineDX9UICalls, TheGuideRowsShowTheHelpThroughTheDispatcherAndAnimateTheAlarm)
{
    ExpectBoundOnce("RaCGameAnnaAlarmMsgFrame", &RaCGameAnnaAlarmMsgFrame::s_Class);
    ExpectBoundOnce("RaCGameAnnaAlarmFrame", &RaCGameAnnaAlarmFrame::s_Class);
    PagedGameControl control;
    control.InitResizeFrame();
    auto *help = dynamic_cast<RaCDynamicHelpFrame *>(control.FindResizeFrame(RaCDynamicHelpFrame::ID));
    ASSERT_NE(nullptr, help);
    EXPECT_EQ(1, help->IsVisible());
    // The table's entries: key 41 above a guide at (300, 400) with game text 2201.
    const int32_t table[] = {1, 41, 300, 400, 0, 5, 0, 1, 0, 0, 2201};
    DecryptManager data;
    ASSERT_TRUE(data.ReadPlainData(table, sizeof(table)));
    ASSERT_EQ(1, help->ReadEntries(&data));

    control.MessageProc(-17, 284, 40, 0, 0);
    EXPECT_EQ(0, help->IsHelpShown()) << "no help of key 40";
    control.MessageProc(-17, 284, 41, 0, 0);
    EXPECT_EQ(1, help->IsHelpShown());
    EXPECT_EQ(300, help->GetGuidePos().x);
    EXPECT_EQ(400, help->GetGuidePos().y);
    help->SetVisible(false);
    control.MessageProc(-7, 332, 0, 0, 0);
    EXPECT_EQ(1, help->IsVisible()) << "shown again when the help browser closes";
    g_RaUICalls.pfnRaCContextHelpShowPage(nullptr, 41); // without the element: nothing
    g_RaUICalls.pfnRaCContextHelpShow(nullptr);

    auto *alarm = AddUINode(static_cast<MIBase2D *>(control.GetFrameRoot()), new RaCGameAnnaAlarmFrame);
    const RECT rect = {0, 0, 200, 150};
    static_cast<MIBase2D *>(alarm)->SetRect(&rect);
    alarm->InitFrame();
    alarm->ShowAlarm(3);
    control.Action(0.6f);
    EXPECT_FLOAT_EQ(0.6f, alarm->GetElapsed()) << "the frame step animates it";
    POINT at = {};
    RaOpaqueNode(alarm)->GetPosition(&at);
    EXPECT_EQ(-133, at.x);
    control.DestroyResizeFrame();
}
