// The in-game screen holder without a page: the chat macros' pause, the shortcut table, the fade's
// purposes and the item tails, against the recording engine and the screen calls' recorders.
#include "RaCGameControl.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCToolTipMgr.h"
#include "MEditBox.h"
#include "MStatic.h"
#include "MIPageContext.h"
#include "RaITEMINFO.h"
#include "RaGameCalls.h"
#include "RaCScreenFadeFrame.h"
#include "RaCSvrEventBase.h"
#include "RaCSvrRequestSender.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "WQByteQueue.h"
#include "RaCFrameRoot.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbNamedTexts.h"
#include "SbTableWriter.h"
#include "DecryptManager.h"
#include "QxCObject.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// The control with screen elements of the test's own, joined to the engine without its Init (which
// loads the pages).
class TestGameControl : public RaCGameControl
{
  public:
    // Keeps a bare pointer under the element's own id, so a second element with the same id
    // replaces the first. The tests pass locals, which are gone by TearDown, so the map must be
    // cleared before the control is deleted.
    void AddElement(RaCResizeFrame *element)
    {
        m_ResizeFrames[element->GetID()] = element;
    }
    void DropElements()
    {
        m_ResizeFrames.clear();
    }
    void SetRoot(RaCFrameRoot *root)
    {
        m_pFrameRoot = root;
    }
    void SetPage(MPage *page)
    {
        // The page stays owned by whoever made it. TearDown sets it back to null before deleting
        // the control, because a page made inside a test body no longer exists by then.
        m_pPage = page;
    }
    // Takes an untyped pointer because the tests hand in the address of a plain int. The slot then
    // counts as filled, while the calls on it end in the recorders, so no real manager is needed.
    // Nothing may read through such a pointer.
    void SetSingleton(int index, void *made)
    {
        m_pSingletons[index] = made;
    }
    void DropSingletons()
    {
        // The loop variable is a reference to the slot, so the assignment clears the array itself.
        // The slots point at locals of a finished test and must be null before the control goes.
        for (void *&made : m_pSingletons)
            made = nullptr;
    }
};

// The engine the game reaches: a request to the server object is noted as its id and body bytes.
class RequestEngine : public RaTestEngine
{
  public:
    // Splits the traffic in two: requests for the server object land in m_Requests, and the rest
    // goes to the base engine's message list. A request therefore does not show up in what
    // Messages() returns.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // A message 212 to receiver -8 with a null value1 has no request to serialise, so it falls
        // through to the base and is recorded like the others.
        if (receiver == -8 && msg == 212 && value1)
        {
            // value1 carries the address of the request object as an integer.
            auto *request = reinterpret_cast<RaCSvrEventBase *>(value1);
            // The request is written out at once and its bytes are kept, so the object does not
            // have to outlive this call.
            WQByteQueue queue;
            EXPECT_EQ(1, request->Write(&queue));
            m_Requests.push_back({request->GetID(), queue.GetBytes()});
            return 1;
        }
        return RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
    }
    // Request id and body, oldest first. Nothing empties this list during a test, so a test with
    // several steps has to compare the size before and after a step.
    std::vector<std::pair<unsigned, std::vector<uint8_t>>> m_Requests;
};

class RaCGameControlTest : public ::testing::Test
{
  protected:
    // Builds a control that is ready for key and message tests without loading pages. The harness
    // is already recording at this point, so the calls made by the constructor are captured.
    void SetUp() override
    {
        DebugCapture quiet; // the processes this build lacks are logged
        m_pControl = new TestGameControl;
        // 900 is the sender id that appears in the expected messages throughout the tests.
        m_pControl->SetID(900);
        m_pControl->SetGameEngine(&m_Engine);
        // The shortcuts start switched on. Tests of the blocked state switch them off themselves.
        m_pControl->SetHotkey(1);
        // Moves the construction's calls out of the recorder, so that the first Take() of a test
        // body starts from an empty list.
        m_Created = m_UI.Take();
    }
    // The order matters: first the control loses its pointers to objects the test body owned, then
    // it is deleted. The zone type and game detail 7 are global and would carry over into the next
    // test. Tests that set details 0, 8 or 14 put those back themselves.
    void TearDown() override
    {
        m_pControl->DropElements();
        m_pControl->DropSingletons();
        m_pControl->SetPage(nullptr);
        m_pControl->SetRoot(nullptr);
        delete m_pControl;
        SetZoneType(0);
        SetGameDetail(7, 0);
    }
    std::vector<RaMsgCall> Messages()
    {
        // Swapping with an empty vector hands over the messages and clears the engine's list, so a
        // call returns what arrived since the previous one. A test that needs the list twice must
        // keep the result.
        std::vector<RaMsgCall> taken;
        taken.swap(m_Engine.m_Messages);
        return taken;
    }

    SbUIProcessHarness m_UI;
    RequestEngine m_Engine; // made after the harness's: the one the game reaches
    RaCSvrRequestSender m_Sender;
    // A raw pointer, so that SetUp can create the control after the recorders exist and TearDown
    // can delete it while the harness and the engine are still alive.
    TestGameControl *m_pControl = nullptr;
    std::vector<std::string> m_Created; // the calls of the construction
};

// Compares the whole list taken in SetUp, so a missing, extra or reordered process fails the test.
TEST_F(RaCGameControlTest, TheSixteenProcessesAreMadeThroughTheirEntriesInOrder)
{
    EXPECT_EQ(
        (std::vector<std::string>{"RaCLoginEventProcess::Create()", "RaCTradeEventProcess::Create()",
                                  "RaCEpisodeRoomEventProcess::Create()", "RaCEpisodeResultEventProcess::Create()",
                                  "RaCLobbyEventProcess::Create()", "RaCQuestEventProcess::Create()",
                                  "RaCGradeUpEventProcess::Create()", "RaCPlayRankingEventProcess::Create()",
                                  "RaCLobbyRankingEventProcess::Create()", "RaCTitleEventProcess::Create()",
                                  "RaCFriendEventProcess::Create()", "RaCClubEventProcess::Create()",
                                  "RaCCrystalEventProcess::Create()", "RaCGlintItemShopEventProcess::Create()",
                                  "RaCAuctionEventProcess::Create()", "RaCLockerEventProcess::Create()"}),
        m_Created);
    EXPECT_EQ(43, m_pControl->GetClassType());
}

// Just the function name, used as a prefix. The refusal's wording is not compared, while its
// colour is checked separately.
const char *const MACRO_WAIT = "RaCChatMgr::AddChatMsgToAllLogs";

bool StartsWith(const std::string &line, const std::string &prefix)
{
    // A line shorter than the prefix compares as unequal. Position 0 is valid even for an empty
    // line, so compare cannot throw here.
    return line.compare(0, prefix.size(), prefix) == 0;
}

// Walks both sides of the five second limit: a macro at 0 ms is sent, one at 4999 ms is refused,
// and one at 5000 ms is sent again.
TEST_F(RaCGameControlTest, ASecondMacroWithinFiveSecondsPrintsText1916AndSendsNothing)
{
    m_pControl->Action(0.0f); // the first frame makes the macros ready
    ASSERT_EQ(1, m_pControl->IsMacroReady());
    // The answer stays in force for later calls, which is why macro 4 further down also sends
    // "hello".
    m_UI.m_Calls.Answer("RaCChatMacroMgr::GetChatMacro", "hello");
    m_pControl->SendChatMacro(3);
    EXPECT_EQ((std::vector<std::string>{"RaCChatMacroMgr::GetChatMacro(3)", "RaCChatWindow::SendChat(\"hello\")"}),
              m_UI.Take());

    // The fake clock counts nanoseconds, so this is 4999 ms, one short of the limit. The Action
    // call after a clock step matters because it is the frame that makes the macros ready again.
    PlatformAdvanceFakeClock(4999ull * 1000000);
    m_pControl->Action(0.0f);
    m_pControl->SendChatMacro(4);
    auto lines = m_UI.Take();
    // A single line means that the refused macro was not even looked up: neither GetChatMacro nor
    // SendChat was called.
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(StartsWith(lines[0], MACRO_WAIT)) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("0xFF0000")) << lines[0];

    // One more millisecond makes 5000 since the macro that was sent. That this suffices also shows
    // that the refused attempt did not start the wait over.
    PlatformAdvanceFakeClock(1ull * 1000000);
    m_pControl->Action(0.0f);
    m_pControl->SendChatMacro(4);
    EXPECT_EQ((std::vector<std::string>{"RaCChatMacroMgr::GetChatMacro(4)", "RaCChatWindow::SendChat(\"hello\")"}),
              m_UI.Take());
}

// Key, flags, then the screen calls and engine messages it gives.
struct KeyCase
{
    int key;
    int flags;
    // Non-zero marks an auto-repeated key press, which must not run a shortcut.
    int repeat;
    // The value given to SetHotkey before the key is pressed. With 0 the shortcuts are off.
    int hotkey;
    std::vector<std::string> calls;
    std::vector<RaMsgCall> messages;
};

// Presses one key per row and compares everything that came of it. The rows pair a key that works
// with near misses: key 12 with and without bit 3, and key 87 with the hot keys on and off.
TEST_F(RaCGameControlTest, TheShortcutTableRunsRowByRowUnderTheHotKeyFlag)
{
    // Two different keys must end in exactly these calls: 101 by itself, and 12 when bit 3 of the
    // flags is set.
    const std::vector<std::string> macro5 = {"RaCChatMacroMgr::GetChatMacro(5)", "RaCChatWindow::SendChat(\"\")"};
    // In an expected message the letter is followed by sender, receiver, message number, parameter
    // and two values. For key 87 with flags 1 that gives message 295 to receiver -5 with 87 as the
    // parameter and 1 as the first value.
    const KeyCase cases[] = {
        {101, 0, 0, 1, macro5, {}}, // number pad 5 with Num Lock
        {12, 8, 0, 1, macro5, {}},  // Clear with bit 3: number pad 5 without Num Lock
        {12, 0, 0, 1, {}, {}},      // Clear from the main keyboard
        {33, 8, 0, 1, {"RaCChatMacroMgr::GetChatMacro(9)", "RaCChatWindow::SendChat(\"\")"}, {}},
        {87, 1, 0, 1, {}, {{'S', 900, -5, 295, 87, 1, 0}}}, // W to the camera
        {87, 1, 0, 0, {}, {}},                              // no shortcuts while the hot keys are off
        {65, 0, 1, 1, {}, {}},                              // an auto-repeated key
        {70, 0, 0, 1, {}, {}},                              // a key without a row
    };
    for (const KeyCase &c : cases)
    {
        SCOPED_TRACE(c.key);
        // The first frame starts the macro timing and the jump of 6000 ms passes the five second
        // wait. Without it the second row would be refused, because the first row has just sent a
        // macro.
        m_pControl->Action(0.0f);
        PlatformAdvanceFakeClock(6000ull * 1000000);
        m_pControl->Action(0.0f);
        m_pControl->SetHotkey(c.hotkey);
        m_pControl->OnKeyDown(c.key, c.flags, c.repeat);
        // The guards' questions are the next test's.
        std::vector<std::string> lines;
        // Drops the guards' questions, so that a row lists just what the shortcut did.
        for (const std::string &line : m_UI.Take())
            if (!StartsWith(line, "RaCChatWindow::HasInputFocus") &&
                !StartsWith(line, "RaCGlintItemShopMgr::IsOpenMark"))
                lines.push_back(line);
        EXPECT_EQ(c.calls, lines);
        // Messages() also empties the list, so a row cannot see messages of the row before it.
        EXPECT_EQ(c.messages, Messages());
    }
}

// Releases of 65, 68, 83 and 87 send message 296 to receiver -5, with the key as parameter and the
// flags as first value. Key 69 is released too and must add nothing, which the comparison of the
// full list proves.
TEST_F(RaCGameControlTest, KeyUpOfTheCameraKeysGoesToTheCamera)
{
    for (int key : {65, 68, 83, 87})
        m_pControl->OnKeyUp(key, 2);
    m_pControl->OnKeyUp(69, 2);
    EXPECT_EQ((std::vector<RaMsgCall>{{'S', 900, -5, 296, 65, 2, 0},
                                      {'S', 900, -5, 296, 68, 2, 0},
                                      {'S', 900, -5, 296, 83, 2, 0},
                                      {'S', 900, -5, 296, 87, 2, 0}}),
              Messages());
}

// Checks the decision by purpose: with -1 the cover leaves everything alone, 2 hides the loading
// screen, and 3 sends message 1 to receiver -1. After each cover the fade must not be left paused,
// or the screen would stay covered.
TEST_F(RaCGameControlTest, TheFadePurposeDecidesWhatTheFullCoverDoes)
{
    RaCScreenFadeFrame fade;
    // The id 5 is what matters, since the control's map is keyed by it. It starts out visible so
    // that a cover which hides it can be told from one which does not.
    RaTestElement loading(5);
    loading.SetVisible(true);
    m_pControl->AddElement(&loading);

    EXPECT_EQ(-1, m_pControl->GetFadePurpose()); // nothing started
    m_pControl->OnFadeCovered();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(0, fade.IsPaused());
    EXPECT_TRUE(loading.IsVisible());

    m_pControl->SetFadePurpose(2);
    m_pControl->OnFadeCovered();
    EXPECT_FALSE(loading.IsVisible());
    EXPECT_EQ(0, fade.IsPaused());

    m_pControl->SetFadePurpose(3);
    m_pControl->OnFadeCovered();
    EXPECT_EQ((std::vector<RaMsgCall>{{'S', 900, -1, 1, 0, 0, 0}}), Messages());
    EXPECT_EQ(0, fade.IsPaused());
}

// Offers ten ids, 100 to 109, to a table of eight. The first eight stay and 108 and 109 are
// dropped, so a full table does not overwrite older entries.
TEST_F(RaCGameControlTest, TheItemTailTableHoldsEightIds)
{
    DebugCapture log;
    for (int id = 100; id < 110; ++id)
        m_pControl->AddItemTail(id);
    EXPECT_EQ(8, m_pControl->GetItemTailCount());
    // Finish posts message 17 with one kept id at a time, in the order they were added, and leaves
    // the table empty.
    m_pControl->Finish();
    std::vector<RaMsgCall> expected;
    for (int id = 100; id < 108; ++id)
        expected.push_back({'P', 900, -1, 17, id, 0, 0});
    EXPECT_EQ(expected, Messages());
    EXPECT_EQ(0, m_pControl->GetItemTailCount());
}

// The command line of a launcher's start, put back afterwards.
class ScopedCommandLine
{
  public:
    // Copies the old command line into a string before replacing it, so the text put back later
    // does not depend on the platform's buffer staying unchanged.
    explicit ScopedCommandLine(const char *line) : m_Old(GetCommandLineA())
    {
        PlatformSetCommandLineText(line);
    }
    // Runs on an early return from a failed ASSERT as well, so the launcher's line cannot leak
    // into later tests.
    ~ScopedCommandLine()
    {
        PlatformSetCommandLineText(m_Old.c_str());
    }

  private:
    std::string m_Old;
};

bool Contains(const std::vector<std::string> &lines, const std::string &line)
{
    // Looks for a whole recorded line, not for a part of one, so the expected text must include
    // the arguments.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// With all three tokens present the control connects, sends one trust request and skips the login
// screen. The tokens must reach the request's body but not the debug log, which is why the log is
// captured around the call.
TEST_F(RaCGameControlTest, ALaunchersTokensLogInByTrustWithoutTheLoginScreenAndStayOutOfTheLog)
{
    ScopedCommandLine line("game.exe /id secretid /timestamp 20261217 /fingerprint f1n63rpr1n7");
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    m_UI.m_Page.AddFrame("RaCGameLoginAnna");
    // Without this answer the control would have no login frame to hand the id to. The frame is
    // added to the page first, so that the answer is a real object.
    m_UI.m_Calls.Answer("RaCGameLoginAnna::GetLoginFrame", m_UI.m_Page.AddFrame("RaCGameLoginFrame"));
    DebugCapture log;
    m_pControl->ShowLoginScreen(0, 1);

    // Kept in a variable because Messages() empties the engine's list and both searches below need
    // the same messages.
    const auto messages = Messages();
    const auto connect = std::find(messages.begin(), messages.end(), RaMsgCall{'S', 900, -8, 206, 1, 0, 0});
    EXPECT_NE(messages.end(), connect) << "the login server is connected";
    // The login screen would show itself through message 317 for the frame bar or message 16 with
    // parameter 37 for the login object. Neither may occur.
    EXPECT_EQ(messages.end(),
              std::find_if(messages.begin(), messages.end(),
                           [](const RaMsgCall &m) { return m.msg == 317 || (m.msg == 16 && m.param == 37); }))
        << "no login screen";
    // An ASSERT, because the lines below index the first request.
    ASSERT_EQ(1u, m_Engine.m_Requests.size());
    EXPECT_EQ(30104u /* MSG_LOGIN_AUTHBYTRUST_REQ */, m_Engine.m_Requests[0].first);
    const std::string body(m_Engine.m_Requests[0].second.begin(), m_Engine.m_Requests[0].second.end());
    // The explicit length of 18 is needed because the literal contains zero bytes: eight letters
    // of two bytes each make 16, and the terminator adds two. Finding it at position 0 means the
    // body starts with the id.
    EXPECT_EQ(0u, body.find(std::string("s\0e\0c\0r\0e\0t\0i\0d\0\0\0", 18))) << "the id in UTF-16";
    for (const char *token : {"secretid", "20261217", "f1n63rpr1n7"})
    {
        // The id is skipped here because it stands in the body as two-byte characters, where a
        // search for its plain bytes finds nothing. The other two tokens are stored as plain
        // bytes.
        if (token[0] != 's')
        {
            EXPECT_NE(std::string::npos, body.find(token)) << token;
        }
        EXPECT_EQ(std::string::npos, log.Text().find(token)) << token;
    }
    const auto calls = m_UI.Take();
    // The id is still entered in the login frame, but its state is not saved on this path.
    EXPECT_TRUE(Contains(calls, "RaCGameLoginFrame::SetId(RaCGameLoginFrame, \"secretid\")"));
    EXPECT_FALSE(Contains(calls, "RaCGameLoginFrame::SaveState(RaCGameLoginFrame)"));
}

// The switch is there but has no value, so the tokens do not count as complete. The control must
// then take the ordinary way: no connection, no request, and the login screen shown.
TEST_F(RaCGameControlTest, AnEmptyFingerprintShowsTheLoginScreen)
{
    ScopedCommandLine line("game.exe /id secretid /timestamp 20261217 /fingerprint");
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    m_UI.m_Page.AddFrame("RaCGameLoginAnna");
    m_UI.m_Calls.Answer("RaCGameLoginAnna::GetLoginFrame", m_UI.m_Page.AddFrame("RaCGameLoginFrame"));
    DebugCapture log;
    m_pControl->ShowLoginScreen(1, 1);

    std::vector<RaMsgCall> frameBar;
    bool loginObject = false;
    // One pass over the messages does three checks, because the list is gone once it has been
    // taken: no connect message, the frame bar's messages collected in order, and the login object
    // seen.
    for (const RaMsgCall &m : Messages())
    {
        EXPECT_FALSE(m.receiver == -8 && m.msg == 206) << "no connection";
        if (m.msg == 317)
            frameBar.push_back(m);
        loginObject = loginObject || (m == RaMsgCall{'S', 900, -1, 16, 37, 0, 0});
    }
    // The frame bar gets 1 for index 3 first and then 0 for indexes 0, 1, 2 and 4. The order is
    // part of the comparison.
    EXPECT_EQ((std::vector<RaMsgCall>{{'P', 900, -7, 317, 1, 3, 0},
                                      {'P', 900, -7, 317, 0, 0, 0},
                                      {'P', 900, -7, 317, 0, 1, 0},
                                      {'P', 900, -7, 317, 0, 2, 0},
                                      {'P', 900, -7, 317, 0, 4, 0}}),
              frameBar);
    EXPECT_TRUE(loginObject);
    EXPECT_TRUE(m_Engine.m_Requests.empty());
    const auto calls = m_UI.Take();
    EXPECT_TRUE(Contains(calls, "RaCGameLoginFrame::SaveState(RaCGameLoginFrame)"));
    EXPECT_TRUE(Contains(calls, "RaCGameLoginFrame::SetFocusIndex(RaCGameLoginFrame, -1)"));
    // An id that was not used for a login must stay out of the log as well.
    EXPECT_EQ(std::string::npos, log.Text().find("secretid"));
}

// Enters and leaves a dialog in two zone types. Entering stores the dialog kind in game detail 7,
// hides the minimap and the chat window and leaves the alarm and death frames alone. Leaving sets
// the detail back to 0.
TEST_F(RaCGameControlTest, DialogModeKeepsTheAlarmsAndSetsTheDialogKind)
{
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    SbTestFrame *dialog = m_UI.m_Page.AddFrame("RaCGameNPCDialogFrame");
    for (const char *name : {"RaCAlmMsgT1Frame", "RaCAlmMsgT2Frame", "RaCGameAvatarDieFrame", "RaCGameMinimapFrame",
                             "RaCGameEpisodeUserList"})
        m_UI.m_Page.AddFrame(name);
    m_pControl->EnterDialogMode(dialog, 3);
    EXPECT_EQ(3, GetGameDetail(7));
    for (const char *name : {"RaCAlmMsgT1Frame", "RaCAlmMsgT2Frame", "RaCGameAvatarDieFrame"})
        EXPECT_TRUE(m_UI.m_Page.GetRoot()->IsFrameShownById(RaFindUIClassID(name))) << name;
    EXPECT_FALSE(m_UI.m_Page.GetRoot()->IsFrameShownById(RaFindUIClassID("RaCGameMinimapFrame")));
    auto calls = m_UI.Take();
    EXPECT_TRUE(Contains(calls, "RaCChatWindow::SetVisible(false)"));
    EXPECT_TRUE(Contains(calls, "RaCChatWindow::LockChatWindowSize(1)"));

    // In zone type 1 the minimap returns on leaving the dialog, but the episode user list stays
    // hidden.
    const uint32_t userList = RaFindUIClassID("RaCGameEpisodeUserList");
    SetZoneType(1);
    m_pControl->ExitDialogMode(dialog);
    EXPECT_EQ(0, GetGameDetail(7));
    EXPECT_TRUE(m_UI.m_Page.GetRoot()->IsFrameShownById(RaFindUIClassID("RaCGameMinimapFrame")));
    EXPECT_FALSE(m_UI.m_Page.GetRoot()->IsFrameShownById(userList));

    // The same round trip in zone type 2 must bring back the user list and show the element with
    // id 2.
    RaTestElement booty(2);
    m_pControl->AddElement(&booty);
    SetZoneType(2);
    m_pControl->EnterDialogMode(dialog, 3);
    m_pControl->ExitDialogMode(dialog);
    EXPECT_TRUE(m_UI.m_Page.GetRoot()->IsFrameShownById(userList));
    EXPECT_TRUE(booty.IsVisible());
}

// A screen element that notes the presses and releases it gets.
class PressElement : public RaTestElement
{
  public:
    explicit PressElement(int id) : RaTestElement(id)
    {
    }
    void OnMouseDown(int x, int y) override
    {
        m_Events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    }
    // Returns 0 after noting the release, and the point goes into the text, so a test can tell a
    // real release from one placed off the screen.
    int OnMouseUp(int x, int y) override
    {
        m_Events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
        return 0;
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(m_Events);
        return taken;
    }
    std::vector<std::string> m_Events;
};

// Follows the control's memory of a press. A release reaches the element after a press and just
// once. Without that memory a release left over from elsewhere would act on whatever lies under
// the pointer.
TEST_F(RaCGameControlTest, AReleaseCountsOnlyAfterAPressThatReachedTheWindows)
{
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    PressElement element(11);
    m_pControl->AddElement(&element);
    // Packs the point into one value with y above bit 16: the shift binds before the OR, so this
    // is 40 * 65536 + 30 = 2621470.
    const DWORD_PTR point = 30 | 40 << 16;

    // Neither the release message 5 nor message 215 with kind 2 may reach the element yet, because
    // no press has been noted.
    m_pControl->MessageProc(0, 5, 30, 40, 0); // no press came first
    m_pControl->MessageProc(0, 215, 11, 2, point);
    EXPECT_EQ(std::vector<std::string>{}, element.Take());

    m_pControl->MessageProc(0, 215, 11, 1, point); // a left press on the element
    EXPECT_EQ(std::vector<std::string>{"down 30,40"}, element.Take());
    // The release carries its own point, so the element sees 31,41 and not the place of the press.
    m_pControl->MessageProc(0, 5, 31, 41, 0);
    EXPECT_EQ(std::vector<std::string>{"up 31,41"}, element.Take());
    m_pControl->MessageProc(0, 5, 31, 41, 0);
    EXPECT_EQ(std::vector<std::string>{}, element.Take()) << "released once";

    // An unconsumed double click also presses; a dialog taking over ends the press off screen.
    m_pControl->MessageProc(0, 215, 11, 5, point);
    EXPECT_EQ(std::vector<std::string>{"down 30,40"}, element.Take());
    // Ends a press that is still open by sending a release at -1000,-1000, so the element finishes
    // without a click landing on the screen. The second call below finds nothing pressed and sends
    // nothing.
    m_pControl->ClearMouseButtonState();
    EXPECT_EQ(std::vector<std::string>{"up -1000,-1000"}, element.Take());
    m_pControl->ClearMouseButtonState();
    EXPECT_EQ(std::vector<std::string>{}, element.Take());

    // A press elsewhere goes to the windows, not to the element.
    m_pControl->MessageProc(0, 215, 99, 1, point);
    EXPECT_EQ(std::vector<std::string>{}, element.Take());
}

// Global, because the hooks are plain function pointers: a lambda with a capture could not be
// assigned to them.
std::vector<std::string> g_Avatar; // what the own avatar and the skill aiming were asked

// Shows how far a key gets before something stops it. The recorded questions reveal the order of
// the guards, so a shorter list means an earlier stop.
TEST_F(RaCGameControlTest, TheShortcutsWaitForTheirGuardsAndTheAvatarsKeys)
{
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    RaCHotKeyMgr hotKeys;
    g_Avatar.clear();
    // The hooks for sitting, the finishing blow and skill aiming note their call instead of
    // acting, so the test needs no working avatar.
    g_RaGameCalls.pfnTrySit = [](QxIObject *, int mode) { g_Avatar.push_back("sit " + std::to_string(mode)); };
    g_RaGameCalls.pfnTryFinishBlow = [](QxIObject *) { g_Avatar.push_back("blow"); };
    g_RaGameCalls.pfnStartSkillAiming = [](int slot) { g_Avatar.push_back("aim " + std::to_string(slot)); };
    auto *avatar = new QxCObject;
    // Game detail 0 holds the engine id of the own avatar. It is set back to 0 at the end, since
    // the avatar does not outlast this test's engine.
    SetGameDetail(0, m_Engine.Add(avatar));

    // Empties both recorders, presses the key and returns the screen calls followed by the
    // avatar's. The order between the two groups is therefore fixed by this helper and says
    // nothing about when they happened.
    const auto press = [&](int key, int flags = 0) {
        m_UI.Take();
        g_Avatar.clear();
        m_pControl->OnKeyDown(key, flags, 0);
        std::vector<std::string> lines = m_UI.Take();
        lines.insert(lines.end(), g_Avatar.begin(), g_Avatar.end());
        return lines;
    };
    // The full path of a shortcut that runs: the chat's focus is asked first, then both shop
    // marks, and the menu comes last.
    const std::vector<std::string> menu3 = {"RaCChatWindow::HasInputFocus()", "RaCGlintItemShopMgr::IsOpenMark(0)",
                                            "RaCGlintItemShopMgr::IsOpenMark(1)",
                                            "RaCGameMainMenuFrame::SelectMenu(3, 1)"};
    EXPECT_EQ(menu3, press(74));
    EXPECT_EQ((std::vector<std::string>{"RaCChatWindow::HasInputFocus()", "RaCGlintItemShopMgr::IsOpenMark(0)",
                                        "RaCGlintItemShopMgr::IsOpenMark(1)", "sit 0"}),
              press(45));
    EXPECT_EQ((std::vector<std::string>{"RaCChatWindow::HasInputFocus()", "RaCGlintItemShopMgr::IsOpenMark(0)",
                                        "RaCGlintItemShopMgr::IsOpenMark(1)", "blow"}),
              press(32));
    // F5 only while the menu shows the hot keys' page.
    m_UI.m_Calls.Answer("RaCGameMainMenuFrame::GetSkillPage", 2);
    // Key 116 is the fifth function key and aims slot 4, since 116 - 112 = 4. With skill page 2
    // showing, nothing may be aimed.
    EXPECT_EQ(std::string::npos, testing::PrintToString(press(116)).find("aim"));
    m_UI.m_Calls.Answer("RaCGameMainMenuFrame::GetSkillPage", 0);
    EXPECT_NE(std::string::npos, testing::PrintToString(press(116)).find("aim 4"));

    // Each guard alone stops the shortcut.
    SetGameDetail(14, 1);
    EXPECT_EQ(std::vector<std::string>{}, press(74));
    SetGameDetail(14, 0);
    // Dialog kind 3 in game detail 7 blocks the key, while kind 2 lets it through. A test for any
    // non-zero value would be wrong.
    SetGameDetail(7, 3);
    EXPECT_EQ(std::vector<std::string>{"RaCChatWindow::HasInputFocus()"}, press(74));
    SetGameDetail(7, 2);
    EXPECT_EQ(menu3, press(74));
    SetGameDetail(7, 0);
    m_pControl->SetHotkey(0);
    EXPECT_EQ(std::vector<std::string>{"RaCChatWindow::HasInputFocus()"}, press(74));
    m_pControl->SetHotkey(1);
    m_UI.m_Calls.Answer("RaCChatWindow::HasInputFocus", 1);
    EXPECT_EQ(std::vector<std::string>{"RaCChatWindow::HasInputFocus()"}, press(74));
    m_UI.m_Calls.Answer("RaCChatWindow::HasInputFocus", 0);
    // A set mark for 0 ends the questions, so the mark for 1 is not asked.
    m_UI.m_Calls.Answer("RaCGlintItemShopMgr::IsOpenMark", 1);
    EXPECT_EQ((std::vector<std::string>{"RaCChatWindow::HasInputFocus()", "RaCGlintItemShopMgr::IsOpenMark(0)"}),
              press(74));
    m_UI.m_Calls.Answer("RaCGlintItemShopMgr::IsOpenMark", 0);
    // This frame stays open to the end of the test, so the check has to come last among the
    // guards.
    m_UI.m_Page.AddFrame("RaCChatMacroFrame");
    EXPECT_EQ(std::vector<std::string>{"RaCChatWindow::HasInputFocus()"}, press(74));
    SetGameDetail(0, 0);
}

// The read frame's back shows the board frame and then hides itself, which leaves game detail 7 at
// 0 while the player types into the board's search box: the board frame itself stops the shortcuts,
// as each of the other two board frames does.
TEST_F(RaCGameControlTest, AShownClubBoardFrameKeepsTheShortcutsFromTheKeys)
{
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    SetGameDetail(7, 0);
    const std::vector<std::string> blocked = {"RaCChatWindow::HasInputFocus()"};
    for (const char *name : {"RaCGameClubBBSFrame", "RaCGameClubBBSReadFrame", "RaCGameClubBBSWriteFrame"})
    {
        SbTestFrame *frame = m_UI.m_Page.AddFrame(name);
        // An id of 0 would mean that the name is not registered, and the check below would then
        // not be about this frame at all.
        ASSERT_NE(0u, RaFindUIClassID(name)) << name;
        // Drops whatever adding the frame recorded, so the next list holds the key's calls alone.
        m_UI.Take();
        m_pControl->OnKeyDown(74, 0, 0);
        EXPECT_EQ(blocked, m_UI.Take()) << name;
        // With the frame hidden, the same key must reach the menu. This proves that the frame was
        // the obstacle, and it clears the way for the next name.
        frame->Show(false);
        m_pControl->OnKeyDown(74, 0, 0);
        EXPECT_NE(std::string::npos, testing::PrintToString(m_UI.Take()).find("SelectMenu(3, 1)")) << name;
    }
}

// The item rows the use cases look up: consumables 2002 to 2005 of use kinds 2, 3, 4 and 0; premium
// items 9001 (a locker) and 9002 (worn, part 7).
void LoadUseItems()
{
    g_RaCItemDB.Reload();
    // Collects the rows of both tables before loading. The references taken below stay valid while
    // a second table is added, because a std::map does not move its entries.
    std::map<int, SbTableWriter> tables;
    SbTableWriter &co = tables[RaCItemDB::TABLE_CONSUMABLES];
    // The columns must be written in the order the loader reads them. The use kind is the eighth
    // of nine, and the other numbers are left at zero.
    for (auto [type, useKind] : {std::pair{2002, 2}, {2003, 3}, {2004, 4}, {2005, 0}})
        co.AddInt(type)
            .AddCharString("co")
            .AddWordString(u"c")
            .AddWordString(u"")
            .AddWordString(u"")
            .AddInt(0)
            .AddInt(0)
            .AddInt(useKind)
            .AddInt(0)
            .EndRow();
    SbTableWriter &gl = tables[RaCItemDB::TABLE_GLINT_ITEMS];
    // Both premium rows get part 7, so the effect value is what separates the locker item from the
    // worn one.
    for (auto [type, effect] : {std::pair{9001, 6200}, {9002, 10001}})
    {
        gl.AddInt(type).AddCharString("gl").AddWordString(u"g").AddWordString(u"");
        // Eleven numbers follow the four leading columns. The part is the fifth of them and the
        // effect the ninth, so inserting or removing a value would shift both.
        for (int value : {0, 0, 0, 0, 7, 0, 0, 0, effect, 0, 0})
            gl.AddInt(value);
        gl.EndRow();
    }
    for (auto &[table, writer] : tables)
    {
        const std::string plain = writer.GetPlain();
        DecryptManager bytes;
        // A failed ASSERT leaves just this function. The caller wraps the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
    }
}

// Filled by the use request hook, which has no capture and so needs a global to write to.
std::vector<std::string> g_Used;

struct UseCase
{
    int kind;
    int type;
    int zone;
    int trading;
    int motion;      // what the own avatar answers to a motion command now
    int remain;      // seconds left of the worn premium part of serial 5:7
    // The one recorded line expected after the optional equal-use call. An empty text means that
    // nothing may happen.
    const char *is;  // what happens: a request, a chat text, a question, an alarm, the locker window
    int running = 0; // the premium item already runs
    int equal = 0;   // items equal in use that the inventory's list then holds
};

// Runs one item through UseItem per row and compares the outcome. The cases cover trading, a
// disabled motion, the zone type, unknown item types, and premium items that are new, equal to one
// in use, or already running.
TEST_F(RaCGameControlTest, UsingAnItemRequestsItOrAsksOrExplainsWhyNot)
{
    ASSERT_NO_FATAL_FAILURE(LoadUseItems());
    SbNamedTexts texts({{953, 0}, {959, 0}, {964, 0}});
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    // The question and locker windows must exist on the page, because the expected calls name them
    // as the object called.
    m_UI.m_Page.AddFrame("RaCGameError2Frame");
    m_UI.m_Page.AddFrame("RaCGameLockerSelectFrame");
    SetGameDetail(0, m_Engine.Add(new QxCObject));
    g_RaGameCalls.pfnRequestUseItem = [](RaITEMINFO *item, int flag) {
        g_Used.push_back("request " + std::to_string(item->itemType) + " " + std::to_string(flag));
        return 1;
    };
    // Static, so that the lambdas can read them without a capture and still convert to function
    // pointers. Each row sets both anew.
    static int s_Motion, s_Remain;
    g_RaGameCalls.pfnIsMotionCommandEnable = [](QxIObject *) { return s_Motion; };
    // Gives the remaining time for low half 7 and high half 5 alone. If the control mixed up the
    // halves of the serial, it would get 0 and the row with 30 seconds left would fail.
    g_RaGameCalls.pfnGetUsingGlintPartRemainTime = [](QxIObject *, int low, int high) {
        return low == 7 && high == 5 ? float(s_Remain) : 0.0f;
    };
    const std::string equalUse = "RaCGameInvenFrame::AddEqualUseItem(ptr)";

    // Reading two pairs of rows: item 2003 is requested while the motion is enabled and explained
    // with text 959 when it is not, and item 2004 is requested in zone type 1 but raises the alarm
    // in zone type 2. Running item 9002 asks with 30 seconds left and is requested with 0.
    const UseCase cases[] = {
        {3, 2005, 1, 1, 1, 0, "RaCChatMgr::AddChatMsgToAllLogs(\"T953/1\", 0xFF0000)"}, // trading
        {3, 2005, 1, 0, 1, 0, "request 2005 1"},
        {3, 2002, 1, 0, 1, 0, "RaCGameError2Frame::AskUseItem(RaCGameError2Frame, ptr)"},
        {3, 2003, 1, 0, 1, 0, "request 2003 1"},
        {3, 2003, 1, 0, 0, 0, "RaCChatMgr::AddChatMsgToAllLogs(\"T959/1\", 0xFF0000)"},
        {3, 2004, 1, 0, 1, 0, "request 2004 1"},
        {3, 2004, 2, 0, 1, 0, "RaCAlmMsgMgr::AddAlmMsg(1, 0, \"\", \"T964/1\", \"\", 2300, 0, null, null, 0)"},
        {3, 2999, 1, 0, 1, 0, ""}, // not in the table
        {105, 9001, 1, 0, 1, 0, "RaCGameLockerSelectFrame::SetUseItem(RaCGameLockerSelectFrame, ptr)"},
        {105, 9002, 1, 0, 1, 0, "request 9002 1"}, // none equal in use
        {105, 9002, 1, 0, 1, 0, "RaCGameError2Frame::AskUseItem(RaCGameError2Frame, ptr)", 0, 2},
        {105, 9002, 1, 0, 1, 30, "RaCGameError2Frame::AskUseItem(RaCGameError2Frame, ptr)", 1},
        {105, 9002, 1, 0, 1, 0, "request 9002 1", 1}, // running, its part out of time
        {105, 9999, 1, 0, 1, 0, ""},
        {2, 1001, 2, 0, 1, 0, "request 1001 1"},
    };
    for (const UseCase &c : cases)
    {
        SCOPED_TRACE(c.type);
        SetZoneType(c.zone);
        SetGameDetail(8, c.trading);
        s_Motion = c.motion;
        s_Remain = c.remain;
        RaITEMINFO item;
        item.itemCate = c.kind;
        item.itemType = c.type;
        // Puts 5 in the upper and 7 in the lower 32 bits, which gives 21474836487. The cast must
        // come before the shift, since a 32-bit 5 cannot be shifted by 32.
        item.itemSN = uint64_t(5) << 32 | 7;
        item.bUse = c.running;
        m_UI.m_Calls.Answer("RaCGameInvenFrame::AddEqualUseItem", c.equal);
        m_UI.Take();
        g_Used.clear();
        // Earlier rows may have left requests in the list, so the growth is checked and not the
        // size.
        const size_t requests = m_Engine.m_Requests.size();
        m_pControl->UseItem(&item);
        std::vector<std::string> lines = m_UI.Take();
        // A worn premium item not yet running joins the inventory's equal-use list first.
        const bool joins = c.type == 9002 && !c.running;
        // Tests both directions: the equal-use call must come first for a worn item that is not
        // running, and must not lead the list for the others. It is then removed, so that the rest
        // can be compared with a single line.
        EXPECT_EQ(joins, !lines.empty() && lines.front() == equalUse);
        if (joins && !lines.empty())
            lines.erase(lines.begin());
        lines.insert(lines.end(), g_Used.begin(), g_Used.end());
        EXPECT_EQ(*c.is ? std::vector<std::string>{c.is} : std::vector<std::string>{}, lines);
        // Only the locker item asks the server for the lockers.
        ASSERT_EQ(requests + (c.type == 9001 ? 1 : 0), m_Engine.m_Requests.size());
        if (c.type == 9001)
        {
            EXPECT_EQ(41009u /* MSG_LOCKER_CURRENT_INFO_REQ */, m_Engine.m_Requests.back().first);
        }
    }
    // Clears the trading state and the avatar id, which are global and not covered by TearDown.
    SetGameDetail(8, 0);
    SetGameDetail(0, 0);
}

// What Esc does, as the screen calls show it, from the state the case sets.
struct EscCase
{
    // The named window is added for this case and hidden again after it, so the cases do not see
    // each other's windows.
    const char *shownFrame; // a window open, or null
    int chatFocus;
    int openMenu;
    // Must occur as a whole line among the calls. It is also one of the actions counted, so it has
    // to be the single one.
    const char *last; // the screen call of the one step that acted
};

// Gives Esc different things to close and expects one action per press. Open menu 3 combined with
// a window shows the precedence: the memo or locker window goes first, and the menu closes when no
// window is in the way.
TEST_F(RaCGameControlTest, EscStopsAtTheFirstStepThatTakesItAndOtherwiseTogglesTheExitFrame)
{
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    SetZoneType(1);
    // Esc and Enter act only while the chat window shows.
    m_UI.Take();
    m_pControl->OnKeyDown(27, 0, 0);
    m_pControl->OnKeyDown(13, 0, 0);
    EXPECT_FALSE(Contains(m_UI.Take(), "RaCExitFrameMgr::ToggleExitFrame()"));
    // This answer holds for all the cases below, so the chat window counts as shown from here on.
    m_UI.m_Calls.Answer("RaCChatWindow::IsVisible", 1);
    // Menu 3 is closed through SelectMenu(0, 0), but with menu 8 open Esc goes on to the exit
    // frame, so not every open menu takes the key.
    const EscCase cases[] = {
        {nullptr, 0, 0, "RaCExitFrameMgr::ToggleExitFrame()"},
        {nullptr, 1, 0, "RaCChatWindow::SetFocusFlag(0)"},
        {"RaCGameError1Frame", 0, 0, "RaCGameError1Frame::OnCancel(RaCGameError1Frame)"},
        {"RaCGameSendMemoFrame", 0, 3, "RaCGameSendMemoFrame::Hide()"},
        {nullptr, 0, 3, "RaCGameMainMenuFrame::SelectMenu(0, 0)"},
        {nullptr, 0, 8, "RaCExitFrameMgr::ToggleExitFrame()"},
        {"RaCGameLockerFrame", 0, 3, "RaCGameWindows::Close(RaCGameLockerFrame)"},
        {"RaCGameAvatarItemTradeFrame", 0, 0, "RaCGameWindows::Close(RaCGameAvatarItemTradeFrame)"},
        {"RaCGameNPCCouponFrame", 0, 0, "RaCGameWindows::Close(RaCGameNPCCouponFrame)"},
        {"RaCChatMacroFrame", 0, 0, "RaCGameWindows::Close(RaCChatMacroFrame)"},
    };
    for (const EscCase &c : cases)
    {
        SCOPED_TRACE(c.last);
        SbTestFrame *frame = c.shownFrame ? m_UI.m_Page.AddFrame(c.shownFrame) : nullptr;
        m_UI.m_Calls.Answer("RaCChatWindow::HasInputFocus", c.chatFocus);
        m_UI.m_Calls.Answer("RaCGameMainMenuFrame::GetOpenMenu", c.openMenu);
        m_UI.Take();
        m_pControl->OnKeyDown(27, 0, 0);
        const auto lines = m_UI.Take();
        EXPECT_TRUE(Contains(lines, c.last)) << testing::PrintToString(lines);
        // Counts the lines of every kind of closing action. One exactly means that the chain
        // stopped at the step that acted, which looking for the expected line alone would not
        // prove.
        EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(),
                                   [](const std::string &line) {
                                       return line == "RaCExitFrameMgr::ToggleExitFrame()" ||
                                              line == "RaCChatWindow::SetFocusFlag(0)" ||
                                              line == "RaCGameMainMenuFrame::SelectMenu(0, 0)" ||
                                              line.find("OnCancel") != std::string::npos ||
                                              line.find("RaCGameWindows::Close") != std::string::npos ||
                                              line.find("::Hide()") != std::string::npos;
                                   }))
            << testing::PrintToString(lines);
        if (frame)
            frame->Hide();
    }
}

// Back from the continue screen or at the credits' end the character menu shows alone: the continue
// screen's panel and the avatar bar shown with it are hidden under the fade.
TEST_F(RaCGameControlTest, TheCharacterMenuComesBackAloneUnderTheFade)
{
    RaCScreenFadeFrame fade;
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    SbTestFrame *menu = m_UI.m_Page.AddFrame("RaCGameAvatarMakeMenuFrame");
    SbTestFrame *screen = m_UI.m_Page.AddFrame("RaCGameContinueFrame");
    SbTestFrame *bar = m_UI.m_Page.AddFrame("RaCGameAvatarInfo");
    // Purposes 0 and 1 must give the same visible result, although they restart the menu with
    // different values.
    for (int purpose : {0, 1})
    {
        SCOPED_TRACE(purpose);
        // Restores the opposite of the expected result, so the second purpose cannot pass on what
        // the first one left behind.
        menu->Hide();
        m_UI.m_Page.GetRoot()->ShowFrameById(RaFindUIClassID("RaCGameContinueFrame"));
        m_UI.m_Page.GetRoot()->ShowFrameById(RaFindUIClassID("RaCGameAvatarInfo"));
        // Makes sure that both frames really show. Otherwise the checks that they get hidden would
        // prove nothing.
        ASSERT_TRUE(screen->IsVisible() && bar->IsVisible());
        m_pControl->SetFadePurpose(purpose);
        m_pControl->OnFadeCovered();
        EXPECT_FALSE(screen->IsVisible());
        EXPECT_FALSE(bar->IsVisible());
        EXPECT_TRUE(menu->IsVisible());
    }
}

// One full cover of the fade: the purpose and the state, then the screen calls and engine messages.
struct FadeCase
{
    int purpose;
    int zone;
    // The answer the shop gives when its purchase notice is taken. A value of 1 leads to an alarm,
    // 0 to none.
    int purchase; // the premium shop's pending notices
    int present;
    // Decides whether new memos are queued in the window or shown at once.
    int memoShown; // the received-memo window shows
    std::vector<std::string> calls;
    std::vector<RaMsgCall> messages;
    bool loadingShown; // the loading screen after the cover
};

// Runs one cover per row with the complete list of calls in order. The rows share the page and its
// frames, so the state one row leaves behind is part of the next.
TEST_F(RaCGameControlTest, EachFadePurposeDoesItsOwnWorkBetweenPauseAndResume)
{
    SbNamedTexts texts({{1151, 1}, {2724, 0}, {2745, 0}, {2746, 0}});
    RaCScreenFadeFrame fade;
    RaTestElement loading(5);
    m_pControl->AddElement(&loading);
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    m_UI.m_Page.AddFrame("RaCGameAvatarMakeMenuFrame")->Hide();
    SbTestFrame *memo = m_UI.m_Page.AddFrame("RaCGameRecvMemoFrame");
    // Addresses that stand for objects: non-null is enough, because the calls on them are recorded
    // and the pointer is printed as "ptr".
    int phoneBook = 0, shop = 0, memo1 = 0, memo2 = 0;
    m_pControl->SetSingleton(RaCGameControl::SGL_PHONEBOOK, &phoneBook);
    m_pControl->SetSingleton(RaCGameControl::SGL_GLINTITEMSHOPMGR, &shop);
    // State 1 lets the new memos be delivered. The last step of this test sets it to 0 and expects
    // them to be left alone.
    m_pControl->SetCMSState(1);
    // Two new memos, so the expected list has two rounds of fetching and showing, and the clearing
    // follows after both.
    m_UI.m_Calls.Answer("RaCPhoneBook::GetNewMemoCount", 2);
    m_UI.m_Calls.Answer("RaCPhoneBook::GetNewMemo", &memo1);
    (void)memo2;

    const std::string fieldAlarm =
        "RaCAlmMsgMgr::AddAlmMsg(1, 0, \"T1151/0:\", \"T1151/1:\", \"\", 1600, 0, null, null, 0)";
    const std::vector<std::string> memos = {"RaCPhoneBook::GetNewMemoCount()",
                                            "RaCPhoneBook::GetNewMemo(0)",
                                            "RaCGameRecvMemoFrame::ShowMemo(RaCGameRecvMemoFrame, ptr)",
                                            "RaCPhoneBook::GetNewMemo(1)",
                                            "RaCGameRecvMemoFrame::ShowMemo(RaCGameRecvMemoFrame, ptr)",
                                            "RaCPhoneBook::ClearNewMemos()"};
    // Joins two expected lists. The first is taken by value, so the shared lists above are not
    // changed.
    auto with = [](std::vector<std::string> first, const std::vector<std::string> &then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    // The first row has both notices pending, yet without a purpose nobody takes them. In zone
    // type 2 the field entry delivers just the memos, while types 1 and 4 also raise the alarm and
    // take both notices, even when the answer is 0.
    const FadeCase cases[] = {
        {-1, 1, 1, 1, 0, {}, {}, true},
        {0,
         1,
         0,
         0,
         0,
         {"RaCGameAvatarMakeMenuFrame::BringToFront()",
          "RaCGameAvatarMakeMenuFrame::Restart(RaCGameAvatarMakeMenuFrame, 1)"},
         {},
         true},
        {1,
         1,
         0,
         0,
         0,
         // The menu the first case showed goes with every other frame before it shows again.
         {"RaCGameAvatarMakeMenuFrame::Hide()", "RaCGameAvatarMakeMenuFrame::BringToFront()",
          "RaCGameAvatarMakeMenuFrame::Restart(RaCGameAvatarMakeMenuFrame, 2)"},
         {},
         true},
        // Entering a field: the alarm in zone types 1 and 4 only, the shop's notices once each.
        {2, 2, 0, 0, 0, memos, {}, false},
        {2,
         1,
         0,
         0,
         0,
         with({fieldAlarm, "RaCGlintItemShopMgr::TakePurchaseNotice()", "RaCGlintItemShopMgr::TakePresentNotice()"},
              memos),
         {},
         false},
        {2,
         4,
         1,
         1,
         1,
         with({fieldAlarm, "RaCGlintItemShopMgr::TakePurchaseNotice()",
               "RaCAlmMsgMgr::AddAlmMsg(3, 0, \"T2724/1\", \"T2745/1\", \"\", 2300, 0, null, null, 0)",
               "RaCGlintItemShopMgr::TakePresentNotice()",
               "RaCAlmMsgMgr::AddAlmMsg(3, 0, \"T2724/1\", \"T2746/1\", \"\", 2300, 0, null, null, 0)"},
              {"RaCPhoneBook::GetNewMemoCount()", "RaCPhoneBook::GetNewMemo(0)",
               "RaCGameRecvMemoFrame::QueueMemo(RaCGameRecvMemoFrame, ptr)", "RaCPhoneBook::GetNewMemo(1)",
               "RaCGameRecvMemoFrame::QueueMemo(RaCGameRecvMemoFrame, ptr)", "RaCPhoneBook::ClearNewMemos()"}),
         {},
         false},
        {3, 1, 0, 0, 0, {}, {{'S', 900, -1, 1, 0, 0, 0}}, true},
    };
    for (const FadeCase &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "purpose " << c.purpose << " zone " << c.zone);
        SetZoneType(c.zone);
        // Shown again before every cover, so that its state afterwards belongs to this row.
        // Purpose 2 alone leaves it hidden.
        loading.SetVisible(true);
        if (c.memoShown)
            m_UI.m_Page.GetRoot()->ShowFrameById(RaFindUIClassID("RaCGameRecvMemoFrame"));
        else
            memo->Hide();
        m_UI.m_Calls.Answer("RaCGlintItemShopMgr::TakePurchaseNotice", c.purchase);
        m_UI.m_Calls.Answer("RaCGlintItemShopMgr::TakePresentNotice", c.present);
        m_pControl->SetFadePurpose(c.purpose);
        // The preparation shows and hides frames, which is recorded too, so both lists are emptied
        // right before the cover.
        m_UI.Take();
        Messages();
        m_pControl->OnFadeCovered();
        std::vector<std::string> lines;
        // Leaves out the showing and hiding of other frames but keeps the lines of the character
        // menu, whose hiding and showing is part of what is tested.
        for (const std::string &line : m_UI.Take())
            if ((line.find("::Hide()") == std::string::npos && line.find("::Show()") == std::string::npos) ||
                line.find("AvatarMakeMenu") != std::string::npos)
                lines.push_back(line);
        EXPECT_EQ(c.calls, lines);
        EXPECT_EQ(c.messages, Messages());
        EXPECT_EQ(c.loadingShown, loading.IsVisible() != 0);
        EXPECT_EQ(0, fade.IsPaused()) << "resumed";
    }
    // Without the community server the memos wait.
    m_pControl->SetCMSState(0);
    m_pControl->SetFadePurpose(2);
    // Zone type 2 raises no alarm and takes no shop notices, so an empty list here means that the
    // memos were not touched.
    SetZoneType(2);
    m_UI.Take();
    m_pControl->OnFadeCovered();
    EXPECT_EQ(std::vector<std::string>{}, m_UI.Take());
}

// Esc does not close this window locally. It sends one request with an empty-handed exit chain:
// the exit frame must not be toggled as well, and the server is told first.
TEST_F(RaCGameControlTest, AShownHairShopLeavesOnEscThroughTheServer)
{
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    m_UI.m_Calls.Answer("RaCChatWindow::IsVisible", 1);
    m_UI.m_Page.AddFrame("RaCGameHairShopFrame");
    m_pControl->OnKeyDown(27, 0, 0);
    ASSERT_EQ(1u, m_Engine.m_Requests.size());
    EXPECT_EQ(21106u /* MSG_GAME_LEAVE_HAIRSHOP_NTF */, m_Engine.m_Requests[0].first);
    EXPECT_FALSE(Contains(m_UI.Take(), "RaCExitFrameMgr::ToggleExitFrame()"));
}

// What Enter does with one window open (or none).
TEST_F(RaCGameControlTest, EnterConfirmsTheFirstWindowThatTakesItElseFocusesTheChat)
{
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    m_UI.m_Calls.Answer("RaCChatWindow::IsVisible", 1);
    // Each window has its own way of confirming: some through the general Confirm, the received
    // memo by saving it. With no window open, Enter gives the chat the input focus.
    const std::pair<const char *, const char *> cases[] = {
        {nullptr, "RaCChatWindow::SetInputFocus(1)"},
        {"RaCGameError2Frame", "RaCGameError2Frame::OnConfirm(RaCGameError2Frame)"},
        {"RaCGameSendMemoFrame", "RaCGameWindows::Confirm(RaCGameSendMemoFrame)"},
        {"RaCGameRecvMemoFrame", "RaCGameRecvMemoFrame::SaveMemo(RaCGameRecvMemoFrame)"},
        {"RaCGameNewFriendFrame", "RaCGameWindows::Confirm(RaCGameNewFriendFrame)"},
        {"RaCGameNPCCouponFrame", "RaCGameWindows::Confirm(RaCGameNPCCouponFrame)"},
    };
    for (const auto &[shown, acted] : cases)
    {
        SCOPED_TRACE(acted);
        SbTestFrame *frame = shown ? m_UI.m_Page.AddFrame(shown) : nullptr;
        m_UI.Take();
        m_pControl->OnKeyDown(13, 0, 0);
        std::vector<std::string> actions;
        // Keeps confirming, saving and focusing lines and drops the questions asked on the way.
        // Comparing the full remainder shows that one press does not act twice.
        for (const std::string &line : m_UI.Take())
            if (line.find("Confirm") != std::string::npos || line.find("SaveMemo") != std::string::npos ||
                line.find("SetInputFocus") != std::string::npos)
                actions.push_back(line);
        EXPECT_EQ(std::vector<std::string>{acted}, actions);
        if (frame)
            frame->Hide();
    }
    // Enter with bit 0 inverts the chat's stored focus flag instead.
    m_UI.m_Calls.Answer("RaCChatWindow::GetFocusFlag", 1);
    m_UI.Take();
    // The stored flag is answered as 1, so the inverted value written back is 0.
    m_pControl->OnKeyDown(13, 1, 0);
    EXPECT_TRUE(Contains(m_UI.Take(), "RaCChatWindow::SetFocusFlag(0)"));
}

// An open dialog takes its three keys before any other question is asked, so a single call is
// recorded for each. Other keys pass through to the shortcuts.
TEST_F(RaCGameControlTest, TheNPCDialogTakesEscEnterAndSpaceAndTabMovesTheOpenWindowsFocus)
{
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    g_Avatar.clear();
    g_RaGameCalls.pfnTryFinishBlow = [](QxIObject *) { g_Avatar.push_back("blow"); };
    // With an avatar present, Space would end in the finishing blow if the dialog let it through.
    // Without one, the check for an empty g_Avatar would prove nothing.
    SetGameDetail(0, m_Engine.Add(new QxCObject));
    m_UI.m_Calls.Answer("RaCChatWindow::IsVisible", 1);
    SbTestFrame *dialog = m_UI.m_Page.AddFrame("RaCGameNPCDialogFrame");
    const std::pair<int, const char *> keys[] = {{27, "RaCGameNPCDialogFrame::Close(RaCGameNPCDialogFrame)"},
                                                 {13, "RaCGameNPCDialogFrame::Advance(RaCGameNPCDialogFrame)"},
                                                 {32, "RaCGameNPCDialogFrame::Advance(RaCGameNPCDialogFrame)"}};
    for (const auto &[key, call] : keys)
    {
        m_UI.Take();
        m_pControl->OnKeyDown(key, 0, 0);
        EXPECT_EQ(std::vector<std::string>{call}, m_UI.Take()) << key;
    }
    EXPECT_TRUE(g_Avatar.empty()) << "Space went no further";
    m_UI.Take();
    m_pControl->OnKeyDown(74, 0, 0);
    EXPECT_TRUE(Contains(m_UI.Take(), "RaCGameMainMenuFrame::SelectMenu(3, 1)")) << "other keys go on";
    dialog->Hide();

    // Tab: the first open window of the three moves its focus (back with bit 2), else the chat log.
    m_UI.Take();
    m_pControl->OnKeyDown(9, 0, 0);
    EXPECT_TRUE(Contains(m_UI.Take(), "RaCChatWindow::NextLog(0)"));
    SbTestFrame *friendFrame = m_UI.m_Page.AddFrame("RaCGameNewFriendFrame");
    // Bit 2 of the flags, value 4, turns into direction 1, which moves the focus backwards.
    m_pControl->OnKeyDown(9, 4, 0);
    // The friend window is still open, so the next Tab shows which of the two comes first: the
    // login window gets it.
    SbTestFrame *anna = m_UI.m_Page.AddFrame("RaCGameLoginAnna");
    m_pControl->OnKeyDown(9, 0, 0);
    m_pControl->OnKeyDown(9, 1, 0); // bit 0: no focus move
    std::vector<std::string> moves;
    for (const std::string &line : m_UI.Take())
        if (line.find("MoveFocus") != std::string::npos || line.find("NextLog") != std::string::npos)
            moves.push_back(line);
    // Three presses, two moves: the one with bit 0 set adds neither a focus move nor a change of
    // the chat log.
    EXPECT_EQ((std::vector<std::string>{"RaCGameNewFriendFrame::MoveFocus(RaCGameNewFriendFrame, 1)",
                                        "RaCGameLoginAnna::MoveFocus(RaCGameLoginAnna, 0)"}),
              moves);
    friendFrame->Hide();
    anna->Hide();
    SetGameDetail(0, 0);
}

// Plays a whole change of field. OnFieldLoadingStart remembers the open menu entry and the memo
// window and switches the shortcuts off, and OnFieldShown restores them with the frames and
// elements that fit the zone type.
TEST_F(RaCGameControlTest, AFieldsLoadingKeepsTheMenuAndMemoWindowThatItsShowingBringsBack)
{
    m_pControl->SetRoot(m_UI.m_Page.GetRoot());
    RaCFrameRoot *root = m_UI.m_Page.GetRoot();
    const char *const frames[] = {"RaCGameMainMenuFrame",     "RaCPicketBtnFrame",      "RaCGameHelpButton",
                                  "RaCGameItemDropCateFrame", "RaCGameEpisodeUserList", "RaCGameRecvMemoFrame"};
    for (const char *name : frames)
        m_UI.m_Page.AddFrame(name);
    RaTestElement booty(2), ranking(8), balloons(9);
    for (RaTestElement *element : {&booty, &ranking, &balloons})
        m_pControl->AddElement(element);
    const auto shown = [&](const char *name) { return root->IsFrameShownById(RaFindUIClassID(name)); };
    int exitFrames = 0;
    m_pControl->SetSingleton(RaCGameControl::SGL_EXITFRAMEMGR, &exitFrames);

    // Expectations by zone type: the user list and element 8 return in type 2, messages 187 and
    // 350 are posted in type 4, and an open NPC dialog keeps the main menu and the chat hidden in
    // type 1.
    struct
    {
        int zone;
        bool dialog;
        bool userList;
        bool ranking;
        std::vector<RaMsgCall> messages;
    } cases[] = {{2, false, true, true, {}},
                 {4, false, false, false, {{'P', 900, -7, 187, 0, 0, 0}, {'P', 900, -7, 350, 0, 0, 0}}},
                 {1, true, false, false, {}}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.zone);
        SetZoneType(c.zone);
        for (const char *name : frames)
            root->ShowFrameById(RaFindUIClassID(name));
        m_pControl->SetHotkey(1);
        // Entry 4 is open when loading starts. It must be read before the menu is closed, because
        // the same number is expected back at the end.
        m_UI.m_Calls.Answer("RaCGameMainMenuFrame::GetOpenMenu", 4);
        m_UI.Take();
        m_pControl->OnFieldLoadingStart();
        // Closed and opened again by the control itself, past the half second between two choices.
        EXPECT_TRUE(Contains(m_UI.Take(), "RaCGameMainMenuFrame::ReselectMenu(0)"));
        EXPECT_EQ(0, m_pControl->IsHotkey()) << "no shortcuts while loading";

        // Stands for the hiding that loading does. Everything found visible later was therefore
        // shown by OnFieldShown.
        root->HideAllFrames();
        for (RaTestElement *element : {&booty, &ranking, &balloons})
            element->SetVisible(false);
        SbTestFrame *dialog = c.dialog ? m_UI.m_Page.AddFrame("RaCGameNPCDialogFrame") : nullptr;
        Messages();
        // An index of -1 means that no log is selected, and the control then has to select log 0.
        m_UI.m_Calls.Answer("RaCChatWindow::GetLogIndex", -1);
        m_pControl->OnFieldShown();
        const auto lines = m_UI.Take();
        EXPECT_TRUE(Contains(lines, "RaCExitFrameMgr::SetState(0)"));
        EXPECT_TRUE(Contains(lines, "RaCChatWindow::SelectLog(0)"));
        // The negation ties three results to the dialog: without one the chat and the menu show,
        // with one they stay hidden.
        EXPECT_EQ(!c.dialog, Contains(lines, "RaCChatWindow::SetVisible(true)"));
        EXPECT_EQ(!c.dialog, shown("RaCGameMainMenuFrame"));
        EXPECT_EQ(c.userList, shown("RaCGameEpisodeUserList"));
        EXPECT_EQ(c.zone != 1, shown("RaCGameItemDropCateFrame"));
        EXPECT_EQ(c.zone != 1, booty.IsVisible() != 0);
        EXPECT_EQ(c.ranking, ranking.IsVisible() != 0);
        EXPECT_TRUE(balloons.IsVisible());
        EXPECT_TRUE(shown("RaCGameRecvMemoFrame")) << "the memo window comes back";
        EXPECT_TRUE(Contains(lines, "RaCGameMainMenuFrame::ReselectMenu(4)")) << "the menu entry comes back";
        EXPECT_EQ(c.messages, Messages());
        EXPECT_EQ(1, m_pControl->IsHotkey());
        if (dialog)
            dialog->Hide();
    }
}

// Frames and elements write into one list, so the order between them can be compared as well.
std::vector<std::string> g_Notes; // the hover notices the frames got, and the elements' picks

// A frame that notes the notices it gets, by its name.
class NoteFrame : public RaTestFrame
{
  public:
    NoteFrame(const char *name, int group) : RaTestFrame(RaTestFrameRecord(name), group), m_Name(name)
    {
    }
    // Writes the notice code in hexadecimal after the frame's name, so the expected texts read
    // like "RaTestPickInner 87300".
    bool OnNotify(MIBase2D *, uint32_t code) override
    {
        char line[64];
        snprintf(line, sizeof(line), "%s %X", m_Name.c_str(), code);
        g_Notes.push_back(line);
        return true;
    }
    std::string m_Name;
};

// A screen element at a layer that answers hit tests in its rectangle and notes its picks.
class PickElement : public RaTestElement
{
  public:
    // Sets up one hit-testable part covering the given screen rectangle. The element has to be
    // visible, because a hidden one does not take the point.
    PickElement(int id, int layer, RECT screen) : RaTestElement(id)
    {
        m_nLayer = layer;
        RaRESIZEPART part;
        part.nPartID = 1;
        part.bHit = 1;
        part.rcScreen = screen;
        m_Parts[1] = part;
        SetVisible(true);
    }
    void OnPicked(int x, int y) override
    {
        g_Notes.push_back("picked " + std::to_string(GetID()) + " at " + std::to_string(x) + "," + std::to_string(y));
    }
};

// Moves the pointer across nested windows and an element above them. On a change of control the
// old chain gets its leaving notice 87301 from the inside out, and then the new chain gets 87300
// and 87330.
TEST_F(RaCGameControlTest, PickingSendsTheHoverNoticesUpBothChainsAndAnUpperElementWinsOverAWindow)
{
    RaTestFramePage page;
    auto *outer = page.Add(new NoteFrame("RaTestPickOuter", 0), 0, 0, 100, 50);
    auto *inner = page.Add(new NoteFrame("RaTestPickInner", 0), 10, 10, 20, 20, outer);
    auto *popup = page.Add(new NoteFrame("RaTestPickPopup", 18), 200, 0, 100, 50);
    for (MObject *frame : {static_cast<MObject *>(outer), static_cast<MObject *>(inner), static_cast<MObject *>(popup)})
        RaTestNode(frame)->Show(true);
    m_pControl->SetRoot(page.m_pRoot);
    g_Notes.clear();

    // The point (15, 15) lies in the inner frame, which covers 10 to 30 both ways, and so also in
    // the outer one. Both are told, the inner first.
    EXPECT_EQ(1, m_pControl->PickUp({15, 15}));
    EXPECT_EQ((std::vector<std::string>{"RaTestPickInner 87300", "RaTestPickInner 87330", "RaTestPickOuter 87300",
                                        "RaTestPickOuter 87330"}),
              g_Notes);
    g_Notes.clear();
    // Still on the same frame, so the pick succeeds without repeating the notices.
    EXPECT_EQ(1, m_pControl->PickUp({16, 16}));
    EXPECT_TRUE(g_Notes.empty()) << "the same control: no notices";
    EXPECT_EQ(1, m_pControl->PickUp({250, 20}));
    EXPECT_EQ((std::vector<std::string>{"RaTestPickInner 87301", "RaTestPickOuter 87301", "RaTestPickPopup 87300",
                                        "RaTestPickPopup 87330"}),
              g_Notes);

    // The pop-up group stays while the pointer is over it, and goes otherwise.
    m_pControl->ClosePopupGroup();
    EXPECT_TRUE(RaTestNode(popup)->IsVisible());
    g_Notes.clear();
    EXPECT_EQ(0, m_pControl->PickUp({150, 150}));
    EXPECT_EQ((std::vector<std::string>{"RaTestPickPopup 87301"}), g_Notes);
    m_pControl->ClosePopupGroup();
    EXPECT_FALSE(RaTestNode(popup)->IsVisible());

    // An element above the windows takes the point first; one beneath them only where no window is.
    PickElement upper(3, 60, {0, 0, 40, 40}), lower(4, 40, {0, 0, 400, 400});
    m_pControl->AddElement(&upper);
    m_pControl->AddElement(&lower);
    g_Notes.clear();
    EXPECT_EQ(1, m_pControl->PickUp({15, 15}));
    EXPECT_EQ((std::vector<std::string>{"picked 3 at 15,15"}), g_Notes);
    upper.SetVisible(false);
    g_Notes.clear();
    EXPECT_EQ(1, m_pControl->PickUp({15, 15}));
    EXPECT_EQ((std::vector<std::string>{"picked 4 at 15,15"}), g_Notes);
}

// A frame that notes which control a pointer-entered notice names.
class SenderNoteFrame : public RaTestFrame
{
  public:
    SenderNoteFrame() : RaTestFrame(RaTestFrameRecord("RaTestPickSender"), 0)
    {
    }
    // Notices climb from the control under the pointer to its parents, so the outermost window
    // hears of them all. Noting the sender tells which control was really hit.
    bool OnNotify(MIBase2D *sender, uint32_t code) override
    {
        if (code == 0x87300)
            m_Entered.push_back(sender);
        return true;
    }
    std::vector<MIBase2D *> m_Entered;
};

// Checks that the point is converted level by level. With a window in the screen's corner, a
// missing conversion would go unnoticed.
TEST_F(RaCGameControlTest, PickingNamesTheControlUnderThePointInAWindowAwayFromTheScreensCorner)
{
    // A window at (300, 200), a frame in it at (20, 10) and a static in that at (5, 5): each level
    // has its own coordinates.
    RaTestFramePage page;
    // On the screen the inner frame starts at (320, 210) and the static at (325, 215) with a size
    // of 10 by 10. The point (327, 217) therefore hits the static, and (370, 235) lies in the
    // inner frame beside it.
    auto *window = page.Add(new SenderNoteFrame, 300, 200, 100, 50);
    auto *inner = page.Add(new NoteFrame("RaTestPickInner", 0), 20, 10, 60, 30, window);
    MStatic *icon = page.Add(new MStatic, 5, 5, 10, 10, inner);
    for (MObject *frame : {static_cast<MObject *>(window), static_cast<MObject *>(inner)})
        RaTestNode(frame)->Show(true);
    m_pControl->SetRoot(page.m_pRoot);
    const struct
    {
        POINT at;
        MIBase2D *hovered;
    } cases[] = {
        {{327, 217}, RaTestNode(icon)},   // on the static
        {{370, 235}, RaTestNode(inner)},  // in the inner frame beside the static
        {{310, 245}, RaTestNode(window)}, // in the window only
        {{15, 15}, nullptr},              // the static's own coordinates name nothing on the screen
    };
    // Consecutive points hit different controls, so a new entering notice is due every time.
    // Repeating a control would give none.
    for (const auto &c : cases)
    {
        window->m_Entered.clear();
        m_pControl->PickUp(c.at);
        if (c.hovered)
            EXPECT_EQ(std::vector<MIBase2D *>{c.hovered}, window->m_Entered) << c.at.x << ", " << c.at.y;
        else
            EXPECT_TRUE(window->m_Entered.empty()) << c.at.x << ", " << c.at.y;
    }
}

// Message 2 carries the pointer's x and y as two separate values, unlike the packed point of
// message 215.
TEST_F(RaCGameControlTest, ThePointersPositionReachesTheDragManager)
{
    RaCItemDragMgr drag;
    m_pControl->HandleInputMessage(0, 2, 123, 45, 0);
    int x = 0, y = 0;
    drag.GetMousePos(x, y);
    EXPECT_EQ(123, x);
    EXPECT_EQ(45, y);
}

// A key with the keyboard focus in an edit box of a text window: what the window does with it, and
// whether Esc and Enter's chains or the shortcuts still see it.
struct TextWindowKey
{
    const char *window;
    int key;
    // Just the lines kept by the filter in the loop below, so an empty list means that no window,
    // chain or shortcut acted on the key.
    std::vector<std::string> calls; // the window's own, the chains' and the shortcuts'
    std::vector<RaMsgCall> messages;
    bool stillShown;
};

// Uses a page with real edit boxes and a real input focus, since the control decides by the
// focused box and the window around it. The windows differ in which keys they take and which they
// pass on.
TEST_F(RaCGameControlTest, AnEditBoxOfATextWindowKeepsItsKeys)
{
    RaTestFramePage page;
    m_pControl->SetRoot(page.m_pRoot);
    // Needed as well as the root: the focus is set through the page's context, and the control has
    // to be able to find it there.
    m_pControl->SetPage(page.m_pPage);
    m_UI.m_Calls.Answer("RaCChatWindow::IsVisible", 1);
    // The macro window applies on Enter and on Tab and hides on Esc. The picket window answers Esc
    // with a posted message and stays open. The club board's writing window swallows Enter but
    // lets Esc through. The letter key 74 stays with the box.
    const TextWindowKey cases[] = {
        {"RaCChatMacroFrame", 13, {"RaCChatMacroFrame::Apply(RaCChatMacroFrame)"}, {}, true},
        {"RaCChatMacroFrame", 9, {"RaCChatMacroFrame::Apply(RaCChatMacroFrame)"}, {}, true},
        {"RaCChatMacroFrame", 27, {}, {}, false},
        {"RaCChatMacroFrame", 74, {}, {}, true},
        {"RaCPicketEditFrame", 27, {}, {{'P', 900, -7, 250, 0, 0, 0}}, true},
        {"RaCPicketEditFrame", 13, {}, {}, true},
        {"RaCGameClubBBSWriteFrame", 13, {}, {}, true},
        {"RaCGameClubBBSWriteFrame", 27, {"RaCExitFrameMgr::ToggleExitFrame()"}, {}, true}, // on to the chain
        {"RaCGameSendMemoFrame", 74, {}, {}, true},
        {"RaCGameSendMemoFrame", 13, {"RaCGameWindows::Confirm(RaCGameSendMemoFrame)"}, {}, true},
    };
    std::map<std::string, RaTestFrame *> windows;
    for (const TextWindowKey &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.window << " key " << c.key);
        // A reference into the map: the entry starts as null and is filled on first use, so rows
        // naming the same window share one frame.
        RaTestFrame *&window = windows[c.window];
        if (!window)
            window = page.AddFrame(c.window, 0, 0, 100, 50, RaTestFrameRecord(c.window, RaFindUIClassID(c.window)));
        RaTestNode(window)->Show(true);
        MEditBox *edit = page.Add(new MEditBox, 5, 5, 60, 20, window);
        // Focus goes to the new box of this row, which puts its window in charge of the key.
        page.Context()->SetFocus(edit);
        m_UI.Take();
        Messages();
        m_pControl->OnKeyDown(c.key, 0, 0);
        std::vector<std::string> acted;
        for (const std::string &line : m_UI.Take())
            if (line.find("Apply") != std::string::npos || line.find("Confirm") != std::string::npos ||
                line.find("Toggle") != std::string::npos || line.find("SelectMenu") != std::string::npos ||
                line.find("SetInputFocus") != std::string::npos)
                acted.push_back(line);
        EXPECT_EQ(c.calls, acted);
        EXPECT_EQ(c.messages, Messages());
        EXPECT_EQ(c.stillShown, RaTestNode(window)->IsVisible());
        // The focus is cleared and the window hidden, so the next row does not start inside this
        // one's text window.
        page.Context()->SetFocus(nullptr);
        RaTestNode(window)->Show(false);
    }
}

// A window that notes its right presses and double clicks, and may consume the double click.
class RightClickFrame : public RaTestFrame
{
  public:
    explicit RightClickFrame(RaCGameControl *control)
        : RaTestFrame(RaTestFrameRecord("RaTestRightClickFrame")), m_pControl(control)
    {
    }
    bool OnRButtonDown(const POINT *) override
    {
        m_Events.push_back("down");
        return true;
    }
    // Consuming happens from inside the handler, as a window would do it, so the control learns of
    // it before it decides about the press that follows.
    bool OnRButtonDblClk(const POINT *) override
    {
        m_Events.push_back("double");
        if (m_bConsume)
            m_pControl->ConsumeMouseEvent();
        return true;
    }
    RaCGameControl *m_pControl;
    bool m_bConsume = false;
    std::vector<std::string> m_Events;
};

// Kind 6 of message 215 is the right double click. The windows get the double click first and then
// an ordinary press, unless the handler consumed the event.
TEST_F(RaCGameControlTest, ARightDoubleClickReachesTheWindowsAndPressesOnlyWhenNotConsumed)
{
    RaTestFramePage page;
    m_pControl->SetRoot(page.m_pRoot);
    auto *frame = page.Add(new RightClickFrame(m_pControl), 0, 0, 100, 50);
    RaTestNode(frame)->Show(true);
    // x in the low half and y above bit 16: 20 * 65536 + 30 = 1310750, a point inside the frame.
    const DWORD_PTR point = 30 | 20 << 16;
    m_pControl->HandleInputMessage(0, 215, 0, 6, point);
    EXPECT_EQ((std::vector<std::string>{"double", "down"}), frame->m_Events);
    frame->m_Events.clear();
    frame->m_bConsume = true;
    m_pControl->HandleInputMessage(0, 215, 0, 6, point);
    EXPECT_EQ(std::vector<std::string>{"double"}, frame->m_Events);
}

// Presses Ctrl four times. The first finds no current tooltip and the second an item without
// stones, so neither holds. The third holds the tooltip, which shows as the manager being
// disabled, and the fourth ends the hold.
TEST_F(RaCGameControlTest, CtrlHoldsAnItemTooltipWithStonesAndThenEndsTheHold)
{
    RaTestFramePage page;
    m_pControl->SetRoot(page.m_pRoot);
    RaCToolTipMgr *tips = GetToolTipMgr();
    auto *tip = page.Add(new RaTestToolTip(RaTestToolTipRecord()), 0, 0, 50, 20);
    const char *const descName = "RaCGameItemCommonStatusDescFrame";
    RaTestFrame *desc = page.AddFrame(descName, 0, 0, 100, 50, RaTestFrameRecord(descName, RaFindUIClassID(descName)));
    RaTestNode(desc)->Show(true);
    int itemDesc = 0;
    // Fills the slot with a marker address, so that the question about stones can be asked and
    // answered by the recorder.
    m_pControl->SetSingleton(RaCGameControl::SGL_ITEMDESCDATA, &itemDesc);
    m_UI.m_Calls.Answer("RaCItemDescData::HasStone", 1);
    m_pControl->OnKeyDown(17, 0, 0);
    EXPECT_FALSE(tips->IsDisabled()) << "no tooltip is current";

    // Makes the tooltip current through the manager's own request, since the hold needs a current
    // tooltip as well as stones.
    RaSToolTipRequest request;
    request.bShow = true;
    request.pToolTip = tip;
    request.strText = "item";
    tips->ShowToolTip(request);
    m_UI.m_Calls.Answer("RaCItemDescData::HasStone", 0);
    m_pControl->OnKeyDown(17, 0, 0);
    EXPECT_FALSE(tips->IsDisabled()) << "an item without stones is not held";
    m_UI.m_Calls.Answer("RaCItemDescData::HasStone", 1);
    m_pControl->OnKeyDown(17, 0, 0);
    EXPECT_TRUE(tips->IsDisabled());
    m_UI.Take();
    m_pControl->OnKeyDown(17, 0, 0);
    EXPECT_TRUE(Contains(m_UI.Take(), "RaCGameItemCommonStatusDescFrame::EndHold(RaCGameItemCommonStatusDescFrame)"));
    // The manager is reached through a global accessor, while the tooltip belongs to this test's
    // page. It is enabled again and made to forget the tooltip, so no pointer to it is left when
    // the page goes.
    tips->ToolTipSetDisabled(false);
    tips->ForgetToolTip(tips->GetCurrent());
}
} // namespace
