// The name, birthday and blood type, and phone number steps of character creation on a page of the
// tests, with the login notice box, the real login event process and request sender (the requests
// the server object got are kept with their bytes) and the creation record of the run: the name
// rules and the name check's round trip, the phone box's filter and the phone check, the date rule,
// the pickers and the boxes that open them, and the birthday's confirmation.
#include "RaCAvatarMakeData.h"
#include "RaCFrameRoot.h"
#include "RaCGameAvatarMakeBDAndBTFrame.h"
#include "RaCGameAvatarMakeNameFrame.h"
#include "RaCGameLoginError1Frame.h"
#include "RaCLoginEventProcess.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaSvrEventClasses.h"
#include "RaUIFrameTestUtil.h"
#include "RaWordFilterScope.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RaTestEngine.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbNullSoundMgr.h"
#include "TestSupport/SbNullVane3D3.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbTestFrameRoot.h"
#include "TestSupport/SbUICallRecorder.h"
#include "TestSupport/ScratchDir.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MKitControlClasses.h"
#include "MResource2DInfo.h"
#include "MStatic.h"
#include "MString.h"

#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Base/WinModuleTesting.h"
#include "Platform/Base/WinNlsTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
typedef std::vector<std::string> Lines;
// A request body as raw bytes, so expectations pin the exact layout that goes out and not a
// decoded value.
typedef std::vector<uint8_t> Bytes;

// Both bytes have the high bit set. The phone tests also send this pair split into two single
// bytes and as one two-byte string.
const char GA[] = "\xB0\xA1";         // a Hangul syllable of the system code page, which names allow
const char KANA[] = "\xAA\xA2";       // another double-byte character the name rule allows
const char MIDDLE_DOT[] = "\xA1\xA4"; // a double-byte character the name rule refuses

// Posts and the requests to the server object go into the journal, in order with the UI sounds.
class StepEngine : public RaTestEngine
{
  public:
    using RaTestEngine::PostMsg;
    using RaTestEngine::SendMsg;
    // Posts are recorded and go no further, so a posted message changes no state in these tests.
    // The two pointer-sized values are left out of the journal line. The using declarations above
    // keep the base class's other overloads callable, which these overrides would otherwise hide.
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR, DWORD_PTR) override
    {
        SbUICallNote("Post(" + std::to_string(sender) + ", " + std::to_string(receiver) + ", " + std::to_string(msg) +
                     ", " + std::to_string(param) + ")");
    }
    // Messages are delivered at once, but only to receiver -8 and only while a server object is
    // attached; the rest are answered with 0 and leave no journal line.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (receiver != -8 || !m_pServer)
            return 0;
        // The server object handles the message before the note is written, so by the time
        // "Request(id)" is in the journal the request has already been handled. value1 is read as
        // an event for MSG_SEND alone, since other messages need not carry one there.
        const DWORD_PTR answer = m_pServer->MessageProc(sender, msg, param, value1, value2);
        if (msg == RecordingServerObject::MSG_SEND)
            SbUICallNote("Request(" + std::to_string(reinterpret_cast<RaCSvrEventBase *>(value1)->GetID()) + ")");
        return answer;
    }
    // While this is null, SendMsg answers 0. The fixture passes this member to the constructor of
    // m_Server, so the engine has to be declared before it.
    QxIObject *m_pServer = nullptr;
};

// Builds the expected bytes of a fixed-length UTF-16 text field: exactly `units` units of two
// bytes, whatever the text's length. Units(u"Hero", 13) gives 48 00 65 00 72 00 6F 00 and then 18
// zero bytes, 26 in all. A longer text would be cut at `units`.
Bytes Units(const std::u16string &text, size_t units)
{
    Bytes bytes;
    for (size_t i = 0; i < units; ++i)
    {
        // Past the end of the text the field is padded with zero units.
        const char16_t unit = i < text.size() ? text[i] : u'\0';
        // Low byte first, as the units lie in memory on Windows.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

// The screen holder whose frame root is the page's, so that the process finds the steps.
class PageControl : public RaCControl
{
  public:
    // The root is borrowed: it belongs to the page, which has to outlive this object.
    explicit PageControl(RaCFrameRoot *root)
    {
        m_pFrameRoot = root;
    }
    ~PageControl() override
    {
        // Cleared before the base destructor runs, so that it finds no root to act on.
        m_pFrameRoot = nullptr;
    }
};

// The local date stands at the day given while it lives.
class LocalDate
{
  public:
    // Replaces the local time for the whole process until the destructor runs. Fields not set
    // here, such as the day of the week, stay 0.
    LocalDate(int year, int month, int day)
    {
        SYSTEMTIME t{};
        t.wYear = static_cast<WORD>(year);
        t.wMonth = static_cast<WORD>(month);
        t.wDay = static_cast<WORD>(day);
        t.wHour = 12;
        PlatformSetFakeLocalTime(&t);
    }
    ~LocalDate()
    {
        // Null takes the fake date away and does not bring back an earlier one, so two of these
        // objects should not overlap.
        PlatformSetFakeLocalTime(nullptr);
    }
    // A copy's destructor would end the fake date while the first object still needs it.
    LocalDate(const LocalDate &) = delete;
    LocalDate &operator=(const LocalDate &) = delete;
};

// Holds one page and the services the steps talk to. The Add functions build a frame with its
// controls and store the controls in the members below, where each call replaces the pointers of
// the one before. Tests then drive the frames through direct calls and compare the journal, the
// server's requests, the notice box and the creation record.
class RaCGameAvatarMakeStepsTest : public ::testing::Test
{
  protected:
    // The font and the picture set are registered by name here, so Box and AddBirthday can bind to
    // "Gulim" and "BloodType" later. The creation record is a global that outlives a test, so it
    // is emptied before and after each one.
    RaCGameAvatarMakeStepsTest()
    {
        PlatformUseFakeClock(true);
        MRegisterKitControlClasses();
        m_Engine.InitPools();
        m_Resources->Add(new MTestFont("Gulim"));
        m_Resources->Add(new MTestResource2D("BloodType", 2));
        if (g_AvatarMakeData)
            g_AvatarMakeData->Clear();
    }
    // A destructor's body runs before the members are destroyed, so the record is emptied and the
    // real clock restored while the engine and the page still exist.
    ~RaCGameAvatarMakeStepsTest() override
    {
        if (g_AvatarMakeData)
            g_AvatarMakeData->Clear();
        PlatformUseFakeClock(false);
    }
    // Runs before the fixture's destructor. The context is counted by reference, so the fixture
    // closes it and gives its reference back instead of deleting it; m_Resources is not to be used
    // afterwards.
    void TearDown() override
    {
        m_Resources->CloseContext();
        static_cast<MIPageContext *>(m_Resources)->Release();
    }

    MIBase2D *Root()
    {
        return m_Page.m_pRoot;
    }
    // Puts a frame directly under the page's root with id 0. The type is passed through, so
    // callers keep the concrete frame class.
    template <class T> T *Add(T *frame, int32_t w, int32_t h, int32_t x = 0, int32_t y = 0)
    {
        return RaTestAddChild(Root(), frame, 0, w, h, x, y);
    }
    // Every control made here is 100 by 20. With the default position several of them lie on top
    // of each other, which does no harm as long as a test clicks through Click and not by
    // coordinates.
    template <class T> T *Control(T *control, int32_t id, MObject *parent, int32_t x = 0, int32_t y = 0)
    {
        return RaTestAddChild(RaTestNode(parent), control, id, 100, 20, x, y);
    }
    // An edit box that takes typed text (the tests' font bound).
    template <class T> T *Box(T *box, int32_t id, MObject *parent, int32_t x = 0, int32_t y = 0)
    {
        Control(box, id, parent, x, y);
        // The font is named first and bound afterwards, because Bind is given the resources in
        // which that name is to be found.
        MResourceInfo font;
        font.m_nClassID = 0x01010300;
        font.m_Name = "Gulim";
        box->SetFontInfo(&font);
        static_cast<MIBase2D *>(box)->Bind(m_Resources->GetResources());
        return box;
    }
    // The login notice box with its text and button, set up and hidden.
    RaCGameLoginError1Frame *AddNotice()
    {
        auto *box = Add(new RaCGameLoginError1Frame, 300, 140);
        m_NoticeText = Control(new MEditBox, 28673, box);
        Control(new MButton, RaCGameLoginError1Frame::ID_BUTTON, box);
        // The frame is set up after its text and button are in place.
        box->InitFrame();
        // Hidden from the start, because Notice() takes visibility as the sign that a notice was
        // raised.
        box->Show(false);
        return box;
    }
    // The notice box's text when it shows, else "".
    std::string Notice()
    {
        // Reading a notice uses it up: the box is hidden and emptied, so a second call gives ""
        // unless another notice came in between. This lets a test check several refusals in a row.
        auto *box = dynamic_cast<RaCGameLoginError1Frame *>(
            static_cast<RaCFrameRoot *>(Root())->FindFrame(&RaCGameLoginError1Frame::s_Class));
        // Also covers the rounds after the box was destroyed, when m_NoticeText no longer refers
        // to a live control and must not be read.
        if (!box || !box->IsVisible())
            return "";
        std::string text = RaTestText(m_NoticeText);
        box->Show(false);
        m_NoticeText->SetText("");
        return text;
    }
    RaCGameAvatarMakeNameFrame *AddName()
    {
        // The odd position (5, 6) makes it visible whether a step was moved or left where it was.
        auto *frame = Add(new RaCGameAvatarMakeNameFrame, 300, 120, 5, 6);
        m_NameBox = Box(new RaCGameCreateNameEditBox, 38401, frame);
        // A second edit box beside the name box, used to show that emptying and read-only reach
        // more than the name.
        m_Other = Box(new MEditBox, 38404, frame);
        m_NameOk = Control(new MButton, 38402, frame);
        m_NameCancel = Control(new MButton, 38403, frame);
        return frame;
    }
    RaCGameAvatarMakePhoneNumFrame *AddPhone()
    {
        auto *frame = Add(new RaCGameAvatarMakePhoneNumFrame, 300, 120, 5, 6);
        m_PhoneBox = Box(new RaCGamePhoneEditBox, 38658, frame);
        m_PhoneOk = Control(new MButton, 38659, frame);
        return frame;
    }
    // The birthday step at (200, 300) with the boxes at (20, 40) and (120, 40), the four pictures
    // (two states each, at 20 + 50 i, 80) and OK; the month picker 100 high, the day picker 150.
    RaCGameAvatarMakeBDAndBTFrame *AddBirthday(bool withPickers = true)
    {
        // Positions matter in this frame, since some tests press at coordinates. A control's place
        // on the screen is the frame's plus its own: the month box at 200 + 20, 300 + 40 is at
        // (220, 340).
        auto *frame = Add(new RaCGameAvatarMakeBDAndBTFrame, 300, 200, 200, 300);
        m_Month = Box(new RaCGameMonthEditBox, 38145, frame, 20, 40);
        m_Day = Box(new RaCGameDayEditBox, 38146, frame, 120, 40);
        // The school test builds the step once per row, so the pictures of the destroyed frame are
        // dropped. m_DayButtons is only appended to, which suits one call with pickers per test.
        m_Pictures.clear();
        for (int i = 0; i < 4; ++i)
        {
            // The ids run from 38147 to 38150. A picture is 40 wide and the step is 50, so there
            // is a gap of 10 between neighbours; the third covers x from 120 to 159.
            auto *picture = RaTestAddChild(RaTestNode(frame), new MStatic, 38147 + i, 40, 40, 20 + 50 * i, 80);
            MResource2DInfo image;
            image.m_nClassID = 0x01010200;
            image.m_Name = "BloodType";
            picture->SetImageInfo(&image);
            m_Pictures.push_back(picture);
        }
        m_BirthdayOk = Control(new MButton, 38151, frame, 100, 150);
        // Binding comes after the children exist and have their image names, so the pictures get
        // the images whose state PictureStates reads.
        RaTestNode(frame)->Bind(m_Resources->GetResources());
        if (withPickers)
        {
            // The pickers are children of the page and not of the step, so their positions can be
            // compared directly with screen positions.
            m_MonthPicker = Add(new RaCGameAvatarMakeBirthMonth, 200, 100);
            for (int v = 1; v <= 12; ++v)
                Control(new MButton, RaPickerId(0x13500, v), m_MonthPicker);
            m_DayPicker = Add(new RaCGameAvatarMakeBirthDay, 200, 150);
            // Kept in order, so the button for day v is at index v - 1.
            for (int v = 1; v <= 31; ++v)
                m_DayButtons.push_back(Control(new MButton, RaPickerId(0x13400, v), m_DayPicker));
            // Both pickers are set up with their buttons in place and then hidden, so a picker
            // that is visible later was opened by the test or by a click.
            m_MonthPicker->InitFrame();
            m_DayPicker->InitFrame();
            m_MonthPicker->Show(false);
            m_DayPicker->Show(false);
        }
        return frame;
    }
    Lines Take()
    {
        // Reading empties the journal, so each expectation covers just what happened since the
        // last call. Sounds, posts and requests share it, which makes their order testable too.
        Lines lines = m_Calls.Lines();
        m_Calls.Clear();
        return lines;
    }
    static void Click(MIBase2D *control, RaCFrameCommon *frame)
    {
        // Hands the frame the notification directly, with no hit test and no look at whether the
        // control is enabled. When a test expects a click to be refused, the frame itself has to
        // refuse it.
        frame->OnNotify(control, 0x10000);
    }
    static void Type(MEditBox *box, const std::string &bytes)
    {
        // One call per byte, so a double-byte character arrives as two separate single bytes.
        for (char c : bytes)
            box->OnText(nullptr, 0, &c, 1);
    }
    // Which of the 31 day buttons are enabled, as the days that are.
    int EnabledDays() const
    {
        // The result is a count and does not tell which days are off, so the tests look at single
        // buttons as well.
        int n = 0;
        for (MButton *button : m_DayButtons)
            n += RaTestNode(button)->IsEnabled() ? 1 : 0;
        return n;
    }
    std::vector<int> PictureStates() const
    {
        // One picture state per blood type, in order: 1 for the chosen one and 0 for the others.
        // Type 2 gives {0, 0, 1, 0}.
        std::vector<int> states;
        for (MStatic *picture : m_Pictures)
            states.push_back(picture->GetImage()->GetFrame());
        return states;
    }
    static bool ReadOnly(MEditBox *box)
    {
        return box->IsReadOnly();
    }

    // Members are built in this order and destroyed in reverse. The engine comes first because the
    // server object is built on it, and the page comes after the process because its frames hold
    // the process as their listener.
    StepEngine m_Engine;
    SbUICallRecorder m_Calls;
    DebugCapture m_Log;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCLoginEventProcess m_Process;
    // The texts the login notices show. The kinds met in these tests map as follows: kind 3 to
    // text 404, kind 5 to 406, kind 7 to 408 and kind 8 to 405, so a kind 5 notice reads "T406/1".
    SbNamedTexts m_Texts{{401, 0}, {402, 0}, {403, 0}, {404, 0}, {405, 0}, {406, 0},
                         {407, 0}, {408, 0}, {409, 0}, {410, 0}, {411, 0}};
    // A raw pointer because its life is governed by its reference count; TearDown releases it.
    MTestResourceContext *m_Resources = new MTestResourceContext;
    SbTestFrameRoot m_Holder; // the screen holder of the page's frame root
    RaTestFramePage m_Page;   // a page, so that the frames can take the keyboard focus
    MEditBox *m_NoticeText = nullptr;
    RaCGameCreateNameEditBox *m_NameBox = nullptr;
    MEditBox *m_Other = nullptr;
    MButton *m_NameOk = nullptr;
    MButton *m_NameCancel = nullptr;
    RaCGamePhoneEditBox *m_PhoneBox = nullptr;
    MButton *m_PhoneOk = nullptr;
    RaCGameMonthEditBox *m_Month = nullptr;
    RaCGameDayEditBox *m_Day = nullptr;
    std::vector<MStatic *> m_Pictures;
    MButton *m_BirthdayOk = nullptr;
    RaCGameAvatarMakeBirthMonth *m_MonthPicker = nullptr;
    RaCGameAvatarMakeBirthDay *m_DayPicker = nullptr;
    std::vector<MButton *> m_DayButtons;
};

// ---- the name -----------------------------------------------------------------------------------

TEST_F(RaCGameAvatarMakeStepsTest, CheckNameKeepsTheLengthTheCharactersAndTheWordFilter)
{
    RaWordFilterScope filter;
    // If the word were not in the list, the last two rows would fail for a reason that has nothing
    // to do with CheckName, so the test stops here with the log.
    ASSERT_TRUE(filter.m_pMgr->HasFilteredWord("badword")) << m_Log.Text();
    // Twelve characters but 24 bytes each. They pass only if the length rule counts characters and
    // not bytes.
    std::string twelveGa;
    std::string twelveKana;
    for (int i = 0; i < 12; ++i)
    {
        twelveGa += GA;
        twelveKana += KANA;
    }
    // Result 0 accepts the name and 1 refuses it. Too long a name has its own notice; a refused
    // character, an empty name and a listed word share the other one.
    const struct
    {
        const char *name;
        std::string text;
        int result;
        std::string notice; // the login notice's text (kind 8: text 405, kind 3: text 404)
    } rows[] = {
        {"12 characters", "ABCDEFGHIJKL", 0, ""},
        {"13 characters", "ABCDEFGHIJKLM", 1, "T405/1"},
        {"12 double-byte characters count 12", twelveKana, 0, ""},
        {"13 double-byte characters", twelveKana + KANA, 1, "T405/1"},
        {"12 Hangul syllables", twelveGa, 0, ""},
        {"a refused double-byte character", "Ab" + std::string(MIDDLE_DOT) + "cd", 1, "T404/1"},
        {"a space", "Ab cd", 1, "T404/1"},
        {"empty", "", 1, "T404/1"},
        {"the listed word", "xbadwordx", 1, "T404/1"},
        {"the listed word in capitals", "BADWORD", 1, "T404/1"},
    };
    RaCGameAvatarMakeNameFrame *frame = AddName();
    // The second round repeats the rows with no notice box on the page: the results have to stay
    // the same and only the notice is gone.
    for (bool withNotice : {true, false})
    {
        if (withNotice)
            AddNotice();
        for (const auto &row : rows)
        {
            SCOPED_TRACE(std::string(row.name) + (withNotice ? "" : ", no notice box"));
            // Set directly instead of typed, so the check gets the text whatever the box does with
            // typed input.
            m_NameBox->SetText(row.text.c_str());
            EXPECT_EQ(row.result, m_NameBox->CheckName());
            EXPECT_EQ(withNotice ? row.notice : "", Notice());
        }
        if (withNotice)
            RaTestNode(static_cast<RaCFrameRoot *>(Root())->FindFrame(&RaCGameLoginError1Frame::s_Class))->Destroy();
    }
    (void)frame;
}

TEST_F(RaCGameAvatarMakeStepsTest, TheNameIsCheckedSentAndTakenByTheAnswer)
{
    AddNotice();
    RaCGameAvatarMakeNameFrame *frame = AddName();
    frame->InitFrame();
    frame->Show(true);
    // Drops whatever the set-up wrote, so the journal starts empty.
    Take();

    // An empty box takes the focus back; nothing goes out.
    m_NameOk->SetFocus();
    // The focus was moved to the OK button just before, so finding it on the name box afterwards
    // proves that the frame moved it.
    Click(m_NameOk, frame);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(m_NameBox->HasFocus());
    EXPECT_EQ(0, frame->GetCheckState());

    // A name the client refuses shows why and sends nothing.
    Type(m_NameBox, "Ab cd");
    Click(m_NameOk, frame);
    // A refused name makes no sound either; the sound goes with a request that is really sent.
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ("T404/1", Notice());
    EXPECT_EQ(0, frame->GetCheckState());

    // The longest name allowed. Its 12 units still leave one zero unit at the end of the 13-unit
    // field.
    m_NameBox->SetText("ABCDEFGHIJKL");
    Click(m_NameOk, frame);
    EXPECT_EQ((Lines{"PlayUISound(2)", "Request(30116)"}), Take());
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    EXPECT_EQ(-4, m_Server.m_Requests[0].sender);
    EXPECT_EQ(Units(u"ABCDEFGHIJKL", 13), m_Server.m_Requests[0].body) << "13 units, zero-filled";
    // State 2 means a check is waiting for its answer, and 0 means none is.
    EXPECT_EQ(2, frame->GetCheckState());

    // While the check is pending the buttons do nothing; Enter sends again on an enabled frame.
    m_NameBox->SetText("Hero");
    Click(m_NameOk, frame);
    Click(m_NameCancel, frame);
    EXPECT_TRUE(Take().empty());
    // The key path is not held back by the waiting state. It asks only that the frame is enabled
    // and visible, and the steps below take these away one at a time.
    frame->KeyInput(13, 0);
    EXPECT_EQ((Lines{"PlayUISound(2)", "Request(30116)"}), Take());
    EXPECT_EQ(Units(u"Hero", 13), m_Server.m_Requests.back().body);
    frame->Enable(false);
    frame->KeyInput(13, 0);
    EXPECT_TRUE(Take().empty()) << "not on a disabled frame";
    frame->Enable(true);
    frame->Show(false);
    frame->KeyInput(13, 0);
    EXPECT_TRUE(Take().empty()) << "not on a hidden frame";
    frame->Show(true);
    // Enter is the key that submits; another key on a visible, enabled frame sends nothing.
    frame->KeyInput(65, 0);
    EXPECT_TRUE(Take().empty());

    // The refusal leaves the record; the acceptance copies the last name sent.
    frame->OnNameCheckResult(0);
    EXPECT_EQ(0, frame->GetCheckState());
    EXPECT_STREQ("", g_AvatarMakeData->GetName());
    // Sends "Hero" again, which puts the step back into the waiting state; without this the
    // acceptance below would be ignored.
    frame->KeyInput(13, 0);
    Take();
    frame->OnNameCheckResult(1);
    EXPECT_EQ(0, frame->GetCheckState());
    EXPECT_STREQ("Hero", g_AvatarMakeData->GetName());
    // An answer while nothing is pending changes nothing.
    m_NameBox->SetText("Other");
    frame->KeyInput(13, 0);
    // Withdraws the check for "Other" after it was sent. The acceptance that follows comes too
    // late, so the record keeps "Hero".
    frame->SetCheckState(0);
    frame->OnNameCheckResult(1);
    EXPECT_STREQ("Hero", g_AvatarMakeData->GetName());
    EXPECT_EQ(0, frame->GetCheckState());
    Take();

    // Cancel hides the controls and takes the player back to the character menu.
    Click(m_NameCancel, frame);
    // The post is only recorded here, so what is checked is that the step asked for the change,
    // not that the menu opened.
    EXPECT_EQ((Lines{"Post(-7, -7, 240, 0)"}), Take());
    EXPECT_FALSE(RaTestNode(m_NameBox)->IsVisible());
    EXPECT_FALSE(RaTestNode(m_NameOk)->IsVisible());
}

TEST_F(RaCGameAvatarMakeStepsTest, TheNameStepIsPlacedBySchoolAndItsBoxesFollowEnable)
{
    const struct
    {
        int32_t school;
        // Schools 1 and 2 have a place of their own. Any other value in the table, negative ones
        // included, leaves the frame at the (5, 6) of AddName.
        POINT place;
    } rows[] = {{1, {270, 200}}, {2, {112, 30}}, {3, {5, 6}}, {-1, {5, 6}}, {INT32_MIN, {5, 6}}};
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.school);
        // The school has to be in the record before InitFrame, which places the frame by it.
        g_AvatarMakeData->SetSchoolId(row.school);
        RaCGameAvatarMakeNameFrame *frame = AddName();
        m_NameBox->SetText("left");
        m_Other->SetText("over");
        // The step is put into a used state first, with texts, a waiting check and the frame
        // disabled, so the expectations below show that InitFrame resets each of these.
        frame->SetCheckState(2);
        frame->Enable(false);
        frame->InitFrame();
        const POINT at = RaTestPositionOf(frame);
        EXPECT_EQ(row.place.x, at.x);
        EXPECT_EQ(row.place.y, at.y);
        EXPECT_EQ("", RaTestText(m_NameBox));
        EXPECT_EQ("", RaTestText(m_Other));
        EXPECT_TRUE(m_NameBox->HasFocus());
        EXPECT_EQ(0, frame->GetCheckState());
        EXPECT_TRUE(frame->IsEnabled());
        EXPECT_FALSE(ReadOnly(m_NameBox));
        frame->Enable(false);
        EXPECT_FALSE(frame->IsEnabled());
        EXPECT_TRUE(ReadOnly(m_NameBox));
        EXPECT_TRUE(ReadOnly(m_Other));
        frame->Enable(true);
        EXPECT_FALSE(ReadOnly(m_NameBox));
        EXPECT_FALSE(ReadOnly(m_Other));
        // Each row builds a new frame, so the old one is taken off the page first.
        RaTestNode(frame)->Destroy();
    }
}

// ---- the phone number ---------------------------------------------------------------------------

TEST_F(RaCGameAvatarMakeStepsTest, ThePhoneBoxTakesFourDigitsOneAtATime)
{
    AddPhone()->InitFrame();
    // Each row starts from `before`, set directly, and then types byte by byte. "1234\b56" runs
    // 1234, 123, 1235, and the 6 is dropped because the box is full again.
    const struct
    {
        const char *name;
        std::string before;
        std::string typed; // one call per byte
        std::string after;
    } rows[] = {
        {"five digits", "", "12345", "1234"},
        {"a letter", "12", "a", "12"},
        {"a blank", "12", " ", "12"},
        {"backspace", "", "123\b", "12"},
        {"digits up to four after a backspace", "", "1234\b56", "1235"},
        {"a byte with the high bit", "12", "\xB0", "12"},
        {"a lead byte and its trail", "12", GA, "12"},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.name);
        m_PhoneBox->SetText(row.before.c_str());
        Type(m_PhoneBox, row.typed);
        EXPECT_EQ(row.after, RaTestText(m_PhoneBox));
    }
    // Strings of more than one character (pasted, composed) are dropped whole.
    m_PhoneBox->SetText("");
    m_PhoneBox->OnText(nullptr, 0, "12", 2);
    m_PhoneBox->OnText(nullptr, 0, GA, 2);
    // An empty string and a null pointer with a length of 1 have to be ignored as well.
    m_PhoneBox->OnText(nullptr, 0, "", 0);
    m_PhoneBox->OnText(nullptr, 0, nullptr, 1);
    EXPECT_EQ("", RaTestText(m_PhoneBox));
    // Enter reaches the kit's box (which keeps a single line as it is).
    m_PhoneBox->SetText("12");
    m_PhoneBox->OnText(nullptr, 0, "\r", 1);
    EXPECT_EQ("12", RaTestText(m_PhoneBox));
}

TEST_F(RaCGameAvatarMakeStepsTest, ThePhoneNumberIsCheckedAndSentAsANumber)
{
    AddNotice();
    // Without its box the step sends nothing.
    auto *bare = Add(new RaCGameAvatarMakePhoneNumFrame, 300, 120);
    bare->InitFrame();
    bare->Show(true);
    // Both ways to submit, the direct call and Enter, have to cope with a step that has no phone
    // box: no request and no notice.
    bare->SubmitPhone();
    bare->KeyInput(13, 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ("", Notice());
    RaTestNode(bare)->Destroy();

    RaCGameAvatarMakePhoneNumFrame *frame = AddPhone();
    frame->InitFrame();
    frame->Show(true);
    // Fewer than four digits are refused before anything is sent, and without a sound.
    m_PhoneBox->SetText("123");
    Click(m_PhoneOk, frame);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ("T408/1", Notice()) << "login notice kind 7";

    // The four digits are read as one number, so the leading zeros are lost: "0012" goes out as 12
    // in four bytes, lowest first.
    m_PhoneBox->SetText("0012");
    Click(m_PhoneOk, frame);
    EXPECT_EQ((Lines{"PlayUISound(2)", "Request(30118)"}), Take());
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    EXPECT_EQ((Bytes{12, 0, 0, 0}), m_Server.m_Requests[0].body);
    // There is no waiting state in this step: Enter sends the same number again although the first
    // request has had no answer.
    frame->KeyInput(13, 0);
    EXPECT_EQ((Lines{"PlayUISound(2)", "Request(30118)"}), Take());
    // None of these submits: a click on the box instead of OK, a key other than Enter, and Enter
    // on a hidden frame.
    Click(m_PhoneBox, frame);
    frame->KeyInput(27, 0);
    frame->Show(false);
    frame->KeyInput(13, 0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(RaCGameAvatarMakeStepsTest, ThePhoneStepIsPlacedBySchoolAndSetUpAgainByItsListener)
{
    const struct
    {
        int32_t school;
        POINT place;
    } rows[] = {{1, {400, 70}}, {2, {600, 90}}, {0, {5, 6}}};
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.school);
        g_AvatarMakeData->SetSchoolId(row.school);
        RaCGameAvatarMakePhoneNumFrame *frame = AddPhone();
        m_PhoneBox->SetText("99");
        // Setting the listener alone places the step, empties the box and gives it the focus;
        // InitFrame is not called here. The leftover "99" shows that the emptying took place.
        frame->SetListener(&m_Process);
        EXPECT_EQ(&m_Process, frame->GetListener());
        const POINT at = RaTestPositionOf(frame);
        EXPECT_EQ(row.place.x, at.x);
        EXPECT_EQ(row.place.y, at.y);
        EXPECT_EQ("", RaTestText(m_PhoneBox));
        EXPECT_TRUE(m_PhoneBox->HasFocus());
        EXPECT_TRUE(RaTestNode(m_PhoneBox)->TestStyle(0x8000000));
        RaTestNode(frame)->Destroy();
    }
}

// ---- the birthday -------------------------------------------------------------------------------

TEST(RaCGameAvatarMakeBirthdayRule, MonthAndDayMustMakeADate)
{
    // No year is involved, so 29 February counts as valid while 30 February does not. The extreme
    // values check that numbers far outside a month or a day are refused too.
    const struct
    {
        int month;
        int day;
        bool invalid;
    } rows[] = {{0, 1, true},         {13, 1, true},        {1, 0, true},        {2, 30, true},  {4, 31, true},
                {-1, 5, true},        {1, -1, true},        {6, 31, true},       {9, 31, true},  {11, 31, true},
                {2, 29, false},       {4, 30, false},       {12, 31, false},     {1, 31, false}, {1, 1, false},
                {INT32_MIN, 1, true}, {INT32_MAX, 1, true}, {1, INT32_MAX, true}};
    for (const auto &row : rows)
        EXPECT_EQ(row.invalid, IsInvalidBirthday(row.month, row.day)) << row.month << "/" << row.day;
}

TEST_F(RaCGameAvatarMakeStepsTest, TheBirthdayStepStartsWithTodayAndIsPlacedBySchool)
{
    const struct
    {
        int32_t school;
        int month;
        int day;
        POINT place;
    } rows[] = {{1, 3, 5, {650, 450}}, {2, 2, 29, {370, 530}}, {7, 12, 31, {200, 300}}};
    AddNotice();
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.school);
        // The date has to stand before SetListener, which fills the boxes with today. 2008 is a
        // leap year, so the row with 29 February is a real date.
        LocalDate date(2008, row.month, row.day);
        g_AvatarMakeData->SetSchoolId(row.school);
        // Built without pickers, so the step also has to start and confirm with none on the page.
        RaCGameAvatarMakeBDAndBTFrame *frame = AddBirthday(false);
        // Disabled first, to show that setting the listener enables the step again.
        frame->Enable(false);
        frame->SetListener(&m_Process);
        const POINT at = RaTestPositionOf(frame);
        EXPECT_EQ(row.place.x, at.x);
        EXPECT_EQ(row.place.y, at.y);
        EXPECT_EQ(std::to_string(row.month), RaTestText(m_Month));
        EXPECT_EQ(std::to_string(row.day), RaTestText(m_Day));
        EXPECT_TRUE(m_BirthdayOk->HasFocus());
        EXPECT_TRUE(frame->IsStepEnabled());
        EXPECT_FALSE(ReadOnly(m_Month));
        Take();
        // The date goes straight into the record. The one sound is all that is journaled: no
        // request leaves here.
        frame->ConfirmBirthday();
        EXPECT_EQ((Lines{"PlayUISound(2)"}), Take());
        EXPECT_EQ("", Notice()) << "today passes";
        EXPECT_EQ(row.month, g_AvatarMakeData->GetBirthMonth());
        EXPECT_EQ(row.day, g_AvatarMakeData->GetBirthDay());
        RaTestNode(frame)->Destroy();
    }
}

TEST_F(RaCGameAvatarMakeStepsTest, ThePickersButtonIdsStandForTheirValues)
{
    // The last two hex digits of an id, read as a decimal number, are the value less one. 79120 is
    // 0x13510, so 10 + 1 gives month 11. 79114 is 0x1350A, where A is no decimal digit, so it
    // gives 0; 79122 is 0x13512, which would be month 13 and gives 0 as well.
    const struct
    {
        int32_t id;
        int month; // 0: not a month button
        int day;   // 0: not a day button
    } rows[] = {
        {79104, 1, 0},  {79113, 10, 0},    {79120, 11, 0},    {79121, 12, 0}, {79122, 0, 0},  {79114, 0, 0},
        {79103, 0, 0},  {78848, 0, 1},     {78857, 0, 10},    {78864, 0, 11}, {78873, 0, 20}, {78880, 0, 21},
        {78889, 0, 30}, {78896, 0, 31},    {78897, 0, 0},     {78858, 0, 0},  {78847, 0, 0},  {0, 0, 0},
        {-1, 0, 0},     {INT32_MIN, 0, 0}, {INT32_MAX, 0, 0},
    };
    for (const auto &row : rows)
    {
        // The last argument is the highest value of the picker: 12 and 31 here. Each id is tried
        // against both bases, so a month id must not pass as a day.
        EXPECT_EQ(row.month, RaPickerValue(row.id, 0x13500, 12)) << row.id;
        EXPECT_EQ(row.day, RaPickerValue(row.id, 0x13400, 31)) << row.id;
        // The way back from value to id is checked for real values only, since 0 stands for "no
        // button".
        if (row.month)
        {
            EXPECT_EQ(row.id, RaPickerId(0x13500, row.month));
        }
        if (row.day)
        {
            EXPECT_EQ(row.id, RaPickerId(0x13400, row.day));
        }
    }

    // Each button writes its value into the step's box and closes its picker.
    AddBirthday();
    for (int v = 1; v <= 12; ++v)
    {
        m_MonthPicker->Show(true);
        Click(m_MonthPicker->FindChildById(RaPickerId(0x13500, v)), m_MonthPicker);
        EXPECT_EQ(std::to_string(v), RaTestText(m_Month));
        EXPECT_FALSE(m_MonthPicker->IsVisible());
    }
    // January has 31 days, so every day button below is enabled; in a shorter month the last ones
    // would be refused.
    m_MonthPicker->Show(true);
    Click(m_MonthPicker->FindChildById(RaPickerId(0x13500, 1)), m_MonthPicker);
    for (int v = 1; v <= 31; ++v)
    {
        m_DayPicker->Show(true);
        Click(m_DayButtons[static_cast<size_t>(v - 1)], m_DayPicker);
        EXPECT_EQ(std::to_string(v), RaTestText(m_Day));
        EXPECT_EQ(v, m_DayPicker->GetDay());
        EXPECT_FALSE(m_DayPicker->IsVisible());
    }
}

TEST_F(RaCGameAvatarMakeStepsTest, TheMonthSetsTheDaysOfTheDayPicker)
{
    // Today is the 31st, so a shorter month has to lower the day.
    LocalDate date(2008, 5, 31);
    AddBirthday()->InitFrame();
    ASSERT_EQ(31, m_DayPicker->GetDay()) << "today";
    // Chooses a month as a player does, by its button, so the picker's link to the day picker and
    // the day box is tested as well.
    const auto Choose = [this](int month) {
        m_MonthPicker->Show(true);
        Click(m_MonthPicker->FindChildById(RaPickerId(0x13500, month)), m_MonthPicker);
        EXPECT_FALSE(m_MonthPicker->IsVisible());
    };
    // The day goes from 31 down to 28. The picker gives February 28 days although 2008 is a leap
    // year; the date rule itself accepts the 29th.
    Choose(2);
    EXPECT_EQ(28, m_DayPicker->GetDay());
    EXPECT_EQ("28", RaTestText(m_Day));
    EXPECT_EQ(28, EnabledDays());
    // Index 28 is day 29 and index 30 is day 31.
    EXPECT_FALSE(RaTestNode(m_DayButtons[28])->IsEnabled());
    EXPECT_FALSE(RaTestNode(m_DayButtons[30])->IsEnabled());

    // A disabled day changes nothing and keeps the picker open.
    m_DayPicker->Show(true);
    Click(m_DayButtons[29], m_DayPicker);
    EXPECT_EQ(28, m_DayPicker->GetDay());
    EXPECT_EQ("28", RaTestText(m_Day));
    EXPECT_TRUE(m_DayPicker->IsVisible());

    // Back to 31 days so that day 31 can be clicked; April then has to lower it to 30.
    m_DayPicker->SetMonth(1);
    Click(m_DayButtons[30], m_DayPicker);
    Choose(4);
    EXPECT_EQ(30, m_DayPicker->GetDay());
    EXPECT_EQ("30", RaTestText(m_Day));
    EXPECT_EQ(30, EnabledDays());
    EXPECT_FALSE(RaTestNode(m_DayButtons[30])->IsEnabled());

    // Index 14 is day 15, which fits into April, so nothing has to be lowered this time.
    Click(m_DayButtons[14], m_DayPicker);
    Choose(4);
    EXPECT_EQ(15, m_DayPicker->GetDay());
    EXPECT_EQ("15", RaTestText(m_Day)) << "written also when nothing was lowered";
    // The "x" is a marker: it stays only if nobody writes the box.
    m_Day->SetText("x");
    Choose(1);
    EXPECT_EQ(15, m_DayPicker->GetDay());
    EXPECT_EQ("x", RaTestText(m_Day)) << "a 31-day month leaves the box";
    EXPECT_EQ(31, EnabledDays());
    // The count of 31 is left from January; 13 is no month.
    m_DayPicker->SetMonth(13);
    EXPECT_EQ(31, m_DayPicker->GetDayCount()) << "another value keeps the count";

    // A click on a control that is no month button writes the stored month again.
    MButton *other = Control(new MButton, 5, m_MonthPicker);
    m_Month->SetText("x");
    m_MonthPicker->Show(true);
    // The stored month is 1 from the last Choose, so the marker "x" is replaced by "1" and the
    // picker closes as after a real choice.
    Click(other, m_MonthPicker);
    EXPECT_EQ("1", RaTestText(m_Month));
    EXPECT_FALSE(m_MonthPicker->IsVisible());
    // And so the day picker for another control.
    MButton *otherDay = Control(new MButton, 5, m_DayPicker);
    m_DayPicker->Show(true);
    Click(otherDay, m_DayPicker);
    // The box still held the "x" from above, so "15" is a fresh write of the stored day.
    EXPECT_EQ("15", RaTestText(m_Day));
    EXPECT_FALSE(m_DayPicker->IsVisible());
}

TEST_F(RaCGameAvatarMakeStepsTest, TheBoxesOpenTheirPickersBesideThem)
{
    LocalDate date(2008, 3, 5);
    RaCGameAvatarMakeBDAndBTFrame *frame = AddBirthday();
    frame->InitFrame(); // at (200, 300): the boxes at (220, 340) and (320, 340) on the screen
    frame->Show(true);
    // The caret is moved to 1 so that a click at x = 0 leaves a trace if the edit box handles it:
    // the caret would then go back to 0.
    m_Month->SetCaret(1);
    // Opened by hand to show that a press on the month box closes the other picker.
    m_DayPicker->Show(true);
    const POINT pt = {0, 5};
    EXPECT_TRUE(m_Month->OnLButtonDown(&pt));
    EXPECT_FALSE(m_DayPicker->IsVisible());
    EXPECT_TRUE(m_MonthPicker->IsVisible());
    POINT at = RaTestPositionOf(m_MonthPicker);
    // The picker is 65 left of the box and ends 5 above it: 220 - 65 = 155, and 340 - 100 - 5 =
    // 235.
    EXPECT_EQ(220 - 65, at.x);
    EXPECT_EQ(340 - 100 - 5, at.y);
    EXPECT_EQ(0, m_Month->GetCaret()) << "the edit box's own click placed the caret";

    m_Day->SetCaret(1);
    EXPECT_TRUE(m_Day->OnLButtonDown(&pt));
    EXPECT_FALSE(m_MonthPicker->IsVisible());
    EXPECT_TRUE(m_DayPicker->IsVisible());
    at = RaTestPositionOf(m_DayPicker);
    EXPECT_EQ(320 - 65, at.x);
    // The same rule with the taller picker: 340 - 150 - 5 = 185.
    EXPECT_EQ(340 - 150 - 5, at.y);
    EXPECT_EQ(1, m_Day->GetCaret()) << "the edit box's own click does not run";

    // Near the top of the screen the day picker opens below the box, further left.
    const POINT high = {200, 100};
    RaTestNode(frame)->SetPosition(&high); // the day box at (320, 140): 140 - 150 is above the screen
    EXPECT_TRUE(m_Day->OnLButtonDown(&pt));
    at = RaTestPositionOf(m_DayPicker);
    // Above the box the picker would start at 140 - 150 - 5 = -15, so it goes to 140 + 15 = 155
    // instead, and 100 to the left instead of 65.
    EXPECT_EQ(320 - 100, at.x);
    EXPECT_EQ(140 + 15, at.y);

    // A read-only box ignores the click.
    m_DayPicker->Show(false);
    m_MonthPicker->Show(false);
    // Disabling the step is what makes its boxes read-only. Both pickers were closed first, so an
    // opened one would show.
    frame->Enable(false);
    m_Month->OnLButtonDown(&pt);
    m_Day->OnLButtonDown(&pt);
    EXPECT_FALSE(m_MonthPicker->IsVisible());
    EXPECT_FALSE(m_DayPicker->IsVisible());

    // Typed text never reaches either box.
    frame->Enable(true);
    // The boxes can be written again here, so it is the boxes' own handling of text and not
    // read-only that keeps today's 3 and 5.
    Type(m_Month, "1");
    Type(m_Day, "\b");
    m_Day->OnText(nullptr, 0, "12", 2);
    EXPECT_EQ("3", RaTestText(m_Month));
    EXPECT_EQ("5", RaTestText(m_Day));
}

TEST_F(RaCGameAvatarMakeStepsTest, ConfirmBirthdayChecksTheDateAndHandsTheStepOn)
{
    AddNotice();
    RaCGameAvatarMakeBDAndBTFrame *frame = AddBirthday();
    frame->SetListener(&m_Process);
    frame->Show(true);
    // Setting the listener and showing the frame may have been journaled; only the confirmation
    // counts from here.
    Take();

    // An invalid date: login notice kind 5, the frame stays enabled and the process is not asked.
    m_Month->SetText("2");
    m_Day->SetText("30");
    Click(m_BirthdayOk, frame);
    // Unlike the name and phone steps, this one plays its sound for a refused date too.
    EXPECT_EQ((Lines{"PlayUISound(2)"}), Take());
    EXPECT_EQ("T406/1", Notice());
    EXPECT_TRUE(frame->IsStepEnabled());
    m_Month->SetText("");
    frame->KeyInput(13, 0);
    EXPECT_EQ("T406/1", Notice()) << "an empty box reads 0";
    // Text that is no number is refused with the same notice, even though the day is valid.
    m_Month->SetText("x");
    m_Day->SetText("1");
    frame->KeyInput(13, 0);
    EXPECT_EQ("T406/1", Notice());
    Take();

    // A press on a picture chooses its blood type.
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0}), (frame->BringToFront(), PictureStates()));
    m_MonthPicker->Show(true);
    m_DayPicker->Show(true);
    // The third picture starts at x = 20 + 2 * 50 = 120 and y = 80, so this point is 5 inside it.
    // OnLButtonDown takes coordinates within the frame.
    const POINT onThird = {20 + 100 + 5, 80 + 5};
    frame->OnLButtonDown(&onThird);
    EXPECT_EQ(2, frame->GetBloodType());
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0}), PictureStates());
    EXPECT_FALSE(m_MonthPicker->IsVisible());
    EXPECT_FALSE(m_DayPicker->IsVisible());
    // OK covers x from 100 to 199 and y from 150 to 169, so the press falls on it and on no
    // picture.
    const POINT onOk = {105, 155};
    frame->OnLButtonDown(&onOk);
    EXPECT_EQ(2, frame->GetBloodType()) << "another control chooses nothing";

    // A valid date in the process's name stage: the record takes it and the process moves on.
    m_Month->SetText("12");
    m_Day->SetText("31");
    m_MonthPicker->Show(true);
    Click(m_BirthdayOk, frame);
    EXPECT_EQ("", Notice());
    EXPECT_FALSE(m_MonthPicker->IsVisible());
    EXPECT_EQ(12, g_AvatarMakeData->GetBirthMonth());
    EXPECT_EQ(31, g_AvatarMakeData->GetBirthDay());
    EXPECT_EQ(2, g_AvatarMakeData->GetBloodType());
    // The record is filled even so: storing the date does not depend on the process's stage.
    EXPECT_EQ(0, m_Process.GetCreationStage()) << "outside stage 1 the process ignores the step";

    // In stage 1 (the name accepted) the process disables the step and goes on to stage 2.
    auto control = std::make_unique<PageControl>(static_cast<RaCFrameRoot *>(Root()));
    // The process reaches the steps through this control's frame root, so it has to be set before
    // the stages advance.
    m_Process.SetGameControl(control.get());
    // Starts the creation at the name; the server's acceptance, built by hand below, then moves
    // the process to stage 1.
    m_Process.OnCreationStep(0, 0);
    SbReceived<RaCSvrEvent_MSG_LOGIN_CHECK_CHARNAME_ANS> accepted;
    accepted->result = SBMSG::RC_SUCCEED;
    m_Process.ProcessMessage(accepted.Get());
    ASSERT_EQ(1, m_Process.GetCreationStage());
    // The same click with the same date as before; only the stage differs, and this time the
    // process takes the step.
    Click(m_BirthdayOk, frame);
    EXPECT_EQ(2, m_Process.GetCreationStage());
    EXPECT_FALSE(frame->IsStepEnabled());
    EXPECT_TRUE(ReadOnly(m_Month));
    Take();

    // While disabled a press and a click do nothing; Enter runs the check again.
    m_MonthPicker->Show(true);
    frame->OnLButtonDown(&onThird);
    // Type 2 is already chosen, so the press on the third picture alone would prove nothing. This
    // one lies on the first picture and would change the type to 0.
    const POINT onFirst = {25, 85};
    frame->OnLButtonDown(&onFirst);
    EXPECT_EQ(2, frame->GetBloodType());
    EXPECT_TRUE(m_MonthPicker->IsVisible());
    Click(m_BirthdayOk, frame);
    EXPECT_TRUE(Take().empty());
    m_Month->SetText("4");
    m_Day->SetText("31");
    // Enter is not held back by the disabled state. 31 April is refused, and the refusal is what
    // makes the step usable again.
    frame->KeyInput(13, 0);
    EXPECT_EQ((Lines{"PlayUISound(2)"}), Take());
    EXPECT_EQ("T406/1", Notice());
    EXPECT_TRUE(frame->IsStepEnabled()) << "the invalid date enables the step again";
    // The process is a fixture member and outlives the local control, so the pointer is taken back
    // before the control is destroyed.
    m_Process.SetGameControl(nullptr);
}
} // namespace
