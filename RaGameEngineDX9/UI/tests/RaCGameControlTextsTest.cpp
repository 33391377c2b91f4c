// The in-game dispatcher's server notifications handled in place: server texts, item answers, the
// NPC dialog, the guide board, the vending machine, the community login, the friend limit, the
// coupons and the trade request, against the recording engine, test frames and the screen calls'
// recorder.
#include "RaCGameControl.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCNotifyMsgFrame.h"
#include "RaCServerTime.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaITEMINFO.h"
#include "RaSvrEventClasses.h"
#include "RaTextArgs.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"
#include "TestSupport/RecordingServerObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Holds one "menu,quest" line per call of the items-changed hook. The hook is a lambda without
// captures, so it cannot reach the fixture and writes here instead; anything left over would count
// in the next check, so TearDown and the vending machine's cases clear it.
std::vector<std::string> g_ItemsChanged;
// Receiver number by which the tests pick the help requests out of the recorded engine messages. A
// help page counts only when this receiver and MSG_SHOW_HELP match together; the page number is
// then the message's param.
const int TARGET_HELP = -17;
const int MSG_SHOW_HELP = 284;

// Opens the control's inherited members to the tests, so that it can run on the harness's frame
// root with its own mode switcher and clock. The frames it is given still belong to the tests.
class TextsControl : public RaCGameControl
{
  public:
    ~TextsControl() override
    {
        // The pointers to the tests' frames go before the base destructor runs. A test may have
        // registered a frame from its own stack, as the notice band is, and that frame is already
        // gone when TearDown deletes the control.
        m_ResizeFrames.clear();
        m_pFrameRoot = nullptr;
        // The switcher was published for the root in SetRoot, so it is withdrawn here and its
        // pointer cleared, which leaves the base destructor nothing of it to find.
        RaWithdrawUIModeSwitcher(m_pUIModeSwitcher);
        m_pUIModeSwitcher = nullptr;
    }
    // Meant for one call per control: it publishes a mode switcher for the root and creates a new
    // clock, and both pointers are simply assigned over whatever was there. The UI mode checks and
    // the clock test depend on it.
    void SetRoot(RaCFrameRoot *root)
    {
        m_pFrameRoot = root;
        m_pUIModeSwitcher = RaPublishUIModeSwitcher(root);
        m_pServerTime = new RaCServerTime();
    }
    // Registers a frame under an element id and takes no ownership. A second frame under the same
    // id replaces the first.
    void AddElement(int id, RaCResizeFrame *element)
    {
        m_ResizeFrames[id] = element;
    }
    RaCServerTime *GetServerTime() const
    {
        return m_pServerTime;
    }
};

// The requests reach the recording server object at -8.
class TextsEngine : public RaTestEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // The base call comes first so that each message is recorded in m_Messages, including
        // those that go on to the server object. Its return value is dropped; the sender gets the
        // server object's answer, or 0 for any other receiver.
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        if (receiver == -8 && m_pServer)
            return m_pServer->MessageProc(sender, msg, param, value1, value2);
        return 0;
    }
    // Stays null unless a test builds a RecordingServerObject on it. While it is null, messages to
    // -8 are still recorded but answered with 0.
    QxIObject *m_pServer = nullptr;
};

// Looks for a whole line, not a part of one. It serves the checks where other recorded calls are
// expected around the line; where the full list and its order matter, the tests compare the
// vectors instead.
bool Has(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Builds the line that the recorder writes for a chat message, so Chat("boom") gives
// RaCChatMgr::AddChatMsgToAllLogs("boom", 0xFF0000). The colour is compared as text, so it must be
// spelled as the recorder prints it, with the same number of digits.
std::string Chat(const std::string &text, const char *colour = "0xFF0000")
{
    return "RaCChatMgr::AddChatMsgToAllLogs(\"" + text + "\", " + colour + ")";
}

// Each test sends a message into the control and then looks at two records: the screen calls in
// m_UI and the engine messages in m_Engine. Both are emptied by reading, so a result needed for
// several checks has to be kept in a variable.
class RaCGameControlTextsTest : public ::testing::Test
{
  public:
    void SetUp() override
    {
        DebugCapture quiet;
        m_Engine.InitPools();
        m_pControl = new TextsControl;
        m_pControl->SetID(900);
        m_pControl->SetGameEngine(&m_Engine);
        m_pControl->SetRoot(m_UI.m_Page.GetRoot());
        g_RaGameCalls.pfnNotifyItemsChanged = [](int menu, int quest) {
            g_ItemsChanged.push_back(std::to_string(menu) + "," + std::to_string(quest));
        };
        // Throws away the calls recorded while the control was being set up, so a test's first
        // Calls() holds only what the test caused.
        m_UI.Take();
    }
    void TearDown() override
    {
        // The control goes first, while the engine and the UI harness it points to are still
        // alive; those are members and are destroyed only after TearDown.
        delete m_pControl;
        g_RaGameCalls.pfnNotifyItemsChanged = nullptr;
        g_ItemsChanged.clear();
        SetZoneType(0);
        // Zone type and game details are reached through free functions and outlive the fixture.
        // These are the details the tests write or expect the handlers to write, so each test can
        // start from 0.
        for (int detail : {0, 7, 8, 14})
            SetGameDetail(detail, 0);
    }
    // Passes the wire message's address as value1, with -7 as the sender and 0 as value2. The body
    // stays the caller's, so a test can change a few fields and send the same one again, and can
    // compare a forwarded pointer with wire.Get().
    template <class T> void SendWire(int msg, SbReceived<T> &wire, int param = 0)
    {
        m_pControl->MessageProc(-7, msg, param, reinterpret_cast<DWORD_PTR>(wire.Get()), 0);
    }
    std::vector<std::string> Calls()
    {
        std::vector<std::string> lines;
        // The input focus query is dropped wherever it appears, so the exact comparisons do not
        // depend on how often the control asks for it. rfind with position 0 matches only at the
        // start of the line.
        for (const std::string &line : m_UI.Take())
            if (line.rfind("RaCChatWindow::HasInputFocus", 0) != 0)
                lines.push_back(line);
        return lines;
    }
    // Swapping hands over the recorded messages and leaves the engine's list empty. Called without
    // using the result, it discards what came before the step under test.
    std::vector<RaMsgCall> Messages()
    {
        std::vector<RaMsgCall> taken;
        taken.swap(m_Engine.m_Messages);
        return taken;
    }

    SbUIProcessHarness m_UI;
    TextsEngine m_Engine;
    RaCSvrRequestSender m_Sender;
    TextsControl *m_pControl = nullptr;
};

TEST_F(RaCGameControlTextsTest, ServerTextsReachTheChatAndTheLogResolvedByTheirIds)
{
    // A resolved text is recognisable by its T and id: "T1528/1:abc" can only come from text 1528
    // with the argument "abc", while "boom" can only be the literal carried by the message.
    SbNamedTexts texts({{1528, 1}, {77, 0}, {40, 0}});
    m_UI.m_Page.AddFrame("RaCGameError1Frame");
    // Each case brings its own lambda because the events are different wire types and cannot share
    // one data row. "calls" must match exactly, while "log" is searched for within the debug text;
    // an empty "log" means that no "SVR_" line at all may appear.
    const struct
    {
        const char *name;
        std::function<void(TextsControl *, RaCGameControlTextsTest *)> send;
        std::vector<std::string> calls;
        std::string log;
    } cases[] = {
        {"error literal",
         [](TextsControl *, RaCGameControlTextsTest *t) {
             SbReceived<RaCSvrEvent_MSG_ERR_MSG_NTF> wire;
             wire->msg = "boom";
             t->SendWire(145, wire);
         },
         {Chat("boom")},
         "SVR_ERR : boom\n"},
        {"error by id",
         [](TextsControl *, RaCGameControlTextsTest *t) {
             SbReceived<RaCSvrEvent_MSG_ERR_MSG_NTF> wire;
             // Id and literal are both filled, and the expected text shows that the id wins:
             // "boom" appears neither in the chat nor in the log.
             wire->msgInfo.idText = 1528;
             AddTextArg(wire->msgInfo.vecArg, "abc");
             wire->msg = "boom";
             t->SendWire(145, wire);
         },
         {Chat("T1528/1:abc")},
         "SVR_ERR : T1528/1:abc\n"},
        {"alert, negative title id",
         [](TextsControl *, RaCGameControlTextsTest *t) {
             SbReceived<RaCSvrEvent_MSG_ALERT_MSG_NTF> wire;
             // A negative id counts as no id, so the literal "Head" is used. The text beside it is
             // still resolved from 77, which shows that title and text are decided separately.
             wire->msgInfoTitle.idText = -3;
             wire->msgInfoText.idText = 77;
             wire->title = "Head";
             wire->text = "unused";
             t->SendWire(145, wire);
         },
         {"RaCGameError1Frame::ShowAlert(RaCGameError1Frame, \"Head\", \"T77/1\")"},
         "SVR_ALT : Head, T77/1\n"},
        {"alert, title by id",
         [](TextsControl *, RaCGameControlTextsTest *t) {
             SbReceived<RaCSvrEvent_MSG_ALERT_MSG_NTF> wire;
             wire->msgInfoTitle.idText = 40;
             wire->title = "unused";
             wire->text = "Body";
             t->SendWire(145, wire);
         },
         {"RaCGameError1Frame::ShowAlert(RaCGameError1Frame, \"T40/0\", \"Body\")"},
         "SVR_ALT : T40/0, Body\n"},
        {"print",
         [](TextsControl *, RaCGameControlTextsTest *t) {
             SbReceived<RaCSvrEvent_MSG_PRINT_MSG_NTF> wire;
             wire->msg = "plain";
             t->SendWire(146, wire);
         },
         {Chat("plain")},
         "SVR_PRT : plain\n"},
        {"announcement logs its literal",
         [](TextsControl *, RaCGameControlTextsTest *t) {
             SbReceived<RaCSvrEvent_MSG_GAME_ANNOUNCE_NTF> wire;
             // Chat and log differ here on purpose: the chat gets the resolved "T77/1" while the
             // log keeps the literal "raw". The error and alert cases log the resolved text.
             wire->msgInfo.idText = 77;
             wire->msg = "raw";
             t->SendWire(146, wire);
         },
         {Chat("T77/1")},
         "SVR_ANNOUNCE : raw\n"},
        {"cheat result",
         [](TextsControl *, RaCGameControlTextsTest *t) {
             SbReceived<RaCSvrEvent_MSG_GAME_CHEAT_RESULT_NTF> wire;
             wire->result = "done";
             t->SendWire(146, wire);
         },
         {Chat("done")},
         "SVR_CHEATRESULT : done\n"},
        {"a print under the error number is not the error's",
         [](TextsControl *, RaCGameControlTextsTest *t) {
             SbReceived<RaCSvrEvent_MSG_PRINT_MSG_NTF> wire;
             // Message number 145 alone is not enough; the handler also tells the events apart by
             // their kind. A print event arriving under it must leave both chat and log untouched.
             wire->msg = "plain";
             t->SendWire(145, wire);
         },
         {},
         ""},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a line logged by an earlier case cannot satisfy this
        // one's search.
        DebugCapture log;
        c.send(m_pControl, this);
        EXPECT_EQ(c.calls, Calls());
        if (c.log.empty())
            EXPECT_EQ(std::string::npos, log.Text().find("SVR_"));
        else
            EXPECT_NE(std::string::npos, log.Text().find(c.log)) << log.Text();
    }
}

TEST_F(RaCGameControlTextsTest, ChatLinesReachOnlyAPublicSessionOfLogZero)
{
    const char *text = "hi";
    for (bool isPublic : {false, true})
    {
        SCOPED_TRACE(isPublic);
        // Any non-null pointer will do as the session, since the recorder only prints it as "ptr".
        // With null the lookup is still recorded but no line may be added.
        m_UI.m_Calls.Answer("RaCChatLog::GetPublicSession", isPublic ? reinterpret_cast<void *>(0x10) : nullptr);
        // With param 1, value1 is a plain C string and value2 is passed through, here as 2. With
        // param 0, as SendWire sends it below, the same message number carries a wire message
        // instead.
        m_pControl->MessageProc(-7, 143, 1, reinterpret_cast<DWORD_PTR>(text), 2);
        SbReceived<RaCSvrEvent_MSG_GAME_CHAT_NTF> chat;
        SendWire(143, chat);
        // The session is looked up again for each of the two messages, found or not. A public
        // session therefore gives four lines and a missing one gives two.
        std::vector<std::string> expected = {"RaCChatLog::GetPublicSession(0)"};
        if (isPublic)
            expected.push_back("RaCChatPublicSession::AddSystemLine(ptr, \"hi\", 2)");
        expected.push_back("RaCChatLog::GetPublicSession(0)");
        if (isPublic)
            expected.push_back("RaCChatPublicSession::AddChatLine(ptr, ptr)");
        EXPECT_EQ(expected, Calls());
    }
}

TEST_F(RaCGameControlTextsTest, ItemAnswersPlayTheirSoundOrPrintTheirText)
{
    SbNamedTexts texts({{991, 0}, {992, 0}, {2755, 0}, {956, 0}, {958, 0}});
    auto ui = std::make_unique<RaCUIMgr>(); // not started: the recorder's sounds stay
    RaCItemInventory inventory;
    // The slot only borrows the inventory, which is declared after the manager and so destroyed
    // before it. ClearUIObjectSlot at the end of the test removes the pointer while both still
    // exist.
    ui->SetUIObjectSlot(1, 5, &inventory);
    m_UI.m_Page.AddFrame("RaCGameAvatarStatusFrame");
    // The status window has to be shown for the second weapon line to be expected; the end of the
    // test hides it and expects only the main menu's line.
    m_UI.m_Page.GetRoot()->ShowFrameById(RaFindUIClassID("RaCGameAvatarStatusFrame"));
    m_UI.Take();
    const std::vector<std::string> weapon = {
        "RaCGameMainMenuFrame::SetWeaponType(0)",
        "RaCGameAvatarStatusSkillFrame::SetWeaponType(RaCGameAvatarStatusFrame, 0)"};
    // Puts the weapon type calls behind the sound, in the order expected after a successful equip
    // or strip. Both lists are copied, so "weapon" can be used by several rows.
    auto with = [](std::vector<std::string> first, const std::vector<std::string> &rest) {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    };
    // Success is coded differently by the answers: 31045, 31047 and 31017 succeed with 1, but
    // 21094 and 21096 with 0. Special codes come before the general text: 10062 prints 2755 in its
    // own colour, 10162 prints 956, and 10200 for 31017 is silent. Other failures print the
    // answer's general text, such as 991 for value 5 of 21094.
    const struct
    {
        int id; // the answer's wire id
        int value;
        std::vector<std::string> calls;
    } cases[] = {
        {31045, 1, with({"PlayUISound(5)"}, weapon)},
        {31045, 0, {Chat("T991/1")}},
        {31047, 1, with({"PlayUISound(7)"}, weapon)},
        {31047, 3, {Chat("T992/1")}},
        {21094, 0, with({"PlayUISound(5)"}, weapon)},
        {21094, 10062, {Chat("T2755/1", "0xFFFF0000")}},
        {21094, 5, {Chat("T991/1")}},
        {21096, 0, with({"PlayUISound(7)"}, weapon)},
        {21096, 1, {Chat("T992/1")}},
        {31017, 1, {"PlayUISound(8)"}},
        {31017, 10162, {Chat("T956/1")}},
        {31017, 10200, {}},
        {31017, 3, {Chat("T958/1")}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.value));
        // The control reads a typed message, so each id needs its own wire type, and the code sits
        // in "result" for some and in "err" for others. The cast to the field's own type lets one
        // int column serve them all.
        if (c.id == 31045)
        {
            SbReceived<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS> wire;
            wire->result = static_cast<decltype(wire->result)>(c.value);
            SendWire(160, wire);
        }
        else if (c.id == 31047)
        {
            SbReceived<RaCSvrEvent_MSG_GAME_STRIP_BEITEM_ANS> wire;
            wire->result = static_cast<decltype(wire->result)>(c.value);
            SendWire(160, wire);
        }
        else if (c.id == 21094)
        {
            SbReceived<RaCSvrEvent_MSG_GAME_EQUIP_GLINT_BEITEM_ANS> wire;
            wire->err = static_cast<decltype(wire->err)>(c.value);
            SendWire(160, wire);
        }
        else if (c.id == 21096)
        {
            SbReceived<RaCSvrEvent_MSG_GAME_STRIP_GLINT_BEITEM_ANS> wire;
            wire->err = static_cast<decltype(wire->err)>(c.value);
            SendWire(160, wire);
        }
        else
        {
            SbReceived<RaCSvrEvent_MSG_GAME_USE_COITEM_ANS> wire;
            wire->result = static_cast<decltype(wire->result)>(c.value);
            SendWire(160, wire);
        }
        EXPECT_EQ(c.calls, Calls());
    }

    // A hidden status window does not take the weapon type.
    m_UI.m_Page.GetRoot()->HideFrameById(RaFindUIClassID("RaCGameAvatarStatusFrame"));
    m_UI.Take();
    SbReceived<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS> equip;
    equip->result = static_cast<decltype(equip->result)>(1);
    SendWire(160, equip);
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(5)", "RaCGameMainMenuFrame::SetWeaponType(0)"}), Calls());
    ui->ClearUIObjectSlot(1);
}

TEST_F(RaCGameControlTextsTest, PremiumUseOpensThePicketEditorOnlyForThePicketAndBoxesShowTheirItems)
{
    DebugCapture log; // the picket's page is not in this test's install
    m_UI.m_Page.AddFrame("RaCPicketEditFrame");
    m_UI.m_Page.AddFrame("RaCGameError1Frame");
    // Two neighbouring effect numbers show that the editor depends on 4200 exactly: 4199 must not
    // open it.
    for (int effect : {4199, 4200})
    {
        SbReceived<RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS> wire;
        wire->effectType = effect;
        SendWire(160, wire);
        EXPECT_EQ(effect == 4200, Has(Calls(), "RaCPicketEditFrame::Open(RaCPicketEditFrame, 1)")) << effect;
    }
    SbReceived<RaCSvrEvent_MSG_GAME_PRESENTBOX_RESULT_NTF> box;
    box->result = static_cast<decltype(box->result)>(1);
    SendWire(160, box);
    EXPECT_EQ(std::vector<std::string>{"RaCObtainedItemQueue::Push(ptr)"}, Calls());
    // The same body is sent again with a failure code. Now nothing may be pushed to the queue, and
    // the two required sizes reach the error window in the order 2, then 3.
    box->result = static_cast<decltype(box->result)>(10200);
    box->reqBeSize = 2;
    box->reqCoSize = 3;
    SendWire(160, box);
    EXPECT_EQ(std::vector<std::string>{"RaCGameError1Frame::ShowNoRoom(RaCGameError1Frame, 2, 3)"}, Calls());
}

TEST_F(RaCGameControlTextsTest, NpcDialogEventsOpenTheirWindowsAndSetTheGameDetails)
{
    for (const char *name : {"RaCGameNPCDialogFrame", "RaCGameNPCItemSellFrame", "RaCGameNPCItemBuyFrame",
                             "RaCGameWeaponFrame", "RaCGameTradeCartFrame"})
        m_UI.m_Page.AddFrame(name);
    RaCFrameRoot *root = m_UI.m_Page.GetRoot();
    const uint32_t cart = RaFindUIClassID("RaCGameTradeCartFrame");
    // The value 5 in "before" is one that no row expects an event to set, so a 5 afterwards proves
    // the detail was left alone; kind 1 turns it into 0 and the opening kinds turn 0 into 3, 1, 1.
    // Kinds 5 and 6 leave the mode only if their window was shown, which the two rows for kind 5
    // compare. Kinds 9 to 11 choose weapon pages 0 to 2.
    const struct
    {
        int kind;
        const char *shown; // a window shown before, or null
        int before;        // details 7, 8 and 14 before
        std::vector<std::string> calls;
        int d7, d8, d14;
        int help;  // the help page shown, 0 for none
        bool page; // "Trade.mpd" asked for
        int mode;  // a UI mode entered (1), left (-1) or neither (0)
    } cases[] = {
        {8, nullptr, 5, {}, 5, 5, 5, 0, false, 0},
        {1, nullptr, 5, {"RaCGameNPCDialogFrame::Hide()"}, 0, 0, 0, 0, false, 0},
        {2, nullptr, 0, {"RaCGameNPCItemSellFrame::Open(RaCGameNPCItemSellFrame, 44)"}, 3, 1, 1, 323, true, 1},
        {3, nullptr, 0, {}, 0, 0, 0, 0, true, 0}, // no crystal window: no mode, no details
        {4, nullptr, 0, {}, 3, 1, 1, 341, true, 1},
        {5, nullptr, 5, {}, 5, 5, 5, 0, false, 0},
        {5, "RaCGameNPCItemBuyFrame", 5, {}, 5, 5, 5, 0, false, -1},
        {6, "RaCGameNPCItemSellFrame", 5, {}, 5, 5, 5, 0, false, -1},
        {9, nullptr, 0, {"RaCGameWeaponFrame::SetPage(RaCGameWeaponFrame, 0)"}, 3, 1, 1, 0, true, 1},
        {10, nullptr, 0, {"RaCGameWeaponFrame::SetPage(RaCGameWeaponFrame, 1)"}, 3, 1, 1, 0, true, 1},
        {11, nullptr, 0, {"RaCGameWeaponFrame::SetPage(RaCGameWeaponFrame, 2)"}, 3, 1, 1, 0, true, 1},
        {12, nullptr, 5, {}, 5, 5, 5, 0, false, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.kind);
        for (int detail : {7, 8, 14})
            SetGameDetail(detail, c.before);
        // Windows opened by an earlier row are hidden first. Otherwise a sell window left from
        // kind 2 could make a later closing event leave a mode that its row does not expect.
        for (const char *name : {"RaCGameTradeCartFrame", "RaCGameNPCItemBuyFrame", "RaCGameNPCItemSellFrame"})
            root->HideFrameById(RaFindUIClassID(name));
        if (c.shown)
            root->ShowFrameById(RaFindUIClassID(c.shown));
        // Emptied after the hiding and showing above, so that only the event's own calls and
        // messages are counted.
        m_UI.Take();
        Messages();
        DebugCapture log; // the trade page is not in this test's install
        SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EVENT_NTF> wire;
        wire->idNpc = 44;
        wire->event = c.kind;
        SendWire(162, wire);
        std::vector<std::string> calls;
        int mode = 0;
        for (const std::string &line : Calls())
        {
            // Entering a mode makes more calls than the table lists, so only the opening, hiding
            // and page calls are compared. The mode itself is read from the chat window's size
            // lock: 1 on entering, 0 on leaving.
            if (line.find("::Open(") != std::string::npos || line == "RaCGameNPCDialogFrame::Hide()" ||
                line.find("::SetPage(") != std::string::npos)
                calls.push_back(line);
            if (line == "RaCChatWindow::LockChatWindowSize(1)")
                mode = 1;
            else if (line == "RaCChatWindow::LockChatWindowSize(0)")
                mode = -1;
        }
        EXPECT_EQ(c.calls, calls);
        EXPECT_EQ(c.d7, GetGameDetail(7));
        EXPECT_EQ(c.d8, GetGameDetail(8));
        EXPECT_EQ(c.d14, GetGameDetail(14));
        EXPECT_EQ(c.mode, mode);
        EXPECT_EQ(c.page, log.Text().find("Trade.mpd") != std::string::npos) << log.Text();
        // The trade cart comes up with the sell window only; the other kinds, including the one
        // for the buy window, must leave it hidden.
        EXPECT_EQ(c.kind == 2, root->IsFrameShownById(cart));
        std::vector<int> helps;
        for (const RaMsgCall &m : Messages())
            if (m.receiver == TARGET_HELP && m.msg == MSG_SHOW_HELP)
                helps.push_back(m.param);
        // Compares the whole list rather than looking for one page, so a help page requested twice
        // or an additional page would fail too. A 0 in the table becomes an empty list.
        EXPECT_EQ(c.help ? std::vector<int>{c.help} : std::vector<int>{}, helps);
    }

    // With the crystal window the crystal opens.
    m_UI.m_Page.AddFrame("RaCGameCrystalFrame");
    SetGameDetail(7, 0);
    SetGameDetail(8, 0);
    SetGameDetail(14, 0);
    DebugCapture log;
    Messages();
    SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EVENT_NTF> crystal;
    crystal->event = 3;
    SendWire(162, crystal);
    EXPECT_EQ(3, GetGameDetail(7));
    EXPECT_EQ(1, GetGameDetail(8));
    EXPECT_EQ(1, GetGameDetail(14));
    EXPECT_TRUE(Has(Calls(), "RaCChatWindow::LockChatWindowSize(1)"));
    const auto messages = Messages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const RaMsgCall &m) {
        return m.receiver == TARGET_HELP && m.msg == MSG_SHOW_HELP && m.param == 345;
    }));
}

TEST_F(RaCGameControlTextsTest, TheDialogsAnswersAndSaleListsLoadTheirPagesAndReachTheirWindows)
{
    m_UI.m_Page.AddFrame("RaCGameNPCDialogFrame");
    m_UI.m_Page.AddFrame("RaCGameNPCItemBuyFrame");
    SetZoneType(RaZONE_TYPE(0));
    // Detail 7 starts at 3, so a row ending with 0 shows a reset and a row ending with 3 shows
    // that it was kept. The plain answer and the item sale list reset it; the quest list and the
    // skill sale list do not. Only the two sale lists ask for help, both for page 322.
    const struct
    {
        std::function<void(RaCGameControlTextsTest *)> send;
        const char *page;
        std::string call;
        int d7; // detail 7 after, from 3 outside a school zone
        int help;
    } cases[] = {
        {[](RaCGameControlTextsTest *t) {
             SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF> wire;
             t->SendWire(162, wire);
         },
         "NPCDialog.mpd", "RaCGameNPCDialogFrame::ShowAnswer(RaCGameNPCDialogFrame, ptr)", 0, 0},
        {[](RaCGameControlTextsTest *t) {
             SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF> wire;
             t->SendWire(162, wire);
         },
         "NPCDialog.mpd", "RaCGameNPCDialogFrame::ShowQuestList(RaCGameNPCDialogFrame, ptr)", 3, 0},
        {[](RaCGameControlTextsTest *t) {
             SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_LIST_NTF> wire;
             wire->idNpc = 8;
             t->SendWire(162, wire);
         },
         "Trade.mpd", "RaCGameNPCItemBuyFrame::SetSaleList(RaCGameNPCItemBuyFrame, 8, ptr)", 0, 322},
        {[](RaCGameControlTextsTest *t) {
             SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_SKILL_LIST_NTF> wire;
             wire->idNpc = 9;
             t->SendWire(162, wire);
         },
         "Trade.mpd", "RaCGameNPCItemBuyFrame::SetSaleListEx(RaCGameNPCItemBuyFrame, 9, ptr)", 3, 322},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.call);
        SetGameDetail(7, 3);
        // Set back to 0 for each row, so the 1 expected afterwards comes from this row's message
        // and not from the one before.
        SetGameDetail(14, 0);
        m_UI.Take();
        Messages();
        DebugCapture log; // the pages are not in this test's install
        c.send(this);
        EXPECT_NE(std::string::npos, log.Text().find(c.page)) << log.Text();
        EXPECT_TRUE(Has(Calls(), c.call));
        EXPECT_EQ(c.d7, GetGameDetail(7));
        EXPECT_EQ(1, GetGameDetail(14));
        const auto messages = Messages();
        EXPECT_EQ(c.help != 0, std::any_of(messages.begin(), messages.end(), [&](const RaMsgCall &m) {
                      return m.receiver == TARGET_HELP && m.msg == MSG_SHOW_HELP && m.param == c.help;
                  }));
    }
}

TEST_F(RaCGameControlTextsTest, TheDialogAnswerLoadsNoPageAndSetsTheDetailsByZone)
{
    // Zone 1 raises detail 7 to 3. In zone 0 only a 3 is taken back to 0, and another value such
    // as 2 stays as it is. Detail 14 becomes 1 in all three cases.
    const struct
    {
        int zone;
        int before;
        int after;
    } cases[] = {{1, 0, 3}, {0, 3, 0}, {0, 2, 2}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.zone);
        SetZoneType(RaZONE_TYPE(c.zone));
        SetGameDetail(7, c.before);
        SetGameDetail(14, 0);
        DebugCapture log;
        SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_RESPONSE_NTF> wire;
        SendWire(162, wire);
        EXPECT_EQ(c.after, GetGameDetail(7));
        EXPECT_EQ(1, GetGameDetail(14));
        EXPECT_EQ(std::string::npos, log.Text().find("NPCDialog")) << log.Text();
    }
}

TEST_F(RaCGameControlTextsTest, TheAuctionOpensBeforeTheEventReturns)
{
    SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EVENT_NTF> wire;
    wire->event = 7;
    Messages();
    SendWire(162, wire);
    EXPECT_EQ(std::vector<std::string>{"RaCAuctionData::SetOpenedFromNpc(1)"}, Calls());
    const auto messages = Messages();
    // The message must already be in the record when SendWire comes back, and with how 'S', the
    // same mark the vending machine's direct message carries. A request that was put off until
    // later would not be found here.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [](const RaMsgCall &m) { return m.how == 'S' && m.receiver == -7 && m.msg == 337; }));
}

TEST_F(RaCGameControlTextsTest, TheVendingMachinesBuyAnswerTellsTheAvatarOrPrintsItsText)
{
    SbNamedTexts texts({{2902, 0}, {2903, 0}, {2904, 0}, {2905, 0}});
    // Detail 0 supplies the receiver for the success message: with 321 stored, message 185 has to
    // arrive at 321.
    SetGameDetail(0, 321);
    // Result 1 prints nothing; three codes have their own texts, out of step with their order
    // (10190 gives 2903, 10191 gives 2902). The unlisted 7 stands for the remaining failures and
    // gives 2905.
    const struct
    {
        int result;
        std::string text;
    } cases[] = {{1, ""}, {10190, "T2903/1"}, {10191, "T2902/1"}, {10192, "T2904/1"}, {7, "T2905/1"}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.result);
        g_ItemsChanged.clear();
        Messages();
        SbReceived<RaCSvrEvent_MSG_VMACHINE_BUY_ANS> wire;
        wire->result = static_cast<decltype(wire->result)>(c.result);
        SendWire(345, wire);
        const auto messages = Messages();
        const bool told = std::any_of(messages.begin(), messages.end(), [&](const RaMsgCall &m) {
            // The answer is handed on by address, so value1 must be the very message that was
            // sent. The pointer is compared only while the wire object of this case is alive.
            return m.how == 'S' && m.receiver == 321 && m.msg == 185 &&
                   m.value1 == reinterpret_cast<DWORD_PTR>(wire.Get());
        });
        EXPECT_EQ(c.result == 1, told);
        EXPECT_EQ(c.result == 1 ? std::vector<std::string>{"1,0"} : std::vector<std::string>{}, g_ItemsChanged);
        EXPECT_EQ(c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{Chat(c.text)}, Calls());
    }
}

TEST_F(RaCGameControlTextsTest, TheCommunityLoginFillsThePhoneBookAndJoinsTheClub)
{
    DebugCapture log; // the empty clock of these bodies is logged
    RecordingServerObject server(m_Engine.m_pServer);
    SbReceived<RaCSvrEvent_MSG_TRANS_JOIN_CMS_ANS> wire;
    // An account that is not registered touches neither phone book nor club. The single thing it
    // causes is message 210 to the server object, and the state stays 0 even though that message
    // gets an answer.
    wire->isReg = 0;
    Messages();
    SendWire(193, wire);
    EXPECT_TRUE(Calls().empty());
    const auto asked = Messages();
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(-8, asked[0].receiver);
    EXPECT_EQ(210, asked[0].msg);
    EXPECT_EQ(0, m_pControl->GetCMSState()) << "the join's answer is not the state";

    // The same body is sent three times and keeps its fields, so the third login repeats the phone
    // number and limits set here. With no guild id yet, the club state must remain 0.
    wire->isReg = 1;
    wire->briefInfo.phone = 12345678;
    wire->optPhone.limitMemo = 30;
    wire->optPhone.limitFriend = 40;
    SendWire(193, wire);
    const std::vector<std::string> phoneBook = {
        "RaCPhoneBook::LoadSpecialPhones()", "RaCPhoneBook::SetCallList(ptr)",
        "RaCPhoneBook::SetMemoList(ptr)",    "RaCPhoneBook::SetFriendList(ptr)",
        "RaCPhoneBook::SetDenyList(ptr)",    "RaCPhoneBook::SetOwnPhoneNumber(12345678)",
        "RaCPhoneBook::SetLimits(30, 40)"};
    EXPECT_EQ(phoneBook, Calls());
    EXPECT_EQ(1, m_pControl->GetCMSState());
    EXPECT_EQ(0, m_pControl->GetClubState());

    // 7 shifted up by 32 bits is 30064771072, whose lower 32 bits are all zero. A membership test
    // that looked at the lower half only would take this player for one without a guild.
    wire->guildMemberInfo.idGuild = int64_t(7) << 32; // the membership's upper word
    wire->guildMemberInfo.rights = 2;
    SendWire(193, wire);
    // A member's login runs the complete phone book sequence again and then adds the club's three
    // calls, in which the old session is closed before the new one is bound.
    std::vector<std::string> club = phoneBook;
    for (const char *line :
         {"RaCClubData::SetOwnGrade(2)", "RaCChatLog::CloseSession(1)", "RaCChatLog::BindClubSession(1, 104319742)"})
        club.push_back(line);
    EXPECT_EQ(club, Calls());
    EXPECT_EQ(1, m_pControl->GetClubState());
    // Only the member's login asks for the club.
    ASSERT_EQ(1u, server.m_Requests.size());
    EXPECT_EQ(30628, server.m_Requests[0].id);
}

TEST_F(RaCGameControlTextsTest, TheFriendLimitAndATradeWhereNoneMayBeArePrinted)
{
    SbNamedTexts texts({{764, 1}, {1221, 0}});
    SbReceived<RaCSvrEvent_MSG_GAME_FRIEND_SIZE_CHANGE_NTF> size;
    size->maxFriend = 50;
    SendWire(331, size);
    EXPECT_EQ((std::vector<std::string>{"RaCPhoneBook::SetFriendLimit(50)", Chat("T764/1:50", "0xFF0000FF")}), Calls());

    m_UI.m_Page.AddFrame("RaCGameAvatarItemTradeFrame");
    // Hidden beforehand, so the check after the message can tell that the refused trade did not
    // show it. Detail 8 staying 0 confirms that no trade was begun.
    m_UI.m_Page.GetRoot()->HideFrameById(RaFindUIClassID("RaCGameAvatarItemTradeFrame"));
    m_UI.Take();
    SetZoneType(RaZONE_TYPE(3));
    Messages();
    m_pControl->MessageProc(-7, 230, 77, 1, 0);
    EXPECT_EQ(std::vector<std::string>{Chat("T1221/1")}, Calls());
    EXPECT_FALSE(m_UI.m_Page.GetRoot()->IsFrameShownById(RaFindUIClassID("RaCGameAvatarItemTradeFrame")));
    EXPECT_EQ(0, GetGameDetail(8));
}

TEST_F(RaCGameControlTextsTest, ACouponResultWithoutTheCouponWindowShowsNoError)
{
    m_UI.m_Page.AddFrame("RaCGameError1Frame");
    // The window is told to accept before it even exists. The first send must still do nothing,
    // although the error window is there, because without the coupon window its check is never
    // asked.
    m_UI.m_Calls.Answer("RaCGameNPCCouponFrame::CheckResult", 1);
    SbReceived<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_COUPON_RESULT_NTF> wire;
    SendWire(351, wire);
    EXPECT_TRUE(Calls().empty());
    m_UI.m_Page.AddFrame("RaCGameNPCCouponFrame");
    // The count 4 arrives as the last argument of the check, and the untouched result as 0. Only
    // then does the error window show 49.
    wire->limitInputCount = 4;
    SendWire(351, wire);
    EXPECT_EQ((std::vector<std::string>{"RaCGameNPCCouponFrame::CheckResult(RaCGameNPCCouponFrame, 0, 4)",
                                        "RaCGameError1Frame::ShowError(RaCGameError1Frame, 49)"}),
              Calls());
}

TEST_F(RaCGameControlTextsTest, EveryWireMessageOfTheGroupWithoutItsMessageDoesNothing)
{
    // Each number is sent with a null value1 and param 0, so the handlers have to test the pointer
    // before reading it. For 143 this is the wire form of the message, not the plain string form
    // of param 1.
    for (int msg : {145, 146, 160, 162, 193, 202, 331, 345, 351, 355, 143})
    {
        SCOPED_TRACE(msg);
        Messages();
        m_pControl->MessageProc(-7, msg, 0, 0, 0);
        EXPECT_TRUE(Calls().empty());
        EXPECT_TRUE(Messages().empty());
    }
}
TEST_F(RaCGameControlTextsTest, TheAnnouncementScrollsItsResolvedTextInTheNoticeBand)
{
    SbNamedTexts texts({{77, 1}});
    RaCNotifyMsgFrame band;
    // The band lives on this test's stack and is gone before TearDown deletes the control; the
    // control's destructor drops the pointer without using it.
    m_pControl->AddElement(10, &band);
    SbReceived<RaCSvrEvent_MSG_GAME_ANNOUNCE_NTF> wire;
    wire->msgInfo.idText = 77;
    AddTextArg(wire->msgInfo.vecArg, "9");
    wire->msg = "raw";
    DebugCapture log;
    SendWire(146, wire);
    // Has to stop the test on null, because the next line builds a std::string comparison from the
    // pointer.
    ASSERT_NE(nullptr, band.GetText());
    EXPECT_EQ(std::string("T77/1:9"), band.GetText());
    EXPECT_EQ(RaCNotifyMsgFrame::KIND_ANNOUNCEMENT, band.GetKind());
    EXPECT_EQ(0, band.GetLayoutMode());
    EXPECT_NE(std::string::npos, log.Text().find("SVR_ANNOUNCE : raw\n"));
}

TEST_F(RaCGameControlTextsTest, TheGuideBoardAsksForTheOwnGradeAsBytesAndLeavingEndsItsMode)
{
    RecordingServerObject server(m_Engine.m_pServer);
    DebugCapture log; // the board's page is not in this test's install
    m_UI.m_Page.AddFrame("RaCGameGuideBoardFrame");
    auto ui = std::make_unique<RaCUIMgr>();
    // Index 4 holds 0x1207 so that the two bytes differ: the request must carry 0x07. If the whole
    // word were sent, the body would not be the two bytes {1, 7} that are expected.
    int32_t values[8] = {0, 0, 0, 0, 0x1207, 0, 0, 0}; // the grade's word: only its low byte goes
    // The case without a slot runs first, because the slot stays set once it has been filled.
    // Without it the grade falls back to 1, giving the body {1, 1}.
    const struct
    {
        bool slot;
        uint8_t grade;
    } cases[] = {{false, 1}, {true, 0x07}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.slot);
        if (c.slot)
            ui->SetUIObjectSlot(6, 5, values);
        server.m_Requests.clear();
        SbReceived<RaCSvrEvent_MSG_GUIDE_BOARD_ENTER_NTF> wire;
        wire->id = 12;
        SendWire(202, wire);
        ASSERT_EQ(1u, server.m_Requests.size());
        EXPECT_EQ(21027, server.m_Requests[0].id);
        EXPECT_EQ((std::vector<uint8_t>{1, c.grade}), server.m_Requests[0].body);
        EXPECT_TRUE(Has(Calls(), "RaCGameGuideBoardFrame::SetBoardId(RaCGameGuideBoardFrame, 12)"));
    }
    // The slot points into the local array, which is destroyed before the manager, so it is
    // emptied while both exist. Leaving the board below must then send no request.
    ui->ClearUIObjectSlot(6);
    server.m_Requests.clear();
    SbReceived<RaCSvrEvent_MSG_GUIDE_BOARD_LEAVE_NTF> leave;
    SendWire(202, leave);
    const auto calls = Calls();
    EXPECT_TRUE(Has(calls, "RaCGameGuideBoardFrame::Close(RaCGameGuideBoardFrame, 1)"));
    EXPECT_TRUE(Has(calls, "RaCChatWindow::LockChatWindowSize(0)")) << "the board's mode is left";
    EXPECT_TRUE(server.m_Requests.empty());
}

TEST_F(RaCGameControlTextsTest, ATradeWithADraggedItemIsProposedOnlyWhenTheWindowAcceptsIt)
{
    RecordingServerObject server(m_Engine.m_pServer);
    DebugCapture log; // the trade page is not in this test's install
    RaCItemDragMgr drag;
    RaITEMINFO item = {};
    // Three conditions have to hold together: the manager is in state 1, an item is dragged, and
    // the window's check answers 0. Each of the last three rows breaks exactly one of them, and
    // none may send a request, set the offer or change detail 8.
    const struct
    {
        int state;     // the drag manager's
        bool dragging; // an item is dragged
        int refuses;   // the trade window's check
        bool proposed;
    } cases[] = {{1, true, 0, true}, {1, true, 5, false}, {1, false, 0, false}, {0, true, 0, false}};
    m_UI.m_Page.AddFrame("RaCGameAvatarItemTradeFrame");
    for (const auto &c : cases)
    {
        SCOPED_TRACE(&c - cases);
        SetGameDetail(8, 0);
        server.m_Requests.clear();
        drag.SetState(IDM_STATE(c.state));
        drag.SetDragItem(c.dragging ? &item : nullptr);
        m_UI.m_Calls.Answer("RaCGameAvatarItemTradeFrame::CheckItem", c.refuses);
        m_UI.Take();
        m_pControl->MessageProc(-7, 230, 555, 0, 0);
        const auto calls = Calls();
        // Stops the test on a wrong count, since the first request is read by index below.
        ASSERT_EQ(c.proposed ? 1u : 0u, server.m_Requests.size());
        EXPECT_EQ(c.proposed,
                  Has(calls, "RaCGameAvatarItemTradeFrame::SetOfferItem(RaCGameAvatarItemTradeFrame, ptr)"));
        EXPECT_EQ(c.proposed ? 1 : 0, GetGameDetail(8));
        if (c.proposed)
        {
            EXPECT_EQ(31019, server.m_Requests[0].id);
            int32_t partner = 0;
            // The body must be exactly four bytes before it is copied as the partner's id. memcpy
            // is used because the bytes come from a byte vector and must not be read through an
            // int pointer.
            ASSERT_EQ(4u, server.m_Requests[0].body.size());
            std::memcpy(&partner, server.m_Requests[0].body.data(), 4);
            EXPECT_EQ(555, partner);
        }
        // Only a refused item stays in the hand.
        EXPECT_EQ(!c.dragging || c.proposed || c.state != 1, drag.GetDragItem() == nullptr);
    }
}

TEST_F(RaCGameControlTextsTest, TheCommunityLoginSetsTheServerClock)
{
    SbReceived<RaCSvrEvent_MSG_TRANS_JOIN_CMS_ANS> wire;
    wire->isReg = 1;
    wire->svrtime.wYear = 2007;
    wire->svrtime.wMonth = 3;
    wire->svrtime.wDay = 4;
    wire->svrtime.wHour = 5;
    SendWire(193, wire);
    // The wire time is read as UTC and turned into seconds since 1970. 4 March 2007 is day 13576,
    // so 13576 * 86400 + 5 * 3600 = 1172984400; a shift by the local time zone would change the
    // number.
    EXPECT_EQ(uint64_t(1172984400), m_pControl->GetServerTime()->GetServerTime());
}

TEST_F(RaCGameControlTextsTest, TheHairShopShowsItsListOrTheErrorAndLeavesItsMode)
{
    DebugCapture log; // the hair shop's page is not in this test's install
    m_UI.m_Page.AddFrame("RaCGameError1Frame");
    m_UI.m_Page.AddFrame("RaCGameHairShopFrame");
    m_UI.Take();
    SbReceived<RaCSvrEvent_MSG_GAME_HAIR_INFO_ANS> info;
    SendWire(355, info);
    EXPECT_EQ(std::vector<std::string>{"RaCGameHairShopFrame::SetHairList(RaCGameHairShopFrame, ptr)"}, Calls());
    // The failed list shows error 54 and not the message's own 3, and the shop's list is left
    // alone. A failed change below behaves differently: its code 9 goes straight to the shop
    // window and the error window is not called.
    info->err = static_cast<decltype(info->err)>(3);
    SendWire(355, info);
    EXPECT_EQ(std::vector<std::string>{"RaCGameError1Frame::ShowError(RaCGameError1Frame, 54)"}, Calls());
    SbReceived<RaCSvrEvent_MSG_GAME_CHANGE_HAIR_ANS> change;
    change->err = static_cast<decltype(change->err)>(9);
    SendWire(355, change);
    EXPECT_EQ(std::vector<std::string>{"RaCGameHairShopFrame::SetChangeResult(RaCGameHairShopFrame, 9)"}, Calls());
}
TEST_F(RaCGameControlTextsTest, TheCouponWindowTakesTheEventsItAcceptsAndTheZoneSetsTheDialogKind)
{
    m_UI.m_Page.AddFrame("RaCGameNPCCouponFrame");
    // Zone and acceptance are both needed to set detail 7 to 3: zone 2 lists the events but keeps
    // 0, and a refusal in zone 1 neither lists them nor sets it.
    const struct
    {
        int zone;
        int accepts;
        bool listed;
        int d7After; // detail 7 after entering, from 0
    } cases[] = {{1, 1, true, 3}, {2, 1, true, 0}, {1, 0, false, 0}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.zone) + " " + std::to_string(c.accepts));
        SetZoneType(RaZONE_TYPE(c.zone));
        SetGameDetail(7, 0);
        m_UI.m_Calls.Answer("RaCGameNPCCouponFrame::CheckResult", c.accepts);
        m_UI.Take();
        DebugCapture log; // the dialog page is not in this test's install
        SbReceived<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_ENTER_NTF> enter;
        enter->result = static_cast<decltype(enter->result)>(1);
        SendWire(351, enter);
        const auto calls = Calls();
        EXPECT_TRUE(Has(calls, "RaCGameNPCCouponFrame::CheckResult(RaCGameNPCCouponFrame, 1, 0)"));
        EXPECT_EQ(c.listed, Has(calls, "RaCGameNPCCouponFrame::SetEventList(RaCGameNPCCouponFrame, ptr)"));
        EXPECT_EQ(c.d7After, GetGameDetail(7));
        // Forced to 3 so that leaving can be seen in all rows. The exit depends on the zone alone:
        // zone 1 resets it to 0 even in the row where entering was refused, while zone 2 keeps the
        // 3.
        SetGameDetail(7, 3);
        SbReceived<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_EXIT_NTF> exit;
        SendWire(351, exit);
        EXPECT_EQ(c.zone == 1 ? 0 : 3, GetGameDetail(7));
    }
}

TEST_F(RaCGameControlTextsTest, EnteringTheHairShopListsItsHairsAndShowsItInItsMode)
{
    m_UI.m_Page.AddFrame("RaCGameHairShopFrame");
    const uint32_t shop = RaFindUIClassID("RaCGameHairShopFrame");
    // Hidden first, so that finding it shown after the event proves the handler did it.
    m_UI.m_Page.GetRoot()->HideFrameById(shop);
    m_UI.Take();
    DebugCapture log; // the hair shop's page is not in this test's install
    SbReceived<RaCSvrEvent_MSG_GAME_ENTER_HAIRSHOP_NTF> enter;
    SendWire(355, enter);
    auto calls = Calls();
    EXPECT_TRUE(Has(calls, "RaCGameHairShopFrame::SetHairList(RaCGameHairShopFrame, ptr)"));
    EXPECT_TRUE(Has(calls, "RaCChatWindow::LockChatWindowSize(1)"));
    EXPECT_TRUE(m_UI.m_Page.GetRoot()->IsFrameShownById(shop));
    EXPECT_NE(std::string::npos, log.Text().find("HairShop.mpd")) << log.Text();
    SbReceived<RaCSvrEvent_MSG_GAME_LEAVE_HAIRSHOP_NTF> leave;
    SendWire(355, leave);
    // Leaving is checked through the chat window's size lock, released with 0 after it was set
    // with 1 on entering.
    EXPECT_TRUE(Has(Calls(), "RaCChatWindow::LockChatWindowSize(0)"));
}
} // namespace
