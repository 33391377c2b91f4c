// The event coupon window on a page of the tests: the entry notice's events built through the
// received message class, pictures from the UI texture table's ledger, the notice box through the
// recorded call rows, requests as bytes through the recording server object (-8) and the own
// avatar's coupon flag through its game-call entry, set by the test.
#include "RaCGameNPCCouponFrame.h"

#include "ListCoupon.h"
#include "RaCGameConfigMgr.h"
#include "RaCSvrRequestSender.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaUIElementTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "KoCIRD.h"
#include "MButton.h"
#include "MRenderer.h"
#include "MEditBox.h"
#include "MStatic.h"
#include "MString.h"
#include "QxCObject.h"
#include "SbMsgGame.h"
#include "TestSupport/MRecordingRenderer.h"
#include "TestSupport/RecordingServerEngine.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
using Coupon = RaCGameNPCCouponFrame;
using Lines = std::vector<std::string>;
using Events = WQMsgList<SBMSG::EVENT_INFO>;

enum : int32_t
{
    // The id the submit request must carry, checked against the recorded request; the exit notice
    // is a request of its own with id 31210.
    COUPON_INPUT = 31211,
};

// At file scope because the lambda that reads it is stored in a plain function pointer, and a
// lambda with captures does not convert to one. SetUp puts it back to 1, so a test that blocks
// coupon entry does not affect the next.
int g_Flag = 1;

// Clears the whole fixed field, then copies at most N units. A text shorter than N ends in zeros;
// a text of N units or more fills the field and leaves no terminator, which is how the tests below
// make a name and a description without an end.
template <size_t N> void Put(char16_t (&field)[N], const std::u16string &text)
{
    std::memset(field, 0, sizeof field);
    for (size_t i = 0; i < N && i < text.size(); ++i)
        field[i] = text[i];
}

// Builds one event as the entry notice carries it. The dates are fixed and given as day, month,
// year, so the start {5, 3, 2007} must appear in the list as 2007/3/5.
SBMSG::EVENT_INFO Event(int32_t id, const std::u16string &name, const std::u16string &picture,
                        const std::u16string &desc = u"")
{
    SBMSG::EVENT_INFO event = {};
    event.eventSN = id;
    event.startDay = {5, 3, 2007};
    event.endDay = {30, 11, 2008};
    Put(event.name, name);
    Put(event.imageFile, picture);
    Put(event.desc, desc);
    return event;
}

class RaCouponFrameTest : public ::testing::Test
{
  protected:
    // Builds the surroundings before the window: screen size, picture ledger, flag entry and
    // avatar first, then the frame with its controls, and InitFrame last, when the names and ids
    // are already set.
    void SetUp() override
    {
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1025);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 769);
        // Just these two files exist in the ledger, so an event whose picture is "missing" takes
        // the failed-load path.
        m_Table.AddFile("EventCoupon\\first.bmp", 128, 128);
        m_Table.AddFile("EventCoupon\\second.bmp", 128, 128);
        m_Engine.SetUITexDB(&m_Table);
        g_Flag = 1;
        // The call table is global and outlives the test, so the previous entry is kept here and
        // put back in TearDown.
        m_OldGet = g_RaGameCalls.pfnGetEventCouponFlag;
        g_RaGameCalls.pfnGetEventCouponFlag = [](QxIObject *) { return g_Flag; };
        m_Avatar = m_Engine.Add(new QxCObject);
        SetGameDetail(0, m_Avatar);

        // The notice box stands on the page under the name the result rows are recorded with;
        // destroying it later gives the case where no box is there.
        m_pError =
            m_Page.AddFrame("RaCGameError1Frame", 0, 0, 100, 50, RaTestFrameRecord("RaCGameError1Frame", 0x2089100));
        m_pFrame = m_Page.Add(new Coupon, 0, 0, 301, 201);
        MIBase2D *frame = m_pFrame;
        m_pList = Named(m_Page.Add(new ListCoupon, 10, 10, 200, 80, frame), "coupon_event_popup_list");
        m_pExplan = Named(m_Page.Add(new MEditBox, 10, 100, 200, 40, frame), "coupon_event_popup_explan");
        const int32_t ids[] = {Coupon::ID_NUMBER_1, Coupon::ID_NUMBER_2, Coupon::ID_NUMBER_3, Coupon::ID_NUMBER_4};
        for (int i = 0; i < 4; ++i)
        {
            // The four boxes stand 50 apart, at x = 10, 60, 110 and 160, and carry both a control
            // id and a name ending in 01 to 04.
            m_pNumbers[i] = m_Page.Add(new MEditBox, 10 + 50 * i, 150, 40, 20, frame);
            m_pNumbers[i]->SetControlID(ids[i]);
            m_pNumbers[i]->SetName(("coupon_event_popup_number_0" + std::to_string(i + 1)).c_str());
        }
        m_pPicture = Named(m_Page.Add(new MStatic, 160, 20, 128, 128, frame), "coupon_event_popup_image_episode");
        m_pAccept = Named(m_Page.Add(new MButton, 100, 175, 50, 20, frame), "coupon_event_popup_button_accept");
        m_pAccept->SetControlID(Coupon::ID_ACCEPT);
        m_pCancel = Named(m_Page.Add(new MButton, 160, 175, 50, 20, frame), "coupon_event_popup_button_cancel");
        m_pCancel->SetControlID(Coupon::ID_CANCEL);
        // This button gets a control id but no name, so the window can tell it from the others by
        // ID_LEAVE alone.
        m_pLeave = m_Page.Add(new MButton, 280, 2, 16, 16, frame);
        m_pLeave->SetControlID(Coupon::ID_LEAVE);
        // Added without the frame as its parent: an outside control that can hold the focus while
        // the Tab handling is tried.
        m_pOther = m_Page.Add(new MEditBox, 0, 0, 10, 10);
        m_pFrame->InitFrame();
        // Drops what the set-up itself recorded, so a test's counts start from zero.
        Clear();
    }
    // Undoes the global settings: the call entry, the avatar detail and the texture table pointer.
    // The table is a member of the fixture, so the engine must not keep its address after the
    // fixture is gone.
    void TearDown() override
    {
        g_RaGameCalls.pfnGetEventCouponFlag = m_OldGet;
        SetGameDetail(0, 0);
        m_Engine.SetUITexDB(nullptr);
    }
    // Names a control and returns it with its own type, so that adding, naming and storing fit in
    // one expression.
    template <class T> static T *Named(T *control, const char *name)
    {
        control->SetName(name);
        return control;
    }
    // Empties the three logs together: recorded call rows, posted messages and server requests.
    // Tests call it after a step whose own traffic must not be counted.
    void Clear()
    {
        m_UI.Take();
        m_Engine.m_Messages.clear();
        m_Server.m_Requests.clear();
    }
    // Passes the events through the received message's own vector, as the game does. That message
    // ends with this function, so whatever the window needs later, such as the description shown
    // on choosing, must be its own copy.
    void Show(std::initializer_list<SBMSG::EVENT_INFO> events)
    {
        SbReceived<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_ENTER_NTF> wire;
        for (const SBMSG::EVENT_INFO &event : events)
            wire->vecEvent.push_back(event);
        m_pFrame->ShowCoupons(wire->vecEvent);
    }
    void Type(const char *a, const char *b, const char *c, const char *d)
    {
        const char *texts[] = {a, b, c, d};
        for (int i = 0; i < 4; ++i)
            m_pNumbers[i]->SetText(texts[i]);
    }
    // The text starts empty, so a row past the last event reads as "" here.
    std::string Cell(int row, int column)
    {
        MString text;
        m_pList->GetCellText(row, column, &text, nullptr);
        return static_cast<const char *>(text);
    }
    MIBase2D *Focus()
    {
        MIPageContext *context = m_Page.Context();
        return context ? context->GetFocus() : nullptr;
    }
    // The four boxes are expected to open and close together. A box that differs from the first
    // fails the running test, and the first box's state is returned.
    bool NumbersEnabled()
    {
        const bool first = m_pNumbers[0]->IsEnabled();
        for (MEditBox *box : m_pNumbers)
            EXPECT_EQ(first, box->IsEnabled());
        return first;
    }
    // Counts the posted messages with this number whose sender and receiver are both -7; the
    // comparison adds 1 or 0 for each recorded call. The same number posted between other objects
    // does not count.
    int Posted(int msg)
    {
        int count = 0;
        for (const RaMsgCall &call : m_Engine.m_Messages)
            count += call.msg == msg && call.sender == -7 && call.receiver == -7;
        return count;
    }

    // Declaration order matters: m_Server is built from m_Engine's server pointer and so must
    // follow it, and since members are destroyed in reverse, m_Page with its window goes before
    // the picture table and the engine.
    SbUIProcessHarness m_UI;
    RecordingServerEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaLedgerUITextureDB m_Table;
    RaTestFramePage m_Page;
    int (*m_OldGet)(QxIObject *) = nullptr;
    int m_Avatar = 0;

    RaTestFrame *m_pError = nullptr;
    Coupon *m_pFrame = nullptr;
    ListCoupon *m_pList = nullptr;
    MEditBox *m_pExplan = nullptr;
    MEditBox *m_pNumbers[4] = {};
    MStatic *m_pPicture = nullptr;
    MButton *m_pAccept = nullptr;
    MButton *m_pCancel = nullptr;
    MButton *m_pLeave = nullptr;
    MEditBox *m_pOther = nullptr;
};

TEST_F(RaCouponFrameTest, TheSetUpCentresTheWindowAndWaitsForAnEvent)
{
    // (1025 / 2 - 301 / 2, 769 / 2 - 201 / 2), each half rounded down.
    EXPECT_EQ(362, RaTestPositionOf(m_pFrame).x);
    // In numbers: 512 - 150 = 362 across and 384 - 100 = 284 down.
    EXPECT_EQ(284, RaTestPositionOf(m_pFrame).y);
    EXPECT_FALSE(NumbersEnabled());
    EXPECT_FALSE(m_pAccept->IsEnabled());
    EXPECT_TRUE(m_pCancel->IsEnabled());
    EXPECT_EQ(Coupon::NO_EVENT, m_pFrame->GetSelected());
}

TEST_F(RaCouponFrameTest, TheEventsFillTheListAndEachPictureIsLoadedOnce)
{
    // A name of 25 double-byte characters without its end is cut to 48 bytes, whole characters.
    Show({Event(7, std::u16string(25, u'\uAC00'), u"first"), Event(8, u"Spring", u"missing")});
    EXPECT_TRUE(m_pFrame->IsVisible());
    ASSERT_EQ(2, m_pList->GetRowCount());
    // The 25 characters would take 50 bytes. The expected text is 24 pairs, 48 bytes, so a cut in
    // the middle of a pair would show as a stray lead byte at the end.
    std::string ga;
    for (int i = 0; i < 24; ++i)
        ga += "\xb0\xa1"; // the syllable ga
    EXPECT_EQ(ga, Cell(0, 0));
    EXPECT_EQ("2007/3/5", Cell(0, 1));
    EXPECT_EQ("2008/11/30", Cell(0, 2));
    EXPECT_EQ("Spring", Cell(1, 0));
    EXPECT_EQ("", Cell(2, 0)) << "no row past the events";
    // The load log has the missing file too, once: a failed load is asked for but not repeated.
    // Held, checked next, lists just the pictures that were really obtained and not yet given
    // back.
    EXPECT_EQ((std::vector<std::string>{"EventCoupon\\first.bmp 128 128 20", "EventCoupon\\missing.bmp 128 128 20"}),
              m_Table.loads);
    // A multiset keeps duplicates, so a picture taken twice and released once would still show
    // here.
    EXPECT_EQ((std::multiset<std::string>{"EventCoupon\\first.bmp"}), m_Table.Held());
    // The pictures run parallel to the events. A failed load keeps its place with 0, otherwise
    // later events would show their neighbour's picture.
    EXPECT_EQ(0, m_pFrame->GetPictures()[1]) << "an event without its picture";
    // Showing the list already puts the focus on the first number box, although the boxes stay
    // disabled until an event is chosen.
    EXPECT_EQ(static_cast<MIBase2D *>(m_pNumbers[0]), Focus());

    // A second list gives the first one's pictures back.
    Show({Event(9, u"Summer", u"second")});
    EXPECT_EQ((std::multiset<std::string>{"EventCoupon\\second.bmp"}), m_Table.Held());
    m_pFrame->CloseCoupon();
    EXPECT_TRUE(m_Table.Held().empty());
    EXPECT_FALSE(m_pFrame->IsVisible());
    // One request in total: showing the window twice sent nothing, and closing it sent the exit
    // notice once.
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    EXPECT_EQ(31210, m_Server.m_Requests[0].id) << "the exit notice";
}

TEST_F(RaCouponFrameTest, DestroyingTheWindowGivesThePicturesBack)
{
    Show({Event(7, u"Spring", u"first"), Event(8, u"Summer", u"second")});
    EXPECT_EQ(2u, m_Table.Held().size());
    // Destroy is called without CloseCoupon, so the window has to release its pictures on this way
    // out as well, while the engine still knows the table.
    m_pFrame->Destroy();
    EXPECT_TRUE(m_Table.Held().empty());
}

TEST_F(RaCouponFrameTest, ChoosingAnEventOpensTheBoxesAndShowsItsDescription)
{
    Show({Event(7, u"Spring", u"first", u"Enter<br>the number"), Event(8, u"Summer", u"second")});
    EXPECT_FALSE(NumbersEnabled());
    m_pFrame->SelectCoupon(-1);
    EXPECT_FALSE(NumbersEnabled());
    EXPECT_EQ("", RaTestText(m_pExplan));
    // With two events the valid indexes are 0 and 1, so 2 is the first one past the end. It must
    // leave the window with no choice rather than read beyond the list.
    m_pFrame->SelectCoupon(2);
    EXPECT_EQ(Coupon::NO_EVENT, m_pFrame->GetSelected()) << "past the events";
    EXPECT_FALSE(NumbersEnabled());

    // Chosen through the list control this time, so the way from the list's selection to the
    // window's SelectCoupon is covered too. The <br> in the description becomes a line break in
    // the edit box.
    m_pList->SelectRow(0);
    EXPECT_EQ(0, m_pFrame->GetSelected());
    EXPECT_TRUE(NumbersEnabled());
    EXPECT_EQ("Enter\r\nthe number", RaTestText(m_pExplan));

    // A description of 257 units without its end is cut to 512 bytes.
    Show({Event(9, u"Long", u"first", std::u16string(257, u'\uAC00'))});
    EXPECT_EQ(Coupon::NO_EVENT, m_pFrame->GetSelected()) << "a new list chooses none";
    EXPECT_FALSE(NumbersEnabled());
    EXPECT_EQ("", RaTestText(m_pExplan));
    m_pFrame->SelectCoupon(0);
    // 257 characters would take 514 bytes in the double-byte text; 512 bytes are 256 whole
    // characters.
    EXPECT_EQ(512u, RaTestText(m_pExplan).size());
}

TEST_F(RaCouponFrameTest, TheAcceptButtonFollowsTheBoxesTheFlagAndTheChoice)
{
    Show({Event(7, u"Spring", u"first")});
    // Starting from the one full case, the next four rows each spoil one condition: a box of
    // three, a box of five, the flag at 0, no event chosen. The last row has the flag at 0 but no
    // avatar to ask, and the button is enabled.
    const struct
    {
        const char *texts[4];
        int flag;
        bool chosen;
        bool avatar;
        bool enabled;
    } cases[] = {
        {{"ABCD", "EFGH", "IJKL", "MNOP"}, 1, true, true, true},
        {{"ABCD", "EFGH", "IJKL", "MNO"}, 1, true, true, false},
        {{"ABCD", "EFGH", "IJKL", "MNOPQ"}, 1, true, true, false},
        {{"ABCD", "EFGH", "IJKL", "MNOP"}, 0, true, true, false},
        {{"ABCD", "EFGH", "IJKL", "MNOP"}, 1, false, true, false},
        {{"ABCD", "EFGH", "IJKL", "MNOP"}, 0, true, false, true}, // no avatar object counts as set
    };
    for (const auto &c : cases)
    {
        // Showing the list again clears the previous case's choice, so the unchosen row really
        // starts without an event.
        Show({Event(7, u"Spring", u"first")});
        if (c.chosen)
            m_pFrame->SelectCoupon(0);
        Type(c.texts[0], c.texts[1], c.texts[2], c.texts[3]);
        g_Flag = c.flag;
        SetGameDetail(0, c.avatar ? m_Avatar : 0);
        // Called by hand because the flag and the avatar change outside the window, which is not
        // told about it.
        m_pFrame->UpdateAcceptButton();
        EXPECT_EQ(c.enabled, m_pAccept->IsEnabled()) << c.texts[3] << " flag " << c.flag << " chosen " << c.chosen;
    }
}

TEST_F(RaCouponFrameTest, TheSubmitSendsTheFirstSixteenCharactersOnce)
{
    Show({Event(7, u"Spring", u"first"), Event(0x1234, u"Summer", u"second")});
    Type("ABCD", "EFGH", "IJKL", "MNOP");
    // The refusals come one at a time: no event, a short box, the flag at 0, no avatar. Before
    // each the earlier obstacle is removed, so an empty request log can be put down to the
    // condition just set.
    m_pFrame->SubmitCoupon();
    EXPECT_TRUE(m_Server.m_Requests.empty()) << "no event chosen";
    m_pFrame->SelectCoupon(1);
    Type("ABCD", "EFGH", "IJK", "MNOP");
    m_pFrame->SubmitCoupon();
    EXPECT_TRUE(m_Server.m_Requests.empty()) << "a box of three";
    g_Flag = 0;
    Type("ABCD", "EFGH", "IJKL", "MNOP");
    m_pFrame->SubmitCoupon();
    EXPECT_TRUE(m_Server.m_Requests.empty()) << "coupon entry blocked";
    g_Flag = 1;
    // Stricter than the button's rule: without an avatar the accept button may be enabled, yet the
    // submit must send nothing.
    SetGameDetail(0, 0);
    m_pFrame->SubmitCoupon();
    EXPECT_TRUE(m_Server.m_Requests.empty()) << "no own avatar";
    SetGameDetail(0, m_Avatar);

    // Seventeen characters are typed. The last box is one too long for the button's rule, but the
    // submit takes it and drops the Q. The call goes through OnNotify, so the link from the accept
    // control to the submit is covered as well.
    Type("ABCD", "EFGH", "IJKL", "MNOPQ");
    m_pFrame->OnNotify(m_pAccept, 0x10000);
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    const RecordedRequest &sent = m_Server.m_Requests[0];
    EXPECT_EQ(COUPON_INPUT, sent.id);
    // 4 bytes of event id and 18 UTF-16 units of 2 bytes: 4 + 36 = 40.
    ASSERT_EQ(40u, sent.body.size());
    int32_t id = 0;
    std::memcpy(&id, sent.body.data(), 4);
    EXPECT_EQ(0x1234, id);
    // Filled with question marks first, so the two zero units at the end are proved to come from
    // the request and not from this buffer.
    std::u16string units(18, u'?');
    std::memcpy(units.data(), sent.body.data() + 4, 36);
    EXPECT_EQ(std::u16string(u"ABCDEFGHIJKLMNOP") + std::u16string(2, u'\0'), units);
    // Both buttons are closed while the answer is awaited, which keeps a second click from sending
    // the same number again.
    EXPECT_FALSE(m_pAccept->IsEnabled());
    EXPECT_FALSE(m_pCancel->IsEnabled());
    // The result gives the cancel button back; the accept button follows its rule again.
    EXPECT_EQ(1, m_pFrame->CheckCouponResult(1, 0));
    EXPECT_TRUE(m_pCancel->IsEnabled());
    // Typed anew because MNOPQ has five characters and would keep the accept button disabled by
    // its own rule.
    Type("ABCD", "EFGH", "IJKL", "MNOP");
    m_pFrame->UpdateAcceptButton();
    EXPECT_TRUE(m_pAccept->IsEnabled());
}

TEST_F(RaCouponFrameTest, EachResultShowsItsNoticeKind)
{
    // The value matters for 50016, where it is handed on to the notice box. The other results map
    // to a fixed notice number, and 77 stands for a result outside the known ones, which gets 45.
    const struct
    {
        int result;
        int value;
        const char *shown;
    } cases[] = {
        {10186, 0, "RaCGameError1Frame::ShowError(RaCGameError1Frame, 46)"},
        {10187, 0, "RaCGameError1Frame::ShowError(RaCGameError1Frame, 47)"},
        {10188, 0, "RaCGameError1Frame::ShowError(RaCGameError1Frame, 48)"},
        {50016, 3, "RaCGameError1Frame::ShowCouponResult(RaCGameError1Frame, 3)"},
        {50017, 0, "RaCGameError1Frame::ShowError(RaCGameError1Frame, 43)"},
        {77, 0, "RaCGameError1Frame::ShowError(RaCGameError1Frame, 45)"},
    };
    // Result 1 is the success: it returns 1 and shows no notice, while the results in the table
    // return 0.
    EXPECT_EQ(1, m_pFrame->CheckCouponResult(1, 0));
    EXPECT_TRUE(m_UI.Take().empty());
    for (const auto &c : cases)
    {
        EXPECT_EQ(0, m_pFrame->CheckCouponResult(c.result, c.value)) << c.result;
        EXPECT_EQ(Lines{c.shown}, m_UI.Take()) << c.result;
    }
    // Without the notice box nothing is shown.
    static_cast<MIBase2D *>(m_pError)->Destroy();
    // The return value does not depend on the box: the result is still reported as 0 when there is
    // nowhere to show it.
    EXPECT_EQ(0, m_pFrame->CheckCouponResult(10186, 0));
    EXPECT_TRUE(m_UI.Take().empty());
}

TEST_F(RaCouponFrameTest, TabCyclesTheNumberBoxesForward)
{
    Show({Event(7, u"Spring", u"first")});
    m_pFrame->SelectCoupon(0);
    EXPECT_EQ(static_cast<MIBase2D *>(m_pNumbers[0]), Focus());
    // The expected order after box 0, with the step from the last box back to the first at the
    // end.
    for (int i : {1, 2, 3, 0})
    {
        m_pFrame->FocusNextNumber();
        EXPECT_EQ(static_cast<MIBase2D *>(m_pNumbers[i]), Focus()) << i;
    }
    m_pOther->SetFocus();
    m_pFrame->FocusNextNumber();
    EXPECT_EQ(static_cast<MIBase2D *>(m_pOther), Focus()) << "focus elsewhere stays";
}

TEST_F(RaCouponFrameTest, BothLeaveButtonsCloseAndPostTheLeave)
{
    for (MButton *button : {m_pCancel, m_pLeave})
    {
        Show({Event(7, u"Spring", u"first")});
        // Showing the window leaves traffic of its own; after this the counts below belong to the
        // leave button alone. The second pass also proves that a closed window can be shown again.
        Clear();
        m_pFrame->OnNotify(button, 0x10000);
        EXPECT_FALSE(m_pFrame->IsVisible());
        EXPECT_TRUE(m_Table.Held().empty());
        EXPECT_EQ(1, Posted(248));
        ASSERT_EQ(1u, m_Server.m_Requests.size());
        EXPECT_EQ(31210, m_Server.m_Requests[0].id);
    }
}

TEST_F(RaCouponFrameTest, TheChosenEventsPictureIsDrawnAtThePicturePlace)
{
    Show({Event(7, u"Spring", u"first"), Event(8, u"Summer", u"missing")});
    // An origin other than zero, so a drawing that forgets to add it lands in the wrong place.
    const POINT origin = {3, 4};
    // Draws into a fresh recorder on each call and keeps the 128 by 128 images, so the drawing of
    // other controls does not disturb the count.
    const auto pictures = [&]() {
        MRecordingRenderer renderer;
        m_pFrame->Draw(&renderer, &origin);
        std::vector<MRecordingRenderer::IMAGEDRAW> found;
        for (const auto &draw : renderer.m_ImageDraws)
            if (draw.width == 128 && draw.height == 128)
                found.push_back(draw);
        return found;
    };
    EXPECT_TRUE(pictures().empty()) << "no event chosen";
    m_pFrame->SelectCoupon(0);
    const auto drawn = pictures();
    ASSERT_EQ(1u, drawn.size());
    // The frame at (362, 284) and the picture control 160 right and 20 down in it.
    EXPECT_EQ(3 + 362 + 160, drawn[0].at.x);
    // In numbers: x is 3 + 362 + 160 = 525 and y is 4 + 284 + 20 = 308.
    EXPECT_EQ(4 + 284 + 20, drawn[0].at.y);
    m_pFrame->SelectCoupon(1);
    EXPECT_TRUE(pictures().empty()) << "an event without a picture";
}

// Through the real UI texture table over the UI archive: each event's picture is looked up by its
// name under "EventCoupon\" there, and the chosen one is drawn at the picture control's place.
TEST(RaCouponFramePictureTest, PicturesComeFromTheUIArchiveAndTheChosenOneIsDrawn)
{
    const int width = 640, height = 480;
    // Pixels of a 24-bit bitmap are stored blue, green, red, so 00 00 FF is red. The length 3 is
    // given because the bytes contain zeros, at which a plain C string would end.
    const std::string red("\x00\x00\xFF", 3), blue("\xFF\x00\x00", 3);
    // Declared before the archive and the library, so it is destroyed after them and the folder
    // outlives whatever reads from it.
    ScratchDir dir;
    KoCIRD archive;
    ASSERT_TRUE(RaMakeUIArchive(dir.Path(),
                                {{"EventCoupon\\first.bmp", TestBmp(128, 128, 24, [&](int, int) { return red; })},
                                 {"EventCoupon\\second.bmp", TestBmp(128, 128, 24, [&](int, int) { return blue; })}},
                                archive));
    RaOffscreenLibrary library(width, height, &archive);
    ASSERT_TRUE(library.Ready());
    RaRealRenderer real(library, width, height);
    MRenderer *renderer = real.Get();
    ASSERT_NE(nullptr, renderer);
    RaCGameConfigMgr options;
    options.SetGameConfig(RAGAMECFG_WIDTH, width);
    options.SetGameConfig(RAGAMECFG_HEIGHT, height);

    RaTestFramePage page;
    Coupon *frame = page.Add(new Coupon, 0, 0, 300, 200);
    // The picture control is the one child added here, so the window must also set up, show and
    // close without its list, boxes and buttons.
    page.Add(new MStatic, 20, 30, 128, 128, frame)->SetName("coupon_event_popup_image_episode");
    // 640 / 2 - 300 / 2 = 170 and 480 / 2 - 200 / 2 = 140; with the control at (20, 30) the
    // picture's corner falls on (190, 170).
    frame->InitFrame(); // at (170, 140)
    Events events;
    for (const char16_t *name : {u"first", u"second", u"missing"})
        events.push_back(Event(1, u"Event", name));
    frame->ShowCoupons(events);
    ASSERT_EQ(3u, frame->GetPictures().size());
    EXPECT_NE(0, frame->GetPictures()[0]);
    EXPECT_NE(0, frame->GetPictures()[1]);
    EXPECT_EQ(0, frame->GetPictures()[2]) << "no such picture in the archive";

    const POINT origin = {0, 0};
    for (int chosen : {1, 0})
    {
        frame->SelectCoupon(chosen);
        // Cleared to black before each drawing, so the second pass cannot succeed on pixels left
        // by the first.
        library.Clear(0xFF000000);
        frame->Draw(renderer, &origin);
        const uint32_t colour = chosen == 1 ? 0x0000FFu : 0xFF0000u;
        // The first and the last pixel inside, (190, 170) and (317, 297), must have the picture's
        // colour, and the neighbours just outside must stay black. This pins both the place and
        // the size of 128.
        EXPECT_EQ(colour, library.Pixel(190, 170)) << chosen;
        EXPECT_EQ(colour, library.Pixel(190 + 127, 170 + 127)) << chosen;
        EXPECT_EQ(0u, library.Pixel(189, 170)) << chosen;
        EXPECT_EQ(0u, library.Pixel(190 + 128, 170 + 128)) << chosen;
    }
    frame->CloseCoupon();
    EXPECT_TRUE(frame->GetPictures().empty());
}
} // namespace
