// The confirm box on a page of the tests, with stand-in windows of the classes its answers reach:
// each kind's texts and its confirm and cancel actions (requests with their bytes, screen calls,
// engine messages), the Ask operations, the answers' once-only rule whichever way the box closes,
// its placement, and the items it keeps as copies and finds again in an inventory that moved or
// dropped them; against named texts, the screen calls' recorder and item tables of the table writer.
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError2Frame.h"
#include "RaCItemInventory.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"
#include "RaUICalls.h"
#include "RaItemDescTestUtil.h"
#include "RaUIFrameTestUtil.h"
#include "RaWindowCodes.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MString.h"

#include "Platform/Base/ShellApiTesting.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Box = RaCGameError2Frame;
using Lines = std::vector<std::string>;

// A request as the journal writes it: its wire id and the bytes its class writes.
std::string RequestLine(unsigned id, const std::vector<uint8_t> &bytes)
{
    std::string line = "Request(" + std::to_string(id);
    char hex[4];
    for (uint8_t byte : bytes)
    {
        std::snprintf(hex, sizeof(hex), " %02X", byte);
        line += hex;
    }
    return line + ")";
}

// The expected request: the message filled by the test, written by its class.
template <class M> std::string Req(const std::function<void(M &)> &fill = nullptr)
{
    M msg;
    if (fill)
        fill(msg);
    return RequestLine(M::MSG_ID, WrittenRequest(&msg));
}

// Posts, sends to engine objects and the server's requests go into the journal, in order with the
// screen calls.
class JournalEngine : public RaTestEngine
{
  public:
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::PostMsg(sender, receiver, msg, param, value1, value2);
        SbUICallNote("Post(" + std::to_string(sender) + ", " + std::to_string(receiver) + ", " + std::to_string(msg) +
                     ")");
    }
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        if (receiver != -8)
        {
            SbUICallNote("Send(" + std::to_string(sender) + ", " + std::to_string(receiver) + ", " +
                         std::to_string(msg) + ")");
            return 0;
        }
        if (!m_pServer)
            return 0;
        const DWORD_PTR answer = m_pServer->MessageProc(sender, msg, param, value1, value2);
        auto *server = static_cast<RecordingServerObject *>(m_pServer);
        if (msg == RecordingServerObject::MSG_SEND && !server->m_Requests.empty())
            SbUICallNote(RequestLine(server->m_Requests.back().id, server->m_Requests.back().body));
        return answer;
    }
    QxIObject *m_pServer = nullptr;
};

enum
{
    POTION = 30001,    // consumable "Tonic"
    STONE = 30002,     // reinforce stone, kind 3, plain
    BOUND = 30003,     // reinforce stone, kind 3, flag bit 0
    ODD_STONE = 30004, // reinforce stone of kind 4
    UNKNOWN = 39999,
    MOVER = 31000, // the first of 60 consumables "Mover"
    PREMIUM = 9002,
    SLOTS = 7,    // slot kinds 0, 1, 2, 3, 9
    SKILL = 1001, // "Leap"
    AVATAR = 77,
};

// The box in the root with its four controls, stand-ins for the windows it answers to, an inventory
// in UI object slot 1 and the item tables.
class RaCGameError2FrameTest : public ::testing::Test
{
  public:
    void SetUp() override
    {
        m_Engine.InitPools();
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        LoadTables(false);
        ASSERT_EQ(1, m_Inventory.AppendConsumable(POTION, 5));
        ASSERT_EQ(1, m_Inventory.AppendGlintItem(PREMIUM, 0x55, 0, 3, 0, nullptr));
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        SetGameDetail(0, AVATAR);
        g_RaGameCalls.pfnRequestUseItem = [](RaITEMINFO *item, int flag) {
            SbUICallNote("RequestUseItem(" + std::to_string(item->itemType) + ", " + std::to_string(item->count) +
                         ", " + std::to_string(flag) + ")");
            return 1;
        };
        m_pBox = RaTestAddChild(Root(), new Box, 0, 301, 151);
        m_pTitle = RaTestAddChild(m_pBox, new MEditBox, Box::ID_TITLE, 280, 20);
        m_pBody = RaTestAddChild(m_pBox, new MEditBox, Box::ID_BODY, 280, 80);
        m_pConfirm = RaTestAddChild(m_pBox, new MButton, Box::ID_CONFIRM, 60, 20);
        m_pCancel = RaTestAddChild(m_pBox, new MButton, Box::ID_CANCEL, 60, 20);
        m_pBox->InitFrame();
        Take();
    }
    void TearDown() override
    {
        for (int detail : {0, 7, 9})
            SetGameDetail(detail, 0);
        g_RaGameCalls.pfnRequestUseItem = nullptr;
        m_Manager.ClearUIObjectSlot(1);
        g_RaCItemDB.Reload();
    }
    // The item tables; withUnknown adds the consumable UNKNOWN.
    void LoadTables(bool withUnknown)
    {
        RaItemDescTables tables;
        // Consumables the moving inventory appends; the unknown one only while asked for.
        for (int id = MOVER; id < MOVER + 60; ++id)
            tables.Consumable(id, u"Mover", u"", u"", 0, 1);
        if (withUnknown)
            tables.Consumable(UNKNOWN, u"Lost", u"", u"", 0, 1);
        tables.Consumable(POTION, u"Tonic", u"", u"", 0, 2)
            .Consumable(STONE, u"Ruby", u"", u"", 0, 5)
            .Consumable(BOUND, u"Opal", u"", u"", 0, 5, 1)
            .Consumable(ODD_STONE, u"Jade", u"", u"", 0, 5)
            .Premium(PREMIUM, u"Wings", u"", {})
            .SlotType(SLOTS, {0, 0, 0, 0, 0}, {0, 1, 2, 3, 9})
            .Skill(600, u"Leap");
        RaItemDescTables::STONE stone;
        stone.kind = 3;
        tables.Stone(STONE, stone).Stone(BOUND, stone);
        stone.kind = 4;
        tables.Stone(ODD_STONE, stone);
        tables.Load();
        SbTableWriter params;
        params.AddInt(SKILL).AddInt(600);
        for (int value : {0, 0, 0, 1, 0, 0, 0})
            params.AddInt(value);
        params.AddFloat(1.0f).AddWordString(u"").AddInt(0).EndRow();
        const std::string plain = params.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(RaCItemDB::TABLE_SKILL_PARAMS, bytes,
                                          RaCItemDB::GetFileName(RaCItemDB::TABLE_SKILL_PARAMS)));
    }
    MIBase2D *Root()
    {
        return m_UI.m_Page.GetRoot();
    }
    Lines Take()
    {
        return m_UI.Take();
    }
    // The stand-in windows the answers reach.
    void AddWindows()
    {
        for (const char *name :
             {"RaCGameEpisodeJoinerListFrame", "RaCGameEpisodeRoomCommonFrame", "RaCGameAvatarDieFrame",
              "RaCGameAvatarItemTradeFrame", "RaCEpisodeClearResult", "RaCEpisodeClearQuestItem",
              "RaCContestEpisodeScoreFrame", "RaCGameInvenFrame", "RaCGameSendMemoFrame", "RaCGameClubFrame",
              "RaCGlintItemShopSetupSmall", "RaCGameGlintUseReqFrame", "RaCGameAuctionActionFrame",
              "RaCGameHairShopFrame", "RaCGameWeaponFrame"})
            m_UI.m_Page.AddFrame(name);
    }
    std::string Text(MEditBox *box)
    {
        MString text;
        box->GetText(&text);
        return static_cast<const char *>(text);
    }
    std::string Texts()
    {
        return Text(m_pTitle) + " | " + Text(m_pBody);
    }
    POINT Position()
    {
        POINT at = {};
        m_pBox->GetPosition(&at);
        return at;
    }
    RaITEMINFO *Potion()
    {
        return m_Inventory.FindItem2(3, POTION, nullptr);
    }
    RaITEMINFO *Wings()
    {
        return m_Inventory.FindItem(105, 0x55, 0);
    }

    SbUIProcessHarness m_UI;
    JournalEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaCUIMarker m_Marker; // prices grouped by thousands
    RaCUIMgr m_Manager;
    RaCItemInventory m_Inventory;
    SbNamedTexts m_Texts{{302, 0},  {501, 0},  {1555, 0}, {1556, 0}, {1554, 1}, {1551, 1}, {815, 0},  {1507, 0},
                         {1602, 0}, {1008, 1}, {722, 0},  {723, 0},  {713, 0},  {714, 0},  {715, 0},  {716, 0},
                         {717, 0},  {718, 0},  {719, 0},  {720, 0},  {721, 0},  {622, 0},  {2724, 0}, {2747, 0},
                         {2756, 0}, {2762, 0}, {1441, 1}, {8274, 1}, {8374, 1}, {7146, 2}, {1219, 1}, {625, 1},
                         {623, 1},  {624, 1},  {626, 1},  {627, 1},  {2051, 1}, {2759, 0}, {2761, 1}, {5027, 0},
                         {5029, 2}, {5028, 0}, {5030, 1}, {8174, 1}, {8523, 1}, {8573, 1}, {8500, 1}, {8513, 1}};
    Box *m_pBox = nullptr;
    MEditBox *m_pTitle = nullptr;
    MEditBox *m_pBody = nullptr;
    MButton *m_pConfirm = nullptr;
    MButton *m_pCancel = nullptr;
};

TEST_F(RaCGameError2FrameTest, FieldsStartUnsetAndTheBoxStartsHidden)
{
    EXPECT_EQ(-1, m_pBox->m_CharId);
    EXPECT_EQ(-1, m_pBox->m_IntArg);
    EXPECT_EQ(-1, m_pBox->GetKind());
    EXPECT_FALSE(m_pBox->IsVisible());
    EXPECT_FALSE(m_pBox->IsPending());
    EXPECT_EQ(Box::ORDER, m_pBox->GetOrder());
    // A caller that forgets the character id sends -1.
    m_pBox->ShowError(19);
    m_pBox->OnConfirm();
    EXPECT_EQ((Lines{"PlayUISound(2)", Req<RaCSvrEvent_MSG_COMM_FRIEND_DELETE_REQ>([](auto &m) { m.friendID = -1; })}),
              Take());
}

// Each kind shown by ShowError: its texts, then what its confirm and its cancel do; game detail 7
// while shown and after.
TEST_F(RaCGameError2FrameTest, EachKindShowsItsTextsAndActsOnItsAnswers)
{
    AddWindows();
    m_pBox->m_IntArg = 43;
    m_pBox->m_CharId = 5;
    m_pBox->m_Amount = 1234567;
    const std::string revivalSchool = Req<RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_SCHOOL_REQ>();
    const std::string revivalStart = Req<RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_EP_START_REQ>();
    const std::string exitState = "RaCExitFrameMgr::SetExitFrameState(0)";
    const std::string club = "RaCGameClubFrame::SetPendingAction(RaCGameClubFrame, 0)";
    const struct
    {
        int kind;
        const char *texts;
        Lines confirm;
        Lines cancel;
        int detailAfter; // game detail 7 after the answer (3: left as shown)
    } cases[] = {
        {1,
         "T501/0 | T501/1",
         {"RaCChatMgr::CloseChatSessions(2, 5)", "Post(-7, -7, 211)", "Post(-7, -7, 316)"},
         {},
         0},
        {3,
         "T1555/0 | T1555/1",
         {"RaCGameEpisodeJoinerListFrame::Hide()", "RaCGameEpisodeRoomCommonFrame::Hide()"},
         {},
         0},
        {4, "T1555/0 | T1555/1", {revivalSchool, exitState}, {}, 0},
        {5, "T1555/0 | T1555/1", {revivalStart, exitState}, {}, 0},
        {6, "T1554/0:$1 | T1554/1:43", {revivalStart, exitState}, {}, 0},
        {7,
         "T1551/0:$1 | T1551/1:43",
         {Req<RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_119_REQ>(), exitState, "RaCGameAvatarDieFrame::Hide()"},
         {},
         0},
        {8, "T815/0 | T815/1", {Req<RaCSvrEvent_MSG_GAME_GIVE_UP_QUEST_REQ>([](auto &m) { m.idQuest = 43; })}, {}, 0},
        {9, "T1507/0 | T1507/1", {Req<RaCSvrEvent_MSG_OBJECT_USE_REQ>([](auto &m) { m.id = 43; })}, {exitState}, 0},
        {11,
         "T1602/0 | T1602/1",
         {"RaCEpisodeClearResult::ConfirmDump(RaCEpisodeClearResult)",
          "RaCEpisodeClearQuestItem::ConfirmDump(RaCEpisodeClearQuestItem)"},
         {},
         0},
        {12, "T1602/0 | T1602/1", {"RaCContestEpisodeScoreFrame::ConfirmDump(RaCContestEpisodeScoreFrame)"}, {}, 0},
        {15, "T722/0 | T722/1", {Req<RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_REQ>([](auto &m) { m.remoteID = 5; })}, {}, 0},
        {16,
         "T723/0 | T723/1",
         {Req<RaCSvrEvent_MSG_COMM_RCVDENY_REGISTER_REQ>([](auto &m) {
             m.idChar = 5;
             m.phone = 43;
         })},
         {},
         0},
        {19, "T715/0 | T715/1", {Req<RaCSvrEvent_MSG_COMM_FRIEND_DELETE_REQ>([](auto &m) { m.friendID = 5; })}, {}, 0},
        {20, "T716/0 | T716/1", {Req<RaCSvrEvent_MSG_COMM_RCVDENY_DELETE_REQ>([](auto &m) { m.idChar = 5; })}, {}, 0},
        {21, "T717/0 | T717/1", {Req<RaCSvrEvent_MSG_COMM_CALL_INFO_DELETEALL_REQ>()}, {}, 0},
        {22, "T718/0 | T718/1", {Req<RaCSvrEvent_MSG_COMM_MEMO_DELETEALL_REQ>()}, {}, 0},
        {23, "T719/0 | T719/1", {Req<RaCSvrEvent_MSG_COMM_FRIEND_DELETEALL_REQ>()}, {}, 0},
        {24, "T720/0 | T720/1", {Req<RaCSvrEvent_MSG_COMM_RCVDENY_DELETEALL_REQ>()}, {}, 0},
        {25,
         "T721/0 | T721/1",
         {"Send(-7, 77, 119)", Req<RaCSvrEvent_MSG_GAME_FRIEND_RECALL_REQ>([](auto &m) { m.idFriend = 5; })},
         {},
         0},
        {33, "T2724/1 | T2747/1", {"RaCGlintItemShopSetupSmall::ConfirmBuy(RaCGlintItemShopSetupSmall)"}, {}, 3},
        {40,
         "T1441/0:$1 | T1441/1:1,234,567",
         {"RaCGameHairShopFrame::OnConfirmChange(RaCGameHairShopFrame, 1)"},
         {},
         3},
        {42, "T8274/0:$1 | T8274/1:", {"RaCGameWeaponFrame::SendReinforce(RaCGameWeaponFrame)"}, {}, 3},
        {43, "T8374/0:$1 | T8374/1:", {"RaCGameWeaponFrame::SendReinforce(RaCGameWeaponFrame)"}, {}, 3},
        {44,
         "T7146/0:$1,$2 | T7146/1:,1",
         {Req<RaCSvrEvent_MSG_GAME_SKILL_LEVELUP_REQ>([](auto &m) { m.idAtk = 43; })},
         {},
         0},
    };
    DebugCapture quiet; // the unknown skill and stone are logged by the tables
    for (const auto &c : cases)
    {
        for (bool confirm : {true, false})
        {
            SetGameDetail(7, 0);
            SetGameDetail(9, 1);
            m_pBox->ShowError(c.kind);
            EXPECT_EQ(c.texts, Texts()) << c.kind;
            EXPECT_EQ(3, GetGameDetail(7)) << c.kind;
            EXPECT_TRUE(m_pBox->IsVisible() && m_pBox->IsActive()) << c.kind;
            EXPECT_TRUE(Take().empty()) << c.kind;
            Lines expected = c.confirm;
            if (confirm)
                m_pBox->OnConfirm();
            else
            {
                m_pBox->OnCancel();
                expected = c.cancel;
            }
            expected.insert(expected.begin(), confirm ? "PlayUISound(2)" : "PlayUISound(3)");
            EXPECT_EQ(expected, Take()) << c.kind << (confirm ? " confirmed" : " cancelled");
            EXPECT_FALSE(m_pBox->IsVisible()) << c.kind;
            EXPECT_FALSE(m_pBox->IsPending()) << c.kind;
            EXPECT_FALSE(m_pConfirm->IsEnabled() || m_pCancel->IsEnabled()) << c.kind;
            EXPECT_EQ(c.detailAfter, GetGameDetail(7)) << c.kind;
        }
    }
    // Kinds 25 and 9 keep game detail 9: the recall raises it, the object use's cancel lowers it.
    SetGameDetail(9, 1);
    m_pBox->ShowError(25);
    m_pBox->OnConfirm();
    EXPECT_EQ(2, GetGameDetail(9));
    m_pBox->ShowError(9);
    m_pBox->OnCancel();
    EXPECT_EQ(1, GetGameDetail(9));
}

TEST_F(RaCGameError2FrameTest, TheDeathFrameIsDisabledByTheRevivalAndActivatedByItsCancel)
{
    RaCFrameCommon *death = m_UI.m_Page.AddFrame("RaCGameAvatarDieFrame");
    death->Activate(false);
    m_pBox->ShowError(5);
    m_pBox->OnConfirm();
    EXPECT_FALSE(death->IsEnabled());
    death->Enable(true);
    m_pBox->ShowError(4);
    m_pBox->OnCancel();
    EXPECT_TRUE(death->IsActive());
    EXPECT_TRUE(death->IsEnabled());
}

// Kind 2 leaves the server: chats closed, macros saved, the club's list emptied, the leave notice,
// the music and triggers stopped, every frame hidden - the box's own hiding is no second answer.
TEST_F(RaCGameError2FrameTest, LeavingTheServerHidesEverythingAndAnswersOnce)
{
    RaCFrameCommon *inventory = m_UI.m_Page.AddFrame("RaCGameInvenFrame");
    static Lines s_Game;
    s_Game.clear();
    g_RaGameCalls.pfnActStopBGM = [] { s_Game.push_back("ActStopBGM"); };
    g_RaGameCalls.pfnUnloadTrigger = [] { s_Game.push_back("UnloadTrigger"); };
    m_pBox->ShowError(2);
    EXPECT_EQ("T1556/0 | T1556/1", Texts());
    m_pBox->OnConfirm();
    g_RaGameCalls.pfnActStopBGM = nullptr;
    g_RaGameCalls.pfnUnloadTrigger = nullptr;
    EXPECT_EQ((Lines{"PlayUISound(2)", "RaCChatMgr::CloseChatSessions(2, 5)", "RaCChatMacroMgr::SaveChatMacros()",
                     "Post(-7, -7, 211)", Req<RaCSvrEvent_MSG_LEAVE_SCS_NTF>(), "RaCGameInvenFrame::Hide()"}),
              Take());
    EXPECT_EQ((Lines{"ActStopBGM", "UnloadTrigger"}), s_Game);
    EXPECT_FALSE(inventory->IsVisible());
    EXPECT_FALSE(m_pBox->IsVisible());
    EXPECT_EQ(0, GetGameDetail(7));
}

// The Ask operations: the fields they keep reach the wire as given, names and numbers are the
// texts' arguments.
TEST_F(RaCGameError2FrameTest, AskOperationsKeepTheirDataAndSetTheirTexts)
{
    AddWindows();
    // Halves of 0x8000000180000002: the high half's sign bit and the low half's both survive.
    const int32_t low = static_cast<int32_t>(0x80000002u);
    const int32_t high = static_cast<int32_t>(0x80000001u);
    const int64_t whole = static_cast<int64_t>(0x8000000180000002ull);
    const struct
    {
        const char *name;
        std::function<void(Box &)> ask;
        int kind;
        const char *texts;
        Lines confirm;
    } cases[] = {
        {"AskEndTrade", [](Box &b) { b.AskEndTrade("Cy"); }, 10, "T1219/0:$1 | T1219/1:Cy", {}},
        {"AskDeleteCallInfo",
         [&](Box &b) { b.AskDeleteCallInfo(low, high); },
         17,
         "T713/0 | T713/1",
         {Req<RaCSvrEvent_MSG_COMM_CALL_INFO_DELETE_REQ>([&](auto &m) { m.idCallInfo = whole; })}},
        {"AskDeleteMemo",
         [&](Box &b) { b.AskDeleteMemo(low, high); },
         18,
         "T714/0 | T714/1",
         {Req<RaCSvrEvent_MSG_COMM_MEMO_DELETE_REQ>([&](auto &m) { m.memoID = whole; })}},
        {"AskMemoToAll",
         [](Box &b) { b.AskMemoToAll(12); },
         26,
         "T625/0:$1 | T625/1:12",
         {"RaCGameSendMemoFrame::OpenSendMemo(RaCGameSendMemoFrame, -1)"}},
        {"AskDisjoinClub",
         [&](Box &b) { b.AskDisjoinClub(low, high); },
         27,
         "T622/0 | T622/1",
         {Req<RaCSvrEvent_MSG_COMM_GUILD_DISJOIN_REQ>([&](auto &m) { m.guildID = whole; }),
          "RaCGameClubFrame::SetPendingAction(RaCGameClubFrame, 0)"}},
        {"AskBanishMember",
         [&](Box &b) { b.AskBanishMember(low, high, 9, "Bo%s$1"); },
         28,
         "T623/0:$1 | T623/1:Bo%s$1",
         {Req<RaCSvrEvent_MSG_COMM_GUILD_BANISH_REQ>([&](auto &m) {
              m.guildID = whole;
              m.idChar = 9;
          }),
          "RaCGameClubFrame::SetPendingAction(RaCGameClubFrame, 0)"}},
        {"AskPassCaptain",
         [](Box &b) { b.AskPassCaptain(10, "Al"); },
         29,
         "T624/0:$1 | T624/1:Al",
         {Req<RaCSvrEvent_MSG_COMM_GUILD_PASS_CAPTAIN_REQ>([](auto &m) { m.idChar = 10; }),
          "RaCGameClubFrame::SetPendingAction(RaCGameClubFrame, 0)"}},
        {"AskAppointSubCaptain",
         [](Box &b) { b.AskAppointSubCaptain(11, "Di"); },
         30,
         "T626/0:$1 | T626/1:Di",
         {Req<RaCSvrEvent_MSG_COMM_GUILD_APPOINT_SUBCAP_REQ>([](auto &m) { m.idChar = 11; }),
          "RaCGameClubFrame::SetPendingAction(RaCGameClubFrame, 0)"}},
        {"AskDismissSubCaptain",
         [](Box &b) { b.AskDismissSubCaptain(12, nullptr); },
         31,
         "T627/0:$1 | T627/1:",
         {Req<RaCSvrEvent_MSG_COMM_GUILD_DISMISS_SUBCAP_REQ>([](auto &m) { m.idChar = 12; })}},
        {"AskSpecialCall",
         [](Box &b) { b.AskSpecialCall(3, 12345678); },
         32,
         "T2051/0:$1 | T2051/1:3",
         {Req<RaCSvrEvent_MSG_GAME_SPECIAL_PHONE_CALL_REQ>([](auto &m) { m.phone = 12345678; })}},
        {"AskAuctionBuy",
         [](Box &b) { b.AskAuctionBuy("Cape", 9876543210ull); },
         38,
         "T5027/1 | T5029/1:Cape,9,876,543,210",
         {"RaCGameAuctionActionFrame::ConfirmInstantBuy(RaCGameAuctionActionFrame)"}},
        {"AskAuctionUnregister",
         [](Box &b) { b.AskAuctionUnregister("Cape"); },
         39,
         "T5028/1 | T5030/1:Cape",
         {"RaCGameAuctionActionFrame::ConfirmUnregist(RaCGameAuctionActionFrame)"}},
    };
    for (const auto &c : cases)
    {
        SetGameDetail(7, 0);
        c.ask(*m_pBox);
        EXPECT_EQ(c.kind, m_pBox->GetKind()) << c.name;
        EXPECT_EQ(c.texts, Texts()) << c.name;
        EXPECT_EQ(c.kind == Box::KIND_MEMO_TO_ALL ? 0 : 3, GetGameDetail(7)) << c.name;
        if (c.kind == Box::KIND_END_TRADE)
            continue;
        Take();
        m_pBox->OnConfirm();
        Lines expected = c.confirm;
        expected.insert(expected.begin(), "PlayUISound(2)");
        EXPECT_EQ(expected, Take()) << c.name;
    }
}

// Slot kind and stone kind choose the body; a missing record names the stone in text 8174; an
// unknown kind or a slot outside the list gives an empty body.
TEST_F(RaCGameError2FrameTest, AskReinforceChoosesTheBodyBySlotAndStone)
{
    AddWindows();
    m_pBox->m_IntArg = STONE;
    const struct
    {
        int slotType, stone, slot;
        const char *body;
    } cases[] = {
        {SLOTS, STONE, 2, "T8523/1:Ruby"},
        {SLOTS, BOUND, 2, "T8573/1:Ruby"},
        {SLOTS, STONE, 0, "T8503/1:Ruby"},
        {SLOTS, STONE, 1, "T8513/1:Ruby"},
        {UNKNOWN, STONE, 2, "T8174/1:Ruby"},
        {SLOTS, UNKNOWN, 2, "T8174/1:Ruby"},
        {SLOTS, POTION, 2, "T8174/1:Ruby"},
        {SLOTS, STONE, 4, ""},
        {SLOTS, ODD_STONE, 2, ""},
        {SLOTS, STONE, 5, ""},
        {SLOTS, STONE, -1, ""},
        {SLOTS, STONE, 1 << 30, ""},
    };
    DebugCapture quiet;
    for (const auto &c : cases)
    {
        m_pBody->SetText("before");
        m_pBox->AskReinforce(c.slotType, c.stone, c.slot);
        EXPECT_EQ(Box::KIND_REINFORCE, m_pBox->GetKind());
        EXPECT_EQ("T8174/0:$1", Text(m_pTitle));
        // Texts absent from the named table read empty.
        const std::string body = Text(m_pBody);
        if (std::string(c.body) == "T8503/1:Ruby")
            EXPECT_EQ("", body) << c.slot; // text 8503 is not in the table
        else
            EXPECT_EQ(c.body, body) << c.slotType << " " << c.stone << " " << c.slot;
    }
    Take();
    m_pBox->OnConfirm();
    EXPECT_EQ((Lines{"PlayUISound(2)", "RaCGameWeaponFrame::SendReinforce(RaCGameWeaponFrame)"}), Take());
    EXPECT_EQ(3, GetGameDetail(7)) << "kind 41 leaves game detail 7";
}

// Kind 14: the consumable's name, the random box hidden first; an unknown consumable keeps the
// texts shown before and its confirm still asks for the use.
TEST_F(RaCGameError2FrameTest, TheUseQuestionNamesTheConsumable)
{
    RaCFrameCommon *randomBox = m_UI.m_Page.AddFrame("RaCGameRandomBoxFrame");
    m_pBox->AskUseItem(Potion());
    EXPECT_EQ("T1008/0:$1 | T1008/1:Tonic", Texts());
    EXPECT_EQ(Lines{"RaCGameRandomBoxFrame::Hide()"}, Take());
    EXPECT_FALSE(randomBox->IsVisible());
    m_pBox->OnConfirm();
    EXPECT_EQ((Lines{"PlayUISound(2)", "RequestUseItem(30001, 5, 1)"}), Take());

    // A consumable the inventory took while its record was there.
    LoadTables(true);
    ASSERT_EQ(1, m_Inventory.AppendConsumable(UNKNOWN, 1));
    LoadTables(false);
    RaITEMINFO *unknown = m_Inventory.FindItem2(3, UNKNOWN, nullptr);
    m_pBox->ShowError(1);
    m_pBox->AskUseItem(unknown);
    EXPECT_EQ("T501/0 | T501/1", Texts());
    m_pBox->OnConfirm();
    EXPECT_EQ((Lines{"PlayUISound(2)", "RequestUseItem(39999, 1, 1)"}), Take());
}

// The items kept by kinds 13, 14, 35, 36 and 37 are found again before use: after the inventory
// moved them they are used where they are now; once dropped nothing is sent and a line is logged.
TEST_F(RaCGameError2FrameTest, KeptItemsAreFoundAgainOrNothingIsSent)
{
    AddWindows();
    const std::string dumpAfter = "RaCContestEpisodeScoreFrame::ConfirmDump(RaCContestEpisodeScoreFrame)";
    const std::string extract = Req<RaCSvrEvent_MSG_GAME_EXTRACT_GLINT_BEITEM_REQ>([](auto &m) { m.idBeItem = 0x55; });
    // The inventory moves its records: ten more consumables and premium items after each question.
    int next = MOVER;
    const auto moveAll = [&] {
        for (int i = 0; i < 10; ++i, ++next)
        {
            ASSERT_EQ(1, m_Inventory.AppendConsumable(next, 1));
            ASSERT_EQ(1, m_Inventory.AppendGlintItem(PREMIUM, next, 0, 1, 0, nullptr));
        }
    };
    const auto dropAll = [&] {
        ASSERT_EQ(1, m_Inventory.DropConsumable(POTION, 5));
        ASSERT_EQ(1, m_Inventory.DropGlintItem(0x55, 0, 3));
    };
    const struct
    {
        const char *name;
        std::function<void()> ask;
        bool confirm;
        Lines moved;   // after the item moved
        Lines dropped; // after it left the inventory
    } cases[] = {
        {"discard",
         [&] { m_pBox->AskDumpItem(Potion(), 2, 0); },
         true,
         {"RaCGameInvenFrame::DumpItem(RaCGameInvenFrame, ptr, 2)", dumpAfter},
         {dumpAfter}},
        {"use", [&] { m_pBox->AskUseItem(Potion()); }, true, {"RequestUseItem(30001, 5, 1)"}, {}},
        {"premium use",
         [&] { m_pBox->AskGlintItemUse(Wings()); },
         true,
         {"RaCGameGlintUseReqFrame::SetItem(RaCGameGlintUseReqFrame, ptr)", "RaCGameGlintUseReqFrame::BringToFront()",
          "RaCGameInvenFrame::SetUseRequestMode(RaCGameInvenFrame, 1)", "RaCGameInvenFrame::BringToFront()"},
         {}},
        {"premium use again",
         [&] {
             m_pBox->AskGlintItemUse(Wings());
             m_pBox->OnCancel();
             Take();
         },
         true,
         {"RequestUseItem(9002, 3, 1)"},
         {}},
        {"extract", [&] { m_pBox->AskExtractItem(Wings()); }, true, {extract}, {}},
    };
    for (const auto &c : cases)
    {
        for (bool drop : {false, true})
        {
            ASSERT_NE(nullptr, Potion());
            ASSERT_NE(nullptr, Wings());
            c.ask();
            Take();
            if (drop)
                dropAll();
            else
                moveAll();
            DebugCapture log;
            m_pBox->OnConfirm();
            Lines expected = drop ? c.dropped : c.moved;
            expected.insert(expected.begin(), "PlayUISound(2)");
            EXPECT_EQ(expected, Take()) << c.name << (drop ? " dropped" : " moved");
            EXPECT_EQ(drop, log.Text().find("left the inventory") != std::string::npos) << c.name << log.Text();
            if (drop)
            {
                ASSERT_EQ(1, m_Inventory.AppendConsumable(POTION, 5));
                ASSERT_EQ(1, m_Inventory.AppendGlintItem(PREMIUM, 0x55, 0, 3, 0, nullptr));
            }
        }
    }
    EXPECT_EQ("T2761/0:$1 | T2761/1:Wings", Texts());
}

TEST_F(RaCGameError2FrameTest, TheButtonsAnswerOnceAndAnyHidingCancels)
{
    AddWindows();
    m_pBox->m_IntArg = 8;
    // The confirm button: disabled at once, so the double click's second click answers nothing.
    m_pBox->ShowError(8);
    EXPECT_TRUE(m_pConfirm->IsEnabled() && m_pCancel->IsEnabled());
    m_pBox->OnNotify(m_pConfirm, RaWindowCodes::NOTIFY_CLICK);
    m_pBox->OnNotify(m_pConfirm, RaWindowCodes::NOTIFY_CLICK);
    m_pBox->OnNotify(m_pCancel, RaWindowCodes::NOTIFY_CLICK);
    const std::string giveUp = Req<RaCSvrEvent_MSG_GAME_GIVE_UP_QUEST_REQ>([](auto &m) { m.idQuest = 8; });
    EXPECT_EQ((Lines{"PlayUISound(2)", giveUp}), Take());
    EXPECT_FALSE(m_pConfirm->IsEnabled() || m_pCancel->IsEnabled());
    // The next question enables them again; the cancel button cancels.
    m_pBox->ShowError(27);
    m_pBox->OnNotify(m_pCancel, RaWindowCodes::NOTIFY_CLICK);
    EXPECT_EQ((Lines{"PlayUISound(3)", "RaCGameClubFrame::SetPendingAction(RaCGameClubFrame, 0)"}), Take());
    // Hidden from outside: the cancel action, no request.
    m_pBox->ShowError(8);
    m_pBox->Hide();
    EXPECT_EQ((Lines{"PlayUISound(3)"}), Take());
    EXPECT_FALSE(m_pBox->IsPending());
    m_pBox->ShowError(10);
    static_cast<RaCFrameRoot *>(Root())->HideFrame(&Box::s_Class);
    EXPECT_EQ((Lines{"PlayUISound(3)", "RaCGameAvatarItemTradeFrame::CloseTrade(RaCGameAvatarItemTradeFrame)"}),
              Take());
    // Kind 35 hidden from outside asks kind 36, which stays up and open.
    m_pBox->AskGlintItemUse(Wings());
    SetGameDetail(7, 0);
    m_pBox->Hide();
    EXPECT_EQ(Box::KIND_GLINT_USE_AGAIN, m_pBox->GetKind());
    EXPECT_TRUE(m_pBox->IsVisible() && m_pBox->IsActive() && m_pBox->IsPending());
    EXPECT_EQ("T2762/0 | T2762/1", Texts());
    EXPECT_EQ(3, GetGameDetail(7));
    // The frame root hiding all frames cancels it too: 36's cancel forgets the item.
    Take();
    static_cast<RaCFrameRoot *>(Root())->HideAllFrames();
    EXPECT_FALSE(m_pBox->IsVisible());
    EXPECT_FALSE(m_pBox->IsPending());
    EXPECT_EQ(0, GetGameDetail(7));
    Lines lines = Take();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "PlayUISound(3)"));
    EXPECT_EQ(0, std::count_if(lines.begin(), lines.end(),
                               [](const std::string &line) { return line.find("Request") != std::string::npos; }));
    m_pBox->ShowError(36);
    m_pBox->OnConfirm();
    EXPECT_EQ((Lines{"PlayUISound(2)"}), Take()) << "no item kept";
    // A second question replaces the first without answering it.
    m_pBox->ShowError(8);
    m_pBox->ShowError(21);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(m_pBox->IsPending());
    m_pBox->OnConfirm();
    EXPECT_EQ((Lines{"PlayUISound(2)", Req<RaCSvrEvent_MSG_COMM_CALL_INFO_DELETEALL_REQ>()}), Take());
}

// The asker's step: notes the box it was given and whether the box still showed.
void NoteAskerStep(RaCFrameCommon *box)
{
    SbUICallNote(std::string("AskerStep(") + (box ? static_cast<const char *>(box->GetRuntimeClass()->name) : "null") +
                 ", " + (box && box->IsVisible() ? "shown" : "hidden") + ")");
}

// A step comes with its question only: it runs once on a yes, after the kind's own action and
// before the box hides; a cancel, a hiding, another question or the cancel of kind 35 drops it.
TEST_F(RaCGameError2FrameTest, TheAskersStepRunsOnceOnItsOwnQuestionsYes)
{
    AddWindows();
    m_pBox->m_CharId = 5;
    const std::string friendDelete = Req<RaCSvrEvent_MSG_COMM_FRIEND_DELETE_REQ>([](auto &m) { m.friendID = 5; });
    m_pBox->AskWith(19, &NoteAskerStep);
    EXPECT_EQ(19, m_pBox->GetKind());
    EXPECT_TRUE(m_pBox->IsVisible() && m_pBox->IsPending());
    EXPECT_EQ("T715/0 | T715/1", Texts());
    EXPECT_TRUE(Take().empty());
    m_pBox->OnConfirm();
    EXPECT_EQ((Lines{"PlayUISound(2)", friendDelete, "AskerStep(RaCGameError2Frame, shown)"}), Take());
    EXPECT_FALSE(m_pBox->IsVisible());
    // Answered: the same kind asked again without a step runs none.
    m_pBox->ShowError(19);
    m_pBox->OnConfirm();
    EXPECT_EQ((Lines{"PlayUISound(2)", friendDelete}), Take());
    // Kind 0's own action is none but the step.
    m_pBox->AskWith(Box::KIND_DELETE_AVATAR, &NoteAskerStep);
    m_pBox->OnConfirm();
    EXPECT_EQ((Lines{"PlayUISound(2)", "AskerStep(RaCGameError2Frame, shown)"}), Take());
    // Dropped by each other way the question ends.
    const std::function<void()> ends[] = {
        [this] { m_pBox->OnCancel(); },
        [this] { m_pBox->Hide(); },
        [this] { static_cast<RaCFrameRoot *>(Root())->HideAllFrames(); },
    };
    for (const auto &end : ends)
    {
        m_pBox->AskWith(Box::KIND_DELETE_AVATAR, &NoteAskerStep);
        end();
        Lines ended = Take(); // the frame root's hiding hides the stand-in windows too
        std::erase_if(ended, [](const std::string &line) { return line.ends_with("::Hide()"); });
        EXPECT_EQ((Lines{"PlayUISound(3)"}), ended);
        m_pBox->ShowError(Box::KIND_DELETE_AVATAR);
        m_pBox->OnConfirm();
        EXPECT_EQ((Lines{"PlayUISound(2)"}), Take());
    }
    // Another question in its place.
    m_pBox->AskWith(Box::KIND_DELETE_AVATAR, &NoteAskerStep);
    m_pBox->ShowError(19);
    m_pBox->OnConfirm();
    EXPECT_EQ((Lines{"PlayUISound(2)", friendDelete}), Take());
    // Kind 35's cancel asks 36 of its own.
    m_pBox->AskGlintItemUse(Wings());
    m_pBox->AskWith(Box::KIND_GLINT_USE, &NoteAskerStep);
    m_pBox->OnCancel();
    EXPECT_EQ(Box::KIND_GLINT_USE_AGAIN, m_pBox->GetKind());
    m_pBox->OnConfirm();
    Lines lines = Take();
    EXPECT_EQ(0, std::count_if(lines.begin(), lines.end(),
                               [](const std::string &line) { return line.find("AskerStep") != std::string::npos; }));
    // Kind 10 hides and ends the trade before anything else: no step follows it.
    m_pBox->AskWith(Box::KIND_END_TRADE, &NoteAskerStep);
    m_pBox->OnConfirm();
    EXPECT_EQ((Lines{"PlayUISound(2)", "RaCGameAvatarItemTradeFrame::FinishTrade(RaCGameAvatarItemTradeFrame)"}),
              Take());
}

// Leaving the server hands the school exit window its part, where the club's members are emptied and
// the main menu closed: after the field is left, before the leave notice.
TEST_F(RaCGameError2FrameTest, LeavingTheServerHandsTheSchoolExitItsPartInPlace)
{
    m_UI.m_Page.AddFrame("RaCGameSchoolExitFrame");
    m_pBox->ShowError(Box::KIND_LEAVE_SERVER);
    m_pBox->OnConfirm();
    EXPECT_EQ((Lines{"PlayUISound(2)", "RaCChatMgr::CloseChatSessions(2, 5)", "RaCChatMacroMgr::SaveChatMacros()",
                     "Post(-7, -7, 211)", "RaCGameSchoolExitFrame::ConfirmLeaveServer(RaCGameSchoolExitFrame)",
                     Req<RaCSvrEvent_MSG_LEAVE_SCS_NTF>(), "RaCGameSchoolExitFrame::Hide()"}),
              Take());
    // Kind 1 leaves the school without it.
    m_pBox->ShowError(Box::KIND_LEAVE_SCHOOL);
    m_pBox->OnConfirm();
    EXPECT_EQ(
        (Lines{"PlayUISound(2)", "RaCChatMgr::CloseChatSessions(2, 5)", "Post(-7, -7, 211)", "Post(-7, -7, 316)"}),
        Take());
}

Box *s_pWatchedBox = nullptr;
// The trade's end, noting whether the box still showed.
void NoteFinishTrade(RaCFrameCommon *)
{
    SbUICallNote(std::string("FinishTrade while ") + (s_pWatchedBox->IsVisible() ? "shown" : "hidden"));
}

TEST_F(RaCGameError2FrameTest, KindTenHidesBeforeTheTradeEndsAndKind26LeavesDetailSeven)
{
    AddWindows();
    m_pBox->AskEndTrade("Cy");
    Take();
    s_pWatchedBox = m_pBox;
    const auto saved = g_RaUICalls.pfnRaCGameAvatarItemTradeFrameFinishTrade;
    g_RaUICalls.pfnRaCGameAvatarItemTradeFrameFinishTrade = &NoteFinishTrade;
    m_pBox->OnConfirm();
    g_RaUICalls.pfnRaCGameAvatarItemTradeFrameFinishTrade = saved;
    EXPECT_EQ((Lines{"PlayUISound(2)", "FinishTrade while hidden"}), Take());
    EXPECT_FALSE(m_pBox->IsPending());

    SetGameDetail(7, 5);
    m_pBox->AskMemoToAll(3);
    EXPECT_EQ(5, GetGameDetail(7));
    m_pBox->OnCancel();
    EXPECT_EQ(5, GetGameDetail(7));
}

TEST_F(RaCGameError2FrameTest, TheBoxIsCentredOnEveryQuestionAndMovedByTradeAndDiscard)
{
    RaCFrameCommon *browser = m_UI.m_Page.AddFrame("RaCGameHelperBrowser");
    SbUICallRecorder::GetCurrent()->Answer("RaCGameHelperBrowser::IsBrowserOpen", 1);
    const POINT centre = {(1024 - 301) / 2 + 1, (768 - 151) / 2 + 1};
    const struct
    {
        int kind;
        POINT at;
    } cases[] = {
        {10, {centre.x, centre.y - 70}},  {8, centre},  {11, {centre.x - 120, centre.y}},
        {12, {centre.x - 120, centre.y}}, {44, centre},
    };
    for (const auto &c : cases)
    {
        m_pBox->ShowError(c.kind);
        EXPECT_EQ(c.at.x, Position().x) << c.kind;
        EXPECT_EQ(c.at.y, Position().y) << c.kind;
    }
    EXPECT_EQ("RaCGameHelperBrowser::Hide()", Take().back());
    EXPECT_FALSE(browser->IsVisible());
}

// Kind 34 opens only a web address through the shell, nothing for an empty setting.
TEST_F(RaCGameError2FrameTest, TheMemberSiteOpensOnlyAWebAddress)
{
    static Lines s_Opened;
    PlatformSetShellExecuteHook([](LPCSTR operation, LPCSTR file) {
        s_Opened.push_back(std::string(operation) + " " + file);
        return reinterpret_cast<HINSTANCE>(uintptr_t(42));
    });
    ScratchDir scratch;
    const char *old = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_CONFIG_HOME", scratch.Path().c_str(), 1);
    mkdir(scratch.File("Sorbeting").c_str(), 0700);
    const struct
    {
        const char *ini;
        Lines opened;
    } cases[] = {
        {"[SbCLI]\nMemberSiteUrl=\n", {}},
        {"[SbCLI]\nMemberSiteUrl=file:///etc/passwd\n", {}},
        {"[SbCLI]\nMemberSiteUrl=https://example.org/join\n", {"open https://example.org/join"}},
    };
    DebugCapture quiet;
    for (const auto &c : cases)
    {
        s_Opened.clear();
        scratch.Write("Sorbeting/SbCLI.ini", c.ini);
        m_pBox->ShowError(Box::KIND_MEMBER_SITE);
        EXPECT_EQ("T2724/1 | T2756/1", Texts());
        m_pBox->OnConfirm();
        EXPECT_EQ(c.opened, s_Opened) << c.ini;
    }
    if (saved)
        setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    PlatformSetShellExecuteHook(nullptr);
}

} // namespace
