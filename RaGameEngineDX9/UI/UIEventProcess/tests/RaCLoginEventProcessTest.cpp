// The login event process: tables of state and received message to recorded lines (screen calls,
// engine messages, requests with their bytes, music and render modes), the fades it starts, the
// switches of every fade kind, the creation steps, the kick-out's second login without a copy of
// the password, and the whole way from the login answer to the join on the real fade and the
// fake clock.
#include "RaCCreditsFrame.h"
#include "RaCIntroTextFrame.h"
#include "RaCLoginEventProcess.h"
#include "RaCRealTimeMovie.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaCScreenFadeFrame.h"
#include "RaCSvrRequestSender.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The recording engine that also writes what reaches it into the screen-call journal, so that the
// order of screen calls, engine messages and requests shows in one list. Requests (212 to -8) are
// written by their class (the body) as the server object would send them; creations (16) answer an id per kind.
class LoginEngine : public RaTestEngine
{
  public:
    using RaTestEngine::PostMsg;
    using RaTestEngine::SendMsg;
    // Records the message in the base first and then notes it, so both the message list and the
    // journal have it. The journal line carries sender, receiver, message, param and value1 but
    // not value2. For example, the post that ends a successful login reads "Post(-7, -7, 317, 0,
    // 3)", where 3 is value1.
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::PostMsg(sender, receiver, msg, param, value1, value2);
        // value1 goes through intptr_t, so a negative value reads as a negative number in the
        // journal rather than as a huge unsigned one.
        SbUICallNote("Post(" + std::to_string(sender) + ", " + std::to_string(receiver) + ", " + std::to_string(msg) +
                     ", " + std::to_string(param) + ", " + std::to_string(static_cast<intptr_t>(value1)) + ")");
    }
    // Handles three cases. A request (212 to -8) is written out and answered 1 without reaching
    // the base. A 184 to -7 runs the login screen's start inside the call. A creation (16) answers
    // an object id. The note for a sent message leaves out value1 and value2, so expected "Send"
    // lines are one number shorter than "Post" lines.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // value1 carries the address of the request object here. The bytes are copied during the
        // call, so m_Requests holds no pointer to an object that its sender may end right after
        // sending.
        if (msg == 212 && receiver == -8)
        {
            auto *request = reinterpret_cast<RaCSvrEventBase *>(value1);
            m_Requests.push_back(WrittenRequest(request));
            SbUICallNote("Request(" + std::to_string(request->GetID()) + ")");
            return 1;
        }
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        SbUICallNote("Send(" + std::to_string(sender) + ", " + std::to_string(receiver) + ", " + std::to_string(msg) +
                     ", " + std::to_string(param) + ")");
        // Sending is synchronous: what m_StartLogin notes stands straight after the "Send(-7, -7,
        // 184, 0)" line and before the next thing the process does. A posted 184 waits for
        // DeliverPosts instead.
        if (msg == 184 && receiver == -7 && m_StartLogin)
            m_StartLogin();
        // The test is for >= 0 because 0 is a real answer, meaning that the id comes later through
        // OnObjectCreated. Only a negative value, such as the initial -1, falls through to the id
        // computed per kind.
        if (msg == 16 && m_nCreateAnswer >= 0)
            return static_cast<DWORD_PTR>(m_nCreateAnswer);
        // The default id is ten times the kind, so expected lines can be worked out by hand: kind
        // 50, the preview, becomes object 500 and kind 52, the continue screen's object, becomes
        // 520. Messages other than creations answer 0.
        return msg == 16 ? static_cast<DWORD_PTR>(param * 10) : 0;
    }
    int m_nCreateAnswer = -1; // the answer to creations when set: 0 as the engine, which names the id later
    // The messages posted so far reach their receivers, as at the next frame: 184 to the UI manager
    // runs the login screen's start.
    void DeliverPosts()
    {
        // The list is copied and cleared before anything runs. The start callback may itself post,
        // and such messages must neither disturb this loop nor be lost; they stay for the next
        // delivery. Only posted entries ('P') count, because a sent 184 has already run the start
        // in SendMsg.
        const std::vector<RaMsgCall> posted = m_Messages;
        m_Messages.clear();
        for (const RaMsgCall &call : posted)
            if (call.how == 'P' && call.msg == 184 && call.receiver == -7 && m_StartLogin)
                m_StartLogin();
    }
    std::vector<std::vector<uint8_t>> m_Requests; // the bodies as written
    std::function<void()> m_StartLogin;           // the in-game control's answer to 184 to -7, when set
};

// Puts the process under test between a page of frames, a real fade and the recording engine. A
// test adds the frames it needs, feeds messages through Deliver or calls the process directly, and
// compares the lines from Take. Frames not added are not found by the process, which is itself one
// of the tested cases.
class RaCLoginEventProcessTest : public ::testing::Test
{
  protected:
    // Hooks the music and render mode calls into the journal, puts the real intro and credits
    // frames on the page, and hands the page's control to the process. Each test begins outside
    // the trusted login; those that need it switch it on themselves.
    RaCLoginEventProcessTest()
    {
        // These hooks are plain function pointers, so the lambdas can capture nothing and reach
        // the journal through the free function SbUICallNote.
        g_RaGameCalls.pfnActChangeBGM = [](const char *name) {
            SbUICallNote(std::string("ActChangeBGM(") + name + ")");
        };
        g_RaGameCalls.pfnActStopBGM = [] { SbUICallNote("ActStopBGM()"); };
        g_RaGameCalls.pfnSetCharRenderMode = [](int mode) {
            SbUICallNote("SetRenderMode(" + std::to_string(mode) + ")");
        };
        m_Harness.m_Page.AddElement(&m_Intro);
        m_Harness.m_Page.AddElement(&m_Credits);
        m_Process.SetGameControl(m_Harness.m_Page.GetControl());
        m_Process.SetTrustLogin(0);
    }
    ~RaCLoginEventProcessTest() override
    {
        // The destructor's body runs while the members still exist. They then go in reverse order,
        // m_Process before m_Fade, so a fade left running by a test is ended here, before the
        // process whose screens it switches is gone.
        m_Fade.StopFade();
    }

    // Adds the frame and answers it as the login panel's login frame when it is one.
    RaCFrameCommon *Add(const char *className)
    {
        // The frame starts hidden, so visibility seen later comes from the test or the process.
        // The process gets the login frame by asking the login panel for it, so adding that frame
        // also sets the answer to GetLoginFrame; without this the ResetInput and SetLoginEnabled
        // lines would not appear.
        RaCFrameCommon *frame = m_Harness.m_Page.AddFrame(className);
        frame->Show(false);
        if (std::strcmp(className, "RaCGameLoginFrame") == 0)
            m_Harness.m_Calls.Answer("RaCGameLoginAnna::GetLoginFrame", frame);
        return frame;
    }
    void AddLoginFrames()
    {
        for (const char *name : {"RaCGameLoginAnna", "RaCGameLoginFrame", "RaCGameLoginWarning"})
            Add(name);
    }
    // Empties the journal and returns its lines joined, each ended by a newline. Each call
    // therefore covers only what happened since the one before; tests call it without using the
    // result to drop the lines of their setup.
    std::string Take()
    {
        std::string text;
        for (const std::string &line : m_Harness.Take())
            text += line + "\n";
        return text;
    }
    // Builds a message body of type T, lets fill set the fields that matter and passes it to the
    // process. Fields left alone act as zero: a list part without bLast does not count as the last
    // one. The answer 0 is expected for ignored messages as well, so a test must look at the lines
    // or the state to see whether a message had an effect.
    template <class T, class F> void Deliver(F fill)
    {
        SbReceived<T> msg;
        fill(*msg.operator->());
        EXPECT_EQ(0, m_Process.ProcessMessage(msg.Get()));
    }
    // Delivers the ordinary login answer. The cast lets a test pass codes outside the listed ones,
    // such as 10099 or -5, to reach the default case. The grade tells a login with a character
    // (above 0) from one without (0), and matters only for result 1.
    void Auth(int result, int grade = 0)
    {
        Deliver<RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS>([&](auto &m) {
            m.result = static_cast<SBMSG::_TypeResultCode>(result);
            m.infoChar.grade = grade;
        });
    }
    // Checks the kind the process stored together with what the fade itself was given, since the
    // two are kept in different objects. Times are in seconds; 0.7 each way is the usual fade.
    void Expect(int kind, DWORD colour, float fadeIn = 0.7f, float fadeOut = 0.7f)
    {
        EXPECT_EQ(kind, m_Process.GetFadeKind());
        EXPECT_EQ(colour, m_Fade.GetColour());
        EXPECT_FLOAT_EQ(fadeIn, m_Fade.GetFadeIn());
        EXPECT_FLOAT_EQ(fadeOut, m_Fade.GetFadeOut());
        EXPECT_EQ(1, m_Fade.IsVisible());
    }
    // The drawing the fade gets when the fake clock moved on.
    void Advance(int milliseconds)
    {
        // The clock counts in nanoseconds and the product is taken in 64 bits: the longest step
        // used, 60000 ms, gives 60,000,000,000, which does not fit in 32 bits. One call makes one
        // drawing, so a phase that ended during the step is noticed once, at its end.
        PlatformAdvanceFakeClock(uint64_t(milliseconds) * 1'000'000ull);
        m_Fade.Draw(nullptr);
    }

    SbUIProcessHarness m_Harness;
    LoginEngine m_Engine; // after the harness: the one the process reaches
    RaCSvrRequestSender m_Sender;
    RaCScreenFadeFrame m_Fade;
    RaCIntroTextFrame m_Intro;
    RaCCreditsFrame m_Credits;
    // Declared last, so it is built after the sender, the fade and the two frames, and destroyed
    // before them.
    RaCLoginEventProcess m_Process;
};

// The lines that a successful login and the answer "no character" share, in order: the login
// panels go away, the chat macros load and the login frame is disabled. The tests put in front of
// it whatever the trusted login or the menu frame adds.
const char HIDE_LOGIN[] = "RaCGameLoginAnna::ShowChildren(false)\n"
                          "RaCGameLoginWarning::ShowChildren(false)\n"
                          "RaCGameLoginWarning::ClearTimeout(RaCGameLoginWarning)\n"
                          "RaCGameLoginWarning::Hide()\n"
                          "Post(-7, -7, 317, 0, 3)\n"
                          "RaCChatMacroMgr::LoadChatMacros()\n"
                          "RaCGameLoginAnna::GetLoginFrame(RaCGameLoginAnna)\n"
                          "RaCGameLoginFrame::SetLoginEnabled(RaCGameLoginFrame, 0)\n";

// Failed logins show one warning and start no fade. Several codes may share a warning, as 0 and
// 10002 do with 1, and codes without their own entry, here 10099 and -5, get 22. In the trusted
// login, message 184 is sent after the input is reset and before the warning is shown.
TEST_F(RaCLoginEventProcessTest, EveryAuthenticationResultToItsWarning)
{
    AddLoginFrames();
    const struct
    {
        int result;
        int kind;
    } rows[] = {{0, 1},      {10002, 1},  {10003, 2},  {10005, 15}, {10007, 7},  {10008, 8},  {10009, 9},
                {10014, 5},  {10015, 6},  {10016, 10}, {10017, 16}, {10018, 17}, {10019, 4},  {10021, 18},
                {10022, 19}, {10023, 20}, {10024, 21}, {10027, 25}, {10004, 22}, {10099, 22}, {-5, 22}};
    for (int trust : {0, 1})
        for (const auto &row : rows)
        {
            SCOPED_TRACE("result " + std::to_string(row.result) + " trust " + std::to_string(trust));
            m_Process.SetTrustLogin(trust);
            Take();
            // The grade of 7 would choose fade kind 3 after a success; passing it here shows that
            // a failure ignores the grade.
            Auth(row.result, 7);
            EXPECT_EQ(std::string("RaCGameLoginAnna::GetLoginFrame(RaCGameLoginAnna)\n"
                                  "RaCGameLoginFrame::ResetInput(RaCGameLoginFrame)\n") +
                          (trust ? "Send(-7, -7, 184, 0)\n" : "") +
                          "RaCGameLoginWarning::ShowMessage(RaCGameLoginWarning, " + std::to_string(row.kind) + ")\n",
                      Take());
            EXPECT_EQ(-1, m_Process.GetFadeKind());
            EXPECT_EQ(0, m_Fade.IsVisible());
        }
}

// The fade kind tells what comes next: result 1 with a grade above 0 gives 3, result 1 with grade
// 0 gives 2, and 10012 gives 1 whatever the grade is. With the menu frame on the page, the answer
// also ends its waiting state, before the login frames are hidden.
TEST_F(RaCLoginEventProcessTest, SuccessAndNoCharacterHideTheLoginFramesAndFade)
{
    AddLoginFrames();
    Add("RaCGameAvatarMakeMenuFrame");
    const struct
    {
        int result;
        int grade;
        int kind;
    } rows[] = {{1, 3, 3}, {1, 0, 2}, {10012, 0, 1}, {10012, 5, 1}};
    for (int trust : {0, 1})
        for (const auto &row : rows)
        {
            SCOPED_TRACE("result " + std::to_string(row.result) + " grade " + std::to_string(row.grade));
            m_Process.SetTrustLogin(trust);
            // The fade of the row before is ended first, so the visible fade that Expect finds was
            // started by this row's answer.
            m_Fade.StopFade();
            Take();
            Auth(row.result, row.grade);
            EXPECT_EQ(std::string("RaCGameLoginAnna::GetLoginFrame(RaCGameLoginAnna)\n"
                                  "RaCGameLoginFrame::ResetInput(RaCGameLoginFrame)\n"
                                  "RaCGameAvatarMakeMenuFrame::SetWaiting(RaCGameAvatarMakeMenuFrame, 0)\n") +
                          (trust ? "Send(-7, -7, 184, 0)\n" : "") + HIDE_LOGIN,
                      Take());
            Expect(row.kind, 0xFFFFFFFF);
        }
    // The trusted login's answer reads the same.
    Take();
    // This is a different message type with the same fields. Grade 2 leads to kind 3, just as it
    // would through the ordinary answer.
    Deliver<RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_ANS>([](auto &m) {
        m.result = SBMSG::RC_SUCCEED;
        m.infoChar.grade = 2;
    });
    EXPECT_EQ(3, m_Process.GetFadeKind());
}

// The trusted login's answer shows the login screen again (engine message 184) before its own steps:
// what the screen's start shows (its warning, the login frame enabled) is hidden again by a success
// and replaced by the answer's warning on a failure, never left over the fade.
TEST_F(RaCLoginEventProcessTest, TheTrustedLoginsAnswerStartsTheLoginScreenFirst)
{
    AddLoginFrames();
    // Plays the part of the in-game control: it resets the process and turns the trusted login
    // off. Its "StartLogin()" line marks in the journal when the start ran in relation to the
    // process's own lines. The process is re-entered here, because the start runs inside its own
    // SendMsg call.
    m_Engine.m_StartLogin = [this] {
        // The in-game control's start of the login screen, without the launcher's data.
        m_Process.ResetLogin();
        m_Process.SetTrustLogin(0);
        SbUICallNote("StartLogin()");
    };
    // One answer of each sort: a success with a character, a login without one, and a failure. The
    // text is a line that the process notes for that answer.
    const std::pair<int, std::string> rows[] = {
        {1, "RaCGameLoginWarning::Hide()"},
        {10012, "RaCGameLoginFrame::SetLoginEnabled(RaCGameLoginFrame, 0)"},
        {10003, "RaCGameLoginWarning::ShowMessage(RaCGameLoginWarning, 2)"},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.first);
        m_Process.SetTrustLogin(1);
        m_Fade.StopFade();
        Take();
        Auth(row.first, 3);
        // Would run the start for a posted 184 too. Together with the comparison of find and rfind
        // below, this shows that the start runs once, whichever way the message went.
        m_Engine.DeliverPosts();
        const std::string lines = Take();
        const size_t start = lines.find("StartLogin()\n");
        ASSERT_NE(std::string::npos, start) << lines;
        EXPECT_EQ(start, lines.rfind("StartLogin()\n")) << lines;
        EXPECT_LT(start, lines.find(row.second)) << lines;
        // The screen's start ended the trusted login: a later answer does not start it again.
        Auth(10003);
        m_Engine.DeliverPosts();
        EXPECT_EQ(std::string::npos, Take().find("StartLogin()")) << lines;
    }
}

// Without frames, a failure leaves no trace at all, while a success still posts its message, loads
// the chat macros and starts its fade. The login's progress must not depend on which frames exist.
TEST_F(RaCLoginEventProcessTest, WithoutFramesAnswersAreSkippedQuietly)
{
    Auth(10003);
    Auth(1, 1);
    EXPECT_EQ("Post(-7, -7, 317, 0, 3)\nRaCChatMacroMgr::LoadChatMacros()\n", Take());
    Expect(3, 0xFFFFFFFF);
}

// Most failures open the review screen again (reshow) and then show their error. Result 10009
// shows the general error box instead of reopening it, and 0 also brings the menu and name frames
// back. Codes without their own entry, like 77, end in error 10. Only a success starts a fade, of
// kind 10.
TEST_F(RaCLoginEventProcessTest, CreateCharAnswers)
{
    const std::string reshow =
        "RaCGameAvatarMakeReconFrame::ShowChildren(true)\nRaCGameAvatarMakeAllOK::BringToFront()\n";
    const auto error = [](int kind) {
        return "RaCGameLoginError1Frame::ShowError(RaCGameLoginError1Frame, " + std::to_string(kind) + ")\n";
    };
    const struct
    {
        int result;
        std::string lines;
    } rows[] = {
        {0, reshow + "RaCGameAvatarMakeMenuFrame::BringToFront()\nRaCGameAvatarMakeNameFrame::BringToFront()\n" +
                error(0)},
        {1, "RaCGameAvatarMakeReconFrame::SetEditable(RaCGameAvatarMakeReconFrame, 0)\nPost(-7, -7, 317, 0, 0)\n"
            "Post(-7, -7, 317, 0, 2)\n"},
        {10007, reshow + error(2)},
        {10009, "RaCGameError1Frame::ShowError(RaCGameError1Frame, 5)\n" + error(10)},
        {10032, reshow + error(1)},
        {10071, reshow + error(1)},
        {10033, reshow + error(3)},
        {10035, reshow + error(4)},
        {10068, reshow + error(4)},
        {10070, reshow + error(4)},
        {10036, reshow + error(5)},
        {10037, reshow + error(6)},
        {10010, reshow + error(10)},
        {77, reshow + error(10)},
    };
    for (const char *name : {"RaCGameAvatarMakeReconFrame", "RaCGameAvatarMakeAllOK", "RaCGameAvatarMakeMenuFrame",
                             "RaCGameAvatarMakeNameFrame", "RaCGameLoginError1Frame", "RaCGameError1Frame"})
        Add(name);
    for (const auto &row : rows)
    {
        SCOPED_TRACE("result " + std::to_string(row.result));
        // Needed because the success is the second row: its fade would still be visible in the
        // rows after it, where none is expected.
        m_Fade.StopFade();
        Take();
        Deliver<RaCSvrEvent_MSG_LOGIN_CREATE_CHAR_ANS>(
            [&](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(row.result); });
        std::string got = Take();
        // Hiding all frames asks the error box its kind first; the box stays hidden here.
        const std::string kindQuery = "RaCGameError1Frame::GetErrorKind()\n";
        // Removes each query line and searches again from the start; every removal shortens the
        // text, so the loop ends. What is left can be compared with the row's lines as a whole.
        for (size_t at; (at = got.find(kindQuery)) != std::string::npos;)
            got.erase(at, kindQuery.size());
        EXPECT_EQ(row.lines, got);
        if (row.result == 1)
            Expect(10, 0xFFFFFFFF);
        else
            EXPECT_EQ(0, m_Fade.IsVisible());
    }
}

// An accepted number is stored at any time, but it completes the phone step only when the creation
// stage stands at 2. Of the refusals, 10035 and 10011 show error 4 in the login error box, while 0
// and 10037 show kind 5 in the general one.
TEST_F(RaCLoginEventProcessTest, PhoneCheckAnswers)
{
    for (const char *name : {"RaCGameAvatarMakePhoneNumFrame", "RaCGameAvatarMakeBDAndBTFrame",
                             "RaCGameAvatarMakeNameFrame", "RaCGameLoginError1Frame", "RaCGameError1Frame"})
        Add(name)->Show(true);
    const auto phone = [&](int result) {
        Deliver<RaCSvrEvent_MSG_LOGIN_CHECK_PHONE_ANS>([&](auto &m) {
            m.result = static_cast<SBMSG::_TypeResultCode>(result);
            m.phoneNum = 5551234;
        });
        return Take();
    };
    EXPECT_EQ("RaCGameLoginError1Frame::ShowError(RaCGameLoginError1Frame, 4)\n", phone(10035));
    EXPECT_EQ("RaCGameLoginError1Frame::ShowError(RaCGameLoginError1Frame, 4)\n", phone(10011));
    EXPECT_EQ("RaCGameError1Frame::ShowError(RaCGameError1Frame, 5)\n", phone(0));
    EXPECT_EQ("RaCGameError1Frame::ShowError(RaCGameError1Frame, 5)\n", phone(10037));
    // Before the birthday step the number is only taken.
    EXPECT_EQ("RaCAvatarMakeData::SetPhoneNum(5551234)\n", phone(1));
    EXPECT_EQ(0, m_Process.GetCreationStage());

    // Through the name and birthday steps, the accepted number finishes the phone step.
    m_Process.FadeToCharacterMaking();
    m_Process.OnFadeCovered();
    m_Process.OnCreationStep(0, 0);
    Deliver<RaCSvrEvent_MSG_LOGIN_CHECK_CHARNAME_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; });
    m_Process.ConfirmBirthdayStep();
    EXPECT_EQ(2, m_Process.GetCreationStage());
    Take();
    // Finishing the step hides all three entry frames and posts 85 to object 500, the preview
    // (kind 50 times 10). The same post follows an accepted name.
    EXPECT_EQ("RaCAvatarMakeData::SetPhoneNum(5551234)\n"
              "RaCGameAvatarMakePhoneNumFrame::Hide()\n"
              "RaCGameAvatarMakeBDAndBTFrame::Hide()\n"
              "RaCGameAvatarMakeNameFrame::Hide()\n"
              "Post(-7, 500, 85, 0, 0)\n",
              phone(1));
    EXPECT_EQ(3, m_Process.GetCreationStage());
}

// Name answers count only while the name entry is open. Each refusal tells the name frame 0; some
// add an error, and of those, 10010, 10032 and 10033 also reset the frame's check state, while
// 10007 does not. The stage stays 0 until a name is accepted.
TEST_F(RaCLoginEventProcessTest, NameCheckAnswersAndTheirErrors)
{
    RaCFrameCommon *nameFrame = Add("RaCGameAvatarMakeNameFrame");
    Add("RaCGameLoginError1Frame");
    const auto name = [&](int result) {
        Deliver<RaCSvrEvent_MSG_LOGIN_CHECK_CHARNAME_ANS>(
            [&](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(result); });
        return Take();
    };
    // No name entry open: ignored.
    EXPECT_EQ("", name(1));
    EXPECT_EQ("", name(10032));

    // Opens the name entry: the covered fade switches to character making, and step 0 then shows
    // the name frame and sets the flag that the name answers look at.
    m_Process.FadeToCharacterMaking();
    m_Process.OnFadeCovered();
    m_Process.OnCreationStep(0, 0);
    Take();
    const std::string reject = "RaCGameAvatarMakeNameFrame::OnNameCheckResult(RaCGameAvatarMakeNameFrame, 0)\n";
    const std::string recheck = "RaCGameAvatarMakeNameFrame::SetCheckState(RaCGameAvatarMakeNameFrame, 0)\n";
    const auto error = [](int kind) {
        return "RaCGameLoginError1Frame::ShowError(RaCGameLoginError1Frame, " + std::to_string(kind) + ")\n";
    };
    EXPECT_EQ(reject + error(1) + recheck, name(10010));
    EXPECT_EQ(reject + error(1) + recheck, name(10032));
    EXPECT_EQ(reject + error(2), name(10007));
    EXPECT_EQ(reject + error(3) + recheck, name(10033));
    EXPECT_EQ(reject, name(0));
    EXPECT_EQ(reject, name(10035));
    EXPECT_EQ(0, m_Process.GetCreationStage());

    const std::string accept = "RaCGameAvatarMakeNameFrame::OnNameCheckResult(RaCGameAvatarMakeNameFrame, 1)\n";
    EXPECT_EQ(accept + "Post(-7, 500, 85, 0, 0)\n", name(1));
    EXPECT_EQ(1, m_Process.GetCreationStage());
    EXPECT_FALSE(nameFrame->IsEnabled());
    Take();
    // A repeated acceptance still reaches the name frame, but sends no second 85 and leaves the
    // stage at 1. Otherwise a duplicate answer would let the player skip the birthday step.
    EXPECT_EQ(accept, name(1)) << "a second acceptance does not move the preview on again";
    EXPECT_EQ(1, m_Process.GetCreationStage());
}

// With the stage at 0, confirming the birthday does nothing, even though its frame is on the page.
// The stage, not the frame, decides.
TEST_F(RaCLoginEventProcessTest, BirthdayStepOnlyAfterTheName)
{
    Add("RaCGameAvatarMakeBDAndBTFrame");
    m_Process.ConfirmBirthdayStep();
    EXPECT_EQ("", Take());
    EXPECT_EQ(0, m_Process.GetCreationStage());
}

// After the notice the process drops further messages: a success starts no fade, a failure shows
// no warning and the wait count stays 0. Only ResetLogin switches it on again. Reason 0 gives the
// error box the value 1, and reason 3 gives it 0.
TEST_F(RaCLoginEventProcessTest, AKickOutNoticeStopsEverythingUntilTheLoginScreen)
{
    AddLoginFrames();
    Add("RaCGameError1Frame");
    Deliver<RaCSvrEvent_MSG_LOGIN_KICKOUT_NTF>([](auto &m) { m.reason = 0; });
    EXPECT_EQ(
        "RaCGameError1Frame::SetValue(RaCGameError1Frame, 1)\nRaCGameError1Frame::ShowError(RaCGameError1Frame, 0)\n",
        Take());
    EXPECT_EQ(0, m_Process.IsProcessing());
    Auth(1, 1);
    Auth(10003);
    Deliver<RaCSvrEvent_MSG_LOGIN_MARSHALING_NTF>([](auto &m) { m.waitCount = 9; });
    EXPECT_EQ("", Take());
    EXPECT_EQ(-1, m_Process.GetFadeKind());
    EXPECT_EQ(0, m_Process.GetWaitCount());

    m_Process.ResetLogin();
    EXPECT_EQ(1, m_Process.IsProcessing());
    Auth(10003);
    EXPECT_NE(std::string::npos, Take().find("ShowMessage(RaCGameLoginWarning, 2)"));

    Deliver<RaCSvrEvent_MSG_LOGIN_KICKOUT_NTF>([](auto &m) { m.reason = 3; });
    EXPECT_EQ(
        "RaCGameError1Frame::SetValue(RaCGameError1Frame, 0)\nRaCGameError1Frame::ShowError(RaCGameError1Frame, 0)\n",
        Take());
}

// Follows the queue messages through the error box: 3 shows the place in the queue, 1 a wait time,
// 5 a timeout and 4 a failed delete. The delta of a count message is subtracted, so 3 waiting with
// a delta of 1 leaves 2.
TEST_F(RaCLoginEventProcessTest, WaitingQueue)
{
    Add("RaCGameAvatarMakeMenuFrame");
    Add("RaCGameError1Frame");
    Deliver<RaCSvrEvent_MSG_LOGIN_MARSHALING_NTF>([](auto &m) { m.waitCount = 3; });
    EXPECT_EQ("RaCGameAvatarMakeMenuFrame::SetWaiting(RaCGameAvatarMakeMenuFrame, 1)\n"
              "RaCGameError1Frame::SetValue(RaCGameError1Frame, 3)\n"
              "RaCGameError1Frame::ShowError(RaCGameError1Frame, 3)\n",
              Take());
    Deliver<RaCSvrEvent_MSG_LOGIN_WAITCOUNT_NTF>([](auto &m) { m.delta = 1; });
    EXPECT_EQ("RaCGameError1Frame::SetValue(RaCGameError1Frame, 2)\n"
              "RaCGameError1Frame::ShowError(RaCGameError1Frame, 3)\n",
              Take());
    EXPECT_EQ(2, m_Process.GetWaitCount());
    // Deltas past the 32-bit range hold the count at its ends.
    Deliver<RaCSvrEvent_MSG_LOGIN_WAITCOUNT_NTF>([](auto &m) { m.delta = INT32_MIN; });
    EXPECT_EQ(INT32_MAX, m_Process.GetWaitCount());
    Deliver<RaCSvrEvent_MSG_LOGIN_MARSHALING_NTF>([](auto &m) { m.waitCount = -5; });
    Deliver<RaCSvrEvent_MSG_LOGIN_WAITCOUNT_NTF>([](auto &m) { m.delta = INT32_MAX; });
    EXPECT_EQ(INT32_MIN, m_Process.GetWaitCount());
    Take();
    // The wait notice: the next message, whatever it is, first hides the error box.
    Deliver<RaCSvrEvent_MSG_LOGIN_WAIT_NTF>([](auto &m) { m.waitTime = 40; });
    EXPECT_EQ("RaCGameError1Frame::SetValue(RaCGameError1Frame, 40)\n"
              "RaCGameError1Frame::ShowError(RaCGameError1Frame, 1)\n",
              Take());
    Deliver<RaCSvrEvent_MSG_LOGIN_WORLD_LIST_ANS>([](auto &) {});
    EXPECT_EQ("RaCGameError1Frame::Hide()\n", Take());
    // The same message a second time hides nothing: the wait notice asks for one hide, and the
    // first message after it used that up.
    Deliver<RaCSvrEvent_MSG_LOGIN_WORLD_LIST_ANS>([](auto &) {});
    EXPECT_EQ("", Take());
    Deliver<RaCSvrEvent_MSG_LOGIN_RESUME_NTF>([](auto &) {});
    EXPECT_EQ("RaCGameAvatarMakeMenuFrame::SetWaiting(RaCGameAvatarMakeMenuFrame, 0)\nRaCGameError1Frame::Hide()\n",
              Take());
    // A timeout shows its error and also posts 207 to -8 and 184 to -4. Note that this 184 goes to
    // -4 and not to -7, so the recording engine does not start the login screen for it.
    Deliver<RaCSvrEvent_MSG_LOGIN_TIMEOUT_NTF>([](auto &) {});
    EXPECT_EQ(
        "RaCGameError1Frame::ShowError(RaCGameError1Frame, 5)\nPost(-7, -8, 207, 0, 0)\nPost(-7, -4, 184, 0, 0)\n",
        Take());
    Deliver<RaCSvrEvent_MSG_LOGIN_DELETE_CHAR_ANS>([](auto &m) { m.result = SBMSG::RC_FAIL; });
    EXPECT_EQ("RaCGameError1Frame::ShowError(RaCGameError1Frame, 4)\n", Take());
    Deliver<RaCSvrEvent_MSG_LOGIN_DELETE_CHAR_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; });
    EXPECT_EQ("Request(30111)\n", Take());
}

// The authentication type is passed to the login frame only when the player logs in by hand.
// During the trusted login the same message leaves no line.
TEST_F(RaCLoginEventProcessTest, AuthTypeOnlyOutsideTheTrustedLogin)
{
    AddLoginFrames();
    m_Process.SetTrustLogin(1);
    Deliver<RaCSvrEvent_MSG_AUTH_TYPE_NTF>([](auto &m) { m.authType = 2; });
    EXPECT_EQ("", Take());
    m_Process.SetTrustLogin(0);
    Deliver<RaCSvrEvent_MSG_AUTH_TYPE_NTF>([](auto &m) { m.authType = 2; });
    EXPECT_EQ(
        "RaCGameLoginAnna::GetLoginFrame(RaCGameLoginAnna)\nRaCGameLoginFrame::SetAuthType(RaCGameLoginFrame, 2)\n",
        Take());
}

// Fills one world entry in the form the process reads: the name in UTF-16 units, the id in value1
// and the number shown as nValue in value2.
void FillWorld(SBMSG::LOGIN_WORLD_INFO &info, const char16_t *name, int id, int value)
{
    std::memset(info.name, 0, sizeof(info.name));
    // Stops after 12 units. A shorter name is followed by the zeros set above, while one of
    // exactly 12 leaves no terminator, so the reader has to stop at the field's end by itself.
    for (size_t i = 0; name[i] && i < 12; ++i)
        info.name[i] = name[i];
    info.value1 = id;
    info.value2 = value;
}

// Parts add to the list until the last one starts the fade to the world selection: two worlds from
// the first part and one from the second make three. The answer message empties the list, so a new
// listing does not add to the old one. Each name is cut at the end of its field.
TEST_F(RaCLoginEventProcessTest, WorldListPartsAndTheFadeOfTheLast)
{
    Deliver<RaCSvrEvent_MSG_LOGIN_WORLD_LIST_NTF>([](auto &m) {
        m.bLast = 0;
        m.numWorld = 2;
        FillWorld(m.infoWorld[0], u"Alpha", 11, 7);
        FillWorld(m.infoWorld[1], u"ABCDEFGHIJKL", 12, -1); // fills its field, no terminator
        m.infoWorld[1].value1 = 12;
    });
    EXPECT_EQ("SetRenderMode(2)\n", Take());
    EXPECT_EQ(0, m_Fade.IsVisible());
    ASSERT_EQ(2u, m_Process.GetWorldList().size());
    EXPECT_EQ("Alpha", m_Process.GetWorldList()[0].strName);
    EXPECT_EQ(11, m_Process.GetWorldList()[0].idWorld);
    EXPECT_EQ(7, m_Process.GetWorldList()[0].nValue);
    EXPECT_EQ("ABCDEFGHIJKL", m_Process.GetWorldList()[1].strName);
    EXPECT_EQ(-1, m_Process.GetWorldList()[1].nValue);

    Deliver<RaCSvrEvent_MSG_LOGIN_WORLD_LIST_NTF>([](auto &m) {
        m.bLast = 1;
        m.numWorld = 1;
        FillWorld(m.infoWorld[0], u"\uAC00\uB098", 13, 0); // Korean, two characters
    });
    ASSERT_EQ(3u, m_Process.GetWorldList().size());
    // The list keeps names in the Korean code page, not in UTF-16 or UTF-8: U+AC00 becomes the
    // bytes B0 A1 and U+B098 becomes B3 AA. Each character takes two bytes, so the two make four.
    EXPECT_EQ("\xB0\xA1\xB3\xAA", m_Process.GetWorldList()[2].strName); // 가나
    Expect(4, 0xFFFFFFFF);

    Deliver<RaCSvrEvent_MSG_LOGIN_WORLD_LIST_ANS>([](auto &) {});
    EXPECT_TRUE(m_Process.GetWorldList().empty());

    // After a delete: the held black fade runs on and the world selection comes out of black.
    m_Process.FadeToDeleteChar();
    // The fade-out of 10000 seconds keeps the screen black while the new list is on its way.
    Expect(9, 0xFF000000, 0.7f, 10000.0f);
    m_Fade.SetPause(1);
    Deliver<RaCSvrEvent_MSG_LOGIN_WORLD_LIST_NTF>([](auto &m) { m.bLast = 1; });
    // With the screen already black, the next fade has no fade-in (0.0) and keeps the black
    // colour, where the list above, without a delete before it, got a white fade of 0.7 seconds.
    // Starting it also lifts the pause set above, without which the world selection would never
    // come out of the dark.
    Expect(4, 0xFF000000, 0.0f, 0.7f);
    EXPECT_EQ(0, m_Fade.IsPaused());
}

// The count in a message is not taken at its word. A count of 100000 reads only the 100 entries
// the body has and writes a log line, and -4 adds nothing, so the list stays at 100. Schools are
// treated the same way with their limit of 10.
TEST_F(RaCLoginEventProcessTest, CountsAboveWhatTheBodyHoldsAreLogged)
{
    Add("RaCGameAvatarMakeSelectSchoolFrame");
    DebugCapture log;
    Deliver<RaCSvrEvent_MSG_LOGIN_WORLD_LIST_NTF>([](auto &m) {
        m.numWorld = 100000;
        for (auto &world : m.infoWorld)
            FillWorld(world, u"W", 1, 2);
    });
    EXPECT_EQ(100u, m_Process.GetWorldList().size());
    EXPECT_NE(std::string::npos, log.Text().find("The world list counts 100000 worlds and holds 100"));
    Deliver<RaCSvrEvent_MSG_LOGIN_WORLD_LIST_NTF>([](auto &m) { m.numWorld = -4; });
    EXPECT_EQ(100u, m_Process.GetWorldList().size());

    Take();
    Deliver<RaCSvrEvent_MSG_LOGIN_SCHOOL_LIST_NTF>([](auto &m) {
        m.numSchool = 11;
        for (int i = 0; i < 10; ++i)
        {
            m.infoSchool[i].idSchool = i + 1;
            for (int c = 0; c < 33; ++c)
                m.infoSchool[i].name[c] = u'a' + i;
        }
    });
    const std::string lines = Take();
    size_t adds = 0;
    // Counts the calls by searching on from one character past the last hit; without the ++at the
    // search would find the same place again and not end.
    for (size_t at = 0; (at = lines.find("::AddSchool(", at)) != std::string::npos; ++at)
        ++adds;
    EXPECT_EQ(10u, adds);
    // The last entry has id 10 and the letter 'a' + 9, which is 'j'. All 33 units of its name are
    // filled, so this also shows that reading stops at the end of the field and does not run on
    // into the data after it.
    EXPECT_NE(std::string::npos,
              lines.find("AddSchool(RaCGameAvatarMakeSelectSchoolFrame, 10, \"" + std::string(33, 'j') + "\")"));
    EXPECT_NE(std::string::npos, log.Text().find("The school list counts 11 schools and holds 10"));
}

// Unlike the login answers, the last part of the school list starts no fade when its frame is
// absent. With the frame, a part adds its schools at once, and only the last one sets the listener
// and starts the black fade of kind 5.
TEST_F(RaCLoginEventProcessTest, SchoolList)
{
    // Without the school frame nothing happens.
    Deliver<RaCSvrEvent_MSG_LOGIN_SCHOOL_LIST_NTF>([](auto &m) { m.bLast = 1; });
    EXPECT_EQ("", Take());
    EXPECT_EQ(-1, m_Process.GetFadeKind());

    Add("RaCGameAvatarMakeSelectSchoolFrame");
    Deliver<RaCSvrEvent_MSG_LOGIN_SCHOOL_LIST_NTF>([](auto &m) {
        m.numSchool = 1;
        m.infoSchool[0].idSchool = 4;
        m.infoSchool[0].name[0] = u'S';
    });
    EXPECT_EQ("RaCGameAvatarMakeSelectSchoolFrame::AddSchool(RaCGameAvatarMakeSelectSchoolFrame, 4, \"S\")\n", Take());
    EXPECT_EQ(-1, m_Process.GetFadeKind());
    Deliver<RaCSvrEvent_MSG_LOGIN_SCHOOL_LIST_NTF>([](auto &m) { m.bLast = 1; });
    EXPECT_EQ("RaCGameAvatarMakeSelectSchoolFrame::SetListener(RaCGameAvatarMakeSelectSchoolFrame, ptr)\n", Take());
    Expect(5, 0xFF000000);
}

// The join holds the fade paused at its covered moment until the server answers. Each answer, good
// or bad, must release it, or the screen would stay covered. A success writes nothing more; a
// failure brings the login panel back with warning 4 for 10017 and 3 for the other result tried.
TEST_F(RaCLoginEventProcessTest, JoinGameAnswers)
{
    AddLoginFrames();
    SetGameDetail(0, 77); // the character that was to join
    for (int result : {1, 10017, 0})
    {
        SCOPED_TRACE(result);
        m_Process.FadeToJoinGame();
        m_Process.OnFadeCovered();
        EXPECT_EQ(1, m_Fade.IsPaused());
        Take();
        Deliver<RaCSvrEvent_MSG_LOGIN_JOIN_GAME_ANS>(
            [&](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(result); });
        EXPECT_EQ(0, m_Fade.IsPaused());
        const std::string lines = Take();
        if (result == 1)
            EXPECT_EQ("", lines);
        else
            // The character that was to join (game detail 0) is cleared from the login screen's scene.
            EXPECT_EQ("Post(-7, 77, 83, 0, 0)\nRaCGameLoginAnna::BringToFront()\nRaCGameLoginWarning::ShowMessage("
                      "RaCGameLoginWarning, " +
                          std::to_string(result == 10017 ? 4 : 3) + ")\n",
                      lines);
    }
    // Without a character there is none to clear.
    SetGameDetail(0, 0);
    m_Process.FadeToJoinGame();
    m_Process.OnFadeCovered();
    Take();
    Deliver<RaCSvrEvent_MSG_LOGIN_JOIN_GAME_ANS>([](auto &m) { m.result = static_cast<SBMSG::_TypeResultCode>(0); });
    EXPECT_EQ("RaCGameLoginAnna::BringToFront()\nRaCGameLoginWarning::ShowMessage(RaCGameLoginWarning, 3)\n", Take());
}

// Every fade kind's switch: its lines, and the fade paused during it and resumed after (but for 8).
TEST_F(RaCLoginEventProcessTest, EveryFadeKindsSwitch)
{
    const char *frames[] = {"RaCGameAvatarMakeMenuFrame",
                            "RaCGameLoginAnna",
                            "RaCGameAvatarMakeSelectWorldFrame",
                            "RaCGameAvatarMakeSelectSchoolFrame",
                            "RaCGameAvatarMakeReconFrame",
                            "RaCGameAvatarMakeRightButton",
                            "RaCGameAvatarMakeLeftButton",
                            "RaCGameAvatarMakeAllOK",
                            "RaCGameContinueFrame",
                            "RaCGameAvatarInfo",
                            "RaCGameAnnaWarning",
                            "RaCGameIntro"};
    std::vector<RaCFrameCommon *> added;
    for (const char *name : frames)
        added.push_back(Add(name));
    // Both answers show up in the rows: school 3 is the last number of the 84 posted to the
    // preview, and mode 1 makes the continue screen bring its warning frame to the front.
    m_Harness.m_Calls.Answer("RaCAvatarMakeData::GetSchoolId", 3);
    m_Harness.m_Calls.Answer("RaCGameContinueFrame::GetMode", 1);
    const std::string listener = "RaCGameAvatarMakeMenuFrame::SetListener(RaCGameAvatarMakeMenuFrame, ptr)\n";
    // The order of the rows matters, because objects live on from one to the next. Kind 0 makes
    // the preview 500, which kind 4 destroys; kind 7 makes the continue object 520, which kind 8
    // destroys before it sends the join request. Moving or leaving out a row changes the expected
    // lines of later ones.
    const struct
    {
        int kind;
        std::string lines; // after the menu's listener; the frames all hidden before
    } rows[] = {
        {0, "Send(-7, -1, 16, 50)\nActChangeBGM(Sorbeting_Character_making.mp3)\nRaCAvatarMakeData::GetSchoolId()\n"
            "Post(-7, 500, 84, 2, 3)\nPost(-7, -7, 317, 0, 1)\nPost(-7, -7, 317, 0, 4)\nPost(-7, -7, 317, 1, 0)\n"},
        {1, "RaCGameAvatarMakeMenuFrame::BringToFront()\n"
            "RaCGameAvatarMakeMenuFrame::SetMenuMode(RaCGameAvatarMakeMenuFrame, 1)\n"},
        {2, "RaCGameLoginAnna::Hide()\n"},
        {3, "RaCGameAvatarMakeMenuFrame::SetMenuMode(RaCGameAvatarMakeMenuFrame, 2)\n"
            "RaCGameAvatarMakeMenuFrame::BringToFront()\nRaCChatMgr::ResetLogs()\nRaCAlmMsgMgr::Clear()\n"},
        {4, "Send(-7, -1, 17, 500)\nRaCGameAvatarMakeSelectWorldFrame::SetWorldList(RaCGameAvatarMakeSelectWorldFrame, "
            "null, 0)\n"
            "RaCGameAvatarMakeMenuFrame::Hide()\nRaCGameAvatarMakeSelectWorldFrame::BringToFront()\n"},
        {5, "RaCGameAvatarMakeSelectWorldFrame::Hide()\nRaCGameAvatarMakeSelectSchoolFrame::BringToFront()\n"
            "Post(-7, -7, 317, 1, 1)\nPost(-7, -7, 317, 1, 4)\n"},
        {6, "RaCGameAvatarMakeReconFrame::Setup(RaCGameAvatarMakeReconFrame, ptr)\n"
            "RaCGameAvatarMakeReconFrame::BringToFront()\nRaCGameAvatarMakeRightButton::BringToFront()\n"
            "RaCGameAvatarMakeLeftButton::BringToFront()\nRaCGameAvatarMakeAllOK::BringToFront()\n"
            "Post(-7, -7, 317, 0, 1)\nPost(-7, -7, 317, 1, 0)\nPost(-7, -7, 317, 1, 2)\n"},
        {7, "SetRenderMode(1)\nRaCGameContinueFrame::SetListener(RaCGameContinueFrame, ptr)\n"
            "RaCGameContinueFrame::BringToFront()\nRaCGameAvatarInfo::BringToFront()\n"
            "RaCGameContinueFrame::GetMode(RaCGameContinueFrame)\nRaCGameAnnaWarning::BringToFront()\n"
            "Send(-7, -1, 16, 52)\n"},
        {8, "Send(-7, -1, 17, 520)\nRequest(30106)\nActStopBGM()\n"},
        {9, "Request(30122)\nRaCAvatarMakeData::Clear()\n"},
        {10, "RaCGameIntro::BringToFront()\nRaCGameIntro::SetListener(RaCGameIntro, ptr)\n"},
        {11, ""},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        m_Fade.PlayFade(nullptr, 0.7f, 0.7f, 0xFF000000);
        // The kind as the operations store it.
        switch (row.kind)
        {
        case 0:
            m_Process.FadeToCharacterMaking();
            break;
        case 6:
            m_Process.FadeToRecon();
            break;
        case 7:
            m_Process.FadeToContinue();
            break;
        case 8:
            m_Process.FadeToJoinGame();
            break;
        case 9:
            m_Process.FadeToDeleteChar();
            break;
        case 11:
            m_Process.FadeToCredits();
            break;
        default: {
            // The others start from answers; reach them through the answers that start them.
            if (row.kind == 1)
                Auth(10012);
            else if (row.kind == 2)
                Auth(1, 0);
            else if (row.kind == 3)
                Auth(1, 9);
            else if (row.kind == 4)
                Deliver<RaCSvrEvent_MSG_LOGIN_WORLD_LIST_NTF>([](auto &m) { m.bLast = 1; });
            else if (row.kind == 5)
                Deliver<RaCSvrEvent_MSG_LOGIN_SCHOOL_LIST_NTF>([](auto &m) { m.bLast = 1; });
            else if (row.kind == 10)
                Deliver<RaCSvrEvent_MSG_LOGIN_CREATE_CHAR_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; });
            break;
        }
        }
        // Stops the test if the fade that was started is not the row's; the lines of another
        // kind's switch would only confuse.
        ASSERT_EQ(row.kind, m_Process.GetFadeKind());
        for (RaCFrameCommon *frame : added)
            frame->Show(false);
        Take();
        m_Process.OnFadeCovered();
        EXPECT_EQ(listener + row.lines, Take());
        // After kind 8 the fade waits for the join answer, so it stays paused; the others run on
        // by themselves. The pause is then lifted by hand, so that the next row does not start
        // with a paused fade.
        EXPECT_EQ(row.kind == 8 ? 1 : 0, m_Fade.IsPaused());
        m_Fade.SetPause(0);
    }
    // The intro and the credits run, owned by the process.
    EXPECT_EQ(1, m_Intro.IsVisible());
    EXPECT_EQ(1, m_Intro.IsRunning());
    // The frames hold their owner as an interface pointer, whose address can differ from that of
    // the whole object. So it is cast back to the process here, and for the credits below the
    // process is cast up to the interface, before the addresses are compared.
    EXPECT_EQ(&m_Process, static_cast<RaCLoginEventProcess *>(m_Intro.GetProcessOwner()));
    EXPECT_EQ(1, m_Credits.IsVisible());
    EXPECT_EQ(1, m_Credits.IsRunning());
    EXPECT_EQ(static_cast<RaIIntroOwner *>(&m_Process), m_Credits.GetProcessOwner());
    // Returning to the login screen must end the intro and the credits as well, or they would go
    // on running over it.
    m_Process.ResetLogin();
    EXPECT_EQ(0, m_Intro.IsVisible());
    EXPECT_EQ(0, m_Intro.IsRunning());
    EXPECT_EQ(0, m_Credits.IsVisible());
    EXPECT_EQ(0, m_Credits.IsRunning());
}

// The fade-in takes 700 ms and the covered moment is noticed at the next drawing past it, when the
// delete request goes out. A minute later only 60 of the 10000 seconds of fade-out have passed, so
// the screen is still dark.
TEST_F(RaCLoginEventProcessTest, DeleteKeepsTheScreenDark)
{
    m_Process.FadeToDeleteChar();
    Advance(700);
    Advance(1); // covered: the request goes and the fade runs on towards its long fade-out
    EXPECT_EQ(1u, m_Engine.m_Requests.size());
    EXPECT_EQ(0, m_Fade.IsPaused());
    Advance(60000);
    EXPECT_EQ(1, m_Fade.IsVisible());
    EXPECT_EQ(RaCScreenFadeFrame::PHASE_OUT, m_Fade.GetPhase());
}

// Walks the steps that the preview reports. Steps 0 to 2 each open one entry frame and step 3
// opens the parts frame, which needs the placement handed over as a parameter node. The second
// half gives step 3 unusable nodes and then leaves the login screens.
TEST_F(RaCLoginEventProcessTest, CreationSteps)
{
    for (const char *name : {"RaCGameAvatarMakeNameFrame", "RaCGameAvatarMakeBDAndBTFrame",
                             "RaCGameAvatarMakePhoneNumFrame", "RaCGameAvatarMakePartsFrame"})
        Add(name);
    m_Process.FadeToCharacterMaking();
    m_Process.OnFadeCovered();
    Take();
    m_Process.OnCreationStep(0, 0);
    EXPECT_EQ(1, m_Process.GetNameEntryOpen());
    EXPECT_EQ("RaCGameAvatarMakeNameFrame::InitFrame(RaCGameAvatarMakeNameFrame)\n"
              "RaCGameAvatarMakeNameFrame::BringToFront()\n",
              Take());
    m_Process.OnCreationStep(1, 0);
    EXPECT_EQ("RaCGameAvatarMakeBDAndBTFrame::SetListener(RaCGameAvatarMakeBDAndBTFrame, ptr)\n"
              "RaCGameAvatarMakeBDAndBTFrame::BringToFront()\n",
              Take());
    m_Process.OnCreationStep(2, 0);
    EXPECT_EQ("RaCGameAvatarMakePhoneNumFrame::SetListener(RaCGameAvatarMakePhoneNumFrame, ptr)\n"
              "RaCGameAvatarMakePhoneNumFrame::BringToFront()\n",
              Take());

    // Step 3: the parts frame gets its own copy of the 68-byte placement the preview object's node
    // holds.
    static std::vector<uint8_t> s_Seen;
    static const void *s_SeenAt;
    static int s_Preview;
    g_RaUICalls.pfnRaCGameAvatarMakePartsFrameSetup = [](RaCFrameCommon *, RaCLoginEventProcess *, int preview,
                                                         const void *placement) {
        s_Preview = preview;
        s_SeenAt = placement;
        const auto *p = static_cast<const uint8_t *>(placement);
        s_Seen.assign(p, p + RaCLoginEventProcess::PLACEMENT_SIZE);
    };
    ASSERT_EQ(1, m_Engine.InitPools());
    VaMatrix4 xform;
    float elements[16];
    for (int i = 0; i < 16; ++i)
        elements[i] = static_cast<float>(i * 3 + 1);
    std::memcpy(xform.m, elements, sizeof(elements));
    QxCParamNode *node = RaNewXformNode(xform);
    ASSERT_NE(nullptr, node);
    const std::vector<uint8_t> placement(node->pBuffer, node->pBuffer + RaCLoginEventProcess::PLACEMENT_SIZE);
    m_Process.OnCreationStep(3, reinterpret_cast<DWORD_PTR>(node));
    EXPECT_EQ(placement, s_Seen);
    // Equal bytes at a different address: the frame works on a copy, so it does not depend on the
    // node, which is deleted further down.
    EXPECT_NE(static_cast<const void *>(node->pBuffer), s_SeenAt);
    EXPECT_EQ(500, s_Preview);
    EXPECT_EQ("RaCGameAvatarMakePartsFrame::BringToFront()\n", Take());
    // A step 3 without its placement, with a node of another type or with a short buffer is refused
    // and logged; steps beyond 3 mean nothing.
    DebugCapture log;
    s_Seen.clear();
    m_Process.OnCreationStep(3, 0);
    m_Process.OnCreationStep(4, reinterpret_cast<DWORD_PTR>(node));
    // A node of the value type that carries 68 in both number fields. The log reports 0 bytes for
    // it, so its numbers are not mistaken for a buffer length.
    QxCParamNode value{};
    value.nType = QxCParamNode::TYPE_VALUE;
    value.dwValue1 = 68;
    value.dwValue2 = 68;
    m_Process.OnCreationStep(3, reinterpret_cast<DWORD_PTR>(&value));
    // One byte less than the 68 needed, to test the limit itself. For a buffer node dwValue2 is
    // the length, and reading a whole placement from this one would run past its end.
    char shortBuffer[67] = {};
    QxCParamNode shortNode{};
    shortNode.nType = QxCParamNode::TYPE_BUFFER;
    shortNode.pBuffer = shortBuffer;
    shortNode.dwValue2 = sizeof(shortBuffer);
    m_Process.OnCreationStep(3, reinterpret_cast<DWORD_PTR>(&shortNode));
    ::DeleteParam(node);
    EXPECT_TRUE(s_Seen.empty());
    EXPECT_EQ("", Take());
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("The parts step came without its placement")) << text;
    EXPECT_NE(std::string::npos, text.find("placement is not a transform (node type 1, 0 bytes)")) << text;
    EXPECT_NE(std::string::npos, text.find("placement is not a transform (node type 4, 67 bytes)")) << text;

    // Leaving the login screens destroys the preview and forgets the steps.
    m_Process.DestroyPreviewObjects();
    EXPECT_EQ("Send(-7, -1, 17, 500)\n", Take());
    EXPECT_EQ(0, m_Process.GetPreviewObject());
    EXPECT_EQ(0, m_Process.GetNameEntryOpen());
    // The first call has already forgotten the object, so the second sends no destroy message for
    // an id that is gone.
    m_Process.DestroyPreviewObjects();
    EXPECT_EQ("", Take());
}

// The engine answers the creation of the preview object with its id later (message 18): the school
// goes to the object then, once; answers for other kinds or not asked for change nothing.
TEST_F(RaCLoginEventProcessTest, ThePreviewObjectNamedLaterGetsItsSchool)
{
    m_Engine.m_nCreateAnswer = 0;
    m_Process.FadeToCharacterMaking();
    m_Process.OnFadeCovered();
    const std::string covered = Take();
    EXPECT_NE(std::string::npos, covered.find("Send(-7, -1, 16, 50)")) << covered;
    EXPECT_EQ(std::string::npos, covered.find(", 84, ")) << "no school without the object: " << covered;
    EXPECT_EQ(0, m_Process.GetPreviewObject());
    // Kind 61 was not asked for, so its id 9 is ignored and the request for kind 50 stays open for
    // the answer that follows.
    m_Process.OnObjectCreated(61, 9);
    EXPECT_EQ("", Take());
    m_Process.OnObjectCreated(50, 77);
    EXPECT_EQ(77, m_Process.GetPreviewObject());
    const std::string named = Take();
    EXPECT_NE(std::string::npos, named.find("Post(-7, 77, 84, 2, ")) << named;
    // The request was settled by the first id. A second one for the same kind neither replaces
    // object 77 nor posts the school again.
    m_Process.OnObjectCreated(50, 78);
    EXPECT_EQ(77, m_Process.GetPreviewObject());
    EXPECT_EQ("", Take());
    // A failed creation is logged and leaves no object.
    m_Process.DestroyPreviewObjects();
    Take();
    m_Process.FadeToCharacterMaking();
    m_Process.OnFadeCovered();
    Take();
    DebugCapture log;
    // An id of 0 in the later answer means that the creation failed, unlike the 0 answered to the
    // creation itself, which only means "not yet".
    m_Process.OnObjectCreated(50, 0);
    EXPECT_EQ(0, m_Process.GetPreviewObject());
    EXPECT_EQ("", Take());
    EXPECT_NE(std::string::npos, log.Text().find("The creation preview object could not be made")) << log.Text();
}

// The continue screen's object, named by the engine's later answer, is destroyed at the join, so that
// the world camera it holds is free in the field; one given up before its id came (the cases below)
// is destroyed when the id comes, and a late answer names nothing.
TEST_F(RaCLoginEventProcessTest, TheContinueObjectNamedLaterGoesAtTheJoin)
{
    Add("RaCGameContinueFrame");
    m_Engine.m_nCreateAnswer = 0;
    const struct
    {
        const char *name;
        bool namedFirst;      // the id comes before the join
        std::string atAnswer; // what the answer after the join sends
    } cases[] = {
        {"named, then the join", true, ""},
        {"the join, then named", false, "Send(-7, -1, 17, 64)\n"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Process.FadeToContinue();
        m_Process.OnFadeCovered();
        const std::string asked = Take();
        EXPECT_NE(std::string::npos, asked.find("Send(-7, -1, 16, 52)")) << asked;
        // A second cover before the answer asks for no second object.
        m_Process.FadeToContinue();
        m_Process.OnFadeCovered();
        EXPECT_EQ(std::string::npos, Take().find("Send(-7, -1, 16, 52)"));
        EXPECT_EQ(0, m_Process.GetContinueObject());
        // Id 63 belongs to kind 50, which is not pending here. It must not become the continue
        // object, and the check after the join makes sure that 63 is not destroyed in its place.
        m_Process.OnObjectCreated(50, 63); // a kind not asked for
        if (c.namedFirst)
        {
            m_Process.OnObjectCreated(52, 64);
            EXPECT_EQ(64, m_Process.GetContinueObject());
        }
        Take();
        m_Process.FadeToJoinGame();
        m_Process.OnFadeCovered();
        const std::string joined = Take();
        EXPECT_EQ(c.namedFirst, joined.find("Send(-7, -1, 17, 64)\n") != std::string::npos) << joined;
        EXPECT_EQ(std::string::npos, joined.find("Send(-7, -1, 17, 63)")) << joined;
        EXPECT_EQ(0, m_Process.GetContinueObject());
        if (!c.namedFirst)
            m_Process.OnObjectCreated(52, 64);
        EXPECT_EQ(c.atAnswer, Take());
        EXPECT_EQ(0, m_Process.GetContinueObject());
        // A further answer is none of this process's.
        m_Process.OnObjectCreated(52, 65);
        EXPECT_EQ("", Take());
        EXPECT_EQ(0, m_Process.GetContinueObject());
    }
    // A failed creation is logged and leaves no object.
    DebugCapture log;
    m_Process.FadeToContinue();
    m_Process.OnFadeCovered();
    Take();
    m_Process.OnObjectCreated(52, 0);
    EXPECT_EQ(0, m_Process.GetContinueObject());
    EXPECT_NE(std::string::npos, log.Text().find("The continue screen's object could not be made")) << log.Text();
}

// Compares the create request byte by byte with a body built by hand, so that a change in the
// layout or the order of its fields is noticed even if sender and structure change together.
TEST_F(RaCLoginEventProcessTest, CreateRequestBytes)
{
    g_RaUICalls.pfnRaCAvatarMakeDataGetCreateInfo = [](RaAVATARMAKEINFO *info) {
        info->idWorld = 0x01020304;
        std::strcpy(info->szName, "Hero");
        info->phone = 5551234;
        info->gender = 1;
        info->idSchool = 3;
        info->typeFace = 4;
        info->typeHair = 5;
        info->typeSkin = 6;
        info->birthMon = 12;
        info->birthDay = 31;
        info->bloodType = 2;
    };
    m_Process.SendCreateChar();
    ASSERT_EQ(1u, m_Engine.m_Requests.size());
    // The body laid out by hand: idWorld, then the creation record (name of 13 UTF-16 units, phone,
    // gender, school, face, hair, skin, month, day, blood type + 1, one byte of padding).
    std::vector<uint8_t> body(60, 0);
    // Writes the lowest byte first, so the world id 0x01020304 is stored as 04 03 02 01. Its four
    // bytes all differ, which makes a wrong byte order visible.
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            body[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(0, 0x01020304);
    const char *name = "Hero";
    // Each letter takes one UTF-16 unit, low byte first: 'H' is at offset 4, 'e' at 6, and the
    // high bytes between them keep the zeros the vector started with.
    for (int i = 0; name[i]; ++i)
        body[4 + 2 * i] = static_cast<uint8_t>(name[i]);
    put32(32, 5551234);
    put32(36, 1);
    put32(40, 3);
    put32(44, 4);
    put32(48, 5);
    put32(52, 6);
    body[56] = 12;
    body[57] = 31;
    // The info holds blood type 2, and the request carries it raised by one, as 3.
    body[58] = 3;
    EXPECT_EQ(body, m_Engine.m_Requests[0]);
}

// The end value of the credits is taken from the menu when the fade starts: mode 2 gives 1, and
// the modes 1 and 0 give 0.
TEST_F(RaCLoginEventProcessTest, CreditsEndValueFollowsTheMenuMode)
{
    Add("RaCGameAvatarMakeMenuFrame");
    for (int mode : {2, 1, 0})
    {
        m_Harness.m_Calls.Answer("RaCGameAvatarMakeMenuFrame::GetMenuMode", mode);
        m_Process.FadeToCredits();
        EXPECT_EQ(mode == 2 ? 1 : 0, m_Credits.GetEndValue());
        Expect(11, 0xFFFFFFFF);
    }
    m_Process.StopMusic();
    m_Process.OnControlFinish();
    // StopMusic and OnControlFinish each stop the music, so the line is there twice in a row.
    EXPECT_NE(std::string::npos, Take().find("ActStopBGM()\nActStopBGM()\n"));
}

// After a successful kick-out answer, the process asks the login frame for id and password again
// at that moment and sends the login request 30102. The log is captured from the start, so a
// password written to it anywhere on the way would be found.
TEST_F(RaCLoginEventProcessTest, KickOutLogsInAgainWithoutKeepingThePassword)
{
    AddLoginFrames();
    DebugCapture log;
    m_Harness.m_Calls.Answer("RaCGameLoginFrame::GetId", "player1");
    m_Harness.m_Calls.Answer("RaCGameLoginFrame::GetPassword", "s3cret-pw");
    m_Harness.m_Calls.Answer("RaCGameLoginFrame::GetEncodeType", 0);
    Deliver<RaCSvrEvent_MSG_LOGIN_KICKOUT_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; });
    EXPECT_NE(std::string::npos, Take().find("Request(30102)\n"));
    ASSERT_EQ(1u, m_Engine.m_Requests.size());
    EXPECT_EQ(std::string::npos, log.Text().find("s3cret-pw"));

    // Without a password the frame holds, nothing is sent: the login screen comes again.
    for (const char *password : {"", static_cast<const char *>(nullptr)})
    {
        m_Harness.m_Calls.Answer("RaCGameLoginFrame::GetPassword", password);
        Deliver<RaCSvrEvent_MSG_LOGIN_KICKOUT_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; });
        EXPECT_NE(std::string::npos, Take().find("Post(-7, -7, 184, 0, 0)\n"));
        EXPECT_EQ(1u, m_Engine.m_Requests.size());
    }
}

// From the login answer to the join, on the real fade and the fake clock: each switch happens at the
// drawing that passes the covered moment.
TEST_F(RaCLoginEventProcessTest, EndToEndWithACharacter)
{
    AddLoginFrames();
    for (const char *name : {"RaCGameAvatarMakeMenuFrame", "RaCGameContinueFrame", "RaCGameAvatarInfo"})
        Add(name);
    Auth(1, 4);
    Advance(701);
    EXPECT_NE(std::string::npos, Take().find("SetMenuMode(RaCGameAvatarMakeMenuFrame, 2)"));
    Advance(700);
    EXPECT_EQ(0, m_Fade.IsVisible());
    m_Process.FadeToContinue();
    Advance(701);
    EXPECT_NE(std::string::npos, Take().find("Send(-7, -1, 16, 52)"));
    // The engine answered the creation of kind 52 at once with 52 * 10, the same 520 that the join
    // destroys below.
    EXPECT_EQ(520, m_Process.GetContinueObject());
    Advance(700);
    m_Process.FadeToJoinGame();
    Advance(701);
    EXPECT_EQ(1, m_Fade.IsPaused());
    EXPECT_NE(std::string::npos, Take().find("Send(-7, -1, 17, 520)\nRequest(30106)\nActStopBGM()\n"));
    // Five seconds are far more than the fade-out needs, so only the pause can be what keeps the
    // screen covered. After the answer, the usual 701 ms are enough to end it.
    Advance(5000);
    EXPECT_EQ(1, m_Fade.IsVisible()) << "the screen stays covered until the join answer";
    Deliver<RaCSvrEvent_MSG_LOGIN_JOIN_GAME_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; });
    Advance(701);
    EXPECT_EQ(0, m_Fade.IsVisible());
}

// The longer way of a new player: world list, school list, character making, review, creation,
// intro and join. The journal is not emptied on the way, so the last check can search the whole
// run for the three landmarks.
TEST_F(RaCLoginEventProcessTest, EndToEndWithoutACharacter)
{
    AddLoginFrames();
    for (const char *name :
         {"RaCGameAvatarMakeMenuFrame", "RaCGameAvatarMakeSelectWorldFrame", "RaCGameAvatarMakeSelectSchoolFrame",
          "RaCGameAvatarMakeNameFrame", "RaCGameAvatarMakeBDAndBTFrame", "RaCGameAvatarMakePhoneNumFrame",
          "RaCGameAvatarMakePartsFrame", "RaCGameAvatarMakeReconFrame", "RaCGameIntro"})
        Add(name);
    Auth(10012);
    Advance(701);
    Advance(700);
    // The answer empties the world list before the parts arrive, as it does in a real exchange
    // where an older list could still be there.
    Deliver<RaCSvrEvent_MSG_LOGIN_WORLD_LIST_ANS>([](auto &) {});
    Deliver<RaCSvrEvent_MSG_LOGIN_WORLD_LIST_NTF>([](auto &m) {
        m.bLast = 1;
        m.numWorld = 1;
        FillWorld(m.infoWorld[0], u"One", 1, 0);
    });
    Advance(701);
    Advance(700);
    Deliver<RaCSvrEvent_MSG_LOGIN_SCHOOL_LIST_NTF>([](auto &m) {
        m.bLast = 1;
        m.numSchool = 1;
        m.infoSchool[0].idSchool = 2;
    });
    Advance(701);
    Advance(700);
    m_Process.FadeToCharacterMaking();
    Advance(701);
    Advance(700);
    EXPECT_EQ(500, m_Process.GetPreviewObject());
    m_Process.OnCreationStep(0, 0);
    Deliver<RaCSvrEvent_MSG_LOGIN_CHECK_CHARNAME_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; });
    m_Process.OnCreationStep(1, 0);
    m_Process.ConfirmBirthdayStep();
    m_Process.OnCreationStep(2, 0);
    Deliver<RaCSvrEvent_MSG_LOGIN_CHECK_PHONE_ANS>([](auto &m) {
        m.result = SBMSG::RC_SUCCEED;
        m.phoneNum = 1;
    });
    EXPECT_EQ(3, m_Process.GetCreationStage());
    uint8_t placement[RaCLoginEventProcess::PLACEMENT_SIZE] = {};
    m_Process.OnCreationStep(3, reinterpret_cast<DWORD_PTR>(placement));
    m_Process.FadeToRecon();
    Advance(701);
    Advance(700);
    // The switch to the review screen destroys the preview and leaves the name entry at 2, a third
    // value next to 0 for closed and 1 for open.
    EXPECT_EQ(0, m_Process.GetPreviewObject());
    EXPECT_EQ(2, m_Process.GetNameEntryOpen());
    m_Process.SendCreateChar();
    Deliver<RaCSvrEvent_MSG_LOGIN_CREATE_CHAR_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; });
    Advance(701);
    EXPECT_EQ(1, m_Intro.IsRunning());
    Advance(700);
    // The intro's text ran out: it asks its owner to end.
    m_Intro.GetProcessOwner()->EndIntro();
    EXPECT_EQ(0, m_Intro.IsRunning());
    EXPECT_EQ(0, m_Intro.IsVisible());
    Advance(701);
    EXPECT_EQ(1, m_Fade.IsPaused());
    Deliver<RaCSvrEvent_MSG_LOGIN_JOIN_GAME_ANS>([](auto &m) { m.result = SBMSG::RC_SUCCEED; });
    Advance(701);
    EXPECT_EQ(0, m_Fade.IsVisible());
    const std::string lines = Take();
    // Looks for the create request, the join request and the music of character making anywhere in
    // the run; it checks that they happened, not in which order.
    for (const char *step : {"Request(30120)", "Request(30106)", "ActChangeBGM(Sorbeting_Character_making.mp3)"})
        EXPECT_NE(std::string::npos, lines.find(step)) << step;
}
} // namespace
