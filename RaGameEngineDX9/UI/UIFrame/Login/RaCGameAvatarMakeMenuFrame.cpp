/*
 * Runs the menu that stands behind the title scene and turns its clicks and the Enter key into a
 * new character, the continue screen, the credits or quitting. The mode decides both whether the
 * scene exists and which choices work, so it is stored before anything else is refreshed. Scene
 * objects belong to the engine and are known here only by id, with 0 meaning that none is held,
 * and both making and releasing them rely on that. Screen changes and music go through the
 * borrowed listener, which may be null.
 */
#include "RaCGameAvatarMakeMenuFrame.h"

#include "RaCAvatarMakeData.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameContinueFrame.h"
#include "RaCGameError1Frame.h"
#include "RaCLoginEventProcess.h"
#include "RaCSvrRequestSender.h"
#include "RaGameAPI.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MHelpers.h"

using namespace RaWindowCodes;

namespace
{
// The light message carries 0 when the title scene is made and 1 when it is released.
enum
{
    RECEIVER_LIGHT_MGR = -11,
    MSG_CREATE_OBJECT = 16,
    MSG_DESTROY_OBJECT = 17,
    MSG_TITLE_LIGHT = 71,
    MSG_QUIT_GAME = 316,
    MSG_FRAME_BAR = 317,
    KIND_TITLE = 61,
    KIND_MIST = 62,
    KIND_LOGO = 63,
    KEY_ENTER = 13,
    RENDER_MODE_CREDITS = 4,
};

const char TITLE_MUSIC[] = "Sorbeting_Sys_Title.mp3";

MObject *CreateMenuFrame()
{
    return new RaCGameAvatarMakeMenuFrame;
}
} // namespace

// Ties the class name, the base class record and the factory together, which lets page data create
// the frame by class.
MClassRecord RaCGameAvatarMakeMenuFrame::s_Class("RaCGameAvatarMakeMenuFrame", &RaCFrameCommon::s_Class,
                                                 CreateMenuFrame, 0x2087900, MClassRecord::REGISTER_LATER);

RaCGameAvatarMakeMenuFrame::RaCGameAvatarMakeMenuFrame()
    : m_Mode(MODE_NONE), m_Listener(nullptr), m_TitleObject(0), m_LogoObject(0), m_MistObject(0), m_Waiting(0)
{
}

RaCGameAvatarMakeMenuFrame::~RaCGameAvatarMakeMenuFrame()
{
    // The scene's objects are the engine's: a frame going without its release leaves none behind.
    if (m_TitleObject || m_MistObject || m_LogoObject)
        ReleaseTitleScene();
}

const MClassRecord *RaCGameAvatarMakeMenuFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarMakeMenuFrame::GetGroup()
{
    return GROUP;
}

// The size starts at 1024 by 768, so a setting that is not filled in still gives a usable place:
// 1024 / 2 - 240 = 272 across and 768 - 240 = 528 down.
void RaCGameAvatarMakeMenuFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    unsigned long width = 1024;
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    const POINT position = {MCoordSub(static_cast<int32_t>(width / 2), LEFT_OF_CENTRE),
                            MCoordSub(static_cast<int32_t>(height), ABOVE_BOTTOM)};
    SetPosition(&position);
}

void RaCGameAvatarMakeMenuFrame::FinishFrame()
{
    ReleaseTitleScene();
}

// The mode is stored first because BringToFront reads it to decide whether the continue button is
// enabled.
void RaCGameAvatarMakeMenuFrame::SetMenuMode(int mode)
{
    m_Mode = mode;
    if (mode != MODE_NONE)
    {
        CreateTitleScene();
        BringToFront();
    }
    else
        ReleaseTitleScene();
}

int RaCGameAvatarMakeMenuFrame::GetMenuMode() const
{
    return m_Mode;
}

void RaCGameAvatarMakeMenuFrame::SetListener(RaCLoginEventProcess *listener)
{
    m_Listener = listener;
}

// Children that are not buttons are skipped, and buttons with other ids keep their state. The
// value is also kept in m_Waiting, from which BringToFront applies it again.
void RaCGameAvatarMakeMenuFrame::SetWaiting(int waiting)
{
    m_Waiting = waiting;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *button = dynamic_cast<MButton *>(static_cast<MIBase2D *>(p->item));
        if (!button)
            continue;
        switch (button->GetControlID())
        {
        case ID_NEW_OR_DELETE:
        case ID_CONTINUE:
        case ID_CREDITS:
            button->Enable(waiting != 1);
            break;
        case ID_QUIT:
            button->Enable(true);
            break;
        default:
            break;
        }
    }
}

int RaCGameAvatarMakeMenuFrame::GetWaiting() const
{
    return m_Waiting;
}

// The step is used directly as the menu mode, so 0 would take the scene away instead of bringing
// the menu back.
void RaCGameAvatarMakeMenuFrame::Restart(int step)
{
    SetMenuMode(step);
    SetFocus();
}

// Both SetMenuMode and Show come here, so an object whose id is already held is not made a second
// time. The pairs hold pointers to the id fields, which lets the loop write each new id back.
void RaCGameAvatarMakeMenuFrame::CreateTitleScene()
{
    for (auto [object, kind] : {std::pair{&m_TitleObject, KIND_TITLE}, std::pair{&m_MistObject, KIND_MIST},
                                std::pair{&m_LogoObject, KIND_LOGO}})
        if (!*object)
        {
            // Sent rather than posted: the next line reads the id of the last created object, so
            // the creation must have happened by then.
            SendMsg(SENDER_UI, RECEIVER_ENGINE, MSG_CREATE_OBJECT, kind, DWORD_PTR(0), DWORD_PTR(0));
            *object = GetLastCreatedObjectID();
        }
    PostMsg(SENDER_UI, RECEIVER_LIGHT_MGR, MSG_TITLE_LIGHT, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// Can be called repeatedly. Each id is set to 0 once its destroy message is posted, so a second
// call, such as FinishFrame after hiding, destroys nothing twice.
void RaCGameAvatarMakeMenuFrame::ReleaseTitleScene()
{
    SendMsg(SENDER_UI, RECEIVER_LIGHT_MGR, MSG_TITLE_LIGHT, 1, DWORD_PTR(0), DWORD_PTR(0));
    for (int32_t *object : {&m_TitleObject, &m_MistObject, &m_LogoObject})
    {
        if (*object)
            PostMsg(SENDER_UI, RECEIVER_ENGINE, MSG_DESTROY_OBJECT, *object, DWORD_PTR(0), DWORD_PTR(0));
        *object = 0;
    }
}

void RaCGameAvatarMakeMenuFrame::Show(bool show)
{
    RaCFrameCommon::Show(show);
    if (!show)
    {
        ReleaseTitleScene();
        return;
    }
    // The keyboard comes with it: the login box hidden before it would keep Enter otherwise.
    SetFocus();
    // In mode 0 the frame can show without a scene; a later SetMenuMode with a nonzero mode makes
    // it.
    if (m_Mode != MODE_NONE)
        CreateTitleScene();
    for (int value : {1, 0, 4, 3, 2})
        PostMsg(SENDER_UI, SENDER_UI, MSG_FRAME_BAR, 0, static_cast<DWORD_PTR>(value), DWORD_PTR(0));
    if (m_Listener)
        m_Listener->ChangeMusic(TITLE_MUSIC);
}

void RaCGameAvatarMakeMenuFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    ShowChildren(true);
    if (MIBase2D *button = FindChildById(ID_CONTINUE))
        button->Enable(m_Mode == MODE_EXISTING);
    // Applied last so that waiting overrides the mode. Only the value 1 is passed on, because any
    // other would make SetWaiting enable the continue button in mode 1 too.
    if (m_Waiting == 1)
        SetWaiting(1);
}

// The shared creation record is emptied before the creation steps write to it, so values of an
// earlier attempt do not carry over.
void RaCGameAvatarMakeMenuFrame::StartNewCharacter()
{
    if (g_AvatarMakeData)
        g_AvatarMakeData->Clear();
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendWorldListReq();
    ShowChildren(false);
}

// The screen gets its mode before the fade towards it starts. The fade is requested even when the
// screen is not found.
void RaCGameAvatarMakeMenuFrame::OpenContinue(int mode)
{
    if (auto *screen = dynamic_cast<RaCGameContinueFrame *>(RaFindRootFrame(this, "RaCGameContinueFrame")))
        screen->SetMode(mode);
    if (m_Listener)
        m_Listener->FadeToContinue();
}

// Hiding the buttons after a choice keeps the same choice from being clicked again while the next
// screen comes up. The base class receives the notification in every case.
bool RaCGameAvatarMakeMenuFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (sender && code == NOTIFY_CLICK)
        switch (sender->GetControlID())
        {
        case ID_NEW_OR_DELETE:
            PlayUISound(UI_SOUND_OK);
            if (m_Mode == MODE_NEW)
                StartNewCharacter();
            else if (m_Mode == MODE_EXISTING)
            {
                ShowChildren(false);
                OpenContinue(RaCGameContinueFrame::MODE_DELETE);
            }
            break;
        case ID_CONTINUE:
            // The mode is tested here as well as through the button's enabled state, so joining
            // needs an existing character.
            if (m_Mode == MODE_EXISTING)
            {
                PlayUISound(UI_SOUND_OK);
                OpenContinue(RaCGameContinueFrame::MODE_JOIN);
                ShowChildren(false);
            }
            break;
        case ID_CREDITS:
            PlayUISound(UI_SOUND_OK);
            if (m_Listener)
                m_Listener->FadeToCredits();
            RaCLoginEventProcess::SetCharRenderMode(RENDER_MODE_CREDITS);
            break;
        case ID_QUIT:
            PostMsg(SENDER_UI, SENDER_UI, MSG_QUIT_GAME, 0, DWORD_PTR(0), DWORD_PTR(0));
            PlayUISound(UI_SOUND_CANCEL);
            ShowChildren(false);
            if (m_Listener)
                m_Listener->StopMusic();
            break;
        default:
            break;
        }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameAvatarMakeMenuFrame::KeyInput(int32_t key, uint32_t flags)
{
    if (IsVisible() && key == KEY_ENTER)
    {
        MIBase2D *next = FindChildById(ID_CONTINUE);
        if (next && next->IsEnabled())
        {
            // Visibility is tested inside the enabled case on purpose. After a choice in mode 2
            // the continue button is hidden but still enabled, and Enter must then do nothing
            // rather than fall through to starting a new character.
            if (next->IsVisible())
            {
                PlayUISound(UI_SOUND_OK);
                OpenContinue(RaCGameContinueFrame::MODE_JOIN);
                ShowChildren(false);
            }
        }
        else if (MIBase2D *start = FindChildById(ID_NEW_OR_DELETE); start && start->IsVisible())
            StartNewCharacter();
    }
    RaCFrameCommon::KeyInput(key, flags);
}

// Like the other two object getters, gives 0 while the scene is not up.
int RaCGameAvatarMakeMenuFrame::GetTitleObject() const
{
    return m_TitleObject;
}

int RaCGameAvatarMakeMenuFrame::GetMistObject() const
{
    return m_MistObject;
}

int RaCGameAvatarMakeMenuFrame::GetLogoObject() const
{
    return m_LogoObject;
}
