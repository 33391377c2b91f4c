// The club window, its member list and popup, and the invite and create frames, made by the kit from
// a "Club.mpd" written with the kit's writer, over club data and a phone book the test fills: the
// rank and enabled rules, the texts, the memo button, the member actions through the real confirm
// box, the popup's rules and actions, the invite's checks and the create frame's name checks.
// Requests are written out as the wire has them; the main menu and the confirm box's end of an
// action are recorded screen calls.
#include "RaCGameClubFrame.h"

#include "RaCommerceHarness.h"
#include "RaUIFrameTestUtil.h"
#include "RaPhoneTestUtil.h"
#include "RaWordFilterScope.h"
#include "RaAVATARINFO.h"
#include "RaCChatBodyCtrl.h"
#include "RaCChatInput.h"
#include "RaCChatMgr.h"
#include "RaCChatWindow.h"
#include "RaCClubData.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError2Frame.h"
#include "RaCGamePhoneFrame.h"
#include "RaCGameSendMemoFrame.h"
#include "RaCMPD_chat_insert_body.h"
#include "RaCMPD_chat_radio_body.h"
#include "RaCMPD_chat_up_body.h"
#include "RaCPhoneBook.h"
#include "RaCSendMemoText.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaPhoneNumber.h"
#include "RaSvrEventClasses.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MFileDescriptorStream.h"
#include "MKitControlClasses.h"
#include "MPage.h"
#include "MRadioButton.h"
#include "MStatic.h"
#include "MString.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbClassListScope.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbNullSoundMgr.h"
#include "TestSupport/SbNullVane3D3.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbTestFrameRoot.h"
#include "TestSupport/ScratchDir.h"

#include "Platform/Base/WinModuleTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Club = RaCGameClubFrame;
using Invite = RaCGameClubInviteFrame;
using Create = RaCGameClubCreateFrame;
using PopUp = RaCGameClubPopUp;

// The four character ids are kept apart from the phone numbers, so a request filled with the wrong
// one of the two does not match. The phones have eight digits because the invite test types some
// of them and expects the number check to pass.
enum : int32_t
{
    ME = 100,
    DEPUTY = 200, // a sub-captain, on line
    JOE = 300,    // a member, off line
    ANN = 400,    // a member, on line
    MY_PHONE = 10000001,
    DEPUTY_PHONE = 20000002,
    JOE_PHONE = 30000003,
    ANN_PHONE = 40000004,
    BLOCKED_PHONE = 55556666,
    STRANGER_PHONE = 12345678,
    ROW_HEIGHT = 20,
    ROWS = 6,
    // The game detail slot that the tests read as 3 while the invite or the create frame is open
    // and as 0 once it is gone.
    DETAIL_OPEN = 7,
    // The two halves are joined as (GUILD_HIGH << 32) | GUILD_LOW, which gives 0x511223344. The id
    // does not fit in 32 bits, so a request that dropped the upper half would not match the
    // expected one.
    GUILD_LOW = 0x11223344,
    GUILD_HIGH = 0x5,
};

// Builds one member record. The memory is zeroed first, so the fields that are not set here are
// zero instead of leftover stack bytes. The rank is narrowed to a byte.
RaSGuildMember Member(int idChar, int rank, int phone, const std::u16string &name, int online)
{
    RaSGuildMember m;
    std::memset(static_cast<void *>(&m), 0, sizeof(m));
    m.idChar = idChar;
    m.rank = static_cast<uint8_t>(rank);
    m.phone = phone;
    PutText(m.name, name);
    m.online = online;
    return m;
}

class RaCGameClubFrameTest : public ::testing::Test
{
  public:
    // Brings the fixture up in an order that matters: the screen size and the class records come
    // before the page, and the club data before the club window is shown. A listed text comes out
    // as "T", its id and "/1", such as "T618/1". Texts 624 and 625, listed with a 1, also carry an
    // argument in the tests, as in "T625/1:3".
    RaCGameClubFrameTest()
        : m_Texts({{611, 0}, {612, 0}, {613, 0}, {614, 0}, {615, 0}, {616, 0}, {617, 0}, {618, 0},
                   {619, 0}, {620, 0}, {621, 0}, {623, 1}, {624, 1}, {625, 1}, {626, 1}, {627, 1},
                   {653, 0}, {654, 0}, {655, 0}, {656, 0}, {657, 0}, {706, 0}})
    {
        m_Harness.m_pEngine = &m_Engine;
        // The size has to be set before LoadPage calls InitFrame, because the frames are placed
        // from it: the 300 wide club window ends up at x 724, which is 1024 - 300.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        MRegisterKitControlClasses();
        // The records are gathered in a vector before the list scope is made, so that they can be
        // registered again inside it. The kit's controls are registered just before this, which
        // puts them among the gathered ones.
        std::vector<MClassRecord *> registered;
        for (MClassRecord *record = MClassRecord::GetFirst(); record; record = record->next)
            registered.push_back(record);
        m_pClassList = std::make_unique<SbClassListScope>();
        // The frame and control classes that the page file holds must be known before LoadPage,
        // since the kit makes the objects of the page from their class records.
        for (MClassRecord *record :
             {&RaCGameClubFrame::s_Class, &RaCClubMemberList::s_Class, &RaCGameClubPopUp::s_Class,
              &RaCGameClubInviteFrame::s_Class, &RaCGameClubCreateFrame::s_Class, &RaCGameError2Frame::s_Class,
              &RaCGamePhoneFrame::s_Class, &RaCGameSendMemoFrame::s_Class, &RaCSendMemoText::s_Class})
            MClassRecord::Register(record);
        for (MClassRecord *record : registered)
            MClassRecord::Register(record);
        m_Me.phone = MY_PHONE;
        // The slot is given the address of m_Me, not a copy, so the destructor has to clear it
        // while m_Me still exists. The phone of m_Me is what the invite's own number check
        // compares with.
        m_Filter.m_pMgr->SetUIObjectSlot(7, 5, &m_Me);
        FillClub(3, 0);
        SbNoticeBlock(BLOCKED_PHONE);
        // Game details are reached through free functions and outlive the fixture, so the slot is
        // cleared here and again in the destructor. Otherwise one test's open frame could show up
        // in the next.
        SetGameDetail(DETAIL_OPEN, 0);
        LoadPage();
        // Setting up writes to the logs and the record too. Both are emptied last, so a test
        // starts with nothing recorded.
        GetChatMgr()->ResetLogs();
        Take();
    }
    // Takes things down against the order of their making: the club data lets go of its frame
    // before the page that owns the frame is released, and the class list is put back last, after
    // the objects made from its records are gone.
    ~RaCGameClubFrameTest() override
    {
        StopChat();
        GetChatMgr()->ResetLogs();
        m_Club.SetClubFrame(nullptr);
        // The page is null when LoadPage failed before or while reading the file. The destructor
        // still runs then, since the assertions there only return from that method.
        if (m_pPage)
        {
            m_pPage->ReleaseCollections();
            static_cast<MIObject *>(m_pPage)->Release();
        }
        m_Filter.m_pMgr->ClearUIObjectSlot(7);
        SetGameDetail(DETAIL_OPEN, 0);
        m_pClassList.reset();
    }

    // Puts one number on the deny list of the phone book. The invite test meets this record as
    // notice 619.
    void SbNoticeBlock(int phone)
    {
        SBMSG::CALL_INFO deny;
        std::memset(static_cast<void *>(&deny), 0, sizeof(deny));
        deny.idChar = 999; // a character id that is no phone number: the test is by number
        deny.phone = phone;
        m_Book.SetListLimits(10, 10);
        m_Book.AddDenyRecord(deny);
    }

    // The club of the level with the player at the rank: the player, a sub-captain on line, a member
    // off line and one on line; ten places, two memos of five used.
    void FillClub(int level, int myRank, int maxMembers = 10)
    {
        // Calling this again resets what an earlier case changed, among it the memo count and the
        // reserved closing, so a case makes its own changes after the call. There are four
        // members, so a maxMembers of 4 makes the club full while the default leaves six places.
        RaSGuildInfo info;
        info.guildId = (int64_t(GUILD_HIGH) << 32) | GUILD_LOW;
        info.level = level;
        info.score = 1234;
        PutText(info.name, u"Owls");
        info.markId = 3;
        info.maxMembers = maxMembers;
        info.memoCount = 2;
        info.maxMemos = 5;
        m_Club.SetGuildInfo(info);
        m_Club.SetMembers({Member(ME, myRank, MY_PHONE, u"Me", 1), Member(DEPUTY, 1, DEPUTY_PHONE, u"Deputy", 1),
                           Member(JOE, 2, JOE_PHONE, u"Joe", 0), Member(ANN, 2, ANN_PHONE, u"Ann", 1)});
        // The player's rank is held twice, in the member record and in myRank. Both are set from
        // the same argument here so that the list and the window's own rules agree.
        m_Club.myCharId = ME;
        m_Club.myRank = myRank;
        m_Club.SetCloseReserved(0);
    }

    // Looks a frame up by the class id of its type. A frame that is missing or has another type
    // gives null, which LoadPage checks once for the frames it stores.
    template <class T> T *Frame()
    {
        return dynamic_cast<T *>(RaCFrameCommon::AsFrame(m_pRoot->FindFrameById(T::s_Class.classId)));
    }

    // Writes the page to a scratch file, reads it back through the kit and prepares the frames, so
    // the tests run on objects that the kit made and not on the ones built here. Its assertions
    // leave just this method; googletest then skips the test body, because a fatal failure in the
    // constructor counts as a failed set up.
    void LoadPage()
    {
        const std::string path = m_Dir.File("Club.mpd");
        {
            // The written page and the stream live in this inner block. Both are gone before the
            // file is loaded below, so the stream has let go of the file by then.
            RaTestFramePage written;
            auto *club = written.Add(new RaCGameClubFrame, 0, 0, 300, 400);
            written.Add(new MStatic, 10, 10, 20, 20, club)->SetControlID(Club::ID_LEVEL);
            written.Add(new MStatic, 40, 10, 20, 20, club)->SetControlID(Club::ID_MARK);
            // These are the edit boxes of the club window, which the update test reads as the
            // name, the score and the rank.
            for (int32_t id : {88066, 88067, 88068})
                written.Add(new MEditBox, 70, 10, 100, 20, club)->SetControlID(id);
            written.Add(new RaCClubMemberList, 10, 100, 200, ROWS * ROW_HEIGHT, club)->SetControlID(Club::ID_LIST);
            // The loop relies on the button ids being consecutive from ID_UNUSED to ID_BOARD, and
            // the pending action test walks the same range. The buttons share one place, which
            // does no harm because the tests notify the frame by control id and not by a point.
            for (int32_t id = Club::ID_UNUSED; id <= Club::ID_BOARD; ++id)
                written.Add(new MButton, 220, 10, 20, 20, club)->SetControlID(id);
            written.Add(new MButton, 280, 0, 20, 20, club)->SetControlID(Club::ID_CLOSE);
            auto *popup = written.Add(new RaCGameClubPopUp, 0, 0, 80, 120);
            for (int32_t id = PopUp::ID_CALL; id <= PopUp::ID_BANISH; ++id)
                written.Add(new MButton, 0, 0, 80, 20, popup)->SetControlID(id);
            auto *invite = written.Add(new RaCGameClubInviteFrame, 0, 0, 200, 100);
            written.Add(new MEditBox, 10, 10, 100, 20, invite)->SetControlID(Invite::ID_PHONE);
            for (int32_t id = Invite::ID_OK; id <= Invite::ID_PHONE_BOOK; ++id)
                written.Add(new MButton, 10, 40, 20, 20, invite)->SetControlID(id);
            auto *create = written.Add(new RaCGameClubCreateFrame, 0, 0, 200, 100);
            written.Add(new MEditBox, 10, 10, 100, 20, create)->SetControlID(Create::ID_NAME);
            for (int32_t id : {int(Create::ID_OK), int(Create::ID_CANCEL)})
                written.Add(new MButton, 10, 40, 20, 20, create)->SetControlID(id);
            // This is the real confirm box with its title, body and two buttons, so a question can
            // be read from its body and answered through OnConfirm.
            auto *box = written.Add(new RaCGameError2Frame, 0, 0, 300, 150);
            written.Add(new MEditBox, 0, 0, 280, 20, box)->SetControlID(RaCGameError2Frame::ID_TITLE);
            written.Add(new MEditBox, 0, 20, 280, 80, box)->SetControlID(RaCGameError2Frame::ID_BODY);
            written.Add(new MButton, 0, 100, 60, 20, box)->SetControlID(RaCGameError2Frame::ID_CONFIRM);
            written.Add(new MButton, 60, 100, 60, 20, box)->SetControlID(RaCGameError2Frame::ID_CANCEL);
            written.Add(new RaCGamePhoneFrame, 0, 0, 300, 400);
            auto *send = written.Add(new RaCGameSendMemoFrame, 0, 0, 320, 240);
            written.Add(new MEditBox, 10, 10, 300, 20, send)->SetControlID(RaCGameSendMemoFrame::ID_RECIPIENT);
            written.Add(new RaCSendMemoText, 10, 40, 300, 140, send)->SetControlID(RaCGameSendMemoFrame::ID_TEXT);
            MFileDescriptorStream file;
            // The path lies in the fixture's own scratch directory, so the file is created anew
            // and does not meet one from another test.
            ASSERT_TRUE(
                file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
            ASSERT_GT(static_cast<MIObject *>(written.m_pPage)->Write(&file, 0), 8);
        }
        m_pPage = MLoadPageFile(path.c_str(), nullptr);
        ASSERT_NE(nullptr, m_pPage);
        m_pRoot = RaCFrameRoot::AsRoot(m_pPage->GetFirstChild());
        ASSERT_NE(nullptr, m_pRoot);
        // A plain test frame stands for the board window, under the name and class id given here,
        // so that the board button has a frame to show. It is hidden first, so its later
        // visibility can only come from the click.
        m_pBoard =
            RaTestAddChild(m_pRoot, new SbTestFrame(RaTestFrameRecord("RaCGameClubBBSFrame", 0x2087066)), 0, 10, 10);
        m_pBoard->Show(false);
        m_pClub = Frame<RaCGameClubFrame>();
        m_pPopUp = Frame<RaCGameClubPopUp>();
        m_pInvite = Frame<RaCGameClubInviteFrame>();
        m_pCreate = Frame<RaCGameClubCreateFrame>();
        m_pBox = Frame<RaCGameError2Frame>();
        m_pPhone = Frame<RaCGamePhoneFrame>();
        m_pSendMemo = Frame<RaCGameSendMemoFrame>();
        ASSERT_TRUE(m_pClub && m_pPopUp && m_pInvite && m_pCreate && m_pBox && m_pPhone && m_pSendMemo);
        {
            DebugCapture quiet; // the phone window of the page has none of its controls
            for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{
                     m_pClub, m_pPopUp, m_pInvite, m_pCreate, m_pBox, m_pPhone, m_pSendMemo})
            {
                // Each frame is initialised and then hidden, so the tests start with just the club
                // window, which is shown at the end of this method.
                frame->InitFrame();
                frame->Hide();
            }
        }
        m_pList = m_pClub->GetList();
        ASSERT_NE(nullptr, m_pList);
        // Six rows of 20 fill the list's height of 120 exactly. RightClick and the hover test work
        // out their points from this height, so row 2 covers y 40 to 59.
        m_pList->SetRowHeight(ROW_HEIGHT);
        m_pList->SetRowCount(ROWS);
        // The club data learns of its frame only after the frame and its list are ready, so the
        // first FillClub in the constructor ran with no frame attached.
        m_Club.SetClubFrame(m_pClub);
        m_pClub->Show(true);
        // Bringing the window to the front makes it read the club data again. The tests rely on
        // this as their update step: they change the data, call BringToFront and then look at the
        // controls.
        m_pClub->BringToFront();
    }

    // The chat window shown with its body controller, so that a call can be placed.
    void StartChat()
    {
        // The flag is set before the start is checked, so that StopChat still takes the chat down
        // when the start fails halfway.
        m_bChat = true;
        ASSERT_TRUE(StartTestChat(m_Harness.m_Page.GetRoot()));
        Take();
    }
    // Does nothing unless StartChat ran, so the destructor can call it for the tests that have no
    // chat.
    void StopChat()
    {
        if (!m_bChat)
            return;
        StopTestChat();
        m_bChat = false;
    }

    // Hands out the recorded lines and empties the record. Many calls ignore the result: they drop
    // what came before, so that the next Take holds just the step under test.
    Lines Take()
    {
        return m_Harness.TakeAll();
    }
    // Notifies the frame directly, as the control would. There is no hit test and no look at the
    // enabled or shown state, so a click also reaches a button that the rank rules have hidden,
    // which the test of the leave button makes use of. The id must be a control that LoadPage put
    // in that frame.
    void Click(RaCFrameCommon *frame, int32_t id)
    {
        frame->OnNotify(frame->FindChildById(id), 0x10000);
    }
    bool Shown(int32_t id)
    {
        return m_pClub->FindChildById(id)->IsVisible();
    }
    bool Enabled(RaCFrameCommon *frame, int32_t id)
    {
        return frame->FindChildById(id)->IsEnabled();
    }
    std::string BoxText(RaCFrameCommon *frame, int32_t id)
    {
        return RaTestText(dynamic_cast<MEditBox *>(frame->FindChildById(id)));
    }
    void Type(RaCFrameCommon *frame, int32_t id, const std::string &text)
    {
        dynamic_cast<MEditBox *>(frame->FindChildById(id))->SetText(text.c_str());
    }
    std::string Cell(int32_t row)
    {
        // The text starts as "kit" and the icon below as -100, values that no case expects, so a
        // list that leaves its output untouched fails the comparison.
        MString text("kit");
        uint32_t colour = 0;
        m_pList->GetCellText(row, RaCClubMemberList::COLUMN_TEXT, &text, &colour);
        return static_cast<const char *>(text);
    }
    int32_t Icon(int32_t row)
    {
        int32_t frame = -100;
        m_pList->GetCellImage(row, RaCClubMemberList::COLUMN_ICON, &frame);
        return frame;
    }
    void RightClick(int32_t row, int32_t x = 5)
    {
        // The point is relative to the list and lies 5 below the top of the row: row 2 gives y 45.
        // The handler is called directly, so the mouse needs no real position.
        const POINT pt = {x, row * ROW_HEIGHT + 5};
        m_pList->OnRButtonUp(&pt);
    }
    // The recorded line of a red notice in the chat logs, for a text without an argument: Red(618)
    // expects "T618/1" with colour 0xFF0000.
    static std::string Red(int text)
    {
        return "RaCChatMgr::AddChatMsgToAllLogs(\"T" + std::to_string(text) + "/1\", 0xFF0000)";
    }
    // The expected invite request in its wire form, with the phone as the one field filled in
    // here.
    std::string Invitation(int phone)
    {
        return Req<RaCSvrEvent_MSG_COMM_GUILD_INVITE_REQ>([phone](auto &m) { m.remotePhone = phone; });
    }
    // The box's answer after a question: its OK and what it sent.
    Lines Confirm()
    {
        // The first Take drops what asking the question recorded, so the result holds just the
        // lines of the answer.
        Take();
        m_pBox->OnConfirm();
        return Take();
    }

    RaCommerceHarness m_Harness;
    RaRequestEngine m_Engine;
    SbNamedTexts m_Texts;
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaWordFilterScope m_Filter;
    RaMYAVATARINFO m_Me;
    RaCPhoneBook m_Book;
    RaCClubData m_Club;
    ScratchDir m_Dir;
    // Held by pointer so that it can begin after the registered records are gathered and end at a
    // chosen point in the destructor, not with the other members.
    std::unique_ptr<SbClassListScope> m_pClassList;
    // The fixture owns the page and releases it in its destructor. The frame and list pointers
    // below point into its tree and must not be used or deleted after that.
    MPage *m_pPage = nullptr;
    RaCFrameRoot *m_pRoot = nullptr;
    SbTestFrame *m_pBoard = nullptr;
    RaCGameClubFrame *m_pClub = nullptr;
    RaCClubMemberList *m_pList = nullptr;
    RaCGameClubPopUp *m_pPopUp = nullptr;
    RaCGameClubInviteFrame *m_pInvite = nullptr;
    RaCGameClubCreateFrame *m_pCreate = nullptr;
    RaCGameError2Frame *m_pBox = nullptr;
    RaCGamePhoneFrame *m_pPhone = nullptr;
    RaCGameSendMemoFrame *m_pSendMemo = nullptr;
    bool m_bChat = false;
};

TEST_F(RaCGameClubFrameTest, SetUpPlacesTheFramesAndTheirGroup)
{
    // The frame sizes come from LoadPage. The centred ones are placed at half the screen less half
    // their own size: 512 - 100 = 412 across for the invite frame and 384 - 50 = 334 down for the
    // create frame.
    EXPECT_EQ(1024 - 300, RaTestPositionOf(m_pClub).x) << "the screen's top right corner";
    EXPECT_EQ(0, RaTestPositionOf(m_pClub).y);
    EXPECT_EQ(512 - 100, RaTestPositionOf(m_pInvite).x) << "centred";
    EXPECT_EQ(384 - 50, RaTestPositionOf(m_pCreate).y);
    EXPECT_EQ(170, m_pPopUp->GetOrder());
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{m_pClub, m_pPopUp, m_pInvite, m_pCreate})
        EXPECT_EQ(9, frame->GetGroup());
    EXPECT_FALSE(Enabled(m_pClub, Club::ID_UNUSED));
    EXPECT_EQ(Club::ACTION_NONE, m_pClub->GetPendingAction());
}

TEST_F(RaCGameClubFrameTest, RankShowsItsButtons)
{
    const struct
    {
        // Rank 0 is the captain and rank 1 a sub-captain. Rank 7 is there to show that a rank
        // beyond these two is treated as a plain member, with the same single button as rank 2.
        int rank;
        std::vector<int32_t> shown;
    } cases[] = {{0, {88082, 88083, 88084, 88085}}, {1, {88082, 88083, 88087}}, {2, {88086}}, {7, {88086}}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.rank);
        FillClub(3, c.rank);
        m_pClub->BringToFront();
        // Each button in the range is checked both ways: it must be visible if it is listed for
        // the rank and hidden if it is not.
        for (int32_t id = Club::ID_INVITE; id <= Club::ID_SUB_CAPTAIN; ++id)
            EXPECT_EQ(std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end(), Shown(id)) << id;
        EXPECT_TRUE(Shown(Club::ID_BOARD)) << "every rank has the board";
    }
}

TEST_F(RaCGameClubFrameTest, EnabledRulesFollowClosingLevelMemosAndThePendingAction)
{
    const struct
    {
        const char *name;
        int level;
        int rank;
        int closing;
        int memoCount;
        // The two lists name just the buttons a case is about; a button in neither is not checked.
        // Enabled is also separate from shown: 88087 is enabled for the captain here although the
        // rank test has it hidden for rank 0.
        std::vector<int32_t> enabled;
        std::vector<int32_t> disabled;
    } cases[] = {
        {"captain above level 2", 3, 0, 0, 2, {88081, 88082, 88083, 88084, 88085, 88087, 88088}, {88080}},
        {"captain of level 2", 2, 0, 0, 2, {88081, 88082, 88083, 88084, 88087}, {88080, 88085}},
        {"closing reserved", 3, 0, 1, 2, {88086, 88088, 88069, 259}, {88081, 88082, 88083, 88084, 88085, 88087}},
        {"sub-captain", 3, 1, 0, 2, {88081}, {88080}},
        {"no memos left", 3, 1, 0, 5, {88082}, {88081}},
        {"member", 3, 2, 0, 2, {88086}, {88081}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        FillClub(c.level, c.rank);
        // FillClub has set the closing to 0 and the memo count to 2, so the case's own values have
        // to come after it. With 5 of 5 memos used, 88081 goes off even for a sub-captain, who has
        // it in the case before.
        m_Club.SetCloseReserved(c.closing);
        m_Club.SetMemoCount(c.memoCount);
        m_pClub->BringToFront();
        for (int32_t id : c.enabled)
            EXPECT_TRUE(Enabled(m_pClub, id)) << id;
        for (int32_t id : c.disabled)
            EXPECT_FALSE(Enabled(m_pClub, id)) << id;
    }

    // While an action is pending every action button is off, an update does not turn them on, and
    // its end gives them back.
    FillClub(3, 0);
    // The update that follows would enable most of these buttons for a captain of level 3, so
    // finding them off shows that the pending action goes first.
    m_pClub->SetPendingAction(Club::ACTION_SUB_CAPTAIN);
    m_pClub->BringToFront();
    for (int32_t id = Club::ID_UNUSED; id <= Club::ID_BOARD; ++id)
        EXPECT_FALSE(Enabled(m_pClub, id)) << id;
    // No update is called after this, so the buttons are given back by SetPendingAction itself.
    // The unused button stays off, since the ordinary rules apply again.
    m_pClub->SetPendingAction(Club::ACTION_NONE);
    for (int32_t id : {88081, 88082, 88083, 88084, 88085, 88086, 88088})
        EXPECT_TRUE(Enabled(m_pClub, id)) << id;
    EXPECT_FALSE(Enabled(m_pClub, Club::ID_UNUSED));
}

TEST_F(RaCGameClubFrameTest, UpdateShowsLevelMarkNameScoreAndRank)
{
    const struct
    {
        int level;
        int32_t frame;
    } levels[] = {{0, -1}, {1, 0}, {4, 3}, {5, -1}, {-3, -1}};
    // Levels 1 to 4 use the frame one below them, so level 4 shows frame 3. Levels outside that
    // range give -1 and hide the control, which covers 0, a negative level and the first one past
    // the end.
    for (const auto &c : levels)
    {
        FillClub(c.level, 0);
        m_pClub->BringToFront();
        EXPECT_EQ(c.frame, m_pClub->GetLevelFrame()) << c.level;
        EXPECT_EQ(c.frame >= 0, Shown(Club::ID_LEVEL)) << c.level;
    }
    // The mark id is used as the frame as it is, without the shift by one that the level has.
    EXPECT_EQ(3, m_pClub->GetMarkFrame());
    EXPECT_EQ("Owls", BoxText(m_pClub, Club::ID_NAME));
    EXPECT_EQ("1234", BoxText(m_pClub, Club::ID_SCORE));
    const struct
    {
        int rank;
        const char *text;
    } ranks[] = {{0, "T617/1"}, {1, "T654/1"}, {2, "T655/1"}, {9, "T655/1"}};
    for (const auto &c : ranks)
    {
        // Only myRank changes here and the member record keeps rank 0, so the text follows myRank.
        // Rank 9 falls back to the member's text.
        m_Club.myRank = c.rank;
        m_pClub->BringToFront();
        EXPECT_EQ(c.text, BoxText(m_pClub, Club::ID_RANK)) << c.rank;
    }
    RaSGuildInfo info = m_Club.GetGuildInfo();
    info.markId = -1;
    m_Club.SetGuildInfo(info);
    m_pClub->BringToFront();
    EXPECT_EQ(-1, m_pClub->GetMarkFrame());
    EXPECT_FALSE(Shown(Club::ID_MARK));
}

TEST_F(RaCGameClubFrameTest, MemoButtonNeedsMembersAndMemosLeft)
{
    // The player is the one member left, so there is nobody to write to. Two of five memos are
    // used, so this refusal cannot come from the memo count.
    m_Club.SetMembers({Member(ME, 0, MY_PHONE, u"Me", 1)});
    Click(m_pClub, Club::ID_MEMO);
    EXPECT_EQ(Lines{Red(616)}, Take());
    EXPECT_FALSE(m_pBox->IsVisible());

    FillClub(3, 0);
    // Now there are members again but 5 of 5 memos are used, which gives the other notice. The
    // Take after it drops whatever the new data recorded.
    m_Club.SetMemoCount(5);
    Take();
    Click(m_pClub, Club::ID_MEMO);
    EXPECT_EQ(Lines{Red(657)}, Take());
    EXPECT_FALSE(m_pBox->IsVisible());

    m_Club.SetMemoCount(2);
    Take();
    Click(m_pClub, Club::ID_MEMO);
    EXPECT_TRUE(m_pBox->IsVisible());
    EXPECT_EQ(RaCGameError2Frame::KIND_MEMO_TO_ALL, m_pBox->GetKind());
    // The body shows what is left and not what was used: 5 - 2 = 3.
    EXPECT_EQ("T625/1:3", BoxText(m_pBox, RaCGameError2Frame::ID_BODY)) << "the remaining count";
}

TEST_F(RaCGameClubFrameTest, ListCellsShowMembersByRankAndOnLineState)
{
    FillClub(3, 0);
    // The list mixes ranks and states so that the icon rule can be read off: twice the rank, plus
    // one when off line, with ranks above 2 counted as 2. Deputy, rank 1 and off line, gives 2 + 1
    // = 3; Ann, rank 9 and on line, gives 4.
    m_Club.SetMembers({Member(ME, 0, MY_PHONE, u"Me", 1), Member(DEPUTY, 1, DEPUTY_PHONE, u"Deputy", 0),
                       Member(JOE, 2, JOE_PHONE, u"Joe", 0), Member(ANN, 9, ANN_PHONE, u"Ann", 1),
                       Member(ME + 1, 0, 42, u"Old", 0)});
    const struct
    {
        // Rows 5 and -1 lie just outside the five members. They have to give the text "empty" and
        // icon 5 instead of reading past the list.
        int32_t row;
        std::string text;
        int32_t icon;
    } cases[] = {{0, "Me(" + FormatPhoneNumber(MY_PHONE) + ")", 0},
                 {1, "Deputy(" + FormatPhoneNumber(DEPUTY_PHONE) + ")", 3},
                 {2, "Joe(" + FormatPhoneNumber(JOE_PHONE) + ")", 5},
                 {3, "Ann(" + FormatPhoneNumber(ANN_PHONE) + ")", 4},
                 {4, "Old(" + FormatPhoneNumber(42) + ")", 1},
                 {5, "empty", 5},
                 {-1, "empty", 5}};
    for (const auto &c : cases)
    {
        EXPECT_EQ(c.text, Cell(c.row)) << c.row;
        EXPECT_EQ(c.icon, Icon(c.row)) << c.row;
    }
}

TEST_F(RaCGameClubFrameTest, HoverTracksTheRowUnderThePointerAndTellsItsChanges)
{
    std::vector<int32_t> told;
    // The listener keeps a reference to a local of this test while the list belongs to the page,
    // which lives longer. It is therefore taken off again before the test ends.
    m_pList->SetHoverListener([&told](int32_t row) { told.push_back(row); });
    const struct
    {
        POINT pt; // within the list
        int32_t row;
    } moves[] = {{{5, 2 * ROW_HEIGHT + 3}, 2}, {{6, 2 * ROW_HEIGHT + 9}, 2}, {{5, 5}, 0}, {{500, 5}, -1}};
    // With rows of 20, y 43 and y 49 both fall in row 2, so the second move tells nothing. The
    // last point has x 500 in a list 200 wide, which leaves no row hovered and gives -1.
    for (const auto &m : moves)
    {
        m_pList->OnMouseMove(&m.pt, 0);
        EXPECT_EQ(m.row, m_pList->GetHoveredRow()) << m.pt.x << "," << m.pt.y;
    }
    EXPECT_EQ((std::vector<int32_t>{2, 0, -1}), told) << "changes only";
    // Without a listener the list still tracks the row: y 25 is row 1, while the count of told
    // changes stays at 3.
    m_pList->SetHoverListener(nullptr);
    const POINT again = {5, 25};
    m_pList->OnMouseMove(&again, 0);
    EXPECT_EQ(1, m_pList->GetHoveredRow());
    EXPECT_EQ(3u, told.size());
}

// Each case starts a mode with its button and picks a row. The rows follow FillClub: 0 is the
// player, 1 the sub-captain, 2 and 3 members, and 5 lies past the four. The player and a row with
// no member get notice 612. A sub-captain can be handed the captaincy, but banishing or appointing
// one is refused without a notice.
TEST_F(RaCGameClubFrameTest, MemberModesAskTheConfirmBoxOrRefuse)
{
    const struct
    {
        const char *name;
        int32_t button;
        int32_t row;
        Lines notices; // after the mode's own notice
        int kind;      // 0: no question
    } cases[] = {
        {"banish the player", Club::ID_BANISH, 0, {Red(612)}, 0},
        {"banish a sub-captain", Club::ID_BANISH, 1, {}, 0},
        {"banish past the members", Club::ID_BANISH, 5, {Red(612)}, 0},
        {"banish a member", Club::ID_BANISH, 2, {}, RaCGameError2Frame::KIND_BANISH_MEMBER},
        {"pass to a sub-captain", Club::ID_PASS_CAPTAIN, 1, {}, RaCGameError2Frame::KIND_PASS_CAPTAIN},
        {"pass to the player", Club::ID_PASS_CAPTAIN, 0, {Red(612)}, 0},
        {"appoint a sub-captain", Club::ID_APPOINT, 1, {}, 0},
        {"appoint a member", Club::ID_APPOINT, 3, {}, RaCGameError2Frame::KIND_APPOINT_SUBCAPTAIN},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The box is left open by a case that asks, so it is hidden here; otherwise a refused case
        // after it would seem to have asked.
        m_pBox->Hide();
        Take();
        Click(m_pClub, c.button);
        const int modeText = c.button == Club::ID_BANISH ? 613 : c.button == Club::ID_PASS_CAPTAIN ? 615 : 614;
        EXPECT_EQ(Lines{Red(modeText)}, Take());
        EXPECT_NE(Club::ACTION_NONE, m_pClub->GetPendingAction());
        EXPECT_FALSE(Enabled(m_pClub, Club::ID_INVITE));
        m_pList->SelectRow(c.row);
        EXPECT_EQ(c.notices, Take());
        // One pick ends the mode whether it led to a question or not, and the pending action goes
        // with it, so the buttons are free again even while the box waits for its answer.
        EXPECT_EQ(RaCClubMemberList::MODE_NONE, m_pList->GetMode()) << "the mode ends";
        EXPECT_EQ(Club::ACTION_NONE, m_pClub->GetPendingAction());
        EXPECT_EQ(c.kind != 0, m_pBox->IsVisible());
        if (c.kind)
        {
            EXPECT_EQ(c.kind, m_pBox->GetKind());
        }
    }

    // The banish question carries the club's id and the member; OK sends them.
    m_pBox->Hide();
    Click(m_pClub, Club::ID_BANISH);
    m_pList->SelectRow(2);
    // The request is searched for among the lines rather than compared with the whole result,
    // because the answer may record other calls next to it. Row 2 is Joe, so his character id goes
    // with the club's id.
    const Lines sent = Confirm();
    const std::string banish = Req<RaCSvrEvent_MSG_COMM_GUILD_BANISH_REQ>([](auto &m) {
        m.guildID = (int64_t(GUILD_HIGH) << 32) | GUILD_LOW;
        m.idChar = JOE;
    });
    EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), banish)) << ::testing::PrintToString(sent);
}

TEST_F(RaCGameClubFrameTest, LeaveAsksWithTheClubId)
{
    FillClub(3, 2);
    m_pClub->BringToFront();
    Click(m_pClub, Club::ID_LEAVE);
    // Unlike the member modes, leaving keeps its action pending while the question is open.
    EXPECT_EQ(Club::ACTION_LEAVE, m_pClub->GetPendingAction());
    ASSERT_TRUE(m_pBox->IsVisible());
    EXPECT_EQ(RaCGameError2Frame::KIND_DISJOIN_CLUB, m_pBox->GetKind());
    const Lines sent = Confirm();
    const std::string leave = Req<RaCSvrEvent_MSG_COMM_GUILD_DISJOIN_REQ>(
        [](auto &m) { m.guildID = (int64_t(GUILD_HIGH) << 32) | GUILD_LOW; });
    EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), leave)) << ::testing::PrintToString(sent);

    // The sub-captain's button only marks its action.
    m_pClub->SetPendingAction(Club::ACTION_NONE);
    Take();
    Click(m_pClub, Club::ID_SUB_CAPTAIN);
    EXPECT_EQ(Club::ACTION_SUB_CAPTAIN, m_pClub->GetPendingAction());
    EXPECT_EQ(Lines{}, Take());
}

TEST_F(RaCGameClubFrameTest, RightButtonOpensThePopUpUnlessAnActionIsPending)
{
    // While an action is pending the right button must not open the popup, even on a row that
    // allows it: row 2 is Joe, on whom it opens further down.
    m_pClub->SetPendingAction(Club::ACTION_BANISH);
    RightClick(2);
    EXPECT_FALSE(m_pPopUp->IsVisible());

    m_pClub->SetPendingAction(Club::ACTION_NONE);
    RightClick(0);
    EXPECT_FALSE(m_pPopUp->IsVisible()) << "not on the player";

    RightClick(2, 7);
    ASSERT_TRUE(m_pPopUp->IsVisible());
    ASSERT_NE(nullptr, m_pPopUp->GetMember());
    EXPECT_EQ(JOE, m_pPopUp->GetMember()->idChar);
    // The frame's position, the list's and the point within the list.
    EXPECT_EQ(1024 - 300 + 10 + 7, RaTestPositionOf(m_pPopUp).x);
    // The sums come to x 724 + 10 + 7 = 741 and y 100 + 45 = 145, with the club window at the top
    // of the screen.
    EXPECT_EQ(0 + 100 + 2 * ROW_HEIGHT + 5, RaTestPositionOf(m_pPopUp).y);

    // Any click of the club frame closes it.
    Click(m_pClub, Club::ID_SUB_CAPTAIN);
    EXPECT_FALSE(m_pPopUp->IsVisible());
}

TEST_F(RaCGameClubFrameTest, PopUpEnablesTheCaptainsActionsByRankAndLevel)
{
    const struct
    {
        const char *name;
        int level;
        int myRank;
        int32_t row; // 1 the sub-captain, 2 a member
        // Banishing and passing the captaincy go together and need just the captain's rank.
        // Appointing and dismissing also need a level above 2 and exclude each other: a member can
        // be appointed, a sub-captain dismissed. Calling and sending a memo stay open to all the
        // ranks tried.
        bool banishPass;
        bool appoint;
        bool dismiss;
    } cases[] = {
        {"captain of level 2, sub-captain", 2, 0, 1, true, false, false},
        {"captain of level 2, member", 2, 0, 2, true, false, false},
        {"captain above 2, sub-captain", 3, 0, 1, true, false, true},
        {"captain above 2, member", 3, 0, 2, true, true, false},
        {"sub-captain", 3, 1, 2, false, false, false},
        {"member", 3, 2, 2, false, false, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        FillClub(c.level, c.myRank);
        RightClick(c.row);
        ASSERT_TRUE(m_pPopUp->IsVisible());
        EXPECT_EQ(c.banishPass, Enabled(m_pPopUp, PopUp::ID_BANISH));
        EXPECT_EQ(c.banishPass, Enabled(m_pPopUp, PopUp::ID_PASS_CAPTAIN));
        EXPECT_EQ(c.appoint, Enabled(m_pPopUp, PopUp::ID_APPOINT));
        EXPECT_EQ(c.dismiss, Enabled(m_pPopUp, PopUp::ID_DISMISS));
        EXPECT_TRUE(Enabled(m_pPopUp, PopUp::ID_CALL));
        EXPECT_TRUE(Enabled(m_pPopUp, PopUp::ID_MEMO));
        // The popup is hidden so that the next case proves its own right click opened it.
        m_pPopUp->Hide();
    }
}

TEST_F(RaCGameClubFrameTest, PopUpActionsReachThePhoneTheMemoAndTheConfirmBox)
{
    StartChat();
    RightClick(3);
    Click(m_pPopUp, PopUp::ID_CALL);
    EXPECT_FALSE(m_pPopUp->IsVisible());
    // Row 3 is Ann, a member who is on line. The phone window takes her number, and the call
    // request carries the same one.
    EXPECT_EQ(ANN_PHONE, m_pPhone->GetCallingNumber());
    const Lines called = Take();
    const std::string tryCall = Req<RaCSvrEvent_MSG_COMM_CALL_TRY_REQ>([](auto &m) { m.remotePhone = ANN_PHONE; });
    EXPECT_NE(called.end(), std::find(called.begin(), called.end(), tryCall)) << ::testing::PrintToString(called);

    RightClick(3);
    Click(m_pPopUp, PopUp::ID_MEMO);
    EXPECT_TRUE(m_pSendMemo->IsVisible());
    EXPECT_EQ(FormatPhoneNumber(ANN_PHONE), BoxText(m_pSendMemo, RaCGameSendMemoFrame::ID_RECIPIENT));

    const struct
    {
        // Dismissing is asked of row 1, since the popup enables it for a sub-captain, and the
        // others of row 3, a plain member. The character id kept by the box must be that of the
        // row's member.
        int32_t button;
        int32_t row;
        int kind;
    } asks[] = {{PopUp::ID_PASS_CAPTAIN, 3, RaCGameError2Frame::KIND_PASS_CAPTAIN},
                {PopUp::ID_APPOINT, 3, RaCGameError2Frame::KIND_APPOINT_SUBCAPTAIN},
                {PopUp::ID_DISMISS, 1, RaCGameError2Frame::KIND_DISMISS_SUBCAPTAIN},
                {PopUp::ID_BANISH, 3, RaCGameError2Frame::KIND_BANISH_MEMBER}};
    for (const auto &c : asks)
    {
        SCOPED_TRACE(c.button);
        m_pBox->Hide();
        RightClick(c.row);
        Click(m_pPopUp, c.button);
        EXPECT_FALSE(m_pPopUp->IsVisible());
        ASSERT_TRUE(m_pBox->IsVisible());
        EXPECT_EQ(c.kind, m_pBox->GetKind());
        EXPECT_EQ(c.row == 1 ? DEPUTY : ANN, m_pBox->m_CharId);
    }
}

TEST_F(RaCGameClubFrameTest, PopUpKeepsItsMemberWhenTheServerRemovesIt)
{
    RightClick(3);
    ASSERT_TRUE(m_pPopUp->IsVisible());
    // The member goes away while the popup is open, and the whole list is then replaced by one
    // with just the player. A popup that held a pointer or a row into the list would now give the
    // wrong member or none.
    m_Club.RemoveMember(ANN);
    m_Club.SetMembers({Member(ME, 0, MY_PHONE, u"Me", 1)});
    Click(m_pPopUp, PopUp::ID_PASS_CAPTAIN);
    ASSERT_TRUE(m_pBox->IsVisible());
    EXPECT_EQ(RaCGameError2Frame::KIND_PASS_CAPTAIN, m_pBox->GetKind());
    EXPECT_EQ(ANN, m_pBox->m_CharId) << "the popup's own copy";
    EXPECT_EQ("T624/1:Ann", BoxText(m_pBox, RaCGameError2Frame::ID_BODY));
}

TEST_F(RaCGameClubFrameTest, InviteChecksTheNumberThenInvites)
{
    const struct
    {
        const char *name;
        // The first three cases fail on form: nine characters with a dash, eight with a letter,
        // and seven digits all get 618. The later ones type eight digits, so they reach the checks
        // of the club and the number. A limit of 4 with four members is a full club.
        std::string typed;
        int maxMembers;
        Lines lines;
        bool stays;
    } cases[] = {
        {"four digits, a dash and four", "1234-5678", 10, {Red(618)}, true},
        {"eight characters with a letter", "1234567a", 10, {Red(618)}, true},
        {"seven digits", "1234567", 10, {Red(618)}, true},
        {"full club", "12345678", 4, {Red(621)}, true},
        {"blocked number", std::to_string(BLOCKED_PHONE), 10, {Red(619)}, true},
        {"own number", std::to_string(MY_PHONE), 10, {Red(620)}, true},
        {"a stranger",
         std::to_string(STRANGER_PHONE),
         10,
         {"", "RaCGameMainMenuFrame::GetOpenMenu()", "RaCGameMainMenuFrame::SelectMenu(5, 1)"},
         false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        FillClub(3, 0, c.maxMembers);
        // Refused cases leave the frame open, so it is closed and the action cleared before the
        // invite button is clicked again. Opening must then empty the box, whatever the last case
        // typed.
        m_pInvite->Hide();
        m_pClub->SetPendingAction(Club::ACTION_NONE);
        Click(m_pClub, Club::ID_INVITE);
        ASSERT_TRUE(m_pInvite->IsVisible());
        EXPECT_EQ(Club::ACTION_INVITE, m_pClub->GetPendingAction());
        EXPECT_EQ(3, GetGameDetail(DETAIL_OPEN));
        EXPECT_EQ("", BoxText(m_pInvite, Invite::ID_PHONE));
        Take();
        Type(m_pInvite, Invite::ID_PHONE, c.typed);
        Click(m_pInvite, Invite::ID_OK);
        Lines expected = c.lines;
        if (!c.stays)
            expected.front() = Invitation(STRANGER_PHONE);
        EXPECT_EQ(expected, Take());
        // A refused number leaves the frame open so that another can be typed, while a sent invite
        // closes it.
        EXPECT_EQ(c.stays, m_pInvite->IsVisible());
        if (!c.stays)
        {
            EXPECT_EQ(0, GetGameDetail(DETAIL_OPEN));
            EXPECT_EQ(Club::ACTION_NONE, m_pClub->GetPendingAction()) << "hiding ends the invite";
        }
    }
}

TEST_F(RaCGameClubFrameTest, InviteKeepsItsFrameWhileThePhoneBookIsLookedUp)
{
    Click(m_pClub, Club::ID_INVITE);
    Take();
    Click(m_pInvite, Invite::ID_PHONE_BOOK);
    // The flag is set by the phone book button and decides what hiding the club window does to a
    // running invite. The menu is a recorded call here, so the test hides the window itself.
    EXPECT_EQ(1, m_pInvite->GetKeepFlag());
    EXPECT_EQ((Lines{"RaCGameMainMenuFrame::GetOpenMenu()", "RaCGameMainMenuFrame::SelectMenu(6, 1)"}), Take());
    // The main menu hides the club window for the phone's entry: the invite goes on.
    m_pClub->Hide();
    EXPECT_TRUE(m_pInvite->IsVisible());
    EXPECT_EQ(Club::ACTION_INVITE, m_pClub->GetPendingAction());

    // Without the flag the club window's hiding ends the invite.
    m_pClub->Show(true);
    EXPECT_EQ(0, m_pInvite->GetKeepFlag()) << "showing the club window clears it";
    m_pClub->Hide();
    EXPECT_FALSE(m_pInvite->IsVisible());
    EXPECT_EQ(Club::ACTION_NONE, m_pClub->GetPendingAction());
    EXPECT_EQ(0, GetGameDetail(DETAIL_OPEN));
}

TEST_F(RaCGameClubFrameTest, CreateChecksTheNameAndAnswers)
{
    // Builds the expected answer in either of its two message types. The filling is generic
    // because both have the same fields, and the name is put in only for a valid answer, so a
    // refusal carries a zeroed one.
    auto nameAns = [](int valid, const std::u16string &name, bool newName) {
        auto fill = [&](auto &m) {
            m.bValid = valid;
            if (valid)
                PutText(m.guildName, name);
        };
        return newName ? Req<RaCSvrEvent_MSG_GAME_GUILD_NEW_NAME_ANS>(fill)
                       : Req<RaCSvrEvent_MSG_GAME_GUILD_NAME_ANS>(fill);
    };
    const struct
    {
        const char *name;
        int kind;
        std::string typed;
        Lines lines;
        bool stays;
        // What stays in the box depends on the refusal: a name that is too long is left to be
        // shortened, while a filtered one is cleared. Twelve characters pass and thirteen do not.
        // The kind given to Open selects which of the two answers is sent.
        std::string left; // the box afterwards
    } cases[] = {
        {"empty", 0, "", {Red(611)}, true, ""},
        {"13 characters", 0, "abcdefghijklm", {Red(656)}, true, "abcdefghijklm"},
        {"a filtered word", 0, "badword", {Red(653)}, true, ""},
        {"12 characters", 0, "abcdefghijkl", {nameAns(1, u"abcdefghijkl", false)}, false, "abcdefghijkl"},
        {"a new name", 1, "Hawks", {nameAns(1, u"Hawks", true)}, false, "Hawks"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Opening empties the box, which matters after an accepted name: that one is still in the
        // hidden frame's box, as the check of the remaining text shows.
        m_pCreate->Open(c.kind);
        EXPECT_TRUE(m_pCreate->IsVisible());
        EXPECT_EQ(3, GetGameDetail(DETAIL_OPEN));
        EXPECT_EQ("", BoxText(m_pCreate, Create::ID_NAME));
        Type(m_pCreate, Create::ID_NAME, c.typed);
        // Drops what hiding the frame after the last case and opening it again recorded, so that
        // the comparison sees just the OK.
        Take();
        Click(m_pCreate, Create::ID_OK);
        EXPECT_EQ(c.lines, Take());
        EXPECT_EQ(c.stays, m_pCreate->IsVisible());
        EXPECT_EQ(c.left, BoxText(m_pCreate, Create::ID_NAME));
        EXPECT_EQ(c.stays ? 3 : 0, GetGameDetail(DETAIL_OPEN));
        m_pCreate->Hide();
    }

    // Cancel after a refused name answers not valid.
    m_pCreate->Open(0);
    Type(m_pCreate, Create::ID_NAME, "abcdefghijklm");
    Click(m_pCreate, Create::ID_OK);
    Take();
    Click(m_pCreate, Create::ID_CANCEL);
    // The answer holds no trace of the refused text: it is marked not valid and has an empty name.
    // It uses the message of kind 0, with which the frame was opened.
    EXPECT_EQ(Lines{nameAns(0, u"", false)}, Take());
    EXPECT_FALSE(m_pCreate->IsVisible());
}

TEST_F(RaCGameClubFrameTest, BoardAndCloseButtons)
{
    Click(m_pClub, Club::ID_BOARD);
    // The board is shown by the frame itself, while closing goes through the main menu. That call
    // is recorded and not carried out here, so the test checks the call and not that the window is
    // hidden.
    EXPECT_TRUE(m_pBoard->IsVisible());
    Take();
    Click(m_pClub, Club::ID_CLOSE);
    EXPECT_EQ(Lines{"RaCGameMainMenuFrame::SelectMenu(5, 1)"}, Take());
}
} // namespace
