// The rows of the friend and memo windows, the phone window and the club frames
// (Wiring/RaUICallsFriendWindows.cpp, RaUICallsPhone.cpp, RaUICallsClub.cpp).
#include "RaGameEngineDX9TestUtil.h"

#include "DecryptManager.h"
#include "RaAVATARINFO.h"
#include "RaCCallList.h"
#include "RaCClubData.h"
#include "RaCGameClubBBSFrame.h"
#include "RaCGameClubFrame.h"
#include "RaCGameError2Frame.h"
#include "RaCGamePhoneFrame.h"
#include "RaCGamePhonePopUp.h"
#include "RaCPhoneBook.h"
#include "RaCRenderButton.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaUICalls.h"
#include "SbTableWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The friend and memo windows' rows: the memos handed over, the save and the next memo, Tab, the
// writing window opened for the club, Enter and Esc chosen by the class of the frame handed over
// (another class: nothing), the memo saved when a dialog starts; each class bound to its record.
TEST(RaGameEngineDX9UICalls, TheFriendAndMemoWindowRowsReachTheirWindows)
{
    DebugCapture log;
    RaPhoneRequestEngine engine;
    RaCSvrRequestSender sender;
    RaCPhoneBook book;
    book.SetListLimits(5, 5);
    PhoneWindows w;
    RaUICALLS &c = g_RaUICalls;

    const SBMSG::MEMO_INFO first = PhoneMemo(5, 8, 42);
    const SBMSG::MEMO_INFO second = PhoneMemo(6, 8, 42);
    c.pfnRaCGameRecvMemoFrameShowMemo(w.recv, &first);
    c.pfnRaCGameRecvMemoFrameQueueMemo(w.recv, &second);
    c.pfnRaCGameRecvMemoFrameShowMemo(w.send, &second); // another class: nothing
    c.pfnRaCGameRecvMemoFrameShowMemo(w.recv, nullptr);
    EXPECT_TRUE(w.Shown(w.recv));
    EXPECT_EQ(5, w.recv->GetMemo().idMemoInfo);
    EXPECT_EQ(1u, w.recv->GetQueuedCount());
    c.pfnRaCGameRecvMemoFrameSaveMemo(w.recv);
    EXPECT_EQ(
        (std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_COMM_MEMO_SAVE_REQ>([](auto &m) { m.memoID = 5; })}),
        engine.Take());
    c.pfnRaCGameRecvMemoFrameShowNextMemo(w.recv);
    EXPECT_EQ(6, w.recv->GetMemo().idMemoInfo);
    // Esc on the receive window marks the memo read and goes on (here: the window hides).
    c.pfnRaCGameWindowsClose(w.recv);
    EXPECT_EQ(
        (std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_COMM_MEMO_READ_NTF>([](auto &m) { m.memoID = 6; })}),
        engine.Take());
    EXPECT_FALSE(w.Shown(w.recv));

    // Enter by class: the writing window sends, the new-friend window registers, the block-list
    // window closes; the error box is none of them.
    c.pfnRaCGameSendMemoFrameOpenSendMemo(w.send, -1);
    EXPECT_TRUE(w.Shown(w.send));
    EXPECT_EQ(-1, w.send->GetTarget());
    c.pfnRaCGameSendMemoFrameOpenSendMemo(w.recv, 77); // another class: nothing
    EXPECT_EQ(-1, w.send->GetTarget());
    w.SetText(w.writing, "club");
    c.pfnRaCGameWindowsConfirm(w.send);
    EXPECT_EQ((std::vector<std::string>{
                  PhoneRequest<RaCSvrEvent_MSG_COMM_GUILD_MEMO_NTF>([](auto &m) { PutWireName(m.memo, u"club"); })}),
              engine.Take());
    EXPECT_FALSE(w.Shown(w.send));

    w.newFriend->OpenNewFriend();
    c.pfnRaCGameNewFriendFrameMoveFocus(w.newFriend, 0); // no page to hold a focus: nothing happens
    w.SetText(w.name, "Bud");
    w.SetText(w.phone, "00000042");
    c.pfnRaCGameWindowsConfirm(w.newFriend);
    EXPECT_EQ((std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_COMM_FRIEND_MAKE_NEW_FRIEND_REQ>([](auto &m) {
                  m.remotePhone = 42;
                  PutWireName(m.remoteName, u"Bud");
              })}),
              engine.Take());
    EXPECT_FALSE(w.Shown(w.newFriend));

    RaOpaqueNode(w.deny)->Show(true);
    w.SetText(w.first, "who");
    w.SetText(w.second, "1234567");
    c.pfnRaCGameWindowsConfirm(w.errorBox);
    c.pfnRaCGameWindowsClose(w.deny); // Esc hides it in the in-game control, not through the row
    EXPECT_TRUE(w.Shown(w.deny));
    c.pfnRaCGameWindowsConfirm(w.deny);
    EXPECT_FALSE(w.Shown(w.deny));
    c.pfnRaCGameWindowsConfirm(nullptr);
    c.pfnRaCGameWindowsClose(nullptr);
    EXPECT_EQ(std::vector<std::string>{}, engine.Take());

    // A dialog that starts while a memo is on show keeps the memo (the save request), through the
    // in-game control's call of the filled row; with the receive window hidden nothing is sent.
    w.recv->ShowMemo(PhoneMemo(5, 8, 42));
    ASSERT_TRUE(w.Shown(w.recv));
    // The dialog mode hides and shows the chat window; the game's own stays as the other tests
    // left it.
    const auto oldVisible = c.pfnRaCChatWindowSetVisible;
    const auto oldLock = c.pfnRaCChatWindowLockChatWindowSize;
    c.pfnRaCChatWindowSetVisible = [](bool) {};
    c.pfnRaCChatWindowLockChatWindowSize = [](int) {};
    engine.Take();
    w.control.EnterDialogMode(w.errorBox, 3);
    EXPECT_EQ(
        (std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_COMM_MEMO_SAVE_REQ>([](auto &m) { m.memoID = 5; })}),
        engine.Take());
    w.control.ExitDialogMode(w.errorBox);
    RaOpaqueNode(w.recv)->Show(false);
    engine.Take();
    w.control.EnterDialogMode(w.errorBox, 3);
    EXPECT_EQ(std::vector<std::string>{}, engine.Take());
    w.control.ExitDialogMode(w.errorBox);
    c.pfnRaCChatWindowSetVisible = oldVisible;
    c.pfnRaCChatWindowLockChatWindowSize = oldLock;

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameAddDenyFrame", &RaCGameAddDenyFrame::s_Class},
                 {"RaCNewFriendText", &RaCNewFriendText::s_Class},
                 {"RaCGameNewFriendFrame", &RaCGameNewFriendFrame::s_Class},
                 {"RaCGameRecvMemoFrame", &RaCGameRecvMemoFrame::s_Class},
                 {"RaCGameSendMemoFrame", &RaCGameSendMemoFrame::s_Class},
                 {"RaCSendMemoText", &RaCSendMemoText::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
}

// The phone window's rows: the friends process's call states, its answer and the special number
// dialled, the phone book's redraw, own number and scroll, the premium shop's recipient mode and the
// character context menu's friend call, each on the window handed over (another class: nothing); the
// confirm box's questions of the phone; the shop's recipient row; each class bound to its record.
TEST(RaGameEngineDX9UICalls, ThePhoneWindowRowsReachTheWindowAndTheBox)
{
    DebugCapture log;
    RaPhoneRequestEngine engine;
    RaCSvrRequestSender sender;
    RaCPhoneBook book;
    book.SetListLimits(5, 5);
    SBMSG::FRIEND_INFO pal = {};
    pal.idChar = 8;
    pal.phone = 42;
    book.AddFriend(pal);
    SbTableWriter table;
    table.AddInt(700).AddWordString(u"Fortune").AddInt(1).AddInt(0).EndRow();
    DecryptManager data;
    const std::string plain = table.GetPlain();
    ASSERT_EQ(1, data.ReadPlainData(plain.data(), uint32_t(plain.size())));
    ASSERT_EQ(1, book.ReadSpecialPhones(data));
    PhoneWindows w;
    auto *phone = AddUINode(w.root, new RaCGamePhoneFrame);
    auto *box = AddUINode(w.root, new RaCGameError2Frame);
    phone->InitFrame();
    box->InitFrame();
    RaUICALLS &c = g_RaUICalls;

    c.pfnRaCGamePhoneFrameSetCallState(phone, 1);
    EXPECT_EQ(RaCGamePhoneFrame::STATE_CALLING, phone->GetState());
    c.pfnRaCGamePhoneFrameSetCallState(w.send, 2); // another class: nothing
    EXPECT_EQ(RaCGamePhoneFrame::STATE_CALLING, phone->GetState());
    c.pfnRaCGamePhoneFrameOnCallTryAnswer(phone, 1);
    EXPECT_EQ(RaCGamePhoneFrame::STATE_IDLE, phone->GetState()) << "the server's answer ends the call";
    EXPECT_EQ(-1, c.pfnRaCGamePhoneFrameGetDialledNumber(phone));
    SetGameDetail(14, 1);
    phone->SetDialDigits("00000700");
    phone->Call();
    SetGameDetail(14, 0);
    EXPECT_EQ(700, c.pfnRaCGamePhoneFrameGetDialledNumber(phone));
    EXPECT_EQ(-1, c.pfnRaCGamePhoneFrameGetDialledNumber(w.send));

    c.pfnRaCGamePhoneFrameSetMyNumberText(phone, "1234-5678");
    EXPECT_EQ("1234-5678", phone->GetMyNumberText());
    // The redraw and the scroll (the window tests show what they do; here the page has no list).
    ASSERT_NE(nullptr, c.pfnRaCGamePhoneFrameRefresh);
    ASSERT_NE(nullptr, c.pfnRaCGamePhoneFrameScrollListToTop);
    c.pfnRaCGamePhoneFrameRefresh(phone);
    c.pfnRaCGamePhoneFrameScrollListToTop(phone);
    c.pfnRaCGamePhoneFrameSetRecipientMode(phone, 1);
    EXPECT_EQ(1, phone->GetRecipientMode());
    c.pfnRaCGamePhoneFrameSetRecipientMode(phone, 0);
    // The chat is not shown here: the friend's call ends in the notice and state 2; an unknown
    // friend calls nobody.
    phone->SetState(RaCGamePhoneFrame::STATE_IDLE);
    c.pfnRaCGamePhoneFrameCallFriend(phone, 9);
    EXPECT_EQ(RaCGamePhoneFrame::STATE_IDLE, phone->GetState());
    c.pfnRaCGamePhoneFrameCallFriend(phone, 0);
    EXPECT_EQ(RaCGamePhoneFrame::STATE_RESULT, phone->GetState());
    EXPECT_EQ(std::vector<std::string>{}, engine.Take());

    // The confirm box's questions; its confirmation sends what the phone asked.
    c.pfnRaCGameError2FrameAskDeleteCallInfo(box, 7, 5);
    EXPECT_EQ(RaCGameError2Frame::KIND_DELETE_CALL_INFO, box->GetKind());
    box->OnConfirm();
    EXPECT_EQ((std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_COMM_CALL_INFO_DELETE_REQ>(
                  [](auto &m) { m.idCallInfo = 0x500000007LL; })}),
              engine.Take());
    c.pfnRaCGameError2FrameAskDeleteMemo(box, 1, 2);
    EXPECT_EQ(RaCGameError2Frame::KIND_DELETE_MEMO, box->GetKind());
    box->OnConfirm();
    EXPECT_EQ((std::vector<std::string>{
                  PhoneRequest<RaCSvrEvent_MSG_COMM_MEMO_DELETE_REQ>([](auto &m) { m.memoID = 0x200000001LL; })}),
              engine.Take());
    c.pfnRaCGameError2FrameAskSpecialCall(box, 300, 2000);
    EXPECT_EQ(RaCGameError2Frame::KIND_SPECIAL_CALL, box->GetKind());
    box->OnConfirm();
    EXPECT_EQ((std::vector<std::string>{
                  PhoneRequest<RaCSvrEvent_MSG_GAME_SPECIAL_PHONE_CALL_REQ>([](auto &m) { m.phone = 2000; })}),
              engine.Take());
    c.pfnRaCGameError2FrameAskDeleteMemo(w.send, 1, 2); // another class: nothing
    EXPECT_FALSE(box->IsPending());

    // The shop's recipient row reaches the manager; without one it does nothing.
    ASSERT_NE(nullptr, c.pfnRaCGlintItemShopMgrSetFriend);
    c.pfnRaCGlintItemShopMgrSetFriend(u"Pal", 42);
    SetGameDetail(7, 0);

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGamePhoneFrame", &RaCGamePhoneFrame::s_Class},
                 {"RaCCallList", &RaCCallList::s_Class},
                 {"RaCGamePhoneCallPopUp", &RaCGamePhoneCallPopUp::s_Class},
                 {"RaCGamePhoneMemoPopUp", &RaCGamePhoneMemoPopUp::s_Class},
                 {"RaCGamePhoneBudiPopUp", &RaCGamePhoneBudiPopUp::s_Class},
                 {"RaCGamePhoneDenyPopUp", &RaCGamePhoneDenyPopUp::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
}

// The club frames' rows: the club process's name request opens the create frame of the kind, Enter
// and Esc on the create and invite frames by the class of the frame handed over, the club data's
// update, the confirm box's end of an action and the phone window's keep flag; each class bound.
TEST(RaGameEngineDX9UICalls, TheClubRowsReachTheClubFrames)
{
    DebugCapture log;
    RaPhoneRequestEngine engine;
    RaCSvrRequestSender sender;
    RaCUIMgr manager;
    RaMYAVATARINFO me;
    me.phone = 10000001;
    manager.SetUIObjectSlot(7, 5, &me);
    RaCPhoneBook book;
    RaCClubData data;
    RaSGuildInfo info;
    info.level = 3;
    info.maxMembers = 10;
    data.SetGuildInfo(info);
    data.myRank = RaCClubData::RANK_CAPTAIN;
    PhoneWindows w;
    auto *club = AddUINode(w.root, new RaCGameClubFrame);
    for (int32_t id = RaCGameClubFrame::ID_UNUSED; id <= RaCGameClubFrame::ID_BOARD; ++id)
        RaOpaqueNode(AddUINode(club, new RaCRenderButton))->SetControlID(id);
    auto *invite = AddUINode(w.root, new RaCGameClubInviteFrame);
    MIEdit *number = w.Box<RaCSendMemoText>(invite, RaCGameClubInviteFrame::ID_PHONE);
    auto *create = AddUINode(w.root, new RaCGameClubCreateFrame);
    MIEdit *name = w.Box<RaCSendMemoText>(create, RaCGameClubCreateFrame::ID_NAME);
    {
        DebugCapture quiet; // the club frame has no member list here
        for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{club, invite, create})
        {
            frame->InitFrame();
            RaOpaqueNode(frame)->Show(false);
        }
    }
    RaUICALLS &c = g_RaUICalls;

    c.pfnRaCGameClubCreateFrameOpenNameInput(create, 1);
    EXPECT_TRUE(w.Shown(create));
    EXPECT_EQ(RaCGameClubCreateFrame::KIND_NEW_NAME, create->GetKind());
    c.pfnRaCGameWindowsConfirm(create); // an empty name: refused, still open
    EXPECT_TRUE(w.Shown(create));
    w.SetText(name, "Hawks");
    c.pfnRaCGameWindowsConfirm(create);
    EXPECT_FALSE(w.Shown(create)) << "Enter answered the name";
    EXPECT_EQ((std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_GAME_GUILD_NEW_NAME_ANS>([](auto &m) {
                  const std::u16string hawks = u"Hawks";
                  std::copy(hawks.begin(), hawks.end(), m.guildName);
                  m.bValid = 1;
              })}),
              engine.Take());
    c.pfnRaCGameClubCreateFrameOpenNameInput(create, 0);
    c.pfnRaCGameWindowsClose(create);
    EXPECT_FALSE(w.Shown(create)) << "Esc refused the request";
    EXPECT_EQ(
        (std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_GAME_GUILD_NAME_ANS>([](auto &m) { m.bValid = 0; })}),
        engine.Take());

    // Enter on the invite frame invites the typed number; the invite's hiding ends the pending action.
    c.pfnRaCGameClubFrameSetPendingAction(club, RaCGameClubFrame::ACTION_INVITE);
    EXPECT_EQ(RaCGameClubFrame::ACTION_INVITE, club->GetPendingAction());
    invite->Open(-1);
    w.SetText(number, "12345678");
    c.pfnRaCGameWindowsConfirm(invite);
    EXPECT_EQ((std::vector<std::string>{
                  PhoneRequest<RaCSvrEvent_MSG_COMM_GUILD_INVITE_REQ>([](auto &m) { m.remotePhone = 12345678; })}),
              engine.Take());
    EXPECT_FALSE(w.Shown(invite));
    EXPECT_EQ(RaCGameClubFrame::ACTION_NONE, club->GetPendingAction());
    c.pfnRaCGameClubFrameSetPendingAction(create, RaCGameClubFrame::ACTION_BANISH); // another class: nothing

    c.pfnRaCGameClubInviteFrameSetKeepFlag(invite, 1);
    EXPECT_EQ(1, c.pfnRaCGameClubInviteFrameGetKeepFlag(invite));
    EXPECT_EQ(0, c.pfnRaCGameClubInviteFrameGetKeepFlag(club));
    c.pfnRaCGameClubInviteFrameSetKeepFlag(invite, 0);
    EXPECT_EQ(0, invite->GetKeepFlag());

    // The club data's update applies the captain's buttons.
    RaOpaqueNode(club->FindChildById(RaCGameClubFrame::ID_LEAVE))->Show(true);
    c.pfnRaCGameClubFrameRefresh(club);
    EXPECT_FALSE(RaOpaqueNode(club->FindChildById(RaCGameClubFrame::ID_LEAVE))->IsVisible());
    EXPECT_TRUE(RaOpaqueNode(club->FindChildById(RaCGameClubFrame::ID_APPOINT))->IsVisible());
    c.pfnRaCGameWindowsClose(club); // none of the key chains' club windows: nothing
    manager.ClearUIObjectSlot(7);

    const struct
    {
        const char *name;
        const MClassRecord *record;
    } bound[] = {{"RaCGameClubFrame", &RaCGameClubFrame::s_Class},
                 {"RaCClubMemberList", &RaCClubMemberList::s_Class},
                 {"RaCGameClubPopUp", &RaCGameClubPopUp::s_Class},
                 {"RaCGameClubInviteFrame", &RaCGameClubInviteFrame::s_Class},
                 {"RaCGameClubCreateFrame", &RaCGameClubCreateFrame::s_Class}};
    for (const auto &b : bound)
        ExpectBoundOnce(b.name, b.record);
}

// No screen-call row reaches the club board: the club window, the main menu and the in-game control
// find its frames by class, so each of the four classes is bound once to its record.
TEST(RaGameEngineDX9UICalls, TheClubBoardClassesAreBoundOnce)
{
    ExpectBoundOnce("RaCGameClubBBSFrame", &RaCGameClubBBSFrame::s_Class);
    ExpectBoundOnce("RaCGameClubBBSList", &RaCGameClubBBSList::s_Class);
    ExpectBoundOnce("RaCGameClubBBSReadFrame", &RaCGameClubBBSReadFrame::s_Class);
    ExpectBoundOnce("RaCGameClubBBSWriteFrame", &RaCGameClubBBSWriteFrame::s_Class);
}
