/*
 * Runs two small dialog frames, a one-button notice and a confirm-or-cancel question. InitFrame
 * empties a frame's edit boxes and keeps one for the body text, so it has to run before the first
 * show. ShowError or ShowQuestion then stores a kind or mode, and the click handlers read that
 * number back to choose the action. Actions that need another frame look it up by name from the
 * root and do nothing when it is not found.
 */
#include "RaCGameLoginError1Frame.h"

#include "RaCGameContinueFrame.h"
#include "RaCGameError1Frame.h"
#include "RaCLocaleString.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MEditBox.h"

using namespace RaWindowCodes;

namespace
{
template <class T> MObject *CreateBox()
{
    return new T;
}

enum
{
    TEXT_DELETE_AVATAR = 302,
};

// The notice's body text by kind.
constexpr int16_t LOGIN_TEXTS[RaCGameLoginError1Frame::KIND_COUNT] = {401, 403, 402, 404, 409, 406,
                                                                      407, 408, 405, 411, 410};

// Every edit box child emptied; the last one in child order, or null (logged).
MEditBox *EmptyTextBoxes(RaCFrameCommon *frame)
{
    // With several edit boxes each match overwrites this, so the order of the children in the page
    // decides which box shows the text.
    MEditBox *last = nullptr;
    for (MPOSITION p = frame->Begin(); p != frame->End(); p = p->next)
        if (auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item)))
        {
            box->SetText("");
            last = box;
        }
    if (!last)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Frame 0x%x has no text box; its text is skipped\n", frame->GetRuntimeClass()->classId);
    }
    return last;
}
} // namespace

MClassRecord RaCGameLoginError1Frame::s_Class("RaCGameLoginError1Frame", &RaCFrameCommon::s_Class,
                                              CreateBox<RaCGameLoginError1Frame>, 0x2087000,
                                              MClassRecord::REGISTER_LATER);
MClassRecord RaCGameLoginError2Frame::s_Class("RaCGameLoginError2Frame", &RaCFrameCommon::s_Class,
                                              CreateBox<RaCGameLoginError2Frame>, 0x2085200,
                                              MClassRecord::REGISTER_LATER);

RaCGameLoginError1Frame::RaCGameLoginError1Frame() : m_Kind(0), m_Text(nullptr)
{
}

RaCGameLoginError1Frame::~RaCGameLoginError1Frame() = default;

const MClassRecord *RaCGameLoginError1Frame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameLoginError1Frame::InitFrame()
{
    // The shared set-up comes first and the emptying second, so text present in the boxes after
    // the set-up does not stay on screen.
    RaCGameError1Frame::SetUpErrorBox(this);
    m_Text = EmptyTextBoxes(this);
}

int RaCGameLoginError1Frame::GetGroup()
{
    return GROUP;
}

bool RaCGameLoginError1Frame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (RaIsClickOn(sender, code, ID_BUTTON))
    {
        // The action runs while the box is still shown, and the click then goes on to the base
        // class as well.
        OnOk();
        Hide();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// The kind indexes LOGIN_TEXTS, whose numbers are not in order: kind 1 shows text 403, kind 2
// shows text 402. A new kind needs a new entry there and a larger KIND_COUNT.
void RaCGameLoginError1Frame::ShowError(int kind)
{
    Activate(true);
    // Stored before the range check: kind 11, for example, matches neither action in OnOk, so its
    // button only plays the sound and hides the box.
    m_Kind = kind;
    if (kind >= 0 && kind < KIND_COUNT)
        RaSetBoxText(m_Text, GetLocaleStringEx(LOGIN_TEXTS[kind], nullptr, LINE_BREAKS, 1));
    Show(true);
}

void RaCGameLoginError1Frame::OnOk()
{
    PlayUISound(UI_SOUND_OK);
    if (m_Kind == KIND_AVATAR_MADE)
    {
        if (RaCFrameCommon *made = RaFindRootFrame(this, "RaCGameAvatarMakeAllOK"))
            made->BringToFront();
    }
    else if (m_Kind == KIND_DISCONNECT)
    {
        RaCGameError1Frame::PostDisconnect();
    }
}

// ---- the login question box ----------------------------------------------------------------------

RaCGameLoginError2Frame::RaCGameLoginError2Frame() : m_Mode(0), m_Text(nullptr)
{
}

RaCGameLoginError2Frame::~RaCGameLoginError2Frame() = default;

const MClassRecord *RaCGameLoginError2Frame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameLoginError2Frame::InitFrame()
{
    RaCGameError1Frame::SetUpErrorBox(this);
    m_Text = EmptyTextBoxes(this);
}

int RaCGameLoginError2Frame::GetGroup()
{
    return GROUP;
}

bool RaCGameLoginError2Frame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (RaIsClickOn(sender, code, ID_CONFIRM))
    {
        OnConfirm();
        Hide();
    }
    else if (RaIsClickOn(sender, code, ID_CANCEL))
    {
        OnCancel();
        Hide();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// A mode other than 0 leaves the previous text in place, and confirming it does no more than play
// the sound and hide the box.
void RaCGameLoginError2Frame::ShowQuestion(int mode)
{
    Activate(true);
    m_Mode = mode;
    Show(true);
    if (mode == 0)
        RaSetBoxText(m_Text, GetLocaleStringEx(TEXT_DELETE_AVATAR, nullptr, LINE_BREAKS, 1));
}

void RaCGameLoginError2Frame::OnConfirm()
{
    PlayUISound(UI_SOUND_OK);
    if (m_Mode != 0)
        return;
    if (auto *screen = dynamic_cast<RaCGameContinueFrame *>(RaFindRootFrame(this, "RaCGameContinueFrame")))
        screen->StartDelete();
}

void RaCGameLoginError2Frame::OnCancel()
{
    PlayUISound(UI_SOUND_CANCEL);
}
