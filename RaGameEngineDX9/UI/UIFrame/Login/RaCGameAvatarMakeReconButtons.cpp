// The final check's create button frame and its two frames that are never shown.
#include "RaCGameAvatarMakeAllOK.h"
#include "RaCGameAvatarMakeLeftButton.h"
#include "RaCGameAvatarMakeRightButton.h"
#include "RaWindowCodes.h"

#include "RaGameAPI.h"

#include "MClassRecord.h"

using namespace RaWindowCodes;

namespace
{
enum
{
    // Posted by the create button's click below, with the UI's own id as both sender and target.
    MSG_CREATION_CHECK = 311,
};

// One template gives each of the three class records below its own factory, a plain function that
// hands back the new frame as an MObject.
template <class T> MObject *Create()
{
    return new T;
}

void MoveTo(RaCFrameCommon *frame, int32_t x, int32_t y)
{
    const POINT at = {x, y};
    frame->SetPosition(&at);
}
} // namespace

MClassRecord RaCGameAvatarMakeAllOK::s_Class("RaCGameAvatarMakeAllOK", &RaCFrameCommon::s_Class,
                                             Create<RaCGameAvatarMakeAllOK>, 0x2087092, MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAvatarMakeLeftButton::s_Class("RaCGameAvatarMakeLeftButton", &RaCFrameCommon::s_Class,
                                                  Create<RaCGameAvatarMakeLeftButton>, 0x2087090,
                                                  MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAvatarMakeRightButton::s_Class("RaCGameAvatarMakeRightButton", &RaCFrameCommon::s_Class,
                                                   Create<RaCGameAvatarMakeRightButton>, 0x2087091,
                                                   MClassRecord::REGISTER_LATER);

// ---- the create button --------------------------------------------------------------------------

RaCGameAvatarMakeAllOK::RaCGameAvatarMakeAllOK() = default;
RaCGameAvatarMakeAllOK::~RaCGameAvatarMakeAllOK() = default;

const MClassRecord *RaCGameAvatarMakeAllOK::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarMakeAllOK::GetGroup()
{
    return GROUP;
}

void RaCGameAvatarMakeAllOK::InitFrame()
{
    RaCFrameCommon::InitFrame();
    MoveTo(this, 924, 680);
}

// The button is enabled again before the frame is raised. RaCGameAvatarMakeReconFrame relies on
// this: after a click on one of its controls, or a key other than Enter, it calls this method to
// make creation possible again.
void RaCGameAvatarMakeAllOK::BringToFront()
{
    if (MIBase2D *button = FindChildById(ID_CREATE))
        button->Enable(true);
    RaCFrameCommon::BringToFront();
}

// The state goes to the create button alone. The base Enable is not called, so the frame itself
// keeps its state; without the button the call does nothing.
void RaCGameAvatarMakeAllOK::Enable(bool enable)
{
    if (MIBase2D *button = FindChildById(ID_CREATE))
        button->Enable(enable);
}

bool RaCGameAvatarMakeAllOK::OnNotify(MIBase2D *sender, uint32_t code)
{
    // A disabled button's click (the second of a quick pair) goes nowhere.
    if (sender && code == NOTIFY_CLICK && sender->GetControlID() == ID_CREATE && sender->IsEnabled())
    {
        // The message goes out first, then the button is disabled. It stays so until BringToFront
        // or Enable(true), which keeps one press from posting two requests.
        PostMsg(SENDER_UI, SENDER_UI, MSG_CREATION_CHECK, 0, DWORD_PTR(0), DWORD_PTR(0));
        sender->Enable(false);
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// Keys stop here and do not reach the base frame. Enter for this button is handled in
// RaCGameAvatarMakeReconFrame::KeyInput, which asks IsCreateEnabled first.
void RaCGameAvatarMakeAllOK::KeyInput(int32_t, uint32_t)
{
}

// A missing button counts as disabled, so Enter in the check frame then creates nothing.
bool RaCGameAvatarMakeAllOK::IsCreateEnabled()
{
    MIBase2D *button = FindChildById(ID_CREATE);
    return button && button->IsEnabled();
}

// ---- the two hidden frames ----------------------------------------------------------------------

RaCGameAvatarMakeLeftButton::RaCGameAvatarMakeLeftButton() = default;
RaCGameAvatarMakeLeftButton::~RaCGameAvatarMakeLeftButton() = default;

const MClassRecord *RaCGameAvatarMakeLeftButton::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarMakeLeftButton::GetGroup()
{
    return GROUP;
}

// The base sets the frame up first; the position and the hiding come after it, so they are what
// remains.
void RaCGameAvatarMakeLeftButton::InitFrame()
{
    RaCFrameCommon::InitFrame();
    MoveTo(this, 60, 384);
    Show(false);
}

// Left empty without a call to the base, so a request to raise the frame changes nothing.
void RaCGameAvatarMakeLeftButton::BringToFront()
{
}

// The argument is dropped: Show(true) hides the frame just as Show(false) does.
void RaCGameAvatarMakeLeftButton::Show(bool)
{
    RaCFrameCommon::Show(false);
}

void RaCGameAvatarMakeLeftButton::KeyInput(int32_t, uint32_t)
{
}

RaCGameAvatarMakeRightButton::RaCGameAvatarMakeRightButton() = default;
RaCGameAvatarMakeRightButton::~RaCGameAvatarMakeRightButton() = default;

const MClassRecord *RaCGameAvatarMakeRightButton::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarMakeRightButton::GetGroup()
{
    return GROUP;
}

// Same order as the left frame: base setup, position, then hidden.
void RaCGameAvatarMakeRightButton::InitFrame()
{
    RaCFrameCommon::InitFrame();
    MoveTo(this, 580, 384);
    Show(false);
}

// Raising is ignored here too, since the base is not called.
void RaCGameAvatarMakeRightButton::BringToFront()
{
}

// Show(true) ends as a hide, as in the left frame.
void RaCGameAvatarMakeRightButton::Show(bool)
{
    RaCFrameCommon::Show(false);
}

void RaCGameAvatarMakeRightButton::KeyInput(int32_t, uint32_t)
{
}
