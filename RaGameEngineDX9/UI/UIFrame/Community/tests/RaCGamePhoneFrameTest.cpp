// The phone window, its call list and the four list popups, made by the kit from a "Phone.mpd"
// written with the kit's writer beside the friend windows, over a phone book the test fills: dialling
// and its sounds, the call table (special numbers, the chat, free and full phone logs), hang-up and
// the state changes, the list's rows and cells per kind, clicks, double clicks and the right button,
// showing and hiding, and each popup's buttons. Requests are written out as the wire has them; the
// confirm box, the club invite window's keep flag, the premium shop and the chat lines are recorded
// screen calls.
#include "RaCCallList.h"
#include "RaCGameAddDenyFrame.h"
#include "RaCGameNewFriendFrame.h"
#include "RaCGamePhoneFrame.h"
#include "RaCGamePhonePopUp.h"
#include "RaCGameSendMemoFrame.h"
#include "RaCNewFriendText.h"
#include "RaCSendMemoText.h"

#include "RaCommerceHarness.h"
#include "RaUIFrameTestUtil.h"
#include "RaPhoneTestUtil.h"
#include "RaCChatBodyCtrl.h"
#include "RaCChatInput.h"
#include "RaCChatMgr.h"
#include "RaCChatWindow.h"
#include "RaCGameConfigMgr.h"
#include "RaCItemInventory.h"
#include "RaCMPD_chat_insert_body.h"
#include "RaCMPD_chat_radio_body.h"
#include "RaCMPD_chat_up_body.h"
#include "RaCPhoneBook.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaPhoneNumber.h"
#include "RaSvrEventClasses.h"
#include "SbTableWriter.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MFileDescriptorStream.h"
#include "MKitControlClasses.h"
#include "MPage.h"
#include "MRadioButton.h"
#include "MScrollBar.h"
#include "MString.h"

#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbClassListScope.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbTestFrameRoot.h"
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
using Phone = RaCGamePhoneFrame;

// The values are chosen so that results can be told apart in text and in lists: phone 42 shows the
// zero padding ("0000-0042"), while 11112222 reads back as "1111-2222". The enumeration is
// unscoped, so its values convert to int on their own wherever a record or a request takes one.
enum
{
    PAL = 501,   // a friend on line
    DOZER = 502, // a friend off line
    STRANGER = 503,
    BLOCKED = 504,
    PAL_PHONE = 11112222,
    DOZER_PHONE = 42,
    STRANGER_PHONE = 55556666,
    BLOCKED_PHONE = 77778888,
    SPECIAL_NOW = 1000,  // kind 1
    SPECIAL_PAID = 2000, // kind 2, price 300
    SPECIAL_ODD = 3000,  // kind 7: nothing
    PRICE = 300,
    // LoadPage gives the list this row height, and RowPoint multiplies by it. The two must agree,
    // or a simulated click lands in another row than the test means.
    ROW_HEIGHT = 20,
    // Details 7 and 14 are the two that refuse a kind 1 special number while they are not zero. A
    // friend recall also leaves detail 7 at 3, so a test that runs several cases has to set it
    // back between them.
    DETAIL_OPEN = 7,
    DETAIL_GUIDE = 14,
};

// Gives the recorded line that a call request for this number leaves, so a test can compare it
// with what Take returns. The number is captured by value because Req runs the lambda to fill the
// message.
std::string CallTry(int number)
{
    return Req<RaCSvrEvent_MSG_COMM_CALL_TRY_REQ>([number](auto &m) { m.remotePhone = number; });
}

// The whole record is zeroed first, so the fields a test doesn't set have a known value when the
// phone book reads them.
SBMSG::FRIEND_INFO Friend(int idChar, int phone, const std::u16string &name, int online)
{
    SBMSG::FRIEND_INFO record;
    std::memset(static_cast<void *>(&record), 0, sizeof(record));
    record.idChar = idChar;
    record.phone = phone;
    PutText(record.name, name);
    record.bConnect = online;
    return record;
}

// Here idChar decides whether the caller counts as a friend, and the name and phone are what a
// cell may show. The id has 64 bits: the delete question receives it as a low and a high half, so
// ids above 32 bits are used to check both.
SBMSG::CALL_INFO CallRecord(int kind, int64_t id, int idChar, int phone, const std::u16string &name = u"")
{
    SBMSG::CALL_INFO record;
    std::memset(static_cast<void *>(&record), 0, sizeof(record));
    record.typeCall = kind;
    record.idCallInfo = id;
    record.idChar = idChar;
    record.phone = phone;
    PutText(record.name, name);
    return record;
}

SBMSG::MEMO_INFO Memo(int64_t id, int idChar, int phone, const std::u16string &name, const std::u16string &text)
{
    SBMSG::MEMO_INFO memo;
    std::memset(static_cast<void *>(&memo), 0, sizeof(memo));
    memo.idMemoInfo = id;
    // The list takes a memo's icon as 7 minus this byte, so memos made here show icon 6.
    memo.memoStatus[1] = 1;
    memo.idChar = idChar;
    memo.phone = phone;
    PutText(memo.name, name);
    PutText(memo.memo, text);
    return memo;
}

// The player's inventory: consumables put in as the item messages leave them, without item tables.
class TestInventory : public RaCItemInventory
{
  public:
    // The item goes straight into the list of the base class, with a count of one. The type is
    // stored as given, including a high byte, which the recall test needs.
    void PutConsumable(int32_t type)
    {
        RaITEMINFO item;
        item.itemCate = 3;
        item.itemType = type;
        item.count = 1;
        m_ConsumableList.push_back(item);
    }
};

// The constructor builds the whole scene: texts, options, class list, phone book, inventory and
// loaded page. A test then drives the windows through Click, Dial and the row clicks, and compares
// the recorded lines from Take with those it expects. Zone type and game details live outside the
// fixture, so the destructor has to put them back for the tests that follow.
class RaCGamePhoneFrameTest : public ::testing::Test
{
  public:
    // The texts registered here come back as their id in a fixed form, for instance "T704/1" for
    // 704. Expectations can therefore name the message that was chosen without depending on its
    // wording.
    RaCGamePhoneFrameTest()
        : m_Texts({{704, 0},
                   {705, 0},
                   {706, 0},
                   {707, 0},
                   {708, 0},
                   {709, 0},
                   {712, 0},
                   {728, 0},
                   {730, 0},
                   {734, 0},
                   {738, 0},
                   {742, 0},
                   {743, 0},
                   {755, 0},
                   {765, 0},
                   {766, 0},
                   {2052, 0},
                   {2053, 0}})
    {
        // The harness is pointed at the engine member made after its own, since that later one is
        // the engine the game reaches.
        m_Harness.m_pEngine = &m_Engine;
        // Set before LoadPage, because the phone window is placed from the screen width: 1024
        // minus its own 300 puts it at x 724, which the popup test counts on.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        MRegisterKitControlClasses();
        // The window classes ahead of the records of the same ids that other tests registered (their
        // stand-ins of these windows), then those again.
        std::vector<MClassRecord *> registered;
        // The pointers are copied out first. The list is about to be changed by the scope and by
        // the registrations, so walking it through next at the same time would not be reliable.
        for (MClassRecord *record = MClassRecord::GetFirst(); record; record = record->next)
            registered.push_back(record);
        m_pClassList = std::make_unique<SbClassListScope>();
        for (MClassRecord *record :
             {&RaCGamePhoneFrame::s_Class, &RaCCallList::s_Class, &RaCGamePhoneCallPopUp::s_Class,
              &RaCGamePhoneMemoPopUp::s_Class, &RaCGamePhoneBudiPopUp::s_Class, &RaCGamePhoneDenyPopUp::s_Class,
              &RaCGameNewFriendFrame::s_Class, &RaCNewFriendText::s_Class, &RaCGameAddDenyFrame::s_Class,
              &RaCGameSendMemoFrame::s_Class, &RaCSendMemoText::s_Class})
            MClassRecord::Register(record);
        for (MClassRecord *record : registered)
            MClassRecord::Register(record);
        // The book is filled before the page is loaded, so the windows find friends and special
        // numbers there when they are set up and shown.
        FillBook();
        // The manager keeps a pointer to a member of this fixture, so the destructor clears the
        // slot before the inventory goes away.
        m_UI.SetUIObjectSlot(1, 5, &m_Inventory);
        // Exactly the price of the paid special number, which puts the tests on the boundary: 300
        // is enough and 299 is not.
        m_Inventory.SetMoney(PRICE);
        SetZoneType(1);
        // The casts give all the elements one type. A braced list that mixes enumerators with
        // plain integers has no single type for the loop to deduce.
        for (int detail : {int(DETAIL_OPEN), int(DETAIL_GUIDE), 9, 0})
            SetGameDetail(detail, 0);
        LoadPage();
        GetChatMgr()->ResetLogs();
        // Drops what the setup itself recorded, so the first Take of a test holds the test's own
        // lines and nothing from loading or showing the windows.
        Take();
    }
    // The order matters: the chat stops first, the phone book drops its window pointer before the
    // page that holds the window is released, and the class list is put back last, once no loaded
    // frame needs its class record any more.
    ~RaCGamePhoneFrameTest() override
    {
        StopChat();
        GetChatMgr()->ResetLogs();
        m_Book.SetPhoneWindow(nullptr);
        // The page stays null when LoadPage stopped at a failed check before or at the load, and
        // then there is nothing to release.
        if (m_pPage)
        {
            m_pPage->ReleaseCollections();
            static_cast<MIObject *>(m_pPage)->Release();
        }
        m_UI.ClearUIObjectSlot(1);
        // Game details and the zone type outlast this object, so a value left over from one test
        // would change how special numbers behave in the next.
        for (int detail : {int(DETAIL_OPEN), int(DETAIL_GUIDE), 9})
            SetGameDetail(detail, 0);
        SetZoneType(0);
        m_pClassList.reset();
    }

    // A function of its own because the fatal gtest checks return from the function they stand in,
    // which works in one that returns void but not in a constructor.
    void FillBook()
    {
        // The first limit is for the block list and the second for friends. They come back as row
        // counts, 10 and 3, when those lists are shown.
        m_Book.SetListLimits(10, 3);
        // Each added friend goes first: Pal is row 0, Dozer row 1.
        m_Book.AddFriend(Friend(DOZER, DOZER_PHONE, u"Dozer", 0));
        m_Book.AddFriend(Friend(PAL, PAL_PHONE, u"Pal", 1));
        // Each row holds number, name, kind and price in that order. The rows go through the table
        // writer and the game's own reader, so the special numbers reach the book by the way a
        // data file would take.
        SbTableWriter table;
        table.AddInt(SPECIAL_NOW).AddWordString(u"Fortune").AddInt(1).AddInt(0).EndRow();
        table.AddInt(SPECIAL_PAID).AddWordString(u"Taxi").AddInt(2).AddInt(PRICE).EndRow();
        table.AddInt(SPECIAL_ODD).AddWordString(u"Odd").AddInt(7).AddInt(0).EndRow();
        DecryptManager data;
        const std::string plain = table.GetPlain();
        ASSERT_EQ(1, data.ReadPlainData(plain.data(), uint32_t(plain.size())));
        ASSERT_EQ(1, m_Book.ReadSpecialPhones(data));
    }

    // Looks the window up by the class id in its own record. The cast gives null when the object
    // with that id was made by another class, and LoadPage checks for this right after the
    // lookups.
    template <class T> T *Frame()
    {
        return dynamic_cast<T *>(RaCFrameCommon::AsFrame(m_pRoot->FindFrameById(T::s_Class.classId)));
    }

    // The phone window with its controls, the call list, the four popups with their buttons and the
    // friend windows, written and loaded again, each set up and hidden; the confirm box and the club
    // invite window are frames of the test in the loaded root.
    void LoadPage()
    {
        // The page is written in an inner block, so the frames built for writing and the open file
        // are gone before the same path is loaded. What the tests use afterwards is the loaded
        // copy alone.
        const std::string path = m_Dir.File("Phone.mpd");
        {
            RaTestFramePage written;
            auto *phone = written.Add(new RaCGamePhoneFrame, 0, 0, 300, 400);
            written.Add(new MEditBox, 10, 10, 200, 20, phone)->SetControlID(Phone::ID_MY_NUMBER);
            written.Add(new MEditBox, 10, 40, 200, 20, phone)->SetControlID(Phone::ID_DISPLAY);
            // The first ten ids are the digit keys: 67074 to 67081 are 1 to 8, 67088 is 9 and
            // 67090 is 0. Dial holds the same mapping and has to change together with this list.
            for (int32_t id : {67074, 67075, 67076, 67077, 67078, 67079, 67080, 67081, 67088, 67090,
                               int(Phone::ID_CALL), int(Phone::ID_HANG_UP), int(Phone::ID_CLOSE)})
                written.Add(new MButton, 220, 10, 20, 20, phone)->SetControlID(id);
            // 67092 to 67094 are the three tabs, and 67104 to 67109 are the list buttons below
            // them, two for each tab.
            for (int32_t id : {67092, 67093, 67094, 67104, 67105, 67106, 67107, 67108, 67109})
                written.Add(new MRadioButton, 250, 10, 20, 20, phone)->SetControlID(id);
            written.Add(new RaCCallList, 10, 100, 200, 200, phone)->SetControlID(Phone::ID_LIST);
            auto *call = written.Add(new RaCGamePhoneCallPopUp, 0, 0, 80, 120);
            // In order: delete, add a friend, write a memo, block and delete all. The call popup
            // test presses them by these numbers.
            for (int32_t id = 70656; id <= 70660; ++id)
                written.Add(new MButton, 0, 0, 80, 20, call)->SetControlID(id);
            auto *memo = written.Add(new RaCGamePhoneMemoPopUp, 0, 0, 80, 120);
            // In order: reply, delete, add a friend, block and delete all.
            for (int32_t id = 70912; id <= 70916; ++id)
                written.Add(new MButton, 0, 0, 80, 20, memo)->SetControlID(id);
            auto *budi = written.Add(new RaCGamePhoneBudiPopUp, 0, 0, 80, 120);
            for (int32_t id = 71168; id <= 71172; ++id)
                written.Add(new MButton, 0, 0, 80, 20, budi)->SetControlID(id);
            auto *deny = written.Add(new RaCGamePhoneDenyPopUp, 0, 0, 80, 120);
            // In order: unblock, unblock all and a third button that has no action and is disabled
            // in the setup.
            for (int32_t id = 71424; id <= 71426; ++id)
                written.Add(new MButton, 0, 0, 80, 20, deny)->SetControlID(id);
            // The friend windows are on the page because the popups open them and because hiding
            // the phone window closes them. Without them those paths would find no frame.
            auto *newFriend = written.Add(new RaCGameNewFriendFrame, 0, 0, 300, 120);
            written.Add(new RaCNewFriendText, 10, 10, 200, 20, newFriend)->SetControlID(RaCGameNewFriendFrame::ID_NAME);
            written.Add(new RaCNewFriendText, 10, 40, 200, 20, newFriend)
                ->SetControlID(RaCGameNewFriendFrame::ID_PHONE);
            auto *addDeny = written.Add(new RaCGameAddDenyFrame, 0, 0, 300, 120);
            written.Add(new MEditBox, 10, 10, 200, 20, addDeny)->SetControlID(RaCGameAddDenyFrame::ID_FIRST);
            written.Add(new MEditBox, 10, 40, 200, 20, addDeny)->SetControlID(RaCGameAddDenyFrame::ID_SECOND);
            auto *send = written.Add(new RaCGameSendMemoFrame, 0, 0, 320, 240);
            written.Add(new MEditBox, 10, 10, 300, 20, send)->SetControlID(RaCGameSendMemoFrame::ID_RECIPIENT);
            written.Add(new RaCSendMemoText, 10, 40, 300, 140, send)->SetControlID(RaCGameSendMemoFrame::ID_TEXT);
            MFileDescriptorStream file;
            ASSERT_TRUE(
                file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
            ASSERT_GT(static_cast<MIObject *>(written.m_pPage)->Write(&file, 0), 8);
        }
        // Loading creates the frames through the registered class records. This is why the
        // constructor puts the real window classes at the front of the list before it calls
        // LoadPage.
        m_pPage = MLoadPageFile(path.c_str(), nullptr);
        ASSERT_NE(nullptr, m_pPage);
        m_pRoot = RaCFrameRoot::AsRoot(m_pPage->GetFirstChild());
        ASSERT_NE(nullptr, m_pRoot);
        // A recording frame with the id and name of the confirm box. The windows under test find
        // it in the root as they would the real one, and calls on it turn up as
        // "RaCGameError2Frame::" lines.
        m_pBox =
            RaTestAddChild(m_pRoot, new SbTestFrame(RaTestFrameRecord("RaCGameError2Frame", 0x2089200)), 0, 10, 10);
        m_pInvite =
            RaTestAddChild(m_pRoot, new SbTestFrame(RaTestFrameRecord("RaCGameClubInviteFrame", 0x2087064)), 0, 10, 10);
        // Starts hidden, so a test that needs the invite window on the screen shows it itself and
        // can tell that the phone window closed it.
        m_pInvite->Show(false);
        m_pPhone = Frame<RaCGamePhoneFrame>();
        m_pCallPopUp = Frame<RaCGamePhoneCallPopUp>();
        m_pMemoPopUp = Frame<RaCGamePhoneMemoPopUp>();
        m_pBudiPopUp = Frame<RaCGamePhoneBudiPopUp>();
        m_pDenyPopUp = Frame<RaCGamePhoneDenyPopUp>();
        m_pNewFriend = Frame<RaCGameNewFriendFrame>();
        m_pAddDeny = Frame<RaCGameAddDenyFrame>();
        m_pSendMemo = Frame<RaCGameSendMemoFrame>();
        ASSERT_TRUE(m_pPhone && m_pCallPopUp && m_pMemoPopUp && m_pBudiPopUp && m_pDenyPopUp && m_pNewFriend &&
                    m_pAddDeny && m_pSendMemo);
        // Each window is set up while the complete tree is present and then hidden, so a later
        // check that a popup is shown can only succeed if something opened it.
        for (RaCFrameCommon *frame : Frames())
        {
            frame->InitFrame();
            frame->Hide();
        }
        m_pList = m_pPhone->GetList();
        ASSERT_NE(nullptr, m_pList);
        m_pList->SetRowHeight(ROW_HEIGHT);
        // From here on the phone book knows the window and can have it redrawn. The destructor
        // takes the pointer back.
        m_Book.SetPhoneWindow(m_pPhone);
        m_pPhone->Show(true);
    }
    // These are the frames of the classes under test. The confirm box and the invite window are
    // left out since they only record calls and need no InitFrame.
    std::vector<RaCFrameCommon *> Frames()
    {
        return {m_pPhone,     m_pCallPopUp, m_pMemoPopUp, m_pBudiPopUp,
                m_pDenyPopUp, m_pNewFriend, m_pAddDeny,   m_pSendMemo};
    }

    // The chat window shown with its body controller: the up, radio and insert bodies of the tests'
    // harness root, set up, log 0 shown.
    void StartChat()
    {
        // Set before the check, so that a start that fails halfway is still stopped by the
        // destructor.
        m_bChat = true;
        ASSERT_TRUE(StartTestChat(m_Harness.m_Page.GetRoot()));
        Take();
    }
    void StopChat()
    {
        // Makes the call harmless in tests that didn't start the chat, as the destructor runs it
        // for all of them.
        if (!m_bChat)
            return;
        StopTestChat();
        m_bChat = false;
    }
    // Logs 2 to 4 each bound to a session: no phone log is free.
    void FillPhoneLogs()
    {
        // The three phone logs get sessions 902, 903 and 904. A call needs one without a session,
        // so after this both the call button and CallNumber are refused with text 705.
        for (int log = 2; log <= 4; ++log)
            GetChatMgr()->GetLog(log)->BindSession(new RaCChatClubSession, 900 + log);
        Take();
    }

    // Returns the lines recorded since the last call and empties the record. Tests call it once
    // without looking at the result to drop the noise of their preparation, and again to check
    // what the step itself did.
    Lines Take()
    {
        return m_Harness.TakeAll();
    }
    // Hands the notification straight to the frame, without going through the mouse. Neither the
    // button's enabled state nor the frame's visibility is consulted, so tests can press a
    // disabled button or one in a hidden popup.
    void Click(RaCFrameCommon *frame, int32_t id)
    {
        frame->OnNotify(frame->FindChildById(id), 0x10000);
    }
    // Takes the characters 0 to 9 only, since each is used as an index into the key table. An
    // empty string presses nothing.
    void Dial(const std::string &digits)
    {
        // Ordered by digit, so the key for 0 stands first although its id is higher than those of
        // the other digits.
        static constexpr int32_t IDS[] = {67090, 67074, 67075, 67076, 67077, 67078, 67079, 67080, 67081, 67088};
        for (char c : digits)
            Click(m_pPhone, IDS[c - '0']);
    }
    // The list's cell of the row: its text (and colour) and its icon, as the kit asks them.
    std::string Cell(int32_t row, uint32_t *colour = nullptr)
    {
        // The text and the colour start with values the list would not give. If "kit" comes back,
        // the list left the cell alone, which differs from a list that wrote an empty string.
        MString text("kit");
        uint32_t shade = 0xFF000000u;
        m_pList->GetCellText(row, RaCCallList::COLUMN_TEXT, &text, &shade);
        if (colour)
            *colour = shade;
        // The return value is a std::string built here, so the characters are copied before the
        // local MString is destroyed.
        return static_cast<const char *>(text);
    }
    int32_t Icon(int32_t row)
    {
        // A start value that is no icon of the list. Getting -100 back means that the list wrote
        // nothing for this row.
        int32_t frame = -100;
        m_pList->GetCellImage(row, RaCCallList::COLUMN_ICON, &frame);
        return frame;
    }
    // The list's point of the row, and the kit's clicks on it.
    POINT RowPoint(int32_t row)
    {
        // Five pixels into the row: row 0 gives y 5 and row 2 gives y 45. The point is relative to
        // the list, not to the window.
        return {5, row * ROW_HEIGHT + 5};
    }
    // The popups open when the right button is released, so the press is not simulated.
    void RightClick(int32_t row)
    {
        const POINT pt = RowPoint(row);
        m_pList->OnRButtonUp(&pt);
    }
    // The press alone selects the row and shows it, so no release follows.
    void LeftClick(int32_t row)
    {
        const POINT pt = RowPoint(row);
        m_pList->OnLButtonDown(&pt);
    }
    void DoubleClick(int32_t row)
    {
        const POINT pt = RowPoint(row);
        m_pList->OnLButtonDblClk(&pt);
    }
    void ShowKind(int32_t button)
    {
        // Finds the tab a list button belongs to: 67104 and 67105 give tab 0, 67106 and 67107 tab
        // 1, the last two tab 2. The tab is pressed first because only the buttons of the current
        // tab are visible. For 67108 the presses are 67094 and then 67108.
        const int tab = button <= 67105 ? 0 : button <= 67107 ? 1 : 2;
        Click(m_pPhone, 67092 + tab);
        Click(m_pPhone, button);
        Take();
    }
    bool Shown(RaCFrameCommon *frame)
    {
        return frame->IsVisible();
    }

    // Members are destroyed in reverse order of declaration, so the harness, declared first,
    // outlives the engine, the managers and the phone book that are used together with it.
    RaCommerceHarness m_Harness;
    RaRequestEngine m_Engine; // made after the harness's: the one the game reaches
    SbNamedTexts m_Texts;
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaCUIMgr m_UI;
    TestInventory m_Inventory;
    RaCPhoneBook m_Book;
    ScratchDir m_Dir;
    std::unique_ptr<SbClassListScope> m_pClassList;
    MPage *m_pPage = nullptr;
    RaCFrameRoot *m_pRoot = nullptr;
    SbTestFrame *m_pBox = nullptr;
    SbTestFrame *m_pInvite = nullptr;
    RaCGamePhoneFrame *m_pPhone = nullptr;
    RaCCallList *m_pList = nullptr;
    RaCGamePhoneCallPopUp *m_pCallPopUp = nullptr;
    RaCGamePhoneMemoPopUp *m_pMemoPopUp = nullptr;
    RaCGamePhoneBudiPopUp *m_pBudiPopUp = nullptr;
    RaCGamePhoneDenyPopUp *m_pDenyPopUp = nullptr;
    RaCGameNewFriendFrame *m_pNewFriend = nullptr;
    RaCGameAddDenyFrame *m_pAddDeny = nullptr;
    RaCGameSendMemoFrame *m_pSendMemo = nullptr;
    // Remembers whether StartChat ran, so that StopChat undoes it once and otherwise does nothing.
    bool m_bChat = false;
};

TEST_F(RaCGamePhoneFrameTest, SetUpPlacesTheWindowAndShowsTheFirstTab)
{
    EXPECT_EQ(1024 - 300, RaTestPositionOf(m_pPhone).x) << "the screen's top right corner";
    EXPECT_EQ(0, RaTestPositionOf(m_pPhone).y);
    EXPECT_EQ(0, m_pPhone->GetTab());
    EXPECT_EQ(Phone::KIND_CALLS, m_pPhone->GetKind());
    EXPECT_EQ(Phone::STATE_IDLE, m_pPhone->GetState());
    for (int32_t id : {67104, 67105})
        EXPECT_TRUE(m_pPhone->FindChildById(id)->IsVisible()) << id;
    // The list buttons of the other two tabs stay hidden until their tab is pressed.
    for (int32_t id : {67106, 67107, 67108, 67109})
        EXPECT_FALSE(m_pPhone->FindChildById(id)->IsVisible()) << id;
    for (RaCFrameCommon *popup :
         std::initializer_list<RaCFrameCommon *>{m_pCallPopUp, m_pMemoPopUp, m_pBudiPopUp, m_pDenyPopUp})
    {
        EXPECT_EQ(170, popup->GetOrder());
        EXPECT_EQ(8, popup->GetGroup());
    }
    EXPECT_EQ(8, m_pPhone->GetGroup());
    EXPECT_FALSE(m_pDenyPopUp->FindChildById(71426)->IsEnabled()) << "the block-list popup's third button";
    EXPECT_TRUE(m_pDenyPopUp->FindChildById(71425)->IsEnabled());
}

TEST_F(RaCGamePhoneFrameTest, DiallingPlaysEachDigitAndCallChecksTheDigits)
{
    // Each key plays its own sound: digit 1 plays 10, digit 9 plays 18, and 0 comes last with 19.
    // Ten digits are accepted while dialling, as the length is checked when the call button is
    // pressed.
    Dial("1234567890");
    EXPECT_EQ((Lines{"PlayUISound(10)", "PlayUISound(11)", "PlayUISound(12)", "PlayUISound(13)", "PlayUISound(14)",
                     "PlayUISound(15)", "PlayUISound(16)", "PlayUISound(17)", "PlayUISound(18)", "PlayUISound(19)"}),
              Take());
    EXPECT_EQ("1234567890", m_pPhone->GetDisplayText());
    EXPECT_EQ("1234567890", m_pPhone->GetDialDigits());

    // Nine and seven digits lie on either side of the required eight and give text 709. No digits
    // at all has a text of its own, 708.
    const struct
    {
        const char *digits;
        const char *shown;
    } cases[] = {{"123456789", "T709/1"}, {"1234567", "T709/1"}, {"", "T708/1"}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.digits);
        // Two hang-ups reach the idle state from wherever the last case ended: calling goes to the
        // result state, the result state goes to idle, and idle stays. They also clear the digits,
        // so the ten dialled above don't run into the first case.
        m_pPhone->HangUp(0);
        m_pPhone->HangUp(0);
        ASSERT_EQ(Phone::STATE_IDLE, m_pPhone->GetState());
        Dial(c.digits);
        Take();
        Click(m_pPhone, Phone::ID_CALL);
        EXPECT_EQ(c.shown, m_pPhone->GetDisplayText());
        EXPECT_EQ("", m_pPhone->GetDialDigits());
        EXPECT_EQ(Phone::STATE_RESULT, m_pPhone->GetState());
        EXPECT_EQ(Lines{}, Take()) << "nothing sent";
        EXPECT_EQ(c.shown, RaTestText(dynamic_cast<MEditBox *>(m_pPhone->FindChildById(Phone::ID_DISPLAY))));
    }

    // A digit in state 2 starts a new number; one while calling is ignored.
    Dial("5");
    // Leaving the result state clears the display, which is why "5" stands alone there instead of
    // following the old message.
    EXPECT_EQ(Phone::STATE_IDLE, m_pPhone->GetState());
    EXPECT_EQ("5", m_pPhone->GetDisplayText());
    EXPECT_EQ("5", m_pPhone->GetDialDigits());
    // The state is set directly and no request is sent. Going from idle to calling keeps the
    // digits, so "5" is still there to show that the 7 was ignored.
    m_pPhone->SetState(Phone::STATE_CALLING);
    Take();
    Dial("7");
    EXPECT_EQ(Lines{}, Take());
    EXPECT_EQ("5", m_pPhone->GetDialDigits());
}

TEST_F(RaCGamePhoneFrameTest, CallOfAPlayersNumberNeedsTheChatAndAFreePhoneLog)
{
    // The chat not active.
    Dial("12345678");
    Take();
    Click(m_pPhone, Phone::ID_CALL);
    EXPECT_EQ("T706/1", m_pPhone->GetDisplayText());
    EXPECT_EQ(Phone::STATE_RESULT, m_pPhone->GetState());
    EXPECT_EQ(Lines{}, Take());

    StartChat();
    m_pPhone->SetState(Phone::STATE_IDLE);
    Dial("00000000");
    Take();
    Click(m_pPhone, Phone::ID_CALL);
    // Eight zeros pass the length check, but as a number they are 0, which counts as no number.
    // The refusal goes to the chat lines, and the window stays idle.
    EXPECT_EQ((Lines{"RaCChatMgr::AddChatMsgToAllLogs(\"T765/1\", 0xFF0000)"}), Take()) << "nothing sent";
    EXPECT_EQ(Phone::STATE_IDLE, m_pPhone->GetState());

    // The refused number is still dialled and setting idle over idle clears nothing, so the state
    // goes to the result and back to empty the window for the next number.
    m_pPhone->SetState(Phone::STATE_RESULT);
    m_pPhone->SetState(Phone::STATE_IDLE);
    Dial("12345678");
    Take();
    Click(m_pPhone, Phone::ID_CALL);
    EXPECT_EQ((Lines{"PlayUISound(9)", CallTry(12345678)}), Take());
    // The number as it is shown, with its hyphen, followed directly by the calling text.
    EXPECT_EQ("1234-5678T704/1", m_pPhone->GetDisplayText());
    EXPECT_EQ(Phone::STATE_CALLING, m_pPhone->GetState());
    EXPECT_EQ(12345678, m_pPhone->GetCallingNumber());

    // No free phone log.
    m_pPhone->SetState(Phone::STATE_IDLE);
    FillPhoneLogs();
    Dial("12345678");
    Take();
    Click(m_pPhone, Phone::ID_CALL);
    EXPECT_EQ(Lines{}, Take());
    // With the call button the refusal appears in the display and leaves no chat line. CallNumber,
    // tested further down, reports the same refusal in the chat.
    EXPECT_EQ("T705/1", m_pPhone->GetDisplayText());
    EXPECT_EQ(Phone::STATE_RESULT, m_pPhone->GetState());
}

// The chat is not started in this test. Special numbers are handled all the same, so the need for
// an active chat and a free phone log applies to players' numbers.
TEST_F(RaCGamePhoneFrameTest, CallOfASpecialNumberByItsKind)
{
    const std::string special =
        Req<RaCSvrEvent_MSG_GAME_SPECIAL_PHONE_CALL_REQ>([](auto &m) { m.phone = SPECIAL_NOW; });
    // The cases also fix the order of the checks. Outside zone 1 the paid number is refused
    // without a sound, but the money is compared after sound 9: with 300 the confirm box is asked
    // with price and number, with 299 text 2053 goes to the chat. No request for the paid number
    // is sent here, only the question.
    const struct
    {
        const char *name;
        int number;
        int guide;
        int open;
        int zone;
        int64_t money;
        Lines lines;
        const char *shown;
        int state;
    } cases[] = {
        {"kind 1", SPECIAL_NOW, 0, 0, 1, PRICE, {"PlayUISound(9)", special}, "", Phone::STATE_RESULT},
        {"kind 1, guide board", SPECIAL_NOW, 1, 0, 1, PRICE, {}, "T707/1", Phone::STATE_RESULT},
        {"kind 1, text window", SPECIAL_NOW, 0, 3, 1, PRICE, {}, "T707/1", Phone::STATE_RESULT},
        {"kind 2 outside the field",
         SPECIAL_PAID,
         0,
         0,
         2,
         PRICE,
         {"RaCChatMgr::AddChatMsgToAllLogs(\"T2052/1\", 0xFF0000)"},
         "",
         Phone::STATE_IDLE},
        {"kind 2 with the price",
         SPECIAL_PAID,
         0,
         0,
         1,
         PRICE,
         {"PlayUISound(9)", "RaCGameError2Frame::AskSpecialCall(RaCGameError2Frame, 300, 2000)"},
         "",
         Phone::STATE_IDLE},
        {"kind 2 short of it",
         SPECIAL_PAID,
         0,
         0,
         1,
         PRICE - 1,
         {"PlayUISound(9)", "RaCChatMgr::AddChatMsgToAllLogs(\"T2053/1\", 0xFF0000)"},
         "",
         Phone::STATE_IDLE},
        {"another kind", SPECIAL_ODD, 0, 0, 1, PRICE, {}, "", Phone::STATE_IDLE},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Goes through the result state because idle set over idle changes nothing. The real
        // change clears the display and the digits of the case before.
        m_pPhone->SetState(Phone::STATE_RESULT);
        m_pPhone->SetState(Phone::STATE_IDLE);
        SetGameDetail(DETAIL_GUIDE, c.guide);
        SetGameDetail(DETAIL_OPEN, c.open);
        SetZoneType(c.zone);
        m_Inventory.SetMoney(c.money);
        // The digits are put in directly rather than pressed, so the case depends on Call alone
        // and not on the keys.
        m_pPhone->SetDialDigits(FormatPhoneDigits(c.number).c_str());
        Take();
        m_pPhone->Call();
        EXPECT_EQ(c.lines, Take());
        EXPECT_EQ(c.shown, m_pPhone->GetDisplayText());
        EXPECT_EQ(c.state, m_pPhone->GetState());
        // The number is remembered in each of these cases, also where the call was refused or its
        // kind has no action.
        EXPECT_EQ(c.number, m_pPhone->GetSpecialNumber()) << "the friends process asks for it";
    }
}

TEST_F(RaCGamePhoneFrameTest, HangUpByStateAndOrigin)
{
    // The cancel message carries the number being called, which is why the calling cases start
    // from a real CallNumber.
    const std::string cancel =
        Req<RaCSvrEvent_MSG_COMM_CALL_CANCEL_NTF>([](auto &m) { m.remotePhone = STRANGER_PHONE; });
    StartChat();
    // A hang-up by the player while calling plays a sound, tells the server and shows text 755 in
    // the result state. One from the server does none of that and returns straight to idle, since
    // the other side already knows. In the remaining states either origin just clears the window.
    const struct
    {
        int state;
        int fromServer;
        Lines lines;
        const char *shown;
        int after;
    } cases[] = {
        {Phone::STATE_CALLING, 0, {"PlayUISound(3)", cancel}, "T755/1", Phone::STATE_RESULT},
        {Phone::STATE_CALLING, 1, {}, "", Phone::STATE_IDLE},
        {Phone::STATE_IDLE, 0, {}, "", Phone::STATE_IDLE},
        {Phone::STATE_RESULT, 0, {}, "", Phone::STATE_IDLE},
        {Phone::STATE_RESULT, 1, {}, "", Phone::STATE_IDLE},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.state) + " from " + std::to_string(c.fromServer));
        // Reaches a cleared idle state from whatever the last case left, without sending anything.
        m_pPhone->SetState(Phone::STATE_RESULT);
        m_pPhone->SetState(Phone::STATE_IDLE);
        // SetState alone would enter the calling state without a number, and the expected cancel
        // request needs one.
        if (c.state == Phone::STATE_CALLING)
            m_pPhone->CallNumber(STRANGER_PHONE);
        else
            m_pPhone->SetState(c.state);
        m_pPhone->SetDisplayText("shown");
        m_pPhone->SetState(c.state); // SetDisplayText leaves state 2
        // Has to come after the state is set again, because going from idle to the result state
        // empties the digits. Set earlier, they would be gone before HangUp could be seen clearing
        // them.
        m_pPhone->SetDialDigits("123");
        Take();
        m_pPhone->HangUp(c.fromServer);
        EXPECT_EQ(c.lines, Take());
        EXPECT_EQ(c.after, m_pPhone->GetState());
        EXPECT_EQ(c.shown, m_pPhone->GetDisplayText());
        EXPECT_EQ("", m_pPhone->GetDialDigits());
        EXPECT_EQ(-1, m_pPhone->GetCallingNumber()) << "no number is called after a hang-up";
    }
    // The button is the player's hang-up.
    m_pPhone->CallNumber(STRANGER_PHONE);
    Take();
    Click(m_pPhone, Phone::ID_HANG_UP);
    EXPECT_EQ((Lines{"PlayUISound(3)", cancel}), Take());
}

TEST_F(RaCGamePhoneFrameTest, SetStateForgetsAndClearsByTransition)
{
    // Entering the result state keeps the display, so a message can stay readable, but empties the
    // digits. Entering idle from another state empties both, and entering the calling state keeps
    // both.
    const struct
    {
        int from;
        int to;
        const char *shown;
        const char *digits;
    } cases[] = {
        {Phone::STATE_CALLING, Phone::STATE_RESULT, "shown", ""},
        {Phone::STATE_CALLING, Phone::STATE_IDLE, "", ""},
        {Phone::STATE_RESULT, Phone::STATE_IDLE, "", ""},
        {Phone::STATE_IDLE, Phone::STATE_RESULT, "shown", ""},
        {Phone::STATE_IDLE, Phone::STATE_CALLING, "shown", "123"},
        {Phone::STATE_IDLE, Phone::STATE_IDLE, "shown", "123"}, // no change: nothing cleared
    };
    // CallNumber needs the active chat. Without it the cases that start from the calling state
    // would end in the result state instead.
    StartChat();
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        m_pPhone->SetState(Phone::STATE_RESULT);
        m_pPhone->SetState(Phone::STATE_IDLE);
        if (c.from == Phone::STATE_CALLING)
            m_pPhone->CallNumber(STRANGER_PHONE);
        else
            m_pPhone->SetState(c.from);
        m_pPhone->SetDisplayText("shown");
        m_pPhone->SetState(c.from);
        // The digits go in after the state is restored, so that what is checked below is the
        // effect of the last SetState alone.
        m_pPhone->SetDialDigits("123");
        m_pPhone->SetState(c.to);
        EXPECT_EQ(c.shown, m_pPhone->GetDisplayText());
        EXPECT_EQ(c.digits, m_pPhone->GetDialDigits());
        if (c.from == Phone::STATE_CALLING)
        {
            EXPECT_EQ(-1, m_pPhone->GetCallingNumber()) << "leaving state 1 forgets the number";
        }
    }
}

TEST_F(RaCGamePhoneFrameTest, ListRowsPerKind)
{
    // The limit is raised so that five friends can be stored, and then lowered to three. The book
    // keeps all five, and the list has to cut them off itself.
    m_Book.SetListLimits(10, 5);
    for (int i = 0; i < 3; ++i)
        m_Book.AddFriend(Friend(600 + i, 600 + i, u"More", 0));
    ASSERT_EQ(5, m_Book.GetFriendCount());
    m_Book.SetListLimits(10, 3);
    // Calls and memos have twenty rows even though nothing was added, special numbers have one row
    // for each entry, and friends and the block list take their limits of 3 and 10. A row can
    // therefore exist without a record behind it.
    const struct
    {
        int32_t button;
        int kind;
        int rows;
    } cases[] = {{67104, Phone::KIND_CALLS, 20}, {67105, Phone::KIND_SPECIAL, 3}, {67107, Phone::KIND_MEMOS, 20},
                 {67106, Phone::KIND_MEMOS, 20}, {67108, Phone::KIND_FRIENDS, 3}, {67109, Phone::KIND_DENY, 10}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.button);
        ShowKind(c.button);
        EXPECT_EQ(c.kind, m_pPhone->GetKind()) << "the memo sub-tab 67106 shows the memo list too";
        EXPECT_EQ(c.rows, m_pList->GetRowCount());
    }
    // Friends beyond the limit are not listed; an unknown limit lists none.
    ShowKind(67108);
    // Each new friend goes first, so the order is 602, 601, 600 and then Pal and Dozer. Row 2 is
    // friend 600, the last one within the limit.
    EXPECT_EQ("More(0000-0600)", Cell(2));
    EXPECT_EQ("empty", Cell(3)) << "the fourth friend is beyond the limit of three";
    EXPECT_EQ(-100, Icon(3));
    m_Book.SetListLimits(10, -1);
    m_pPhone->Refresh(); // the phone book's redraw row, filled at the plug-in level
    EXPECT_EQ(0, m_pList->GetRowCount());
    EXPECT_EQ("empty", Cell(0));

    // The memo sub-tab 67106 checks the first memo button.
    ShowKind(67106);
    // Both memo buttons lead to the same list, so the check mark moves to 67107 even when 67106
    // was pressed.
    EXPECT_TRUE(dynamic_cast<MRadioButton *>(m_pPhone->FindChildById(67107))->GetCheck());
    EXPECT_FALSE(dynamic_cast<MRadioButton *>(m_pPhone->FindChildById(67106))->GetCheck());
}

TEST_F(RaCGamePhoneFrameTest, CellsByKind)
{
    // Indexed by the kind of call: kind 0 shows icon 2, kind 1 icon 1, and kinds 2 to 4 show 5, 4
    // and 3.
    const int icons[] = {2, 1, 5, 4, 3};
    // Counts down because each new record goes to the front of the list, so in the end row 0 holds
    // kind 0 and row 4 kind 4. The records share one name and phone, and only the first carries a
    // friend's id. The name in row 0 and the number in row 1 thus show that the id decides.
    for (int kind = 4; kind >= 0; --kind)
        m_Book.AddCallRecord(CallRecord(kind, 10 + kind, kind == 0 ? PAL : STRANGER, STRANGER_PHONE, u"Caller"));
    ShowKind(67104);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(icons[row], Icon(row)) << "call kind " << row;
    EXPECT_EQ("Caller", Cell(0)) << "a friend's record by its name";
    EXPECT_EQ("5555-6666", Cell(1));
    EXPECT_EQ("empty", Cell(5));
    EXPECT_EQ(-100, Icon(5)) << "past the end the kit's frame stays";

    ShowKind(67105);
    EXPECT_EQ("Fortune", Cell(0));
    EXPECT_EQ(0, Icon(0));
    // A missing special number gives an empty string, where the other lists write "empty" in a row
    // without a record.
    EXPECT_EQ("", Cell(3));

    // The last memo added comes first: Pal is row 0, Someone row 1 and the memo with phone 0 row
    // 2.
    m_Book.AddSavedMemo(Memo(1, STRANGER, 0, u"Anon", u"who"));
    m_Book.AddSavedMemo(Memo(2, STRANGER, STRANGER_PHONE, u"Someone", u"hi"));
    m_Book.AddSavedMemo(Memo(3, PAL, PAL_PHONE, u"Pal", u"yo"));
    ShowKind(67107);
    uint32_t colour = 0;
    EXPECT_EQ("Pal", Cell(0, &colour));
    EXPECT_EQ(0xFF000000u, colour);
    EXPECT_EQ("5555-6666", Cell(1));
    EXPECT_EQ("T766/1", Cell(2, &colour)) << "a memo from no number";
    // The memo without a number is drawn in red, while the others keep the black the kit passed
    // in.
    EXPECT_EQ(0xFFFF0000u, colour);
    EXPECT_EQ(6, Icon(0)) << "7 minus the saved byte";
    EXPECT_EQ("empty", Cell(3));

    ShowKind(67108);
    EXPECT_EQ("Pal(1111-2222)", Cell(0));
    EXPECT_EQ("Dozer(0000-0042)", Cell(1));
    EXPECT_EQ(8, Icon(0)) << "on line";
    EXPECT_EQ(9, Icon(1)) << "off line";
    EXPECT_EQ("empty", Cell(2));

    m_Book.AddDenyRecord(CallRecord(0, 90, BLOCKED, BLOCKED_PHONE, u"Pest"));
    ShowKind(67109);
    // The record's name is not used here: a blocked player who is no friend is listed by number.
    EXPECT_EQ("7777-8888", Cell(0));
    EXPECT_EQ(3, Icon(0));
    EXPECT_EQ("empty", Cell(1));
    // Cell asks for the text column only, so this asks for the icon column's text directly and
    // expects it untouched.
    EXPECT_EQ("kit", [&] {
        MString text("kit");
        uint32_t shade = 0;
        m_pList->GetCellText(0, RaCCallList::COLUMN_ICON, &text, &shade);
        return std::string(static_cast<const char *>(text));
    }()) << "the icon column keeps the kit's text";
}

TEST_F(RaCGamePhoneFrameTest, RowClickShowsTheRowAndDoubleClickCallsIt)
{
    StartChat();
    m_Book.AddCallRecord(CallRecord(1, 10, STRANGER, STRANGER_PHONE));
    ShowKind(67104);
    // A click fills both the display and the digits, so the call button could then dial the row.
    // No request goes out until the double click.
    LeftClick(0);
    EXPECT_EQ("5555-6666", m_pPhone->GetDisplayText());
    EXPECT_EQ("55556666", m_pPhone->GetDialDigits());
    EXPECT_EQ(0, m_pList->GetCurSel());
    Take();
    DoubleClick(0);
    EXPECT_EQ((Lines{"PlayUISound(9)", CallTry(STRANGER_PHONE)}), Take());
    EXPECT_EQ(Phone::STATE_CALLING, m_pPhone->GetState());
    // Nothing more while calling.
    m_Book.AddSavedMemo(Memo(3, PAL, PAL_PHONE, u"Pal", u"see you"));
    ShowKind(67107);
    LeftClick(0);
    // While a call is being made the click on the memo changes nothing, and the display still
    // holds the number and calling text of the call.
    EXPECT_EQ("5555-6666T704/1", m_pPhone->GetDisplayText());

    // The hang-up as from the server ends the call without a request, which makes the next click
    // on the same row count.
    m_pPhone->HangUp(1);
    LeftClick(0);
    EXPECT_EQ("see you", m_pPhone->GetDisplayText()) << "a memo shows its text";
    EXPECT_EQ("11112222", m_pPhone->GetDialDigits()) << "and takes the sender's phone";

    // The block list shows nothing on a click; the double click there calls nobody.
    m_Book.AddDenyRecord(CallRecord(0, 90, BLOCKED, BLOCKED_PHONE));
    ShowKind(67109);
    // Puts a known text in the display. If it is still there after both clicks, neither of them
    // wrote to the window.
    m_pPhone->SetDisplayText("before");
    LeftClick(0);
    DoubleClick(0);
    EXPECT_EQ("before", m_pPhone->GetDisplayText());
    EXPECT_EQ(Lines{}, Take());
}

TEST_F(RaCGamePhoneFrameTest, RecipientModeHandsTheRowToTheShopAndLocksTheButtons)
{
    StartChat();
    // In this mode the phone window serves to pick a friend for the shop. A double click gives the
    // row's phone to the shop instead of calling it, so the window stays idle and no request is
    // sent.
    m_pPhone->SetRecipientMode(1);
    ShowKind(67108);
    DoubleClick(0);
    EXPECT_EQ((Lines{"RaCGlintItemShopMgr::SetFriend(ptr, 11112222)"}), Take());
    EXPECT_EQ(Phone::STATE_IDLE, m_pPhone->GetState());
    ShowKind(67105);
    DoubleClick(0);
    EXPECT_EQ(Lines{}, Take()) << "a special number is no recipient";

    Dial("12345678");
    Take();
    // The number is complete and the chat is active, so the call button would normally send a
    // request. The mode alone stops it, and the close and hang-up buttons with it.
    for (int32_t id : {int(Phone::ID_CLOSE), int(Phone::ID_CALL), int(Phone::ID_HANG_UP)})
        Click(m_pPhone, id);
    EXPECT_EQ(Lines{}, Take());
    EXPECT_EQ(Phone::STATE_IDLE, m_pPhone->GetState());
    ShowKind(67108);
    RightClick(0);
    EXPECT_FALSE(Shown(m_pBudiPopUp)) << "no popup in recipient mode";

    m_pPhone->SetRecipientMode(0);
    Take();
    Click(m_pPhone, Phone::ID_CLOSE);
    // Closing goes through the main menu's selection. The window does not simply hide itself.
    EXPECT_EQ((Lines{"RaCGameMainMenuFrame::SelectMenu(6, 1)"}), Take());
}

TEST_F(RaCGamePhoneFrameTest, RightClickOpensTheKindsPopupAtThePointer)
{
    // One record for each list that has a popup. The friends list already has Pal in row 0.
    m_Book.AddCallRecord(CallRecord(1, 10, STRANGER, STRANGER_PHONE));
    m_Book.AddSavedMemo(Memo(3, PAL, PAL_PHONE, u"Pal", u"yo"));
    m_Book.AddDenyRecord(CallRecord(0, 90, BLOCKED, BLOCKED_PHONE));
    const struct
    {
        int32_t button;
        RaCFrameCommon *popup;
    } cases[] = {{67104, m_pCallPopUp}, {67107, m_pMemoPopUp}, {67108, m_pBudiPopUp}, {67109, m_pDenyPopUp}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.button);
        ShowKind(c.button);
        RightClick(0);
        EXPECT_TRUE(Shown(c.popup));
        // The list at (10, 100) in the window at (724, 0), the pointer at (5, 5) in the list.
        EXPECT_EQ(724 + 10 + 5, RaTestPositionOf(c.popup).x);
        EXPECT_EQ(100 + 5, RaTestPositionOf(c.popup).y);
        // The popup of the case before has to be closed by now, so no more than one is open at a
        // time.
        for (const auto &other : cases)
        {
            if (other.popup != c.popup)
            {
                EXPECT_FALSE(Shown(other.popup));
            }
        }
    }
    // A popup keeps its record after it is closed, so the friend popup still answers with Pal
    // although the block-list popup was opened after it.
    EXPECT_EQ(BLOCKED, m_pDenyPopUp->GetRecord()->idChar);
    ASSERT_NE(nullptr, m_pBudiPopUp->GetRecord());
    EXPECT_EQ(PAL, m_pBudiPopUp->GetRecord()->idChar);
    // Outside a row, and a click elsewhere, close them.
    const POINT below = {5, 20 * ROW_HEIGHT + 5};
    // The point has y 405, far below the ten rows of the block list, so it belongs to no row and
    // the open popup is closed.
    m_pList->OnRButtonUp(&below);
    EXPECT_FALSE(Shown(m_pDenyPopUp));
    ShowKind(67105);
    RightClick(0);
    for (const auto &c : cases)
        EXPECT_FALSE(Shown(c.popup)) << "special numbers have no popup";
    ShowKind(67109);
    RightClick(0);
    const POINT pt = {1, 1};
    // A press on the window itself, away from the list, has the same effect.
    m_pPhone->OnLButtonDown(&pt);
    EXPECT_FALSE(Shown(m_pDenyPopUp));
}

TEST_F(RaCGamePhoneFrameTest, HidingReturnsToIdleAndClosesTheWindowsAround)
{
    StartChat();
    // A call is under way when the window is hidden. The lines expected after Hide contain no
    // cancel request, so hiding returns to idle without telling the server.
    m_pPhone->CallNumber(STRANGER_PHONE);
    ShowKind(67108);
    RightClick(0);
    m_pNewFriend->OpenNewFriend();
    m_pSendMemo->OpenSendMemo(PAL_PHONE);
    m_pAddDeny->Show(true);
    m_pInvite->Show(true);
    Take();
    m_pPhone->Hide();
    // The keep flag is asked before the invite window is touched. The recorded call answers 0
    // unless told otherwise, so here the window is hidden.
    EXPECT_EQ((Lines{"RaCGameClubInviteFrame::GetKeepFlag(RaCGameClubInviteFrame)", "RaCGameClubInviteFrame::Hide()"}),
              Take());
    EXPECT_EQ(Phone::STATE_IDLE, m_pPhone->GetState());
    for (RaCFrameCommon *frame :
         std::initializer_list<RaCFrameCommon *>{m_pBudiPopUp, m_pNewFriend, m_pSendMemo, m_pAddDeny, m_pInvite})
        EXPECT_FALSE(Shown(frame));

    // Showing clears the invite window's keep flag; the flag set keeps it at the next hiding.
    m_pInvite->Show(true);
    m_pPhone->Show(true);
    EXPECT_EQ((Lines{"RaCGameClubInviteFrame::SetKeepFlag(RaCGameClubInviteFrame, 0)"}), Take());
    // With the answer 1 the flag is still read, but the Hide call is missing from the lines and
    // the invite window stays on the screen.
    m_Harness.m_Calls.Answer("RaCGameClubInviteFrame::GetKeepFlag", 1);
    m_pPhone->Hide();
    EXPECT_EQ((Lines{"RaCGameClubInviteFrame::GetKeepFlag(RaCGameClubInviteFrame)"}), Take());
    EXPECT_TRUE(Shown(m_pInvite));
}

TEST_F(RaCGamePhoneFrameTest, CallPopUpButtons)
{
    m_Book.AddDenyRecord(CallRecord(0, 90, BLOCKED, BLOCKED_PHONE));
    const SBMSG::CALL_INFO pal = CallRecord(0, 11, PAL, PAL_PHONE);
    const SBMSG::CALL_INFO blocked = CallRecord(0, 12, BLOCKED, BLOCKED_PHONE);
    // The id is split for the delete question: 0x100000013 has the low half 0x13, which is 19, and
    // the high half 1. The expected line therefore ends in "19, 1".
    const SBMSG::CALL_INFO stranger = CallRecord(1, 0x100000013LL, STRANGER, STRANGER_PHONE);
    // The records go into the book as well as into the popup, because the popup looks for its
    // record there and does nothing when it is gone.
    for (const SBMSG::CALL_INFO &record : {pal, blocked, stranger})
        m_Book.AddCallRecord(record);
    const auto confirm = [](const std::string &what) { return "RaCGameError2Frame::" + what; };
    // The book holds two friends, so a limit of 3 leaves room and 2 is full. The block list holds
    // one entry before the fill, so 9 more reach its limit of 10. Where the action would change
    // nothing, adding a friend or blocking a blocked player, the popup stays open without a
    // message. Each refusal with a message closes it.
    const struct
    {
        const char *name;
        const SBMSG::CALL_INFO *record;
        int32_t button;
        int friendLimit;
        int denyFill; // more block-list records before the press
        Lines lines;
        bool open;
    } cases[] = {
        {"add a friend", &pal, 70657, 3, 0, {}, true},
        {"add a blocked caller",
         &blocked,
         70657,
         3,
         0,
         {"RaCChatMgr::AddChatMsgToAllLogs(\"T730/1\", 0xFF0000)"},
         false},
        {"add with room",
         &stranger,
         70657,
         3,
         0,
         {confirm("SetCharId(RaCGameError2Frame, 503)"), confirm("ShowError(RaCGameError2Frame, 15)")},
         false},
        {"add when full", &stranger, 70657, 2, 0, {"RaCChatMgr::AddChatMsgToAllLogs(\"T728/1\", 0xFF0000)"}, false},
        {"block a blocked caller", &blocked, 70659, 3, 0, {}, true},
        {"block a friend", &pal, 70659, 3, 0, {"RaCChatMgr::AddChatMsgToAllLogs(\"T742/1\", 0xFF0000)"}, false},
        {"block with room",
         &stranger,
         70659,
         3,
         0,
         {confirm("SetCharId(RaCGameError2Frame, 503)"), confirm("SetIntArg(RaCGameError2Frame, 55556666)"),
          confirm("ShowError(RaCGameError2Frame, 16)")},
         false},
        {"block when full", &stranger, 70659, 3, 9, {"RaCChatMgr::AddChatMsgToAllLogs(\"T743/1\", 0xFF0000)"}, false},
        {"delete", &stranger, 70656, 3, 0, {confirm("AskDeleteCallInfo(RaCGameError2Frame, 19, 1)")}, false},
        {"delete all", &stranger, 70660, 3, 0, {confirm("ShowError(RaCGameError2Frame, 21)")}, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Book.SetListLimits(10, c.friendLimit);
        // Rebuilds the block list for each case, so that its length is one plus the fill and not
        // the sum of the earlier cases.
        m_Book.ClearDenyRecords();
        m_Book.AddDenyRecord(CallRecord(0, 90, BLOCKED, BLOCKED_PHONE));
        for (int i = 0; i < c.denyFill; ++i)
            m_Book.AddDenyRecord(CallRecord(0, 91 + i, 700 + i, 700 + i));
        m_pCallPopUp->PopUpAt(0, 0);
        m_pCallPopUp->SetRecord(*c.record);
        Take();
        Click(m_pCallPopUp, c.button);
        EXPECT_EQ(c.lines, Take());
        EXPECT_EQ(c.open, Shown(m_pCallPopUp));
    }
    // The memo button opens the writing window for the record's phone.
    m_pCallPopUp->PopUpAt(0, 0);
    m_pCallPopUp->SetRecord(stranger);
    Click(m_pCallPopUp, 70658);
    EXPECT_TRUE(Shown(m_pSendMemo));
    // The writing window gets the phone of the popup's record as its target.
    EXPECT_EQ(STRANGER_PHONE, m_pSendMemo->GetTarget());
    EXPECT_FALSE(Shown(m_pCallPopUp));
    // Delete all of an empty list closes without a box.
    m_Book.ClearCallRecords();
    m_pCallPopUp->PopUpAt(0, 0);
    Take();
    Click(m_pCallPopUp, 70660);
    EXPECT_EQ(Lines{}, Take());
    EXPECT_FALSE(Shown(m_pCallPopUp));
}

TEST_F(RaCGamePhoneFrameTest, CallPopUpKeepsItsOwnRecordWhileTheListMoves)
{
    // The id 0x500000007 is 7 in the low half and 5 in the high half, the two numbers expected in
    // the delete question.
    m_Book.AddCallRecord(CallRecord(1, 0x500000007LL, STRANGER, STRANGER_PHONE));
    ShowKind(67104);
    RightClick(0);
    ASSERT_TRUE(Shown(m_pCallPopUp));
    // The server's new record comes first: row 0 is now another record.
    m_Book.AddCallRecord(CallRecord(2, 99, PAL, PAL_PHONE));
    Take();
    Click(m_pCallPopUp, RaCGamePhoneCallPopUp::ID_DELETE);
    // Deletes the record the popup was opened for. Had it gone by the row, the question would name
    // record 99, which is now in row 0.
    EXPECT_EQ((Lines{"RaCGameError2Frame::AskDeleteCallInfo(RaCGameError2Frame, 7, 5)"}), Take());

    // Its record gone, the popup sends nothing and closes.
    RightClick(1);
    // Takes the id in the same two halves, low and then high. RightClick(1) opened the popup on
    // this record, which the newer one has pushed down to row 1.
    m_Book.RemoveCallRecord(7, 5);
    Take();
    Click(m_pCallPopUp, RaCGamePhoneCallPopUp::ID_ADD_FRIEND);
    EXPECT_EQ(Lines{}, Take());
    EXPECT_FALSE(Shown(m_pCallPopUp));
}

TEST_F(RaCGamePhoneFrameTest, MemoPopUpButtons)
{
    // Phone 0 means that the sender gave no number. The id 0x200000001 splits into 1 and 2 for the
    // delete question.
    const SBMSG::MEMO_INFO anon = Memo(0x200000001LL, STRANGER, 0, u"Anon", u"?");
    const SBMSG::MEMO_INFO known = Memo(5, STRANGER, STRANGER_PHONE, u"Known", u"!");
    m_Book.AddSavedMemo(anon);
    m_Book.AddSavedMemo(known);
    const std::string noNumber = "RaCChatMgr::AddChatMsgToAllLogs(\"T765/1\", 0xFF0000)";
    // Replying, adding and blocking need a number, so without one they put text 765 in the chat
    // and leave the popup open. Deleting needs only the memo's id and works for this memo too.
    const struct
    {
        const char *name;
        const SBMSG::MEMO_INFO *record;
        int32_t button;
        Lines lines;
        bool open;
    } cases[] = {
        {"reply without a number", &anon, 70912, {noNumber}, true},
        {"add without a number", &anon, 70914, {noNumber}, true},
        {"block without a number", &anon, 70915, {noNumber}, true},
        {"delete", &anon, 70913, {"RaCGameError2Frame::AskDeleteMemo(RaCGameError2Frame, 1, 2)"}, false},
        {"add with a number",
         &known,
         70914,
         {"RaCGameError2Frame::SetCharId(RaCGameError2Frame, 503)",
          "RaCGameError2Frame::ShowError(RaCGameError2Frame, 15)"},
         false},
        {"delete all", &known, 70916, {"RaCGameError2Frame::ShowError(RaCGameError2Frame, 22)"}, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pMemoPopUp->PopUpAt(0, 0);
        m_pMemoPopUp->SetRecord(*c.record);
        Take();
        Click(m_pMemoPopUp, c.button);
        EXPECT_EQ(c.lines, Take());
        EXPECT_EQ(c.open, Shown(m_pMemoPopUp));
    }
    m_pMemoPopUp->PopUpAt(0, 0);
    m_pMemoPopUp->SetRecord(known);
    Click(m_pMemoPopUp, 70912);
    EXPECT_TRUE(Shown(m_pSendMemo));
    EXPECT_EQ(STRANGER_PHONE, m_pSendMemo->GetTarget());
    m_Book.ClearSavedMemos();
    m_pMemoPopUp->PopUpAt(0, 0);
    Take();
    Click(m_pMemoPopUp, 70916);
    EXPECT_EQ(Lines{}, Take()) << "delete all of an empty memo box asks nothing";
    EXPECT_FALSE(Shown(m_pMemoPopUp));
}

TEST_F(RaCGamePhoneFrameTest, FriendPopUpCallsNewFriendAndDelete)
{
    StartChat();
    m_pBudiPopUp->PopUpAt(0, 0);
    // Row 0 is Pal, since the last friend added stands first. The popup keeps the record through
    // the next two openings, which don't set it again.
    m_pBudiPopUp->SetRecord(*m_Book.GetFriend(0));
    Take();
    Click(m_pBudiPopUp, RaCGamePhoneBudiPopUp::ID_CALL);
    EXPECT_EQ((Lines{"PlayUISound(9)", CallTry(PAL_PHONE)}), Take());
    // A call from the popup also writes the number and the calling text into the display.
    // CallFriend, tested on its own further down, leaves the display as it was.
    EXPECT_EQ("1111-2222T704/1", m_pPhone->GetDisplayText());
    EXPECT_FALSE(Shown(m_pBudiPopUp));

    m_pBudiPopUp->PopUpAt(0, 0);
    Click(m_pBudiPopUp, RaCGamePhoneBudiPopUp::ID_DELETE);
    EXPECT_EQ((Lines{"RaCGameError2Frame::SetCharId(RaCGameError2Frame, 501)",
                     "RaCGameError2Frame::ShowError(RaCGameError2Frame, 19)"}),
              Take());
    m_pBudiPopUp->PopUpAt(0, 0);
    Click(m_pBudiPopUp, RaCGamePhoneBudiPopUp::ID_MEMO);
    EXPECT_EQ(PAL_PHONE, m_pSendMemo->GetTarget());

    // The new-friend window opens empty, with or without a friend.
    m_pNewFriend->Hide();
    // Friend 999 is not in the book, so this is the state after a friend was removed while the
    // popup still held the record.
    m_pBudiPopUp->SetRecord(Friend(999, 1, u"Gone", 1));
    Click(m_pBudiPopUp, RaCGamePhoneBudiPopUp::ID_NEW_FRIEND);
    EXPECT_TRUE(Shown(m_pNewFriend));
    Take();
    // A friend who left the list: nothing is asked.
    m_pBudiPopUp->PopUpAt(0, 0);
    Click(m_pBudiPopUp, RaCGamePhoneBudiPopUp::ID_DELETE);
    // The popup looks the friend up again when delete is pressed, so no question about a player
    // who is not on the list reaches the confirm box.
    EXPECT_EQ(Lines{}, Take());
    EXPECT_FALSE(Shown(m_pBudiPopUp));
}

TEST_F(RaCGamePhoneFrameTest, FriendRecallNeedsTheItemAndAnOnLineFriend)
{
    const std::string recall = "RaCGameError2Frame::ShowError(RaCGameError2Frame, 25)";
    // 0x9C3F is 39999, one above the type of the other consumable that is refused. The last case
    // adds a high byte: 0x3009C3F without its top byte is 0x009C3F again, so the type is compared
    // without that byte. An item of the right type is not enough, as Dozer is off line and gives
    // text 738.
    const struct
    {
        const char *name;
        int idChar;
        int32_t item; // a consumable's type, 0 none
        Lines lines;
        int detail;
    } cases[] = {
        {"no recall item", PAL, 0, {"RaCChatMgr::AddChatMsgToAllLogs(\"T734/1\", 0xFF0000)"}, 0},
        {"another consumable", PAL, 39998, {"RaCChatMgr::AddChatMsgToAllLogs(\"T734/1\", 0xFF0000)"}, 0},
        {"off line", DOZER, 0x9C3F, {"RaCChatMgr::AddChatMsgToAllLogs(\"T738/1\", 0xFF0000)"}, 0},
        {"on line",
         PAL,
         0x9C3F,
         {"RaCGameError2Frame::SetCharId(RaCGameError2Frame, 501)", recall, "Send(-7, 77, 298, 0, 0, 0)"},
         3},
        {"on line, the type's high byte set",
         PAL,
         0x3009C3F,
         {"RaCGameError2Frame::SetCharId(RaCGameError2Frame, 501)", recall, "Send(-7, 77, 298, 0, 0, 0)"},
         3},
    };
    // The value 77 is there to be recognised: it turns up as the second argument of the recorded
    // Send.
    SetGameDetail(0, 77);
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Inventory.Clear();
        if (c.item)
            m_Inventory.PutConsumable(c.item);
        // A successful recall leaves 3 in this detail, so it is cleared before each case.
        // Otherwise a later check for 3 could pass on the value of an earlier case.
        SetGameDetail(DETAIL_OPEN, 0);
        m_pBudiPopUp->PopUpAt(0, 0);
        // The friend is found by id rather than by row, so the table doesn't depend on the order
        // of the friends.
        m_pBudiPopUp->SetRecord(*m_Book.GetFriend(m_Book.FindFriendIndex(c.idChar)));
        Take();
        Click(m_pBudiPopUp, RaCGamePhoneBudiPopUp::ID_RECALL);
        EXPECT_EQ(c.lines, Take());
        EXPECT_EQ(c.detail, GetGameDetail(DETAIL_OPEN));
        EXPECT_FALSE(Shown(m_pBudiPopUp));
    }
    // Put back here because the destructor clears details 7, 14 and 9 but not detail 0.
    SetGameDetail(0, 0);
}

TEST_F(RaCGamePhoneFrameTest, DenyPopUpButtons)
{
    m_Book.AddDenyRecord(CallRecord(0, 90, BLOCKED, BLOCKED_PHONE));
    m_pDenyPopUp->PopUpAt(0, 0);
    m_pDenyPopUp->SetRecord(*m_Book.GetDenyRecord(0));
    Take();
    Click(m_pDenyPopUp, RaCGamePhoneDenyPopUp::ID_UNBLOCK);
    EXPECT_EQ((Lines{"RaCGameError2Frame::SetCharId(RaCGameError2Frame, 504)",
                     "RaCGameError2Frame::ShowError(RaCGameError2Frame, 20)"}),
              Take());
    EXPECT_FALSE(Shown(m_pDenyPopUp));
    m_pDenyPopUp->PopUpAt(0, 0);
    Click(m_pDenyPopUp, RaCGamePhoneDenyPopUp::ID_UNBLOCK_ALL);
    EXPECT_EQ((Lines{"RaCGameError2Frame::ShowError(RaCGameError2Frame, 24)"}), Take());
    m_pDenyPopUp->PopUpAt(0, 0);
    // This button is disabled by the setup. Click sends the notification all the same, which shows
    // that the popup itself has no action for it.
    Click(m_pDenyPopUp, RaCGamePhoneDenyPopUp::ID_NONE);
    EXPECT_TRUE(Shown(m_pDenyPopUp)) << "the third button has no action";
    EXPECT_EQ(Lines{}, Take());
    m_Book.ClearDenyRecords();
    Take();
    // The popup is still open from the press before, so its closing here comes from this button,
    // even though the list is empty.
    Click(m_pDenyPopUp, RaCGamePhoneDenyPopUp::ID_UNBLOCK_ALL);
    EXPECT_EQ(Lines{}, Take()) << "an empty block list asks nothing";
    EXPECT_FALSE(Shown(m_pDenyPopUp));
}

TEST_F(RaCGamePhoneFrameTest, CallNumberAndCallFriendLeaveTheDisplay)
{
    m_pPhone->SetDisplayText("kept");
    // These two ways of calling don't write to the display, so a refusal goes to the chat as text
    // 706 where the call button would show it in the window.
    m_pPhone->CallFriend(0);
    EXPECT_EQ((Lines{"RaCChatMgr::AddChatMsgToAllLogs(\"T706/1\", 0xFF0000)"}), Take()) << "the chat not active";
    EXPECT_EQ(Phone::STATE_RESULT, m_pPhone->GetState());
    StartChat();
    // Writing the display also leaves the result state that the refused call ended in, so the next
    // call starts from idle.
    m_pPhone->SetDisplayText("kept");
    m_pPhone->CallFriend(1);
    EXPECT_EQ((Lines{"PlayUISound(9)", CallTry(DOZER_PHONE)}), Take()) << "the friend's phone";
    EXPECT_EQ("kept", m_pPhone->GetDisplayText());
    // The argument was the row in the friends list: row 1 is Dozer, whose phone is 42.
    EXPECT_EQ(DOZER_PHONE, m_pPhone->GetCallingNumber());
    m_pPhone->HangUp(1);
    m_pPhone->CallFriend(7);
    EXPECT_EQ(Lines{}, Take()) << "no such friend";
    FillPhoneLogs();
    m_pPhone->CallNumber(STRANGER_PHONE);
    EXPECT_EQ((Lines{"RaCChatMgr::AddChatMsgToAllLogs(\"T705/1\", 0xFF0000)"}), Take());
    EXPECT_EQ(Phone::STATE_RESULT, m_pPhone->GetState());
}

TEST_F(RaCGamePhoneFrameTest, HoverFollowsThePointerWithinTheRows)
{
    m_Book.AddCallRecord(CallRecord(1, 10, STRANGER, STRANGER_PHONE));
    // The block list is empty here, yet its ten rows can be hovered. The pointer is matched to
    // rows and not to records.
    ShowKind(67109); // ten rows
    // The cases form one path of the pointer, so their order matters. The last hovered row changes
    // only when the hovered row does: going from 2 to 9 leaves 2 as the last, and leaving the list
    // leaves 9. In the third case y is 199, the bottom pixel of row 9.
    const struct
    {
        POINT pt;
        int32_t hovered;
        int32_t last;
    } cases[] = {
        {{5, 2 * ROW_HEIGHT + 1}, 2, -1},
        {{5, 2 * ROW_HEIGHT + 9}, 2, -1}, // the same row: nothing changes
        {{5, 9 * ROW_HEIGHT + 19}, 9, 2},
        {{500, 5}, -1, 9}, // outside the list
    };
    for (const auto &c : cases)
    {
        m_pList->OnMouseMove(&c.pt, 0);
        EXPECT_EQ(c.hovered, m_pList->GetHoveredRow()) << c.pt.x << ", " << c.pt.y;
        EXPECT_EQ(c.last, m_pList->GetLastHoveredRow()) << c.pt.x << ", " << c.pt.y;
    }
}

TEST_F(RaCGamePhoneFrameTest, PhoneBookForgetsTheWindowAtTheUnload)
{
    ASSERT_EQ(m_pPhone, m_Book.GetPhoneWindow());
    // The window takes itself out of the phone book when it is finished, so the book doesn't keep
    // a pointer to a frame that is about to be unloaded.
    m_pPhone->FinishFrame();
    EXPECT_EQ(nullptr, m_Book.GetPhoneWindow());
}
} // namespace
