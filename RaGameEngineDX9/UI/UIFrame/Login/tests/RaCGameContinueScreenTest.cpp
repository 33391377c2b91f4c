// The screens between the character menu and play on a frame root of the tests, with the real login
// event process as their listener (the fade each call asked is its fade kind): the continue screen's
// two modes, its mist, the start and delete animations with the fade 1.5 s later, its buttons and
// keys and its background; the intro's picture, skip button and keys; the avatar info panel's texts
// and school-year picture from the own avatar; the guide warning's slide-in under the frame seconds.
#include "RaAVATARINFO.h"
#include "RaCEnvDB.h"
#include "RaCGameAvatarInfo.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameContinueFrame.h"
#include "RaCGameError2Frame.h"
#include "RaCGameLoginError1Frame.h"
#include "RaCGameLoginWarning.h"
#include "RaCLoginEventProcess.h"
#include "RaCObject.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "SbTableWriter.h"
#include "RaUIElementTestUtil.h"
#include "RaUIFrameTestUtil.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/MRecordingRenderer.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RaTestEngine.h"
#include "TestSupport/SbTestFrameRoot.h"
#include "TestSupport/SbUICallRecorder.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MKitControlClasses.h"
#include "MResource2DInfo.h"
#include "MStatic.h"
#include "MString.h"

#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The journal's entries in the order they were made. An expectation that compares a whole list
// thus checks the order as well, and that nothing else was posted, sent or played in between.
typedef std::vector<std::string> Lines;

// Builds the same text as the engine's journal entries, for expectations that hold an id known
// only at run time: with avatar 12, Line("Post", -4, avatar, 116, 2) gives "Post(-4, 12, 116, 2)".
// A change of the format here must be followed in the entries the tests spell out as literals.
std::string Line(const char *how, int sender, int receiver, int msg, int param)
{
    return std::string(how) + "(" + std::to_string(sender) + ", " + std::to_string(receiver) + ", " +
           std::to_string(msg) + ", " + std::to_string(param) + ")";
}

// The engine of these tests writes what is posted and sent into the screen-call journal; a
// creation (16) makes kind * 10 the last created id; a node sent is written with its numbers and
// given back, as the engine does after the delivery.
class ScreenEngine : public RaTestEngine
{
  public:
    explicit ScreenEngine(RaIUITextureDB *table)
    {
        SetUITexDB(table);
    }
    // The table belongs to the fixture, so the pointer to it is taken back before the base engine
    // is destroyed.
    ~ScreenEngine() override
    {
        SetUITexDB(nullptr);
    }
    using RaTestEngine::PostMsg;
    using RaTestEngine::SendMsg;
    // A post is noted and delivered to nobody, so no receiver reacts during these tests. The last
    // two values are dropped and cannot be checked through the journal.
    void PostMsg(int sender, int receiver, int msg, int param, DWORD_PTR, DWORD_PTR) override
    {
        SbUICallNote(Line("Post", sender, receiver, msg, param));
    }
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR, DWORD_PTR) override
    {
        SbUICallNote(Line("Send", sender, receiver, msg, param));
        // The creation's param is the kind: kind 62 gives id 620. Creating the same kind twice
        // gives the same id again, so a replaced object is told from a kept one by the journal's
        // order and not by its id.
        if (msg == 16)
            m_nLastCreatedID = param * 10;
        return 0;
    }
    // For a vector node fX and fY are added to the line, so 1.0 and 0.0 read " 1 0"; a node of
    // another type, or none, leaves the plain line.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR) override
    {
        std::string line = Line("SendNode", sender, receiver, msg, param);
        if (node && node->nType == QxCParamNode::TYPE_VECTOR)
        {
            char numbers[64];
            std::snprintf(numbers, sizeof(numbers), " %g %g", node->fX, node->fY);
            line += numbers;
        }
        SbUICallNote(line);
        // The node is gone after this call, so its numbers have to be in the line before it.
        DeleteParam(node);
        return 0;
    }
};

// The own avatar: the render messages its twin gets are written into the journal.
class OwnAvatar : public RaCObject
{
  public:
    DWORD_PTR SendMsgToRdr(int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // The two values are unsigned; the cast to a signed type of pointer size lets a small
        // negative number appear as such in the journal instead of as a huge one.
        SbUICallNote("Rdr(" + std::to_string(msg) + ", " + std::to_string(param) + ", " +
                     std::to_string(static_cast<intptr_t>(value1)) + ", " +
                     std::to_string(static_cast<intptr_t>(value2)) + ")");
        return 0;
    }
};

std::string Text(MIBase2D *box)
{
    MString text;
    // The box has to be an MEditBox, since the result of the cast is used without a check. The
    // return value is a copy, so it outlives the local MString.
    dynamic_cast<MEditBox *>(box)->GetText(&text);
    return static_cast<const char *>(text);
}

// The order of the members matters, because they are destroyed from the last to the first. The
// engine gets the table's address and so stands after it; the page stands after the engine, the
// journal and the event process, so frames still on it at the end can post, write and reach their
// listener while they go. The buttons are plain pointers into the page's tree and own nothing.
class RaCGameContinueScreenTest : public ::testing::Test
{
  protected:
    // Sets the ground the expected numbers stand on: positions come from 1024 x 768, and the face
    // type 7 comes back as the second number in "Rdr(52, 7, 2, 0)". The game calls are assigned
    // anew for each test, so a test may replace them without putting them back.
    RaCGameContinueScreenTest() : m_Engine(&m_Table)
    {
        PlatformUseFakeClock(true);
        m_Engine.InitPools();
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        g_RaGameCalls.pfnGetFaceType = [](RaCObject *) { return 7; };
        g_RaGameCalls.pfnGetCharacterName = [](QxIObject *) -> const char * { return "Anna"; };
        g_RaGameCalls.pfnGetWorldName = [](QxIObject *) -> const char * { return "Seoul"; };
        SetGameDetail(0, 0);
    }
    ~RaCGameContinueScreenTest() override
    {
        SetGameDetail(0, 0);
        PlatformUseFakeClock(false);
    }
    // The frame as a child of parent (the root when null), 0 x 0 to w x h at (0, 0).
    template <class T> T *Add(T *frame, int32_t w, int32_t h, MIBase2D *parent = nullptr)
    {
        MIBase2D *node = static_cast<MIBase2D *>(frame);
        MIBase2D *into = parent ? parent : static_cast<MIBase2D *>(m_Page.GetRoot());
        const RECT rect = {0, 0, w, h};
        const POINT origin = {0, 0};
        node->SetRect(&rect);
        node->SetPosition(&origin);
        // Inserting at End() appends, so a frame added later stands later in the parent's child
        // list. The test of the intro's left press relies on that order.
        MPOSITION at = nullptr;
        into->InsertChild(&at, into->End(), node);
        // The parent holds the node from here on, and the reference from the creation is given up.
        // The returned pointer is therefore good only as long as the node stays in the tree.
        node->Release();
        return frame;
    }
    // Makes the control a 100 x 20 child and then gives it the id under which the frame finds it.
    // Controls are added before the parent's InitFrame in these tests.
    template <class T> T *Control(T *control, int32_t id, MObject *parent)
    {
        Add(control, 100, 20, RaTestNode(parent));
        RaTestNode(control)->SetControlID(id);
        return control;
    }
    // The continue screen with its four buttons, set up; the journal emptied.
    RaCGameContinueFrame *AddContinue()
    {
        auto *screen = Add(new RaCGameContinueFrame, 400, 100);
        // The order of the ids fixes the order of m_Buttons, and with it the meaning of each place
        // in what ButtonsShown returns.
        for (int32_t id : {99072, 99073, 99074, 99075})
            m_Buttons.push_back(Control(new MButton, id, screen));
        screen->InitFrame();
        screen->SetListener(&m_Process);
        Take();
        return screen;
    }
    int AddAvatar()
    {
        // Each call adds a new avatar with its own id and makes it the own one through the second
        // value of detail 0, where 0 stands for no avatar.
        const int id = m_Engine.Add(new OwnAvatar);
        SetGameDetail(0, id);
        Take();
        return id;
    }
    // Reading also empties the journal, so each expectation covers just what happened since the
    // last Take. A bare Take() drops the lines of a preparation step.
    Lines Take()
    {
        Lines lines = m_Calls.Lines();
        m_Calls.Clear();
        return lines;
    }
    static void Advance(int milliseconds)
    {
        // The fake clock counts nanoseconds: 1500 ms become 1,500,000,000. The cast comes before
        // the product so that it is worked out in 64 bits; 5000 ms would not fit a 32-bit int.
        PlatformAdvanceFakeClock(uint64_t(milliseconds) * 1'000'000ull);
    }
    static void Click(MIBase2D *control, RaCFrameCommon *frame)
    {
        // The notification goes straight to the frame, past the mouse handling of the kit. Neither
        // visibility nor the enabled state is looked at on the way, so what a hidden or disabled
        // frame ignores is its own decision.
        frame->OnNotify(control, 0x10000);
    }
    // Which of 99072 to 99075 show.
    std::vector<bool> ButtonsShown() const
    {
        std::vector<bool> shown;
        for (MButton *button : m_Buttons)
            shown.push_back(RaTestNode(button)->IsVisible());
        return shown;
    }
    // Another fade than the screens ask, so that a later call shows.
    void ForgetFade()
    {
        m_Process.FadeToContinue();
        ASSERT_EQ(RaCLoginEventProcess::FADE_CONTINUE, m_Process.GetFadeKind());
    }
    // The draw that comes first at or after the time (ms) since the start.
    void DrawAfter(RaCFrameCommon *frame, int milliseconds)
    {
        // The clock moves first, because the screen looks at its waiting time when it draws;
        // without a draw no fade would be asked. Steps add up over several calls: 1500 and then 1
        // make a draw at 1501 ms.
        Advance(milliseconds);
        MRecordingRenderer renderer;
        const POINT origin = {0, 0};
        frame->Draw(&renderer, &origin);
    }

    RaLedgerUITextureDB m_Table;
    ScreenEngine m_Engine;
    RaCGameConfigMgr m_Options;
    SbUICallRecorder m_Calls;
    DebugCapture m_Log;
    RaCLoginEventProcess m_Process;
    SbTestFrameRoot m_Page;
    std::vector<MButton *> m_Buttons;
};

TEST_F(RaCGameContinueScreenTest, EachModeShowsItsPairAndBringToFrontHidesTheOtherOnes)
{
    RaCGameContinueFrame *screen = AddContinue();
    // The rows run on one screen, so each starts from what the row before left: mode 2 begins with
    // the pair of mode 1 showing.
    const struct
    {
        int mode;
        std::vector<bool> afterMode;  // 99072, 99073, 99074, 99075
        std::vector<bool> afterFront; // all hidden, then BringToFront
    } rows[] = {
        {0, {true, true, false, false}, {true, true, false, false}},
        {1, {false, false, true, true}, {false, false, true, true}},
        {2, {false, false, true, true}, {true, true, true, true}},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.mode);
        screen->SetMode(row.mode);
        EXPECT_EQ(row.mode, screen->GetMode());
        EXPECT_EQ(row.afterMode, ButtonsShown());
        // Hiding all four first makes the next result the work of BringToFront alone. Modes 0 and
        // 1 bring back their own pair, while mode 2, which has no pair of its own, ends with all
        // four showing.
        screen->ShowChildren(false);
        screen->BringToFront();
        EXPECT_EQ(row.afterFront, ButtonsShown());
    }
}

TEST_F(RaCGameContinueScreenTest, ShowingMakesTheMistOnceAndEveryWayOutTakesItAway)
{
    RaCGameContinueFrame *screen = AddContinue();
    screen->Show(true);
    // Message 16 creates the object of kind 62, and 314 then carries the vector whose second
    // number is the switch: 1 in modes 0 and 2, 0 in mode 1.
    EXPECT_EQ((Lines{"Send(-7, -1, 16, 62)", "SendNode(-7, -2, 314, 8) 1 1"}), Take());
    EXPECT_EQ(620, screen->GetSceneObject());
    screen->SetMode(1);
    screen->Show(true);
    // Showing a screen that is already shown does not keep the old object: its destruction (17) is
    // posted first and a new one is made, so there is one mist at a time.
    EXPECT_EQ((Lines{"Post(-7, -1, 17, 620)", "Send(-7, -1, 16, 62)", "SendNode(-7, -2, 314, 8) 1 0"}), Take())
        << "the delete mode's mist is off";
    screen->Show(false);
    EXPECT_EQ((Lines{"Post(-7, -1, 17, 620)"}), Take());
    EXPECT_EQ(0, screen->GetSceneObject());
    screen->Show(false);
    EXPECT_TRUE(Take().empty()) << "nothing left to destroy";

    screen->SetMode(2);
    screen->Show(true);
    EXPECT_EQ((Lines{"Send(-7, -1, 16, 62)", "SendNode(-7, -2, 314, 8) 1 1"}), Take());
    screen->FinishFrame();
    EXPECT_EQ((Lines{"Post(-7, -1, 17, 620)"}), Take());
    EXPECT_EQ(0, screen->GetSceneObject());

    // This screen is not put on the page, so its creator holds the only reference and the Release
    // below runs the destructor at once. The mist is made directly through CreateScene, without
    // Show.
    auto *alone = new RaCGameContinueFrame;
    alone->CreateScene();
    Take();
    static_cast<MIBase2D *>(alone)->Release();
    EXPECT_EQ((Lines{"Post(-7, -1, 17, 620)"}), Take()) << "the destructor";
}

TEST_F(RaCGameContinueScreenTest, TheStartAnimatesTheAvatarAndAsksForOneFadeAfterOneAndAHalfSeconds)
{
    RaCGameContinueFrame *screen = AddContinue();
    const int avatar = AddAvatar();
    screen->SetMode(0);
    screen->StartJoin();
    // The avatar itself gets one post, and its twin two render messages: 52 with the face type 7
    // and 21 with 118. The delete sends 21 with 117 and has no post.
    EXPECT_EQ((Lines{Line("Post", -4, avatar, 116, 2), "Rdr(52, 7, 2, 0)", "Rdr(21, 118, 0, 0)"}), Take());
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), ButtonsShown());
    // The limit is exclusive: at exactly 1500 ms nothing is asked yet, and the draw one
    // millisecond later asks.
    DrawAfter(screen, 1500);
    EXPECT_EQ(RaCLoginEventProcess::FADE_NONE, m_Process.GetFadeKind()) << "not before 1.5 s";
    DrawAfter(screen, 1);
    EXPECT_EQ(RaCLoginEventProcess::FADE_JOIN_GAME, m_Process.GetFadeKind());
    // Without this the kind would still be FADE_JOIN_GAME from the first request, and a second one
    // would go unseen.
    ForgetFade();
    DrawAfter(screen, 5000);
    EXPECT_EQ(RaCLoginEventProcess::FADE_CONTINUE, m_Process.GetFadeKind()) << "one start, one fade";

    // Without the avatar: no render messages, and the fade still comes.
    SetGameDetail(0, 0);
    screen->StartJoin();
    // The post goes out even without an avatar, with 0 as its receiver; only the render messages
    // need the object.
    EXPECT_EQ((Lines{"Post(-4, 0, 116, 2)"}), Take());
    DrawAfter(screen, 1501);
    EXPECT_EQ(RaCLoginEventProcess::FADE_JOIN_GAME, m_Process.GetFadeKind());
}

TEST_F(RaCGameContinueScreenTest, TheDeleteAnimatesTheAvatarAndAsksForTheDeleteFade)
{
    RaCGameContinueFrame *screen = AddContinue();
    AddAvatar();
    screen->SetMode(1);
    screen->StartDelete();
    EXPECT_EQ((Lines{"Rdr(21, 117, 0, 0)"}), Take());
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), ButtonsShown());
    DrawAfter(screen, 1501);
    EXPECT_EQ(RaCLoginEventProcess::FADE_DELETE_CHAR, m_Process.GetFadeKind());
    ForgetFade();
    DrawAfter(screen, 1501);
    EXPECT_EQ(RaCLoginEventProcess::FADE_CONTINUE, m_Process.GetFadeKind());

    SetGameDetail(0, 0);
    screen->StartDelete();
    EXPECT_TRUE(Take().empty()) << "no avatar, no render message";
    DrawAfter(screen, 1501);
    EXPECT_EQ(RaCLoginEventProcess::FADE_DELETE_CHAR, m_Process.GetFadeKind());
}

TEST_F(RaCGameContinueScreenTest, AnUnknownModeIsLoggedAndNoListenerAsksNothing)
{
    RaCGameContinueFrame *screen = AddContinue();
    screen->SetMode(2);
    // The start of the wait does not look at the mode; the fade is picked from it when the time is
    // up. With mode 2 no fade fits, so the draw writes the error instead.
    screen->StartDelete();
    // Drops what the set-up logged, so the texts found below come from the draw.
    m_Log.Reset();
    DrawAfter(screen, 1501);
    EXPECT_EQ(RaCLoginEventProcess::FADE_NONE, m_Process.GetFadeKind());
    EXPECT_NE(std::string::npos, m_Log.Text().find("ERROR:")) << m_Log.Text();
    EXPECT_NE(std::string::npos, m_Log.Text().find("RaCGameContinueFrame")) << m_Log.Text();
    EXPECT_NE(std::string::npos, m_Log.Text().find("invalid m_State( 2 )\n")) << m_Log.Text();

    for (int mode : {0, 1})
    {
        screen->SetListener(nullptr);
        screen->SetMode(mode);
        screen->StartDelete();
        // The wait runs out here in both modes as well, so this also covers that the end of it
        // copes with a null listener.
        DrawAfter(screen, 1501);
        EXPECT_EQ(RaCLoginEventProcess::FADE_NONE, m_Process.GetFadeKind()) << mode;
    }
}

TEST_F(RaCGameContinueScreenTest, TheButtonsStartOrGoBackWithTheirSoundAndHideTheWarnings)
{
    RaCGameContinueFrame *screen = AddContinue();
    m_Page.AddFrame("RaCGameAnnaWarning");
    m_Page.AddFrame("RaCGameLoginWarning");
    const int avatar = AddAvatar();
    const std::string back = "Post(-7, -7, 240, 1)";
    const struct
    {
        int mode;
        int32_t button;
        Lines lines;
        bool childrenShown;
    } rows[] = {
        {0,
         99072,
         {Line("Post", -4, avatar, 116, 2), "Rdr(52, 7, 2, 0)", "Rdr(21, 118, 0, 0)", "RaCGameAnnaWarning::Hide()",
          "PlayUISound(2)"},
         false},
        {0, 99073, {back, "RaCGameAnnaWarning::Hide()", "PlayUISound(2)"}, false},
        {1, 99075, {back, "RaCGameAnnaWarning::Hide()", "RaCGameLoginWarning::Hide()", "PlayUISound(2)"}, false},
        // The delete question comes with the confirm box, which this page does not hold.
        {1, 99074, {}, true},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.button);
        screen->SetMode(row.mode);
        // The row before may have hidden the buttons; this shows the mode's pair again, so the
        // visibility checked at the end is the result of this row's click.
        screen->BringToFront();
        Take();
        Click(screen->FindChildById(row.button), screen);
        EXPECT_EQ(row.lines, Take());
        EXPECT_EQ(row.childrenShown, screen->FindChildById(row.button)->IsVisible());
    }
}

TEST_F(RaCGameContinueScreenTest, EnterStartsOnlyWhileTheStartButtonShowsSoOneStartGivesOneFade)
{
    RaCGameContinueFrame *screen = AddContinue();
    screen->SetMode(0);
    screen->Show(false);
    Take();
    screen->KeyInput(13, 0);
    EXPECT_TRUE(Take().empty()) << "hidden";
    screen->Show(true);
    screen->BringToFront();
    Take();
    screen->KeyInput(32, 0);
    EXPECT_TRUE(Take().empty()) << "another key";
    screen->KeyInput(13, 0);
    // By key the sound comes before the start, the other way round than by button. The receiver is
    // 0 because this test has no own avatar.
    EXPECT_EQ((Lines{"PlayUISound(2)", "Post(-4, 0, 116, 2)"}), Take());
    // 1000 ms here and 501 ms at the draw make 1501 since the first Enter. Had the second Enter
    // started the wait anew, just 501 ms would have passed and the fade would be missing.
    Advance(1000);
    screen->KeyInput(13, 0);
    EXPECT_TRUE(Take().empty()) << "the start button is hidden now";
    DrawAfter(screen, 501);
    EXPECT_EQ(RaCLoginEventProcess::FADE_JOIN_GAME, m_Process.GetFadeKind());

    // In the delete mode Enter asks the confirm box, which this page does not hold.
    screen->SetMode(1);
    screen->BringToFront();
    Take();
    screen->KeyInput(13, 0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(RaCGameContinueScreenTest, TheLoginQuestionsConfirmationStartsTheDeleteInModeZero)
{
    RaCGameContinueFrame *screen = AddContinue();
    AddAvatar();
    screen->SetMode(1);
    screen->BringToFront();
    // The question is given no pointer to the continue screen; both are on the same page, and the
    // confirmation reaches the screen from there. The zero in the test's name is the mode of the
    // question, while the screen stays in mode 1 throughout, which is why the fade at the end is
    // the delete fade.
    auto *question = Add(new RaCGameLoginError2Frame, 300, 140);
    Control(new MEditBox, 20993, question);
    MButton *confirm = Control(new MButton, RaCGameLoginError2Frame::ID_CONFIRM, question);
    question->InitFrame();

    // The refused case runs first, while the delete buttons still show, so an unwanted deletion
    // would be seen both in the journal and in the hidden buttons.
    question->ShowQuestion(1);
    Take();
    Click(RaTestNode(confirm), question);
    EXPECT_EQ((Lines{"PlayUISound(2)"}), Take()) << "only the question of mode 0 deletes";
    EXPECT_EQ((std::vector<bool>{false, false, true, true}), ButtonsShown());

    question->ShowQuestion(0);
    Take();
    Click(RaTestNode(confirm), question);
    EXPECT_EQ((Lines{"PlayUISound(2)", "Rdr(21, 117, 0, 0)"}), Take());
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), ButtonsShown());
    DrawAfter(screen, 1501);
    EXPECT_EQ(RaCLoginEventProcess::FADE_DELETE_CHAR, m_Process.GetFadeKind());
}

TEST_F(RaCGameContinueScreenTest, TheDeleteButtonAndEnterAskTheConfirmBoxWhoseConfirmationDeletes)
{
    RaCGameContinueFrame *screen = AddContinue();
    AddAvatar();
    auto *box = Add(new RaCGameError2Frame, 300, 160);
    MButton *confirm = Control(new MButton, RaCGameError2Frame::ID_CONFIRM, box);
    Control(new MButton, RaCGameError2Frame::ID_CANCEL, box);
    {
        DebugCapture quiet; // the box without its texts
        box->InitFrame();
    }
    screen->SetMode(1);
    screen->BringToFront();
    // Enter goes first and its box is cancelled, so the button has to open it anew. The second box
    // stays open for the confirmation after the loop.
    for (bool byEnter : {true, false})
    {
        Take();
        if (byEnter)
            screen->KeyInput(13, 0);
        else
            Click(screen->FindChildById(RaCGameContinueFrame::ID_DELETE), screen);
        EXPECT_EQ((Lines{"PlayUISound(2)"}), Take()) << byEnter;
        EXPECT_EQ(RaCGameError2Frame::KIND_DELETE_AVATAR, box->GetKind());
        EXPECT_TRUE(box->IsVisible());
        if (byEnter)
            box->OnCancel();
    }
    Take();
    Click(RaTestNode(confirm), box);
    EXPECT_EQ((Lines{"PlayUISound(2)", "Rdr(21, 117, 0, 0)"}), Take());
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), ButtonsShown());
    DrawAfter(screen, 1501);
    EXPECT_EQ(RaCLoginEventProcess::FADE_DELETE_CHAR, m_Process.GetFadeKind());
    // The fixture's destructor resets detail 0 alone, so detail 7 is put to 0 here.
    SetGameDetail(7, 0);
}

// Notes how many pictures the kit had drawn when the renderer got each image.
class OrderRenderer : public MRecordingRenderer
{
  public:
    OrderRenderer()
    {
        // The same size as the configured screen of the fixture.
        m_Screen = {0, 0, 1024, 768};
    }
    int32_t DrawImage(MIUnknown *image, const POINT *position, const POINT *centre, const RECT *source,
                      uint32_t colour) override
    {
        // The list of kit draws is global and grows across draws, so a test clears it before the
        // draw it measures. A 0 noted here then means that the image came before any picture of
        // the kit.
        m_KitDrawsBefore.push_back(MTestPlayer::s_Draws.size());
        return MRecordingRenderer::DrawImage(image, position, centre, source, colour);
    }
    std::vector<size_t> m_KitDrawsBefore;
};

// A frame with a picture child, which the kit draws with the frame.

TEST_F(RaCGameContinueScreenTest, TheBackgroundIsDrawnBeforeTheFrameAndAskedForAgainWhileMissing)
{
    RaTestPictureFixture pictures;
    RaCGameContinueFrame *screen = AddContinue();
    MStatic *picture = Control(new MStatic, 5, screen);
    pictures.Bind(screen, picture);
    ASSERT_NE(nullptr, picture->GetImage());
    // InitFrame has already asked for the picture once. The table does not know the file yet, so
    // the request is counted and nothing is held.
    EXPECT_EQ((std::vector<std::string>{"Continue_bg.tga 1024 1024 20"}), m_Table.loads);
    const POINT place = RaTestPositionOf(screen);
    // The frame is centred by its own width: 512 - 200 = 312. The 150 taken from the bottom is
    // fixed and not the frame's height, which is 100 here, so y is 618.
    EXPECT_EQ(1024 / 2 - 400 / 2, place.x);
    EXPECT_EQ(768 - 150, place.y);

    // No file: nothing drawn of it, and each draw asks again.
    const POINT origin = {0, 0};
    MRecordingRenderer missing;
    screen->Draw(&missing, &origin);
    EXPECT_TRUE(missing.m_ImageDraws.empty());
    EXPECT_EQ(2u, m_Table.loads.size());
    // From now on the request succeeds. The requests so far are one by InitFrame and one by the
    // draw without the file; the next draw makes the third, and its picture is held from then on.
    m_Table.AddFile("Continue_bg.tga", 1024, 1024);
    screen->Draw(&missing, &origin);
    EXPECT_EQ(3u, m_Table.loads.size());
    EXPECT_EQ(1u, m_Table.Held().size());

    MTestPlayer::s_Draws.clear();
    OrderRenderer renderer;
    screen->Draw(&renderer, &origin);
    ASSERT_EQ(1u, renderer.m_ImageDraws.size());
    const auto &drawn = renderer.m_ImageDraws[0];
    // The picture is larger than the space left for it: from x 300 it runs to 1324, and from y -44
    // to 980, past the screen of 1024 x 768.
    EXPECT_EQ(300, drawn.at.x);
    EXPECT_EQ(-44, drawn.at.y);
    EXPECT_EQ(1024, drawn.width);
    EXPECT_EQ(1024, drawn.height);
    EXPECT_EQ(0xFFFFFFFFu, drawn.colour);
    EXPECT_EQ((std::vector<size_t>{0}), renderer.m_KitDrawsBefore) << "the background first";
    EXPECT_EQ(1u, MTestPlayer::s_Draws.size()) << "then the frame's picture";
    EXPECT_EQ(3u, m_Table.loads.size()) << "held: not asked again";

    // Destroying the frame has to give the picture back, or the table would still count it as
    // held.
    m_Page.GetRoot()->DestroyChildren();
    EXPECT_TRUE(m_Table.Held().empty());
}

TEST_F(RaCGameContinueScreenTest, TheIntroDrawsItsPictureAndFrameOrNothingAndSkipsOnceByButton)
{
    RaTestPictureFixture pictures;
    m_Table.AddFile("intro.jpg", 1024, 768);
    auto *intro = Add(new RaCGameIntro, 200, 60);
    MButton *skip = Control(new MButton, RaCGameIntro::ID_SKIP, intro);
    MStatic *picture = Control(new MStatic, 5, intro);
    pictures.Bind(intro, picture);
    // Disabled beforehand, so that the enabled state checked below is the work of InitFrame.
    intro->Enable(false);
    intro->InitFrame();
    EXPECT_TRUE(intro->IsEnabled());
    EXPECT_EQ((std::vector<std::string>{"intro.jpg 1024 768 20"}), m_Table.loads);
    const POINT place = RaTestPositionOf(intro);
    // The place is measured from the lower right corner by the frame's own size: x is 1024 - 200 -
    // 10 = 814 and y is 768 - 60 - 20 = 688.
    EXPECT_EQ(1024 - 200 - 10, place.x);
    EXPECT_EQ(768 - 60 - 20, place.y);

    MTestPlayer::s_Draws.clear();
    OrderRenderer renderer;
    const POINT origin = {0, 0};
    intro->Draw(&renderer, &origin);
    ASSERT_EQ(1u, renderer.m_ImageDraws.size());
    EXPECT_EQ(0, renderer.m_ImageDraws[0].at.x);
    EXPECT_EQ(0, renderer.m_ImageDraws[0].at.y);
    EXPECT_EQ(1024, renderer.m_ImageDraws[0].width);
    EXPECT_EQ(768, renderer.m_ImageDraws[0].height);
    EXPECT_EQ(0xFFFFFFFFu, renderer.m_ImageDraws[0].colour);
    EXPECT_EQ((std::vector<size_t>{0}), renderer.m_KitDrawsBefore);
    EXPECT_EQ(1u, MTestPlayer::s_Draws.size());

    // No listener: the skip does nothing.
    Click(RaTestNode(skip), intro);
    EXPECT_EQ(RaCLoginEventProcess::FADE_NONE, m_Process.GetFadeKind());
    // Enabled again so that the next click counts, whatever state the click without a listener
    // left.
    intro->Enable(true);
    intro->SetListener(&m_Process);
    // A skip by button disables the intro, and a disabled intro ignores the next click. The key
    // does not look at that state: Enter skips again as long as the intro is shown.
    Click(RaTestNode(skip), intro);
    EXPECT_EQ(RaCLoginEventProcess::FADE_JOIN_GAME, m_Process.GetFadeKind()) << "the listener's end of the intro";
    EXPECT_FALSE(intro->IsEnabled());
    ForgetFade();
    Click(RaTestNode(skip), intro);
    EXPECT_EQ(RaCLoginEventProcess::FADE_CONTINUE, m_Process.GetFadeKind()) << "once";
    intro->KeyInput(13, 0);
    EXPECT_EQ(RaCLoginEventProcess::FADE_JOIN_GAME, m_Process.GetFadeKind()) << "Enter skips again";
    ForgetFade();
    intro->Show(false);
    intro->KeyInput(13, 0);
    EXPECT_EQ(RaCLoginEventProcess::FADE_CONTINUE, m_Process.GetFadeKind()) << "hidden";

    // Without its picture nothing at all is drawn, not even the frame.
    intro->ReleasePicture();
    EXPECT_TRUE(m_Table.Held().empty());
    MTestPlayer::s_Draws.clear();
    MRecordingRenderer without;
    intro->Draw(&without, &origin);
    EXPECT_TRUE(without.m_ImageDraws.empty());
    EXPECT_TRUE(MTestPlayer::s_Draws.empty());
    // Loaded again so that there is something for the destructor to give back at the end.
    intro->LoadPicture();
    EXPECT_EQ(1u, m_Table.Held().size());
    m_Page.GetRoot()->DestroyChildren();
    EXPECT_TRUE(m_Table.Held().empty()) << "the destructor gives it back";
}

TEST_F(RaCGameContinueScreenTest, ALeftPressNeitherRaisesNorDragsTheIntro)
{
    auto *intro = Add(new RaCGameIntro, 200, 60);
    auto *other = Add(new RaCGameIntro, 200, 60);
    for (RaCGameIntro *frame : {intro, other})
    {
        frame->InitFrame();
        // Made movable, so that a drag would be possible and its absence is due to the intro's own
        // handling of the press.
        frame->SetStyle(MFrame::STYLE_MOVABLE, true);
    }
    const POINT before = RaTestPositionOf(intro);
    const POINT press = {5, 5};
    // The press is reported as handled, yet no capture is taken. The move from (5, 5) to (50, 40)
    // would otherwise shift the frame by 45 and 35.
    EXPECT_TRUE(intro->OnLButtonDown(&press));
    EXPECT_EQ(nullptr, intro->GetCapture());
    const POINT move = {50, 40};
    intro->OnMouseMove(&move, 1);
    EXPECT_EQ(before.x, RaTestPositionOf(intro).x);
    EXPECT_EQ(before.y, RaTestPositionOf(intro).y);
    MIBase2D *root = static_cast<MIBase2D *>(m_Page.GetRoot());
    // The child list ends in a marker and not in null, so the walk stops one before End(). It
    // needs at least one child, and the two intros are there. The frame at the end of the list is
    // the top one.
    MPOSITION last = root->Begin();
    while (last->next != root->End())
        last = last->next;
    EXPECT_EQ(RaTestNode(other), static_cast<MIBase2D *>(last->item)) << "still below the other frame";
}

class RaCGameAvatarInfoTest : public RaCGameContinueScreenTest
{
  protected:
    RaCGameAvatarInfoTest()
    {
        // Clears the global tables first, so that the school row below is the only one whatever
        // ran before; the destructor clears them again for the tests that follow.
        g_RaCEnvDB.Finish();
        SbTableWriter schools;
        // One row: school 3 with a narrow and a wide text. The panel shows the wide one, "West
        // High"; any other id, such as 9, finds no row and gives an empty text.
        schools.AddInt(3).AddCharString("west").AddWordString(u"West High").EndRow();
        const std::string plain = schools.GetPlain();
        DecryptManager rows;
        // The bytes are read from a named string that lives as long as the rows do. The checks are
        // EXPECT because the ASSERT forms return from the function, which a constructor does not
        // allow.
        EXPECT_EQ(1, rows.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        EXPECT_EQ(1, g_RaCEnvDB.LoadRows(RaCEnvDB::TABLE_SCHOOL, rows, "SCHOOL.clt"));
    }
    ~RaCGameAvatarInfoTest() override
    {
        g_RaCEnvDB.Finish();
    }
    RaCUIMgr m_UI;
    RaAVATARINFO m_Info = {};
};

TEST_F(RaCGameAvatarInfoTest, ThePanelShowsTheOwnAvatarsWorldSchoolNameAndYear)
{
    RaTestPictureFixture pictures;
    auto *panel = Add(new RaCGameAvatarInfo, 300, 40);
    MEditBox *boxes[4] = {Control(new MEditBox, 99328, panel), Control(new MEditBox, 99329, panel),
                          Control(new MEditBox, 99330, panel), Control(new MEditBox, 5, panel)};
    MStatic *picture = Control(new MStatic, 6, panel);
    pictures.Bind(panel, picture);
    panel->InitFrame();
    const POINT place = RaTestPositionOf(panel);
    EXPECT_EQ(1024 / 2 - 300 / 2, place.x);
    EXPECT_EQ(30, place.y);

    // The picture's frame is the grade less one: grade 2 gives frame 1 and grade 3 gives frame 2.
    // Grade 0 would give -1, so the frame stays at 4. Both the avatar and the record are needed:
    // if either is missing, all texts are emptied and the frame is left alone.
    const struct
    {
        const char *what;
        bool avatar;
        bool record;
        int32_t school;
        int32_t grade;
        Lines texts; // 99328, 99329, 99330, the other box
        int32_t frame;
    } rows[] = {
        {"all there", true, true, 3, 2, {"Seoul", "West High", "Anna", ""}, 1},
        {"unknown school", true, true, 9, 3, {"Seoul", "", "Anna", ""}, 2},
        {"grade 0 sets no frame", true, true, 3, 0, {"Seoul", "West High", "Anna", ""}, 4},
        {"no avatar", false, true, 3, 2, {"", "", "", ""}, 4},
        {"no record", true, false, 3, 2, {"", "", "", ""}, 4},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.what);
        // "old" and frame 4 are marks from before the call. They show whether the panel really
        // wrote: the fourth box, with an id of its own, is emptied as well, while an untouched
        // picture keeps its 4.
        for (MEditBox *box : boxes)
            box->SetText("old");
        picture->GetImage()->SetFrame(4);
        SetGameDetail(0, row.avatar ? AddAvatar() : 0);
        m_Info.nSchoolID = row.school;
        m_Info.nGrade = row.grade;
        if (row.record)
            m_UI.SetUIObjectSlot(6, 5, &m_Info);
        else
            m_UI.ClearUIObjectSlot(6);
        // Bringing the panel to the front is what reads the avatar and the record again; changing
        // them alone does not alter the texts.
        panel->BringToFront();
        Lines texts;
        for (MEditBox *box : boxes)
            texts.push_back(Text(RaTestNode(box)));
        EXPECT_EQ(row.texts, texts);
        EXPECT_EQ(row.frame, picture->GetImage()->GetFrame());
    }

    // The own avatar's entries empty: empty texts.
    g_RaGameCalls.pfnGetWorldName = nullptr;
    g_RaGameCalls.pfnGetCharacterName = [](QxIObject *) -> const char * { return nullptr; };
    SetGameDetail(0, AddAvatar());
    m_UI.SetUIObjectSlot(6, 5, &m_Info);
    panel->BringToFront();
    EXPECT_EQ("", Text(RaTestNode(boxes[0])));
    EXPECT_EQ("West High", Text(RaTestNode(boxes[1])));
    EXPECT_EQ("", Text(RaTestNode(boxes[2])));
}

class RaCGameAnnaWarningTest : public RaCGameContinueScreenTest
{
  protected:
    // The guide warning, 200 wide, set up and shown; the login warning on its notice.
    void SetUp() override
    {
        m_Guide = Add(new RaCGameAnnaWarning, 200, 80);
        m_Guide->InitFrame();
        m_Warning = Add(new RaCGameLoginWarning, 300, 140);
        m_Warning->InitFrame();
        // The notice is a known starting kind, so the change to 13 shows when the guide asks. The
        // warning has to be on the page before the guide runs, and showing the guide comes last
        // because that starts its time.
        m_Warning->ShowMessage(RaCGameLoginWarning::KIND_NOTICE);
        m_Guide->Show(true);
    }
    int32_t X()
    {
        return RaTestPositionOf(m_Guide).x;
    }
    // Updates of 0.05 s until the time (s) since the showing.
    void RunTo(float seconds)
    {
        // Half a step of tolerance keeps rounding in the float sum from adding or losing an
        // update: for 0.6 the loop still steps at 0.55 and stops at 0.6. The guide must be shown,
        // since a hidden one does not advance its time and the loop would not end.
        while (m_Guide->GetElapsed() + 0.025f < seconds)
            m_Guide->Update(0.05f);
    }
    RaCGameAnnaWarning *m_Guide = nullptr;
    RaCGameLoginWarning *m_Warning = nullptr;
};

TEST_F(RaCGameAnnaWarningTest, ItSlidesInRecoilsAndAsksTheLoginWarningOnce)
{
    EXPECT_EQ(200, m_Guide->GetWidth());
    // It starts exactly its own width left of the screen, so nothing of it is visible yet.
    EXPECT_EQ(-200, X());
    EXPECT_EQ(768 / 4 * 2, RaTestPositionOf(m_Guide).y);
    RunTo(0.45f);
    EXPECT_EQ(-200, X()) << "it waits half a second";
    RunTo(0.6f);
    // The slide runs from -200 at 0.5 s to 0 at 0.7 s, so halfway is -100. The time is a sum of
    // twelve float steps and the position a whole number, hence one off.
    EXPECT_EQ(-99, X());
    RunTo(0.7f);
    EXPECT_EQ(0, X());
    RunTo(0.75f);
    EXPECT_EQ(-10, X());
    EXPECT_EQ(RaCGameLoginWarning::KIND_NOTICE, m_Warning->GetKind()) << "not yet";
    RunTo(0.8f);
    EXPECT_EQ(-10, X()) << "the last recoil x";
    EXPECT_EQ(13, m_Warning->GetKind());
    EXPECT_EQ(1, m_Guide->IsDone());
    // Put back to the notice, so that a second request would be seen as another change to 13.
    m_Warning->ShowMessage(RaCGameLoginWarning::KIND_NOTICE);
    RunTo(3.0f);
    EXPECT_EQ(-10, X());
    EXPECT_EQ(RaCGameLoginWarning::KIND_NOTICE, m_Warning->GetKind()) << "asked once";

    // Hidden it does not advance; shown again it starts over and asks again.
    m_Guide->Hide();
    const float elapsed = m_Guide->GetElapsed();
    m_Guide->Update(1.0f);
    EXPECT_EQ(elapsed, m_Guide->GetElapsed());
    m_Guide->Show(true);
    EXPECT_EQ(-200, X());
    EXPECT_EQ(0.0f, m_Guide->GetElapsed());
    EXPECT_EQ(0, m_Guide->IsDone());
    // Goes just past 0.8 s, where the first run asked, to show that the new showing has cleared
    // the done state.
    RunTo(0.85f);
    EXPECT_EQ(13, m_Warning->GetKind());
}

TEST_F(RaCGameAnnaWarningTest, OneLongStepJumpsToTheLastXAndAsksAtOnce)
{
    // Still inside the waiting time. The next update takes the time to 0.9 s, beyond slide and
    // recoil, so neither had a chance to set the x that is used at the end; with small steps that
    // x is -10.
    m_Guide->Update(0.4f);
    EXPECT_EQ(-200, X());
    m_Guide->Update(0.5f);
    EXPECT_EQ(-5, X()) << "no step set it: the starting -5";
    EXPECT_EQ(13, m_Warning->GetKind());
}

TEST_F(RaCGameAnnaWarningTest, WithoutTheLoginWarningItOnlyMovesAndTheHeightIsHalvedUnsigned)
{
    // The guide was given no pointer to the warning, so a missing one shows when it asks. The
    // member is cleared because the frame is gone.
    static_cast<MIBase2D *>(m_Warning)->Destroy();
    m_Warning = nullptr;
    RunTo(1.0f);
    EXPECT_EQ(-10, X());
    EXPECT_EQ(1, m_Guide->IsDone());

    // 766 tells the order of the calculation: 766 / 4 * 2 in whole numbers is 191 * 2 = 382, while
    // a plain half would be 383. InitFrame reads the height anew.
    m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 766);
    m_Guide->InitFrame();
    EXPECT_EQ(382, RaTestPositionOf(m_Guide).y);
    // A quarter of the way from -100 to 100: -100 + 200 * 0.25 = -50.
    m_Guide->MoveToLerp(-100, 100, 0.25f);
    EXPECT_EQ(-50, X());
    EXPECT_EQ(382, RaTestPositionOf(m_Guide).y) << "y kept";
}
} // namespace
