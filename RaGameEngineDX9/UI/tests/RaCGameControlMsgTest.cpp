// The in-game screen holder's dispatcher: the routing of server messages to the UI event processes,
// the windows' commands, and the login, field, episode, drop and minimap flow, against the
// recording engine, test frames and the screen calls' recorder.
#include "RASTATEFFECTINFO.h"
#include "RaCBootyBoxFrame.h"
#include "RaCEnvDB.h"
#include "RaCGameControl.h"
#include "RaCItemDB.h"
#include "RaCLoadingFrame.h"
#include "RaCObject.h"
#include "RaCScreenFadeFrame.h"
#include "RaCStatBreakdown.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIEventProcess.h"
#include "RaCUIMarker.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaSTriggerMinimapIcon.h"
#include "RaSvrEventClasses.h"
#include "RaCUIMgr.h"
#include "RaUIMessages.h"
#include "RaUIFrameTestUtil.h"

#include "DecryptManager.h"
#include "QxCParamNode.h"
#include "SbTableWriter.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "Platform/Base/CrtRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
// Shared by all the recording processes, as "slot:id" in order of arrival. It outlives a test, so
// TearDown empties it, and tests that compare it clear it before they send.
std::vector<std::string> g_Processed;

// A process that notes which slot it sits in and the id of every message it gets.
class RecordingProcess : public RaCUIEventProcess
{
  public:
    explicit RecordingProcess(int slot) : m_nSlot(slot)
    {
    }
    // The id comes from the wire message and not from the number the dispatcher was sent, so an
    // entry shows both which slot was chosen and that the right object was handed on.
    int ProcessMessage(RaCSvrEventBase *msg) override
    {
        g_Processed.push_back(std::to_string(m_nSlot) + ":" + std::to_string(msg->GetID()));
        return 1;
    }

  private:
    int m_nSlot;
};

// Opens the dispatcher's inner state to the tests: they plug in their own root, elements and
// processes, and read back values that have no public getter.
class DispatchControl : public RaCGameControl
{
  public:
    // Runs before the base destructor, which therefore meets an empty map and null pointers. The
    // elements and the root belong to the tests, and some elements are locals that are already
    // gone by now, so they are dropped without being touched.
    ~DispatchControl() override
    {
        m_ResizeFrames.clear();
        m_pFrameRoot = nullptr;
        RaWithdrawUIModeSwitcher(m_pUIModeSwitcher);
        m_pUIModeSwitcher = nullptr;
        delete m_pStatBreakdown;
        m_pStatBreakdown = nullptr;
    }
    void AddElement(RaCResizeFrame *element)
    {
        // Filed under the element's own id, so a second element with the same id takes the place
        // of the first. The map does not own it.
        m_ResizeFrames[element->GetID()] = element;
    }
    void SetRoot(RaCFrameRoot *root)
    {
        m_pFrameRoot = root;
        // The switcher is published for this root and withdrawn in the destructor, so call this
        // once per control.
        m_pUIModeSwitcher = RaPublishUIModeSwitcher(root);
    }
    void RecordProcesses()
    {
        for (int i = 0; i < PROC_COUNT; ++i)
        {
            // A slot may be null where no process was made, and deleting null does nothing. The
            // recorders then belong to the control like the processes they replace.
            delete m_pProcesses[i];
            m_pProcesses[i] = new RecordingProcess(i);
        }
    }
    // The destructor above deletes the breakdown, so the caller must not, and a second call would
    // lose the first one.
    RaCStatBreakdown *MakeBreakdown()
    {
        m_pStatBreakdown = new RaCStatBreakdown();
        m_pStatBreakdown->Init();
        return m_pStatBreakdown;
    }
    int GetNoticeMode() const
    {
        return m_nNoticeMode;
    }
    int GetFieldReady() const
    {
        return m_bFieldReady;
    }
    // Whether the dispatcher's routing, commands or flow take the number as their own.
    bool Claims(int msg, DWORD_PTR value1)
    {
        // The handlers really run here, they are not just asked. The chain stops at the first that
        // takes the number, so none of the later ones sees it too, and the caller has to clean up
        // what the handler did.
        return RouteToProcess(msg, 0, value1) || DoWindowCommand(msg, 0, value1, 0) ||
               DoFlowMessage(msg, 0, value1, 0) || DoTextMessage(msg, 0, value1, 0);
    }
};

// The engine the game reaches: the community link's join (210 to the server object) answers the
// state the test sets.
class DispatchEngine : public RaTestEngine
{
  public:
    // The base class records the call first, so a test can see the question as well as set its
    // answer. Anything but 210 to receiver -8 answers 0.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        return receiver == -8 && msg == 210 ? DWORD_PTR(m_nJoinAnswer) : 0;
    }
    int m_nJoinAnswer = 0;
};

// An engine object placed at a point, as a dead monster is.
class PlacedObject : public RaCObject
{
  public:
    // Row 3 of the matrix holds the translation, here 10, 2, 30. The drop tests look for 10 and 30
    // in the position that is passed on.
    VaMatrix4 GetXformMat() override
    {
        VaMatrix4 xf;
        xf.SetIdentity();
        xf.m[3][0] = 10.0f;
        xf.m[3][1] = 2.0f;
        xf.m[3][2] = 30.0f;
        return xf;
    }
};

class RaCGameControlMsgTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        DebugCapture quiet; // the processes this build lacks are logged
        m_Engine.InitPools();
        m_pControl = new DispatchControl;
        // This id is the sender in the recorded messages, hence the 900 in the expected lists.
        m_pControl->SetID(900);
        m_pControl->SetGameEngine(&m_Engine);
        // Throws away what was recorded while the control was being made, so a test starts with an
        // empty record.
        m_UI.Take();
    }
    void TearDown() override
    {
        // The engine and the harness are members and still alive here; the control points to the
        // engine, so it goes first.
        delete m_pControl;
        // The zone type and the game details are global, so the values the tests set are put back
        // to 0 for the next one.
        SetZoneType(0);
        for (int detail : {0, 7, 8, 9, 12, 14})
            SetGameDetail(detail, 0);
        g_Processed.clear();
    }
    // Not part of SetUp, because the behaviour without a page is tested as well.
    void Page()
    {
        m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    }
    DWORD_PTR Send(int msg, int param = 0, DWORD_PTR value1 = 0, DWORD_PTR value2 = 0)
    {
        // Goes straight into the dispatcher with -7, the same number that the control's own posts
        // carry as their receiver.
        return m_pControl->MessageProc(-7, msg, param, value1, value2);
    }
    // Passes the address of the wire message in value1, as the dispatcher expects it. The message
    // has to stay alive until the call returns.
    template <class T> DWORD_PTR SendWire(int msg, SbReceived<T> &wire, int param = 0)
    {
        return Send(msg, param, reinterpret_cast<DWORD_PTR>(wire.Get()));
    }
    std::vector<RaMsgCall> Messages()
    {
        std::vector<RaMsgCall> taken;
        // The swap empties the engine's list as it hands it over, so a later call returns only
        // what came after this one.
        taken.swap(m_Engine.m_Messages);
        return taken;
    }
    // The recorded screen calls without the questions the input handling asks of every message.
    std::vector<std::string> Calls()
    {
        // Taking the calls also empties the record. The focus question is matched by its
        // beginning, so its arguments make no difference.
        std::vector<std::string> lines;
        for (const std::string &line : m_UI.Take())
            if (line.rfind("RaCChatWindow::HasInputFocus", 0) != 0)
                lines.push_back(line);
        return lines;
    }

    SbUIProcessHarness m_UI;
    DispatchEngine m_Engine; // made after the harness's: the one the game reaches
    RaCSvrRequestSender m_Sender;
    // A plain pointer, so that TearDown decides when the control is destroyed.
    DispatchControl *m_pControl = nullptr;
};

// A fade left running would carry over into the next message. There may be no fade frame at all,
// hence the check.
void StopAnyFade()
{
    if (RaCScreenFadeFrame *fade = RaCScreenFadeFrame::GetInstance())
        fade->StopFade();
}

bool Has(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// These numbers have visible effects once there is a page: refreshes, windows, item tails and so
// on. Without one they must return 0, send nothing and leave the caller's memory alone.
TEST_F(RaCGameControlMsgTest, BeforeAPageEveryMessageOnlyReachesTheBase)
{
    SbReceived<RaCSvrEvent_MSG_ENTER_ATS_NTF> enter;
    int32_t answer = 7;
    for (int msg : {223, 245, 178, 18, 303, 293, 13})
    {
        SCOPED_TRACE(msg);
        // 178 and 293 take an address in value1, so they get real ones. The others take a plain
        // number.
        const DWORD_PTR value = msg == 178   ? reinterpret_cast<DWORD_PTR>(enter.Get())
                                : msg == 293 ? reinterpret_cast<DWORD_PTR>(&answer)
                                             : DWORD_PTR(100);
        EXPECT_EQ(0u, Send(msg, 40, value));
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(Calls().empty());
    }
    // 293 writes its answer through the pointer, so the untouched 7 shows that the query was not
    // carried out.
    EXPECT_EQ(7, answer);
    // 18 with parameter 40 would add an item tail if there were a page.
    EXPECT_EQ(0, m_pControl->GetItemTailCount());
}

TEST_F(RaCGameControlMsgTest, WithAPageEveryMessageReachesTheInputFirst)
{
    Page();
    // Hotkeys are switched on so that a key message can reach the camera.
    m_pControl->SetHotkey(1);
    // A camera key as a key message, and a refresh number carrying the same values: only the key
    // message is input.
    for (int msg : {13, 216})
    {
        SCOPED_TRACE(msg);
        Send(msg, 87, 1, 0);
        const auto messages = Messages();
        const bool camera = std::any_of(messages.begin(), messages.end(),
                                        [](const RaMsgCall &m) { return m.receiver == -5 && m.msg == 295; });
        // 295 to receiver -5 is the camera's reaction. It must follow 13 and stay away for 216,
        // although the parameter and the values are the same.
        EXPECT_EQ(msg == 13, camera);
    }
}

// The windows and recorders these messages would reach are all in place, so an empty record means
// that the null in value1 stopped them and not that a target was absent.
TEST_F(RaCGameControlMsgTest, AServerMessageWithoutItsWireMessageDoesNothing)
{
    Page();
    m_UI.m_Page.AddFrame("RaCGameItemDropCateFrame");
    m_UI.m_Page.AddFrame("RaCGameEpisodeUserList");
    m_UI.m_Page.AddFrame("RaCCharInfoPopupFrame");
    m_pControl->RecordProcesses();
    for (int msg : {147, 174, 178, 189, 200, 289, 343, 347, 348, 349, 180, 172, 203})
    {
        SCOPED_TRACE(msg);
        EXPECT_EQ(0u, Send(msg, 0, 0));
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(Calls().empty());
    }
    EXPECT_TRUE(g_Processed.empty());
}

TEST_F(RaCGameControlMsgTest, EachTopicsServerMessagesReachItsProcess)
{
    Page();
    for (const char *name : {"RaCPicketBtnFrame", "RaCGameHelpButton", "RaCGameEpisodeUserList"})
        m_UI.m_Page.AddFrame(name);
    m_pControl->RecordProcesses();
    SbReceived<RaCSvrEvent_MSG_GAME_PLAYER_STATUS_NTF> wire; // any id: the process reads it
    // Pairs of message and process slot. Several messages may share a slot, as 194 to 197 share
    // slot 10.
    const struct
    {
        int msg;
        int process;
    } routes[] = {{180, 0},  {161, 1},  {179, 1},  {171, 2},  {176, 2},  {172, 3},  {174, 4},
                  {181, 5},  {182, 6},  {188, 7},  {177, 8},  {192, 9},  {194, 10}, {195, 10},
                  {196, 10}, {197, 10}, {203, 11}, {198, 12}, {330, 13}, {339, 14}, {340, 15}};
    int routed = 0;
    const int *numbers = RaCGameControl::GetRoutedMessages(&routed);
    // A copy of the dispatcher's own table. Routes are struck off as they are tested, so whatever
    // is left at the end is a number this list does not cover.
    std::set<int> table(numbers, numbers + routed);
    for (const auto &route : routes)
    {
        SCOPED_TRACE(route.msg);
        // Erasing gives 1 only for a number still in the set, so this catches a route absent from
        // the table and also one listed twice here.
        EXPECT_EQ(1u, table.erase(route.msg));
        g_Processed.clear();
        SendWire(route.msg, wire);
        // Comparing the whole list also rules out that a second process got the message.
        EXPECT_EQ(std::vector<std::string>{std::to_string(route.process) + ":31205"}, g_Processed);
        const auto calls = Calls();
        // 172 hides these three windows besides going to its process. No other route may do that.
        for (const char *name : {"RaCPicketBtnFrame", "RaCGameHelpButton", "RaCGameEpisodeUserList"})
            EXPECT_EQ(route.msg == 172, Has(calls, std::string(name) + "::Hide()")) << name;
    }
    EXPECT_EQ(std::set<int>{282}, table) << "the movie's end goes to the login process apart";

    g_Processed.clear();
    Messages();
    // Sent without a wire message. No process may see it; the control posts 317 to itself instead,
    // with 1 as both parameter and first value.
    Send(282, 3, 0);
    EXPECT_TRUE(g_Processed.empty());
    EXPECT_EQ((std::vector<RaMsgCall>{{'P', 900, -7, 317, 1, 1, 0}}), Messages());
}

TEST_F(RaCGameControlMsgTest, RefreshingEveryItemWindowPostsSixRefreshesInOrder)
{
    Page();
    Send(223);
    std::vector<RaMsgCall> expected;
    // The lists are compared in order, so the sequence of the six posts matters and not just their
    // presence.
    for (int msg : {216, 222, 218, 220, 221, 227})
        expected.push_back({'P', 900, -7, msg, 0, 0, 0});
    EXPECT_EQ(expected, Messages());
}

TEST_F(RaCGameControlMsgTest, RefreshCommandsRedrawTheirWindowsOnlyWhenTheStateAsks)
{
    Page();
    // The NPC shop window's refresh while its page is not loaded: nothing.
    m_UI.Take();
    // The same number appears in the table below with the window loaded, where it brings the
    // window to the front.
    Send(226);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Messages().empty());
    for (const char *name :
         {"RaCGameInvenFrame", "RaCGameWeaponFrame", "RaCGameError1Frame", "RaCGameAvatarItemTradeFrame",
          "RaCGameCoItemCountFrame", "RaCGameMainMenuFrame", "RaCGameTradeNPCFrame"})
        m_UI.m_Page.AddFrame(name);
    RaCFrameRoot *root = m_UI.m_Page.GetRoot();
    // 221 redraws only when the trade window is shown and game detail 8 says a trade is on; either
    // alone gives nothing. 220 also raises the error window, after the weapon window, so that it
    // stays in front. Windows that are not loaded are skipped.
    const struct
    {
        int msg;
        int param;
        bool tradeShown;
        int trading;
        bool errorShown;
        std::vector<std::string> calls;
    } cases[] = {
        {216, 0, false, 0, false, {"RaCGameInvenFrame::BringToFront()"}},
        {220, 0, false, 0, false, {"RaCGameWeaponFrame::BringToFront()"}},
        {220, 0, false, 0, true, {"RaCGameWeaponFrame::BringToFront()", "RaCGameError1Frame::BringToFront()"}},
        {221, 0, true, 0, false, {}}, // no trade open
        {221, 0, false, 1, false, {}},
        {221,
         0,
         true,
         1,
         false,
         {"RaCGameAvatarItemTradeFrame::BringToFront()", "RaCGameCoItemCountFrame::BringToFront()"}},
        {229, 4, false, 0, false, {"RaCGameMainMenuFrame::SetPendingValue(4)", "RaCGameMainMenuFrame::BringToFront()"}},
        {226, 0, false, 0, false, {"RaCGameTradeNPCFrame::BringToFront()"}},
        {219, 0, false, 0, false, {}}, // the quest window is not loaded
        {286, 0, false, 0, false, {}},
        {312, 0, false, 0, false, {}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.msg);
        const uint32_t trade = RaFindUIClassID("RaCGameAvatarItemTradeFrame");
        const uint32_t error = RaFindUIClassID("RaCGameError1Frame");
        // Both windows are set in each round, since the rounds share one page and would otherwise
        // inherit the state before.
        c.tradeShown ? root->ShowFrameById(trade) : root->HideFrameById(trade);
        c.errorShown ? root->ShowFrameById(error) : root->HideFrameById(error);
        SetGameDetail(8, c.trading);
        // Showing and hiding the windows may itself be recorded, so the record is emptied just
        // before the message.
        m_UI.Take();
        Send(c.msg, c.param);
        EXPECT_EQ(c.calls, Calls());
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(RaCGameControlMsgTest, TheStatBreakdownRecomputesTheColumnsTheParameterNames)
{
    Page();
    // Static, because the hook below is a lambda without captures that returns its address.
    static const std::vector<RASTATEFFECTINFO> s_Effects = {{4, 250, 3.0f}};
    g_RaGameCalls.pfnGetStatEffectInfo = [](QxIObject *) { return &s_Effects; };
    // Detail 0 takes the id of the avatar, whose effects the hook then supplies.
    SetGameDetail(0, m_Engine.Add(new RaCObject));
    RaCStatBreakdown *breakdown = m_pControl->MakeBreakdown();
    // Parameters 2 and 0 bring the effect column up to date, 1 and 3 leave it alone.
    const struct
    {
        int param;
        bool effects; // whether the effect column took the avatar's effect
    } cases[] = {{3, false}, {1, false}, {2, true}, {0, true}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.param);
        // The column is emptied each round; otherwise the value from an earlier round would pass
        // for a new one.
        breakdown->ClearColumn(1);
        Send(217, c.param);
        // Row 4 is the stat named in the effect, and column 1 holds the effects. Only whether it
        // is filled is checked, not the amount.
        EXPECT_EQ(c.effects, breakdown->GetFloat(4, 1) != 0.0f);
    }
}

// Opening sets details 7 and 8 to 3 and 1, closing sets both back to 0. No main menu is loaded, so
// neither step may depend on it.
TEST_F(RaCGameControlMsgTest, TheShopAndAuctionOpenWithTheirModesAlsoWithoutAMainMenu)
{
    Page();
    DebugCapture log; // no page to merge the shop's into
    RaCFrameRoot *root = m_UI.m_Page.GetRoot();
    m_UI.m_Page.AddFrame("RaCGlintItemShopMainFrame");
    m_UI.m_Page.AddFrame("RaCGameAuctionMainFrame");
    const struct
    {
        int open, close;
        const char *window;
    } cases[] = {{245, 246, "RaCGlintItemShopMainFrame"}, {337, 338, "RaCGameAuctionMainFrame"}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.open);
        Send(c.open);
        EXPECT_TRUE(root->IsFrameShownById(RaFindUIClassID(c.window)));
        EXPECT_EQ(3, GetGameDetail(7));
        EXPECT_EQ(1, GetGameDetail(8));
        Send(c.close);
        EXPECT_EQ(0, GetGameDetail(7));
        EXPECT_EQ(0, GetGameDetail(8));
    }
}

TEST_F(RaCGameControlMsgTest, TheClubAndPhoneAskForTheCommunityLinkOnlyWhenTheyMay)
{
    SbNamedTexts texts({{630, 0}, {629, 0}, {724, 0}});
    Page();
    // The club (305) first needs a club: without one it resets the menu and logs text 630 without
    // asking. With one it asks for the link, and an answer of 0 gives text 629. When the CMS state
    // is already 1 it opens without asking, even with the answer set to 0. The phone (241) asks
    // without a club too and logs 724 when refused.
    const struct
    {
        int msg;
        int club;
        int cms;
        int answer;
        bool asks;
        std::vector<std::string> calls;
    } cases[] = {
        {305,
         0,
         0,
         1,
         false,
         {"RaCGameMainMenuFrame::SelectMenu(0, 0)", "RaCChatMgr::AddChatMsgToAllLogs(\"T630/1\", 0xFF0000)"}},
        {305, 1, 0, 1, true, {"RaCGameMainMenuFrame::ShowClubFrame(1)"}},
        {305,
         1,
         0,
         0,
         true,
         {"RaCGameMainMenuFrame::SelectMenu(0, 0)", "RaCChatMgr::AddChatMsgToAllLogs(\"T629/1\", 0xFF0000)"}},
        {305, 1, 1, 0, false, {"RaCGameMainMenuFrame::ShowClubFrame(1)"}},
        {241, 0, 0, 1, true, {"RaCGameMainMenuFrame::ShowPhoneFrame(1)"}},
        {241,
         0,
         0,
         0,
         true,
         {"RaCGameMainMenuFrame::SelectMenu(0, 0)", "RaCChatMgr::AddChatMsgToAllLogs(\"T724/1\", 0xFF0000)"}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.msg << " club " << c.club << " cms " << c.cms << " answer " << c.answer);
        m_pControl->SetClubState(c.club);
        m_pControl->SetCMSState(c.cms);
        // The value the engine returns for 210 in this round. It has no effect on the cases that
        // do not ask.
        m_Engine.m_nJoinAnswer = c.answer;
        Send(c.msg);
        const auto messages = Messages();
        const bool asked = std::any_of(messages.begin(), messages.end(),
                                       [](const RaMsgCall &m) { return m.receiver == -8 && m.msg == 210; });
        EXPECT_EQ(c.asks, asked);
        EXPECT_EQ(c.calls, Calls());
    }
}

TEST_F(RaCGameControlMsgTest, QueriesAndPointedValuesAreReadWhereTheyLie)
{
    Page();
    m_UI.m_Page.AddFrame("RaCGameInvenFrame");
    int32_t answer = -1;
    // The answer starts at -1, so neither 1 nor 0 can be there by chance, and going from 1 to 0
    // shows that it is written anew each time.
    for (int focus : {1, 0})
    {
        m_UI.m_Calls.Answer("RaCChatWindow::HasInputFocus", focus);
        Send(293, 0, reinterpret_cast<DWORD_PTR>(&answer));
        EXPECT_EQ(focus, answer);
    }
    m_UI.Take();

    // The avatar hands the address of its cool time in seconds, a float.
    float cooldown = 2.5f;
    // The address of the float is passed, not its bits. Read as a plain number, value1 would give
    // nonsense instead of 2.5.
    Send(359, 0, reinterpret_cast<DWORD_PTR>(&cooldown));
    EXPECT_EQ(std::vector<std::string>{"RaCGameMainMenuFrame::StartSkillCoolTime(2.5)"}, Calls());

    // The third pair is the low and high half of a 64-bit number: 0x1 in the high half and 0x10 in
    // the low one make 4294967296 + 16 = 4294967312. The first pair, 7 and 8, comes out as the
    // last two arguments.
    int32_t numbers[6] = {7, 8, 2, 5, 0x10, 0x1};
    QxCParamNode node = {};
    node.nType = QxCParamNode::TYPE_VALUE;
    // The node itself carries the address of the numbers, so there are two steps from value1 to
    // the data.
    node.dwValue1 = reinterpret_cast<DWORD_PTR>(numbers);
    Send(224, 0, reinterpret_cast<DWORD_PTR>(&node));
    EXPECT_EQ((std::vector<std::string>{"RaCGameInvenFrame::DropItem(RaCGameInvenFrame, 2, 5, 4294967312, 7, 8)",
                                        "RaCGameInvenFrame::BringToFront()"}),
              Calls());
    Send(224, 0, 0); // no node: nothing
    EXPECT_TRUE(Calls().empty());
}

TEST_F(RaCGameControlMsgTest, ObjectCreationAnswersFillTheItemTailTable)
{
    Page();
    // Only parameter 40 marks an item tail. With 39 the id in value1 must not be added.
    Send(18, 39, 50);
    EXPECT_EQ(0, m_pControl->GetItemTailCount());
    for (int id = 100; id < 103; ++id)
        Send(18, 40, DWORD_PTR(id));
    EXPECT_EQ(3, m_pControl->GetItemTailCount());
}

TEST_F(RaCGameControlMsgTest, LoadingProgressOnlyRaisesTheMaximumAndQuitsAtOnceWhileLeaving)
{
    Page();
    // A local that is gone before the control. The control's destructor just drops the pointer, so
    // that order does no harm.
    RaCLoadingFrame loading;
    m_pControl->AddElement(&loading);
    // The start of loading shows the frame and takes back the field's ready mark.
    Send(278, 300);
    EXPECT_TRUE(loading.IsVisible());
    EXPECT_EQ(0, m_pControl->GetFieldReady());
    Send(303, 500);
    EXPECT_EQ(500, loading.GetProgress());
    // A lower number arriving late must not move the bar back, so it stays at 500.
    Send(303, 200);
    EXPECT_EQ(500, loading.GetProgress());
    Messages();

    // With purpose 3 the player is leaving: the progress message sends 1 to receiver -1 directly
    // and does not touch the bar, so 900 is never shown.
    m_pControl->SetFadePurpose(3);
    EXPECT_EQ(0u, Send(303, 900));
    EXPECT_EQ((std::vector<RaMsgCall>{{'S', 900, -1, 1, 0, 0, 0}}), Messages());
    EXPECT_EQ(500, loading.GetProgress());
    // Hidden again before the local is destroyed.
    loading.SetVisible(false);
}

TEST_F(RaCGameControlMsgTest, AShownFieldWithoutALoadingScreenIsEnteredAtOnce)
{
    Page();
    // Made by the test so that there is a fade whose state can be checked; it must outlive the
    // messages below.
    RaCScreenFadeFrame fade;
    RaCLoadingFrame loading;
    m_pControl->AddElement(&loading);
    m_UI.m_Page.AddFrame("RaCGameAvatarDieFrame");
    m_UI.m_Page.GetRoot()->ShowFrameById(RaFindUIClassID("RaCGameAvatarDieFrame"));
    Send(278, 0);
    // The message before has put the loading screen up. It is taken down by hand to reach the
    // branch that enters the field without a fade.
    loading.SetVisible(false);
    m_UI.Take();
    // Switched off first, so that the 1 found afterwards can only come from entering the field.
    m_pControl->SetHotkey(0);
    Send(279);
    EXPECT_EQ(1, m_pControl->IsHotkey()) << "the field's shortcuts are back";
    EXPECT_EQ(2, m_pControl->GetFadePurpose());
    EXPECT_EQ(1, m_pControl->GetFieldReady());
    EXPECT_EQ(0, fade.IsPaused()) << "the cover ran and let the fade go";
    EXPECT_FALSE(fade.IsVisible()) << "no fade started";
    EXPECT_FALSE(m_UI.m_Page.GetRoot()->IsFrameShownById(RaFindUIClassID("RaCGameAvatarDieFrame")));
    EXPECT_TRUE(Has(Calls(), "RaCGameMinimapFrame::ResetMarkers()"));
    const auto messages = Messages();
    // Entering also posts 317 to the control itself, here with parameter 0, where the movie's end
    // posts it with 1.
    EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), RaMsgCall{'P', 900, -7, 317, 0, 0, 0}));
    EXPECT_EQ(messages.end(),
              std::find_if(messages.begin(), messages.end(), [](const RaMsgCall &m) { return m.msg == 42; }))
        << "the field has options";

    Send(278, 0); // with the loading screen up the fade covers first
    Send(279);
    EXPECT_TRUE(fade.IsVisible());
    // Both frames are locals, so the fade is ended and the loading screen hidden before they go.
    fade.StopFade();
    loading.SetVisible(false);
}

// A field starting to load resets the monster overlays; outside an episode room it also puts the
// shortcuts away and hides the windows, which an episode keeps.
TEST_F(RaCGameControlMsgTest, AFieldStartingToLoadHidesTheWindowsOnlyOutsideAnEpisode)
{
    Page();
    m_UI.m_Page.AddFrame("RaCGameAvatarDieFrame");
    const int die = RaFindUIClassID("RaCGameAvatarDieFrame");
    // Detail 12 says whether an episode room is on. The overlays are reset in both rounds; only
    // the hotkeys and the window differ.
    for (int inEpisode : {0, 1})
    {
        SCOPED_TRACE(inEpisode);
        SetGameDetail(12, inEpisode);
        // Set to 1 so that its reset can be seen.
        SetGameDetail(14, 1);
        m_UI.m_Page.GetRoot()->ShowFrameById(die);
        m_pControl->SetHotkey(1);
        Messages();
        Send(76);
        const auto messages = Messages();
        EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), RaMsgCall{'S', 900, -19, 274, 0, 0, 0}));
        EXPECT_EQ(0, GetGameDetail(14));
        // The hotkeys were just set to 1, so they are 0 after a normal start and still 1 in an
        // episode, the same number as the loop variable.
        EXPECT_EQ(inEpisode, m_pControl->IsHotkey());
        EXPECT_EQ(inEpisode != 0, m_UI.m_Page.GetRoot()->IsFrameShownById(die));
    }
}

TEST_F(RaCGameControlMsgTest, LeavingAnAttractionShowsOneOfItsTwoHelpPages)
{
    Page();
    SbReceived<RaCSvrEvent_MSG_LEAVE_ATS_NTF> leave;
    std::set<int> pages;
    for (unsigned seed = 1; seed <= 8; ++seed)
    {
        // The first draw after seeding is looked at, then the same seed is set again so that the
        // handler draws the same number. This holds as long as choosing the page is the handler's
        // first use of the generator.
        CrtSrand(seed);
        const int odd = CrtRand() & 1;
        CrtSrand(seed);
        SendWire(178, leave);
        int page = 0;
        for (const RaMsgCall &m : Messages())
            if (m.msg == 284)
                page = m.param;
        // An odd draw picks page 312 and an even one 321. Page stays 0 when no 284 was sent, which
        // fails as well.
        EXPECT_EQ(odd ? 312 : 321, page) << seed;
        pages.insert(page);
    }
    // Guards the test itself: the eight seeds must give both an odd and an even draw, or one
    // branch was never run.
    EXPECT_EQ((std::set<int>{312, 321}), pages);
}

TEST_F(RaCGameControlMsgTest, EscapeRequestsAskOnlyInTheirZones)
{
    SbNamedTexts texts({{511, 0}, {513, 0}});
    Page();
    m_UI.m_Page.AddFrame("RaCGameError1Frame");
    SbReceived<RaCSvrEvent_MSG_ESCAPE_REQUEST_NTF> request;
    SbReceived<RaCSvrEvent_MSG_ESCAPE_CANCEL_NTF> cancel;
    // A request in zones 1 and 4 opens error 24 for 5000. In zone 2 nobody is asked: text 511 is
    // logged and an answer is sent to the server object. A cancel in zone 1 hides the window and
    // logs text 513; in zone 3 it does nothing.
    const struct
    {
        int zone;
        bool isRequest;
        std::vector<std::string> calls;
    } cases[] = {
        {1, true, {"RaCGameError1Frame::ShowTimedError(RaCGameError1Frame, 24, 5000)"}},
        {4, true, {"RaCGameError1Frame::ShowTimedError(RaCGameError1Frame, 24, 5000)"}},
        {2, true, {"RaCChatMgr::AddChatMsgToAllLogs(\"T511/1\", 0xFF0000)"}},
        {1, false, {"RaCGameError1Frame::Hide()", "RaCChatMgr::AddChatMsgToAllLogs(\"T513/1\", 0xFF0000)"}},
        {3, false, {}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.zone << (c.isRequest ? " request" : " cancel"));
        SetZoneType(c.zone);
        // Shown before each message, so that a cancel has something to hide.
        m_UI.m_Page.GetRoot()->ShowFrameById(RaFindUIClassID("RaCGameError1Frame"));
        m_UI.Take();
        if (c.isRequest)
            SendWire(200, request);
        else
            SendWire(200, cancel);
        EXPECT_EQ(c.calls, Calls());
        const auto messages = Messages();
        const bool cancelSent = std::any_of(messages.begin(), messages.end(),
                                            [](const RaMsgCall &m) { return m.receiver == -8 && m.msg == 212; });
        // 212 to receiver -8 goes out for the request in zone 2 alone, where the control answers
        // by itself.
        EXPECT_EQ(c.isRequest && c.zone == 2, cancelSent);
    }
}

// Collects the numbers of the rows with this handler, or of all rows when it is null. A set drops
// repeated numbers, so a caller who cares about those must compare the counts.
std::set<int> CatalogueNumbers(const char *handler)
{
    std::set<int> numbers;
    for (const RaUIMSGROW &row : g_RaUIMessagesIn)
        if (!handler || std::string(row.pszHandler) == handler)
            numbers.insert(row.nNumber);
    return numbers;
}

TEST_F(RaCGameControlMsgTest, TheUIManagersForwardingSetIsTheCataloguesForwardedRows)
{
    std::set<int> forwarded;
    // Only 0 to 999 are probed. A forwarded row with a higher number would be in the expected set
    // but not here, and the test would fail.
    for (int msg = 0; msg < 1000; ++msg)
        if (RaCUIMgr::IsDispatched(msg))
            forwarded.insert(msg);
    std::set<int> expected;
    // Numbers below 16 and rows marked "direct" do not pass through the forwarding, so they are
    // left out.
    for (const RaUIMSGROW &row : g_RaUIMessagesIn)
        if (row.nNumber >= 16 && std::string(row.pszHandler) != "direct")
            expected.insert(row.nNumber);
    EXPECT_EQ(expected, forwarded);
}

TEST_F(RaCGameControlMsgTest, TheRoutingTableIsTheCataloguesProcessRows)
{
    int count = 0;
    const int *numbers = RaCGameControl::GetRoutedMessages(&count);
    EXPECT_EQ(CatalogueNumbers("process"), std::set<int>(numbers, numbers + count));
    // The sets above would hide a repeated number. The table's raw count is larger than the set as
    // soon as one occurs twice.
    EXPECT_EQ(size_t(count), CatalogueNumbers("process").size()) << "a number routed twice";
}

TEST_F(RaCGameControlMsgTest, EveryDispatcherRowIsHandledAndTheOthersAreNot)
{
    Page();
    DebugCapture log; // pages that cannot be merged without a page of their own
    // With recorders in the slots a claimed message is only noted and no real process works on the
    // made-up wire message.
    m_pControl->RecordProcesses();
    // Value 1 is a wire message except where it points to something else.
    const std::set<int> pointers = {224, 290, 293, 324, 359};
    for (const RaUIMSGROW &row : g_RaUIMessagesIn)
    {
        SCOPED_TRACE(row.pszName);
        SbReceived<RaCSvrEvent_MSG_GAME_PLAYER_STATUS_NTF> wire;
        // The wire message is the wrong thing to hand to a number that expects a node or an
        // answer's address, so those get 0. They must still be claimed.
        const DWORD_PTR value = pointers.count(row.nNumber) ? 0 : reinterpret_cast<DWORD_PTR>(wire.Get());
        const std::string handler = row.pszHandler;
        // Four handler names count as the control's own; a row with another name must be refused.
        EXPECT_EQ(handler == "dispatcher" || handler == "process" || handler == "direct" || handler == "texts",
                  m_pControl->Claims(row.nNumber, value));
        // Rows run one after another on the same control. A purpose or fade left by one could
        // change how a later one acts, as progress does while leaving.
        m_pControl->SetFadePurpose(-1);
        StopAnyFade();
    }
    // The loop above has run the handlers for real, so their traces are dropped before the rows
    // that must leave none.
    m_UI.Take();
    Messages();
    g_Processed.clear();
    SbReceived<RaCSvrEvent_MSG_GAME_PLAYER_STATUS_NTF> wire;
    const DWORD_PTR msg = reinterpret_cast<DWORD_PTR>(wire.Get());
    // Rows with handler "none" are sent through the whole dispatcher, and with all values filled,
    // so that a handler reacting to them by mistake would show up.
    for (int number : CatalogueNumbers("none"))
    {
        SCOPED_TRACE(number);
        Send(number, 1, msg, msg);
        EXPECT_TRUE(Calls().empty());
        EXPECT_TRUE(Messages().empty());
    }
    EXPECT_TRUE(g_Processed.empty());
}

// Consumable 2002 "Potion" and premium item 9003 "Wings" for the drop lines.
void LoadDropItems()
{
    // The tables are global, so rows from an earlier test are dropped first. The drop tests do the
    // same again at their end.
    g_RaCItemDB.Reload();
    SbTableWriter co;
    co.AddInt(2002).AddCharString("co").AddWordString(u"Potion").AddWordString(u"").AddWordString(u"");
    co.AddInt(0).AddInt(0).AddInt(0).AddInt(0).EndRow();
    SbTableWriter gl;
    gl.AddInt(9003).AddCharString("gl").AddWordString(u"Wings").AddWordString(u"");
    // The row has to have all its columns, or the table would not load; the drop lines only need
    // the number and the name.
    for (int i = 0; i < 11; ++i)
        gl.AddInt(0);
    gl.EndRow();
    for (auto [table, writer] :
         {std::pair{int(RaCItemDB::TABLE_CONSUMABLES), &co}, std::pair{int(RaCItemDB::TABLE_GLINT_ITEMS), &gl}})
    {
        const std::string plain = writer->GetPlain();
        DecryptManager bytes;
        // A failed ASSERT leaves just this helper, not the test. The caller therefore wraps the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
    }
}

// The kind sits in the top 8 bits and the type in the lower 24: kind 3 with type 2002 gives
// 0x030007D2. The shift is done unsigned so that a kind of 128 or more does not overflow a signed
// number.
int32_t ItemHead(int kind, int type)
{
    return int32_t(uint32_t(kind) << 24 | (uint32_t(type) & 0xffffff));
}

TEST_F(RaCGameControlMsgTest, AFieldWithoutOptionsIsToldToTheEngineWhenItIsEntered)
{
    Page();
    SbTableWriter rows;
    // The table's only row names field 7, so 7 is a field without options and 8 is not.
    rows.AddInt(7).EndRow();
    const std::string plain = rows.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    g_RaCEnvDB.Reload();
    ASSERT_EQ(1, g_RaCEnvDB.LoadRows(RaCEnvDB::TABLE_NO_OPTION_FIELD, bytes, "NoOptionField"));
    // Static, because the hook is a plain function pointer and its lambda can capture nothing. The
    // loop changes the field through it.
    static int s_Field;
    g_RaGameCalls.pfnGetCurFieldID = [] { return s_Field; };
    for (int field : {7, 8})
    {
        s_Field = field;
        Send(279);
        // Entering a field sends other messages too, so only 42 is picked out.
        std::vector<RaMsgCall> told;
        for (const RaMsgCall &m : Messages())
            if (m.msg == 42)
                told.push_back(m);
        std::vector<RaMsgCall> expected;
        if (field == 7)
            expected.push_back({'P', 900, -1, 42, 0, 0, 0});
        EXPECT_EQ(expected, told) << field;
    }
    // The table is global, so the row is dropped again for the tests that follow.
    g_RaCEnvDB.Reload();
}

TEST_F(RaCGameControlMsgTest, AMinimapPictureIsTheFieldsPathWithItsNumber)
{
    Page();
    static int s_Field;
    g_RaGameCalls.pfnGetCurFieldID = [] { return s_Field; };
    // Finds a folder for whatever field is asked, so the case without a field must be stopped by
    // the field's own number, -1.
    g_RaGameCalls.pfnFindField = [](int, const char **folder, const char16_t **) {
        *folder = "Town";
        return 1;
    };
    SbReceived<RaCSvrEvent_MSG_GAME_CHG_MINIMAP_NTF> change;
    // The folder name is used twice, as directory and as file name, with the number behind it: 3
    // gives Town_3. Number 0 adds no suffix, and 255 must stay 255, so the byte is read as
    // unsigned.
    const struct
    {
        int field;
        uint8_t minimap;
        std::vector<std::string> calls;
    } cases[] = {
        {4, 3, {"RaCGameMinimapFrame::LoadPicture(\"Town\\Town_3.jpg\", 256, 256)"}},
        {4, 0, {"RaCGameMinimapFrame::LoadPicture(\"Town\\Town.jpg\", 256, 256)"}},
        {4, 255, {"RaCGameMinimapFrame::LoadPicture(\"Town\\Town_255.jpg\", 256, 256)"}},
        {-1, 3, {}}, // no current field
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(int(c.minimap));
        s_Field = c.field;
        change->idMinimap = c.minimap;
        SendWire(289, change);
        EXPECT_EQ(c.calls, Calls());
    }
}

TEST_F(RaCGameControlMsgTest, AReachedObjectIsUsedAskedOrLeftByItsKindAndMode)
{
    Page();
    m_UI.m_Page.AddFrame("RaCGameSchoolExitFrame");
    // Mode 0 does nothing for kind 2 until the second error window exists, which then asks. Mode 1
    // sends the request at once, and mode 2 opens the lobby window as well. Kind 5 is requested
    // even in mode 0. A shown school exit window blocks everything.
    const struct
    {
        int kind;
        int mode;
        bool exitShown;
        bool error2;
        std::vector<std::string> calls;
        bool requested;
    } cases[] = {
        {2, 0, false, false, {}, false}, // never used unasked
        {2, 2, false, false, {"RaCGameEpisodeLobbyFrame::SetOpenedFromObject(null, 1)"}, true},
        {2, 1, false, false, {}, true},
        {2,
         0,
         false,
         true,
         {"RaCExitFrameMgr::SetState(1)", "RaCGameError2Frame::AskObjectUse(RaCGameError2Frame, 55, 9)"},
         false},
        {5, 0, false, true, {}, true},
        {2, 1, true, true, {}, false}, // the school exit window is up
    };
    DebugCapture log; // no page to merge the lobby's into
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.mode << (c.exitShown ? " exit" : ""));
        // Added at the first case that needs it and then left on the page, so the cases without it
        // have to come first in the table.
        if (c.error2 &&
            !RaCFrameCommon::AsFrame(m_UI.m_Page.GetRoot()->FindFrameById(RaFindUIClassID("RaCGameError2Frame"))))
            m_UI.m_Page.AddFrame("RaCGameError2Frame");
        RaCFrameRoot *root = m_UI.m_Page.GetRoot();
        const uint32_t exit = RaFindUIClassID("RaCGameSchoolExitFrame");
        // Set both ways in each round, because the page is shared by all cases.
        c.exitShown ? root->ShowFrameById(exit) : root->HideFrameById(exit);
        m_UI.Take();
        // Cleared each round, since a reached object sets it to 1 when it is requested or asked
        // about.
        SetGameDetail(9, 0);
        // The kind goes in the parameter, the object's number 55 in value1 and the mode in value2.
        Send(321, c.kind, 55, DWORD_PTR(c.mode));
        EXPECT_EQ(c.calls, Calls());
        const auto messages = Messages();
        const bool requested = std::any_of(messages.begin(), messages.end(),
                                           [](const RaMsgCall &m) { return m.receiver == -8 && m.msg == 212; });
        EXPECT_EQ(c.requested, requested);
        EXPECT_EQ(c.requested || !c.calls.empty() ? 1 : 0, GetGameDetail(9));
    }
}

class RaCGameControlDropTest : public RaCGameControlMsgTest
{
  protected:
    void SetUp() override
    {
        // The base makes the control and the engine, which the steps below need.
        RaCGameControlMsgTest::SetUp();
        Page();
        m_UI.m_Page.AddFrame("RaCGameItemDropCateFrame");
        m_pControl->AddElement(&m_Booty);
        // The engine's id for the placed object. A drop message that names it as the dead monster
        // finds a position.
        m_nMonster = m_Engine.Add(new PlacedObject);
    }
    void TearDown() override
    {
        g_RaCItemDB.Reload();
        RaCGameControlMsgTest::TearDown();
    }
    // The item tails the drops went to, in order.
    std::vector<int> Tails()
    {
        std::vector<int> tails;
        // Only sent calls numbered 147 are drops handed to a tail; the receiver is the tail's id.
        // The height is not compared.
        for (const RaMsgCall &m : Messages())
            if (m.how == 's' && m.msg == 147)
            {
                const auto *node = reinterpret_cast<const QxCParamNode *>(m.value1);
                EXPECT_EQ(QxCParamNode::TYPE_VECTOR, node->nType);
                EXPECT_FLOAT_EQ(10.0f, node->fX);
                EXPECT_FLOAT_EQ(30.0f, node->fZ);
                tails.push_back(m.receiver);
            }
        return tails;
    }
    RaCBootyBoxFrame m_Booty;
    int m_nMonster = 0;
};

TEST_F(RaCGameControlDropTest, DropsGoToTheItemTailsInTurn)
{
    // Eight tails, 100 to 107, filed in this order.
    for (int id = 100; id < 108; ++id)
        Send(18, 40, DWORD_PTR(id));
    SbReceived<RaCSvrEvent_MSG_GAME_MON_DEAD_NTF> dead;
    dead->idMonster = m_nMonster;
    for (int i = 0; i < 3; ++i)
        dead->vecItemMonDead.push_back({500 + i, 7, 1});
    // The count is a field of its own beside the list, and the two must be set together.
    dead->countDropItem = 3;
    SendWire(147, dead);
    EXPECT_EQ((std::vector<int>{100, 101, 102}), Tails());

    // Keeps the three drops and adds three more, so the turn goes on from 103 and wraps to 100
    // after 107. It is not started afresh for each message.
    dead->vecItemMonDead.resize(6, {600, 7, 1});
    dead->countDropItem = 6;
    SendWire(147, dead);
    EXPECT_EQ((std::vector<int>{103, 104, 105, 106, 107, 100}), Tails()) << "the ninth drop after eight: tail 0";
}

TEST_F(RaCGameControlDropTest, TheDropCountNeverReachesPastTheList)
{
    Send(18, 40, DWORD_PTR(100));
    SbReceived<RaCSvrEvent_MSG_GAME_MON_DEAD_NTF> dead;
    dead->idMonster = m_nMonster;
    // Two drops in the list against counts of 1000, -5 and 1: the number handled is the count held
    // between 0 and 2, so 2, 0 and 1.
    dead->vecItemMonDead.assign({{1, 7, 2}, {2, 7, 3}});
    for (int count : {1000, -5, 1})
    {
        SCOPED_TRACE(count);
        dead->countDropItem = count;
        DebugCapture log;
        SendWire(147, dead);
        size_t added = 0;
        // Adds 1 for each call that begins with this name, so the argument values do not matter.
        for (const std::string &line : Calls())
            added += line.rfind("RaCGameItemDropCateFrame::AddItem", 0) == 0;
        EXPECT_EQ(size_t(std::clamp(count, 0, 2)), added);
        // A drop that is listed in the window must also be animated, so both numbers agree.
        EXPECT_EQ(added, Tails().size());
    }
}

TEST_F(RaCGameControlDropTest, WithoutAPositionOrATailTheBootyBoxCountsAtOnce)
{
    SbReceived<RaCSvrEvent_MSG_GAME_MON_DEAD_NTF> dead;
    dead->idMonster = 0; // no position
    dead->vecItemMonDead.assign({{11, 0, 1}});
    dead->countDropItem = 1;
    // A tail is known here, so the absent position alone keeps the drop from being animated.
    Send(18, 40, DWORD_PTR(100));
    SendWire(147, dead);
    EXPECT_TRUE(Tails().empty());
    EXPECT_EQ(RaCBootyBoxFrame::MODE_OPEN, m_Booty.GetMode());
    EXPECT_EQ(std::vector<std::string>{"RaCGameItemDropCateFrame::AddItem(RaCGameItemDropCateFrame, 0, 11, 1)"},
              Calls());

    // A second control on the same page and booty box. It never gets a creation answer, so its
    // tail table is empty although the monster has a position.
    DispatchControl bare; // no tail known: nothing is animated, the help still shows
    bare.SetGameEngine(&m_Engine);
    bare.SetRoot(m_UI.m_Page.GetRoot());
    bare.AddElement(&m_Booty);
    dead->idMonster = m_nMonster;
    bare.MessageProc(-7, 147, 0, reinterpret_cast<DWORD_PTR>(dead.Get()), 0);
    const auto messages = Messages();
    EXPECT_TRUE(std::none_of(messages.begin(), messages.end(), [](const RaMsgCall &m) { return m.msg == 147; }));
    // 284 with 532 is the help page, which does not depend on the animation.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [](const RaMsgCall &m) { return m.msg == 284 && m.param == 532; }));
}

TEST_F(RaCGameControlDropTest, HuntingDropsSayWhatCameByItemKind)
{
    // Stops the test here if the tables did not load; the names below would be absent for the
    // wrong reason.
    ASSERT_NO_FATAL_FAILURE(LoadDropItems());
    RaCUIMarker marker;
    SbNamedTexts texts({{965, 1}, {955, 2}});
    Send(18, 40, DWORD_PTR(100));
    // Kind 1 ignores the type and prints the value with thousands separators. Kind 3 takes the
    // name from the consumables and 105 from the premium items. An item absent from its table, or
    // a kind without a line, leaves the chat empty without stopping the rest.
    const struct
    {
        int kind;
        int type;
        int64_t value;
        std::string line; // empty: no chat line
    } cases[] = {
        {1, 0, 1234567, "RaCChatMgr::AddChatMsgToAllLogs(\"T965/1:1,234,567\", 0xFF306F6D)"},
        {3, 2002, 5, "RaCChatMgr::AddChatMsgToAllLogs(\"T955/1:Potion,5\", 0xFF306F6D)"},
        {105, 9003, 2, "RaCChatMgr::AddChatMsgToAllLogs(\"T955/1:Wings,2\", 0xFF306F6D)"},
        {3, 4444, 1, ""}, // not in its table
        {9, 2002, 1, ""}, // a kind without a line
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.kind);
        SbReceived<RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF> hunt;
        hunt->idMonster = m_nMonster;
        // One entry in each list, since the two are walked side by side.
        hunt->vecItemSil.assign({77});
        hunt->vecItem.assign({{ItemHead(c.kind, c.type), c.value}});
        SendWire(147, hunt);
        std::vector<std::string> lines;
        for (const std::string &line : Calls())
            if (line.rfind("RaCChatMgr::", 0) == 0)
                lines.push_back(line);
        EXPECT_EQ(c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line}, lines);
        const auto messages = Messages();
        // The help page is asked for even in the cases without a chat line.
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                                [](const RaMsgCall &m) { return m.msg == 284 && m.param == 532; }));
    }
}

TEST_F(RaCGameControlDropTest, HuntingListsAreWalkedAsFarAsBothReach)
{
    Send(18, 40, DWORD_PTR(100));
    SbReceived<RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF> hunt;
    hunt->idMonster = m_nMonster;
    // Three entries against one: the walk ends with the shorter list, so one drop is animated.
    hunt->vecItemSil.assign({1, 2, 3});
    hunt->vecItem.assign({{ItemHead(9, 1), 4}});
    DebugCapture log;
    SendWire(147, hunt);
    EXPECT_EQ(1u, Tails().size());
}

TEST_F(RaCGameControlDropTest, AFullInventoryRaisesTheAlarmOfItsType)
{
    SbNamedTexts texts({{923, 0}, {924, 0}, {925, 0}, {926, 0}});
    // Error 10069 raises the alarm, and the type picks its text: 1, 2 and 4 give 924, 925 and 926.
    // Type 3 has no text, so the alarm comes up empty. Another error such as 10070 raises none.
    const struct
    {
        int err;
        int type;
        std::string alarm; // empty: none
    } cases[] = {
        {10069, 1, "RaCAlmMsgMgr::ShowAlmMsg(3, 0, \"T924/0\", \"T924/1\", 1, 2300)"},
        {10069, 2, "RaCAlmMsgMgr::ShowAlmMsg(3, 0, \"T925/0\", \"T925/1\", 1, 2300)"},
        {10069, 4, "RaCAlmMsgMgr::ShowAlmMsg(3, 0, \"T926/0\", \"T926/1\", 1, 2300)"},
        {10069, 3, "RaCAlmMsgMgr::ShowAlmMsg(3, 0, \"\", \"\", 1, 2300)"},
        {10070, 1, ""},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.err << "/" << c.type);
        SbReceived<RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF> hunt;
        // Converted to the field's own type, whatever that is, so that the table can hold plain
        // numbers.
        hunt->err = decltype(hunt->err)(c.err);
        hunt->type = c.type;
        SendWire(147, hunt);
        std::vector<std::string> expected;
        if (!c.alarm.empty())
            expected.push_back(c.alarm);
        // Text 923 is logged in every case and after the alarm, also for an error that raises
        // none.
        expected.push_back("RaCChatMgr::AddChatMsgToAllLogs(\"T923/1\", 0xFF0000)");
        EXPECT_EQ(expected, Calls());
    }
}

TEST_F(RaCGameControlMsgTest, ClearingAMinimapIconOfNoTypeTriesTheTypesUntilOneGoes)
{
    Page();
    SbReceived<RaCSvrEvent_MSG_GAME_CLEAR_MINIMAP_ICON_NTF> clear;
    clear->idIcon = 9;
    clear->typeIcon = 0;
    SendWire(289, clear);
    auto calls = Calls();
    // Type 0 means the type is not known, so 0 to 17 are tried in turn. The recorder reports
    // nothing removed, so all 18 are seen and the last is 17.
    ASSERT_EQ(18u, calls.size()) << "no type removed anything";
    EXPECT_EQ("RaCGameMinimapFrame::ClearIcons(9, 17)", calls.back());

    // Now the first try succeeds, and the search must end there with type 0.
    m_UI.m_Calls.Answer("RaCGameMinimapFrame::ClearIcons", 1);
    SendWire(289, clear);
    EXPECT_EQ(std::vector<std::string>{"RaCGameMinimapFrame::ClearIcons(9, 0)"}, Calls());
    // A given type is tried by itself, with no search.
    clear->typeIcon = 5;
    SendWire(289, clear);
    EXPECT_EQ(std::vector<std::string>{"RaCGameMinimapFrame::ClearIcons(9, 5)"}, Calls());
}

TEST_F(RaCGameControlMsgTest, AServerIconGoesToTheServerIconRowNotTheTriggerIcons)
{
    // The server's icon shows the whole map for a while, which the trigger icons' row does not do.
    Page();
    SbReceived<RaCSvrEvent_MSG_GAME_DISPLAY_MINIMAP_ICON_NTF> display;
    display->idIcon = 77;
    display->typeIcon = 8;
    // Too large for a signed 16-bit number, so it would come out negative if it were narrowed on
    // the way.
    display->posX = 40000;
    display->posY = 12;
    display->typeDisplay = decltype(display->typeDisplay)(2);
    SendWire(289, display);
    // The position comes first, then type, display and last the icon's id, which is not the order
    // the fields are set in above.
    EXPECT_EQ(std::vector<std::string>{"RaCGameMinimapFrame::AddServerIcon(40000, 12, 8, 2, 77)"}, Calls());
}

TEST_F(RaCGameControlMsgTest, TheMinimapsOtherMessagesReachTheirRows)
{
    Page();
    // The two numbers travel in value1 and value2 and arrive in the same order.
    Send(291, 0, DWORD_PTR(6), DWORD_PTR(41));
    Send(292);
    SbReceived<RaCSvrEvent_MSG_WORLD_TIME_NTF> time;
    time->clock = 3;
    SendWire(189, time);
    Send(325);
    Send(326);
    // The record is read once for all five messages, so this checks their order as well and that
    // none of them makes a second call.
    EXPECT_EQ(
        (std::vector<std::string>{"RaCGameMinimapFrame::RemoveIcon(6, 41)", "RaCGameMinimapFrame::RemoveTriggerIcons()",
                                  "RaCGameMinimapFrame::SetSubDisplay(3)", "RaCGameMinimapFrame::MarkSpecialReward()",
                                  "RaCGameMinimapFrame::ClearSpecialReward()"}),
        Calls());
}

TEST_F(RaCGameControlMsgTest, ATriggerIconTakesItsPositionAndNameOnlyWithAPosition)
{
    Page();
    RaSTriggerMinimapIcon block = {};
    block.nIcon = 4;
    block.nID = 12;
    block.nDisplay = 1;
    std::memset(block.szName, 'n', sizeof(block.szName)); // no end inside the block
    QxCParamNode icon = {};
    icon.nType = QxCParamNode::TYPE_BUFFER;
    // A buffer node carries the address of the block and, in dwValue2, its length, which the
    // receiver compares with the size it needs.
    icon.pBuffer = reinterpret_cast<char *>(&block);
    icon.dwValue2 = sizeof(block);

    // Without a position node the name is left out too, and the icon goes to 0,0.
    Send(290, 0, reinterpret_cast<DWORD_PTR>(&icon));
    EXPECT_EQ(std::vector<std::string>{"RaCGameMinimapFrame::AddIcon(0, 0, 4, 1, 12, \"\")"}, Calls());

    // Taken from the engine's pool and not a local, because the control gives the node back after
    // reading it.
    QxCParamNode *position = m_Engine.NewParam();
    ASSERT_NE(nullptr, position);
    position->nType = QxCParamNode::TYPE_VECTOR;
    // X and Z make the map position and Y is not used. The fractions are cut off towards zero:
    // 12.9 gives 12 and -3.7 gives -3, not -4.
    position->fX = 12.9f;
    position->fY = 1.0f;
    position->fZ = -3.7f;
    Send(290, 0, reinterpret_cast<DWORD_PTR>(&icon), reinterpret_cast<DWORD_PTR>(position));
    // The name fills its array without an end mark, so reading has to stop at the array's size,
    // here 68 characters.
    EXPECT_EQ(
        std::vector<std::string>{"RaCGameMinimapFrame::AddIcon(12, -3, 4, 1, 12, \"" + std::string(68, 'n') + "\")"},
        Calls());
    EXPECT_EQ(QxCParamNode::TYPE_EMPTY, position->nType) << "the position node went back";

    // The length is below the block's size, so the icon is refused and nothing is read from it.
    icon.dwValue2 = 8; // too short to be a block
    DebugCapture log;
    Send(290, 0, reinterpret_cast<DWORD_PTR>(&icon));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(RaCGameControlMsgTest, PlayerListsMarkAddAndRemoveInOneRound)
{
    Page();
    m_UI.m_Page.AddFrame("RaCGameEpisodeUserList");
    SbReceived<RaCSvrEvent_MSG_GAME_PERIODIC_PLAYER_HPINFO_NTF> hp;
    // In an entry the second number is 50 and the third 100; the list window takes them the other
    // way round, 100 before 50.
    hp->vecHpInfo.assign({{21, 50, 100, 3}, {22, 10, 90, 1}});
    SendWire(348, hp);
    // The marks are cleared before the first user is added and the removal comes after the last,
    // so it can tell who was named in this round. Changing that order would break the removal.
    EXPECT_EQ((std::vector<std::string>{
                  "RaCGameEpisodeUserList::ClearMarks(RaCGameEpisodeUserList)",
                  "RaCGameEpisodeUserList::AddUser(RaCGameEpisodeUserList, 21, 100, 50, 3)",
                  "RaCGameEpisodeUserList::AddUser(RaCGameEpisodeUserList, 22, 90, 10, 1)",
                  "RaCGameEpisodeUserList::Remove(RaCGameEpisodeUserList)",
              }),
              Calls());
}

} // namespace
