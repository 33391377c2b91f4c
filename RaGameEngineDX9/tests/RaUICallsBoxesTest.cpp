// The UI core's call table as the plug-in fills it: the UI event processes' creation entries
// (Wiring/RaUICalls.cpp), the error and confirm boxes' rows and the exit frames' rows
// (RaUICallsErrorBoxes.cpp, RaUICallsConfirmBox.cpp, RaUICallsExitFrame.cpp).
#include "RaGameEngineDX9TestUtil.h"

#include "RaCAuctionEventProcess.h"
#include "RaCCharacter.h"
#include "RaCClubEventProcess.h"
#include "RaCCrystalEventProcess.h"
#include "RaCEpisodeResultEventProcess.h"
#include "RaCEpisodeRoomEventProcess.h"
#include "RaCExitFrameMgr.h"
#include "RaCFriendEventProcess.h"
#include "RaCGameAvatarDieFrame.h"
#include "RaCGameError2Frame.h"
#include "RaCGameError3Frame.h"
#include "RaCGameLoginError1Frame.h"
#include "RaCGameSchoolExitFrame.h"
#include "RaCGlintItemShopEventProcess.h"
#include "RaCGradeUpEventProcess.h"
#include "RaCLobbyEventProcess.h"
#include "RaCLobbyRankingEventProcess.h"
#include "RaCLockerEventProcess.h"
#include "RaCLoginEventProcess.h"
#include "RaCPlayRankingEventProcess.h"
#include "RaCQuestEventProcess.h"
#include "RaCTitleEventProcess.h"
#include "RaCTradeEventProcess.h"
#include "RaGameCalls.h"
#include "RaITEMINFO.h"
#include "RaUICalls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

std::vector<int> g_ExitFrameStates;

// The creation entries of the UI event processes: this build fills all sixteen. An empty entry of
// the screen-call table answers zero, and the in-game control would go without that process.
TEST(RaGameEngineDX9UICalls, TheProcessesThisBuildHasAreMadeThroughTheirEntries)
{
    const struct
    {
        RaCUIEventProcess *(*create)();
        bool (*isKind)(RaCUIEventProcess *);
    } made[] = {
        {g_RaUICalls.pfnRaCQuestEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCQuestEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCGradeUpEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCGradeUpEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCTitleEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCTitleEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCLoginEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCLoginEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCGlintItemShopEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCGlintItemShopEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCAuctionEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCAuctionEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCLockerEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCLockerEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCLobbyEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCLobbyEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCLobbyRankingEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCLobbyRankingEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCEpisodeRoomEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCEpisodeRoomEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCEpisodeResultEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCEpisodeResultEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCPlayRankingEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCPlayRankingEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCClubEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCClubEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCTradeEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCTradeEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCCrystalEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCCrystalEventProcess *>(p) != nullptr; }},
        {g_RaUICalls.pfnRaCFriendEventProcessCreate,
         [](RaCUIEventProcess *p) { return dynamic_cast<RaCFriendEventProcess *>(p) != nullptr; }},
    };
    for (const auto &entry : made)
    {
        ASSERT_NE(nullptr, entry.create);
        RaCUIEventProcess *process = entry.create();
        ASSERT_NE(nullptr, process);
        EXPECT_TRUE(entry.isKind(process));
        EXPECT_EQ(nullptr, process->GetFrameRoot());
        delete process;
    }
    // The login screens' music and the characters' render mode reach their classes.
    EXPECT_NE(nullptr, g_RaGameCalls.pfnActChangeBGM);
    EXPECT_NE(nullptr, g_RaGameCalls.pfnActStopBGM);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnSetCharRenderMode);
    const RARENDER_MODE before = RaCCharacter::GetRenderMode();
    g_RaGameCalls.pfnSetCharRenderMode(2);
    EXPECT_EQ(2, RaCCharacter::GetRenderMode());
    g_RaGameCalls.pfnSetCharRenderMode(before);
    g_RaGameCalls.pfnActStopBGM(); // no trigger manager: nothing
    // An entry left empty (a screen a build goes without) answers nothing and names itself once.
    const auto filled = g_RaUICalls.pfnRaCGameGuideBoardFrameSetBoardId;
    g_RaUICalls.pfnRaCGameGuideBoardFrameSetBoardId = nullptr;
    UICallForgetEmptyEntries(); // logged by an earlier run of the test
    DebugCapture log;
    UICallRaCGameGuideBoardFrameSetBoardId(nullptr, 1);
    g_RaUICalls.pfnRaCGameGuideBoardFrameSetBoardId = filled;
    EXPECT_NE(std::string::npos, log.Text().find("UI call pfnRaCGameGuideBoardFrameSetBoardId has no entry\n"));
}

// The error boxes' rows reach their operations on the frame the caller found, and nothing on a
// frame of another class; the boxes are bound to the records of the class table.
TEST(RaGameEngineDX9UICalls, TheErrorBoxRowsReachTheirOperations)
{
    auto *box = new RaCGameError1Frame;
    auto *notice = new RaCGameLoginError1Frame;
    // The kit's nodes through their interface: the plug-in keeps the kit's classes to itself.
    MIBase2D *boxNode = box;
    MIBase2D *noticeNode = notice;
    {
        DebugCapture quiet; // the boxes without their controls are logged
        box->InitFrame();
        notice->InitFrame();
    }
    const struct
    {
        const char *row;
        std::function<void()> call;
        int kind;
        bool visible;
    } rows[] = {
        {"SetValue, ShowError",
         [&] {
             UICallRaCGameError1FrameSetValue(box, 1500);
             UICallRaCGameError1FrameShowError(box, 1);
         },
         1, true},
        {"OnConfirm",
         [&] {
             UICallRaCGameError1FrameShowError(box, 5);
             UICallRaCGameError1FrameOnConfirm(box);
         },
         5, false},
        {"OnCancel",
         [&] {
             UICallRaCGameError1FrameShowError(box, 6);
             UICallRaCGameError1FrameOnCancel(box);
         },
         6, false},
        {"ShowTimedError",
         [&] {
             box->Hide();
             UICallRaCGameError1FrameShowTimedError(box, 24, 5000);
         },
         24, true},
        {"ShowAlert",
         [&] {
             box->Hide();
             UICallRaCGameError1FrameShowAlert(box, "%s alert", "text");
         },
         50, true},
        {"ShowNoRoom",
         [&] {
             box->Hide();
             UICallRaCGameError1FrameShowNoRoom(box, 3, 5);
         },
         52, true},
        {"ShowCouponResult",
         [&] {
             box->Hide();
             UICallRaCGameError1FrameShowCouponResult(box, 3);
         },
         44, true},
        {"another class",
         [&] {
             box->Hide();
             UICallRaCGameError1FrameShowError(notice, 7);
             UICallRaCGameError1FrameSetValue(notice, 9);
             UICallRaCGameError1FrameShowCouponResult(notice, 9);
         },
         44, false},
    };
    for (const auto &row : rows)
    {
        row.call();
        EXPECT_EQ(row.kind, box->GetKind()) << row.row;
        EXPECT_EQ(row.visible, boxNode->IsVisible()) << row.row;
    }
    EXPECT_EQ(1500, box->m_Value);
    // The frame root's question: no screen holds the box here.
    EXPECT_EQ(0, UICallRaCGameError1FrameGetErrorKind());
    noticeNode->Show(false);
    UICallRaCGameLoginError1FrameShowError(notice, 3);
    EXPECT_TRUE(noticeNode->IsVisible());
    UICallRaCGameLoginError1FrameShowError(box, 3);
    EXPECT_FALSE(boxNode->IsVisible()) << "not the login box";
    // Leaving the server unloads the triggers through the game's calls; nothing without the manager.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnUnloadTrigger);
    g_RaGameCalls.pfnUnloadTrigger();
    for (MIBase2D *node : {boxNode, noticeNode})
    {
        node->Destroy();
        node->Release();
    }

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameError1Frame", &RaCGameError1Frame::s_Class},
                 {"RaCGameError3Frame", &RaCGameError3Frame::s_Class},
                 {"RaCGameLoginError1Frame", &RaCGameLoginError1Frame::s_Class},
                 {"RaCGameLoginError2Frame", &RaCGameLoginError2Frame::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
}

// The confirm box's rows: the in-game control's one item question chooses the kind by the item,
// the object question keeps the object's id, Enter and Escape answer, and the callers' setters keep
// their fields; nothing on a frame of another class.
TEST(RaGameEngineDX9UICalls, TheConfirmBoxRowsAskItsQuestionsAndAnswerThem)
{
    auto *box = new RaCGameError2Frame;
    auto *other = new RaCGameError1Frame;
    MIBase2D *boxNode = RaOpaqueNode(box);
    {
        DebugCapture quiet; // the boxes without their controls are logged
        box->InitFrame();
        other->InitFrame();
    }
    // The item kind and whether it runs, to the question asked (-1: none).
    const struct
    {
        int kind;
        int inUse;
        int asked;
    } items[] = {{3, 0, 14}, {105, 0, 35}, {105, 1, 37}, {2, 0, -1}};
    for (const auto &c : items)
    {
        RaITEMINFO item;
        item.itemCate = c.kind;
        item.itemType = 9002;
        item.bUse = c.inUse;
        box->ShowError(21);
        DebugCapture quiet;
        UICallRaCGameError2FrameAskUseItem(box, &item);
        EXPECT_EQ(c.asked == -1 ? 21 : c.asked, box->GetKind()) << c.kind << "/" << c.inUse;
        box->OnCancel();
        box->OnCancel(); // kind 35's cancel asked kind 36
    }
    UICallRaCGameError2FrameAskUseItem(box, nullptr);
    EXPECT_FALSE(boxNode->IsVisible());

    const RaUICALLS saved = g_RaUICalls;
    g_ExitFrameStates.clear();
    g_RaUICalls.pfnRaCExitFrameMgrSetExitFrameState = [](int state) { g_ExitFrameStates.push_back(state); };
    SetGameDetail(9, 1);
    UICallRaCGameError2FrameAskObjectUse(box, 55, 9);
    EXPECT_EQ(9, box->GetKind());
    EXPECT_EQ(55, box->m_IntArg);
    EXPECT_TRUE(boxNode->IsVisible());
    EXPECT_EQ(3, GetGameDetail(7));
    UICallRaCGameError2FrameOnCancel(box); // Escape
    EXPECT_EQ(std::vector<int>{0}, g_ExitFrameStates);
    EXPECT_EQ(0, GetGameDetail(9));
    EXPECT_EQ(0, GetGameDetail(7));
    EXPECT_FALSE(boxNode->IsVisible());
    g_RaUICalls = saved;

    UICallRaCGameError2FrameSetIntArg(box, 7);
    UICallRaCGameError2FrameSetCharId(box, 8);
    UICallRaCGameError2FrameSetAmount(box, 0x100000002LL);
    UICallRaCGameError2FrameShowError(box, 21);
    EXPECT_TRUE(box->IsPending());
    UICallRaCGameError2FrameOnConfirm(box); // Enter
    EXPECT_FALSE(box->IsPending());
    EXPECT_FALSE(boxNode->IsVisible());
    EXPECT_EQ(7, box->m_IntArg);
    EXPECT_EQ(8, box->m_CharId);
    EXPECT_EQ(0x100000002LL, box->m_Amount);
    // Another class's frame: nothing.
    UICallRaCGameError2FrameSetIntArg(other, 1);
    UICallRaCGameError2FrameSetAmount(other, 5);
    UICallRaCGameError2FrameShowError(other, 8);
    UICallRaCGameError2FrameAskObjectUse(other, 1, 9);
    EXPECT_EQ(7, box->m_IntArg);
    EXPECT_EQ(21, box->GetKind());
    for (MIBase2D *node : {boxNode, RaOpaqueNode(other)})
    {
        node->Destroy();
        node->Release();
    }
    SetGameDetail(7, 0);
    ExpectBoundOnce("RaCGameError2Frame", &RaCGameError2Frame::s_Class);
}

// The exit-frame manager's rows: the creation entry makes the one manager with the frame root, the
// delete entry takes it and its class-wide pointer away; each row reaches its operation on it, and
// without one they do nothing and the getter answers 0. The two frame classes are bound.
TEST(RaGameEngineDX9UICalls, TheExitFrameManagerRowsReachTheOneManager)
{
    ExpectBoundOnce("RaCGameAvatarDieFrame", &RaCGameAvatarDieFrame::s_Class);
    ExpectBoundOnce("RaCGameSchoolExitFrame", &RaCGameSchoolExitFrame::s_Class);
    DebugCapture log; // no windows, menu or sounds here
    ASSERT_EQ(nullptr, RaCExitFrameMgr::GetSingletonPtr());
    UICallRaCExitFrameMgrSetExitFrameState(1);
    UICallRaCExitFrameMgrSetState(2);
    UICallRaCExitFrameMgrToggleExitFrame();
    UICallRaCExitFrameMgrShowDeathFrame();
    EXPECT_EQ(0, UICallRaCExitFrameMgrGetState());
    UICallRaCExitFrameMgrDelete(nullptr);

    auto *root = new RaCGameFrameRoot;
    void *made = UICallRaCExitFrameMgrCreate(root);
    ASSERT_NE(nullptr, made);
    RaCExitFrameMgr *manager = RaCExitFrameMgr::GetSingletonPtr();
    EXPECT_EQ(made, static_cast<void *>(manager));
    EXPECT_EQ(root, manager->GetFrameRoot());
    const int zone = GetGameDetail(10);
    const struct
    {
        void (*step)();
        int zone;
        int state;
    } steps[] = {
        {[] { UICallRaCExitFrameMgrSetExitFrameState(1); }, 2, 1},
        {[] { UICallRaCExitFrameMgrToggleExitFrame(); }, 2, 1}, // blocked
        {[] { UICallRaCExitFrameMgrSetState(0); }, 2, 0},
        {[] { UICallRaCExitFrameMgrToggleExitFrame(); }, 2, 3}, // the room window's view
        {[] { UICallRaCExitFrameMgrToggleExitFrame(); }, 2, 0},
        {[] { UICallRaCExitFrameMgrToggleExitFrame(); }, 1, 2}, // the school exit frame
        {[] { UICallRaCExitFrameMgrShowDeathFrame(); }, 1, 4},
        {[] { UICallRaCExitFrameMgrToggleExitFrame(); }, 1, 4}, // dead
        {[] { UICallRaCExitFrameMgrSetExitFrameState(0); }, 1, 0},
    };
    int n = 0;
    for (const auto &s : steps)
    {
        SetGameDetail(10, s.zone);
        s.step();
        EXPECT_EQ(s.state, UICallRaCExitFrameMgrGetState()) << "step " << n++;
    }
    SetGameDetail(10, zone);
    UICallRaCExitFrameMgrDelete(made);
    EXPECT_EQ(nullptr, RaCExitFrameMgr::GetSingletonPtr());
    EXPECT_EQ(0, UICallRaCExitFrameMgrGetState());
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();
}
