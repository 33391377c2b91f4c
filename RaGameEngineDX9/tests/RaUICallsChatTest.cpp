// The rows of the chat manager, the chat window and the chat macros (Wiring/RaUICallsChat.cpp,
// RaUICallsChatWindow.cpp, RaUICallsChatMacro.cpp).
#include "RaGameEngineDX9TestUtil.h"

#include "RaCAvatar.h"
#include "RaCChatMacroFrame.h"
#include "RaCChatMacroMgr.h"
#include "RaCChatMgr.h"
#include "RaCChatWindow.h"
#include "RaCGameConfig.h"
#include "RaCGameConfigMgr.h"
#include "RaCObjectFactory.h"
#include "RaCPhoneBook.h"
#include "RaCPicketBtnFrame.h"
#include "RaCPicketEditFrame.h"
#include "RaCSvrRequestSender.h"
#include "RaGameCalls.h"
#include "RaUICalls.h"
#include "SbMsgGame.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Files/ProcessEnvTesting.h"

#include "TestSupport/ScopedEnv.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The chat rows reach the one chat manager and its logs and sessions, as the login, club and
// friends processes, the dispatcher and the error boxes call them; every screen's notices reach it
// through the game calls' entry. The chat window's rows are empty in this build: a text is one line.
TEST(RaGameEngineDX9UICalls, TheChatRowsAndTheNoticeEntryReachTheChatManager)
{
    DebugCapture log; // the empty rows of the chat window are logged
    RaUICALLS &c = g_RaUICalls;
    RaCChatMgr &chat = *GetChatMgr();
    chat.GetLog(3)->AddText("old", 0, 0);
    c.pfnRaCChatMgrResetLogs();
    EXPECT_FALSE(chat.GetLog(3)->HasContent());
    RaCChatSession *open = chat.GetLogSession(0);
    ASSERT_NE(nullptr, open);
    EXPECT_EQ(RaCChatPublicSession::KEY, open->GetKey());
    auto last = [&](int index) {
        RaCChatLog *at = chat.GetLog(index);
        const int n = at->GetLineCount();
        char color[12];
        std::snprintf(color, sizeof(color), "%08X", n ? at->GetLineColor(n - 1) : 0u);
        return n ? std::string(at->GetLineText(n - 1)) + " #" + color : std::string();
    };

    // Every screen's notices, the alpha forced whatever the caller passes.
    ASSERT_NE(nullptr, g_RaGameCalls.pfnAddChatMsgToAllLogs);
    g_RaGameCalls.pfnAddChatMsgToAllLogs("shot taken", 0xFF0000);
    EXPECT_EQ("shot taken #FFFF0000", last(0));
    g_RaGameCalls.pfnAddChatMsgToAllLogs("again", 0xFFFF0000);
    EXPECT_EQ("again #FFFF0000", last(0));
    EXPECT_EQ(std::string(), last(1));

    // The dispatcher's public chat: the session of log 0 when it is a public one.
    EXPECT_EQ(open, c.pfnRaCChatLogGetPublicSession(0));
    EXPECT_EQ(nullptr, c.pfnRaCChatLogGetPublicSession(1));
    EXPECT_EQ(nullptr, c.pfnRaCChatLogGetPublicSession(9));
    c.pfnRaCChatPublicSessionAddSystemLine(open, "system", 3);
    EXPECT_EQ("system #FFF0F787", last(0));
    SbReceived<RaCSvrEvent_MSG_GAME_CHAT_NTF> said;
    PutWireName(said->nameChar, u"Bo Lee");
    said->msg = "hi";
    const SBMSG::MSG_GAME_CHAT_NTF *body = said.operator->();
    c.pfnRaCChatPublicSessionAddChatLine(open, body);
    EXPECT_EQ("Bo > hi #FF000000", last(0));
    {
        PagedGameControl control;
        control.MessageProc(-4, 143, 1, reinterpret_cast<DWORD_PTR>("via 143"), 2);
        EXPECT_EQ("via 143 #FF3535FF", last(0));
        said->color = 7;
        said->msg = "blue";
        control.MessageProc(-4, 143, 0, reinterpret_cast<DWORD_PTR>(said.Get()), 0);
        EXPECT_EQ("Bo > blue #FF0000FF", last(0));
    }

    // The club chat of log 1, the received message handed on only to a club session.
    SbReceived<RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF> guild;
    PutWireName(guild->nameSender, u"Cy");
    guild->msg = "club line";
    RaCSvrEventBase *received = guild.Get();
    EXPECT_EQ(0, c.pfnRaCChatLogPassGuildChat(1, received)) << "no club session yet";
    c.pfnRaCChatLogBindClubSession(1, RaCChatClubSession::KEY);
    ASSERT_NE(nullptr, chat.GetLogSession(1));
    EXPECT_EQ(RaCChatClubSession::KEY, chat.GetLogSession(1)->GetKey());
    EXPECT_EQ(1, c.pfnRaCChatLogPassGuildChat(1, received));
    EXPECT_EQ("Cy> club line #FF000000", last(1));
    EXPECT_EQ(0, c.pfnRaCChatLogPassGuildChat(0, received)) << "log 0 holds no club session";
    EXPECT_EQ(0, c.pfnRaCChatLogPassGuildChat(1, said.Get())) << "another message";
    c.pfnRaCChatLogCloseSession(1);
    EXPECT_EQ(nullptr, chat.GetLogSession(1));

    // The phone chats of logs 2 to 4.
    SBMSG::CALL_INFO call;
    call.idChar = 8;
    call.phone = 42;
    PutWireName(call.name, u"Dee");
    EXPECT_EQ(2, c.pfnRaCChatMgrFindFreeChatLog(2, 5));
    c.pfnRaCChatLogBindPhoneSession(2, &call, 77);
    ASSERT_NE(nullptr, chat.GetLogSession(2));
    EXPECT_EQ(77, chat.GetLogSession(2)->GetKey());
    EXPECT_EQ(3, c.pfnRaCChatMgrFindFreeChatLog(2, 5));
    RaCChatSession *phone = c.pfnRaCChatMgrFindChatSession(77, 2, 5);
    ASSERT_EQ(chat.GetLogSession(2), phone);
    EXPECT_EQ(nullptr, c.pfnRaCChatMgrFindChatSession(78, 2, 5));
    EXPECT_EQ(1, c.pfnRaCChatSessionIsPhoneSession(phone));
    EXPECT_EQ(0, c.pfnRaCChatSessionIsPhoneSession(open));
    EXPECT_EQ(8, c.pfnRaCChatPhoneSessionGetPartnerId(phone));
    EXPECT_EQ(-1, c.pfnRaCChatPhoneSessionGetPartnerId(open));
    c.pfnRaCChatSessionReceiveText(phone, "yo");
    EXPECT_EQ("0000-0042> yo #FF000000", last(2));
    {
        RaCPhoneBook book;
        book.SetListLimits(5, 5);
        SBMSG::FRIEND_INFO buddy;
        buddy.idChar = 8;
        buddy.phone = 42;
        PutWireName(buddy.name, u"Dee Friend");
        book.AddFriend(buddy);
        c.pfnRaCChatPhoneSessionUpdatePartnerName(phone, &buddy);
        c.pfnRaCChatPhoneSessionUpdatePartnerName(open, &buddy); // not a call: nothing
        c.pfnRaCChatSessionReceiveText(phone, "named");
        EXPECT_EQ("Dee Friend> named #FF000000", last(2));
    }
    struct Walk
    {
        int seen = 0;
    } walk;
    c.pfnRaCChatMgrForEachSession(
        [](RaCChatSession *, void *context) {
            ++static_cast<Walk *>(context)->seen;
            return false;
        },
        &walk, 0, 5);
    EXPECT_EQ(2, walk.seen) << "the public chat and the call";
    c.pfnRaCChatSessionClose(phone);
    EXPECT_EQ(nullptr, chat.GetLogSession(2));
    c.pfnRaCChatLogBindPhoneSession(4, &call, 79);
    c.pfnRaCChatMgrCloseChatSessions(2, 5);
    EXPECT_EQ(nullptr, chat.GetLogSession(4));
    EXPECT_NE(nullptr, chat.GetLogSession(0)) << "the public chat stays";
    c.pfnRaCChatLogBindPhoneSession(7, &call, 80); // no such log: nothing
    c.pfnRaCChatLogBindPhoneSession(3, nullptr, 80);
    EXPECT_EQ(nullptr, chat.GetLogSession(3));
    c.pfnRaCChatMgrResetLogs();
}

// The chat window's rows reach the one chat window, as the UI modes, the in-game control, the
// dispatcher, the result and friends processes and the chat logs call them. No chat body is on a
// page here: the rows that need one answer "not shown" and change nothing.
TEST(RaGameEngineDX9UICalls, TheChatWindowRowsReachTheChatWindow)
{
    RaUICALLS &c = g_RaUICalls;
    RaCChatWindow &window = *GetChatWindow();
    RaCChatMgr &chat = *GetChatMgr();
    c.pfnRaCChatMgrResetLogs();
    c.pfnRaCChatWindowReset();
    EXPECT_EQ(-1, c.pfnRaCChatWindowGetLogIndex());

    // The chat logs' rows: no font without the UI's 3D library, a text is one line.
    EXPECT_EQ(5, c.pfnRaCChatWindowFindWrapPoint("abcde"));
    c.pfnRaCChatWindowSetButtonState(1, 1);
    EXPECT_TRUE(window.GetButtonState(1));
    c.pfnRaCChatWindowSetButtonState(1, 0);
    EXPECT_FALSE(window.GetButtonState(1));
    c.pfnRaCChatWindowRefreshLog(0);
    c.pfnRaCChatWindowSessionEnded(9);

    // The logs shown by index; outside 0 to 4 none, and the one before comes back.
    c.pfnRaCChatWindowSelectLog(2);
    EXPECT_EQ(2, c.pfnRaCChatWindowGetLogIndex());
    c.pfnRaCChatWindowShowLog(3);
    EXPECT_EQ(3, window.GetShownLogIndex());
    c.pfnRaCChatWindowShowLog(-1);
    EXPECT_EQ(-1, window.GetShownLogIndex());
    c.pfnRaCChatWindowReselectLog();
    EXPECT_EQ(3, window.GetShownLogIndex());
    chat.GetLog(4)->AddText("content", 0, 0);
    c.pfnRaCChatWindowShowLog(0);
    c.pfnRaCChatWindowNextLog(0);
    EXPECT_EQ(4, window.GetShownLogIndex());
    c.pfnRaCChatWindowNextLog(1);
    EXPECT_EQ(0, window.GetShownLogIndex());

    // The keep-input flag.
    c.pfnRaCChatWindowSetFocusFlag(1);
    EXPECT_EQ(1, c.pfnRaCChatWindowGetFocusFlag());
    c.pfnRaCChatWindowToggle();
    EXPECT_EQ(0, c.pfnRaCChatWindowGetFocusFlag());
    EXPECT_FALSE(window.GetKeepInput());

    // Shown: controller 0 becomes current; without bodies nothing shows.
    c.pfnRaCChatWindowSetVisible(true);
    EXPECT_NE(nullptr, window.GetController());
    EXPECT_EQ(0, c.pfnRaCChatWindowIsVisible());
    EXPECT_EQ(0, c.pfnRaCChatWindowIsDefaultBodyShown());
    EXPECT_EQ(0, c.pfnRaCChatWindowHasInputFocus());
    c.pfnRaCChatWindowSetInputFocus(1);
    c.pfnRaCChatWindowLockChatWindowSize(1);
    EXPECT_FALSE(window.GetButtonState(RaCChatWindow::BUTTON_SIZE));
    c.pfnRaCChatWindowLockChatWindowSize(0);
    EXPECT_TRUE(window.GetButtonState(RaCChatWindow::BUTTON_SIZE));
    const int lines = chat.GetLog(0)->GetLineCount();
    c.pfnRaCChatWindowSendChat("not shown, not sent");
    EXPECT_EQ(lines, chat.GetLog(0)->GetLineCount());
    c.pfnRaCChatWindowSelectFirstLog();
    EXPECT_NE(nullptr, window.GetController());

    auto *root = new RaCGameFrameRoot;
    c.pfnRaCChatWindowSetFrameRoot(root);
    EXPECT_EQ(root, window.GetFrameRoot());
    c.pfnRaCChatWindowSetFrameRoot(nullptr);
    EXPECT_EQ(nullptr, window.GetFrameRoot());
    static_cast<MIBase2D *>(root)->Destroy();
    static_cast<MIBase2D *>(root)->Release();

    c.pfnRaCChatWindowReset();
    EXPECT_EQ(nullptr, window.GetController());
    EXPECT_EQ(-1, window.GetShownLogIndex());
    c.pfnRaCChatMgrResetLogs();
}

// The chat macros' and the picket's rows: the manager's load, macro and save rows reach the one
// manager the macro frame made (the account's file in the install folder), nothing while there is
// none; Esc hides the macro frame; the picket button's state and the editor's opening reach their
// frames by class; the picket entry answers an avatar's record and 0 for another object; and the
// in-game control's macro keys send the loaded macro once in five seconds.
TEST(RaGameEngineDX9UICalls, TheChatMacroAndPicketRowsReachTheirFrames)
{
    ExpectBoundOnce("RaCChatMacroFrame", &RaCChatMacroFrame::s_Class);
    ExpectBoundOnce("RaCPicketBtnFrame", &RaCPicketBtnFrame::s_Class);
    ExpectBoundOnce("RaCPicketEditFrame", &RaCPicketEditFrame::s_Class);
    RaUICALLS &c = g_RaUICalls;
    DebugCapture log;
    ASSERT_EQ(nullptr, RaCChatMacroMgr::GetSingletonPtr());
    EXPECT_STREQ("", UICallRaCChatMacroMgrGetChatMacro(0));
    UICallRaCChatMacroMgrLoadChatMacros();
    UICallRaCChatMacroMgrSaveChatMacros();

    ScratchDir install;
    const std::string oldLine = GetCommandLineA();
    PlatformSetCommandLineText("game -nocheckregistry");
    {
        PlatformScriptedCurrentDirectory folder(install.Path().c_str());
        ASSERT_EQ(1, g_GameConfig.Init());
    }
    PlatformSetCommandLineText(oldLine.c_str());
    RaPhoneRequestEngine engine;
    RaCSvrRequestSender sender;
    sender.SendLoginAuthReq("player", "pw", 0);
    engine.Take();
    ScratchDir data;
    ScopedEnv dataHome("XDG_DATA_HOME", data.Path());
    const std::string file = PlatformUserDataDir() + "/player.qdm";
    const std::string stored = std::string("\x02\0\0\0hi", 6) + std::string(9 * 4, '\0');
    WriteWholeFile(file, stored);

    PagedGameControl control;
    RaCFrameRoot *root = control.GetFrameRoot();
    auto *macros = AddUINode(root, new RaCChatMacroFrame);
    macros->InitFrame();
    ASSERT_EQ(macros->GetMacroMgr(), RaCChatMacroMgr::GetSingletonPtr());
    UICallRaCChatMacroMgrLoadChatMacros();
    EXPECT_STREQ("hi", UICallRaCChatMacroMgrGetChatMacro(0));
    EXPECT_STREQ("", UICallRaCChatMacroMgrGetChatMacro(10));
    std::remove(file.c_str());
    UICallRaCChatMacroMgrSaveChatMacros();
    EXPECT_EQ(stored, ReadWholeFile(file));

    // Insert with Num Lock off sends macro 0 through the chat window's row; End within five seconds
    // prints text 1916 in red instead.
    static std::vector<std::string> s_Chat;
    s_Chat.clear();
    const auto oldSend = c.pfnRaCChatWindowSendChat;
    const auto oldLogs = g_RaGameCalls.pfnAddChatMsgToAllLogs;
    c.pfnRaCChatWindowSendChat = [](const char *text) { s_Chat.push_back(std::string("send ") + text); };
    g_RaGameCalls.pfnAddChatMsgToAllLogs = [](const char *, DWORD color) {
        s_Chat.push_back("red " + std::to_string(color == 0xFF0000));
    };
    // The keys send no macro while the macro window itself is open.
    RaOpaqueNode(macros)->Show(false);
    PlatformUseFakeClock(true);
    control.Action(0.0f);
    control.SetHotkey(1);
    control.OnKeyDown(45, 8, 0);
    control.OnKeyDown(35, 8, 0);
    PlatformUseFakeClock(false);
    c.pfnRaCChatWindowSendChat = oldSend;
    g_RaGameCalls.pfnAddChatMsgToAllLogs = oldLogs;
    EXPECT_EQ((std::vector<std::string>{"send hi", "red 1"}), s_Chat);

    // Esc hides the macro frame.
    RaOpaqueNode(macros)->Show(true);
    ASSERT_NE(nullptr, c.pfnRaCChatMacroFrameApply);
    c.pfnRaCGameWindowsClose(macros);
    EXPECT_FALSE(RaOpaqueNode(macros)->IsVisible());

    auto *button = AddUINode(root, new RaCPicketBtnFrame);
    auto *editor = AddUINode(root, new RaCPicketEditFrame);
    button->InitFrame();
    editor->InitFrame();
    RaOpaqueNode(editor)->Show(false);
    c.pfnRaCPicketBtnFrameSetShownState(editor, 1); // another class: nothing
    EXPECT_FALSE(button->IsAvailable());
    c.pfnRaCPicketBtnFrameSetShownState(button, 1);
    EXPECT_TRUE(button->IsAvailable());
    c.pfnRaCPicketBtnFrameSetShownState(button, 0);
    EXPECT_FALSE(button->IsAvailable());
    c.pfnRaCPicketEditFrameOpen(button, 1); // another class: nothing
    EXPECT_FALSE(RaOpaqueNode(editor)->IsVisible());
    c.pfnRaCPicketEditFrameOpen(editor, 1);
    EXPECT_TRUE(RaOpaqueNode(editor)->IsVisible());

    // The picket of an avatar, as its server answers left it.
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> avatar(factory.NewObject(29));
    ASSERT_NE(nullptr, avatar);
    SbReceived<RaCSvrEvent_MSG_GAME_PICKET_STATUS_CHANGE_ANS> status;
    status->bShow = 1;
    SbReceived<RaCSvrEvent_MSG_GAME_PICKET_CONTENTS_CHANGE_ANS> contents;
    PutWireName(contents->contents, u"sign");
    auto *character = dynamic_cast<RaCAvatar *>(avatar.get());
    ASSERT_NE(nullptr, character);
    character->MessageProc(0, 331, 0, reinterpret_cast<DWORD_PTR>(status.Get()), 0);
    character->MessageProc(0, 331, 0, reinterpret_cast<DWORD_PTR>(contents.Get()), 0);
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetPicket);
    int32_t shown = 0;
    char text[73] = {};
    EXPECT_EQ(1, g_RaGameCalls.pfnGetPicket(avatar.get(), &shown, text, sizeof(text)));
    EXPECT_EQ(1, shown);
    EXPECT_STREQ("sign", text);
    char small[3] = {};
    EXPECT_EQ(1, g_RaGameCalls.pfnGetPicket(avatar.get(), &shown, small, sizeof(small)));
    EXPECT_STREQ("si", small) << "cut to the caller's buffer";
    RaCObject plain;
    EXPECT_EQ(0, g_RaGameCalls.pfnGetPicket(&plain, &shown, text, sizeof(text)));
    std::remove(file.c_str());
}

// Another player's name plate, as the scene draws it over the avatar: the name, the title before it
// when there is one, cut to the caller's buffer; nothing with option 17 off, for the own avatar and
// for another object.
TEST(RaGameEngineDX9UICalls, TheNamePlateOfAnotherPlayerFollowsTheOtherNamesOption)
{
    ASSERT_NE(nullptr, g_RaGameCalls.pfnGetNamePlate);
    RaCGameConfigMgr options;
    options.SetGameConfig(17, 1);
    RaCObjectFactory factory;
    std::unique_ptr<QxIObject> other(factory.NewObject(31)), own(factory.NewObject(30));
    auto *avatar = dynamic_cast<RaCAvatar *>(other.get());
    auto *mine = dynamic_cast<RaCAvatar *>(own.get());
    ASSERT_NE(nullptr, avatar);
    ASSERT_NE(nullptr, mine);
    avatar->SetName(u"Sol", 3);
    mine->SetName(u"Mina", 4);
    char text[88] = {};
    EXPECT_EQ(1, g_RaGameCalls.pfnGetNamePlate(other.get(), text, sizeof(text)));
    EXPECT_STREQ("Sol", text);
    std::strcpy(avatar->GetTitle(), "Captain");
    EXPECT_EQ(1, g_RaGameCalls.pfnGetNamePlate(other.get(), text, sizeof(text)));
    EXPECT_STREQ("Captain Sol", text);
    char small[5] = {};
    EXPECT_EQ(1, g_RaGameCalls.pfnGetNamePlate(other.get(), small, sizeof(small)));
    EXPECT_STREQ("Capt", small) << "cut to the caller's buffer";
    EXPECT_EQ(0, g_RaGameCalls.pfnGetNamePlate(own.get(), text, sizeof(text))) << "her own name";
    RaCObject plain;
    EXPECT_EQ(0, g_RaGameCalls.pfnGetNamePlate(&plain, text, sizeof(text)));
    options.SetGameConfig(17, 0);
    EXPECT_EQ(0, g_RaGameCalls.pfnGetNamePlate(other.get(), text, sizeof(text))) << "the option off";
}
