/*
 * Runs the screen that starts or deletes a character, and the intro picture with its skip button.
 * On the continue screen, m_State decides which buttons show, how the mist is switched and which
 * fade is asked for. A click or Enter leads to StartJoin or, after the confirm box, StartDelete;
 * both hide the buttons, send the avatar a motion and start m_Timer. Draw then polls that timer
 * and calls the listener, so the fade depends on the frame being drawn. The intro has no timer and
 * passes a skip straight to its listener.
 */
#include "RaCGameContinueFrame.h"

#include "RaCGameError1Frame.h"
#include "RaCGameError2Frame.h"
#include "RaCGameConfigMgr.h"
#include "RaCLoginEventProcess.h"
#include "RaCObject.h"
#include "RaCTextureImage.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"
#include "VaRenderMessages.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MHelpers.h"

using namespace RaWindowCodes;

namespace
{
template <class T> MObject *CreateFrame()
{
    return new T;
}

enum
{
    RECEIVER_ALL_OTHERS = -2,
    MSG_CREATE_OBJECT = 16,
    MSG_DESTROY_OBJECT = 17,
    MSG_MOTION = 116,
    MSG_CHARACTER_MENU = 240,
    MSG_MIST_PROPERTY = 314,
    KIND_MIST = 62,
    MIST_SWITCH = 8, // the mist's on/off value
    MOTION_CONTINUE = 2,
    KEY_ENTER = 13,
};

constexpr float FADE_AFTER_SECONDS = 1.5f;
const char BACKGROUND_FILE[] = "Continue_bg.tga";
const char INTRO_FILE[] = "intro.jpg";

// The screen's size of options 1 and 2.
POINT ScreenSize()
{
    // These values stand unless the configuration call overwrites them.
    unsigned long width = 1024;
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    return {static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// Sizes and places wrap as 32-bit integers do: rectangles come from page files.
int32_t FrameWidth(MIBase2D *frame)
{
    RECT rect = {};
    frame->GetRect(&rect);
    return MCoordSub(rect.right, rect.left);
}

int32_t FrameHeight(MIBase2D *frame)
{
    RECT rect = {};
    frame->GetRect(&rect);
    return MCoordSub(rect.bottom, rect.top);
}
} // namespace

MClassRecord RaCGameContinueFrame::s_Class("RaCGameContinueFrame", &RaCFrameCommon::s_Class,
                                           CreateFrame<RaCGameContinueFrame>, 0x2087088, MClassRecord::REGISTER_LATER);
MClassRecord RaCGameIntro::s_Class("RaCGameIntro", &RaCFrameCommon::s_Class, CreateFrame<RaCGameIntro>, 0x2087109,
                                   MClassRecord::REGISTER_LATER);

RaCGameContinueFrame::RaCGameContinueFrame()
    : m_State(MODE_JOIN), m_Listener(nullptr), m_SceneObject(0), m_Background(0)
{
}

// Covers a frame destroyed while still shown; after Show(false) or FinishFrame the scene id is 0
// and DestroyScene posts nothing.
RaCGameContinueFrame::~RaCGameContinueFrame()
{
    DestroyScene();
    ReleaseBackground();
}

const MClassRecord *RaCGameContinueFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameContinueFrame::GetGroup()
{
    return GROUP;
}

void RaCGameContinueFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT screen = ScreenSize();
    // On a 1024 by 768 screen a frame 300 wide gets x = 512 - 150 = 362 and y = 768 - 150 = 618.
    // The height of the frame plays no part.
    const POINT position = {MCoordSub(screen.x / 2, FrameWidth(this) / 2), MCoordSub(screen.y, ABOVE_BOTTOM)};
    SetPosition(&position);
    LoadBackground();
}

void RaCGameContinueFrame::FinishFrame()
{
    DestroyScene();
}

void RaCGameContinueFrame::LoadBackground()
{
    RaLoadUIPicture(m_Background, BACKGROUND_SIZE, BACKGROUND_SIZE, BACKGROUND_FILE);
}

void RaCGameContinueFrame::ReleaseBackground()
{
    RaReleaseUIPicture(m_Background);
}

void RaCGameContinueFrame::SetListener(RaCLoginEventProcess *listener)
{
    m_Listener = listener;
}

int RaCGameContinueFrame::GetMode() const
{
    return m_State;
}

void RaCGameContinueFrame::ShowButton(int32_t id, bool show)
{
    if (MIBase2D *button = FindChildById(id))
        button->Show(show);
}

// A page without this button counts as not shown, so Enter does nothing for it.
bool RaCGameContinueFrame::IsButtonShown(int32_t id)
{
    MIBase2D *button = FindChildById(id);
    return button && button->IsVisible();
}

// Only the buttons change here. The mist reads m_State when CreateScene runs, so the mode has to
// be set before Show(true) for the mist to match it.
void RaCGameContinueFrame::SetMode(int mode)
{
    m_State = mode;
    ShowButton(ID_START, mode == MODE_JOIN);
    ShowButton(ID_BACK, mode == MODE_JOIN);
    ShowButton(ID_DELETE, mode != MODE_JOIN);
    ShowButton(ID_DELETE_BACK, mode != MODE_JOIN);
}

void RaCGameContinueFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    // This brings back the buttons that a start or GoBack has hidden, of both modes, which is why
    // one pair has to be hidden again below.
    ShowChildren(true);
    if (m_State == MODE_DELETE)
    {
        ShowButton(ID_START, false);
        ShowButton(ID_BACK, false);
    }
    else if (m_State == MODE_JOIN)
    {
        ShowButton(ID_DELETE, false);
        ShowButton(ID_DELETE_BACK, false);
    }
}

void RaCGameContinueFrame::Show(bool show)
{
    RaCFrameCommon::Show(show);
    if (show)
    {
        // Enter starts or deletes from here: the keyboard comes with the screen.
        SetFocus();
        CreateScene();
    }
    else
        DestroyScene();
}

void RaCGameContinueFrame::CreateScene()
{
    // Showing the screen twice would otherwise overwrite the id of the first mist, and nothing
    // could destroy it any more.
    DestroyScene();
    // Sent, not posted, because the next line reads the id of the object this message creates. No
    // other creation may come between the two.
    SendMsg(SENDER_UI, RECEIVER_ENGINE, MSG_CREATE_OBJECT, KIND_MIST, DWORD_PTR(0), DWORD_PTR(0));
    m_SceneObject = GetLastCreatedObjectID();
    // The delete mode's mist is off. The engine gives the node back after the send.
    if (QxCParamNode *node = NewParam())
    {
        node->Clear();
        node->nType = QxCParamNode::TYPE_VECTOR;
        node->fX = 1.0f; // one number follows
        node->fY = m_State == MODE_DELETE ? 0.0f : 1.0f;
        node->fZ = 0.0f;
        // The node carries a count of 1 in fX and the switch itself in fY: 0 in the delete mode, 1
        // in any other.
        SendMsg(SENDER_UI, RECEIVER_ALL_OTHERS, MSG_MIST_PROPERTY, MIST_SWITCH, node, DWORD_PTR(0));
    }
}

void RaCGameContinueFrame::DestroyScene()
{
    if (m_SceneObject)
        PostMsg(SENDER_UI, RECEIVER_ENGINE, MSG_DESTROY_OBJECT, m_SceneObject, DWORD_PTR(0), DWORD_PTR(0));
    // A cleared id lets DestroyScene be called repeatedly from Show, FinishFrame, CreateScene and
    // the destructor with a single destroy message per mist.
    m_SceneObject = 0;
}

// Hiding the buttons first also blocks a second start by Enter, since KeyInput asks whether the
// button is shown. The timer starts even when no avatar is found, so the fade follows without the
// animation.
void RaCGameContinueFrame::StartJoin()
{
    ShowChildren(false);
    const int avatarID = GetGameDetail(0);
    PostMsg(RECEIVER_EVENT_MGR, avatarID, MSG_MOTION, MOTION_CONTINUE, DWORD_PTR(0), DWORD_PTR(0));
    QxCPtr<QxCObject> avatar = GetObject(avatarID);
    if (avatar.Get())
    {
        // The face the avatar's own set-up gave its twin.
        auto *scene = dynamic_cast<RaCObject *>(avatar.Get());
        // The face is 0 when the avatar is no RaCObject or the game has not filled in this call.
        const int face = scene && g_RaGameCalls.pfnGetFaceType ? g_RaGameCalls.pfnGetFaceType(scene) : 0;
        avatar->SendMsgToRdr(RDR_FACE_MODEL, face, 2, 0);
        avatar->SendMsgToRdr(RDR_MOTION, RDR_MOTION_JOIN, 0, 0);
    }
    // Reset before Start makes the wait count from zero, whatever the timer held.
    m_Timer.Reset();
    m_Timer.Start();
}

// Reached through the answer of the confirm box, not directly from the button. As in StartJoin, a
// missing avatar skips the motion but not the timer.
void RaCGameContinueFrame::StartDelete()
{
    QxCPtr<QxCObject> avatar = GetObject(GetGameDetail(0));
    if (avatar.Get())
        avatar->SendMsgToRdr(RDR_MOTION, RDR_MOTION_DELETED, 0, 0);
    ShowChildren(false);
    m_Timer.Reset();
    m_Timer.Start();
}

void RaCGameContinueFrame::HideRootFrame(const char *className)
{
    if (RaCFrameCommon *frame = RaFindRootFrame(this, className))
        frame->Hide();
}

// Posts the menu message with 1, where cancel on the world screen posts it with 0. The message is
// queued, so the warnings are hidden and the sound is started in this same call.
void RaCGameContinueFrame::GoBack(bool loginWarning)
{
    ShowChildren(false);
    PostMsg(SENDER_UI, SENDER_UI, MSG_CHARACTER_MENU, 1, DWORD_PTR(0), DWORD_PTR(0));
    HideRootFrame("RaCGameAnnaWarning");
    if (loginWarning)
        HideRootFrame("RaCGameLoginWarning");
    PlayUISound(UI_SOUND_OK);
}

void RaCGameContinueFrame::AskDelete()
{
    // A page without the confirm box deletes nothing unasked. Its yes has the continue screen of the
    // box's root start the deletion.
    if (auto *box = dynamic_cast<RaCGameError2Frame *>(RaFindRootFrame(this, "RaCGameError2Frame")))
    {
        // The function captures nothing and looks the continue screen up again from the frame it
        // is handed. The answer comes later, and if the screen is not found by then, nothing is
        // deleted.
        box->AskWith(RaCGameError2Frame::KIND_DELETE_AVATAR, [](RaCFrameCommon *asked) {
            if (auto *screen = dynamic_cast<RaCGameContinueFrame *>(RaFindRootFrame(asked, "RaCGameContinueFrame")))
                screen->StartDelete();
        });
        PlayUISound(UI_SOUND_OK);
    }
}

bool RaCGameContinueFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (RaIsClickOn(sender, code, ID_START))
    {
        StartJoin();
        HideRootFrame("RaCGameAnnaWarning");
        PlayUISound(UI_SOUND_OK);
    }
    else if (RaIsClickOn(sender, code, ID_BACK))
        GoBack(false);
    else if (RaIsClickOn(sender, code, ID_DELETE))
        AskDelete();
    else if (RaIsClickOn(sender, code, ID_DELETE_BACK))
        GoBack(true);
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameContinueFrame::KeyInput(int32_t key, uint32_t flags)
{
    // Enter acts only while the button of the current mode is shown. During the animation the
    // buttons are hidden, so a further Enter does not restart the timer.
    if (IsVisible() && key == KEY_ENTER)
    {
        if (m_State == MODE_DELETE && IsButtonShown(ID_DELETE))
            AskDelete();
        else if (m_State == MODE_JOIN && IsButtonShown(ID_START))
        {
            PlayUISound(UI_SOUND_OK);
            StartJoin();
        }
    }
    RaCFrameCommon::KeyInput(key, flags);
}

void RaCGameContinueFrame::Draw(MRenderer *renderer, const POINT *offset)
{
    // Without a texture the picture is requested again on each draw, and the frame itself is still
    // drawn below.
    if (VaCTexture *texture = RaGetUIPicture(m_Background))
    {
        RaCTextureImage image;
        image.Draw(renderer, texture, BACKGROUND_X, BACKGROUND_Y, BACKGROUND_SIZE, BACKGROUND_SIZE, 0xFFFFFFFF);
    }
    else
    {
        // Asked again, the id held so far given back.
        ReleaseBackground();
        LoadBackground();
    }
    RaCFrameCommon::Draw(renderer, offset);
    // Exactly 1.5 seconds is not yet enough; the first draw after that goes on. An idle timer
    // reads 0 and leaves here.
    if (m_Timer.GetTime() <= FADE_AFTER_SECONDS)
        return;
    // A reset timer reads 0: the fade is asked once per start.
    m_Timer.Reset();
    // The mode at this moment picks the fade, not the start that set the timer, so m_State must
    // not change during the wait. Without a listener the timer is still used up and no fade
    // follows.
    switch (m_State)
    {
    case MODE_JOIN:
        if (m_Listener)
            m_Listener->FadeToJoinGame();
        break;
    case MODE_DELETE:
        if (m_Listener)
            m_Listener->FadeToDeleteChar();
        break;
    default:
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("invalid m_State( %d )\n", m_State);
        break;
    }
}

int RaCGameContinueFrame::GetSceneObject() const
{
    return m_SceneObject;
}

int RaCGameContinueFrame::GetBackground() const
{
    return m_Background;
}

// ---- the intro ----------------------------------------------------------------------------------

RaCGameIntro::RaCGameIntro() : m_Listener(nullptr), m_Picture(0)
{
}

RaCGameIntro::~RaCGameIntro()
{
    ReleasePicture();
}

const MClassRecord *RaCGameIntro::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameIntro::GetGroup()
{
    return GROUP;
}

void RaCGameIntro::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT screen = ScreenSize();
    // On a 1024 by 768 screen a frame of 100 by 40 lands at x = 1024 - 100 - 10 = 914 and y = 768
    // - 40 - 20 = 708.
    const POINT position = {MCoordSub(MCoordSub(screen.x, FrameWidth(this)), RIGHT_MARGIN),
                            MCoordSub(MCoordSub(screen.y, FrameHeight(this)), BOTTOM_MARGIN)};
    SetPosition(&position);
    // Undoes the Enable(false) of an earlier skip, so that the button works again after a new
    // set-up.
    Enable(true);
    LoadPicture();
}

void RaCGameIntro::LoadPicture()
{
    RaLoadUIPicture(m_Picture, PICTURE_WIDTH, PICTURE_HEIGHT, INTRO_FILE);
}

void RaCGameIntro::ReleasePicture()
{
    RaReleaseUIPicture(m_Picture);
}

void RaCGameIntro::Draw(MRenderer *renderer, const POINT *offset)
{
    VaCTexture *texture = RaGetUIPicture(m_Picture);
    if (!texture)
        return;
    RaCTextureImage image;
    // Drawn at the fixed size of 1024 by 768 from the corner, whatever the screen size. It comes
    // before the base class so that the skip button lies on top.
    image.Draw(renderer, texture, 0, 0, PICTURE_WIDTH, PICTURE_HEIGHT, 0xFFFFFFFF);
    RaCFrameCommon::Draw(renderer, offset);
}

void RaCGameIntro::SetListener(RaCLoginEventProcess *listener)
{
    m_Listener = listener;
}

void RaCGameIntro::Skip()
{
    if (m_Listener)
        m_Listener->EndIntro();
}

bool RaCGameIntro::OnNotify(MIBase2D *sender, uint32_t code)
{
    // A disabled frame takes no further clicks.
    if (IsEnabled() && RaIsClickOn(sender, code, ID_SKIP))
    {
        Skip();
        Enable(false);
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameIntro::KeyInput(int32_t key, uint32_t flags)
{
    // Unlike the button, this does not check IsEnabled, so each Enter on the visible frame reaches
    // the listener's EndIntro.
    if (IsVisible() && key == KEY_ENTER)
        Skip();
    RaCFrameCommon::KeyInput(key, flags);
}

// The press is reported as handled without passing it to the base class.
bool RaCGameIntro::OnLButtonDown(const POINT *)
{
    return true;
}

int RaCGameIntro::GetPicture() const
{
    return m_Picture;
}
