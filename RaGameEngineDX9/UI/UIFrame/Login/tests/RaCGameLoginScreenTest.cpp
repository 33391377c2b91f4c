// The login screen's three frames on a page of the tests: the warning's 25 message kinds and its
// answers, the login attempt with its length rule and its connection, "login.ini" byte for byte
// with the damaged files a user may have, the attempt's time-outs under the fake clock, the keys,
// and the panel's scene objects and picture.
#include "RaCGameLoginAnna.h"
#include "RaCGameLoginFrame.h"
#include "RaCGameLoginWarning.h"
#include "RaCSvrEventBase.h"
#include "RaCSvrRequestSender.h"
#include "RaUIElementTestUtil.h"
#include "RaUIFrameTestUtil.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/MRecordingRenderer.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUICallRecorder.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include "MButton.h"
#include "MCheckButton.h"
#include "MEditBox.h"
#include "MIPageContext.h"
#include "MString.h"

#include "Platform/Base/ShellApiTesting.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Files/FilePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{
// The engine of these tests: the ledger texture table, and every message sent or posted written
// into the screen-call journal. Requests (212 to -8) are kept with the bytes their class writes;
// a creation (16) makes the id kind * 10 the last created one.
class LoginEngine : public RaElementTestEngine
{
  public:
    explicit LoginEngine(RaIUITextureDB *table) : RaElementTestEngine(table)
    {
    }
    // The last two values are left out of the journal line, so a test sees only sender, receiver,
    // message and parameter of a post.
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR, DWORD_PTR) override
    {
        SbUICallNote(Line("Post", sender, receiver, msg, param));
    }
    void PostMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR) override
    {
        // Built before DeleteParam frees the node, because the text is copied out of the node's
        // buffer. The buffer is copied by its length and not up to a zero, so an ending zero
        // shows: "anna" with its zero is journalled as 5 and five bytes.
        std::string line = Line("PostNode", sender, receiver, msg, param);
        if (node && node->nType == QxCParamNode::TYPE_BUFFER)
            line += " " + std::to_string(node->dwValue2) + " \"" + std::string(node->pBuffer, node->dwValue2) + "\"";
        SbUICallNote(line);
        DeleteParam(node);
    }
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR) override
    {
        // The request is turned into bytes here, during the call, so the tests need not rely on
        // the sender's object afterwards. It returns before the general line below, so a request
        // appears in the journal as "Request(30102)" and not also as a Send.
        if (msg == 212 && receiver == -8)
        {
            auto *request = reinterpret_cast<RaCSvrEventBase *>(value1);
            m_Requests.push_back(WrittenRequest(request));
            SbUICallNote("Request(" + std::to_string(request->GetID()) + ")");
            return 1;
        }
        SbUICallNote(Line("Send", sender, receiver, msg, param));
        // The panel test relies on these ids: creating 61 and 62 yields 610 and 620, which it
        // expects again in the messages sent on hiding.
        if (msg == 16)
            m_nLastCreatedID = param * 10;
        return 0;
    }
    // The tests compare these lines as whole strings, such as "Send(-7, -8, 206, 1)", so a change
    // of spacing or order here breaks their expectations.
    static std::string Line(const char *how, int sender, int receiver, int msg, int param)
    {
        return std::string(how) + "(" + std::to_string(sender) + ", " + std::to_string(receiver) + ", " +
               std::to_string(msg) + ", " + std::to_string(param) + ")";
    }
    std::vector<std::vector<uint8_t>> m_Requests;
};

std::string Text(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// Builds the expected file image: four bytes of flag in the machine's byte order, then the id in a
// 32-byte field filled up with zeros. An id of 32 bytes fills bytes 4 to 35 and leaves no ending
// zero, which the damaged-file rows use; a longer one is cut so that the image stays at 36 bytes.
std::string IniBytes(int32_t flag, const std::string &id)
{
    std::string bytes(36, '\0');
    std::memcpy(bytes.data(), &flag, 4);
    bytes.replace(4, id.size(), id);
    return bytes.substr(0, 36);
}

class RaCGameLoginScreenTest : public ::testing::Test
{
  protected:
    RaCGameLoginScreenTest() : m_Engine(&m_Table)
    {
        // Both folders must point into the scratch before a frame reads or writes a file, or the
        // tests would touch the real user's settings. An unset variable is kept apart from an
        // empty one so that the destructor can restore either.
        for (int i = 0; i < 2; ++i)
        {
            const char *old = std::getenv(FOLDER_VARIABLES[i]);
            m_OldFolders[i] = old ? std::optional<std::string>(old) : std::nullopt;
            setenv(FOLDER_VARIABLES[i], m_Scratch.Path().c_str(), 1);
        }
        PlatformUseFakeClock(true);
        PlatformAdvanceFakeClock(1'000'000'000ull); // the attempt clock's 0 means none
        m_Picture = m_Table.AddFile("SobetingBi.tga", 128, 128);

        // The login frame is a child of the panel, which must find it there, while the warning
        // stands on the page by itself. The controls get their ids here, before Start() or a test
        // sets the frames up.
        m_Panel = m_Page.Add(new RaCGameLoginAnna, 0, 0, 272, 300);
        m_Login = m_Page.Add(new RaCGameLoginFrame, 10, 10, 250, 200, RaTestNode(m_Panel));
        m_LoginButton = Control(new MButton, RaCGameLoginFrame::ID_LOGIN, m_Login);
        m_Exit = Control(new MButton, RaCGameLoginFrame::ID_EXIT, m_Login);
        Control(new MButton, RaCGameLoginFrame::ID_MEMBER_SITE, m_Login);
        m_Id = Control(new MEditBox, RaCGameLoginFrame::ID_ID_EDIT, m_Login);
        m_Password = Control(new MEditBox, RaCGameLoginFrame::ID_PASSWORD_EDIT, m_Login);
        m_Remember = Control(new MCheckButton, RaCGameLoginFrame::ID_REMEMBER, m_Login);
        m_Warning = m_Page.Add(new RaCGameLoginWarning, 400, 40, 300, 200);
        m_Message = Control(new MEditBox, RaCGameLoginWarning::ID_MESSAGE, m_Warning);
        m_Notice = Control(new MEditBox, RaCGameLoginWarning::ID_NOTICE, m_Warning);
        m_No = Control(new MButton, RaCGameLoginWarning::ID_NO, m_Warning);
        m_Ok = Control(new MButton, RaCGameLoginWarning::ID_OK, m_Warning);
        m_Yes = Control(new MButton, RaCGameLoginWarning::ID_YES, m_Warning);
    }
    ~RaCGameLoginScreenTest() override
    {
        // The fake clock, the shell hook and the environment belong to the whole process, so
        // leaving them changed would affect tests that run later.
        PlatformUseFakeClock(false);
        PlatformSetShellExecuteHook(nullptr);
        for (int i = 0; i < 2; ++i)
            if (m_OldFolders[i])
                setenv(FOLDER_VARIABLES[i], m_OldFolders[i]->c_str(), 1);
            else
                unsetenv(FOLDER_VARIABLES[i]);
    }
    // The shared counter gives each control its own row: the first lies at y 20, the next at 40,
    // and with a height of 18 they do not overlap even across frames.
    template <class T> T *Control(T *control, int32_t id, MObject *parent)
    {
        m_Page.Add(control, 0, m_nNextY += 20, 100, 18, RaTestNode(parent));
        RaTestNode(control)->SetControlID(id);
        return control;
    }
    // The screen as the control starts it: set up, the warning on its notice, a login allowed.
    void Start()
    {
        // The order matters: a login frame's set-up leaves login disabled, so it is allowed only
        // afterwards, and the journal and requests are emptied last so that a test sees only what
        // it causes itself.
        m_Panel->InitFrame();
        m_Warning->InitFrame();
        m_Warning->ShowMessage(RaCGameLoginWarning::KIND_NOTICE);
        m_Login->SetLoginEnabled(1);
        m_Calls.Clear();
        m_Engine.m_Requests.clear();
    }
    void Type(const std::string &id, const std::string &password)
    {
        m_Id->SetText(id.c_str());
        m_Password->SetText(password.c_str());
    }
    void Click(MObject *control, RaCFrameCommon *frame)
    {
        // The notification goes straight to the frame's handler. No mouse position, visibility or
        // enabled state is checked on the way, so what a click does or refuses to do is the
        // frame's own decision.
        frame->OnNotify(RaTestNode(control), 0x10000);
    }
    std::vector<std::string> Take()
    {
        // Taking also empties the journal, so each check covers only what happened since the last
        // Take(). Tests call it without using the result to drop the lines of their preparation.
        std::vector<std::string> lines = m_Calls.Lines();
        m_Calls.Clear();
        return lines;
    }
    std::string Ini() const
    {
        // A test compares this with an empty string to show that nothing has been written yet.
        return ReadWholeFile(m_Scratch.File(INI));
    }
    static void Advance(int milliseconds)
    {
        // The fake clock counts in nanoseconds, so 2300 milliseconds become 2,300,000,000.
        PlatformAdvanceFakeClock(uint64_t(milliseconds) * 1'000'000ull);
    }
    MIBase2D *Focus()
    {
        return m_Page.Context()->GetFocus();
    }
    bool Shown(MObject *control)
    {
        return RaTestNode(control)->IsVisible();
    }

    // The user's data folder (login.ini) and config folder (the client's ini file) in the scratch.
    static constexpr const char *FOLDER_VARIABLES[2] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    // Relative to the scratch root. Both folder variables name that same root, so login.ini and
    // SbCLI.ini end up side by side in one folder.
    static constexpr const char *INI = "Sorbeting/login.ini";
    // The order of these members is part of the set-up: they are built downwards and destroyed
    // upwards. The engine takes the address of the table, and the page with its frames goes before
    // the journal, the engine, the table and the scratch folder.
    ScratchDir m_Scratch;
    std::optional<std::string> m_OldFolders[2];
    RaLedgerUITextureDB m_Table;
    LoginEngine m_Engine;
    // A text from this list reads as its two numbers in the boxes, so {305, 0} shows up as
    // "T305/0" in the expectations.
    SbNamedTexts m_Texts{{303, 0}, {304, 0}, {305, 0}, {306, 0}, {307, 0}, {308, 0}, {309, 0}, {310, 0},
                         {311, 0}, {312, 0}, {313, 0}, {314, 0}, {315, 0}, {316, 0}, {318, 0}, {320, 0},
                         {321, 0}, {322, 0}, {323, 0}, {324, 0}, {325, 0}, {327, 0}, {336, 0}};
    SbUICallRecorder m_Calls;
    RaCSvrRequestSender m_Sender;
    DebugCapture m_Log;
    RaTestFramePage m_Page;
    VaCTexture *m_Picture;
    int32_t m_nNextY = 0;
    RaCGameLoginAnna *m_Panel;
    RaCGameLoginFrame *m_Login;
    MButton *m_LoginButton;
    MButton *m_Exit;
    MEditBox *m_Id;
    MEditBox *m_Password;
    MCheckButton *m_Remember;
    RaCGameLoginWarning *m_Warning;
    MEditBox *m_Message;
    MEditBox *m_Notice;
    MButton *m_No;
    MButton *m_Ok;
    MButton *m_Yes;
};

TEST_F(RaCGameLoginScreenTest, EveryMessageKindSetsItsTextButtonsBoxAndPlace)
{
    // kind, text, buttons (0 none, 1 OK, 2 Yes and No), notice box, active, disconnects.
    struct ROW
    {
        int kind;
        int text;
        int buttons;
        bool notice;
        bool active;
        bool disconnect;
    };
    // Kinds 4, 16 and 24 share text 307. Kinds 0 and 26 lie outside the range and still give an OK
    // box that disconnects, but with no text of their own, so the message box keeps what it held.
    // The connecting kind behaves differently and has its own test below.
    const ROW rows[] = {
        {1, 305, 1, false, true, true},    {2, 306, 1, false, true, true},   {3, 308, 1, false, true, true},
        {4, 307, 1, false, true, true},    {5, 309, 1, false, true, true},   {6, 310, 1, false, true, true},
        {7, 312, 1, false, true, true},    {8, 313, 1, false, true, true},   {9, 314, 1, false, true, true},
        {10, 311, 1, false, true, true},   {11, 315, 1, false, true, true},  {12, 316, 1, false, true, true},
        {13, 318, 0, false, false, false}, {14, 303, 0, true, false, false}, {15, 304, 2, false, true, false},
        {16, 307, 1, false, true, true},   {17, 320, 1, false, true, true},  {18, 321, 1, false, true, true},
        {19, 322, 1, false, true, true},   {20, 323, 1, false, true, true},  {21, 324, 1, false, true, true},
        {22, 325, 1, false, true, true},   {24, 307, 1, false, true, true},  {25, 336, 1, false, true, true},
        {0, 0, 1, false, true, true},      {26, 0, 1, false, true, true},
    };
    Start();
    for (const ROW &row : rows)
    {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        // The state is set to the opposite of what is expected: other texts, the reverse
        // activation, a hidden window and a known authentication type. A kind therefore passes
        // only if ShowMessage makes the change itself and does not find it left over from the row
        // before.
        m_Message->SetText("before");
        m_Notice->SetText("before");
        m_Login->SetAuthType(0);
        m_Warning->Activate(row.active ? false : true);
        m_Warning->Show(false);
        Take();
        m_Warning->ShowMessage(row.kind);

        // Kind 1 expects "T305/0" in the message box, while the notice box must still hold
        // "before"; for a notice kind the two boxes change roles.
        const std::string text = row.text ? "T" + std::to_string(row.text) + "/0" : "before";
        EXPECT_EQ(row.notice ? "before" : text, Text(m_Message));
        EXPECT_EQ(row.notice ? text : "before", Text(m_Notice));
        EXPECT_EQ(row.buttons == 1, Shown(m_Ok));
        EXPECT_EQ(row.buttons == 2, Shown(m_Yes));
        EXPECT_EQ(row.buttons == 2, Shown(m_No));
        EXPECT_EQ(!row.notice, Shown(m_Message));
        EXPECT_EQ(row.notice, Shown(m_Notice));
        EXPECT_EQ(row.active, m_Warning->IsActive());
        EXPECT_TRUE(m_Warning->IsVisible());
        EXPECT_EQ(0u, m_Warning->GetAttemptStart());
        const POINT place = RaTestPositionOf(m_Warning);
        // The usual x is 1024 / 2 - 50 = 462. Kind 13 alone moves the window to 165, 192, and as
        // kind 14 comes right after it, the table also shows that the next message moves it back.
        EXPECT_EQ(row.kind == 13 ? 165 : 1024 / 2 - 50, place.x);
        EXPECT_EQ(row.kind == 13 ? 192 : 40, place.y);
        const std::vector<std::string> lines = Take();
        // Closing the connection and forgetting the authentication type go together: kinds that
        // send 207 leave the type at -1, the others leave it at the 0 set above.
        const bool sent207 = std::find(lines.begin(), lines.end(), "Send(-7, -8, 207, 0)") != lines.end();
        EXPECT_EQ(row.disconnect, sent207);
        EXPECT_EQ(row.disconnect ? -1 : 0, m_Login->GetAuthType());
    }
}

TEST_F(RaCGameLoginScreenTest, TheConnectingKindKeepsVisibilityAndTheAttemptClock)
{
    Start();
    // Hidden beforehand because this kind must not bring the window up, unlike the kinds in the
    // table above.
    m_Warning->Show(false);
    m_Warning->StartTimeout();
    const DWORD start = m_Warning->GetAttemptStart();
    // Without this check a clock that never started would also pass the comparison below, as 0
    // equals 0. The start must survive this message, since the same attempt still has to run into
    // its time-out.
    ASSERT_NE(0u, start);
    m_Login->SetAuthType(0);
    Take();
    m_Warning->ShowMessage(RaCGameLoginWarning::KIND_CONNECTING);
    EXPECT_FALSE(m_Warning->IsVisible());
    EXPECT_EQ(start, m_Warning->GetAttemptStart());
    EXPECT_EQ("T327/0", Text(m_Notice));
    EXPECT_TRUE(Shown(m_Notice));
    EXPECT_FALSE(Shown(m_Message));
    EXPECT_FALSE(Shown(m_Ok) || Shown(m_Yes) || Shown(m_No));
    EXPECT_TRUE(Take().empty()) << "no disconnect";
    EXPECT_EQ(0, m_Login->GetAuthType());
}

TEST_F(RaCGameLoginScreenTest, EachAnswerRunsItsFollowUpAndBringsTheNoticeBack)
{
    // kind, the button, the lines between the sound and the notice.
    struct ROW
    {
        int kind;
        const char *button;
        std::vector<std::string> followUp;
    };
    // Kinds 3, 4, 11 and 12 post 184 to -4 on OK, and Yes on kind 15 sends request 30108. The
    // other answers have no follow-up of their own.
    const std::vector<ROW> rows = {
        {3, "OK", {"Post(-7, -4, 184, 0)"}},
        {4, "OK", {"Post(-7, -4, 184, 0)"}},
        {11, "OK", {"Post(-7, -4, 184, 0)"}},
        {12, "OK", {"Post(-7, -4, 184, 0)"}},
        {15, "Yes", {"Request(30108)"}},
        {15, "No", {}},
        {2, "OK", {}},
        {24, "OK", {}},
    };
    Start();
    for (const ROW &row : rows)
    {
        SCOPED_TRACE("kind " + std::to_string(row.kind) + " " + row.button);
        m_Warning->ShowMessage(row.kind);
        // This state is set after ShowMessage because kinds that disconnect reset the
        // authentication type to -1. With the type put to 7 afterwards, a -1 at the end can only
        // come from the answer. Setting a type may itself send a request, so the journal and the
        // requests are emptied before the click.
        m_Login->SetInputLocked(true);
        m_Login->SetAuthType(7);
        m_Login->SetLoginEnabled(0);
        Type("anna", "secret");
        m_Warning->StartTimeout();
        Take();
        m_Engine.m_Requests.clear();
        const std::string button = row.button;
        Click(button == "OK" ? static_cast<MObject *>(m_Ok) : button == "Yes" ? m_Yes : m_No, m_Warning);

        std::vector<std::string> lines = Take();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ("PlayUISound(2)", lines[0]);
        // The length is limited to the lines present, so a missing follow-up gives a failed
        // comparison and not a read past the end: with only the sound journalled, min(0, 1) takes
        // nothing. Lines after the expected ones come from bringing the notice back and are not
        // compared.
        const std::vector<std::string> followUp(lines.begin() + 1,
                                                lines.begin() + 1 + std::min(lines.size() - 1, row.followUp.size()));
        EXPECT_EQ(row.followUp, followUp);
        EXPECT_FALSE(m_Id->TestStyle(MEditBox::STYLE_READ_ONLY));
        EXPECT_FALSE(m_Password->TestStyle(MEditBox::STYLE_READ_ONLY));
        EXPECT_EQ(RaCGameLoginWarning::KIND_NOTICE, m_Warning->GetKind());
        EXPECT_EQ(0u, m_Warning->GetAttemptStart());
        EXPECT_EQ(row.kind == 3 || row.kind == 4 ? -1 : 7, m_Login->GetAuthType());
        // No only unlocks the boxes and restores the notice: the password stays and login remains
        // disabled. The other answers empty the password, allow login again and put the focus in
        // the id box.
        if (button == "No")
        {
            EXPECT_EQ("secret", Text(m_Password)) << "No leaves the boxes";
            EXPECT_EQ(0, m_Login->IsLoginEnabled());
        }
        else
        {
            EXPECT_EQ("", Text(m_Password));
            EXPECT_EQ(1, m_Login->IsLoginEnabled());
            EXPECT_EQ(RaTestNode(m_Id), Focus());
        }
        EXPECT_EQ(row.kind == 15 && button == "Yes" ? 1u : 0u, m_Engine.m_Requests.size());
    }
}

TEST_F(RaCGameLoginScreenTest, EnterConfirmsOnlyWhileTheWarningShows)
{
    Start();
    m_Warning->ShowMessage(2);
    // ShowMessage has just made the window visible, so it is hidden again afterwards to test the
    // key on a hidden warning that still has a message to answer.
    m_Warning->Show(false);
    Take();
    m_Warning->KeyInput(13, 1);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(2, m_Warning->GetKind());
    m_Warning->Show(true);
    m_Warning->KeyInput(13, 1);
    EXPECT_EQ(RaCGameLoginWarning::KIND_NOTICE, m_Warning->GetKind());
}

TEST_F(RaCGameLoginScreenTest, TheLoginAttemptChecksTheBoxesThenConnectsOrSends)
{
    // The limits on both sides of the length rule: 24 characters are accepted, 25 are refused.
    const std::string id24(24, 'a');
    const std::string id25(25, 'a');
    // id, password, the authentication type before, whether it goes on, the lines after the sound.
    struct ROW
    {
        std::string id;
        std::string password;
        int authType;
        bool goesOn;
        std::vector<std::string> lines;
    };
    // Without an authentication type the attempt first opens the connection with 206; once a type
    // is known it sends request 30102 directly. Empty boxes and an overlong id stop before either.
    const std::vector<ROW> rows = {
        {"", "", -1, false, {}},
        {"anna", "", -1, false, {}},
        {"", "secret", -1, false, {}},
        {id25, "secret", -1, false, {}},
        {id24, "secret", -1, true, {"Send(-7, -8, 206, 1)"}},
        {"anna", "secret", -1, true, {"Send(-7, -8, 206, 1)"}},
        {"anna", "secret", 0, true, {"Request(30102)"}},
    };
    for (const ROW &row : rows)
    {
        SCOPED_TRACE(row.id + "/" + row.password + " type " + std::to_string(row.authType));
        Start();
        Type(row.id, row.password);
        // The loop does not put a type back to -1 itself, so the row that sets one stands last in
        // the table.
        if (row.authType >= 0)
        {
            m_Login->SetAuthType(row.authType);
            Take();
        }
        m_Engine.m_Requests.clear();
        m_Login->DoLogin();
        std::vector<std::string> lines = Take();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ("PlayUISound(2)", lines[0]);
        // A refused attempt still plays its sound, but shows kind 1, sends neither connection nor
        // request, and leaves no password in the frame.
        if (!row.goesOn)
        {
            EXPECT_EQ(1, m_Warning->GetKind());
            EXPECT_TRUE(m_Engine.m_Requests.empty());
            for (const std::string &line : lines)
                EXPECT_EQ(std::string::npos, line.find("206")) << line;
            EXPECT_EQ("", std::string(m_Login->GetPassword()));
            continue;
        }
        // The order is fixed: the sound first, then the connection or request, and the 283 message
        // with the id as the very last line.
        EXPECT_EQ(row.lines[0], lines[1]);
        EXPECT_EQ(row.id, m_Login->GetId());
        EXPECT_EQ("secret", std::string(m_Login->GetPassword()));
        EXPECT_TRUE(m_Id->TestStyle(MEditBox::STYLE_READ_ONLY));
        EXPECT_TRUE(m_Password->TestStyle(MEditBox::STYLE_READ_ONLY));
        EXPECT_EQ(0, m_Login->IsLoginEnabled());
        EXPECT_NE(0u, m_Warning->GetAttemptStart());
        // The id is written even though the remember flag is 0. Hiding it is left to the reading
        // side, which shows no id when the flag is 0.
        EXPECT_EQ(IniBytes(0, row.id), Ini());
        // The length counts the ending zero, so "anna" gives 5 and the 24-character id gives 25.
        EXPECT_EQ("PostNode(-7, -17, 283, 0) " + std::to_string(row.id.size() + 1) + " \"" + row.id +
                      std::string(1, '\0') + "\"",
                  lines.back());
    }
}

TEST_F(RaCGameLoginScreenTest, TooLongAnIdKeepsTheLoginButtonDisabledUntilOK)
{
    Start();
    Type(std::string(25, 'a'), "secret");
    Click(m_LoginButton, m_Login);
    EXPECT_EQ(1, m_Warning->GetKind());
    EXPECT_EQ(0, m_Login->IsLoginEnabled());
    Take();
    // Called while login is still disabled, so even the click sound must be missing from the
    // journal. Only the OK answer makes the button work again.
    Click(m_LoginButton, m_Login);
    EXPECT_TRUE(Take().empty()) << "the login button does nothing";
    Click(m_Ok, m_Warning);
    EXPECT_EQ(1, m_Login->IsLoginEnabled());
}

TEST_F(RaCGameLoginScreenTest, TheAnnouncedTypeSendsTheBoxesTextsWithIt)
{
    Start();
    Type("anna", "secret");
    // No type is known yet, so this opens the connection and sends no request. The request waits
    // for SetAuthType below, which completes the pending attempt.
    m_Login->DoLogin();
    ASSERT_TRUE(m_Engine.m_Requests.empty());
    m_Login->SetAuthType(0);
    ASSERT_EQ(1u, m_Engine.m_Requests.size());
    // This reference holds only until another request is added to the vector, so the checks work
    // on the copy in bytes.
    const std::vector<uint8_t> &body = m_Engine.m_Requests[0];
    const std::string bytes(body.begin(), body.end());
    // The length 8 is given because the text contains zeros; built from the pointer alone it would
    // end after the first letter.
    EXPECT_NE(std::string::npos, bytes.find(std::string("a\0n\0n\0a\0", 8))) << "the id as UTF-16";
    EXPECT_EQ(std::string::npos, bytes.find("secret")) << "never in clear";
    // A second attempt reuses the type: no new connection.
    m_Warning->ShowMessage(RaCGameLoginWarning::KIND_NOTICE);
    m_Login->ResetInput();
    Type("anna", "secret");
    Take();
    m_Login->DoLogin();
    const std::vector<std::string> lines = Take();
    // at() makes the test fail with an exception if the journal holds only the sound, where plain
    // indexing would read past the end.
    EXPECT_EQ("Request(30102)", lines.at(1));
}

TEST_F(RaCGameLoginScreenTest, ARefusedRequestShowsTheInputErrorAtOnce)
{
    Start();
    // With the type already known, DoLogin tries to build the request at once, so the refusal
    // comes back within the same call and no answer has to be awaited.
    m_Login->SetAuthType(1);
    Type("anna", std::string(300, 'p')); // more than the rotated form holds
    Take();
    m_Engine.m_Requests.clear();
    m_Login->DoLogin();
    EXPECT_TRUE(m_Engine.m_Requests.empty());
    EXPECT_EQ(1, m_Warning->GetKind());
    // A clock left running would later replace the input error with the time-out message.
    EXPECT_EQ(0u, m_Warning->GetAttemptStart()) << "no time-out follows";
    EXPECT_EQ("", std::string(m_Login->GetPassword()));
}

TEST_F(RaCGameLoginScreenTest, TheFileIsWrittenEvenWhenItCannotBeAndThe283FollowsAll)
{
    Start();
    // A folder in the file's place: the file cannot be written.
    mkdir(m_Scratch.File("Sorbeting").c_str(), 0700);
    ASSERT_EQ(0, mkdir(m_Scratch.File(INI).c_str(), 0700));
    Type("anna", "secret");
    m_Login->DoLogin();
    const std::vector<std::string> lines = Take();
    EXPECT_EQ("PostNode(-7, -17, 283, 0) 5 \"anna" + std::string(1, '\0') + "\"", lines.back());
}

TEST_F(RaCGameLoginScreenTest, LoginIniIsReadAsTheUserLeftIt)
{
    // the file's bytes (none: missing), the box checked, the id shown, the focus in the id box.
    struct ROW
    {
        const char *what;
        bool exists;
        std::string bytes;
        bool checked;
        std::string id;
        bool focusInId;
    };
    // The file is taken only when 36 bytes can be read: 35 count as no file, and extra bytes are
    // ignored. An id that fills its 32 bytes without an ending zero is dropped, yet the flag is
    // kept, so the box is checked while the focus goes to the empty id box.
    const std::vector<ROW> rows = {
        {"missing", false, "", false, "", true},
        {"remembered", true, IniBytes(1, "anna"), true, "anna", false},
        {"not remembered", true, IniBytes(0, "anna"), false, "", true},
        {"any flag but 0 is set", true, IniBytes(-7, "anna"), true, "anna", false},
        {"too short", true, IniBytes(1, "anna").substr(0, 35), false, "", true},
        {"id without its end", true, IniBytes(1, std::string(32, 'b')), true, "", false},
        {"longer files read their 36 bytes", true, IniBytes(1, "anna") + "tail", true, "anna", false},
    };
    for (const ROW &row : rows)
    {
        SCOPED_TRACE(row.what);
        // Removes the file of the row before, so that a row without a file really starts without
        // one.
        std::remove(m_Scratch.File(INI).c_str());
        if (row.exists)
            m_Scratch.Write(INI, row.bytes);
        // Set-up must replace this text even when there is no file to read, otherwise an old id
        // would stay on the screen.
        m_Id->SetText("stale");
        m_Login->InitFrame();
        EXPECT_EQ(row.checked, m_Remember->GetCheck());
        EXPECT_EQ(row.id, Text(m_Id));
        EXPECT_EQ(row.focusInId ? RaTestNode(m_Id) : RaTestNode(m_Password), Focus());
        EXPECT_EQ(-1, m_Login->GetAuthType());
        EXPECT_EQ(0, m_Login->IsLoginEnabled());
        EXPECT_TRUE(m_Password->TestStyle(MEditBox::STYLE_PASSWORD));
    }
}

TEST_F(RaCGameLoginScreenTest, TheRememberFlagReachesTheFileWithTheNextAttempt)
{
    Start();
    // Each click flips the flag: two clicks lead back to 0 and the third sets 1. The flag stays in
    // memory until an attempt writes it together with the id.
    Click(m_Remember, m_Login);
    Click(m_Remember, m_Login);
    EXPECT_EQ(0, m_Login->GetRememberId()) << "two clicks leave the flag";
    Click(m_Remember, m_Login);
    EXPECT_EQ("", Ini()) << "not before the attempt";
    Type("anna", "secret");
    m_Login->DoLogin();
    EXPECT_EQ(IniBytes(1, "anna"), Ini());
    // The next start shows the id with the focus in the password box.
    m_Login->InitFrame();
    EXPECT_EQ("anna", Text(m_Id));
    EXPECT_EQ(RaTestNode(m_Password), Focus());
}

TEST_F(RaCGameLoginScreenTest, AnIdTooLongForTheFieldIsNotRemembered)
{
    Start();
    // 24 double-byte characters: 48 bytes, within the length rule but not within the field.
    std::string wide;
    for (int i = 0; i < 24; ++i)
        wide += "\x82\xa0";
    // Called directly, so only the rule of the file field applies. 48 bytes do not fit into 32,
    // and the id is left out entirely instead of being cut, which could split a character.
    m_Login->SaveLoginIni(wide.c_str());
    EXPECT_EQ(IniBytes(0, ""), Ini());
    m_Login->SaveLoginIni(std::string(31, 'c').c_str());
    EXPECT_EQ(IniBytes(0, std::string(31, 'c')), Ini()) << "31 bytes fit with their zero";
    // Only the owner may read or write the file.
    EXPECT_EQ(0600u, PlatformFileMode(m_Scratch.File(INI).c_str()));
}

TEST_F(RaCGameLoginScreenTest, TheAttemptShowsConnectingOnceThenGivesUp)
{
    Start();
    // With no attempt running the clock start is 0, and 20 seconds must not count as a time-out.
    m_Warning->CheckTimeout();
    Advance(20000);
    m_Warning->CheckTimeout();
    EXPECT_EQ(RaCGameLoginWarning::KIND_NOTICE, m_Warning->GetKind()) << "no attempt";

    m_Warning->StartTimeout();
    // The limit is exclusive: at 2300 milliseconds the notice still stands, and at 2301 the
    // connecting message appears.
    Advance(2300);
    m_Warning->CheckTimeout();
    EXPECT_EQ(RaCGameLoginWarning::KIND_NOTICE, m_Warning->GetKind());
    Advance(1);
    m_Warning->CheckTimeout();
    EXPECT_EQ(RaCGameLoginWarning::KIND_CONNECTING, m_Warning->GetKind());
    m_Warning->ShowMessage(RaCGameLoginWarning::KIND_NOTICE);
    // Starts a new attempt from zero. At 5000 milliseconds it is well past 2300, yet the
    // connecting message does not come a second time.
    m_Warning->StartTimeout();
    Advance(5000);
    m_Warning->CheckTimeout();
    EXPECT_EQ(RaCGameLoginWarning::KIND_NOTICE, m_Warning->GetKind()) << "connecting once";
    // Together with the 5000 above this makes 10001 milliseconds, by which time the attempt has
    // been given up, its clock cleared and the connection closed with 207.
    Advance(5001);
    Take();
    m_Warning->CheckTimeout();
    EXPECT_EQ(RaCGameLoginWarning::KIND_TIMED_OUT, m_Warning->GetKind());
    EXPECT_EQ(0u, m_Warning->GetAttemptStart());
    const std::vector<std::string> lines = Take();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "Send(-7, -8, 207, 0)"));

    m_Warning->StartTimeout();
    m_Warning->ClearTimeout();
    Advance(20000);
    // The timed-out message is still up from the part above, so the notice is put back first;
    // otherwise a message that should not come could not be told from the old one.
    m_Warning->ShowMessage(RaCGameLoginWarning::KIND_NOTICE);
    m_Warning->CheckTimeout();
    EXPECT_EQ(RaCGameLoginWarning::KIND_NOTICE, m_Warning->GetKind()) << "cleared";
}

TEST_F(RaCGameLoginScreenTest, EnterLogsInOnlyWhileShownAllowedAndTheButtonShows)
{
    Start();
    Type("anna", "secret");
    // The three conditions are taken away one at a time while the other two hold, so each is shown
    // to stop the key by itself.
    m_LoginButton->Show(false);
    m_Login->KeyInput(13, 1);
    EXPECT_TRUE(Take().empty()) << "the login button is hidden";
    m_LoginButton->Show(true);
    m_Login->SetLoginEnabled(0);
    m_Login->KeyInput(13, 1);
    EXPECT_TRUE(Take().empty()) << "no login allowed";
    m_Login->SetLoginEnabled(1);
    m_Login->Show(false);
    m_Login->KeyInput(13, 1);
    EXPECT_TRUE(Take().empty()) << "hidden";
    m_Login->Show(true);
    m_LoginButton->Show(true);
    m_Login->KeyInput(13, 1);
    // The frame holds the id only once an attempt has accepted it, so this shows that the key
    // really started a login.
    EXPECT_EQ("anna", std::string(m_Login->GetId()));
}

TEST_F(RaCGameLoginScreenTest, SwitchFocusMovesBetweenTheTwoBoxesOnly)
{
    Start();
    RaTestNode(m_Id)->SetFocus();
    m_Login->SwitchFocus();
    EXPECT_EQ(RaTestNode(m_Password), Focus());
    m_Login->SwitchFocus();
    EXPECT_EQ(RaTestNode(m_Id), Focus());
    // With the focus on neither box there is nothing to switch between, and it must stay where it
    // is.
    RaTestNode(m_LoginButton)->SetFocus();
    m_Login->SwitchFocus();
    EXPECT_EQ(RaTestNode(m_LoginButton), Focus());
}

TEST_F(RaCGameLoginScreenTest, ExitPlaysItsSoundEndsTheGameAndHidesTheBoxes)
{
    Start();
    Click(m_Exit, m_Login);
    // The whole journal is compared, so the sound must come before the message and nothing else
    // may be sent.
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(3)", "Post(-7, -7, 316, 0)"}), Take());
    EXPECT_FALSE(Shown(m_Id));
    EXPECT_FALSE(Shown(m_Password));
}

// The hook below captures nothing, so it records into this global, which is emptied before each
// row.
std::vector<std::string> g_Opened;

TEST_F(RaCGameLoginScreenTest, TheMemberSiteOpensOnlyAConfiguredWebAddress)
{
    PlatformSetShellExecuteHook([](LPCSTR operation, LPCSTR file) {
        g_Opened.push_back(std::string(operation) + " " + file);
        // ShellExecute reports success with a value above 32, so 42 counts as opened although
        // nothing is started.
        return reinterpret_cast<HINSTANCE>(uintptr_t(42));
    });
    Start();
    MButton *site = dynamic_cast<MButton *>(m_Login->FindChildById(RaCGameLoginFrame::ID_MEMBER_SITE));
    ASSERT_NE(nullptr, site);
    // the ini file's text (none: missing), what is opened.
    const std::vector<std::pair<std::string, std::vector<std::string>>> rows = {
        {"", {}},
        {"[SbCLI]\nMemberSiteUrl=\n", {}},
        {"[SbCLI]\nMemberSiteUrl=ftp://example.org/\n", {}},
        {"[SbCLI]\nMemberSiteUrl=file:///etc/passwd\n", {}},
        {"[SbCLI]\nMemberSiteUrl=https://example.org/join\n", {"open https://example.org/join"}},
        {"[SbCLI]\nMemberSiteUrl=http://example.org/\n", {"open http://example.org/"}},
    };
    mkdir(m_Scratch.File("Sorbeting").c_str(), 0700);
    for (const auto &[ini, opened] : rows)
    {
        SCOPED_TRACE(ini);
        g_Opened.clear();
        // The setting changes between clicks without setting up the frame again, so it has to be
        // read at the click itself.
        m_Scratch.Write("Sorbeting/SbCLI.ini", ini);
        Click(site, m_Login);
        EXPECT_EQ(opened, g_Opened);
    }
}

TEST_F(RaCGameLoginScreenTest, ThePanelPlacesItselfRunsItsSceneOnceAndDrawsItsPicture)
{
    // Added before Start() because the panel's set-up looks for this box and empties it.
    MEditBox *title = m_Page.Add(new MEditBox, 0, 0, 50, 18, RaTestNode(m_Panel));
    title->SetText("old");
    Start();
    EXPECT_EQ("", Text(title));
    const POINT place = RaTestPositionOf(m_Panel);
    // 136 is half the panel's width of 272, so the panel is centred on the 1024-wide screen with
    // its left edge at 376.
    EXPECT_EQ(1024 / 2 - 136, place.x);
    EXPECT_EQ(27, place.y);
    EXPECT_EQ(m_Login, m_Panel->GetLoginFrame());
    EXPECT_EQ((std::vector<std::string>{"SobetingBi.tga 128 128 20"}), m_Table.loads);

    m_Panel->Show(true);
    // The first showing creates two scene objects, which get the ids 610 and 620 from the test
    // engine. A repeated showing must only post 71, as creating them again would lose the ids
    // needed to remove the first pair.
    EXPECT_EQ((std::vector<std::string>{"Send(-7, -1, 16, 61)", "Send(-7, -1, 16, 62)", "Post(-7, -11, 71, 0)"}),
              Take());
    m_Panel->Show(true);
    EXPECT_EQ((std::vector<std::string>{"Post(-7, -11, 71, 0)"}), Take()) << "nothing more created";
    m_Panel->Show(false);
    EXPECT_EQ((std::vector<std::string>{"Send(-7, -11, 71, 1)", "Post(-7, -1, 17, 610)", "Post(-7, -1, 17, 620)"}),
              Take());
    // The id is forgotten along with the removed object, so that it is not used again later.
    EXPECT_EQ(0, m_Panel->GetTitleObject());

    MRecordingRenderer renderer;
    const POINT origin = {0, 0};
    // Drawn directly, so it does not matter that the panel was hidden above. The picture starts at
    // y 768 - 148 = 620 and ends at 748, which leaves 20 below it, the same as on its left.
    m_Panel->Draw(&renderer, &origin);
    ASSERT_FALSE(renderer.m_ImageDraws.empty());
    const auto &drawn = renderer.m_ImageDraws.back();
    EXPECT_EQ(20, drawn.at.x);
    EXPECT_EQ(768 - 148, drawn.at.y);
    EXPECT_EQ(128, drawn.width);
    EXPECT_EQ(128, drawn.height);
    EXPECT_EQ(0xFFFFFFFFu, drawn.colour);

    m_Panel->ReleasePicture();
    EXPECT_TRUE(m_Table.Held().empty());
    // A fresh renderer, as the first one still holds its earlier draws. After the release Draw
    // must cope with having no picture.
    MRecordingRenderer without;
    m_Panel->Draw(&without, &origin);
    EXPECT_TRUE(without.m_ImageDraws.empty());
}
} // namespace
