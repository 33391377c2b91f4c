// The phone page's friend and memo windows, made by the kit from a "Phone.mpd" written with the
// kit's writer: the new-friend window's request (name cut by the sender, number as an integer), its
// Tab and game detail 7; the block-list window's submit; the receive window's sender line, queue,
// save, read and reply; the writing window's memo to a number and to the club. Requests are written
// out as the wire has them; the error box and the chat line are recorded screen calls.
#include "RaCGameAddDenyFrame.h"
#include "RaCGameError1Frame.h"
#include "RaCGameNewFriendFrame.h"
#include "RaCGameRecvMemoFrame.h"
#include "RaCGameSendMemoFrame.h"
#include "RaCNewFriendText.h"
#include "RaCSendMemoText.h"

#include "RaCommerceHarness.h"
#include "RaUIFrameTestUtil.h"
#include "RaPhoneTestUtil.h"
#include "RaCClubData.h"
#include "RaCGameConfigMgr.h"
#include "RaCPhoneBook.h"
#include "RaCSvrRequestSender.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MFileDescriptorStream.h"
#include "MIPageContext.h"
#include "MKitControlClasses.h"
#include "MPage.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbClassListScope.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// MY_FRIEND is the one id the fixture puts in the phone book, under the number FRIEND_PHONE.
// STRANGER is never added, so a memo from it takes the receive window's path for an unknown
// sender.
enum
{
    MY_FRIEND = 501,
    STRANGER = 502,
    FRIEND_PHONE = 11112222,
};

// Appends the piece a given number of times; zero or less gives an empty string. A double-byte
// character is passed as a two-byte piece, so 100 times makes 200 bytes.
std::string Repeat(const std::string &piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The whole structure is zeroed before the fields are set, so what is not passed in, above all the
// status bytes, reads as zero. The receive window treats a memo with its saved byte set as already
// kept, and stray bytes there would make it skip the memo.
SBMSG::MEMO_INFO Memo(int64_t id, int idChar, int phone, const std::u16string &name = u"",
                      const std::u16string &text = u"hello")
{
    SBMSG::MEMO_INFO memo;
    std::memset(static_cast<void *>(&memo), 0, sizeof(memo));
    memo.idMemoInfo = id;
    memo.idChar = idChar;
    memo.phone = phone;
    PutText(memo.name, name);
    PutText(memo.memo, text);
    return memo;
}

// The expected line is built through the same message structure the window fills, with the id as
// the only field set. A test therefore compares the complete request, not just its kind.
std::string ReadNtf(int64_t id)
{
    return Req<RaCSvrEvent_MSG_COMM_MEMO_READ_NTF>([id](auto &m) { m.memoID = id; });
}
std::string SaveReq(int64_t id)
{
    return Req<RaCSvrEvent_MSG_COMM_MEMO_SAVE_REQ>([id](auto &m) { m.memoID = id; });
}

// Each test works on windows that were written to a page file and loaded again, then compares the
// lines from Take with the exact lines it expects. The constructor ends with a Take of its own, so
// a test starts with an empty record, and an empty Lines proves that nothing was sent or shown
// since the last Take.
class RaCGamePhoneWindowsTest : public ::testing::Test
{
  public:
    // The ids 712, 765 and 766 are the texts the windows look up. They come back in the expected
    // strings, for example "T766/1" for the sender without a number.
    RaCGamePhoneWindowsTest() : m_Texts({{712, 0}, {765, 0}, {766, 0}})
    {
        // The fixture's engine is the one the game reaches, so the harness is pointed at it before
        // anything can be sent.
        m_Harness.m_pEngine = &m_Engine;
        // The windows place themselves by these two options when they are set up, so both have to
        // be stored before LoadPage runs.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        MRegisterKitControlClasses();
        // The windows' classes ahead of the records of the same ids that other tests registered (the
        // tests' stand-ins of these windows), then those again.
        std::vector<MClassRecord *> registered;
        // The record pointers are copied before the list is rebuilt. The records are chained
        // through their own next member, so registering them again while walking that chain would
        // change it underfoot.
        for (MClassRecord *record = MClassRecord::GetFirst(); record; record = record->next)
            registered.push_back(record);
        m_pClassList = std::make_unique<SbClassListScope>();
        for (MClassRecord *record :
             {&RaCGameNewFriendFrame::s_Class, &RaCNewFriendText::s_Class, &RaCGameAddDenyFrame::s_Class,
              &RaCGameRecvMemoFrame::s_Class, &RaCGameSendMemoFrame::s_Class, &RaCSendMemoText::s_Class,
              &RaCGameError1Frame::s_Class})
            MClassRecord::Register(record);
        for (MClassRecord *record : registered)
            MClassRecord::Register(record);
        // The first limit is the memo box's: two saved memos fill it, which is what FillMemoBox
        // relies on.
        m_Book.SetListLimits(2, 10);
        SBMSG::FRIEND_INFO pal;
        pal.idChar = MY_FRIEND;
        pal.phone = FRIEND_PHONE;
        // The friend's name here differs from the name inside the test memos, which shows that the
        // sender line takes its name from the memo and not from the phone book.
        PutText(pal.name, u"Pal");
        m_Book.AddFriend(pal);
        // What the loading screen left in game detail 7 while the page is set up.
        SetGameDetail(DETAIL_OPEN, 5);
        // A failed ASSERT inside returns from LoadPage only, and the constructor goes on.
        // GoogleTest then skips the test's body, but the destructor still runs, possibly with no
        // page.
        LoadPage();
        // Read before the detail is set back to 0. The 5 is neither the 3 of an open window nor
        // the 0 of a hidden one, so a change made during the set-up would show.
        m_nDetailAfterLoad = GetGameDetail(DETAIL_OPEN);
        SetGameDetail(DETAIL_OPEN, 0);
        Take();
    }
    ~RaCGamePhoneWindowsTest() override
    {
        // The page is null when writing or loading the file failed.
        if (m_pPage)
        {
            // The page gives up its collections while it still exists; after the Release below the
            // pointer must not be used again.
            m_pPage->ReleaseCollections();
            static_cast<MIObject *>(m_pPage)->Release();
        }
        // The game details outlive the fixture, so an open window's 3 must not reach the next
        // test.
        SetGameDetail(DETAIL_OPEN, 0);
        // The class list scope ends only after the page is released, so the page's controls go
        // while their classes are still registered.
        m_pClassList.reset();
    }

    // The game detail that the windows set to 3 while one of them is open and to 0 once it hides.
    enum
    {
        DETAIL_OPEN = 7
    };

    // Looks the control up by the class record as well as the id. Asking for the base class also
    // finds a derived control: the name, phone and memo text boxes are written as their own
    // classes and fetched as MEditBox. A missing control gives null.
    template <class T> T *Box(RaCFrameCommon *frame, int32_t id)
    {
        MIBase2D *found = frame->FindChildByID(&T::s_Class, id);
        return found ? dynamic_cast<T *>(found) : nullptr;
    }
    // Finds a window by its class id under the page's root. If the loader made an object of
    // another C++ type under that id, the dynamic_cast gives null and LoadPage's check stops the
    // set-up.
    template <class T> T *Frame()
    {
        RaCFrameRoot *root = RaCFrameRoot::AsRoot(m_pPage->GetFirstChild());
        return root ? dynamic_cast<T *>(RaCFrameCommon::AsFrame(root->FindFrameById(T::s_Class.classId))) : nullptr;
    }

    // The four windows with their controls by id, and an error box, written and loaded again; each
    // window set up and hidden.
    void LoadPage()
    {
        const std::string path = m_Dir.File("Phone.mpd");
        {
            // This block ends the written page and its file stream before the file is read back,
            // so the windows the tests hold are those the loader made, not the ones created here.
            RaTestFramePage written;
            auto *newFriend = written.Add(new RaCGameNewFriendFrame, 0, 0, 300, 120);
            written.Add(new RaCNewFriendText, 10, 10, 200, 20, newFriend)->SetControlID(RaCGameNewFriendFrame::ID_NAME);
            written.Add(new RaCNewFriendText, 10, 40, 200, 20, newFriend)
                ->SetControlID(RaCGameNewFriendFrame::ID_PHONE);
            written.Add(new MButton, 10, 80, 60, 20, newFriend)->SetControlID(RaCGameNewFriendFrame::ID_SUBMIT);
            written.Add(new MButton, 80, 80, 60, 20, newFriend)->SetControlID(RaCGameNewFriendFrame::ID_CLOSE);
            auto *deny = written.Add(new RaCGameAddDenyFrame, 0, 0, 300, 120);
            written.Add(new MEditBox, 10, 10, 200, 20, deny)->SetControlID(RaCGameAddDenyFrame::ID_FIRST);
            written.Add(new MEditBox, 10, 40, 200, 20, deny)->SetControlID(RaCGameAddDenyFrame::ID_SECOND);
            written.Add(new MButton, 10, 80, 60, 20, deny)->SetControlID(RaCGameAddDenyFrame::ID_SUBMIT);
            written.Add(new MButton, 80, 80, 60, 20, deny)->SetControlID(RaCGameAddDenyFrame::ID_CLOSE);
            // The window sizes matter to the position test: 300 x 120 for the friend and
            // block-list windows, 320 x 240 for the two memo windows.
            auto *recv = written.Add(new RaCGameRecvMemoFrame, 0, 0, 320, 240);
            written.Add(new MEditBox, 10, 10, 300, 20, recv)->SetControlID(RaCGameRecvMemoFrame::ID_SENDER);
            written.Add(new MEditBox, 10, 40, 300, 140, recv)->SetControlID(RaCGameRecvMemoFrame::ID_TEXT);
            written.Add(new MButton, 10, 200, 60, 20, recv)->SetControlID(RaCGameRecvMemoFrame::ID_SAVE);
            written.Add(new MButton, 80, 200, 60, 20, recv)->SetControlID(RaCGameRecvMemoFrame::ID_READ);
            written.Add(new MButton, 150, 200, 60, 20, recv)->SetControlID(RaCGameRecvMemoFrame::ID_REPLY);
            auto *send = written.Add(new RaCGameSendMemoFrame, 0, 0, 320, 240);
            written.Add(new MEditBox, 10, 10, 300, 20, send)->SetControlID(RaCGameSendMemoFrame::ID_RECIPIENT);
            written.Add(new RaCSendMemoText, 10, 40, 300, 140, send)->SetControlID(RaCGameSendMemoFrame::ID_TEXT);
            written.Add(new MButton, 10, 200, 60, 20, send)->SetControlID(RaCGameSendMemoFrame::ID_SEND);
            written.Add(new MButton, 80, 200, 60, 20, send)->SetControlID(RaCGameSendMemoFrame::ID_CLOSE);
            written.Add(new RaCGameError1Frame, 0, 0, 300, 150);
            MFileDescriptorStream file;
            ASSERT_TRUE(
                file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
            ASSERT_GT(static_cast<MIObject *>(written.m_pPage)->Write(&file, 0), 8);
        }
        m_pPage = MLoadPageFile(path.c_str(), nullptr);
        ASSERT_NE(nullptr, m_pPage);
        m_pNewFriend = Frame<RaCGameNewFriendFrame>();
        m_pDeny = Frame<RaCGameAddDenyFrame>();
        m_pRecv = Frame<RaCGameRecvMemoFrame>();
        m_pSend = Frame<RaCGameSendMemoFrame>();
        ASSERT_TRUE(m_pNewFriend && m_pDeny && m_pRecv && m_pSend);
        // The list's type is spelled out because the four pointers have different types and a bare
        // braced list would give no common one. Neither InitFrame nor Hide may touch game detail 7
        // here, as the constructor reads it right after.
        for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{m_pNewFriend, m_pDeny, m_pRecv, m_pSend})
        {
            frame->InitFrame();
            frame->Hide();
        }
        m_pName = Box<MEditBox>(m_pNewFriend, RaCGameNewFriendFrame::ID_NAME);
        m_pPhone = Box<MEditBox>(m_pNewFriend, RaCGameNewFriendFrame::ID_PHONE);
        m_pFirst = Box<MEditBox>(m_pDeny, RaCGameAddDenyFrame::ID_FIRST);
        m_pSecond = Box<MEditBox>(m_pDeny, RaCGameAddDenyFrame::ID_SECOND);
        m_pSender = Box<MEditBox>(m_pRecv, RaCGameRecvMemoFrame::ID_SENDER);
        m_pMemoText = Box<MEditBox>(m_pRecv, RaCGameRecvMemoFrame::ID_TEXT);
        m_pRecipient = Box<MEditBox>(m_pSend, RaCGameSendMemoFrame::ID_RECIPIENT);
        m_pWriting = Box<MEditBox>(m_pSend, RaCGameSendMemoFrame::ID_TEXT);
        ASSERT_TRUE(m_pName && m_pPhone && m_pFirst && m_pSecond && m_pSender && m_pMemoText && m_pRecipient &&
                    m_pWriting);
    }

    // Hands out the lines recorded since the last call and empties the record. Tests also call it
    // without using the result, to drop what their preparation caused.
    Lines Take()
    {
        return m_Harness.TakeAll();
    }
    // Gives null when the page has no context or nothing has the focus. The tests cast the
    // expected box to MIBase2D so that both sides of the comparison are the same pointer type.
    MIBase2D *Focus()
    {
        MIPageContext *context = m_pPage->GetPageContext();
        return context ? context->GetFocus() : nullptr;
    }
    // Calls the window's handler directly with the button as the source, so no mouse input or hit
    // test is involved. It only tests how the window reacts to the button's notification.
    void Click(RaCFrameCommon *frame, int32_t id)
    {
        frame->OnNotify(frame->FindChildByID(&MButton::s_Class, id), 0x10000);
    }
    // Fills the memo box to its limit of two.
    void FillMemoBox()
    {
        m_Book.AddSavedMemo(Memo(1, STRANGER, 5));
        m_Book.AddSavedMemo(Memo(2, STRANGER, 5));
        // Confirms that the box is really full, so an error box that a test sees afterwards comes
        // from the limit.
        ASSERT_EQ(0, m_Book.CanSaveMemo());
        Take();
    }

    // Members are made in the order they are declared. The harness has to come before the engine
    // below, which takes over from the harness's own, and they are destroyed the other way round.
    RaCommerceHarness m_Harness;
    RaRequestEngine m_Engine; // made after the harness's: the one the game reaches
    SbNamedTexts m_Texts;
    // The tests never hand these objects to a window, yet the contents of the phone book and the
    // club decide what the windows do. They have to exist before the page is loaded and live as
    // long as it does.
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaCPhoneBook m_Book;
    RaCClubData m_Club;
    ScratchDir m_Dir;
    std::unique_ptr<SbClassListScope> m_pClassList;
    // The fixture holds this page and releases it in its destructor. The window and box pointers
    // below are borrowed from it and are invalid after that.
    MPage *m_pPage = nullptr;
    int32_t m_nDetailAfterLoad = 0;
    RaCGameNewFriendFrame *m_pNewFriend = nullptr;
    RaCGameAddDenyFrame *m_pDeny = nullptr;
    RaCGameRecvMemoFrame *m_pRecv = nullptr;
    RaCGameSendMemoFrame *m_pSend = nullptr;
    MEditBox *m_pName = nullptr;
    MEditBox *m_pPhone = nullptr;
    MEditBox *m_pFirst = nullptr;
    MEditBox *m_pSecond = nullptr;
    MEditBox *m_pSender = nullptr;
    MEditBox *m_pMemoText = nullptr;
    MEditBox *m_pRecipient = nullptr;
    MEditBox *m_pWriting = nullptr;
};

TEST_F(RaCGamePhoneWindowsTest, WindowsAreSetUpFromThePage)
{
    EXPECT_EQ(5, m_nDetailAfterLoad) << "the page's own hiding at its set-up leaves game detail 7 alone";
    EXPECT_TRUE(m_pPhone->TestStyle(MEditBox::STYLE_DIGITS)) << "the phone box takes digits only";
    EXPECT_FALSE(m_pName->TestStyle(MEditBox::STYLE_DIGITS));
    EXPECT_EQ(RaCGameRecvMemoFrame::ORDER, m_pRecv->GetOrder());
    EXPECT_EQ(RaCGameSendMemoFrame::ORDER, m_pSend->GetOrder());
    for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{m_pNewFriend, m_pDeny, m_pRecv, m_pSend})
        EXPECT_EQ(8, frame->GetGroup());
    // Centred on 1024 x 768, the memo windows moved from the centre.
    EXPECT_EQ(362, RaTestPositionOf(m_pNewFriend).x);
    // Half of what the screen leaves over: (1024 - 300) / 2 = 362 and (768 - 120) / 2 = 324.
    EXPECT_EQ(324, RaTestPositionOf(m_pNewFriend).y);
    EXPECT_EQ(362, RaTestPositionOf(m_pDeny).x);
    // The 320 x 240 windows would be centred at (352, 264). The receive window moves 40 right and
    // 10 up to (392, 254), the writing window 70 right and 40 down to (422, 304).
    EXPECT_EQ(352 + 40, RaTestPositionOf(m_pRecv).x);
    EXPECT_EQ(264 - 10, RaTestPositionOf(m_pRecv).y);
    EXPECT_EQ(352 + 70, RaTestPositionOf(m_pSend).x);
    EXPECT_EQ(264 + 40, RaTestPositionOf(m_pSend).y);
}

TEST_F(RaCGamePhoneWindowsTest, NewFriendSendsTheNameAndNumberAndHides)
{
    // Leftovers of an earlier use, so the empty boxes checked below prove that opening the window
    // clears them.
    m_pName->SetText("old");
    m_pPhone->SetText("999");
    m_pNewFriend->OpenNewFriend();
    EXPECT_TRUE(m_pNewFriend->IsVisible());
    EXPECT_EQ("", RaTestText(m_pName));
    EXPECT_EQ("", RaTestText(m_pPhone));
    EXPECT_EQ(static_cast<MIBase2D *>(m_pName), Focus());
    EXPECT_EQ(3, GetGameDetail(DETAIL_OPEN));
    // Drops whatever opening the window recorded, so the comparison below sees the submit alone.
    Take();

    m_pName->SetText("ABCDEFGHIJKLM"); // 13 characters: the request keeps 12
    // Eight characters, so the length is accepted; as an integer the number loses its leading zero
    // and goes out as 1234567.
    m_pPhone->SetText("01234567");
    Click(m_pNewFriend, RaCGameNewFriendFrame::ID_SUBMIT);
    EXPECT_EQ((Lines{Req<RaCSvrEvent_MSG_COMM_FRIEND_MAKE_NEW_FRIEND_REQ>([](auto &m) {
                  m.remotePhone = 1234567;
                  PutText(m.remoteName, u"ABCDEFGHIJKL");
              })}),
              Take());
    EXPECT_FALSE(m_pNewFriend->IsVisible());
    EXPECT_EQ(0, GetGameDetail(DETAIL_OPEN));
}

TEST_F(RaCGamePhoneWindowsTest, NewFriendKeepsItselfOpenWithoutANameOrEightDigits)
{
    // Each row breaks one rule: seven digits, no name, nine digits, no number. The last has eight
    // characters but only seven digits, so counting characters would not be enough to refuse it.
    const struct
    {
        const char *name;
        const char *phone;
    } cases[] = {{"Pal", "1234567"}, {"", "12345678"}, {"Pal", "123456789"}, {"Pal", ""}, {"Pal", "1234-567"}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " / " + c.phone);
        m_pNewFriend->OpenNewFriend();
        m_pName->SetText(c.name);
        m_pPhone->SetText(c.phone);
        Take();
        DebugCapture quiet;
        // Submit is called without the button here; the other test of this window goes through the
        // button's notification.
        m_pNewFriend->Submit();
        EXPECT_EQ(Lines{}, Take());
        EXPECT_TRUE(m_pNewFriend->IsVisible());
        EXPECT_EQ(3, GetGameDetail(DETAIL_OPEN));
    }
    // The last case left the window open, so this also checks that closing it by the button sets
    // game detail 7 back to 0.
    Click(m_pNewFriend, RaCGameNewFriendFrame::ID_CLOSE);
    EXPECT_FALSE(m_pNewFriend->IsVisible());
    EXPECT_EQ(0, GetGameDetail(DETAIL_OPEN));
}

TEST_F(RaCGamePhoneWindowsTest, TabMovesBetweenTheNewFriendBoxes)
{
    m_pNewFriend->OpenNewFriend();
    // With two boxes, forward and backward both lead to the other one. Two steps return to the
    // name box, where opening the window had put the focus, so the second direction starts from
    // the same place.
    for (int back : {0, 1})
    {
        m_pNewFriend->MoveFocus(back);
        EXPECT_EQ(static_cast<MIBase2D *>(m_pPhone), Focus());
        m_pNewFriend->MoveFocus(back);
        EXPECT_EQ(static_cast<MIBase2D *>(m_pName), Focus());
    }
    // With the focus elsewhere Tab leaves it there.
    m_pWriting->SetFocus();
    m_pNewFriend->MoveFocus(0);
    EXPECT_EQ(static_cast<MIBase2D *>(m_pWriting), Focus());
}

TEST_F(RaCGamePhoneWindowsTest, BlockListWindowClosesOnSevenCharactersAndSendsNothing)
{
    // The second box needs exactly seven characters, so six and eight are refused, and the first
    // must not be empty. Even the accepted row records no request.
    const struct
    {
        const char *first;
        const char *second;
        bool hides;
    } cases[] = {
        {"who", "1234567", true}, {"", "1234567", false}, {"who", "123456", false}, {"who", "12345678", false}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        m_pDeny->Show(true);
        EXPECT_EQ(3, GetGameDetail(DETAIL_OPEN));
        m_pFirst->SetText(c.first);
        m_pSecond->SetText(c.second);
        Take();
        Click(m_pDeny, RaCGameAddDenyFrame::ID_SUBMIT);
        EXPECT_EQ(Lines{}, Take());
        EXPECT_EQ(!c.hides, m_pDeny->IsVisible());
        EXPECT_EQ(c.hides ? 0 : 3, GetGameDetail(DETAIL_OPEN));
        // A refused case leaves the window open. Hiding it makes the next Show start from a hidden
        // window, so its 3 in game detail 7 is set anew.
        m_pDeny->Hide();
    }
}

TEST_F(RaCGamePhoneWindowsTest, TheSenderLineNamesAFriendOrThePhone)
{
    std::u16string longText(150, u'x');
    // The friend's row shows the memo's own name, the others the phone: 1234 is padded to eight
    // digits as "0000-1234", 0 gives text 766 in red, and 0x7FFFFFFF, with more than eight digits,
    // is printed without a dash. The rows after the red one expect black, so the colour has to be
    // set for every memo and not only for the red case.
    const struct
    {
        SBMSG::MEMO_INFO memo;
        const char *sender;
        uint32_t colour;
        std::string text;
    } cases[] = {
        {Memo(7, MY_FRIEND, FRIEND_PHONE, u"Memo name", u"hi"), "Memo name", RaCGameRecvMemoFrame::BLACK, "hi"},
        {Memo(7, STRANGER, 1234, u"Nobody", u"hi"), "0000-1234", RaCGameRecvMemoFrame::BLACK, "hi"},
        {Memo(7, STRANGER, 0, u"Nobody", u"hi"), "T766/1", RaCGameRecvMemoFrame::RED, "hi"},
        // A name of 33 units without an end is cut to 24 bytes; a text without an end to 200.
        {Memo(7, MY_FRIEND, FRIEND_PHONE, std::u16string(33, u'n'), std::u16string(101, u't')),
         "nnnnnnnnnnnnnnnnnnnnnnnn", RaCGameRecvMemoFrame::BLACK, std::string(101, 't')},
        // 101 double-byte characters (U+AC00, B0 A1 in the code page): 100 of them fill the 200 bytes.
        {Memo(7, STRANGER, 0x7FFFFFFF, u"", std::u16string(101, u'\uAC00')), "2147483647", RaCGameRecvMemoFrame::BLACK,
         Repeat("\xB0\xA1", 100)},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.sender);
        m_pRecv->ShowMemo(c.memo);
        EXPECT_TRUE(m_pRecv->IsVisible());
        EXPECT_EQ(c.sender, RaTestText(m_pSender));
        EXPECT_EQ(c.colour, m_pSender->GetTextColor());
        EXPECT_EQ(c.text, RaTestText(m_pMemoText));
    }
    // Showing a memo, even one in place of another still on screen, sends no read notice; that
    // takes ReadMemo.
    EXPECT_EQ(Lines{}, Take());
}

TEST_F(RaCGamePhoneWindowsTest, WaitingMemosFollowInArrivalOrder)
{
    m_pRecv->ShowMemo(Memo(10, STRANGER, 5, u"", u"first"));
    // The text follows from the id, 11 giving "m1" and 13 giving "m3", so the loop below can check
    // that id and text moved on together.
    for (int id : {11, 12, 13})
        m_pRecv->QueueMemo(Memo(id, STRANGER, 5, u"", u"m" + std::u16string(1, char16_t(u'0' + id - 10))));
    // The memo on screen is not part of the queue, so one shown and three waiting count as three.
    EXPECT_EQ(3u, m_pRecv->GetQueuedCount());
    EXPECT_EQ("first", RaTestText(m_pMemoText));
    for (int id : {11, 12, 13})
    {
        // Reading reports the memo on screen and then shows the next one. The first pass therefore
        // sends the notice for 10 and leaves 11 in the window, which is why three passes report 10
        // to 12 while 13 is still unread.
        m_pRecv->ReadMemo();
        EXPECT_TRUE(m_pRecv->IsVisible());
        EXPECT_EQ(id, m_pRecv->GetMemo().idMemoInfo);
        EXPECT_EQ("m" + std::to_string(id - 10), RaTestText(m_pMemoText));
    }
    EXPECT_EQ((Lines{ReadNtf(10), ReadNtf(11), ReadNtf(12)}), Take());
    // With the queue empty, the last read still sends its notice, then hides the window and clears
    // both boxes.
    m_pRecv->ReadMemo();
    EXPECT_EQ((Lines{ReadNtf(13)}), Take());
    EXPECT_FALSE(m_pRecv->IsVisible());
    EXPECT_FALSE(m_pRecv->HasMemo());
    EXPECT_EQ("", RaTestText(m_pSender));
    EXPECT_EQ("", RaTestText(m_pMemoText));
    // Nothing shown: another read sends nothing.
    m_pRecv->ReadMemo();
    EXPECT_EQ(Lines{}, Take());
}

TEST_F(RaCGamePhoneWindowsTest, SavingAsksTheServerOrShowsTheFullMemoBox)
{
    // An id above 32 bits: cut to an int it would become 7, and the expected request would not
    // match.
    m_pRecv->ShowMemo(Memo(0x100000007LL, STRANGER, 5));
    Click(m_pRecv, RaCGameRecvMemoFrame::ID_SAVE);
    EXPECT_EQ((Lines{SaveReq(0x100000007LL)}), Take());
    EXPECT_TRUE(m_pRecv->IsVisible()) << "the window waits for the answer";
    EXPECT_EQ(0x100000007LL, m_pRecv->GetMemo().idMemoInfo);

    // The same memo is still on screen. With the box full, the second attempt ends in the error
    // box, and the exact comparison shows that no save request goes out beside it.
    FillMemoBox();
    m_pRecv->SaveMemo();
    EXPECT_EQ((Lines{"RaCGameError1Frame::ShowError(RaCGameError1Frame, 23)"}), Take());
    EXPECT_TRUE(m_pRecv->IsVisible());
}

TEST_F(RaCGamePhoneWindowsTest, AQueuedMemoAlreadyKeptIsSkipped)
{
    m_pRecv->ShowMemo(Memo(20, STRANGER, 5));
    SBMSG::MEMO_INFO kept = Memo(21, STRANGER, 5);
    // This status byte marks a memo as already kept; Memo leaves it zero for the others.
    kept.memoStatus[RaCGameRecvMemoFrame::SAVED_BYTE] = 1;
    m_pRecv->QueueMemo(kept);
    m_pRecv->QueueMemo(Memo(22, STRANGER, 5));
    DebugCapture log;
    // The kept memo 21 is first in the queue, so it is passed over and 22 comes up.
    m_pRecv->ShowNextMemo();
    EXPECT_EQ(22, m_pRecv->GetMemo().idMemoInfo);
    EXPECT_TRUE(m_pRecv->IsVisible());
    // Only kept memos waiting: the window hides, and neither save nor read names memo 0.
    m_pRecv->QueueMemo(kept);
    m_pRecv->ShowNextMemo();
    EXPECT_FALSE(m_pRecv->IsVisible());
    // The skipped memo is dropped from the queue, not left waiting for a later call.
    EXPECT_EQ(0u, m_pRecv->GetQueuedCount());
    Take();
    m_pRecv->SaveMemo();
    m_pRecv->ReadMemo();
    EXPECT_EQ(Lines{}, Take());
}

TEST_F(RaCGamePhoneWindowsTest, ReplyOpensTheWritingWindowOrSaysThereIsNoNumber)
{
    // Both 0 and -1 count as no number. The writing window also accepts the club as its target, so
    // the reply has to stop before it hands such a value on.
    for (int phone : {0, -1})
    {
        m_pRecv->ShowMemo(Memo(30, STRANGER, phone));
        Click(m_pRecv, RaCGameRecvMemoFrame::ID_REPLY);
        EXPECT_EQ((Lines{"RaCChatMgr::AddChatMsgToAllLogs(\"T765/1\", 0xFF0000)"}), Take()) << phone;
        EXPECT_FALSE(m_pSend->IsVisible()) << "no memo to the club for a sender without a number";
    }

    // The positive counterpart: 4321 becomes the target and is padded to "0000-4321" on the
    // recipient line, and opening the window sends nothing by itself.
    m_pRecv->ShowMemo(Memo(31, STRANGER, 4321));
    Click(m_pRecv, RaCGameRecvMemoFrame::ID_REPLY);
    EXPECT_TRUE(m_pSend->IsVisible());
    EXPECT_EQ(4321, m_pSend->GetTarget());
    EXPECT_EQ("0000-4321", RaTestText(m_pRecipient));
    EXPECT_EQ(static_cast<MIBase2D *>(m_pWriting), Focus());
    EXPECT_EQ(Lines{}, Take());
}

TEST_F(RaCGamePhoneWindowsTest, WritingWindowSendsToANumberCutAtAHundred)
{
    m_pSend->OpenSendMemo(12345678);
    EXPECT_EQ(3, GetGameDetail(DETAIL_OPEN));
    EXPECT_EQ("1234-5678", RaTestText(m_pRecipient));
    const std::string text(150, 'a');
    m_pWriting->SetText(text.c_str());
    Click(m_pSend, RaCGameSendMemoFrame::ID_SEND);
    // The exact match without a Take beforehand also shows that opening the window recorded
    // nothing. Of the 150 characters typed, the first 100 go out.
    EXPECT_EQ((Lines{Req<RaCSvrEvent_MSG_COMM_MEMO_SEND_NTF>([](auto &m) {
                  m.remotePhone = 12345678;
                  PutText(m.memo, std::u16string(100, u'a'));
              })}),
              Take());
    EXPECT_FALSE(m_pSend->IsVisible());
    EXPECT_EQ(0, GetGameDetail(DETAIL_OPEN));
}

TEST_F(RaCGamePhoneWindowsTest, WritingWindowSendsNothingWithoutTextOrTarget)
{
    // Opening leaves the text box empty, so this first attempt has a target but no text. The
    // second, after opening again with target 0, has text but no target.
    m_pSend->OpenSendMemo(1234);
    m_pSend->SendMemo();
    EXPECT_EQ(Lines{}, Take());
    EXPECT_TRUE(m_pSend->IsVisible());
    m_pSend->OpenSendMemo(0);
    m_pWriting->SetText("text");
    m_pSend->SendMemo();
    EXPECT_EQ(Lines{}, Take());
    EXPECT_TRUE(m_pSend->IsVisible());
    Click(m_pSend, RaCGameSendMemoFrame::ID_CLOSE);
    EXPECT_FALSE(m_pSend->IsVisible());
    EXPECT_EQ(0, GetGameDetail(DETAIL_OPEN));
}

// Enter sends the memo after its box has taken it as a line break: the line breaks at the end are
// not the player's text, those inside it are.
TEST_F(RaCGamePhoneWindowsTest, WritingWindowSendsTheMemoWithoutTheLineBreaksAtItsEnd)
{
    // Only the run of line breaks at the end is removed, so "two\r\nlines" goes out whole. Where
    // nothing but line breaks was typed, nothing remains and the memo is refused like an empty
    // one.
    const struct
    {
        const char *typed;
        const char16_t *sent; // null: nothing goes and the window stays
    } cases[] = {
        {"Hello Rin\r\n", u"Hello Rin"},
        {"Hello\r\n\r\n", u"Hello"},
        {"two\r\nlines", u"two\r\nlines"},
        {"\r\n", nullptr},
        {"\r\n\r\n", nullptr},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.typed)));
        m_pSend->OpenSendMemo(12345678);
        m_pWriting->SetText(c.typed);
        Take();
        m_pSend->SendMemo();
        if (!c.sent)
        {
            EXPECT_EQ(Lines{}, Take());
            EXPECT_TRUE(m_pSend->IsVisible());
            continue;
        }
        // Copied into a string only after the null rows have left through the continue above;
        // building one from a null pointer is undefined.
        const std::u16string sent = c.sent;
        EXPECT_EQ((Lines{Req<RaCSvrEvent_MSG_COMM_MEMO_SEND_NTF>([&sent](auto &m) {
                      m.remotePhone = 12345678;
                      PutText(m.memo, sent);
                  })}),
                  Take());
        EXPECT_FALSE(m_pSend->IsVisible());
    }
}

TEST_F(RaCGamePhoneWindowsTest, WritingWindowSendsTheClubMemo)
{
    m_Club.SetLevel(1, 10, 5);
    // The count is read first and compared by difference, so the test does not depend on how many
    // memos the level allows.
    const int before = m_Club.GetRemainingMemos();
    m_pSend->OpenSendMemo(RaCGameSendMemoFrame::TARGET_CLUB);
    EXPECT_EQ("T712/1", RaTestText(m_pRecipient));
    m_pWriting->SetText("all");
    Take();
    m_pSend->SendMemo();
    const Lines lines = Take();
    // Looks for the club memo among the recorded lines instead of comparing them all, so other
    // lines beside it do not fail the test.
    EXPECT_TRUE(InOrder(lines, {Req<RaCSvrEvent_MSG_COMM_GUILD_MEMO_NTF>([](auto &m) { PutText(m.memo, u"all"); })}));
    EXPECT_EQ(before - 1, m_Club.GetRemainingMemos());
    EXPECT_FALSE(m_pSend->IsVisible());
}
} // namespace
