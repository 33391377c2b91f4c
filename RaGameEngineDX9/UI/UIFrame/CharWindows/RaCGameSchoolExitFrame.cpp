/*
 * Turns the three buttons into the next step of leaving and keeps game detail 7 in step with the
 * window. OnNotify sends each button to Leave, which closes the window and, for the two leaving
 * buttons, opens the confirm box with a question number. ConfirmLeaveServer is a separate, later
 * step. m_bShown lets Show tell a real closing from a repeated hide.
 */
#include "RaCGameSchoolExitFrame.h"

#include "Community/RaCClubData.h"
#include "RaCExitFrameMgr.h"
#include "RaCGameError1Frame.h"
#include "RaCGameMainMenuFrame.h"
#include "RaGameDetails.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"

using namespace RaWindowCodes;

namespace
{
MObject *CreateSchoolExitFrame()
{
    return new RaCGameSchoolExitFrame;
}

} // namespace

MClassRecord RaCGameSchoolExitFrame::s_Class("RaCGameSchoolExitFrame", &RaCFrameCommon::s_Class, CreateSchoolExitFrame,
                                             0x2087300, MClassRecord::REGISTER_LATER);

RaCGameSchoolExitFrame::RaCGameSchoolExitFrame() = default;

RaCGameSchoolExitFrame::~RaCGameSchoolExitFrame() = default;

const MClassRecord *RaCGameSchoolExitFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameSchoolExitFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    RaCGameError1Frame::CentreErrorBox(this);
}

void RaCGameSchoolExitFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
}

void RaCGameSchoolExitFrame::Show(bool show)
{
    RaCFrameCommon::Show(show);
    if (show)
    {
        m_bShown = true;
        SetGameDetail(DETAIL_OPEN, 3);
        return;
    }
    // Hiding a hidden frame (the page's set-up, a screen's hide-all) leaves game detail 7 to
    // whoever set it (the field's entry among others).
    if (!m_bShown)
        return;
    // Cleared before the steps below, so that a further Show(false) reached from them would return
    // at the test above.
    m_bShown = false;
    if (IsActive())
        Activate(false);
    SetGameDetail(DETAIL_OPEN, 0);
}

bool RaCGameSchoolExitFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        switch (sender->GetControlID())
        {
        case ID_LEAVE_SERVER:
            Leave(QUESTION_LEAVE_SERVER);
            break;
        case ID_LEAVE_SCHOOL:
            Leave(QUESTION_LEAVE_SCHOOL);
            break;
        case ID_CANCEL:
            // -1 is no question: Leave closes the window and stops before the confirm box.
            Leave(-1);
            break;
        default:
            break;
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// The state first: the manager then finds nothing of its own to hide.
void RaCGameSchoolExitFrame::Leave(int question)
{
    PlayUISound(UI_SOUND_OK);
    if (RaCExitFrameMgr *manager = RaCExitFrameMgr::GetSingletonPtr())
        manager->SetExitFrameState(RaCExitFrameMgr::STATE_NONE);
    Hide();
    if (question < 0)
        return;
    // Without the confirm box in the tree the window has closed and nothing more happens.
    if (RaCFrameCommon *box = RaFindRootFrame(this, "RaCGameError2Frame"))
        UICallRaCGameError2FrameShowError(box, question);
}

void RaCGameSchoolExitFrame::ConfirmLeaveServer()
{
    if (RaCClubData *club = RaCClubData::GetSingletonPtr())
        club->ClearMembers();
    // The cast gives null for a missing frame as well as for one of another class, so one test
    // covers both.
    if (auto *menu = dynamic_cast<RaCGameMainMenuFrame *>(RaFindRootFrame(this, "RaCGameMainMenuFrame")))
        menu->SelectMenu(0, 1);
}
